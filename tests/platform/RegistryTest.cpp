// The simulated registry: keys and values, letter case, sizes and result codes, enumeration, deletion,
// the file under the machine folder, and writers in several processes.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileLockWait.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/text/String.h"

#include "ChildRoles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace platform::registry;

namespace {

// Every test works below a key of its own; all tests of this program share the machine folder.
class RegistryTest : public ::testing::Test {
 protected:
  // The counter is static because gtest builds a new fixture object for each test: the first gets
  // SOFTWARE\Test0, the next SOFTWARE\Test1.
  void SetUp() override {
    static std::atomic<int> counter{0};
    m_path = CString(QString("SOFTWARE\\Test%1").arg(counter++));
  }
  // Without an argument this is the test's own key; Path("App") in the first test gives
  // SOFTWARE\Test0\App.
  CString Path(const char* sub = nullptr) const { return sub ? m_path + "\\" + sub : m_path; }
  CString m_path;
};

TEST_F(RegistryTest, StringAndDwordValuesRoundTrip) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, Path("App"), "InstallPath", CString(u"C:\\kn\\\u00e9")));
  // The number lies above the largest signed 32-bit value, 2147483647, so a detour through a
  // signed integer in storage would show.
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, Path("App"), "Count", 0xFFFFFFFEu));
  CString text;
  DWORD number = 0;
  ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, Path("app"), "INSTALLPATH", &text)) << "names ignore letter case";
  EXPECT_EQ(text, CString(u"C:\\kn\\\u00e9"));
  ASSERT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, Path("APP"), "count", &number));
  EXPECT_EQ(number, 0xFFFFFFFEu);
  EXPECT_FALSE(ReadDword(HKEY_LOCAL_MACHINE, Path("App"), "InstallPath", &number)) << "wrong type";
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, Path("App"), "Missing", &text));
  EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, Path("App"), "InstallPath", &text)) << "roots are separate";
  // Writing under another spelling replaces the existing value instead of adding a second one, so
  // the read by the first spelling sees the new text.
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, Path("App"), "installpath", ""));
  ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, Path("App"), "InstallPath", &text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(QFile::exists(platform::MachineFolder() + "/registry/HKLM.json"));
}

TEST_F(RegistryTest, OpenCreateAndQueryResultCodes) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Path(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  DWORD disposition = 0;
  // Neither the test's key nor A exists yet, so creating A\B has to create the levels above it
  // too.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Path("A\\B"), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                           &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char16_t text[] = u"hello";
  // A null name addresses the default value. The size is in bytes and includes the NUL: six
  // characters of two bytes make the 12 that the queries below report.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  const DWORD bad = 1;
  // A DWORD must come with exactly four bytes; two are refused. The next call has a fitting size
  // but an unsupported type.
  EXPECT_EQ(RegSetValueEx(key, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bad), 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(key, u"x", 0, 3 /* binary */, reinterpret_cast<const BYTE*>(&bad), 4), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);

  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Path("a\\b"), 0, nullptr, 0, KEY_READ, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegSetValueEx(again, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bad), 4), ERROR_ACCESS_DENIED)
      << "a key opened for reading takes no values";
  DWORD type = 0, size = 0;
  // With no data buffer the call only reports type and size, which is how a caller learns how much
  // room to provide. The name "" means the default value, just as null does.
  ASSERT_EQ(RegQueryValueEx(again, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS) << "default value";
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 12u) << "five characters and the NUL, in bytes";
  // Three characters are 6 bytes, too few for the 12 stored. The call then fails but still sets
  // size to what is needed.
  char16_t small[3];
  size = sizeof(small);
  EXPECT_EQ(RegQueryValueEx(again, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 12u);
  char16_t buffer[16];
  // The size is both input and output, so it must be set to the buffer's capacity again before
  // each call that passes a buffer.
  size = sizeof(buffer);
  ASSERT_EQ(RegQueryValueEx(again, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(CString(buffer), "hello");
  EXPECT_EQ(RegQueryValueEx(again, u"absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(again);
  EXPECT_EQ(RegQueryValueEx(again, nullptr, nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE) << "closed";

  // Both views are the same registry.
  HKEY view32 = nullptr;
  // The key was created with the 64-bit flag and is opened here with the 32-bit one.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Path("A\\B"), 0, KEY_READ | KEY_WOW64_32KEY, &view32), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(view32, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(view32);
}

TEST_F(RegistryTest, EnumerationInNameOrder) {
  // Written out of order on purpose, so the sorted result cannot come from the order of creation.
  for (const char* name : {"beta", "Alpha", "gamma"}) ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, Path(name), "v", 1));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, Path(), 0, KEY_READ, &key), ERROR_SUCCESS);
  QStringList names;
  char16_t name[64];
  // The loop has no bound of its own: it ends at index 3 with ERROR_NO_MORE_ITEMS, and the
  // assertion leaves the test on other errors instead of looping on.
  for (DWORD i = 0;; ++i) {
    // On input this is the room in characters including the NUL, on output the length without it.
    // For "Alpha" 64 goes in and 5 comes out, so it must be reset in each round.
    DWORD size = 64;
    const LONG rc = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, static_cast<DWORD>(std::char_traits<char16_t>::length(name)));
    names << QString::fromUtf16(name);
  }
  EXPECT_EQ(names, QStringList({"Alpha", "beta", "gamma"}));
  DWORD size = 5;  // "gamma" needs six places
  EXPECT_EQ(RegEnumKeyEx(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryTest, Deletion) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, Path("Parent\\Child"), "v", "1"));
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, Path("Parent"), "v", "1"));
  HKEY parent = nullptr, child = nullptr;
  // Both handles stay open across the deletions, to see what a handle reports once its key is
  // gone.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, Path("Parent"), 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(parent, u"CHILD", 0, KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(parent, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(parent, u"V"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, Path("Parent")), ERROR_ACCESS_DENIED) << "it still has a sub-key";
  // The child has to go first, because a key that still has sub-keys is refused. The name is
  // relative to the open parent handle.
  EXPECT_EQ(RegDeleteKey(parent, u"child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(parent, u"child"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  // The handle itself is still open, so the answer is "key deleted" and not "invalid handle". The
  // write below must fail the same way and not bring the key back.
  EXPECT_EQ(RegQueryValueEx(child, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(child, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyEx(HKEY_LOCAL_MACHINE, Path("Parent"), KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(parent);
  CString text;
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, Path("Parent"), "v", &text));
}

TEST_F(RegistryTest, DamagedHiveFileIsNotOverwritten) {
  // The damaged file goes into a machine folder of its own, since the other tests share the usual
  // one; that one is set again at the end.
  const QString folder = testenv::NewScratchFolder("machine");
  const QString saved = platform::MachineFolder();
  platform::SetMachineFolder(folder);
  QDir().mkpath(folder + "/registry");
  {
    QFile f(folder + "/registry/HKCU.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
  }
  CString text;
  // An unreadable hive is a failure, not an empty registry. If it were taken as empty, the write
  // below would replace the whole file with just its own value.
  EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, "A", "v", &text));
  EXPECT_FALSE(WriteString(HKEY_CURRENT_USER, "A", "v", "1"));
  {
    // Inside a batch the write is refused right away too, not first when the changes are stored.
    RegistryHive::Batch batch(HiveFolder());
    EXPECT_FALSE(WriteString(HKEY_CURRENT_USER, "A", "v", "1"));
  }
  QFile f(folder + "/registry/HKCU.json");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{ not json"));
  platform::SetMachineFolder(saved);
}

// What was read of a hive file is kept only while the file is as it was: a file edited in place (same
// size, same inode) right after it was read is read again, also when it had not changed for a while before.
TEST_F(RegistryTest, AHiveFileEditedInPlaceIsReadAgain) {
  const QString folder = testenv::NewScratchFolder("machine");
  const QString saved = platform::MachineFolder();
  platform::SetMachineFolder(folder);
  // Creates the hive file with v = 1, the text that the edits below look for.
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, "A", "v", 1));
  const QString file = folder + "/registry/HKCU.json";
  for (const int settleMs : {0, 100}) {
    SCOPED_TRACE(settleMs);
    // The value goes from 1 to 2 to 3, always one digit, so the file keeps its size and the size
    // cannot give the edit away.
    for (DWORD value = 2; value <= 3; ++value) {
      QThread::msleep(settleMs);  // 100: what the next read keeps was read from a file unchanged for a while
      DWORD read = 0;
      // This read fills what the registry keeps of the file, and also gives the old number to
      // search for in the text.
      ASSERT_TRUE(ReadDword(HKEY_CURRENT_USER, "A", "v", &read));
      QFile f(file);
      // ReadWrite neither truncates nor replaces the file, so it stays the same inode.
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      QByteArray text = f.readAll();
      const QByteArray before = "\"data\": " + QByteArray::number(read);
      ASSERT_TRUE(text.contains(before));
      text.replace(before, "\"data\": " + QByteArray::number(value));
      // Reading moved the position to the end. Without going back to the start, the new text would
      // be appended.
      ASSERT_TRUE(f.seek(0));
      ASSERT_EQ(f.write(text), text.size());
      // Closing flushes the edit to the file; otherwise the next read could still find the old
      // text there.
      f.close();
      ASSERT_TRUE(ReadDword(HKEY_CURRENT_USER, "A", "v", &read));
      EXPECT_EQ(read, value);
    }
    // Back to 1, so that the second settle time starts from the same state as the first.
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, "A", "v", 1));
  }
  platform::SetMachineFolder(saved);
}

// 0 when another process holds the registry folder's lock.
TESTENV_CHILD_ROLE(registryLockFree) {
  // The deadline is the present moment, so the child does not wait for the lock to come free; it
  // reports the state as it finds it.
  const platform::fs::ExclusiveFileLock lock(QString::fromLocal8Bit(argv[0]) + "/.lock",
                                             std::chrono::steady_clock::now());
  return lock.Held() ? 1 : 0;
}

// The registrations of a start reach the hive file in one write: while the batch lives the file stays as it
// was, this thread reads the gathered changes, and other processes find the registry locked.
TEST_F(RegistryTest, ABatchStoresItsChangesInOneWrite) {
  const QString folder = testenv::NewScratchFolder("machine");
  const QString saved = platform::MachineFolder();
  platform::SetMachineFolder(folder);
  // Asks from a separate process by running this test program again in the registryLockFree role.
  // Only exit code 1 counts as free; a child that cannot start or does not finish within a minute
  // counts as not free.
  const auto lockFree = [] {
    QProcess child;
    child.start(testenv::SelfPath(), {"--child", "registryLockFree", HiveFolder()});
    return child.waitForFinished(60000) && child.exitCode() == 1;
  };
  const auto fileText = [] {
    QFile f(HiveFolder() + "/HKLM.json");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // Written before the batch, so that there is a stored file with v = 1 to compare with while the
  // batch gathers its changes.
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, "A", "v", 1));
  const QByteArray before = fileText();
  {
    RegistryHive::Batch batch(HiveFolder());
    ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, "A", "v", 2));
    ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, "A\\B", "s", "x"));
    DWORD number = 0;
    CString text;
    EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, "A", "v", &number));
    EXPECT_EQ(number, 2u);
    EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, "A\\B", "s", &text));
    EXPECT_EQ(text, CString("x"));
    EXPECT_EQ(fileText(), before);
    EXPECT_FALSE(lockFree());
    // Stored while the batch still lives; the lock is checked again only after its scope has
    // ended.
    EXPECT_TRUE(batch.Store());
  }
  EXPECT_TRUE(lockFree());
  // Parses the bytes of the file itself, because ReadDword might answer from what this process
  // keeps in memory. The key pointers below point into this object, so it must outlive them.
  RegistryHive stored;
  ASSERT_TRUE(RegistryHive::Parse(fileText(), &stored));
  const RegistryHive::Key* a = stored.Find({"A"});
  const RegistryHive::Key* b = stored.Find({"A", "B"});
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->FindValue("v") && b->FindValue("s"));
  EXPECT_EQ(a->FindValue("v")->number, 2u);
  EXPECT_EQ(b->FindValue("s")->text, "x");
  platform::SetMachineFolder(saved);
}

// Takes the key path and a name prefix, and writes thirty values such as a0 = 0 to a29 = 29. The
// first failed write ends the child with exit code 1, which the parent checks.
TESTENV_CHILD_ROLE(registryWriter) {
  const CString path = CString(QString::fromLocal8Bit(argv[0]));
  for (DWORD i = 0; i < 30; ++i)
    if (!WriteDword(HKEY_LOCAL_MACHINE, path, CString(QString::fromLocal8Bit(argv[1]) + QString::number(i)), i))
      return 1;
  return 0;
}

// All three writers change one key in the same hive file. If two of them loaded the file and then
// each stored its own version, the later one would wipe out the other's value; the check of all 90
// values would show that.
TEST_F(RegistryTest, WritersInSeveralProcessesLoseNothing) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* prefix : {"a", "b", "c"}) {
    children.push_back(std::make_unique<QProcess>());
    children.back()->setProcessChannelMode(QProcess::ForwardedChannels);
    // The path is passed on so that the children write below this test's key. All are started
    // before the first wait, which lets their writes overlap.
    children.back()->start(testenv::SelfPath(), {"--child", "registryWriter", Path().qstr(), prefix});
  }
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitCode(), 0);
  }
  for (const char* prefix : {"a", "b", "c"})
    for (DWORD i = 0; i < 30; ++i) {
      // 99 is never written, as the values run from 0 to 29, so a read that leaves it untouched
      // cannot pass as a match.
      DWORD value = 99;
      EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, Path(), CString(QString(prefix) + QString::number(i)), &value));
      EXPECT_EQ(value, i);
    }
}

}  // namespace
