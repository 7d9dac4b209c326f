#include "platform/res/StringTable.h"

#include "platform/trace/Trace.h"

namespace platform::res {
namespace {

constexpr UINT kLastId = 0xFFFF;

QByteArray WithoutLineEnd(QByteArray line) {
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

bool ParseId(const QByteArray& text, UINT& id) {
  if (text.isEmpty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok || value > kLastId) return false;
  id = static_cast<UINT>(value);
  return true;
}

}  // namespace

bool StringTable::Parse(const QByteArray& utf8, StringTable& out, QString* error) {
  out.m_texts.clear();
  QList<QByteArray> lines = utf8.split('\n');
  int first = 0;
  while (first < lines.size() && WithoutLineEnd(lines[first]).trimmed().isEmpty()) ++first;
  QByteArray signature = first < lines.size() ? WithoutLineEnd(lines[first]).trimmed() : QByteArray();
  if (signature.startsWith("\xEF\xBB\xBF")) signature = signature.mid(3);
  if (signature != kSignature) {
    if (error) *error = QString("not a string table (first line must be \"%1\")").arg(kSignature);
    return false;
  }
  for (int i = first + 1; i < lines.size(); ++i) {
    const QByteArray line = WithoutLineEnd(lines[i]);
    if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
    const int tab = line.indexOf('\t');
    UINT id = 0;
    if (tab < 0 || !ParseId(line.left(tab), id)) {
      TRACE(u"StringTable: line %d skipped\n", i + 1);
      continue;
    }
    if (out.m_texts.contains(id)) {
      TRACE(u"StringTable: id %u repeated on line %d, first text kept\n", id, i + 1);
      continue;
    }
    out.m_texts.insert(id, Unescape(line.mid(tab + 1)));
  }
  return true;
}

QString StringTable::Unescape(const QByteArray& utf8) {
  const QString text = QString::fromUtf8(utf8);
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (c == '\\' && (next == '\\' || next == 't' || next == 'n' || next == 'r')) {
      out += next == 't' ? QChar('\t') : next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : QChar('\\');
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

bool StringTable::Lookup(UINT id, QString& text) const {
  const auto it = m_texts.constFind(id);
  if (it == m_texts.constEnd()) return false;
  text = it.value();
  return true;
}

}  // namespace platform::res
