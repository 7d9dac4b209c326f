// CActBarHelper's layout files: the user's three files loaded in order and saved again, the re-save of a
// layout file rewritten by another process, saving while not allowed, the failure messages, the deletion
// stop rule, the backup, the default layout's version check, and "mtxSaveLayout" between two processes.

#include "commandbar/ActBarHelper.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "platform/fs/AtomicFile.h"
#include "platform/trace/Trace.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarWidget.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarToolCollection.h"

#include "BarTestSupport.h"
#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/StderrCapture.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

using bartest::BarHost;
using bartest::LayoutText;

// The four paths are written as the bar knows them, with a drive letter. On the test machine they
// live below the test's own install, so a direct file access has to go through m_host.install or
// its Native().
constexpr const char16_t* kLayout = u"C:\\kn\\apl\\DEMO\\par\\USER1\\SDIActiveBar.tb2";
constexpr const char16_t* kChanges = u"C:\\kn\\apl\\DEMO\\par\\USER1\\SDIActiveBar.chg";
constexpr const char16_t* kMenuUsage = u"C:\\kn\\apl\\DEMO\\par\\USER1\\MenuUsage.mnu";
constexpr const char16_t* kDefault = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

// The tests compare these with the texts of the message boxes shown, so they must match the
// helper's wording to the last character.
const QString kLoadFailed = "Failed to load layout changes.";
const QString kSaveFailed = "Failed to save layout changes.";

// A layout whose main tool has the caption given, marked as a new layout.
QByteArray Layout(const QString& caption, long index = 94) {
  // The tool 35555 is the probe of this whole file: its caption tells which file a bar was last
  // loaded from. The info tool carries the version; 94 is the one CheckDefaultLayoutVersion
  // accepts as current, while 93 and 90 stand for older layouts.
  LayoutText layout;
  layout.Band("Menu Bar", 1).Tool(35555, caption);
  bartest::WithInfoTool(layout, QString("ACTBARINDORIG:93;ACTBARIND:%1;LAYOUT:NEW;").arg(index));
  return layout.Text();
}

CString ToolName(CActBarHelper& helper, CActiveBar3* bar = nullptr) {
  CActBarTool tool(helper.FindBandToolById(35555, -1, bar ? bar : helper.GetActBarPtr()));
  return tool.IsEmpty() ? CString(u"<none>") : tool.GetName();
}

// The cast gives null for a bar whose control is not the substitute class. The callers use the
// result unchecked, so pass only a created bar.
CActiveBarControl* Control(CActiveBar3& bar) { return dynamic_cast<CActiveBarControl*>(bar.GetControlDispatch()); }

// A click on the first tool of the first band, as the bar's window reports it.
void ClickFirstTool(CActiveBar3& bar) {
  // Needs a loaded layout whose first band has a tool, since front() on an empty list is
  // undefined. With Layout() that tool is 35555, so each call counts one use of it.
  CActiveBarControl* control = Control(bar);
  control->OnToolClicked(control->Bands()->Items().front()->Tools()->Items().front());
}

// An id that was never clicked has no entry and reads as 0.
LONG Usage(CActiveBar3& bar, LONG id) {
  const auto& usage = Control(bar)->MenuUsage();
  const auto it = usage.find(id);
  return it == usage.end() ? 0 : it->second;
}

// Cut to whole seconds, the unit in which the helper keeps m_lLayoutFileTime and
// m_lChangesFileTime.
LONG Mtime(BarHost& host, const CString& path) {
  return static_cast<LONG>(QFileInfo(host.install.Native(path)).lastModified().toSecsSinceEpoch());
}

// ReadWrite keeps the content, so only the time stamp changes. A failing ASSERT leaves just this
// function: the test is marked failed, but the caller runs on.
void SetMtime(BarHost& host, const CString& path, qint64 seconds) {
  QFile file(host.install.Native(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
}

// Gives every test a fresh host whose helper already knows the four paths. No layout file is
// written and no layout loaded here, so a test starts with an empty bar and creates just the files
// it needs.
class LayoutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    Helper().m_sLayoutFile = kLayout;
    Helper().m_sChangesFile = kChanges;
    Helper().m_sMenuUsageFile = kMenuUsage;
    Helper().m_sDefaultLayoutFile = kDefault;
  }
  CActBarHelper& Helper() { return m_host.helper; }
  // Changes the probe tool in the running bar only. Nothing reaches the disk until a save, which
  // lets a test tell the running layout from the stored one.
  void Rename(const QString& name) {
    CActBarTool tool(Helper().FindBandToolById(35555));
    tool.SetProperty(20, VT_BSTR, static_cast<LPCTSTR>(CString(name)));
  }
  BarHost m_host;
};

TEST_F(LayoutFilesTest, TheUsersFilesLoadAsLayoutThenChangesThenMenuUsage) {
  // The layout file says "fromLayout" while the bar holds "fromChanges". Saving the user changes
  // therefore leaves two files with different captions for one tool, and the caption after loading
  // shows which was applied last.
  m_host.install.Write(kLayout, Layout("fromLayout"));
  ASSERT_TRUE(m_host.LoadText(Layout("fromChanges")));
  CActiveBar3& bar = *Helper().GetActBarPtr();
  ClickFirstTool(bar);
  ASSERT_TRUE(Helper().SaveUserChanges(TRUE, TRUE));
  ASSERT_TRUE(m_host.install.Exists(kChanges));
  ASSERT_TRUE(m_host.install.Exists(kMenuUsage));

  // Puts a third caption and an older version into the bar, so that nothing checked after
  // LoadUserChanges can be a leftover. The click count lives in the control and survives LoadText:
  // one click before the save and one now make 2.
  ASSERT_TRUE(m_host.LoadText(Layout("other", 93)));
  ClickFirstTool(bar);
  ASSERT_EQ(Usage(bar, 35555), 2);
  ASSERT_TRUE(Helper().LoadUserChanges());
  EXPECT_EQ(ToolName(Helper()), CString(u"fromChanges")) << "the changes come after their layout";
  // Loading replaces the counts and does not add to them: the file holds 1, so 2 goes back to 1
  // and not up to 3.
  EXPECT_EQ(Usage(bar, 35555), 1) << "the saved menu usage is back";
  EXPECT_TRUE(Helper().m_newLayoutType);
  EXPECT_TRUE(Helper().m_toolInitializations.GetNewLayoutTypeInUse());
  // The load remembers both time stamps. A later save compares the layout file's stamp with the
  // remembered one to notice that another process has rewritten it.
  EXPECT_EQ(Helper().m_lLayoutFileTime, Mtime(m_host, kLayout));
  EXPECT_EQ(Helper().m_lChangesFileTime, Mtime(m_host, kChanges));
  // Each request for the mutex raises this count and each release lowers it, so 0 shows that the
  // load gave back all it took.
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());
}

TEST_F(LayoutFilesTest, MissingChangesAndMenuUsageAreNoFailureAMissingLayoutIs) {
  // Only the layout file exists here, as for a user who has never changed anything. The older
  // version 93 does not matter to this load.
  m_host.install.Write(kLayout, Layout("fromLayout", 93));
  ASSERT_TRUE(Helper().LoadUserChanges());
  EXPECT_EQ(ToolName(Helper()), CString(u"fromLayout"));
  EXPECT_TRUE(Helper().m_newLayoutType);

  Helper().m_sLayoutFile = u"C:\\kn\\apl\\DEMO\\par\\USER1\\none.tb2";
  // Set to a non-empty value first, so that finding it empty afterwards proves that even a failing
  // load clears it.
  Helper().m_sPicMenuLayoutFile = kLayout;
  EXPECT_FALSE(Helper().LoadUserChanges());
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{kLoadFailed});
  EXPECT_TRUE(Helper().m_bLayoutErrorReported);
  EXPECT_TRUE(Helper().m_sPicMenuLayoutFile.IsEmpty()) << "every load makes the picture menu be built again";
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutFilesTest, ALayoutFileRewrittenByAnotherProcessIsSavedOverBeforeTheChanges) {
  m_host.install.Write(kLayout, Layout("mine"));
  ASSERT_TRUE(Helper().LoadUserChanges());
  // Kept byte for byte, because the next save must not touch the layout file while its time stamp
  // is still the remembered one.
  const QByteArray mine = m_host.install.Read(kLayout);

  Rename("changed");
  ASSERT_TRUE(Helper().SaveUserChanges(TRUE, FALSE));
  EXPECT_EQ(m_host.install.Read(kLayout), mine) << "unchanged on disk: only the changes file is written";

  m_host.install.Write(kLayout, Layout("theirs"));
  // The second write may fall into the same second as the first and would then go unnoticed.
  // Moving the stamp 100 seconds back makes the difference certain, and shows that an older file
  // counts as changed just like a newer one.
  SetMtime(m_host, kLayout, Helper().m_lLayoutFileTime - 100);
  ASSERT_TRUE(Helper().SaveUserChanges(TRUE, FALSE));
  // The layout file is read into a second bar, without the changes file. The caption "changed" can
  // then come only from the layout file itself and not from the main bar, which has it anyway.
  std::unique_ptr<CActiveBar3> reader = m_host.WorkBar();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(Helper().LoadLayoutFile(kLayout, FALSE, reader.get()));
  EXPECT_EQ(ToolName(Helper(), reader.get()), CString(u"changed")) << "the running layout went over the other one";
  // The save must also remember the stamp of its own write. Otherwise the next save would take
  // that write for another process's and write the layout file again.
  EXPECT_EQ(Helper().m_lLayoutFileTime, Mtime(m_host, kLayout));
}

TEST_F(LayoutFilesTest, NothingIsSavedWhileSavingIsNotAllowedUnlessForced) {
  m_host.install.Write(kLayout, Layout("mine"));
  ASSERT_TRUE(Helper().LoadUserChanges());
  Helper().m_bLayoutSavingAllowed = FALSE;
  // The content "x" is no layout, and it differs from the file that was loaded. If either of the
  // two calls below wrote the layout file, the "x" would be gone.
  m_host.install.Write(kLayout, "x");
  EXPECT_FALSE(Helper().SaveLocalizedVersion(FALSE, TRUE));
  EXPECT_FALSE(Helper().SaveUserChanges(TRUE, FALSE));
  EXPECT_EQ(m_host.install.Read(kLayout), QByteArray("x"));
  EXPECT_FALSE(m_host.install.Exists(kChanges));

  // The same two calls again, now forced: by the first argument in SaveLocalizedVersion and by the
  // second in SaveUserChanges. Saving is still not allowed at this point, so the force alone makes
  // them write.
  EXPECT_TRUE(Helper().SaveLocalizedVersion(TRUE, TRUE));
  EXPECT_TRUE(Helper().SaveUserChanges(TRUE, TRUE));
  EXPECT_NE(m_host.install.Read(kLayout), QByteArray("x"));
  EXPECT_TRUE(m_host.install.Exists(kChanges));
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutFilesTest, EmptyPathsWriteNothingAndSucceed) {
  ASSERT_TRUE(m_host.LoadText(Layout("mine")));
  // An empty path means there is nothing to save, which is a success and not an error.
  Helper().m_sLayoutFile.Empty();
  EXPECT_TRUE(Helper().SaveLocalizedVersion(FALSE, TRUE));
  Helper().m_sLayoutFile = kLayout;
  // One empty path is enough to stop the whole save: the changes file has a valid path, yet it is
  // not written either, and the result is still TRUE.
  Helper().m_sMenuUsageFile.Empty();
  EXPECT_TRUE(Helper().SaveUserChanges(TRUE, FALSE));
  EXPECT_FALSE(m_host.install.Exists(kChanges));
}

TEST_F(LayoutFilesTest, AReadOnlyLayoutFileIsMadeWritableAndSaved) {
  m_host.install.Write(kLayout, "old");
  ASSERT_TRUE(m_host.LoadText(Layout("mine")));
  // Takes the write permission from the owner, so the save has to restore it before it can replace
  // "old".
  QFile::setPermissions(m_host.install.Native(kLayout), QFileDevice::ReadOwner);
  EXPECT_TRUE(Helper().SaveLocalizedVersion(FALSE, TRUE));
  EXPECT_NE(m_host.install.Read(kLayout), QByteArray("old"));
}

TEST_F(LayoutFilesTest, SaveFailuresAreReportedOnceAndLoadFailuresAlways) {
  std::unique_ptr<CActiveBar3> work = m_host.WorkBar();
  ASSERT_TRUE(work);
  // Without its window the main bar can neither load nor save, so each of the four calls below
  // fails. The second bar must be made before this, while the main bar still stands.
  Helper().GetActBarPtr()->DestroyWindow();
  EXPECT_FALSE(m_host.LoadText(Layout("x"), work.get())) << "a second bar needs the main bar";
  EXPECT_FALSE(Helper().SaveUserChanges(TRUE, TRUE));
  EXPECT_FALSE(Helper().SaveLocalizedVersion(TRUE, TRUE));
  EXPECT_FALSE(Helper().LoadChgLayoutFile());
  // Four failures, two messages. The first load reports and marks the error as reported, both
  // saves then stay silent, and the last load reports again although the mark is set.
  EXPECT_EQ(m_host.boxes.Texts(), (QStringList{kLoadFailed, kLoadFailed}))
      << "a save after a reported failure shows nothing";
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutFilesTest, DeletionStopsAtTheFirstFailureAndCountsAMissingFileAsDeleted) {
  m_host.install.Write(kLayout, "l");
  m_host.install.Write(kMenuUsage, "m");
  // A folder where the changes file should be cannot be deleted as a file.
  m_host.install.MakeFolder(kChanges);
  // The files are handled in the order layout, changes, menu usage. The layout goes, the folder in
  // place of the changes file fails, and the menu usage is not tried.
  EXPECT_FALSE(Helper().DeleteLayoutFiles(kLayout, kChanges, kMenuUsage, TRUE, TRUE));
  EXPECT_FALSE(m_host.install.Exists(kLayout));
  EXPECT_TRUE(m_host.install.Exists(kChanges));
  EXPECT_TRUE(m_host.install.Exists(kMenuUsage)) << "the files after the failure stay";
  EXPECT_EQ(m_host.install.Read(CString(kLayout) + u".sync"), QByteArray("l")) << "sync copy made first";

  // With the folder gone, the layout and changes files are both missing, which counts as deleted.
  // Only the menu usage file is left, so the write block is the one remaining reason for the next
  // call to fail.
  QDir().rmdir(m_host.install.Native(kChanges));
  CIniFileHandle ini;
  Helper().m_pIniFileHandle = &ini;
  ini.GetFileSysUtils()->SetWritesBlocked(TRUE);
  EXPECT_FALSE(Helper().DeleteLayoutFiles(kLayout, kChanges, kMenuUsage, FALSE, FALSE))
      << "the frame's write block holds for layout files too";
  EXPECT_TRUE(m_host.install.Exists(kMenuUsage));
  ini.GetFileSysUtils()->SetWritesBlocked(FALSE);
  // The same call as before the block was lifted, now with success: two files are missing and the
  // third is deleted.
  EXPECT_TRUE(Helper().DeleteLayoutFiles(kLayout, kChanges, kMenuUsage, FALSE, FALSE));
  EXPECT_FALSE(m_host.install.Exists(kMenuUsage));
  // The handle is a local of this test, while the helper belongs to the fixture and lives longer.
  // Without the reset the helper would keep a dangling pointer into its destruction.
  Helper().m_pIniFileHandle = nullptr;
}

TEST_F(LayoutFilesTest, TheBackupIsACopyOfTheLayoutFileAndAMissingBackupDoesNotLoad) {
  std::unique_ptr<CActiveBar3> work = m_host.WorkBar();
  ASSERT_TRUE(work);
  EXPECT_TRUE(Helper().m_bWorkBarCreated);
  EXPECT_FALSE(Helper().LoadBackupLayoutFile(work.get()));
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{kLoadFailed});
  m_host.install.Write(kLayout, Layout("backedUp"));
  ASSERT_TRUE(Helper().MakeLayoutFileBackup());
  EXPECT_EQ(Helper().GetBackupLayoutFileName(TRUE), CString(kLayout) + u"_backup");
  EXPECT_TRUE(Helper().LoadBackupLayoutFile(work.get()));
  EXPECT_EQ(ToolName(Helper(), work.get()), CString(u"backedUp"));
  EXPECT_EQ(ToolName(Helper()), CString(u"<none>")) << "the main bar is untouched";
  // The backup's name is derived from the layout file's path. Without that path there is no name
  // to give and nothing to copy, and MakeLayoutFileBackup reports failure.
  Helper().m_sLayoutFile.Empty();
  EXPECT_FALSE(Helper().MakeLayoutFileBackup());
  EXPECT_EQ(Helper().GetBackupLayoutFileName(FALSE), CString());
}

TEST_F(LayoutFilesTest, TheDefaultLayoutFileIsWrittenWhenMissingAndRewrittenWhenOfAnotherVersion) {
  std::unique_ptr<CActiveBar3> work = m_host.WorkBar();
  ASSERT_TRUE(work);
  // No default layout file exists yet, so the check itself writes one and takes over its version,
  // 94.
  EXPECT_TRUE(Helper().CheckDefaultLayoutVersion(work.get()));
  EXPECT_TRUE(m_host.install.Exists(kDefault));
  EXPECT_EQ(Helper().m_lDefaultLayoutVersionIndex, 94);

  m_host.install.Write(kDefault, Layout("stale", 90));
  // The first check left 94 here. The reset makes sure that the 94 expected below was found by the
  // second check.
  Helper().m_lDefaultLayoutVersionIndex = -1;
  EXPECT_TRUE(Helper().CheckDefaultLayoutVersion(work.get()));
  EXPECT_EQ(Helper().m_lDefaultLayoutVersionIndex, 94);
  // Reads the rewritten file back into a fresh bar. The member alone would not prove that the
  // stale version 90 is gone from the disk.
  std::unique_ptr<CActiveBar3> reader = m_host.WorkBar();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(Helper().LoadLayoutFile(kDefault, FALSE, reader.get()));
  CString index;
  EXPECT_TRUE(Helper().GetActBarRunningVersionIndex(index, reader.get()));
  EXPECT_EQ(index, CString(u"94"));
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

// The check reads only the default layout's version: the second bar is left as it was. It stops at the
// version, so damage behind it is left to the load of the file, while a file that breaks off before it fails.
TEST_F(LayoutFilesTest, TheDefaultLayoutVersionIsReadWithoutLoadingTheFile) {
  std::unique_ptr<CActiveBar3> work = m_host.WorkBar();
  ASSERT_TRUE(work);
  m_host.install.Write(kDefault, Layout("current"));
  EXPECT_TRUE(Helper().CheckDefaultLayoutVersion(work.get()));
  EXPECT_EQ(Helper().m_lDefaultLayoutVersionIndex, 94);
  EXPECT_EQ(ToolName(Helper(), work.get()), CString(u"<none>")) << "nothing loaded into the bar";
  EXPECT_EQ(m_host.install.Read(kDefault), Layout("current")) << "a current file stays";
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());

  QByteArray damaged = Layout("current");
  // The replacement has the same length and leaves the version alone, so only a full load with its
  // checksum test could notice it.
  damaged.replace("current", "CURRENT");  // the checksum no longer matches
  m_host.install.Write(kDefault, damaged);
  Helper().m_lDefaultLayoutVersionIndex = -1;
  EXPECT_TRUE(Helper().CheckDefaultLayoutVersion(work.get()));
  EXPECT_EQ(Helper().m_lDefaultLayoutVersionIndex, 94);
  EXPECT_EQ(m_host.install.Read(kDefault), damaged) << "a file of the current version is not rewritten";
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());

  const QByteArray whole = Layout("current");
  // Cuts the text off ahead of the version, so the check reaches the end of the file without
  // finding one. It then fails with a message and leaves the index at -1, and does not rewrite the
  // file as it would an old one.
  m_host.install.Write(kDefault, whole.left(whole.indexOf("tool\tbar")));
  Helper().m_lDefaultLayoutVersionIndex = -1;
  EXPECT_FALSE(Helper().CheckDefaultLayoutVersion(work.get()));
  EXPECT_EQ(Helper().m_lDefaultLayoutVersionIndex, -1);
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{kLoadFailed});
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutFilesTest, WithoutAWindowTheDefaultLayoutIsNotClaimedWritten) {
  // This bar object has no window, so the built-in layout cannot be brought into it and written
  // out. The calls must say so and must not report a file that is not there.
  CActiveBar3 uncreated;
  EXPECT_FALSE(Helper().SaveDefaultLayoutFromResource(CString(), &uncreated));
  EXPECT_FALSE(m_host.install.Exists(kDefault));
  EXPECT_FALSE(Helper().DoesDefaultLayoutExist(&uncreated));
  // Without an argument the main bar is used. It has a window, so the missing file is created on
  // the way and the answer is TRUE.
  EXPECT_TRUE(Helper().DoesDefaultLayoutExist());
  EXPECT_TRUE(m_host.install.Exists(kDefault));
}

// --- "mtxSaveLayout" between two workplace processes ---

constexpr int kBound = testenv::kChildBoundMs;

// Takes "mtxSaveLayout", reports through <ready>, then keeps rewriting the layout file (atomically, as the bar
// writes it) with two layouts in turn for <milliseconds>, and stays until killed.
TESTENV_CHILD_ROLE(holdSaveLayout) {
  // Arguments: layout file, ready file, milliseconds, done file. The exit codes 90 to 92 tell a
  // missing argument, a mutex not obtained and a failed write apart.
  if (argc < 4) return 90;
  CActBarHelper helper;
  helper.m_dwSavingLayoutMutexWait = kBound;
  // The mutex must be held before "ready" is written, because the parent starts its attempts as
  // soon as that file appears.
  if (!helper.CheckSavingLayoutMutexUnLocked()) return 91;
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), "ready");
  const QString layout = QString::fromLocal8Bit(argv[0]);
  const QByteArray texts[2] = {Layout("first"), Layout("second")};
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + QString(argv[2]).toLongLong();
  for (int i = 0; QDateTime::currentMSecsSinceEpoch() < until; ++i) {
    if (!platform::fs::WriteFileAtomic(layout, texts[i % 2])) return 92;
  }
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[3]), "done");
  // Keeps the mutex without releasing it, so that the parent can kill a real owner. The sleep is
  // bounded, so the process ends by itself if the parent dies first.
  QThread::msleep(6 * kBound);
  return 0;
}

// Tries "mtxSaveLayout" without waiting: 0 obtained, 1 not.
TESTENV_CHILD_ROLE(trySaveLayout) {
  CActBarHelper helper;
  helper.m_dwSavingLayoutMutexWait = 0;
  const BOOL obtained = helper.CheckSavingLayoutMutexUnLocked();
  // A request is paired with a release even when the mutex was not obtained, because the count
  // goes up either way. The exit code uses the result saved before.
  helper.ReleaseSavingLayoutMutex(TRUE);
  return obtained ? 0 : 1;
}

TEST_F(LayoutFilesTest, AHeldMutexDelaysButNeverTearsALoadAndAKilledHolderIsReleasedProperly) {
  m_host.install.Write(kLayout, Layout("first"));
  const QString folder = testenv::NewScratchFolder("hold");
  testenv::ChildProcess holder({"holdSaveLayout", m_host.install.Native(kLayout), folder + "/ready", "1500",
                                folder + "/done"});
  ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", kBound));
  // Long enough to be a real wait and short enough for many rounds while the holder writes for
  // 1500 ms.
  Helper().m_dwSavingLayoutMutexWait = 100;

  int loads = 0;
  // Runs until the holder has finished rewriting. The limit of 50 ends the loop if the done file
  // never appears.
  while (!QFileInfo::exists(folder + "/done") && loads < 50) {
    EXPECT_FALSE(Helper().CheckSavingLayoutMutexUnLocked()) << "another process holds it";
    Helper().ReleaseSavingLayoutMutex(TRUE);
    ASSERT_TRUE(Helper().LoadUserChanges()) << "a timed-out wait is no failure; the file is whole";
    const CString name = ToolName(Helper());
    // Either text is right, depending on which write came last. A mixture of the two would have
    // failed in the load already.
    EXPECT_TRUE(name == u"first" || name == u"second") << name.qstr().toStdString();
    ++loads;
  }
  EXPECT_GT(loads, 1);
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());

  // The holder dies while this process waits for the mutex: the request's trace line, written before the
  // wait, tells the killer that the wait began.
  Helper().m_dwSavingLayoutMutexWait = kBound;
  const pid_t pid = static_cast<pid_t>(holder.Pid());
  const bool tracing = platform::IsTraceOn();
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  // Polls every 5 ms and kills after kBound ms at the latest, even if the trace line never shows
  // up, so the wait below cannot hang on a living holder.
  std::thread killer([pid, &capture] {
    for (int waited = 0; waited < kBound && !capture.Peek().contains("CheckSavingLayoutMutexUnLocked()"); waited += 5)
      QThread::msleep(5);
    ::kill(pid, SIGKILL);
  });
  const BOOL obtained = Helper().CheckSavingLayoutMutexUnLocked();
  // The thread uses the capture by reference, so it must have ended before the capture is read and
  // destroyed.
  killer.join();
  capture.Text();
  platform::SetTraceOn(tracing);
  EXPECT_FALSE(obtained) << "abandoned is not a normal wait";
  // The failed result does not mean that there is nothing to release: the count is 1 and the dead
  // holder's mutex now belongs to this process.
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 1);
  // Asked from another process, because a mutex can be taken again by the thread that already owns
  // it, so an attempt from here would prove nothing.
  EXPECT_EQ(testenv::ChildProcess({"trySaveLayout"}).Finish(), 1) << "but this process owns it now";
  Helper().ReleaseSavingLayoutMutex(TRUE);
  EXPECT_EQ(testenv::ChildProcess({"trySaveLayout"}).Finish(), 0) << "given back";
  EXPECT_TRUE(Helper().CheckSavingLayoutMutexUnLocked());
  Helper().ReleaseSavingLayoutMutex(TRUE);
  EXPECT_EQ(Helper().iCountSavingLayoutMutex, 0);
}

}  // namespace
