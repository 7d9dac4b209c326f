// CMainFrame: the least of the view switch that start-up and the display arguments need: the view slot of
// the kind is shown and its list activated, the kept template or mode applied. The toolbar configuration,
// rights and information fields of each view follow when the views' own set-up lands.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace {

constexpr int kAlarmTemplate1 = 1000;

}  // namespace

BOOL CMainFrame::SwitchToListView(int viewKind, int variant, int option1, int option2, int option3, int option4,
                                  int option5, int option6, int option7, int option8, int option9) {
  TRACE(u"CMainFrame::SwitchToListView(%d, %d)\n", viewKind, variant);
  (void)option1; (void)option2; (void)option3; (void)option4; (void)option6; (void)option7; (void)option8;
  (void)option9;
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  const int slot = viewKind < 0 ? CCorvaneApp::kProcessDisplaySlot : viewKind;
  // The alarm list keeps its template unless a variant names one; trends and reports their mode.
  int alarmTemplate = -1;
  if (slot == 1) {
    alarmTemplate = variant >= kAlarmTemplate1 ? variant : app->m_alarmListTemplate;
    if (alarmTemplate < kAlarmTemplate1) alarmTemplate = kAlarmTemplate1;
  } else if (slot == 4 && (variant == 0 || variant == 1)) {
    app->m_trendsMode = variant;
  } else if (slot == 5 && (variant == 0 || variant == 1)) {
    app->m_reportsMode = variant;
  }
  BOOL mainWindow = FALSE;
  CActiveBar3* bar = GetActBarPtr()->GetSafeHwnd() ? GetActBarPtr() : nullptr;
  if (!app->SwitchView(slot, bar, mainWindow, alarmTemplate)) {
    TRACE(u"CMainFrame::SwitchToListView, SwitchView(%d) FAILED\n", slot);
    return FALSE;
  }
  DoViewConfigTheHiding();
  // Leaving the process display: its tools go, Current comes (and the shortcut to the view now shown goes).
  if (slot > CCorvaneApp::kProcessDisplaySlot) {
    mHideDVplayerSpecificMIs();
    ShortCutsKeyEnabling(slot, slot == 1 ? alarmTemplate : -1);
  }
  ActivateListOfView(slot);
  app->SetCVWindowTitle();
  app->DisplayChanged(-1, -1, TRUE, TRUE, option5, TRUE, TRUE, CString());
  return TRUE;
}

void CMainFrame::ActivateListOfView(int viewKind) {
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  try {
    switch (viewKind) {
      case 1:
        if (app->m_alarmListCtl.GetSafeHwnd()) app->m_alarmListCtl.SetActive(TRUE);
        break;
      case 2:
        if (app->m_eventListCtl.GetSafeHwnd()) app->m_eventListCtl.SetActive(TRUE);
        break;
      case 3:
        // The selective-blocking command ends by activating the blocking list.
        if (app->m_blockingListCtl.GetSafeHwnd()) app->m_blockingListCtl.SetActive(TRUE);
        break;
      case 6:
        if (app->m_ualListCtl.GetSafeHwnd()) app->m_ualListCtl.SetActive(TRUE);
        break;
      default:
        break;
    }
  } catch (const COleDispatchException&) {
    TRACE(u"CMainFrame::ActivateListOfView(%d) FAILED\n", viewKind);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::ActivateListOfView(%d) FAILED\n", viewKind);
  }
}
