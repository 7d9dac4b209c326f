#include "platform/ui/WindowSystemBridge.h"

#include "platform/fs/PathMap.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/DisplayEnd.h"
#include "platform/ui/HeldWindows.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowScrollBars.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The wheel step now being offered to a window: its default processing marks it to go on through Qt.
thread_local HWND t_wheelHwnd = nullptr;
thread_local bool t_wheelPassOn = false;
// The system command the window manager has already carried out while its WM_SYSCOMMAND is handled.
thread_local HWND t_appliedHwnd = nullptr;
thread_local UINT t_appliedCommand = 0;
// The last top-level window that became active (the other window of the next activation).
HWND g_lastActive = nullptr;

constexpr UINT kPlacementFlags = SWP_NOZORDER | SWP_NOACTIVATE;
constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

qint64 SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool HasWindowSystemBridge(const QWidget* w) {
  for (QObject* child : w->children()) {
    if (dynamic_cast<CWindowSystemBridge*>(child)) return true;
  }
  return false;
}

// The dropped local files that lie on a drive of the simulated machine, as program paths.
std::vector<CString> DroppedFiles(const QMimeData* mime) {
  std::vector<CString> files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const CString path = platform::fs::FromNative(url.toLocalFile());
    if (!path.IsEmpty()) files.push_back(path);
  }
  return files;
}

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

UINT SystemCommandOf(Qt::WindowStates before, Qt::WindowStates now) {
  const bool wasMin = before & Qt::WindowMinimized;
  const bool isMin = now & Qt::WindowMinimized;
  if (isMin && !wasMin) return SC_MINIMIZE;
  if (wasMin && !isMin) return SC_RESTORE;
  const bool wasMax = before & Qt::WindowMaximized;
  const bool isMax = now & Qt::WindowMaximized;
  if (isMax && !wasMax) return SC_MAXIMIZE;
  if (wasMax && !isMax) return SC_RESTORE;
  return 0;
}

LRESULT DefaultSystemCommand(CWnd* wnd, WPARAM wParam) {
  const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
  if (wnd->m_hWnd == t_appliedHwnd && command == t_appliedCommand) return 0;  // the window manager did it
  QWidget* w = wnd->GetWidget();
  if (!w) return 0;
  switch (command) {
    case SC_MINIMIZE: platform::ui::ShowTopLevel(w, SW_MINIMIZE); break;
    case SC_MAXIMIZE: platform::ui::ShowTopLevel(w, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE:
      if (w->isMinimized() && !platform::ui::EndIfDisplayLost() && !platform::ui::WindowsHeld())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
      else
        platform::ui::ShowTopLevel(w, SW_RESTORE);
      break;
    case SC_CLOSE: SendMessage(wnd->m_hWnd, WM_CLOSE, 0, 0); break;
    default: break;
  }
  return 0;
}

bool IsChildWindow(CWnd* wnd) { return wnd->GetWidget() && !wnd->GetWidget()->isWindow(); }

}  // namespace

CWindowSystemBridge::CWindowSystemBridge(HWND hwnd, QWidget* widget)
    : QObject(widget), m_hwnd(hwnd), m_widget(widget), m_sizeMoveTimer(new QTimer(this)) {
  widget->setMouseTracking(true);  // WM_SETCURSOR and WM_MOUSEMOVE also without a button held
  m_lastPos = WindowPos();
  m_lastSize = WindowSize();
  m_sizeMoveTimer->setSingleShot(true);
  connect(m_sizeMoveTimer, &QTimer::timeout, this, [this] { QuietSizeMove(); });
}

CWnd* CWindowSystemBridge::Window() const {
  CWnd* wnd = CWnd::FromHandle(m_hwnd);
  // A recycled handle may name another window by now.
  return wnd && m_widget && wnd->GetWidget() == m_widget ? wnd : nullptr;
}

bool CWindowSystemBridge::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_widget) return false;
  CWnd* wnd = Window();
  if (!wnd) return false;
  switch (event->type()) {
    case QEvent::Wheel: return OnWheel(wnd, event);
    case QEvent::DragEnter:
    case QEvent::DragMove: return OnDrag(wnd, event);
    case QEvent::Drop: return OnDrop(wnd, event);
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return OnMouse(wnd, event);
    case QEvent::Move: return OnMove(wnd, event);
    case QEvent::Resize: return OnResize(wnd, event);
    case QEvent::WindowStateChange: OnStateChange(wnd, event); return false;
    case QEvent::Show:
      // The window manager places a window it shows: no user move.
      if (m_widget->isWindow()) m_quietUntil = SteadyMs() + kSizeMoveQuietMs;
      return false;
    case QEvent::ApplicationPaletteChange:
      // The system's colours changed: every top-level window hears of it once.
      if (m_widget->isWindow()) AfxCallWndProc(wnd, WM_SYSCOLORCHANGE, 0, 0);
      return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (m_widget->isWindow()) OnActivation(wnd, event->type() == QEvent::WindowActivate);
      return false;
    default: return false;
  }
}

// ---- wheel ----

bool CWindowSystemBridge::OnWheel(CWnd* wnd, QEvent* event) {
  auto* wheel = static_cast<QWheelEvent*>(event);
  // Qt hands a step that a child window let go on to the parent widget; the child's default processing has
  // given it to this window already.
  if (IsOverChildWindow(wheel->position().toPoint())) return false;
  if (platform::ui::detail::SendWheel(wnd, wheel)) return false;  // Qt offers it to the widget itself too
  wheel->accept();
  return true;
}

// ---- dropped files ----

bool CWindowSystemBridge::OnDrag(CWnd* wnd, QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  if (!(wnd->GetExStyle() & WS_EX_ACCEPTFILES) || DroppedFiles(drag->mimeData()).empty()) return false;
  drag->acceptProposedAction();
  return true;
}

bool CWindowSystemBridge::OnDrop(CWnd* wnd, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  if (!(wnd->GetExStyle() & WS_EX_ACCEPTFILES)) return false;
  std::vector<CString> files = DroppedFiles(drop->mimeData());
  if (files.empty()) return false;
  const QPoint p = drop->position().toPoint();
  const RECT client = platform::ui::ClientRectOf(m_widget);
  POINT point;
  point.x = p.x();
  point.y = p.y();
  const bool inClient = p.x() >= client.left && p.x() < client.right && p.y() >= client.top && p.y() < client.bottom;
  const HDROP handle = platform::ui::MakeDrop(std::move(files), point, inClient);
  drop->acceptProposedAction();
  AfxCallWndProc(wnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
  DragFinish(handle);  // the handler's DragFinish, or none: freed either way
  return true;
}

// ---- cursor ----

bool CWindowSystemBridge::IsOverChildWindow(const QPoint& point) const {
  for (QWidget* w = m_widget->childAt(point); w && w != m_widget; w = w->parentWidget()) {
    if (HasWindowSystemBridge(w)) return true;
  }
  return false;
}

bool CWindowSystemBridge::OnMouse(CWnd* wnd, QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Qt hands a mouse event that a child window left alone on to the parent; the child has sent its own
  // messages. A move without a button (which reaches windows only because they track the mouse) ends here.
  if (IsOverChildWindow(mouse->position().toPoint())) {
    return event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton;
  }
  UINT mouseMessage = WM_MOUSEMOVE;
  // Offsets from the left button's messages: right +3, middle +6.
  const UINT offset = mouse->button() == Qt::RightButton ? 3 : (mouse->button() == Qt::MiddleButton ? 6 : 0);
  if (event->type() == QEvent::MouseButtonPress) mouseMessage = WM_LBUTTONDOWN + offset;
  if (event->type() == QEvent::MouseButtonDblClick) mouseMessage = WM_LBUTTONDBLCLK + offset;
  AfxCallWndProc(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, mouseMessage));
  // The mouse's back and forward buttons are application commands.
  const Qt::MouseButton button = mouse->button();
  if (event->type() == QEvent::MouseButtonPress && (button == Qt::BackButton || button == Qt::ForwardButton)) {
    const int command = button == Qt::BackButton ? APPCOMMAND_BROWSER_BACKWARD : APPCOMMAND_BROWSER_FORWARD;
    AfxCallWndProc(wnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(0, command | FAPPCOMMAND_MOUSE));
  }
  return false;
}

// ---- placement ----

QPoint CWindowSystemBridge::WindowPos() const { return m_widget ? m_widget->pos() : QPoint(); }

QSize CWindowSystemBridge::WindowSize() const {
  if (!m_widget) return QSize();
  return m_widget->isWindow() ? m_widget->frameGeometry().size() : m_widget->size();
}

bool CWindowSystemBridge::IsUserSizeMove(QEvent* event) const {
  if (!m_widget->isWindow() || !event->spontaneous()) return false;
  if (m_widget->windowState() & kNotNormal) return false;
  // The window manager may report the new geometry of a maximize before the state change itself.
  if (QWindow* window = m_widget->windowHandle(); window && (window->windowStates() & kNotNormal)) return false;
  return SteadyMs() >= m_quietUntil;
}

void CWindowSystemBridge::NoteUserSizeMove() {
  m_inSizeMove = true;
  m_sizeMoveTimer->start(kSizeMoveQuietMs);
}

void CWindowSystemBridge::QuietSizeMove() {
  if (!m_inSizeMove) return;
  m_inSizeMove = false;
  if (CWnd* wnd = Window()) AfxCallWndProc(wnd, WM_EXITSIZEMOVE, 0, 0);
}

void CWindowSystemBridge::SendMoved(CWnd* wnd) {
  WINDOWPOS pos;
  pos.hwnd = m_hwnd;
  pos.x = m_lastPos.x();
  pos.y = m_lastPos.y();
  pos.cx = m_lastSize.width();
  pos.cy = m_lastSize.height();
  pos.flags = SWP_NOSIZE | kPlacementFlags;
  AfxCallWndProc(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!Window()) return;
  const QPoint client = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
  AfxCallWndProc(wnd, WM_MOVE, 0, MAKELPARAM(client.x(), client.y()));
}

bool CWindowSystemBridge::OnMove(CWnd* wnd, QEvent* event) {
  const QPoint pos = WindowPos();
  const QSize size = WindowSize();
  if (m_correcting) {
    m_lastPos = pos;
    m_lastSize = size;
    SendMoved(wnd);
    return false;
  }
  QPoint target = pos;
  if (IsUserSizeMove(event)) {
    NoteUserSizeMove();
    RECT rect;
    rect.left = pos.x();
    rect.top = pos.y();
    rect.right = pos.x() + size.width();
    rect.bottom = pos.y() + size.height();
    AfxCallWndProc(wnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
    if (!Window()) return false;
    target = QPoint(rect.left, rect.top);
  }
  WINDOWPOS changing;
  changing.hwnd = m_hwnd;
  changing.x = target.x();
  changing.y = target.y();
  changing.cx = size.width();
  changing.cy = size.height();
  changing.flags = SWP_NOSIZE | kPlacementFlags;
  AfxCallWndProc(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&changing));
  if (!Window()) return false;
  target = (changing.flags & SWP_NOMOVE) ? m_lastPos : QPoint(changing.x, changing.y);
  if (target != pos) {
    // Put back, or where the handler says; that move reports itself.
    m_correcting = true;
    m_widget->move(target);
    m_correcting = false;
    return true;
  }
  m_lastPos = pos;
  m_lastSize = size;
  SendMoved(wnd);
  return false;
}

bool CWindowSystemBridge::OnResize(CWnd* wnd, QEvent* event) {
  if (auto* bars = CWindowScrollBars::Of(m_widget, false)) bars->Layout();
  const QPoint pos = WindowPos();
  const QSize size = WindowSize();
  WINDOWPOS changed;
  changed.hwnd = m_hwnd;
  changed.x = pos.x();
  changed.y = pos.y();
  changed.flags = SWP_NOMOVE | kPlacementFlags;
  if (!m_correcting) {
    if (IsUserSizeMove(event)) NoteUserSizeMove();
    WINDOWPOS changing = changed;
    changing.cx = size.width();
    changing.cy = size.height();
    AfxCallWndProc(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&changing));
    if (!Window()) return false;
    const QSize target = (changing.flags & SWP_NOSIZE) ? m_lastSize : QSize(changing.cx, changing.cy);
    if (target != size && target.isValid()) {
      // The frame's share of the size stays; the widget gets the rest.
      m_correcting = true;
      m_widget->resize(target - (size - m_widget->size()));
      m_correcting = false;
      return true;  // the resize to the refused size is not reported
    }
  }
  m_lastPos = pos;
  m_lastSize = size;
  changed.cx = size.width();
  changed.cy = size.height();
  AfxCallWndProc(wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return false;
}

void CWindowSystemBridge::OnStateChange(CWnd* wnd, QEvent* event) {
  // A maximize or restore moves and resizes the window: no user move.
  m_inSizeMove = false;
  m_sizeMoveTimer->stop();
  const qint64 now = SteadyMs();
  m_quietUntil = now + kSizeMoveQuietMs;
  if (!m_widget->isWindow()) return;
  if (!event->spontaneous()) {
    // The program's own ShowWindow. The window manager's late echoes of it look like its own changes.
    m_programStateUntil = now + kSizeMoveQuietMs;
    return;
  }
  if (now < m_programStateUntil) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const UINT command = SystemCommandOf(change->oldState(), m_widget->windowState());
  if (!command) return;
  const HWND savedHwnd = t_appliedHwnd;
  const UINT savedCommand = t_appliedCommand;
  t_appliedHwnd = m_hwnd;
  t_appliedCommand = command;
  const QPoint cursor = QCursor::pos();
  AfxCallWndProc(wnd, WM_SYSCOMMAND, command, MAKELPARAM(cursor.x(), cursor.y()));
  t_appliedHwnd = savedHwnd;
  t_appliedCommand = savedCommand;
}

// ---- activation ----

void CWindowSystemBridge::OnActivation(CWnd* wnd, bool active) {
  HWND other = nullptr;
  if (active) {
    other = g_lastActive != m_hwnd ? g_lastActive : nullptr;
    g_lastActive = m_hwnd;
  } else if (g_lastActive != m_hwnd) {
    other = g_lastActive;  // Qt activates the new window before it deactivates the old one
  } else if (CWnd* now = platform::ui::detail::WindowOfOwnWidget(QApplication::activeWindow())) {
    other = now->m_hWnd;
  }
  const WORD minimized = m_widget->isMinimized() ? 1 : 0;
  AfxCallWndProc(wnd, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, minimized), reinterpret_cast<LPARAM>(other));
}

namespace platform::ui::detail {

CWnd* WindowOfOwnWidget(QWidget* widget) {
  if (!widget) return nullptr;
  for (QObject* child : widget->children()) {
    auto* bridge = dynamic_cast<CWidgetBridge*>(child);
    if (!bridge) continue;
    CWnd* wnd = CWnd::FromHandle(bridge->Handle());
    if (wnd && wnd->GetWidget() == widget) return wnd;
  }
  return nullptr;
}

bool SendWheel(CWnd* wnd, QWheelEvent* wheel) {
  const int delta = std::clamp(wheel->angleDelta().y(), -32768, 32767);
  if (delta == 0) return true;  // a sideways step is not a WM_MOUSEWHEEL
  const QPoint pt = wheel->globalPosition().toPoint();
  const HWND savedHwnd = t_wheelHwnd;
  const bool savedPassOn = t_wheelPassOn;
  t_wheelHwnd = wnd->m_hWnd;
  t_wheelPassOn = false;
  const WPARAM wParam = MAKEWPARAM(KeyFlags(wheel->buttons(), wheel->modifiers()), static_cast<WORD>(static_cast<short>(delta)));
  AfxCallWndProc(wnd, WM_MOUSEWHEEL, wParam, MAKELPARAM(pt.x(), pt.y()));
  const bool passOn = t_wheelPassOn;
  t_wheelHwnd = savedHwnd;
  t_wheelPassOn = savedPassOn;
  return passOn;
}

LRESULT WindowSystemDefault(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEWHEEL:
      if (wnd->m_hWnd == t_wheelHwnd) t_wheelPassOn = true;
      // Up the chain of parent windows until one keeps it.
      if (IsChildWindow(wnd) && wnd->GetParent()) return SendMessage(wnd->GetParent()->m_hWnd, message, wParam, lParam);
      return 0;
    case WM_SETCURSOR:
      if (IsChildWindow(wnd) && wnd->GetParent()) {
        return SendMessage(wnd->GetParent()->m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
      }
      return FALSE;
    case WM_APPCOMMAND:
      if (IsChildWindow(wnd) && wnd->GetParent()) return SendMessage(wnd->GetParent()->m_hWnd, message, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND: return DefaultSystemCommand(wnd, wParam);
    default: return 0;
  }
}

}  // namespace platform::ui::detail
