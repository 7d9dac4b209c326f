#pragma once
// CMeasControl: the window wrapper of the measurement report control (graphical and tabular).
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CMeasControl : public COleControlWnd {
 public:
  CMeasControl() = default;
  ~CMeasControl() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creates the control window (no persistence data, no storage); FALSE when it cannot be created.
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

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
