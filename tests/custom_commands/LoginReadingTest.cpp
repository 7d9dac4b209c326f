// One reading of the login ranges of a command line: the parse's login values and display, the arguments the
// program's first step and the first stage take out of the argument vector, and the arguments a stored
// open-display command drops, for the same forms. What the wipes take out, a stored command never hands on.

#include "app/CmdLine.h"
#include "custom_commands/NewInstanceOptions.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/LoginSecrets.h"

#include <gmock/gmock.h>

#include <QStringList>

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
    const char16_t* named = u"";  // the mistyped login option as the usage text names it
  } forms[] = {
      {{"-login", "OPERATOR", "Operator-1", "DEMO"}, u"OPERATOR", u"Operator-1", u"DEMO", u"", u"",
       {"OPERATOR", "Operator-1", "DEMO"}},
      {{"-login", "station.v", "OPERATOR", "Operator-1", "DEMO"}, u"OPERATOR", u"Operator-1", u"DEMO", u"",
       u"station.v", {"OPERATOR", "Operator-1", "DEMO"}},
      {{"-login", "EVENTLIST", "Preset", "U", "P", "DEMO", "SHIFT"}, u"U", u"P", u"DEMO", u"SHIFT", u"EVENTLIST",
       {"Preset", "U", "P", "DEMO", "SHIFT"}},
      // By the position rule the value right after a list keyword is its preconfiguration, hidden in a range.
      {{"-login", "EVENTLIST", "U", "P", "DEMO"}, u"", u"", u"P", u"", u"EVENTLIST", {"U", "P", "DEMO"}},
      {{"-login", "EVENTLIST", "OPERATOR", "pw", "DEMO", "OPERATOR"}, u"pw", u"DEMO", u"OPERATOR", u"", u"EVENTLIST",
       {"OPERATOR", "pw", "DEMO", "OPERATOR"}},
      {{"-lumen", "-login", "ALARMLIST_TEMP2", "OPERATOR", "pw", "DEMO"}, u"", u"", u"pw", u"", u"ALARMLIST_TEMP2",
       {"OPERATOR", "pw", "DEMO"}},
      {{"-login", "process", "U", "P", "DEMO", "bay2.v"}, u"U", u"P", u"DEMO", u"", u"bay2.v", {"U", "P", "DEMO"}},
      {{"-login", "DEMO", "C:\\kn\\apl\\DEMO\\PICT\\bay1.v"}, u"", u"", u"DEMO", u"",
       u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", {"DEMO", "C:\\kn\\apl\\DEMO\\PICT\\bay1.v"}},
      {{"-login", "DEMO", "-topmost", "eventlist"}, u"", u"", u"DEMO", u"", u"eventlist",
       {"DEMO", "-topmost", "eventlist"}},
      {{"-login", "DEMO", "Process"}, u"", u"", u"DEMO", u"", u"process", {"DEMO", "Process"}},
      {{"-login", "DEMO", "Sec7ret"}, u"", u"", u"DEMO", u"", u"", {"DEMO", "Sec7ret"}},
      {{"-login", "DEMO"}, u"", u"", u"DEMO", u"", u"", {"DEMO"}},
      {{"-login", "U", "-windowname:W1", "Sec9.v", "DEMO"}, u"U", u"Sec9.v", u"DEMO", u"", u"",
       {"U", "-windowname:W1", "Sec9.v", "DEMO"}},
      {{"-topmost", "-login", "-pid", "U", "EVENTLIST", "Preset"}, u"U", u"EVENTLIST", u"Preset", u"", u"",
       {"U", "EVENTLIST", "Preset"}},
      {{"-login", "U", "process", "DEMO"}, u"U", u"process", u"DEMO", u"", u"", {"U", "process", "DEMO"}},
      {{"-login", "U", "P", "DEMO", "SHIFT", "plant.v"}, u"U", u"P", u"DEMO", u"SHIFT", u"plant.v",
       {"U", "P", "DEMO", "SHIFT"}},
      {{"-login", "U", "P", "A", "-login", "V", "Q"}, u"U", u"P", u"A", u"V", u"", {"U", "P", "A", "-login", "V", "Q"}},
      {{"-setlogin", "S", "-login", "plant.v", "U", "P", "A"}, u"U", u"P", u"A", u"", u"plant.v",
       {"S", "-login", "plant.v", "U", "P", "A"}},
      // -setlogin and -loginonce: what an operator types after them is hidden as a -login's range.
      {{"-setlogin", "OPERATOR", "pw", "DEMO"}, u"", u"", u"", u"", u"", {"OPERATOR", "pw", "DEMO"}},
      {{"-loginonce", "EVENTLIST", "OPERATOR", "pw", "DEMO"}, u"", u"", u"", u"", u"EVENTLIST",
       {"OPERATOR", "pw", "DEMO"}},
      {{"-login", "U", "-Sec10"}, u"", u"", u"U", u"", u"", {"U", "-Sec10"}, true},
      {{"/LOGIN", "U", "/Sec10", "-topmost"}, u"", u"", u"U", u"", u"", {"U", "/Sec10", "-topmost"}, true},
      {{"-login:OPERATOR", "Sec18ret", "-pid", "DEMO"}, u"", u"", u"", u"", u"",
       {"-login:OPERATOR", "Sec18ret", "-pid", "DEMO"}, true, u"-login..."},
      {{"plant.v", "-setlogin", "U", "DEMO", "-loginX", "P"}, u"", u"", u"", u"", u"plant.v",
       {"U", "DEMO", "-loginX", "P"}, true, u"<hidden>"},
      // A value in a -login's user, password or application place is that value, whatever it looks like: a
      // mistyped login option there is no option. Anywhere else in a login range it is refused unnamed.
      {{"-login", "OPERATOR", "--login", "DEMO"}, u"OPERATOR", u"--login", u"DEMO", u"", u"",
       {"OPERATOR", "--login", "DEMO"}},
      {{"-login", "OPERATOR", "-topmost", "\u2014login", "DEMO"}, u"OPERATOR", u"\u2014login", u"DEMO", u"", u"",
       {"OPERATOR", "-topmost", "\u2014login", "DEMO"}},
      {{"-login", "OPERATOR", "-layout:-login", "DEMO", "SHIFT"}, u"OPERATOR", u"-layout:-login", u"DEMO", u"SHIFT",
       u"", {"OPERATOR", "-layout:-login", "DEMO", "SHIFT"}},
      {{"-login", "--login", "-layout:-login", "\u2014login"}, u"--login", u"-layout:-login", u"\u2014login", u"",
       u"", {"--login", "-layout:-login", "\u2014login"}},
      {{"-login", "\u2014login", "--login", "-layout:-login", "bay2.v"}, u"\u2014login", u"--login", u"-layout:-login",
       u"", u"bay2.v", {"\u2014login", "--login", "-layout:-login"}},
      {{"-login", "-layout", "--login", "pw", "DEMO"}, u"--login", u"pw", u"DEMO", u"", u"", {"--login", "pw", "DEMO"}},
      {{"-login", "-layout:-login"}, u"", u"", u"-layout:-login", u"", u"", {"-layout:-login"}},
      // An option the parse takes keeps its effect wherever it stands, hidden in a range.
      {{"-login", "OPERATOR", "-debug:1", "DEMO"}, u"", u"", u"OPERATOR", u"", u"", {"OPERATOR", "-debug:1", "DEMO"}},
      {{"-login", "-debug:1", "OPERATOR", "pw", "DEMO"}, u"OPERATOR", u"pw", u"DEMO", u"", u"",
       {"OPERATOR", "pw", "DEMO"}},
      {{"-login", "OPERATOR", "pw", "-debug:1"}, u"", u"", u"OPERATOR", u"", u"", {"OPERATOR", "pw"}},
      {{"-login", "U", "P", "A", "--login", "V", "Q"}, u"U", u"P", u"A", u"", u"",
       {"U", "P", "A", "--login", "V", "Q"}, true, u"<hidden>"},
      {{"-login", "EVENTLIST", "\u2014login", "U", "P", "A"}, u"", u"", u"", u"", u"EVENTLIST",
       {"\u2014login", "U", "P", "A"}, true, u"<hidden>"},
      {{"-login", "U", "P", "A", "R", "--loginonce", "S"}, u"U", u"P", u"A", u"R", u"",
       {"U", "P", "A", "R", "--loginonce", "S"}, true, u"--loginonce"},
      // Option words fold ASCII letters alone: a login word with a letter outside ASCII is a mistyped one for
      // every reader.
      {{"-LOG\u0130N", "OPERATOR", "pw", "DEMO"}, u"", u"", u"", u"", u"", {"-LOG\u0130N", "OPERATOR", "pw", "DEMO"},
       true, u"-LOG\u0130N"},
      {{"-topmost", "-log\u0130n", "OPERATOR", "pw", "DEMO"}, u"", u"", u"", u"", u"",
       {"-log\u0130n", "OPERATOR", "pw", "DEMO"}, true, u"-log\u0130n"},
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
    EXPECT_EQ(CString(form.named), parsed.m_mistypedLoginOption);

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
