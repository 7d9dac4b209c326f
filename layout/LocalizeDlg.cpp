/*
 * Connects the controls of the localization dialog to a CLocalizeModel, which holds the texts and
 * decides what is enabled. Tab indexes are model indexes, and m_shownTab remembers which language
 * the edits currently belong to. Edits flow into the model when they lose focus and through
 * CommitEdits, which has to run before the shown tab or the language list changes. After a change
 * to the model the handlers show the texts again where needed, then call ApplyStates, which reads
 * the edits and so comes last. OnOK copies the model into m_result for the caller to collect.
 */
#include "layout/LocalizeDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/SelectLangDlg.h"
#include "platform/ui/MessageBox.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {
    {0, 63230},    {1188, 63231}, {1079, 63232}, {1077, 63233}, {1075, 63234}, {1189, 63235}, {1080, 63236},
    {1078, 63237}, {1071, 63238}, {1072, 63239}, {1076, 63240}, {1073, 63241}, {1074, 63242}, {IDOK, 63243},
    {IDCANCEL, 63244}};

}  // namespace

// The change handlers keep the enabled states in step while the user types; the kill-focus
// handlers store the finished text in the model.
BEGIN_MESSAGE_MAP(CLocalizeDlg, CFontModifierDialog)
  ON_BN_CLICKED(CLocalizeDlg::kNewButton, &CLocalizeDlg::OnNew)
  ON_BN_CLICKED(CLocalizeDlg::kRemoveButton, &CLocalizeDlg::OnRemove)
  ON_BN_CLICKED(CLocalizeDlg::kRemoveAllButton, &CLocalizeDlg::OnRemoveAll)
  ON_BN_CLICKED(CLocalizeDlg::kUserRemoveButton, &CLocalizeDlg::OnRemoveUserDefinition)
  ON_BN_CLICKED(CLocalizeDlg::kLocalizationsInUseBox, &CLocalizeDlg::OnLocalizationsInUse)
  ON_BN_CLICKED(CLocalizeDlg::kUserDefinitionInUseBox, &CLocalizeDlg::OnUserDefinitionInUse)
  ON_NOTIFY(TCN_SELCHANGE, CLocalizeDlg::kTabs, &CLocalizeDlg::OnTabSelChange)
  ON_EN_KILLFOCUS(CLocalizeDlg::kNameEdit, &CLocalizeDlg::OnNameKillFocus)
  ON_EN_KILLFOCUS(CLocalizeDlg::kToolTipEdit, &CLocalizeDlg::OnToolTipKillFocus)
  ON_EN_KILLFOCUS(CLocalizeDlg::kUserNameEdit, &CLocalizeDlg::OnUserNameKillFocus)
  ON_EN_KILLFOCUS(CLocalizeDlg::kUserToolTipEdit, &CLocalizeDlg::OnUserToolTipKillFocus)
  ON_EN_CHANGE(CLocalizeDlg::kNameEdit, &CLocalizeDlg::OnNameChange)
  ON_EN_CHANGE(CLocalizeDlg::kUserNameEdit, &CLocalizeDlg::OnUserNameChange)
  ON_EN_SETFOCUS(CLocalizeDlg::kNameEdit, &CLocalizeDlg::OnNothing)
  ON_EN_SETFOCUS(CLocalizeDlg::kToolTipEdit, &CLocalizeDlg::OnNothing)
  ON_EN_SETFOCUS(CLocalizeDlg::kUserNameEdit, &CLocalizeDlg::OnNothing)
  ON_EN_SETFOCUS(CLocalizeDlg::kUserToolTipEdit, &CLocalizeDlg::OnNothing)
END_MESSAGE_MAP()

CLocalizeDlg::CLocalizeDlg(CWnd* parent) : CFontModifierDialog(IDD, kTabs, parent) {}

CLocalizeDlg::~CLocalizeDlg() = default;

void CLocalizeDlg::SetLocalizeInputs(const LocalizeInput& input) { m_model.SetInput(input); }

void CLocalizeDlg::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kTabs, m_tabs);
}

// The base call comes first because its data exchange attaches m_tabs, which BuildLanguageTabs
// fills. The inputs must have been set by then, since SetLocalizeInputs itself updates no control.
BOOL CLocalizeDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  LocalizeDialog();
  BuildLanguageTabs();
  ShowStartTab();
  ShowUserDefinition();
  ApplyStates();
  return TRUE;
}

void CLocalizeDlg::LocalizeDialog() { CDialogLocalizer::Apply(*this, IDD, kTexts); }

// --- What the dialog shows ---

CString CLocalizeDlg::EditText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

// Setting the text of an edit sends EN_CHANGE before the call returns. The flag makes OnNameChange
// and OnUserNameChange ignore it, so only typing by the user triggers their clearing and state
// updates.
void CLocalizeDlg::SetEditText(int id, const CString& text) {
  m_settingTexts = true;
  SetDlgItemText(id, text);
  m_settingTexts = false;
}

// Tabs are inserted in model order, so that a tab index can be passed straight to NameAt,
// SetLocalizedName or RemoveLanguage.
void CLocalizeDlg::BuildLanguageTabs() {
  m_tabs.DeleteAllItems();
  for (int i = 0; i < m_model.LanguageCount(); ++i) m_tabs.InsertItem(i, m_model.LanguageAt(i));
}

void CLocalizeDlg::ShowStartTab() {
  const int start = m_model.StartTab();
  if (start >= 0) m_tabs.SetCurSel(start);
  // Read back from the control, because a start of -1 selects nothing here even though tabs may
  // exist. With no languages the value is -1, and the model then returns empty texts that clear
  // both edits.
  m_shownTab = m_model.LanguageCount() > 0 ? m_tabs.GetCurSel() : -1;
  ShowSelectedTabTexts();
  RedrawWindow();
}

void CLocalizeDlg::ShowSelectedTabTexts() {
  SetEditText(kNameEdit, m_model.NameAt(m_shownTab));
  SetEditText(kToolTipEdit, m_model.ToolTipAt(m_shownTab));
}

void CLocalizeDlg::ShowUserDefinition() {
  SetEditText(kUserNameEdit, m_model.State().userName);
  SetEditText(kUserToolTipEdit, m_model.State().userToolTip);
}

void CLocalizeDlg::ApplyStates() {
  // The live edit texts are passed instead of the stored names, as typing reaches the model only
  // later. The first letter typed into an empty name can thus enable its tooltip edit at once.
  const CLocalizeModel::ControlStates s = m_model.States(EditText(kNameEdit), EditText(kUserNameEdit));
  auto enable = [this](int id, BOOL on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  auto show = [this](int id, BOOL on) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  enable(kNameEdit, s.nameEdit);
  enable(kToolTipEdit, s.toolTipEdit);
  enable(kNewButton, s.newButton);
  enable(kRemoveButton, s.removeButton);
  enable(kRemoveAllButton, s.removeAllButton);
  enable(kLocalizationsInUseBox, s.localizationsInUseBox);
  enable(kUserNameEdit, s.userNameEdit);
  enable(kUserToolTipEdit, s.userToolTipEdit);
  enable(kUserRemoveButton, s.userRemoveButton);
  enable(kUserDefinitionInUseBox, s.userDefinitionInUseBox);
  for (const int id : {kToolTipEdit, kToolTipLabel, kUserToolTipEdit, kUserToolTipLabel}) show(id, s.toolTipsVisible);
  CheckDlgButton(kLocalizationsInUseBox, s.localizationsChecked ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kUserDefinitionInUseBox, s.userDefinitionChecked ? BST_CHECKED : BST_UNCHECKED);
}

// Writes to m_shownTab, so it must run while that index still matches the edits. The name goes
// first: storing an empty name clears the stored tooltip, and the tooltip edit then has the last
// word. A read-only dialog stores nothing.
void CLocalizeDlg::CommitEdits() {
  if (m_model.State().readOnly) return;
  if (m_shownTab >= 0) {
    m_model.SetLocalizedName(m_shownTab, EditText(kNameEdit));
    m_model.SetLocalizedTooltip(m_shownTab, EditText(kToolTipEdit));
  }
  m_model.SetUserName(EditText(kUserNameEdit));
  m_model.SetUserToolTip(EditText(kUserToolTipEdit));
}

BOOL CLocalizeDlg::Ask(UINT question) {
  return DoMessageBox(CNLSResourceLoader::LoadLocalizedString(question), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// --- Handlers ---

void CLocalizeDlg::OnTabSelChange(NMHDR*, LRESULT* result) {
  *result = 0;
  // The control has already moved to the new tab, but m_shownTab still names the old one. Going
  // from tab 0 to tab 2, this stores the edits under 0; after the next line they would overwrite
  // the texts of 2.
  CommitEdits();
  m_shownTab = m_tabs.GetCurSel();
  ShowSelectedTabTexts();
  ApplyStates();
}

void CLocalizeDlg::OnNameKillFocus() {
  if (m_model.State().readOnly || m_shownTab < 0) return;
  m_model.SetLocalizedName(m_shownTab, EditText(kNameEdit));
}

void CLocalizeDlg::OnToolTipKillFocus() {
  if (m_model.State().readOnly || m_shownTab < 0) return;
  m_model.SetLocalizedTooltip(m_shownTab, EditText(kToolTipEdit));
}

void CLocalizeDlg::OnUserNameKillFocus() {
  if (m_model.State().readOnly) return;
  m_model.SetUserName(EditText(kUserNameEdit));
  // Storing an empty name also clears the tooltip in the model, so both edits are filled again
  // from there.
  ShowUserDefinition();
  ApplyStates();
}

void CLocalizeDlg::OnUserToolTipKillFocus() {
  if (m_model.State().readOnly) return;
  m_model.SetUserToolTip(EditText(kUserToolTipEdit));
}

void CLocalizeDlg::OnNameChange() {
  if (m_settingTexts) return;
  // An emptied name takes its tooltip with it.
  if (EditText(kNameEdit).IsEmpty()) SetEditText(kToolTipEdit, CString());
  ApplyStates();
}

void CLocalizeDlg::OnUserNameChange() {
  if (m_settingTexts) return;
  if (EditText(kUserNameEdit).IsEmpty()) {
    SetEditText(kUserToolTipEdit, CString());
    // The model's tooltip is cleared right away here; for a localized name that waits until
    // SetLocalizedName stores the empty name.
    m_model.SetUserToolTip(CString());
  }
  ApplyStates();
}

void CLocalizeDlg::OnLocalizationsInUse() {
  m_model.SetLocalizationsMode();
  ApplyStates();
}

void CLocalizeDlg::OnUserDefinitionInUse() {
  m_model.SetUserDefinitionMode();
  ApplyStates();
}

void CLocalizeDlg::OnNew() {
  // Pending texts are saved first, because the edits are refilled from the model once the tabs are
  // rebuilt.
  CommitEdits();
  CSelectLangDlg select(this);
  select.m_offeredLanguages = m_model.GetLanguagesNotYetLocalized();
  select.SetModifiedFont(m_dialogFont, m_colorText);
  const INT_PTR answer = m_runSelectLanguage ? m_runSelectLanguage(select) : select.DoModal();
  if (answer != IDOK || select.m_chosenLanguage.IsEmpty()) return;
  // A result of -1 means the language was empty or already present; the tabs then stay as they
  // are.
  const int added = m_model.AddLanguage(select.m_chosenLanguage);
  if (added < 0) return;
  BuildLanguageTabs();
  ShowStartTab();
  // ShowStartTab prefers the current or the default language, so the new tab is selected
  // afterwards. SetCurSel sends no TCN_SELCHANGE, which is why m_shownTab and the texts are
  // updated by hand.
  m_tabs.SetCurSel(added);
  m_shownTab = added;
  ShowSelectedTabTexts();
  ApplyStates();
}

void CLocalizeDlg::OnRemove() {
  const int selected = m_tabs.GetCurSel();
  if (selected < 0 || !Ask(kRemoveQuestion)) return;
  // Must precede the removal, which shifts later languages down: with tab 1 of three removed, the
  // old tab 2 becomes 1 and would receive the removed language's texts.
  CommitEdits();
  m_model.RemoveLanguage(selected);
  BuildLanguageTabs();
  ShowStartTab();
  ApplyStates();
}

void CLocalizeDlg::OnRemoveAll() {
  if (!Ask(kRemoveAllQuestion)) return;
  m_model.RemoveAllLanguages();
  BuildLanguageTabs();
  ShowStartTab();
  ApplyStates();
}

void CLocalizeDlg::OnRemoveUserDefinition() {
  if (!Ask(kRemoveUserQuestion)) return;
  m_model.RemoveUserDefinition();
  // The edits still hold the removed texts, and the next CommitEdits would put them back into the
  // model if they were not refreshed.
  ShowUserDefinition();
  ApplyStates();
}

// Enter can press OK while an edit still has the focus, so its text is committed here before the
// result is copied. The base call ends the dialog and comes last. On Cancel m_result is not
// filled.
void CLocalizeDlg::OnOK() {
  CommitEdits();
  m_result = m_model.Result(IsDlgButtonChecked(kUserDefinitionInUseBox) == BST_CHECKED);
  CFontModifierDialog::OnOK();
}

BOOL CLocalizeDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return CFontModifierDialog::PreTranslateMessage(msg);
  // The key goes to the control that has the focus.
  CWnd* focus = msg->hwnd ? CWnd::FromHandle(msg->hwnd) : CWnd::GetFocus();
  // The id counts only if the focused window really is this dialog's own control of that id;
  // anything else becomes 0 and takes the default path.
  const int id = focus && GetDlgItem(focus->GetDlgCtrlID()) == focus ? focus->GetDlgCtrlID() : 0;
  const BOOL toolTips = m_model.State().toolTipsShown;
  switch (id) {
    case kNameEdit:
    case kUserNameEdit:
      if (toolTips) {
        if (CWnd* next = GetDlgItem(id == kNameEdit ? kToolTipEdit : kUserToolTipEdit)) next->SetFocus();
      }
      // Returning TRUE swallows the key. Enter in a name edit therefore never presses OK, even
      // when tooltips are off and the focus stays put.
      return TRUE;
    case kToolTipEdit:
    case kUserToolTipEdit:
      return TRUE;
    case kLocalizationsInUseBox:
      OnLocalizationsInUse();
      return TRUE;
    case kUserDefinitionInUseBox:
      OnUserDefinitionInUse();
      return TRUE;
    default:
      return CFontModifierDialog::PreTranslateMessage(msg);
  }
}
