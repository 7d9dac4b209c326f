#pragma once
// CWnd: a window. Every window has a handle (HWND, see WindowRegistry.h) and a Qt widget; Qt events become
// messages (WM_SIZE, WM_CLOSE, WM_PAINT, mouse, key and focus messages) that run through WindowProc: the
// class's message map first (OnWndMsg), then DefWindowProc. Keys held with Alt come as WM_SYSKEYDOWN and
// WM_SYSKEYUP. WM_COMMAND and WM_NOTIFY from child controls go through the
// control itself first (reflection) and then through OnCmdMsg.
//
// UI-thread objects: windows are created on the application's main thread (Qt widgets live there) and used
// there; other threads reach them with SendMessage/PostMessage on their handles. Debug builds check this at
// the public entry points (ThreadCheck.h); classes derived from CWnd check theirs with m_threadChecker.

#include "platform/core/ThreadCheck.h"
#include "platform/text/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDefs.h"

#include <QPointer>
#include <vector>

class QWidget;
class CWidgetBridge;
class IDispatch;
class CDC;
class CFont;

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

class CWnd;

// Runs the window procedure of `wnd` for one message: the one place where the platform hands a message to a
// window (posted and sent messages, messages made from Qt events, notifications of controls). An exception
// that a handler lets out stops here: it goes to the application's ProcessWndProcException (traced, by
// default) and its answer is the result, so that one failed call never ends the program.
LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The Qt widget of the window (nullptr before creation or after destruction).
  QWidget* GetWidget() const;

  // The object of a window of this process, nullptr for an unknown or foreign handle.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

  // ---- creation and destruction ----
  // A plain child or top-level window (a QWidget); class name is ignored.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr);
  // Makes `widget` this window's widget (the window owns it), gives it a handle and sends WM_CREATE. The
  // platform's frames, dialogs and controls create their windows through this. Returns FALSE (and destroys the
  // widget) when WM_CREATE answers -1 or no handle is left.
  BOOL CreateFromWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style, DWORD exStyle = 0,
                        const CString& text = CString(), bool sendCreate = true);
  // Destroys the window and its child windows: WM_DESTROY to the window, then its children, then PostNcDestroy.
  virtual BOOL DestroyWindow();
  // Takes over the child control `id` of `parent` (the control keeps its handle, its messages come here).
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  BOOL SubclassWindow(HWND hwnd);

  // ---- messages ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification of this control offered to the control before its parent (ON_NOTIFY_REFLECT).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Key messages pass here on their way to the focus window, from the focus window up to its top-level window;
  // TRUE consumes the message.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void PostNcDestroy() {}
  // Whether this window's handler of the posted `message` may open a box or dialog. Such a message that comes
  // while a box waits, or while steps kept behind one wait, is kept and handled once nothing waits, in the
  // order it came, never inside the box (MessageQueue.cpp). Each window names its own; none by default.
  virtual BOOL MessageOpensBox(UINT message, WPARAM wParam, LPARAM lParam) const {
    (void)message, (void)wParam, (void)lParam;
    return FALSE;
  }
  // Runs DefWindowProc with the message now being handled.
  LRESULT Default();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

  // ---- default handlers (the message-map macros call these names) ----
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  void OnShowWindow(BOOL show, UINT status);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnMButtonUp(UINT flags, CPoint point);
  void OnPaint();
  // Window-system messages (WindowMessageMap.h, WindowSystemBridge.h); each runs the default processing.
  void OnDropFiles(HDROP drop);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnInitMenu(HMENU menu);
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
  void OnMoving(UINT side, LPRECT rect);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnWindowPosChanged(WINDOWPOS* pos);
  void OnMove(int x, int y);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnExitSizeMove();
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);

  // ---- dropped files and scroll bars (DropFiles.h, WindowScrollBars.h) ----
  void DragAcceptFiles(BOOL accept = TRUE);
  // Sets the members of the bar (SB_HORZ, SB_VERT) that info->fMask names; FALSE for another bar.
  BOOL SetScrollInfo(int bar, LPCSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const;
  void ShowScrollBar(UINT bar, BOOL show = TRUE);

  // ---- hosted controls ----
  // The event-sink map of a window that hosts controls: a control created as child `id` of this window is
  // announced with connect TRUE once its window exists, and with FALSE when its window goes. The window
  // connects its event handlers to the control (and disconnects them) here; the default connects nothing.
  virtual void ConnectControlEvents(UINT id, IDispatch* control, BOOL connect) {
    (void)id;
    (void)control;
    (void)connect;
  }

  // ---- timers ----
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // ---- state ----
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);  // returns TRUE when the window was disabled before
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowText(LPTSTR buffer, int maxCount) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  // Whether the window shows tooltips (on until switched off); returns the previous state.
  BOOL EnableToolTips(BOOL enable = TRUE);
  BOOL AreToolTipsEnabled() const { return m_toolTips; }
  // A drawing context for measuring text in this window (the window's font selected); null before the
  // window exists. Give it back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

  // ---- family ----
  int GetDlgCtrlID() const { return static_cast<int>(m_id); }
  int SetDlgCtrlID(int id);
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* out) const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return GetParent(); }
  // The owner of a top-level window (GWL_HWNDPARENT): the parent it was created with unless set otherwise; it
  // may name a window of another process. A child window answers its parent.
  HWND GetOwnerHandle() const;
  // Makes `owner` (null: none) the owner of this top-level window; returns the previous owner.
  HWND SetOwnerHandle(HWND owner);
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT relation) const;
  // Child windows in creation order.
  std::vector<CWnd*> GetChildWindows() const;
  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  BOOL IsChild(const CWnd* wnd) const;

  // ---- styles ----
  DWORD GetStyle() const;
  DWORD GetExStyle() const { return m_exStyle; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // ---- geometry (pixels; window rectangles in screen coordinates) ----
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  // `after` may be &wndTopMost / &wndNoTopMost to change the topmost state.
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_ERASE);
  // Sends the mouse to this window; returns the window that had it before (nullptr: none).
  CWnd* SetCapture();
  BOOL IsTopMost() const;

  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  static CWnd wndTop;
  static CWnd wndBottom;
  static CWnd wndTopMost;
  static CWnd wndNoTopMost;

 protected:
  // The widget for Create(): a plain QWidget.
  virtual QWidget* CreateWidgetForCreate(QWidget* parentWidget);
  // The window's text as a Qt widget holds it; controls with special text storage override.
  virtual CString GetTextOfWidget() const;
  virtual void SetTextOfWidget(const CString& text);
  // The colour handler of the parent is asked for this control's colours (WM_CTLCOLOR) and the answer applied.
  void ApplyParentColors();
  virtual UINT CtlColorKind() const { return CTLCOLOR_DLG; }
  // Sends WM_NOTIFY from this control to its parent.
  LRESULT NotifyParent(NMHDR& hdr);
  // Sends WM_COMMAND with a control notification code to its parent.
  void CommandToParent(UINT code);

  DECLARE_MESSAGE_MAP()

  // Bound to the thread that first uses the window (normally the thread that creates it).
  platform::ThreadChecker m_threadChecker;

 public:
  // Platform internals.
  void DestroyTree(bool root);
  bool m_bAutoDelete = false;  // deleted after destruction (objects the platform made for template controls)

 private:
  void AttachWidget(QWidget* widget, CWnd* parent, UINT id, DWORD style, DWORD exStyle);
  void AddChild(HWND child);
  void RemoveChild(HWND child);
  void UpdateTopLevelEntry();

  QPointer<QWidget> m_widget;
  CWidgetBridge* m_bridge = nullptr;
  HWND m_parentHwnd = nullptr;
  HWND m_ownerHwnd = nullptr;
  bool m_ownerSet = false;
  std::vector<HWND> m_children;
  UINT m_id = 0;
  DWORD m_style = 0;
  DWORD m_exStyle = 0;
  CFont* m_font = nullptr;
  BOOL m_toolTips = TRUE;
  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<CurrentMessage> m_current;
  friend class CWidgetBridge;
};
