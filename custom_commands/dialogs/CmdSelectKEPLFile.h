#pragma once
// CCmdSelectKEPLFile: "Specify KEPL File" (template 181), the dialog of a command that runs a script file,
// and a small file manager for that one file: "New File" creates "cmd_<yymmdd HHMMSS>.kepl" in the picture
// folder (or the configuration folder), "Edit File" opens the file in the script editor (creating it after
// asking when it is missing), "Delete File" deletes it. Edit and Delete work under the machine-wide mutex
// "mtxShadowKeplFile" (waiting at most 2000 ms; busy: "File is currently being edited."). Only a ".kepl" file
// inside the picture or configuration folder is ever deleted. The file field takes a dropped file.
//
//   CCmdSelectKEPLFile dialog(frame);
//   dialog.SetInitialValues(file, pictureFolder, configurationFolder, viewOnly);
//   if (dialog.DoModal() == IDOK) { dialog.m_fileOut }
//
// Files created or deleted stay so when the dialog is cancelled. UI thread only.

#include "custom_commands/dialogs/DropCEdit.h"
#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"

#include <initializer_list>

class CCmdSelectKEPLFile : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 181;
  static constexpr DWORD kMutexWaitMilliseconds = 2000;
  explicit CCmdSelectKEPLFile(CWnd* parent = nullptr);

  // The command's file (field 1), the picture folder (chooser and new files), the configuration folder (new
  // files when the picture folder is empty; ends with a backslash) and whether the command is only shown.
  void SetInitialValues(const CString& file, const CString& pictureFolder, const CString& configurationFolder,
                        int viewOnly);

  // Result, valid after IDOK: the file field's text.
  CString m_fileOut;

  // Opens a script file in the editor: the machine's editor setting (HKLM "SOFTWARE\Kelvane\Skylet", value
  // "KeplEditor") through the main window's shell-open message, with the file's path as one quoted argument;
  // without that setting the desktop's own opener, which opens documents only (a file with the execute bit
  // is refused, with a message, as is a file it cannot open). FALSE when there is no main window, the path
  // holds a double quote or the opener refused.
  static BOOL LaunchKeplEditor(const CString& path);
  // The name "New File" gives now: "<picture folder>\cmd_yymmdd HHMMSS.kepl" (or the configuration folder).
  CString NewFileName() const;
  // TRUE when the file exists and lies inside one of the folders (links resolved, so ".." and symbolic links
  // cannot lead out of them); empty folders and folders that do not exist are skipped.
  static BOOL IsFileInFolders(const CString& path, std::initializer_list<CString> folders);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnSelectFile();
  void OnEditFile();
  void OnNewFile();
  void OnDeleteFile();
  void OnFileChange();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable(int id, BOOL enable);
  void ShowCurrentFile();
  // An existing file the missing `path` may stand for (same path under this installation, or a reference
  // resolved to a full path); empty when none.
  CString FindAlternative(const CString& path) const;
  // The file may be deleted from here: a ".kepl" file inside the picture or the configuration folder.
  BOOL IsDeletable(const CString& path) const;
  // The script files' mutex, or a box that says why `notDone` (what the operator asked for did not happen).
  BOOL AcquireMutex(const char16_t* notDone);
  void ReleaseMutex();

  CString m_currentFile;
  CString m_pictureFolder;
  CString m_configurationFolder;
  int m_viewOnly = 0;
  CDropCEdit m_dropCarrier;
};
