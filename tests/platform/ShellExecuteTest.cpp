#include "platform/shell/Associations.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"

#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "ChildRoles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace {

// Writes the arguments it got (after the output file) as a JSON array, in one step.
TESTENV_CHILD_ROLE(recordArgs) {
  if (argc < 1) return 2;
  QJsonArray list;
  for (int i = 1; i < argc; ++i) list.append(QString::fromUtf8(argv[i]));
  list.append(QDir::currentPath());
  QSaveFile out(QString::fromLocal8Bit(argv[0]));
  if (!out.open(QIODevice::WriteOnly)) return 3;
  out.write(QJsonDocument(list).toJson());
  return out.commit() ? 0 : 4;
}

TESTENV_CHILD_ROLE(exitWith) { return argc > 0 ? std::atoi(argv[0]) : 0; }

TESTENV_CHILD_ROLE(sleepLong) {
  QThread::sleep(60);
  return 0;
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_drive = testenv::NewScratchFolder("drive");
    platform::fs::SetDrive(u'C', m_drive);
    m_out = m_drive + "/args.json";
    platform::shell::SetDesktopOpener(QString());
    QFile::remove(platform::MachineFolder() + "/associations");
  }
  void TearDown() override { platform::shell::SetDesktopOpener(QString()); }

  // The command line that starts this test program as the recording child.
  QString RecorderCommand() const {
    return platform::shell::QuoteArgument(CString(testenv::SelfPath())).qstr() + " --child recordArgs " +
           platform::shell::QuoteArgument(CString(m_out)).qstr();
  }

  void WriteAssociations(const QString& text) {
    QFile file(platform::MachineFolder() + "/associations");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }

  QString MakeFile(const QString& relative, const QByteArray& content = "x") {
    const QString path = m_drive + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }

  // Runs the call, waits for the started program and returns what the recorder got.
  QStringList RunAndRecord(SHELLEXECUTEINFO& info) {
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    EXPECT_TRUE(ShellExecuteEx(&info)) << platform::shell::ResultCode(info.hInstApp);
    if (!info.hProcess) return {};
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hProcess);
    return Recorded();
  }

  QStringList Recorded() const {
    QFile file(m_out);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(file.readAll()).array()) out << v.toString();
    return out;
  }

  QString m_drive;
  QString m_out;
};

TEST_F(ShellExecuteTest, ProgramGetsParametersAsListWithoutShell) {
  const CString parameters = CString("--child recordArgs ") + platform::shell::QuoteArgument(CString(m_out)) +
                             CString(" \"two words\" \"say \"\"hi\"\"\" $HOME;echo `id` \"a|b&&c>d\" *");
  const CString self(testenv::SelfPath());
  SHELLEXECUTEINFO info;
  info.lpVerb = u"open";
  info.lpFile = self;
  info.lpParameters = parameters;
  info.lpDirectory = u"C:\\";
  const QStringList got = RunAndRecord(info);
  ASSERT_EQ(got.size(), 7);
  EXPECT_EQ(got.mid(0, 6), (QStringList{"two words", "say \"hi\"", "$HOME;echo", "`id`", "a|b&&c>d", "*"}));
  EXPECT_EQ(QDir(got[6]).canonicalPath(), QDir(m_drive).canonicalPath());  // the given folder
  EXPECT_FALSE(QFile::exists(m_drive + "/d"));                               // no redirection happened
}

TEST_F(ShellExecuteTest, SplitDoesNotDependOnExistingFiles) {
  MakeFile("Program Files/App/file name.txt");
  const CString self(testenv::SelfPath());
  const CString parameters = CString("--child recordArgs ") + platform::shell::QuoteArgument(CString(m_out)) +
                             CString(" C:\\Program Files\\App\\file name.txt /x");
  SHELLEXECUTEINFO info;
  info.lpFile = self;
  info.lpParameters = parameters;
  const QStringList got = RunAndRecord(info);
  ASSERT_GE(got.size(), 4);
  EXPECT_EQ(got.mid(0, 4), (QStringList{"C:\\Program", "Files\\App\\file", "name.txt", "/x"}));
}

TEST_F(ShellExecuteTest, DocumentOpensWithTheMachinesAssociation) {
  const QString document = MakeFile("Data/my report.txt");
  WriteAssociations("# test machine\n[open]\n.TXT = " + RecorderCommand() + " --view \"%1\"\n[print]\n.txt = nothing\n");
  SHELLEXECUTEINFO info;
  info.lpVerb = u"open";
  info.lpFile = u"\"C:\\Data\\my report.txt\"";
  const QStringList got = RunAndRecord(info);
  ASSERT_GE(got.size(), 2);
  EXPECT_EQ(got[0], "--view");
  EXPECT_EQ(QFileInfo(got[1]).canonicalFilePath(), QFileInfo(document).canonicalFilePath());

  char16_t found[MAX_PATH];
  EXPECT_GT(platform::shell::ResultCode(FindExecutable(u"C:\\Data\\my report.txt", nullptr, found)), 32);
  EXPECT_EQ(QFileInfo(QString::fromUtf16(found)).canonicalFilePath(),
            QFileInfo(testenv::SelfPath()).canonicalFilePath());
}

// Lines written with carriage returns and line feeds read like plain ones; a carriage return inside a value
// stays in it instead of joining its neighbours into another command.
TEST_F(ShellExecuteTest, AssociationsAreReadAsWritten) {
  WriteAssociations("[open]\r\n.txt = viewer \"%1\"\r\n.pdf = C:\\k\rviewer \"%1\"\r\n");
  EXPECT_EQ(platform::shell::Associations::Lookup(CString(u".txt"), CString()).qstr(), "viewer \"%1\"");
  EXPECT_EQ(platform::shell::Associations::Lookup(CString(u".pdf"), CString(u"open")).qstr(), "C:\\k\rviewer \"%1\"");
}

TEST_F(ShellExecuteTest, DocumentWithoutAssociationGoesToTheDesktopOpener) {
  const QString document = MakeFile("Data/plan.xyz");
  platform::shell::SetDesktopOpener(RecorderCommand());
  SHELLEXECUTEINFO info;
  info.lpFile = u"C:\\Data\\plan.xyz";
  const QStringList got = RunAndRecord(info);
  ASSERT_GE(got.size(), 1);
  EXPECT_EQ(QFileInfo(got[0]).canonicalFilePath(), QFileInfo(document).canonicalFilePath());

  char16_t found[MAX_PATH];
  EXPECT_EQ(platform::shell::ResultCode(FindExecutable(u"C:\\Data\\plan.xyz", nullptr, found)), SE_ERR_NOASSOC);
}

// A bare program name comes from the absolute folders of PATH only: a program of that name in the current
// folder, or reached through an empty or relative PATH entry, is never started. A bare document name still
// opens from the current folder; a folder the caller names is searched as asked.
TEST_F(ShellExecuteTest, BareProgramNamesComeFromThePathOnly) {
  const QString cwd = testenv::NewScratchFolder("cwd");
  const QString bin = testenv::NewScratchFolder("bin");
  for (const QString& folder : {cwd, bin}) ASSERT_TRUE(QFile::link(testenv::SelfPath(), folder + "/probe-tool"));
  QFile(cwd + "/note.txt").open(QIODevice::WriteOnly);
  WriteAssociations("[open]\n.txt = " + RecorderCommand() + " --note \"%1\"\n");
  const QByteArray savedPath = qgetenv("PATH");
  const QString savedCwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(cwd));
  const CString parameters = CString("--child recordArgs ") + platform::shell::QuoteArgument(CString(m_out));
  struct Case {
    const char* what;
    QByteArray path;
    const char16_t* file;
    const char16_t* folder;
    bool runs;
  };
  const Case cases[] = {
      {"only in the current folder", "/usr/bin:/bin", u"probe-tool", nullptr, false},
      {"an empty PATH entry", ":/usr/bin", u"probe-tool", nullptr, false},
      {"a relative PATH entry", ".:/usr/bin", u"probe-tool", nullptr, false},
      {"in an absolute PATH folder", QFile::encodeName(bin) + ":/usr/bin", u"probe-tool", nullptr, true},
      {"a bare document name", "/usr/bin:/bin", u"note.txt", nullptr, true},
  };
  for (const Case& c : cases) {
    QFile::remove(m_out);
    qputenv("PATH", c.path);
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = c.file;
    const bool document = CString(c.file) == u"note.txt";
    info.lpParameters = document ? CString() : parameters;
    info.lpDirectory = c.folder;
    const BOOL started = ShellExecuteEx(&info);
    EXPECT_EQ(started != FALSE, c.runs) << c.what << " (code " << platform::shell::ResultCode(info.hInstApp) << ")";
    if (info.hProcess) {
      EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0) << c.what;
      CloseHandle(info.hProcess);
    }
    EXPECT_EQ(QFile::exists(m_out), c.runs) << c.what;
  }
  // The caller's own folder holding the program is searched as asked.
  ASSERT_TRUE(QFile::link(testenv::SelfPath(), m_drive + "/probe-tool"));
  QFile::remove(m_out);
  SHELLEXECUTEINFO info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = u"probe-tool";
  info.lpParameters = parameters;
  info.lpDirectory = u"C:\\";
  EXPECT_TRUE(ShellExecuteEx(&info));
  if (info.hProcess) {
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
  }
  EXPECT_TRUE(QFile::exists(m_out));
  qputenv("PATH", savedPath);
  QDir::setCurrent(savedCwd);
}

TEST_F(ShellExecuteTest, FailuresGiveTheirCodes) {
  MakeFile("Data/doc.abc");
  MakeFile("Data/doc.def");
  WriteAssociations(".def = C:\\missing\\viewer \"%1\"\n");
  platform::shell::SetDesktopOpener("no-such-opener-program-here");
  struct Case {
    const char16_t* verb;
    const char16_t* file;
    const char16_t* folder;
    int code;
    DWORD error;
  };
  const Case cases[] = {
      {u"open", u"C:\\Data\\missing.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {u"open", u"C:\\NoFolder\\x.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {u"open", u"Q:\\unmapped\\x.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {u"open", u"\\\\server\\share\\x.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {u"open", u"", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {u"open", u"C:\\Data\\doc.abc", u"C:\\NoFolder", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {u"open", u"C:\\Data\\doc.abc", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {u"print", u"C:\\Data\\doc.abc", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {u"open", u"C:\\Data\\doc.def", nullptr, SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
  };
  for (const Case& c : cases) {
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = c.verb;
    info.lpFile = c.file;
    info.lpDirectory = c.folder;
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteEx(&info)) << CString(c.file).ToUtf8();
    EXPECT_EQ(platform::shell::ResultCode(info.hInstApp), c.code) << CString(c.file).ToUtf8();
    EXPECT_EQ(GetLastError(), c.error) << CString(c.file).ToUtf8();
    EXPECT_EQ(info.hProcess, nullptr);
  }
  EXPECT_EQ(platform::shell::ResultCode(ShellExecute(nullptr, u"open", u"C:\\Data\\missing.exe", nullptr, nullptr,
                                                     1)),
            SE_ERR_FNF);
}

TEST_F(ShellExecuteTest, ProcessHandlesWaitGiveExitCodesAndTerminate) {
  const CString self(testenv::SelfPath());
  HANDLE exiting = nullptr;
  ASSERT_GT(platform::shell::StartProgram(self, {CString("--child"), CString("exitWith"), CString("7")}, CString(),
                                          &exiting),
            32);
  ASSERT_EQ(WaitForSingleObject(exiting, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(exiting, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_NE(GetProcessId(exiting), 0u);
  EXPECT_TRUE(CloseHandle(exiting));
  EXPECT_FALSE(GetExitCodeProcess(exiting, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HANDLE sleeping = nullptr;
  ASSERT_GT(platform::shell::StartProgram(self, {CString("--child"), CString("sleepLong")}, CString(), &sleeping), 32);
  EXPECT_EQ(WaitForSingleObject(sleeping, 50), WAIT_TIMEOUT);
  EXPECT_TRUE(GetExitCodeProcess(sleeping, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(sleeping, 42));
  ASSERT_EQ(WaitForSingleObject(sleeping, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(sleeping, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(TerminateProcess(sleeping, 1));
  CloseHandle(sleeping);

  const QString plain = MakeFile("Data/not-a-program.bin");
  ::chmod(QFile::encodeName(plain).constData(), 0644);
  EXPECT_EQ(platform::shell::StartProgram(CString("C:\\Data\\not-a-program.bin"), {}, CString(), nullptr),
            ERROR_BAD_FORMAT);
}

}  // namespace
