#pragma once
// Notices of the trend and report controls (purpose, target, value): the real controls raise them through
// the base system's display call-back when the user changes the frozen state in the control. The base
// system's list communication object routes them there while it exists; otherwise they go nowhere. UI
// thread only.

#include "platform/com/OleVariant.h"

#include <functional>

using ListNoticeSink = std::function<void(const CString& purpose, const CString& target, const COleVariant& value)>;

// The owner's sink replaces any other; clearing leaves a later owner's sink alone.
void SetListNoticeSink(const void* owner, ListNoticeSink sink);
void ClearListNoticeSink(const void* owner);
void RaiseListNotice(const CString& purpose, const CString& target, const COleVariant& value);
