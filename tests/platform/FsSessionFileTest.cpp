// The session's shared files are read only as this user's regular files within a bound, whatever stands at
// their name, and a session file's write replaces whatever stands there (never what a link names).

#include "platform/fs/AtomicFile.h"
#include "platform/fs/SessionFile.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::fs::ReadSessionFile;
using platform::fs::SessionFileRead;

// Puts one kind of thing after another at a fresh name, reads it with ReadSessionFile under a
// bound of 10 bytes and compares both the outcome and the buffer. Except for the folder,
// WriteFileAtomic then writes over the same name, and a second read has to find a regular file
// there. The file one of the links names is read last, to show that the writes did not go through
// the link.
TEST(FsSessionFile, ReadsOnlyThisUsersRegularFileWithinItsBoundAndWaitsOnNothing) {
  const QString folder = testenv::NewScratchFolder("session-file");
  const QString elsewhere = folder + "/elsewhere";
  ASSERT_TRUE(platform::fs::WriteFileAtomic(elsewhere, "elsewhere"));
  // The bound is inclusive: 10 bytes are read, 11 are TooLarge. A plain open of the FIFO for
  // reading would wait for a writer and hang the test.
  const struct {
    const char* form;
    std::function<bool(const QString&)> make;
    SessionFileRead outcome;
    QByteArray contents;
  } cases[] = {
      {"a file within the bound", [](const QString& p) { return platform::fs::WriteFileAtomic(p, "0123456789"); },
       SessionFileRead::Read, "0123456789"},
      {"an empty file", [](const QString& p) { return platform::fs::WriteFileAtomic(p, ""); }, SessionFileRead::Read, ""},
      {"a file one byte beyond", [](const QString& p) { return platform::fs::WriteFileAtomic(p, "0123456789A"); },
       SessionFileRead::TooLarge, ""},
      {"nothing", [](const QString&) { return true; }, SessionFileRead::Missing, ""},
      {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
       SessionFileRead::NotRegular, ""},
      {"a link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); }, SessionFileRead::NotRegular,
       ""},
      {"a link to a regular file", [&](const QString& p) { return QFile::link(elsewhere, p); },
       SessionFileRead::NotRegular, ""},
      {"a folder", [](const QString& p) { return ::mkdir(QFile::encodeName(p).constData(), 0700) == 0; },
       SessionFileRead::NotRegular, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    const QString path = folder + "/f" + QString::number(n++);
    ASSERT_TRUE(c.make(path));
    // Filled beforehand so that a refused read is seen to empty the buffer, not to leave old bytes
    // in it.
    QByteArray contents = "before";
    EXPECT_EQ(ReadSessionFile(QFile::encodeName(path), 10, &contents), c.outcome);
    EXPECT_EQ(contents, c.contents);
    // A session file's write puts this user's regular file of mode 0600 in its place, a folder excepted.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) continue;
    // For the link cases this has to replace the link itself; were the link still there, the read
    // below would give NotRegular.
    ASSERT_TRUE(platform::fs::WriteFileAtomic(path, "{}", platform::fs::Durability::Session));
    EXPECT_EQ(ReadSessionFile(QFile::encodeName(path), 10, &contents), SessionFileRead::Read);
    EXPECT_EQ(contents, "{}");
    struct stat st;
    // lstat looks at the name itself and does not follow a link.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  QByteArray kept;
  EXPECT_EQ(ReadSessionFile(QFile::encodeName(elsewhere), 100, &kept), SessionFileRead::Read);
  EXPECT_EQ(kept, "elsewhere") << "the file a link named stays as it was";
}

}  // namespace
