#pragma once
// The Localize dialog's data and rules, apart from its window: the names (and tooltips) of one user item per
// language, "*.*" standing for every language without an entry of its own, and the user's own name and
// tooltip that can replace them all. The two "In use" choices exclude each other: either the localizations
// or the user definition is in use. The dialog (CLocalizeDlg) shows this state and hands every edit to it;
// tests drive it without a window.
//
// Invariant: the name languages and the names have the same length; with tooltips shown the tooltip
// languages and tooltips have it too, position by position. Language codes compare without letter case.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

// What the caller hands the dialog before it runs.
struct LocalizeInput {
  std::vector<CString> allLanguages;  // the language loader's codes, in its order
  CString currentLanguage;
  std::vector<CString> nameLanguages;  // one per tab; "*.*" is the default
  std::vector<CString> toolTipLanguages;
  std::vector<CString> names;
  std::vector<CString> toolTips;
  CString userName;
  CString userToolTip;
  BOOL userDefinitionInUse = FALSE;
  BOOL toolTipsShown = FALSE;  // FALSE for items without tooltip: the tooltip lists stay empty
  BOOL readOnly = FALSE;
};

// What the dialog gives back after OK.
struct LocalizeResult {
  BOOL userDefinitionInUse = FALSE;
  std::vector<CString> nameLanguages;
  std::vector<CString> toolTipLanguages;
  std::vector<CString> names;
  std::vector<CString> toolTips;
  CString userName;
  CString userToolTip;
};

class CLocalizeModel {
 public:
  static constexpr const char16_t* kAllLanguages = u"*.*";

  // Which controls the dialog enables and shows, and how its two check boxes stand.
  struct ControlStates {
    BOOL nameEdit, toolTipEdit, newButton, removeButton, removeAllButton, localizationsInUseBox;
    BOOL userNameEdit, userToolTipEdit, userRemoveButton, userDefinitionInUseBox;
    BOOL toolTipsVisible;
    BOOL localizationsChecked, userDefinitionChecked;
  };

  // Takes the input; "*.*" joins the front of all languages when none of them is it.
  void SetInput(const LocalizeInput& input);
  const LocalizeInput& State() const { return m_state; }

  int LanguageCount() const { return static_cast<int>(m_state.nameLanguages.size()); }
  CString LanguageAt(int index) const;
  CString NameAt(int index) const;
  CString ToolTipAt(int index) const;
  // The tab to show first: the current language's when its name is not empty, else "*.*" when its name is
  // not empty, else -1 (the tab selected stays).
  int StartTab() const;
  // The name and tooltip of the current language and of "*.*", as last stored.
  CString CurrentName() const { return m_currentName; }
  CString CurrentToolTip() const { return m_currentToolTip; }
  CString DefaultName() const { return m_defaultName; }
  CString DefaultToolTip() const { return m_defaultToolTip; }

  // All languages not yet among the name languages, in the order of all languages.
  std::vector<CString> GetLanguagesNotYetLocalized() const;
  // Appends a language with empty texts and switches to the localizations; returns its tab, -1 when the
  // language is empty or already there.
  int AddLanguage(const CString& code);
  // Removes the language of the tab from every list; the copies of the current language or "*.*" empty.
  void RemoveLanguage(int index);
  void RemoveAllLanguages();
  // Stores the text as the name (tooltip) of the tab's language. An emptied name empties its tooltip too.
  void SetLocalizedName(int index, const CString& name);
  void SetLocalizedTooltip(int index, const CString& toolTip);
  // An emptied user name empties the user tooltip too.
  void SetUserName(const CString& name);
  void SetUserToolTip(const CString& toolTip);
  void RemoveUserDefinition();
  void SetLocalizationsMode() { m_state.userDefinitionInUse = FALSE; }
  void SetUserDefinitionMode() { m_state.userDefinitionInUse = TRUE; }

  // The states for the texts now in the name and user name edits.
  ControlStates States(const CString& nameEditText, const CString& userNameEditText) const;
  // The result of OK: the user-definition flag is the state of its check box.
  LocalizeResult Result(BOOL userDefinitionChecked) const;

 private:
  int IndexOf(const CString& code) const;
  void ReadCurrentAndDefaultTexts();

  LocalizeInput m_state;
  CString m_currentName, m_currentToolTip, m_defaultName, m_defaultToolTip;
};
