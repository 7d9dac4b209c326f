// CMainFrameClickHost: the process display view's clicks reach the main frame here. Work of the frame that
// is not built yet goes to its one stand-in.

#include "view/ObjectClickHost.h"

#include "app/CorvaneApp.h"
#include "commandbar/FSMenu.h"
#include "frame/MainFrame.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/Point.h"
#include "platform/ui/WinApp.h"
#include "protocol/CommandIds.h"

namespace {

CMainFrame* Frame() { return CMainFrame::FromWindow(AfxGetMainWnd()); }
CLayoutHandling* Layout() { return dynamic_cast<CLayoutHandling*>(AfxGetMainWnd()); }
CCorvaneApp* App() { return dynamic_cast<CCorvaneApp*>(AfxGetApp()); }


constexpr LONG kWorldCoordinates = 119;

}  // namespace

BOOL CMainFrameClickHost::HasFrame() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->GetSafeHwnd() != nullptr;
}

void CMainFrameClickHost::ReportObjectClicked(LONG x, LONG y, const CString& extendedName, const CString& objectName,
                                              const CString& objectType, const CString& opcItemId) {
  if (CCorvaneApp* app = App()) app->PDObjectClicked(x, y, extendedName, objectName, objectType, opcItemId);
}

void CMainFrameClickHost::ReportDialogOpened(LONG x, LONG y, const CString& keyName, const CString& keyValue) {
  if (CCorvaneApp* app = App()) app->PDOpenDialog(x, y, keyName, keyValue);
}

void CMainFrameClickHost::ExecuteTextCmd(int kind, const CString& text, const ObjectCommandContext& context,
                                         BOOL fromObjectClick) {
  CMainFrame* frame = Frame();
  if (!frame) return;
  if (fromObjectClick) frame->m_openingFromObjectClick = TRUE;
  // A display object's command carries no kind tag: the executor adds it.
  frame->ExecuteTextCmd(kind, text, 1, context);
  frame->m_openingFromObjectClick = FALSE;
}

void CMainFrameClickHost::HandlePicAndZoomCoordsOpening(const CString& text) {
  if (CMainFrame* frame = Frame()) frame->HandlePicAndZoomCoordsOpening(text, 1);
}

void CMainFrameClickHost::ShowLoginDialog() {
  if (CMainFrame* frame = Frame()) frame->ShowTheLoginDialog(FALSE, FALSE, FALSE, TRUE);
}

void CMainFrameClickHost::GoBack() {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, cmd::kBackMenuItem, 0);
}

void CMainFrameClickHost::ZoomIn() {
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_zoomPanAllowed) return;
  app->m_panByClickPending = 0;
  if (CMainFrame* frame = Frame()) frame->OnViewZoomInHelper(0, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
}

void CMainFrameClickHost::ZoomOut() {
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_zoomPanAllowed) return;
  app->m_panByClickPending = 0;
  if (CMainFrame* frame = Frame()) frame->OnViewZoomOutHelper(0, -1, -1, -1, -1, kWorldCoordinates, 0, -1.0);
}

void CMainFrameClickHost::ShowPicSpecificMenu() {
  CCorvaneApp* app = App();
  if (CFrameServices* frame = app ? app->GetFrameServices() : nullptr) {
    frame->BuildPicSpecificMenu(TRUE, TRUE, TRUE, FALSE, TRUE, CString());
  }
}

void CMainFrameClickHost::UpdatePictureSpecificMenu() {
  if (CMainFrame* frame = Frame()) frame->UpdatePictureSpecificMenu(1);
}

std::vector<CString> CMainFrameClickHost::GetArgsForMenusVec(const CString& applicationName,
                                                             const ObjectCommandContext& c) {
  CMainFrame* frame = Frame();
  return frame ? frame->GetArgsForObject(applicationName, c) : std::vector<CString>();
}

CString CMainFrameClickHost::GetArgsForMenus(const CString& applicationName, const ObjectCommandContext& context) {
  CMainFrame* frame = Frame();
  return frame ? frame->GetArgsForObjectText(applicationName, context) : CString();
}

CFSMenu* CMainFrameClickHost::GetFSMenu() {
  CLayoutHandling* layout = Layout();
  return layout ? &layout->GetFSMenu() : nullptr;
}

BOOL CMainFrameClickHost::IsObjectContextMenuOpen() {
  CMainFrame* frame = Frame();
  return frame ? frame->m_objectContextMenuOpen : m_contextMenuOpen;
}

void CMainFrameClickHost::SetObjectContextMenuOpen(BOOL open) {
  if (CMainFrame* frame = Frame()) frame->m_objectContextMenuOpen = open;
  m_contextMenuOpen = open;
}

void CMainFrameClickHost::SetMenuHoldsObjectItems(BOOL holds) {
  if (CMainFrame* frame = Frame()) {
    frame->m_menuHoldsObjectItems = holds;
    // The display's own menu shares the menu object: it is rebuilt at the next chance.
    if (holds) frame->m_iPicSpecificMenuChanged = 1;
  }
  m_holdsObjectItems = holds;
}

int CMainFrameClickHost::GetMenuLanguageFolderMode() {
  CMainFrame* frame = Frame();
  return frame ? frame->m_menuLanguageFolderMode : 0;
}

BOOL CMainFrameClickHost::GetHideEmptyMenus() {
  CMainFrame* frame = Frame();
  return frame ? frame->m_hideEmptyMenus : FALSE;
}

void CMainFrameClickHost::ShowMenu(CFSMenu& menu, POINT at, BOOL allowSmallMenu) {
  menu.Show(CPoint(at.x, at.y), allowSmallMenu != FALSE);
}

BOOL CMainFrameClickHost::IsLumenPackageInstalled(int kind) {
  CMainFrame* frame = Frame();
  return frame && frame->IsLumenPackageInstalled(kind);
}

void CMainFrameClickHost::AddNetworkEditorMenuItems(CFSMenu& menu, const CString&, const CString& opcItemId,
                                                    int firstId, POINT cursor, DWORD objectTypeFlag) {
  if (CMainFrame* frame = Frame()) frame->AddNetworkEditorMenuItems(menu, opcItemId, firstId, cursor, objectTypeFlag);
}

void CMainFrameClickHost::RecalcBarLayout() {
  CLayoutHandling* layout = Layout();
  if (layout && layout->HasBarWindow()) layout->GetActBarPtr()->RecalcLayout();
}

void CMainFrameClickHost::GetControlDialogValues(int& timeOut, int& offsetX, int& offsetY) {
  CMainFrame* frame = Frame();
  timeOut = frame ? frame->m_controlDlgTimeOut : 100;
  offsetX = frame ? frame->m_controlDlgOffsetX : 10;
  offsetY = frame ? frame->m_controlDlgOffsetY : 10;
}

IDispatch* CMainFrameClickHost::GetBarFont(COLORREF& foreColor) {
  CLayoutHandling* layout = Layout();
  if (layout == nullptr || !layout->HasBarWindow()) return nullptr;
  COLORREF back = 0, selection = 0;
  HFONT font = nullptr;
  int pointSize = 0;
  return layout->GetActbarUtils().GetDlgColorsAndFont(foreColor, back, selection, font, pointSize, TRUE);
}

HWND CMainFrameClickHost::GetMainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}
