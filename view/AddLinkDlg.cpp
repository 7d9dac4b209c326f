#include "view/AddLinkDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/FilePathGen.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowMessageMap.h"

namespace {

constexpr int kSelectFileButton = 1036;
constexpr UINT kNoLinkText = 338;
constexpr UINT kAllFilesFilter = 61758;

const CDialogLocalizer::Text kTexts[] = {{0, 63090}, {kSelectFileButton, 63091}, {IDOK, 63092}, {IDCANCEL, 63093}};

}  // namespace

BEGIN_MESSAGE_MAP(CAddLinkDlg, CFontModifierDialog)
  ON_EN_CHANGE(CAddLinkDlg::kEditId, &CAddLinkDlg::OnEditChange)
  ON_BN_CLICKED(kSelectFileButton, &CAddLinkDlg::OnSelectFile)
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

CAddLinkDlg::CAddLinkDlg() : CFontModifierDialog(IDD, 0, nullptr) {}

BOOL CAddLinkDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // A file dropped anywhere on the dialog becomes the link.
  ::DragAcceptFiles(GetSafeHwnd(), TRUE);
  SetDlgItemText(kEditId, m_link);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!m_link.IsEmpty());
  return TRUE;
}

void CAddLinkDlg::OnEditChange() {
  CString text;
  GetDlgItemText(kEditId, text);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!text.IsEmpty());
}

void CAddLinkDlg::OnSelectFile() {
  platform::ui::FileChooserRequest request;
  request.owner = GetSafeHwnd();
  if (auto* layout = dynamic_cast<CLayoutHandling*>(AfxGetMainWnd())) {
    request.folder = layout->GetFilePathGen().GetPicSpecFolderPath(FALSE);
  }
  // The all-files filter named from its string ("All Files").
  request.filter = CString::Formatted(u"%s (*.*)|*.*||", nls::Text(kAllFilesFilter));
  request.textColor = m_colorText;
  request.backColor = m_colorBackground;
  request.font = m_dialogFontObject;
  CString chosen;
  m_chooserOpen = 1;
  const BOOL picked = platform::ui::ShowFileChooser(request, chosen);
  m_chooserOpen = 0;
  if (picked && GetSafeHwnd()) SetDlgItemText(kEditId, chosen);
}

void CAddLinkDlg::CloseFileChooser() { platform::ui::CloseFileChoosers(); }

void CAddLinkDlg::OnDropFiles(HDROP drop) {
  const UINT length = DragQueryFile(drop, 0, nullptr, 0);
  if (length > 0) {
    std::vector<char16_t> name(length + 1, u'\0');
    DragQueryFile(drop, 0, name.data(), length + 1);
    SetDlgItemText(kEditId, CString(name.data()));
  }
  DragFinish(drop);
}

BOOL CAddLinkDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnOK();
    return TRUE;
  }
  return CFontModifierDialog::PreTranslateMessage(msg);
}

void CAddLinkDlg::OnOK() {
  CString text;
  GetDlgItemText(kEditId, text);
  if (text.IsEmpty()) {
    AfxMessageBox(nls::Text(kNoLinkText), MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_link = text;
  CFontModifierDialog::OnOK();
}
