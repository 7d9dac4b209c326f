// Debugger output reaches standard error only while somebody reads it: with tracing off, no CORVANE_TRACE
// and no debugger attached nothing is written; the environment, tracing or an attached tracer let it pass.

#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"

#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

// Named: the test files of a folder are compiled together.
namespace debuggeroutput {

// CORVANE_TRACE and the trace switch as a test sets them; the test program's own come back afterwards.
class TraceSettings {
 public:
  TraceSettings() : m_env(qgetenv("CORVANE_TRACE")), m_hadEnv(qEnvironmentVariableIsSet("CORVANE_TRACE")),
                    m_on(platform::IsTraceOn()) {}
  ~TraceSettings() {
    if (m_hadEnv) qputenv("CORVANE_TRACE", m_env);
    else qunsetenv("CORVANE_TRACE");
    platform::SetTraceOn(m_on);
  }
  void Set(bool env, bool on) {
    if (env) qputenv("CORVANE_TRACE", "1");
    else qunsetenv("CORVANE_TRACE");
    platform::SetTraceOn(on);
  }

 private:
  QByteArray m_env;
  bool m_hadEnv;
  bool m_on;
};

TEST(DebuggerOutput, IsWrittenOnlyWhileSomebodyReadsIt) {
  struct Case {
    const char* name;
    bool env;
    bool traceOn;
    bool written;
  };
  const Case cases[] = {
      {"nobody reads it", false, false, false},
      {"CORVANE_TRACE", true, false, true},
      {"tracing on", false, true, true},
  };
  TraceSettings settings;
  const QString line = QString("[%1] Skyt: a line\n").arg(::getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Set(c.env, c.traceOn);
    EXPECT_EQ(platform::IsDebuggerOutputRead(), c.written);
    testenv::StderrCapture capture;
    platform::OutputDebuggerText("Skyt: a line\n");
    EXPECT_EQ(capture.Text(), c.written ? line : QString());
  }
}

// A child that asks its parent to trace it has a debugger attached, whatever the trace settings say.
TEST(DebuggerOutput, IsReadWhileADebuggerIsAttached) {
  TraceSettings settings;
  settings.Set(false, false);
  ASSERT_FALSE(platform::IsDebuggerOutputRead()) << "this test program runs under a debugger";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::_exit(platform::IsDebuggerOutputRead() ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "tracing a child is refused here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the attached tracer went unseen";
}

// The values of the program's login ranges are written by no trace line, whichever prints them and in
// whatever form the program has them: in another letter case (the base system's user name), as the argument
// of a request text, or as a path's file name. The password is given to no trace line; other texts, and
// another command line than the program's own, are traced as they stand.
TEST(HiddenTraceValues, TheProgramsLoginRangeValuesAreWrittenByNoTraceLine) {
  TraceSettings settings;
  settings.Set(false, true);
  static char program[] = "corvane", login[] = "-login", list[] = "EVENTLIST", preset[] = "Sec7pw",
              user[] = "OPERATOR", password[] = "Op-pass1", display[] = "C:\\kn\\PICT\\Sec8.v", application[] = "DEMO";
  static char* argv[] = {program, login, list, preset, user, password, display, application, nullptr};
  CCommandLineInfo other;
  platform::ui::ParseCommandLine(other, {u"-login", u"EVENTLIST", u"Sec9pw", u"ENGINEER"});
  platform::ui::SetProgramArguments(8, argv);
  CCommandLineInfo info;
  platform::ui::ParseProgramCommandLine(info);
  platform::ui::SetProgramArguments(0, nullptr);
  const struct {
    const char16_t* argument;
    const char16_t* traced;
  } cases[] = {
      {u"Sec7pw", u"<hidden>"},
      {u"operator", u"<hidden>"},
      {u"EVENTLIST Sec7pw", u"EVENTLIST <hidden>"},
      {u"C:\\kn\\PICT\\Sec8.v", u"<hidden>"},
      {u"\\kn\\apl\\DEMO\\PICT\\sec8.v", u"\\kn\\apl\\DEMO\\PICT\\<hidden>"},
      {u"DEMO", u"<hidden>"},
      // A display with its zoom rectangle, or with the blank that joins it to an empty one.
      {u"C:\\kn\\PICT\\Sec8.v -ll:1,2 -ur:3,4", u"<hidden> -ll:1,2 -ur:3,4"},
      {u"\\kn\\apl\\DEMO\\PICT\\Sec8.v ", u"\\kn\\apl\\DEMO\\PICT\\<hidden>"},
      {u"Sec8.v -ll:1,2 -ur:3,4", u"<hidden> -ll:1,2 -ur:3,4"},
      {u"bay8.v -ll:1,2 -ur:3,4", u"bay8.v -ll:1,2 -ur:3,4"},
      {u"EVENTLIST", u"EVENTLIST"},
      {u"DEMO1", u"DEMO1"},
      {u"", u""},
      {u"Sec9pw", u"Sec9pw"},
      {u"ENGINEER", u"ENGINEER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.argument).ToUtf8());
    testenv::StderrCapture capture;
    TRACE(u"Skyt: [%s] %d\n", CString(c.argument), 7);
    EXPECT_EQ(capture.Text(), QString("[%1] Skyt: [%2] 7\n").arg(::getpid()).arg(QString::fromUtf16(c.traced)));
  }
  platform::ForgetHiddenTraceValues();
  testenv::StderrCapture capture;
  TRACE(u"%s", CString(u"Sec7pw"));
  EXPECT_EQ(capture.Text(), QString("[%1] Sec7pw\n").arg(::getpid()));
}

}  // namespace debuggeroutput
