// CMainFrame: its message map, its construction and its command routing. They name the handlers of every
// floor, so they live on the top one; the frame's table of virtual functions is made here with them.

#include "frame/MainFrame.h"

#include "frame/DisplayShortcuts.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "protocol/CommandIds.h"
#include "protocol/WindowMessages.h"
#include "view/SearchProcessGraphics.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  // --- Message dispatch: window messages and private frame messages ---
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_DROPFILES()
  ON_WM_TIMER()
  ON_WM_MOUSEWHEEL()
  ON_WM_SYSCOMMAND()
  ON_WM_INITMENUPOPUP()
  ON_WM_INITMENU()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_MOVING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_ACTIVATE()
  ON_WM_MOVE()
  ON_MESSAGE(wm::kEabCommunicationCallback, &CMainFrame::EABCommunicationCallbackFunc)
  ON_MESSAGE(wm::kListCallback, &CMainFrame::EABCommunicationCallbackFuncHelper)
  ON_MESSAGE(wm::kBlinkingTool, &CMainFrame::OnListToolStatesMsg)
  ON_MESSAGE(wm::kLogoutEvent, &CMainFrame::HandleLogoutEventMsg)
  ON_MESSAGE(wm::kClock, &CMainFrame::StatusbarTimeUpdateCallbackFunc)
  ON_MESSAGE(wm::kShortcutFilesShadowing, &CMainFrame::ShortCutFilesShadowing)
  // The message's form of the overloaded LoadAutoZoomingVals.
  ON_MESSAGE(wm::kAutoZoom, static_cast<LRESULT (CMainFrame::*)(WPARAM, LPARAM)>(&CMainFrame::LoadAutoZoomingVals))
  ON_MESSAGE(wm::kCustCmdManage, &CMainFrame::CustCmdManage)
  ON_MESSAGE(wm::kCustCmdEdit, &CMainFrame::CustCmdEdit)
  ON_MESSAGE(wm::kCustCmdRemove, &CMainFrame::CustCmdRemove)
  ON_MESSAGE(wm::kCustCmdCreateNew, &CMainFrame::CustCmdCreateNew)
  ON_MESSAGE(wm::kCustCmdConfigureMenuAccess, &CMainFrame::CustCmdConfigureMenuAccess)
  ON_MESSAGE(wm::kCustCmdConfigurePgListViewAccess, &CMainFrame::CustCmdConfigurePgListViewAccess)
  ON_MESSAGE(wm::kCustCmdRemoveMenuAccess, &CMainFrame::CustCmdRemoveMenuAccess)
  ON_MESSAGE(wm::kCustCmdRemovePgListViewAccess, &CMainFrame::CustCmdRemovePgListViewAccess)
  ON_MESSAGE(wm::kCustCmdConfigMenuAccessGroupLevel, &CMainFrame::CustCmdConfigMenuAccessGroupLevel)
  ON_MESSAGE(wm::kCustCmdRemoveMenuAccessGroupLevel, &CMainFrame::CustCmdRemoveMenuAccessGroupLevel)
  ON_MESSAGE(wm::kCustCmdView, &CMainFrame::CustCmdView)
  ON_MESSAGE(wm::kVersionNotice, &CMainFrame::PGVersionInfoMsg)
  ON_MESSAGE(wm::kSemigraphicsToolSizeConfig, &CMainFrame::SemigraphicsToolSizeConfig)
  ON_MESSAGE(wm::kChangeIconSize, &CMainFrame::ChangeIconSize)
  ON_MESSAGE(wm::kIconSizeChanged, &CMainFrame::IconSizeChanged)
  ON_MESSAGE(wm::kComboPicChange, &CMainFrame::ComboPicChange)
  ON_MESSAGE(wm::kPicStateUpdate, &CMainFrame::PicStateUpdate)
  ON_MESSAGE(CMainFrame::kLoginIconsUpdateMsg, &CMainFrame::LoginIconsUpdate)
  ON_MESSAGE(CMainFrame::kDisplaySettingsChangedMsg, &CMainFrame::WinDisplaySettingsChanged)
  ON_MESSAGE(CMainFrame::kLockIniFileWriteMsg, &CMainFrame::LockIniFileWrite)
  ON_MESSAGE(CMainFrame::kUnlockIniFileWriteMsg, &CMainFrame::UnlockIniFileWrite)
  ON_MESSAGE(CMainFrame::kSynchronizeIniMsg, &CMainFrame::SynchronizeIniValues)
  ON_MESSAGE(wm::kViewPanGesture, &CMainFrame::OnViewPanGes)
  ON_MESSAGE(wm::kViewZoomInGesture, &CMainFrame::OnViewZoomInGes)
  ON_MESSAGE(wm::kViewZoomOutGesture, &CMainFrame::OnViewZoomOutGes)
  ON_MESSAGE(wm::kViewStoreZoomAreaGesture, &CMainFrame::OnViewStoreZoomAreaGes)
  ON_MESSAGE(wm::kViewZoomResetGesture, &CMainFrame::OnViewZoomResetGes)
  ON_MESSAGE(wm::kToolFontSizeConfig, &CMainFrame::ToolFontSizeConfig)
  ON_MESSAGE(wm::kStartWithLoginDlg, &CMainFrame::CreateControlsWithLoginDlg)
  ON_MESSAGE(wm::kStartWithStartupIniAndLoginDlg, &CMainFrame::CreateControlsWithStartupIniAndLoginDlg)
  ON_MESSAGE(wm::kStartWithoutStartupIniAndLoginDlg, &CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg)
  ON_MESSAGE(wm::kStartWithCmdListView, &CMainFrame::CreateControlsWithoutStartupIniCmdListView)
  ON_MESSAGE(wm::kStartWithLoginOnce, &CMainFrame::CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce)
  ON_MESSAGE(wm::kActivateAppForLumen, &CMainFrame::OnActivateAppForLumen)
  ON_MESSAGE(wm::kDelayedStartDisplay, &CMainFrame::OnDelayedStartupDisplay)
  ON_MESSAGE(wm::kAlarmIndicators, &CMainFrame::OnEnableToolsFromStatesMsg)
  ON_MESSAGE(wm::kSessionTimeoutTick, &CMainFrame::OnSessionTimeoutTickMsg)
  ON_MESSAGE(wm::kProcessDisplayRefresh, &CMainFrame::OnProcessDisplayCycleRefresh)
  ON_MESSAGE(wm::kShowMessageBox, &CMainFrame::OnShowMessageBox)
  // A picture tool's command reaches the frame only when the tool's display is missing.
  ON_COMMAND_RANGE(cmd::kFirstPictureTool, cmd::kLastPictureTool, &CMainFrame::OnAppPicSpecClick)
  ON_MESSAGE(wm::kDialogCommand, &CMainFrame::OnDialogCommand)
  ON_MESSAGE(wm::kAorRequest, &CMainFrame::OnAorRequestMsg)
  ON_MESSAGE(wm::kAorRequestCancel, &CMainFrame::OnAorRequestCancelMsg)
  // The entries of the menus built from folders: one range, as many as the menu numbers.
  ON_COMMAND_RANGE(cmd::kFirstFileSystemItem, cmd::kLastFileSystemItem, &CMainFrame::OnMenuItemClick)
  // Commands (WM_COMMAND) are routed through the frame's command table: see OnCmdMsg.
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  if (!s_mainFrame) s_mainFrame = this;
  s_livingFrames.push_back(this);
  InitMessageDispatch();
  ResetProductMenuFlags();
  // The frame's own settings access until somebody hands it another (which the frame then deletes at its
  // window's end).
  m_pIniFileHandle = &m_layoutIniFileHandle;
  ResetSessionTimeoutState();
  ResetInactivityTimeoutState();
  m_processDisplayDefs.InitAutoZoomingMemVars();
  m_iniFileHandling.SetDefaultStartingPictureName();
  // A command without a tool definition or fixed rule needs the rights its row names.
  GetAuthGroupHandle().SetCommandTable(&m_commandTable);
  // The bar's tools of the table's commands are enabled only while their commands can run.
  GetActbarUtils().SetCommandTable(&m_commandTable);
  m_toolInitializations.SetCommandTable(&m_commandTable);
  SetListControlParenting(FALSE);
  SetInitialColorValuesSent(FALSE);
  UpdateViewInfoFields(8, -1, -1, -1, -1);
}

CMainFrame::~CMainFrame() {
  GetAuthGroupHandle().SetCommandTable(nullptr);
  GetActbarUtils().SetCommandTable(nullptr);
  m_toolInitializations.SetCommandTable(nullptr);
  EndMessageDispatch();
  s_livingFrames.erase(std::remove(s_livingFrames.begin(), s_livingFrames.end(), this), s_livingFrames.end());
  if (s_mainFrame == this) s_mainFrame = nullptr;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (m_commandTable.Route(id, code, extra, handlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}
