#pragma once
// CCmdSelectCmdLine: "Specify Command Line" (template 180), the dialog of a command that starts a program:
// the executable (1044), its arguments (1045) and whether the workplace adds its own context arguments
// (1069). Both fields take a dropped file (the one under the drop point) and have a "Select File..." button
// with the restricted chooser. OK is off while the executable is empty; a field holding a command-text
// marker ("@1" ... "@5", ";", "SGTS:") is refused with a message. View only: everything but Cancel is off
// and nothing can be dropped.
//
//   CCmdSelectCmdLine dialog(frame);
//   dialog.SetInitialValues(executable, arguments, provideContextArgs, pictureFolder, viewOnly);
//   if (dialog.DoModal() == IDOK) { dialog.m_executableOut, dialog.m_argumentsOut, dialog.m_provideContextArgsOut }
//
// UI thread only.

#include "custom_commands/dialogs/DropCEdit.h"
#include "foundation/FontModifierDialog.h"

class CCmdSelectCmdLine : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 180;
  explicit CCmdSelectCmdLine(CWnd* parent = nullptr);

  // The command's fields 1 to 3 (the flag 1 when field 3 is "1"), the folder both choosers open in, and
  // whether the command is only shown.
  void SetInitialValues(const CString& executable, const CString& arguments, int provideContextArgs,
                        const CString& chooserFolder, int viewOnly);

  // Results, valid after IDOK.
  CString m_executableOut;
  CString m_argumentsOut;
  int m_provideContextArgsOut = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnSelectExecutable();
  void OnSelectArguments();
  void OnExecutableChange();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable(int id, BOOL enable);
  void EnableAllButExecutable(BOOL enable);
  CString ChooseFile(const CString& filter);

  CString m_executable;
  CString m_arguments;
  int m_provideContextArgs = 0;
  CString m_chooserFolder;
  int m_viewOnly = 0;
  CString m_chosenExecutable;
  CString m_chosenArgumentsFile;
  CDropCEdit m_dropCarrier;
};
