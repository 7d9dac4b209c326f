/*
 * Implements CWnd, a window object in the manner of MFC, on top of a QWidget: m_hWnd names it in
 * the CWindowRegistry and m_widget is the Qt widget behind it. CreateFromWidget registers the
 * handle, attaches the two event bridges and sends WM_CREATE; DestroyTree undoes this from the
 * window down through its children. A message goes through AfxCallWndProc to WindowProc, then to
 * OnWndMsg with its message map, and on to DefWindowProc when nothing there took it. Parents and
 * children are kept as handles and looked up at each use, so a window that is gone shows up as
 * null. State, title and geometry come from the widget, unless HeldWindowOf has a record for it,
 * which then takes the widget's place.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/DC.h"
#include "platform/ui/DisplayEnd.h"
#include "platform/ui/Font.h"
#include "platform/ui/HeldWindows.h"
#include "platform/ui/Input.h"
#include "platform/ui/IpcBridge.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ScreenRoom.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WindowLife.h"
#include "platform/ui/WindowScrollBars.h"
#include "platform/ui/WindowSubclass.h"
#include "platform/ui/WindowStacking.h"
#include "platform/ui/WindowSystemBridge.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/WinApi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

// Marks for a place in the stacking order. SetWindowPos compares their addresses only, so they
// need no handle and no widget.
CWnd CWnd::wndTop;
CWnd CWnd::wndBottom;
CWnd CWnd::wndTopMost;
CWnd CWnd::wndNoTopMost;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {
// The right and bottom edges of a RECT lie just outside it, so the plain difference is the size:
// left 10 and right 110 give a width of 100.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// Adds the width to x instead of asking QRect::right(), which names the last column inside: x 10
// and width 100 must give right 110, where QRect::right() says 109.
RECT ToRect(const QRect& r) {
  RECT out;
  out.left = r.x();
  out.top = r.y();
  out.right = r.x() + r.width();
  out.bottom = r.y() + r.height();
  return out;
}
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// What changes a top-level window asks the display first (TopLevelShow.h); its held values once the display went.
platform::ui::HeldWindow* HeldOnceAsked(QWidget* widget) {
  // Asking comes before the lookup, so that a display found lost just now already counts in the
  // answer. A child widget goes straight to the lookup.
  if (widget && widget->isWindow()) platform::ui::EndIfDisplayLost();
  return platform::ui::HeldWindowOf(widget);
}

// Copies a window text into a caller's buffer of `maxCount` characters (terminator included), cut to fit;
// returns the characters copied.
int CopyText(const CString& text, LPTSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // One place is kept for the terminator: a text of 5 characters in a buffer of 4 is cut to 3,
  // with the terminator at index 3. With maxCount 1 only the terminator is written and 0 returned.
  const int n = std::min(text.GetLength(), maxCount - 1);
  std::copy(text.GetString(), text.GetString() + n, buffer);
  buffer[n] = 0;
  return n;
}
}  // namespace

CWnd::CWnd() = default;

// Virtual calls made from here reach CWnd's own versions, since the derived part of the object is
// gone by now. A derived class that needs its own WM_DESTROY handling must have its window
// destroyed before its destructor ends.
CWnd::~CWnd() {
  if (m_hWnd) {
    m_bAutoDelete = false;  // being deleted already
    DestroyWindow();
  }
  // DestroyTree has already ended the flag of a window destroyed above, and a second End finds
  // nothing. The call matters for an object that lost its window to another through
  // SubclassWindow, which leaves the flag standing.
  CWindowLife::End(this);
}

namespace {

// The life flags taken of window objects that are there (UI thread only).
std::unordered_map<const CWnd*, std::shared_ptr<bool>>& LifeFlags() {
  static std::unordered_map<const CWnd*, std::shared_ptr<bool>> flags;
  return flags;
}

}  // namespace

// An object without a window gets a private flag that is false from the start and leaves no entry
// in the map, so asking about null needs no special case.
CWindowLife::CWindowLife(const CWnd* wnd) {
  if (!wnd || !wnd->GetSafeHwnd()) {
    m_alive = std::make_shared<const bool>(false);
    return;
  }
  // The first request creates an empty entry, which is filled at once; later requests for the same
  // object share that flag, so a single End reaches every holder.
  std::shared_ptr<bool>& flag = LifeFlags()[wnd];
  if (!flag) flag = std::make_shared<bool>(true);
  m_alive = flag;
}

void CWindowLife::End(const CWnd* wnd) {
  const auto it = LifeFlags().find(wnd);
  if (it == LifeFlags().end()) return;
  *it->second = false;
  // Holders keep the flag alive through their own shared_ptr and go on reading false. Without the
  // erase, a new window of this object, or a new object at the same address, would be given the
  // dead flag.
  LifeFlags().erase(it);
}

QWidget* CWnd::GetWidget() const { return m_widget.data(); }

CWnd* CWnd::FromHandle(HWND hwnd) { return CWindowRegistry::Lookup(hwnd); }

// ---- creation ----

QWidget* CWnd::CreateWidgetForCreate(QWidget* parentWidget) { return new QWidget(parentWidget); }

// The class name and the creation context are ignored. The widget is made as a Qt child of the
// parent's widget, and from the last call on it belongs to CreateFromWidget, also when that fails.
BOOL CWnd::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
  QWidget* widget = CreateWidgetForCreate(parentWidget);
  widget->setGeometry(ToQRect(rect));
  return CreateFromWidget(widget, parent, id, style, 0, CString(windowName));
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, void* context) {
  if (!Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The extended style comes after creation, so with the Create above a WM_CREATE handler sees
  // dwExStyle 0.
  ModifyStyleEx(0, exStyle);
  return TRUE;
}

// Needs m_hWnd to be registered already, because both bridges are given the handle. They know the
// window by handle and not by object, which lets SubclassWindow swap the object under them.
void CWnd::AttachWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style, DWORD exStyle) {
  m_widget = widget;
  m_id = id;
  // Whether the window is visible or disabled is read from the widget in GetStyle; a stored copy
  // of these bits would go stale as soon as Qt changed the state.
  m_style = style & ~(WS_VISIBLE | WS_DISABLED);
  m_exStyle = exStyle;
  m_parentHwnd = parent ? parent->m_hWnd : nullptr;
  m_bridge = new CWidgetBridge(m_hWnd, widget);
  widget->installEventFilter(m_bridge);
  // Installed last, so it sees each event first (WM_SETCURSOR before WM_MOUSEMOVE and so on).
  widget->installEventFilter(new CWindowSystemBridge(m_hWnd, widget));
  if (parent) parent->AddChild(m_hWnd);
}

// Takes over the widget in every case: on failure it is deleted, at once or through DestroyWindow,
// and the caller must not touch it again. An object that has a window already refuses a second
// one.
BOOL CWnd::CreateFromWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style, DWORD exStyle, const CString& text,
                            bool sendCreate) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!widget || m_hWnd) {
    delete widget;
    return FALSE;
  }
  platform::ui::EnsureInputTracking();
  platform::ui::EnsureDialogsInFront();
  m_hWnd = CWindowRegistry::Register(this);
  if (!m_hWnd) {
    delete widget;
    return FALSE;
  }
  platform::ui::detail::EnsureDeliveryHandler();
  AttachWidget(widget, parent, id, style, exStyle);
  // Sets the text directly, without WM_SETTEXT, since the window has not had its WM_CREATE yet.
  if (!text.IsEmpty()) SetTextOfWidget(text);
  if (style & WS_DISABLED) widget->setEnabled(false);
  if (exStyle & WS_EX_TOPMOST) widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Comes after the text, because the registry entry takes its title from the widget.
  UpdateTopLevelEntry();
  if (sendCreate) {
    CREATESTRUCT cs;
    cs.hwndParent = m_parentHwnd;
    cs.id = id;
    cs.x = widget->x();
    cs.y = widget->y();
    cs.cx = widget->width();
    cs.cy = widget->height();
    cs.style = static_cast<LONG>(style);
    cs.dwExStyle = exStyle;
    const CString name = text;
    cs.lpszName = name;
    // A handler that returns -1 refuses the window. DestroyWindow then sends WM_DESTROY and may
    // delete this object (m_bAutoDelete), so nothing but the return may follow it.
    if (AfxCallWndProc(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
      DestroyWindow();
      return FALSE;
    }
  }
  // Shown last, so that what the WM_CREATE handler sets up, such as child controls, is there when
  // the window first appears.
  if (style & WS_VISIBLE) platform::ui::ShowTopLevel(widget, SW_SHOW);
  return TRUE;
}

void CWnd::AddChild(HWND child) { m_children.push_back(child); }

void CWnd::RemoveChild(HWND child) { m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end()); }

// Must run again whenever the title changes, as creation and WM_SETTEXT do. A child window is
// entered as not top-level, with an empty title.
void CWnd::UpdateTopLevelEntry() {
  if (!m_hWnd || !m_widget) return;
  CString title;
  const bool top = m_widget->isWindow();
  if (top) title = CString(m_widget->windowTitle());
  CWindowRegistry::SetTopLevel(m_hWnd, top, title);
}

BOOL CWnd::DestroyWindow() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_hWnd) return FALSE;
  // The object may have deleted itself when this returns, so no member may be read after it; a
  // caller holding a pointer to an auto-deleting window must drop it too.
  DestroyTree(true);
  return TRUE;
}

// Destroys this window and its descendants. Each window gets its WM_DESTROY while its own children
// still exist; the children then go completely before this one is unregistered. `root` is true
// only for the window the call began with.
void CWnd::DestroyTree(bool root) {
  const HWND self = m_hWnd;
  // Ended before WM_DESTROY is sent, so a CWindowLife taken earlier already reads false while the
  // handler runs.
  CWindowLife::End(this);
  AfxCallWndProc(this, WM_DESTROY, 0, 0);
  // A copy, because each child takes itself out of m_children through RemoveChild while the loop
  // runs. The list is read after WM_DESTROY, whose handler may have changed it, and the lookup
  // skips handles that are gone.
  const std::vector<HWND> children = m_children;
  for (HWND child : children) {
    if (CWnd* c = FromHandle(child)) c->DestroyTree(false);
  }
  if (auto queue = CWindowRegistry::QueueOf(self)) queue->KillTimersOf(self);
  if (CWnd* parent = FromHandle(m_parentHwnd)) parent->RemoveChild(self);
  CWindowRegistry::Unregister(self);
  // The bridge is a child of the widget: gone when Qt destroyed the widget (with a parent widget) first.
  if (m_bridge && m_widget) m_bridge->Detach();
  m_bridge = nullptr;
  // Only the first window's widget is deleted; widgets below it go with their Qt parent. It is
  // hidden at once because deleteLater waits for the event loop, and the window would stay on the
  // screen until then.
  if (root && m_widget) {
    m_widget->hide();
    m_widget->deleteLater();  // may be inside one of its own event handlers now
  }
  m_widget = nullptr;
  m_hWnd = nullptr;
  m_children.clear();
  m_parentHwnd = nullptr;
  // Read before PostNcDestroy, since an override may delete the object and no member may be read
  // after that.
  const bool autoDelete = m_bAutoDelete;
  PostNcDestroy();
  if (autoDelete) delete this;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  // Finds direct children of the parent only, and the control must have been created before.
  CWnd* current = parent->GetDlgItem(static_cast<int>(id));
  if (!current) return FALSE;
  return SubclassWindow(current->m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  CWnd* current = FromHandle(hwnd);
  // Only an object without a window can take one over, and only from another object; anything else
  // would leave two windows on one object.
  if (!current || current == this || m_hWnd) return FALSE;
  // This object takes over the window; the previous object lets go of it.
  m_hWnd = current->m_hWnd;
  m_widget = current->m_widget;
  m_bridge = current->m_bridge;
  m_parentHwnd = current->m_parentHwnd;
  m_children = current->m_children;
  m_id = current->m_id;
  m_style = current->m_style;
  m_exStyle = current->m_exStyle;
  m_font = current->m_font;
  // The handle itself stays the same, so the parent's child list, the children's parent handles
  // and the bridges need no change; only the object found under the handle is new.
  CWindowRegistry::Rebind(hwnd, this);
  // Cleared before the delete below: the destructor destroys whatever window m_hWnd still names,
  // which would now be this object's.
  current->m_hWnd = nullptr;
  current->m_widget = nullptr;
  current->m_bridge = nullptr;
  current->m_children.clear();
  if (current->m_bAutoDelete) delete current;
  return TRUE;
}

// ---- messages ----

LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!wnd) return 0;
  // Filled before the handler runs, since the handler may delete the window object and the catch
  // block could then no longer read it.
  MSG msg;
  msg.hwnd = wnd->m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Handlers often run inside Qt event processing, which exceptions must not pass through, so they
  // are caught here and the value of HandleWndProcException becomes the message's result.
  try {
    // A procedure set from outside (GWLP_WNDPROC) sees the message first and hands it on itself.
    if (WNDPROC proc = platform::ui::SubclassProcOf(wnd->m_hWnd)) return proc(wnd->m_hWnd, message, wParam, lParam);
    return wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    return CWinApp::HandleWndProcException(std::current_exception(), &msg);
  }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // The record of the message being handled goes also when its handler throws.
  struct Current {
    std::vector<CurrentMessage>& stack;
    ~Current() {
      if (!stack.empty()) stack.pop_back();
    }
  };
  // A stack, because messages nest: when a WM_SIZE handler sets the window's text, WM_SETTEXT lies
  // on top while it is handled, and Default() means WM_SIZE again once it is done.
  m_current.push_back(CurrentMessage{message, wParam, lParam});
  Current current{m_current};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Runs the default processing with the parameters the message arrived with. A handler that changed
// its own arguments does not change what is processed here. With no message being handled it does
// nothing and returns 0.
LRESULT CWnd::Default() {
  if (m_current.empty()) return 0;
  const CurrentMessage m = m_current.back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // May delete this object, so the result is a constant and no member is used afterwards.
      DestroyWindow();
      return 0;
    case WM_ENDSESSION:
      // wParam is zero when the session does not end after all; the window then stays.
      if (wParam) DestroyWindow();
      return 0;
    case WM_SETTEXT:
      SetTextOfWidget(CString(reinterpret_cast<LPCTSTR>(lParam)));
      // Keeps the title in the registry in step with the widget.
      UpdateTopLevelEntry();
      return TRUE;
    case WM_GETTEXTLENGTH:
      return GetTextOfWidget().GetLength();
    // wParam is the buffer size with the terminator, while WM_GETTEXTLENGTH answers without it: a
    // caller passes that length plus 1 to get the whole text.
    case WM_GETTEXT:
      return CopyText(GetTextOfWidget(), reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_SETFONT: {
      QFont* font = CFont::ToQFont(reinterpret_cast<HFONT>(wParam));
      if (font && m_widget) m_widget->setFont(*font);
      return 0;
    }
    case WM_GETFONT:
      return m_font ? reinterpret_cast<LRESULT>(m_font->GetSafeHandle()) : 0;
    case WM_CREATE:
      return 0;
    default:
      return platform::ui::detail::WindowSystemDefault(this, message, wParam, lParam);
  }
}

// Returns FALSE when nothing took the message, which sends WindowProc on to the default
// processing. Commands and notifications are looked up by control id and code through OnCmdMsg,
// not by message number in the map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message);
  if (!entry) return FALSE;
  AFX_CALL call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  // Takes apart what ApplyParentColors puts together, so the two must change together.
  if (message == WM_CTLCOLOR) {
    // lParam carries the control's handle in its low and the colour kind in its high 32 bits.
    call.notifyCode = static_cast<UINT>(static_cast<std::uint64_t>(lParam) >> 32);
    call.lParam = static_cast<LPARAM>(static_cast<std::uint64_t>(lParam) & 0xffffffffu);
  }
  LRESULT result = 0;
  call.pResult = &result;
  *pResult = entry->pfn(this, call);
  return TRUE;
}

// Offers the command to the control that sent it first, and to this window's handlers only if the
// control declines. lParam is zero for a command without a control, such as a menu item, and that
// first step then falls away.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    CWnd* child = FromHandle(control);
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  }
  return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

// Works like OnCommand: the sending control goes first, then this window. Without a header there
// is nothing to route, and the notification counts as not handled.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  CWnd* child = FromHandle(hdr->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, hdr};
  // The low word carries the code and the high word WM_NOTIFY, which keeps notifications apart
  // from command codes of the same value. Only 16 bits of the code remain: -2 travels as 0xFFFE.
  return OnCmdMsg(static_cast<UINT>(hdr->idFrom), MAKELONG(hdr->code, WM_NOTIFY), &notify, nullptr);
}

// Lets a control handle its own notification. The id is 0 because the control's map need not know
// which id its parent gave it, and WM_REFLECT_BASE keeps these entries apart from those for
// notifications of its own children.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    AFX_NOTIFY notify{pResult, hdr};
    return OnCmdMsg(0, MAKELONG(hdr->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
  }
  if (message == WM_COMMAND) {
    return OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return ::SendMessage(m_hWnd, message, wParam, lParam); }
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { return ::PostMessage(m_hWnd, message, wParam, lParam); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (CWnd* child : GetChildWindows()) {
    const HWND h = child->m_hWnd;
    AfxCallWndProc(child, message, wParam, lParam);
    // The message may have destroyed the child or given its handle to another object, so the way
    // down starts from a fresh lookup of the handle.
    CWnd* still = FromHandle(h);
    if (deep && still) still->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

// Fills in the sender; the caller sets the code and anything that follows the header. Without a
// parent the answer is 0, the same as from a parent that leaves the result alone.
LRESULT CWnd::NotifyParent(NMHDR& hdr) {
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = m_id;
  CWnd* parent = GetParent();
  if (!parent) return 0;
  return AfxCallWndProc(parent, WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&hdr));
}

void CWnd::CommandToParent(UINT code) {
  CWnd* parent = GetParent();
  // Packs id and code the way OnCommand unpacks them, id in the low word and code in the high
  // word, so ids must fit in 16 bits to be recognised.
  if (parent) AfxCallWndProc(parent, WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers of this group ignore their arguments and pass the current message on through
// Default(). An override that calls its base version therefore gets the default processing of the
// original message, and a call outside any message does nothing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnPaint() { Default(); }

// ---- timers ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // No callback is given, so the timer reports to the window as WM_TIMER. DestroyTree kills the
  // timers still running for the handle.
  return ::SetTimer(m_hWnd, id, elapseMs, nullptr);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return ::KillTimer(m_hWnd, id);
}

// ---- state ----

BOOL CWnd::ShowWindow(int cmd) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return ::ShowWindow(m_hWnd, cmd);
}
BOOL CWnd::IsWindowVisible() const {
  if (!m_widget) return FALSE;
  QWidget* window = m_widget->window();
  // The record belongs to the top-level window. A child widget then also needs to be unhidden
  // itself, together with everything between it and that window, which is what isVisibleTo tells.
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(window)) {
    return held->visible && (m_widget == window || m_widget->isVisibleTo(window));
  }
  return m_widget->isVisible();
}

namespace {
// Disables or enables the window alone, as the window system does: the windows it owns (its dialogs and
// message boxes, Qt children of its widget) keep their own state, so a question it asks while it takes no
// input can still be answered.
void EnableWidget(QWidget* widget, bool enable) {
  widget->setEnabled(enable);
  if (enable) return;
  // Qt has just disabled the owned windows along with the widget, so they are enabled again.
  // WA_ForceDisabled marks one that was disabled by a call of its own, and that one stays
  // disabled.
  for (QWidget* owned : widget->findChildren<QWidget*>()) {
    if (owned->isWindow() && !owned->testAttribute(Qt::WA_ForceDisabled)) owned->setEnabled(true);
  }
}
}  // namespace

BOOL CWnd::EnableWindow(BOOL enable) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_widget) return FALSE;
  // Answers whether the window was disabled before, not whether the call worked: disabling an
  // enabled window gives FALSE, and doing it again gives TRUE. A child of a disabled parent counts
  // as disabled.
  const BOOL wasDisabled = !m_widget->isEnabled();
  EnableWidget(m_widget, enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }
BOOL CWnd::IsIconic() const {
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(m_widget)) return held->state == SW_SHOWMINIMIZED;
  return m_widget && m_widget->isMinimized();
}
BOOL CWnd::IsZoomed() const {
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(m_widget)) return held->state == SW_SHOWMAXIMIZED;
  return m_widget && m_widget->isMaximized();
}

CWnd* CWnd::SetFocus() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Asked before the focus moves; null when the focus lay in no window of the program.
  CWnd* old = GetFocus();
  if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
  return old;
}

namespace {
// Climbs from the widget to the nearest one that carries a CWidgetBridge as a Qt child. This is
// needed because focus may sit in an inner part, such as the line edit of a combo box, that is no
// window of its own. A bridge whose handle is no longer registered is passed over and the climb
// goes on.
CWnd* WindowOfWidget(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    for (QObject* child : w->children()) {
      if (auto* bridge = dynamic_cast<CWidgetBridge*>(child)) {
        if (CWnd* wnd = CWnd::FromHandle(bridge->Handle())) return wnd;
      }
    }
  }
  return nullptr;
}
}  // namespace

CWnd* CWnd::GetFocus() { return WindowOfWidget(QApplication::focusWidget()); }
CWnd* CWnd::GetActiveWindow() { return WindowOfWidget(QApplication::activeWindow()); }

BOOL CWnd::SetForegroundWindow() {
  if (!m_widget) return FALSE;
  if (HeldOnceAsked(m_widget->window())) return TRUE;
  // In front; the keyboard only by the rule (what the operator typed elsewhere since stays there).
  platform::ui::Activate(m_widget->window());
  return TRUE;
}

void CWnd::BringWindowToTop() {
  if (m_widget && !HeldOnceAsked(m_widget->window())) platform::ui::RaiseWithOwnedWindows(m_widget);
}

// The order of the cases counts: the held title first, then the title of any top-level widget, and
// only then the text of a known control type. A child widget of another type keeps its text in
// windowTitle, which Qt does not show for it. SetTextOfWidget must follow the same order, or a
// text set would not be the text read.
CString CWnd::GetTextOfWidget() const {
  QWidget* w = m_widget.data();
  if (!w) return CString();
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(w)) return CString(held->title);
  if (w->isWindow()) return CString(w->windowTitle());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return CString(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return CString(l->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return CString(g->title());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return CString(e->text());
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return CString(p->toPlainText());
  if (auto* t = qobject_cast<QTextEdit*>(w)) return CString(t->toPlainText());
  if (auto* c = qobject_cast<QComboBox*>(w)) return CString(c->currentText());
  return CString(w->windowTitle());
}

void CWnd::SetTextOfWidget(const CString& text) {
  QWidget* w = m_widget.data();
  if (!w) return;
  const QString& s = text.qstr();
  if (platform::ui::HeldWindow* held = HeldOnceAsked(w)) held->title = s;
  else if (w->isWindow()) w->setWindowTitle(s);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(s);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(s);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(s);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(s);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(s);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(s);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(s);
  else w->setWindowTitle(s);
}

void CWnd::SetWindowText(LPCTSTR text) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_hWnd) return;
  // Sent as a message, so that a handler or an outside window procedure sees the change; the
  // default processing then stores it. Null counts as an empty text.
  AfxCallWndProc(this, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u""));
}

void CWnd::GetWindowText(CString& text) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Reads the widget directly: no WM_GETTEXT is sent, so a handler for that message has no say
  // here.
  text = GetTextOfWidget();
}

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return CopyText(GetTextOfWidget(), buffer, maxCount);
}

int CWnd::GetWindowTextLength() const { return GetTextOfWidget().GetLength(); }

void CWnd::SetFont(CFont* font, BOOL) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Only the pointer is kept, for GetFont and GetDC, so the CFont has to live as long as it is set
  // here. Null clears the pointer but leaves the widget's present font as it is.
  m_font = font;
  if (font && font->GetSafeHandle() && m_widget) m_widget->setFont(*CFont::ToQFont(font->GetSafeHandle()));
}

CFont* CWnd::GetFont() const { return m_font; }

CDC* CWnd::GetDC() {
  if (!m_widget) return nullptr;
  // The caller owns the new object and hands it back through ReleaseDC, which deletes it.
  auto* dc = new CDC();
  if (m_font) dc->SelectObject(m_font);
  return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  delete dc;
  return 1;
}

// ---- family ----

BOOL CWnd::EnableToolTips(BOOL enable) {
  const BOOL previous = m_toolTips;
  m_toolTips = enable ? TRUE : FALSE;
  return previous;
}

int CWnd::SetDlgCtrlID(int id) {
  const int old = static_cast<int>(m_id);
  m_id = static_cast<UINT>(id);
  return old;
}

// Searches the direct children in the order they were added, so with duplicate ids the first one
// wins. Both sides are compared unsigned, and an id of -1 is found as well.
CWnd* CWnd::GetDlgItem(int id) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  for (HWND child : m_children) {
    CWnd* c = FromHandle(child);
    if (c && c->m_id == static_cast<UINT>(id)) return c;
  }
  return nullptr;
}

void CWnd::GetDlgItem(int id, HWND* out) const {
  if (!out) return;
  CWnd* c = GetDlgItem(id);
  *out = c ? c->m_hWnd : nullptr;
}

CWnd* CWnd::GetParent() const { return FromHandle(m_parentHwnd); }

// A child widget answers with its parent, whatever owner was set. For a top-level window
// m_ownerSet tells an owner deliberately set to null from one never set; only the latter falls
// back to the parent.
HWND CWnd::GetOwnerHandle() const {
  if (m_widget && !m_widget->isWindow()) return m_parentHwnd;
  return m_ownerSet ? m_ownerHwnd : m_parentHwnd;
}

HWND CWnd::SetOwnerHandle(HWND owner) {
  const HWND previous = GetOwnerHandle();
  m_ownerHwnd = owner;
  m_ownerSet = true;
  return previous;
}

CWnd* CWnd::GetTopLevelParent() const {
  // Climbs until the widget is a Qt window or no parent is left, so a dialog answers with itself
  // even though it has a parent.
  const CWnd* w = this;
  while (w->GetParent() && w->m_widget && !w->m_widget->isWindow()) w = w->GetParent();
  return const_cast<CWnd*>(w);
}

std::vector<CWnd*> CWnd::GetChildWindows() const {
  std::vector<CWnd*> out;
  for (HWND child : m_children) {
    if (CWnd* c = FromHandle(child)) out.push_back(c);
  }
  return out;
}

CWnd* CWnd::GetWindow(UINT relation) const {
  if (relation == GW_CHILD) {
    auto children = GetChildWindows();
    return children.empty() ? nullptr : children.front();
  }
  if (relation == GW_OWNER) return GetParent();
  CWnd* parent = GetParent();
  if (!parent) return nullptr;
  // Siblings stand in the order they were added to the parent. Next and previous give null at the
  // ends instead of going round.
  auto siblings = parent->GetChildWindows();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it + 1) == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
  // Starts at the parent, so a window is not its own child, while descendants at any depth count.
  // Null gives FALSE.
  for (const CWnd* p = wnd ? wnd->GetParent() : nullptr; p; p = p->GetParent()) {
    if (p == this) return TRUE;
  }
  return FALSE;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  // Emptied first, so a missing control leaves an empty text and a length of 0 instead of the
  // caller's old text.
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  CWnd* c = GetDlgItem(id);
  auto* b = c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
  // A Qt button is set here as on or off only, so any value but BST_UNCHECKED checks it. A control
  // that is missing or is no button is passed over.
  if (b) b->setChecked(check != BST_UNCHECKED);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  CWnd* c = GetDlgItem(id);
  auto* b = c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
  return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  // Ids must be consecutive: 10 to 12 with 11 chosen clears 10, checks 11 and clears 12. In an
  // auto-exclusive Qt group a checked button 10 refuses to be cleared, and loses its mark when 11
  // is checked.
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

// ---- styles ----

DWORD CWnd::GetStyle() const {
  // The stored bits never include the four added below; they are worked out from the present state
  // at each call.
  DWORD style = m_style;
  if (IsWindowVisible()) style |= WS_VISIBLE;
  if (m_widget && !m_widget->isEnabled()) style |= WS_DISABLED;
  if (IsZoomed()) style |= WS_MAXIMIZE;
  if (IsIconic()) style |= WS_MINIMIZE;
  return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  const DWORD before = GetStyle();
  // Removal comes before adding, so a bit named in both ends up set: 0x6 with 0x3 removed and 0x1
  // added gives 0x5.
  m_style = (m_style & ~remove) | add;
  if (m_widget && (remove & WS_VISIBLE)) platform::ui::ShowTopLevel(m_widget, SW_HIDE);
  if (m_widget && (add & WS_VISIBLE)) platform::ui::ShowTopLevel(m_widget, SW_SHOW);
  if (m_widget) {
    if (remove & WS_DISABLED) EnableWidget(m_widget, true);
    if (add & WS_DISABLED) EnableWidget(m_widget, false);
  }
  // The bits just carried out on the widget are dropped again, since GetStyle adds them from the
  // real state and a stored WS_VISIBLE would outlast a later hide.
  m_style &= ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
  return before != GetStyle();
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  const DWORD before = m_exStyle;
  m_exStyle = (m_exStyle & ~remove) | add;
  // Only a change that names WS_EX_TOPMOST touches the widget. While the window is held or the
  // display is lost, the new style is just remembered in m_exStyle.
  if (m_widget && ((remove | add) & WS_EX_TOPMOST) && !platform::ui::EndIfDisplayLost() &&
      !platform::ui::HeldWindowOf(m_widget)) {
    // Asked before the flag changes, because afterwards the widget is hidden either way and a
    // window hidden all along must not appear.
    const bool visible = m_widget->isVisible();
    m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, (m_exStyle & WS_EX_TOPMOST) != 0);
    if (visible) platform::ui::ShowTopLevel(m_widget, SW_SHOW);  // changing window flags hides a window
  }
  return before != m_exStyle;
}

BOOL CWnd::IsTopMost() const { return (m_exStyle & WS_EX_TOPMOST) != 0; }

// ---- geometry ----

void CWnd::GetWindowRect(LPRECT rect) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!rect) return;
  *rect = RECT();
  if (!m_widget) return;
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(m_widget)) {
    *rect = ToRect(platform::ui::HeldFrame(*held));
    return;
  }
  // A top-level window counts with its title bar and borders. A child's own geometry is relative
  // to its parent widget, so its corner is mapped to the screen below.
  if (m_widget->isWindow()) {
    *rect = ToRect(m_widget->frameGeometry());
    return;
  }
  const QPoint topLeft = m_widget->mapToGlobal(QPoint(0, 0));
  *rect = ToRect(QRect(topLeft, m_widget->size()));
}

void CWnd::GetClientRect(LPRECT rect) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!rect) return;
  *rect = RECT();
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(m_widget)) {
    *rect = ToRect(QRect(QPoint(), held->geometry.size()));
    return;
  }
  if (m_widget) *rect = platform::ui::ClientRectOf(m_widget.data());  // less the scroll bars
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_widget) return;
  if (platform::ui::HeldWindow* held = HeldOnceAsked(m_widget)) {
    platform::ui::MoveHeld(*held, QPoint(x, y), QSize(width, height));
    return;
  }
  // For a top-level window move() places the corner of the frame, while setGeometry() would put
  // the inner area at x, y and the title bar above it.
  if (m_widget->isWindow()) {
    m_widget->move(x, y);
    m_widget->resize(width, height);
  } else {
    m_widget->setGeometry(x, y, width, height);
  }
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_widget) return FALSE;
  if (after == &wndTopMost) ModifyStyleEx(0, WS_EX_TOPMOST);
  if (after == &wndNoTopMost) ModifyStyleEx(WS_EX_TOPMOST, 0);
  if (platform::ui::HeldWindow* held = HeldOnceAsked(m_widget)) {
    // MoveHeld is given the corner of the frame together with the size of the inner area, so each
    // value that is to stay is taken from the matching one of the two rectangles.
    const QRect frame = platform::ui::HeldFrame(*held);
    platform::ui::MoveHeld(*held, flags & SWP_NOMOVE ? frame.topLeft() : QPoint(x, y),
                           flags & SWP_NOSIZE ? held->geometry.size() : QSize(cx, cy));
    if (flags & SWP_SHOWWINDOW) platform::ui::ShowHeld(*held, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) platform::ui::ShowHeld(*held, SW_HIDE);
    return TRUE;
  }
  if (!(flags & SWP_NOMOVE)) m_widget->move(x, y);
  if (!(flags & SWP_NOSIZE)) m_widget->resize(cx, cy);
  if (!(flags & SWP_NOZORDER) && after == &wndTop) platform::ui::RaiseWithOwnedWindows(m_widget);
  if (!(flags & SWP_NOZORDER) && after == &wndBottom) m_widget->lower();
  // Showing comes after moving, resizing and stacking, so the window appears in its final place
  // instead of jumping there.
  if (flags & SWP_SHOWWINDOW) platform::ui::ShowTopLevel(m_widget, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) platform::ui::ShowTopLevel(m_widget, SW_HIDE);
  return TRUE;
}

void CWnd::ClientToScreen(LPPOINT point) const {
  if (!point || !m_widget) return;
  const QPoint p = m_widget->mapToGlobal(QPoint(point->x, point->y));
  point->x = p.x();
  point->y = p.y();
}

void CWnd::ClientToScreen(LPRECT rect) const {
  if (!rect) return;
  // Treats left and top, then right and bottom, as a POINT each. This relies on the four RECT
  // members lying in that order with the same type as those of POINT.
  ClientToScreen(reinterpret_cast<LPPOINT>(&rect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const {
  if (!point || !m_widget) return;
  const QPoint p = m_widget->mapFromGlobal(QPoint(point->x, point->y));
  point->x = p.x();
  point->y = p.y();
}

void CWnd::ScreenToClient(LPRECT rect) const {
  if (!rect) return;
  ScreenToClient(reinterpret_cast<LPPOINT>(&rect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&rect->right));
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!placement || !m_widget) return FALSE;
  placement->flags = 0;
  if (const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(m_widget)) {
    placement->showCmd = static_cast<UINT>(held->state);
    // For a minimized or maximized window the rectangle to report is the one it returns to when
    // restored, not the one it has now.
    placement->rcNormalPosition = ToRect(held->state != SW_SHOWNORMAL ? held->normal : held->geometry);
    return TRUE;
  }
  if (m_widget->isMinimized()) placement->showCmd = SW_SHOWMINIMIZED;
  else if (m_widget->isMaximized()) placement->showCmd = SW_SHOWMAXIMIZED;
  else placement->showCmd = SW_SHOWNORMAL;
  // normalGeometry can be invalid, in which case the current geometry has to serve. Both leave out
  // the frame, which matches the setGeometry call in SetWindowPlacement, so a saved placement
  // comes back at the same spot.
  const QRect normal = (m_widget->isMaximized() || m_widget->isMinimized()) && m_widget->normalGeometry().isValid()
                           ? m_widget->normalGeometry()
                           : m_widget->geometry();
  placement->rcNormalPosition = ToRect(normal);
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!placement || !m_widget) return FALSE;
  const QRect r = ToQRect(placement->rcNormalPosition);
  if (platform::ui::HeldWindow* held = HeldOnceAsked(m_widget)) {
    // Back to normal first, then the rectangle, then the state asked for: this way the rectangle
    // becomes the one a later restore returns to.
    if (held->state != SW_SHOWNORMAL) platform::ui::ShowHeld(*held, SW_SHOWNORMAL);
    held->geometry = held->normal = r;
    // Shown normal already, where it shows at all.
    const int show = static_cast<int>(placement->showCmd);
    if (show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE ||
        show == SW_SHOWMAXIMIZED) {
      platform::ui::ShowHeld(*held, show);
    }
    return TRUE;
  }
  // Same order as for a held window: a rectangle set while maximized would not be the normal one.
  if (m_widget->isMaximized() || m_widget->isMinimized()) platform::ui::ShowTopLevel(m_widget, SW_SHOWNORMAL);
  m_widget->setGeometry(r);
  switch (placement->showCmd) {
    case SW_HIDE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMAXIMIZED: platform::ui::ShowTopLevel(m_widget, static_cast<int>(placement->showCmd)); break;
    default:
      // For the remaining commands a hidden window gets its rectangle but stays hidden.
      if (m_widget->isVisible()) platform::ui::ShowTopLevel(m_widget, SW_SHOWNORMAL);
      break;
  }
  return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_widget) return;
  QRect area;
  CWnd* owner = alternateOwner ? alternateOwner : GetParent();
  // An owner that is hidden or has no widget gives no useful middle, so the primary screen's free
  // area is used instead. With no screen either, the area stays invalid and the window is not
  // moved.
  if (owner && owner->GetWidget() && owner->IsWindowVisible()) {
    QWidget* ow = owner->GetWidget()->window();
    const platform::ui::HeldWindow* held = platform::ui::HeldWindowOf(ow);
    area = held ? platform::ui::HeldFrame(*held) : ow->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (!area.isValid()) return;
  platform::ui::HeldWindow* held = HeldOnceAsked(m_widget);
  // A window not shown yet has no frame: the one it will have counts, so that it lands where its frame fits.
  QWidget* ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
  QRect mine = held                  ? platform::ui::HeldFrame(*held)
               : m_widget->isWindow() ? platform::ui::ExpectedFrame(m_widget, ownerWidget)
                                     : m_widget->frameGeometry();
  // Moves the rectangle without changing its size: an owner at 0, 0 of 800 by 600 and a window of
  // 200 by 100 give a corner at 300, 250.
  mine.moveCenter(area.center());
  // Over an owner that lies partly off its screen, or for a window larger than the owner, the middle may lie
  // past the screen's edge: the window is moved onto the screen, its title first.
  if (m_widget->isWindow()) {
    QScreen* screen = QGuiApplication::screenAt(area.center());
    // The middle of an owner may lie on no screen at all; the window's own screen then sets the
    // limits.
    if (!screen) screen = platform::ui::ScreenOf(m_widget);
    if (screen) mine = platform::ui::MovedInto(mine, screen->availableGeometry());
  }
  if (held) {
    platform::ui::MoveHeld(*held, mine.topLeft(), held->geometry.size());
  } else if (m_widget->isWindow()) {
    m_widget->move(mine.topLeft());
  } else if (QWidget* pw = m_widget->parentWidget()) {
    // The rectangle was centred in screen coordinates, but a child widget is placed relative to
    // its parent widget.
    m_widget->move(pw->mapFromGlobal(mine.topLeft()));
  }
}

void CWnd::Invalidate(BOOL) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  if (!m_widget) return;
  // The colours are asked for again before the repaint is requested, since a changed answer to
  // WM_CTLCOLOR would otherwise not show. The direct children are asked about too, as this window
  // is the one that colours them.
  ApplyParentColors();
  for (CWnd* child : GetChildWindows()) child->ApplyParentColors();
  m_widget->update();
}

void CWnd::UpdateWindow() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // repaint() paints before it returns, whereas the update() of Invalidate only asks for a paint
  // event, and several such requests may merge into one.
  if (m_widget) m_widget->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT, void*, UINT flags) {
  if (!m_widget) return FALSE;
  // The rectangle and region are ignored and the whole window is redrawn. Invalidating comes
  // first, so an immediate paint already uses the new colours.
  if (flags & RDW_INVALIDATE) Invalidate();
  if (flags & RDW_UPDATENOW) m_widget->repaint();
  return TRUE;
}

CWnd* CWnd::SetCapture() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  CWnd* previous = WindowOfWidget(QWidget::mouseGrabber());
  if (m_widget) m_widget->grabMouse();
  return previous;
}

// Asks the parent for this control's colours through WM_CTLCOLOR and puts the answer into the
// widget's palette. A top-level window is left out, as it is not a control on its parent's
// surface.
void CWnd::ApplyParentColors() {
  CWnd* parent = GetParent();
  if (!parent || !m_widget || m_widget->isWindow()) return;
  // Serves to collect the answer: the parent's handler sets text colour and brush origin on it,
  // and they are read back below.
  CDC dc;
  const UINT kind = CtlColorKind();
  // Colour kind and handle share one value: kind 3 and handle value 0x1234 give 0x300001234, which
  // OnWndMsg splits again. The handle value must fit in 32 bits or it would run into the kind.
  const LPARAM lp = static_cast<LPARAM>((static_cast<std::uint64_t>(kind) << 32) | platform::HandleValue(m_hWnd));
  auto brush = reinterpret_cast<HBRUSH>(AfxCallWndProc(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc), lp));
  QPalette pal = m_widget->palette();
  // Without a colour from the handler the palette keeps its own. Three roles are set because Qt
  // controls differ in the one they draw text with: labels use WindowText, edits Text and buttons
  // ButtonText.
  if (dc.TextColorSet()) {
    pal.setColor(QPalette::WindowText, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::ButtonText, ToQColor(dc.GetTextColor()));
  }
  // A null brush means no answer, and the background stays as it was. A hollow brush is an answer
  // of its own, handled below: the control must not fill its background, so that the parent shows
  // through.
  if (brush && !IsHollowBrush(brush) && BrushOf(brush)) {
    QBrush fill = *BrushOf(brush);
    const POINT origin = dc.GetBrushOrg();
    // Shifts a patterned brush by the origin the handler chose, so that its pattern can line up
    // with the parent's.
    if (origin.x != 0 || origin.y != 0) fill.setTransform(QTransform::fromTranslate(origin.x, origin.y));
    pal.setBrush(QPalette::Window, fill);
    // A child widget does not fill itself with the Window role by default, so the brush would stay
    // unseen without this.
    m_widget->setAutoFillBackground(true);
  } else if (brush && IsHollowBrush(brush)) {
    m_widget->setAutoFillBackground(false);
    m_widget->setAttribute(Qt::WA_TranslucentBackground, false);
  }
  m_widget->setPalette(pal);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }
