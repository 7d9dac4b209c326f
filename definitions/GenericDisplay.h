#pragma once
// CGenericDisplay: the custom displays (further hosted components) that the default, application and user
// settings files configure in their section "DISPLAYSADDS", each with a view slot from 8 upward, and the
// conversions between view slots and the macros CUSTOM_1, CUSTOM_2, ... (slot 8 is CUSTOM_1).
//
// The set depends on the login state at the time of GetCustomDisplayDefs: without a logged-in user only
// the default file counts. Not a window; a member of the layout-handling base. UI thread only.

#include "foundation/CustomDisplayName.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class ILayoutAccess;

class CGenericDisplay {
 public:
  // Entry i is (slotNumbers[i], identifiers[i]); both lists always have the same length.
  struct DisplayList {
    std::vector<LONG> slotNumbers;
    std::vector<CString> identifiers;
  };

  static constexpr LONG kFirstCustomSlot = CCustomDisplayName::kFirstSlot;
  static constexpr LONG kSlotOffset = CCustomDisplayName::kSlotOffset;

  CGenericDisplay() = default;
  virtual ~CGenericDisplay() = default;
  CGenericDisplay(const CGenericDisplay&) = delete;
  CGenericDisplay& operator=(const CGenericDisplay&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_layoutHandling = owner; }

  // Rebuilds the three lists and appends every configured custom display to the outputs: the default
  // file's, then the application's, then the user's, slots numbered on across the files.
  void GetCustomDisplayDefs(std::vector<LONG>& viewSlots, std::vector<CString>& identifiers);
  // Appends the keys of the section (not empty, not exactly "NONE") and their values.
  void GetAllCustomDisplayIniKeys(const CString& section, const CString& file, std::vector<CString>& keys,
                                  std::vector<CString>& values);
  // "CUSTOM_" and the number; with fromSlot the number is first reduced by 7.
  static CString GetCustomDisplayMacro(LONG number, BOOL fromSlot);
  // The number after the first "CUSTOM_" (letter case kept), plus 7 with toSlot; -1 for a name that holds
  // no such macro.
  static int GetCustomDisplayIndex(const CString& name, BOOL toSlot);

  DisplayList m_defaultDisplays;
  DisplayList m_appDisplays;
  DisplayList m_userDisplays;

 private:
  void CollectFile(const CString& file, DisplayList& into, LONG& nextSlot);

  ILayoutAccess* m_layoutHandling = nullptr;
};
