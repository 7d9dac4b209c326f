// The display control's error log: the entry's lines (line breaks inside texts kept on their line), where
// trimming cuts, trimming through the copy, the named mutex (dropped entry without it, an abandoned one given
// back), and two processes writing at once: entries never interleave and trimming keeps whole entries.

#include "view/DisplayErrorLog.h"

#include "services/MtxHandle.h"
#include "platform/fs/PathMap.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using testenv::ChildProcess;

constexpr DWORD kShortWait = 200;
constexpr int kBound = 10000;
const CString kTemp(u"C:\\kn\\temp\\");
const QByteArray kSeparator = QByteArray(100, '-') + '\n';

CDisplayErrorLog::Entry MakeEntry(const CString& message, LONG code = 7) {
  CDisplayErrorLog::Entry entry;
  entry.message = message;
  entry.severity = 2;
  entry.code = code;
  entry.why = u"why";
  entry.where = u"where";
  return entry;
}

QString Native(const CString& path) { return platform::fs::ToNative(path); }

QByteArray ReadFile(const CString& path) {
  QFile file(Native(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Maps C: to `root` (a child gets the same folder as its parent).
void MapDrive(const QString& root) {
  QDir().mkpath(root + "/kn/temp");
  platform::fs::SetDrive(u'C', root);
}

// The entries of a log: the texts between separator lines (the first one may lack its separator).
std::vector<QByteArray> Entries(const QByteArray& log) {
  std::vector<QByteArray> entries;
  int start = log.startsWith(kSeparator) ? kSeparator.size() : 0;
  while (start < log.size()) {
    int next = log.indexOf(kSeparator, start);
    while (next > 0 && log[next - 1] != '\n') next = log.indexOf(kSeparator, next + 1);
    if (next < 0) next = log.size();
    entries.push_back(log.mid(start, next - start));
    start = next + kSeparator.size();
  }
  return entries;
}

// An entry written by this file's writers: time line, the four fields, msg.
bool IsWholeEntry(const QByteArray& entry) {
  static const QRegularExpression shape(
      "^-{35} \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d -{35}\nseverity=2\ncode=\\d+\nwhy=why\nwhere=where\nmsg=[^\n]*\n$");
  return shape.match(QString::fromUtf8(entry)).hasMatch();
}

class DisplayErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::NewScratchFolder("drive");
    MapDrive(root);
  }
  QString root;
  CDisplayErrorLog log{kTemp};
};

TEST_F(DisplayErrorLogTest, AnEntryIsSevenLinesWithLineBreaksKeptInsideTheirLine) {
  const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 3));
  CDisplayErrorLog::Entry entry = MakeEntry(u"two\nlines\r\nand a\rreturn", -5);
  entry.why = u"forged\n" + CString(QString(100, QLatin1Char('-')));
  entry.where.Empty();
  const QByteArray text = CDisplayErrorLog::FormatEntry(entry, at);
  EXPECT_EQ(text, kSeparator + QByteArray(35, '-') + " 2024-03-09 07:05:03 " + QByteArray(35, '-') +
                      "\nseverity=2\ncode=-5\nwhy=forged\\n" + QByteArray(100, '-') +
                      "\nwhere=\nmsg=two\\nlines\\nand a\\nreturn\n");
  EXPECT_EQ(CDisplayErrorLog::FormatEntry(MakeEntry(u""), QDateTime()).count('\n'), 6) << "no time line";

  ASSERT_TRUE(log.Append(entry, at));
  EXPECT_EQ(ReadFile(kTemp + u"cverrors.txt"), text) << "first report: the log is created";
  ASSERT_TRUE(log.Append(MakeEntry(u"second"), at));
  EXPECT_EQ(Entries(ReadFile(kTemp + u"cverrors.txt")).size(), 2u);
}

TEST_F(DisplayErrorLogTest, TrimmingStartsAfterTheFirstSeparatorThatLeavesAtMostOneMegabyte) {
  const qint64 max = CDisplayErrorLog::kMaxSize;
  auto entry = [&](char c) { return kSeparator + QByteArray(400 * 1024, c) + '\n'; };
  struct Case {
    const char* name;
    QByteArray log;
    qint64 offset;
  } cases[] = {
      {"not over", entry('a') + entry('b'), -1},
      {"exactly the limit", QByteArray(max, 'x'), -1},
      {"three of 400 KiB", entry('a') + entry('b') + entry('c'), entry('a').size() + kSeparator.size()},
      {"one entry over the limit", entry('a') + kSeparator + QByteArray(max + 10, 'z') + '\n',
       entry('a').size() + kSeparator.size()},
      {"no separator", QByteArray(max + 10, 'y'), -1},
      {"separator only inside a line", QByteArray(10, 'q') + kSeparator + QByteArray(max, 'y'), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CDisplayErrorLog::TrimOffset(c.log), c.offset) << c.name;
}

TEST_F(DisplayErrorLogTest, AnAppendOverTheLimitKeepsWholeEntriesAndReplacesTheLog) {
  const QDateTime at(QDate(2024, 1, 2), QTime(3, 4, 5));
  const CString filler(QString(300 * 1024, QLatin1Char('f')));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(log.Append(MakeEntry(filler, i), at));
  const qint64 before = ReadFile(kTemp + u"cverrors.txt").size();
  ASSERT_LT(before, CDisplayErrorLog::kMaxSize);
  ASSERT_TRUE(log.Append(MakeEntry(filler, 3), at));

  const QByteArray trimmed = ReadFile(kTemp + u"cverrors.txt");
  EXPECT_LE(trimmed.size(), CDisplayErrorLog::kMaxSize);
  EXPECT_FALSE(trimmed.startsWith(kSeparator)) << "the kept part starts with the time line of its oldest entry";
  const std::vector<QByteArray> entries = Entries(trimmed);
  ASSERT_EQ(entries.size(), 3u);
  for (const QByteArray& e : entries) EXPECT_TRUE(IsWholeEntry(e));
  EXPECT_TRUE(entries.front().contains("code=1\n")) << "the oldest entry went";
  EXPECT_FALSE(QFile::exists(Native(kTemp + u"~cverrors.txt"))) << "the copy replaced the log";

  // A single entry larger than the limit: the newest entry stays, the log is not emptied.
  ASSERT_TRUE(log.Append(MakeEntry(CString(QString(1100 * 1024, QLatin1Char('g'))), 9), at));
  const std::vector<QByteArray> big = Entries(ReadFile(kTemp + u"cverrors.txt"));
  ASSERT_EQ(big.size(), 1u);
  EXPECT_TRUE(big.front().contains("code=9\n"));
}

TEST_F(DisplayErrorLogTest, ALogThatCannotBeWrittenDropsTheEntry) {
  platform::fs::SetDrive(u'C', root + "/missing-drive");
  EXPECT_FALSE(log.Append(MakeEntry(u"lost"), QDateTime::currentDateTime()));
}

// ---- the named mutex and two processes ------------------------------------------------------------------

// Holds "mtxWriteErrorLog" and reports through <ready> until killed.
TESTENV_CHILD_ROLE(holdErrorLog) {
  if (argc < 1) return 90;
  CMtxHandle mutexes(kBound);
  if (!mutexes.CheckWriteErrorLogMutexUnLocked()) return 91;
  QFile ready(QString::fromLocal8Bit(argv[0]));
  ready.open(QIODevice::WriteOnly);
  ready.close();
  QThread::msleep(6 * kBound);
  return 0;
}

// Writes <count> entries of <size> characters tagged <tag> through the mutex; starts when <go> exists.
TESTENV_CHILD_ROLE(writeErrorLog) {
  if (argc < 5) return 90;
  MapDrive(QString::fromLocal8Bit(argv[0]));
  const QString tag = QString::fromLocal8Bit(argv[1]);
  const int count = atoi(argv[2]);
  const int size = atoi(argv[3]);
  if (!testenv::WaitForFile(QString::fromLocal8Bit(argv[4]), kBound)) return 91;
  CMtxHandle mutexes;
  CDisplayErrorLog log(kTemp);
  for (int i = 0; i < count; ++i) {
    const CString message(tag + QString::number(i) + ":" + QString(size, tag.at(0)));
    if (!log.Report(mutexes, MakeEntry(message, i))) return 92;
  }
  return 0;
}

TEST_F(DisplayErrorLogTest, WithoutTheMutexTheEntryIsDroppedAndAnAbandonedMutexIsGivenBack) {
  const QString ready = testenv::NewScratchFolder("hold") + "/ready";
  auto holder = std::make_unique<ChildProcess>(QStringList{"holdErrorLog", ready});
  ASSERT_TRUE(testenv::WaitForFile(ready, kBound));
  CMtxHandle mutexes(kShortWait);
  EXPECT_FALSE(log.Report(mutexes, MakeEntry(u"held")));
  EXPECT_EQ(ReadFile(kTemp + u"cverrors.txt"), QByteArray("<missing>"));
  holder->Kill();
  holder.reset();
  EXPECT_FALSE(log.Report(mutexes, MakeEntry(u"abandoned"))) << "the dead holder's entry may be half written";
  EXPECT_TRUE(log.Report(mutexes, MakeEntry(u"written"))) << "the abandoned mutex was given back";
  const std::vector<QByteArray> entries = Entries(ReadFile(kTemp + u"cverrors.txt"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries.front().contains("msg=written\n"));
  CMtxHandle other(kShortWait);
  EXPECT_TRUE(other.CheckWriteErrorLogMutexUnLocked()) << "nothing stays owned";
  other.ReleaseWriteErrorLogMutex(TRUE);
}

TEST_F(DisplayErrorLogTest, TwoProcessesWritingAtOnceNeverInterleaveAndTrimmingKeepsWholeEntries) {
  constexpr int kCount = 30;
  // Each writer's entries as found in the log, in log order; false when an entry is not whole or mixes texts.
  auto read = [](std::map<char, std::vector<int>>& numbers) {
    const std::vector<QByteArray> entries = Entries(ReadFile(kTemp + u"cverrors.txt"));
    for (const QByteArray& entry : entries) {
      if (!IsWholeEntry(entry)) return false;
      const int msg = entry.indexOf("msg=") + 4;
      const char tag = entry[msg];
      const int size = entry.size() - msg - 1 - (entry.indexOf(':', msg) - msg + 1);
      if (entry.count(tag) != size + 1) return false;
      numbers[tag].push_back(entry.mid(msg + 1, entry.indexOf(':', msg) - msg - 1).toInt());
    }
    return true;
  };
  auto write = [this](int size) {
    const QString go = testenv::NewScratchFolder("go") + "/go";
    ChildProcess a({"writeErrorLog", root, "A", QString::number(kCount), QString::number(size), go});
    ChildProcess b({"writeErrorLog", root, "B", QString::number(kCount), QString::number(size), go});
    QFile start(go);
    start.open(QIODevice::WriteOnly);
    start.close();
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(b.Finish(), 0);
  };
  std::vector<int> all(kCount);
  for (int i = 0; i < kCount; ++i) all[i] = i;

  // Below the limit every entry of both stays, whole and in each writer's order.
  write(8 * 1024);
  std::map<char, std::vector<int>> small;
  ASSERT_TRUE(read(small));
  EXPECT_EQ(small['A'], all);
  EXPECT_EQ(small['B'], all);

  // Far over it the log is trimmed between entries while both write.
  QFile::remove(Native(kTemp + u"cverrors.txt"));
  write(60 * 1024);
  EXPECT_LE(ReadFile(kTemp + u"cverrors.txt").size(), CDisplayErrorLog::kMaxSize);
  std::map<char, std::vector<int>> large;
  ASSERT_TRUE(read(large));
  ASSERT_GE(large['A'].size() + large['B'].size(), 10u) << "about 1 MiB of 60 KiB entries";
  for (auto& [tag, numbers] : large) {
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << tag;
    // What is kept of a writer is its newest entries.
    if (!numbers.empty()) {
      EXPECT_EQ(numbers.back(), kCount - 1) << tag;
    }
  }
}

}  // namespace
