#include "platform/com/OleControlWnd.h"

#include "platform/core/LastError.h"

IMPLEMENT_DYNAMIC(COleControlWnd, CWnd)

namespace {
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

COleControlWnd::COleControlWnd() = default;

COleControlWnd::~COleControlWnd() {
  // Here, not in ~CWnd: the window's destruction must still reach this class's PostNcDestroy.
  if (m_hWnd) DestroyWindow();
  m_host.reset();
}

BOOL COleControlWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                   UINT id) {
  QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
  return AttachControl(clsid, windowName, style, ToQRect(rect), parentWidget, parent, id);
}

BOOL COleControlWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect,
                                   QWidget* parent, UINT id) {
  return AttachControl(clsid, windowName, style, rect, parent, nullptr, id);
}

BOOL COleControlWnd::AttachControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect,
                                   QWidget* parentWidget, CWnd* parent, UINT id) {
  if (m_hWnd) DestroyWindow();
  m_host.reset();
  m_parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  // Shown by the window layer, once the window can hear its show message.
  HRESULT error = S_OK;
  m_host = CControlHost::Create(clsid, CString(windowName), rect, parentWidget, id, false, &error);
  if (!m_host) {
    // Callers report why the control is missing with the last error code.
    SetLastError(static_cast<DWORD>(error));
    return FALSE;
  }
  if (!CreateFromWidget(m_host->GetWidget(), parent, id, style)) {
    m_host.reset();  // the widget is gone already
    return FALSE;
  }
  // The parent's event-sink map connects to the new control.
  if (parent) parent->ConnectControlEvents(id, m_host->GetDispatch(), TRUE);
  return TRUE;
}

void COleControlWnd::PostNcDestroy() {
  // The parent's handlers let go of the control first (the parent may be gone already).
  if (m_host && m_parentWindow) {
    if (CWnd* parent = CWnd::FromHandle(m_parentWindow)) {
      parent->ConnectControlEvents(m_host->GetDlgCtrlID(), m_host->GetDispatch(), FALSE);
    }
  }
  // The host deletes the widget now (the window layer would only delete it later) and then releases the
  // control, so the control never outlives its window's widget.
  m_host.reset();
  CWnd::PostNcDestroy();
}
