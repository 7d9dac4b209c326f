#pragma once
// Registry scripts: a program's registration entries written as a small text that is run to register them
// and run again to remove them. The grammar:
//
//   script  := root*                          root names: HKCR (HKEY_LOCAL_MACHINE\SOFTWARE\Classes, the
//   root    := rootname '{' entry* '}'          simulated machine's class entries), HKLM, HKCU and their long
//   entry   := flag? name default? block?       forms HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER
//            | 'val' name '=' value
//   flag    := 'NoRemove' | 'ForceRemove'
//   default := '=' value
//   value   := 's' text | 'd' number           a string (REG_SZ) or a 32-bit number (REG_DWORD)
//   block   := '{' entry* '}'
//
// A name or text is a bare word (characters other than blanks, braces, '=' and quotes) or a text in single
// quotes, where two single quotes stand for one; a name that holds braces (a class id) must be quoted.
// Before the script is read every "%NAME%" is replaced by the value given for NAME and "%%" by a percent
// sign; a name without a value makes the script malformed, so nothing half-replaced is ever written.
//
// Registering creates each key (ForceRemove deletes it with everything below it first) and writes its
// default and named values. Removing deletes each key not marked NoRemove with everything below it; a
// NoRemove key stays, its named values are deleted and its entries are removed in turn. A malformed script
// changes nothing. Thread-safe as the registry functions are.

#include "platform/com/ComTypes.h"
#include "platform/text/String.h"

#include <utility>
#include <vector>

namespace platform {
namespace registry {

using ScriptReplacements = std::vector<std::pair<CString, CString>>;

// Runs the script; S_OK, E_INVALIDARG for a malformed script (nothing changed), E_FAIL when the registry
// refused a change (the changes before it stay).
HRESULT RunRegistryScript(const CString& script, bool registerEntries, const ScriptReplacements& replacements);

}  // namespace registry
}  // namespace platform
