/*
 * Keeps the localized names and tooltips as parallel lists, one index per language, next to the
 * user's own name and tooltip. SetInput brings the lists into step, and the add, remove and set
 * methods preserve that; with tooltips off both tooltip lists stay empty. Changes to the lists end
 * in ReadCurrentAndDefaultTexts, which refreshes the cached texts StartTab relies on. States
 * derives what the controls may do, and Result copies the data out.
 */
#include "layout/LocalizeModel.h"

namespace {

// An index out of range, such as the -1 from IndexOf, gives empty text, so callers can pass a
// failed lookup straight on.
CString At(const std::vector<CString>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : CString();
}

void Erase(std::vector<CString>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

}  // namespace

void CLocalizeModel::SetInput(const LocalizeInput& input) {
  m_state = input;
  bool hasDefault = false;
  for (const CString& code : m_state.allLanguages) hasDefault = hasDefault || code.CompareNoCase(kAllLanguages) == 0;
  // The entry for all languages is put in front when the input lacks it, so that it can be offered
  // like any other language.
  if (!hasDefault) m_state.allLanguages.insert(m_state.allLanguages.begin(), CString(kAllLanguages));
  // Without tooltips the tooltip lists stay empty; with them they keep step with the names.
  if (!m_state.toolTipsShown) {
    m_state.toolTipLanguages.clear();
    m_state.toolTips.clear();
  } else {
    // Each name language gets its own tooltip, wherever the input had it; empty when it had none.
    std::vector<CString> toolTips;
    for (const CString& code : m_state.nameLanguages) {
      CString toolTip;
      // The search uses the untouched input and stops at the shorter of its two lists. Names for
      // "de" and "fr" with a single tooltip "x" for "fr" give the tooltips "" and "x". The first
      // match wins if a code is repeated.
      for (size_t i = 0; i < input.toolTipLanguages.size() && i < input.toolTips.size(); ++i) {
        if (input.toolTipLanguages[i].CompareNoCase(code) == 0) {
          toolTip = input.toolTips[i];
          break;
        }
      }
      toolTips.push_back(toolTip);
    }
    m_state.toolTipLanguages = m_state.nameLanguages;
    m_state.toolTips = toolTips;
  }
  // Missing names become empty and surplus ones are cut off, which lets later code index names by
  // any valid language index.
  m_state.names.resize(m_state.nameLanguages.size());
  ReadCurrentAndDefaultTexts();
}

int CLocalizeModel::IndexOf(const CString& code) const {
  for (int i = 0; i < LanguageCount(); ++i) {
    if (m_state.nameLanguages[static_cast<size_t>(i)].CompareNoCase(code) == 0) return i;
  }
  return -1;
}

void CLocalizeModel::ReadCurrentAndDefaultTexts() {
  const int current = m_state.currentLanguage.IsEmpty() ? -1 : IndexOf(m_state.currentLanguage);
  const int all = IndexOf(kAllLanguages);
  m_currentName = NameAt(current);
  m_currentToolTip = ToolTipAt(current);
  m_defaultName = NameAt(all);
  m_defaultToolTip = ToolTipAt(all);
}

CString CLocalizeModel::LanguageAt(int index) const { return At(m_state.nameLanguages, index); }
CString CLocalizeModel::NameAt(int index) const { return At(m_state.names, index); }
CString CLocalizeModel::ToolTipAt(int index) const { return At(m_state.toolTips, index); }

// A language with an empty name does not qualify, even if it has a tab. The result is -1 when
// neither the current language nor the entry for all languages has a name, although other
// languages may have one.
int CLocalizeModel::StartTab() const {
  if (!m_currentName.IsEmpty()) return IndexOf(m_state.currentLanguage);
  if (!m_defaultName.IsEmpty()) return IndexOf(kAllLanguages);
  return -1;
}

std::vector<CString> CLocalizeModel::GetLanguagesNotYetLocalized() const {
  std::vector<CString> offered;
  for (const CString& code : m_state.allLanguages) {
    if (IndexOf(code) < 0) offered.push_back(code);
  }
  return offered;
}

// Returns the index of the new last entry, or -1 for an empty code or one already listed, ignoring
// case. The texts start out empty.
int CLocalizeModel::AddLanguage(const CString& code) {
  if (code.IsEmpty() || IndexOf(code) >= 0) return -1;
  m_state.nameLanguages.push_back(code);
  m_state.names.emplace_back();
  if (m_state.toolTipsShown) {
    m_state.toolTipLanguages.push_back(code);
    m_state.toolTips.emplace_back();
  }
  SetLocalizationsMode();
  ReadCurrentAndDefaultTexts();
  return LanguageCount() - 1;
}

void CLocalizeModel::RemoveLanguage(int index) {
  if (index < 0 || index >= LanguageCount()) return;
  Erase(m_state.nameLanguages, index);
  Erase(m_state.names, index);
  // With tooltips off these two lists are empty, and Erase ignores an index beyond the end.
  Erase(m_state.toolTipLanguages, index);
  Erase(m_state.toolTips, index);
  ReadCurrentAndDefaultTexts();
}

void CLocalizeModel::RemoveAllLanguages() {
  while (LanguageCount() > 0) RemoveLanguage(0);
}

void CLocalizeModel::SetLocalizedName(int index, const CString& name) {
  if (index < 0 || index >= LanguageCount()) return;
  m_state.names[static_cast<size_t>(index)] = name;
  // A tooltip does not outlive its name. The check of toolTipsShown is also what keeps the index
  // valid, since the list is empty otherwise.
  if (name.IsEmpty() && m_state.toolTipsShown) m_state.toolTips[static_cast<size_t>(index)].Empty();
  ReadCurrentAndDefaultTexts();
}

void CLocalizeModel::SetLocalizedTooltip(int index, const CString& toolTip) {
  if (!m_state.toolTipsShown || index < 0 || index >= LanguageCount()) return;
  m_state.toolTips[static_cast<size_t>(index)] = toolTip;
  ReadCurrentAndDefaultTexts();
}

void CLocalizeModel::SetUserName(const CString& name) {
  m_state.userName = name;
  if (name.IsEmpty()) m_state.userToolTip.Empty();
}

void CLocalizeModel::SetUserToolTip(const CString& toolTip) {
  // With tooltips off, the user tooltip from the input is kept and comes back in the result,
  // unless the name is emptied or the definition removed.
  if (m_state.toolTipsShown) m_state.userToolTip = toolTip;
}

void CLocalizeModel::RemoveUserDefinition() {
  m_state.userName.Empty();
  m_state.userToolTip.Empty();
}

CLocalizeModel::ControlStates CLocalizeModel::States(const CString& nameEditText,
                                                     const CString& userNameEditText) const {
  ControlStates s{};
  const BOOL user = m_state.userDefinitionInUse;
  s.localizationsChecked = !user;
  s.userDefinitionChecked = user;
  s.toolTipsVisible = m_state.toolTipsShown;
  // The check marks and tooltip visibility are set before this return, so a read-only dialog still
  // shows which definition is in use.
  if (m_state.readOnly) return s;  // everything but OK and Cancel disabled
  const BOOL languages = LanguageCount() > 0;
  s.newButton = TRUE;
  s.removeButton = languages;
  s.removeAllButton = languages;
  s.localizationsInUseBox = TRUE;
  s.userDefinitionInUseBox = TRUE;
  s.nameEdit = !user && languages;
  // A tooltip needs a name: with localizations in use and one language, an empty name edit gives
  // FALSE here, and any text in it gives TRUE if tooltips are shown.
  s.toolTipEdit = s.nameEdit && m_state.toolTipsShown && !nameEditText.IsEmpty();
  s.userNameEdit = user;
  s.userToolTipEdit = user && m_state.toolTipsShown && !userNameEditText.IsEmpty();
  s.userRemoveButton = !m_state.userName.IsEmpty();
  return s;
}

LocalizeResult CLocalizeModel::Result(BOOL userDefinitionChecked) const {
  LocalizeResult r;
  // Taken from the caller's check box, not from the stored mode; everything else is copied from
  // the state.
  r.userDefinitionInUse = userDefinitionChecked;
  r.nameLanguages = m_state.nameLanguages;
  r.toolTipLanguages = m_state.toolTipLanguages;
  r.names = m_state.names;
  r.toolTips = m_state.toolTips;
  r.userName = m_state.userName;
  r.userToolTip = m_state.userToolTip;
  return r;
}
