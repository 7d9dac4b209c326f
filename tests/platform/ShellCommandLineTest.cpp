#include "platform/shell/CommandLine.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using platform::shell::QuoteArgument;
using platform::shell::SplitArguments;
using platform::shell::SplitCommandLine;

std::vector<std::string> Utf8(const std::vector<CString>& list) {
  std::vector<std::string> out;
  for (const CString& s : list) out.push_back(s.ToUtf8());
  return out;
}

struct SplitCase {
  const char* text;
  std::vector<std::string> expected;
};

TEST(ShellCommandLine, ArgumentsFollowTheOtherPlatformsRules) {
  const std::vector<SplitCase> cases = {
      {"", {}},
      {"   \t ", {}},
      {"a b\t c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"a b\"y", {"xa by"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
      {"a\\\\b", {"a\\\\b"}},                  // backslashes without a quote are kept
      {"a\\\"b", {"a\"b"}},                    // odd count: literal quote
      {"a\\\\\\\"b", {"a\\\"b"}},              // 3 backslashes + quote
      {"\"a\\\\\" b", {"a\\", "b"}},           // even count: quote closes
      {"\"a\"\"b\" c", {"a\"b", "c"}},         // doubled quote inside quotes
      {"\"unterminated arg", {"unterminated arg"}},
      {"$HOME;rm -rf *|x&&y", {"$HOME;rm", "-rf", "*|x&&y"}},  // nothing is a shell character
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Utf8(SplitArguments(CString(c.text))), c.expected) << c.text;
}

TEST(ShellCommandLine, ProgramNameIsReadWithoutEscapes) {
  const std::vector<SplitCase> cases = {
      {"\"C:\\Program Files\\a.exe\" x \"y z\"", {"C:\\Program Files\\a.exe", "x", "y z"}},
      {"C:\\dir\\a.exe", {"C:\\dir\\a.exe"}},
      {"\"C:\\dir\\\" b", {"C:\\dir\\", "b"}},
      {"  prog\targ", {"prog", "arg"}},
      {"", {}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Utf8(SplitCommandLine(CString(c.text))), c.expected) << c.text;
}

TEST(ShellCommandLine, QuotedArgumentsSplitBackUnchanged) {
  const std::vector<std::string> arguments = {
      "plain", "", "with blank", "trailing\\", "with \"quote\"", "dir with blank\\", "\\\\server\\x",
      "a\\\"b", "tab\there", "$(echo no) `x` ; | &"};
  for (const bool always : {false, true}) {
    CString line;
    for (const std::string& a : arguments) {
      if (!line.IsEmpty()) line += u" ";
      line += QuoteArgument(CString::FromUtf8(a), always);
    }
    EXPECT_EQ(Utf8(SplitArguments(line)), arguments) << line.ToUtf8();
  }
  EXPECT_EQ(QuoteArgument(CString("plain")), CString("plain"));
  EXPECT_EQ(QuoteArgument(CString("plain"), true), CString("\"plain\""));
}

}  // namespace
