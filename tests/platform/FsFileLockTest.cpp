// The lock a holder keeps on its file against the looks and the clean-ups running beside it: a look takes no
// lock, so it never makes a holder fail; a clean-up never takes a file from a holder, and a holder never ends
// up holding a file that a clean-up took away from its name.

#include "platform/fs/FileLock.h"

#include "TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::fs::FileLockState;

constexpr int kRounds = 300;

// Whether `path` names the file open on `fd`.
bool Names(const QByteArray& path, int fd) {
  struct stat named, held;
  return ::stat(path.constData(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

TEST(FsFileLock, ALookNeverStandsInAHoldersWay) {
  const QByteArray path = QFile::encodeName(testenv::NewScratchFolder("look") + "/holder.lock");
  std::atomic<bool> looking{true};
  std::thread looker([&] {
    QByteArray contents;
    while (looking) {
      platform::fs::FileLockStateOf(path, &contents, 16);
      platform::fs::IsFileHeld(path);
    }
  });
  int refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int fd = platform::fs::HoldFile(path);
    if (fd < 0) {
      ++refused;
      continue;
    }
    EXPECT_EQ(platform::fs::FileLockStateOf(path), FileLockState::Held);
    ::close(fd);
  }
  looking = false;
  looker.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(platform::fs::FileLockStateOf(path), FileLockState::Free);
}

TEST(FsFileLock, AHolderKeepsTheFileItsNameNamesWhileACleanUpRunsBeside) {
  const QByteArray path = QFile::encodeName(testenv::NewScratchFolder("race") + "/holder.lock");
  std::atomic<bool> cleaning{true};
  std::thread cleaner([&] {
    while (cleaning) platform::fs::RemoveFileNobodyHolds(path);
  });
  int held = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int fd = platform::fs::HoldFile(path);
    if (fd < 0) {
      // The clean-up holds the file for the moment of its look: the holder may try again.
      EXPECT_EQ(errno, EAGAIN);
      continue;
    }
    ++held;
    // However the clean-up's steps fell between the holder's, the name stays the held file's.
    for (int look = 0; look < 3; ++look) {
      EXPECT_TRUE(Names(path, fd)) << "round " << round;
      std::this_thread::yield();
    }
    if (round % 2 == 0) platform::fs::RemoveHeldFile(fd, path.constData());
    ::close(fd);
  }
  cleaning = false;
  cleaner.join();
  EXPECT_GT(held, 0);
}

}  // namespace
