// The profile functions on a file of any content: reads with small and large buffers, the name lists,
// the integer read, and writes, all through the program path the workplace uses.
#include "FuzzSupport.h"
#include "platform/profile/Profile.h"

#include <vector>

namespace {

const char16_t kFile[] = u"C:\\fuzz.ini";

// The names of a NUL-separated list as the profile functions deliver it.
std::vector<CString> Names(const std::vector<char16_t>& buffer, DWORD length) {
  std::vector<CString> names;
  std::u16string current;
  for (DWORD i = 0; i < length && i < buffer.size(); ++i) {
    if (buffer[i] != 0) {
      current += buffer[i];
      continue;
    }
    names.push_back(CString(QString::fromStdU16String(current)));
    current.clear();
  }
  return names;
}

// Inputs in which the profile functions found a section.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  if (size < 1) return 0;
  // The last byte also picks the small buffer's size, so that cut values and cut lists are tried too; the
  // file is the whole input, so a seed's first line stays whole.
  const DWORD bufferSize = 1 + data[size - 1] % 64;
  const QString native = platform::fs::ToNative(CString(kFile));
  if (!fuzz::WriteFile(native, fuzz::Bytes(data, size))) return 0;

  std::vector<char16_t> small(bufferSize), large(4096);
  const DWORD sections = GetPrivateProfileSectionNames(large.data(), static_cast<DWORD>(large.size()), kFile);
  GetPrivateProfileSectionNames(small.data(), bufferSize, kFile);
  // Writes replace the file atomically and cost a flush each: a few per input, the rest are reads.
  const std::vector<CString> sectionNames = Names(large, sections);
  if (!sectionNames.empty()) reached();
  for (const CString& section : sectionNames) {
    const DWORD keys = GetPrivateProfileString(section, nullptr, u"", large.data(), static_cast<DWORD>(large.size()),
                                               kFile);
    for (const CString& key : Names(large, keys)) {
      std::vector<char16_t> value(4096);
      GetPrivateProfileString(section, key, u"default", value.data(), static_cast<DWORD>(value.size()), kFile);
      GetPrivateProfileString(section, key, u"default", small.data(), bufferSize, kFile);
      GetPrivateProfileInt(section, key, -1, kFile);
    }
  }
  if (!sectionNames.empty()) {
    (void)WritePrivateProfileString(sectionNames.back(), u"FuzzKey", u"value", kFile);
    (void)WritePrivateProfileString(sectionNames.front(), u"FuzzKey", nullptr, kFile);
  }
  (void)WritePrivateProfileString(u"Fuzz", u"Key", u"\"quoted\"", kFile);
  GetPrivateProfileString(u"Fuzz", u"Key", u"", small.data(), bufferSize, kFile);
  (void)WritePrivateProfileString(u"Fuzz", nullptr, nullptr, kFile);
  return 0;
}
