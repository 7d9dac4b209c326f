#pragma once
// CListBox: a list of texts (a QListWidget). With LBS_SORT, AddString puts a text at its sorted place, while
// InsertString puts it at the index given, as the other platform's list box does. Selection changes by the
// user (mouse or keys) reach the parent as LBN_SELCHANGE once GetCurSel answers the new row; double clicks
// as LBN_DBLCLK. Indexes are 0-based; LB_ERR (-1) for none.

#include "platform/ui/Wnd.h"

#include <cstdint>

class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SetItemData(int index, std::uintptr_t data);
  std::uintptr_t GetItemData(int index) const;
  void SetHorizontalExtent(int extent);
  int GetHorizontalExtent() const { return m_extent; }

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_LISTBOX; }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int m_extent = 0;
  bool m_setting = false;
};
