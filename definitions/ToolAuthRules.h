#pragma once
// CToolAuthRules: the rules compiled into the program for well-known command ids, kept as data so the
// table can be read, tested and extended in one place. A rule names one authorization group and the level
// it requires; the customization commands need two groups and are answered by the caller.
// Pure look-ups, no state; any thread.

#include "platform/core/Types.h"

class CToolAuthRules {
 public:
  // One row: the ids first..last (inclusive) require `level` in `group`.
  struct Rule {
    int firstId;
    int lastId;
    const char16_t* group;
    int level;
  };

  // The row that holds the id; null when the id has no one-group rule.
  static const Rule* FindRule(int toolId);
  // The customization commands that need level 1 in both "SKY_MENU_CUSTOMIZE" and "SKY_TOOLBAR_CUSTOMIZE".
  static bool IsCustomizeCommand(int toolId);
  // The whole table, in the order it is searched.
  static const Rule* Rules(int& count);

  // The main menu's Save: a rule only with the new layout while the trends view is shown.
  static constexpr int kMainMenuSave = 62056;
  static constexpr int kCustomizeLevel = 1;
};
