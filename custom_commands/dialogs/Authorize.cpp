/*
 * Runs a modal dialog that picks an authorization group and a level from two combo boxes. The
 * caller's inputs must be in place before the window exists, because OnInitDialog turns them into
 * list entries, a selection and the enabled state of the controls. OnOK reads the box texts back
 * into the outputs, while OnRemove ends the dialog without touching them. Both handlers test the
 * view-only flag themselves, so they don't depend on their buttons being off.
 */
#include "custom_commands/dialogs/Authorize.h"

#include "foundation/CommonUtils.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"

namespace {

constexpr UINT kLevelNotDefined = 1041;
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 5;

// Selects the first entry equal to `text` ignoring case; FALSE when there is none.
BOOL SelectIgnoringCase(CComboBox& box, const CString& text) {
  const int index = box.FindStringExact(-1, text);
  if (index == CB_ERR) return FALSE;
  box.SetCurSel(index);
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAuthorize, CFontModifierDialog)
  ON_BN_CLICKED(CAuthorize::kRemoveButton, &CAuthorize::OnRemove)
  ON_CBN_DROPDOWN(CAuthorize::kGroupBox, &CAuthorize::OnGroupDropDown)
  ON_CBN_DROPDOWN(CAuthorize::kLevelBox, &CAuthorize::OnLevelDropDown)
END_MESSAGE_MAP()

CAuthorize::CAuthorize(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CAuthorize::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  // The boxes are bound here, so OnInitDialog may fill them only after the base class's
  // OnInitDialog has run.
  DDX_Control(dx, kGroupBox, m_groupBox);
  DDX_Control(dx, kLevelBox, m_levelBox);
}

BOOL CAuthorize::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  const CDialogLocalizer::Text texts[] = {{0, 63100},    {1169, 63101}, {1170, 63102},
                                          {kRemoveButton, 63103}, {IDOK, 63104}, {IDCANCEL, 63105}};
  CDialogLocalizer::Apply(*this, IDD, texts);

  m_groupBox.ResetContent();
  for (const CString& group : m_groups) m_groupBox.AddString(group);
  // An empty or unlisted group falls back to GENERAL; the box stays blank only when GENERAL is not
  // in m_groups either.
  const CString wanted = m_currentGroup.IsEmpty() ? CString(u"GENERAL") : m_currentGroup;
  if (!SelectIgnoringCase(m_groupBox, wanted) && !SelectIgnoringCase(m_groupBox, u"GENERAL")) {
    m_groupBox.SetCurSel(-1);
    m_groupBox.SetWindowText(u"");
  }

  m_levelBox.ResetContent();
  for (int level = kLowestLevel; level <= kHighestLevel; ++level)
    m_levelBox.AddString(CCommonUtils::GetAuthLevelText(level));
  // The stored level must equal one of the six texts just added, apart from case. Any other leaves
  // the box blank, and OnOK refuses that until a level is chosen.
  if (m_currentLevel.IsEmpty() || !SelectIgnoringCase(m_levelBox, m_currentLevel)) {
    m_levelBox.SetCurSel(-1);
    m_levelBox.SetWindowText(u"");
  }

  const BOOL editable = !m_viewOnly;
  m_groupBox.EnableWindow(editable);
  m_levelBox.EnableWindow(editable);
  GetDlgItem(kRemoveButton)->EnableWindow(editable && !m_currentLevel.IsEmpty() && m_ownDefinition);
  GetDlgItem(IDOK)->EnableWindow(editable);
  GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
  return TRUE;
}

void CAuthorize::OnOK() {
  if (m_viewOnly) return;
  m_groupBox.GetWindowText(m_chosenGroup);
  m_levelBox.GetWindowText(m_chosenLevel);
  // Clearing the group too means a refused OK leaves no half-filled result.
  if (m_chosenLevel.IsEmpty()) {
    m_chosenGroup.Empty();
    DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kLevelNotDefined), MB_OK | MB_ICONERROR);
    return;
  }
  CFontModifierDialog::OnOK();
}

void CAuthorize::OnRemove() {
  if (m_viewOnly) return;
  EndDialog(static_cast<int>(kRemove));
}

void CAuthorize::OnGroupDropDown() { SetComboDroppedWidth(&m_groupBox); }
void CAuthorize::OnLevelDropDown() { SetComboDroppedWidth(&m_levelBox); }
