// CMainFrame: the executor of custom commands. Opens a display or list view (here or in a new instance),
// starts a program, evaluates a script file, starts a visual tool or runs another bar tool. It checks no
// rights itself: the tool click, the menu-item click and the display object check the item first.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "custom_commands/NewInstanceOptions.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "services/LoginHandlerState.h"
#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/CommandIds.h"

namespace {

// The argument blocks take name and value as pairs.
std::vector<std::pair<CString, CString>> Pairs(const AttributeList& list) {
  std::vector<std::pair<CString, CString>> pairs;
  for (const AttributePair& item : list) pairs.emplace_back(item.name, item.value);
  return pairs;
}

constexpr UINT kIdsConnectionFailed = 163;         // "A connection to TORMAN base system could not be established."
constexpr UINT kIdsNotConnectedToApplication = 165;  // "Not connected to TORMAN application."
constexpr UINT kIdsKeplErrorCode = 140;              // "KEPL error code"
constexpr UINT kIdsWasNotFound = 318;                // "was not found."
constexpr UINT kIdsCouldNotExecuteKepl = 1025;       // "Could not execute kepl"
constexpr UINT kIdsShortcutsOnly = 1042;  // "Process display shortcut file(s) defined, not allowed to continue."

// One value of the argument list as a program gets it: without the list's enclosing double quotes.
CString Unquoted(const CString& value) {
  if (value.GetLength() >= 2 && value[0] == u'"' && value[value.GetLength() - 1] == u'"')
    return value.Mid(1, value.GetLength() - 2);
  return value;
}

// The argument list as parameters: each value one argument, the stored arguments (already a parameter
// text) where the list has the caller's raw text, or at the end of a shorter list.
constexpr size_t kRawCallerTextPosition = 30;

CString WorkplaceParameters(const std::vector<CString>& values, const CString& stored) {
  CString parameters;
  auto add = [&](const CString& piece) {
    if (piece.IsEmpty()) return;
    if (!parameters.IsEmpty()) parameters += u" ";
    parameters += piece;
  };
  for (size_t i = 0; i < values.size(); ++i)
    add(i == kRawCallerTextPosition ? stored : platform::shell::QuoteArgument(Unquoted(values[i])));
  if (values.size() <= kRawCallerTextPosition) add(stored);
  return parameters;
}

void Show(UINT id, UINT icon) { CHookedMessageBox().DoMessageBoxId(id, icon); }

void ShowNotConnected() { Show(kIdsNotConnectedToApplication, MB_ICONINFORMATION); }

CString Text(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

void StripOneQuotePair(CString& text) {
  if (!text.IsEmpty() && text[0] == u'"') text = text.Mid(1);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == u'"') text = text.Left(text.GetLength() - 1);
}

}  // namespace

int CMainFrame::ExecuteCustToolTextCmd(const CString& toolText, int kind, const CString& /*unused*/,
                                       const CString& authGroup, const CString& configuredLevel,
                                       const CString& realLevel) {
  if (kind == kCustCmdNone) {
    CString text = toolText;
    kind = m_custCmdManager.GetIndexBasedOnCMD(text);
  }
  ObjectCommandContext context;
  context.group = authGroup;
  context.requiredLevel = configuredLevel;
  context.currentLevel = realLevel;
  return ExecuteTextCmd(kind, toolText, 0, context);
}

int CMainFrame::ExecuteTextCmd(int kind, const CString& text, int raw, const ObjectCommandContext& context) {
  TRACE(u"CMainFrame::ExecuteTextCmd(...)\n");
  CString cmd = raw ? text : CActBarHelper::GetTextStrValue(text, u"CMD:", u";");
  const CString tag = CCustCmdManager::CustCmdTag(kind);
  if (tag.IsEmpty()) return 0;
  CCorvaneApp* app = App();

  // The context as the argument builders take it: an empty application name, then the object's values.
  auto argumentList = [&](const CString& extra) { return GetArgsForObject(CString(), context, extra); };
  auto toolSize = [&] {
    const CString size = CCustCmdManager::GetSGTSToolText2(text);
    return size.IsEmpty() ? -1L : static_cast<LONG>(_wtol(size));
  };
  auto toolArguments = [&] {
    const std::vector<CString> list = argumentList(CString());
    return list.empty() ? CString()
                        : GetArgsListForKEPL(CString(), list, Pairs(context.mappedVariables), Pairs(context.attributes));
  };
  // The one field of kinds 3, 5 and 7: the whole raw text, or the tag's value in a tool's command.
  auto singleField = [&] { return raw ? cmd : CActBarHelper::GetTextStrValue(cmd, tag, u";"); };
  if (raw && (kind == kCustCmdOpenDisplay || kind == kCustCmdRunProgram || kind == kCustCmdVKeplTool ||
              kind == kCustCmdVKeplVso)) {
    cmd = tag + cmd;
  }

  switch (kind) {
    case kCustCmdOpenDisplay: {
      CString type, file, window, light, name, options;
      m_custCmdManager.GetDisplayNameAndAdditionalInfo(cmd, type, file, window, light, name, options, FALSE);
      if (type.IsEmpty()) {
        // Not in the command's form (a bare file name, say): said in the trace, since nothing opens.
        TRACE(u"CMainFrame::ExecuteTextCmd(...), no display in the command '%s' of object '%s'\n", text,
              context.extendedName);
        return 0;
      }
      const int windowNumber = static_cast<int>(_wtol(window));
      if ((window == u"1" || windowNumber == 1 || windowNumber == 2) && !type.IsEmpty()) {
        const CWnd* main = app ? app->m_pMainWnd : nullptr;
        const long parent = main && main->GetSafeHwnd() ? static_cast<long>(platform::HandleValue(main->GetSafeHwnd())) : 0;
        const CString parameters = NewInstanceOptions(type, file, windowNumber, light, name, options, parent);
        TRACE(u"CMainFrame::ExecuteTextCmd(...), CStrParameters=%s\n", parameters);
        OnMainNewwindowHelper(TRUE, parameters, CString());
        return 1;
      }
      if (!app || !app->m_communication || !app->m_loginHandler || !app->m_loginHandler->m_connected ||
          app->m_loginHandler->m_appNumber == -1) {
        Show(kIdsConnectionFailed, MB_ICONINFORMATION);
        return 1;
      }
      CString target;
      if (!type.IsEmpty() && type != u"PROCESS_GRAPHICS") {
        target = type;
        if (!file.IsEmpty()) target += u" " + file;
      } else if (!type.IsEmpty()) {
        if (m_displayShortcutsDefined) {
          // Only an offered display file itself, by its whole name: "bay3.v" does not let "xbay3.v" through.
          // The zoom options after the name are no part of it.
          CString displayFile, zoom;
          SplitDisplayFileAndZoom(file, displayFile, zoom);
          const CString fileName = CFileSysUtils::GetFileNamePart(displayFile, FALSE);
          bool offered = false;
          for (const CString& allowed : m_actbarUtils.GetApplicationToolbarFiles()) {
            offered = offered || (!allowed.IsEmpty() && fileName.CompareNoCase(allowed) == 0);
          }
          if (!offered) {
            Show(kIdsShortcutsOnly, MB_ICONERROR);
            return 0;
          }
        }
        if (file.IsEmpty()) {
          DoMainCurrent(1, 1, 1, 1, 1, 1);
          return 1;
        }
        target = file;
      }
      TRACE(u"CMainFrame::ExecuteTextCmd(...), cmd=%s\n", target);
      HandleListAndPicLLURArgs(target, 1);
      return 1;
    }

    case kCustCmdRunProgram: {
      CString program, arguments, provide;
      m_custCmdManager.GetCmdExeAndCmdArgsInfo(cmd, program, arguments, provide);
      auto resolve = [&](const CString& value) {
        return CCommonUtils::IsDriveLetterPath(value) ? m_commonUtils.ReplaceFileNameInstIfDoesNotExist(value, FALSE)
                                                       : m_commonUtils.DoThePictInstStuff(value, TRUE);
      };
      program = resolve(program);
      arguments = resolve(arguments);
      if (program.IsEmpty()) return 1;
      // The workplace's values go to the program as arguments of their own, the stored arguments in the
      // place of the caller's raw text: no value can split into more arguments or reach a shell.
      CString parameters = provide == u"1" ? WorkplaceParameters(argumentList(CString()), arguments) : arguments;
      TRACE(u"CMainFrame::ExecuteTextCmd(...), cmd=%s, args=%s\n", program, parameters);
      m_commonUtils.MyShellExecute(u"open", program, parameters, CString(), TRUE);
      return 1;
    }

    case kCustCmdRunKepl: {
      if (CCommonUtils::IsDriveLetterPath(cmd)) cmd.Remove(u'"');
      CString field = singleField();
      if (field.IsEmpty()) return 1;
      if (!IsUserLoggedIn()) {
        ShowNotConnected();
        return 1;
      }
      StripOneQuotePair(field);
      const CString file = m_commonUtils.DoThePictInstStuff(field, TRUE);
      // A line break would start a statement of its own in the script text: no file has one.
      if (file.IsEmpty() || file.Find(u'\n') >= 0 || file.Find(u'\r') >= 0) {
        CHookedMessageBox().DoMessageBox(CString::Formatted(u"%s %s", field, Text(kIdsWasNotFound)), MB_ICONERROR);
        return 1;
      }
      CAppServices* services = GetAppServices();
      if (!services || !services->GetListComm()) return 1;
      const std::vector<CString> list = argumentList(CString());
      // Without workplace values the script still runs, with an empty argument list.
      CString quotedFile = file;
      quotedFile.Replace(u"\"", u"\"\"");
      const CString expression =
          list.empty() ? u"@ret=DO(READ_TEXT(\"" + quotedFile + u"\"),LIST())"
                       : GetArgsListForKEPL(file, list, Pairs(context.mappedVariables), Pairs(context.attributes));
      TRACE(u"CMainFrame::ExecuteTextCmd(...), cmd=%s\n", expression);
      LONG status = 0;
      COleVariant result;
      const HRESULT hr = services->EvaluateScript(expression, status, result);
      if (FAILED(hr)) {
        TRACE(u"%s (hr=%ld).\n", Text(kIdsCouldNotExecuteKepl), static_cast<long>(hr));
      } else if (status != 0) {
        CHookedMessageBox().DoMessageBox(CString::Formatted(u"%s (%s: %ld).", Text(kIdsCouldNotExecuteKepl),
                                                            Text(kIdsKeplErrorCode), static_cast<long>(status)),
                                         MB_ICONERROR);
      }
      return 1;
    }

    case kCustCmdVKeplTool: {
      CString toolName, topmost;
      m_custCmdManager.GetVKEPLArgsInfo(cmd, toolName, topmost);
      if (toolName.IsEmpty()) return 1;
      if (!IsUserLoggedIn() || !app) {
        ShowNotConnected();
        return 1;
      }
      const CString arguments = toolArguments();
      TRACE(u"CMainFrame::ExecuteTextCmd(...), cmd=%s, args=%s\n", toolName, arguments);
      const RECT& r = context.rect;
      // A refused run is reported by the tool run itself (string 251 with the script's error code).
      app->ToolRunByToolId(toolName, toolSize(), topmost, arguments, r.left, r.top, r.right, r.bottom, FALSE);
      return 1;
    }

    case kCustCmdAlarmIndicator:
      // The frame's alarm indicators serve it; a click runs nothing.
      if (!singleField().IsEmpty() && !IsUserLoggedIn()) ShowNotConnected();
      return 1;

    case kCustCmdVKeplVso: {
      CString file, objectName, attributeValue, modernStyle, topmost;
      m_custCmdManager.GetVKEPLVsoArgsInfo(cmd, file, objectName, attributeValue, modernStyle, topmost);
      StripOneQuotePair(file);
      file = CCommonUtils::IsDriveLetterPath(file) ? m_commonUtils.ReplaceFileNameInstIfDoesNotExist(file, FALSE)
                                                   : m_commonUtils.DoThePictInstStuff(file, TRUE);
      if (file.IsEmpty()) return 1;
      if (!IsUserLoggedIn() || !app) {
        ShowNotConnected();
        return 1;
      }
      const CString arguments = toolArguments();
      TRACE(u"CMainFrame::ExecuteTextCmd(...), cmd=%s %s %s, args=%s\n", file, objectName, attributeValue,
            arguments);
      const RECT& r = context.rect;
      // A stored command must not reach the base system's process calls through the tool's attributes.
      app->ToolRunByVsoFile(file, objectName, attributeValue, modernStyle, toolSize(), topmost, arguments, r.left,
                            r.top, r.right, r.bottom, FALSE, TRUE);
      return 1;
    }

    case kCustCmdRunTool: {
      const CString field = singleField();
      if (field.IsEmpty()) return 1;
      if (!IsUserLoggedIn()) {
        ShowNotConnected();
        return 1;
      }
      const LONG id = _wtol(field);
      CActBarTool tool(FindBandToolById(id, -1, GetActBarPtr()));
      if (tool.IsEmpty() || !tool.GetVisible() || !tool.GetEnabled()) return 1;
      if (id == static_cast<LONG>(cmd::kLogin) && app && app->m_cmdLine.m_silentExit) {
        LogOutThroughLoginHandler(FALSE);
        return 1;
      }
      ::PostMessage(GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
      return 1;
    }

    default:
      return 1;
  }
}
