#pragma once
// CCustomDisplayName: the macros CUSTOM_1, CUSTOM_2, ... that name the custom displays, and their view
// slots: the list views take the slots up to 7, so custom display n has slot n + 7 (slot 8 is CUSTOM_1).
// No state.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CCustomDisplayName {
 public:
  static constexpr LONG kFirstSlot = 8;
  static constexpr LONG kSlotOffset = 7;

  // "CUSTOM_" and the number; with fromSlot the number is first reduced by 7.
  static CString Macro(LONG number, BOOL fromSlot);
  // The number after the first "CUSTOM_" (letter case kept), plus 7 with toSlot; -1 for a name that holds
  // no such macro.
  static int Index(const CString& name, BOOL toSlot);
};
