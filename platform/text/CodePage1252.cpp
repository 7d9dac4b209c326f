// 8-bit text in Windows-1252, the code page of the files the program shares with the other platform.
// Bytes 0x00-0x7F and 0xA0-0xFF are the Unicode code points of the same value; 0x80-0x9F carry typographic
// characters, except five unassigned bytes that stand for the C1 control of the same value so that any byte
// sequence survives a round trip. A character without a byte becomes '?' (one per code point).
#include "platform/text/String.h"

namespace {

constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char16_t ByteToUnicode(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHighControls[b - 0x80];
  return b;
}

// The byte for one UTF-16 code unit outside the surrogate range, or '?' when 1252 has none.
char UnicodeToByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string CString::ToAnsi() const {
  std::string out;
  out.reserve(static_cast<size_t>(m_s.size()));
  const qsizetype n = m_s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = m_s.at(i).unicode();
    if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(m_s.at(i + 1).unicode())) {
      ++i;  // one character outside the basic plane: one replacement byte
      out += '?';
      continue;
    }
    out += (IsHighSurrogate(c) || IsLowSurrogate(c)) ? '?' : UnicodeToByte(c);
  }
  return out;
}

CString CString::FromAnsi(const std::string& bytes) {
  QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = s.data();
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = QChar(ByteToUnicode(static_cast<unsigned char>(bytes[i])));
  return CString(std::move(s));
}
