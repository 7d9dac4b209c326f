#pragma once
// CFSMenu: the menu the frame builds from a directory tree of files (the display-specific menu and the
// object context menus share one). This form holds what the layout handling sets when it builds it: the
// option to list hidden files and folders too; filling, showing and running the menu's items join it with
// the directory-tree menus. UI thread only.

#include "platform/core/Types.h"

class CFSMenu {
 public:
  CFSMenu() = default;
  CFSMenu(const CFSMenu&) = delete;
  CFSMenu& operator=(const CFSMenu&) = delete;

  void SetListHiddenFilesAndFolders(BOOL list) { m_bListHidden = list; }
  BOOL GetListHiddenFilesAndFolders() const { return m_bListHidden; }

 private:
  BOOL m_bListHidden = FALSE;
};
