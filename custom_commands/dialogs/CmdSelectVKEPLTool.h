#pragma once
// CCmdSelectVKEPLTool: "Specify VKEPL Tool" from a file (template 182, texts as in the template in every
// language): a visual tool file (".vso", 1046), an object in it (1048), a custom attribute value (1047) that
// "Validate" has the base system check, the tool size (combo 1012), modern style (1104) and topmost (1105).
// Everything after the file waits for a file, and after the object name for a name. Validate is off while
// the value is empty and sends only a literal value (KeplLiteral.h); anything else is reported invalid
// without asking the base system. A dropped file lands in the file field, except when only viewing. A field
// holding a command-text marker ("@1" ... "@5", ";", "SGTS:") is refused on OK.
//
//   CCmdSelectVKEPLTool dialog(frame);
//   dialog.SetInitialValues(file, objectName, value, modernStyle, toolSize, pictureFolder, topmost, viewOnly);
//   if (dialog.DoModal() == IDOK) { m_fileOut, m_objectNameOut, m_valueOut, m_modernStyleOut ("1"/"0"),
//                                   m_toolSizeOut (the size's caption, empty for none), m_topmostOut }
//
// UI thread only.

#include "custom_commands/dialogs/DropCEdit.h"
#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"

#include <vector>

class CComboBox;

class CCmdSelectVKEPLTool : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 182;
  explicit CCmdSelectVKEPLTool(CWnd* parent = nullptr);

  // The command's fields ("1" checks modern style and topmost), the caption of the tool's size, the folder
  // the chooser opens in and whether the command is only shown.
  void SetInitialValues(const CString& file, const CString& objectName, const CString& value,
                        const CString& modernStyle, const CString& toolSize, const CString& pictureFolder,
                        const CString& topmost, int viewOnly);

  // Results, valid after IDOK.
  CString m_fileOut;
  CString m_objectNameOut;
  CString m_valueOut;
  CString m_modernStyleOut;
  CString m_toolSizeOut;
  CString m_topmostOut;

  // The captions combo 1012 offers in both visual tool dialogs: none, then sizes 0 to 4.
  static std::vector<CString> ToolSizeCaptions();
  // Fills a size combo and selects the first entry that begins with `size` (none for an empty size).
  static void FillToolSizes(CComboBox* combo, const CString& size);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnSelectFile();
  void OnValidate();
  void OnFileChange();
  void OnObjectNameChange();
  void OnValueChange();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable(int id, BOOL enable);
  // TRUE for a literal value (KeplLiteral.h); otherwise says why the value is refused.
  BOOL CheckLiteral(const CString& value);
  void NoFileRule(BOOL emptyFile);
  void ShowToolFields(BOOL writeFile, BOOL writeValues);

  CString m_file;
  CString m_objectName;
  CString m_value;
  CString m_modernStyle;
  CString m_toolSize;
  CString m_pictureFolder;
  CString m_topmost;
  int m_viewOnly = 0;
  CDropCEdit m_dropCarrier;
};
