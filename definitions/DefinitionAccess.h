#pragma once
// CDefinitionAccess: how a stored definition (a display's, a list's or a menu item's authorization group
// and level) is judged against the logged-in user. One rule for every definition kind:
// - The stored level text counts by its leading decimal number; an empty text requires 0. A text that
//   does not begin with a digit ("-1", "abc") is no valid level and opens nothing: it is reported as the
//   required level 6, one above the highest level, so that callers see a definition that nobody meets.
// - Nobody logged in: the current level counts as 0.
// - Logged in: the user's level in the group ("GENERAL" for an empty group) is asked from the login
//   manager. When it cannot be asked (no login manager, a failed query) the answer is no, with the current
//   level -1, so a refusal can name the group and the required level.
// UI thread only; no state.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CDefinitionAccess {
 public:
  static constexpr int kUndetermined = -1;
  // The required level reported for a stored level that is no valid level.
  static constexpr int kUnmetLevel = 6;

  // The required level of a stored level text. FALSE when the text is no valid level; `level` is then
  // kUnmetLevel.
  static BOOL ParseRequiredLevel(const CString& levelText, int& level);
  // The leading decimal number of a text, 0 when there is none.
  static int LeadingNumber(const CString& text);
  // Judges a stored definition; sets the current and the required level in every case.
  static BOOL Evaluate(const CString& group, const CString& levelText, int& currentLevel, int& requiredLevel);
  // The group a definition is asked in: "GENERAL" for an empty one.
  static CString EffectiveGroup(const CString& group);
};
