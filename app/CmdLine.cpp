#include "app/CmdLine.h"

#include "platform/ipc/ProcessNumber.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cstdint>
#include <string>

IMPLEMENT_DYNAMIC(CCmdLine, CCommandLineInfo)

namespace {

BOOL g_traceOnSwitch = FALSE;
BOOL g_traceOffSwitch = FALSE;

// Sets the flag of the plain option word that the option is exactly. No other option's test catches one of
// these words, so they are looked up before all others.
BOOL SetExactFlag(CCmdLine& cmdLine, const CString& lower) {
  for (const CCmdLineFlagWord& w : kCmdLineFlagWords) {
    if (lower == w.word) {
      cmdLine.*(w.flag) = TRUE;
      return TRUE;
    }
  }
  return FALSE;
}

// The parse's lower-case copy of an argument, from which it matches option words and records values. ASCII
// letters fold by the command line's one case rule (platform::ui::FoldOptionCase), which the first step's
// reading of the login values uses too; a character outside ASCII is lower-cased for the values, but never
// into an ASCII letter, which could make an option word the first step does not see (the Kelvin sign "k").
// One character for one, so that positions found in the copy hold in the argument.
CString LowerArgument(const CString& typed) {
  CString lower(typed);
  lower.MakeLower();
  for (int i = 0; i < typed.GetLength(); ++i) {
    const char16_t ch = typed[i];
    if (ch < 0x80) lower.SetAt(i, static_cast<char16_t>(platform::ui::FoldOptionCase(ch)));
    else if (lower[i] < 0x80) lower.SetAt(i, ch);
  }
  return lower;
}

BOOL Contains(const CString& lower, const CString& word) { return lower.Find(word) >= 0; }

BOOL Begins(const CString& lower, const CString& word) { return lower.Left(word.GetLength()) == word; }

// The text from the first colon on, colons trimmed from both ends; empty without a colon.
CString ColonValue(const CString& text) {
  const int colon = text.Find(u':');
  if (colon < 0) return CString();
  CString value = text.Mid(colon);
  value.Trim(u':');
  return value;
}

// A number of at most nine characters (longer values are not recorded).
BOOL ShortNumber(const CString& value, LONG& number) {
  if (value.IsEmpty() || value.GetLength() > 9) return FALSE;
  number = _wtol(value);
  return TRUE;
}

// A one-character value as a number; a non-digit counts as 0.
LONG OneCharNumber(const CString& value) {
  const char16_t ch = value[0];
  return ch >= u'0' && ch <= u'9' ? ch - u'0' : 0;
}

BOOL IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// The window size field of the login-run options: one character 0 to 4 is recorded, another single
// character is an error, a longer (or empty) field leaves the size as it is.
BOOL ParseRunSize(const CString& field, LONG& size) {
  if (field.GetLength() != 1) return TRUE;
  if (!IsDigit(field[0]) || field[0] > u'4') return FALSE;
  size = field[0] - u'0';
  return TRUE;
}

void WipeText(CString& text) {
  if (text.IsEmpty()) return;
  text.qstr().fill(QChar(0));
  text.Empty();
}

// The option words after the plain flag words (which match only exactly), in the order in which they are
// tried: the first that matches decides, also where a later one would match too ("-title:Main display" is
// the display option). Most match anywhere in the option text, value included; their handlers then act
// only when the text begins with the word.
struct OptionMatch {
  enum Kind { kBegins, kContains };
  const char16_t* word;
  Kind match;
};
const OptionMatch kOptionMatches[] = {
    {u"ll", OptionMatch::kBegins},              {u"ur", OptionMatch::kBegins},
    {u"coordsys", OptionMatch::kContains},      {u"displaymode", OptionMatch::kContains},
    {u"display", OptionMatch::kContains},       {u"lang", OptionMatch::kContains},
    {u"pgview", OptionMatch::kContains},        {u"locate_object", OptionMatch::kContains},
    {u"debuglevel", OptionMatch::kContains},    {u"debug", OptionMatch::kContains},
    {u"memcheck", OptionMatch::kContains},      {u"notrace", OptionMatch::kContains},
    {u"closewindow", OptionMatch::kContains},   {u"logoutonce", OptionMatch::kContains},
    {u"closeonce", OptionMatch::kContains},     {u"logoutduration", OptionMatch::kContains},
    {u"sdown", OptionMatch::kContains},         {u"scold", OptionMatch::kContains},
    {u"loginrunvso", OptionMatch::kContains},   {u"loginruntoolid", OptionMatch::kContains},
    {u"checkpgchange", OptionMatch::kContains}, {u"checkpgcycle", OptionMatch::kContains},
    {u"notify", OptionMatch::kContains},        {u"windowname", OptionMatch::kContains},
    {u"title", OptionMatch::kContains},         {u"activate", OptionMatch::kContains},
    {u"instanceid", OptionMatch::kContains},    {u"session", OptionMatch::kContains},
    {u"parent", OptionMatch::kContains},        {u"childwindow", OptionMatch::kContains}};

}  // namespace

CCmdLine::~CCmdLine() { WipeText(m_loginPassword); }

BOOL CCmdLine::IsTraceOnSwitchSet() { return g_traceOnSwitch; }
BOOL CCmdLine::IsTraceOffSwitchSet() { return g_traceOffSwitch; }

void CCmdLine::SetTraceSwitches(BOOL traceOn, BOOL traceOff) {
  g_traceOnSwitch = traceOn;
  g_traceOffSwitch = traceOff;
  platform::SetTraceOn(traceOn && !traceOff);
}

BOOL CCmdLine::IsListKeyword(const CString& text) {
  return platform::ui::IsListKeywordText(text.ToUtf8().c_str()) ? TRUE : FALSE;
}

BOOL CCmdLine::IsProcessIdText(const CString& text, LONG& number) {
  constexpr std::uint64_t kEnd = platform::ipc::ProcessNumber::kEndOfNumbers;
  if (text.IsEmpty()) return FALSE;
  std::uint64_t value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!IsDigit(text[i])) return FALSE;
    // Held at the end once past it: however many digits follow, the number is too large.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - u'0'), kEnd);
  }
  if (value < 1 || value >= kEnd) return FALSE;
  number = static_cast<LONG>(value);
  return TRUE;
}

CString CCmdLine::ShownOption(const CString& text) const {
  return platform::ui::IsSecretPart(m_loginPart) ? CString(kHiddenOption) : text;
}

// The process id after the option's first ":", read whole; an option without ":" names none. A value that is
// no process id leaves the id as it was and refuses the start, which names the first such option.
void CCmdLine::ParseProcessId(const CString& typed, LONG& number, CString& option) {
  const int colon = typed.Find(u':');
  if (colon < 0) return;
  LONG id = 0;
  if (!IsProcessIdText(typed.Mid(colon + 1), id)) {
    if (m_refusedProcessOption.IsEmpty()) m_refusedProcessOption = ShownOption(CString(u"-") + typed);
    return;
  }
  number = id;
  option = ShownOption(CString(u"-") + typed);
}

BOOL CCmdLine::StartsWithOption(const CString& text, const CString& word) {
  const CString w = LowerArgument(word);
  return LowerArgument(text).Left(w.GetLength()) == w;
}

BOOL CCmdLine::GetOptionValue(const CString& text, const CString& word, CString& value) {
  value.Empty();
  if (!StartsWithOption(text, word)) return FALSE;
  const int colon = text.Find(u':');
  if (colon < 0) return FALSE;
  value = text.Mid(colon + 1);
  value.Trim();
  return !value.IsEmpty();
}

CString CCmdLine::GetKeyedValue(const CString& list, const CString& key) {
  const CString lower = LowerArgument(list);
  const int at = lower.Find(key);
  if (at < 0) return CString();
  const int equals = lower.Find(u'=', at);
  if (equals < 0) return CString();
  CString value = lower.Mid(equals + 1);
  const int end = value.FindOneOf(u";\n");
  return end < 0 ? value : value.Left(end);
}

void CCmdLine::ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) {
  const CString typed(param);
  const CString lower = LowerArgument(typed);
  // A hidden argument never reaches the trace: every argument of a login range (the values an operator
  // types there may be a password in any place) and whatever follows a mistyped login option.
  using platform::ui::LoginPart;
  TRACE(u"CCmdLine::ParseParam(...), arg:%s\n", platform::ui::IsSecretPart(m_loginPart) ? CString(u"<hidden>") : typed);
  const bool mistyped = platform::ui::IsMistypedPart(m_loginPart);
  if (mistyped) NoteMistypedLogin(typed, isFlag);
  if (m_loginPart == LoginPart::kPassword) TakeLoginPassword(typed);
  else if (isFlag) ParseOption(typed, lower);
  else if (!mistyped) ParsePositional(typed);
  ++m_argCount;
  CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

// The arguments from a mistyped login option on, a positional one included ("—login", which no "-" begins):
// refused, and the option named for the usage text by its name alone; "<hidden>" for one that stands in a
// login range, where it may be a password.
void CCmdLine::NoteMistypedLogin(const CString& typed, BOOL isFlag) {
  m_error = TRUE;
  if (!m_mistypedLoginOption.IsEmpty()) return;
  if (m_loginPart == platform::ui::LoginPart::kMistypedInRange) {
    m_mistypedLoginOption = kHiddenOption;
    return;
  }
  std::string argument = (isFlag ? "-" : "") + typed.ToUtf8();
  const std::size_t length = platform::ui::MistypedLoginNameLength(argument.c_str());
  if (length > 0) {
    m_mistypedLoginOption = CString(QString::fromUtf8(argument.data(), static_cast<int>(length)));
    if (length < argument.size()) m_mistypedLoginOption += u"...";
  }
  std::fill(argument.begin(), argument.end(), '\0');
}

// The -login password: the next positional value after the user, whatever it looks like, when a login value
// follows it. It is never a display, a list or another option's value, so that it is shown nowhere; a later
// -login's password, once the first was given, is dropped.
void CCmdLine::TakeLoginPassword(const CString& typed) {
  platform::ui::ForgetArgumentBeingParsed();
  if (!m_login || m_loginPasswordGiven) return;
  m_loginPassword = typed;
  m_loginPasswordGiven = TRUE;
}

// Which option a positional value belongs to is the reading's (platform::ui::FindOptionValues, which the
// first step's hiding of the login ranges uses too): a value taken for a display is never a login value or
// another option's file, and a value of a login range never a file, and the other way round.
void CCmdLine::ParsePositional(const CString& typed) {
  using namespace platform::ui;
  const BOOL hidden = IsSecretPart(m_loginPart) ? TRUE : FALSE;
  const unsigned char values = m_optionValues;
  if (values & kPreconfigurationValue) {
    m_startDisplayArg = typed;
    m_startDisplayArgHidden = hidden;
  }
  const bool process = (values & kProcessValue) != 0;
  if (process) m_processDisplay = TRUE;
  if (values & kStartDisplayValue) {
    m_startDisplayGiven = TRUE;
    m_startDisplay = typed;
    m_startDisplayHidden = hidden;
    if (IsListKeyword(typed)) m_listKeywordPos = m_argCount;
  }
  // The display in the -login password's place is hidden: no collector takes it.
  if (!(values & (kStartDisplayValue | kPreconfigurationValue)) && m_loginPart != LoginPart::kDisplay) {
    OfferToCollectors(typed, process);
  }
}

void CCmdLine::OfferToCollectors(const CString& typed, bool process) {
  using namespace platform::ui;
  // "process" names the process display to the login collectors, never a login value.
  if (m_login && !process) {
    if (m_loginUserGiven && m_loginPasswordGiven && m_loginApplicationGiven && m_setLogin) m_error = TRUE;
    // Each login value is taken where the reading of the command line found it; the password at its own
    // place alone (TakeLoginPassword). Of two -login options the first one's values count.
    if (m_loginPart == LoginPart::kUser && !m_loginUserGiven) {
      m_loginUser = typed;
      m_loginUserGiven = TRUE;
    } else if (m_loginPart == LoginPart::kApplication && !m_loginApplicationGiven) {
      m_loginApplication = typed;
      m_loginApplicationGiven = TRUE;
    } else if (m_loginPart == LoginPart::kRole && !m_loginRoleGiven) {
      m_loginRole = typed;
      m_loginRoleGiven = TRUE;
    }
  }
  const unsigned char values = m_optionValues;
  if (values & kSetLoginUserValue) {
    m_setLoginUser = typed;
    m_setLoginUserGiven = TRUE;
  }
  if (values & kSetLoginApplicationValue) {
    m_setLoginApplication = typed;
    m_setLoginApplicationGiven = TRUE;
  }
  if (values & kLayoutValue) m_layoutFile = typed;
  if (values & kLoginScriptValue) m_loginScriptFile = typed;
  if (values & kLogoutScriptValue) m_logoutScriptFile = typed;
}

CString CCmdLine::OptionWordOf(const CString& optionText) {
  // The options whose values or ranges the first step reads are what it takes them for; a mistyped login
  // option is refused before any word could match its value ("-login:display").
  const std::string argument = "-" + optionText.ToUtf8();
  const platform::ui::OptionKind kind = platform::ui::OptionKindOf(argument.c_str());
  if (kind == platform::ui::OptionKind::kMistypedLogin) return CString();
  if (const char* word = platform::ui::OptionKindWord(kind)) return CString(QString::fromLatin1(word));
  const CString lower = LowerArgument(optionText);
  for (const CCmdLineFlagWord& w : kCmdLineFlagWords) {
    if (lower == w.word) return w.word;
  }
  for (const OptionMatch& m : kOptionMatches) {
    if (m.match == OptionMatch::kBegins ? Begins(lower, m.word) : Contains(lower, m.word)) return m.word;
  }
  return CString();
}

void CCmdLine::ParseOption(const CString& typed, const CString& lower) {
  m_anyOption = TRUE;
  const CString word = OptionWordOf(typed);
  if (word.IsEmpty()) {
    m_error = TRUE;
    return;
  }
  if (SetExactFlag(*this, word)) return;
  if (ParseFirstOptionSteps(word, lower)) return;
  if (ParseMiddleOptionSteps(word, typed, lower)) return;
  ParseLastOptionSteps(word, typed, lower);
}

// Zoom rectangle, window, language and the keyed lists.
BOOL CCmdLine::ParseFirstOptionSteps(const CString& word, const CString& lower) {
  if (word == u"ll" || word == u"ur") {
    const bool ll = word == u"ll";
    (ll ? m_ll : m_ur) = TRUE;
    if (ll) ParseCorner(lower, m_x1, m_y1, m_x1Given, m_y1Given);
    else ParseCorner(lower, m_x2, m_y2, m_x2Given, m_y2Given);
    return TRUE;
  }
  if (word == u"coordsys") {
    if (Contains(lower, u"world")) m_coordSys = kWorldCoordinates;
    else if (Contains(lower, u"screen")) m_coordSys = kScreenCoordinates;
    return TRUE;
  }
  if (word == u"displaymode") {
    const CString value = ColonValue(lower);
    if (!Begins(lower, u"displaymode") || value.IsEmpty()) return TRUE;
    m_displayMode = TRUE;
    m_displayModeText = value;
    return TRUE;
  }
  if (word == u"display") {
    ParseDisplayGeometry(lower);
    return TRUE;
  }
  if (word == u"lang") {
    ParseLanguage(lower);
    return TRUE;
  }
  if (word == u"pgview") {
    if (Begins(lower, u"pgview")) ParseDVPlayerInfoVals(ColonValue(lower));
    return TRUE;
  }
  if (word == u"locate_object") {
    ParseLocateObject(lower.Mid(14));
    return TRUE;
  }
  return FALSE;
}

// Tracing, close and logout requests, base-system events, login runs and checks.
BOOL CCmdLine::ParseMiddleOptionSteps(const CString& word, const CString& typed, const CString& lower) {
  LONG number = 0;
  const BOOL begins = Begins(lower, word);
  if (word == u"debuglevel") {
    if (!begins) return TRUE;
    m_debugLevel = TRUE;
    if (ShortNumber(ColonValue(lower), number)) m_debugLevelValue = number;
    return TRUE;
  }
  if (word == u"debug" || word == u"notrace") {
    if (!begins) return TRUE;
    if (word == u"debug") SetTraceSwitches(TRUE, g_traceOffSwitch);
    else SetTraceSwitches(g_traceOnSwitch, TRUE);
    ParseProcessId(typed, m_traceProcessId, m_traceProcessOption);
    return TRUE;
  }
  if (word == u"memcheck") {
    if (!begins) return TRUE;
    m_memCheck = TRUE;
    CString value = ColonValue(lower);
    if (!value.IsEmpty() && value.GetLength() < 260) m_memCheckText = value.MakeUpper();
    return TRUE;
  }
  if (word == u"closewindow") {
    ParseCloseWindow(lower);
    return TRUE;
  }
  if (word == u"logoutonce" || word == u"closeonce") {
    ParseOnceRequest(lower, word, word == u"logoutonce" ? m_logoutOnce : m_closeOnce);
    return TRUE;
  }
  if (word == u"logoutduration" || word == u"sdown" || word == u"scold") {
    ParseEventAction(word, lower);
    return TRUE;
  }
  if (word == u"loginrunvso" || word == u"loginruntoolid") {
    ParseLoginRun(word, lower);
    return TRUE;
  }
  if (word == u"checkpgchange" || word == u"checkpgcycle") {
    ParseCheck(word, lower);
    return TRUE;
  }
  if (word == u"notify") {
    if (!begins) return TRUE;
    m_notify = TRUE;
    ParseProcessId(typed, m_notifyProcessId, m_notifyProcessOption);
    return TRUE;
  }
  return FALSE;
}

// The named values, instance id and session, and the accepted no-op "childwindow".
void CCmdLine::ParseLastOptionSteps(const CString& word, const CString& typed, const CString& lower) {
  if (word == u"windowname") {
    ParseNamedValue(lower, word, m_windowNameGiven, m_windowName);
    if (m_windowNameGiven) m_windowNameOption = ShownOption(CString(u"-windowname:") + m_windowName);
  } else if (word == u"title") ParseNamedValue(typed, word, m_titleGiven, m_title);
  else if (word == u"activate") ParseNamedValue(typed, word, m_activateGiven, m_activate);
  else if (word == u"parent") ParseNamedValue(typed, word, m_parentGiven, m_parent);
  else if (word == u"instanceid" || word == u"session") ParseInstanceIdOrSession(word, lower);
}

void CCmdLine::ParseCorner(const CString& lower, LONG& x, LONG& y, BOOL& xGiven, BOOL& yGiven) {
  if (lower.GetLength() <= 2) return;
  const CString values = lower.Mid(3);
  const int comma = values.Find(u',');
  if (comma < 0) return;
  x = _wtol(values.Left(comma).Left(9));
  y = _wtol(values.Mid(comma + 1).Left(9));
  xGiven = TRUE;
  yGiven = TRUE;
}

void CCmdLine::ParseDisplayGeometry(const CString& lower) {
  m_display = TRUE;
  const CString values = lower.Mid(8);
  if (values.Find(u',') < 0) return;
  LONG* const fields[] = {&m_displayX, &m_displayY, &m_displayWidth, &m_displayHeight};
  BOOL* const given[] = {&m_displayXGiven, &m_displayYGiven, &m_displayWidthGiven, &m_displayHeightGiven};
  int start = 0;
  for (int i = 0; i < 4 && start <= values.GetLength(); ++i) {
    const int comma = i < 3 ? values.Find(u',', start) : -1;
    const CString field = comma < 0 ? values.Mid(start) : values.Mid(start, comma - start);
    if (!field.IsEmpty()) {
      *fields[i] = _wtol(field.Left(9));
      *given[i] = TRUE;
    }
    if (comma < 0) break;
    start = comma + 1;
  }
}

void CCmdLine::ParseLanguage(const CString& lower) {
  const CString value = ColonValue(lower);
  if (value.IsEmpty()) return;
  if (Begins(lower, u"lang")) {
    m_lang = TRUE;
    m_langCode = value;
  } else if (Begins(lower, u"userlang")) {
    m_userLang = TRUE;
    m_userLangCode = value;
  }
}

void CCmdLine::ParseCloseWindow(const CString& lower) {
  m_closeWindow = TRUE;
  const int colon = lower.Find(u':');
  if (colon < 0) return;
  const CString rest = lower.Mid(colon + 1);
  const int comma = rest.Find(u',');
  const CString pid = comma < 0 ? rest : rest.Left(comma);
  if (!pid.IsEmpty() && pid.GetLength() <= 9) {
    m_closeWindowPid = _wtol(pid);
    m_closeWindowPidGiven = TRUE;
  }
  const CString flag = comma < 0 ? CString() : rest.Mid(comma + 1);
  if (!flag.IsEmpty()) {
    m_closeWindowFlag = flag == u"1" ? 1 : 0;
    m_closeWindowFlagGiven = TRUE;
  }
}

void CCmdLine::ParseOnceRequest(const CString& lower, const CString& word, BOOL& flag) {
  CString value;
  if (GetOptionValue(lower, word, value)) {
    flag = TRUE;
    if (value == u"all") m_onceAll = TRUE;
    else m_onceTarget = value;
    return;
  }
  if (StartsWithOption(lower, word)) flag = TRUE;
}

void CCmdLine::ParseEventAction(const CString& word, const CString& lower) {
  const CString value = ColonValue(lower);
  if (!Begins(lower, word) || value.IsEmpty()) return;
  const CString action = value == u"closetssession" ? CString(u"closetssession") : CString(u"closeskylet");
  if (word == u"logoutduration") {
    m_logoutDuration = TRUE;
    m_logoutDurationAction = action;
  } else if (word == u"sdown") {
    m_stopAction = TRUE;
    m_stopActionText = action;
  } else {
    m_coldAction = TRUE;
    m_coldActionFile = value;
  }
}

void CCmdLine::ParseLoginRun(const CString& word, const CString& lower) {
  const bool vso = word == u"loginrunvso";
  if (!Begins(lower, word)) return;
  (vso ? m_runVso : m_runTool) = TRUE;
  if (lower.Find(u':') < 0) return;
  const CString value = ColonValue(lower);
  if (vso) ParseLoginRunVso(value);
  else ParseLoginRunToolId(value);
}

// file,object[,lookandfeel[,size[,custom]]]; the custom value runs to the end, commas included.
void CCmdLine::ParseLoginRunVso(const CString& value) {
  const int comma = value.Find(u',');
  const CString file = comma < 0 ? CString() : value.Left(comma);
  const CString rest = comma < 0 ? CString() : value.Mid(comma + 1);
  if (file.IsEmpty() || rest.IsEmpty()) {
    m_error = TRUE;
    return;
  }
  m_runVsoFile = file;
  const int objectEnd = rest.Find(u',');
  if (objectEnd < 0) {
    m_runVsoObject = rest;
    return;
  }
  m_runVsoObject = rest.Left(objectEnd);
  const CString fields = rest.Mid(objectEnd + 1);
  const int lookEnd = fields.Find(u',');
  m_runVsoLookAndFeel = (lookEnd < 0 ? fields : fields.Left(lookEnd)) == u"1" ? 1 : 0;
  if (lookEnd < 0) return;
  const CString sizeAndCustom = fields.Mid(lookEnd + 1);
  const int sizeEnd = sizeAndCustom.Find(u',');
  if (!ParseRunSize(sizeEnd < 0 ? sizeAndCustom : sizeAndCustom.Left(sizeEnd), m_runVsoSize)) m_error = TRUE;
  if (sizeEnd >= 0) m_runVsoCustom = sizeAndCustom.Mid(sizeEnd + 1);
}

void CCmdLine::ParseLoginRunToolId(const CString& value) {
  const int comma = value.Find(u',');
  if (comma < 0) {
    if (value.IsEmpty()) m_error = TRUE;
    else m_runToolId = value;
    return;
  }
  if (comma > 0) m_runToolId = value.Left(comma);
  if (!ParseRunSize(value.Mid(comma + 1), m_runToolSize)) m_error = TRUE;
}

void CCmdLine::ParseCheck(const CString& word, const CString& lower) {
  const bool change = word == u"checkpgchange";
  const CString value = ColonValue(lower);
  if (!Begins(lower, word) || value.IsEmpty()) return;
  (change ? m_checkPgChange : m_checkPgCycle) = TRUE;
  (change ? m_checkPgChangeValue : m_checkPgCycleValue) = value == u"0" ? 0 : 1;
}

void CCmdLine::ParseNamedValue(const CString& text, const CString& word, BYTE& given, CString& value) {
  CString found;
  if (!GetOptionValue(text, word, found)) return;
  given = 1;
  value = found;
}

void CCmdLine::ParseInstanceIdOrSession(const CString& word, const CString& lower) {
  if (!Begins(lower, word)) return;
  if (word == u"instanceid") {
    const int colon = lower.Find(u':');
    if (colon < 0) return;
    CString value = lower.Mid(colon + 1);
    value.Trim(u"instanceid");
    if (ShortNumber(value, m_instanceId)) m_instanceIdGiven = TRUE;
    return;
  }
  const CString value = ColonValue(lower);
  if (value.IsEmpty()) return;
  m_session = TRUE;
  m_sessionName = value;
}

BOOL CCmdLine::HasCompleteLoginValues() const {
  return m_loginUserGiven && m_loginPasswordGiven && m_loginApplicationGiven;
}

void CCmdLine::NormaliseLoginValues() {
  if (!m_loginUser.IsEmpty() && !m_loginPassword.IsEmpty() && m_loginApplication.IsEmpty()) {
    // Two values: the application, and a value in the password's place, which is dropped, never shown as
    // the user.
    m_loginApplication = m_loginUser;
    m_loginUser.Empty();
    WipeText(m_loginPassword);
    m_loginUserGiven = FALSE;
    m_loginApplicationGiven = TRUE;
    m_loginPasswordGiven = FALSE;
  }
  if (!m_loginUser.IsEmpty() && m_loginApplication.IsEmpty()) {
    // One value: the application alone.
    m_loginApplication = m_loginUser;
    m_loginUser.Empty();
    m_loginRole.Empty();
    m_loginApplicationGiven = TRUE;
    m_loginUserGiven = FALSE;
    m_loginPasswordGiven = FALSE;
    m_loginRoleGiven = FALSE;
  }
}

CString CCmdLine::GetLoginUserName() {
  NormaliseLoginValues();
  return m_loginUser;
}

CString CCmdLine::GetLoginApplication() {
  GetLoginUserName();
  return m_loginApplication;
}

CString CCmdLine::GetLoginRole() {
  GetLoginUserName();
  return m_loginRole;
}

void CCmdLine::ClearLoginValues() {
  m_loginUser.Empty();
  WipeText(m_loginPassword);
  m_loginApplication.Empty();
  m_loginRole.Empty();
  m_loginUserGiven = FALSE;
  m_loginPasswordGiven = FALSE;
  m_loginApplicationGiven = FALSE;
  m_loginRoleGiven = FALSE;
  m_login = FALSE;
}

void CCmdLine::EmptyLoginPassword() { WipeText(m_loginPassword); }

BOOL CCmdLine::HasZoomRectangle() const {
  return m_ll && m_ur && m_x1Given && m_y1Given && m_x2Given && m_y2Given;
}

BOOL CCmdLine::GetZoomRectangle(LONG& x1, LONG& y1, LONG& x2, LONG& y2) const {
  if (!HasZoomRectangle()) return FALSE;
  x1 = m_x1;
  y1 = m_y1;
  x2 = m_x2;
  y2 = m_y2;
  return TRUE;
}

BOOL CCmdLine::HasDisplayGeometry() const {
  return m_displayXGiven && m_displayYGiven && m_displayWidthGiven && m_displayHeightGiven;
}

BOOL CCmdLine::GetDisplayPosition(LONG& x, LONG& y) const {
  if (!HasDisplayGeometry()) return FALSE;
  x = m_displayX;
  y = m_displayY;
  return TRUE;
}

BOOL CCmdLine::GetDisplaySize(LONG& width, LONG& height) const {
  if (!HasDisplayGeometry()) return FALSE;
  width = m_displayWidth;
  height = m_displayHeight;
  return TRUE;
}

CString CCmdLine::GetLoginRunVsoCustom(BOOL quoted) const {
  if (!quoted || m_runVsoCustom.IsEmpty()) return m_runVsoCustom;
  CString inner(m_runVsoCustom);
  const bool opens = inner[0] == u'"';
  const bool closes = inner.GetLength() > (opens ? 1 : 0) && inner[inner.GetLength() - 1] == u'"';
  if (opens) inner = inner.Mid(1);
  if (closes) inner = inner.Left(inner.GetLength() - 1);
  inner.Replace(u"\"", u"\\\"");
  return CString(u"\"") + inner + u"\"";
}

CCmdLine::Refusal CCmdLine::GetRefusedCombination() const {
  if (g_traceOnSwitch && g_traceOffSwitch) return kDebugWithNoTrace;
  if (m_noClose && (m_light || m_noBorder)) return kNoCloseWithLightOrNoBorder;
  if (m_error) return kParseError;
  if (m_login && m_loginOnce) return kLoginWithLoginOnce;
  if (m_login && m_setLogin && !HasCompleteLoginValues()) return kIncompleteLoginWithSetLogin;
  return kNotRefused;
}

// --- The keyed lists of -pgview and -locate_object ---

namespace {

enum class PgKind { Bool, OneChar, Number, Text, Short };

struct PgViewKeyInfo {
  const char16_t* key;
  PgKind kind;
  LONG low;
  LONG high;
  LONG CCmdLine::PgViewSettings::*number;
  CString CCmdLine::PgViewSettings::*text;
  const char16_t* trace;
};

using S = CCmdLine::PgViewSettings;
const PgViewKeyInfo kPgViewKeys[CCmdLine::kPgViewKeyCount] = {
    {u"tooltips", PgKind::Bool, 0, 1, &S::tooltips, nullptr,
     u"CCorvaneView::ParseDVPlayerInfoVals, enable tooltips cmdline val=%d\n"},
    {u"errorfilter", PgKind::OneChar, 0, 3, &S::errorFilter, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, error filter cmdline val=%ld\n"},
    {u"errormsgtype", PgKind::OneChar, 0, 1, &S::errorMsgType, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, error message type cmdline val=%ld\n"},
    {u"clickonobjectfilter", PgKind::OneChar, 0, 3, &S::clickOnObjectFilter, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, click on object filter cmdline val=%ld\n"},
    {u"mouseoverfilter", PgKind::OneChar, 0, 3, &S::mouseOverFilter, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, mouse over filter cmdline val=%ld\n"},
    {u"inputusedfilter", PgKind::OneChar, 0, 3, &S::inputUsedFilter, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, input used filter cmdline val=%ld\n"},
    {u"autoupdate", PgKind::Bool, 0, 1, &S::autoUpdate, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, auto update cmdline val=%d\n"},
    {u"updateperiod", PgKind::Number, 0, 0, &S::updatePeriod, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, update period cmdline val=%ld\n"},
    {u"blinkcheckperiod", PgKind::Number, 0, 0, &S::blinkCheckPeriod, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, blink check period cmdline val=%ld\n"},
    {u"enableblinkonload", PgKind::Bool, 0, 1, &S::enableBlinkOnLoad, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, enable blink on load cmdline val=%d\n"},
    {u"drawviewonload", PgKind::Bool, 0, 1, &S::drawViewOnLoad, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, draw view on load cmdline val=%d\n"},
    {u"readdataonupdate", PgKind::Bool, 0, 1, &S::readDataOnUpdate, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, read data on update cmdline val=%d\n"},
    {u"autorepair", PgKind::OneChar, 0, 2, &S::autoRepair, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, auto repair cmdline val=%ld\n"},
    {u"firestateevents", PgKind::Bool, 0, 1, &S::fireStateEvents, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, fire state events cmdline val=%d\n"},
    {u"drawmode", PgKind::OneChar, 0, 1, &S::drawMode, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, draw mode cmdline val=%ld\n"},
    {u"drawportstretch", PgKind::Bool, 0, 1, &S::drawPortStretch, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, draw port stretch cmdline val=%d\n"},
    {u"drawporttype", PgKind::OneChar, 0, 1, &S::drawPortType, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, draw port type cmdline val=%ld\n"},
    {u"enablerules", PgKind::Bool, 0, 1, &S::enableRules, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, enable rules cmdline val=%d\n"},
    {u"enableviewrestable", PgKind::Bool, 0, 1, &S::enableViewResTable, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, enable view resource table cmdline val=%d\n"},
    {u"commandstream", PgKind::Text, 0, 0, nullptr, &S::commandStream,
     u"CCmdLine::ParseDVPlayerInfoVals, command stream cmdline val=%s\n"},
    {u"reloadcommandstream", PgKind::Bool, 0, 1, &S::reloadCommandStream, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, reload command stream cmdline val=%d\n"},
    {u"urltarget", PgKind::Text, 0, 0, nullptr, &S::urlTarget,
     u"CCmdLine::ParseDVPlayerInfoVals, url target cmdline val=%s\n"},
    {u"dvpathprefix", PgKind::Text, 0, 0, nullptr, &S::dvPathPrefix,
     u"CCmdLine::ParseDVPlayerInfoVals, path prefix cmdline val=%s\n"},
    {u"dvpathsuffix", PgKind::Text, 0, 0, nullptr, &S::dvPathSuffix,
     u"CCmdLine::ParseDVPlayerInfoVals, path suffix cmdline val=%s\n"},
    {u"serverpath", PgKind::Text, 0, 0, nullptr, &S::serverPath,
     u"CCmdLine::ParseDVPlayerInfoVals, server path cmdline val=%s\n"},
    {u"anchor", PgKind::OneChar, 0, 4, &S::anchor, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, anchor cmdline val=%ld\n"},
    {u"anchorname", PgKind::Text, 0, 0, nullptr, &S::anchorName,
     u"CCmdLine::ParseDVPlayerInfoVals, anchor name cmdline val=%s\n"},
    {u"useambientbackcolor", PgKind::Bool, 0, 1, &S::useAmbientBackColor, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, use ambient back color cmdline val=%d\n"},
    {u"borderstyle", PgKind::Short, 0, 1, nullptr, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, border style cmdline val=%d\n"},
    {u"linestylemode", PgKind::OneChar, 1, 5, &S::lineStyleMode, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, line style mode cmdline val=%ld\n"},
    {u"layermask", PgKind::Number, 0, 0, &S::layerMask, nullptr,
     u"CCmdLine::ParseDVPlayerInfoVals, layer mask cmdline val=%ld\n"}};

// The number a -pgview or locate value stands for; FALSE when the value breaks its rule.
BOOL AcceptNumber(const CString& value, PgKind kind, LONG low, LONG high, LONG& number) {
  if (kind == PgKind::Number) return ShortNumber(value, number);
  if (value.GetLength() != 1) return FALSE;
  number = OneCharNumber(value);
  return number >= low && number <= high;
}

}  // namespace

const char16_t* CCmdLine::PgViewKeyName(PgViewKey key) { return kPgViewKeys[key].key; }

CString CCmdLine::PgViewValueText(PgViewKey key) const {
  const PgViewKeyInfo& info = kPgViewKeys[key];
  switch (info.kind) {
    case PgKind::Text: return m_pgView.*(info.text);
    case PgKind::Short: return CString::Formatted(u"%d", static_cast<int>(m_pgView.borderStyle));
    case PgKind::Bool: return CString::Formatted(u"%d", m_pgView.*(info.number));
    default: return CString::Formatted(u"%ld", m_pgView.*(info.number));
  }
}

void CCmdLine::ParseDVPlayerInfoVals(const CString& list) {
  // A value of an option in a login range may be a password typed in another place.
  const bool traced = !platform::ui::IsSecretPart(m_loginPart);
  for (int i = 0; i < kPgViewKeyCount; ++i) {
    const PgViewKeyInfo& info = kPgViewKeys[i];
    const CString value = GetKeyedValue(list, info.key);
    if (value.IsEmpty()) continue;
    if (info.kind == PgKind::Text) {
      m_pgView.*(info.text) = value;
      m_pgViewGiven[i] = TRUE;
      if (traced) TRACE(info.trace, value);
      continue;
    }
    LONG number = 0;
    if (!AcceptNumber(value, info.kind, info.low, info.high, number)) continue;
    if (info.kind == PgKind::Short) m_pgView.borderStyle = static_cast<short>(number);
    else m_pgView.*(info.number) = number;
    m_pgViewGiven[i] = TRUE;
    if (traced) TRACE(info.trace, number);
  }
}

void CCmdLine::ParseLocateObject(const CString& list) {
  struct TextKey {
    const char16_t* key;
    CString CCmdLine::*value;
    BOOL CCmdLine::*given;
  };
  static const TextKey kTexts[] = {{u"oi", &CCmdLine::m_locateOi, &CCmdLine::m_locateOiGiven},
                                   {u"ln", &CCmdLine::m_locateLn, &CCmdLine::m_locateLnGiven},
                                   {u"ix", &CCmdLine::m_locateIx, &CCmdLine::m_locateIxGiven}};
  for (const TextKey& k : kTexts) {
    const CString value = GetKeyedValue(list, k.key);
    if (value.IsEmpty()) continue;
    this->*(k.value) = value;
    this->*(k.given) = TRUE;
  }
  const CString showDialog = GetKeyedValue(list, u"showdlg");
  if (showDialog == u"1" || showDialog == u"0") {
    m_locateShowDlg = showDialog == u"1" ? 1 : 0;
    m_locateShowDlgGiven = TRUE;
  }
  LONG number = 0;
  if (ShortNumber(GetKeyedValue(list, u"zoomlevel"), number) && number <= 5) {
    m_locateZoomLevel = number;
    m_locateZoomLevelGiven = TRUE;
  }
  if (AcceptNumber(GetKeyedValue(list, u"zoomauto"), PgKind::OneChar, 0, 3, number)) {
    m_locateZoomAuto = number;
    m_locateZoomAutoGiven = TRUE;
  }
  if (AcceptNumber(GetKeyedValue(list, u"matchall"), PgKind::OneChar, 0, 2, number)) {
    m_locateMatchAll = number;
    m_locateMatchAllGiven = TRUE;
  }
}
