#pragma once
// CAorHandlingDlg: the dialog (template 298) that shows one area-of-responsibility request or notice. It is
// modeless, so that the menus and shortcuts of the main window stay usable while requests wait, and it says
// how many more wait. Requests (types 1 and 2) ask the user to accept (OK) or reject (Cancel, Esc, the close
// box); notices (types 3 and 4) only inform and have one button, "OK", which ends the dialog as Cancel does.
// The end is posted to the parent window as wm::kAorRequestAnswered; the parent reads the result and
// destroys the dialog.
//
// Area and user names are shown as plain text in read-only fields that scroll; control and formatting
// characters are shown as "<U+XXXX>", so nothing in a name is hidden. UI thread only.

#include "foundation/FontModifierDialog.h"

#include <cstddef>
#include <cstdint>

class CAorHandlingDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 298;
  static constexpr int kGuidField = 1215;
  static constexpr int kAreaLabel = 1216;
  static constexpr int kSenderLabel = 1217;
  static constexpr int kAreaField = 1218;
  static constexpr int kSenderField = 1219;
  static constexpr int kMessageField = 1220;
  static constexpr int kWaitingField = 1221;

  CAorHandlingDlg(CWnd* parent, std::uint32_t requestType, const CString& areaName, const CString& senderUserName,
                  const CString& guid);
  ~CAorHandlingDlg() override;

  CString GetGuid() const { return m_guid; }
  std::uint32_t GetRequestType() const { return m_requestType; }
  BOOL OnInitDialog() override;
  void LocalizeDialogItems();
  void OnOK() override;
  void OnCancel() override;

  // The button that ended the dialog (IDOK or IDCANCEL); 0 while it is open.
  int GetResult() const { return m_result; }
  // Shows how many requests wait besides this one (nothing when none).
  void SetWaitingCount(std::size_t count);

  // A name as the dialog shows it: control and formatting characters (a NUL, a line break, a direction
  // override) made visible as "<U+XXXX>".
  static CString VisibleText(const CString& text);

 private:
  void End(int result);

  std::uint32_t m_requestType;
  CString m_areaName;
  CString m_senderUserName;
  CString m_guid;
  int m_result = 0;
};
