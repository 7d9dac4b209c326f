// Two frames created at once on one installation take turns on the layout: while "mtxHandleLayout" is held
// neither puts a layout file in place, and afterwards the second finds the layout the first wrote and
// localized, and writes nothing.

#include "frame/FrameHost.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestFiles.h"

#include "services/MtxHandle.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr const char16_t* kConfig = u"C:\\kn\\sa_pax\\defaults\\misc\\";
const CString kUserLayout = CString(kConfig) + u"default_SDIActiveBar.tb2";
const CString kSettings = CString(kConfig) + u"default_Corvane.ini";

}  // namespace

// A frame created on the installation whose drive C: folder is argv[0]; writes "<result> <existed> <saved>"
// into the file argv[1]. Its trace goes to the file argv[2]: the parent reads there when it asks for the
// layout mutex.
TESTENV_CHILD_ROLE(createFrameOn) {
  if (argc < 3) return 2;
  if (!std::freopen(argv[2], "w", stderr)) return 5;
  platform::SetTraceOn(true);
  frametest::FrameHost host("framechild");
  if (!host.created) return 3;
  platform::fs::SetDrive(u'C', QString::fromLocal8Bit(argv[0]));
  const int result = host.frame.OnCVCreate(1, 0, 1, 0, 1);
  const CMainFrame::LayoutSequenceRecord& record = host.frame.GetLayoutSequenceRecord();
  QFile report(QString::fromLocal8Bit(argv[1]));
  if (!report.open(QIODevice::WriteOnly)) return 4;
  report.write(QString("%1 %2 %3").arg(result).arg(record.existed).arg(record.saved ? 1 : 0).toUtf8());
  return 0;
}

namespace {

QString ReadReport(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

TEST(FrameCreationInstancesTest, TwoFramesCreatedAtOnceTakeTurnsOnTheLayout) {
  frametest::FrameHost host("framepair");
  ASSERT_TRUE(host.created);
  host.install.WriteAnsi(kSettings, "[INI_INDEX]\r\nIndex=114\r\n");
  ASSERT_TRUE(host.frame.DoesDefaultLayoutExist());
  const QString root = QDir::cleanPath(host.install.Native(u"C:\\"));
  const QString reports[] = {root + "/report1.txt", root + "/report2.txt"};

  CMtxHandle& mutexes = host.install.app.GetMtxHandle();
  ASSERT_TRUE(mutexes.CheckLayoutMutexUnLocked());
  const QString traces[] = {root + "/trace1.txt", root + "/trace2.txt"};
  testenv::ChildProcess first({"createFrameOn", root, reports[0], traces[0]}, QString(), 30000);
  testenv::ChildProcess second({"createFrameOn", root, reports[1], traces[1]}, QString(), 30000);
  // Both reach the layout work: each traces its request for the mutex before it waits. While the mutex is
  // held here neither gets into the work.
  for (const QString& trace : traces) {
    ASSERT_TRUE(testenv::WaitFor(
        [&] { return testenv::ReadTextFile(trace).contains("CMtxHandle::CheckLayoutMutexUnLocked()"); }, 30000))
        << trace.toStdString();
  }
  EXPECT_FALSE(host.install.Exists(kUserLayout)) << "no layout file put in place while the mutex is held";
  EXPECT_FALSE(QFile::exists(reports[0]));
  EXPECT_FALSE(QFile::exists(reports[1]));
  mutexes.ReleaseLayoutMutex(TRUE);

  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(second.Finish(), 0);
  QStringList results{ReadReport(reports[0]), ReadReport(reports[1])};
  results.sort();
  // "1 0 1": created, no layout before, saved; "1 1 0": created on the layout the other wrote, nothing saved.
  EXPECT_EQ(results, (QStringList{"1 0 1", "1 1 0"}));
  EXPECT_TRUE(host.install.Read(kUserLayout).contains("LZED:LOCALIZED;"));
}

}  // namespace
