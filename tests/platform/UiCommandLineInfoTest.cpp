// The class library's command-line record: the automation and registration switches in either prefix and
// any case, the first positional value as the file to open, and the arguments handed on one by one with the
// prefix stripped and the last one marked.

#include "platform/ui/CommandLineInfo.h"

#include <gmock/gmock.h>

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

// A record that takes the value after "-secret" for a secret and wipes it from the argument vector.
class CSecretInfo : public CCommandLineInfo {
 public:
  void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) override {
    if (nextIsSecret && !isFlag) {
      secret = CString(param);
      platform::ui::WipeArgumentBeingParsed();
    }
    nextIsSecret = isFlag && CString(param) == u"secret";
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
  }
  bool nextIsSecret = false;
  CString secret;
};

// The program's own vector: its arguments are parsed from there (the toolkit never sees them), and a secret
// is overwritten where other users could read it, while a parse of any other text leaves the vector alone.
// The entry point's first step takes the secret from the vector alone; the program's parse still gets it
// and then wipes its own copy.
TEST(UiCommandLineInfo, ASecretLeavesTheProgramsArgumentVectorOnceParsed) {
  static char program[] = "corvane", flag[] = "-secret", password[] = "Op-pass1", style[] = "-style";
  static char* argv[] = {program, flag, password, style, nullptr};
  platform::ui::SetProgramArguments(4, argv);
  CSecretInfo other;
  platform::ui::ParseCommandLine(other, platform::ui::ProgramArguments());
  EXPECT_EQ(CString(u"Op-pass1"), other.secret);
  EXPECT_STREQ("Op-pass1", password) << "only the program's own parse wipes";

  CSecretInfo first;
  platform::ui::HideSecretArguments(first);
  EXPECT_EQ(std::string(sizeof password - 1, '\0'), std::string(password, sizeof password - 1));
  EXPECT_EQ((std::vector<CString>{u"-secret", u"Op-pass1", u"-style"}), platform::ui::ProgramArguments());

  CSecretInfo info;
  platform::ui::ParseProgramCommandLine(info);
  EXPECT_EQ(CString(u"Op-pass1"), info.secret);
  EXPECT_EQ(std::string(sizeof password - 1, '\0'), std::string(password, sizeof password - 1));
  EXPECT_EQ((std::vector<CString>{u"-secret", u"", u"-style"}), platform::ui::ProgramArguments());
  EXPECT_STREQ("-style", style) << "a toolkit option stays the program's argument";
  platform::ui::SetProgramArguments(0, nullptr);
}

}  // namespace
