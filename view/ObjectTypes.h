#pragma once
// The type of a clicked display object: the texts the symbol library puts on its symbols ("SAObjectType",
// "SARepresentation", "SAObjectName", "OPCItemID"), the OPC item id also when a symbol only binds it to
// data, and the type flag handed to the network editor's menu items. Read through the display engine's
// native interfaces besides its dispatch interface (protocol/DisplayIds.h). Every failing call ends that
// look-up: not found, the empty text or the flag of an object without a special type. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

// The flag of an object without a special type (also of tags, alarm indicators and circles).
constexpr DWORD kPlainObjectTypeFlag = 0x10000;
constexpr DWORD kMeasurementSymbolFlag = 0x10;

// Whether the display object is a subdrawing (type 21); FALSE for null or a failing call.
BOOL IsSubdrawingObject(IDispatch* object);
// The flag of a type text, compared without case, first match; kPlainObjectTypeFlag for any other text.
DWORD ObjectTypeFlag(const CString& typeText);
// A custom attribute of a subdrawing read through the native interfaces: "SAObjectType" and
// "SARepresentation" from the symbol's definition, every other name from the object's own attributes.
// FALSE and the empty text for an object that is not a subdrawing or has no such attribute.
BOOL GetSubdrawingAttributeText(IDispatch* object, const CString& name, CString& text);
CString GetSAObjectType(IDispatch* object);
CString GetSAObjectName(IDispatch* object);
// "OPCItemID" when set; else, for an object bound to data, the text of the first bound item named
// "Topology Color", "Status" or "Position" that exists (even when that text is empty).
CString GetObjectOPCItemID(IDispatch* object);
// The bound item of that name (without case): TRUE when it exists; `text` is the second entry of its data
// object's value list when that is a string, else empty.
BOOL FindBoundItemText(IDispatch* object, const CString& itemName, CString& text);
// The flag of the object's "SAObjectType" (of its "SARepresentation" for a measurement symbol);
// kPlainObjectTypeFlag for an empty object or one that is not a subdrawing.
DWORD ClassifyDisplayObject(IDispatch* object);
