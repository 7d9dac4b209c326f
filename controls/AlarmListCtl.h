#pragma once
// CAlarmListCtl: the window wrapper of the alarm list control (both alarm list templates).
// Every member is one dispatch method call (or a property access: Get/Set) with a fixed DISPID; a failing
// call throws COleDispatchException to the caller. UI thread only.

#include "platform/com/OleControlWnd.h"
#include "platform/com/OleVariant.h"

class CAlarmListCtl : public COleControlWnd {
  DECLARE_DYNCREATE(CAlarmListCtl)

 public:
  CAlarmListCtl() = default;
  ~CAlarmListCtl() override = default;
  // The control's class id.
  static CLSID GetClsid();
  // Creating the window creates the control (no persistence data, no storage); FALSE when it cannot be
  // created. The class name and the context are not used.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  virtual BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The same under a plain widget; the window then has no parent window.
  BOOL Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);

  void Filters();
  void Settings();
  void GoToLatestAlarm();
  void AcknowledgeAll();
  void AcknowledgePage();
  void Reset();
  void Help();
  void SelectTemplate(short templateNumber);
  void ShowColumnHeaders(BOOL show);
  void ShowInfoFields(BOOL show);
  void SetPresentationMode(BOOL mode);
  void SetListControlParent(LPUNKNOWN parent);
  void LayoutSettings();
  void Print();
  void OpenNamedPreconfiguration(LPCTSTR name);
  void CopyToClipboard();
  void Find();
  void LogoutCleanup();
  void ColorSettings();
  void GetDisplayArguments(CString* first, CString* second);
  void OpenPreconfiguration(LPCTSTR first, LPCTSTR second);
  void AcknowledgeSelected();
  void SelectAll();
  void Activate();
  void BeforeTemplateOpen();
  void OpenPreconfigurationDialog();
  void SavePreconfiguration();
  void ResetFilter(BOOL reset);
  void SetActive(BOOL active);
  void Export();
};
