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
  // Back colour (OLE colour: an RGB value, or 0x80000000 with a system colour index).
  OLE_COLOR GetBackColor();
  void SetBackColor(OLE_COLOR newValue);
  // Prepares a new bar: method 419 with a command text and a number, method 404, property 405.
  void InvokeMethod419(LPCTSTR command, LONG number);
  void InvokeMethod404(BOOL value);
  void SetLongProperty405(LONG newValue);
  // Layout files. Load layout (108): kind 1 reads the file named by `source` (text empty), kind 4 the
  // program's layout resource whose id `text` gives in decimal. Save layout (107), changes (243 load, 242
  // save) and menu usage (305 load, 304 save) take the path and 1.
  void LoadLayout(LPCTSTR text, const VARIANT& source, LONG kind);
  void SaveLayout(LPCTSTR text, LPCTSTR path, LONG flag);
  void LoadChanges(LPCTSTR path, LONG flag);
  void SaveChanges(LPCTSTR path, LONG flag);
  void LoadMenuUsage(LPCTSTR path, LONG flag);
  // The text of the bar's own tool `toolName` in the layout file `path`, read without loading the file
  // (empty when the file has no such tool); a damaged file fails as a load does.
  CString ReadLayoutToolText(LPCTSTR path, LPCTSTR toolName);
  void SaveMenuUsage(LPCTSTR path, LONG flag);
};
