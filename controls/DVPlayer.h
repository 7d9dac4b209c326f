#pragma once
// CDVPlayer: the window wrapper of the process display control. Every member is one dispatch call
// with a fixed DISPID; a failing call throws COleDispatchException to the caller. Object properties come back
// as wrappers owning one reference (empty when the control has none). UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CDVObject;
class CDVView;

class CDVPlayer : public COleControlWnd {
  DECLARE_DYNCREATE(CDVPlayer)

 public:
  CDVPlayer() = default;
  ~CDVPlayer() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creating the window creates the control (no persistence data, no storage); FALSE when it cannot be
  // created. The class name and the context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget; the window then has no parent window.
  BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  CString GetDisplayName();
  BOOL GetAutoUpdate();
  void SetAutoUpdate(BOOL newValue);
  BOOL GetUseAmbientBackcolor();
  void SetUseAmbientBackcolor(BOOL newValue);
  BOOL GetDrawportStretch();
  void SetDrawportStretch(BOOL newValue);
  CString GetClutFile();
  void SetClutFile(LPCTSTR newValue);
  double GetCurrentScaleFactor();
  void SetCurrentScaleFactor(double newValue);
  LONG GetUpdatePeriod();
  void SetUpdatePeriod(LONG newValue);
  CString GetViewFile();
  void SetViewFile(LPCTSTR newValue);
  LONG GetAnchor();
  void SetAnchor(LONG newValue);
  CString GetAnchorName();
  void SetAnchorName(LPCTSTR newValue);
  LONG GetDrawMode();
  void SetDrawMode(LONG newValue);
  LONG GetDrawportType();
  void SetDrawportType(LONG newValue);
  LONG GetClickOnObjectFilter();
  void SetClickOnObjectFilter(LONG newValue);
  LONG GetInputUsedFilter();
  void SetInputUsedFilter(LONG newValue);
  LONG GetErrorMessageType();
  void SetErrorMessageType(LONG newValue);
  CString GetUrlTarget();
  void SetUrlTarget(LPCTSTR newValue);
  CString GetServerPath();
  void SetServerPath(LPCTSTR newValue);
  BOOL GetReadDataOnUpdate();
  void SetReadDataOnUpdate(BOOL newValue);
  LONG GetErrorFilter();
  void SetErrorFilter(LONG newValue);
  BOOL GetDrawOnViewLoad();
  void SetDrawOnViewLoad(BOOL newValue);
  BOOL GetFireStateEvents();
  void SetFireStateEvents(BOOL newValue);
  CString GetCommandStream();
  void SetCommandStream(LPCTSTR newValue);
  BOOL GetReloadCommandStream();
  void SetReloadCommandStream(BOOL newValue);
  CDVView GetView();
  LONG GetLineStyleMode();
  void SetLineStyleMode(LONG newValue);
  LONG GetAutoRepairType();
  void SetAutoRepairType(LONG newValue);
  BOOL GetEnableRules();
  void SetEnableRules(BOOL newValue);
  LONG GetBlinkCheckPeriod();
  void SetBlinkCheckPeriod(LONG newValue);
  BOOL GetEnableBlinkOnLoad();
  void SetEnableBlinkOnLoad(BOOL newValue);
  CString GetDVPathPrefix();
  void SetDVPathPrefix(LPCTSTR newValue);
  CString GetDVPathSuffix();
  void SetDVPathSuffix(LPCTSTR newValue);
  LONG GetMouseOverFilter();
  void SetMouseOverFilter(LONG newValue);
  double GetInitialScaleFactor();
  CDVObject GetPickedObject();
  LONG GetLayerMask();
  void SetLayerMask(LONG newValue);
  double GetViewResolution();
  BOOL GetEnableViewResTable();
  void SetEnableViewResTable(BOOL newValue);
  double GetAbsoluteScaleFactor();
  LONG GetVisibilityPriority();
  CString GetLocalDVPath();
  short GetBorderStyle();
  void SetBorderStyle(short newValue);
  LONG GetHWnd();
  LONG GetReadyState();
  // Redraws the display.
  LONG Refresh();
  // Centres the view on a point.
  void PanToPoint(LONG x, LONG y, LONG coordSystem);
  // Zooms to a rectangle.
  void ZoomToArea(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem);
  // Shows the whole display.
  void ResetZoom();
  // Converts one point between coordinate systems (100 client, 112 screen, 119 world).
  BOOL TransformPoint(LONG x, LONG y, LONG fromSystem, LONG* outX, LONG* outY, LONG toSystem);
  // Converts the corner points (x1, y1) and (x2, y2) independently.
  BOOL TransformRect(LONG x1, LONG y1, LONG x2, LONG y2, LONG fromSystem, LONG* outX1, LONG* outY1, LONG* outX2, LONG* outY2, LONG toSystem);
  // Relative pan.
  BOOL PanByOffset(LONG dx, LONG dy, LONG coordSystem);
  // Lower-left and upper-right corner of the anchor.
  void GetAnchorRectangle(LONG* llX, LONG* llY, LONG* urX, LONG* urY);
};
