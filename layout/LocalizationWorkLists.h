#pragma once
// LocalizationWorkLists: the two lists the bar localization fills and empties itself while it works: the
// property 27 values of the tools it is about to localize, each kept with its own tool instance, and the ids
// of the tools it localized (in walk order, repeats allowed). Empty between passes.

#include "controls/ActBarTool.h"
#include "platform/core/Types.h"

#include <vector>

struct LocalizationWorkLists {
  struct SavedToolValue {
    CActBarTool tool;  // a counted reference to the tool instance the value was read from
    LONG value = 0;
  };
  std::vector<SavedToolValue> savedToolValues;
  std::vector<LONG> localizedToolIds;

  void Clear() {
    savedToolValues.clear();
    localizedToolIds.clear();
  }
};
