// CMainFrame: the program-initiated exit, the end of the modeless dialogs (at exit, and those that act for
// the user at every logout) and the message worker's start.

#include "frame/MainFrame.h"

#include "app/BBPropertySheet.h"
#include "definitions/ZoomHandling.h"

#include "app/CorvaneApp.h"
#include "frame/DisplayShortcuts.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/WindowLife.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "view/CorvaneView.h"
#include "view/SearchProcessGraphics.h"

namespace {

using barctl::kCustomize;
using barctl::kToolSubBand;

void Broadcast(UINT message, HWND window) {
  if (message >= 0xC000 && message <= 0xFFFF) ::PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(window), 0);
}

// The busbar colouring sheet belongs to the application's settings but lives on the main window.
CBBPropertySheet* BusbarSheet(CCorvaneApp* app) {
  return app ? app->m_busbarColoringSettings.GetPropertySheet() : nullptr;
}

}  // namespace

void CMainFrame::MakeApplicationWindowExit(BOOL destroyWindow, BOOL logOut) {
  TRACE(u"CMainFrame::MakeApplicationWindowExit(...)\n");
  // An exit that nobody at the window asks for (the base system's, the automatic logout's) closes the boxes
  // that wait first: their callers return to this window before it goes. (A close runs here with the window
  // kept: it waited for them already.)
  const CWindowLife life(this);
  if (destroyWindow && platform::ui::KeepUntilBoxAnswered(GetWidget(), u"exit", FALSE, TRUE, [this, life, logOut] {
        if (life.Alive()) MakeApplicationWindowExit(TRUE, logOut);
      })) {
    return;
  }
  CCorvaneApp* app = App();
  if (app && app->m_pMainWnd) {
    const HWND mainWindow = app->m_pMainWnd->GetSafeHwnd();
    Broadcast(app->m_uCorvaneClosedMsg, mainWindow);
    Broadcast(app->m_uCloseWindowWhenExitedMsg, mainWindow);
  }
  DestroyDialogs();
  m_exiting = 1;
  if (m_bBarCustomizing && m_actBar.GetSafeHwnd()) {
    // The bar reports the end of its customization while the frame is already exiting.
    try {
      m_actBar.InvokeHelper(kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1L);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::MakeApplicationWindowExit(...), end of customization FAILED\n");
    }
  }
  // A second exit finds the worker stopped and leaves it so.
  if (m_messageWorkers.IsRunning()) m_messageWorkers.Stop();
  CActBarTool& picMenu = m_toolInitializations.m_miPictureSpecific;
  if (!picMenu.IsEmpty()) {
    try {
      picMenu.SetProperty(kToolSubBand, VT_BSTR, CString());
      if (m_actBar.GetSafeHwnd()) m_actBar.RefreshTool(picMenu);
    } catch (const COleException&) {
      TRACE(u"CMainFrame::MakeApplicationWindowExit(...), picture-specific menu FAILED\n");
    }
  }
  if (logOut) LogOutThroughLoginHandler(TRUE);
  PostQuitMessage(kExitCode);
  if (destroyWindow && m_hWnd) DestroyWindow();
}

void CMainFrame::DestroyDialogs() {
  TRACE(u"CMainFrame::DestroyDialogs(...)\n");
  CCorvaneApp* app = App();
  if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) view->DestroyNoteMarkerDialogs();
  DestroyLoginDialogWindow();
  CloseSessionDialogs();
  m_displayShortcuts->DestroyDialog();
  DestroySelectWindowDialogWindow();
  if (CBBPropertySheet* sheet = BusbarSheet(app)) {
    if (sheet->GetSafeHwnd()) sheet->DestroyWindow();
  }
}

void CMainFrame::CloseSessionDialogs() {
  TRACE(u"CMainFrame::CloseSessionDialogs()\n");
  // A request left open would answer for a session that is gone: it ends without an answer.
  DestroyAorRequestDialog();
  if (m_findDialog->GetSafeHwnd()) m_findDialog->DestroyWindow();
  CloseZoomAreaDialog();
  // Hidden, the sheet holds nothing unapplied: its Cancel puts back what it was opened with.
  CBBPropertySheet* sheet = BusbarSheet(App());
  if (sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible()) sheet->SendMessage(WM_CLOSE);
}

void CMainFrame::CloseZoomAreaDialog() {
  if (!m_zoomDialog || !m_zoomDialog->GetSafeHwnd()) return;
  m_zoomDialog->ResetDialogState();
  m_zoomDialog->DestroyWindow();
}

void CMainFrame::StartMessageWorker() {
  m_messageWorkers.Start(m_hWnd);
  const int rate = m_iStatusbarUpdateRate > 0 ? m_iStatusbarUpdateRate : CMessageWorkers::kDefaultThresholdMs;
  m_messageWorkers.SetChannelThreshold(CMessageWorkers::kClock, rate);
  m_messageWorkers.EnableChannel(CMessageWorkers::kClock, true);
  m_messageWorkers.ForceChannel(CMessageWorkers::kClock);
}
