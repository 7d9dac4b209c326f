#pragma once
// CComboBox: a drop-down list (CBS_DROPDOWNLIST) or an editable drop-down (CBS_DROPDOWN), a QComboBox.
// A selection by the user reaches the parent as CBN_SELCHANGE, typing as CBN_EDITCHANGE.

#include "platform/ui/Wnd.h"

#include <cstdint>

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  int SetItemData(int index, std::uintptr_t data);
  std::uintptr_t GetItemData(int index) const;
  int SetDroppedWidth(UINT width);
  int GetDroppedWidth() const;
  // Pixel height of the selection field (index -1) or of one entry of the list.
  int GetItemHeight(int index) const;
  // The open list shows as many entries as fit into `height` pixels below the selection field (at least one).
  void SetDroppedHeight(int height);

 protected:
  UINT CtlColorKind() const override { return CTLCOLOR_EDIT; }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_setting = false;
  int m_droppedWidth = 0;
};
