/*
 * Reads string-table files into a hash from id to text. Parse finds the signature line, then takes
 * the remaining lines from Lines as views into the input buffer, checks each id with ParseId and
 * stores the text that Unescape decodes. Nothing is copied until that last step, so the buffer
 * must live through the whole parse; the finished table does not refer to it.
 */
#include "platform/res/StringTable.h"

#include "platform/trace/Trace.h"

#include <cstring>

namespace platform::res {
namespace {

constexpr UINT kLastId = 0xFFFF;

// The blanks QByteArray::trimmed() drops.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Lines splits at '\n' alone, so this makes files with "\r\n" line ends read the same.
QByteArrayView WithoutLineEnd(QByteArrayView line) { return line.endsWith('\r') ? line.chopped(1) : line; }

QByteArrayView Trimmed(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

// Digits only, 0..kLastId (any number of leading zeros).
bool ParseId(QByteArrayView text, UINT& id) {
  if (text.isEmpty()) return false;
  UINT value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<UINT>(c - '0');
    if (value > kLastId) return false;
  }
  id = value;
  return true;
}

// Walks the lines of a buffer without copying them; the last line is the text after the last '\n'.
class Lines {
 public:
  explicit Lines(QByteArrayView text) : m_text(text) {}
  bool Next(QByteArrayView& line) {
    // The position may equal the size once, which yields the empty line after a final '\n'. For
    // "a\nb" it goes 0, 2, 4 and the third call ends the walk; for "a\n" it goes 0, 2, 3 with an
    // empty second line.
    if (m_pos > m_text.size()) return false;
    const char* begin = m_text.data() + m_pos;
    const qsizetype rest = m_text.size() - m_pos;
    const void* newline = rest > 0 ? std::memchr(begin, '\n', static_cast<std::size_t>(rest)) : nullptr;
    const qsizetype length = newline ? static_cast<const char*>(newline) - begin : rest;
    line = QByteArrayView(begin, length);
    m_pos += length + 1;
    ++m_number;
    return true;
  }
  int Number() const { return m_number; }

 private:
  QByteArrayView m_text;
  qsizetype m_pos = 0;
  int m_number = 0;
};

}  // namespace

bool StringTable::Parse(const QByteArray& utf8, StringTable& out, QString* error) {
  // Cleared first, so a failed parse leaves an empty table and not the former texts.
  out.m_texts.clear();
  Lines lines(utf8);
  QByteArrayView line;
  QByteArrayView signature;
  // Blank lines before the signature are allowed; a file of nothing but blanks ends with an empty
  // signature and is refused below.
  while (lines.Next(line)) {
    signature = Trimmed(WithoutLineEnd(line));
    if (!signature.isEmpty()) break;
  }
  if (signature.startsWith("\xEF\xBB\xBF")) signature = signature.sliced(3);
  if (signature != QByteArrayView(kSignature)) {
    if (error) *error = QString("not a string table (first line must be \"%1\")").arg(kSignature);
    return false;
  }
  // Each entry line follows the signature's line end, so the number of '\n' is an upper limit for
  // the entries. The surplus is given back by squeeze().
  out.m_texts.reserve(static_cast<qsizetype>(utf8.count('\n')));
  while (lines.Next(line)) {
    line = WithoutLineEnd(line);
    // A comment needs its '#' in the first column.
    if (line.startsWith('#') || Trimmed(line).isEmpty()) continue;
    const qsizetype tab = line.indexOf('\t');
    UINT id = 0;
    if (tab < 0 || !ParseId(line.first(tab), id)) {
      TRACE(u"StringTable: line %d skipped\n", lines.Number());
      continue;
    }
    const auto it = out.m_texts.constFind(id);
    if (it != out.m_texts.constEnd()) {
      TRACE(u"StringTable: id %u repeated on line %d, first text kept\n", id, lines.Number());
      continue;
    }
    // Only the first tab separates; later tabs and surrounding blanks belong to the text. A line
    // that ends right after the tab makes an entry with an empty text.
    out.m_texts.emplace(id, Unescape(line.sliced(tab + 1)));
  }
  out.m_texts.squeeze();
  return true;
}

QString StringTable::Unescape(QByteArrayView utf8) {
  QString text = QString::fromUtf8(utf8);
  // In UTF-8 the backslash byte is never part of another character, so the bytes can be searched
  // before decoding matters.
  if (!utf8.contains('\\')) return text;
  // In place: the text only gets shorter, so the write position never passes the read position.
  QChar* data = text.data();
  const qsizetype size = text.size();
  qsizetype out = 0;
  for (qsizetype i = 0; i < size; ++i) {
    QChar c = data[i];
    if (c == u'\\' && i + 1 < size) {
      const QChar next = data[i + 1];
      if (next == u'\\' || next == u't' || next == u'n' || next == u'r') {
        c = next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
        // Skipping the second character keeps it from starting an escape of its own: C:\\new
        // becomes C:\new, with no line feed in it.
        ++i;
      }
    }
    data[out++] = c;
  }
  text.truncate(out);
  return text;
}

bool StringTable::Lookup(UINT id, QString& text) const {
  const auto it = m_texts.constFind(id);
  if (it == m_texts.constEnd()) return false;
  text = it.value();
  return true;
}

}  // namespace platform::res
