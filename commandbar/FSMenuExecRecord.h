#pragma once
// FSMenuExecRecord: one run of a directory-tree menu item, handed to the worker thread that opens the
// item's file; the thread owns it and frees it. The main window is the frame (not owned).

#include "platform/text/String.h"

class CWnd;

struct FSMenuExecRecord {
  CWnd* mainWindow = nullptr;
  CString filePath;
  CString arguments;
};
