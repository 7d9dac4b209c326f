#pragma once
// Tests that need a second local user: run as root, they start helper children (ChildRoles.h) as
// unprivileged users with setpriv, in folders those users own. Run as anyone else they skip such cases.
// The children run a second name (or copy) of the test program in a folder every user may enter, so the
// checkout may lie anywhere, also where no other user may look (a clone in root's home folder).
//
//   if (!testenv::CanActAsOtherUsers()) GTEST_SKIP() << ...;
//   testenv::UserFolder home(testenv::kUserA);
//   EXPECT_EQ(testenv::RunChildAs(testenv::kUserA, {"role", home.Path()}, env), 0);

#include "ChildProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

namespace testenv {

// Two user ids no account uses for anything else here ("nobody" and the one below it).
constexpr uid_t kUserA = 65534;
constexpr uid_t kUserB = 65533;

// True when this test runs as root and setpriv is there.
bool CanActAsOtherUsers();

// A fresh folder in the system's temporary folder owned by `uid` (mode 0700); removed with everything in
// it when the object goes. `mode` other than 0700 makes it a shared folder (for example 01777).
class UserFolder {
 public:
  explicit UserFolder(uid_t uid, mode_t mode = 0700);
  ~UserFolder();
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;
  const QString& Path() const { return m_path; }

 private:
  QString m_path;
};

// Runs this test executable's child role (args start with the role) as `uid` (group the same number, no
// supplementary groups) with exactly `env`; the exit code, -1 when it did not end within the bound, -2
// when it crashed. Without root rights the child runs as this user.
int RunChildAs(uid_t uid, const QStringList& args, const QProcessEnvironment& env, int boundMs = kChildBoundMs);

// Starts the child role as `uid` and returns at once (the child is killed when the object goes).
std::unique_ptr<QProcess> StartChildAs(uid_t uid, const QStringList& args, const QProcessEnvironment& env);

// Runs one test of this executable ("Suite.Name") as `uid` in a temporary folder that user owns; the exit
// code (0: the test passed), as RunChildAs. The test then runs as any test does, with folders of its own, and
// its waits bounded inside: by default this waits for its end (-1), however long a busy machine takes.
int RunTestAs(uid_t uid, const QString& testName, int boundMs = -1);

// A file or folder tree of the checkout put where every user may read it (beside the test program as other
// users start it), for a test run as another user, to whom the checkout may be closed. A file others may
// read gets a second name, else a copy; a folder is copied. The files `beside` go into the same folder under
// their own names (a program and the programs it runs from its own folder). Made once per path; empty when
// it cannot be made.
QString ShareWithOtherUsers(const QString& path, const QStringList& beside = {});

// For a test that root's rights would defeat (root writes read-only files): run as root, runs the current
// test again as kUserA, adds a failure when that run did not pass, and returns true (the caller returns);
// run as anyone else, returns false and the test goes on here. Root without setpriv fails the test.
//
//   if (testenv::RanAsOtherUserWhenRoot()) return;
bool RanAsOtherUserWhenRoot();

}  // namespace testenv
