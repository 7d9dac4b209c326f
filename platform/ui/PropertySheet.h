#pragma once
// CPropertySheet: a dialog with one tab per page and OK, Cancel and Apply buttons. Modal (DoModal): OK and Apply
// ask every created page OnKillActive (the active one) and OnApply; DoModal returns IDOK or IDCANCEL.
// Modeless (Create): the window is made hidden with every page created; its buttons are child windows
// (IDOK, IDCANCEL, ID_APPLY_NOW) whose clicks reach the sheet as WM_COMMAND BN_CLICKED, the close box as
// WM_CLOSE, and the derived sheet decides what they do; OnInitDialog runs at the end of Create.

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
  // The modeless sheet, hidden until shown; FALSE when a page could not be made.
  BOOL Create(CWnd* parent, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  virtual BOOL OnInitDialog() { return TRUE; }
  // Ends the sheet as OK would (pages applied) or as Cancel.
  void PressButton(int button);

  DWORD m_dwFlags = 0;  // PSH_NOAPPLYNOW hides Apply

 protected:
  BOOL Apply();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QTabWidget* Tabs() const;
  BOOL CreatePages(QTabWidget* tabs);
  BOOL m_modeless = FALSE;
  CString m_caption;
  CWnd* m_parent;
  UINT m_startPage;
  std::vector<CPropertyPage*> m_pages;
  void* m_loop = nullptr;
};

#define PSBTN_OK 1
#define PSBTN_CANCEL 2
#define PSBTN_APPLYNOW 3
