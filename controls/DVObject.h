#pragma once
// CDVObject: one graphic object of a view.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVAttributes;
class CDVColor;
class CDVMappings;
class CDVRules;
class CDVView;

class CDVObject : public CControlDispatchDriver {
 public:
  CDVObject() = default;
  // Takes over the reference.
  explicit CDVObject(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  void SetColor(LPDISPATCH newValue);
  // The object's colour (an object of the colour class).
  CDVColor GetColor();
  CDVAttributes GetAttributes();
  BOOL GetBoolProperty17();
  LONG GetLongProperty19();
  void SetLongProperty19(LONG newValue);
  CDVRules GetRules();
  void Delete();
  void Erase();
  void Draw();
  void Move(LONG dx, LONG dy, LONG coordSystem);
  // Bounding box: lower-left, then upper-right corner.
  BOOL GetExtent(LONG* llX, LONG* llY, LONG* urX, LONG* urY, LONG coordSystem);
  LONG GetLongProperty49();
  void SetLongProperty49(LONG newValue);
  CString GetSubdrawingFile();
  CDVView GetSubdrawingView();
  CDVMappings GetMappings();
  double GetXScaleFactor();
  void SetXScaleFactor(double newValue);
  double GetYScaleFactor();
  void SetYScaleFactor(double newValue);
};
