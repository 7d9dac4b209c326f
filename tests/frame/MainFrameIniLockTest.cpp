// The settings-writing protocol of the frame's dialogs against a second process that holds "mtxWriteIniFile":
// lock (WM_USER+0x35), writes, unlock (0x36), sync-time stamp (0x3A), synchronize (0x39). A lock that is
// not taken leaves nothing held, also when the holder died holding it.

#include "FrameFixture.h"

#include "MutexChild.h"
#include "TestFiles.h"

#include "services/MtxHandle.h"
#include "platform/com/Bstr.h"
#include "platform/sync/Sync.h"
#include "platform/time/Clock.h"

#include <QThread>

namespace {

constexpr int kObtained = testenv::kMutexObtained;
constexpr int kTimedOut = testenv::kMutexTimedOut;

class MainFrameIniLockTest : public frametest::FrameTest {
 protected:
  // The caller owns the returned holder and has to keep it alive for as long as the mutex should
  // stay taken. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<testenv::MutexHolder> Hold() {
    auto holder = std::make_unique<testenv::MutexHolder>("mtxWriteIniFile");
    EXPECT_TRUE(holder->Holding());
    return holder;
  }
  // Another workplace process that tries to take "mtxWriteIniFile" once.
  static int TryElsewhere() { return testenv::TryMutexInOtherProcess("mtxWriteIniFile", frametest::kShortWait); }
  // SendMessage returns only after the frame has handled the message, so the result is the frame's
  // own answer: 1 when the lock was taken, 0 when not.
  LRESULT Lock() { return ::SendMessage(Frame(), CMainFrame::kLockIniFileWriteMsg, 0, 0); }
  LRESULT Unlock() { return ::SendMessage(Frame(), CMainFrame::kUnlockIniFileWriteMsg, 0, 0); }
  // File and section travel as newly allocated BSTRs in wParam and lParam; no pointer to them is
  // kept here.
  LRESULT StampSyncTime(const CString& file, const CString& section) {
    return ::SendMessage(Frame(), CMainFrame::kSyncTimeMsg, reinterpret_cast<WPARAM>(SysAllocString(file)),
                         reinterpret_cast<LPARAM>(SysAllocString(section)));
  }
  // A missing or non-numeric entry converts to 0.0, which is far from any current date, so the
  // comparisons with Now() fail on it.
  double SyncTime() {
    return frame->m_pIniFileHandle->GetIniString(kFile, u"CUSTOMNOTEMARKERDLG", u"SyncTime").qstr().toDouble();
  }
  static double Now() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    DATE date = 0;
    ConvertSystemTimeToOleDate(now, &date);
    return date;
  }
  static constexpr const char16_t* kFile = u"C:\\kn\\temp\\Corvane.ini";
};

TEST_F(MainFrameIniLockTest, TheDialogsProtocolHoldsTheLockFromLockToUnlockAndStampsTheSection) {
  EXPECT_EQ(Lock(), 1);
  // The probe must run in another process: a Win32 mutex can be taken again by the thread that
  // owns it, so a try from this thread would prove nothing.
  EXPECT_EQ(TryElsewhere(), kTimedOut) << "held for the dialog between its lock and its unlock";
  EXPECT_TRUE(frame->m_pIniFileHandle->WriteIniString(u"CUSTOMNOTEMARKERDLG", u"Colour", u"255", kFile));
  EXPECT_EQ(Unlock(), 1);
  EXPECT_EQ(TryElsewhere(), kObtained);
  EXPECT_EQ(StampSyncTime(kFile, u"CUSTOMNOTEMARKERDLG"), 1);
  // OLE dates count days, so 1.0 / 24 / 60 is one minute, about 0.0007. A stamp in local time one
  // hour off UTC would differ by about 0.0417 and fail.
  EXPECT_NEAR(SyncTime(), Now(), 1.0 / 24 / 60) << "the current UTC time as an OLE date";
  EXPECT_EQ(frame->m_pIniFileHandle->GetIniString(kFile, u"CUSTOMNOTEMARKERDLG", u"Colour"), CString(u"255"));
  EXPECT_EQ(::SendMessage(Frame(), CMainFrame::kSynchronizeIniMsg, 0, 0), 1);
  EXPECT_EQ(TryElsewhere(), kObtained) << "nothing is left held";
}

TEST_F(MainFrameIniLockTest, ALockHeldByAnotherProcessIsNotTakenAndNothingStaysHeld) {
  auto holder = Hold();
  EXPECT_EQ(Lock(), 0);
  EXPECT_EQ(app->GetMtxHandle().iCounthIniFileMutex, 0) << "the failed lock is given back at once";
  holder->Kill();
  // Only a timeout would show that the mutex is still held; the test accepts every other result
  // after the kill.
  EXPECT_NE(TryElsewhere(), kTimedOut) << "this process keeps nothing of it";
}

TEST_F(MainFrameIniLockTest, ALockLeftByAProcessThatDiedIsGivenBackAtOnce) {
  auto holder = Hold();
  // A handle open here keeps the mutex (and its abandonment) alive when its holder dies.
  HANDLE open = CreateMutex(nullptr, FALSE, u"mtxWriteIniFile");
  ASSERT_TRUE(open);
  holder->Kill();
  // Windows hands an abandoned mutex to the waiter, so the frame owns it here even though it
  // answers 0, and must release it itself.
  EXPECT_EQ(Lock(), 0) << "an abandoned lock is no normal wait: the dialog writes nothing";
  EXPECT_EQ(TryElsewhere(), kObtained) << "and it sends no unlock, so the frame keeps nothing";
  CloseHandle(open);
}

TEST_F(MainFrameIniLockTest, TheSyncTimeStampGoesAheadAfterTheLocksWait) {
  auto holder = Hold();
  // The holder lives until the test ends, so the mutex is still taken during this call.
  EXPECT_EQ(StampSyncTime(kFile, u"CUSTOMNOTEMARKERDLG"), 1);
  EXPECT_NEAR(SyncTime(), Now(), 1.0 / 24 / 60);
  EXPECT_EQ(StampSyncTime(kFile, CString()), 0) << "without a section nothing is written";
}

}  // namespace
