#pragma once
// CAorHandlingDlg: the modal dialog (template 298) that shows one area-of-responsibility request or notice.
// Requests (types 1 and 2) ask the user to accept (OK) or reject (Cancel, Esc, the close box); notices
// (types 3 and 4) only inform and have one button, "OK", which ends the dialog as Cancel does. Area and
// user names are shown as plain text. UI thread only.

#include "foundation/FontModifierDialog.h"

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
  // The result the frame ends the dialog with when the request was decided elsewhere.
  static constexpr int kDecidedElsewhere = 101;

  CAorHandlingDlg(CWnd* parent, std::uint32_t requestType, const CString& areaName, const CString& senderUserName,
                  const CString& guid);

  CString GetGuid() const { return m_guid; }
  std::uint32_t GetRequestType() const { return m_requestType; }
  BOOL OnInitDialog() override;
  void LocalizeDialogItems();

 private:
  std::uint32_t m_requestType;
  CString m_areaName;
  CString m_senderUserName;
  CString m_guid;
};
