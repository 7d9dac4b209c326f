#pragma once
// What a start and a login clear of the writers killed before them: the program's temporary files of
// whole-file writes and copies that no running writer holds, in every folder the program writes whole files
// into: the configuration folder with the default layout and the settings template, the temporary folder, the
// display folders (each display's own folder beside its file, with its titles, zoom areas and note markers, at
// any depth below the application's picture folder and the display engine's views folder), the machine's
// registry, the session's runtime folder and the folders below it, and while a user is logged in the
// application's and the user's folder and their toolbar-shortcut folders. A write into a folder clears them
// too, but a start may write nowhere near the folder a killed first start was writing into, and nobody may be
// logged in at the start: a login clears the application's and the user's folders. A running writer's files,
// and every file not named as the program's temporary, stay. The folder trees are walked within bounds of depth
// and count and never through a symbolic link, so that a huge tree or a link out of it cannot hold a start up.

#include "platform/text/String.h"

class CFilePathGen;

// `userFolder`: the logged-in user's folder when the caller knows it (a login); otherwise the folder of the
// user's settings file is taken.
void RemoveEndedWritersFiles(CFilePathGen& paths, const CString& userFolder = CString());
