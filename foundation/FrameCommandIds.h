#pragma once
// The command ids of the main frame: what the bar's tools carry and what WM_COMMAND brings to the frame.
// A command offered in a menu and on a toolbar has two ids, the menu id and its toolbar twin; both name
// the same command. Every file that names a frame command takes its id from here.

#include "platform/core/Types.h"

namespace framecmd {

// Login dialog (the navigation menu's "Login...").
inline constexpr UINT kLogin = 32771;
// View history.
inline constexpr UINT kBack = 32773;
inline constexpr UINT kForward = 32774;
inline constexpr UINT kBackToolbar = 62232;
inline constexpr UINT kForwardToolbar = 62233;
// The colour setting tool.
inline constexpr UINT kColorSettingTool = 40006;
// Sent after the options dialog changed the settings, to read them back.
inline constexpr UINT kOptionsChanged = 39995;

}  // namespace framecmd
