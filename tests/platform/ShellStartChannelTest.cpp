// What a process hands to a program it starts goes over a channel only that program is given: the next start
// of this program with the offer's option gets it once; a start without the option, another program with it,
// and whatever the given program starts itself get no channel; the starter learns that the program took it.

#include "platform/shell/ProcessObject.h"
#include "platform/shell/Shell.h"
#include "platform/shell/StartChannel.h"
#include "platform/sync/Sync.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace start_channel = platform::shell::start_channel;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the channel it was started with, if any, starts a shell that writes the channel's variable and the
// descriptors it inherited, takes the payload and writes "given|payload" (or "none"), with "|inherited" when
// the shell got the channel too.
TESTENV_CHILD_ROLE(channelTaker) {
  if (argc < 2) return 2;
  const QByteArray channel = qgetenv(start_channel::EnvironmentName());
  start_channel::Adopt();
  const bool given = start_channel::Given();
  HANDLE shell = nullptr;
  const CString script = CString(u"echo \"x$") + CString(QString(start_channel::EnvironmentName())) +
                         u"\" > \"$1\"; ls /proc/self/fd >> \"$1\"";
  if (platform::shell::StartProgram(u"/bin/sh", {u"-c", script, u"sh", CString(QString::fromLocal8Bit(argv[1]))},
                                    CString(), &shell) <= 32) {
    return 3;
  }
  WaitForSingleObject(shell, testenv::kChildBoundMs);
  CloseHandle(shell);
  QByteArray payload;
  const bool taken = start_channel::Take(5000, &payload);
  QSaveFile out(QString::fromLocal8Bit(argv[0]));
  if (!out.open(QIODevice::WriteOnly)) return 4;
  out.write(given && taken ? "given|" + payload : QByteArray("none"));
  // The shell must not have inherited the channel.
  const QList<QByteArray> shellSaw = ReadAll(QString::fromLocal8Bit(argv[1])).split('\n');
  if (given && (shellSaw.value(0) != "x" || shellSaw.contains(channel))) out.write("|inherited");
  return out.commit() ? 0 : 4;
}

class StartChannelTest : public testing::Test {
 protected:
  void SetUp() override { folder = testenv::NewScratchFolder("startchannel"); }
  void TearDown() override { start_channel::Withdraw(); }
  // Starts `program` with `arguments` and waits for its end.
  static void Run(const QString& program, const std::vector<CString>& arguments) {
    HANDLE started = nullptr;
    ASSERT_GT(platform::shell::StartProgram(CString(program), arguments, CString(), &started), 32);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, testenv::kChildBoundMs));
    CloseHandle(started);
  }
  void RunTaker(const char* name, bool withOption) {
    std::vector<CString> arguments{u"--child", u"channelTaker", CString(folder + "/" + name),
                                   CString(folder + "/" + name + ".shell")};
    if (withOption) arguments.emplace_back(u"-LoginOnce");
    Run(testenv::SelfPath(), arguments);
  }
  QString folder;
};

TEST_F(StartChannelTest, OnlyTheNextStartOfThisProgramWithTheOptionTakesTheOfferOnce) {
  start_channel::Offer(QStringLiteral("loginonce"), "secret payload");
  EXPECT_EQ(start_channel::Poll(), start_channel::State::kOffered);

  RunTaker("without", false);
  EXPECT_EQ("none", ReadAll(folder + "/without").toStdString());
  Run("/bin/sh", {u"-c", u"echo \"x$CORVANE_START_CHANNEL\" > \"$1\"", u"-loginonce", CString(folder + "/other")});
  EXPECT_EQ("x\n", ReadAll(folder + "/other").toStdString()) << "another program with the option";
  EXPECT_EQ(start_channel::Poll(), start_channel::State::kOffered);

  RunTaker("with", true);
  EXPECT_EQ("given|secret payload", ReadAll(folder + "/with").toStdString());
  EXPECT_EQ(start_channel::Poll(), start_channel::State::kTaken);

  RunTaker("again", true);
  EXPECT_EQ("none", ReadAll(folder + "/again").toStdString()) << "taken once";
}

TEST_F(StartChannelTest, AWithdrawnOfferIsGivenToNobody) {
  start_channel::Offer(QStringLiteral("loginonce"), "secret payload");
  start_channel::Withdraw();
  EXPECT_EQ(start_channel::Poll(), start_channel::State::kNone);
  RunTaker("withdrawn", true);
  EXPECT_EQ("none", ReadAll(folder + "/withdrawn").toStdString());
}

}  // namespace
