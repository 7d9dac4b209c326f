/*
 * Drives a dialog whose controls unlock in stages: a file opens the object name, and a name opens
 * the value, style, size, topmost and OK. SetInitialValues only stores the command's fields, so it
 * has to run before DoModal; OnInitDialog writes them into the controls, and OnOK reads the
 * controls back into the out members. In between, the change handlers move from stage to stage
 * through NoFileRule and ShowToolFields. CheckLiteral stands before both uses of the value, the
 * script in OnValidate and the result in OnOK.
 */
#include "custom_commands/dialogs/CmdSelectVKEPLTool.h"

#include "custom_commands/dialogs/CustCmdFieldCheck.h"
#include "custom_commands/dialogs/KeplLiteral.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleVariant.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ComboBox.h"
#include "services/AppServices.h"

namespace {

constexpr int kFile = 1046;
constexpr int kSelectFile = 1036;
constexpr int kObjectName = 1048;
constexpr int kValue = 1047;
constexpr int kValidate = 1037;
constexpr int kSize = 1012;
constexpr int kModernStyle = 1104;
constexpr int kTopmost = 1105;
constexpr UINT kNotConnected = 165;
constexpr UINT kCodeValid = 33300;
constexpr UINT kCodeNotValid = 33301;
constexpr UINT kKeplErrorCode = 140;
constexpr UINT kOnlyLiterals = 64982;
constexpr UINT kFirstSize = 61769;
constexpr int kSizeCount = 5;

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSelectVKEPLTool, CFontModifierDialog)
  ON_BN_CLICKED(kSelectFile, &CCmdSelectVKEPLTool::OnSelectFile)
  ON_BN_CLICKED(kValidate, &CCmdSelectVKEPLTool::OnValidate)
  ON_EN_CHANGE(kFile, &CCmdSelectVKEPLTool::OnFileChange)
  ON_EN_CHANGE(kObjectName, &CCmdSelectVKEPLTool::OnObjectNameChange)
  ON_EN_CHANGE(kValue, &CCmdSelectVKEPLTool::OnValueChange)
END_MESSAGE_MAP()

CCmdSelectVKEPLTool::CCmdSelectVKEPLTool(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCmdSelectVKEPLTool::SetInitialValues(const CString& file, const CString& objectName, const CString& value,
                                           const CString& modernStyle, const CString& toolSize,
                                           const CString& pictureFolder, const CString& topmost, int viewOnly) {
  m_file = file;
  m_objectName = objectName;
  m_value = value;
  m_modernStyle = modernStyle;
  m_toolSize = toolSize;
  m_pictureFolder = pictureFolder;
  m_topmost = topmost;
  m_viewOnly = viewOnly;
}

std::vector<CString> CCmdSelectVKEPLTool::ToolSizeCaptions() {
  // The leading empty caption lets the user go back to no size; OnOK then returns an empty text.
  // The others come from consecutive text ids, 61769 for i = 0 up to 61773 for i = 4.
  std::vector<CString> captions{CString()};
  for (int i = 0; i < kSizeCount; ++i) captions.push_back(nls::Text(kFirstSize + static_cast<UINT>(i)));
  return captions;
}

void CCmdSelectVKEPLTool::FillToolSizes(CComboBox* combo, const CString& size) {
  if (!combo) return;
  for (const CString& caption : ToolSizeCaptions()) combo->AddString(caption);
  if (!size.IsEmpty()) combo->SelectString(-1, size);
}

void CCmdSelectVKEPLTool::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Puts the dialog in the state without a file. OnInitDialog passes TRUE to clear the field as
// well; OnFileChange passes FALSE, because the field is empty already.
void CCmdSelectVKEPLTool::NoFileRule(BOOL emptyFile) {
  Enable(kFile, TRUE);
  if (emptyFile) SetDlgItemText(kFile, u"");
  for (int id : {kObjectName, kValue}) {
    Enable(id, FALSE);
    SetDlgItemText(id, u"");
  }
  // This comes after the name is cleared: if that write raises a change notification,
  // OnObjectNameChange unchecks the box, and the check mark set here has to win.
  CheckDlgButton(kModernStyle, BST_CHECKED);
  Enable(kModernStyle, FALSE);
  Enable(kSize, FALSE);
  CheckDlgButton(kTopmost, BST_UNCHECKED);
  Enable(kTopmost, FALSE);
  Enable(IDOK, FALSE);
}

// writeFile copies m_file into its field, writeValues the command's other stored fields. With
// FALSE the controls keep what the user entered and only their enabling is worked out again.
void CCmdSelectVKEPLTool::ShowToolFields(BOOL writeFile, BOOL writeValues) {
  if (writeFile) {
    Enable(kFile, TRUE);
    SetDlgItemText(kFile, m_file);
  }
  Enable(kObjectName, TRUE);
  if (writeValues) SetDlgItemText(kObjectName, m_objectName);
  // The name is read from the control, not from m_objectName, so a typed name counts. If the file
  // changes while "Box" stands in the name field, named is TRUE and the later fields stay enabled.
  CString name;
  GetDlgItemText(kObjectName, name);
  const BOOL named = !name.IsEmpty();
  // The value and the style wait for a name, also when the command had none.
  if (writeValues && !m_objectName.IsEmpty()) {
    SetDlgItemText(kValue, m_value);
    CheckDlgButton(kModernStyle, m_modernStyle == u"1" ? BST_CHECKED : BST_UNCHECKED);
  }
  Enable(kValue, named);
  Enable(kModernStyle, named);
  Enable(kSize, named);
  if (writeValues && !m_toolSize.IsEmpty()) {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kSize))) combo->SelectString(-1, m_toolSize);
  }
  if (writeValues) CheckDlgButton(kTopmost, m_topmost == u"1" ? BST_CHECKED : BST_UNCHECKED);
  Enable(kTopmost, named);
  Enable(IDOK, named);
}

BOOL CCmdSelectVKEPLTool::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  // Viewing changes nothing, dropping included.
  if (!m_viewOnly) m_dropCarrier.RegisterDropTarget(this);
  FillToolSizes(static_cast<CComboBox*>(GetDlgItem(kSize)), m_toolSize);
  if (m_file.IsEmpty()) NoFileRule(TRUE);
  else ShowToolFields(TRUE, TRUE);
  OnValueChange();
  if (m_viewOnly) {
    // Runs last, since ShowToolFields and NoFileRule enable controls without looking at
    // m_viewOnly.
    for (int id : {kFile, kObjectName, kValue, static_cast<int>(IDOK), kSelectFile, kValidate, kModernStyle, kSize,
                   kTopmost}) {
      Enable(id, FALSE);
    }
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSelectVKEPLTool::OnFileChange() {
  if (m_viewOnly) return;
  CString file;
  GetDlgItemText(kFile, file);
  if (file.IsEmpty()) NoFileRule(FALSE);
  else ShowToolFields(FALSE, FALSE);
}

void CCmdSelectVKEPLTool::OnObjectNameChange() {
  if (m_viewOnly) return;
  CString name;
  GetDlgItemText(kObjectName, name);
  const BOOL named = !name.IsEmpty();
  // An emptied name takes the value and both check marks with it, so a new name starts without
  // them. The file and the selected size stay.
  if (!named) {
    SetDlgItemText(kValue, u"");
    CheckDlgButton(kModernStyle, BST_UNCHECKED);
    CheckDlgButton(kTopmost, BST_UNCHECKED);
  }
  for (int id : {kValue, kModernStyle, kSize, kTopmost, static_cast<int>(IDOK)}) Enable(id, named);
}

void CCmdSelectVKEPLTool::OnValueChange() {
  if (m_viewOnly) return;
  CString value;
  GetDlgItemText(kValue, value);
  Enable(kValidate, !value.IsEmpty());
}

void CCmdSelectVKEPLTool::OnSelectFile() {
  CSpecialFileDlg chooser(m_pictureFolder, CSpecialFileDlg::kSelect, CString(), CString(), GetVsoFilesFilter(), this);
  chooser.SetColorsAndFont(m_colorText, m_colorBackground, m_dialogFontObject);
  // The dialog's window can be gone by the time the chooser closes, so the handle is tested before
  // a control is touched.
  if (chooser.DoModal() != IDOK || !GetSafeHwnd()) return;
  // ShowToolFields writes the file field from m_file, so the chosen path has to be stored first.
  m_file = chooser.GetPathName();
  ShowToolFields(TRUE, FALSE);
}

BOOL CCmdSelectVKEPLTool::CheckLiteral(const CString& value) {
  // Only a literal goes into an expression, the validation's or the tool's: anything else could end the
  // list and run code of its own.
  if (IsKeplLiteralValue(value)) return TRUE;
  DoMessageBox(nls::Text(kCodeNotValid) + nls::Text(kOnlyLiterals), MB_OK | MB_ICONERROR);
  return FALSE;
}

void CCmdSelectVKEPLTool::OnValidate() {
  if (!IsUserLoggedIn()) {
    DoMessageBoxId(kNotConnected, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString value;
  GetDlgItemText(kValue, value);
  if (!CheckLiteral(value)) return;
  LONG status = 0;
  COleVariant result;
  CAppServices* app = GetAppServices();
  // A value of 5 is sent as "@a = LIST(x = 5)"; the text goes in as typed, which is why
  // CheckLiteral has to run first. Without the service, E_POINTER takes the same path as a failed
  // call.
  const HRESULT hr = app ? app->EvaluateScript(u"@a = LIST(x = " + value + u")", status, result) : E_POINTER;
  TRACE(u"CCmdSelectVKEPLTool::OnValidate, hr=%ld, status=%ld\n", static_cast<long>(hr), static_cast<long>(status));
  // Stricter than FAILED: a success code other than S_OK counts as a failure too. If both are set,
  // the message shows status and not hr.
  if (hr != S_OK || status != 0) {
    CString text = nls::Text(kCodeNotValid);
    if (status != 0) {
      text += CString::Formatted(u" (%s: %ld).", nls::Text(kKeplErrorCode), static_cast<long>(status));
    } else {
      text += CString::Formatted(u" (hr=%ld).", static_cast<long>(hr));
    }
    DoMessageBox(text, MB_OK | MB_ICONERROR);
    return;
  }
  DoMessageBoxId(kCodeValid, MB_OK | MB_ICONINFORMATION);
}

void CCmdSelectVKEPLTool::OnOK() {
  CString file;
  CString name;
  CString value;
  GetDlgItemText(kFile, file);
  GetDlgItemText(kObjectName, name);
  GetDlgItemText(kValue, value);
  // A refused field returns before anything is stored and before the base class OnOK runs, so the
  // user can correct the entry.
  if (!CheckCommandFields({file, name, value})) return;
  // No value is stored that the validation would refuse to evaluate.
  if (!value.IsEmpty() && !CheckLiteral(value)) return;
  m_fileOut = file;
  m_objectNameOut = name;
  m_valueOut = value;
  m_modernStyleOut = IsDlgButtonChecked(kModernStyle) == BST_CHECKED ? u"1" : u"0";
  m_topmostOut = IsDlgButtonChecked(kTopmost) == BST_CHECKED ? u"1" : u"0";
  m_toolSizeOut.Empty();
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kSize)); combo && combo->GetCurSel() >= 0) {
    combo->GetLBText(combo->GetCurSel(), m_toolSizeOut);
  }
  CFontModifierDialog::OnOK();
}
