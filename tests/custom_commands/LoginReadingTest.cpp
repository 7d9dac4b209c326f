// One reading of the -login command line: the parse's login values and display, the arguments the program's
// first step and the first stage take out of the argument vector, and the arguments a stored open-display
// command drops, for the same forms. What any of them hides, the parse never shows as a login value or
// display name, and the others never leave behind.

#include "app/CmdLine.h"
#include "custom_commands/NewInstanceOptions.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/LoginSecrets.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The arguments that one of the two wipes (the first step's or the first stage's) left empty.
QStringList EmptiedBy(const QStringList& arguments, bool firstStage) {
  std::vector<std::string> texts{"corvane"};
  for (const QString& argument : arguments) texts.push_back(argument.toStdString());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());
  if (firstStage) {
    const char* failed = nullptr;
    const int fd = platform::ui::SealLoginSecrets(argc, argv.data(), &failed);
    EXPECT_EQ(nullptr, failed);
    if (fd >= 0) ::close(fd);
  } else {
    platform::ui::WipeLoginSecrets(argc, argv.data());
    platform::ui::ForgetWipedArguments();
  }
  QStringList emptied;
  for (int i = 1; i < argc; ++i) {
    if (argv[static_cast<std::size_t>(i)][0] == '\0') emptied << arguments[i - 1];
  }
  return emptied;
}

TEST(LoginReading, TheParseTheWipesAndTheStoredCommandsReadEveryFormAlike) {
  const struct {
    QStringList arguments;
    const char16_t* user;
    const char16_t* password;
    const char16_t* application;
    const char16_t* role;
    const char16_t* display;  // the start display, or "process" for the process display
    QStringList hidden;
    bool refused = false;
  } forms[] = {
      {{"-login", "OPERATOR", "Operator-1", "DEMO"}, u"OPERATOR", u"Operator-1", u"DEMO", u"", u"", {"Operator-1"}},
      {{"-login", "station.v", "OPERATOR", "Operator-1", "DEMO"}, u"OPERATOR", u"Operator-1", u"DEMO", u"",
       u"station.v", {"Operator-1"}},
      {{"-login", "EVENTLIST", "Preset", "U", "P", "DEMO", "SHIFT"}, u"U", u"P", u"DEMO", u"SHIFT", u"EVENTLIST",
       {"P"}},
      // By the position rule the value right after a list keyword is its preconfiguration.
      {{"-login", "EVENTLIST", "U", "P", "DEMO"}, u"", u"", u"P", u"", u"EVENTLIST", {"DEMO"}},
      {{"-login", "process", "U", "P", "DEMO", "bay2.v"}, u"U", u"P", u"DEMO", u"", u"bay2.v", {"P"}},
      {{"-login", "DEMO", "C:\\kn\\apl\\DEMO\\PICT\\bay1.v"}, u"", u"", u"DEMO", u"",
       u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", {"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"}},
      {{"-login", "DEMO", "-topmost", "eventlist"}, u"", u"", u"DEMO", u"", u"eventlist", {"-topmost", "eventlist"}},
      {{"-login", "DEMO", "Process"}, u"", u"", u"DEMO", u"", u"process", {"Process"}},
      {{"-login", "DEMO", "Sec7ret"}, u"", u"", u"DEMO", u"", u"", {"Sec7ret"}},
      {{"-login", "DEMO"}, u"", u"", u"DEMO", u"", u"", {}},
      {{"-login", "U", "-windowname:W1", "Sec9.v", "DEMO"}, u"U", u"Sec9.v", u"DEMO", u"", u"",
       {"-windowname:W1", "Sec9.v"}},
      {{"-topmost", "-login", "-pid", "U", "EVENTLIST", "Preset"}, u"U", u"EVENTLIST", u"Preset", u"", u"",
       {"EVENTLIST"}},
      {{"-login", "U", "process", "DEMO"}, u"U", u"process", u"DEMO", u"", u"", {"process"}},
      {{"-login", "U", "P", "DEMO", "SHIFT", "plant.v"}, u"U", u"P", u"DEMO", u"SHIFT", u"plant.v", {"P"}},
      {{"-login", "U", "P", "A", "-login", "V", "Q"}, u"U", u"P", u"A", u"V", u"", {"P", "Q"}},
      {{"-setlogin", "S", "-login", "plant.v", "U", "P", "A"}, u"U", u"P", u"A", u"", u"plant.v", {"P"}},
      {{"-login", "U", "-Sec10"}, u"", u"", u"U", u"", u"", {"-Sec10"}, true},
      {{"/LOGIN", "U", "/Sec10", "-topmost"}, u"", u"", u"U", u"", u"", {"/Sec10", "-topmost"}, true},
      {{"-login:OPERATOR", "Sec18ret", "-pid", "DEMO"}, u"", u"", u"", u"", u"",
       {"-login:OPERATOR", "Sec18ret", "-pid", "DEMO"}, true},
      {{"plant.v", "-setlogin", "U", "DEMO", "-loginX", "P"}, u"", u"", u"", u"", u"plant.v", {"-loginX", "P"}, true},
  };
  for (const auto& form : forms) {
    const std::string what = form.arguments.join(' ').toStdString();
    SCOPED_TRACE(what);
    std::vector<CString> arguments;
    for (const QString& argument : form.arguments) arguments.emplace_back(argument);

    CCmdLine parsed;
    platform::ui::ParseCommandLine(parsed, arguments);
    EXPECT_EQ(CString(form.user), parsed.GetLoginUserName());
    EXPECT_EQ(CString(form.password), parsed.GetLoginPassword());
    EXPECT_EQ(CString(form.application), parsed.GetLoginApplication());
    EXPECT_EQ(CString(form.role), parsed.GetLoginRole());
    const CString display = parsed.GetStartDisplay().IsEmpty() && parsed.m_processDisplay ? CString(u"process")
                                                                                            : parsed.GetStartDisplay();
    EXPECT_EQ(CString(form.display), display);
    EXPECT_EQ(form.refused, parsed.GetRefusedCombination() == CCmdLine::kParseError);

    EXPECT_EQ(form.hidden, EmptiedBy(form.arguments, false)) << "the first step";
    EXPECT_EQ(form.hidden, EmptiedBy(form.arguments, true)) << "the first stage";

    QStringList quoted;
    for (const QString& argument : form.arguments) quoted << platform::shell::QuoteArgument(argument).qstr();
    const CString options = NewInstanceOptions(u"PROCESS_GRAPHICS", u"C:\\pict\\start.v", 1, u"", u"", quoted.join(' '), 0);
    for (const CString& argument : platform::shell::SplitArguments(options)) {
      EXPECT_FALSE(form.hidden.contains(argument.qstr())) << "a stored command hands on " << argument.ToUtf8();
    }
  }
}

}  // namespace
