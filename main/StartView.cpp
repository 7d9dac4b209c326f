#include "main/StartView.h"

#include "platform/com/OleDispatchException.h"

namespace {
constexpr UINT kPlayerId = 1;
// The display engine's own colour table, beside the engine.
constexpr const char16_t* kColourTable = u"C:\\kn\\prog\\graphicsEngine\\etc\\TORMAN_colors.clut";
constexpr LONG kUpdatePeriodMs = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(CStartView, CView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStartView::CreatePlayer() {
  RECT client;
  GetClientRect(&client);
  if (!m_player.Create(u"", COleControlWnd::kStyleVisible | WS_CHILD, client, this, kPlayerId)) return FALSE;
  try {
    m_player.SetAutoUpdate(TRUE);
    m_player.SetUpdatePeriod(kUpdatePeriodMs);
  } catch (const COleDispatchException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CStartView::ShowDisplay(const CString& file, CString* error) {
  try {
    // A missing colour table only costs the display its colours; the display itself still shows.
    try {
      m_player.SetClutFile(kColourTable);
    } catch (const COleDispatchException&) {
    }
    m_player.SetViewFile(file);
  } catch (const COleDispatchException& e) {
    if (error != nullptr) *error = e.m_strDescription;
    return FALSE;
  }
  m_shown = file;
  return TRUE;
}

void CStartView::OnSize(UINT, int cx, int cy) {
  if (m_player.GetSafeHwnd() != nullptr) m_player.MoveWindow(0, 0, cx, cy);
}
