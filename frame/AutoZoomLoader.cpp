#include "frame/AutoZoomLoader.h"

#include "services/AppServices.h"
#include "services/ShownView.h"
#include "controls/DVPlayer.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"

namespace {

// cp_x, cp_y, ll_x, ll_y, ur_x, ur_y.
const char16_t* const kKeys[6] = {u"cp_x", u"cp_y", u"ll_x", u"ll_y", u"ur_x", u"ur_y"};
const CString kNone(u"NONE");

BOOL IsGiven(const CString& value) { return !value.IsEmpty() && value != kNone; }

void ResetZoom(CDVPlayer* player) {
  if (!player || !player->GetSafeHwnd()) return;
  try {
    player->ResetZoom();
  } catch (const COleDispatchException&) {
    TRACE(u"CAutoZoomLoader::LoadAutoZoomingVals(...), ResetZoom FAILED\n");
  }
}

}  // namespace

LRESULT CAutoZoomLoader::LoadAutoZoomingVals(WPARAM /*wParam*/, LPARAM lParam, CDVPlayer* player, BOOL connected) {
  TRACE(u"CAutoZoomLoader::LoadAutoZoomingVals(...)\n");
  if (!m_bApplyAutoZoom) {
    TRACE(u"Auto Zooming is skipped for now!\n");
    return 1;
  }
  CAppServices* app = GetAppServices();
  if (!m_layout || !app) return 1;
  CProcessDisplayDefs& defs = m_layout->GetProcessDisplayDefs();
  if (!defs.AutoZoomEnabled()) {
    TRACE(u"Auto Zooming is disabled!\n");
    return 1;
  }
  if (connected && app->IsSystemPicture(CString())) return 1;
  defs.InitAutoZoomingMemVars();

  const CString display = app->GetLoadedViewFile();
  const CString file = display.IsEmpty() ? CString() : defs.GetAutoZoomingIniFile(display, FALSE);
  CIniFileHandle* ini = m_layout->GetIniFileHandle();
  if (file.IsEmpty() || !connected || !ini) return 1;
  const CString section = CProcessDisplayDefs::GeneratePgSectionName(TRUE, u"AUTO_ZOOM__", display,
                                                                      CProcessDisplayDefs::kNoNumber);
  if (section.IsEmpty()) return 1;

  CMtxHandle& mutex = app->GetMtxHandle();
  mutex.CheckIniFileWriteUnlocked();
  if (!ini->IniSectionExists(file, section)) {
    ResetZoom(player);
    mutex.ReleaseIniFileWrite(TRUE);
    return 1;
  }
  CString values[6];
  for (int i = 0; i < 6; ++i) {
    if (ini->IniKeyExists(file, section, kKeys[i])) values[i] = ini->GetIniString(file, section, kKeys[i]);
  }
  if (lParam) ResetZoom(player);
  IShownView* view = app->GetShownView();
  const BOOL area = IsGiven(values[2]) && IsGiven(values[3]) && IsGiven(values[4]) && IsGiven(values[5]);
  if (!player || !player->GetSafeHwnd() || !view || !area) {
    ResetZoom(player);
    mutex.ReleaseIniFileWrite(TRUE);
    return 1;
  }
  view->DoThePanning(0, _wtol(values[0]), _wtol(values[1]), IShownView::kWorldCoordinates, 1);
  view->DoTheZooming(_wtol(values[2]), _wtol(values[3]), _wtol(values[4]), _wtol(values[5]),
                     IShownView::kWorldCoordinates, 1);
  try {
    defs.m_dAutoZoomScale = player->GetCurrentScaleFactor();
  } catch (const COleDispatchException&) {
    TRACE(u"CAutoZoomLoader::LoadAutoZoomingVals(...), GetCurrentScaleFactor FAILED\n");
  }
  LONG* remembered = defs.m_autoZoomValues;
  LONG x = 0, y = 0;
  if (view->GetVisibleCenterPoint(x, y, TRUE)) {
    remembered[0] = x;
    remembered[1] = y;
  }
  LONG rect[4] = {0, 0, 0, 0};
  if (view->GetVisibleWorldRect(rect[0], rect[1], rect[2], rect[3], IShownView::kWorldCoordinates)) {
    for (int i = 0; i < 4; ++i) remembered[2 + i] = rect[i];
  }
  mutex.ReleaseIniFileWrite(TRUE);
  return 1;
}
