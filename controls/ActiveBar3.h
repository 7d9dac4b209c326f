#pragma once
// CActiveBar3: the window wrapper of the bar control. The members below are one dispatch call each;
// the bar's other members are called directly with InvokeHelper. Collections (bands, tools) are numbered
// from 0; objects they return are new references the caller releases. Failures throw
// COleDispatchException. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CActiveBar3 : public COleControlWnd {
  DECLARE_DYNCREATE(CActiveBar3)

 public:
  CActiveBar3() = default;
  ~CActiveBar3() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creating the window creates the control (no persistence data, no storage); FALSE when it cannot be
  // created. The class name and the context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget; the window then has no parent window.
  BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  // The bar's collection of all tools (a new reference).
  LPDISPATCH GetTools();
  // The bar's collection of bands (a new reference).
  LPDISPATCH GetBands();
  void SetClientAreaHWnd(LONG newValue);
  void SetBoolProperty411(BOOL newValue);
  // Lays the bar out again after bands or tools changed.
  void RecalcLayout();
  // Refreshes a tool after its caption or state changed.
  void RefreshTool(LPDISPATCH tool);
};
