// CMainFrame: the argument blocks handed to the programs and script tools the workplace starts: the list
// of quoted values (user, application, window, object), the command-line text made from it, and the KEPL
// argument list of a script tool. Every value that reaches a command line is quoted so that it splits back
// into itself, and every value, name and raw text that reaches a KEPL text is escaped for KEPL.

#include "frame/MainFrame.h"

#include "services/CommunicationDriver.h"
#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "platform/com/DispatchByName.h"
#include "platform/core/Handles.h"
#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Font.h"
#include "platform/ui/Input.h"
#include "services/LoginHandlerState.h"

namespace {

// Collects the workplace's state into one positional list of text values and turns that list into
// either a command line or a KEPL text. GetArgsForMenusVec fills positions 0 to 20 and
// AddExtendedArgs adds 21 to 41; both put in a placeholder for a value they cannot get, because
// readers find values by position alone. The list's own quotes are only a wrapping: both output
// forms take them off and then quote or escape by their own rules. The remaining methods are
// shorter ways into these steps for an object, for no object, or for a standard tool.
constexpr const char16_t* kEmptyQuoted = u"\"\"";

CString Quoted(const CString& value) { return u"\"" + value + u"\""; }

CString Decimal(long value) { return CString::Formatted(u"%ld", value); }

// A folder as an argument: a trailing backslash goes unless the setting keeps exactly one.
CString FolderValue(CString folder, BOOL keepBackslash) {
  while (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
  // "C:\data\\" becomes "C:\data", or "C:\data\" when the backslash is kept. A folder that is
  // empty, or becomes empty, gets no backslash, so it cannot turn into a root path.
  if (keepBackslash && !folder.IsEmpty()) folder += u"\\";
  return folder;
}

// One entry without the quotes the list put around it (entries that are raw come back unchanged).
CString Unquoted(const CString& entry) {
  // Both quotes must be there and must be two characters: the placeholder "" gives an empty text,
  // while a lone quote stays as it is.
  if (entry.GetLength() >= 2 && entry[0] == u'"' && entry[entry.GetLength() - 1] == u'"') {
    return entry.Mid(1, entry.GetLength() - 2);
  }
  return entry;
}

// A KEPL text literal: double quotes and apostrophes doubled. The script text is read line by line and a
// literal cannot hold a line break, so each one (CR LF, CR or LF) is written as a blank: a value's lines
// stay apart and within their entry, and nothing after a break can become a statement of its own.
CString KeplEscaped(const CString& value) {
  CString out = value;
  // The pair goes first, so that CR LF becomes one blank and not two.
  out.Replace(u"\r\n", u" ");
  out.Replace(u'\r', u' ');
  out.Replace(u'\n', u' ');
  out.Replace(u"\"", u"\"\"");
  out.Replace(u"'", u"''");
  return out;
}

CString KeplQuoted(const CString& value) { return u"\"" + KeplEscaped(value) + u"\""; }

// The keys of the KEPL list by argument position, and whether the value keeps its quotes.
enum KeplValue { kQuotesRemoved, kAsQuoted, kRemovedUnlessEmpty };
// Ties one list position to its KEPL name. With kRemovedUnlessEmpty a level 2 is written as 2 but
// an empty level as "", so that something always follows the equals sign.
struct KeplKey {
  int position;
  const char16_t* key;
  KeplValue form;
};
// The positions must ascend, because the reader stops at the first one beyond the list, and 41
// must stay last, because the closing brackets are written after it. Positions 25 to 27, 30 and 33
// to 38 have no key and reach only the command line.
const KeplKey kKeplKeys[] = {
    {0, u"USER_NAME=", kAsQuoted},          {1, u"GENERAL_AUTH_LEVEL=", kQuotesRemoved},
    {2, u"TOOLS_AUTH_LEVEL=", kQuotesRemoved},  {3, u"ALARM_HANDLING_AUTH_LEVEL=", kQuotesRemoved},
    {4, u"EVENT_HANDLING_AUTH_LEVEL=", kQuotesRemoved}, {5, u"REPORTS_AUTH_LEVEL=", kQuotesRemoved},
    {6, u"USER_LANG=", kAsQuoted},          {7, u"USER_PATH=", kAsQuoted},
    {8, u"KELV_APP_NAME=", kAsQuoted},      {9, u"KELV_APP_NUM=", kQuotesRemoved},
    {10, u"KELV_INSTALLED_DRIVE=", kAsQuoted}, {11, u"KELV_APP_PATH=", kAsQuoted},
    {12, u"IS_PAX_APP=", kQuotesRemoved},       {13, u"IS_PREPARED_PAX_APP=", kQuotesRemoved},
    {14, u"PROCESS_DISPLAY_PATH=", kAsQuoted}, {15, u"WINDOW_HANDLE=", kQuotesRemoved},
    {16, u"PROCESS_ID=", kQuotesRemoved},       {17, u"TERMINAL_SERVER_ID=", kQuotesRemoved},
    {18, u"MOUSECOORDS=", kAsQuoted},       {19, u"OBJECT_NAME_EXT=", kAsQuoted},
    {20, u"OPCITEMID=", kAsQuoted},         {21, u"CURRENT_CONF_AUTH_GROUP=", kAsQuoted},
    {22, u"CURRENT_CONF_AUTH_LEVEL=", kRemovedUnlessEmpty}, {23, u"CURRENT_REAL_AUTH_LEVEL=", kRemovedUnlessEmpty},
    {24, u"OBJECT_NAME=", kAsQuoted},       {28, u"OPCITEMID_KEPL=", kAsQuoted},
    {29, u"WORKPLACE_NAME=", kAsQuoted},    {31, u"TOOL_OFFSET=", kAsQuoted},
    {32, u"APPWND_TOPLEFT=", kAsQuoted},    {39, u"CONTROLDLG_OFFSET=", kAsQuoted},
    {40, u"CONTROLDLG_TIMEOUT=", kQuotesRemoved}, {41, u"INSTANCE_ID=", kAsQuoted},
};

// Writes one LIST per pair, for example LIST(NAME="A",VALUE="1"), but leaves the bracket of VECTOR
// open. The caller closes it, since what follows depends on whether another vector comes.
CString KeplVector(const char16_t* name, const std::vector<std::pair<CString, CString>>& pairs) {
  CString out = CString(name) + u"=VECTOR(";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += u",-\n";
    // A value may come in double quotes of its own: they go, and what is inside is escaped.
    CString value = pairs[i].second;
    // Each end is tested by itself, so a quote on one side only goes too, and a value that is a
    // single quote becomes empty. At most one quote is taken from each end.
    if (!value.IsEmpty() && value[0] == u'"') value = value.Mid(1);
    if (!value.IsEmpty() && value[value.GetLength() - 1] == u'"') value = value.Left(value.GetLength() - 1);
    out += u"LIST(NAME=" + KeplQuoted(pairs[i].first) + u",VALUE=" + KeplQuoted(value) + u")";
  }
  return out;
}

}  // namespace

// ---- the argument list ----

CString CMainFrame::ArgsApplicationFlag(int& cache, const char16_t* query, const CString& appName) {
  CCorvaneApp* app = App();
  // Returns before the cache is touched, so the question is still asked once communication exists.
  if (!app || !app->m_communication) return kEmptyQuoted;
  // The cache holds -1001 for not asked yet, -1 for a failed call, and 0 or 1 for an answer. A
  // failure is kept as well, so a call that failed is not repeated on each menu; only -1001 makes
  // the next call ask again.
  if (cache == -1001) {
    short answer = 0;
    const HRESULT hr = platform::com::TryInvokeByName(app->m_communication, query, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                       VTS_BSTR VTS_PBOOL, appName, &answer);
    // A true Automation boolean is -1; it is stored as 1 so that it cannot be taken for the
    // failure value.
    cache = FAILED(hr) ? -1 : (answer ? 1 : 0);
  }
  return cache < 0 ? CString(kEmptyQuoted) : Quoted(Decimal(cache));
}

std::vector<CString> CMainFrame::GetArgsForMenusVec(const CString& appName, const CString& opcItemId,
                                                    const CString& objectNameExt, const CString& objectName,
                                                    const CString& authGroup, const CString& confLevel,
                                                    const CString& realLevel, const CString& callerText27,
                                                    const CString& callerText26, const RECT& objectRect,
                                                    const CString& rawText30, BOOL extended) {
  std::vector<CString> args;
  CCorvaneApp* app = App();
  CLoginHandlerState* login = app ? app->m_loginHandler : nullptr;
  // Without an application or login state the list is empty, not filled with placeholders, and
  // both output forms then give an empty text.
  if (!login) return args;
  auto quotedOrEmpty = [](const CString& value) { return value.IsEmpty() ? CString(kEmptyQuoted) : Quoted(value); };
  const BOOL loggedIn = app->IsUserLoggedIn();
  if (loggedIn) {
    CString user;
    // Each value adds exactly one entry whether it can be read or not; a skipped entry would shift
    // all later positions.
    args.push_back(SUCCEEDED(app->GetSessionUserName(user)) ? quotedOrEmpty(user) : CString(kEmptyQuoted));
    CCommunicationDriver communication(app->m_communication);
    // The order of the groups fixes positions 1 to 5, which the KEPL keys rely on.
    for (const char16_t* group : {u"GENERAL", u"TOOLS", u"ALARM_HANDLING", u"EVENT_HANDLING", u"REPORTS"}) {
      LONG level = 0;
      args.push_back(SUCCEEDED(communication.GetAuthorizationLevel(group, level)) ? Quoted(Decimal(level))
                                                                                   : CString(kEmptyQuoted));
    }
    args.push_back(quotedOrEmpty(app->GetCorvaneLang()));
    CString folder;
    args.push_back(SUCCEEDED(app->GetCurrentUserDir(folder)) ? Quoted(FolderValue(folder, m_iBackslashPathArgs))
                                                             : CString(kEmptyQuoted));
    // The caller's application name goes before that of the login, and the chosen name is also the
    // one used for the two flags below.
    const CString application = appName.IsEmpty() ? login->m_appName : appName;
    args.push_back(quotedOrEmpty(application));
    args.push_back(Quoted(Decimal(login->m_appNumber)));
    args.push_back(quotedOrEmpty(GetCommonUtils().GetSysStartupPath()));
    CString home;
    args.push_back(SUCCEEDED(app->GetApplicationHomeDir(home)) ? Quoted(FolderValue(home, m_iBackslashPathArgs))
                                                               : CString(kEmptyQuoted));
    args.push_back(ArgsApplicationFlag(m_iAppValidAnswer, u"IsValidPaxApplication", application));
    args.push_back(ArgsApplicationFlag(m_iAppConfiguredAnswer, u"HasPaxConfiguration", application));
  } else {
    // Nobody logged in: only the installation drive is known.
    for (int i = 0; i < 10; ++i) args.emplace_back(kEmptyQuoted);
    args.push_back(quotedOrEmpty(GetCommonUtils().GetSysStartupPath()));
    for (int i = 0; i < 3; ++i) args.emplace_back(kEmptyQuoted);
  }
  args.push_back(app->m_dvPlayer.GetSafeHwnd() ? quotedOrEmpty(app->m_dvPlayer.GetViewFile()) : CString(kEmptyQuoted));
  // The handle is read once and kept; later calls reuse the number as long as it is not 0.
  if (m_argsWindowHandle == 0) m_argsWindowHandle = platform::HandleValue(GetSafeHwnd());
  args.push_back(Quoted(Decimal(static_cast<long>(m_argsWindowHandle))));
  args.push_back(Quoted(Decimal(static_cast<long>(CCorvaneApp::GetProcessId()))));
  args.push_back(Quoted(Decimal(static_cast<long>(CCorvaneApp::GetTerminalSessionId()))));
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  args.push_back(Quoted(CString::Formatted(u"%ld,%ld", static_cast<long>(cursor.x), static_cast<long>(cursor.y))));
  // The extended name comes first, at position 19, and the item id at 20, the reverse of the
  // parameter order.
  args.push_back(quotedOrEmpty(objectNameExt));
  args.push_back(quotedOrEmpty(opcItemId));
  // Without the extension the list ends here with 21 entries.
  if (extended) {
    AddExtendedArgs(&args, authGroup, confLevel, realLevel, objectName, opcItemId, callerText27, callerText26,
                    objectRect, rawText30);
  }
  return args;
}

// Appends 21 entries and counts nothing itself: the positions are right only if the list already
// holds 21. The order of the calls is therefore the numbering, and a new value may not be put
// between them.
void CMainFrame::AddExtendedArgs(std::vector<CString>* args, const CString& authGroup, const CString& confLevel,
                                 const CString& realLevel, const CString& objectName, const CString& opcItemId,
                                 const CString& callerText27, const CString& callerText26, const RECT& objectRect,
                                 const CString& rawText30) {
  if (!args) return;
  auto quotedOrEmpty = [](const CString& value) { return value.IsEmpty() ? CString(kEmptyQuoted) : Quoted(value); };
  std::vector<CString>& a = *args;
  a.push_back(quotedOrEmpty(authGroup));
  a.push_back(quotedOrEmpty(confLevel));
  a.push_back(quotedOrEmpty(realLevel));
  a.push_back(quotedOrEmpty(objectName));
  // A rectangle without width or height, such as the all-zero one passed when there is no object,
  // gives the placeholder.
  const bool emptyRect = objectRect.right <= objectRect.left || objectRect.bottom <= objectRect.top;
  // Written as top, left, bottom, right: left 10, top 20, right 110, bottom 70 becomes
  // "20,10,70,110".
  a.push_back(emptyRect ? CString(kEmptyQuoted)
                        : Quoted(CString::Formatted(u"%ld,%ld,%ld,%ld", static_cast<long>(objectRect.top),
                                                    static_cast<long>(objectRect.left),
                                                    static_cast<long>(objectRect.bottom),
                                                    static_cast<long>(objectRect.right))));
  CString withoutQuotes = callerText26;
  // Quotes inside this text are removed, while the next entry, callerText27, keeps its own.
  withoutQuotes.Remove(u'"');
  a.push_back(quotedOrEmpty(withoutQuotes));
  a.push_back(quotedOrEmpty(callerText27));
  a.push_back(quotedOrEmpty(CCommonUtils::MakeLogicalPictureName(opcItemId)));
  CCorvaneApp* app = App();
  a.push_back(Quoted(app ? app->GetComputerName() : CString()));
  // Goes in just as the caller gave it, without added quotes, even when empty.
  a.push_back(rawText30);
  a.push_back(Quoted(CString::Formatted(u"%ld,%ld", static_cast<long>(m_iVKEPLToolOffsetX),
                                        static_cast<long>(m_iVKEPLToolOffsetY))));
  RECT window{0, 0, 0, 0};
  GetSessionWindowRect(window, TRUE);
  // Here left comes before top, unlike the full rectangle in the next entry.
  a.push_back(Quoted(CString::Formatted(u"%ld,%ld", static_cast<long>(window.left), static_cast<long>(window.top))));
  a.push_back(Quoted(CString::Formatted(u"%ld,%ld,%ld,%ld", static_cast<long>(window.top),
                                        static_cast<long>(window.left), static_cast<long>(window.bottom),
                                        static_cast<long>(window.right))));
  COLORREF fore = 0, back = 0, selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  // The returned object is held until the method ends, so it is still there while its font is read
  // below.
  const COleDispatchDriver barFont(m_actbarUtils.GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  CString fontText = kEmptyQuoted;
  // Without a font handle the entry remains the placeholder and the position is kept.
  if (font) {
    const LOGFONT lf = CFont::LogFontOf(*CFont::ToQFont(font));
    fontText = Quoted(CString::Formatted(u"%s,%d,%d", CString(lf.lfFaceName), static_cast<int>(lf.lfCharSet), pointSize));
  }
  a.push_back(fontText);
  a.push_back(quotedOrEmpty(m_sIconSize));
  // Three entries of red, green and blue as decimal numbers; white gives "255,255,255".
  for (COLORREF color : {fore, back, selection}) {
    a.push_back(Quoted(CString::Formatted(u"%d,%d,%d", static_cast<int>(GetRValue(color)),
                                          static_cast<int>(GetGValue(color)), static_cast<int>(GetBValue(color)))));
  }
  a.push_back(Quoted(CString::Formatted(u"%ld,%ld", static_cast<long>(m_iControlDlgOffsetX),
                                        static_cast<long>(m_iControlDlgOffsetY))));
  // Added without quotes, unlike its neighbours. Unquoted passes it through unchanged, so both
  // output forms still read it correctly.
  a.push_back(Decimal(m_iControlDlgTimeOut));
  // Entry 41 closes the list; GetArgsListForKEPL counts on it being the last one.
  a.push_back(Quoted(Decimal(CCorvaneApp::GetInstanceId())));
}

CString CMainFrame::GetArgsForMenus(const CString& appName, const CString& opcItemId, const CString& objectNameExt,
                                    const CString& objectName, const CString& authGroup, const CString& confLevel,
                                    const CString& realLevel, const CString& callerText27,
                                    const CString& callerText26, const RECT& objectRect, const CString& rawText30,
                                    BOOL extended) {
  const std::vector<CString> args =
      GetArgsForMenusVec(appName, opcItemId, objectNameExt, objectName, authGroup, confLevel, realLevel, callerText27,
                         callerText26, objectRect, rawText30, extended);
  return JoinCommandLineArgs(args);
}

CString CMainFrame::JoinCommandLineArgs(const std::vector<CString>& args) {
  // Each value becomes exactly one argument of the started program, whatever it holds.
  CString text;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += u" ";
    // The wrapping quotes come off first; otherwise they would be quoted again and arrive as part
    // of the value.
    text += platform::shell::QuoteArgument(Unquoted(args[i]), true);
  }
  return text;
}

std::vector<CString> CMainFrame::GetArgsForObject(const CString& appName, const ObjectCommandContext& c,
                                                  const CString& rawText30) {
  // The required level goes to position 22 and the current level to 23. The text of the mapped
  // variables is passed before that of the attributes, although they land at 27 and 26.
  return GetArgsForMenusVec(appName, c.opcItemId, c.extendedName, c.objectName, c.group, c.requiredLevel,
                            c.currentLevel, c.mappedVariablesText, c.attributesText, c.rect, rawText30, TRUE);
}

CString CMainFrame::GetArgsForObjectText(const CString& appName, const ObjectCommandContext& context) {
  return JoinCommandLineArgs(GetArgsForObject(appName, context));
}

CString CMainFrame::GetArgsForMenus() {
  return GetArgsForMenus(CString(), CString(), CString(), CString(), CString(), CString(), CString(), CString(),
                         CString(), RECT{0, 0, 0, 0}, CString(), TRUE);
}

// ---- the KEPL argument list ----

CString CMainFrame::GetArgsListForKEPL(const CString& scriptFile, const std::vector<CString>& args,
                                       const std::vector<std::pair<CString, CString>>& mappedVariables,
                                       const std::vector<std::pair<CString, CString>>& customAttributes) {
  // An empty list gives no text at all, rather than a LIST without entries.
  if (args.empty()) return CString();
  const bool file = !scriptFile.IsEmpty();
  // With a script file the text runs that file with the list, so two brackets are open, DO and
  // LIST. Without one it only assigns the list to @ARG, and one bracket is open.
  CString out = file ? u"@ret=DO(READ_TEXT(" + KeplQuoted(scriptFile) + u"),LIST(-\n" : CString(u"@ARG=LIST(-\n");
  const bool more = !mappedVariables.empty() || !customAttributes.empty();
  const CString close = file ? u"))" : u")";
  for (const KeplKey& key : kKeplKeys) {
    // Keys beyond the end of the list are left out; the ascending table makes stopping here
    // correct.
    if (key.position >= static_cast<int>(args.size())) break;
    const CString value = Unquoted(args[static_cast<std::size_t>(key.position)]);
    out += key.key;
    if (key.form == kAsQuoted || (key.form == kRemovedUnlessEmpty && value.IsEmpty())) {
      out += KeplQuoted(value);
    } else {
      // Values written without quotes are escaped too, so their own quotes and line breaks cannot
      // disturb the text.
      out += KeplEscaped(value);
    }
    if (key.position != 41) {
      out += u",-\n";
      continue;
    }
    // After the last key comes either the closing text or, when vectors follow, a separator that
    // keeps the list open.
    out += more ? CString(u",-\n") : close;
  }
  if (args.size() < 42) return out;
  // One bracket more than the plain closing: the first one ends VECTOR.
  const CString vectorClose = file ? u")))" : u"))";
  if (!mappedVariables.empty()) {
    out += KeplVector(u"MAPPED_DATA_VARS", mappedVariables);
    // When attributes follow, only this vector is closed and the list goes on; otherwise
    // everything is closed here.
    out += customAttributes.empty() ? vectorClose : CString(u"),-\n");
  }
  if (!customAttributes.empty()) out += KeplVector(u"CUSTOM_ATTRS", customAttributes) + vectorClose;
  return out;
}

CString CMainFrame::GetCurrentArgsListForKEPL() {
  // No object is involved: the texts are empty and the zero rectangle becomes a placeholder, but
  // the list still has all 42 positions.
  const std::vector<CString> args = GetArgsForMenusVec(CString(), CString(), CString(), CString(), CString(),
                                                       CString(), CString(), CString(), CString(), RECT{0, 0, 0, 0},
                                                       CString(), TRUE);
  return GetArgsListForKEPL(CString(), args, {}, {});
}

BOOL CMainFrame::OpenStandardVKEPLTool(LONG toolId, const CString& vkeplToolId) {
  TRACE(u"CMainFrame::OpenStandardVKEPLTool, sVKEPLToolID=%s\n", vkeplToolId);
  LONG size = -1;
  CString group;
  CString confLevel;
  CString realLevel;
  CActBarTool tool(GetToolById(toolId));
  if (!tool.IsEmpty()) {
    const CString sizeText = GetEntryValue(tool.GetText(), u"SGTS:");
    // Without a tool or a size entry the size stays -1. Text that does not begin with a number
    // converts to 0, not -1.
    if (!sizeText.IsEmpty()) size = _wtol(sizeText);
    BOOL allowed = FALSE, range = FALSE, defined = FALSE;
    int required = 0, current = 0;
    // The levels are taken over only when the check succeeds. Otherwise both stay empty and reach
    // the KEPL text as "".
    if (GetAuthGroupHandle().CheckCanEnableTool(&tool, allowed, group, required, current, range, defined)) {
      confLevel = Decimal(required);
      realLevel = Decimal(current);
    }
  }
  const std::vector<CString> args = GetArgsForMenusVec(CString(), CString(), CString(), CString(), group, confLevel,
                                                       realLevel, CString(), CString(), RECT{0, 0, 0, 0}, CString(),
                                                       TRUE);
  const CString block = GetArgsListForKEPL(CString(), args, {}, {});
  CCorvaneApp* app = App();
  if (!app) return FALSE;
  // A negative result of the run counts as failure; 0 and above as success.
  return app->ToolRunByToolId(vkeplToolId, size, CString(), block, 0, 0, 0, 0, FALSE) >= 0;
}
