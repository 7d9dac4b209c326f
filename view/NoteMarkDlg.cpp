#include "view/NoteMarkDlg.h"

#include "foundation/CommonUtils.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/IniFileHandle.h"
#include "foundation/IniFileHandling.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/Bstr.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "protocol/WindowMessages.h"
#include "services/AppServices.h"
#include "services/MtxHandle.h"
#include "view/ColorSelect.h"
#include "view/CorvaneView.h"
#include "view/CustomizeNoteMarkerDlg.h"
#include "view/NoteMarkerText.h"

namespace {

enum : int {
  kTextEdit = 1023,
  kColorButton = 1038,
  kLinksButton = 1037,
  kConfigureButton = 1041,
  kDeleteButton = 1025,
  kHelpButton = 1017,
};
constexpr UINT kRemoveNoteQuestion = 334;

const CDialogLocalizer::Text kTexts[] = {{0, 63270},           {kColorButton, 63271}, {kLinksButton, 63272},
                                         {kConfigureButton, 63273}, {kDeleteButton, 63274}, {IDOK, 63275},
                                         {IDCANCEL, 63276},    {kHelpButton, 63277}};

CLayoutHandling* MainLayout() { return dynamic_cast<CLayoutHandling*>(AfxGetMainWnd()); }

void Show(CWnd* control, BOOL show) {
  if (control) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* control, BOOL enable) {
  if (control) control->EnableWindow(enable);
}

}  // namespace

const char16_t* const CNoteMarkDlg::kLinksSection = u"CUSTOMNOTEMARKERDLG";

BEGIN_MESSAGE_MAP(CNoteMarkDlg, CFontModifierDialog)
  ON_BN_CLICKED(kColorButton, &CNoteMarkDlg::OnColor)
  ON_BN_CLICKED(kLinksButton, &CNoteMarkDlg::OnLinks)
  ON_BN_CLICKED(kConfigureButton, &CNoteMarkDlg::OnConfigure)
  ON_BN_CLICKED(kDeleteButton, &CNoteMarkDlg::OnDelete)
  ON_BN_CLICKED(kHelpButton, &CNoteMarkDlg::OnHelp)
END_MESSAGE_MAP()

CNoteMarkDlg::CNoteMarkDlg() : CFontModifierDialog(IDD, 0, nullptr) {}

BOOL CNoteMarkDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  Show(GetDlgItem(kConfigureButton), m_mayConfigure != 0);
  ReadLinkSettings();
  if (!m_storedText.IsEmpty()) SetDlgItemText(kTextEdit, notetext::StoredToShown(m_storedText));
  Show(GetDlgItem(kColorButton), !m_customSymbol);
  if (m_readOnly) {
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(kTextEdit))) edit->SetReadOnly(TRUE);
    Enable(GetDlgItem(kDeleteButton), FALSE);
    Enable(GetDlgItem(IDOK), FALSE);
    Enable(GetDlgItem(kColorButton), FALSE);
    Enable(GetDlgItem(IDCANCEL), TRUE);
  }
  return TRUE;
}

void CNoteMarkDlg::ReadLinkSettings() {
  if (m_iniFileHandle == nullptr) return;
  m_linksEnabled = m_linksManipulate = 1;
  if (CLayoutHandling* layout = MainLayout()) {
    CIniFileHandling& settings = layout->GetIniFileHandling();
    const BOOL loggedIn = IsUserLoggedIn();
    auto on = [&](const char16_t* key) {
      return settings.GetIniValueUserAplGlobal(kLinksSection, key, FALSE, loggedIn, TRUE) == u"1" ? 1 : 0;
    };
    m_linksEnabled = on(u"EnableLinks");
    m_linksManipulate = on(u"EnableLinksManipulate");
  }
  if (GetSafeHwnd()) Show(GetDlgItem(kLinksButton), m_linksEnabled != 0);
}

void CNoteMarkDlg::OnOK() {
  CString shown;
  GetDlgItemText(kTextEdit, shown);
  m_editedText = notetext::ShownToStored(shown);
  CFontModifierDialog::OnOK();
}

void CNoteMarkDlg::OnColor() {
  CColorSelect colors(this);
  colors.SetModifiedFont(m_dialogFont, m_colorText);
  colors.m_initialIndex = m_colorIndex;
  colors.m_clutFile = m_clutFile;
  m_colorDialog = &colors;
  const INT_PTR result = colors.DoModal();
  m_colorDialog = nullptr;
  if (result != IDOK || colors.m_chosenIndex == -1) return;
  m_colorIndex = colors.m_chosenIndex;
  CCorvaneView* view = GetCorvaneView();
  if (!view) return;
  // Stored at once, whether the note dialog ends with OK or Cancel.
  const short index = static_cast<short>(m_colorIndex);
  if (view->ChangeNoteMarkerColorInfo(m_noteId, index)) view->WriteColoringNoteMarkerInfo(m_noteId, index);
}

void CNoteMarkDlg::OnLinks() {
  if (m_dialogFont) m_showLinks.SetModifiedFont(m_dialogFont, m_colorText);
  m_showLinks.m_readOnly = m_readOnly;
  m_showLinks.m_linksManipulate = m_linksManipulate;
  m_showLinks.DoModal();
}

void CNoteMarkDlg::OnConfigure() {
  CCustomizeNoteMarkerDlg customize(this);
  customize.SetModifiedFont(m_dialogFont, m_colorText);
  customize.m_linksEnabled = m_linksEnabled;
  customize.m_linksManipulate = m_linksManipulate;
  m_customizeDialog = &customize;
  const INT_PTR result = customize.DoModal();
  m_customizeDialog = nullptr;
  if (result != IDOK) return;
  CWnd* frame = AfxGetMainWnd();
  if (!frame || !frame->GetSafeHwnd() || !m_iniFileHandle) return;
  // The global default file is shared: written only while the frame holds the settings lock. A lock that
  // could not even be made (the session's folder of mutexes went bad) is told, with the folder and why.
  if (frame->SendMessage(wm::kLockIniFileWrite, 0, 0) == 0) {
    const CString folderProblem = CMtxHandle::FolderProblemText(u"The note settings were not saved.");
    if (!folderProblem.IsEmpty()) AfxMessageBox(folderProblem, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_iniFileHandle->WriteIniString(kLinksSection, u"EnableLinks", customize.m_chosenLinksEnabled ? u"1" : u"0",
                                  m_globalIniFile, FALSE);
  m_iniFileHandle->WriteIniString(kLinksSection, u"EnableLinksManipulate",
                                  customize.m_chosenLinksManipulate ? u"1" : u"0", m_globalIniFile, FALSE);
  frame->SendMessage(wm::kUnlockIniFileWrite, 0, 0);
  frame->SendMessage(wm::kSyncTime, reinterpret_cast<WPARAM>(SysAllocString(m_globalIniFile)),
                     reinterpret_cast<LPARAM>(SysAllocString(kLinksSection)));
  frame->SendMessage(wm::kSynchronizeIni, 0, 0);
  ReadLinkSettings();
}

void CNoteMarkDlg::OnDelete() {
  CCorvaneView* view = GetCorvaneView();
  if (!view) return;
  if (AfxMessageBox(nls::Text(kRemoveNoteQuestion), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  view->RemoveNoteMarker();
  EndDialog(kDeleted);
}

void CNoteMarkDlg::OnHelp() {
  if (CLayoutHandling* layout = MainLayout()) layout->GetCommonUtils().ShowDocumentation(CString());
}

void CNoteMarkDlg::CloseFromOutside() {
  CAddLinkDlg& addLink = m_showLinks.m_addLinkDlg;
  if (addLink.m_chooserOpen) addLink.CloseFileChooser();
  for (CDialog* dialog : {static_cast<CDialog*>(&addLink), static_cast<CDialog*>(&m_showLinks),
                          static_cast<CDialog*>(this)}) {
    if (!dialog->GetSafeHwnd()) continue;
    // Ends its modal loop with this code; a close message would end it as Cancel instead.
    dialog->EndDialog(kClosedFromOutside);
  }
}
