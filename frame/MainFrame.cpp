#include "frame/MainFrame.h"

#include "frame/DisplayShortcuts.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "view/SearchProcessGraphics.h"

namespace {
CMainFrame* g_mainFrame = nullptr;
}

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
  ON_MESSAGE(WM_USER + 0x01, &CMainFrame::EABCommunicationCallbackFunc)
  ON_MESSAGE(WM_USER + 0x02, &CMainFrame::EABCommunicationCallbackFuncHelper)
  ON_MESSAGE(WM_USER + 0x03, &CMainFrame::OnListToolStatesMsg)
  ON_MESSAGE(WM_USER + 0x04, &CMainFrame::HandleLogoutEventMsg)
  ON_MESSAGE(WM_USER + 0x06, &CMainFrame::StatusbarTimeUpdateCallbackFunc)
  ON_MESSAGE(WM_USER + 0x08, &CMainFrame::ShortCutFilesShadowing)
  // The message's form of the overloaded LoadAutoZoomingVals.
  ON_MESSAGE(WM_USER + 0x09, static_cast<LRESULT (CMainFrame::*)(WPARAM, LPARAM)>(&CMainFrame::LoadAutoZoomingVals))
  ON_MESSAGE(WM_USER + 0x0B, &CMainFrame::CustCmdManage)
  ON_MESSAGE(WM_USER + 0x0C, &CMainFrame::CustCmdEdit)
  ON_MESSAGE(WM_USER + 0x0D, &CMainFrame::CustCmdRemove)
  ON_MESSAGE(WM_USER + 0x0E, &CMainFrame::CustCmdCreateNew)
  ON_MESSAGE(WM_USER + 0x0F, &CMainFrame::CustCmdConfigureMenuAccess)
  ON_MESSAGE(WM_USER + 0x10, &CMainFrame::CustCmdConfigurePgListViewAccess)
  ON_MESSAGE(WM_USER + 0x11, &CMainFrame::CustCmdRemoveMenuAccess)
  ON_MESSAGE(WM_USER + 0x12, &CMainFrame::CustCmdRemovePgListViewAccess)
  ON_MESSAGE(WM_USER + 0x13, &CMainFrame::CustCmdConfigMenuAccessGroupLevel)
  ON_MESSAGE(WM_USER + 0x14, &CMainFrame::CustCmdRemoveMenuAccessGroupLevel)
  ON_MESSAGE(WM_USER + 0x15, &CMainFrame::CustCmdView)
  ON_MESSAGE(WM_USER + 0x18, &CMainFrame::PGVersionInfoMsg)
  ON_MESSAGE(WM_USER + 0x2A, &CMainFrame::SemigraphicsToolSizeConfig)
  ON_MESSAGE(WM_USER + 0x2B, &CMainFrame::ChangeIconSize)
  ON_MESSAGE(WM_USER + 0x30, &CMainFrame::IconSizeChanged)
  ON_MESSAGE(WM_USER + 0x31, &CMainFrame::ComboPicChange)
  ON_MESSAGE(WM_USER + 0x32, &CMainFrame::PicStateUpdate)
  ON_MESSAGE(CMainFrame::kLoginIconsUpdateMsg, &CMainFrame::LoginIconsUpdate)
  ON_MESSAGE(CMainFrame::kDisplaySettingsChangedMsg, &CMainFrame::WinDisplaySettingsChanged)
  ON_MESSAGE(CMainFrame::kLockIniFileWriteMsg, &CMainFrame::LockIniFileWrite)
  ON_MESSAGE(CMainFrame::kUnlockIniFileWriteMsg, &CMainFrame::UnlockIniFileWrite)
  ON_MESSAGE(CMainFrame::kSynchronizeIniMsg, &CMainFrame::SynchronizeIniValues)
  ON_MESSAGE(WM_USER + 0x3C, &CMainFrame::OnViewPanGes)
  ON_MESSAGE(WM_USER + 0x3D, &CMainFrame::OnViewZoomInGes)
  ON_MESSAGE(WM_USER + 0x3E, &CMainFrame::OnViewZoomOutGes)
  ON_MESSAGE(WM_USER + 0x3F, &CMainFrame::OnViewStoreZoomAreaGes)
  ON_MESSAGE(WM_USER + 0x40, &CMainFrame::OnViewZoomResetGes)
  ON_MESSAGE(WM_USER + 0x41, &CMainFrame::ToolFontSizeConfig)
  ON_MESSAGE(WM_USER + 0x42, &CMainFrame::CreateControlsWithLoginDlg)
  ON_MESSAGE(WM_USER + 0x43, &CMainFrame::CreateControlsWithStartupIniAndLoginDlg)
  ON_MESSAGE(WM_USER + 0x44, &CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg)
  ON_MESSAGE(WM_USER + 0x45, &CMainFrame::CreateControlsWithoutStartupIniCmdListView)
  ON_MESSAGE(WM_USER + 0x46, &CMainFrame::CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce)
  ON_MESSAGE(WM_USER + 0x47, &CMainFrame::OnActivateAppForLumen)
  ON_MESSAGE(WM_USER + 0x48, &CMainFrame::OnDelayedStartupDisplay)
  ON_MESSAGE(WM_USER + 0x4A, &CMainFrame::OnEnableToolsFromStatesMsg)
  ON_MESSAGE(WM_USER + 0x4B, &CMainFrame::OnSessionTimeoutTickMsg)
  ON_MESSAGE(WM_USER + 0x4C, &CMainFrame::OnProcessDisplayCycleRefresh)
  ON_MESSAGE(WM_USER + 0x4D, &CMainFrame::OnShowMessageBox)
  ON_MESSAGE(WM_USER + 0x4E, &CMainFrame::OnDialogCommand)
  ON_MESSAGE(WM_USER + 0x60, &CMainFrame::OnAorRequestMsg)
  ON_MESSAGE(WM_USER + 0x61, &CMainFrame::OnAorRequestCancelMsg)
  // Commands (WM_COMMAND) are routed through the frame's command table: see OnCmdMsg.
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  if (!g_mainFrame) g_mainFrame = this;
  InitMessageDispatch();
  // The frame's own settings access until somebody hands it another (which the frame then deletes at its
  // window's end).
  m_pIniFileHandle = &m_layoutIniFileHandle;
  ResetSessionTimeoutState();
  ResetInactivityTimeoutState();
  m_processDisplayDefs.InitAutoZoomingMemVars();
  m_iniFileHandling.SetDefaultStartingPictureName();
  // A command without a tool definition or fixed rule needs the rights its row names.
  GetAuthGroupHandle().SetCommandTable(&m_commandTable);
}

CMainFrame::~CMainFrame() {
  GetAuthGroupHandle().SetCommandTable(nullptr);
  EndMessageDispatch();
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

CMainFrame* CMainFrame::GetMainFrame() { return g_mainFrame; }

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (m_commandTable.Route(id, code, extra, handlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}
