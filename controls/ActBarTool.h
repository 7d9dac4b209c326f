#pragma once
// CActBarTool: a driver of one tool of the bar control (owns one reference).
// One dispatch call per member; a failing call throws COleDispatchException. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CActBarTool : public CControlDispatchDriver {
 public:
  CActBarTool() = default;
  // Takes over the reference.
  explicit CActBarTool(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CString GetName();
  CString GetToolTipText();
  void SetToolTipText(LPCTSTR newValue);
  BOOL GetChecked();
  LONG GetLongProperty27();
  void SetDescription(LPCTSTR newValue);
  CString GetSubBand();
  CString GetCategory();
  // The tool-text metadata.
  CString GetText();
  BOOL GetVisible();
  BOOL GetEnabled();
  void SetEnabled(BOOL newValue);
  void SetCaption(LPCTSTR newValue);
  short GetSelStart();
  void SetSelStart(short newValue);
  short GetSelLength();
  void SetSelLength(short newValue);
  // Removes the picture of one state (0 to 3).
  void ClearPicture(LONG state);
  void SetText(LPCTSTR newValue);
  void SetVisible(BOOL newValue);
  // Control type (31): 0 button, 2 combo box, 3 edit field, 4 label, 5 separator.
  LONG GetControlType();
  // A combo box's property 106.
  LONG GetLongProperty106();
  void SetLongProperty106(LONG newValue);
};
