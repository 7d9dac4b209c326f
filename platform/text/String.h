#pragma once
// CString: the program's text type. UTF-16 text with the familiar members of the other platform's string
// class. Conversions to UTF-8, UTF-16LE and 8-bit text (Windows-1252) happen only at boundaries.
//
// Not thread-safe for concurrent mutation of one object; copies are cheap (implicitly shared).

#include "platform/core/Types.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>

class CString;

namespace platform {
namespace text {

// One argument of CString::Format. Keeps the type so that the printf rules can be applied without
// C varargs: %d %i %u %x %X %o %c take integers, %f %e %g take floating point, %s %S take text, %p pointers.
struct FormatArg {
  enum Kind { Int, UInt, Double, Text, Pointer };
  Kind kind;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0.0;
  QString s;
  const void* p = nullptr;
  bool nullText = false;  // a null text pointer: "%s" shows "(null)"

  FormatArg(int v) : kind(Int), i(v) {}
  FormatArg(long v) : kind(Int), i(v) {}
  FormatArg(long long v) : kind(Int), i(v) {}
  FormatArg(short v) : kind(Int), i(v) {}
  FormatArg(unsigned v) : kind(UInt), u(v) {}
  FormatArg(unsigned long v) : kind(UInt), u(v) {}
  FormatArg(unsigned long long v) : kind(UInt), u(v) {}
  FormatArg(unsigned short v) : kind(UInt), u(v) {}
  FormatArg(char16_t v) : kind(UInt), u(v) {}
  FormatArg(char v) : kind(Int), i(static_cast<unsigned char>(v)) {}
  FormatArg(bool v) : kind(Int), i(v ? 1 : 0) {}
  FormatArg(double v) : kind(Double), d(v) {}
  FormatArg(float v) : kind(Double), d(v) {}
  FormatArg(const char16_t* v);
  FormatArg(const char* v);  // UTF-8
  FormatArg(const QString& v) : kind(Text), s(v) {}
  FormatArg(const CString& v);
  FormatArg(const std::string& v);  // UTF-8
  FormatArg(const void* v) : kind(Pointer), p(v) {}
  FormatArg(std::nullptr_t) : kind(Pointer), p(nullptr) {}
};

// printf with the other platform's rules over typed arguments (see CString::Format). Never fails: a missing
// argument formats as empty text or 0, text given for a number counts as 0, a number given for text as empty
// text, a null text pointer as "(null)". "h" makes an integer conversion 16 bits wide, "hh" 8 bits. An
// unknown conversion letter writes the letter; a '%' at the very end writes nothing.
QString FormatText(const QString& format, std::initializer_list<FormatArg> args);

// Secrets (passwords) are overwritten before their memory goes back to the heap. A text shared with other
// holders (implicit sharing) is only let go: the last holder overwrites it. Both leave the text empty.
void SecureWipe(QString& text);
void SecureWipe(QByteArray& bytes);

// Overwrites a secret text when the scope ends, also when it ends by an exception.
class WipeOnExit {
 public:
  explicit WipeOnExit(QString& text) : m_text(text) {}
  ~WipeOnExit() { SecureWipe(m_text); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  QString& m_text;
};

}  // namespace text
}  // namespace platform

class CString {
 public:
  CString() = default;
  CString(const char16_t* text);                 // NUL-terminated; null is empty
  CString(const char16_t* text, int length);
  CString(const char* utf8);                      // UTF-8 source text, for literals
  CString(char16_t ch, int repeat = 1);
  CString(const QString& text) : m_s(text) {}
  CString(QString&& text) : m_s(std::move(text)) {}
  CString(const std::u16string& text);

  // Boundaries.
  const QString& qstr() const { return m_s; }
  QString& qstr() { return m_s; }
  std::string ToUtf8() const;
  static CString FromUtf8(const std::string& utf8);
  std::string ToAnsi() const;                     // Windows-1252; unmappable characters become '?'
  static CString FromAnsi(const std::string& bytes);
  std::u16string ToU16() const;

  // A NUL-terminated view that lives as long as the object is not modified.
  operator LPCTSTR() const;
  LPCTSTR GetString() const { return *this; }

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.isEmpty(); }
  void Empty() { m_s.clear(); }
  // Empty() for a secret: the characters are overwritten first (see platform::text::SecureWipe).
  void SecureEmpty() { platform::text::SecureWipe(m_s); }
  char16_t GetAt(int index) const;
  char16_t operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char16_t ch);

  CString& operator=(const char16_t* text);
  CString& operator=(const char* utf8);
  CString& operator=(char16_t ch);
  CString& operator+=(const CString& text);
  CString& operator+=(const char16_t* text);
  CString& operator+=(const char* utf8);
  CString& operator+=(char16_t ch);
  void Append(const CString& text) { *this += text; }
  void AppendChar(char16_t ch) { *this += ch; }

  // Ordinal comparison (negative, zero, positive); CompareNoCase ignores letter case.
  int Compare(const CString& other) const;
  int CompareNoCase(const CString& other) const;
  // Locale collation.
  int Collate(const CString& other) const;
  int CollateNoCase(const CString& other) const;

  // Searches return -1 when not found; a start beyond the end finds nothing.
  int Find(char16_t ch, int start = 0) const;
  int Find(const CString& sub, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  int FindOneOf(const CString& chars) const;

  // Extraction clamps out-of-range arguments as the other platform does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const CString& chars) const;
  CString SpanExcluding(const CString& chars) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char16_t ch);
  CString& Trim(const CString& chars);
  CString& TrimLeft();
  CString& TrimLeft(char16_t ch);
  CString& TrimLeft(const CString& chars);
  CString& TrimRight();
  CString& TrimRight(char16_t ch);
  CString& TrimRight(const CString& chars);

  int Replace(char16_t from, char16_t to);              // returns the number of replacements
  int Replace(const CString& from, const CString& to);
  int Remove(char16_t ch);                              // returns the number removed
  int Insert(int index, char16_t ch);                   // returns the new length
  int Insert(int index, const CString& text);
  int Delete(int index, int count = 1);                 // returns the new length

  // The next token after position `start` delimited by any of `delims`; empty with start = -1 at the end.
  CString Tokenize(const CString& delims, int& start) const;

  // printf with the other platform's rules: %s is text (CString, char16_t*, QString, UTF-8 char*),
  // %d/%ld/%i/%u/%x/%X/%o, %c, %f/%e/%g with flags, width and precision (also '*'), %%.
  template <typename... Args>
  void Format(const CString& format, const Args&... args) {
    m_s = platform::text::FormatText(format.m_s, {platform::text::FormatArg(args)...});
  }
  template <typename... Args>
  void AppendFormat(const CString& format, const Args&... args) {
    m_s += platform::text::FormatText(format.m_s, {platform::text::FormatArg(args)...});
  }
  template <typename... Args>
  static CString Formatted(const CString& format, const Args&... args) {
    return CString(platform::text::FormatText(format.m_s, {platform::text::FormatArg(args)...}));
  }

  // Direct buffer access: GetBuffer gives room for at least `minLength` characters plus a terminator;
  // ReleaseBuffer(-1) takes the text up to the first NUL.
  LPTSTR GetBuffer(int minLength = 0);
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char16_t* b);
  friend CString operator+(const char16_t* a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char16_t b);
  friend CString operator+(char16_t a, const CString& b);
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == CString(b).m_s; }
  friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == QString::fromUtf8(b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

 private:
  QString m_s;
};

// atoi/_wtol rules: leading white space, an optional sign, then digits up to the first other character;
// no digits gives 0. The result has the other platform's 32-bit range and saturates at its ends
// (-2147483648, 2147483647) instead of wrapping. _wtof reads a C-locale number ('.' as decimal point,
// exponent, "inf", "nan"); no number gives 0.
long _wtol(const CString& text);
int _wtoi(const CString& text);
double _wtof(const CString& text);
// The value of the decimal digits a text begins with, stricter than _wtoi: no white space and no sign; 0
// when the text does not begin with a digit. Digits after the value passed 100000000 are not read.
int LeadingDigitsValue(const CString& text);
