/*
 * Keeps each string in one block: a four-byte length in bytes, the UTF-16 text and a closing zero.
 * Callers get a pointer to the text, and freeing or measuring reads the length just before it, so
 * only pointers from these allocators may be passed in. Null stands for no string and has length
 * 0.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(std::uint32_t);

size_t TextLength(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const char16_t* text, UINT length) {
  const size_t bytes = static_cast<size_t>(length) * sizeof(char16_t);
  if (bytes > 0x7ffffff0u) return nullptr;
  // Five characters take 4 + 10 + 2 = 16 bytes, with 10 stored as the length.
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, kPrefix);
  BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(result, text, bytes);
  } else {
    std::memset(result, 0, bytes);
  }
  result[length] = 0;
  return result;
}

BSTR SysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(TextLength(text)));
}

// Every text is overwritten before its memory is freed: any of them may have carried a password.
void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  char* block = reinterpret_cast<char*>(text) - kPrefix;
  ::explicit_bzero(block, kPrefix + SysStringByteLen(text) + sizeof(char16_t));
  std::free(block);
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t byteLength = 0;
  std::memcpy(&byteLength, reinterpret_cast<char*>(text) - kPrefix, kPrefix);
  return byteLength;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(char16_t); }

BOOL SysReAllocString(BSTR* target, const char16_t* text) {
  if (target == nullptr) return FALSE;
  // Copying before freeing allows text to point into the old string, and a failed allocation
  // leaves the target unchanged.
  BSTR copy = SysAllocString(text);
  if (copy == nullptr && text != nullptr) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}
