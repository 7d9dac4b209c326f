#pragma once
// CZoomHandling: the modeless "Save / Restore Zoom" dialog (template 188). The user saves the visible
// rectangle of the shown process display under a name, sees the display's named areas in a folder tree,
// zooms back to one, deletes them, makes, renames and deletes folders, drags areas between folders and
// filters the list. The "Shared" tab works on the application and user files, "Temporary" on the user's
// temporary file.
//
// The main frame owns one instance, creates its window on first use, sets the rights and the display file
// before each showing, calls ClearZoomAreaName after showing it and, at logout, ResetDialogState before it
// destroys the window. The zoom areas are reached through the CZoomAreaDefs the frame hands over
// (SetZoomAreaDefs); the view through the application services. User-interface thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "platform/ui/TabCtrl.h"

#include "definitions/GenTreeCtrl.h"
#include "protocol/WindowMessages.h"

#include <utility>
#include <vector>

class CZoomAreaDefs;

class CZoomHandling : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 188;
  // Sent to itself: wParam 1 selects the last saved name; lParam 211 restores the tree state after filling,
  // 213 stores it first and restores it after.
  static constexpr UINT kRefreshMessage = wm::kZoomAreaListRefresh;
  static constexpr LPARAM kRestoreState = 211;
  static constexpr LPARAM kStoreAndRestoreState = 213;
  // Save choices and list choices.
  enum { kSaveApplication = 200, kSaveUser = 201, kListAll = 202, kListApplication = 203, kListUser = 204 };

  explicit CZoomHandling(CWnd* parent = nullptr);
  ~CZoomHandling() override;

  void SetZoomAreaDefs(CZoomAreaDefs* defs) { m_zoomAreaDefs = defs; }
  // Set by the frame before each showing.
  void SetRights(BOOL applicationRight, BOOL userRight);
  void SetDisplayFile(const CString& displayFile) { m_displayFile = displayFile; }
  BOOL WasShownOnce() const { return m_shownOnce; }

  // Empties the name edit and prepares the showing.
  void ClearZoomAreaName();
  // Back to the state of a new dialog (at logout).
  void ResetDialogState();

  // The file scope of the list now shown (103 Temporary; 100, 101, 102 by the list radio; -1 none) and of a
  // save (103; 101, 102 by the save radio; -1).
  int GetListScope() const;
  int GetSaveScope() const;
  CGenTreeCtrl& GetTree() { return m_tree; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  LRESULT OnRefreshZoomAreaList(WPARAM wParam, LPARAM lParam);
  LRESULT OnTreeItemMoved(WPARAM wParam, LPARAM lParam);
  void OnSave();
  void OnRestore();
  void OnDelete();
  void OnNewFolder();
  void OnRename();
  void OnResetFilter();
  void OnFilterKillFocus();
  void OnNameChanged();
  void OnFilterChanged();
  void OnListAll();
  void OnListApplication();
  void OnListUser();
  void OnSaveApplication();
  void OnSaveUser();
  void OnTabChange(NMHDR* header, LRESULT* result);
  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnTreeDblClk(NMHDR* header, LRESULT* result);
  void OnTreeExpanded(NMHDR* header, LRESULT* result);
  void OnTreeNothing(NMHDR* header, LRESULT* result);
  void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  struct TreeState {
    std::vector<std::pair<CString, BOOL>> folders;  // first-level folder, expanded
    CString selected;
  };

  void LocalizeDialog();
  void PrepareForShow();
  BOOL IsChecked(int id) const;
  void EnableItem(int id, BOOL enable);
  void SetRadio(int id, BOOL on, BOOL enable);
  CString NameText() const;
  void SetNameText(const CString& text);
  BOOL IsChangeable() const;
  BOOL IsChangeableByRight() const;
  BOOL MayChangeListedFile(BOOL withAll) const;
  void EnableForState();
  void EnableForShared();
  void EnableForLoggedOut();
  void EnableForTemporary();
  void EnterAllMode();
  void LeaveAllMode();
  void DisableItemButtons();
  void UpdateSelectionButtons(HTREEITEM item);
  void Refresh(WPARAM select, LPARAM stateMode);
  void RememberChoices();
  void ApplyRememberedChoices();
  TreeState& CurrentTreeState();
  // The caption's children, or the root items when there is no caption.
  std::vector<HTREEITEM> FirstLevelItems() const;
  void SaveTreeState(BOOL storeChoices);
  BOOL RestoreTreeState(BOOL select);
  void ApplyFilter();
  void ChooseList(int radioId);

  // Scope routines on the zoom-area definitions; 100 works on the user file, then on the application file
  // when the user file call found nothing.
  int DeleteZoomAreaByScope(int scope, const CString& name, int kind);
  int MoveAreaToFolderByScope(int scope, const CString& name, const CString& folder);
  int RenameAreaByScope(int scope, const CString& oldName, const CString& newName);
  int RenameFolderByScope(int scope, const CString& oldName, const CString& newName);
  int ClearFolderByScope(int scope, HTREEITEM folderItem);
  void SaveZoomAreaByScope(int scope, const CString& name, const CString& folder, int kind);
  void LoadZoomAreaNames(int scope, std::vector<CString>& names, std::vector<CString>& folders);
  BOOL GetZoomAreaDefsByScope(int scope, const CString& name, LONG& x1, LONG& y1, LONG& x2, LONG& y2);
  BOOL IsDuplicateLabel(HTREEITEM edited, const CString& text) const;

  CZoomAreaDefs* m_zoomAreaDefs = nullptr;
  CTabCtrl m_tabCtrl;
  CGenTreeCtrl m_tree;
  BOOL m_appRight = FALSE;
  BOOL m_userRight = FALSE;
  CString m_displayFile;
  CString m_lastDisplayFile;
  BOOL m_shownOnce = FALSE;
  BOOL m_allMode = FALSE;
  BOOL m_tempTab = FALSE;
  int m_saveChoice = kSaveApplication;
  int m_listChoice = kListAll;
  TreeState m_treeStates[4];  // list choices 202, 203, 204, then the Temporary tab
  BOOL m_labelEdit = FALSE;
  CString m_labelOld;
};
