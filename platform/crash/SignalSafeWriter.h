#pragma once
// SignalSafeWriter: text output to a file descriptor that a signal handler may use. It formats into a fixed
// buffer and hands full buffers to write(2); no allocation, no locks, no stdio. The first failing write is
// remembered (its errno) and every later output is dropped. One object per dump, on the caller's stack.

#include <cstddef>
#include <cstdint>

namespace platform::crash {

class SignalSafeWriter {
 public:
  explicit SignalSafeWriter(int fd) : m_fd(fd) {}
  SignalSafeWriter(const SignalSafeWriter&) = delete;
  SignalSafeWriter& operator=(const SignalSafeWriter&) = delete;

  SignalSafeWriter& Text(const char* text);
  // At most `length` characters of `text` (stops early at a terminating zero).
  SignalSafeWriter& Text(const char* text, std::size_t length);
  SignalSafeWriter& Char(char c);
  SignalSafeWriter& Decimal(long long value);
  // "0x" and lower-case hexadecimal digits, at least `digits` of them.
  SignalSafeWriter& Hex(std::uint64_t value, int digits = 1);

  // Writes what is buffered; 0 or the errno of the first failed write.
  int Flush();
  int Error() const { return m_error; }

 private:
  int m_fd;
  int m_error = 0;
  std::size_t m_used = 0;
  char m_buffer[4096];
};

// Formatting into a caller's buffer without the writer (for names and command-line arguments). Each returns
// the number of characters written; the result is always terminated when `size` is not 0.
std::size_t FormatDecimal(long long value, char* out, std::size_t size);
// Copies the terminated text; returns the characters copied (the text may have been cut).
std::size_t CopyText(const char* text, char* out, std::size_t size);

}  // namespace platform::crash
