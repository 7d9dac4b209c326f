#include "view/SearchProcessGraphics.h"

#include "services/AppServices.h"
#include "services/MtxHandle.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "services/ShownView.h"

namespace {

enum : int {
  kNameEdit = 1023,
  kLnEdit = 1109,
  kIxEdit = 1115,
  kMatchAny = 1061,
  kMatchAll = 1062,
  kFindButton = 1108,
  kResetButton = 1113,
  kResultList = 1111,
  kShowButton = 1114,
  kZoomList = 1012,
  kConfigureButton = 1041,
};

const CDialogLocalizer::Text kTexts[] = {
    {0, 63345},          {1205, 63346},           {1203, 63347},      {1200, 63348},      {1201, 63349},
    {1202, 63350},       {kMatchAny, 63351},      {kMatchAll, 63352}, {1204, 63353},      {kFindButton, 63354},
    {kResetButton, 63355}, {kShowButton, 63356}, {kConfigureButton, 63357}, {IDOK, 63358}, {IDCANCEL, 63359}};

constexpr UINT kMaxText = 61767;

}  // namespace

BEGIN_MESSAGE_MAP(CSearchProcessGraphics, CFontModifierDialog)
  ON_BN_CLICKED(kFindButton, &CSearchProcessGraphics::OnFind)
  ON_BN_CLICKED(kResetButton, &CSearchProcessGraphics::OnReset)
  ON_BN_CLICKED(kShowButton, &CSearchProcessGraphics::OnShow)
  ON_BN_CLICKED(kConfigureButton, &CSearchProcessGraphics::OnConfigure)
  ON_BN_CLICKED(kMatchAny, &CSearchProcessGraphics::OnMatchAny)
  ON_BN_CLICKED(kMatchAll, &CSearchProcessGraphics::OnMatchAll)
  ON_EN_CHANGE(kNameEdit, &CSearchProcessGraphics::OnTextChanged)
  ON_EN_CHANGE(kLnEdit, &CSearchProcessGraphics::OnTextChanged)
  ON_EN_CHANGE(kIxEdit, &CSearchProcessGraphics::OnTextChanged)
  ON_LBN_DBLCLK(kResultList, &CSearchProcessGraphics::OnResultDblClk)
  ON_CBN_SELCHANGE(kZoomList, &CSearchProcessGraphics::OnZoomLevelChanged)
  ON_MESSAGE(CSearchProcessGraphics::kDestroyMessage, &CSearchProcessGraphics::OnDestroyRequest)
  ON_MESSAGE(WM_MOVE, &CSearchProcessGraphics::OnMoved)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSearchProcessGraphics::CSearchProcessGraphics(CWnd* owner)
    : CFontModifierDialog(IDD, 0, owner), m_owner(owner), m_customizeDlg(nullptr) {
  ClearLocateArguments();
}

CSearchProcessGraphics::~CSearchProcessGraphics() {
  m_results.clear();
  if (GetSafeHwnd()) DestroyWindow();
}

void CSearchProcessGraphics::SetSettings(CIniFileHandling* settings, CIniFileHandle* ini,
                                         const CString& defaultFile, const CString& applicationFile,
                                         const CString& userFile) {
  m_settings = settings;
  m_ini = ini;
  m_sDefaultIniFile = defaultFile;
  m_sApplicationIniFile = applicationFile;
  m_sUserIniFile = userFile;
}

void CSearchProcessGraphics::SetLocateArguments(int projectRight, int applicationRight, int userRight,
                                                const CString& objectName, const CString& ln, const CString& ix,
                                                int zoomLevel, int rowPreference, int matchAll, int findAtOnce) {
  m_iProjectRight = projectRight;
  m_iApplicationRight = applicationRight;
  m_iUserRight = userRight;
  m_sLocateName = objectName;
  m_sLocateLN = ln;
  m_sLocateIX = ix;
  m_iLocateZoomLevel = zoomLevel;
  m_iRowPreference = rowPreference == 0 ? -1 : rowPreference;
  m_iMatchAll = matchAll;
  m_iFindAtOnce = findAtOnce;
}

void CSearchProcessGraphics::ClearLocateArguments() {
  m_iProjectRight = m_iApplicationRight = m_iUserRight = 0;
  m_sLocateName.Empty();
  m_sLocateLN.Empty();
  m_sLocateIX.Empty();
  m_iLocateZoomLevel = -1;
  m_iRowPreference = -1;
  m_iMatchAll = 0;
  m_iFindAtOnce = 0;
}

// ---- preparing ----

BOOL CSearchProcessGraphics::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  LocalizeDialog();
  return TRUE;
}

void CSearchProcessGraphics::LocalizeDialog() { CDialogLocalizer::Apply(*this, IDD, kTexts); }

void CSearchProcessGraphics::InitLocateState() {
  m_customizeDlg.LoadOptions(m_settings);
  CCustomizeSearchPGDlg::Options& options = m_customizeDlg.m_options;
  if (options.zoomLevel > 5 && options.zoomLevel != CCustomizeSearchPGDlg::kMaxZoomLevel) options.zoomLevel = 3;
  GetWindowText(m_sInitialCaption);
  EnableControls({kConfigureButton}, m_iProjectRight != 0);
  FillZoomList(options.zoomLevel == -1 ? 3 : options.zoomLevel);
  CheckDlgButton(kMatchAny, BST_CHECKED);
  CheckDlgButton(kMatchAll, BST_UNCHECKED);
  if (!ApplyLocateArguments()) {
    EnableControls({kFindButton, kMatchAny, kMatchAll, kResultList, kZoomList, kShowButton}, FALSE);
  }
}

void CSearchProcessGraphics::FillZoomList(int level) {
  auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList));
  if (!zoom) return;
  if (zoom->GetCount() == 0) {
    for (long i = 1; i <= 5; ++i) zoom->AddString(CString::Formatted(u"%ld", i));
  }
  const CString max = CNLSResourceLoader::LoadLocalizedString(kMaxText);
  if (zoom->FindStringExact(-1, max) < 0) zoom->AddString(max);
  if (level == CCustomizeSearchPGDlg::kMaxZoomLevel) {
    zoom->SetCurSel(zoom->FindStringExact(-1, max));
  } else if (level >= 1 && level <= 5) {
    zoom->SetCurSel(level - 1);
  } else {
    zoom->SetCurSel(-1);
  }
}

// TRUE when a locate text was written into its edit.
BOOL CSearchProcessGraphics::ApplyLocateArguments() {
  BOOL written = FALSE;
  const std::pair<int, const CString*> texts[] = {
      {kNameEdit, &m_sLocateName}, {kLnEdit, &m_sLocateLN}, {kIxEdit, &m_sLocateIX}};
  for (const auto& text : texts) {
    if (text.second->IsEmpty()) continue;
    SetDlgItemText(text.first, *text.second);
    written = TRUE;
  }
  if (m_iLocateZoomLevel != -1) {
    if (auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList))) {
      zoom->SetCurSel(zoom->FindStringExact(-1, CString::Formatted(u"%d", m_iLocateZoomLevel)));
    }
  }
  CheckDlgButton(kMatchAll, m_iMatchAll ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kMatchAny, m_iMatchAll ? BST_UNCHECKED : BST_CHECKED);
  if (m_iFindAtOnce && written) {
    EnableControls({kFindButton, kMatchAny, kMatchAll}, TRUE);
    Search();
  }
  return written;
}

// ---- controls ----

CString CSearchProcessGraphics::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

BOOL CSearchProcessGraphics::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

void CSearchProcessGraphics::EnableControls(std::initializer_list<int> ids, BOOL enable) {
  for (const int id : ids) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CSearchProcessGraphics::EnableFindButtons() {
  const BOOL any = !ItemText(kNameEdit).IsEmpty() || !ItemText(kLnEdit).IsEmpty() || !ItemText(kIxEdit).IsEmpty();
  EnableControls({kFindButton, kMatchAny, kMatchAll}, any);
}

void CSearchProcessGraphics::OnTextChanged() { EnableFindButtons(); }

void CSearchProcessGraphics::OnMatchAny() { CheckDlgButton(kMatchAll, BST_UNCHECKED); }

void CSearchProcessGraphics::OnMatchAll() { CheckDlgButton(kMatchAny, BST_UNCHECKED); }

void CSearchProcessGraphics::OnFind() { Search(); }

void CSearchProcessGraphics::OnReset() {
  for (const int id : {kNameEdit, kLnEdit, kIxEdit}) SetDlgItemText(id, u"");
  if (auto* list = static_cast<CListBox*>(GetDlgItem(kResultList))) {
    list->ResetContent();
    SetListBoxHorizontalExtent(list);
  }
  m_results.clear();
  EnableControls({kFindButton, kMatchAny, kMatchAll, kResultList, kZoomList, kShowButton}, FALSE);
}

void CSearchProcessGraphics::OnShow() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kResultList));
  ShowResult(list ? list->GetCurSel() : -1, 0);
}

void CSearchProcessGraphics::OnResultDblClk() { OnShow(); }

void CSearchProcessGraphics::OnZoomLevelChanged() { OnShow(); }

void CSearchProcessGraphics::ShowFirstOrLastResult(BOOL first) { ShowResult(-1, first ? 1 : 2); }

BOOL CSearchProcessGraphics::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return CFontModifierDialog::PreTranslateMessage(msg);
  // Enter searches from the three edits and never closes the dialog.
  CWnd* focus = msg->hwnd ? CWnd::FromHandle(msg->hwnd) : CWnd::GetFocus();
  const int id = focus && focus->GetParent() == this ? focus->GetDlgCtrlID() : 0;
  if (id == kNameEdit || id == kLnEdit || id == kIxEdit) {
    if (CWnd* find = GetDlgItem(kFindButton)) find->SetFocus();
    Search();
  }
  return TRUE;
}

void CSearchProcessGraphics::OnOK() {
  RemoveHighlightObjects();
  ClearLocateArguments();
  CFontModifierDialog::OnOK();
}

void CSearchProcessGraphics::OnCancel() {
  RemoveHighlightObjects();
  ClearLocateArguments();
  CFontModifierDialog::OnCancel();
}

void CSearchProcessGraphics::OnDestroy() {
  RemoveHighlightObjects();
  ClearLocateArguments();
  CFontModifierDialog::OnDestroy();
}

LRESULT CSearchProcessGraphics::OnDestroyRequest(WPARAM, LPARAM) {
  DestroyWindow();
  return 1;
}

LRESULT CSearchProcessGraphics::OnMoved(WPARAM, LPARAM) {
  SendToOwner(kMovedMessage);
  return 0;
}

BOOL CSearchProcessGraphics::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_owner || !m_owner->GetSafeHwnd()) return FALSE;
  return ::SendMessage(m_owner->GetSafeHwnd(), message, wParam, lParam) != 0;
}

// ---- options ----

void CSearchProcessGraphics::OnConfigure() {
  if (m_dialogFont) m_customizeDlg.SetModifiedFont(m_dialogFont, m_colorText);
  m_customizeDlg.m_iProjectRight = m_iProjectRight;
  m_customizeDlg.m_sDefaultIniFile = m_sDefaultIniFile;
  const CCustomizeSearchPGDlg::Options before = m_customizeDlg.m_options;
  if (m_customizeDlg.DoModal() != IDOK || !m_ini) return;
  const CCustomizeSearchPGDlg::Options after = m_customizeDlg.m_options;
  if (!SendToOwner(kLockIniMessage)) {
    // Without the settings lock nothing is written; keep what the files still hold. A lock that could not even
    // be made (the session's folder of mutexes went bad) is told, with the folder and why.
    TRACE(u"CSearchProcessGraphics::OnConfigure(), settings lock not taken, nothing written\n");
    m_customizeDlg.m_options = before;
    const CString folderProblem = CMtxHandle::FolderProblemText(u"The search settings were not saved.");
    if (!folderProblem.IsEmpty()) AfxMessageBox(folderProblem, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  for (int key = 0; key < 7; ++key) {
    const CString value = CCustomizeSearchPGDlg::ValueText(after, key);
    if (value == CCustomizeSearchPGDlg::ValueText(before, key)) continue;
    m_ini->WriteIniString(CCustomizeSearchPGDlg::kSection, CCustomizeSearchPGDlg::kKeys[key], value,
                          m_sDefaultIniFile);
  }
  SendToOwner(kUnlockIniMessage);
  if (m_owner && m_owner->GetSafeHwnd()) {
    BSTR file = SysAllocString(m_sDefaultIniFile);
    BSTR section = SysAllocString(CCustomizeSearchPGDlg::kSection);
    ::SendMessage(m_owner->GetSafeHwnd(), kSyncTimeMessage, reinterpret_cast<WPARAM>(file),
                  reinterpret_cast<LPARAM>(section));
  }
  SendToOwner(kSyncIniMessage);
}

// ---- the owner's zoom ----

void CSearchProcessGraphics::ZoomViewToRequestedRect(WPARAM wParam) {
  BSTR text = reinterpret_cast<BSTR>(wParam);
  const CString rect(text);
  SysFreeString(text);
  LONG values[4] = {0, 0, 0, 0};
  int start = 0;
  for (int i = 0; i < 4; ++i) {
    const int comma = i < 3 ? rect.Find(u',', start) : rect.GetLength();
    if (comma < 0) return;
    values[i] = _wtol(rect.Mid(start, comma - start));
    start = comma + 1;
  }
  CAppServices* app = GetAppServices();
  IShownView* view = app ? app->GetShownView() : nullptr;
  if (!view) return;
  view->DoTheZooming(values[0], values[1], values[2], values[3], IShownView::kWorldCoordinates, 1);
}
