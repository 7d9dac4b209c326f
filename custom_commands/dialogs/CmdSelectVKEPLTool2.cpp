/*
 * Lets the user name a tool by typing it or picking it from a list, and keeps the list selection
 * in step with the text. FillTools collects the names from the ini files into m_knownTools, from
 * which RebuildTools can restore the list box. Picking an entry only writes the name field; a
 * change of that field decides what is enabled and which entry is selected. OnOK takes the name
 * from the field alone, so a name missing from the list is accepted as well.
 */
#include "custom_commands/dialogs/CmdSelectVKEPLTool2.h"

#include "custom_commands/dialogs/CmdSelectVKEPLTool.h"
#include "custom_commands/dialogs/CustCmdFieldCheck.h"
#include "foundation/DialogLocalizer.h"
#include "platform/fs/FileApi.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"

#include <algorithm>

namespace {

constexpr int kToolName = 1053;
constexpr int kTools = 1052;
constexpr int kSize = 1012;
constexpr int kTopmost = 1105;

const CDialogLocalizer::Text kTexts[] = {{0, 63155},    {1177, 63156}, {1178, 63157}, {1176, 63158},
                                         {IDOK, 63159}, {IDCANCEL, 63160}, {kTopmost, 63161}};

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSelectVKEPLTool2, CFontModifierDialog)
  ON_EN_CHANGE(kToolName, &CCmdSelectVKEPLTool2::OnToolNameChange)
  ON_LBN_SELCHANGE(kTools, &CCmdSelectVKEPLTool2::OnToolSelected)
END_MESSAGE_MAP()

CCmdSelectVKEPLTool2::CCmdSelectVKEPLTool2(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCmdSelectVKEPLTool2::SetInitialValues(const CString& toolName, const CString& toolSize,
                                            const CString& topmost, const std::vector<CString>& toolFolders,
                                            int viewOnly) {
  m_toolName = toolName;
  m_toolSize = toolSize;
  m_topmost = topmost;
  m_toolFolders = toolFolders;
  m_viewOnly = viewOnly;
}

CListBox* CCmdSelectVKEPLTool2::Tools() const { return static_cast<CListBox*>(GetDlgItem(kTools)); }

void CCmdSelectVKEPLTool2::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Folders listing A, B and then B, C give A, B, C. Names are compared exactly as spelt, so two
// that differ in case both stay.
void CCmdSelectVKEPLTool2::FillTools() {
  // The folder is copied because a backslash may be added to it; m_toolFolders stays as given.
  for (CString folder : m_toolFolders) {
    if (folder.IsEmpty()) continue;
    if (folder.Right(1) != u"\\") folder += u"\\";
    const CString file = folder + u"tools.ini";
    if (!PathFileExists(file)) continue;
    for (const CString& name : m_iniFileHandle.GetIniSectionNameList(file)) {
      if (std::find(m_knownTools.begin(), m_knownTools.end(), name) != m_knownTools.end()) continue;
      m_knownTools.push_back(name);
      if (CListBox* tools = Tools()) tools->AddString(name);
    }
  }
  SetListBoxHorizontalExtent(Tools());
}

void CCmdSelectVKEPLTool2::RebuildTools() {
  CListBox* tools = Tools();
  if (!tools) return;
  tools->ResetContent();
  for (const CString& name : m_knownTools) tools->AddString(name);
  tools->SetCurSel(-1);
}

// Looks for the whole name, not a prefix: with only "Pump1" in the list, typing "Pump" selects
// nothing. RebuildTools then takes away a selection left from the previous text.
void CCmdSelectVKEPLTool2::SelectTool(const CString& name) {
  CListBox* tools = Tools();
  if (!tools) return;
  for (int i = 0; i < tools->GetCount(); ++i) {
    CString entry;
    // The index has to come from the list box, whose order need not be that of m_knownTools.
    tools->GetText(i, entry);
    if (entry == name) {
      tools->SetCurSel(i);
      return;
    }
  }
  RebuildTools();
}

BOOL CCmdSelectVKEPLTool2::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // Has to run before SelectTool, which searches the entries of the list box.
  FillTools();
  CCmdSelectVKEPLTool::FillToolSizes(static_cast<CComboBox*>(GetDlgItem(kSize)), m_toolSize);
  Enable(kToolName, TRUE);
  if (m_toolName.IsEmpty()) {
    SetDlgItemText(kToolName, u"");
    RebuildTools();
    Enable(kSize, FALSE);
    CheckDlgButton(kTopmost, BST_UNCHECKED);
    Enable(kTopmost, FALSE);
    Enable(IDOK, FALSE);
  } else {
    SetDlgItemText(kToolName, m_toolName);
    SelectTool(m_toolName);
    Enable(kSize, TRUE);
    CheckDlgButton(kTopmost, m_topmost == u"1" ? BST_CHECKED : BST_UNCHECKED);
    Enable(kTopmost, TRUE);
    Enable(IDOK, TRUE);
  }
  if (m_viewOnly) {
    for (int id : {kToolName, kTools, kSize, kTopmost, static_cast<int>(IDOK)}) Enable(id, FALSE);
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSelectVKEPLTool2::OnToolNameChange() {
  if (m_viewOnly) return;
  CString name;
  GetDlgItemText(kToolName, name);
  const BOOL named = !name.IsEmpty();
  Enable(IDOK, named);
  Enable(kSize, named);
  Enable(kTopmost, named);
  if (named) SelectTool(name);
  else RebuildTools();
}

void CCmdSelectVKEPLTool2::OnToolSelected() {
  CString name;
  // With nothing selected, name stays empty and the name field is cleared.
  if (CListBox* tools = Tools(); tools && tools->GetCurSel() >= 0) tools->GetText(tools->GetCurSel(), name);
  SetDlgItemText(kToolName, name);
}

void CCmdSelectVKEPLTool2::OnOK() {
  CString name;
  GetDlgItemText(kToolName, name);
  if (!CheckCommandFields({name})) return;
  m_toolNameOut = name;
  // Emptied first, so that a combo without a selection gives no size instead of an earlier one.
  m_toolSizeOut.Empty();
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kSize)); combo && combo->GetCurSel() >= 0) {
    combo->GetLBText(combo->GetCurSel(), m_toolSizeOut);
  }
  m_topmostOut = IsDlgButtonChecked(kTopmost) == BST_CHECKED ? u"1" : u"0";
  CFontModifierDialog::OnOK();
}
