#pragma once
// The fields a custom-command dialog hands back end up in one command text whose format has no escaping
// ("@1" ... between fields, ";" and "SGTS:" between the entries of a tool's text). A field holding any of
// these would not read back as written, or would change another entry; the dialogs refuse such fields on OK.

#include "platform/text/String.h"

#include <initializer_list>

class CWnd;

// TRUE when `field` holds "@1" to "@5", ";" or "SGTS:".
BOOL HoldsCommandMarker(const CString& field);
// TRUE when no field holds a marker; otherwise shows why the fields are refused and gives FALSE.
BOOL CheckCommandFields(std::initializer_list<CString> fields);
