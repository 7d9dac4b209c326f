#pragma once
// What a start clears of the writers killed before it: the temporary files of whole-file writes whose writer
// no longer runs, in the folders of the settings and layout files (the configuration folder with the default
// layout and the settings template, the temporary folder, and while a user is logged in the application's
// and the user's folder). A write into a folder clears them too, but a start may write nowhere near the
// folder a killed first start was writing into. A running writer's files stay.

class CFilePathGen;

void RemoveEndedWritersFiles(CFilePathGen& paths);
