// The frame's Localize dialogs of the user's items: custom commands, custom toolbars, custom notes, list
// displays and process displays. Each reads the item's localizations and user definition, runs the dialog,
// stores only what changed and makes the bar and the frame show the new texts.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LocalizeDlg.h"
#include "platform/trace/Trace.h"

namespace {

// Five Localize commands share one path. Each finds its item, fills a LocalizeInput with the
// stored names, the user's own definition and whether editing is allowed, and passes it to
// RunLocalizeDialog. The input is left alone afterwards, because it is the baseline the
// LocalizeResult is compared with, part by part, so that only a differing part is written.
// Cancelling returns before any write. Changes are noted in m_settingCustInfo.bSpecChanged, which
// also decides whether the display texts are refreshed at the end, after the writes they depend
// on.
constexpr UINT kNotAPictureFile = 60090;
// Both ends of each range are included and the ranges do not overlap: 54299 is still a project
// note, 54300 the first application note.
constexpr LONG kFirstProjectNote = 54200;
constexpr LONG kLastProjectNote = 54299;
constexpr LONG kFirstApplicationNote = 54300;
constexpr LONG kLastApplicationNote = 54399;

// Returns an empty name when there is no app or nobody is logged in; the callers pass it on as the
// user all the same.
CString SessionUser() {
  CString name;
  CAppServices* app = GetAppServices();
  if (app && IsUserLoggedIn()) app->GetSessionUserName(name);
  return name;
}

// The tooltips of the name languages, in their order ("" for a language without one).
std::vector<CString> ToolTipsOf(const std::vector<CString>& languages, const std::vector<CString>& toolTipLanguages,
                                const std::vector<CString>& toolTips) {
  // The result has exactly one entry per name language, so both lists can share an index. With
  // languages EN and DE and a single tooltip "x" for DE, it is "" and "x". The first match wins,
  // and a language or text without its counterpart is ignored.
  std::vector<CString> aligned;
  for (const CString& code : languages) {
    CString toolTip;
    for (size_t i = 0; i < toolTipLanguages.size() && i < toolTips.size(); ++i) {
      if (toolTipLanguages[i] == code) {
        toolTip = toolTips[i];
        break;
      }
    }
    aligned.push_back(toolTip);
  }
  return aligned;
}

bool Differ(const std::vector<CString>& a, const std::vector<CString>& b) {
  return CCommonUtils::AreStringListsDifferent(a, b) != FALSE;
}

// A display file name of the application pictures toolbar: one plain name inside the picture folder.
bool IsPlainDisplayFileName(const CString& name) {
  // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as a step to the
  // parent folder.
  return CFilePathGen::IsPlainName(name) && name.Find(u"..") < 0;
}

}  // namespace

// --- Shared steps ---

LocalizeInput CMainFrame::NewLocalizeInput(BOOL readOnly) {
  // Fills only what all the dialogs have in common; names, user definition and tooltips are left
  // for the caller. Without an app the current language falls back to EN.
  LocalizeInput input;
  input.allLanguages = CNLSResourceLoader::KnownLanguageCodes();
  CAppServices* app = GetAppServices();
  input.currentLanguage = app ? app->GetCorvaneLang() : CString(u"EN");
  input.readOnly = readOnly;
  return input;
}

BOOL CMainFrame::RunLocalizeDialog(const LocalizeInput& input, LocalizeResult& result) {
  CLocalizeDlg dialog(nullptr);
  COLORREF fore = 0, back = 0, selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  // The driver lives until the function returns, so the object that came with the font is not
  // released while the dialog is still using that font. Of the values received, only the font and
  // the text colour are passed on.
  const COleDispatchDriver barFont(GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  dialog.SetModifiedFont(font, fore);
  dialog.SetLocalizeInputs(input);
  // A function set in m_runLocalizeDialog takes the place of the modal loop, and its answer is
  // treated just like the dialog's.
  const INT_PTR answer = m_runLocalizeDialog ? m_runLocalizeDialog(dialog) : dialog.DoModal();
  // Anything but OK leaves result untouched and returns FALSE, on which the callers leave without
  // storing anything.
  if (answer != IDOK) return FALSE;
  dialog.GetLocalizeResults(result);
  return TRUE;
}

BOOL CMainFrame::LacksGeneralRight() {
  CAppServices* app = GetAppServices();
  int level = 0;
  // A missing app or a failed query counts as lacking the right, so the dialog opens read-only
  // when the level is unknown. Level 0 lacks it too; 1 and above have it.
  if (!app || FAILED(app->QueryAuthorizationLevel(u"GENERAL", level))) return TRUE;
  return level < 1;
}

// --- Custom commands ---

void CMainFrame::LocalizeCustCmd(LPDISPATCH tool) {
  if (!tool) return;
  CActBarTool driver;
  // FALSE means the driver does not release the tool when it goes out of scope: the reference
  // stays the caller's.
  driver.AttachDispatch(tool, FALSE);
  const CString toolName = driver.GetName();
  const LONG toolId = driver.GetLongProperty19();
  int inChildBand = 0;
  CActBarBand band(FindBandOfTool(tool, inChildBand, GetActBarPtr()));
  TRACE(u"CMainFrame::LocalizeCustCmd(...), bandname=%s\n", band.IsEmpty() ? CString() : band.GetName());
  // Read-only is the starting point and only a right lifts it. Band type 0 asks for the toolbar
  // right, types 1 and 2 for the menu right; a tool without a band, or in a band of another type,
  // stays read-only.
  BOOL readOnly = TRUE;
  if (!band.IsEmpty()) {
    const LONG type = band.GetBandType();
    if (type == 0) readOnly = !GetAuthGroupHandle().CanEnableToolbarCustomize();
    if (type == 1 || type == 2) readOnly = !GetAuthGroupHandle().CanEnableMenuCustomize();
  }

  CCustCmdManager& commands = GetCustCmdManager();
  const CString user = SessionUser();
  LocalizeInput input = NewLocalizeInput(readOnly);
  std::vector<CString> toolTipLanguages, toolTips;
  GetIniFileHandling().GetAllLangsAndCodes(
      CCustCmdManager::GenerateCustCmdSectionName(u"LOCALIZE__", toolName, toolId, CString()),
      GetFilePathGen().GetCustCmdLocalizeDefsIniFileFullPathName(), input.nameLanguages, input.names);
  // The tooltips are taken from the same entries as the names and come with a language list of
  // their own, which need not match the name languages.
  CIniFileHandling::ParseCustCmdLangCodes(input.nameLanguages, input.names, toolTipLanguages, toolTips);
  // From here both lists use the name languages in the same order. The aligned lists are also the
  // baseline for the comparison after the dialog, so they must be in place before it runs.
  input.toolTipLanguages = input.nameLanguages;
  input.toolTips = ToolTipsOf(input.nameLanguages, toolTipLanguages, toolTips);
  commands.GetIniCustCmdUserDefinedDefs(input.userName, input.userToolTip, user, toolName, toolId);
  input.userDefinitionInUse = commands.GetIniCustCmdUserDefinedDefInUse(user, toolName, toolId);
  input.toolTipsShown = TRUE;

  LocalizeResult result;
  if (!RunLocalizeDialog(input, result)) return;
  // This is a reference to the frame's member, so setting it also marks the settings as changed
  // beyond this call. It is not reset here, and the final test therefore also sees a TRUE that was
  // set earlier.
  BOOL& changed = m_settingCustInfo.bSpecChanged;
  if (result.userDefinitionInUse != input.userDefinitionInUse) {
    commands.SetIniCustCmdUserDefinedDefInUse(result.userDefinitionInUse ? 1 : 0, user, toolName, toolId);
    changed = TRUE;
  }
  if (result.userName != input.userName || result.userToolTip != input.userToolTip) {
    commands.SaveIniCustCmdLocalizationDefs(result.userName, result.userToolTip, toolName, toolId, user);
    changed = TRUE;
  }
  // Names and tooltips are stored together, so a difference in any of the four lists writes them
  // all. The previous lists are passed along with the new ones.
  if (Differ(result.nameLanguages, input.nameLanguages) || Differ(result.toolTipLanguages, input.toolTipLanguages) ||
      Differ(result.names, input.names) || Differ(result.toolTips, input.toolTips)) {
    commands.SyncCustCmdLocalizationValuesIniFile(toolName, toolId, result.nameLanguages, result.toolTipLanguages,
                                                  result.names, result.toolTips, input.nameLanguages, input.names,
                                                  input.toolTipLanguages, input.toolTips);
    changed = TRUE;
  }
  if (changed) commands.CheckCustCmdLocalizations();
}

// --- Custom toolbars ---

void CMainFrame::LocalizeCustToolbar(LPDISPATCH tool) {
  if (!tool) return;
  int inChildBand = 0;
  CActBarBand band(FindBandOfTool(tool, inChildBand, GetActBarPtr()));
  // The toolbar is identified by the band's name, so without a band there is nothing to localize;
  // a custom command only becomes read-only in that case.
  if (band.IsEmpty()) return;
  const CString bandName = band.GetName();
  const LONG type = band.GetBandType();
  BOOL readOnly = TRUE;
  // Unlike for custom commands, band type 1 is not listed here and stays read-only.
  if (type == 2) readOnly = !GetAuthGroupHandle().CanEnableMenuCustomize();
  if (type == 0) readOnly = !GetAuthGroupHandle().CanEnableToolbarCustomize();

  CCustCmdManager& commands = GetCustCmdManager();
  const CString user = SessionUser();
  LocalizeInput input = NewLocalizeInput(readOnly);
  GetIniFileHandling().GetAllLangsAndCodes(
      CCustCmdManager::GenerateCustToolbarSectionName(u"LOCALIZE__", bandName, CString()),
      commands.GetCustToolbarLocalizeDefsIniFileFullPathName(), input.nameLanguages, input.names);
  commands.GetIniCustToolbarUserDefinedDefs(input.userName, user, bandName);
  input.userDefinitionInUse = commands.GetIniCustToolbarUserDefinedDefsInUse(user, bandName);

  LocalizeResult result;
  if (!RunLocalizeDialog(input, result)) return;
  BOOL& changed = m_settingCustInfo.bSpecChanged;
  if (result.userDefinitionInUse != input.userDefinitionInUse) {
    commands.SetIniCustToolbarUserDefinedDefsInUse(result.userDefinitionInUse ? 1 : 0, user, bandName);
    changed = TRUE;
  }
  if (result.userName != input.userName) {
    commands.SaveIniCustToolbarUserDefinedDefs(result.userName, user, bandName);
    changed = TRUE;
  }
  // A toolbar has no tooltips, so only the languages and the names are compared.
  if (Differ(result.nameLanguages, input.nameLanguages) || Differ(result.names, input.names)) {
    commands.SyncCustToolbarLocalizationValuesIniFile(bandName, user, result.nameLanguages, result.names,
                                                      input.nameLanguages, input.names);
    changed = TRUE;
  }
  if (changed) commands.CheckCustToolbarLocalizations(nullptr);
}

// --- Custom notes ---

void CMainFrame::LocalizeCustomNote(LPDISPATCH tool) {
  if (!tool) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  const CString noteFile = driver.GetText();
  // The tool's text serves as the note's file name and is the key for every read and write below.
  if (noteFile.IsEmpty()) return;
  const LONG toolId = driver.GetLongProperty19();
  // The tool id decides the kind and the file: 54250 gives kind 1 and the global file, 54300 gives
  // kind 2 and the application file. An id such as 54400 keeps -1 and no file, so no language
  // names are read, while the user's definition is still looked up with kind -1.
  int kind = -1;
  CString localizeFile;
  if (toolId >= kFirstProjectNote && toolId <= kLastProjectNote) {
    kind = 1;
    localizeFile = GetFilePathGen().GetGlobalCustomNoteLocalizeDefsIniFileFullPathName();
  } else if (toolId >= kFirstApplicationNote && toolId <= kLastApplicationNote) {
    kind = 2;
    localizeFile = GetFilePathGen().GetAppCustomNoteLocalizeDefsIniFileFullPathName();
  }

  CProcessDisplayDefs& displays = GetProcessDisplayDefs();
  LocalizeInput input = NewLocalizeInput(LacksGeneralRight());
  if (!localizeFile.IsEmpty()) {
    GetIniFileHandling().GetAllLangsAndCodes(CProcessDisplayDefs::GeneratePgSectionName2(u"LOCALIZE__", noteFile, -1),
                                             localizeFile, input.nameLanguages, input.names);
  }
  CString path, created, modified;
  // Only the user name is used from this call; the path and the two time texts are there because
  // the call returns them as well.
  displays.GetUserSpecificPgDisplayDefs(path, created, modified, input.userName, noteFile, kind);
  input.userDefinitionInUse = displays.GetUserSpecificPgDisplayDefsInUse(noteFile, kind);

  LocalizeResult result;
  if (!RunLocalizeDialog(input, result)) return;
  BOOL& changed = m_settingCustInfo.bSpecChanged;
  if (result.userDefinitionInUse != input.userDefinitionInUse) {
    displays.SetUserSpecificPgDisplayDefsInUse(result.userDefinitionInUse ? 1 : 0, noteFile, kind);
    changed = TRUE;
  }
  if (result.userName != input.userName) {
    displays.SaveUserSpecificPgDisplayDefs(result.userName, noteFile, kind);
    changed = TRUE;
  }
  if (Differ(result.nameLanguages, input.nameLanguages) || Differ(result.names, input.names)) {
    displays.SyncPgViewLocalizationValuesIniFile(result.nameLanguages, result.names, input.nameLanguages, input.names,
                                                 noteFile, localizeFile);
    changed = TRUE;
  }
  if (!changed) return;
  std::vector<CActBarTool> tools(1);
  // This driver releases the tool when the vector is destroyed, unlike the one above that was
  // attached with FALSE. The extra AddRef balances that release and leaves the caller's reference
  // intact.
  tool->AddRef();
  tools[0].AttachDispatch(tool);
  displays.CheckCustomNoteLocalizations(tools);
}

// --- List displays ---

void CMainFrame::LocalizeList() {
  CListDisplayDefs& lists = GetListDisplayDefs();
  const CString macro = lists.GetCurrentDisplay(FALSE);
  // No current list display means there is nothing to localize. Otherwise the macro and its
  // arguments together identify the display in all the calls below.
  if (macro.IsEmpty()) return;
  int templateOrMode = -1;
  const CString arguments = lists.GetCurrentDisplayArgs(templateOrMode, -1, FALSE);

  LocalizeInput input = NewLocalizeInput(LacksGeneralRight());
  GetIniFileHandling().GetAllLangsAndCodes(CListDisplayDefs::GenerateListSectionName(macro, arguments),
                                           GetFilePathGen().GetListDisplayLocalizeDefsIniFileFullPathName(),
                                           input.nameLanguages, input.names);
  CString group, level;
  lists.GetUserSpecificListDisplayDefs(input.userName, group, level, macro, arguments, -1);
  input.userDefinitionInUse = lists.GetIniListDisplayUserDefinedDefInUse(macro, arguments, -1);

  LocalizeResult result;
  if (!RunLocalizeDialog(input, result)) return;
  BOOL& changed = m_settingCustInfo.bSpecChanged;
  if (result.userDefinitionInUse != input.userDefinitionInUse) {
    lists.SetIniListDisplayUserDefinedDefInUse(result.userDefinitionInUse ? 1 : 0, macro, arguments, -1);
    changed = TRUE;
  }
  if (result.userName != input.userName) {
    lists.SaveUserSpecificListDisplayViewName(result.userName, macro, arguments, -1);
    changed = TRUE;
  }
  if (Differ(result.nameLanguages, input.nameLanguages) || Differ(result.names, input.names)) {
    lists.SyncListDisplayLocalizationValuesIniFile(result.nameLanguages, result.names, input.nameLanguages,
                                                   input.names, macro, arguments, -1);
    changed = TRUE;
  }
  if (!changed) return;
  // List views are in the history while the display navigation is on ("DisplayNavigate").
  if (m_iDisplayNavigate == 1) {
    // The title is asked for after the writes above, so that it reflects the new names. The
    // history key is the macro alone, or macro, space and arguments: M with argument A gives "M
    // A", and without arguments no trailing space is added.
    const CString title = lists.CheckCurrentListDisplayViewName(macro, arguments, -1);
    UpdateViewArrInfo(title, arguments.IsEmpty() ? macro : macro + u" " + arguments);
  }
  // The information field is refreshed whether or not the display navigation is on.
  ShowTheListNameInInfoField(-1, -1, TRUE);
}

// --- Process displays ---

void CMainFrame::LocalizePicture(LPDISPATCH tool) {
  CString display;
  // With a tool, the display is the file named by the tool in the picture folder; without one, it
  // is the display currently loaded.
  if (tool) {
    const CString folder = GetFilePathGen().GetPicSpecFolderPath(FALSE);
    if (folder.IsEmpty()) return;
    CActBarTool driver;
    driver.AttachDispatch(tool, FALSE);
    const CString name = driver.GetName();
    // The display's folder beside the file is created when missing: the name must stay inside the
    // picture folder.
    if (!IsPlainDisplayFileName(name)) {
      CString text;
      text.Format(CNLSResourceLoader::LoadLocalizedString(kNotAPictureFile), name);
      DoMessageBox(text, MB_OK | MB_ICONSTOP);
      return;
    }
    display = folder + u"\\" + name;
  } else {
    CAppServices* app = GetAppServices();
    if (app) display = app->GetLoadedViewFile();
  }
  // Reached with an empty path when there is no app or no display is loaded.
  if (display.IsEmpty()) return;

  CProcessDisplayDefs& displays = GetProcessDisplayDefs();
  LocalizeInput input = NewLocalizeInput(LacksGeneralRight());
  GetIniFileHandling().GetAllLangsAndCodes(CProcessDisplayDefs::GeneratePgSectionName2(u"LOCALIZE__", display, -1),
                                           GetFilePathGen().GetPictureLocalizeDefsIniFileFullPathName(display, TRUE),
                                           input.nameLanguages, input.names);
  CString path, created, modified;
  displays.GetUserSpecificPgDisplayDefs(path, created, modified, input.userName, display, -1);
  input.userDefinitionInUse = displays.GetUserSpecificPgDisplayDefsInUse(display, -1);

  LocalizeResult result;
  if (!RunLocalizeDialog(input, result)) return;
  BOOL& changed = m_settingCustInfo.bSpecChanged;
  if (result.userDefinitionInUse != input.userDefinitionInUse) {
    displays.SetUserSpecificPgDisplayDefsInUse(result.userDefinitionInUse ? 1 : 0, display, -1);
    changed = TRUE;
  }
  if (result.userName != input.userName) {
    displays.SaveUserSpecificPgDisplayDefs(result.userName, display, -1);
    changed = TRUE;
  }
  if (Differ(result.nameLanguages, input.nameLanguages) || Differ(result.names, input.names)) {
    displays.SyncPgViewLocalizationValuesIniFile(result.nameLanguages, result.names, input.nameLanguages, input.names,
                                                 display, CString());
    changed = TRUE;
  }
  // The rest only refreshes what is on screen, so it is skipped when the flag is not set.
  if (!changed) return;
  // The view name is read back after the writes, then the history entry, the pictures toolbar and
  // the information field are updated in turn. Moving this ahead of the writes would show the old
  // name.
  UpdateViewArrInfo(displays.CheckCurrentPictureViewName(display), display);
  RefreshApplicationPicturesToolbar();
  ShowTheFileNameInInfoField(TRUE, TRUE);
}

