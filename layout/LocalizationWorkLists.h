#pragma once
// LocalizationWorkLists: a list of texts and a parallel list of numbers that the bar localization fills
// and empties itself while it works.

#include "platform/text/String.h"

#include <vector>

struct LocalizationWorkLists {
  std::vector<CString> texts;
  std::vector<int> numbers;

  void Clear() {
    texts.clear();
    numbers.clear();
  }
};
