#pragma once
// COleControlWnd: a window that hosts a control created by class id. The control's widget becomes the
// window's widget, so the window has a handle, a child id, a parent and the widget's messages; the window
// holds one reference to the control's dispatch object. Destroying the window (or the wrapper) deletes the
// widget and then releases the control. A parent window is told of the control when its window exists and
// when it goes (CWnd::ConnectControlEvents), so that its event handlers connect to it. The control wrappers (CDVPlayer, CActiveBar3, the list controls)
// derive from it.
//
// Calls on a wrapper whose control was never created, or was destroyed, do nothing and leave the result as
// it was; a failed call throws COleDispatchException. UI thread only.

#include "platform/com/ControlHost.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/ui/Wnd.h"

#include <memory>

class COleControlWnd : public CWnd {
  DECLARE_DYNAMIC(COleControlWnd)

 public:
  COleControlWnd();
  ~COleControlWnd() override;

  // Window style bit that shows the control at creation.
  static constexpr DWORD kStyleVisible = WS_VISIBLE;

  // Creates control `clsid` (no persistence data, no storage) as child `id` of `parent`, placed at `rect` in
  // the parent's client coordinates. FALSE when the parent has no window, the class is not registered or
  // the control fails to start. A window created before is destroyed first.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget: the window has no parent window, its widget is a child of `parent`.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  // The control's dispatch object (borrowed); null when there is no control.
  IDispatch* GetControlDispatch() const { return m_host ? m_host->GetDispatch() : nullptr; }

  template <typename... Args>
  void InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* result, platform::com::ParamInfo params,
                    const Args&... args) const {
    const std::array<platform::com::InvokeArg, sizeof...(Args)> list{{platform::com::InvokeArg(args)...}};
    platform::com::InvokeWithArgs(GetControlDispatch(), member, flags, returnType, result, params.codes,
                                  list.data(), list.size());
  }
  void GetProperty(DISPID member, VARTYPE type, void* value) const {
    InvokeHelper(member, DISPATCH_PROPERTYGET, type, value, nullptr);
  }
  template <typename T>
  void SetProperty(DISPID member, VARTYPE type, const T& value) const {
    const BYTE code[2] = {static_cast<BYTE>(type), 0};
    InvokeHelper(member, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, code, value);
  }

 protected:
  // The window is gone: the control goes with it.
  void PostNcDestroy() override;

 private:
  BOOL AttachControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parentWidget,
                     CWnd* parent, UINT id);

  std::unique_ptr<CControlHost> m_host;
  // The parent window told of the control (ConnectControlEvents); null under a plain widget.
  HWND m_parentWindow = nullptr;
};
