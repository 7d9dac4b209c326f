#pragma once
// ToolIconStates: one tool named by a key of the icon definition, with the picture states it is to get
// and the icon file of each (two lists in step).

#include "controls/ActBarTool.h"
#include "platform/text/String.h"

#include <vector>

struct ToolIconStates {
  CActBarTool tool;  // a counted reference
  std::vector<LONG> states;
  std::vector<CString> paths;
};
