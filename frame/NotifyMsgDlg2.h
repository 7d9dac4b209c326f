#pragma once
// CNotifyMsgDlg2: the automatic-logout notice (template 185), a modeless dialog of the main frame. It shows
// when the session will end and, while a session limit is in force, lets the user push the limit back by one
// or eight hours. Close, Enter and the close box tell the frame that the user dismissed the notice
// (WM_USER+55) and hide the dialog; the frame ends it with result 5 when a logout or a delay takes over.
// The frame fills the text and enables the buttons. UI thread only.

#include "foundation/FontModifierDialog.h"

class CMainFrame;

class CNotifyMsgDlg2 : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 185;
  static constexpr int kMessageField = 1023;
  static constexpr int kOneHourButton = 4;
  static constexpr int kEightHoursButton = 10;
  static constexpr int kHelpButton = 3;
  // The result the frame ends the dialog with.
  static constexpr int kEndedByFrame = 5;

  explicit CNotifyMsgDlg2(CMainFrame* frame);
  ~CNotifyMsgDlg2() override;

  // Creates the (hidden) window owned by the frame.
  BOOL CreateNotice();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void OnOneHour();
  void OnEightHours();
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  void Dismiss(int result);

  CMainFrame* m_frame;
};
