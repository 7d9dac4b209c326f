#include "view/ShowLinks.h"

#include "foundation/CommonUtils.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/PathMap.h"
#include "platform/shell/Shell.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "view/CorvaneView.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

enum : int { kList = 1038, kOpenButton = 1039, kAddButton = 1035, kRemoveButton = 1041 };
constexpr UINT kLinkMissingText = 335;
constexpr UINT kNoLinkSelectedText = 336;
constexpr UINT kRemoveLinkQuestion = 337;
constexpr UINT kLinkRefusedText = 339;

const CDialogLocalizer::Text kTexts[] = {
    {0, 63365}, {kOpenButton, 63366}, {kAddButton, 63367}, {kRemoveButton, 63368}, {IDCANCEL, 63369}};

// Files that run something when they are opened: programs, installers, links to programs and scripts.
constexpr std::array<const char*, 34> kProgramExtensions{
    "exe", "com", "bat", "cmd", "msi", "msp", "scr", "pif", "cpl", "hta", "reg", "lnk", "url", "vbs", "vbe", "js", "jse",
    "wsf", "wsh", "ps1", "psm1", "sh",  "bash", "csh", "ksh", "zsh", "py", "pyw", "pl",  "rb",  "php", "jar", "desktop",
    "kepl"};

CLayoutHandling* MainLayout() { return dynamic_cast<CLayoutHandling*>(AfxGetMainWnd()); }

bool IsDriveLetterPath(const QString& text) {
  return text.size() >= 3 && text[0].isLetter() && text[1] == u':' && (text[2] == u'\\' || text[2] == u'/');
}

void Enable(CWnd* control, BOOL enable) {
  if (control) control->EnableWindow(enable);
}

}  // namespace

BEGIN_MESSAGE_MAP(CShowLinks, CFontModifierDialog)
  ON_LBN_SELCHANGE(kList, &CShowLinks::OnSelChange)
  ON_LBN_DBLCLK(kList, &CShowLinks::OnOpen)
  ON_BN_CLICKED(kOpenButton, &CShowLinks::OnOpen)
  ON_BN_CLICKED(kAddButton, &CShowLinks::OnAdd)
  ON_BN_CLICKED(kRemoveButton, &CShowLinks::OnRemove)
END_MESSAGE_MAP()

CShowLinks::CShowLinks() : CFontModifierDialog(IDD, 0, nullptr) {}

CShowLinks::LinkKind CShowLinks::ClassifyLink(const CString& link) {
  const QString text = link.qstr().trimmed();
  if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? LinkKind::kWebAddress : LinkKind::kRefused;
  }
  if (!IsDriveLetterPath(text)) return LinkKind::kRefused;
  const QString suffix = QFileInfo(QString(text).replace(u'\\', u'/')).suffix().toLower();
  const bool program = std::any_of(kProgramExtensions.begin(), kProgramExtensions.end(),
                                   [&](const char* extension) { return suffix == QLatin1String(extension); });
  if (program) return LinkKind::kProgram;
  const QFileInfo native(platform::fs::ToNative(CString(text)));
  if (native.isFile() && native.isExecutable()) return LinkKind::kProgram;
  return LinkKind::kDocument;
}

BOOL CShowLinks::OpenLink(const CString& link) {
  const LinkKind kind = ClassifyLink(link);
  if (kind == LinkKind::kProgram || kind == LinkKind::kRefused) {
    TRACE(u"CShowLinks::OpenLink, refused %s\n", link);
    AfxMessageBox(nls::Text(kLinkRefusedText), MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  CString target = link;
  if (kind == LinkKind::kDocument && !QFileInfo::exists(platform::fs::ToNative(target))) {
    // A link written at another installation: the same file below this installation's root.
    CLayoutHandling* layout = MainLayout();
    target = layout ? layout->GetCommonUtils().ReplaceFileNameInst(link) : CString();
    if (target.IsEmpty() || !QFileInfo::exists(platform::fs::ToNative(target)) ||
        ClassifyLink(target) != LinkKind::kDocument) {
      AfxMessageBox(nls::Text(kLinkMissingText), MB_OK | MB_ICONINFORMATION);
      return FALSE;
    }
  }
  const int code = platform::shell::OpenWithDesktopOpener(target);
  if (code > 32) return TRUE;
  TRACE(u"CShowLinks::OpenLink, the desktop opener failed with %ld\n", static_cast<long>(code));
  const UINT message = code == ERROR_BAD_FORMAT ? kLinkRefusedText : CCommonUtils::ShellErrorStringId(code);
  if (message != 0) AfxMessageBox(target + u". " + nls::Text(message), MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

CListBox* CShowLinks::List() const { return static_cast<CListBox*>(GetDlgItem(kList)); }

BOOL CShowLinks::FillList() {
  CCorvaneView* view = GetCorvaneView();
  CListBox* list = List();
  if (!view || !list) return TRUE;
  list->ResetContent();
  const std::vector<CString> links = view->GetLinksArrFromNoteMarkerIniFile();
  if (links.empty()) return FALSE;
  // At their index: the list's sorted style must not reorder the stored links.
  for (std::size_t i = 0; i < links.size(); ++i) list->InsertString(static_cast<int>(i), links[i]);
  SetListBoxHorizontalExtent(list);
  Invalidate();
  return TRUE;
}

void CShowLinks::UpdateButtons() {
  if (m_readOnly) return;
  CListBox* list = List();
  const BOOL selected = list && list->GetCurSel() >= 0;
  Enable(GetDlgItem(kOpenButton), selected);
  Enable(GetDlgItem(kRemoveButton), selected);
}

void CShowLinks::EnableAfterFill(BOOL filled) {
  Enable(GetDlgItem(kOpenButton), filled);
  if (!m_readOnly) Enable(GetDlgItem(kRemoveButton), filled);
  UpdateButtons();
}

BOOL CShowLinks::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  for (const int id : {kAddButton, kRemoveButton}) {
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(m_linksManipulate ? SW_SHOW : SW_HIDE);
  }
  EnableAfterFill(FillList());
  if (m_readOnly) {
    Enable(GetDlgItem(kAddButton), FALSE);
    Enable(GetDlgItem(kRemoveButton), FALSE);
  }
  return TRUE;
}

void CShowLinks::OnSelChange() { UpdateButtons(); }

CString CShowLinks::SelectedLink() const {
  CListBox* list = List();
  CString link;
  const int selected = list ? list->GetCurSel() : -1;
  if (selected >= 0) list->GetText(selected, link);
  return link;
}

void CShowLinks::OnOpen() {
  CListBox* list = List();
  if (!list || list->GetCurSel() < 0) {
    AfxMessageBox(nls::Text(kNoLinkSelectedText), MB_OK | MB_ICONINFORMATION);
    return;
  }
  OpenLink(SelectedLink());
}

void CShowLinks::OnAdd() {
  if (m_readOnly) return;
  if (m_dialogFont) m_addLinkDlg.SetModifiedFont(m_dialogFont, m_colorText);
  if (m_addLinkDlg.DoModal() != IDOK) return;
  const CString link = m_addLinkDlg.m_link;
  m_addLinkDlg.m_link.Empty();
  if (!link.IsEmpty()) {
    if (CCorvaneView* view = GetCorvaneView()) view->AddNewLinkToNoteMarkerIniFile(link);
  }
  EnableAfterFill(FillList());
}

void CShowLinks::OnRemove() {
  if (m_readOnly) return;
  CListBox* list = List();
  if (!list || list->GetCurSel() < 0) {
    AfxMessageBox(nls::Text(kNoLinkSelectedText), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CString link = SelectedLink();
  CCorvaneView* view = GetCorvaneView();
  if (!view) return;
  if (AfxMessageBox(nls::Text(kRemoveLinkQuestion), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  view->RemoveLinkFromNoteMarkerIniFile(link);
  EnableAfterFill(FillList());
}
