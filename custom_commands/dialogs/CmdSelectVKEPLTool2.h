#pragma once
// CCmdSelectVKEPLTool2: "Specify VKEPL Tool" by name (template 187): the tool's name (1053), typed or taken
// from the predefined tools (list 1052: the section names of "tools.ini" in the given folders, in folder
// order, a name of an earlier folder not repeated), the tool size (combo 1012) and topmost (1105). OK is off
// while the name is empty; a name holding a command-text marker ("@1" ... "@5", ";", "SGTS:") is refused.
// No drops. View only: everything but Cancel is off.
//
//   CCmdSelectVKEPLTool2 dialog(frame);
//   dialog.SetInitialValues(toolName, toolSize, topmost, toolFolders, viewOnly);
//   if (dialog.DoModal() == IDOK) { m_toolNameOut, m_toolSizeOut (caption, empty for none), m_topmostOut }
//
// UI thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/IniFileHandle.h"

#include <vector>

class CListBox;

class CCmdSelectVKEPLTool2 : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 187;
  explicit CCmdSelectVKEPLTool2(CWnd* parent = nullptr);

  // The command's fields ("1" checks topmost), the caption of the tool's size, the folders searched for
  // "tools.ini" (in order; empty entries skipped) and whether the command is only shown.
  void SetInitialValues(const CString& toolName, const CString& toolSize, const CString& topmost,
                        const std::vector<CString>& toolFolders, int viewOnly);

  // Results, valid after IDOK.
  CString m_toolNameOut;
  CString m_toolSizeOut;
  CString m_topmostOut;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnToolNameChange();
  void OnToolSelected();
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* Tools() const;
  void Enable(int id, BOOL enable);
  void FillTools();
  // Rebuilds the list from the known tools, without a selection.
  void RebuildTools();
  void SelectTool(const CString& name);

  CString m_toolName;
  CString m_toolSize;
  CString m_topmost;
  std::vector<CString> m_toolFolders;
  int m_viewOnly = 0;
  std::vector<CString> m_knownTools;
  CIniFileHandle m_iniFileHandle;
};
