// CMainFrame: the bar's combo boxes and text boxes: the alarm-row selector, the report combos, the display
// combo box, and the entries of the customization popup that change the selected tool (its width, name,
// tooltip) or a setting of a special tool (alarm-row count, date-time format, manual path). Work that opens
// a dialog is posted to the frame. Settings are written only under "mtxWriteIniFile".

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "services/AppServices.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "protocol/WindowMessages.h"

namespace {

constexpr LONG kReportPeriodCombo = 61700;
constexpr LONG kTimeIntervalCombo = 61764;
constexpr LONG kDisplayCombo = 62085;
constexpr LONG kCustCmdKindCombo = 44031;
constexpr LONG kMenuAccessCombo = 44051;
constexpr LONG kDisplayAccessCombo = 44061;
constexpr LONG kListAccessCombo = 44081;
constexpr LONG kSemiGraphicsSizeCombo = 44242;
constexpr LONG kIconSizeCombo = 44248;
constexpr LONG kToolWidthEntry = 44252;
constexpr LONG kToolFontSizeCombo = 44260;
constexpr LONG kToolTipEntry = 44021;
constexpr LONG kToolNameEntry = 44026;
constexpr LONG kAlarmCountEntry = 44276;
constexpr LONG kDateTimeFormatEntry = 44280;
constexpr LONG kManualPathEntry = 44288;
constexpr int kMeasReportsView = 5;
constexpr DISPID kToolWindowHandle = -515;
constexpr DISPID kComboEntryCount = 364;
constexpr DISPID kComboEntry = 229;
constexpr UINT kIconSizeFirstText = 62010;
constexpr UINT kWidthOutOfRange = 62256;
constexpr UINT kCustomNoteCaption = 33302;
constexpr UINT kDisplayNameReset = 510;
constexpr int kMinimumToolWidth = 10;
constexpr const char16_t* kDefaultDateTimeFormat = u"%Y-%m-%d %H:%M:%S";

using barprops::Text;

using barprops::Long;

// The tool's window handle; FALSE when the bar raises an error for it.
BOOL ReadToolWindow(LPDISPATCH tool, LONG& handle) {
  try {
    handle = barprops::GetLong(tool, kToolWindowHandle);
    return TRUE;
  } catch (const COleException&) {
    return FALSE;
  }
}

BOOL AllComboEntriesEmpty(LPDISPATCH combo) {
  const LONG count = Long(combo, kComboEntryCount, 0);
  for (LONG i = 0; i < count; ++i) {
    CString entry;
    try {
      COleDispatchDriver(combo, FALSE).InvokeHelper(kComboEntry, DISPATCH_PROPERTYGET, VT_BSTR, &entry,
                                                    VTS_I4, i);
    } catch (const COleException&) {
      entry.Empty();
    }
    if (!entry.IsEmpty()) return FALSE;
  }
  return TRUE;
}

int CurrentViewKind() {
  const CAppServices* app = GetAppServices();
  return app ? app->m_viewKind : -1;
}

}  // namespace

// --- Settings written by the bar's entries ---

BOOL CMainFrame::WriteSettingUnderIniLock(const CString& section, const CString& key, const CString& value) {
  CCorvaneApp* app = App();
  CMtxHandle ownMutexes(m_dwSavingLayoutMutexWait);
  CMtxHandle& mutexes = app ? app->GetMtxHandle() : ownMutexes;
  // Another instance may write the same file: without the lock nothing is written. A lock that could not
  // even be made (the session's folder of mutexes went bad) is told, with the folder and why.
  if (!mutexes.CheckIniFileWriteUnlocked()) {
    mutexes.ReleaseIniFileWrite(TRUE);
    TRACE(u"CMainFrame::WriteSettingUnderIniLock, mtxWriteIniFile FAILED: %s of %s is left as it was\n", key,
          section);
    const CString folderProblem = CMtxHandle::FolderProblemText(u"The setting was not saved.");
    if (!folderProblem.IsEmpty()) DoMessageBox(folderProblem, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  const CString file = GetFilePathGen().GetIniFileFullPathFileName();
  CIniFileHandle ownHandle;
  CIniFileHandle& ini = m_pIniFileHandle ? *m_pIniFileHandle : ownHandle;
  const BOOL written = !file.IsEmpty() && ini.WriteIniString(section, key, value, file, FALSE);
  mutexes.ReleaseIniFileWrite(TRUE);
  return written;
}

// --- Combo drop, selection, close and focus ---

void CMainFrame::OnActiveBarComboDrop(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarComboDrop(...)\n");
  OnActiveBarComboDrop(args.Dispatch(0));
}

void CMainFrame::OnActiveBarComboDrop(LPDISPATCH tool) {
  if (!tool) return;
  LONG window = 0;
  if (!ReadToolWindow(tool, window)) return;
  const LONG id = Long(tool, barctl::kToolId, -1);
  CtoolInitializations& cache = m_toolInitializations;
  const int view = CurrentViewKind();
  cache.AlarmRowToolInit();
  if (!cache.m_cbAlarmRow.IsEmpty() && cache.m_cbAlarmRow.GetLongProperty19() == id) {
    if (!IsUserLoggedIn()) return;
    RefreshAlarmRow(1);
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  cache.MeasReportToolInit();
  if (id == kReportPeriodCombo && !cache.m_tbMRReportPages.IsEmpty()) {
    if (view != kMeasReportsView)
      SetMeasReportsComboBoxStuff(0, 0);
    else if (AllComboEntriesEmpty(tool))
      SetMeasReportsComboBoxStuff(1, 1);
  }
  if (id == kTimeIntervalCombo) {
    if (view != kMeasReportsView)
      FillTimeIntervalCombo(0);
    else if (AllComboEntriesEmpty(tool))
      FillTimeIntervalCombo(1);
  }
  static constexpr LONG kWidened[] = {kCustCmdKindCombo, kMenuAccessCombo, kDisplayAccessCombo, kListAccessCombo,
                                      kReportPeriodCombo, kTimeIntervalCombo, kDisplayCombo, cmd::kAlarmRowTool};
  if (window == 0 || std::find(std::begin(kWidened), std::end(kWidened), id) == std::end(kWidened)) return;
  const int width = m_actbarUtils.GetComboBoxWidth(tool, &m_actBar);
  if (width != -1 && width > Long(tool, barctl::kToolDropDownWidth, 0))
    barprops::SetLong(tool, barctl::kToolDropDownWidth, width);
}

void CMainFrame::OnActiveBarComboSelChange(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarComboSelChange(...)\n");
  OnActiveBarComboSelChange(args.Dispatch(0));
}

void CMainFrame::OnActiveBarComboSelChange(LPDISPATCH tool) {
  // The program's own refilling of the report combos is no choice of the user's.
  if (!tool || m_bComboChangeByProgram) return;
  const LONG id = Long(tool, barctl::kToolId, -1);
  const CString text = Text(tool, barctl::kToolText);
  switch (id) {
    case kCustCmdKindCombo: {
      const int kind = CCustCmdManager::MapStrToCMDIndex(text);
      if (kind >= 1)
        ::PostMessage(m_hWnd, wm::kCustCmdManage, static_cast<WPARAM>(kind), 0);
      else
        ::PostMessage(m_hWnd, wm::kCustCmdRemove, 0, 0);
      return;
    }
    case kMenuAccessCombo:
      ::PostMessage(m_hWnd, wm::kCustCmdConfigureMenuAccess, static_cast<WPARAM>(_wtoi(text)), 0);
      return;
    case kDisplayAccessCombo:
    case kListAccessCombo:
      ::PostMessage(m_hWnd, wm::kCustCmdConfigurePgListViewAccess, static_cast<WPARAM>(_wtoi(text)), 0);
      return;
    case kSemiGraphicsSizeCombo: {
      const int index = CCustCmdManager::MapSGTSRealStrToIdx(text);
      ::PostMessage(m_hWnd, wm::kSemigraphicsToolSizeConfig, static_cast<WPARAM>(index == -1 ? 1001 : index), 0);
      return;
    }
    case kToolFontSizeCombo:
      ::PostMessage(m_hWnd, wm::kToolFontSizeConfig,
                    static_cast<WPARAM>(CCustCmdManager::MapTFSRealStrToIdx(text)), 0);
      return;
    case kIconSizeCombo: {
      WPARAM index = 0;
      for (UINT i = 0; i <= 10; ++i) {
        if (text == CNLSResourceLoader::LoadLocalizedString(kIconSizeFirstText + i)) {
          index = i;
          break;
        }
      }
      ::PostMessage(m_hWnd, wm::kChangeIconSize, index, 0);
      return;
    }
    case kReportPeriodCombo:
      if (IsUserLoggedIn() && !text.IsEmpty() && CurrentViewKind() == kMeasReportsView) MeasReportsPagePicked(text);
      return;
    case kTimeIntervalCombo:
      if (IsUserLoggedIn() && !text.IsEmpty() && CurrentViewKind() == kMeasReportsView)
        MeasReportsIntervalPicked(ParseTimeIntervalComboText(text));
      return;
    case kDisplayCombo:
      OnDisplayComboSelChange(text);
      return;
    default:
      return;
  }
}

void CMainFrame::OnDisplayComboSelChange(const CString& text) {
  if (!IsUserLoggedIn()) {
    m_actbarUtils.EmptyPicSpecificMenuItems(-1);
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
    return;
  }
  if (!m_toolInitializations.InitPicFilesComboBox() || text.IsEmpty()) return;
  // The receiver frees the copy.
  ::PostMessage(m_hWnd, wm::kComboPicChange, reinterpret_cast<WPARAM>(SysAllocString(text)), 0);
}

void CMainFrame::OnActiveBarToolComboClose(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarToolComboClose(...)\n");
  OnActiveBarToolComboClose(args.Dispatch(0));
}

void CMainFrame::OnActiveBarToolComboClose(LPDISPATCH tool) {
  if (!tool) return;
  LONG window = 0;
  if (!ReadToolWindow(tool, window)) return;
  CtoolInitializations& cache = m_toolInitializations;
  cache.AlarmRowToolInit();
  if (cache.m_cbAlarmRow.IsEmpty() || cache.m_cbAlarmRow.GetLongProperty19() != Long(tool, barctl::kToolId, -1))
    return;
  m_bAlarmRowHold = FALSE;
  if (IsUserLoggedIn() && m_bAlarmRowPending) {
    m_bAlarmRowPending = FALSE;
    m_messageWorkers.ForceChannel(CMessageWorkers::kListCallback);
  }
}

void CMainFrame::OnActiveBarToolGotFocus(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarToolGotFocus(...)\n");
  LPDISPATCH tool = args.Dispatch(0);
  if (tool && Long(tool, barctl::kToolId, -1) == static_cast<LONG>(cmd::kAlarmRowTool)) m_bAlarmRowHold = TRUE;
}

// --- The customization popup's entries ---

void CMainFrame::OnActiveBarToolLostFocus(CDispArgs& args) {
  TRACE(u"CMainFrame::OnActiveBarToolLostFocus(...)\n");
  OnActiveBarToolLostFocus(args.Dispatch(0));
}

void CMainFrame::OnActiveBarToolLostFocus(LPDISPATCH entry) {
  if (!entry || !m_bBarCustomizing) return;
  const LONG entryId = Long(entry, barctl::kToolId, -1);
  const CString text = Text(entry, barctl::kToolText);
  CActBarTool selected;
  if (m_settingCustInfo.iCustToolId != -1001)
    selected.AttachDispatch(GetToolByRunningIndex(m_settingCustInfo.iCustToolId));
  if (selected.IsEmpty()) return;
  IsBarToolIdInCustomRange(selected.GetLongProperty19());
  switch (entryId) {
    case kToolWidthEntry:
      SetSelectedToolWidth(selected, text);
      break;
    case kToolTipEntry:
    case kToolNameEntry:
      SetSelectedToolText(selected, text, entryId == kToolNameEntry);
      break;
    default:
      break;
  }
  ApplyEntryToToolKind(selected, entryId, text);
}

void CMainFrame::SetSelectedToolWidth(CActBarTool& selected, const CString& text) {
  m_settingCustInfo.bSpecChanged = 1;
  if (text.GetLength() >= 10) return;
  const int width = static_cast<short>(_wtoi(text));
  CRect client;
  GetClientRect(&client);
  const int maximum = client.Width() - 5;
  if (width < kMinimumToolWidth || width >= maximum) {
    DoMessageBox(CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kWidthOutOfRange), kMinimumToolWidth,
                                    maximum),
                 MB_OK | MB_ICONINFORMATION);
    return;
  }
  CDC* dc = m_actBar.GetDC();
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSX) : 0;
  if (dc) m_actBar.ReleaseDC(dc);
  const LONG twipsPerPixel = dpi > 0 ? 1440 / dpi : 15;
  barprops::SetLong(selected.m_lpDispatch, barctl::kToolProperty15, twipsPerPixel * width);
  barprops::SetLong(selected.m_lpDispatch, barctl::kToolDropDownWidth, twipsPerPixel * width);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::SetSelectedToolText(CActBarTool& selected, const CString& text, BOOL name) {
  m_settingCustInfo.bSpecChanged = 1;
  if (name) {
    selected.SetCaption(text);
  } else {
    selected.SetToolTipText(text);
    selected.SetDescription(text);
  }
  if (m_barToolIdRanges.userTool) {
    const CString toolName = selected.GetName();
    const LONG id = selected.GetLongProperty19();
    CString user;
    if (IsUserLoggedIn() && GetAppServices()) GetAppServices()->GetSessionUserName(user);
    m_custCmdManager.SetIniCustCmdUserDefinedDefInUse(1, user, toolName, id);
    m_custCmdManager.SaveIniCustCmdLocalizationDefs(selected.GetCaptionProperty(), selected.GetToolTipText(),
                                                    toolName, id, user);
  }
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::ApplyEntryToToolKind(CActBarTool& selected, LONG entryId, const CString& text) {
  const BarToolIdRanges& kind = m_barToolIdRanges;
  if (kind.prjCustomNote || kind.aplCustomNote || kind.userCustomNote) {
    RenameCustomNote(selected, text);
    return;
  }
  if (kind.viewInfoOnDisplay && entryId != kDisplayAccessCombo && entryId != kToolFontSizeCombo) {
    RenameShownDisplay(text);
    return;
  }
  if (kind.viewInfoOnList && entryId != kListAccessCombo && entryId != kToolFontSizeCombo) {
    RenameShownList(text);
    return;
  }
  if (kind.pictureTool && entryId != kDisplayAccessCombo && entryId != kToolFontSizeCombo) {
    RenamePictureTool(selected);
    return;
  }
  switch (entryId) {
    case kAlarmCountEntry: {
      const int count = text.IsEmpty() ? -1 : _wtoi(text);
      if (count != -1 && (count < 1 || count > 1000)) return;
      if (!WriteSettingUnderIniLock(u"ALARMROW", u"AlarmCount", text)) return;
      m_iAlarmRowAlarmCount = count;
      return;
    }
    case kDateTimeFormatEntry: {
      CString format = text.IsEmpty() ? CString(kDefaultDateTimeFormat) : text;
      CAppServices* app = GetAppServices();
      const HRESULT checked = app ? app->CheckTimeFormat(format) : E_NOINTERFACE;
      if (checked != E_NOINTERFACE && FAILED(checked)) {
        TRACE(u"CMainFrame::OnActiveBarToolLostFocus, %s is not valid (using the default value)\n", format);
        format = kDefaultDateTimeFormat;
      }
      if (!WriteSettingUnderIniLock(u"DAYFORMAT", u"FreeDateTimeField", format)) return;
      m_sConfiguredDayFormat = format;
      return;
    }
    case kManualPathEntry:
      if (text.IsEmpty()) return;
      if (!WriteSettingUnderIniLock(u"MANUAL", u"ManualFullPathFileName", text)) return;
      GetCommonUtils().m_sManualFullPath = text;
      return;
    default:
      return;
  }
}

void CMainFrame::RenameCustomNote(CActBarTool& selected, const CString& text) {
  m_settingCustInfo.bSpecChanged = 1;
  const BarToolIdRanges& kind = m_barToolIdRanges;
  const int scope = kind.prjCustomNote ? 1 : kind.aplCustomNote ? 2 : 0;
  const CString symbolFile = selected.GetText();
  m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(1, symbolFile, scope);
  m_processDisplayDefs.SetUserSpecificPgDisplayViewName(text, symbolFile, scope);
  if (!text.IsEmpty()) return;
  selected.m_lpDispatch->AddRef();
  std::vector<CActBarTool> tools;
  tools.emplace_back(selected.m_lpDispatch);
  if (m_processDisplayDefs.CheckCustomNoteLocalizations(tools).IsEmpty())
    selected.SetCaption(CNLSResourceLoader::LoadLocalizedString(kCustomNoteCaption));
  // The section is the symbol's: an empty name would stand for the display shown and delete its name.
  m_processDisplayDefs.DeleteUserSpecificPgDisplaySection(symbolFile, scope);
  m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(0, symbolFile, scope);
}

void CMainFrame::RenameShownDisplay(const CString& text) {
  m_settingCustInfo.bSpecChanged = 1;
  m_toolInitializations.InitViewInfo();
  CActBarTool& combo = m_toolInitializations.m_tbViewInfoField;
  if (combo.IsEmpty()) return;
  if (text.IsEmpty()) {
    RestoreToolDefs(combo.m_lpDispatch, TRUE, TRUE);
    return;
  }
  const CAppServices* app = GetAppServices();
  const CString file = app ? app->GetLoadedViewFile() : CString();
  m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(1, file, -1);
  m_processDisplayDefs.SetUserSpecificPgDisplayViewName(text, file, -1);
  UpdateViewArrInfo(text, file);
  RefreshApplicationPicturesToolbar();
}

void CMainFrame::RenameShownList(const CString& text) {
  m_settingCustInfo.bSpecChanged = 1;
  m_toolInitializations.InitViewInfo();
  CActBarTool& combo = m_toolInitializations.m_tbViewInfoField;
  if (combo.IsEmpty()) return;
  if (text.IsEmpty()) {
    RestoreToolDefs(combo.m_lpDispatch, TRUE, TRUE);
    return;
  }
  m_listDisplayDefs.SetIniListDisplayUserDefinedDefInUse(1, CString(), CString(), -1);
  m_listDisplayDefs.SaveUserSpecificListDisplayViewName(text, CString(), CString(), -1);
  UpdateViewArrInfo(text, CString());
}

void CMainFrame::RenamePictureTool(CActBarTool& selected) {
  m_settingCustInfo.bSpecChanged = 1;
  const CString caption = selected.GetCaptionProperty();
  const CString folder = GetFilePathGen().GetPicSpecFolderPath(FALSE);
  if (folder.IsEmpty()) return;
  const CString file = folder + u"\\" + selected.GetName();
  m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(1, file, -1);
  m_processDisplayDefs.SetUserSpecificPgDisplayViewName(caption, file, -1);
  UpdateViewArrInfo(caption, file);
  SetBackAndForwardCaptions(FALSE);
  ShowTheFileNameInInfoField(FALSE, TRUE);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  if (!caption.IsEmpty()) return;
  RefreshApplicationPicturesToolbar();
  m_processDisplayDefs.DeleteUserSpecificPgDisplaySection(file, -1);
  m_processDisplayDefs.SetUserSpecificPgDisplayDefsInUse(0, file, -1);
  DoMessageBoxId(kDisplayNameReset, MB_OK | MB_ICONINFORMATION);
}
