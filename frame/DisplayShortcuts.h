#pragma once
// CDisplayShortcuts: the main frame's side of the "Process Displays Visibility" dialog. It gathers the
// rights, the shortcut lists and the users, runs the dialog (a member for the frame's whole life), answers
// the dialog's messages WM_USER+28, +29 and +30 and writes the chosen displays as shortcut files, then has
// every workplace instance rebuild its application pictures toolbar ("RefreshDisplayShortcuts").
//
// The folder whose set of shortcuts it replaces must be the application's or a user's shortcut folder inside
// the application's folder, and a user folder only for one of the application's users (the users the dialog was
// given); anything else is refused with a message and nothing is deleted. The set is replaced as a whole
// (platform/fs/FolderReplacement.h): a save killed at any step leaves the old set or the new one.
//
// The frame owns one object, hands its window procedure's messages to HandleMessage and supplies the two
// toolbar hooks. User-interface thread only.

#include "definitions/PGDisplayVisibility.h"

#include <functional>
#include <vector>

class CLayoutHandling;

class CDisplayShortcuts {
 public:
  static constexpr UINT kStoreMessage = CPGDisplayVisibility::kStoreMessage;
  static constexpr UINT kFillMessage = CPGDisplayVisibility::kFillMessage;
  static constexpr UINT kOkMessage = CPGDisplayVisibility::kOkMessage;
  // Shown when the shortcut folder of the result is refused.
  static constexpr UINT kRefusedFolderText = 64990;
  // Shown when the new set could not be written whole.
  static constexpr UINT kNotWrittenText = 64985;

  CDisplayShortcuts(CWnd* frame, CLayoutHandling* layout);
  ~CDisplayShortcuts();
  CDisplayShortcuts(const CDisplayShortcuts&) = delete;
  CDisplayShortcuts& operator=(const CDisplayShortcuts&) = delete;

  // The frame's toolbar work (`RefreshApplicationPicturesToolbar`, `SynhronizeAppToolbarWithHistory`).
  std::function<void()> refreshApplicationPicturesToolbar;
  std::function<void()> synchronizeAppToolbarWithHistory;

  // Command 61748: nothing unless a user is logged in; runs the dialog modally and writes its result after
  // OK with changes.
  void ShowThePGVisibilityDialog();
  // WM_USER+28, +29, +30 of the dialog and the "RefreshDisplayShortcuts" broadcast; TRUE when handled.
  BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Writes the dialog's result as the folder's new set of shortcut files; FALSE, the old set kept, when it
  // could not be written whole.
  BOOL UpdateShortCutFiles();
  void DestroyDialog();
  CPGDisplayVisibility& GetDialog() { return m_dialog; }
  // The id of "RefreshDisplayShortcuts".
  static UINT RefreshMessage();

 private:
  struct Lists {
    std::vector<CString> user;
    std::vector<CString> application;
    std::vector<CString> all;
  };
  // The three lists with the shortcut folder of `userName` (empty: the logged-in user).
  Lists CollectLists(const CString& userName);
  std::vector<CString> ApplicationUsers();
  BOOL IsApplicationUser(const CString& name) const;
  // The folder to rewrite, or empty (after the message) when it is refused.
  CString TargetFolder();
  void Refuse(const CString& what);

  CWnd* m_frame;
  CLayoutHandling* m_layout;
  CPGDisplayVisibility m_dialog;
};
