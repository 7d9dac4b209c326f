#pragma once
// CTabCtrl: a row of tabs above a framed page area. The pages are not children of the control: a dialog places
// its controls over the page area. A tab chosen by the user reaches the parent as TCN_SELCHANGE; SetCurSel
// does not notify.

#include "platform/ui/Wnd.h"

class QTabBar;

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LONG InsertItem(int index, LPCTSTR text);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // returns the previous selection
  CString GetItemText(int index) const;
  BOOL GetItemRect(int index, LPRECT rect) const;
  // Page area of a control rectangle (larger false) or the reverse.
  void AdjustRect(BOOL larger, LPRECT rect) const;
  QTabBar* TabBar() const;

 private:
  bool m_setting = false;
};
