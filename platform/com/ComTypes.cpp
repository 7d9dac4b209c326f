/*
 * Converts GUIDs to and from their 38-character braced text and orders them for use as map keys.
 * Parsing checks the length and punctuation first, then reads hex fields at fixed positions, and
 * formatting writes the same layout back.
 */
#include "platform/com/ComTypes.h"

#include <cstring>

namespace platform {
namespace com {
namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `pos`; false on any non-hex character.
bool ReadHex(const std::u16string& text, size_t pos, int digits, std::uint32_t* value) {
  // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 1 * 16 + 15 = 31. The
  // caller must ensure that pos + digits stays within the text, and eight digits are the most that
  // fit.
  std::uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int h = HexValue(text[pos + i]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(h);
  }
  *value = v;
  return true;
}

}  // namespace

bool ParseGuid(const std::u16string& text, GUID* out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}') return false;
  if (text[9] != u'-' || text[14] != u'-' || text[19] != u'-' || text[24] != u'-') return false;
  // Fields collect in a local, so text that fails halfway leaves *out unchanged.
  GUID g{};
  std::uint32_t v = 0;
  if (!ReadHex(text, 1, 8, &v)) return false;
  g.Data1 = v;
  if (!ReadHex(text, 10, 4, &v)) return false;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 15, 4, &v)) return false;
  g.Data3 = static_cast<std::uint16_t>(v);
  // Start of each two-digit byte; the step from 22 to 25 skips the dash at 24.
  static const size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePos[i], 2, &v)) return false;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  *out = g;
  return true;
}

std::u16string FormatGuid(const GUID& guid) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s;
  s.reserve(38);
  auto put = [&](std::uint32_t v, int digits) {
    // Goes from the highest digit down and keeps leading zeros, so 0xAB with four digits becomes
    // "00AB".
    for (int i = digits - 1; i >= 0; --i) s += kDigits[(v >> (4 * i)) & 0xf];
  };
  s += u'{';
  put(guid.Data1, 8);
  s += u'-';
  put(guid.Data2, 4);
  s += u'-';
  put(guid.Data3, 4);
  s += u'-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  s += u'-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  s += u'}';
  return s;
}

GUID GuidFromText(const char16_t* text) {
  GUID g = GUID_NULL;
  // The result can be ignored because a failed parse leaves g as GUID_NULL.
  if (text != nullptr) ParseGuid(std::u16string(text), &g);
  return g;
}

bool GuidLess(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  // memcmp compares the bytes as unsigned and gives 0 for equal ones, so equal GUIDs are not less
  // than each other, as an ordered map requires.
  return std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
}

}  // namespace com
}  // namespace platform
