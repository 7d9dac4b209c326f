#pragma once
// CEventListCtl: the window wrapper of the event list control.
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CEventListCtl : public COleControlWnd {
  DECLARE_DYNCREATE(CEventListCtl)

 public:
  CEventListCtl() = default;
  ~CEventListCtl() override = default;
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
  void LayoutSettings();
  void Filters();
  void ColorSettings();
  void Print();
  void GoToLastEvent();
  void Help();
  void ShowColumnHeaders(LONG show);
  void GoToPreviousEventSet();
  void GoToNextEventSet();
  void GoToSelectedDay();
  void SetListControlParent(LPUNKNOWN parent);
  void SetPresentationMode(BOOL mode);
  void SetShowInfoFields(BOOL newValue);
  void OpenNamedPreconfiguration(LPCTSTR name);
  void CopyToClipboard();
  void Find();
  void LogoutCleanup();
  void Comment();
  void GetDisplayArguments(CString* first, CString* second);
  void OpenPreconfiguration(LPCTSTR first, LPCTSTR second);
  void SelectAll();
  void Activate();
  void OpenedFromReportsMenu();
  void OpenPreconfigurationDialog();
  void SavePreconfiguration();
  void ResetFilter(BOOL reset);
  void SetActive(BOOL active);
  void Export();
};
