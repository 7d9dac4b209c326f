/*
 * Lets the user pick a program, its arguments and a context flag for a command. SetInitialValues
 * stores the inputs, OnInitDialog shows them, and OnOK copies the controls to the output members.
 * In between, the executable field governs the rest: each change to it passes through
 * OnExecutableChange, which turns the other controls on or off. Both file buttons share ChooseFile
 * and write its path into their field.
 */
#include "custom_commands/dialogs/CmdSelectCmdLine.h"

#include "custom_commands/dialogs/CustCmdFieldCheck.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "foundation/DialogLocalizer.h"
#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"

namespace {

constexpr int kExecutable = 1044;
constexpr int kArguments = 1045;
constexpr int kSelectExecutable = 1047;
constexpr int kSelectArguments = 1037;
constexpr int kContextArgs = 1069;

const CDialogLocalizer::Text kTexts[] = {{0, 63120},    {1171, 63121},        {1172, 63122},
                                         {1069, 63123}, {kSelectExecutable, 63124}, {kSelectArguments, 63125},
                                         {IDOK, 63126}, {IDCANCEL, 63127}};

}  // namespace

BEGIN_MESSAGE_MAP(CCmdSelectCmdLine, CFontModifierDialog)
  ON_BN_CLICKED(kSelectExecutable, &CCmdSelectCmdLine::OnSelectExecutable)
  ON_BN_CLICKED(kSelectArguments, &CCmdSelectCmdLine::OnSelectArguments)
  ON_EN_CHANGE(kExecutable, &CCmdSelectCmdLine::OnExecutableChange)
END_MESSAGE_MAP()

CCmdSelectCmdLine::CCmdSelectCmdLine(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

// Only stores the values; it must run before DoModal, since OnInitDialog reads them once and later
// changes would not reach the controls.
void CCmdSelectCmdLine::SetInitialValues(const CString& executable, const CString& arguments,
                                         int provideContextArgs, const CString& chooserFolder, int viewOnly) {
  m_executable = executable;
  m_arguments = arguments;
  m_provideContextArgs = provideContextArgs;
  m_chooserFolder = chooserFolder;
  m_viewOnly = viewOnly;
}

void CCmdSelectCmdLine::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// The arguments, OK, the arguments' chooser and the context box; off also empties and unchecks.
void CCmdSelectCmdLine::EnableAllButExecutable(BOOL enable) {
  for (int id : {kArguments, static_cast<int>(IDOK), kSelectArguments, kContextArgs}) Enable(id, enable);
  // No arguments or context flag may outlive their program: deleting the last character of the
  // executable also wipes arguments already typed.
  if (!enable) {
    SetDlgItemText(kArguments, u"");
    CheckDlgButton(kContextArgs, BST_UNCHECKED);
  }
}

BOOL CCmdSelectCmdLine::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (!m_viewOnly) m_dropCarrier.RegisterDropTarget(this);
  if (m_executable.IsEmpty()) {
    EnableAllButExecutable(FALSE);
  } else {
    Enable(kExecutable, TRUE);
    SetDlgItemText(kExecutable, m_executable);
    EnableAllButExecutable(TRUE);
    SetDlgItemText(kArguments, m_arguments);
    CheckDlgButton(kContextArgs, m_provideContextArgs ? BST_CHECKED : BST_UNCHECKED);
  }
  // This comes last because the branches above turn controls on, whichever of them ran.
  if (m_viewOnly) {
    for (int id : {kExecutable, kArguments, static_cast<int>(IDOK), kSelectExecutable, kSelectArguments, kContextArgs}) {
      Enable(id, FALSE);
    }
    Enable(IDCANCEL, TRUE);
  }
  return TRUE;
}

void CCmdSelectCmdLine::OnExecutableChange() {
  // OnInitDialog's own SetDlgItemText can also lead here; in view-only mode that must not turn the
  // controls on again.
  if (m_viewOnly) return;
  CString executable;
  GetDlgItemText(kExecutable, executable);
  Enable(kExecutable, TRUE);
  EnableAllButExecutable(!executable.IsEmpty());
}

// An empty result stands for a cancelled choice, and both callers then leave their field as it is.
CString CCmdSelectCmdLine::ChooseFile(const CString& filter) {
  CSpecialFileDlg chooser(m_chooserFolder, CSpecialFileDlg::kSelect, CString(), CString(), filter, this);
  chooser.SetColorsAndFont(m_colorText, m_colorBackground, m_dialogFontObject);
  return chooser.DoModal() == IDOK ? chooser.GetPathName() : CString();
}

void CCmdSelectCmdLine::OnSelectExecutable() {
  const CString path = ChooseFile(GetExecutablesFilter());
  // The dialog's window can be gone by the time the modal chooser returns, and then there are no
  // controls left to write to.
  if (path.IsEmpty() || !GetSafeHwnd()) return;
  m_chosenExecutable = path;
  Enable(kExecutable, TRUE);
  SetDlgItemText(kExecutable, path);
  for (int id : {kArguments, static_cast<int>(IDOK), kSelectArguments, kContextArgs}) Enable(id, TRUE);
}

void CCmdSelectCmdLine::OnSelectArguments() {
  const CString path = ChooseFile(GetAllFilesFilter());
  if (path.IsEmpty() || !GetSafeHwnd()) return;
  m_chosenArgumentsFile = path;
  Enable(kArguments, TRUE);
  // The arguments are split into words when the program starts: a path with blanks stays one argument.
  SetDlgItemText(kArguments, platform::shell::QuoteArgument(path));
  Enable(IDOK, TRUE);
  Enable(kSelectArguments, TRUE);
}

void CCmdSelectCmdLine::OnOK() {
  CString executable;
  CString arguments;
  GetDlgItemText(kExecutable, executable);
  GetDlgItemText(kArguments, arguments);
  // A refused field returns before any output is written, so the dialog stays open and the output
  // members keep their former values.
  if (!CheckCommandFields({executable, arguments})) return;
  TRACE(u"CCmdSelectCmdLine::OnOK(%s)\n", executable);
  m_executableOut = executable;
  m_argumentsOut = arguments;
  m_provideContextArgsOut = IsDlgButtonChecked(kContextArgs) == BST_CHECKED ? 1 : 0;
  CFontModifierDialog::OnOK();
}
