// CFileSysUtils: folder chains, delegation and its answers, listings, shortcut scans, moves, blocked writes.

#include "foundation/FileSysUtils.h"

#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/ShellLink.h"

#include "ScratchDrive.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<CString>;

// Tests name paths in Windows form for CFileSysUtils, as in C:\a\b\c, and then look at the same
// place through the host's file system with a relative name, as in Native("a/b/c"), so the class
// under test never confirms its own work. GoogleTest builds a new fixture object for each test,
// which is why delegate mode, the write block and the recorded messages never carry over from one
// test to the next.
class FileSysUtilsTest : public testenv::ScratchDriveTest {
 protected:
  FileSysUtilsTest() : ScratchDriveTest("fsu") {}
  // Saves a real shortcut, making its parent folder through Qt first so that callers may name a
  // folder that is not there yet. The target need not exist; some tests link to a missing file on
  // purpose. A failed ASSERT here only leaves this helper, so the test is marked as failed but its
  // body runs on.
  void Link(const CString& shortcut, const CString& target) {
    QDir().mkpath(QFileInfo(platform::fs::ToNative(shortcut)).absolutePath());
    platform::fs::ShellLink link;
    link.SetPath(target);
    ASSERT_EQ(link.Save(shortcut), S_OK);
  }
  // Every path and content below the drive, to show that nothing changed.
  QStringList Snapshot() const {
    QStringList all;
    // Hidden is needed for names that begin with a dot, and Subdirectories takes the walk below
    // the first level; without them a change in those places would go unnoticed.
    QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      // A folder cannot be read as a file and so contributes empty content, but its path is still
      // listed, which makes a newly created empty folder visible. A file holding "f" gives its
      // path, "=66" and then its permission number.
      const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
      all << path + "=" + QString::fromLatin1(data.toHex()) + QString::number(QFileInfo(path).permissions());
    }
    // QDirIterator promises no order, so two snapshots of the same tree compare equal only after
    // sorting.
    all.sort();
    return all;
  }
  // Delegate mode with a handler that records the messages and answers `answer`.
  void Delegate(BOOL answer) {
    m_utils.SetDelegateMode(platform::MakeHandle(4242, 1), TRUE);
    // The answer is captured by value because the handler is called long after Delegate has
    // returned. A second call to Delegate replaces the handler but keeps the messages recorded so
    // far.
    m_utils.SetDelegateHandler([this, answer](UINT message, const CString& name) {
      m_messages.emplace_back(message, name);
      return answer;
    });
  }
  CFileSysUtils m_utils;
  // Message number and name in order of arrival; the tests use the count to tell delegated work
  // from work done directly.
  std::vector<std::pair<UINT, CString>> m_messages;
};

// The answer says whether something was created, not whether the folder exists afterwards: the
// same call gives TRUE the first time and FALSE the second.
TEST_F(FileSysUtilsTest, FolderTreeIsCreatedTopDown) {
  EXPECT_TRUE(m_utils.CreateFolderTree(u"C:\\a\\b\\c"));
  EXPECT_TRUE(QFileInfo(Native("a/b/c")).isDir());
  EXPECT_FALSE(m_utils.CreateFolderTree(u"C:\\a\\b\\c"));   // exists
  EXPECT_FALSE(m_utils.CreateMissingParentFolders(u"C:\\a\\b\\c\\file.ini"));  // nothing missing
  // The last part of the path is taken as a file name. C:\a is already there, so only x and x\y
  // are added, and file.ini itself is not created.
  EXPECT_TRUE(m_utils.CreateMissingParentFolders(u"C:\\a\\x\\y\\file.ini"));
  EXPECT_TRUE(QFileInfo(Native("a/x/y")).isDir());
  EXPECT_FALSE(Exists("a/x/y/file.ini"));
}

// The handler only records, so C:\a never appears on disk, yet the messages for a\b and a\b\c
// still follow. The walk down the chain therefore goes by the delegate's answer, and a parent is
// always announced before its child.
TEST_F(FileSysUtilsTest, DelegatedFolderTreeSendsOneMessagePerFolderInOrder) {
  Delegate(TRUE);
  EXPECT_TRUE(m_utils.CreateFolderTree(u"C:\\a\\b\\c"));
  const std::vector<std::pair<UINT, CString>> expected = {
      {WM_USER + 40, u"C:\\a"}, {WM_USER + 40, u"C:\\a\\b"}, {WM_USER + 40, u"C:\\a\\b\\c"}};
  EXPECT_EQ(m_messages, expected);
  // WM_USER is 1024, so the message is 1064. Pinning the plain number guards the value that the
  // receiving side has to agree on.
  EXPECT_EQ(WM_USER + 40, 1064u);
  EXPECT_FALSE(Exists("a"));  // the base system does the work, not the program
}

TEST_F(FileSysUtilsTest, DelegatedChangesReportTheDelegateAnswer) {
  Write("d/f.txt");
  Delegate(FALSE);
  EXPECT_FALSE(m_utils.CreateFolderOrDelegate(u"C:\\new"));
  EXPECT_FALSE(m_utils.DeleteFileOrDelegate(u"C:\\d\\f.txt", FALSE));
  // Both calls reached the handler, so the two FALSE results are its answers and not an earlier
  // refusal.
  EXPECT_EQ(m_messages.size(), 2u);

  Delegate(TRUE);
  EXPECT_TRUE(m_utils.CreateFolderOrDelegate(u"C:\\new"));
  // TRUE here is only what the handler answered. The file is still on disk, as the check further
  // down shows, so callers cannot take the result as proof that the deletion has happened.
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\d\\f.txt", FALSE));

  // Without a handler nobody can do the work: the change fails.
  CFileSysUtils bare;
  // This second object has the mode switched on but no handler, and the fixture's handler belongs
  // to m_utils alone, so nothing can answer for it.
  bare.SetDelegateMode(platform::MakeHandle(4242, 1), TRUE);
  EXPECT_FALSE(bare.CreateFolderOrDelegate(u"C:\\new"));
  EXPECT_FALSE(bare.DeleteFileOrDelegate(u"C:\\d\\f.txt", FALSE));
  EXPECT_TRUE(Exists("d/f.txt"));
  EXPECT_FALSE(Exists("new"));

  // A handler that throws counts as a failure and does not escape.
  bare.SetDelegateHandler([](UINT, const CString&) -> BOOL { throw std::runtime_error("boom"); });
  EXPECT_FALSE(bare.CreateFolderOrDelegate(u"C:\\new"));
}

TEST_F(FileSysUtilsTest, DeletionQuotesNamesForTheDelegateAndForceDeletesDirectly) {
  Write("d/O'Neil's.txt");
  Delegate(TRUE);
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\d\\O'Neil's.txt", FALSE));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].first, WM_USER + 41);
  // Each single quote in the path is doubled in the message text, so O'Neil's travels as
  // O''Neil''s. The file on disk keeps its name, and a receiver has to undo the doubling to find
  // it.
  EXPECT_EQ(m_messages[0].second, CString(u"C:\\d\\O''Neil''s.txt"));
  EXPECT_TRUE(Exists("d/O'Neil's.txt"));

  // With the last argument TRUE the file is deleted directly although delegate mode is still on;
  // the message count staying at 1 proves that the handler was bypassed.
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\d\\O'Neil's.txt", TRUE));
  EXPECT_FALSE(Exists("d/O'Neil's.txt"));
  EXPECT_EQ(m_messages.size(), 1u);

  // A file that is already gone counts as deleted: the answer is TRUE and no message is sent for
  // it.
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\d\\missing.txt", FALSE));
  EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(FileSysUtilsTest, ReadOnlyFileIsMadeNormalBeforeDeletionOrDelegation) {
  Write("ro.txt");
  Write("ro2.txt");
  ASSERT_TRUE(SetFileAttributes(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributes(u"C:\\ro2.txt", FILE_ATTRIBUTE_READONLY));
  // Delegate mode is off at this point, so this is the direct path: the read-only attribute must
  // not stop the deletion even though force is FALSE.
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\ro.txt", FALSE));
  EXPECT_FALSE(Exists("ro.txt"));

  // Starts at 0 so that a handler that never runs fails the final comparison.
  DWORD attributesSeen = 0;
  m_utils.SetDelegateMode(platform::MakeHandle(4242, 1), TRUE);
  m_utils.SetDelegateHandler([&](UINT, const CString&) {
    // Reading the attributes inside the handler catches the moment of delegation. It shows that
    // the read-only flag was cleared before the message went out, not after the answer came back.
    attributesSeen = GetFileAttributes(u"C:\\ro2.txt");
    return TRUE;
  });
  EXPECT_TRUE(m_utils.DeleteFileOrDelegate(u"C:\\ro2.txt", FALSE));
  EXPECT_EQ(attributesSeen, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileSysUtilsTest, DelegateWindowIsKeptFromTheFirstLogin) {
  const HWND first = platform::MakeHandle(4242, 1), second = platform::MakeHandle(4242, 2);
  m_utils.SetDelegateMode(first, TRUE);
  // A call with FALSE switches the mode off and does not adopt the window passed with it.
  m_utils.SetDelegateMode(second, FALSE);
  EXPECT_FALSE(m_utils.IsDelegateMode());
  m_utils.SetDelegateMode(second, TRUE);
  EXPECT_TRUE(m_utils.IsDelegateMode());
  // The first window survives both the switch to off and the later TRUE call with another window,
  // so a later login cannot redirect the messages.
  EXPECT_EQ(m_utils.GetDelegateWindow(), first);

  // Out of delegate mode the program does the work itself.
  m_utils.SetDelegateMode(nullptr, FALSE);
  // The handler is installed although the mode is off, so the empty message list at the end shows
  // that the mode, and not the absence of a handler, leads to direct work.
  m_utils.SetDelegateHandler([this](UINT m, const CString& n) {
    m_messages.emplace_back(m, n);
    return TRUE;
  });
  EXPECT_TRUE(m_utils.CreateFolderOrDelegate(u"C:\\own"));
  EXPECT_TRUE(QFileInfo(Native("own")).isDir());
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(FileSysUtilsTest, UnicodeFileHoldsExactlyTheByteOrderMark) {
  EXPECT_TRUE(m_utils.CreateUnicodeFileIfMissing(u"C:\\Corvane.ini"));
  // The two bytes are the UTF-16 little-endian mark. The explicit length makes the comparison
  // cover exactly those bytes, with nothing after them.
  EXPECT_EQ(Read("Corvane.ini"), QByteArray("\xFF\xFE", 2));
  Write("existing.ini", "[A]\r\n");
  // The name differs from the file on disk only in case. An existing file counts as success, and
  // its content must stay as it was.
  EXPECT_TRUE(m_utils.CreateUnicodeFileIfMissing(u"C:\\EXISTING.ini"));
  EXPECT_EQ(Read("existing.ini"), "[A]\r\n");
  // Unlike the copy and move functions, this one does not create a missing parent folder; it
  // answers FALSE, as it does for the server path below.
  EXPECT_FALSE(m_utils.CreateUnicodeFileIfMissing(u"C:\\nofolder\\x.ini"));
  EXPECT_FALSE(m_utils.CreateUnicodeFileIfMissing(u"\\\\server\\share\\x.ini"));
}

TEST_F(FileSysUtilsTest, CopyAndMoveCreateTheTargetFolders) {
  Write("src.txt", "data");
  // The last argument of the copy means "fail if the target exists", while in the move function
  // below it means "overwrite". TRUE therefore protects the target here and replaces it there,
  // which is easy to get wrong when one call is changed into the other.
  EXPECT_TRUE(m_utils.CopyFileCreatingFolders(u"C:\\src.txt", u"C:\\p\\q\\copy.txt", TRUE));
  EXPECT_EQ(Read("p/q/copy.txt"), "data");
  Write("other.txt", "other");
  EXPECT_FALSE(m_utils.CopyFileCreatingFolders(u"C:\\other.txt", u"C:\\p\\q\\copy.txt", TRUE));
  EXPECT_EQ(Read("p/q/copy.txt"), "data");
  EXPECT_TRUE(m_utils.CopyFileCreatingFolders(u"C:\\other.txt", u"C:\\p\\q\\copy.txt", FALSE));
  EXPECT_EQ(Read("p/q/copy.txt"), "other");

  EXPECT_TRUE(m_utils.MoveFileCreatingFolders(u"C:\\src.txt", u"C:\\m\\n\\moved.txt", FALSE));
  EXPECT_EQ(Read("m/n/moved.txt"), "data");
  EXPECT_FALSE(Exists("src.txt"));
}

TEST_F(FileSysUtilsTest, MoveOntoAnExistingTargetNeedsOverwriteAndNeverLosesIt) {
  Write("a.txt", "a");
  Write("t.txt", "target");
  EXPECT_FALSE(m_utils.MoveFileCreatingFolders(u"C:\\a.txt", u"C:\\t.txt", FALSE));
  EXPECT_EQ(Read("t.txt"), "target");
  EXPECT_EQ(Read("a.txt"), "a");
  // A missing source fails before anything happens to the target.
  EXPECT_FALSE(m_utils.MoveFileCreatingFolders(u"C:\\gone.txt", u"C:\\t.txt", TRUE));
  EXPECT_EQ(Read("t.txt"), "target");
  EXPECT_TRUE(m_utils.MoveFileCreatingFolders(u"C:\\a.txt", u"C:\\t.txt", TRUE));
  EXPECT_EQ(Read("t.txt"), "a");
  EXPECT_FALSE(Exists("a.txt"));

  // A read-only target is replaced too, as a forced deletion would have removed it.
  Write("b.txt", "b");
  ASSERT_TRUE(SetFileAttributes(u"C:\\t.txt", FILE_ATTRIBUTE_READONLY));
  // Without overwrite a read-only target is refused just like a normal one, and the content check
  // after it shows that the attempt left the file alone.
  EXPECT_FALSE(m_utils.MoveFileCreatingFolders(u"C:\\b.txt", u"C:\\t.txt", FALSE));
  EXPECT_EQ(Read("t.txt"), "a");
  EXPECT_TRUE(m_utils.MoveFileCreatingFolders(u"C:\\b.txt", u"C:\\t.txt", TRUE));
  EXPECT_EQ(Read("t.txt"), "b");
  EXPECT_FALSE(Exists("b.txt"));
}

TEST_F(FileSysUtilsTest, FolderContentsMoveKeepsBothFilesOnCollision) {
  Write("old/x.v", "moved");
  Write("old/sub/y.v", "y");
  Write("new/x.v", "existing");
  // With FALSE a name collision is settled by renaming the incoming file: x.v exists in the
  // target, so the moved one becomes "x (2).v", with the number placed before the extension.
  // Sub-folders move along, and the source folder itself is gone afterwards.
  EXPECT_TRUE(m_utils.MoveFolderContents(u"C:\\old", u"C:\\new", FALSE));
  EXPECT_EQ(Read("new/x.v"), "existing");
  EXPECT_EQ(Read("new/x (2).v"), "moved");
  EXPECT_EQ(Read("new/sub/y.v"), "y");
  EXPECT_FALSE(Exists("old"));

  Write("old2/x.v", "replacing");
  // Both paths end in a backslash here, which must make no difference. TRUE replaces x.v instead
  // of numbering the newcomer.
  EXPECT_TRUE(m_utils.MoveFolderContents(u"C:\\old2\\", u"C:\\new\\", TRUE));
  EXPECT_EQ(Read("new/x.v"), "replacing");
  EXPECT_FALSE(Exists("old2"));

  EXPECT_FALSE(m_utils.MoveFolderContents(u"C:\\missing", u"C:\\new", FALSE));
  // The other path is valid in this call and the next, so the empty argument alone causes the
  // refusal.
  EXPECT_FALSE(m_utils.MoveFolderContents(u"", u"C:\\new", FALSE));
  EXPECT_FALSE(m_utils.MoveFolderContents(u"C:\\new", u"", FALSE));
}

TEST_F(FileSysUtilsTest, FolderContentsMoveRefusesNamesBeyondTheShellBuffer) {
  // "C:\" + name + "\" + "*" must stay within 258 characters: a 253-character name is the longest.
  const QString fits(253, 'f'), tooLong(254, 'g');
  QDir().mkpath(Native(fits));
  Write("src/x.txt", "x");
  // The length is 3 + 253 + 1 + 1 = 258, just within the limit. The folder holds no files, so this
  // also shows that moving an empty folder counts as success.
  EXPECT_TRUE(m_utils.MoveFolderContents(CString(u"C:\\") + CString(fits), u"C:\\dst", FALSE));
  Write(fits + "/y.txt", "y");
  // Here the target is the long one: 3 + 256 gives 259 characters. The source is short and exists,
  // so the refusal comes from the target's length.
  EXPECT_FALSE(m_utils.MoveFolderContents(u"C:\\src", CString(u"C:\\") + CString(QString(256, 'h')), FALSE));
  // The host may itself refuse so long a name, in which case this part is skipped. Otherwise the
  // sum is 3 + 254 + 1 + 1 = 259, one too many, and the file must remain in its place.
  if (QDir().mkpath(Native(tooLong))) {
    Write(tooLong + "/z.txt", "z");
    EXPECT_FALSE(m_utils.MoveFolderContents(CString(u"C:\\") + CString(tooLong), u"C:\\dst", FALSE));
    EXPECT_TRUE(Exists(tooLong + "/z.txt"));
  }
  EXPECT_EQ(Read("src/x.txt"), "x");
}

TEST_F(FileSysUtilsTest, FolderContentsAreDeletedOneLevelDeep) {
  Write("f/a.txt");
  Write("f/.b.txt");
  Write("f/sub/c.txt");
  // The second argument decides whether the folder itself is removed as well. It is FALSE here, so
  // only the files directly in f go, including the one whose name begins with a dot.
  EXPECT_TRUE(m_utils.DeleteFolderContents(u"C:\\f", FALSE, FALSE));
  EXPECT_FALSE(Exists("f/a.txt"));
  EXPECT_FALSE(Exists("f/.b.txt"));
  EXPECT_TRUE(Exists("f/sub/c.txt"));  // sub-folders are not deleted as files
  // A missing folder is a failure here, whereas DeleteFileOrDelegate answers TRUE for a missing
  // file.
  EXPECT_FALSE(m_utils.DeleteFolderContents(u"C:\\missing", TRUE, FALSE));

  Write("g/a.txt");
  EXPECT_TRUE(m_utils.DeleteFolderContents(u"C:\\g\\", TRUE, FALSE));
  EXPECT_FALSE(Exists("g"));
}

TEST_F(FileSysUtilsTest, FolderIsEmptyWithNothingButDots) {
  // TRUE means that nothing was found, not that the folder exists; callers that need the folder
  // must check for it separately.
  EXPECT_TRUE(m_utils.IsFolderEmpty(u"C:\\missing"));
  QDir().mkpath(Native("e"));
  EXPECT_TRUE(m_utils.IsFolderEmpty(u"C:\\e"));
  Write("e/.hidden");
  // A dot file is enough to make the folder count as filled. The path also differs in case and
  // ends in a backslash, and neither may change the answer.
  EXPECT_FALSE(m_utils.IsFolderEmpty(u"C:\\E\\"));
}

TEST_F(FileSysUtilsTest, ListingsSortNaturallyAndMatchExtensionsExactly) {
  // The names cover the near misses for ".v": a longer extension, the extension in the middle,
  // upper case, a leading dot and no extension at all. The folder made next has a matching name
  // but must not be listed as a file.
  for (const char* name : {"D10.v", "D2.v", "d1.v", "x.vb", "x.v.bak", "X.V", ".h.v", "noext"}) Write(QString("p/") + name);
  QDir().mkpath(Native("p/folder.v"));

  // Digits compare as numbers and case is ignored, so D2 comes before D10, where a plain text
  // comparison would put D10 first.
  EXPECT_EQ(m_utils.ListFilesInFolder(u"C:\\p", u".v", FALSE, FALSE, u"", TRUE),
            (Names{u"d1.v", u"D2.v", u"D10.v", u"X.V"}));
  // The third argument asks for full paths and the fifth is a name prefix. Prefix "d" also matches
  // D2 and D10, so case does not count, and X.V drops out.
  EXPECT_EQ(m_utils.ListFilesInFolder(u"C:\\p\\", u".v", TRUE, FALSE, u"d", TRUE),
            (Names{u"C:\\p\\d1.v", u"C:\\p\\D2.v", u"C:\\p\\D10.v"}));
  // The fourth argument lets in names that begin with a dot.
  EXPECT_EQ(m_utils.ListFilesInFolder(u"C:\\p", u".v", FALSE, TRUE, u"", TRUE),
            (Names{u".h.v", u"d1.v", u"D2.v", u"D10.v", u"X.V"}));
  // Without an extension every file by name; full names and prefix do not apply.
  Names all = m_utils.ListFilesInFolder(u"C:\\p", u"", TRUE, FALSE, u"zzz", TRUE);
  EXPECT_EQ(all, (Names{u"d1.v", u"D2.v", u"D10.v", u"noext", u"X.V", u"x.v.bak", u"x.vb"}));
  EXPECT_TRUE(m_utils.ListFilesInFolder(u"C:\\nowhere", u".v", FALSE, FALSE, u"", TRUE).empty());
}

TEST_F(FileSysUtilsTest, ExtensionAndNameHelpers) {
  // In the rows below, A.V matches ".v" but a.V does not match ".V": the case of the name is
  // ignored, while the extension has to be passed in lower case. An empty name or an empty
  // extension never matches.
  struct Ext {
    const char16_t* name;
    const char16_t* ext;
    BOOL result;
  } exts[] = {{u"a.v", u".v", TRUE},   {u"A.V", u".v", TRUE},     {u"a.vb", u".v", FALSE}, {u"a.v.bak", u".v", FALSE},
              {u"a.V", u".V", FALSE},  {u"", u".v", FALSE},       {u"a.v", u"", FALSE},    {u"v", u".v", FALSE},
              {u"noext", u".v", FALSE}, {u"x.sd", u".sd", TRUE}};
  for (const Ext& e : exts)
    EXPECT_EQ(CFileSysUtils::HasFileExtension(e.name, e.ext), e.result) << CString(e.name).ToUtf8();

  // A path that ends in a backslash has no name part and comes back whole. The last row fixes the
  // order of the two cuts: C:\a.b\file first loses everything from its last dot, leaving C:\a, and
  // the part after the last backslash is then "a".
  struct Part {
    const char16_t* path;
    BOOL drop;
    const char16_t* result;
  } parts[] = {{u"C:\\pict\\main.v", FALSE, u"main.v"}, {u"C:\\pict\\main.v", TRUE, u"main"},
               {u"main.v", TRUE, u"main"},             {u"C:\\pict\\", FALSE, u"C:\\pict\\"},
               {u"", TRUE, u""},                        {u"C:\\a.b\\file", TRUE, u"a"}};
  for (const Part& p : parts)
    EXPECT_EQ(CFileSysUtils::GetFileNamePart(p.path, p.drop), CString(p.result)) << CString(p.path).ToUtf8();

  // Only the part from the last dot is removed, so x.tar.gz keeps its .tar.
  EXPECT_EQ(CFileSysUtils::StripExtension(u"C:\\n\\x.tar.gz"), CString(u"C:\\n\\x.tar"));
  EXPECT_EQ(CFileSysUtils::StripExtension(u"noext"), CString(u"noext"));
  EXPECT_EQ(CFileSysUtils::CompareNoCaseUpper(u"abc", u"ABC"), 0);
  // Case folding decides the sign: as raw codes "a" is 97 and "A" is 65, which would make abc the
  // greater one.
  EXPECT_LT(CFileSysUtils::CompareNoCaseUpper(u"abc", u"ABD"), 0);
  EXPECT_GT(CFileSysUtils::CompareNoCaseUpper(u"b", u"A"), 0);
}

TEST_F(FileSysUtilsTest, ShortcutScanKeepsLinksToVisibleDisplays) {
  Write("pict/Main.v");
  Write("pict/.Hidden.v");
  Write("pict/notes.txt");
  // The links cover one case each: a visible display, a dot-named display, a missing display and a
  // target of another type. The junk file and the folder that follow carry the .lnk ending without
  // being shortcuts.
  Link(u"C:\\links\\1.lnk", u"C:\\pict\\Main.v");
  Link(u"C:\\links\\2.lnk", u"C:\\pict\\.Hidden.v");
  Link(u"C:\\links\\3.lnk", u"C:\\pict\\Missing.v");
  Link(u"C:\\links\\4.lnk", u"C:\\pict\\notes.txt");
  Write("links/zz-not-a-link.lnk", "junk");
  QDir().mkpath(Native("links/folder.lnk"));

  EXPECT_EQ(m_utils.ScanShortcutsToDisplays(u"C:\\links", TRUE, FALSE), 0);
  // Displays are kept as bare names while the links are kept with their full path.
  EXPECT_EQ(m_utils.GetDisplayFiles(), Names{u"Main.v"});
  EXPECT_EQ(m_utils.GetShortcutLinkFiles(), Names{u"C:\\links\\1.lnk"});

  // With the last argument TRUE the dot-named display is accepted, and so is Missing.v, so a
  // listed display need not exist on disk in this mode. The text file stays out either way.
  m_utils.ScanShortcutsToDisplays(u"C:\\links\\", TRUE, TRUE);
  Names displays = m_utils.GetDisplayFiles();
  std::sort(displays.begin(), displays.end());
  EXPECT_EQ(displays, (Names{u".Hidden.v", u"Main.v", u"Missing.v"}));
  EXPECT_EQ(m_utils.GetShortcutLinkFiles().size(), 3u);

  // clear-links off: the links add up.
  m_utils.ScanShortcutsToDisplays(u"C:\\links", FALSE, FALSE);
  // The three links of the scan before plus the one visible link found now.
  EXPECT_EQ(m_utils.GetShortcutLinkFiles().size(), 4u);
  // A folder that does not exist still clears both lists, so results of an earlier scan cannot be
  // mistaken for this one.
  m_utils.ScanShortcutsToDisplays(u"C:\\nowhere", TRUE, FALSE);
  EXPECT_TRUE(m_utils.GetDisplayFiles().empty());
  EXPECT_TRUE(m_utils.GetShortcutLinkFiles().empty());
}

TEST_F(FileSysUtilsTest, ResolveShortcutFillsOrKeepsItsOutputs) {
  Link(u"C:\\l\\ok.lnk", u"C:\\pict\\Main.v");
  Link(u"C:\\l\\bare.lnk", u"Main.v");
  platform::fs::ShellLink empty;
  QDir().mkpath(Native("l"));
  ASSERT_EQ(empty.Save(u"C:\\l\\empty.lnk"), S_OK);
  Write("l/junk.lnk", "junk");

  CString target(u"keep"), name(u"keep");
  // A file that cannot be loaded as a shortcut leaves both outputs as the caller set them.
  m_utils.ResolveShortcut(u"C:\\l\\junk.lnk", target, name);
  EXPECT_EQ(target, CString(u"keep"));
  EXPECT_EQ(name, CString(u"keep"));
  // This target has no folder part: the target is replaced but the name keeps its old value, so
  // after such a call the two outputs need not belong together.
  m_utils.ResolveShortcut(u"C:\\l\\bare.lnk", target, name);
  EXPECT_EQ(target, CString(u"Main.v"));
  EXPECT_EQ(name, CString(u"keep"));
  m_utils.ResolveShortcut(u"C:\\l\\ok.lnk", target, name);
  EXPECT_EQ(target, CString(u"C:\\pict\\Main.v"));
  EXPECT_EQ(name, CString(u"Main.v"));
  // The call before left real values in both outputs, so finding them empty shows that a shortcut
  // without a target clears them instead of leaving them alone.
  m_utils.ResolveShortcut(u"C:\\l\\empty.lnk", target, name);
  EXPECT_TRUE(target.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(FileSysUtilsTest, CollectFillsTheThreeListsAndUserLinksComeFirst) {
  Write("pict/A.v");
  Write("pict/B.v");
  Write("pict/c.txt");
  Link(u"C:\\user\\u.lnk", u"C:\\pict\\A.v");
  Link(u"C:\\app\\a.lnk", u"C:\\pict\\B.v");

  // The old entries reveal whether a list is replaced or added to; after the first call none of
  // them may be left.
  Names user{u"stale"}, app{u"stale"}, pict{u"stale"};
  m_utils.CollectShortcutAndDisplayFiles(u"C:\\user", u"C:\\app", u"C:\\pict", user, app, pict);
  EXPECT_EQ(user, Names{u"A.v"});
  EXPECT_EQ(app, Names{u"B.v"});
  std::sort(pict.begin(), pict.end());
  EXPECT_EQ(pict, (Names{u"A.v", u"B.v"}));
  // Both folders feed one link list: the user scan starts it afresh and the application scan adds
  // to it, which gives the order checked here.
  EXPECT_EQ(m_utils.GetShortcutLinkFiles(), (Names{u"C:\\user\\u.lnk", u"C:\\app\\a.lnk"}));

  // A scan that does not run leaves its output alone.
  Names user2{u"stale"}, app2{u"stale"}, pict2{u"stale"};
  m_utils.CollectShortcutAndDisplayFiles(u"C:\\nouser", u"C:\\app", u"C:\\pict", user2, app2, pict2);
  EXPECT_EQ(user2, Names{u"stale"});
  EXPECT_EQ(app2, Names{u"B.v"});
  // The user's list was left alone, but the link from the previous call is gone, so the shared
  // link list is cleared even when the user folder is missing.
  EXPECT_EQ(m_utils.GetShortcutLinkFiles(), Names{u"C:\\app\\a.lnk"});
  // An empty display folder stops the whole call. The user folder is valid this time and still
  // user2 stays stale, while pict2 keeps the two names from the call before.
  m_utils.CollectShortcutAndDisplayFiles(u"C:\\user", u"C:\\app", u"", user2, app2, pict2);
  EXPECT_EQ(user2, Names{u"stale"});
  EXPECT_EQ(pict2.size(), 2u);
}

TEST_F(FileSysUtilsTest, ShortcutFileIsCreatedWithTargetAndDescription) {
  Write("pict/Main.v");
  QDir().mkpath(Native("links"));
  EXPECT_EQ(m_utils.CreateShortcutFile(u"C:\\pict\\Main.v", u"C:\\links\\Main.lnk", u"Main display"), S_OK);
  platform::fs::ShellLink link;
  ASSERT_EQ(link.Load(u"C:\\links\\Main.lnk"), S_OK);
  CString path, description;
  link.GetPath(path);
  link.GetDescription(description);
  EXPECT_EQ(path, CString(u"C:\\pict\\Main.v"));
  EXPECT_EQ(description, CString(u"Main display"));
  // The shortcut's folder is not created on demand, which is why the test makes C:\links
  // beforehand.
  EXPECT_TRUE(FAILED(m_utils.CreateShortcutFile(u"C:\\pict\\Main.v", u"C:\\nofolder\\x.lnk", u"")));
}

TEST_F(FileSysUtilsTest, BlockedWritesChangeNothingButListingsWork) {
  Write("d/f.txt", "f");
  Write("d/ro.txt", "ro");
  Write("d/Main.v", "v");
  Write("src/x.txt", "x");
  Write("dst/x.txt", "y");
  ASSERT_TRUE(SetFileAttributes(u"C:\\d\\ro.txt", FILE_ATTRIBUTE_READONLY));
  Link(u"C:\\links\\m.lnk", u"C:\\d\\Main.v");
  // Taken after the whole setup, including the read-only attribute, so that any later difference
  // comes from the blocked calls.
  const QStringList before = Snapshot();

  m_utils.SetWritesBlocked(TRUE);
  // Delegation is switched on as well, so a change that slips past the block shows up either as a
  // message or on the disk.
  Delegate(TRUE);
  m_messages.clear();
  EXPECT_FALSE(m_utils.CreateFolderOrDelegate(u"C:\\n"));
  EXPECT_FALSE(m_utils.DeleteFileOrDelegate(u"C:\\d\\ro.txt", TRUE));
  // A missing file normally answers TRUE; FALSE here shows that the block takes precedence over
  // that shortcut.
  EXPECT_FALSE(m_utils.DeleteFileOrDelegate(u"C:\\d\\missing.txt", TRUE));
  EXPECT_FALSE(m_utils.CreateMissingParentFolders(u"C:\\n\\m\\x.txt"));
  EXPECT_FALSE(m_utils.CreateFolderTree(u"C:\\n\\m"));
  EXPECT_FALSE(m_utils.CreateUnicodeFileIfMissing(u"C:\\d\\new.ini"));
  EXPECT_FALSE(m_utils.CopyFileCreatingFolders(u"C:\\d\\f.txt", u"C:\\n\\f.txt", FALSE));
  EXPECT_FALSE(m_utils.MoveFileCreatingFolders(u"C:\\d\\f.txt", u"C:\\n\\f.txt", TRUE));
  EXPECT_FALSE(m_utils.MoveFolderContents(u"C:\\src", u"C:\\dst", TRUE));
  EXPECT_FALSE(m_utils.DeleteFolderContents(u"C:\\d", TRUE, TRUE));
  EXPECT_EQ(m_utils.CreateShortcutFile(u"C:\\d\\Main.v", u"C:\\links\\new.lnk", u"x"), E_FAIL);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(Snapshot(), before);

  m_utils.SetWritesBlocked(FALSE);
  // Delegate mode goes off and the block comes back on, so the reading functions below run with
  // the block alone in force.
  m_utils.SetDelegateMode(nullptr, FALSE);
  m_utils.SetWritesBlocked(TRUE);
  EXPECT_EQ(m_utils.ListFilesInFolder(u"C:\\d", u".v", FALSE, FALSE, u"", TRUE), Names{u"Main.v"});
  m_utils.ScanShortcutsToDisplays(u"C:\\links", TRUE, FALSE);
  EXPECT_EQ(m_utils.GetDisplayFiles(), Names{u"Main.v"});
  CString target, name;
  m_utils.ResolveShortcut(u"C:\\links\\m.lnk", target, name);
  EXPECT_EQ(name, CString(u"Main.v"));
  EXPECT_FALSE(m_utils.IsFolderEmpty(u"C:\\d"));
}

}  // namespace
