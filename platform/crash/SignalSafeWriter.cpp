/*
 * Turns text and numbers into characters that all pass through Char, which fills the buffer and
 * calls Flush when there is no room left. Flush alone calls write and sets the error; Char tests
 * it, so a chain of calls needs just one check at its end. The class has no destructor that
 * flushes, so the caller must call Flush last or the tail of the output is lost.
 */
#include "platform/crash/SignalSafeWriter.h"

#include <cerrno>
#include <unistd.h>

namespace platform::crash {

SignalSafeWriter& SignalSafeWriter::Char(char c) {
  if (m_error != 0) return *this;
  if (m_used == sizeof m_buffer) Flush();
  // Tested again because the Flush above may have failed just now; the character is then dropped.
  if (m_error == 0) m_buffer[m_used++] = c;
  return *this;
}

SignalSafeWriter& SignalSafeWriter::Text(const char* text) {
  if (!text) return *this;
  for (; *text; ++text) Char(*text);
  return *this;
}

SignalSafeWriter& SignalSafeWriter::Text(const char* text, std::size_t length) {
  if (!text) return *this;
  for (std::size_t i = 0; i < length && text[i]; ++i) Char(text[i]);
  return *this;
}

SignalSafeWriter& SignalSafeWriter::Decimal(long long value) {
  char digits[24];
  FormatDecimal(value, digits, sizeof digits);
  return Text(digits);
}

SignalSafeWriter& SignalSafeWriter::Hex(std::uint64_t value, int digits) {
  char text[17];
  int count = 0;
  // Runs at least once, so 0 still gives a digit. Digits are stored lowest first: 0x1f becomes
  // "f1" and is sent out from the back.
  do {
    const unsigned nibble = static_cast<unsigned>(value & 0xF);
    text[count++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
    value >>= 4;
  } while (value != 0 && count < 16);
  Text("0x");
  // Hex(0x1f, 4) has a count of 2, so two zeros go first and the result is 0x001f.
  for (int i = count; i < digits && i < 16; ++i) Char('0');
  while (count > 0) Char(text[--count]);
  return *this;
}

int SignalSafeWriter::Flush() {
  std::size_t done = 0;
  while (m_error == 0 && done < m_used) {
    const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 counts as EIO, since retrying it could loop forever.
    if (n <= 0) m_error = n < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(n);
  }
  m_used = 0;
  return m_error;
}

std::size_t FormatDecimal(long long value, char* out, std::size_t size) {
  if (size == 0) return 0;
  char reversed[24];
  std::size_t count = 0;
  // Works on the magnitude as unsigned, so the smallest value has one too.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) reversed[count++] = '-';
  std::size_t written = 0;
  while (count > 0 && written + 1 < size) out[written++] = reversed[--count];
  out[written] = '\0';
  return written;
}

std::size_t CopyText(const char* text, char* out, std::size_t size) {
  if (size == 0) return 0;
  std::size_t written = 0;
  while (text && text[written] && written + 1 < size) {
    out[written] = text[written];
    ++written;
  }
  out[written] = '\0';
  return written;
}

}  // namespace platform::crash
