// Two workplace processes log in and then log out at the same moment: their saving steps never overlap
// (the logout holds "mtxLogoutClean" around them), and a third process hears both logins and logouts.

#include "app/AppFixture.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestMainFrame.h"

#include "login/LoginHandler.h"
#include "platform/ui/WinApi.h"
#include "platform/fs/PathMap.h"
#include "substitutes/bar/BarControlFactory.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gmock/gmock.h>

#include <unistd.h>

namespace {

// How long each instance stays in its saving steps: long enough that two logouts started together would
// overlap without the mutex.
constexpr int kSavingMs = 400;

void AppendLine(const QString& file, const QString& line) {
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write((line + "\n").toUtf8());
}

bool WaitFor(const std::function<bool()>& done) {
  return platform::ui::ProcessEventsUntil(done, testenv::kChildBoundMs);
}

// Child: a workplace that logs in as OPERATOR, says so in the ready file, waits for the go file and logs out,
// noting in the log when its saving steps begin and end. Arguments: installation, log, ready file, go file,
// the folder of drive C:.
TESTENV_CHILD_ROLE(loginThenLogout) {
  if (argc < 5) return 2;
  const QString log = QString::fromLocal8Bit(argv[1]);
  const QString ready = QString::fromLocal8Bit(argv[2]);
  const QString go = QString::fromLocal8Bit(argv[3]);
  CNLSResourceLoader texts;
  texts.LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
  basesys::SetInstallationFolder(QString::fromLocal8Bit(argv[0]));
  platform::fs::SetDrive(u'C', QString::fromLocal8Bit(argv[4]));
  RegisterBaseSystemFactories();
  RegisterDisplayEngineFactories();
  RegisterListControlFactories();
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  const QString pid = QString::number(::getpid());
  int result = 0;
  {
    CCorvaneApp app;
    if (FAILED(app.CreateSingleton()) || FAILED(app.CreateTORMANCommunication()) || !app.CreateCommObjects() ||
        !app.CreateEABListComm()) {
      return 3;
    }
    testenv::TestMainFrame frame(app, CString(u"C:\\kn\\temp\\layout-") + CString(pid) + u".tb2");
    app.CreateViews(CCorvaneApp::kCreateListViews);
    auto* handler = new CLoginHandler(app);
    app.m_loginHandler = handler;
    // Nobody answers a role choice here: the session keeps its own role.
    handler->m_roleSelector = [](const std::vector<CString>&, CString&) -> INT_PTR { return IDOK; };
    if (handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Op-pass1", u"", nullptr, FALSE, FALSE, TRUE, 0) != S_OK) {
      return 4;
    }
    // The first and the last recorded call inside the saving steps mark their begin and end.
    frame.observer = [&](const CString& call) {
      if (call == CString(u"DoTheViewConfigSaving")) {
        AppendLine(log, QString("begin %1 %2").arg(pid).arg(QDateTime::currentMSecsSinceEpoch()));
        QThread::msleep(kSavingMs);
      } else if (call == CString(u"ShadowLayoutFiles")) {
        AppendLine(log, QString("end %1 %2").arg(pid).arg(QDateTime::currentMSecsSinceEpoch()));
      }
    };
    QFile(ready).open(QIODevice::WriteOnly);
    if (!WaitFor([&] { return QFile::exists(go); })) return 5;
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    result = app.IsUserLoggedIn() ? 6 : 0;
    platform::ui::PumpMessages();
  }
  return result;
}

class LogoutTwoInstancesTest : public apptest::AppTest {};

TEST_F(LogoutTwoInstancesTest, SavingStepsNeverOverlapAndTheOtherInstancesHearTheLoginsAndLogouts) {
  // This process is the instance that listens.
  testenv::TestMainFrame listener(*app, u"C:\\kn\\temp\\listener.tb2");
  const QString folder = testenv::NewScratchFolder("two");
  const QString log = folder + "/saving.log";
  const QString go = folder + "/go";
  const QStringList ready{folder + "/ready1", folder + "/ready2"};
  const int boundMs = 4 * testenv::kChildBoundMs;
  const QString drive = QFileInfo(installation).path() + "/drive_c";
  testenv::ChildProcess first({"loginThenLogout", installation, log, ready[0], go, drive}, QString(), boundMs);
  testenv::ChildProcess second({"loginThenLogout", installation, log, ready[1], go, drive}, QString(), boundMs);
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(ready[0]) && QFile::exists(ready[1]); }))
      << "both instances logged in";
  QFile(go).open(QIODevice::WriteOnly);
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(second.Finish(), 0);

  // Each instance's saving steps, as [begin, end]; one after the other.
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::map<QString, std::pair<qint64, qint64>> spans;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(' ');
    ASSERT_EQ(parts.size(), 3);
    auto& span = spans[parts[1]];
    (parts[0] == "begin" ? span.first : span.second) = parts[2].toLongLong();
  }
  ASSERT_EQ(spans.size(), 2u);
  std::vector<std::pair<qint64, qint64>> ordered;
  for (const auto& entry : spans) ordered.push_back(entry.second);
  std::sort(ordered.begin(), ordered.end());
  EXPECT_GE(ordered[0].second - ordered[0].first, kSavingMs);
  EXPECT_LE(ordered[0].second, ordered[1].first) << "the second instance saved while the first was saving";

  const auto count = [&](const char16_t* name) {
    const auto names = listener.ReceivedNames();
    return std::count(names.begin(), names.end(), CString(name));
  };
  EXPECT_TRUE(WaitFor([&] {
    platform::ui::PumpMessages();
    return count(u"SkylUserLogsIn") == 2 && count(u"SkylUserLogsOut") == 2;
  })) << count(u"SkylUserLogsIn") << " logins, " << count(u"SkylUserLogsOut") << " logouts heard";
  for (const auto& received : listener.received) {
    if (received.name == CString(u"SkylUserLogsOut")) {
      EXPECT_EQ(received.lParam, 1) << "the application left";
    }
  }
}

}  // namespace
