#pragma once
// CTrendControl: the window wrapper of the trend control (graphical and tabular).
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CTrendControl : public COleControlWnd {
  DECLARE_DYNCREATE(CTrendControl)

 public:
  CTrendControl() = default;
  ~CTrendControl() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creating the window creates the control (no persistence data, no storage); FALSE when it cannot be
  // created. The class name and the context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget; the window then has no parent window.
  BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  void SetListControlParent(LPUNKNOWN parent);
  void OpenPreconfiguration(LPCTSTR name);
  void SavePreconfiguration(LPCTSTR name);
  void TrendBasket();
  void GraphSettings();
  void PeriodCommand(LPCTSTR command);
  void ClearCurrentLog();
  void Print();
  short GetViewMode();
  void SetViewMode(short newValue);
  LONG GetLongProperty15();
  void SetLongProperty15(LONG newValue);
  LONG GetHairline();
  void SetHairline(LONG newValue);
  LONG GetFrozen();
  void SetFrozen(LONG newValue);
  void SetResetZoom(const VARIANT& newValue);
  void Refresh();
  void GraphPeriodCommand(LONG command);
  void SetGraphPeriod();
  void ShowHideCurves();
  void GetFirstPeriodState(LONG* value);
  void GetLastPeriodState(LONG* value);
  void CopyToClipboard();
  void ExportTrendList(LPCTSTR target);
  void GetDisplayArguments(CString* first, CString* second);
  void SelectAll();
  void GetPreconfigurations(VARIANT* list, LONG kind);
  void SubscribeColorEvents();
  void RequestColorEvent();
  void GetZoomPanSelectState(short* mode, LONG* state);
  void Activate();
  void ShowLegend(LONG show);
  void LegendSettings();
  void GeneralSettings();
};
