#include "platform/ui/WidgetBridge.h"

#include "platform/ui/Input.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QResizeEvent>
#include <QWidget>

namespace {

// The last key and button event offered to PreTranslateMessage, and the widget it was offered at: the same
// event reaching a parent widget on its way up is not offered again. (Events are often made at the same
// address one after the other, so the address alone does not tell a new event: a key's way starts at the
// focus widget, and an event there is always a new one.)
struct Translated {
  const QEvent* event = nullptr;
  QPointer<QObject> at;
};
Translated g_lastKey;
Translated g_lastMouse;

// True when `event` at `watched` is the one already offered, on its way up from a child widget. The record
// follows the event up, so that it never points below a widget the next event starts at. An event goes up
// no further than the window it was sent to: a dialog's key never reaches its owner (the next key there,
// made at the same address, is a new one).
bool AlreadyTranslated(Translated& last, const QEvent* event, QObject* watched, const QObject* start = nullptr) {
  bool onItsWay = false;
  if (event == last.event && last.at && last.at != watched && watched != start) {
    for (QObject* o = last.at; o && !onItsWay; o = o->parent()) {
      if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
      onItsWay = o->parent() == watched;
    }
  }
  last.event = event;
  last.at = watched;
  return onItsWay;
}

WPARAM MouseFlags(const QMouseEvent& e) {
  WPARAM f = 0;
  if (e.buttons() & Qt::LeftButton) f |= MK_LBUTTON;
  if (e.buttons() & Qt::RightButton) f |= MK_RBUTTON;
  if (e.buttons() & Qt::MiddleButton) f |= MK_MBUTTON;
  if (e.modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
  if (e.modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

UINT MouseMessage(const QMouseEvent& e) {
  // Offsets from the left button's messages: right +3, middle +6.
  const UINT offset = e.button() == Qt::RightButton ? 3 : (e.button() == Qt::MiddleButton ? 6 : 0);
  switch (e.type()) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + offset;
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + offset;
    case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK + offset;
    default: return WM_MOUSEMOVE;
  }
}

// Keys pressed while Alt is held (without Ctrl), and Alt itself, are system keys.
bool IsSystemKey(const QKeyEvent& e) {
  if (e.key() == Qt::Key_Alt) return true;
  const Qt::KeyboardModifiers m = e.modifiers();
  return (m & Qt::AltModifier) && !(m & Qt::ControlModifier);
}

UINT KeyMessage(const QKeyEvent& e) {
  const bool down = e.type() == QEvent::KeyPress;
  if (IsSystemKey(e)) return down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  return down ? WM_KEYDOWN : WM_KEYUP;
}

constexpr const char* kWatchedPart = "corvaneWatchedPart";

// The bridge of the window a widget belongs to: its own, else that of the nearest parent widget with one in
// the same top-level window; null when none.
CWidgetBridge* BridgeOf(QWidget* widget, bool ownOnly) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    for (QObject* child : w->children()) {
      if (auto* bridge = dynamic_cast<CWidgetBridge*>(child); bridge && bridge->Handle()) return bridge;
    }
    if (ownOnly || w->isWindow()) return nullptr;
  }
  return nullptr;
}

// A key typed into a part of a window that is no window itself (the table inside a list control, the edit of
// a combo box) passes the window's PreTranslateMessage chain before the part handles it, as a message does
// before it is dispatched: the part would otherwise keep the keys it uses (Home, End, arrows) from the
// views' shortcuts.
class PartKeyRouter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* part = qobject_cast<QWidget*>(watched);
    // A window's own bridge offers it, and so does the bridge that watches a part of its window.
    if (part == nullptr || part->property(kWatchedPart).toBool() || BridgeOf(part, true) != nullptr) return false;
    CWidgetBridge* bridge = BridgeOf(part, false);
    return bridge != nullptr && bridge->OfferKey(part, static_cast<QKeyEvent*>(event));
  }
};

void EnsurePartKeyRouting() {
  static QPointer<PartKeyRouter> router;
  if (router || !QCoreApplication::instance()) return;
  router = new PartKeyRouter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(router);
}

}  // namespace

CWidgetBridge::CWidgetBridge(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) { EnsurePartKeyRouting(); }

void CWidgetBridge::WatchPart(QObject* part) {
  if (!part) return;
  part->setProperty(kWatchedPart, true);
  part->installEventFilter(this);
}

UINT CWidgetBridge::VirtualKeyOf(const QKeyEvent& e) {
  const int k = e.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
  }
}

bool CWidgetBridge::OfferKey(QWidget* part, QKeyEvent* e) { return m_hwnd && PreTranslateKey(part, e); }

bool CWidgetBridge::PreTranslateKey(QObject* watched, QKeyEvent* e) {
  // A key event propagates from the focus widget to its parents; it is translated once.
  if (AlreadyTranslated(g_lastKey, e, watched, QApplication::focusWidget())) return false;
  MSG msg;
  msg.hwnd = m_hwnd;
  msg.message = KeyMessage(*e);
  msg.wParam = VirtualKeyOf(*e);
  msg.lParam = 1;
  return PreTranslateChain(msg);
}

bool CWidgetBridge::PreTranslateMouse(QObject* watched, QMouseEvent* e, const QPoint& point) {
  // Like a key, a button press or release passes the windows from this one up to its top-level window once.
  if (AlreadyTranslated(g_lastMouse, e, watched)) return false;
  MSG msg;
  msg.hwnd = m_hwnd;
  msg.message = MouseMessage(*e);
  msg.wParam = MouseFlags(*e);
  msg.lParam = MAKELPARAM(point.x(), point.y());
  return PreTranslateChain(msg);
}

bool CWidgetBridge::PreTranslateChain(MSG& msg) {
  try {
    for (CWnd* w = CWnd::FromHandle(m_hwnd); w;) {
      if (w->PreTranslateMessage(&msg)) return true;
      QWidget* widget = w->GetWidget();
      if (!widget || widget->isWindow()) break;
      // A hosted control's window (the bar's) names no parent window: the window its widget lies in is next.
      CWnd* next = w->GetParent();
      if (next == nullptr) {
        CWidgetBridge* up = BridgeOf(widget->parentWidget(), false);
        next = up != nullptr ? CWnd::FromHandle(up->Handle()) : nullptr;
      }
      w = next;
    }
  } catch (...) {
    CWinApp::HandleWndProcException(std::current_exception(), &msg);
  }
  return false;
}

bool CWidgetBridge::eventFilter(QObject* watched, QEvent* event) {
  if (!m_hwnd) return false;
  CWnd* wnd = CWnd::FromHandle(m_hwnd);
  if (!wnd) return false;
  QWidget* widget = wnd->GetWidget();
  switch (event->type()) {
    case QEvent::Resize: {
      if (watched != widget) return false;
      const WPARAM kind = widget->isMaximized() ? SIZE_MAXIMIZED : (widget->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED);
      RECT client;  // the size less the window's scroll bars
      wnd->GetClientRect(&client);
      AfxCallWndProc(wnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
      return false;
    }
    case QEvent::ToolTip:
      return !wnd->AreToolTipsEnabled();
    case QEvent::Close: {
      if (watched != widget) return false;
      // The window decides in its WM_CLOSE handler; the default destroys it.
      event->ignore();
      AfxCallWndProc(wnd, WM_CLOSE, 0, 0);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint p = m->position().toPoint();
      if (watched != widget) {
        auto* part = qobject_cast<QWidget*>(watched);
        if (part && widget) p = part->mapTo(widget, p);
      }
      const bool button = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
      if (button && PreTranslateMouse(watched, m, p)) return true;
      AfxCallWndProc(wnd, MouseMessage(*m), MouseFlags(*m), MAKELPARAM(p.x(), p.y()));
      return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (PreTranslateKey(watched, k)) return true;
      if (watched == widget) AfxCallWndProc(wnd, KeyMessage(*k), VirtualKeyOf(*k), 1);
      return false;
    }
    case QEvent::Paint:
      // The widget paints itself afterwards; the window's handler only keeps its children in place.
      if (watched == widget) AfxCallWndProc(wnd, WM_PAINT, 0, 0);
      return false;
    case QEvent::FocusIn:
      if (watched == widget) AfxCallWndProc(wnd, WM_SETFOCUS, 0, 0);
      return false;
    case QEvent::FocusOut:
      if (watched == widget) AfxCallWndProc(wnd, WM_KILLFOCUS, 0, 0);
      return false;
    case QEvent::Show:
    case QEvent::Hide:
      if (watched != widget) return false;
      // Minimizing and restoring come as spontaneous events: the window stays shown for other processes.
      if (!event->spontaneous()) CWindowRegistry::SetVisible(m_hwnd, event->type() == QEvent::Show);
      AfxCallWndProc(wnd, WM_SHOWWINDOW, event->type() == QEvent::Show ? TRUE : FALSE, 0);
      return false;
    default:
      return false;
  }
}
