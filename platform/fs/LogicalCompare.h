#pragma once
// The shell's "logical" ordering of names, as file lists show them: letter case is ignored and runs of
// digits compare by their value, so "Display2" sorts before "Display10". Other characters compare by their
// case-folded code. Names that differ only in letter case or in leading zeros compare equal at the first
// level; leading zeros then decide (fewer first), so the order is total for distinct names up to case.

#include "platform/core/Types.h"

// Negative, zero or positive as a sorts before, equal to or after b. Null counts as the empty text.
int StrCmpLogicalW(LPCWSTR a, LPCWSTR b);
