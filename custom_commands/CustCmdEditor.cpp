/*
 * Edits the command of the tool being customized through one modal dialog per command kind. Run
 * picks the handler, which parses the stored command into locals; these fill the dialog and later
 * serve as the old values to compare with. Confirmed must come first, since it notes the
 * authorization that Finish relies on; then Store writes the command, the visual tools add their
 * size through StoreToolSize, and Finish drops the authorization if a field changed. The shared
 * state is the frame's command manager, reached through Commands, and the paths gathered in the
 * constructor.
 */
#include "custom_commands/CustCmdEditor.h"

#include "app/CorvaneApp.h"
#include "layout/CustCmdManager.h"
#include "custom_commands/dialogs/CmdSelectCmdLine.h"
#include "custom_commands/dialogs/CmdSelectDisplay.h"
#include "custom_commands/dialogs/CmdSelectKEPLFile.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool2.h"
#include "custom_commands/dialogs/CmdSetAlarmIndicator.h"
#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "frame/MainFrame.h"
#include "platform/com/SafeArray.h"
#include "platform/module/Modules.h"
#include "platform/trace/Trace.h"
#include "services/AppServices.h"
#include "services/LoginHandlerState.h"
#include "services/ShownView.h"

namespace {

// The nested appends join four path results into one list, so the folders come out in the order
// written here, starting with "BBONE" and ending with "SYS_TOOL".
const char16_t* const kToolFoldersProgram =
    u"#return append(append(append(path(\"BBONE\"), path(\"SAGR_TOOL\")), path(\"SAGR_BBONE\")), "
    u"path(\"SYS_TOOL\"))\n";

CString Number(long value) { return CString::Formatted(u"%ld", value); }

// A number field of a command: 0 when empty.
int NumberOf(const CString& text) { return text.IsEmpty() ? 0 : _wtoi(text); }

// The text elements of a one-dimensional array of texts or variants, in order; other elements are skipped.
std::vector<CString> TextsOf(const VARIANT& value) {
  // The bounds start as 0 and -1, an empty range, so the loop does nothing when neither can be
  // read. They are inclusive: 0 and 3 mean four elements.
  std::vector<CString> texts;
  if (!(value.vt & VT_ARRAY) || !value.parray) return texts;
  // The mask strips the array flag and leaves the element type, which decides how an element has
  // to be fetched.
  const VARTYPE type = value.vt & VT_TYPEMASK;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    if (type == VT_BSTR) {
      BSTR text = nullptr;
      // SafeArrayGetElement hands out a copy of the string, which belongs to this function and
      // must be freed after the text is taken over.
      if (FAILED(SafeArrayGetElement(value.parray, &i, &text))) continue;
      texts.emplace_back(text);
      SysFreeString(text);
    } else if (type == VT_VARIANT) {
      // Declared inside the loop so that the variant copied on one pass is cleared before the next
      // element is fetched.
      COleVariant element;
      if (FAILED(SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&element)))) continue;
      if (element.vt == VT_BSTR) texts.emplace_back(element.bstrVal);
    }
  }
  return texts;
}

// The macro of a display title; empty when the title names no display (the mapping hands such a title
// back as it is).
CString DisplayMacro(const CString& title) {
  const CString macro = CCommonUtils::MapRealNameToMacro(title);
  return macro == title ? CString() : macro;
}

// The full path of the running executable. The buffer is zeroed, so a failed call yields an empty
// text; the room goes well beyond MAX_PATH for long install paths.
CString ProgramPath() {
  constexpr DWORD kRoom = 4096;
  TCHAR name[kRoom] = {};
  GetModuleFileName(nullptr, name, kRoom);
  return CString(name);
}

}  // namespace

// Gathers the paths the dialogs start from. The home directory, picture folder and application
// number depend on the logged-in user and stay empty without one; the install root and
// configuration folder are read in either case.
CCustCmdEditor::CCustCmdEditor(CMainFrame& frame, BOOL viewOnly) : m_frame(frame), m_viewOnly(viewOnly ? 1 : 0) {
  CAppServices* services = GetAppServices();
  if (services && services->IsUserLoggedIn()) {
    services->GetApplicationHomeDir(m_appHome);
    m_pictureFolder = m_frame.GetFilePathGen().GetPicSpecFolderPath(FALSE);
    CCorvaneApp* app = CMainFrame::App();
    // Kept as text because it replaces a placeholder inside the alarm indicator's item; empty then
    // means that no number is known.
    if (app && app->m_loginHandler) m_appNumber = Number(app->m_loginHandler->m_appNumber);
  }
  m_installRoot = m_frame.GetCommonUtils().GetSysStartupPath();
  m_configurationFolder = m_frame.GetFilePathGen().GetConfigurationFolder();
}

CCustCmdManager& CCustCmdEditor::Commands() { return m_frame.m_custCmdManager; }

// Kinds 4 and 6 both edit visual tools, but their commands have different fields, so each has a
// handler of its own.
void CCustCmdEditor::Run(int kind) {
  switch (kind) {
    case kCustCmdOpenDisplay:
      OpenDisplay();
      return;
    case kCustCmdRunProgram:
      RunProgram();
      return;
    case kCustCmdRunKepl:
      RunKeplFile();
      return;
    case kCustCmdVKeplTool:
      OpenVKeplTool();
      return;
    case kCustCmdAlarmIndicator:
      SetAlarmIndicator();
      return;
    case kCustCmdVKeplVso:
      OpenVKeplVso();
      return;
    default:
      return;
  }
}

// The authorization is read before the dialog opens and before Store rewrites the tool's text, so
// Finish judges the tool as it was found.
BOOL CCustCmdEditor::Confirmed(CFontModifierDialog& dialog) {
  m_ownAuthorization = Commands().CheckAuthLevelDefinedCurrentCustomizeTool(nullptr);
  m_frame.TakeOverBarLook(dialog);
  // A runner set on the frame replaces DoModal, and its return value counts as the dialog's
  // result: it has to return IDOK for the fields to be stored.
  const INT_PTR answer = m_frame.m_runCustCmdDialog ? m_frame.m_runCustCmdDialog(dialog) : dialog.DoModal();
  // In view-only mode even OK gives FALSE, so the callers return before Store.
  return answer == IDOK && !m_viewOnly;
}

// Callers pass just the fields their kind has; resizing pads the rest with empty texts, so the six
// indexes below exist. Kind 2 passes three, and fields 3 to 5 become empty.
void CCustCmdEditor::Store(int kind, std::vector<CString> fields) {
  fields.resize(6);
  // The main field alone decides: arguments left behind after the program was cleared are dropped
  // with it, and an empty command is written.
  const CString command = fields[0].IsEmpty()
                              ? CString()
                              : CCustCmdManager::GenerateCustomCommandString(kind, fields[0], fields[1], fields[2],
                                                                             fields[3], fields[4], fields[5], TRUE);
  Commands().SetCustToolText(command, nullptr);
  m_frame.m_settingCustInfo.bSpecChanged = 1;
}

// The size is stored as an index, not as the caption shown. An empty caption is written as "-1";
// the entry is not skipped.
void CCustCmdEditor::StoreToolSize(const CString& caption) {
  const long size = caption.IsEmpty() ? -1 : CCustCmdManager::MapSGTSRealStrToIdx(caption);
  Commands().SetSGTSToolText(Number(size), nullptr);
}

// Call it after Store, with the comparison of old and new fields. An unchanged OK still stores the
// command but leaves the authorization alone.
void CCustCmdEditor::Finish(BOOL changed) {
  if (m_ownAuthorization && changed) m_frame.CustCmdRemoveMenuAccessGroupLevel(0, 1);
}

// --- Kind 1: open a display ---

void CCustCmdEditor::OpenDisplay() {
  // The empty command text passed below makes the manager parse the text of the tool being
  // customized.
  CString title, arguments, windowMode, light, windowName, extraArgs;
  Commands().GetDisplayNameAndAdditionalInfo(CString(), title, arguments, windowMode, light, windowName, extraArgs,
                                             TRUE);
  // Compared as numbers later, so a missing field equals 0: an old window mode of "" and a dialog
  // result of 0 count as unchanged.
  const int oldWindowMode = NumberOf(windowMode);
  const int oldLight = NumberOf(light);

  CAppServices* services = GetAppServices();
  const CString shownFile = services ? services->GetLoadedViewFile() : CString();
  CFilePathGen& paths = m_frame.GetFilePathGen();
  CCmdSelectDisplay dialog(&m_frame);
  dialog.SetInitialValues(title, arguments, oldWindowMode, oldLight, windowName, extraArgs, ProgramPath(), m_appHome,
                          m_pictureFolder, m_installRoot, shownFile, paths.GetDefaultIconFolderFullPath(),
                          paths.GetAppDefaultIconFolderFullPath(), m_viewOnly);

  // The zoom areas of the shown display, each as that file with its rectangle.
  CZoomAreaDefs& zoomAreas = m_frame.GetZoomAreaDefs();
  // Names and arguments are pushed in pairs, so the same index in both lists means the same area.
  // Skipping an unnamed entry skips both.
  const auto addZoomAreas = [&](BOOL user, std::vector<CString>& names, std::vector<CString>& args) {
    std::vector<CString> found, folders;
    if (user)
      zoomAreas.GetUserSpecificZoomAreaNames(found, folders, FALSE);
    else
      zoomAreas.GetAppSpecificZoomAreaNames(found, folders, FALSE);
    for (const CString& name : found) {
      if (name.IsEmpty()) continue;  // a folder of its own, no area
      LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
      if (user)
        zoomAreas.GetUserSpecificZoomAreaDefs(name, x1, y1, x2, y2);
      else
        zoomAreas.GetAppSpecificZoomAreaDefs(name, x1, y1, x2, y2);
      names.push_back(name);
      // With corners 10,20 and 300,200 the argument is the shown file followed by "-ll:10,20
      // -ur:300,200", lower left before upper right.
      args.push_back(
          CString::Formatted(u"%s %s", shownFile,
                             CString::Formatted(u"-ll:%d,%d -ur:%d,%d", static_cast<int>(x1), static_cast<int>(y1),
                                                static_cast<int>(x2), static_cast<int>(y2))));
    }
  };
  // These lists are filled directly in the dialog object, so this has to happen before Confirmed
  // runs it.
  addZoomAreas(FALSE, dialog.m_appZoomAreaNames, dialog.m_appZoomAreaArgs);
  addZoomAreas(TRUE, dialog.m_userZoomAreaNames, dialog.m_userZoomAreaArgs);
  if (IShownView* view = services ? services->GetShownView() : nullptr) {
    LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    // The visible area is handed over only when the view could give its rectangle; otherwise the
    // dialog gets none.
    if (view->GetVisibleWorldRect(x1, y1, x2, y2, IShownView::kWorldCoordinates))
      dialog.SetVisibleArea(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
  }

  m_frame.GetListPreconfs(u"ALARM", dialog.m_alarmAppPreconfs, dialog.m_alarmUserPreconfs);
  m_frame.GetListPreconfs(u"EVENT", dialog.m_eventAppPreconfs, dialog.m_eventUserPreconfs);
  m_frame.GetListPreconfs(u"BLOCKING", dialog.m_blockingAppPreconfs, dialog.m_blockingUserPreconfs);
  m_frame.GetListPreconfs(u"UAL", dialog.m_ualAppPreconfs, dialog.m_ualUserPreconfs);
  // The call also hands out the groups; the dialog receives just the texts and names.
  std::vector<CString> appGroups, userGroups;
  m_frame.GetMeasReportStructuredPreconfs(dialog.m_reportAppTexts, appGroups, dialog.m_reportAppNames,
                                          dialog.m_reportUserTexts, userGroups, dialog.m_reportUserNames);
  m_frame.GetTrendsPreconfs(dialog.m_trendAppPreconfs, dialog.m_trendUserPreconfs);

  if (!Confirmed(dialog)) return;
  // A title that names no display stores no command.
  Store(kCustCmdOpenDisplay,
        {DisplayMacro(dialog.m_displayTypeOut), dialog.m_argumentsOut, Number(dialog.m_windowModeOut),
         Number(dialog.m_lightOut), dialog.m_windowNameOut, dialog.m_extraArgsOut});
  Finish(title != dialog.m_displayTypeOut || arguments != dialog.m_argumentsOut ||
         oldWindowMode != dialog.m_windowModeOut || oldLight != dialog.m_lightOut ||
         windowName != dialog.m_windowNameOut || extraArgs != dialog.m_extraArgsOut);
}

// --- Kind 2: a command line ---

void CCustCmdEditor::RunProgram() {
  CString program, arguments, provide;
  Commands().GetCmdExeAndCmdArgsInfo(CString(), program, arguments, provide);
  // Only the exact text "1" switches the option on; an empty or different value counts as 0, and
  // Store then writes "0".
  const int oldProvide = provide == u"1" ? 1 : 0;
  CCmdSelectCmdLine dialog(&m_frame);
  dialog.SetInitialValues(program, arguments, oldProvide, m_pictureFolder, m_viewOnly);
  if (!Confirmed(dialog)) return;
  Store(kCustCmdRunProgram, {dialog.m_executableOut, dialog.m_argumentsOut, Number(dialog.m_provideContextArgsOut)});
  Finish(program != dialog.m_executableOut || arguments != dialog.m_argumentsOut ||
         oldProvide != dialog.m_provideContextArgsOut);
}

// --- Kind 3: a script file ---

void CCustCmdEditor::RunKeplFile() {
  // The parser fills six fields for any kind, but this kind keeps its file in the first, so the
  // others merely receive the output.
  CString command, file, unused2, unused3, unused4, unused5, unused6;
  Commands().GetCustToolText(command);
  CCustCmdManager::ParseCustomCommandString(command, kCustCmdRunKepl, file, unused2, unused3, unused4, unused5,
                                            unused6);
  CCmdSelectKEPLFile dialog(&m_frame);
  dialog.SetInitialValues(file, m_pictureFolder, m_configurationFolder, m_viewOnly);
  if (!Confirmed(dialog)) return;
  const CString chosen = dialog.m_fileOut;
  Store(kCustCmdRunKepl, {chosen});
  // The field takes any typed or dropped path: only the application's own script files go to the base
  // system for shadowing.
  if (!chosen.IsEmpty()) {
    CAppServices* services = GetAppServices();
    // The folder check governs the shadowing alone. A file from elsewhere has already been stored
    // as the command and is just traced here.
    if (!CCmdSelectKEPLFile::IsFileInFolders(chosen, {m_appHome, m_pictureFolder, m_configurationFolder}))
      TRACE(u"CCustCmdEditor::RunKeplFile, not shadowed (outside the application's folders): %s\n", chosen);
    else if (services)
      services->DoTheFileShadowingForKeplFile(chosen, TRUE);
  }
  Finish(file != chosen);
}

// --- Kinds 4 and 6: visual tools ---

std::vector<CString> CCustCmdEditor::QueryToolFolders() {
  // Without services, or when the evaluation fails, the list is empty and the dialog simply opens
  // without folders.
  CAppServices* services = GetAppServices();
  LONG status = 0;
  COleVariant value;
  if (!services || FAILED(services->EvaluateScript(kToolFoldersProgram, status, value))) return {};
  return TextsOf(value);
}

void CCustCmdEditor::OpenVKeplTool() {
  // The tool size is not part of the command but an entry of its own, so it is read and written
  // separately from these two fields.
  CString toolName, topmost;
  Commands().GetVKEPLArgsInfo(CString(), toolName, topmost);
  const CString size = Commands().CustomizeToolSizeCaption();
  CCmdSelectVKEPLTool2 dialog(&m_frame);
  dialog.SetInitialValues(toolName, size, topmost, QueryToolFolders(), m_viewOnly);
  if (!Confirmed(dialog)) return;
  Store(kCustCmdVKeplTool, {dialog.m_toolNameOut, dialog.m_topmostOut});
  // Runs even when an empty tool name has just cleared the command.
  StoreToolSize(dialog.m_toolSizeOut);
  Finish(toolName != dialog.m_toolNameOut || topmost != dialog.m_topmostOut || size != dialog.m_toolSizeOut);
}

void CCustCmdEditor::OpenVKeplVso() {
  // Five fields here, with the topmost flag last; in kind 4 it is the second. The order passed to
  // Store must match the one the parser of the same kind reads.
  CString file, objectName, value, modernStyle, topmost;
  Commands().GetVKEPLVsoArgsInfo(CString(), file, objectName, value, modernStyle, topmost);
  const CString size = Commands().CustomizeToolSizeCaption();
  CCmdSelectVKEPLTool dialog(&m_frame);
  dialog.SetInitialValues(file, objectName, value, modernStyle, size, m_pictureFolder, topmost, m_viewOnly);
  if (!Confirmed(dialog)) return;
  Store(kCustCmdVKeplVso,
        {dialog.m_fileOut, dialog.m_objectNameOut, dialog.m_valueOut, dialog.m_modernStyleOut, dialog.m_topmostOut});
  StoreToolSize(dialog.m_toolSizeOut);
  Finish(file != dialog.m_fileOut || objectName != dialog.m_objectNameOut || value != dialog.m_valueOut ||
         modernStyle != dialog.m_modernStyleOut || topmost != dialog.m_topmostOut || size != dialog.m_toolSizeOut);
}

// --- Kind 5: an alarm indicator ---

void CCustCmdEditor::SetAlarmIndicator() {
  CString command, item, unused2, unused3, unused4, unused5, unused6;
  Commands().GetCustToolText(command);
  CCustCmdManager::ParseCustomCommandString(command, kCustCmdAlarmIndicator, item, unused2, unused3, unused4, unused5,
                                            unused6);
  // The dialog shows a copy with the real number, while the original keeps the placeholder for the
  // comparison at the end. With number 3, "A[APPNR]" is shown as "A3".
  CString shownItem = item;
  // Without a known number the placeholder stays visible; replacing it with an empty text would
  // damage the item.
  if (!m_appNumber.IsEmpty()) shownItem.Replace(u"[APPNR]", m_appNumber);
  CCmdSetAlarmIndicator dialog(&m_frame);
  dialog.SetInitialValues(CCmdSetAlarmIndicator::QueryIndicatorNumbers(),
                          m_frame.GetAllTheUsedAlarmInds(m_appNumber, FALSE), shownItem, m_appNumber, m_appHome,
                          m_pictureFolder, m_installRoot, m_viewOnly);
  if (!Confirmed(dialog)) return;
  Store(kCustCmdAlarmIndicator, {dialog.m_itemOut});
  // The dialog hands the item back with the placeholder, as it is stored: compare it so.
  Finish(item != dialog.m_itemOut);
}
