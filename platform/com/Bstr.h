#pragma once
// BSTR: a length-prefixed UTF-16 allocation. The pointer addresses the first character; the 32-bit byte
// length sits just before it and a NUL follows the text, so a BSTR also reads as a C string. A null BSTR is
// the empty text. Whoever receives a BSTR as an out-value or in a message owns it and frees it with
// SysFreeString. Thread-safe (plain heap allocation).

#include "platform/com/ComTypes.h"

typedef char16_t* BSTR;

BSTR SysAllocString(const char16_t* text);                       // null text gives null
BSTR SysAllocStringLen(const char16_t* text, UINT length);        // null text: `length` zeroed characters
void SysFreeString(BSTR text);  // null is allowed; the text is overwritten before it is freed
UINT SysStringLen(BSTR text);                                     // characters; 0 for null
UINT SysStringByteLen(BSTR text);
// Replaces *target with a copy of text, freeing the old value. FALSE when out of memory.
BOOL SysReAllocString(BSTR* target, const char16_t* text);
