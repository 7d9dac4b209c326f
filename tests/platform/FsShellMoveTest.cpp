// The shell's move of folder contents: collisions renamed or replaced, folders merged, hidden entries moved.

#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/ShellFileOperation.h"

#include "ScratchDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class FsShellMoveTest : public testenv::ScratchDriveTest {
 protected:
  FsShellMoveTest() : ScratchDriveTest("move") {}
  int Move(const char16_t* from, const char16_t* to, WORD flags) {
    // The operation reads lists of names closed by an empty one, so each path needs two
    // terminators: the one pushed here and the one c_str() supplies.
    std::u16string f(from), t(to);
    f.push_back(u'\0');
    t.push_back(u'\0');
    SHFILEOPSTRUCT op;
    op.wFunc = FO_MOVE;
    op.pFrom = f.c_str();
    op.pTo = t.c_str();
    op.fFlags = flags;
    return SHFileOperation(&op);
  }
};

// Differs from kReplace only in FOF_RENAMEONCOLLISION.
constexpr WORD kRename = FOF_MULTIDESTFILES | FOF_RENAMEONCOLLISION | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
constexpr WORD kReplace = FOF_MULTIDESTFILES | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

TEST_F(FsShellMoveTest, CollidingNamesAreRenamedWithTheNextFreeNumber) {
  Write("src/x.txt", "moved");
  Write("src/noext", "moved-noext");
  Write("src/sub/inner.txt", "inner");
  Write("src/.hidden", "h");
  Write("dst/x.txt", "old");
  Write("dst/x (2).txt", "old2");
  Write("dst/noext", "old-noext");
  Write("dst/sub/other.txt", "other");

  ASSERT_EQ(Move(u"C:\\src\\*", u"C:\\dst\\", kRename), 0);
  EXPECT_EQ(Read("dst/x.txt"), "old");
  EXPECT_EQ(Read("dst/x (2).txt"), "old2");
  // "x (2).txt" is taken as well, so the number goes on to 3.
  EXPECT_EQ(Read("dst/x (3).txt"), "moved");
  EXPECT_EQ(Read("dst/noext (2)"), "moved-noext");
  // With renaming on, a colliding folder moves whole under a new name instead of merging.
  EXPECT_EQ(Read("dst/sub (2)/inner.txt"), "inner");
  EXPECT_EQ(Read("dst/sub/other.txt"), "other");
  EXPECT_EQ(Read("dst/.hidden"), "h");
  // Without QDir::Hidden a leftover .hidden would go unnoticed.
  EXPECT_TRUE(QDir(Native("src")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(FsShellMoveTest, WithoutRenameFilesAreReplacedAndFoldersMerged) {
  Write("src/x.txt", "moved");
  Write("src/sub/inner.txt", "new inner");
  Write("dst/x.txt", "old");
  Write("dst/sub/inner.txt", "old inner");
  Write("dst/sub/keep.txt", "keep");

  ASSERT_EQ(Move(u"C:\\src\\*", u"C:\\dst\\", kReplace), 0);
  EXPECT_EQ(Read("dst/x.txt"), "moved");
  EXPECT_EQ(Read("dst/sub/inner.txt"), "new inner");
  EXPECT_EQ(Read("dst/sub/keep.txt"), "keep");
  // Merging must also remove the emptied source folder.
  EXPECT_FALSE(QFileInfo::exists(Native("src/sub")));
}

TEST_F(FsShellMoveTest, TargetFolderIsCreatedAndMissingSourcesFail) {
  Write("src/a.v", "a");
  ASSERT_EQ(Move(u"C:\\src\\*", u"C:\\new\\deep\\", kRename), 0);
  EXPECT_EQ(Read("new/deep/a.v"), "a");

  // An empty source folder has nothing to move; a missing one is an error.
  EXPECT_EQ(Move(u"C:\\src\\*", u"C:\\other\\", kRename), 0);
  // The first move emptied src, so no target is created.
  EXPECT_FALSE(QFileInfo::exists(Native("other")));
  EXPECT_EQ(Move(u"C:\\nothere\\*", u"C:\\other\\", kRename), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Move(u"C:\\nothere.txt", u"C:\\other\\", kRename), ERROR_FILE_NOT_FOUND);

  SHFILEOPSTRUCT copy;
  copy.wFunc = 2;
  // The written \0 plus the literal's own terminator close the list, as in Move.
  copy.pFrom = u"C:\\src\\*\0";
  copy.pTo = u"C:\\x\\\0";
  EXPECT_EQ(SHFileOperation(&copy), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SHFileOperation(nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
