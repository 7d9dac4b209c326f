#pragma once
// CCustCmdEditor: the work of CMainFrame::CustCmdManage on the tool being customized. It opens the dialog of
// one command kind (1 to 6) filled from the tool's "CMD:" entry, with the bar's dialog font, and after OK in
// edit mode writes the command back: an empty main field clears it, the visual tools always store their
// size, a script file inside the application's folders is handed over for shadowing, and a change of any
// field the kind compares removes the tool's own authorization. Viewing, Cancel or any other result store
// nothing. Lives for one message; UI thread only.
//
//   CCustCmdEditor(frame, viewOnly).Run(kCustCmdRunProgram);

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CCustCmdManager;
class CFontModifierDialog;
class CMainFrame;

class CCustCmdEditor {
 public:
  CCustCmdEditor(CMainFrame& frame, BOOL viewOnly);
  // Opens the dialog of the kind; other kinds do nothing.
  void Run(int kind);

  // The folders the base system keeps visual tools in (for their "tools.ini"), in its order; empty when the
  // evaluation fails or gives none.
  static std::vector<CString> QueryToolFolders();

 private:
  void OpenDisplay();
  void RunProgram();
  void RunKeplFile();
  void OpenVKeplTool();
  void SetAlarmIndicator();
  void OpenVKeplVso();

  // Shows the dialog; TRUE when it ended with OK and the command may be stored. Notes first whether the
  // tool has an authorization of its own.
  BOOL Confirmed(CFontModifierDialog& dialog);
  // Writes the command of the fields (the first is the main field: empty clears the command) and marks the
  // bar changed.
  void Store(int kind, std::vector<CString> fields);
  // "SGTS:" of the size caption, -1 for none.
  void StoreToolSize(const CString& caption);
  // Removes the tool's own authorization when it had one and a compared field changed.
  void Finish(BOOL changed);
  CCustCmdManager& Commands();

  CMainFrame& m_frame;
  BOOL m_viewOnly;
  BOOL m_ownAuthorization = FALSE;
  // Known while a user is logged in, else empty.
  CString m_appNumber;
  CString m_appHome;
  CString m_pictureFolder;
  CString m_installRoot;
  CString m_configurationFolder;
};
