#pragma once
// CPropertySheet: a modal dialog with one tab per page and OK, Cancel and Apply buttons. OK and Apply ask every
// created page OnKillActive (the active one) and OnApply; DoModal returns IDOK or IDCANCEL.

#include "platform/ui/Wnd.h"

#include <vector>

class CPropertyPage;
class QTabWidget;

#define ID_APPLY_NOW 0x3021
#define PSH_NOAPPLYNOW 0x00000080

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(const CString& caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);  // not owned
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int index);
  virtual INT_PTR DoModal();
  // Ends the sheet as OK would (pages applied) or as Cancel.
  void PressButton(int button);

  DWORD m_dwFlags = 0;  // PSH_NOAPPLYNOW hides Apply

 protected:
  BOOL Apply();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QTabWidget* Tabs() const;
  CString m_caption;
  CWnd* m_parent;
  UINT m_startPage;
  std::vector<CPropertyPage*> m_pages;
  void* m_loop = nullptr;
};

#define PSBTN_OK 1
#define PSBTN_CANCEL 2
#define PSBTN_APPLYNOW 3
