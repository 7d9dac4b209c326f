#pragma once
// AttributePair: a custom attribute's or a mapped variable's name and value text, as the process display view
// reads them from a display object and hands them to commands, tool components and menus.

#include "platform/text/String.h"

#include <vector>

struct AttributePair {
  CString name;
  CString value;
};

using AttributeList = std::vector<AttributePair>;
