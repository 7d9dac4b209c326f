/*
 * Runs the zoom area dialog: the tree shows the areas of one scope, and the buttons save, restore,
 * delete, rename or regroup them. The tab and the radio buttons give a scope, and the scope
 * routines turn it into calls on CZoomAreaDefs, which does the file work. Saving, filtering and
 * switching lists rebuild the tree through the refresh message, while delete, rename, drag and new
 * folder change the tree in place and write the matching keys. The tab flag and the remembered
 * list choice select one of four stored tree states, so a state has to be stored before either of
 * them changes. Rights and display file must be set before PrepareForShow, which brings radios,
 * buttons and drag flags into line.
 */
#include "definitions/ZoomHandling.h"

#include "services/AppServices.h"
#include "services/ShownView.h"
#include "definitions/ZoomAreaDefs.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

// The two save radios need neighbouring ids, because CheckRadioButton clears everything from the
// first id to the last. A number changed here must also change in kTexts, which repeats the ids as
// plain numbers.
enum : int {
  kTab = 1116,
  kNameEdit = 1023,
  kSaveButton = 5,
  kSaveAppRadio = 1063,
  kSaveUserRadio = 1064,
  kFilterEdit = 1139,
  kResetFilterButton = 98,
  kHiddenList = 1056,
  kTree = 1143,
  kRestoreButton = 4,
  kHiddenDeleteButton = 1058,
  kNewFolderButton = 1140,
  kRenameButton = 1142,
  kDeleteButton = 1144,
  kListAllRadio = 1060,
  kListAppRadio = 1061,
  kListUserRadio = 1062,
};

const UINT kOverwriteQuestion = 1035;
const UINT kDeleteAreaQuestion = 1036;
const UINT kNewFolderText = 62050;
const UINT kDeleteFolderQuestion = 62051;
const UINT kCaptionText = 62052;
const UINT kDuplicateNotice = 62053;
const UINT kSharedTab = 61742;
const UINT kTemporaryTab = 61743;
// Passed both when the visible rectangle is read for saving and when the view zooms back to it, so
// the two calls have to keep using the same value.
const LONG kWorld = 119;

// Pairs of control id and text id. The entry with 1063, for instance, belongs to kSaveAppRadio.
const CDialogLocalizer::Text kTexts[] = {
    {0, 63325},    {1197, 63326}, {1198, 63327}, {1145, 63328}, {1063, 63329}, {1064, 63330},
    {1199, 63331}, {1060, 63332}, {1061, 63333}, {1062, 63334}, {5, 63335},    {98, 63336},
    {4, 63337},    {1058, 63338}, {1140, 63339}, {1142, 63340}, {1144, 63341}, {2, 63342},
};

using nls::Text;

// Null without application services or without a shown view, so callers test the result before
// using it.
IShownView* View() {
  CAppServices* app = GetAppServices();
  return app ? app->GetShownView() : nullptr;
}

}  // namespace

// Both delete buttons lead to OnDelete. The refresh and item-moved entries are messages of the
// dialog and the tree, not control notifications.
BEGIN_MESSAGE_MAP(CZoomHandling, CFontModifierDialog)
  ON_MESSAGE(CZoomHandling::kRefreshMessage, &CZoomHandling::OnRefreshZoomAreaList)
  ON_MESSAGE(CGenTreeCtrl::kItemMovedMessage, &CZoomHandling::OnTreeItemMoved)
  ON_BN_CLICKED(kSaveButton, &CZoomHandling::OnSave)
  ON_BN_CLICKED(kRestoreButton, &CZoomHandling::OnRestore)
  ON_BN_CLICKED(kDeleteButton, &CZoomHandling::OnDelete)
  ON_BN_CLICKED(kHiddenDeleteButton, &CZoomHandling::OnDelete)
  ON_BN_CLICKED(kNewFolderButton, &CZoomHandling::OnNewFolder)
  ON_BN_CLICKED(kRenameButton, &CZoomHandling::OnRename)
  ON_BN_CLICKED(kResetFilterButton, &CZoomHandling::OnResetFilter)
  ON_EN_KILLFOCUS(kFilterEdit, &CZoomHandling::OnFilterKillFocus)
  ON_EN_CHANGE(kNameEdit, &CZoomHandling::OnNameChanged)
  ON_EN_CHANGE(kFilterEdit, &CZoomHandling::OnFilterChanged)
  ON_BN_CLICKED(kListAllRadio, &CZoomHandling::OnListAll)
  ON_BN_CLICKED(kListAppRadio, &CZoomHandling::OnListApplication)
  ON_BN_CLICKED(kListUserRadio, &CZoomHandling::OnListUser)
  ON_BN_CLICKED(kSaveAppRadio, &CZoomHandling::OnSaveApplication)
  ON_BN_CLICKED(kSaveUserRadio, &CZoomHandling::OnSaveUser)
  ON_NOTIFY(TCN_SELCHANGE, kTab, &CZoomHandling::OnTabChange)
  ON_NOTIFY(TVN_SELCHANGED, kTree, &CZoomHandling::OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, kTree, &CZoomHandling::OnTreeDblClk)
  ON_NOTIFY(TVN_ITEMEXPANDED, kTree, &CZoomHandling::OnTreeExpanded)
  ON_NOTIFY(NM_CLICK, kTree, &CZoomHandling::OnTreeNothing)
  ON_NOTIFY(TVN_DELETEITEM, kTree, &CZoomHandling::OnTreeNothing)
  ON_NOTIFY(TVN_BEGINLABELEDIT, kTree, &CZoomHandling::OnBeginLabelEdit)
  ON_NOTIFY(TVN_ENDLABELEDIT, kTree, &CZoomHandling::OnEndLabelEdit)
END_MESSAGE_MAP()

CZoomHandling::CZoomHandling(CWnd* parent) : CFontModifierDialog(IDD, kTab, parent) {}

CZoomHandling::~CZoomHandling() = default;

// Stores the rights without touching a control; they show at the next PrepareForShow or refresh.
// ResetDialogState clears them, so they have to be set again after it.
void CZoomHandling::SetRights(BOOL applicationRight, BOOL userRight) {
  m_appRight = applicationRight;
  m_userRight = userRight;
}

void CZoomHandling::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tabCtrl);
  DDX_Control(dx, kTree, m_tree);
}

BOOL CZoomHandling::OnInitDialog() {
  // The base call must come first: it runs DoDataExchange, which binds m_tree and m_tabCtrl to
  // their controls. The tree stays without areas here, since PrepareForShow loads the first list.
  CFontModifierDialog::OnInitDialog();
  LocalizeDialog();
  if (CWnd* w = GetDlgItem(kHiddenDeleteButton)) w->ShowWindow(SW_HIDE);
  if (CWnd* w = GetDlgItem(kHiddenList)) w->ShowWindow(SW_HIDE);
  m_tree.InitTree(this, Text(kCaptionText), TRUE);
  m_tempTab = FALSE;
  m_saveChoice = kSaveApplication;
  m_listChoice = kListAll;
  // The positions matter: OnTabChange takes index 1 as the temporary tab and any other index as
  // the shared one.
  m_tabCtrl.InsertItem(0, Text(kSharedTab));
  m_tabCtrl.InsertItem(1, Text(kTemporaryTab));
  return TRUE;
}

void CZoomHandling::LocalizeDialog() { CDialogLocalizer::Apply(*this, IDD, kTexts); }

// ---- small helpers ----

BOOL CZoomHandling::IsChecked(int id) const { return GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED; }

// Does nothing when the dialog has no such control, so id lists can be passed without testing each
// one.
void CZoomHandling::EnableItem(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CZoomHandling::SetRadio(int id, BOOL on, BOOL enable) {
  CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
  EnableItem(id, enable);
}

CString CZoomHandling::NameText() const {
  CString text;
  GetDlgItemText(kNameEdit, text);
  return text;
}

void CZoomHandling::SetNameText(const CString& text) { SetDlgItemText(kNameEdit, text); }

// The temporary tab wins over the radios, which show "user" there. Without a checked radio the
// result is -1, for which the scope routines touch no file.
int CZoomHandling::GetListScope() const {
  if (m_tempTab) return kZoomAreaScopeTemp;
  if (IsChecked(kListAllRadio)) return kZoomAreaScopeAll;
  if (IsChecked(kListAppRadio)) return kZoomAreaScopeApp;
  if (IsChecked(kListUserRadio)) return kZoomAreaScopeUser;
  return -1;
}

// Independent of the listed scope: an area can be saved to the user file while the application
// list is shown.
int CZoomHandling::GetSaveScope() const {
  if (m_tempTab) return kZoomAreaScopeTemp;
  if (IsChecked(kSaveAppRadio)) return kZoomAreaScopeApp;
  if (IsChecked(kSaveUserRadio)) return kZoomAreaScopeUser;
  return -1;
}

// With "all" chosen this is FALSE even for a user who has both rights, because neither single-file
// radio is checked.
BOOL CZoomHandling::IsChangeableByRight() const {
  return (IsChecked(kListAppRadio) && m_appRight) || (IsChecked(kListUserRadio) && m_userRight);
}

// The temporary tab needs no right, so everything that asks here is open on it.
BOOL CZoomHandling::IsChangeable() const { return IsChangeableByRight() || m_tempTab; }

// withAll also accepts the combined list when at least one right is held. The name edit uses it,
// because saving goes by the save radios and not by the list.
BOOL CZoomHandling::MayChangeListedFile(BOOL withAll) const {
  return IsChangeable() || (withAll && IsChecked(kListAllRadio) && (m_appRight || m_userRight));
}

// ---- showing ----

void CZoomHandling::ClearZoomAreaName() {
  SetNameText(CString());
  PrepareForShow();
}

// Resets members only, no controls. Clearing m_shownOnce makes the next PrepareForShow take its
// first-show path, which puts the radios back to their defaults and reloads the list.
void CZoomHandling::ResetDialogState() {
  m_appRight = m_userRight = FALSE;
  m_allMode = FALSE;
  m_tempTab = FALSE;
  m_saveChoice = kSaveApplication;
  m_listChoice = kListAll;
  for (TreeState& state : m_treeStates) state = TreeState();
  m_labelEdit = FALSE;
  m_labelOld.Empty();
  m_shownOnce = FALSE;
}

// On the first show or after a change of display the radios return to their defaults and the list
// is reloaded. Otherwise the user's choices stay and just the "all" mode is brought into line with
// the radio.
void CZoomHandling::PrepareForShow() {
  if (!m_shownOnce) {
    m_tree.m_dragBlockA = !IsChangeableByRight();
    EnableItem(kResetFilterButton, FALSE);
  }
  if (NameText().IsEmpty()) EnableItem(kSaveButton, FALSE);
  if (!m_tree.GetSelectedItem()) DisableItemButtons();
  BOOL displayChanged = FALSE;
  if (!m_shownOnce) {
    m_lastDisplayFile = m_displayFile;
  } else if (m_displayFile.CompareNoCase(m_lastDisplayFile) != 0) {
    displayChanged = TRUE;
    m_lastDisplayFile = m_displayFile;
  }
  if (m_shownOnce && !displayChanged) {
    if (IsChecked(kListAllRadio)) EnterAllMode();
    else LeaveAllMode();
  } else if (m_tempTab) {
    // This tab works on the user's own file, so both radio groups stand on "user"; the shared tab
    // starts with saving to the application file and listing all.
    CheckDlgButton(kSaveUserRadio, BST_CHECKED);
    CheckDlgButton(kSaveAppRadio, BST_UNCHECKED);
    ChooseList(kListUserRadio);
  } else {
    CheckDlgButton(kSaveAppRadio, BST_CHECKED);
    CheckDlgButton(kSaveUserRadio, BST_UNCHECKED);
    ChooseList(kListAllRadio);
  }
  EnableForState();
  // Has to follow EnableForState, which may have enabled some of these controls. Without any right
  // the shared tab is for looking and restoring only.
  if (!m_appRight && !m_userRight && !m_tempTab) {
    for (int id : {kSaveButton, kHiddenDeleteButton, kNameEdit, kSaveAppRadio, kSaveUserRadio, kNewFolderButton,
                   kRenameButton, kDeleteButton})
      EnableItem(id, FALSE);
  }
  m_shownOnce = TRUE;
}

// ---- enabling ----

void CZoomHandling::EnableForState() {
  if (!IsUserLoggedIn()) EnableForLoggedOut();
  else if (m_tempTab) EnableForTemporary();
  else EnableForShared();
}

// Starts from the right on the listed file and then widens by the rights held, since saving is
// possible even while "all" is listed. The application right opens both save targets; the user
// right alone fixes the target to the user file.
void CZoomHandling::EnableForShared() {
  for (int id : {kListAllRadio, kListAppRadio, kListUserRadio}) EnableItem(id, TRUE);
  const BOOL byRight = IsChangeableByRight();
  for (int id : {kSaveAppRadio, kSaveUserRadio, kNameEdit}) EnableItem(id, byRight);
  // In "all" mode the button stays as EnterAllMode left it, disabled, because a new folder needs
  // one definite file.
  if (!m_allMode) EnableItem(kNewFolderButton, byRight);
  const BOOL hasName = !NameText().IsEmpty();
  if (m_appRight) {
    EnableItem(kNameEdit, TRUE);
    if (hasName) EnableItem(kSaveButton, TRUE);
    EnableItem(kSaveAppRadio, TRUE);
    EnableItem(kSaveUserRadio, TRUE);
  } else if (m_userRight) {
    EnableItem(kNameEdit, TRUE);
    if (hasName) EnableItem(kSaveButton, TRUE);
    SetRadio(kSaveAppRadio, FALSE, FALSE);
    SetRadio(kSaveUserRadio, TRUE, FALSE);
  } else {
    for (int id : {kNameEdit, kSaveButton, kSaveAppRadio, kSaveUserRadio}) EnableItem(id, FALSE);
  }
}

void CZoomHandling::EnableForLoggedOut() {
  for (int id : {kListAllRadio, kListAppRadio, kListUserRadio}) EnableItem(id, FALSE);
  if (!IsChangeable()) return;
  for (int id : {kSaveAppRadio, kSaveUserRadio, kNewFolderButton, kRenameButton, kDeleteButton}) EnableItem(id, FALSE);
}

// Overwrites both radio groups with "user" and locks them. The choices of the shared tab would be
// lost here, which is why OnTabChange remembers them first.
void CZoomHandling::EnableForTemporary() {
  EnableItem(kNameEdit, TRUE);
  if (NameText().IsEmpty()) EnableItem(kSaveButton, FALSE);
  EnableItem(kHiddenDeleteButton, FALSE);
  SetRadio(kListAllRadio, FALSE, FALSE);
  SetRadio(kListAppRadio, FALSE, FALSE);
  SetRadio(kListUserRadio, TRUE, FALSE);
  SetRadio(kSaveAppRadio, FALSE, FALSE);
  SetRadio(kSaveUserRadio, TRUE, FALSE);
  EnableItem(kNewFolderButton, TRUE);
  if (!m_tree.GetSelectedItem()) {
    EnableItem(kRenameButton, FALSE);
    EnableItem(kDeleteButton, FALSE);
  }
}

// The combined list mixes two files, so folder, rename and delete commands are closed and both
// drag flags set. The drag flags are left alone on the temporary tab, where OnTabChange has
// cleared them.
void CZoomHandling::EnterAllMode() {
  for (int id : {kNewFolderButton, kRenameButton, kDeleteButton}) EnableItem(id, FALSE);
  if (!m_tempTab) {
    m_tree.m_dragBlockB = TRUE;
    m_tree.m_dragBlockA = TRUE;
  }
  m_allMode = TRUE;
}

// Undoes EnterAllMode, but m_dragBlockA stays set when the right for the listed file is missing.
// Rename and delete are not enabled here, since they depend on the selected item.
void CZoomHandling::LeaveAllMode() {
  const BOOL byRight = IsChangeableByRight();
  if (byRight) EnableItem(kNewFolderButton, TRUE);
  if (!m_tempTab) {
    m_tree.m_dragBlockB = FALSE;
    m_tree.m_dragBlockA = !byRight;
  }
  m_allMode = FALSE;
}

void CZoomHandling::DisableItemButtons() {
  for (int id : {kRenameButton, kDeleteButton, kRestoreButton}) EnableItem(id, FALSE);
}

// Restoring needs just a selected area and no right, while changing also needs IsChangeable. A
// caption allows nothing, and a folder can be renamed or deleted but not restored.
void CZoomHandling::UpdateSelectionButtons(HTREEITEM item) {
  if (m_tree.IsCaption(item)) {
    for (int id : {kRestoreButton, kHiddenDeleteButton, kRenameButton, kDeleteButton}) EnableItem(id, FALSE);
    return;
  }
  if (m_tree.IsFolder(item)) {
    EnableItem(kRestoreButton, FALSE);
    EnableItem(kHiddenDeleteButton, FALSE);
  } else {
    EnableItem(kRestoreButton, TRUE);
    EnableItem(kHiddenDeleteButton, IsChangeable());
  }
  // Rename and delete remain as they are, disabled, while the combined list is shown.
  if (m_allMode && !m_tempTab) return;
  EnableItem(kRenameButton, IsChangeable());
  EnableItem(kDeleteButton, IsChangeable());
}

void CZoomHandling::OnNameChanged() {
  if (NameText().IsEmpty()) {
    EnableItem(kSaveButton, FALSE);
    return;
  }
  if (MayChangeListedFile(TRUE) || m_tempTab) EnableItem(kSaveButton, TRUE);
}

void CZoomHandling::OnFilterChanged() {
  CString filter;
  GetDlgItemText(kFilterEdit, filter);
  EnableItem(kResetFilterButton, !filter.IsEmpty());
}

// ---- refreshing and the tree state ----

void CZoomHandling::Refresh(WPARAM select, LPARAM stateMode) { SendMessage(kRefreshMessage, select, stateMode); }

LRESULT CZoomHandling::OnRefreshZoomAreaList(WPARAM wParam, LPARAM lParam) {
  EnableForState();
  // While logged out the tree keeps its present content; only the buttons have been updated.
  if (!IsUserLoggedIn()) return 0;
  std::vector<CString> names;
  std::vector<CString> folders;
  LoadZoomAreaNames(GetListScope(), names, folders);
  // Must precede FillTree, which replaces the items. With kRestoreState the caller has already
  // stored the old tree; storing it here would put it into the slot of the newly chosen list.
  if (lParam == kStoreAndRestoreState) SaveTreeState(FALSE);
  m_tree.FillTree(names, folders, wParam == 1);
  if (lParam == kRestoreState || lParam == kStoreAndRestoreState) {
    // A select value of 1 goes to FillTree instead, and the remembered selection is then not
    // applied, so it cannot replace the area that was just saved. Folders are expanded again in
    // both cases.
    const BOOL selected = RestoreTreeState(wParam != 1);
    if (!selected && wParam != 1) DisableItemButtons();
  } else if (wParam != 1) {
    DisableItemButtons();
  }
  RedrawWindow();
  return 0;
}

// Without a checked list radio the former list choice is kept, whereas the save choice falls back
// to the application file.
void CZoomHandling::RememberChoices() {
  m_saveChoice = IsChecked(kSaveUserRadio) ? kSaveUser : kSaveApplication;
  if (IsChecked(kListAppRadio)) m_listChoice = kListApplication;
  else if (IsChecked(kListUserRadio)) m_listChoice = kListUser;
  else if (IsChecked(kListAllRadio)) m_listChoice = kListAll;
}

void CZoomHandling::ApplyRememberedChoices() {
  CheckRadioButton(kSaveAppRadio, kSaveUserRadio, m_saveChoice == kSaveUser ? kSaveUserRadio : kSaveAppRadio);
  const int list = m_listChoice == kListApplication ? kListAppRadio
                   : m_listChoice == kListUser      ? kListUserRadio
                                                    : kListAllRadio;
  for (int id : {kListAllRadio, kListAppRadio, kListUserRadio}) CheckDlgButton(id, id == list ? BST_CHECKED : BST_UNCHECKED);
}

// Slots 0 to 2 belong to the list choices, counted from kListAll, and slot 3 to the temporary tab.
// The choices must therefore be consecutive with kListAll lowest.
CZoomHandling::TreeState& CZoomHandling::CurrentTreeState() {
  if (m_tempTab) return m_treeStates[3];
  return m_treeStates[m_listChoice - kListAll];
}

// Entries hang below a caption item, so a caption is replaced by its children; other root items
// are taken as they are. Callers thus see folders and unfiled areas on one level, with filed areas
// one level deeper.
std::vector<HTREEITEM> CZoomHandling::FirstLevelItems() const {
  std::vector<HTREEITEM> items;
  const HTREEITEM root = m_tree.GetRootItem();
  for (HTREEITEM item = root; item; item = m_tree.GetNextSiblingItem(item)) {
    if (!m_tree.IsCaption(item)) {
      items.push_back(item);
      continue;
    }
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      items.push_back(child);
  }
  return items;
}

void CZoomHandling::SaveTreeState(BOOL storeChoices) {
  // Comes before the slot is picked, because the slot depends on m_listChoice.
  if (storeChoices) RememberChoices();
  TreeState& state = CurrentTreeState();
  // The slot is emptied first, so folders that no longer exist do not linger in it.
  state = TreeState();
  for (HTREEITEM item : FirstLevelItems()) {
    if (!m_tree.IsFolder(item)) continue;
    const BOOL expanded = (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // Folders are kept by text, because item handles become invalid when the tree is rebuilt.
    state.folders.emplace_back(m_tree.GetItemText(item), expanded);
  }
  if (const HTREEITEM selected = m_tree.GetSelectedItem()) state.selected = m_tree.GetItemText(selected);
}

// Expands remembered folders even when nothing is to be selected. Returns TRUE when an item with
// the remembered text was found, and the refresh disables the item buttons otherwise.
BOOL CZoomHandling::RestoreTreeState(BOOL select) {
  const TreeState& state = CurrentTreeState();
  const std::vector<HTREEITEM> firstLevel = FirstLevelItems();
  for (HTREEITEM item : firstLevel) {
    if (!m_tree.IsFolder(item)) continue;
    for (const auto& folder : state.folders)
      if (folder.second && folder.first == m_tree.GetItemText(item)) m_tree.Expand(item, TVE_EXPAND);
  }
  if (!select || state.selected.IsEmpty()) return FALSE;
  BOOL selected = FALSE;
  for (HTREEITEM item : firstLevel) {
    std::vector<HTREEITEM> candidates{item};
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      candidates.push_back(child);
    // The search does not stop at the first hit: if two items carry the same text, as the combined
    // list can produce, the later one ends up selected.
    for (HTREEITEM candidate : candidates) {
      if (m_tree.GetItemText(candidate) != state.selected) continue;
      m_tree.SelectItem(candidate);
      // Called directly, because the tree sends no selection change when the item was selected
      // already.
      UpdateSelectionButtons(candidate);
      selected = TRUE;
    }
  }
  return selected;
}

// ---- scope routines ----

int CZoomHandling::DeleteZoomAreaByScope(int scope, const CString& name, int kind) {
  if (!m_zoomAreaDefs) return FALSE;
  switch (scope) {
    // The user file comes first and the application file is tried only if nothing was deleted
    // there. A name present in both files loses its user entry with the first call and its
    // application entry with the second.
    case kZoomAreaScopeAll:
      return m_zoomAreaDefs->DeleteUserSpecificZoomAreaName(name, kind) ||
             m_zoomAreaDefs->DeleteAppSpecificZoomAreaName(name, kind, FALSE);
    case kZoomAreaScopeApp: return m_zoomAreaDefs->DeleteAppSpecificZoomAreaName(name, kind, FALSE);
    case kZoomAreaScopeUser: return m_zoomAreaDefs->DeleteUserSpecificZoomAreaName(name, kind);
    case kZoomAreaScopeTemp: return m_zoomAreaDefs->DeleteTempZoomAreaName(name, kind);
    default: return FALSE;
  }
}

int CZoomHandling::MoveAreaToFolderByScope(int scope, const CString& name, const CString& folder) {
  if (!m_zoomAreaDefs) return FALSE;
  // As for deleting, the application file is reached only when the move in the user file fails.
  // The other scopes pass straight through, and an unknown one changes nothing.
  if (scope == kZoomAreaScopeAll)
    return m_zoomAreaDefs->MoveZoomAreaToFolder(kZoomAreaScopeUser, name, folder) ||
           m_zoomAreaDefs->MoveZoomAreaToFolder(kZoomAreaScopeApp, name, folder);
  return m_zoomAreaDefs->MoveZoomAreaToFolder(scope, name, folder);
}

int CZoomHandling::RenameAreaByScope(int scope, const CString& oldName, const CString& newName) {
  if (!m_zoomAreaDefs) return FALSE;
  if (scope == kZoomAreaScopeAll)
    return m_zoomAreaDefs->RenameZoomAreaItem(kZoomAreaScopeUser, oldName, newName, kZoomAreaItemArea) ||
           m_zoomAreaDefs->RenameZoomAreaItem(kZoomAreaScopeApp, oldName, newName, kZoomAreaItemArea);
  return m_zoomAreaDefs->RenameZoomAreaItem(scope, oldName, newName, kZoomAreaItemArea);
}

int CZoomHandling::RenameFolderByScope(int scope, const CString& oldName, const CString& newName) {
  if (!m_zoomAreaDefs) return FALSE;
  if (scope == kZoomAreaScopeAll)
    return m_zoomAreaDefs->RenameZoomAreaItem(kZoomAreaScopeUser, oldName, newName, kZoomAreaItemFolder) ||
           m_zoomAreaDefs->RenameZoomAreaItem(kZoomAreaScopeApp, oldName, newName, kZoomAreaItemFolder);
  return m_zoomAreaDefs->RenameZoomAreaItem(scope, oldName, newName, kZoomAreaItemFolder);
}

// The folder name is read from the tree, so the item must still exist and still carry the name
// used in the file.
int CZoomHandling::ClearFolderByScope(int scope, HTREEITEM folderItem) {
  if (!m_zoomAreaDefs || !folderItem) return FALSE;
  const CString folder = m_tree.GetItemText(folderItem);
  if (scope == kZoomAreaScopeAll)
    return m_zoomAreaDefs->ClearZoomAreaFolder(kZoomAreaScopeUser, folder) ||
           m_zoomAreaDefs->ClearZoomAreaFolder(kZoomAreaScopeApp, folder);
  return m_zoomAreaDefs->ClearZoomAreaFolder(scope, folder);
}

void CZoomHandling::SaveZoomAreaByScope(int scope, const CString& name, const CString& folder, int kind) {
  IShownView* view = View();
  if (!m_zoomAreaDefs || !view) return;
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  // The rectangle is needed for folder-only entries too: without a shown view or a readable
  // rectangle nothing is written for any kind.
  if (!view->GetVisibleWorldRect(x1, y1, x2, y2, kWorld)) return;
  switch (scope) {
    case kZoomAreaScopeApp: m_zoomAreaDefs->SaveAppSpecificZoomAreaDefs(name, folder, kind, x1, y1, x2, y2); break;
    // A save cannot go to two files, so "all" means the user file.
    case kZoomAreaScopeAll:
    case kZoomAreaScopeUser: m_zoomAreaDefs->SaveUserSpecificZoomAreaDefs(name, folder, kind, x1, y1, x2, y2); break;
    case kZoomAreaScopeTemp: m_zoomAreaDefs->SaveTempZoomAreaDefs(name, folder, kind, x1, y1, x2, y2); break;
    default: break;
  }
}

void CZoomHandling::LoadZoomAreaNames(int scope, std::vector<CString>& names, std::vector<CString>& folders) {
  // The getters append to the lists, so old entries have to go first. An unknown scope therefore
  // gives two empty lists.
  names.clear();
  folders.clear();
  if (!m_zoomAreaDefs) return;
  switch (scope) {
    case kZoomAreaScopeAll: m_zoomAreaDefs->GetAppAndUserSpecificZoomAreaNameDefs(names, folders, FALSE); break;
    case kZoomAreaScopeApp: m_zoomAreaDefs->GetAppSpecificZoomAreaNames(names, folders, FALSE); break;
    case kZoomAreaScopeUser: m_zoomAreaDefs->GetUserSpecificZoomAreaNames(names, folders, FALSE); break;
    case kZoomAreaScopeTemp: m_zoomAreaDefs->GetTempZoomAreaNames(names, folders, FALSE); break;
    default: break;
  }
}

BOOL CZoomHandling::GetZoomAreaDefsByScope(int scope, const CString& name, LONG& x1, LONG& y1, LONG& x2,
                                           LONG& y2) {
  // The coordinates count only when the result is TRUE; an unknown scope leaves them as the caller
  // set them.
  if (!m_zoomAreaDefs) return FALSE;
  switch (scope) {
    case kZoomAreaScopeAll:
      return m_zoomAreaDefs->GetAppSpecificZoomAreaDefs(name, x1, y1, x2, y2) ||
             m_zoomAreaDefs->GetUserSpecificZoomAreaDefs(name, x1, y1, x2, y2);
    case kZoomAreaScopeApp: return m_zoomAreaDefs->GetAppSpecificZoomAreaDefs(name, x1, y1, x2, y2);
    case kZoomAreaScopeUser: return m_zoomAreaDefs->GetUserSpecificZoomAreaDefs(name, x1, y1, x2, y2);
    case kZoomAreaScopeTemp: return m_zoomAreaDefs->GetTempZoomAreaDefs(name, x1, y1, x2, y2);
    default: return FALSE;
  }
}

// ---- commands ----

void CZoomHandling::OnSave() {
  EnableForState();
  const CString name = NameText();
  // The remembered name is emptied as well, so that an earlier save leaves no name behind for the
  // tree to select.
  if (name.IsEmpty()) {
    m_tree.m_selectName.Empty();
    return;
  }
  // The save radios decide here, so the overwrite check must read the file that will be written,
  // which may differ from the listed one.
  const int scope = GetSaveScope();
  std::vector<CString> names;
  std::vector<CString> folders;
  LoadZoomAreaNames(scope, names, folders);
  // Folder-only entries have an empty name and cannot match, as the name is not empty at this
  // point. The question comes at most once, even if the name is listed twice.
  for (const CString& existing : names) {
    if (existing != name) continue;
    if (DoMessageBoxId(kOverwriteQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    break;
  }
  // Writes the area keys alone, so overwriting an area that lies in a folder leaves it in that
  // folder.
  SaveZoomAreaByScope(scope, name, CString(), kZoomAreaItemArea);
  m_tree.m_selectName = name;
  Refresh(1, kStoreAndRestoreState);
}

void CZoomHandling::OnRestore() {
  EnableForState();
  const HTREEITEM item = m_tree.GetSelectedItem();
  // A double-click arrives here without passing the button state, so captions and folders have to
  // be refused again.
  if (!item || m_tree.IsCaption(item) || m_tree.IsFolder(item)) return;
  const CString name = m_tree.GetItemText(item);
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  // While logged out the list radios are not consulted and the application file is read.
  const BOOL read = IsUserLoggedIn() ? GetZoomAreaDefsByScope(GetListScope(), name, x1, y1, x2, y2)
                                     : (m_zoomAreaDefs && m_zoomAreaDefs->GetAppSpecificZoomAreaDefs(name, x1, y1, x2, y2));
  if (!read) return;
  if (IShownView* view = View()) view->DoTheZooming(x1, y1, x2, y2, kWorld, 1);
}

void CZoomHandling::OnDelete() {
  EnableForState();
  const HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || m_tree.IsCaption(item)) return;
  const CString text = m_tree.GetItemText(item);
  if (m_tree.IsFolder(item)) {
    if (DoMessageBoxId(kDeleteFolderQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    const int scope = GetListScope();
    // A folder with areas is removed through the keys of those areas, each together with its
    // folder key; an empty one has just its folder-only key.
    if (!text.IsEmpty() && m_tree.ItemHasChildren(item)) {
      std::vector<HTREEITEM> children;
      for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        DeleteZoomAreaByScope(scope, m_tree.GetItemText(child), kZoomAreaItemWithFolder);
        children.push_back(child);
      }
      // The children are collected before any is removed, because the walk needs the current item
      // to find its next sibling.
      for (HTREEITEM child : children) m_tree.DeleteItem(child);
    } else if (!text.IsEmpty()) {
      DeleteZoomAreaByScope(scope, text, kZoomAreaItemFolder);
    }
  } else {
    if (DoMessageBoxId(kDeleteAreaQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    if (!text.IsEmpty()) {
      // The user has already answered the question above, so the application delete is told not to
      // ask again.
      if (IsUserLoggedIn()) DeleteZoomAreaByScope(GetListScope(), text, kZoomAreaItemWithFolder);
      else if (m_zoomAreaDefs) m_zoomAreaDefs->DeleteAppSpecificZoomAreaName(text, kZoomAreaItemWithFolder, FALSE);
    }
    m_tree.DeleteItem(item);
  }
  SetNameText(CString());
}

// Picks a free default name by taking the highest number in use plus one. The bare text counts as
// 1: with the base text "F", an existing "F" gives "F 2", "F" and "F 4" give "F 5", and no match
// gives "F" itself.
void CZoomHandling::OnNewFolder() {
  const CString base = Text(kNewFolderText);
  long highest = 0;
  for (HTREEITEM item : FirstLevelItems()) {
    const CString text = m_tree.GetItemText(item);
    if (text.Find(base) < 0) continue;
    CString rest = text.Mid(base.GetLength());
    if (rest.IsEmpty()) {
      if (highest == 0) highest = 1;
      continue;
    }
    // A remainder that does not start with a number yields 0 and is ignored.
    const long number = _wtol(rest.Trim());
    if (number != 0 && number > highest) highest = number;
  }
  const CString name = highest == 0 ? base : CString::Formatted(u"%s %d", base, static_cast<int>(highest + 1));
  const HTREEITEM item = m_tree.InsertTreeItem(name, TRUE, nullptr);
  if (!item) return;
  m_tree.SelectItem(item);
  UpdateSelectionButtons(item);
  // The empty area name together with the folder kind writes a folder-only entry, which keeps the
  // folder in the file before it holds any area.
  SaveZoomAreaByScope(GetListScope(), CString(), name, kZoomAreaItemFolder);
}

void CZoomHandling::OnRename() {
  if (const HTREEITEM item = m_tree.GetSelectedItem()) m_tree.EditLabel(item);
}

void CZoomHandling::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
  const HTREEITEM item = reinterpret_cast<NMTVDISPINFO*>(header)->item.hItem;
  // Editing can also begin by a click on the label, past the disabled button, so the right is
  // tested here. A result of 1 makes the control refuse the edit.
  if (!IsChangeable() || !item || m_tree.IsCaption(item)) {
    *result = 1;
    return;
  }
  m_labelEdit = TRUE;
  // Kept for two uses: putting the label back after a refused text, and finding the old key in the
  // file.
  m_labelOld = m_tree.GetItemText(item);
  *result = 0;
}

// Folders and areas share one set of names across both levels, so an area may not take the name of
// a folder either.
BOOL CZoomHandling::IsDuplicateLabel(HTREEITEM edited, const CString& text) const {
  // The edited item itself is no duplicate: confirming an unchanged name is not an error.
  for (HTREEITEM item : FirstLevelItems()) {
    if (item != edited && m_tree.GetItemText(item) == text) return TRUE;
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      if (child != edited && m_tree.GetItemText(child) == text) return TRUE;
  }
  return FALSE;
}

// The result 0 tells the control to drop the typed text, so every accepted or refused label is set
// by SetItemText here.
void CZoomHandling::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (!m_labelEdit) return;
  m_labelEdit = FALSE;
  const NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(header);
  const HTREEITEM item = info->item.hItem;
  // The text pointer is null when the edit was cancelled; that is treated like an empty text, and
  // the old label returns.
  const CString text = info->item.pszText ? CString(info->item.pszText) : CString();
  if (text.IsEmpty()) {
    m_tree.SetItemText(item, m_labelOld);
    return;
  }
  if (IsDuplicateLabel(item, text)) {
    m_tree.SetItemText(item, m_labelOld);
    DoMessageBoxId(kDuplicateNotice, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_tree.SetItemText(item, text);
  if (text == m_labelOld) return;
  const int scope = GetListScope();
  // The same split as for deleting: a filled folder is renamed by giving each of its areas the new
  // folder name, an empty one by renaming its folder-only key.
  if (m_tree.IsFolder(item) && m_tree.ItemHasChildren(item)) {
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      MoveAreaToFolderByScope(scope, m_tree.GetItemText(child), text);
  } else if (m_tree.IsFolder(item)) {
    RenameFolderByScope(scope, m_labelOld, text);
  } else {
    RenameAreaByScope(scope, m_labelOld, text);
    // Keeps the name edit on the renamed area, so a following save does not bring back the old
    // name.
    SetNameText(text);
  }
}

// The tree has already moved the item and left the handles in its members; this handler carries
// the change over to the file.
LRESULT CZoomHandling::OnTreeItemMoved(WPARAM, LPARAM) {
  const HTREEITEM oldParent = m_tree.m_movedOldParent;
  const HTREEITEM moved = m_tree.m_movedNewItem;
  const HTREEITEM newParent = m_tree.m_movedNewParent;
  if (!moved) return 0;
  const int scope = GetListScope();
  // Done when the move took the last area out of the old folder, which then has no area left to
  // carry its name.
  if (m_tree.IsFolder(oldParent) && !m_tree.ItemHasChildren(oldParent)) ClearFolderByScope(scope, oldParent);
  // An area dropped outside a folder gets an empty folder name.
  const CString folder = m_tree.IsFolder(newParent) ? m_tree.GetItemText(newParent) : CString();
  MoveAreaToFolderByScope(scope, m_tree.GetItemText(moved), folder);
  RedrawWindow();
  return 0;
}

// ---- tree notifications ----

void CZoomHandling::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  const HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) {
    DisableItemButtons();
    return;
  }
  UpdateSelectionButtons(item);
  // Folder and caption texts are no area names, so the edit is emptied rather than offering them
  // for saving.
  if (m_tree.IsCaption(item) || m_tree.IsFolder(item)) {
    SetNameText(CString());
  } else {
    const CString name = m_tree.GetItemText(item);
    if (!name.IsEmpty()) SetNameText(name);
  }
  UpdateSelectionButtons(item);
}

void CZoomHandling::OnTreeDblClk(NMHDR*, LRESULT* result) {
  OnRestore();
  *result = 0;
}

void CZoomHandling::OnTreeExpanded(NMHDR* header, LRESULT* result) {
  *result = 0;
  const NMTREEVIEW* nm = reinterpret_cast<NMTREEVIEW*>(header);
  const HTREEITEM item = nm->itemNew.hItem;
  if (!m_tree.IsFolder(item)) return;
  // Any action other than expanding shows the closed folder. The same image serves the selected
  // state, so selecting a folder does not change its look.
  const int image = nm->action == TVE_EXPAND ? CGenTreeCtrl::kOpenFolderImage : CGenTreeCtrl::kFolderImage;
  m_tree.SetItemImage(item, image, image);
}

void CZoomHandling::OnTreeNothing(NMHDR*, LRESULT* result) { *result = 0; }

// ---- filter, choices, tabs, keys ----

void CZoomHandling::ApplyFilter() {
  CString filter;
  GetDlgItemText(kFilterEdit, filter);
  // Enter and loss of focus both lead here, so leaving the field after Enter would otherwise
  // rebuild the tree a second time.
  if (filter == m_tree.m_filterText) return;
  m_tree.m_filterText = filter;
  Refresh(0, kStoreAndRestoreState);
}

void CZoomHandling::OnFilterKillFocus() { ApplyFilter(); }

void CZoomHandling::OnResetFilter() {
  SetDlgItemText(kFilterEdit, CString());
  ApplyFilter();
}

void CZoomHandling::ChooseList(int radioId) {
  if (radioId != kListAllRadio) LeaveAllMode();
  // Stores the tree under the former choice, which m_listChoice still holds although the radio has
  // changed. RememberChoices then switches the slot and the refresh restores from the new one, so
  // these steps cannot be swapped.
  SaveTreeState(FALSE);
  SetNameText(CString());
  for (int id : {kListAllRadio, kListAppRadio, kListUserRadio})
    CheckDlgButton(id, id == radioId ? BST_CHECKED : BST_UNCHECKED);
  RememberChoices();
  Refresh(0, kRestoreState);
  if (radioId == kListAllRadio) EnterAllMode();
}

void CZoomHandling::OnListAll() { ChooseList(kListAllRadio); }
void CZoomHandling::OnListApplication() { ChooseList(kListAppRadio); }
void CZoomHandling::OnListUser() { ChooseList(kListUserRadio); }
void CZoomHandling::OnSaveApplication() { CheckRadioButton(kSaveAppRadio, kSaveUserRadio, kSaveAppRadio); }
void CZoomHandling::OnSaveUser() { CheckRadioButton(kSaveAppRadio, kSaveUserRadio, kSaveUserRadio); }

void CZoomHandling::OnTabChange(NMHDR*, LRESULT* result) {
  *result = 0;
  SetNameText(CString());
  if (m_tabCtrl.GetCurSel() == 1) {
    // The radios must be read before PrepareForShow sets them to "user", and the tree stored
    // before m_tempTab changes the slot.
    RememberChoices();
    SaveTreeState(FALSE);
    m_tempTab = TRUE;
    m_tree.m_dragBlockA = FALSE;
    m_tree.m_dragBlockB = FALSE;
  } else {
    // Still goes to the temporary slot, because m_tempTab is cleared further down. The radios are
    // restored before IsChangeableByRight reads them for the drag flag.
    SaveTreeState(FALSE);
    ApplyRememberedChoices();
    m_tempTab = FALSE;
    m_tree.m_dragBlockA = !IsChangeableByRight();
    m_tree.m_dragBlockB = m_allMode;
  }
  PrepareForShow();
  Refresh(0, kRestoreState);
}

BOOL CZoomHandling::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CFontModifierDialog::PreTranslateMessage(msg);
  // Both keys end the label edit and are swallowed; passed on, they would reach the dialog's own
  // handling and hide the window.
  if (m_labelEdit && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    m_tree.EndEditLabelNow(FALSE);
    return TRUE;
  }
  if (!m_labelEdit && msg->wParam == VK_RETURN) {
    const int focus = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
    // Enter acts on the edit that has the focus; the default button (Close) must not act.
    if (focus == kNameEdit) {
      OnSave();
      return TRUE;
    }
    if (focus == kFilterEdit) {
      ApplyFilter();
      return TRUE;
    }
  }
  return CFontModifierDialog::PreTranslateMessage(msg);
}

void CZoomHandling::OnOK() {
  // Remembers the radio choices and the tree for the next show. The base method is not called, as
  // it would end the dialog instead of hiding it.
  SaveTreeState(TRUE);
  ShowWindow(SW_HIDE);
}

// Hides the window like OnOK, but stores neither choices nor tree state.
void CZoomHandling::OnCancel() { ShowWindow(SW_HIDE); }
