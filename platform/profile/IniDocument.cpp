#include "platform/profile/IniDocument.h"

#include "platform/text/String.h"

#include <QtEndian>

#include <algorithm>

#include <cstring>

namespace platform {
namespace profile {
namespace {

// A hash of the name as folded for comparing ignoring letter case (code point by code point, as the
// comparison folds), without making the folded copy.
size_t FoldedHash(QStringView name) {
  size_t hash = 1469598103934665603ULL;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t point = name[i].unicode();
    if (point < 0x80) {  // ASCII folds to its lower case
      if (point >= u'A' && point <= u'Z') point += u'a' - u'A';
      hash = (hash ^ point) * 1099511628211ULL;
      continue;
    }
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
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    std::memcpy(dst, src, static_cast<size_t>(count) * 2);
  } else {
    for (qsizetype i = 0; i < count; ++i) dst[i] = qFromLittleEndian<char16_t>(src + 2 * i);
  }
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
  if (IsUtf16Le(bytes)) {
    doc.m_encoding = Encoding::Utf16Le;
    doc.m_text = DecodeUtf16Le(bytes);
  } else if (IsUtf8WithMark(bytes)) {
    doc.m_encoding = Encoding::Utf8;
    const qsizetype mark = static_cast<qsizetype>(sizeof kUtf8Mark - 1);
    doc.m_text = QString::fromUtf8(bytes.constData() + mark, bytes.size() - mark);
  } else {
    doc.m_text = CString::FromAnsi(bytes.toStdString()).qstr();
  }
  doc.Reindex();
  return doc;
}

QByteArray IniDocument::Serialize() const {
  if (m_crlfOnly) return Encode(m_text);
  QString text;
  qsizetype total = 0;
  for (const Line& line : m_lines) total += line.length + 2;
  text.reserve(total);
  for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
    text += LineAt(i);
    text += QLatin1String("\r\n");
  }
  return Encode(text);
}

QByteArray IniDocument::Encode(const QString& text) const {
  if (m_encoding == Encoding::Utf16Le) return EncodeUtf16Le(text);
  if (m_encoding == Encoding::Utf8) return QByteArray(kUtf8Mark) + text.toUtf8();
  const std::string ansi = CString(text).ToAnsi();
  return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

QStringView IniDocument::LineAt(int line) const {
  const Line& l = m_lines[static_cast<size_t>(line)];
  return QStringView(m_text.constData() + l.start, l.length);
}

// One pass over the text: splits it into lines (a line ends at CRLF, LF or a lone CR; a last line without
// its end counts, an empty one does not) and indexes sections and keys as views into it.
void IniDocument::Reindex() {
  m_lines.clear();
  m_sections.clear();
  m_keys.clear();
  m_keyIndex.clear();
  m_sectionIndex.clear();
  const QChar* const text = m_text.constData();
  const char16_t* const units = reinterpret_cast<const char16_t*>(text);
  const qsizetype n = m_text.size();
  m_crlfOnly = true;
  int currentSection = -1;
  qsizetype start = 0;
  while (start < n) {
    // One look at each unit finds the line's end and its first "=".
    qsizetype end = start;
    qsizetype eq = -1;
    for (; end < n; ++end) {
      const char16_t c = units[end];
      if (c > u'=') continue;
      if (c == u'\r' || c == u'\n') break;
      if (c == u'=' && eq < 0) eq = end;
    }
    const int i = static_cast<int>(m_lines.size());
    m_lines.push_back(Line{start, end - start});
    const QStringView line(text + start, end - start);
    if (end + 1 < n && units[end] == u'\r' && units[end + 1] == u'\n') {
      ++end;
    } else {
      m_crlfOnly = false;
    }
    start = end + 1;

    const QStringView trimmed = line.trimmed();
    QString header;
    if (HeaderName(trimmed, &header)) {
      if (currentSection >= 0) {
        m_sections[static_cast<size_t>(currentSection)].endLine = i;
        m_sections[static_cast<size_t>(currentSection)].endKey = static_cast<int>(m_keys.size());
      }
      Section section;
      section.name = std::move(header);
      section.headerLine = i;
      section.firstKey = section.endKey = static_cast<int>(m_keys.size());
      m_sections.push_back(std::move(section));
      currentSection = static_cast<int>(m_sections.size()) - 1;
      continue;
    }
    if (currentSection < 0 || eq < 0 || trimmed.startsWith(u';')) continue;
    // The "=" is no blank: it is inside the trimmed line.
    const qsizetype eqInTrimmed = eq - (trimmed.data() - text);
    const QStringView name = trimmed.left(eqInTrimmed).trimmed();
    QStringView rawValue = trimmed.mid(eqInTrimmed + 1);
    if (m_encoding != Encoding::Utf16Le) rawValue = CutAtNul(rawValue);
    const QStringView value = Unquote(rawValue.trimmed());
    KeyEntry entry;
    entry.line = i;
    entry.nameStart = name.data() - text;
    entry.nameLength = name.size();
    entry.valueStart = value.data() - text;
    entry.valueLength = value.size();
    m_keys.push_back(entry);
  }
  if (currentSection >= 0) {
    m_sections[static_cast<size_t>(currentSection)].endLine = static_cast<int>(m_lines.size());
    m_sections[static_cast<size_t>(currentSection)].endKey = static_cast<int>(m_keys.size());
  }
  for (Section& section : m_sections) {
    section.indexed = section.endKey - section.firstKey > kLinearSearchLimit;
    if (section.indexed) IndexKeys(section);
  }
  // Sections by the hash of their folded name, in file order within one hash: the first that matches is
  // the first section of the name.
  m_sectionIndex.resize(m_sections.size());
  for (size_t i = 0; i < m_sections.size(); ++i) m_sectionIndex[i] = {FoldedHash(m_sections[i].name), static_cast<int>(i)};
  std::sort(m_sectionIndex.begin(), m_sectionIndex.end());
}

const IniDocument::Section* IniDocument::FindSection(QStringView name) const {
  const QStringView wanted = name.trimmed();
  const std::pair<size_t, int> first(FoldedHash(wanted), -1);
  for (auto it = std::lower_bound(m_sectionIndex.begin(), m_sectionIndex.end(), first);
       it != m_sectionIndex.end() && it->first == first.first; ++it) {
    const Section& section = m_sections[static_cast<size_t>(it->second)];
    if (QStringView(section.name).compare(wanted, Qt::CaseInsensitive) == 0) return &section;
  }
  return nullptr;
}

QStringView IniDocument::NameOf(const KeyEntry& key) const {
  return QStringView(m_text.constData() + key.nameStart, key.nameLength);
}

QStringView IniDocument::ValueOf(const KeyEntry& key) const {
  return QStringView(m_text.constData() + key.valueStart, key.valueLength);
}

// Small sections are searched in place; an index pays off only for many keys. The index keeps hashes of
// the folded names, computed in place: no key name is copied or folded into a string of its own.
void IniDocument::IndexKeys(const Section& section) {
  if (m_keyIndex.size() != m_keys.size()) m_keyIndex.resize(m_keys.size());
  for (int k = section.firstKey; k < section.endKey; ++k)
    m_keyIndex[static_cast<size_t>(k)] = {FoldedHash(NameOf(m_keys[static_cast<size_t>(k)])), k};
  std::sort(m_keyIndex.begin() + section.firstKey, m_keyIndex.begin() + section.endKey);
}

const IniDocument::KeyEntry* IniDocument::FindKey(const Section& section, QStringView name) const {
  const QStringView wanted = name.trimmed();
  if (!section.indexed) {
    for (int k = section.firstKey; k < section.endKey; ++k) {
      const KeyEntry& key = m_keys[static_cast<size_t>(k)];
      if (NameOf(key).compare(wanted, Qt::CaseInsensitive) == 0) return &key;
    }
    return nullptr;
  }
  const std::pair<size_t, int> first(FoldedHash(wanted), -1);
  const auto end = m_keyIndex.begin() + section.endKey;
  // Entries of one hash stand in file order: the first that matches is the first key of the name.
  for (auto it = std::lower_bound(m_keyIndex.begin() + section.firstKey, end, first);
       it != end && it->first == first.first; ++it) {
    const KeyEntry& key = m_keys[static_cast<size_t>(it->second)];
    if (NameOf(key).compare(wanted, Qt::CaseInsensitive) == 0) return &key;
  }
  return nullptr;
}

bool IniDocument::FindValue(QStringView section, QStringView key, QString* value) const {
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
  keys->reserve(s->endKey - s->firstKey);
  for (int k = s->firstKey; k < s->endKey; ++k) keys->append(NameOf(m_keys[static_cast<size_t>(k)]).toString());
  return true;
}

// An edit splices the text: the part before the first replaced line and the part from the first line after
// them stay as read, the new lines end with CRLF.
void IniDocument::ReplaceLines(int first, int count, const QStringList& replacement) {
  const int lineCount = static_cast<int>(m_lines.size());
  const qsizetype cut = first < lineCount ? m_lines[static_cast<size_t>(first)].start : m_text.size();
  const qsizetype resume = first + count < lineCount ? m_lines[static_cast<size_t>(first + count)].start : m_text.size();
  qsizetype total = cut + 2 + (m_text.size() - resume);
  for (const QString& line : replacement) total += line.size() + 2;
  QString text;
  text.reserve(total);
  text.append(QStringView(m_text).left(cut));
  // The part before ends with a whole line end: a last line without one gets it, and a lone CR gets its LF
  // so that a following LF cannot join it into one line end.
  if (!text.isEmpty() && text.back() != u'\n') text.append(text.back() == u'\r' ? QLatin1String("\n") : QLatin1String("\r\n"));
  for (const QString& line : replacement) text.append(line).append(QLatin1String("\r\n"));
  text.append(QStringView(m_text).mid(resume));
  m_text = std::move(text);
  Reindex();
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  const Section* s = FindSection(section);
  if (!s) {
    ReplaceLines(static_cast<int>(m_lines.size()), 0,
                 {u'[' + section.trimmed() + u']', key.trimmed() + u'=' + value});
  } else if (const KeyEntry* k = FindKey(*s, key)) {
    // The key keeps the spelling it has in the file.
    const QString line = NameOf(*k).toString() + u'=' + value;
    if (LineAt(k->line) == line) return false;
    ReplaceLines(k->line, 1, {line});
  } else {
    ReplaceLines(LastFilledLine(*s) + 1, 0, {key.trimmed() + u'=' + value});
  }
  return true;
}

// The section's last line that is not blank (its header when all are): a new key goes below it, above the
// blank lines that set the section off from the next one.
int IniDocument::LastFilledLine(const Section& section) const {
  for (int i = section.endLine - 1; i > section.headerLine; --i)
    if (!LineAt(i).trimmed().isEmpty()) return i;
  return section.headerLine;
}

bool IniDocument::DeleteKey(const QString& section, const QString& key) {
  const Section* s = FindSection(section);
  const KeyEntry* k = s ? FindKey(*s, key) : nullptr;
  if (!k) return false;
  ReplaceLines(k->line, 1, {});
  return true;
}

bool IniDocument::DeleteSection(const QString& section) {
  const Section* s = FindSection(section);
  if (!s) return false;
  ReplaceLines(s->headerLine, s->endLine - s->headerLine, {});
  return true;
}

}  // namespace profile
}  // namespace platform
