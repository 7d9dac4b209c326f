/*
 * Refuses dialog input that holds a command-text marker, with one message for the first such
 * field, before OnOK stores it.
 */
#include "custom_commands/dialogs/CustCmdFieldCheck.h"

#include "foundation/HookedMessageBox.h"

namespace {
constexpr UINT kFieldRefused = 64981;
}  // namespace

BOOL HoldsCommandMarker(const CString& field) {
  if (field.Find(u';') >= 0 || field.Find(u"SGTS:") >= 0) return TRUE;
  // "@10" is refused as well, because it contains "@1"; "@6" passes.
  for (int i = 1; i <= 5; ++i) {
    if (field.Find(CString::Formatted(u"@%d", i)) >= 0) return TRUE;
  }
  return FALSE;
}

BOOL CheckCommandFields(std::initializer_list<CString> fields) {
  for (const CString& field : fields) {
    if (HoldsCommandMarker(field)) {
      CHookedMessageBox().DoMessageBoxId(kFieldRefused, MB_OK | MB_ICONERROR);
      return FALSE;
    }
  }
  return TRUE;
}
