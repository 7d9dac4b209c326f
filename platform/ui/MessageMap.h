/*
 * Builds the static tables through which messages reach a class's member functions. Between
 * BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, an entry macro adds one row: message, notification code,
 * first and last id, the address of a registered message id or null, a signature kind and a thunk.
 * The thunk casts the target to the class that owns the table, unpacks the arguments from the
 * AFX_CALL record and calls the handler. A table links to its base class's table, so a search can
 * go on from derived to base.
 */
#pragma once
// Message-map macros. In a class declaration: DECLARE_MESSAGE_MAP(). In its source file:
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_BN_CLICKED(IDC_SAVE, &CMyDialog::OnSave)
//     ON_MESSAGE(WM_USER + 46, &CMyDialog::OnRefresh)
//   END_MESSAGE_MAP()
//
// Handlers are given as pointers to members. The table is built inside a member function of the class, so
// protected handlers are reachable.

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Point.h"

// Names are enough for the pointer casts below. Entries that call CWnd::FromHandle need the full
// CWnd where the map is expanded.
class CCmdUI;
class CDC;
class CWnd;

// The class must derive from one with a virtual GetMessageMap, or the override does not compile.
// The macro ends in a protected section, so members declared after it are protected until another
// access label.
#define DECLARE_MESSAGE_MAP()                                   \
 protected:                                                     \
  static const AFX_MSGMAP* GetThisMessageMap();                 \
  virtual const AFX_MSGMAP* GetMessageMap() const override;     \
                                                                \
 protected:

// Opens a function body and an array that END_MESSAGE_MAP closes, so only entries may stand
// between the two. GetMessageMap is virtual and finds the table of the object's real class; the
// static GetThisMessageMap names one class's table and is what a derived map links to.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }         \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
    using ThisClass [[maybe_unused]] = theClass;                                            \
    using TheBaseClass = baseClass;                                                         \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zero row ends the table, which carries no length. The base is stored as a function address,
// not as a finished table, so neither table depends on the other being built first. Both statics
// are initialised once, on the first call.
#define END_MESSAGE_MAP()                                                                   \
  { 0, 0, 0, 0, nullptr, 0, nullptr }                                                       \
  };                                                                                        \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                       \
  }

// An unchecked downcast: the entry must be run on an object of the class whose map holds it, or of
// one derived from it.
#define AFX_SELF static_cast<ThisClass*>(self_)
// The lambda captures nothing, so whatever a handler needs must come through self_ or c_. The body
// is a single macro argument: a comma in it must stand inside parentheses, since braces and angle
// brackets do not protect it from the preprocessor.
#define AFX_THUNK(body) [](CCmdTarget* self_, AFX_CALL& c_) -> LRESULT { (void)c_; body }

// ---- commands ----
#define ON_COMMAND(id, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AfxSig_Plain, AFX_THUNK((AFX_SELF->*(fn))(); return 0;)},
// Unlike ON_COMMAND, passes the id and hands the handler's result back; AfxSig_Ex marks rows whose
// result counts.
#define ON_COMMAND_EX(id, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AfxSig_Ex, AFX_THUNK(return (AFX_SELF->*(fn))(c_.cmdId);)},
// One handler serves the ids from id to idLast, both stored in the row, and learns from its
// argument which one came.
#define ON_COMMAND_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, AfxSig_Plain, AFX_THUNK((AFX_SELF->*(fn))(c_.cmdId); return 0;)},
// Shares WM_COMMAND with the command rows; the code CN_UPDATE_COMMAND_UI keeps the two apart. The
// CCmdUI travels in the call's extra pointer.
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                  \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AfxSig_Plain, \
   AFX_THUNK((AFX_SELF->*(fn))(static_cast<CCmdUI*>(c_.extra)); return 0;)},
// The handler gets the CCmdUI alone, not the id as in ON_COMMAND_RANGE, so it has to take the id
// from there.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                                    \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, AfxSig_Plain, \
   AFX_THUNK((AFX_SELF->*(fn))(static_cast<CCmdUI*>(c_.extra)); return 0;)},
// The control's notification code takes the place of CN_COMMAND. The handler has no arguments and
// its row always answers 0.
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AfxSig_Plain, AFX_THUNK((AFX_SELF->*(fn))(); return 0;)},
// For example, ON_CONTROL_RANGE(BN_CLICKED, 100, 103, fn) stores 100 and 103, and a click on 102
// calls fn(102).
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, AfxSig_Plain, AFX_THUNK((AFX_SELF->*(fn))(c_.cmdId); return 0;)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)

// ---- notifications: void fn(NMHDR*, LRESULT*) ----
#define ON_NOTIFY(code, id, fn)                                                                       \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AfxSig_Plain, \
   AFX_THUNK((AFX_SELF->*(fn))(static_cast<NMHDR*>(c_.extra), c_.pResult); return 0;)},
// The control id comes first, before the header and result pointer. As in ON_NOTIFY, the thunk
// returns 0, so an answer goes through pResult.
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                                          \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, AfxSig_Plain, \
   AFX_THUNK((AFX_SELF->*(fn))(c_.cmdId, static_cast<NMHDR*>(c_.extra), c_.pResult); return 0;)},
// Handled by the control itself before its parent sees it.
#define ON_NOTIFY_REFLECT(code, fn)                                                                   \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, nullptr, AfxSig_Plain,                  \
   AFX_THUNK((AFX_SELF->*(fn))(static_cast<NMHDR*>(c_.extra), c_.pResult); return 0;)},
// BOOL fn(NMHDR*, LRESULT*): FALSE lets the parent see the notification too.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, nullptr, AfxSig_Ex,                     \
   AFX_THUNK(return (AFX_SELF->*(fn))(static_cast<NMHDR*>(c_.extra), c_.pResult);)},

// ---- plain messages ----
// LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(msg, fn) \
  {static_cast<UINT>(msg), 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(return (AFX_SELF->*(fn))(c_.wParam, c_.lParam);)},
// `var` is a UINT holding a registered message id (it may be set after the table is built).
#define ON_REGISTERED_MESSAGE(var, fn) \
  {AFX_REGISTERED_MESSAGE, 0, 0, 0, &(var), AfxSig_Plain, AFX_THUNK(return (AFX_SELF->*(fn))(c_.wParam, c_.lParam);)},

// The ON_WM_ macros take no handler: the class must have a member of the fixed name with fitting
// parameters. This one passes OnCreate's result on, as creation depends on it.
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(return AFX_SELF->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam));)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnDestroy(); return 0;)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnClose(); return 0;)},
// The size is packed in lParam, width in the low word and height in the high one: 0x01E00280 gives
// 640 by 480.
#define ON_WM_SIZE()                                                                                  \
  {WM_SIZE, 0, 0, 0, nullptr, AfxSig_Plain,                                                           \
   AFX_THUNK(AFX_SELF->OnSize(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); return 0;)},
#define ON_WM_TIMER() \
  {WM_TIMER, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnTimer(static_cast<UINT_PTR>(c_.wParam)); return 0;)},
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)); return 0;)},
// As in Win32, wParam names the other window: here the one losing the focus, in ON_WM_KILLFOCUS
// the one receiving it.
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))); return 0;)},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam))); return 0;)},
// The handler's result is returned, not a fixed 0: nonzero says the background is already erased.
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(return AFX_SELF->OnEraseBkgnd(reinterpret_cast<CDC*>(c_.wParam));)},
// HBRUSH OnCtlColor(CDC*, CWnd* control, UINT kind); wParam the CDC*, lParam the control, code the kind.
#define ON_WM_CTLCOLOR()                                                                              \
  {WM_CTLCOLOR, 0, 0, 0, nullptr, AfxSig_Plain,                                                       \
   AFX_THUNK(return reinterpret_cast<LRESULT>(AFX_SELF->OnCtlColor(reinterpret_cast<CDC*>(c_.wParam),  \
                                                                   CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam)), c_.notifyCode));)},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnDrawItem(static_cast<int>(c_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)); return TRUE;)},
// Takes a bare member name, not a pointer to member. The coordinates are read as signed words
// because a position left of or above the origin is negative: a low word of 0xFFFB is -5, where
// LOWORD would give 65531.
#define AFX_MOUSE_ENTRY(msg, fn) \
  {msg, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->fn(static_cast<UINT>(c_.wParam), CPoint(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam))); return 0;)},
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
// The low word of lParam is the repeat count and the high word the flags: 0x001E0001 gives 1 and
// 0x1E.
#define ON_WM_KEYDOWN()                                                                               \
  {WM_KEYDOWN, 0, 0, 0, nullptr, AfxSig_Plain,                                                        \
   AFX_THUNK(AFX_SELF->OnKeyDown(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); return 0;)},

// Same unpacking as ON_WM_KEYDOWN, with message and member name as parameters for the other key
// messages.
#define AFX_KEY_ENTRY(msg, fn)                                                                        \
  {msg, 0, 0, 0, nullptr, AfxSig_Plain,                                                               \
   AFX_THUNK(AFX_SELF->fn(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)); return 0;)},
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// void OnPaint(): the window's area is to be drawn (the widget paints itself; the handler may adjust children).
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, nullptr, AfxSig_Plain, AFX_THUNK(AFX_SELF->OnPaint(); return 0;)},

// Entries of the window-system messages (dropped files, wheel, placement, activation, cursor, scroll bars).
#include "platform/ui/WindowMessageMap.h"
