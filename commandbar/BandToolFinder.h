#pragma once
// CBandToolFinder: finds bands and tools of the bar by id. Results are new dispatch references that the
// caller releases (or hands to a CActBarTool, which takes them over). A bar that is not created finds
// nothing. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"

class CActBarHelper;

class CBandToolFinder {
 public:
  explicit CBandToolFinder(CActBarHelper* owner = nullptr) : m_owner(owner) {}
  void SetActBarHelper(CActBarHelper* owner) { m_owner = owner; }

  // The bar tool with that id from the bar's tools collection; null when there is none. A failure of the
  // bar control is caught here and gives null.
  LPDISPATCH GetToolById(LONG toolId, int reserved);
  // The first instance of the tool found in a band or child band of the bar; band type -1 means any band.
  LPDISPATCH FindBandToolById(LONG toolId, LONG bandType, int reserved);

 private:
  LPDISPATCH FindInBands(LPDISPATCH bands, LONG toolId, LONG bandType);

  CActBarHelper* m_owner = nullptr;
};
