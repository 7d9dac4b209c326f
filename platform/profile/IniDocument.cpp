#include "platform/profile/IniDocument.h"

#include "platform/text/String.h"

#include <QtEndian>

#include <algorithm>

#include <cstring>

namespace platform {
namespace profile {
namespace {

QString Fold(const QString& name) { return name.trimmed().toCaseFolded(); }

// A hash of the name as folded for comparing ignoring letter case (code point by code point, as the
// comparison folds), without making the folded copy.
size_t FoldedHash(QStringView name) {
  size_t hash = 1469598103934665603ULL;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t point = name[i].unicode();
    if (QChar::isHighSurrogate(point) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
      ++i;
    }
    hash = (hash ^ QChar::toCaseFolded(point)) * 1099511628211ULL;
  }
  return hash;
}

QString DecodeUtf16Le(const QByteArray& bytes) {
  const qsizetype count = (bytes.size() - 2) / 2;
  QString text(count, Qt::Uninitialized);
  const char* src = bytes.constData() + 2;
  char16_t* dst = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype i = 0; i < count; ++i) dst[i] = qFromLittleEndian<char16_t>(src + 2 * i);
  return text;
}

QByteArray EncodeUtf16Le(const QString& text) {
  QByteArray bytes(2 + 2 * text.size(), Qt::Uninitialized);
  bytes[0] = '\xFF';
  bytes[1] = '\xFE';
  char* dst = bytes.data() + 2;
  const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < text.size(); ++i) qToLittleEndian<char16_t>(src[i], dst + 2 * i);
  return bytes;
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool IsUtf16Le(const QByteArray& bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

bool IsUtf8WithMark(const QByteArray& bytes) { return bytes.startsWith(kUtf8Mark); }

// A line ends at CRLF, LF or a lone CR; a last line without its end counts, an empty one does not.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << text.mid(start);
  return lines;
}

// A header line is "[name]"; text after the "]" is ignored. "[name" without its "]" is no header.
bool HeaderName(QStringView trimmedLine, QString* name) {
  if (!trimmedLine.startsWith(u'[')) return false;
  const qsizetype close = trimmedLine.indexOf(u']');
  if (close < 0) return false;
  *name = trimmedLine.mid(1, close - 1).trimmed().toString();
  return true;
}

// In a file of 8-bit units a NUL ends the text of a value, as it ends a C string.
QStringView CutAtNul(QStringView text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

QStringView Unquote(QStringView value) {
  if (value.size() < 2) return value;
  const QChar first = value.front();
  if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
  return value;
}

}  // namespace

IniDocument IniDocument::Parse(const QByteArray& bytes) {
  IniDocument doc;
  QString text;
  if (IsUtf16Le(bytes)) {
    doc.m_encoding = Encoding::Utf16Le;
    text = DecodeUtf16Le(bytes);
  } else if (IsUtf8WithMark(bytes)) {
    doc.m_encoding = Encoding::Utf8;
    const qsizetype mark = static_cast<qsizetype>(sizeof kUtf8Mark - 1);
    text = QString::fromUtf8(bytes.constData() + mark, bytes.size() - mark);
  } else {
    text = CString::FromAnsi(bytes.toStdString()).qstr();
  }
  doc.m_lines = SplitLines(text);
  doc.Reindex();
  return doc;
}

QByteArray IniDocument::Serialize() const {
  QString text;
  qsizetype total = 0;
  for (const QString& line : m_lines) total += line.size() + 2;
  text.reserve(total);
  for (const QString& line : m_lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  if (m_encoding == Encoding::Utf16Le) return EncodeUtf16Le(text);
  if (m_encoding == Encoding::Utf8) return QByteArray(kUtf8Mark) + text.toUtf8();
  const std::string ansi = CString(text).ToAnsi();
  return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

void IniDocument::Reindex() {
  m_sections.clear();
  m_sectionIndex.clear();
  Section* current = nullptr;
  for (int i = 0; i < m_lines.size(); ++i) {
    const QStringView trimmed = QStringView(m_lines[i]).trimmed();
    QString header;
    if (HeaderName(trimmed, &header)) {
      if (current) current->endLine = i;
      m_sections.emplace_back();
      current = &m_sections.back();
      current->name = header;
      current->headerLine = i;
      continue;
    }
    if (!current || trimmed.startsWith(u';')) continue;
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq < 0) continue;
    const QStringView line(m_lines[i]);
    const QStringView name = trimmed.left(eq).trimmed();
    QStringView rawValue = trimmed.mid(eq + 1);
    if (m_encoding != Encoding::Utf16Le) rawValue = CutAtNul(rawValue);
    const QStringView value = Unquote(rawValue.trimmed());
    KeyEntry entry;
    entry.line = i;
    entry.nameStart = static_cast<int>(name.data() - line.data());
    entry.nameLength = static_cast<int>(name.size());
    entry.valueStart = static_cast<int>(value.data() - line.data());
    entry.valueLength = static_cast<int>(value.size());
    current->keys.push_back(entry);
  }
  if (current) current->endLine = static_cast<int>(m_lines.size());
  for (Section& section : m_sections) IndexKeys(section);
  // The first section of a name wins: rebuild the name index from the back so earlier ones overwrite.
  m_sectionIndex.clear();
  for (int i = static_cast<int>(m_sections.size()) - 1; i >= 0; --i)
    m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), i);
}

const IniDocument::Section* IniDocument::FindSection(const QString& name) const {
  const auto it = m_sectionIndex.constFind(Fold(name));
  return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

QStringView IniDocument::NameOf(const KeyEntry& key) const {
  return QStringView(m_lines[key.line]).mid(key.nameStart, key.nameLength);
}

QStringView IniDocument::ValueOf(const KeyEntry& key) const {
  return QStringView(m_lines[key.line]).mid(key.valueStart, key.valueLength);
}

// Small sections are searched in place; an index pays off only for many keys. The index keeps hashes of
// the folded names, computed in place: no key name is copied or folded into a string of its own.
void IniDocument::IndexKeys(Section& section) const {
  section.keyIndex.clear();
  if (section.keys.size() <= kLinearSearchLimit) return;
  section.keyIndex.reserve(section.keys.size());
  for (int k = 0; k < static_cast<int>(section.keys.size()); ++k)
    section.keyIndex.emplace_back(FoldedHash(NameOf(section.keys[k])), k);
  std::sort(section.keyIndex.begin(), section.keyIndex.end());
}

const IniDocument::KeyEntry* IniDocument::FindKey(const Section& section, const QString& name) const {
  const QStringView wanted = QStringView(name).trimmed();
  if (section.keyIndex.empty()) {
    for (const KeyEntry& key : section.keys)
      if (NameOf(key).compare(wanted, Qt::CaseInsensitive) == 0) return &key;
    return nullptr;
  }
  const std::pair<size_t, int> first(FoldedHash(wanted), -1);
  // Entries of one hash stand in file order: the first that matches is the first key of the name.
  for (auto it = std::lower_bound(section.keyIndex.begin(), section.keyIndex.end(), first);
       it != section.keyIndex.end() && it->first == first.first; ++it) {
    const KeyEntry& key = section.keys[static_cast<size_t>(it->second)];
    if (NameOf(key).compare(wanted, Qt::CaseInsensitive) == 0) return &key;
  }
  return nullptr;
}

bool IniDocument::FindValue(const QString& section, const QString& key, QString* value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  const KeyEntry* k = FindKey(*s, key);
  if (!k) return false;
  *value = ValueOf(*k).toString();
  return true;
}

QStringList IniDocument::SectionNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(m_sections.size()));
  // An empty name would end a NUL-separated list early and hide every later section.
  for (const Section& s : m_sections)
    if (!s.name.isEmpty()) names << s.name;
  return names;
}

bool IniDocument::HasSection(const QString& name, bool caseSensitive) const {
  if (name.isEmpty()) return false;
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The index finds the first section of the folded name; any other match has that folded name too.
  const Section* first = FindSection(name);
  if (!first) return false;
  if (first->name.compare(name, cs) == 0) return true;
  for (const Section& s : m_sections)
    if (!s.name.isEmpty() && s.name.compare(name, cs) == 0) return true;
  return false;
}

bool IniDocument::KeyNames(const QString& section, QStringList* keys) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  keys->clear();
  for (const KeyEntry& k : s->keys) keys->append(NameOf(k).toString());
  return true;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  const Section* s = FindSection(section);
  if (!s) {
    m_lines << (u'[' + section.trimmed() + u']') << (key.trimmed() + u'=' + value);
  } else if (const KeyEntry* k = FindKey(*s, key)) {
    // The key keeps the spelling it has in the file.
    m_lines[k->line] = NameOf(*k).toString() + u'=' + value;
  } else {
    m_lines.insert(LastFilledLine(*s) + 1, key.trimmed() + u'=' + value);
  }
  Reindex();
}

// The section's last line that is not blank (its header when all are): a new key goes below it, above the
// blank lines that set the section off from the next one.
int IniDocument::LastFilledLine(const Section& section) const {
  for (int i = section.endLine - 1; i > section.headerLine; --i)
    if (!QStringView(m_lines[i]).trimmed().isEmpty()) return i;
  return section.headerLine;
}

bool IniDocument::DeleteKey(const QString& section, const QString& key) {
  const Section* s = FindSection(section);
  const KeyEntry* k = s ? FindKey(*s, key) : nullptr;
  if (!k) return false;
  m_lines.removeAt(k->line);
  Reindex();
  return true;
}

bool IniDocument::DeleteSection(const QString& section) {
  const Section* s = FindSection(section);
  if (!s) return false;
  m_lines.remove(s->headerLine, s->endLine - s->headerLine);
  Reindex();
  return true;
}

}  // namespace profile
}  // namespace platform
