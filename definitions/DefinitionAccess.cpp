/*
 * Compares a definition's stored level with the user's level in its group. Evaluate parses the
 * stored text first, so the required level is set on every path, and then settles the current
 * level: 0 without a login, the queried level with one, -1 when the query is impossible.
 */
#include "definitions/DefinitionAccess.h"

#include "services/AppServices.h"
#include "platform/trace/Trace.h"

int CDefinitionAccess::LeadingNumber(const CString& text) { return LeadingDigitsValue(text); }

BOOL CDefinitionAccess::ParseRequiredLevel(const CString& levelText, int& level) {
  CString text(levelText);
  text.Trim();
  if (text.IsEmpty()) {
    level = 0;
    return TRUE;
  }
  if (text[0] >= u'0' && text[0] <= u'9') {
    // Only the first character decides whether the text is valid, so "4x" counts as 4.
    level = LeadingNumber(text);
    return TRUE;
  }
  level = kUnmetLevel;
  return FALSE;
}

CString CDefinitionAccess::EffectiveGroup(const CString& group) {
  return group.IsEmpty() ? CString(u"GENERAL") : group;
}

BOOL CDefinitionAccess::Evaluate(const CString& group, const CString& levelText, int& currentLevel,
                                 int& requiredLevel) {
  const BOOL valid = ParseRequiredLevel(levelText, requiredLevel);
  if (!IsUserLoggedIn()) {
    currentLevel = 0;
    return valid && currentLevel >= requiredLevel;
  }
  currentLevel = kUndetermined;
  CAppServices* app = GetAppServices();
  int level = kUndetermined;
  if (!app || !app->GetLoginManager() || FAILED(app->QueryAuthorizationLevel(EffectiveGroup(group), level))) {
    // The base system could not be asked: refuse rather than open the definition to everybody.
    TRACE(u"CDefinitionAccess::Evaluate, level query not possible, Group=%s, Required Level=%d\n",
          EffectiveGroup(group), requiredLevel);
    return FALSE;
  }
  currentLevel = level;
  // The level comparison alone would let "abc" through if the query ever gave 6 or more.
  return valid && currentLevel >= requiredLevel;
}
