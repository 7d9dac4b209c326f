// Two workplaces at once: a child process publishes a band into the project layout file and takes it back
// again, over and over (so the file keeps appearing for the first time), while this process synchronises
// its user's bar with that file at each "login". The reader sees the old or the new band, or none, but never
// the publisher's whole layout.

#include "LayoutFixture.h"

#include "platform/fs/PathMap.h"
#include "substitutes/bar/BarControlFactory.h"
#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

namespace {

using namespace layouttest;

constexpr int kBoundMs = 20000;

QByteArray PublisherLayout(bool second) {
  LayoutText layout;
  layout.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  layout.Band("miFile", 2).Tool(2, "tOpen");
  layout.Band("tbPrivate1", 0).Tool(3, "tPrivate1");
  layout.Band("tbPub", 0);
  if (second)
    layout.Tool(20, "pB1");
  else
    layout.Tool(10, "pA1").Tool(11, "pA2");
  layout.Band("tbPrivate2", 0).Tool(4, "tPrivate2");
  return layout.Text();
}

// argv: the scratch drive's folder, the file that asks it to stop, the file it reports its rounds in.
TESTENV_CHILD_ROLE(publishInALoop) {
  if (argc < 3) return 90;
  platform::fs::SetDrive(u'C', QString::fromLocal8Bit(argv[0]));
  testenv::FakeAppServices app;
  SetAppServices(&app);
  RegisterBarControlFactories();
  CMainFrame frame;
  RECT rect{0, 0, 800, 600};
  if (!frame.Create(nullptr, u"publisher", WS_OVERLAPPEDWINDOW, rect, nullptr, 0)) return 91;
  if (!frame.CreateActBarControl(&frame, nullptr, TRUE)) return 92;
  frame.m_pActiveBar = frame.GetActBarPtr();
  frame.m_dwSavingLayoutMutexWait = 2000;
  const CString layoutFile = u"C:\\kn\\temp\\publisher.tb2";
  const QString stop = QString::fromLocal8Bit(argv[1]);
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + kBoundMs;
  int rounds = 0;
  for (; !QFile::exists(stop) && QDateTime::currentMSecsSinceEpoch() < until; ++rounds) {
    QFile file(platform::fs::ToNative(layoutFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(PublisherLayout(rounds % 2 == 1)) < 0) return 93;
    file.close();
    frame.GetActBarPtr()->LoadLayout(u"", COleVariant(layoutFile), 1);
    COleDispatchDriver band(frame.FindBand(u"tbPub", frame.GetActBarPtr()));
    // First publication (the file is new), a second one (it is replaced), then back to the user (the
    // emptied file goes); the band stays published a moment each time so that the reader finds it.
    if (!frame.SetAsXXXSpecificLayout(&frame, band, 1, kPrjFile, CString())) return 94;
    QThread::msleep(5);
    if (!frame.SetAsXXXSpecificLayout(&frame, band, 1, kPrjFile, CString())) return 95;
    QThread::msleep(5);
    if (!frame.SetAsXXXSpecificLayout(&frame, band, 0, kPrjFile, CString())) return 96;
  }
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[2]), QString::number(rounds));
  frame.GetActBarPtr()->DestroyWindow();
  frame.DestroyWindow();
  SetAppServices(nullptr);
  return 0;
}

class LayoutPublishConcurrencyTest : public LayoutFixture {
 protected:
  LayoutPublishConcurrencyTest() : LayoutFixture("concurrent") {}
};

TEST_F(LayoutPublishConcurrencyTest, AReaderSeesTheOldOrTheNewBandButNeverThePublishersWholeLayout) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  user.Band("miFile", 2).Tool(2, "tOpen");
  user.Band("tbMain", 0).Tool(5, "tMain");
  const QString folder = testenv::NewScratchFolder("rounds");
  const QString stop = folder + "/stop";
  const QString rounds = folder + "/rounds";
  testenv::ChildProcess publisher({"publishInALoop", m_host.install.Native(u"C:"), stop, rounds}, QString(),
                                  kBoundMs + 5000);

  // The reader keeps its bar between synchronisations, as one login after another would.
  LoadUser(user);
  int syncs = 0, seen = 0;
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + kBoundMs;
  while ((seen < 20 || syncs < 500) && QDateTime::currentMSecsSinceEpoch() < until) {
    CLayoutHandling::SyncReport report;
    BOOL loaded = FALSE;
    Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), report, kPrjFile, CString(), loaded);
    ++syncs;
    const QStringList bands = BandNames(User());
    ASSERT_FALSE(bands.contains("tbPrivate1") || bands.contains("tbPrivate2"))
        << "the publisher's whole layout reached the file: " << bands.join(",").toStdString();
    if (report.prjToolbarsAdded.empty() && report.prjToolbarsUpdated.empty()) continue;
    ++seen;
    const QStringList tools = ToolNames(UserBand("tbPub"));
    EXPECT_TRUE(tools == (QStringList{"pA1", "pA2"}) || tools == QStringList{"pB1"}) << tools.join(",").toStdString();
    EXPECT_EQ(bands, (QStringList{"Menu Bar", "miFile", "tbMain", "tbPub"}));
  }
  testenv::WriteTextFileAtomic(stop, "stop");
  EXPECT_EQ(publisher.Finish(), 0);
  EXPECT_GE(seen, 1) << "the published band was never there to see in " << syncs << " synchronisations";
  QFile roundsFile(rounds);
  ASSERT_TRUE(roundsFile.open(QIODevice::ReadOnly));
  EXPECT_GT(roundsFile.readAll().toInt(), 1);
}

}  // namespace
