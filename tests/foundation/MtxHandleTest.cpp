// CMtxHandle between workplace processes (helper children of this executable): waits, abandonment,
// nesting, trace lines.

#include "services/MtxHandle.h"

#include "platform/trace/Trace.h"

#include "support/ChildRoles.h"
#include "support/ChildProcess.h"
#include "support/MutexChild.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <stdexcept>

#include <signal.h>
#include <unistd.h>

namespace {

using testenv::ChildProcess;

// The tries in another process that expect Obtained pass this as their wait, so a slow release
// still counts. Those that expect TimedOut pass 0, because the mutex is known to be held at that
// moment.
constexpr int kBound = 10000;     // every wait for another process ends after this many milliseconds
// A Check against a mutex that a living holder keeps costs this long, so it sets the price of the
// timeout tests.
constexpr DWORD kShortWait = 150;  // replaces the 25000 ms wait

// Another process holding a mutex, and another that tries one.
using Holder = testenv::MutexHolder;
// The values are taken from the testenv constants, so the result of a try in another process
// compares directly with these names.
enum Outcome {
  Obtained = testenv::kMutexObtained,
  TimedOut = testenv::kMutexTimedOut,
  Abandoned = testenv::kMutexAbandoned,
  Failed = testenv::kMutexFailed
};

// One Check/Release pair of CMtxHandle.
struct Pair {
  // Names the mutex for the other processes and also ends the generated test name, so it must be
  // unique and hold only characters gtest allows there.
  const char* name;
  std::function<BOOL(CMtxHandle&)> check;
  // Drops the result of the Release methods that return one, so all of them fit one signature.
  std::function<void(CMtxHandle&, BOOL)> release;
  std::function<int(CMtxHandle&)> counter;
  // Both lines are kept without the process number in front, which is known only at run time, but
  // with their line end.
  const char* checkLine;
  const char* releaseLine;  // with the counter value after Check then Release(TRUE) from 0
};

// Another process (a "third instance") tries the mutex for waitMs.
constexpr auto& TryInOtherProcess = testenv::TryMutexInOtherProcess;

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Pair. Without
// it a failing case would print the raw bytes of the struct.
void PrintTo(const Pair& pair, std::ostream* os) { *os << pair.name; }

// Every parameterized test below runs once for each row, so a mutex added here gets the whole set
// of tests. The shadow file row passes kShortWait itself because that Check takes its wait as an
// argument.
std::vector<Pair> Pairs() {
  return {
      {"mtxHandleStartUp", [](CMtxHandle& m) { return m.CheckStartUpMutexUnLocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseStartUpMutex(c); }, [](CMtxHandle& m) { return m.iCounthStartUpMutex; },
       "CMtxHandle::CheckStartUpMutexUnLocked(), iCounthStartUpMutex=1\n",
       "CMtxHandle::ReleaseStartUpMutex, iCounthStartUpMutex=0\n"},
      {"mtxHandleLayout", [](CMtxHandle& m) { return m.CheckLayoutMutexUnLocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseLayoutMutex(c); }, [](CMtxHandle& m) { return m.iCounthLayoutMutex; },
       "CMtxHandle::CheckLayoutMutexUnLocked(), iCounthLayoutMutex=1\n",
       "CMtxHandle::ReleaseLayoutMutex, iCounthLayoutMutex=0\n"},
      {"mtxWriteIniFile", [](CMtxHandle& m) { return m.CheckIniFileWriteUnlocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseIniFileWrite(c); }, [](CMtxHandle& m) { return m.iCounthIniFileMutex; },
       "CMtxHandle::CheckIniFileWriteUnlocked(), iCounthIniFileMutex=1\n",
       "CMtxHandle::ReleaseIniFileWrite, iCounthIniFileMutex=0\n"},
      {"mtxShadowKeplFile", [](CMtxHandle& m) { return m.CheckShadowKeplFileMutexUnLocked(kShortWait); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseShadowKeplFileMutex(c); },
       [](CMtxHandle& m) { return m.iCounthShadowKeplFileMutex; },
       "CMtxHandle::CheckShadowKeplFileMutexUnLocked(...), iCounthShadowKeplFileMutex=1\n",
       "CMtxHandle::ReleaseShadowKeplFileMutex, iCounthShadowKeplFileMutex=0\n"},
      {"mtxLogoutClean", [](CMtxHandle& m) { return m.CheckLogoutCleaningMutexUnLocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseLogoutCleaningMutex(c); },
       [](CMtxHandle& m) { return m.iCounthLogoutCleaningMutex; },
       "CMtxHandle::CheckLogoutCleaningMutexUnLocked(), iCounthLogoutCleaningMutex=1\n",
       // shows the value before the decrement
       "CMtxHandle::ReleaseLogoutCleaningMutex, iCounthLogoutCleaningMutex=1\n"},
      {"mtxNoteMarkerWrite", [](CMtxHandle& m) { return m.CheckNoteMarkerIniFileWriteUnLocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseNoteMarkerIniFileWriteMutex(c); },
       [](CMtxHandle& m) { return m.iCounthNoteMarkerIniFileWriteMutex; },
       "CMtxHandle::CheckNoteMarkerIniFileWriteUnLocked(), iCounthNoteMarkerIniFileWriteMutex=1\n",
       "CMtxHandle::ReleaseNoteMarkerIniFileWriteMutex, iCounthNoteMarkerIniFileWriteMutex=0\n"},
      {"mtxWriteErrorLog", [](CMtxHandle& m) { return m.CheckWriteErrorLogMutexUnLocked(); },
       [](CMtxHandle& m, BOOL c) { m.ReleaseWriteErrorLogMutex(c); },
       [](CMtxHandle& m) { return m.iCounthErrorLogMutex; },
       "CMtxHandle::CheckWriteErrorLogMutexUnLocked(), iCounthErrorLogMutex=1\n",
       "CMtxHandle::ReleaseWriteErrorLogMutex, iCounthErrorLogMutex=0\n"},
  };
}

// Collects what the process writes to standard error (where trace lines go) while it lives.
class StderrCapture {
 public:
  // Redirects descriptor 2 and not just the stderr stream, so text written past stdio is caught
  // too.
  StderrCapture() {
    // The file has a descriptor to redirect to only once it is open.
    m_file.open();
    // Text still buffered from before would otherwise end up in the captured output.
    std::fflush(stderr);
    // Keeps the real error output open, since dup2 closes what descriptor 2 referred to.
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
  }
  ~StderrCapture() { Restore(); }
  // Ends the capture: later output goes to the real standard error again. A second call returns
  // the same text.
  QString Text() {
    Restore();
    // The redirected descriptor shares its file offset with this one, so the offset stands behind
    // whatever was written and must go back to the start.
    m_file.seek(0);
    return QString::fromUtf8(m_file.readAll());
  }

 private:
  // Runs from Text and again from the destructor. Setting m_saved to -1 makes the second run do
  // nothing, so a descriptor number that may have been reused by then is not closed.
  void Restore() {
    if (m_saved < 0) return;
    // Must come before descriptor 2 is switched back, or buffered lines would miss the file.
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
  }
  // Destroyed only after the destructor body has run Restore, so descriptor 2 no longer points at
  // the file when it goes away.
  QTemporaryFile m_file;
  int m_saved = -1;
};

}  // namespace

// Takes the named mutex through CMtxHandle's pair for it, reports through <ready>, stays until killed.
TEST(MtxHandleTest, IniMutexTimesOutWhileHeldAndIsAbandonedAndOwnedAfterTheHolderIsKilled) {
  Holder holder("mtxWriteIniFile");
  ASSERT_TRUE(holder.Holding());
  CMtxHandle mutexes(kShortWait);

  EXPECT_FALSE(mutexes.CheckIniFileWriteUnlocked()) << "another instance holds it";
  // A Check that times out still counts its level, and so does the abandoned one below: the
  // counter goes to 1, then 2, and the Release brings it back to 1.
  EXPECT_EQ(mutexes.iCounthIniFileMutex, 1);
  holder.Kill();
  EXPECT_FALSE(mutexes.CheckIniFileWriteUnlocked()) << "abandoned is not a normal wait";
  EXPECT_EQ(TryInOtherProcess("mtxWriteIniFile", 0), TimedOut) << "but this instance owns it now";

  // Needed although the Check returned FALSE, because an abandoned wait hands over ownership.
  mutexes.ReleaseIniFileWrite(TRUE);
  EXPECT_EQ(mutexes.iCounthIniFileMutex, 1);
  // Obtained and not Abandoned shows that the Release freed the mutex.
  EXPECT_EQ(TryInOtherProcess("mtxWriteIniFile", kBound), Obtained) << "free for everyone";
  EXPECT_TRUE(mutexes.CheckIniFileWriteUnlocked());
  mutexes.ReleaseIniFileWrite(TRUE);
}

class MtxHandlePairTest : public ::testing::TestWithParam<Pair> {};

// A nested Check/Release pair must give back only its own level: the outer Release frees the mutex.
TEST_P(MtxHandlePairTest, NestedPairsFreeTheMutexAtTheOuterRelease) {
  const Pair& pair = GetParam();
  CMtxHandle mutexes(kShortWait);
  ASSERT_TRUE(pair.check(mutexes));
  // The owner gets its own mutex again without waiting. The counter follows the levels: 2 here, 1
  // after the inner Release, 0 after the outer one.
  ASSERT_TRUE(pair.check(mutexes));
  EXPECT_EQ(pair.counter(mutexes), 2);
  pair.release(mutexes, TRUE);
  // Only another process can tell whether the mutex is held, since a further Check by the owner
  // would succeed anyway.
  EXPECT_EQ(TryInOtherProcess(pair.name, 0), TimedOut) << "the outer Check still holds it";
  pair.release(mutexes, TRUE);
  EXPECT_EQ(pair.counter(mutexes), 0);
  EXPECT_EQ(TryInOtherProcess(pair.name, kBound), Obtained);
}

TEST_P(MtxHandlePairTest, TimedOutCheckThenReleaseDecrementsAndClosesTheHandle) {
  const Pair& pair = GetParam();
  Holder holder(pair.name);
  ASSERT_TRUE(holder.Holding());
  CMtxHandle mutexes(kShortWait);
  EXPECT_FALSE(pair.check(mutexes));
  // The timed-out Check left the counter at 1 and its handle open. This Release has no ownership
  // to give back, but it still takes the counter to 0.
  pair.release(mutexes, TRUE);
  EXPECT_EQ(pair.counter(mutexes), 0);
  // With our handle closed, the holder's death ends the mutex: a new one is not abandoned.
  holder.Kill();
  EXPECT_EQ(TryInOtherProcess(pair.name, kBound), Obtained);
}

TEST_P(MtxHandlePairTest, ReleaseWithoutCheckDoesNothing) {
  const Pair& pair = GetParam();
  CMtxHandle mutexes(kShortWait);
  // With no Check before it, the Release must leave the counter at 0 and not take it to -1.
  pair.release(mutexes, TRUE);
  EXPECT_EQ(pair.counter(mutexes), 0);
  ASSERT_TRUE(pair.check(mutexes));
  // FALSE frees the mutex but skips the decrement, so the counter stays at 1 while another process
  // can already take it.
  pair.release(mutexes, FALSE);
  EXPECT_EQ(pair.counter(mutexes), 1) << "an uncounted Release leaves the counter";
  EXPECT_EQ(TryInOtherProcess(pair.name, kBound), Obtained);
}

TEST_P(MtxHandlePairTest, TraceLines) {
  const Pair& pair = GetParam();
  platform::SetTraceOn(true);
  QString text;
  {
    StderrCapture capture;
    CMtxHandle mutexes(kShortWait);
    pair.check(mutexes);
    pair.release(mutexes, TRUE);
    // Taken while mutexes still lives, so nothing its destructor might write can get into the
    // compared text.
    text = capture.Text();
  }
  platform::SetTraceOn(false);
  const QString prefix = QString("[%1] ").arg(::getpid());
  // Compares the whole output, so an extra line fails as well. For process 123 the layout row
  // expects "[123] CMtxHandle::CheckLayoutMutexUnLocked(), iCounthLayoutMutex=1" and then the
  // Release line with the same prefix and the value 0.
  EXPECT_EQ(text, prefix + pair.checkLine + prefix + pair.releaseLine);
}

// The mutex name ends each test name, as in Mutexes/MtxHandlePairTest.TraceLines/mtxHandleLayout,
// so one mutex can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Mutexes, MtxHandlePairTest, ::testing::ValuesIn(Pairs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MtxHandleTest, ReleasesWithAResultTellWhetherAHandleWasHeld) {
  CMtxHandle mutexes(kShortWait);
  EXPECT_FALSE(mutexes.ReleaseStartUpMutex(TRUE));
  EXPECT_FALSE(mutexes.ReleaseNoteMarkerIniFileWriteMutex(TRUE));
  ASSERT_TRUE(mutexes.CheckStartUpMutexUnLocked());
  ASSERT_TRUE(mutexes.CheckNoteMarkerIniFileWriteUnLocked());
  EXPECT_TRUE(mutexes.ReleaseStartUpMutex(TRUE));
  EXPECT_TRUE(mutexes.ReleaseNoteMarkerIniFileWriteMutex(TRUE));
}

// The note-marker writers stop without a Release when the Check fails; an abandoned mutex must not stay
// owned by them.
TEST(MtxHandleTest, NoteMarkerCheckGivesBackAnAbandonedMutex) {
  Holder holder("mtxNoteMarkerWrite");
  ASSERT_TRUE(holder.Holding());
  CMtxHandle mutexes(kShortWait);
  EXPECT_FALSE(mutexes.CheckNoteMarkerIniFileWriteUnLocked());
  holder.Kill();
  EXPECT_FALSE(mutexes.CheckNoteMarkerIniFileWriteUnLocked());
  // A wait of 0 is enough because the failed Check must already have given the mutex back. The
  // same steps on the ini file mutex end in TimedOut, since that Check keeps what it got.
  EXPECT_EQ(TryInOtherProcess("mtxNoteMarkerWrite", 0), Obtained) << "free, and no longer abandoned";
  EXPECT_TRUE(mutexes.CheckNoteMarkerIniFileWriteUnLocked());
  EXPECT_TRUE(mutexes.ReleaseNoteMarkerIniFileWriteMutex(TRUE));
}

TEST(MtxHandleTest, DestructionGivesBackEveryLevelStillHeld) {
  {
    CMtxHandle mutexes(kShortWait);
    ASSERT_TRUE(mutexes.CheckLayoutMutexUnLocked());
    // The second level makes the destructor undo two Checks and not just one before the other
    // process may get the mutex.
    ASSERT_TRUE(mutexes.CheckLayoutMutexUnLocked());
  }
  EXPECT_EQ(TryInOtherProcess("mtxHandleLayout", kBound), Obtained);
}

// What offers the mutexes to the scope's ...Of forms.
struct Services {
  CMtxHandle& GetMtxHandle() { return *mutexes; }
  // Not owned; the CMtxHandle must outlive the locks taken through this struct.
  CMtxHandle* mutexes;
};

TEST(MtxHandleTest, LockGivesTheMutexBackOnEveryWayOutAndOnlyOnce) {
  CMtxHandle mutexes(kShortWait);
  try {
    const CMtxHandle::Lock lock = mutexes.LockIniFileWrite();
    EXPECT_TRUE(lock.Obtained());
    EXPECT_EQ(TryInOtherProcess("mtxWriteIniFile", 0), TimedOut);
    // Leaves the block with the lock still held, so only its destructor can bring the counter back
    // to 0.
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(mutexes.iCounthIniFileMutex, 0);
  EXPECT_EQ(TryInOtherProcess("mtxWriteIniFile", kBound), Obtained) << "given back by the unwinding";

  Services services{&mutexes};
  {
    CMtxHandle::Lock outer;
    {
      CMtxHandle::Lock inner = CMtxHandle::LockLayoutOf(&services);
      // Hands the level over to outer. The destructor of inner runs at the next brace and must not
      // lower the counter, which stays at 1.
      outer = std::move(inner);
    }
    EXPECT_EQ(mutexes.iCounthLayoutMutex, 1) << "a moved lock gives back nothing";
    EXPECT_EQ(TryInOtherProcess("mtxHandleLayout", 0), TimedOut);
    // Takes the counter from 1 to 0 ahead of time; the destructor of outer then has nothing left
    // to give back.
    outer.Release();
    EXPECT_EQ(mutexes.iCounthLayoutMutex, 0);
  }
  EXPECT_EQ(mutexes.iCounthLayoutMutex, 0) << "the early Release was the only one";
  EXPECT_EQ(TryInOtherProcess("mtxHandleLayout", kBound), Obtained);

  // The cast gives the null pointer a type the call can work with. Without services the result is
  // an empty lock, and no counter moves.
  const CMtxHandle::Lock none = CMtxHandle::LockIniFileWriteOf(static_cast<Services*>(nullptr));
  EXPECT_FALSE(none.Obtained());
  EXPECT_EQ(mutexes.iCounthIniFileMutex, 0);
}

TEST(MtxHandleTest, ShadowScriptMutexWaitsTheCallersTime) {
  Holder holder("mtxShadowKeplFile");
  ASSERT_TRUE(holder.Holding());
  CMtxHandle mutexes;  // 25000 ms for the others; this Check must not use it
  EXPECT_FALSE(mutexes.CheckShadowKeplFileMutexUnLocked(50));
  // Pairs with the timed-out Check above, which counted a level although it failed.
  mutexes.ReleaseShadowKeplFileMutex(TRUE);
}

TEST(MtxHandleTest, MutexesBelongToTheLogonSession) {
  // The second argument puts the holder into a session folder of its own. Both sides use the same
  // mutex name, yet the Check below succeeds while the holder is still alive.
  Holder otherSession("mtxWriteIniFile", testenv::NewScratchFolder("session"));
  ASSERT_TRUE(otherSession.Holding());
  CMtxHandle mutexes(kShortWait);
  EXPECT_TRUE(mutexes.CheckIniFileWriteUnlocked());
  mutexes.ReleaseIniFileWrite(TRUE);
}
