// Loaded modules of the process and symbols found by name; the version data the program carries.

#include "platform/module/Modules.h"
#include "platform/core/LastError.h"
#include "platform/res/VersionInfo.h"
#include "platform/sync/Sync.h"
#include "platform/ui/WinApi.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the module and version functions against the running test program itself. The first test
// loads the math library, lists the modules of its own process, matches handles and paths, and
// calls a function found by name; the second covers refusals and their last errors. The version
// test goes in the order the functions need: ask for the size, read the block, then query values
// in it. NameOf uses the returned length to cut its buffer.
QString NameOf(HANDLE process, HMODULE module) {
  TCHAR name[520] = {};
  const DWORD length = GetModuleFileNameEx(process, module, name, 520);
  return QString::fromUtf16(name, static_cast<qsizetype>(length));
}

TEST(Modules, ProgramComesFirstAndALoadedLibraryIsListedWithItsSymbols) {
  const HMODULE math = LoadLibrary(u"libm.so.6");
  ASSERT_NE(math, nullptr);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
  ASSERT_NE(process, nullptr);

  DWORD needed = 0;
  // With no buffer the call still succeeds and gives the size in bytes, so the number of modules
  // is needed / sizeof(HMODULE).
  ASSERT_TRUE(EnumProcessModules(process, nullptr, 0, &needed));
  ASSERT_GE(needed, 2 * sizeof(HMODULE));
  std::vector<HMODULE> modules(needed / sizeof(HMODULE));
  HMODULE first = nullptr;
  ASSERT_TRUE(EnumProcessModules(process, &first, sizeof(first), &needed));  // too small: the count still comes
  EXPECT_EQ(needed, modules.size() * sizeof(HMODULE));
  ASSERT_TRUE(EnumProcessModules(process, modules.data(), needed, &needed));
  EXPECT_EQ(modules[0], first);
  EXPECT_EQ(NameOf(process, modules[0]), QFileInfo("/proc/self/exe").canonicalFilePath());
  bool listed = false;
  for (HMODULE m : modules) listed = listed || (m == math && NameOf(process, m).contains("libm"));
  EXPECT_TRUE(listed);

  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetProcAddress(math, "NoSuchSymbol"), nullptr);

  // Filled with x so that the NUL at index 4 must come from the call: of 5 places, 4 hold the
  // start of the path.
  TCHAR truncated[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetModuleFileNameEx(process, math, truncated, 5), 4u);
  EXPECT_EQ(truncated[4], 0);
  EXPECT_TRUE(CloseHandle(process));
  EXPECT_TRUE(FreeLibrary(math));
}

TEST(Modules, OtherProcessesAndMissingLibrariesAreRefused) {
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(LoadLibrary(u"/nonexistent/dvtools.dll.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  DWORD needed = 0;
  EXPECT_FALSE(EnumProcessModules(nullptr, nullptr, 0, &needed));
}

TEST(VersionInfo, ProgramCarriesItsFileVersionUnderItsTranslation) {
  const CString program(QFileInfo("/proc/self/exe").canonicalFilePath());
  // Starts as 7 so that the 0 expected below must have been written by the call.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSize(program, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  // The elements are two bytes wide, so the block has size * 2 bytes; that larger length is
  // accepted, one byte less than size is refused.
  std::vector<char16_t> block(size);
  ASSERT_TRUE(GetFileVersionInfo(program, handle, size * 2, block.data()));
  EXPECT_FALSE(GetFileVersionInfo(program, handle, size - 1, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 0x04e4);
  // The table name is made of the two translation words in hex, 0409 and 04E4.
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\stringfileinfo\\040904E4\\FileVersion", &value, &length));
  const QString version = QString::fromUtf16(static_cast<const char16_t*>(value));
  // For a string the length counts characters with the final NUL: "1.2.3" would give 6.
  EXPECT_EQ(length, static_cast<UINT>(version.size() + 1));
  EXPECT_TRUE(version.contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+"))) << version.toStdString();
  EXPECT_FALSE(VerQueryValue(block.data(), u"\\StringFileInfo\\040904e4\\NoSuchValue", &value, &length));

  EXPECT_EQ(GetFileVersionInfoSize(u"/bin/sh", &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

}  // namespace
