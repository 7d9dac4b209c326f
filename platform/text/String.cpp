/*
 * Implements the CString operations on a single QString member, together with the text arguments
 * for formatting and the wiping of secrets. Null pointers become empty text, and out-of-range
 * positions are clamped, ignored or answered with an empty or not-found result. Positions, counts
 * and lengths are in UTF-16 units, so a character outside the 16-bit range counts as two. Edits
 * work on the member in place, while extractions return a new text. Direct access takes a pair of
 * calls: GetBuffer or GetBufferSetLength hands out the storage, and ReleaseBuffer then settles the
 * length.
 */
#include "platform/text/String.h"

#include <string.h>

#include <QCollator>
#include <algorithm>

namespace {

QString FromU16(const char16_t* text) {
  if (!text) return QString();
  return QString::fromUtf16(text);
}

// A no-break space (U+00A0) is kept by the trims that use this, where QChar::isSpace() would drop
// it.
bool IsTrimSpace(QChar c) {
  // The other platform trims the C locale's white space.
  const ushort u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

// Letter case changes one character for one character, so that positions found in a case-mapped copy
// stay valid in the original (a full Unicode mapping would turn "ß" into "SS").
void MapCase(QString& s, bool upper) {
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s.at(i);
    // A surrogate pair is mapped as one code point, because its halves have no letter case of
    // their own: D801 DC28 (U+10428) becomes D801 DC00 (U+10400) in upper case.
    if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
      const char32_t code = QChar::surrogateToUcs4(c, s.at(i + 1));
      const char32_t mapped = upper ? QChar::toUpper(code) : QChar::toLower(code);
      // Written back only if the result still needs two units; otherwise the length would change.
      if (QChar::requiresSurrogates(mapped)) {
        s[i] = QChar(QChar::highSurrogate(mapped));
        s[i + 1] = QChar(QChar::lowSurrogate(mapped));
      }
      ++i;
      continue;
    }
    const char32_t mapped = upper ? QChar::toUpper(char32_t(c.unicode())) : QChar::toLower(char32_t(c.unicode()));
    if (!QChar::requiresSurrogates(mapped)) s[i] = QChar(char16_t(mapped));
  }
}

// Non-overlapping occurrences, counted left to right as a replacement finds them.
int CountOccurrences(const QString& s, const QString& sub) {
  int count = 0;
  for (qsizetype at = s.indexOf(sub); at >= 0; at = s.indexOf(sub, at + sub.size())) ++count;
  return count;
}

}  // namespace

namespace platform {
namespace text {
// explicit_bzero is used because the compiler may not drop it, as it may a memset on memory about
// to be freed. It takes bytes, hence the factor sizeof(QChar).
void SecureWipe(QString& text) {
  // data() of a text that is not shared writes in place; a shared one would be copied first.
  if (!text.isEmpty() && text.isDetached()) ::explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
  text.clear();
}

void SecureWipe(QByteArray& bytes) {
  if (!bytes.isEmpty() && bytes.isDetached()) ::explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
  bytes.clear();
}

// Null and "" both leave `s` empty, so nullText alone keeps them apart for the formatter.
FormatArg::FormatArg(const char16_t* v) : kind(Text), s(FromU16(v)), nullText(v == nullptr) {}
FormatArg::FormatArg(const char* v) : kind(Text), s(QString::fromUtf8(v ? v : "")), nullText(v == nullptr) {}
FormatArg::FormatArg(const CString& v) : kind(Text), s(v.qstr()) {}
FormatArg::FormatArg(const std::string& v) : kind(Text), s(QString::fromStdString(v)) {}
}  // namespace text
}  // namespace platform

CString::CString(const char16_t* text) : m_s(FromU16(text)) {}
// The length check matters because fromUtf16 reads a negative length as "up to the terminator".
// With an explicit length, a NUL inside the text is kept.
CString::CString(const char16_t* text, int length)
    : m_s(text && length > 0 ? QString::fromUtf16(text, length) : QString()) {}
CString::CString(const char* utf8) : m_s(QString::fromUtf8(utf8 ? utf8 : "")) {}
CString::CString(char16_t ch, int repeat) : m_s(repeat > 0 ? QString(repeat, QChar(ch)) : QString()) {}
CString::CString(const std::u16string& text) : m_s(QString::fromStdU16String(text)) {}

std::string CString::ToUtf8() const { return m_s.toStdString(); }
CString CString::FromUtf8(const std::string& utf8) { return CString(QString::fromStdString(utf8)); }
std::u16string CString::ToU16() const { return m_s.toStdU16String(); }

// utf16() guarantees the terminating NUL that callers of the raw pointer rely on.
CString::operator LPCTSTR() const { return reinterpret_cast<LPCTSTR>(m_s.utf16()); }

// Reading at the length gives 0, like the terminator of a C string, so loops that scan for NUL end
// there. operator[] goes through here too.
char16_t CString::GetAt(int index) const {
  if (index < 0 || index >= m_s.size()) return 0;
  return m_s.at(index).unicode();
}

// A position outside the text is ignored; the text never grows.
void CString::SetAt(int index, char16_t ch) {
  if (index >= 0 && index < m_s.size()) m_s[index] = QChar(ch);
}

// The new text is built before the old one is let go, so `text` may point into this object's own
// characters.
CString& CString::operator=(const char16_t* text) { m_s = FromU16(text); return *this; }
CString& CString::operator=(const char* utf8) { m_s = QString::fromUtf8(utf8 ? utf8 : ""); return *this; }
CString& CString::operator=(char16_t ch) { m_s = QString(QChar(ch)); return *this; }
CString& CString::operator+=(const CString& text) { m_s += text.m_s; return *this; }
CString& CString::operator+=(const char16_t* text) { m_s += FromU16(text); return *this; }
CString& CString::operator+=(const char* utf8) { m_s += QString::fromUtf8(utf8 ? utf8 : ""); return *this; }
CString& CString::operator+=(char16_t ch) { m_s += QChar(ch); return *this; }

// QString::compare promises only the sign, so the result is reduced to -1, 0 or 1 for callers that
// test for exact values.
int CString::Compare(const CString& other) const {
  const int c = QString::compare(m_s, other.m_s, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const CString& other) const {
  const int c = QString::compare(m_s, other.m_s, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The collator is created on each call and so follows the default locale of that moment. The order
// can differ from that of Compare, so a list must be sorted and searched with the same one.
int CString::Collate(const CString& other) const {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  const int c = collator.compare(m_s, other.m_s);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CollateNoCase(const CString& other) const {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const int c = collator.compare(m_s, other.m_s);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::Find(char16_t ch, int start) const {
  // QString::indexOf would count a negative start from the end of the text.
  if (start < 0) start = 0;
  if (start >= m_s.size()) return -1;
  return static_cast<int>(m_s.indexOf(QChar(ch), start));
}

int CString::Find(const CString& sub, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length is allowed here, unlike in the search for one character, because
  // empty text is found there: in "abc" it is found at 3, but not at 4.
  if (start > m_s.size()) return -1;
  if (sub.IsEmpty()) return start;
  return static_cast<int>(m_s.indexOf(sub.m_s, start));
}

int CString::ReverseFind(char16_t ch) const { return static_cast<int>(m_s.lastIndexOf(QChar(ch))); }

int CString::FindOneOf(const CString& chars) const {
  for (int i = 0; i < m_s.size(); ++i)
    if (chars.m_s.contains(m_s.at(i))) return i;
  return -1;
}

CString CString::Left(int count) const {
  // QString::left returns the whole text for a negative count, so that case must be caught first.
  // Right has the same guard.
  if (count <= 0) return CString();
  return CString(m_s.left(count));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  return CString(m_s.right(count));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (first >= m_s.size()) return CString();
  return CString(m_s.mid(first));
}

CString CString::Mid(int first, int count) const {
  // Moving `first` to 0 leaves the count as it is: Mid(-2, 3) of "abcdef" is "abc", where
  // QString::mid would give "a".
  if (first < 0) first = 0;
  if (count <= 0 || first >= m_s.size()) return CString();
  return CString(m_s.mid(first, count));
}

// Returns the longest beginning made up only of units from `chars`: "12ab" with "0123456789" gives
// "12". An empty set gives empty text, whereas SpanExcluding then gives the whole text.
CString CString::SpanIncluding(const CString& chars) const {
  int i = 0;
  while (i < m_s.size() && chars.m_s.contains(m_s.at(i))) ++i;
  return Left(i);
}

CString CString::SpanExcluding(const CString& chars) const {
  int i = 0;
  while (i < m_s.size() && !chars.m_s.contains(m_s.at(i))) ++i;
  return Left(i);
}

CString& CString::MakeUpper() { MapCase(m_s, true); return *this; }
CString& CString::MakeLower() { MapCase(m_s, false); return *this; }
CString& CString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); return *this; }

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const CString& chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft() {
  int i = 0;
  while (i < m_s.size() && IsTrimSpace(m_s.at(i))) ++i;
  m_s.remove(0, i);
  return *this;
}

CString& CString::TrimLeft(char16_t ch) { return TrimLeft(CString(ch)); }

CString& CString::TrimLeft(const CString& chars) {
  int i = 0;
  while (i < m_s.size() && chars.m_s.contains(m_s.at(i))) ++i;
  m_s.remove(0, i);
  return *this;
}

CString& CString::TrimRight() {
  int n = static_cast<int>(m_s.size());
  while (n > 0 && IsTrimSpace(m_s.at(n - 1))) --n;
  m_s.truncate(n);
  return *this;
}

CString& CString::TrimRight(char16_t ch) { return TrimRight(CString(ch)); }

CString& CString::TrimRight(const CString& chars) {
  int n = static_cast<int>(m_s.size());
  while (n > 0 && chars.m_s.contains(m_s.at(n - 1))) --n;
  m_s.truncate(n);
  return *this;
}

int CString::Replace(char16_t from, char16_t to) {
  const int count = static_cast<int>(m_s.count(QChar(from)));
  if (count) m_s.replace(QChar(from), QChar(to));
  return count;
}

// The count is taken beforehand because QString::replace does not report one; both go left to
// right without overlap, so they agree. The early return also keeps empty text away from
// CountOccurrences.
int CString::Replace(const CString& from, const CString& to) {
  if (from.IsEmpty()) return 0;
  const int count = CountOccurrences(m_s, from.m_s);
  if (count) m_s.replace(from.m_s, to.m_s);
  return count;
}

int CString::Remove(char16_t ch) {
  const int count = static_cast<int>(m_s.count(QChar(ch)));
  if (count) m_s.remove(QChar(ch));
  return count;
}

int CString::Insert(int index, char16_t ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const CString& text) {
  // Without the clamp, QString::insert would fill a gap beyond the end with spaces.
  index = std::clamp(index, 0, static_cast<int>(m_s.size()));
  m_s.insert(index, text.m_s);
  return GetLength();
}

// A negative index becomes 0 with the count unchanged, so Delete(-2, 3) on "abcdef" leaves "def".
// A count reaching past the end removes what is there.
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < m_s.size()) m_s.remove(index, count);
  return GetLength();
}

// Call it repeatedly with the same `start`, beginning at 0, until that turns -1. "a,,b" with ","
// gives "a" (start 2), then "b" (start 5), then empty text and -1. Runs of delimiters are skipped,
// so no empty token comes out in between.
CString CString::Tokenize(const CString& delims, int& start) const {
  if (start < 0) return CString();
  int i = start;
  while (i < m_s.size() && delims.m_s.contains(m_s.at(i))) ++i;
  if (i >= m_s.size()) {
    start = -1;
    return CString();
  }
  int j = i;
  while (j < m_s.size() && !delims.m_s.contains(m_s.at(j))) ++j;
  // Steps over the delimiter. After the last token this may lie beyond the end, which the next
  // call reports as -1.
  start = j + 1;
  return Mid(i, j - i);
}

// The text itself grows to minLength, so GetLength() counts the added NULs until ReleaseBuffer
// cuts them off. The pointer holds only until the next change of the text.
LPTSTR CString::GetBuffer(int minLength) {
  // New room is zero-filled: ReleaseBuffer(-1) after nothing was written gives back the old text.
  if (minLength > m_s.size()) m_s.resize(minLength, QChar(u'\0'));
  m_s.detach();
  return reinterpret_cast<LPTSTR>(m_s.data());
}

// Unlike GetBuffer, this also shortens a longer text.
LPTSTR CString::GetBufferSetLength(int length) {
  m_s.resize(std::max(0, length), QChar(u'\0'));
  m_s.detach();
  return reinterpret_cast<LPTSTR>(m_s.data());
}

// Can only shorten: a newLength above the current size changes nothing, and without a NUL the full
// length stays.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    const int nul = static_cast<int>(m_s.indexOf(QChar(u'\0')));
    if (nul >= 0) m_s.truncate(nul);
    return;
  }
  if (newLength < m_s.size()) m_s.truncate(newLength);
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
CString operator+(const CString& a, const char16_t* b) { return CString(a.m_s + CString(b).m_s); }
CString operator+(const char16_t* a, const CString& b) { return CString(CString(a).m_s + b.m_s); }
CString operator+(const CString& a, const char* b) { return CString(a.m_s + QString::fromUtf8(b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString(QString::fromUtf8(a ? a : "") + b.m_s); }
CString operator+(const CString& a, char16_t b) { return CString(a.m_s + QChar(b)); }
CString operator+(char16_t a, const CString& b) { return CString(QChar(a) + b.m_s); }
