/*
 * Moves display names between a box of available displays and an ordered box of chosen ones, for
 * the whole application or for one user. Input set beforehand is copied into the boxes at
 * start-up, and from then on the boxes themselves hold the edit until StoreSelection copies it
 * into the result fields. A change of scope or user first offers to save the list being left, then
 * posts a request whose answer refills the boxes through FillDisplayLists. CheckReadOnly ties the
 * rights to the controls, while m_modified marks an edit that has not been stored.
 */
#include "definitions/PGDisplayVisibility.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

enum : int {
  kAllList = 1118,
  kSelectedList = 1117,
  kAddButton = 1122,
  kAddAllButton = 1121,
  kRemoveButton = 1119,
  kRemoveAllButton = 1123,
  kUsersList = 1120,
  kApplyButton = 3,
  kUpButton = 1154,
  kDownButton = 1155,
  kAppRadio = 1061,
  kUserRadio = 1064,
};

const UINT kSaveQuestion = 61747;

// Pairs ids with text resources, for example 1061, the application radio button, with 63291; a
// control added to the template needs its own row to get a text from LocalizeDialog.
const CDialogLocalizer::Text kTexts[] = {
    {0, 63285},    {1191, 63286}, {1194, 63287}, {1195, 63288}, {1192, 63289}, {1193, 63290},
    {1061, 63291}, {1064, 63292}, {1122, 63293}, {1121, 63294}, {1119, 63295}, {1123, 63296},
    {1154, 63297}, {1155, 63298}, {1, 63299},    {2, 63300},    {3, 63301},
};

}  // namespace

// The dialog bases carry no class record of their own; the nearest one is the window's.
IMPLEMENT_DYNAMIC(CPGDisplayVisibility, CWnd)

BEGIN_MESSAGE_MAP(CPGDisplayVisibility, CFontModifierDialog)
  ON_BN_CLICKED(kAppRadio, &CPGDisplayVisibility::OnApplicationSpecific)
  ON_BN_CLICKED(kUserRadio, &CPGDisplayVisibility::OnUserSpecific)
  ON_LBN_SELCHANGE(kAllList, &CPGDisplayVisibility::OnAllSelChange)
  ON_LBN_SELCHANGE(kSelectedList, &CPGDisplayVisibility::OnSelectedSelChange)
  ON_LBN_SELCHANGE(kUsersList, &CPGDisplayVisibility::OnUsersSelChange)
  ON_BN_CLICKED(kAddButton, &CPGDisplayVisibility::OnAdd)
  ON_BN_CLICKED(kAddAllButton, &CPGDisplayVisibility::OnAddAll)
  ON_BN_CLICKED(kRemoveButton, &CPGDisplayVisibility::OnRemove)
  ON_BN_CLICKED(kRemoveAllButton, &CPGDisplayVisibility::OnRemoveAll)
  ON_BN_CLICKED(IDOK, &CPGDisplayVisibility::OnOkButton)
  ON_BN_CLICKED(IDCANCEL, &CPGDisplayVisibility::OnCancelButton)
  ON_BN_CLICKED(kApplyButton, &CPGDisplayVisibility::OnApply)
  ON_LBN_DBLCLK(kAllList, &CPGDisplayVisibility::OnAllDblClk)
  ON_LBN_DBLCLK(kSelectedList, &CPGDisplayVisibility::OnSelectedDblClk)
  ON_BN_CLICKED(kUpButton, &CPGDisplayVisibility::OnUp)
  ON_BN_CLICKED(kDownButton, &CPGDisplayVisibility::OnDown)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CPGDisplayVisibility::CPGDisplayVisibility(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CPGDisplayVisibility::~CPGDisplayVisibility() = default;

// Call this before the dialog is shown: it only replaces members, and the boxes are filled from
// them in OnInitDialog.
void CPGDisplayVisibility::SetDisplayData(BOOL canEditProject, BOOL canEditApplication, BOOL canEditUser,
                                          CString loggedInUser, std::vector<CString> userShortcuts,
                                          std::vector<CString> appShortcuts, std::vector<CString> allDisplays,
                                          std::vector<CString> users) {
  m_canEditProject = canEditProject;
  m_canEditApplication = canEditApplication;
  m_canEditUser = canEditUser;
  m_loggedInUser = loggedInUser;
  m_userShortcuts = std::move(userShortcuts);
  m_appShortcuts = std::move(appShortcuts);
  m_allDisplays = std::move(allDisplays);
  m_users = std::move(users);
}

// Attaches the member controls to their windows. The radio buttons and the Up and Down buttons
// have no member and are reached by id instead.
void CPGDisplayVisibility::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kAllList, m_allList);
  DDX_Control(dx, kSelectedList, m_selectedList);
  DDX_Control(dx, kAddButton, m_addButton);
  DDX_Control(dx, kAddAllButton, m_addAllButton);
  DDX_Control(dx, kRemoveButton, m_removeButton);
  DDX_Control(dx, kRemoveAllButton, m_removeAllButton);
  DDX_Control(dx, kUsersList, m_usersList);
  DDX_Control(dx, kApplyButton, m_applyButton);
}

BOOL CPGDisplayVisibility::PreTranslateMessage(MSG* msg) {
  // Enter neither presses OK nor closes the dialog.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CFontModifierDialog::PreTranslateMessage(msg);
}

BOOL CPGDisplayVisibility::OnInitDialog() {
  // The base call runs the data exchange that attaches the list boxes, so it must come before
  // InitDisplayLists touches them.
  CFontModifierDialog::OnInitDialog();
  LocalizeDialog();
  // Clears what an earlier showing of the same object left behind; the input from SetDisplayData
  // stays as it is.
  m_savedUserIndex = -1;
  m_modified = FALSE;
  m_currentUser.Empty();
  m_appScope = FALSE;
  m_resultUser.Empty();
  m_resultAppScope = FALSE;
  m_resultDisplays.clear();
  InitDisplayLists();
  return TRUE;
}

void CPGDisplayVisibility::LocalizeDialog() { CDialogLocalizer::Apply(*this, IDD, kTexts); }

// ---- helpers ----

CString CPGDisplayVisibility::TextAt(const CListBox& list, int index) {
  CString text;
  // An index outside the list, including the -1 that GetCurSel gives without a selection, yields
  // an empty string, and callers test for that instead of checking the index.
  if (index >= 0 && index < list.GetCount()) list.GetText(index, text);
  return text;
}

// Appends without clearing, so callers reset the box first. AddString obeys a sort style of the
// box, which InsertString would ignore.
void CPGDisplayVisibility::Fill(CListBox& list, const std::vector<CString>& entries) {
  for (const CString& entry : entries) list.AddString(entry);
}

CString CPGDisplayVisibility::SelectedUser() const { return TextAt(m_usersList, m_usersList.GetCurSel()); }

void CPGDisplayVisibility::EnableItem(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CPGDisplayVisibility::SetExtents() {
  SetListBoxHorizontalExtent(&m_allList);
  SetListBoxHorizontalExtent(&m_selectedList);
}

void CPGDisplayVisibility::PostToParent(UINT message, WPARAM wParam) {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : GetParent();
  if (!parent || !::PostMessage(parent->GetSafeHwnd(), message, wParam, 0)) {
    // A posted user name belongs to the receiver; when the post fails nobody will get it, so it is
    // freed here. The other messages carry no pointer.
    if (message == kFillMessage && wParam) SysFreeString(reinterpret_cast<BSTR>(wParam));
  }
}

// ---- initialisation ----

void CPGDisplayVisibility::InitDisplayLists() {
  m_usersList.ResetContent();
  Fill(m_usersList, m_users);
  if (!m_loggedInUser.IsEmpty()) {
    for (int i = 0; i < m_usersList.GetCount(); ++i) {
      // Matches by prefix, ignoring case: for the login "anna" the first four letters of "ANNA
      // Smith" are compared, and the first entry that fits is selected.
      if (TextAt(m_usersList, i).Left(m_loggedInUser.GetLength()).CompareNoCase(m_loggedInUser) != 0) continue;
      m_usersList.SetCurSel(i);
      break;
    }
    m_currentUser = m_loggedInUser;
  }
  if (!m_allDisplays.empty()) {
    m_allList.ResetContent();
    Fill(m_allList, m_allDisplays);
  }
  EnableItem(kAppRadio, TRUE);
  EnableItem(kUserRadio, TRUE);
  // A non-empty user list decides for user scope; otherwise the dialog opens in application scope,
  // even when both lists are empty.
  if (!m_userShortcuts.empty()) {
    m_selectedList.ResetContent();
    Fill(m_selectedList, m_userShortcuts);
    CheckDlgButton(kUserRadio, BST_CHECKED);
    CheckDlgButton(kAppRadio, BST_UNCHECKED);
    if (m_savedUserIndex != -1) m_usersList.SetCurSel(m_savedUserIndex);
    m_appScope = FALSE;
  } else {
    if (!m_appShortcuts.empty()) {
      m_selectedList.ResetContent();
      Fill(m_selectedList, m_appShortcuts);
    }
    CheckDlgButton(kAppRadio, BST_CHECKED);
    CheckDlgButton(kUserRadio, BST_UNCHECKED);
    ParkUsersList();
    m_appScope = TRUE;
  }
  // Needs both boxes filled, since it strikes from the left one whatever the other already holds.
  RemoveSelectedFromAll();
  SetExtents();
  SetListBoxHorizontalExtent(&m_usersList);
  CheckReadOnly();
  m_addButton.EnableWindow(FALSE);
  m_removeButton.EnableWindow(FALSE);
  m_applyButton.EnableWindow(FALSE);
  UpdateUpDownButtons();
}

// The project right opens every list. Without it the application list needs the application right,
// the logged-in user's own list needs the application or the user right, and another user's list
// stays read-only. With only m_canEditUser set, for example, just the own list can be edited.
BOOL CPGDisplayVisibility::CheckReadOnly() {
  BOOL readOnly = FALSE;
  if (m_canEditProject) {
    readOnly = FALSE;
  } else if (!GetDlgItem(kAppRadio)) {
    readOnly = TRUE;
  } else if (IsDlgButtonChecked(kAppRadio) == BST_CHECKED) {
    readOnly = !m_canEditApplication;
  } else if (SelectedUser().CompareNoCase(m_loggedInUser) == 0) {
    readOnly = !(m_canEditApplication || m_canEditUser);
  } else {
    readOnly = TRUE;
  }
  const BOOL editable = !readOnly;
  m_allList.EnableWindow(editable);
  m_selectedList.EnableWindow(editable);
  m_addAllButton.EnableWindow(editable);
  m_removeAllButton.EnableWindow(editable);
  return readOnly;
}

// With three entries, index 0 enables only Down, index 2 only Up, and index 1 both; without a
// selection (-1) both are off.
void CPGDisplayVisibility::UpdateUpDownButtons() {
  const int selected = m_selectedList.GetCurSel();
  const BOOL editable = !CheckReadOnly();
  EnableItem(kUpButton, editable && selected > 0);
  EnableItem(kDownButton, editable && selected >= 0 && selected < m_selectedList.GetCount() - 1);
}

// Walks backwards because DeleteString shifts the later entries down; going forwards would skip
// the entry after each deleted one.
void CPGDisplayVisibility::RemoveSelectedFromAll() {
  // Compared exactly: names that differ in letter case are different displays.
  for (int i = m_allList.GetCount() - 1; i >= 0; --i) {
    const CString text = TextAt(m_allList, i);
    for (int j = 0; j < m_selectedList.GetCount(); ++j) {
      if (TextAt(m_selectedList, j) != text) continue;
      m_allList.DeleteString(i);
      break;
    }
  }
}

// Remembers the selected user for OnUserSpecific, then clears and disables the box. Without a
// selection it returns at once, so a second call keeps the index saved by the first.
void CPGDisplayVisibility::ParkUsersList() {
  const int selected = m_usersList.GetCurSel();
  if (selected < 0) return;
  m_savedUserIndex = TextAt(m_usersList, selected).IsEmpty() ? -1 : selected;
  m_usersList.SetCurSel(-1);
  m_usersList.EnableWindow(FALSE);
}

// ---- moving entries ----

void CPGDisplayVisibility::EditDone() {
  // Deleting the selected entry leaves its box without a selection, so neither button has anything
  // to act on until the user selects again.
  m_addButton.EnableWindow(FALSE);
  m_removeButton.EnableWindow(FALSE);
  SetExtents();
  m_modified = TRUE;
  m_applyButton.EnableWindow(TRUE);
}

// The text is read before the deletion because the index then means another entry. With append the
// entry goes to the end, which preserves the user's order; otherwise AddString chooses the place.
void CPGDisplayVisibility::MoveEntry(CListBox& from, CListBox& to, BOOL append) {
  const int selected = from.GetCurSel();
  if (selected >= 0) {
    const CString text = TextAt(from, selected);
    from.DeleteString(selected);
    if (append) to.InsertString(-1, text);
    else to.AddString(text);
    EditDone();
  }
  UpdateUpDownButtons();
}

// Copies everything first and empties the source at the end, so the indexes stay valid during the
// loop. An empty source does not count as a modification.
void CPGDisplayVisibility::MoveAll(CListBox& from, CListBox& to) {
  const int count = from.GetCount();
  for (int i = 0; i < count; ++i) {
    if (&to == &m_selectedList) to.InsertString(-1, TextAt(from, i));
    else to.AddString(TextAt(from, i));
  }
  m_addButton.EnableWindow(FALSE);
  m_removeButton.EnableWindow(FALSE);
  SetExtents();
  if (count > 0 && !CheckReadOnly()) {
    m_modified = TRUE;
    m_applyButton.EnableWindow(TRUE);
  }
  from.ResetContent();
  UpdateUpDownButtons();
}

// The target is where the entry ends up after its removal: moving index 1 down deletes it, the
// next entry slides to 1, and inserting at 2 lands behind it. The selection follows, so repeated
// clicks keep moving the same entry.
void CPGDisplayVisibility::MoveSelected(int step) {
  const int selected = m_selectedList.GetCurSel();
  const int target = selected + step;
  if (selected < 0 || target < 0 || target >= m_selectedList.GetCount()) return;
  const CString text = TextAt(m_selectedList, selected);
  m_selectedList.DeleteString(selected);
  m_selectedList.InsertString(target, text);
  m_selectedList.SetCurSel(target);
  m_modified = TRUE;
  m_applyButton.EnableWindow(TRUE);
  UpdateUpDownButtons();
}

void CPGDisplayVisibility::OnAdd() { MoveEntry(m_allList, m_selectedList, TRUE); }
void CPGDisplayVisibility::OnAllDblClk() { OnAdd(); }
void CPGDisplayVisibility::OnRemove() { MoveEntry(m_selectedList, m_allList, FALSE); }
void CPGDisplayVisibility::OnSelectedDblClk() { OnRemove(); }
void CPGDisplayVisibility::OnAddAll() { MoveAll(m_allList, m_selectedList); }
void CPGDisplayVisibility::OnRemoveAll() { MoveAll(m_selectedList, m_allList); }
void CPGDisplayVisibility::OnUp() { MoveSelected(-1); }
void CPGDisplayVisibility::OnDown() { MoveSelected(1); }

void CPGDisplayVisibility::OnAllSelChange() {
  if (CheckReadOnly()) return;
  m_addButton.EnableWindow(!TextAt(m_allList, m_allList.GetCurSel()).IsEmpty());
}

void CPGDisplayVisibility::OnSelectedSelChange() {
  if (CheckReadOnly()) return;
  m_removeButton.EnableWindow(!TextAt(m_selectedList, m_selectedList.GetCurSel()).IsEmpty());
  UpdateUpDownButtons();
}

// ---- scope and user ----

void CPGDisplayVisibility::SavePrompt(BOOL useRememberedUser, BOOL useRememberedScope) {
  // CheckReadOnly stands first on purpose: it also sets the controls for the scope or user just
  // chosen, which is needed even when nothing was modified.
  if (CheckReadOnly() || !m_modified) return;
  if (DoMessageBoxId(kSaveQuestion, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
    StoreSelection(TRUE, useRememberedUser, useRememberedScope);
  // Cleared after No as well, because the requested list will replace the edited one.
  m_modified = FALSE;
  m_applyButton.EnableWindow(FALSE);
}

void CPGDisplayVisibility::OnApplicationSpecific() {
  ParkUsersList();
  // The radio button has already changed and the users box is cleared, so the list being left is
  // described by the remembered user and scope; m_appScope may change only afterwards.
  SavePrompt(TRUE, TRUE);
  m_appScope = TRUE;
  PostToParent(kFillMessage, 0);
}

void CPGDisplayVisibility::OnUserSpecific() {
  // Reselecting the user comes before SavePrompt, whose rights check reads the selection.
  if (m_savedUserIndex != -1) m_usersList.SetCurSel(m_savedUserIndex);
  SavePrompt(FALSE, TRUE);
  m_usersList.EnableWindow(TRUE);
  m_appScope = FALSE;
  m_currentUser = SelectedUser();
  PostToParent(kFillMessage, reinterpret_cast<WPARAM>(SysAllocString(m_currentUser)));
}

void CPGDisplayVisibility::OnUsersSelChange() {
  // The box already shows the new user. Going from A to B, m_currentUser is still A here, so a
  // saved list is stored for A.
  SavePrompt(TRUE, FALSE);
  m_currentUser = SelectedUser();
  PostToParent(kFillMessage, reinterpret_cast<WPARAM>(SysAllocString(m_currentUser)));
}

// Takes a snapshot of the chosen entries in box order. The flags select between the remembered
// state, for a list being left, and the current state of the controls.
void CPGDisplayVisibility::StoreSelection(BOOL post, BOOL useRememberedUser, BOOL useRememberedScope) {
  m_resultUser.Empty();
  m_resultAppScope = FALSE;
  m_resultDisplays.clear();
  if (useRememberedUser) m_resultUser = m_currentUser;
  else m_resultUser = SelectedUser();
  if (useRememberedScope) m_resultAppScope = m_appScope;
  else m_resultAppScope = GetDlgItem(kAppRadio) && IsDlgButtonChecked(kAppRadio) == BST_CHECKED;
  for (int i = 0; i < m_selectedList.GetCount(); ++i) m_resultDisplays.push_back(TextAt(m_selectedList, i));
  if (post) PostToParent(kStoreMessage, 0);
}

// ---- buttons ----

void CPGDisplayVisibility::OnApply() {
  StoreSelection(TRUE, FALSE, FALSE);
  m_modified = FALSE;
  m_applyButton.EnableWindow(FALSE);
}

void CPGDisplayVisibility::OnOkButton() {
  // Nothing is posted for storing here; m_modified stays set to tell the caller that the result
  // fields are filled.
  if (m_modified) StoreSelection(FALSE, FALSE, FALSE);
  PostToParent(kOkMessage, 0);
  OnOK();
}

void CPGDisplayVisibility::OnCancelButton() { OnCancel(); }

// Default dialog handling turns WM_CLOSE into a Cancel command, which leads to OnCancelButton.
void CPGDisplayVisibility::OnClose() { Default(); }

void CPGDisplayVisibility::FillDisplayLists(const std::vector<CString>& names) {
  // The left box lacks the names chosen in the previous scope, so it is rebuilt in full before the
  // new choice is struck from it.
  if (!m_allDisplays.empty()) {
    m_allList.ResetContent();
    Fill(m_allList, m_allDisplays);
  }
  m_selectedList.ResetContent();
  m_addButton.EnableWindow(FALSE);
  m_removeButton.EnableWindow(FALSE);
  if (!names.empty()) {
    for (const CString& name : names) m_selectedList.InsertString(-1, name);
    RemoveSelectedFromAll();
  }
  SetExtents();
}
