#include "platform/fs/LogicalCompare.h"

#include <QChar>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char32_t Folded(char16_t c) { return QChar(c).toCaseFolded().unicode(); }

// Compares the digit runs starting at a and b by value and advances both past them. `zeros` keeps the first
// difference in leading zeros for the tie-break.
int CompareNumbers(LPCWSTR& a, LPCWSTR& b, int& zeros) {
  int za = 0, zb = 0;
  while (*a == u'0' && IsDigit(a[1])) ++a, ++za;
  while (*b == u'0' && IsDigit(b[1])) ++b, ++zb;
  LPCWSTR sa = a, sb = b;
  while (IsDigit(*a)) ++a;
  while (IsDigit(*b)) ++b;
  const long la = a - sa, lb = b - sb;
  if (zeros == 0 && za != zb) zeros = za < zb ? -1 : 1;
  if (la != lb) return la < lb ? -1 : 1;
  for (long i = 0; i < la; ++i)
    if (sa[i] != sb[i]) return sa[i] < sb[i] ? -1 : 1;
  return 0;
}

}  // namespace

int StrCmpLogicalW(LPCWSTR a, LPCWSTR b) {
  static const char16_t kEmpty[] = u"";
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  int zeros = 0;
  while (*a && *b) {
    if (IsDigit(*a) && IsDigit(*b)) {
      const int r = CompareNumbers(a, b, zeros);
      if (r != 0) return r;
      continue;
    }
    const char32_t ca = Folded(*a), cb = Folded(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
  if (*a || *b) return *a ? 1 : -1;
  return zeros;
}
