// Text-to-number conversions with the C run time's lenient rules: leading white space, an optional sign,
// then as much of a number as the text holds; what follows is ignored and no number gives 0. Integers are
// 32 bits wide, as on the other platform, and saturate instead of wrapping. Numbers are always read with
// '.' as the decimal point, whatever the user's locale says.
#include "platform/text/String.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsCSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

qsizetype SkipSpace(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && IsCSpace(s.at(i).unicode())) ++i;
  return i;
}

std::int32_t ParseInt32(const QString& s) {
  qsizetype i = SkipSpace(s);
  bool negative = false;
  if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
    negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  // Accumulate as a magnitude and stop growing once past the 32-bit range, so long texts cannot overflow.
  const std::int64_t limit = negative ? std::int64_t(INT32_MAX) + 1 : INT32_MAX;
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s.at(i).unicode();
    if (c < '0' || c > '9') break;
    magnitude = std::min<std::int64_t>(magnitude * 10 + (c - '0'), limit);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

long _wtol(const CString& text) { return ParseInt32(text.qstr()); }

int _wtoi(const CString& text) { return ParseInt32(text.qstr()); }

int LeadingDigitsValue(const CString& text) {
  int value = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (value > 100000000) break;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

double _wtof(const CString& text) {
  const QString& s = text.qstr();
  // A number is plain ASCII; the first other character ends it.
  std::string ascii;
  for (qsizetype i = SkipSpace(s); i < s.size() && s.at(i).unicode() < 0x80 && s.at(i).unicode() != 0; ++i)
    ascii += static_cast<char>(s.at(i).unicode());
  if (ascii.empty()) return 0.0;
  return strtod_l(ascii.c_str(), nullptr, CLocale());
}
