#pragma once
// CMenuLoginDlg: the workplace's login and logout window (template 156), a modeless dialog of the main frame
// that lives as long as the frame. The user picks an application of the base system, types the user name
// and password, picks a role when the user has several, and logs out again. The login handler does the work
// (login, post-login actions, logout, session queries); the dialog decides which fields are enabled, what is
// preselected, when the role is still to be chosen, and what Enter, Escape and closing do.
//
// States: logged out (application, user name, password, Login), role pending (the login went through, only
// the role box and Login), logged in (Logout), no applications (only the application box), and a login
// handed over while another user is logged in (application, user name, password, Login: the session stays
// until that login is confirmed, and closing the dialog leaves it as it is). Ending the dialog (result 5)
// hides it; its window and contents stay for the next showing.
//
// The password is read from its box when Login is pressed, handed to the login and then wiped from the box
// and from every copy the dialog made; the dialog keeps no password. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"

#include <vector>

class CCorvaneApp;
class CLoginHandler;
class CMainFrame;

class CMenuLoginDlg : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 156;
  static constexpr int kApplicationLabel = 1027;
  static constexpr int kUserNameLabel = 1020;
  static constexpr int kPasswordLabel = 1021;
  static constexpr int kRoleLabel = 1022;
  static constexpr int kLoginButton = 1015;
  static constexpr int kLogoutButton = 1025;
  static constexpr int kCloseButton = 1026;
  static constexpr int kHelpButton = 1017;
  static constexpr int kApplicationBox = 1012;
  static constexpr int kRoleBox = 1013;
  static constexpr int kUserNameBox = 1018;
  static constexpr int kPasswordBox = 1019;
  static constexpr int kLogoPicture = 1209;
  // The result the dialog ends with (it is then hidden).
  static constexpr int kEndResult = 5;
  // Texts.
  static constexpr UINT kLoginInformationMissingText = 170;
  static constexpr UINT kNoApplicationsText = 172;
  static constexpr UINT kFirstLoginText = 64081;
  static constexpr UINT kActiveToolSessionsText = 62461;

  explicit CMenuLoginDlg(CMainFrame* frame);
  ~CMenuLoginDlg() override;

  // Creates the (hidden) window over the frame.
  BOOL CreateLoginWindow();

  // Fills the application and role boxes and takes the state that fits the session: 1 when the dialog is to
  // be shown, 0 when it ended (no connection, no applications) or an automatic login made it unnecessary.
  // `application` and `user` are preselections (-setlogin or handed-over values).
  int InitializeDialogContents(BOOL skipConnectionCheck, BOOL knownConnected, const CString& application,
                               const CString& user, BOOL automaticLogin);
  // Back to the no-applications state with an empty application box (the frame's reset).
  void InitDlgLoggedOut();
  // Before InitializeDialogContents: the dialog is shown for a login handed over while a user is logged in,
  // so that showing it logs nobody out. After it: OfferHandedOverLogin opens the fields for that login (over
  // a logged-out window too), with the handed user's role in the role box, and keeps the display handed with
  // it for the frame to show once the login is complete.
  void BeginHandedOverLogin() { m_takeOver = TRUE; }
  void OfferHandedOverLogin(const CString& application, const CString& user, const CString& role,
                            const CString& display);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // The login succeeded but the role has still to be chosen in the role box.
  int m_rolePending = 0;
  // Shown for a login handed over over another user's session (see the states above).
  BOOL m_takeOver = FALSE;
  // The display or list handed over with the login this dialog offers (empty: no offer); closing the dialog
  // drops it.
  CString m_offeredDisplay;
  // The application names last read from the base system, in its order.
  std::vector<CString> m_appNames;
  // The general and the application's own dialog logo (set by the frame before the window is created).
  CString m_dialogLogoFile;
  CString m_appDialogLogoFile;
  HBITMAP m_logoBitmap = nullptr;
  // Exchanged with the application, role and user-name boxes.
  CString m_appText;
  CString m_roleText;
  CString m_userText;
  CButton m_loginButton;
  CButton m_logoutButton;
  CButton m_closeButton;
  CButton m_helpButton;
  CComboBox m_appBox;
  CComboBox m_roleBox;
  CEdit m_userBox;
  CEdit m_passwordBox;
  // The application the first-login question was last asked for.
  CString m_lastApp;

  // Handlers (buttons, field changes, the application choice, the window's close box).
  void OnBnClickedLoginBtn();
  void OnBnClickedLogoutBtn();
  void OnBnClickedCloseBtn();
  void OnEditChange();
  void OnCbnSelchangeComboAppname();
  void OnClose();

 protected:
  void OnHelp();
  void OnAppDropDown();
  void OnRoleDropDown();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  int DlgLoginFunctionality(BOOL menuUpdate, BOOL automaticLogin);
  int InitializeAppComboBox(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck, BOOL knownConnected);
  int InitializeRoleComboBox(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck, BOOL knownConnected);
  // The connection part of both: FALSE (and the dialog ended) when the base system is not reachable.
  BOOL CheckBaseSystem(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck, BOOL knownConnected);
  void SelectApplicationAndFocus(BOOL focusClose, const CString& application, const CString& user);
  void UpdateDialogTitle(BOOL loggedIn);
  // The post-login actions with the role; TRUE when they succeeded (the dialog then ends logged in).
  BOOL MakePostLogin(const CString& role);
  // What follows a completed login: the logged-in state and title, the end of the dialog and the frame's
  // delayed start-up.
  void FinishLogin();
  int LoginAutomatically(BOOL skipSingleSignOn);
  void SetComboListHeight(CComboBox& box, int count);
  void FocusUserName();
  void FocusPassword();
  void LocalizeDialogItems();
  void LoggedInDlgItemsInit(BOOL loggedIn);
  void LoggedOutDlgItemsInit();
  void NoApplicationNames();
  void LoadLogo();
  void EndLoginDialog();
  // Undoes a login whose role was never chosen.
  void AbandonLogin(CLoginHandler& handler);

  CCorvaneApp* App() const;
  CLoginHandler* Handler() const;
  IDispatch* Communication() const;

  CMainFrame* m_frame;
};
