// The class library's command-line record: the automation and registration switches in either prefix and
// any case, the first positional value as the file to open, the arguments handed on one by one with the
// prefix stripped and the last one marked, the -login secret ranges, the first step's wipe of them and their
// hand-over from the first stage in a sealed file.

#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/LoginSecrets.h"

#include <gmock/gmock.h>

#include <QByteArray>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class CRecordingInfo : public CCommandLineInfo {
 public:
  void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) override {
    seen.push_back(CString(isFlag ? u"flag:" : u"value:") + param + (isLast ? u" (last)" : u""));
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
  }
  std::vector<CString> seen;
};

TEST(UiCommandLineInfo, RecognisesTheStandardSwitchesAndTheFile) {
  struct Row {
    const char* text;
    BOOL embedded;
    BOOL automated;
    CCommandLineInfo::ShellCommand command;
    const char16_t* file;
  };
  const Row rows[] = {
      {"", FALSE, FALSE, CCommandLineInfo::FileNew, u""},
      {"-Automation", FALSE, TRUE, CCommandLineInfo::FileNew, u""},
      {"/EMBEDDING", TRUE, FALSE, CCommandLineInfo::FileNew, u""},
      {"-regserver", FALSE, FALSE, CCommandLineInfo::AppRegister, u""},
      {"/UnregServer plant.v", FALSE, FALSE, CCommandLineInfo::AppUnregister, u"plant.v"},
      {"\"my plant.v\" other.v -topmost", FALSE, FALSE, CCommandLineInfo::FileOpen, u"my plant.v"},
      {"-Automationx --automation", FALSE, FALSE, CCommandLineInfo::FileNew, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CCommandLineInfo info;
    platform::ui::ParseCommandLineText(info, CString(row.text));
    EXPECT_EQ(row.embedded, info.m_bRunEmbedded);
    EXPECT_EQ(row.automated, info.m_bRunAutomated);
    EXPECT_EQ(row.command, info.m_nShellCommand);
    EXPECT_EQ(CString(row.file), info.m_strFileName);
  }
}

TEST(UiCommandLineInfo, HandsEveryArgumentOnWithoutItsPrefix) {
  CRecordingInfo info;
  platform::ui::ParseCommandLine(info, {u"-login", u"/-x", u"-", u"a b"});
  EXPECT_THAT(info.seen, testing::ElementsAre(CString(u"flag:login"), CString(u"flag:-x"), CString(u"flag:"),
                                              CString(u"value:a b (last)")));
}

// The login values and their hidden ranges, each argument's part written as "." (none), "u", "a", "r" (user,
// application, role), "h" (another argument of a login range), "P" (the password), "d" (the display in the
// password's place) or "m" (at or after a mistyped login option).
TEST(UiCommandLineInfo, LoginPartsOfEachArgument) {
  const struct {
    std::vector<const char*> args;
    const char* parts;
  } rows[] = {
      {{"-login", "U", "P", "DEMO", "ROLE"}, ".uPar"},
      {{"-login", "U", "-windowname:W1", "Sec9.v", "DEMO"}, ".uhPa"},
      {{"-login", "U", "-windowname:W1", "-Sec10", "DEMO"}, ".uhhP"},
      {{"-login", "U", "Sec7ret"}, ".uP"},
      {{"-topmost", "-login", "-debug", "U", "EVENTLIST", "Preset"}, "...uPa"},
      {{"-login", "U", "-Sec10"}, ".uh"},  // a password that begins with "-": no positional value follows
      {{"/LOGIN", "U", "/Sec10", "-topmost"}, ".uhh"},
      {{"-login", "", "P"}, ".uP"},
      {{"-login", "U"}, ".u"},
      {{"-login", "-topmost"}, ".."},
      // What stands between the values of a range, a later login option too.
      {{"-login", "U", "P", "A", "-topmost", "-login", "V", "Q", "X", "Y", "Z"}, ".uPahhrPhh."},
      {{"-login", "U", "-login", "V", "P"}, ".uhPP"},
      {{"-xlogin", "U", "P"}, "..."},
      {{"login", "U", "P"}, "..."},
      // Option words fold ASCII letters alone: a letter outside ASCII in a login word makes it a mistyped one.
      {{"-LOG\xC4\xB0N", "U", "P"}, "mmm"},  // the capital dotted I
      {{"-log\xC4\xB0n", "-pid", "U"}, "mmm"},
      {{"-logi\xC4\xB1n", "U", "P"}, "mmm"},  // a dotless i in the place of the n
      {{"-SETLOG\xC4\xB0N", "U"}, "mm"},
      {{"-lo\xFFin", "U"}, "mm"},  // an invalid byte in the place of the g
      {{"-l\xC3\xB6\xC3\xB6gin", "U"}, "mm"},  // a run of them stands for one letter
      {{"-\xD0\x9B\xD0\x9E\xD0\x93\xD0\x98\xD0\x9D", "U"}, ".."},  // one letter only
      {{"-LOGIN\xC4\xB0", "U"}, "mm"},
      // Display values are never login values, before the user too; a list keyword's preconfiguration is one,
      // hidden where the list keyword stands in a range.
      {{"-login", "station.v", "OPERATOR", "Operator-1", "DEMO"}, "..uPa"},
      {{"-login", "EVENTLIST", "Preset", "U", "P", "DEMO", "SHIFT"}, "..huPar"},
      {{"-login", "EVENTLIST", "OPERATOR", "pw", "DEMO"}, "..huP"},
      {{"-login", "EVENTLIST", "OPERATOR", "pw", "DEMO", "OPERATOR"}, "..huPa"},
      {{"-login", "Process", "U", "P", "DEMO", "bay.V"}, "..uPa."},
      {{"EVENTLIST", "-login", "U", "P", "A"}, "..uPa"},  // an option between: no preconfiguration
      {{"EVENTLIST", "Preset", "-login", "U", "P", "A"}, "...uPa"},
      {{"-login", "U", "P", "DEMO", "SHIFT", "plant.v", "EXTRA"}, ".uPar.."},
      // Two values: a display value in the password's place is the display, anything else a dropped password.
      {{"-login", "DEMO", "C:\\kn\\apl\\DEMO\\PICT\\bay1.v"}, ".ud"},
      {{"-login", "DEMO", "-topmost", "eventlist", "-pid"}, ".uhd."},
      {{"-login", "DEMO", "process"}, ".ud"},
      {{"-login", "DEMO", "EVENTLIST", "plant.v"}, ".udh"},  // plant.v is the list's preconfiguration too
      {{"-login", "DEMO", "Sec7ret", "plant.v"}, ".uP."},
      // A login value after the place makes it the password, whatever it looks like.
      {{"-login", "U", "EVENTLIST", "Preset"}, ".uPa"},
      {{"-login", "U", "bay1.v", "EVENTLIST", "DEMO"}, ".ud.."},  // DEMO is the list's preconfiguration
      {{"-login", "U", "bay1.v", "-login", "V"}, ".uPha"},
      // -setlogin and -loginonce take no password, but their ranges are read and hidden as a -login's.
      {{"-setlogin", "OPERATOR", "pw", "DEMO", "SHIFT", "plant.v"}, ".hhhh."},
      {{"-loginonce", "OPERATOR", "pw", "DEMO"}, ".hhh"},
      {{"-SetLogin", "U", "EVENTLIST", "Preset", "X", "Y", "Z"}, ".hhhhh."},
      {{"-setlogin", "EVENTLIST", "OPERATOR", "pw", "-pid"}, "..hhh"},
      {{"-setlogin", "U", "DEMO", "-login", "A"}, ".hh.u"},  // no -login value is in their ranges
      {{"-setlogin", "-login", "U", "P", "A", "X"}, "..uPar"},
      {{"-loginonce", "bay2.v", "-topmost"}, "..."},
      {{"-loginonce", "EVENTLIST", "Preset"}, "..."},
      // An option's own file, the value right after it, is in no range, and no login value.
      {{"-setlogin", "U", "A", "-layout", "f"}, ".hh.."},
      {{"-loginonce", "-layout", "f"}, "..."},
      {{"-setlogin", "U", "A", "-loginscript", "s.cmd", "x"}, ".hhh.h"},
      {{"-loginonce", "-LogoutScript", "o.cmd", "OPERATOR", "pw"}, "...hh"},
      {{"-login", "U", "-layout", "f", "P", "A"}, ".uh.Pa"},
      {{"-login", "U", "P", "A", "-loginscriptwithargs", "s.cmd", "R"}, ".uPah.r"},
      {{"-login", "U", "-layout", "f"}, ".uh."},
      {{"-login", "U", "-layout", "bay.v", "P", "A"}, ".uhPar"},  // a display file is no file of -layout
      // A mistyped login option: it and everything after it.
      {{"-login:OPERATOR", "Sec18ret", "DEMO"}, "mmm"},
      {{"-topmost", "-loginx", "-pid", "Sec18ret"}, ".mmm"},
      // One in a -login's user, password or application place is that value, whatever it looks like; one
      // in the range's other places ("M") or after it a mistyped one all the same.
      {{"-login", "U", "-SETLOGIN:U", "P", "A"}, ".uPar"},
      {{"-login", "--login", "-topmost", "-layout:-login", "\xE2\x80\x94login", "x"}, ".uhPar"},
      {{"-login", "U", "P", "A", "--login", "V"}, ".uPaMm"},
      {{"-login", "U", "P", "A", "R", "-/login", "V"}, ".uParmm"},
      {{"-login", "EVENTLIST", "\xE2\x80\x94login", "U"}, "..Mm"},
      {{"-loginscriptwithargs", "s.txt", "-loginrunvso:t.vso,o", "-LoginRunToolIdX", "-setlogin", "U"}, ".....h"},
      // Long options of other programs' habit are mistyped login options, and so is any login word after more
      // leads; a lead before another word is an option the parse refuses, no login option.
      {{"--login", "OPERATOR", "Operator-1", "DEMO"}, "mmmm"},
      {{"-topmost", "--LoginOnce", "U"}, ".mm"},
      {{"-/setlogin", "U"}, "mm"},
      {{"//login=U", "P"}, "mm"},
      {{"--loginrunvso:t.vso,o", "P"}, "mm"},
      {{"--layout", "U", "--", "P"}, "...."},
      // A dash that documents and chats put where "-" was typed makes a mistyped login option of a login
      // word, an en dash, an em dash, a minus sign, a fullwidth hyphen-minus, before more leads too, and so
      // does a login option written as another option's value.
      {{"\xE2\x80\x94login", "OPERATOR", "pw", "DEMO"}, "mmmm"},
      {{"-topmost", "\xE2\x80\x93login", "U"}, ".mm"},
      {{"\xE2\x88\x92SetLogin", "U", "A"}, "mmm"},
      {{"\xEF\xBC\x8Dloginonce", "U"}, "mm"},
      {{"\xE2\x80\x94-login", "U"}, "mm"},
      {{"-\xE2\x80\x93login", "U"}, "mm"},
      {{"-layout:-login", "OPERATOR", "pw", "DEMO"}, "mmmm"},
      {{"-pid", "-title=\xE2\x80\x94login", "U"}, ".mm"},
      {{"-windowname:--setlogin", "U"}, "mm"},
      // A dash before another word, a dash alone, a path after a colon and a login word inside a value are
      // no login option.
      {{"\xE2\x80\x94layout", "U", "\xE2\x80\x94", "P"}, "...."},
      {{"-scold:/login/cold.cmd", "-title:x-login", "U"}, "..."},
  };
  for (const auto& row : rows) {
    std::string what;
    for (const char* arg : row.args) what += std::string(arg) + " ";
    SCOPED_TRACE(what);
    std::vector<platform::ui::LoginPart> parts(row.args.size());
    platform::ui::FindLoginParts(static_cast<int>(row.args.size()), row.args.data(), parts.data());
    std::string found;
    for (platform::ui::LoginPart part : parts) found += ".uarhPdmM"[static_cast<int>(part)];
    EXPECT_EQ(std::string(row.parts), found);
  }
}

// Which option each positional value belongs to, written per argument as "." (none) or the letters of its
// values: "s" the start display, "c" a list's preconfiguration, "p" process, "L" the layout file, "I" the
// login-script file, "O" the logout-script file, "u" and "a" the -setlogin user and application. A value of
// a login range is no file: it may be a password.
TEST(UiCommandLineInfo, TheOptionsEachValueBelongsTo) {
  const struct {
    std::vector<const char*> args;
    std::vector<const char*> values;
  } rows[] = {
      {{"-layout", "-login", "ENGINEER", "Engineer-2", "DEMO"}, {".", ".", ".", ".", "."}},
      {{"-layout", "-login", "U", "P", "DEMO", "ROLE", "night", "x"}, {".", ".", ".", ".", ".", ".", "L", "."}},
      {{"-layout", "-loginscript", "a", "b"}, {".", ".", "LI", "."}},
      {{"-loginscriptwithargs", "bay.v", "process", "-logoutscript", "o"}, {".", "s", "pI", ".", "O"}},
      {{"-layout", "", "b"}, {".", "L", "."}},
      {{"EVENTLIST", "Preset", "-layout", "EVENTLIST", "-pid", "Preset"}, {"s", "c", ".", "s", ".", "L"}},
      {{"-setlogin", "OPERATOR", "DEMO", "x", "-layout", "y", "z"}, {".", "u", "a", ".", ".", "L", "."}},
      {{"-setlogin", "-login", "U", "P", "A", "-layout", "f"}, {".", ".", ".", ".", ".", ".", "L"}},
      // Each option takes its own values: -setlogin its user and application, -loginonce none, a file
      // option the value right after it.
      {{"-setlogin", "U", "A", "-layout", "f"}, {".", "u", "a", ".", "L"}},
      {{"-loginonce", "-layout", "f"}, {".", ".", "L"}},
      {{"-setlogin", "U", "A", "-loginscript", "s"}, {".", "u", "a", ".", "I"}},
      {{"-setlogin", "U", "-logoutscript", "o", "A"}, {".", "u", ".", "O", "a"}},
      {{"-login", "op", "-loginscript", "start.txt", "pw", "A"}, {".", ".", ".", "I", ".", "."}},
      {{"-setlogin", "-login", "U", "P", "A", "X", "Y"}, {".", ".", ".", ".", ".", ".", "u"}},
      {{"process", "-layout", "process"}, {"p", ".", "pL"}},
      {{"-layout", "--login", "U"}, {".", ".", "."}},
  };
  for (const auto& row : rows) {
    std::string what;
    for (const char* arg : row.args) what += std::string(arg) + " ";
    SCOPED_TRACE(what);
    const int count = static_cast<int>(row.args.size());
    std::vector<platform::ui::LoginPart> parts(row.args.size());
    std::vector<unsigned char> values(row.args.size());
    platform::ui::FindLoginParts(count, row.args.data(), parts.data());
    platform::ui::FindOptionValues(count, row.args.data(), parts.data(), values.data());
    std::vector<std::string> found;
    for (unsigned char value : values) {
      std::string letters;
      for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit)) letters += "scpLIOua"[bit];
      }
      found.push_back(letters.empty() ? "." : letters);
    }
    EXPECT_EQ(std::vector<std::string>(row.values.begin(), row.values.end()), found);
  }
}

// A record that notes each argument's part and, like the program's parser, forgets the password it takes.
class CSecretInfo : public CCommandLineInfo {
 public:
  void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) override {
    parts.push_back(m_loginPart);
    if (m_loginPart == platform::ui::LoginPart::kPassword) {
      secret = CString(param);
      platform::ui::ForgetArgumentBeingParsed();
    }
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
  }
  std::vector<platform::ui::LoginPart> parts;
  CString secret;
};

// The program's first step overwrites a -login range in its argument vector, which other users could read,
// and keeps the texts for the program's own parse, which gets each argument's part in a range from the same
// function; parsing them elsewhere hands the parts on too, while only the program's parse forgets the password
// it took. The toolkit never sees the arguments.
TEST(UiCommandLineInfo, TheFirstStepWipesALoginRangeAndTheParseStillGetsItsTexts) {
  static char program[] = "corvane", login[] = "-login", user[] = "OPERATOR", option[] = "-windowname:W1",
              password[] = "Op-pass1.v", application[] = "DEMO", style[] = "-style";
  static char* argv[] = {program, login, user, option, password, application, style, nullptr};
  platform::ui::WipeLoginSecrets(7, argv);
  EXPECT_EQ(std::string(sizeof user - 1, '\0'), std::string(user, sizeof user - 1));
  EXPECT_EQ(std::string(sizeof option - 1, '\0'), std::string(option, sizeof option - 1));
  EXPECT_EQ(std::string(sizeof password - 1, '\0'), std::string(password, sizeof password - 1));
  EXPECT_EQ(std::string(sizeof application - 1, '\0'), std::string(application, sizeof application - 1));
  EXPECT_STREQ("-login", login);
  EXPECT_STREQ("Op-pass1.v", platform::ui::WipedArgumentText(argv, 4));
  EXPECT_STREQ("OPERATOR", platform::ui::WipedArgumentText(argv, 2));
  EXPECT_EQ(nullptr, platform::ui::WipedArgumentText(argv, 1));

  platform::ui::SetProgramArguments(7, argv);
  EXPECT_EQ(nullptr, platform::ui::WipedArgumentText(argv, 4)) << "the copy is gone once handed over";
  const std::vector<CString> typed{u"-login", u"OPERATOR", u"-windowname:W1", u"Op-pass1.v", u"DEMO", u"-style"};
  EXPECT_EQ(typed, platform::ui::ProgramArguments());
  using platform::ui::LoginPart;
  const std::vector<LoginPart> parts{LoginPart::kNone,     LoginPart::kUser,        LoginPart::kInRange,
                                     LoginPart::kPassword, LoginPart::kApplication, LoginPart::kNone};
  CSecretInfo other;
  platform::ui::ParseCommandLine(other, platform::ui::ProgramArguments());
  EXPECT_EQ(parts, other.parts);
  EXPECT_EQ(CString(u"Op-pass1.v"), other.secret);
  EXPECT_EQ(typed, platform::ui::ProgramArguments()) << "only the program's own parse forgets";
  EXPECT_EQ(LoginPart::kNone, other.m_loginPart);

  CSecretInfo info;
  platform::ui::ParseProgramCommandLine(info);
  EXPECT_EQ(parts, info.parts);
  EXPECT_EQ(CString(u"Op-pass1.v"), info.secret);
  EXPECT_EQ(CString(), platform::ui::ProgramArguments()[3]);
  EXPECT_STREQ("-style", style) << "a toolkit option stays the program's argument";
  platform::ui::SetProgramArguments(0, nullptr);
}

// The first stage takes a -login range out of its vector into a sealed file that its descriptor, left open,
// hands to the workplace program it runs with that vector; that program's first step takes the texts for
// the emptied places, closes the file and removes the variable. A variable that names no sealed file, or one
// whose records do not name emptied places of the vector, is a fault. A vector without a range makes no file.
TEST(UiCommandLineInfo, TheFirstStageHandsALoginRangeOverInASealedFile) {
  using platform::ui::SealedSecrets;
  const char* const variable = platform::ui::kSealedSecretsVariable;
  constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
  static char program[] = "corvane", login[] = "-login", user[] = "OPERATOR", option[] = "-windowname:W1",
              password[] = "Op-pass1.v", application[] = "DEMO";
  static char* argv[] = {program, login, user, option, password, application, nullptr};
  const char* failed = "not set";
  const int fd = platform::ui::SealLoginSecrets(6, argv, &failed);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(nullptr, failed);
  for (const char* emptied : {user, option, password, application}) EXPECT_EQ('\0', emptied[0]);
  EXPECT_STREQ("-login", login);
  EXPECT_EQ(kSeals, ::fcntl(fd, F_GET_SEALS) & kSeals);
  EXPECT_EQ(0, ::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the program the stage runs inherits it";
  EXPECT_EQ(-1, ::write(fd, "x", 1));

  EXPECT_EQ(SealedSecrets::kNone, platform::ui::TakeSealedLoginSecrets(6, argv));
  qputenv(variable, QByteArray::number(fd));
  EXPECT_EQ(SealedSecrets::kTaken, platform::ui::TakeSealedLoginSecrets(6, argv));
  EXPECT_STREQ("OPERATOR", platform::ui::WipedArgumentText(argv, 2));
  EXPECT_STREQ("-windowname:W1", platform::ui::WipedArgumentText(argv, 3));
  EXPECT_STREQ("Op-pass1.v", platform::ui::WipedArgumentText(argv, 4));
  EXPECT_STREQ("DEMO", platform::ui::WipedArgumentText(argv, 5));
  EXPECT_EQ(nullptr, platform::ui::WipedArgumentText(argv, 1));
  EXPECT_FALSE(qEnvironmentVariableIsSet(variable));
  EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "the file is closed";
  platform::ui::ForgetWipedArguments();

  static char topmost[] = "-topmost", display[] = "plant.v";
  static char* noRange[] = {program, topmost, display, nullptr};
  const char* unsealedFailed = nullptr;
  EXPECT_EQ(-1, platform::ui::SealLoginSecrets(3, noRange, &unsealedFailed)) << "no range";
  EXPECT_EQ(nullptr, unsealedFailed);
  EXPECT_STREQ("plant.v", display);

  static char other[] = "-login", otherUser[] = "U", otherPassword[] = "pw", kept[] = "still here", empty[] = "";
  static char* otherArgv[] = {program, other, otherUser, otherPassword, nullptr};
  static char* emptied[] = {program, other, empty, empty, nullptr};
  static char* unwiped[] = {program, other, empty, kept, nullptr};
  const struct {
    const char* what;
    std::function<QByteArray()> value;
    char** argv;
  } faults[] = {
      {"no number", [] { return QByteArray("three"); }, emptied},
      {"a standard stream", [] { return QByteArray("2"); }, emptied},
      {"a file without seals",
       [] {
         const int file = memfd_create("plain", MFD_CLOEXEC);
         EXPECT_EQ(5, ::write(file, "3\0pw\0", 5));
         return QByteArray::number(file);
       },
       emptied},
      {"a sealed file for a place that is not empty",
       [&] {
         const char* sealFailed = nullptr;
         return QByteArray::number(platform::ui::SealLoginSecrets(4, otherArgv, &sealFailed));
       },
       unwiped},
  };
  for (const auto& fault : faults) {
    qputenv(variable, fault.value());
    EXPECT_EQ(SealedSecrets::kFaulty, platform::ui::TakeSealedLoginSecrets(4, fault.argv)) << fault.what;
    EXPECT_FALSE(qEnvironmentVariableIsSet(variable)) << fault.what;
    EXPECT_EQ(nullptr, platform::ui::WipedArgumentText(fault.argv, 3)) << fault.what;
  }
}

}  // namespace
