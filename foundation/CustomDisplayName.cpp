#include "foundation/CustomDisplayName.h"

namespace {

const CString kMacroPrefix(u"CUSTOM_");

}  // namespace

CString CCustomDisplayName::Macro(LONG number, BOOL fromSlot) {
  if (fromSlot) number -= kSlotOffset;
  return CString::Formatted(u"%s%ld", kMacroPrefix, number);
}

int CCustomDisplayName::Index(const CString& name, BOOL toSlot) {
  if (name.IsEmpty()) return -1;
  const int at = name.Find(kMacroPrefix);
  if (at < 0) return -1;
  // Digits only: a sign or blank after the prefix must not turn the name into a list view's slot.
  const int number = LeadingDigitsValue(name.Mid(at + kMacroPrefix.GetLength()));
  return toSlot ? number + kSlotOffset : number;
}
