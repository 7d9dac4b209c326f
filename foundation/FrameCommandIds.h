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

// Id ranges of the tools the program generates, one command handler of the frame for each range. Tool ids
// are signed on the bar, hence LONG.
// File-system menu items (menus built from folders of item files).
inline constexpr LONG kFirstMenuItem = 36000;
inline constexpr LONG kLastMenuItem = 36999;
// The application's process display tools (one per display file of the picture folder).
inline constexpr LONG kFirstPictureTool = 41000;
inline constexpr LONG kLastPictureTool = 42999;
// User tools (custom commands).
inline constexpr LONG kFirstUserTool = 45000;
inline constexpr LONG kLastUserTool = 46999;

}  // namespace framecmd
