#pragma once
// CUalListCtl: the window wrapper of the user activity log control.
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CUalListCtl : public COleControlWnd {
  DECLARE_DYNCREATE(CUalListCtl)

 public:
  CUalListCtl() = default;
  ~CUalListCtl() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creating the window creates the control (no persistence data, no storage); FALSE when it cannot be
  // created. The class name and the context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget; the window then has no parent window.
  BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  void Settings();
  void Print();
  void Refresh();
  void GoToBeginning();
  void GoToEnd();
  void ShowColumnHeaders(LONG show);
  void ShowInfoFields(LONG show);
  void SetListControlParent(LPUNKNOWN parent);
  void CopyToClipboard();
  void Find();
  void LogoutCleanup();
  void ColorSettings();
  void SelectAll();
  void Activate();
  void OpenedFromReportsMenu();
  void LayoutSettings();
  void Filters();
  void OpenPreconfigurationDialog();
  void SavePreconfiguration();
  void GetDisplayArguments(CString* first, CString* second);
  void OpenPreconfiguration(LPCTSTR first, LPCTSTR second);
  void Export();
  void SetActive(BOOL active);
  void GoToSelectedDay();
};
