#pragma once
// CPGDisplayVisibility: the modal "Process Displays Visibility" dialog (template 237). The user chooses which
// process displays are offered as display shortcuts, and in which order, for the whole application or for
// one user. The dialog reads and writes no file: the main frame hands it the lists and rights
// (SetDisplayData), answers its requests for another scope's list (WM_USER+29, FillDisplayLists) and writes
// the shortcut files from the result (WM_USER+28, or after DoModal returned IDOK with m_modified set).
//
// Messages to the parent (posted, so they arrive in posting order): WM_USER+28 store the result, WM_USER+29
// with 0 (application list) or a BSTR user name the parent frees, WM_USER+30 after OK. Display names compare
// case-sensitively, user names ignoring case. User-interface thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "protocol/WindowMessages.h"

#include <vector>

class CPGDisplayVisibility : public CFontModifierDialog, public CHookedMessageBox {
  DECLARE_DYNAMIC(CPGDisplayVisibility)

 public:
  static constexpr UINT IDD = 237;
  static constexpr UINT kStoreMessage = wm::kVisibilityStored;
  static constexpr UINT kFillMessage = wm::kVisibilityFill;
  static constexpr UINT kOkMessage = wm::kVisibilityOk;

  explicit CPGDisplayVisibility(CWnd* parent = nullptr);
  ~CPGDisplayVisibility() override;

  // Replaces the whole input record (rights, the logged-in user and the four lists).
  void SetDisplayData(BOOL canEditProject, BOOL canEditApplication, BOOL canEditUser, CString loggedInUser,
                      std::vector<CString> userShortcuts, std::vector<CString> appShortcuts,
                      std::vector<CString> allDisplays, std::vector<CString> users);
  // The frame's answer to WM_USER+29: the list of the scope or user just chosen.
  void FillDisplayLists(const std::vector<CString>& names);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_savedUserIndex = -1;
  BOOL m_canEditProject = FALSE;
  BOOL m_canEditApplication = FALSE;
  BOOL m_canEditUser = FALSE;
  CString m_loggedInUser;
  std::vector<CString> m_userShortcuts;
  std::vector<CString> m_appShortcuts;
  std::vector<CString> m_allDisplays;
  std::vector<CString> m_users;
  CString m_resultUser;
  BOOL m_resultAppScope = FALSE;
  std::vector<CString> m_resultDisplays;
  BOOL m_modified = FALSE;
  CString m_currentUser;
  BOOL m_appScope = FALSE;
  CListBox m_allList;
  CListBox m_selectedList;
  CButton m_addButton;
  CButton m_addAllButton;
  CButton m_removeButton;
  CButton m_removeAllButton;
  CListBox m_usersList;
  CButton m_applyButton;

 protected:
  void OnApplicationSpecific();
  void OnUserSpecific();
  void OnAllSelChange();
  void OnSelectedSelChange();
  void OnUsersSelChange();
  void OnAdd();
  void OnAddAll();
  void OnRemove();
  void OnRemoveAll();
  void OnOkButton();
  void OnCancelButton();
  void OnApply();
  void OnAllDblClk();
  void OnSelectedDblClk();
  void OnUp();
  void OnDown();
  void OnClose();

  DECLARE_MESSAGE_MAP()

 private:
  void LocalizeDialog();
  void InitDisplayLists();
  // TRUE when the list now shown may not be edited; enables or disables the lists and ">>", "<<" to match.
  BOOL CheckReadOnly();
  void UpdateUpDownButtons();
  void RemoveSelectedFromAll();
  void ParkUsersList();
  void StoreSelection(BOOL post, BOOL useRememberedUser, BOOL useRememberedScope);
  // Asks whether to save unsaved changes of an editable list; Yes stores and posts.
  void SavePrompt(BOOL useRememberedUser, BOOL useRememberedScope);
  void MoveEntry(CListBox& from, CListBox& to, BOOL append);
  void MoveAll(CListBox& from, CListBox& to);
  void MoveSelected(int step);
  void EditDone();
  void SetExtents();
  void PostToParent(UINT message, WPARAM wParam);
  CString SelectedUser() const;
  static CString TextAt(const CListBox& list, int index);
  static void Fill(CListBox& list, const std::vector<CString>& entries);
  void EnableItem(int id, BOOL enable);
};
