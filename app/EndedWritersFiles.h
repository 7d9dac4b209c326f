#pragma once
// What a start and a login clear of the writers killed before them: the program's temporary files of
// whole-file writes and copies that no running writer holds, in the folders of the settings and layout files
// (the configuration folder with the default layout and the settings template, the temporary folder, and
// while a user is logged in the application's and the user's folder). A write into a folder clears them too,
// but a start may write nowhere near the folder a killed first start was writing into, and nobody may be
// logged in at the start: a login clears the application's and the user's folder. A running writer's files,
// and every file not named as the program's temporary, stay.

#include "platform/text/String.h"

class CFilePathGen;

// `userFolder`: the logged-in user's folder when the caller knows it (a login); otherwise the folder of the
// user's settings file is taken.
void RemoveEndedWritersFiles(CFilePathGen& paths, const CString& userFolder = CString());
