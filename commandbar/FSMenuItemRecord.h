#pragma once
// FSMenuItemRecord: what a directory-tree menu keeps of one of its numbers: the file or folder the item
// stands for (or "ROOT MENU", "SEPARATOR", "LABEL") and the arguments its file is run with.

#include "platform/core/Types.h"
#include "platform/text/String.h"

struct FSMenuItemRecord {
  UINT itemId = 0;
  CString filePath;
  CString arguments;
};
