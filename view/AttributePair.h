#pragma once
// AttributePair: a custom attribute's or a mapped variable's name and value text, as the process display view
// reads them from a display object and hands them to commands, tool components and menus; and the clicked
// object's data that every command of a display object carries.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <vector>

struct AttributePair {
  CString name;
  CString value;
};

using AttributeList = std::vector<AttributePair>;

// The clicked object's data that every command of a display object carries.
struct ObjectCommandContext {
  CString group;
  CString requiredLevel;
  CString currentLevel;
  CString opcItemId;
  AttributeList attributes;
  AttributeList mappedVariables;
  CString attributesText;
  RECT rect{0, 0, 0, 0};
  CString extendedName;
  CString objectName;
  CString mappedVariablesText;
};
