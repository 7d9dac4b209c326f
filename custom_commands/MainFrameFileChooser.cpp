// CMainFrame: the restricted file chooser and the drop target of the path fields, for the floors below the
// custom commands (the application's file choice, the note-link dialog).

#include "frame/MainFrame.h"

#include "custom_commands/dialogs/OleEditDropTarget.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/FileChooser.h"

namespace {

constexpr UINT kOnlyFromPictText = 64033;  // "Process Displays can be opened only from PICT folder."

}  // namespace

INT_PTR CMainFrame::ShowSpecialFileDlg(const CString& folder, int mode, const CString& title,
                                       const CString& fileName, const CString& filter, BOOL pictureFolderOnly,
                                       CWnd* owner, CString& path) {
  CSpecialFileDlg dialog(folder, mode, title, fileName, filter, owner ? owner : this);
  if (pictureFolderOnly) dialog.KeepInside(GetFilePathGen().GetPicSpecFolderPath(FALSE), nls::Text(kOnlyFromPictText));
  COLORREF textColor = platform::ui::FileChooserRequest::kKeepColor;
  COLORREF backColor = platform::ui::FileChooserRequest::kKeepColor;
  const CFont* font = GetDlgColorsAndFont(textColor, backColor);
  dialog.SetColorsAndFont(textColor, backColor, font);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) path = dialog.GetPathName();
  return result;
}

void CMainFrame::CloseSpecialFileDlg() { CSpecialFileDlg::CloseOpenDialog(); }

CString CMainFrame::GetAllFilesFilter() { return ::GetAllFilesFilter(); }

std::unique_ptr<COleDropTarget> CMainFrame::RegisterEditDropTarget(CWnd& dialog) {
  auto target = std::make_unique<COleEditDropTarget>();
  if (!target->Register(&dialog)) return nullptr;
  return target;
}
