#pragma once
// COleControlWnd: the window side of a hosted control — creates the control by class id as a child of a
// parent widget and calls its dispatch members. The control wrappers (CDVPlayer, CActiveBar3, the list
// controls) derive from it. Calls on a wrapper whose control was never created, or was destroyed, do
// nothing and leave the result as it was; a failed call throws COleDispatchException. UI thread only.

#include "platform/com/ControlHost.h"
#include "platform/com/OleDispatchDriver.h"

#include <memory>

class COleControlWnd {
 public:
  COleControlWnd();
  virtual ~COleControlWnd();
  COleControlWnd(const COleControlWnd&) = delete;
  COleControlWnd& operator=(const COleControlWnd&) = delete;

  // Window style bit that shows the control at creation.
  static constexpr DWORD kStyleVisible = 0x10000000;

  // Creates the control (no persistence data, no storage); FALSE when its class is not registered or it
  // fails to start. A control created before is destroyed first.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);
  BOOL DestroyWindow();

  // The control's window; null when there is none.
  QWidget* GetWidget() const { return m_host ? m_host->GetWidget() : nullptr; }
  IDispatch* GetControlDispatch() const { return m_host ? m_host->GetDispatch() : nullptr; }
  UINT GetDlgCtrlID() const { return m_host ? m_host->GetDlgCtrlID() : 0; }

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

 private:
  std::unique_ptr<CControlHost> m_host;
};
