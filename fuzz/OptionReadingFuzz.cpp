// The two readers of the program's command line against each other: the first step's reading of the raw
// argument vector (which arguments it hides, and which option each positional value belongs to) and the
// parse of the decoded arguments (CCmdLine), over any argument vector. They must agree on every argument:
// the parse gets the part and the values the first step found; it takes each option for the kind the first
// step took it for; every login value it records stood in a hidden place and every file it records in a
// shown one, at the very argument the reading named (followed per argument, so that a text that stands twice
// hides nothing). The new window a complete login starts gets a command line that carries no hidden value and
// that the new window reads back as the start recorded it.
// Input: the arguments, separated by NUL bytes (which an argument never holds), at most 48. An argument of one
// byte from 0x01 to 0x22 stands for a token of kTokens, so that short inputs make long command lines of real
// options.
#include "FuzzSupport.h"
#include "app/CmdLine.h"
#include "app/CmdLineArgs.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/LoginSecrets.h"

#include <string>
#include <vector>

namespace {

using platform::ui::LoginPart;
using platform::ui::OptionKind;

// Inputs whose parse recorded a login value, and those whose new window's command line was read back.
fuzz::Reach loginRead("login");
fuzz::Reach newWindowRead("new window");

const char* const kTokens[] = {"-login",
                               "-setlogin",
                               "-loginonce",
                               "-layout",
                               "-loginscript",
                               "-loginscriptwithargs",
                               "-logoutscript",
                               "--login",
                               "/LOGIN",
                               "-login:U",
                               "-topmost",
                               "-windowname:W",
                               "EVENTLIST",
                               "Preset",
                               "process",
                               "bay.V",
                               "U",
                               "P",
                               "DEMO",
                               "ROLE",
                               "",
                               "-",
                               "-lumen",
                               "-title:x",
                               "-LOG\xC4\xB0N",
                               "-Layout",
                               "-debug",
                               "-pid",
                               "-loginrunvso:t.vso,o",
                               "UALLIST",
                               "a\\\" b",
                               "-noclose",
                               "\xE2\x80\x94login",
                               "-layout:-login"};

// Which of the recorded positional values changed while one argument was parsed.
struct Recorded {
  CString user, password, application, role, layout, loginScript, logoutScript, setUser, setApplication;
  CString startDisplay, startDisplayArgument;
  BOOL userGiven, passwordGiven, applicationGiven, roleGiven, setUserGiven, setApplicationGiven, process;

  explicit Recorded(const CCmdLine& c)
      : user(c.m_loginUser),
        password(c.m_loginPassword),
        application(c.m_loginApplication),
        role(c.m_loginRole),
        layout(c.m_layoutFile),
        loginScript(c.m_loginScriptFile),
        logoutScript(c.m_logoutScriptFile),
        setUser(c.m_setLoginUser),
        setApplication(c.m_setLoginApplication),
        startDisplay(c.m_startDisplay),
        startDisplayArgument(c.m_startDisplayArg),
        userGiven(c.m_loginUserGiven),
        passwordGiven(c.m_loginPasswordGiven),
        applicationGiven(c.m_loginApplicationGiven),
        roleGiven(c.m_loginRoleGiven),
        setUserGiven(c.m_setLoginUserGiven),
        setApplicationGiven(c.m_setLoginApplicationGiven),
        process(c.m_processDisplay) {}
};

// The parse, noting for each argument the part and values it was given and what it recorded from it.
class CFollowedCmdLine : public CCmdLine {
 public:
  void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) override {
    givenParts.push_back(m_loginPart);
    givenValues.push_back(m_optionValues);
    const Recorded before(*this);
    CCmdLine::ParseParam(param, isFlag, isLast);
    const Recorded after(*this);
    const std::size_t index = givenParts.size() - 1;
    auto changed = [&](bool differs, std::vector<int>& sources) {
      if (differs) sources.push_back(static_cast<int>(index));
    };
    changed(before.user != after.user || before.userGiven != after.userGiven, user);
    changed(before.passwordGiven != after.passwordGiven, password);
    changed(before.application != after.application || before.applicationGiven != after.applicationGiven, application);
    changed(before.role != after.role || before.roleGiven != after.roleGiven, role);
    changed(before.layout != after.layout, layout);
    changed(before.loginScript != after.loginScript, loginScript);
    changed(before.logoutScript != after.logoutScript, logoutScript);
    changed(before.setUser != after.setUser || before.setUserGiven != after.setUserGiven, setUser);
    changed(before.setApplication != after.setApplication || before.setApplicationGiven != after.setApplicationGiven,
            setApplication);
    changed(before.startDisplay != after.startDisplay, startDisplay);
    changed(before.startDisplayArgument != after.startDisplayArgument, startDisplayArgument);
    changed(before.process != after.process, process);
  }

  std::vector<LoginPart> givenParts;
  std::vector<unsigned char> givenValues;
  // The arguments each recorded value changed at.
  std::vector<int> user, password, application, role, layout, loginScript, logoutScript, setUser, setApplication;
  std::vector<int> startDisplay, startDisplayArgument, process;
};

[[noreturn]] void Disagree(const char* what, int index) {
  std::fprintf(stderr, "the reading and the parse disagree: %s (argument %d)\n", what, index);
  __builtin_trap();
}

// The option word the parse takes for each kind the reading tells apart.
const char16_t* WordOf(OptionKind kind) {
  switch (kind) {
    case OptionKind::kLogin:
      return u"login";
    case OptionKind::kSetLogin:
      return u"setlogin";
    case OptionKind::kLoginOnce:
      return u"loginonce";
    case OptionKind::kLayout:
      return u"layout";
    case OptionKind::kLoginScript:
      return u"loginscript";
    case OptionKind::kLoginScriptWithArgs:
      return u"loginscriptwithargs";
    case OptionKind::kLogoutScript:
      return u"logoutscript";
    default:
      return nullptr;
  }
}

// Every argument a recorded value changed at holds the reading's mark for it.
void Match(const std::vector<int>& sources, const std::vector<bool>& marked, const char* what) {
  for (const int index : sources) {
    if (!marked[static_cast<std::size_t>(index)]) Disagree(what, index);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  // The argument vector as the program gets it: byte strings without NUL.
  std::vector<std::string> raw;
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= input.size() && raw.size() < 48;) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    std::string argument = input.substr(at, end - at);
    const auto token = argument.size() == 1 ? static_cast<unsigned char>(argument[0]) : 0xFFu;
    if (token >= 1 && token <= sizeof kTokens / sizeof *kTokens) argument = kTokens[token - 1];
    raw.push_back(argument);
    at = end + 1;
  }
  const int count = static_cast<int>(raw.size());
  std::vector<const char*> pointers;
  for (const std::string& argument : raw) pointers.push_back(argument.c_str());

  // The first step's reading of the raw vector.
  std::vector<LoginPart> parts(raw.size());
  std::vector<unsigned char> values(raw.size());
  platform::ui::FindLoginParts(count, pointers.data(), parts.data());
  platform::ui::FindOptionValues(count, pointers.data(), parts.data(), values.data());

  // The parse of the arguments as the program decodes them (SetProgramArguments).
  std::vector<CString> decoded;
  for (const std::string& argument : raw) decoded.emplace_back(QString::fromLocal8Bit(argument.c_str()));
  CFollowedCmdLine parsed;
  platform::ui::ParseCommandLine(parsed, decoded);
  CCmdLine::SetTraceSwitches(FALSE, FALSE);  // -debug and -notrace switch the process's trace

  bool mistyped = false;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (parsed.givenParts[at] != parts[at]) Disagree("the part of an argument", i);
    if (parsed.givenValues[at] != values[at]) Disagree("the options an argument is the value of", i);
    const OptionKind kind = platform::ui::OptionKindOf(pointers[at]);
    // One in a -login's user, password or application place is that value, whatever it looks like.
    const bool value = platform::ui::IsLoginValuePart(parts[at]);
    if (kind == OptionKind::kMistypedLogin && value && parts[at] == LoginPart::kRole) {
      Disagree("a mistyped login option taken for the role", i);
    }
    mistyped = mistyped || (kind == OptionKind::kMistypedLogin && !value);
    if (kind == OptionKind::kMistypedLogin && !value && !platform::ui::IsMistypedPart(parts[at])) {
      Disagree("a mistyped login option read as an argument of another part", i);
    }
    // A mistyped login option may be a positional value (a dash typed for "-"); any other kind says it all.
    const bool option = platform::ui::IsOptionArgument(decoded[at]);
    if (kind != OptionKind::kMistypedLogin && (kind == OptionKind::kNotOption) == option) {
      Disagree("whether an argument is an option", i);
    }
    if (!option) continue;
    const CString word = CCmdLine::OptionWordOf(decoded[at].Mid(1));
    if (kind == OptionKind::kMistypedLogin && !word.IsEmpty()) Disagree("a mistyped login option accepted", i);
    const char16_t* expected = WordOf(kind);
    if ((expected != nullptr) != (expected && word == expected)) Disagree("the word of an option", i);
    if (!expected && (word == u"login" || word == u"setlogin" || word == u"loginonce" || word == u"layout" ||
                      word == u"loginscript" || word == u"loginscriptwithargs" || word == u"logoutscript")) {
      Disagree("an option the reading does not see", i);
    }
  }
  // Each option takes its own values alone: a -login value is no value of another option (the display in
  // the password's place is the start display by its own right).
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if ((parts[at] == LoginPart::kUser || parts[at] == LoginPart::kApplication || parts[at] == LoginPart::kRole) &&
        values[at] != 0) {
      Disagree("a -login value taken by another option", i);
    }
  }
  // The usage text follows a mistyped login option, whose hidden arguments the start never uses. It names
  // the option only where it stands in no login range.
  if (mistyped && !parsed.m_error) Disagree("a mistyped login option not refused", -1);
  if (mistyped && parsed.m_mistypedLoginOption.IsEmpty()) Disagree("a mistyped login option not named", -1);
  for (int i = 0; i < count; ++i) {
    const LoginPart first = parts[static_cast<std::size_t>(i)];
    if (!platform::ui::IsMistypedPart(first)) continue;
    if ((first == LoginPart::kMistypedInRange) != (parsed.m_mistypedLoginOption == CCmdLine::kHiddenOption)) {
      Disagree("a mistyped login option named, or hidden, against its place", i);
    }
    break;
  }

  std::vector<bool> mark(raw.size());
  const auto marks = [&](auto test) {
    for (std::size_t i = 0; i < raw.size(); ++i) mark[i] = test(i);
    return mark;
  };
  Match(parsed.user, marks([&](std::size_t i) { return parts[i] == LoginPart::kUser; }), "the user");
  Match(parsed.password, marks([&](std::size_t i) { return parts[i] == LoginPart::kPassword; }), "the password");
  Match(parsed.application, marks([&](std::size_t i) { return parts[i] == LoginPart::kApplication; }),
        "the application");
  Match(parsed.role, marks([&](std::size_t i) { return parts[i] == LoginPart::kRole; }), "the role");
  const auto shownWith = [&](unsigned char bit) {
    return marks([&](std::size_t i) { return (values[i] & bit) != 0 && !platform::ui::IsSecretPart(parts[i]); });
  };
  Match(parsed.layout, shownWith(platform::ui::kLayoutValue), "the layout file");
  Match(parsed.loginScript, shownWith(platform::ui::kLoginScriptValue), "the login-script file");
  Match(parsed.logoutScript, shownWith(platform::ui::kLogoutScriptValue), "the logout-script file");
  const auto with = [&](unsigned char bit) { return marks([&](std::size_t i) { return (values[i] & bit) != 0; }); };
  Match(parsed.setUser, with(platform::ui::kSetLoginUserValue), "the -setlogin user");
  Match(parsed.setApplication, with(platform::ui::kSetLoginApplicationValue), "the -setlogin application");
  Match(parsed.startDisplay, with(platform::ui::kStartDisplayValue), "the start display");
  Match(parsed.startDisplayArgument, with(platform::ui::kPreconfigurationValue), "the preconfiguration");
  Match(parsed.process, with(platform::ui::kProcessValue), "the process display");
  if (!parsed.user.empty() || !parsed.password.empty() || !parsed.application.empty()) loginRead();
  // Each value holds the text of the argument the reading named for it: the first one (the last one for the
  // start display and its preconfiguration), and a start display or preconfiguration of a login range is
  // marked hidden.
  const auto holds = [&](const CString& value, bool last, auto test, const char* what) {
    int at = -1;
    for (int i = 0; i < count && (last || at < 0); ++i) {
      if (test(static_cast<std::size_t>(i))) at = i;
    }
    if (value != (at < 0 ? CString() : decoded[static_cast<std::size_t>(at)])) Disagree(what, at);
    return at;
  };
  const auto part = [&](LoginPart wanted) { return [&parts, wanted](std::size_t i) { return parts[i] == wanted; }; };
  const auto bit = [&](unsigned char wanted) {
    return [&values, wanted](std::size_t i) { return (values[i] & wanted) != 0; };
  };
  if (parsed.m_login) {
    holds(parsed.m_loginUser, false, part(LoginPart::kUser), "the user's text");
    holds(parsed.m_loginApplication, false, part(LoginPart::kApplication), "the application's text");
    holds(parsed.m_loginRole, false, part(LoginPart::kRole), "the role's text");
  }
  holds(parsed.m_layoutFile, false, bit(platform::ui::kLayoutValue), "the layout file's text");
  holds(parsed.m_loginScriptFile, false, bit(platform::ui::kLoginScriptValue), "the login-script file's text");
  holds(parsed.m_logoutScriptFile, false, bit(platform::ui::kLogoutScriptValue), "the logout-script file's text");
  holds(parsed.m_setLoginUser, false, bit(platform::ui::kSetLoginUserValue), "the -setlogin user's text");
  holds(parsed.m_setLoginApplication, false, bit(platform::ui::kSetLoginApplicationValue),
        "the -setlogin application's text");
  const int display =
      holds(parsed.m_startDisplay, true, bit(platform::ui::kStartDisplayValue), "the start display's text");
  if (display >= 0 &&
      parsed.m_startDisplayHidden != platform::ui::IsSecretPart(parts[static_cast<std::size_t>(display)])) {
    Disagree("whether the start display is hidden", display);
  }
  const int preset =
      holds(parsed.m_startDisplayArg, true, bit(platform::ui::kPreconfigurationValue), "the preconfiguration's text");
  if (preset >= 0 &&
      parsed.m_startDisplayArgHidden != platform::ui::IsSecretPart(parts[static_cast<std::size_t>(preset)])) {
    Disagree("whether the preconfiguration is hidden", preset);
  }

  // The new window of a complete login (a start the usage text ends makes none): its command line holds no
  // hidden positional value but those of -setlogin, which its own first step hides again, and it reads back
  // what the start recorded.
  if (parsed.m_error || mistyped) return 0;
  const CString text = CCmdLineArgs::NewInstanceParameters(parsed, 7, CString(), CString(), TRUE);
  std::vector<CString> rebuilt = platform::shell::SplitArguments(text);
  // The other form, which names the start display and its preconfiguration as the start found them.
  for (const CString& argument : platform::shell::SplitArguments(
           CCmdLineArgs::NewInstanceParameters(parsed, 7, parsed.m_startDisplay, parsed.m_startDisplayArg, FALSE))) {
    rebuilt.push_back(argument);
  }
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // An empty value tells nothing.
    if (!platform::ui::IsSecretPart(parts[i]) ||
        (platform::ui::IsOptionArgument(decoded[i]) && !platform::ui::IsLoginValuePart(parts[i])) ||
        decoded[i].IsEmpty()) {
      continue;
    }
    const auto passedOn = [&](std::size_t j) {
      return !platform::ui::IsSecretPart(parts[j]) ||
             (values[j] & (platform::ui::kSetLoginUserValue | platform::ui::kSetLoginApplicationValue)) != 0;
    };
    if (passedOn(i)) continue;
    for (const CString& argument : rebuilt) {
      if (argument != decoded[i]) continue;
      // The same text passed on from another place of the command line (a text that stands twice).
      bool shownElsewhere = false;
      for (std::size_t j = 0; j < raw.size(); ++j)
        shownElsewhere = shownElsewhere || (passedOn(j) && decoded[j] == argument);
      if (!shownElsewhere) Disagree("a hidden value on the new window's command line", static_cast<int>(i));
    }
  }
  CCmdLine second;
  platform::ui::ParseCommandLineText(second, text);
  CCmdLine::SetTraceSwitches(FALSE, FALSE);
  newWindowRead();
  if (second.m_error) Disagree("the new window's command line refused", -1);
  if (second.m_layoutFile != parsed.m_layoutFile || second.m_loginScriptFile != parsed.m_loginScriptFile ||
      second.m_logoutScriptFile != parsed.m_logoutScriptFile) {
    Disagree("a file the new window reads otherwise", -1);
  }
  if (second.m_setLoginUser != parsed.m_setLoginUser || second.m_setLoginApplication != parsed.m_setLoginApplication) {
    Disagree("a -setlogin value the new window reads otherwise", -1);
  }
  if (!parsed.m_startDisplayHidden && second.m_startDisplay != parsed.m_startDisplay) {
    Disagree("the start display the new window reads otherwise", -1);
  }
  return 0;
}
