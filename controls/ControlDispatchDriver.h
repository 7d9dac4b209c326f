#pragma once
// CControlDispatchDriver: the dispatch driver the wrappers of the display object model and of the bar's
// bands and tools derive from. It holds the members that several of those objects share with the same
// DISPID and type, so each is one function. Object results are new references the caller owns (null when
// there is none). A failing call throws COleDispatchException. UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CControlDispatchDriver : public COleDispatchDriver {
 public:
  CControlDispatchDriver() = default;
  // Takes over the reference.
  explicit CControlDispatchDriver(LPDISPATCH dispatch) : COleDispatchDriver(dispatch, TRUE) {}

  // Count of a display collection; flag bits of a band.
  LONG GetLongProperty1();
  // Name of a display object, attribute or variable.
  CString GetBstrProperty1();
  // Type of a display object (21 subdrawing, 105 on a variable's data object); a band member.
  LONG GetLongProperty2();
  // Tool id of a bar tool; display object property 19.
  LONG GetLongProperty19();
  // Objects of a view, colour of a display object, data object of a variable.
  LPDISPATCH GetDispatchProperty5();
  // Value list of a variable.
  LPDISPATCH GetDispatchProperty1001();
  // Item of a variable's value list (numbered from 1).
  LPDISPATCH ItemOfCollection1001(const VARIANT& index);
  // Value of an item of a variable's value list.
  COleVariant InvokeVariantMethod3();
  // Caption of a band or tool.
  CString GetCaptionProperty();
};
