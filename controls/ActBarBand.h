#pragma once
// CActBarBand: a driver of one band of the bar control (owns one reference).
// One dispatch call per member; a failing call throws COleDispatchException. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CActBarBand : public CControlDispatchDriver {
 public:
  CActBarBand() = default;
  // Takes over the reference.
  explicit CActBarBand(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CString GetName();
  void SetName(LPCTSTR newValue);
  // The band's collection of tools (a new reference; null for an empty driver).
  LPDISPATCH GetTools();
  LONG GetLongProperty3();
  void SetLongProperty3(LONG newValue);
  LONG GetLongProperty4();
  void SetLongProperty4(LONG newValue);
  LONG GetLongProperty5();
  void SetLongProperty5(LONG newValue);
  LONG GetLongProperty6();
  void SetLongProperty6(LONG newValue);
  LONG GetLongProperty7();
  void SetLongProperty7(LONG newValue);
  LONG GetLongProperty15();
  void SetLongProperty15(LONG newValue);
  void SetLongProperty8(LONG newValue);
  void SetLongProperty116(LONG newValue);
  void SetLongProperty391(LONG newValue);
  BOOL GetBoolProperty16();
  void SetBoolProperty16(BOOL newValue);
  void SetBoolProperty312(BOOL newValue);
  LONG GetLongProperty173();
  ULONG GetULongProperty325();
  short GetShortProperty345();
  void SetShortProperty389(short newValue);
  // The band's tag.
  COleVariant GetVariantProperty178();
  void SetVariantProperty178(const VARIANT& newValue);
  LPDISPATCH GetPicture();
  // Band type (13): 0 toolbar, 1 menu bar, 2 popup menu, 3 status bar.
  LONG GetBandType();
  // The band's collection of child bands (281; a new reference; null for an empty driver).
  LPDISPATCH GetChildBands();
};
