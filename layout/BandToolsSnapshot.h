#pragma once
// BandToolsSnapshot: the tools of every band that has a stored specific level, taken when a customization
// begins, so that its end can tell which published bands the user changed. Eight lists of equal length,
// one row per tool.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

struct BandToolsSnapshot {
  std::vector<int> bandLevels;
  std::vector<CString> bandNames;
  std::vector<LONG> toolIds;
  std::vector<CString> captions;
  std::vector<CString> toolTips;
  std::vector<LONG> styles;  // tool property 27
  std::vector<CString> tags;
  std::vector<CString> texts;

  void Clear() {
    bandLevels.clear();
    bandNames.clear();
    toolIds.clear();
    captions.clear();
    toolTips.clear();
    styles.clear();
    tags.clear();
    texts.clear();
  }
};
