// The path model and the file functions on program paths.

#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/FolderListing.h"
#include "platform/fs/LogicalCompare.h"
#include "platform/fs/PathMap.h"

#include "ScratchDrive.h"
#include "TestEnv.h"

#include "platform/core/PlatformConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Checks the mapping from drive-letter paths to native ones, and the file calls, listings and name
// comparisons that go with it, against real files in a scratch folder that C: stands for. Most
// tests change the folder natively, through Write, QDir or QFile, and then ask through a program
// path, so the file functions get no notice of the change and must find it themselves. Others
// change it through the program path and look natively. GetLastError is read straight after the
// call that failed, because a later call may set it again.
class FsPathTest : public testenv::ScratchDriveTest {
 protected:
  FsPathTest() : ScratchDriveTest("fs") {}
  // Keeps the order of the listing, which the sorting test compares as it stands; tests that don't
  // care about order sort the names themselves.
  static std::vector<QString> Names(const std::vector<platform::fs::FolderEntry>& entries) {
    std::vector<QString> names;
    for (const auto& e : entries) names.push_back(e.name.qstr());
    return names;
  }
};

TEST_F(FsPathTest, ComponentsAreFoundIgnoringLetterCase) {
  Write("Kn/Temp/Corvane.INI");
  // The folders and the file exist in one spelling only, so each component has to be matched
  // against what is on disk: kn gives Kn, temp gives Temp, corvane.ini gives Corvane.INI.
  EXPECT_EQ(platform::fs::ToNative(u"C:\\kn\\temp\\corvane.ini"), Native("Kn/Temp/Corvane.INI"));
  // A trailing backslash survives as a trailing slash.
  EXPECT_EQ(platform::fs::ToNative(u"c:\\KN\\TEMP\\"), Native("Kn/Temp/"));
  // A missing last component keeps its spelling below the resolved folders.
  EXPECT_EQ(platform::fs::ToNative(u"C:\\kn\\temp\\New.ini"), Native("Kn/Temp/New.ini"));
  EXPECT_NE(GetFileAttributes(u"C:\\KN\\TEMP\\CORVANE.ini"), INVALID_FILE_ATTRIBUTES);
}

// A file looked at once through a folder of another spelling is found again after the folder is renamed,
// and is missing once it is gone.
TEST_F(FsPathTest, AttributesFollowAFolderThatIsRenamed) {
  Write("Kn/Temp/x.ini");
  // This look has to succeed before the rename, or the checks below would say nothing about a path
  // that was already resolved once.
  EXPECT_EQ(GetFileAttributes(u"C:\\KN\\temp\\x.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  // Only the letter case changes. KN matches neither Kn nor kN exactly, so the folder is found by
  // ignoring case both before and after.
  ASSERT_TRUE(QDir().rename(Native("Kn"), Native("kN")));
  EXPECT_EQ(GetFileAttributes(u"C:\\KN\\temp\\x.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(QDir(Native("kN")).removeRecursively());
  EXPECT_EQ(GetFileAttributes(u"C:\\KN\\temp\\x.ini"), INVALID_FILE_ATTRIBUTES);
}

// The folder listings behind the letter-case lookup are kept while their folder is unchanged: a name created,
// renamed or removed since must be seen at once. The pauses let the folder settle, so that the listing
// before each change is one that is kept.
TEST_F(FsPathTest, CaseLookupSeesNamesChangedSinceTheLastLookup) {
  Write("Kn/a.ini");
  // usleep counts in microseconds, so this waits 80 milliseconds.
  const auto settle = [] { ::usleep(80 * 1000); };
  const CString path(u"C:\\kn\\B.INI");
  settle();
  // Nothing matches yet, so the name comes back as it was asked for: B.INI.
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/B.INI"));
  // No pause follows this write: an answer from the listing taken just before would still be
  // Kn/B.INI.
  Write("Kn/b.ini");
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/b.ini"));
  settle();
  // Asking for an unrelated missing name makes the lookup list the settled folder again, now with
  // b.ini in it. That is the listing the rename below has to make stale.
  EXPECT_EQ(platform::fs::ToNative(u"C:\\kn\\other.ini"), Native("Kn/other.ini"));
  ASSERT_TRUE(QFile::rename(Native("Kn/b.ini"), Native("Kn/c.ini")));
  // With b.ini gone the lookup falls back to the spelling asked for, as at the start.
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/B.INI"));
  settle();
  // The answer "missing" comes from a settled folder, and the file created next has to overturn
  // it.
  EXPECT_FALSE(PathFileExists(path));
  Write("Kn/B.Ini");
  EXPECT_TRUE(PathFileExists(path));
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/B.Ini"));
}

// A name found missing stays missing only while the deepest folder on its way is unchanged: folders and
// files created below it since are seen.
TEST_F(FsPathTest, MissingNamesAreSeenOnceCreated) {
  Write("Kn/a.ini");
  const auto settle = [] { ::usleep(80 * 1000); };
  const CString path(u"C:\\kn\\sub\\deeper\\x.ini");
  settle();
  // Kn is the deepest folder that exists on this path, so the miss depends on Kn alone.
  EXPECT_FALSE(PathFileExists(path));
  // Two levels appear at once, the upper one in another letter case than the path uses.
  QDir().mkpath(Native("Kn/SUB/deeper"));
  // The folders are there now but the file is not, so the miss moves from Kn down to the folder
  // deeper.
  EXPECT_FALSE(PathFileExists(path));
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/SUB/deeper/x.ini"));
  settle();
  // Asked again once deeper has settled. The next write changes only deeper, not Kn or SUB, so
  // looking at the upper folders alone would miss it.
  EXPECT_FALSE(PathFileExists(path));
  Write("Kn/SUB/deeper/X.INI");
  EXPECT_TRUE(PathFileExists(path));
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/SUB/deeper/X.INI"));
}

// Folders resolved before are looked at as they were resolved while they are there; a folder renamed,
// replaced or turned into a file is resolved again.
TEST_F(FsPathTest, NamesBelowAFolderFollowTheFolder) {
  Write("Kn/Temp/a.ini");
  const CString path(u"C:\\kn\\temp\\missing.ini");
  EXPECT_EQ(platform::fs::ToNative(path), Native("Kn/Temp/missing.ini"));
  // Temp moves along unchanged inside its renamed parent, so only the upper part of the resolved
  // path is out of date.
  ASSERT_TRUE(QDir().rename(Native("Kn"), Native("kN")));
  EXPECT_EQ(platform::fs::ToNative(path), Native("kN/Temp/missing.ini"));
  ASSERT_TRUE(QDir(Native("kN/Temp")).removeRecursively());
  // The folder comes back under another spelling, so Temp as resolved before no longer exists and
  // TEMP has to be found afresh.
  QDir().mkpath(Native("kN/TEMP"));
  EXPECT_EQ(platform::fs::ToNative(path), Native("kN/TEMP/missing.ini"));
  EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  // The parent folder exists and only the last component is missing, which gives the file error
  // and not the path error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(QDir(Native("kN/TEMP")).removeRecursively());
  // Puts a plain file where the folder stood.
  Write("kN/temp");
  // The mapping still runs through the file, since ToNative gives a path even where nothing can
  // exist below it.
  EXPECT_EQ(platform::fs::ToNative(path), Native("kN/temp/missing.ini"));
  EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  // A file in the place of a folder counts as a broken path, unlike the missing name in an
  // existing folder above.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Both folders can stand side by side only on a file system that tells letter case apart. Taking
// the first match that ignores case would give the same folder twice and fail one of the two
// checks.
TEST_F(FsPathTest, ExactSpellingWinsOverOtherCase) {
  QDir().mkpath(Native("data"));
  QDir().mkpath(Native("DATA"));
  EXPECT_EQ(platform::fs::ToNative(u"C:\\DATA"), Native("DATA"));
  EXPECT_EQ(platform::fs::ToNative(u"C:\\data"), Native("data"));
}

TEST_F(FsPathTest, DotComponentsStayOnTheDrive) {
  Write("kn/x.ini");
  // The folder sub does not exist, yet the path resolves: a name followed by ".." cancels out in
  // the text, leaving kn and x.ini.
  EXPECT_EQ(platform::fs::ToNative(u"C:\\kn\\.\\sub\\..\\x.ini"), Native("kn/x.ini"));
  // At the root there is nothing left to drop, so further ".." components are ignored and cannot
  // lead above the drive's folder.
  EXPECT_EQ(platform::fs::ToNative(u"C:\\..\\..\\kn\\x.ini"), Native("kn/x.ini"));
  EXPECT_EQ(platform::fs::ToNative(u"C:\\kn\\..\\..\\"), Native(""));
}

TEST_F(FsPathTest, NamesWithoutMappingFail) {
  // A network share, a relative path, a drive that is not mapped and an empty name: none starts
  // with a mapped drive letter, so each gives an empty native path.
  for (const char16_t* name : {u"\\\\server\\share\\x.v", u"kn\\x.v", u"Q:\\x.v", u""}) {
    SCOPED_TRACE(CString(name).ToUtf8());
    EXPECT_FALSE(platform::fs::HasMapping(name));
    EXPECT_TRUE(platform::fs::ToNative(name).isEmpty());
  }
  EXPECT_EQ(GetFileAttributes(u"\\\\server\\share\\x.v"), INVALID_FILE_ATTRIBUTES);
  // A network name has its own error, so a caller can tell it from a missing file or folder.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
  EXPECT_FALSE(CreateDirectory(u"\\\\server\\share\\new"));
  // Only the drive decides here; nothing named "anything" was created.
  EXPECT_TRUE(platform::fs::HasMapping(u"C:\\anything"));
}

// The machine's drive table: absolute folders as they stand, relative ones below the machine folder, and the
// absolute C: an older version wrote for its demo copy as this machine folder's copy, wherever the table was
// written.
TEST_F(FsPathTest, TheDriveTableNamesFoldersAbsoluteOrBelowTheMachineFolder) {
  // The machine folder and the drive table outlive this test, so the old folder is kept to be put
  // back at the end.
  const QString before = platform::MachineFolder();
  const QString machine = testenv::NewScratchFolder("machine");
  const QString elsewhere = testenv::NewScratchFolder("elsewhere");
  for (const QString& folder : {machine + "/demo/drive_c", machine + "/data/d", elsewhere + "/demo/drive_c",
                                elsewhere + "/h2"}) {
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  platform::SetMachineFolder(machine);
  QFile table(machine + "/drives");
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  // Each line tries one form: a comment, an absolute C: outside this machine folder, a lower-case
  // letter with stray blanks and a CR LF ending, an absolute folder, a letter with no folder, and
  // a folder with ".." in it. The folder h is never created, so H: reaches h2 only if "h/.." is
  // dropped from the text.
  table.write("# F: /commented\n"
              "C: /home/was/.local/share/corvane/machine/demo/drive_c\n"
              " d:  data/d \r\n"
              "E: " + QFile::encodeName(elsewhere) + "/demo/drive_c\n"
              "G:\n"
              "H: " + QFile::encodeName(elsewhere) + "/h/../h2/\n");
  // QFile buffers what is written, so the table has to be closed before the reload reads it.
  table.close();
  platform::fs::ReloadDriveTable();
  const struct {
    const char16_t* path;
    QString native;
  } cases[] = {
      {u"C:\\x.v", machine + "/demo/drive_c/x.v"},
      {u"D:\\x.v", machine + "/data/d/x.v"},
      // Only C: was the copy's: another drive mapped to such a folder stays where it is mapped.
      {u"E:\\x.v", elsewhere + "/demo/drive_c/x.v"},
      {u"F:\\x.v", ""},
      {u"G:\\x.v", ""},
      {u"H:\\x.v", elsewhere + "/h2/x.v"},
  };
  // F: is commented out and G: names no folder, so both stay unmapped and give an empty path.
  for (const auto& c : cases) EXPECT_EQ(platform::fs::ToNative(c.path), c.native) << CString(c.path).ToUtf8();
  // The way back uses the reloaded table too: the C: folder is recognised as the start of the
  // native path.
  EXPECT_EQ(platform::fs::FromNative(machine + "/demo/drive_c/kn"), CString(u"C:\\kn"));
  // The order matters: the reload reads the table of the current machine folder, so that is put
  // back first. C: is set last because the reload would otherwise replace the scratch mapping.
  platform::SetMachineFolder(before);
  platform::fs::ReloadDriveTable();
  platform::fs::SetDrive(u'C', m_root);
}

TEST_F(FsPathTest, FromNativeGivesTheProgramPathBack) {
  Write("kn/temp/x.ini");
  // Spelled exactly as on disk, because ToNative gives the spelling on disk and the letter case a
  // caller used cannot be recovered from it.
  const CString path(u"C:\\kn\\temp\\x.ini");
  EXPECT_EQ(platform::fs::FromNative(platform::fs::ToNative(path)), path);
  // The drive's own folder comes back with its backslash, as a root and not as a bare "C:".
  EXPECT_EQ(platform::fs::FromNative(m_root), CString(u"C:\\"));
  // A native path below no mapped drive has no program path, which shows as an empty string.
  EXPECT_TRUE(platform::fs::FromNative("/somewhere/else").IsEmpty());
}

TEST_F(FsPathTest, AttributesFollowTheFile) {
  Write("f.txt");
  Write(".hidden.v");
  QDir().mkpath(Native("dir"));
  // NORMAL stands alone: it is what a file has when no other attribute applies.
  EXPECT_EQ(GetFileAttributes(u"C:\\f.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes(u"C:\\dir"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes(u"C:\\dir\\"), FILE_ATTRIBUTE_DIRECTORY);
  // The hidden attribute comes from the leading dot of the native name.
  EXPECT_EQ(GetFileAttributes(u"C:\\.hidden.v"), FILE_ATTRIBUTE_HIDDEN);

  ASSERT_TRUE(SetFileAttributes(u"C:\\f.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(u"C:\\f.txt"), FILE_ATTRIBUTE_READONLY);
  // The read-only attribute is kept in the file's permissions: setting it takes away the owner's
  // write permission, and setting NORMAL gives it back.
  EXPECT_FALSE(QFileInfo(Native("f.txt")).permissions() & QFile::WriteOwner);
  ASSERT_TRUE(SetFileAttributes(u"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(u"C:\\f.txt"), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(GetFileAttributes(u"C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  // The next two failures differ in where the path breaks: the last component missing from an
  // existing folder here, the folder itself missing below.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(u"C:\\nofolder\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(PathFileExists(u"C:\\missing.txt"));
  EXPECT_TRUE(PathFileExists(u"C:\\F.TXT"));
}

TEST_F(FsPathTest, FoldersAreCreatedOneLevelAndRemovedOnlyWhenEmpty) {
  // Neither level exists, and the call makes only the last one, so it fails on the missing parent.
  EXPECT_FALSE(CreateDirectory(u"C:\\a\\b"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectory(u"C:\\a"));
  // The native file system could hold both a and A; the call has to find the existing folder
  // ignoring case and refuse.
  EXPECT_FALSE(CreateDirectory(u"C:\\A"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(CreateDirectory(u"C:\\a\\b\\"));
  // The folder b is still inside. It has to be removed first, after which a goes too.
  EXPECT_FALSE(RemoveDirectory(u"C:\\a"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(RemoveDirectory(u"C:\\a\\b"));
  EXPECT_TRUE(RemoveDirectory(u"C:\\a\\"));
  EXPECT_FALSE(QFileInfo::exists(Native("a")));
}

TEST_F(FsPathTest, CopyKeepsAnExistingTargetWhenAsked) {
  Write("src.txt", "new");
  Write("dst.txt", "old");
  // The fields are access time, then modification time. A date long past tells a time carried over
  // from the source apart from the moment of copying.
  struct utimbuf old = {1000000000, 1000000000};
  ASSERT_EQ(::utime(QFile::encodeName(Native("src.txt")).constData(), &old), 0);

  // The last argument asks the call to fail if the target exists, so TRUE protects dst.txt and
  // FALSE below replaces it.
  EXPECT_FALSE(CopyFile(u"C:\\src.txt", u"C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Read("dst.txt"), "old");

  ASSERT_TRUE(CopyFile(u"C:\\src.txt", u"C:\\dst.txt", FALSE));
  EXPECT_EQ(Read("dst.txt"), "new");
  // The copy takes over the source's modification time.
  EXPECT_EQ(QFileInfo(Native("dst.txt")).lastModified().toSecsSinceEpoch(), 1000000000);

  // The protecting flag does not matter when there is no target. This makes the third file, next
  // to src.txt and dst.txt, that the count at the end expects.
  ASSERT_TRUE(CopyFile(u"C:\\src.txt", u"C:\\fresh.txt", TRUE));
  EXPECT_EQ(Read("fresh.txt"), "new");
  EXPECT_FALSE(CopyFile(u"C:\\nothing.txt", u"C:\\other.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFile(u"C:\\src.txt", u"C:\\nofolder\\x.txt", FALSE));
  // No temporary is left behind by any of the copies.
  EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(FsPathTest, ReadOnlyFilesAreNeitherOverwrittenNorDeleted) {
  Write("ro.txt", "keep");
  Write("src.txt", "new");
  ASSERT_TRUE(SetFileAttributes(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CopyFile(u"C:\\src.txt", u"C:\\ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A native rename asks for write permission on the folder, not on the file it replaces, so the
  // refusal has to come from a look at the target's own attribute.
  EXPECT_FALSE(MoveFileEx(u"C:\\src.txt", u"C:\\ro.txt", MOVEFILE_REPLACE_EXISTING));
  // Native deletion works the same way: a read-only file in a writable folder could be unlinked,
  // so the attribute has to be checked first.
  EXPECT_FALSE(DeleteFile(u"C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Read("ro.txt"), "keep");
  EXPECT_EQ(Read("src.txt"), "new");
}

TEST_F(FsPathTest, DeleteRemovesFilesOnly) {
  Write("f.txt");
  QDir().mkpath(Native("dir"));
  EXPECT_FALSE(DeleteFile(u"C:\\dir"));
  // The folder exists, so the error is a refusal and not "not found".
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFile(u"C:\\F.txt"));
  EXPECT_FALSE(QFileInfo::exists(Native("f.txt")));
  EXPECT_FALSE(DeleteFile(u"C:\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FsPathTest, MoveNeverReplacesUnlessAsked) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  // A plain native rename replaces an existing target without a word, so the target has to be
  // ruled out for this call to fail.
  EXPECT_FALSE(MoveFile(u"C:\\a.txt", u"C:\\b.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Read("a.txt"), "a");
  EXPECT_EQ(Read("b.txt"), "b");
  ASSERT_TRUE(MoveFileEx(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read("b.txt"), "a");
  EXPECT_FALSE(QFileInfo::exists(Native("a.txt")));

  // A folder moves as a whole, and its contents are found under the new name.
  Write("dir/inner.txt", "i");
  ASSERT_TRUE(MoveFile(u"C:\\dir", u"C:\\moved"));
  EXPECT_EQ(Read("moved/inner.txt"), "i");
  EXPECT_FALSE(MoveFile(u"C:\\gone.txt", u"C:\\x.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FsPathTest, ListingsHoldDotsMatchesAndHiddenEntries) {
  Write("views/Main.V");
  Write("views/other.vb");
  Write("views/.secret.v");
  QDir().mkpath(Native("views/sub"));
  std::vector<platform::fs::FolderEntry> entries;
  ASSERT_TRUE(platform::fs::FindFiles(u"C:\\VIEWS\\*", entries));
  std::vector<QString> names = Names(entries);
  // Stops the test here if the two dot entries are missing; otherwise begin() + 2 below would step
  // past the end.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], ".");
  EXPECT_EQ(names[1], "..");
  // The dot entries stay in front and only the rest is sorted, so this test does not depend on the
  // order of the listing.
  std::sort(names.begin() + 2, names.end());
  EXPECT_EQ(std::vector<QString>(names.begin() + 2, names.end()),
            (std::vector<QString>{".secret.v", "Main.V", "other.vb", "sub"}));
  EXPECT_EQ(entries[0].attributes, FILE_ATTRIBUTE_DIRECTORY);

  // The same vector is passed again: the two names expected below show that its earlier entries
  // are replaced, not added to.
  ASSERT_TRUE(platform::fs::FindFiles(u"C:\\views\\*.v", entries));
  names = Names(entries);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<QString>{".secret.v", "Main.V"}));

  // An existing folder without a match is a failure with the file error; a missing folder gives
  // the path error.
  EXPECT_FALSE(platform::fs::FindFiles(u"C:\\views\\*.none", entries));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(platform::fs::FindFiles(u"C:\\nowhere\\*", entries));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Menus and toolbars built from a folder read the same on every machine: the names come sorted with letter
// case ignored (compared in upper case, so "_" after the letters), whatever order the file system keeps. A
// small ext4 folder lists its names in the order they were made, a tmpfs one in the reverse order: each is
// given them in the order it would not list sorted.
TEST_F(FsPathTest, ListingsAreSortedByNameIgnoringLetterCase) {
  // Upper case decides lineA.v before line_1.v: "A" is 0x41 and "_" is 0x5F, while a lower-case
  // "a" (0x61) would come after it. Digits compare as characters, so bay10.v comes before bay2.v.
  const std::vector<QString> sorted = {".hidden", "Bay1.v", "bay10.v", "bay2.v", "busbar.v",
                                       "lineA.v", "line_1.v", "Station.v", "transformer"};
  // Creates the names from the front or the back of the list: with nine names, reverse starts at
  // index 9 - 1 - 0 = 8, "transformer". A failed ASSERT leaves only this lambda, not the test.
  const auto make = [&](const QString& folder, bool reverse) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const QString name = sorted[reverse ? sorted.size() - 1 - i : i];
      // One entry is a folder, to show that folders take their place by name and are not grouped
      // apart.
      if (name == "transformer") {
        ASSERT_TRUE(QDir().mkpath(folder + "/" + name));
        continue;
      }
      QFile file(folder + "/" + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  };
  // Drops the dot entries because a plain folder lists them and a drive's root does not, so both
  // places can be compared with the same list. It returns a value, so it can use EXPECT but not
  // ASSERT, which needs a void function.
  const auto listed = [&](const CString& pattern) {
    std::vector<platform::fs::FolderEntry> entries;
    EXPECT_TRUE(platform::fs::FindFiles(pattern, entries));
    std::vector<QString> names = Names(entries);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n == "." || n == ".."; }),
                names.end());
    return names;
  };
  make(Native("disk"), true);
  EXPECT_EQ(listed(u"C:\\disk\\*"), sorted);

  struct statfs fs {};
  QTemporaryDir memory("/dev/shm/corvane-list-XXXXXX");
  // Without a tmpfs at this place the second half is skipped; the first half has been checked by
  // then.
  if (!memory.isValid() || ::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) return;
  make(memory.path(), false);
  platform::fs::SetDrive(u'T', memory.path());
  EXPECT_EQ(listed(u"T:\\*"), sorted) << "on tmpfs";
}

TEST_F(FsPathTest, DriveRootHasNoDotEntries) {
  Write("top.txt");
  std::vector<platform::fs::FolderEntry> entries;
  ASSERT_TRUE(platform::fs::FindFiles(u"C:\\*", entries));
  EXPECT_EQ(Names(entries), std::vector<QString>{"top.txt"});
}

TEST_F(FsPathTest, WildcardsFollowTheFindRules) {
  // The pattern has to cover the whole name, so "*.v" takes neither a.vb nor a.v.bak. "?" stands
  // for exactly one character, and "*.*" also takes a name without a dot.
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.v", "*.v", true},     {"A.V", "*.v", true},      {"a.vb", "*.v", false}, {"a.v.bak", "*.v", false},
      {"noext", "*.*", true},   {"abc", "a?c", true},      {"ac", "a?c", false},   {"x.ini", "*", true},
      {"ab.tb2", "a*.TB2", true}, {"b.tb2", "a*", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::fs::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FsPathTest, LogicalOrderComparesDigitRunsByValueAndIgnoresCase) {
  // x20y3 comes before x20y21 because the runs 20 are equal and 3 is less than 21. The run
  // 100000000000000000000 is more than a 64-bit integer holds, so runs cannot be compared by
  // converting them to one. With equal values the extra leading zero decides, a01 after a1, and a
  // null pointer counts as an empty string.
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {u"D2.v", u"D10.v", -1},        {u"d1.v", u"D2.v", -1},      {u"Display10", u"display9", 1},
      {u"ABC", u"abc", 0},            {u"a", u"a1", -1},           {u"x20y3", u"x20y21", -1},
      {u"file", u"File", 0},          {u"1", u"a", -1},            {u"99999999999999999999", u"100000000000000000000", -1},
      {u"a01", u"a1", 1},             {nullptr, u"", 0},           {u"b", u"a10", 1},
  };
  for (const Case& c : cases) {
    const int r = StrCmpLogicalW(c.a, c.b);
    // Only the sign of the result is checked, not its size.
    const int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.sign) << CString(c.a).ToUtf8() << " vs " << CString(c.b).ToUtf8();
    // Swapping the arguments has to turn the sign round, or sorting with this comparison would
    // have no consistent order.
    const int back = StrCmpLogicalW(c.b, c.a);
    EXPECT_EQ(back < 0 ? -1 : (back > 0 ? 1 : 0), -c.sign);
  }
}

TEST_F(FsPathTest, FileTimesGiveModificationAndACreationTime) {
  Write("t.txt");
  // Access time first, then modification time; the two differ so that a mix-up would show.
  struct utimbuf when = {1200000000, 1300000000};
  ASSERT_EQ(::utime(QFile::encodeName(Native("t.txt")).constData(), &when), 0);
  platform::fs::FileTimes times;
  ASSERT_TRUE(platform::fs::GetFileTimes(u"C:\\T.TXT", times));
  EXPECT_EQ(times.lastWrite, 1300000000);
  EXPECT_EQ(times.lastAccess, 1200000000);
  // Not every file system tells when a file was made. Where it is unknown, the modification time
  // stands in for it.
  if (times.creationKnown) {
    EXPECT_GT(times.creation, 1300000000);  // the file was made now, its content time is older
  } else {
    EXPECT_EQ(times.creation, times.lastWrite);
  }
  EXPECT_FALSE(platform::fs::GetFileTimes(u"C:\\none.txt", times));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FsPathTest, WriteAccessFollowsPermissions) {
  QDir().mkpath(Native("open"));
  QDir().mkpath(Native("closed"));
  // Mode 0555 leaves reading and entering but takes the write permission from everyone.
  ASSERT_EQ(::chmod(QFile::encodeName(Native("closed")).constData(), 0555), 0);
  EXPECT_TRUE(platform::fs::HasWriteAccess(u"C:\\open"));
  EXPECT_FALSE(platform::fs::HasWriteAccess(u"C:\\missing"));
  EXPECT_FALSE(platform::fs::HasWriteAccess(u"\\\\server\\share"));
  // Root passes permission checks whatever the mode says, so the closed folder is checked only for
  // other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(platform::fs::HasWriteAccess(u"C:\\closed"));
  }
  ::chmod(QFile::encodeName(Native("closed")).constData(), 0755);
}

}  // namespace
