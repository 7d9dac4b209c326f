#pragma once
// CLocalizeDlg: the modal "Localize" dialog (template 217). For one user item (a custom command, a custom
// toolbar, a custom note, a list display or a process display) the user edits the name, and optionally the
// tooltip, shown in each language (one tab per language) and a name and tooltip of the user's own that can
// replace them all; the two "In use" check boxes choose which of the two is in use. The dialog reads and
// writes no file: the caller hands it a LocalizeInput (SetLocalizeInputs), runs it and, after IDOK, takes the
// LocalizeResult (GetLocalizeResults). The rules live in CLocalizeModel; this class shows them.
//
// Enter in the name edit moves to the tooltip edit (the same in the user definition), Enter on an "In use"
// box chooses it; Enter elsewhere presses the default button. User-interface thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "layout/LocalizeModel.h"
#include "platform/ui/TabCtrl.h"

#include <functional>

class CSelectLangDlg;

class CLocalizeDlg : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 217;
  // Controls.
  static constexpr int kTabs = 1070;
  static constexpr int kNameEdit = 1023;
  static constexpr int kToolTipEdit = 1025;
  static constexpr int kNameLabel = 1079;
  static constexpr int kToolTipLabel = 1077;
  static constexpr int kNewButton = 1072;
  static constexpr int kRemoveButton = 1076;
  static constexpr int kRemoveAllButton = 1073;
  static constexpr int kLocalizationsInUseBox = 1075;
  static constexpr int kUserNameEdit = 1024;
  static constexpr int kUserToolTipEdit = 1026;
  static constexpr int kUserToolTipLabel = 1078;
  static constexpr int kUserRemoveButton = 1074;
  static constexpr int kUserDefinitionInUseBox = 1071;
  // Questions: remove the localization, remove all, remove the user definition.
  static constexpr UINT kRemoveQuestion = 60078;
  static constexpr UINT kRemoveAllQuestion = 60079;
  static constexpr UINT kRemoveUserQuestion = 60080;

  explicit CLocalizeDlg(CWnd* parent = nullptr);
  ~CLocalizeDlg() override;

  void SetLocalizeInputs(const LocalizeInput& input);
  void GetLocalizeResults(LocalizeResult& result) const { result = m_result; }
  const CLocalizeModel& Model() const { return m_model; }

  // Runs the Select Language dialog for New; DoModal unless a test puts its own in.
  std::function<INT_PTR(CSelectLangDlg&)> m_runSelectLanguage;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CTabCtrl m_tabs;

 protected:
  void OnNew();
  void OnRemove();
  void OnRemoveAll();
  void OnRemoveUserDefinition();
  void OnLocalizationsInUse();
  void OnUserDefinitionInUse();
  void OnTabSelChange(NMHDR* header, LRESULT* result);
  void OnNameKillFocus();
  void OnToolTipKillFocus();
  void OnUserNameKillFocus();
  void OnUserToolTipKillFocus();
  void OnNameChange();
  void OnUserNameChange();
  void OnNothing() {}

  DECLARE_MESSAGE_MAP()

 private:
  void LocalizeDialog();
  void BuildLanguageTabs();
  // Selects the tab the model starts with and shows its texts.
  void ShowStartTab();
  void ShowSelectedTabTexts();
  void ShowUserDefinition();
  // Stores the texts of the edits with the tab they were shown for.
  void CommitEdits();
  // Enables, shows and checks the controls as the model says.
  void ApplyStates();
  CString EditText(int id) const;
  void SetEditText(int id, const CString& text);
  BOOL Ask(UINT question);

  CLocalizeModel m_model;
  LocalizeResult m_result;
  // The tab whose texts the edits show (-1: none).
  int m_shownTab = -1;
  // Set while the dialog itself puts texts into the edits.
  bool m_settingTexts = false;
};
