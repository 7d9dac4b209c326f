/*
 * Hosts one control of the application in a numbered slot, keeps it as large as the view,
 * activates it with the frame and offers keys and mouse clicks to the application's shortcut
 * handler before they are dispatched. The slot number selects both the control and its activation
 * method. The view shares the slot list with the application and counts as registered while its
 * own entry points to it. Fitting needs that registration, so size changes before SetSlotList
 * leave the control alone.
 */
#include "app/CorvaneListsViews.h"

#include "services/AppServices.h"
#include "platform/com/OleControlWnd.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"

#include <QWidget>

IMPLEMENT_DYNCREATE(CCorvaneListsViews, CView)

BEGIN_MESSAGE_MAP(CCorvaneListsViews, CView)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// CreateViews also makes views of this class for slot 7 and the custom displays; they lie outside
// this range and are not fitted.
constexpr int kFirstControlSlot = 1;
constexpr int kLastControlSlot = 6;

}  // namespace

DISPID CCorvaneListsViews::ActivationMethod(int slot) {
  switch (slot) {
    case 1: return 32;  // alarm list
    case 2: return 30;  // event list
    case 3: return 19;  // blocking list
    case 4: return 40;  // trends
    case 5: return 45;  // measurement reports
    case 6: return 14;  // user activity log
    default: return 0;
  }
}

// Slot 0 has no activation method and lies below the fitted range, so a view made this way does
// neither.
CCorvaneListsViews::CCorvaneListsViews() : CCorvaneListsViews(0) {}

CCorvaneListsViews::CCorvaneListsViews(int slot) : m_slot(slot) {}

CCorvaneListsViews::~CCorvaneListsViews() { LeaveSlot(); }

// The slot is left before the base call, because CView may delete the object there. The
// destructor's second LeaveSlot then finds no list and does nothing.
void CCorvaneListsViews::PostNcDestroy() {
  LeaveSlot();
  CView::PostNcDestroy();
}

// The entry is set to null, not erased, so the other views keep their slot numbers. An entry that
// already holds another view is left untouched.
void CCorvaneListsViews::LeaveSlot() {
  if (!IsRegisteredInSlot()) {
    m_slots = nullptr;
    return;
  }
  (*m_slots)[static_cast<std::size_t>(m_slot)] = nullptr;
  m_slots = nullptr;
}

BOOL CCorvaneListsViews::IsRegisteredInSlot() const {
  return m_slots != nullptr && m_slot >= 0 && static_cast<std::size_t>(m_slot) < m_slots->size() &&
         (*m_slots)[static_cast<std::size_t>(m_slot)] == this;
}

// Finds the child by comparing dispatch pointers. What it returns is always a COleControlWnd with
// a window, which the cast in OnActivateFrame relies on.
CWnd* CCorvaneListsViews::GetControlWindow() const {
  CAppServices* app = GetAppServices();
  IDispatch* control = app ? app->GetViewControl(m_slot) : nullptr;
  if (control == nullptr) return nullptr;
  for (CWnd* child : GetChildWindows()) {
    auto* host = dynamic_cast<COleControlWnd*>(child);
    if (host && host->GetControlDispatch() == control && host->GetSafeHwnd()) return host;
  }
  return nullptr;
}

void CCorvaneListsViews::OnActivateFrame(UINT state, CFrameWnd* frame) {
  TRACE(u"CCorvaneListsViews::OnActivateFrame(...), slot=%d\n", m_slot);
  const DISPID method = ActivationMethod(m_slot);
  CWnd* control = method != 0 && state != WA_INACTIVE && IsUserLoggedIn() ? GetControlWindow() : nullptr;
  if (control != nullptr) {
    try {
      // FALSE keeps the driver from releasing the dispatch pointer, which still belongs to the
      // control's host.
      COleDispatchDriver(static_cast<COleControlWnd*>(control)->GetControlDispatch(), FALSE)
          .InvokeHelper(method, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (const COleException&) {
      TRACE(u"CCorvaneListsViews::OnActivateFrame, activation FAILED (slot=%d)\n", m_slot);
    }
  }
  CView::OnActivateFrame(state, frame);
}

int CCorvaneListsViews::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // A click into the view that lands on nothing of its control that takes the focus (a chart) gives the view
  // the focus, so the keys typed next pass the view's shortcuts.
  GetWidget()->setFocusPolicy(Qt::ClickFocus);
  return 0;
}

// Nothing is drawn here. SwitchView sends WM_PAINT to a view before showing it, so the control has
// its size when it appears.
void CCorvaneListsViews::OnPaint() { FitControl(); }

void CCorvaneListsViews::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // A view its control covers is not painted again: the size change itself fits the control.
  FitControl();
}

void CCorvaneListsViews::FitControl() {
  if (m_slot < kFirstControlSlot || m_slot > kLastControlSlot || !IsRegisteredInSlot() || !GetSafeHwnd()) return;
  CWnd* control = GetControlWindow();
  if (control == nullptr) return;
  CRect view;
  CRect hosted;
  GetClientRect(&view);
  control->GetClientRect(&hosted);
  // Both client rectangles start at 0,0, so this compares sizes: an 800 x 600 control in a 1000 x
  // 600 view is moved, an equal one is not repainted for nothing.
  if (view != hosted) control->MoveWindow(&view, TRUE);
}

void CCorvaneListsViews::OnKeyDown(UINT, UINT, UINT) {}

BOOL CCorvaneListsViews::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_SIZE: {
      CRect client;
      GetClientRect(&client);
      // Replaces the size stored in the message with the current one, so OnSize does not work with
      // an outdated size.
      msg->lParam = MAKELPARAM(client.Width(), client.Height());
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      CAppServices* app = GetAppServices();
      if (app == nullptr) break;
      BOOL passOn = TRUE, alt = FALSE, ctrl = FALSE, shift = FALSE;
      // Everything but WM_KEYDOWN is reported as released, which matters for mouse messages: their
      // wParam holds button flags, not a key code.
      app->HandleViewKeyDown(static_cast<UINT>(msg->wParam), msg->message != WM_KEYDOWN, passOn, alt, ctrl, shift);
      if (msg->message == WM_KEYDOWN && !passOn) return TRUE;
      break;
    }
    default:
      break;
  }
  return CView::PreTranslateMessage(msg);
}
