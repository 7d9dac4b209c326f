/*
 * Keeps the link being edited in the dialog's edit box; m_link is only its start value and its
 * result. OnInitDialog copies m_link into the box, OnSelectFile overwrites the box with a chosen
 * path, and OnOK copies the text back. The OK button is enabled while there is text, judged first
 * from m_link and then on each edit change. File choosing and drops need a main window that offers
 * CFrameServices; without one those steps are skipped and typing still works.
 */
#include "view/AddLinkDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/FilePathGen.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowMessageMap.h"
#include "services/FrameServices.h"

namespace {

constexpr int kSelectFileButton = 1036;
constexpr UINT kNoLinkText = 338;

CFrameServices* Frame() { return dynamic_cast<CFrameServices*>(AfxGetMainWnd()); }

const CDialogLocalizer::Text kTexts[] = {{0, 63090}, {kSelectFileButton, 63091}, {IDOK, 63092}, {IDCANCEL, 63093}};

}  // namespace

BEGIN_MESSAGE_MAP(CAddLinkDlg, CFontModifierDialog)
  ON_EN_CHANGE(CAddLinkDlg::kEditId, &CAddLinkDlg::OnEditChange)
  ON_BN_CLICKED(kSelectFileButton, &CAddLinkDlg::OnSelectFile)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAddLinkDlg::CAddLinkDlg() : CFontModifierDialog(IDD, 0, nullptr) {}

CAddLinkDlg::~CAddLinkDlg() = default;

BOOL CAddLinkDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // A file or text dropped anywhere on the dialog becomes the link.
  if (CFrameServices* frame = Frame()) m_dropTarget = frame->RegisterEditDropTarget(*this);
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
  CFrameServices* frame = Frame();
  if (!frame) return;
  CString folder;
  if (auto* layout = dynamic_cast<CLayoutHandling*>(AfxGetMainWnd())) {
    folder = layout->GetFilePathGen().GetPicSpecFolderPath(FALSE);
  }
  CString chosen;
  m_chooserOpen = 1;
  const INT_PTR picked =
      frame->ShowSpecialFileDlg(folder, 1, CString(), CString(), frame->GetAllFilesFilter(), FALSE, this, chosen);
  m_chooserOpen = 0;
  // The dialog's window may be gone by the time the chooser returns, so the path is written only
  // while a handle exists.
  if (picked == IDOK && GetSafeHwnd()) SetDlgItemText(kEditId, chosen);
}

void CAddLinkDlg::CloseFileChooser() {
  if (CFrameServices* frame = Frame()) frame->CloseSpecialFileDlg();
}

void CAddLinkDlg::OnDestroy() {
  m_dropTarget.reset();
  CFontModifierDialog::OnDestroy();
}

// Return is taken here whichever control has the focus, even Cancel, and goes straight to OnOK.
// That bypasses the disabled OK button, which is why OnOK tests for empty text itself.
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
