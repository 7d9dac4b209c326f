#pragma once
// CWorkBar: a second, hidden bar control made for one call, to read, compare or write another layout file
// beside the user's bar; its window goes when the object does, on every path out of the call.
// User-interface thread only.

#include "commandbar/ActBarHelper.h"
#include "controls/ActiveBar3.h"

class CWorkBar {
 public:
  // Creates the bar as a child of `parent` (the message of a failed creation is the helper's).
  CWorkBar(CActBarHelper& helper, CWnd* parent) { m_created = helper.CreateActBarControl(parent, &m_bar, FALSE); }
  ~CWorkBar() {
    if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
  }
  CWorkBar(const CWorkBar&) = delete;
  CWorkBar& operator=(const CWorkBar&) = delete;

  // Null when the bar could not be created.
  CActiveBar3* Bar() { return m_created ? &m_bar : nullptr; }
  // Loads a layout file (bar method 108); dispatch errors pass to the caller.
  void Load(const CString& file) { m_bar.LoadLayout(u"", COleVariant(file), 1); }

 private:
  CActiveBar3 m_bar;
  BOOL m_created = FALSE;
};
