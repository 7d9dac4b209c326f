#include "platform/com/OleControlWnd.h"

COleControlWnd::COleControlWnd() = default;

COleControlWnd::~COleControlWnd() = default;

BOOL COleControlWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect,
                                   QWidget* parent, UINT id) {
  m_host.reset();
  m_host = CControlHost::Create(clsid, CString(windowName), rect, parent, id, (style & kStyleVisible) != 0);
  return m_host ? TRUE : FALSE;
}

BOOL COleControlWnd::DestroyWindow() {
  if (!m_host) return FALSE;
  m_host.reset();
  return TRUE;
}
