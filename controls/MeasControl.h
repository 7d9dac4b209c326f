#pragma once
// CMeasControl: the window wrapper of the measurement report control (graphical and tabular).
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CMeasControl : public COleControlWnd {
  DECLARE_DYNCREATE(CMeasControl)

 public:
  CMeasControl() = default;
  ~CMeasControl() override = default;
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
  void OpenPreconfiguration(LPCTSTR first, LPCTSTR second);
  void SavePreconfiguration(LPCTSTR name);
  void GraphSettings();
  void PeriodCommand(LPCTSTR command);
  void Print();
  short GetViewMode();
  void SetViewMode(short newValue);
  LONG GetHairline();
  void SetHairline(LONG newValue);
  LONG GetFrozen();
  void SetFrozen(LONG newValue);
  void SetResetZoom(const VARIANT& newValue);
  void SetPeriod();
  void ShowHideCurves();
  void CopyToClipboard();
  void ExportReportList(LPCTSTR target);
  void Refresh();
  void GetReportPages(VARIANT* pages);
  void SelectPage(LPCTSTR page);
  void GetDisplayArguments(CString* first, CString* second);
  void GetPeriod(CString* period);
  LONG GetFirstPeriodState();
  LONG GetLastPeriodState();
  void SetLoadDurationCurves(LONG newValue);
  void GetComboText(CString* text);
  void Comment();
  void OpenQuickReport(LPCTSTR kind);
  void GetStructuredPreconfigurations(VARIANT* list);
  void SelectAll();
  void SubscribeColorEvents();
  void RequestColorEvent();
  void GetZoomPanSelectState(short* mode, LONG* state);
  void Activate();
  void ShowLegend(LONG show);
  void LegendSettings();
  void GeneralSettings();
};
