/*
 * Turns command text into an argument list and can write a single argument back as text. Both
 * splitters share one loop that skips blanks and reads an argument until the text runs out. The
 * whole-command-line splitter first takes off the program name with a simpler reader and gives the
 * loop the position behind it. Nothing is kept between calls; the read position is handed from
 * step to step.
 */
#include "platform/shell/CommandLine.h"

namespace platform {
namespace shell {
namespace {

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t'; }

int SkipBlanks(const QString& text, int pos) {
  while (pos < text.size() && IsBlank(text[pos].unicode())) ++pos;
  return pos;
}

// Reads one argument from `pos`; returns the position after it.
int ReadArgument(const QString& text, int pos, QString& out) {
  bool quoted = false;
  while (pos < text.size()) {
    const char16_t ch = text[pos].unicode();
    if (!quoted && IsBlank(ch)) break;
    if (ch == u'\\') {
      int count = 0;
      while (pos < text.size() && text[pos] == u'\\') ++count, ++pos;
      // Three backslashes and a quote add one backslash and a literal quote. With two, one
      // backslash is added and the quote stays unread, so the next round treats it as a toggle.
      if (pos < text.size() && text[pos] == u'"') {
        out += QString(count / 2, u'\\');
        if (count % 2) {
          out += u'"';
          ++pos;
        }
      } else {
        out += QString(count, u'\\');
      }
      continue;
    }
    if (ch == u'"') {
      if (quoted && pos + 1 < text.size() && text[pos + 1] == u'"') {
        out += u'"';
        pos += 2;
        continue;
      }
      quoted = !quoted;
      ++pos;
      continue;
    }
    out += ch;
    ++pos;
  }
  return pos;
}

int ReadProgramName(const QString& text, int pos, QString& out) {
  if (pos < text.size() && text[pos] == u'"') {
    const int end = text.indexOf(u'"', pos + 1);
    // Without a closing quote the name takes the rest of the text.
    const int stop = end < 0 ? text.size() : end;
    out = text.mid(pos + 1, stop - pos - 1);
    return end < 0 ? stop : end + 1;
  }
  const int start = pos;
  while (pos < text.size() && !IsBlank(text[pos].unicode())) ++pos;
  out = text.mid(start, pos - start);
  return pos;
}

void AppendArguments(const QString& text, int pos, std::vector<CString>& out) {
  // Each round starts on a non-blank character, so the position advances and the loop ends; a lone
  // pair of quotes still yields an empty argument.
  for (pos = SkipBlanks(text, pos); pos < text.size(); pos = SkipBlanks(text, pos)) {
    QString argument;
    pos = ReadArgument(text, pos, argument);
    out.emplace_back(argument);
  }
}

}  // namespace

std::vector<CString> SplitArguments(const CString& parameters) {
  std::vector<CString> result;
  AppendArguments(parameters.qstr(), 0, result);
  return result;
}

std::vector<CString> SplitCommandLine(const CString& commandLine) {
  std::vector<CString> result;
  const QString& text = commandLine.qstr();
  int pos = SkipBlanks(text, 0);
  if (pos >= text.size()) return result;
  QString program;
  pos = ReadProgramName(text, pos, program);
  result.emplace_back(program);
  AppendArguments(text, pos, result);
  return result;
}

CString QuoteArgument(const CString& argument, bool always) {
  const QString& text = argument.qstr();
  const bool needsQuotes = text.isEmpty() || text.contains(u' ') || text.contains(u'\t') || text.contains(u'"');
  if (!needsQuotes && !always) return argument;
  QString out(u'"');
  int backslashes = 0;
  for (QChar ch : text) {
    if (ch == u'\\') {
      ++backslashes;
      continue;
    }
    if (ch == u'"') {
      // Backslashes are held back until the next character is known: one before a quote becomes
      // three, which read back as one backslash and a literal quote.
      out += QString(backslashes * 2 + 1, u'\\');
      out += u'"';
    } else {
      out += QString(backslashes, u'\\');
      out += ch;
    }
    backslashes = 0;
  }
  // Trailing backslashes are doubled, otherwise the last one would turn the closing quote into a
  // literal one.
  out += QString(backslashes * 2, u'\\');
  out += u'"';
  return CString(out);
}

}  // namespace shell
}  // namespace platform
