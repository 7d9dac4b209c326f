/*
 * Runs the login dialog: it fills the application and role lists, logs in by name or
 * automatically, and logs out. InitializeDialogContents fills the boxes once the window exists,
 * and DlgLoginFunctionality then sets the controls to match the session or logs in automatically.
 * A login by name has two steps, opening the session and running the post-login actions;
 * m_rolePending marks the time between them, while the user still has to choose a role. Completed
 * logins end in FinishLogin, which closes the dialog and starts the frame's wait for the start
 * display. m_takeOver and m_offeredDisplay carry a handed-over login through these steps.
 */
#include "login/MenuLoginDlg.h"

#include "app/CorvaneApp.h"
#include "foundation/DialogLocalizer.h"
#include "foundation/FileSysUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "login/DialogHelp.h"
#include "login/LoginHandler.h"
#include "login/LoginServerDriver.h"
#include "platform/com/ArrayElements.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/Static.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kProductNameText = 127;
constexpr UINT kLoginTitleText = 4001;
constexpr UINT kLogoutTitleText = 5986;
// The logo pictures are drawn 382 x 72.
constexpr float kLogoWidth = 382.0f;
constexpr float kLogoHeight = 72.0f;
// An open list is made at most this many entries high.
constexpr int kMaxListEntries = 10;

const CDialogLocalizer::Text kTexts[] = {
    {CMenuLoginDlg::kApplicationLabel, 63260}, {CMenuLoginDlg::kUserNameLabel, 63261},
    {CMenuLoginDlg::kPasswordLabel, 63262},    {CMenuLoginDlg::kRoleLabel, 63267},
    {CMenuLoginDlg::kLoginButton, 63263},      {CMenuLoginDlg::kLogoutButton, 63264},
    {CMenuLoginDlg::kCloseButton, 63265},      {CMenuLoginDlg::kHelpButton, 63266}};

using nls::Text;

using fileutil::FileExists;

// The texts of an array of variants, from its lower bound; elements that are no text are skipped.
std::vector<CString> TextElements(const VARIANT& value) {
  std::vector<CString> texts;
  for (const COleVariant& element : ArrayElements<COleVariant>(value, VT_VARIANT)) {
    if (element.vt == VT_BSTR) texts.emplace_back(element.bstrVal);
  }
  return texts;
}

// A combo box's text both ways: read as shown, written by selecting the first entry that begins with it.
void ExchangeComboText(CDataExchange* dx, CComboBox& box, CString& text) {
  if (!box.GetSafeHwnd()) return;
  if (dx->m_bSaveAndValidate) {
    box.GetWindowText(text);
    return;
  }
  // An empty text, or one that no entry begins with, leaves the selection as it is.
  if (!text.IsEmpty()) box.SelectString(-1, text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMenuLoginDlg, CFontModifierDialog)
  ON_BN_CLICKED(CMenuLoginDlg::kLoginButton, &CMenuLoginDlg::OnBnClickedLoginBtn)
  ON_BN_CLICKED(CMenuLoginDlg::kLogoutButton, &CMenuLoginDlg::OnBnClickedLogoutBtn)
  ON_BN_CLICKED(CMenuLoginDlg::kCloseButton, &CMenuLoginDlg::OnBnClickedCloseBtn)
  ON_BN_CLICKED(CMenuLoginDlg::kHelpButton, &CMenuLoginDlg::OnHelp)
  ON_EN_CHANGE(CMenuLoginDlg::kUserNameBox, &CMenuLoginDlg::OnEditChange)
  ON_EN_CHANGE(CMenuLoginDlg::kPasswordBox, &CMenuLoginDlg::OnEditChange)
  ON_CBN_SELCHANGE(CMenuLoginDlg::kApplicationBox, &CMenuLoginDlg::OnCbnSelchangeComboAppname)
  ON_CBN_DROPDOWN(CMenuLoginDlg::kApplicationBox, &CMenuLoginDlg::OnAppDropDown)
  ON_CBN_DROPDOWN(CMenuLoginDlg::kRoleBox, &CMenuLoginDlg::OnRoleDropDown)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMenuLoginDlg::CMenuLoginDlg(CMainFrame* frame) : CFontModifierDialog(IDD, 0, frame), m_frame(frame) {}

// The window goes first, while this object is still whole and OnDestroy can wipe the password box.
// The bitmap follows once no picture control shows it any more.
CMenuLoginDlg::~CMenuLoginDlg() {
  if (GetSafeHwnd()) DestroyWindow();
  if (m_logoBitmap) DeleteObject(m_logoBitmap);
}

BOOL CMenuLoginDlg::CreateLoginWindow() { return Create(IDD, m_frame); }

CCorvaneApp* CMenuLoginDlg::App() const { return dynamic_cast<CCorvaneApp*>(AfxGetApp()); }

// Null when the application or its handler is missing or of another class; callers must test it.
CLoginHandler* CMenuLoginDlg::Handler() const {
  CCorvaneApp* app = App();
  return app ? dynamic_cast<CLoginHandler*>(app->m_loginHandler) : nullptr;
}

IDispatch* CMenuLoginDlg::Communication() const {
  CCorvaneApp* app = App();
  return app ? app->m_communication : nullptr;
}

// The controls are attached before the texts are exchanged, because the texts are read through
// them. The password is left out on purpose of the exchange: no member holds it, and
// OnBnClickedLoginBtn reads it straight from its box.
void CMenuLoginDlg::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kLoginButton, m_loginButton);
  DDX_Control(dx, kLogoutButton, m_logoutButton);
  DDX_Control(dx, kCloseButton, m_closeButton);
  DDX_Control(dx, kHelpButton, m_helpButton);
  DDX_Control(dx, kApplicationBox, m_appBox);
  DDX_Control(dx, kRoleBox, m_roleBox);
  DDX_Control(dx, kUserNameBox, m_userBox);
  DDX_Control(dx, kPasswordBox, m_passwordBox);
  ExchangeComboText(dx, m_appBox, m_appText);
  ExchangeComboText(dx, m_roleBox, m_roleText);
  if (m_userBox.GetSafeHwnd()) DDX_Text(dx, kUserNameBox, m_userText);
}

// ---------------------------------------------------------------------------------------------------------
// Start of the window

BOOL CMenuLoginDlg::OnInitDialog() {
  TRACE(u"CMenuLoginDlg::OnInitDialog()\n");
  CFontModifierDialog::OnInitDialog();
  LocalizeDialogItems();
  LoadLogo();
  return TRUE;
}

void CMenuLoginDlg::LocalizeDialogItems() { CDialogLocalizer::Apply(*this, IDD, kTexts); }

// Shows the application's logo file if it exists, else the general one, else the picture built
// into the dialog, scaled to the dialog's width. The dialog owns m_logoBitmap; the picture control
// only displays it.
void CMenuLoginDlg::LoadLogo() {
  // The window can be made more than once in this object's life, so the bitmap of the earlier
  // window is freed first.
  if (m_logoBitmap) {
    DeleteObject(m_logoBitmap);
    m_logoBitmap = nullptr;
  }
  CString logo;
  if (FileExists(m_appDialogLogoFile)) logo = m_appDialogLogoFile;
  else if (FileExists(m_dialogLogoFile)) logo = m_dialogLogoFile;
  auto* picture = dynamic_cast<CStatic*>(GetDlgItem(kLogoPicture));
  if (!picture) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  // The height follows from the width at the logo's own proportions: a client area 764 wide gives
  // 764 / 382 * 72 = 144. The division is done in floating point, since whole numbers would round
  // the ratio down.
  const int height = static_cast<int>(static_cast<float>(width) / kLogoWidth * kLogoHeight);
  if (!logo.IsEmpty()) {
    m_logoBitmap = static_cast<HBITMAP>(LoadImage(nullptr, logo, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
  } else {
    // The built-in logo fills the strip the same way.
    m_logoBitmap = static_cast<HBITMAP>(CopyImage(picture->GetBitmap(), IMAGE_BITMAP, width, height, 0));
  }
  // Without a new bitmap the control keeps the picture it has.
  if (!m_logoBitmap) return;
  // SetBitmap gives back the bitmap shown until now; it is deleted only after the control has let
  // go of it.
  if (HBITMAP previous = picture->SetBitmap(m_logoBitmap)) DeleteObject(previous);
}

// This object outlives its window, so the typed password is wiped while the box still exists.
void CMenuLoginDlg::OnDestroy() {
  m_passwordBox.SecureClear();
  CFontModifierDialog::OnDestroy();
}

// ---------------------------------------------------------------------------------------------------------
// Filling

int CMenuLoginDlg::InitializeDialogContents(BOOL skipConnectionCheck, BOOL knownConnected,
                                            const CString& application, const CString& user,
                                            BOOL automaticLogin) {
  // Returns 1 when the dialog is ready to be shown. 0 means that it must not be: the connection or
  // the applications are missing, the session could not be read, or an automatic login has already
  // succeeded and closed the dialog.
  TRACE(u"CMenuLoginDlg::InitializeDialogContents(...)\n");
  CCorvaneApp* app = App();
  if (!app || !GetSafeHwnd()) return 0;
  m_userBox.SetWindowText(u"");
  m_passwordBox.SecureClear();
  // Records whether one of the fills below asked the base system. DlgLoginFunctionality gets the
  // opposite as menuUpdate, so a skipped check leaves menuUpdate TRUE.
  BOOL connectionChecked = FALSE;
  if (app->IsUserLoggedIn()) {
    BOOL appBoxFilled = FALSE;
    // During a session a box is filled only when it is empty; lists left from an earlier showing
    // are kept and the base system is not asked for them again.
    if (m_appBox.GetCount() == 0) {
      if (!InitializeAppComboBox(FALSE, &connectionChecked, skipConnectionCheck, knownConnected)) return 0;
      appBoxFilled = TRUE;
    }
    if (m_roleBox.GetCount() == 0) {
      BOOL checked = FALSE;
      if (!InitializeRoleComboBox(FALSE, &checked, skipConnectionCheck, knownConnected)) return 0;
      // Either fill may have made the check, so the second result is added to the first and does
      // not replace it.
      connectionChecked = connectionChecked || checked;
      LoggedInDlgItemsInit(TRUE);
    } else if (appBoxFilled) {
      LoggedInDlgItemsInit(TRUE);
    }
  } else {
    // Without a session the old roles mean nothing, and the applications are read again. The
    // application box has to be emptied here because InitializeAppComboBox only appends.
    m_roleBox.ResetContent();
    m_appBox.ResetContent();
    if (!InitializeAppComboBox(FALSE, &connectionChecked, skipConnectionCheck, knownConnected)) return 0;
    if (m_appBox.GetCount() == 0) {
      NoApplicationNames();
      DoMessageBoxId(kNoApplicationsText, MB_ICONINFORMATION);
      return 0;
    }
  }
  if (!DlgLoginFunctionality(!connectionChecked, automaticLogin)) return 0;
  // Asked again, because DlgLoginFunctionality can end the session it found.
  const BOOL loggedIn = app->IsUserLoggedIn();
  UpdateDialogTitle(loggedIn);
  SelectApplicationAndFocus(loggedIn, application, user);
  UpdateData(FALSE);
  return 1;
}

// Gate in front of both list fills. With skipConnectionCheck the base system is not asked and
// knownConnected is taken as the answer. Whenever the answer is no, the dialog is closed here, so
// the callers have only to return 0.
BOOL CMenuLoginDlg::CheckBaseSystem(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck,
                                    BOOL knownConnected) {
  if (skipConnectionCheck) {
    if (knownConnected) return TRUE;
    EndLoginDialog();
    return FALSE;
  }
  CLoginHandler* handler = Handler();
  if (!handler) {
    EndLoginDialog();
    return FALSE;
  }
  int connected = 0;
  const int result = handler->CheckConnectionExists(&connected, nullptr, silent);
  // Set even when the check fails: it says that the question was asked, not how it was answered.
  if (connectionChecked) *connectionChecked = TRUE;
  if (result == 0 || !connected) {
    EndLoginDialog();
    return FALSE;
  }
  return TRUE;
}

// Appends to the application box, so callers must make sure that it is empty. The same names go
// into m_appNames, from which a logout refills the box. An empty list still returns 1;
// InitializeDialogContents looks at the count itself.
int CMenuLoginDlg::InitializeAppComboBox(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck,
                                         BOOL knownConnected) {
  TRACE(u"CMenuLoginDlg::InitializeAppComboBox(...)\n");
  if (connectionChecked) *connectionChecked = FALSE;
  if (!CheckBaseSystem(silent, connectionChecked, skipConnectionCheck, knownConnected)) return 0;
  COleVariant names;
  CLoginServerDriver(Communication()).GetVariant(u"ApplicationNames", names);
  m_appNames.clear();
  for (const CString& name : TextElements(names)) {
    if (name.IsEmpty()) continue;
    m_appBox.AddString(name);
    m_appNames.push_back(name);
  }
  SetComboListHeight(m_appBox, m_appBox.GetCount());
  UpdateData(TRUE);
  return 1;
}

// Fills the role box from the roles of the open session, so a session must exist. The box is
// emptied first and the call can be repeated.
int CMenuLoginDlg::InitializeRoleComboBox(BOOL silent, BOOL* connectionChecked, BOOL skipConnectionCheck,
                                          BOOL knownConnected) {
  TRACE(u"CMenuLoginDlg::InitializeRoleComboBox(...)\n");
  if (connectionChecked) *connectionChecked = FALSE;
  if (!CheckBaseSystem(silent, connectionChecked, skipConnectionCheck, knownConnected)) return 0;
  if (CLoginHandler* handler = Handler()) {
    std::vector<CString> roles;
    CString role;
    handler->GetSessionRoles(roles, role);
    m_roleBox.ResetContent();
    for (const CString& one : roles) m_roleBox.AddString(one);
    // With several roles the session's current one is preselected; a single role is simply
    // selected, and with none the box stays empty.
    if (m_roleBox.GetCount() >= 2) {
      m_roleBox.SelectString(-1, role);
    } else if (m_roleBox.GetCount() == 1) {
      m_roleBox.SetCurSel(0);
    }
  }
  SetComboListHeight(m_roleBox, m_roleBox.GetCount());
  // Takes the preselected role into m_roleText, which MakePostLogin falls back on when it is given
  // no role.
  UpdateData(TRUE);
  return 1;
}

void CMenuLoginDlg::SetComboListHeight(CComboBox& box, int count) {
  if (!box.GetSafeHwnd()) return;
  const int shown = std::min(count, kMaxListEntries);
  // The height is the closed box, the entries shown and four edges. With a box of 21, entries of
  // 16 and an edge of 2, a list of 25 entries is cut to 10 and gives 21 + 160 + 8 = 189.
  box.SetDroppedHeight(box.GetItemHeight(-1) + box.GetItemHeight(0) * shown + 4 * GetSystemMetrics(SM_CYEDGE));
  SetComboDroppedWidth(&box);
}

void CMenuLoginDlg::OnAppDropDown() { SetComboDroppedWidth(&m_appBox); }

void CMenuLoginDlg::OnRoleDropDown() { SetComboDroppedWidth(&m_roleBox); }

// ---------------------------------------------------------------------------------------------------------
// The session and the automatic login

int CMenuLoginDlg::DlgLoginFunctionality(BOOL menuUpdate, BOOL automaticLogin) {
  // Returns 1 when the dialog stays open for the user, and 0 when an automatic login has completed
  // or the session's state could not be read.
  TRACE(u"CMenuLoginDlg::DlgLoginFunctionality(...)\n");
  CLoginHandler* handler = Handler();
  if (!handler) return 0;
  int loggedIn = 0;
  CString user;
  CString application;
  if (FAILED(handler->LoggedInInit(&loggedIn, user, application, menuUpdate))) return 0;
  int result = 1;
  if (loggedIn && m_takeOver) {
    // Shown for a handed-over login: the session stays until that login is confirmed.
    LoggedInDlgItemsInit(TRUE);
  } else if (loggedIn) {
    // An application that is not in the list gives -1, which clears the selection.
    m_appBox.SetCurSel(m_appBox.FindStringExact(-1, application));
    if (handler->IsAnonymousSession()) {
      // Shown over an anonymous session: the user can log in by name at once.
      OnBnClickedLogoutBtn();
    } else {
      m_userBox.SetWindowText(user);
      LoggedInDlgItemsInit(TRUE);
      // Where anonymous login is enabled, opening the dialog over a named session starts the
      // logout at once. With automaticLogin the automatic login follows, without single sign-on.
      if (handler->IsAnonymousLoginEnabled()) {
        OnBnClickedLogoutBtn();
        if (automaticLogin && LoginAutomatically(TRUE)) result = 0;
      }
    }
  } else {
    // Single sign-on is tried even when the caller did not ask for an automatic login. If the
    // attempt fails, the fields are opened for typing.
    const BOOL tryAutomatic = automaticLogin || handler->IsSingleSignOnEnabled();
    if (tryAutomatic && LoginAutomatically(FALSE)) {
      result = 0;
    } else {
      LoggedOutDlgItemsInit();
    }
  }
  UpdateData(TRUE);
  return result;
}

// Returns 1 only when the login is complete, post-login actions included. The mode tells which
// kind of login was made, because the two kinds leave different work to be done here.
int CMenuLoginDlg::LoginAutomatically(BOOL skipSingleSignOn) {
  CLoginHandler* handler = Handler();
  if (!handler) return 0;
  int mode = -1;
  if (!handler->DoAutomaticLogin(skipSingleSignOn, &mode)) return 0;
  if (mode == CLoginHandler::kSingleSignOnLogin) {
    // The single-sign-on login chose the role and ran the post-login actions itself; running them again
    // would repeat the login scripts, tools and broadcasts.
    FinishLogin();
    return 1;
  }
  // The anonymous login leaves the role and the post-login actions to its caller.
  CString role;
  CLoginServerDriver(Communication()).GetText(u"SessionRole", role);
  return MakePostLogin(role) ? 1 : 0;
}

// Second step of a login: completes a session that is already open. A given role is used as it is.
// An empty one is replaced by the choice in m_roleText when the box holds two or more roles;
// otherwise it goes to the handler empty.
BOOL CMenuLoginDlg::MakePostLogin(const CString& role) {
  TRACE(u"CMenuLoginDlg::MakePostLogin()\n");
  CString newRole = role;
  if (newRole.IsEmpty() && m_roleBox.GetCount() >= 2) newRole = m_roleText;
  CLoginHandler* handler = Handler();
  const BOOL done = handler && SUCCEEDED(handler->MakePostLoginActions(TRUE, newRole));
  if (done) FinishLogin();
  // Cleared after a failure too, so the next click on the login button starts a new login and does
  // not repeat this step.
  m_rolePending = 0;
  return done;
}

// Common end of the completed logins. The controls and title are set to the logged-in state before
// the dialog closes, because the window can be kept and shown again.
void CMenuLoginDlg::FinishLogin() {
  SelectApplicationAndFocus(TRUE, CString(), CString());
  LoggedInDlgItemsInit(TRUE);
  UpdateDialogTitle(TRUE);
  EndLoginDialog();
  if (!m_frame || !m_frame->GetSafeHwnd()) return;
  // The frame waits for the user's start display with its window disabled until timer 1560 fires.
  m_frame->m_iWindowBlocked = 1;
  m_frame->m_iDelayedStartDisplayPending = 1;
  m_frame->m_iDelayedStartDisplayLoadRetry = 0;
  m_frame->EnableWindow(FALSE);
  // A negative delay counts as none: -5 becomes 0 before the cast, which would otherwise turn it
  // into a huge unsigned time.
  m_frame->StartFrameTimer(CMainFrame::kDelayedStartDisplayTimerId,
                           static_cast<UINT>(std::max(0, m_frame->m_iStartupDisplayDelay)));
  if (m_offeredDisplay.IsEmpty()) return;
  // Copied and emptied before the call, so that the offered display is used once and a later login
  // does not show it again.
  const CString display = m_offeredDisplay;
  m_offeredDisplay.Empty();
  m_frame->ShowDisplayOfOfferedLogin(display);
}

// ---------------------------------------------------------------------------------------------------------
// Preselection, states and title

void CMenuLoginDlg::SelectApplicationAndFocus(BOOL focusClose, const CString& application, const CString& user) {
  // During a session nothing is preselected: application and user are ignored, and only the close
  // button gets the focus.
  if (focusClose) {
    m_closeButton.SetFocus();
    return;
  }
  if (!user.IsEmpty()) m_userBox.SetWindowText(user);
  // An application that is not listed is treated like one that was not given, and the base
  // system's default is tried instead.
  const int given = application.IsEmpty() ? CB_ERR : m_appBox.FindStringExact(-1, application);
  if (given != CB_ERR) {
    m_appBox.SetCurSel(given);
    // Selecting by code sends no change notification, so the handler is called by hand here and
    // after the other selections below.
    OnCbnSelchangeComboAppname();
  } else {
    CString defaultApp;
    const HRESULT hr = CLoginServerDriver(Communication()).GetText(u"DefaultApplication", defaultApp);
    if (SUCCEEDED(hr) && !defaultApp.IsEmpty()) {
      // The base system's own name, exactly; a name that is not listed leaves the selection as it is.
      for (int i = 0; i < m_appBox.GetCount(); ++i) {
        CString entry;
        m_appBox.GetLBText(i, entry);
        // This comparison respects case, unlike FindStringExact above: a default of "plant" does
        // not select "Plant".
        if (entry != defaultApp) continue;
        m_appBox.SetCurSel(i);
        OnCbnSelchangeComboAppname();
        break;
      }
    } else {
      m_appBox.SetCurSel(0);
      OnCbnSelchangeComboAppname();
    }
  }
  // The focus goes to the first field still to be typed: the user name, or the password when the
  // name is already filled in.
  if (user.IsEmpty()) m_userBox.SetFocus();
  else m_passwordBox.SetFocus();
}

void CMenuLoginDlg::UpdateDialogTitle(BOOL loggedIn) {
  CString title;
  title.Format(u"%s - %s", static_cast<LPCTSTR>(Text(kProductNameText)),
               static_cast<LPCTSTR>(Text(loggedIn ? kLogoutTitleText : kLoginTitleText)));
  // The title is cut at the first ellipsis, so "Product - Login..." becomes "Product - Login".
  const int dots = title.Find(u"...");
  if (dots >= 0) title = title.Left(dots);
  CString current;
  GetWindowText(current);
  if (current != title) SetWindowText(title);
}

// TRUE is the state during a session, with only logout, close and help to use. FALSE is not the
// logged-out state but the wait for a role: the session is open, the name, password and
// application are locked, and the login button and role box are enabled.
void CMenuLoginDlg::LoggedInDlgItemsInit(BOOL loggedIn) {
  TRACE(u"CMenuLoginDlg::LoggedInDlgItemsInit()\n");
  m_loginButton.EnableWindow(!loggedIn);
  m_logoutButton.EnableWindow(loggedIn);
  m_userBox.EnableWindow(FALSE);
  m_passwordBox.EnableWindow(FALSE);
  m_appBox.EnableWindow(FALSE);
  m_roleBox.EnableWindow(!loggedIn);
}

// Empties the user name and password as well, so a user must be preselected after this call, not
// before it. The role box stays disabled because roles are read from a session.
void CMenuLoginDlg::LoggedOutDlgItemsInit() {
  TRACE(u"CMenuLoginDlg::LoggedOutDlgItemsInit()\n");
  m_loginButton.EnableWindow(TRUE);
  m_logoutButton.EnableWindow(FALSE);
  m_userBox.EnableWindow(TRUE);
  m_userBox.SetWindowText(u"");
  m_passwordBox.EnableWindow(TRUE);
  m_passwordBox.SecureClear();
  m_appBox.EnableWindow(TRUE);
  m_roleBox.EnableWindow(FALSE);
}

// State with nothing to log in to: both the login and logout buttons are off. The role box is left
// as it was.
void CMenuLoginDlg::NoApplicationNames() {
  TRACE(u"CMenuLoginDlg::NoApplicationNames()\n");
  m_loginButton.EnableWindow(FALSE);
  m_logoutButton.EnableWindow(FALSE);
  m_userBox.EnableWindow(FALSE);
  m_passwordBox.EnableWindow(FALSE);
  m_appBox.EnableWindow(TRUE);
}

// Only the box is emptied; m_appNames keeps its names. The next InitializeDialogContents finds the
// box empty and reads the applications again.
void CMenuLoginDlg::InitDlgLoggedOut() {
  TRACE(u"CMenuLoginDlg::InitDlgLoggedOut()\n");
  NoApplicationNames();
  m_appBox.ResetContent();
  SetComboListHeight(m_appBox, 0);
}

// Turns a dialog already filled into an offer for the given user. A running session is not touched
// here: m_takeOver marks it, and OnBnClickedLoginBtn replaces it only after checking the typed
// login. The fields are reset before the preselection, which the reset would otherwise wipe out.
void CMenuLoginDlg::OfferHandedOverLogin(const CString& application, const CString& user, const CString& role,
                                         const CString& display) {
  TRACE(u"CMenuLoginDlg::OfferHandedOverLogin()\n");
  CCorvaneApp* app = App();
  m_takeOver = app && app->IsUserLoggedIn();
  m_offeredDisplay = display;
  LoggedOutDlgItemsInit();
  UpdateDialogTitle(FALSE);
  SelectApplicationAndFocus(FALSE, application, user);
  // The role box shows the offered user's role, not the roles of the session it may replace; the login
  // fills it anew.
  m_roleBox.ResetContent();
  // Set only now, because selecting the application above reads the boxes back and would overwrite
  // it.
  m_roleText = role;
  if (!role.IsEmpty()) m_roleBox.SetCurSel(m_roleBox.AddString(role));
  SetComboListHeight(m_roleBox, m_roleBox.GetCount());
  UpdateData(FALSE);
}

// A hidden dialog must not take the keyboard focus away from the window in use.
void CMenuLoginDlg::FocusUserName() {
  if (IsWindowVisible()) m_userBox.SetFocus();
}

void CMenuLoginDlg::FocusPassword() {
  if (IsWindowVisible()) m_passwordBox.SetFocus();
}

// Does nothing without a window, so paths that may already have closed the dialog can call it
// again.
void CMenuLoginDlg::EndLoginDialog() {
  if (GetSafeHwnd()) EndDialog(kEndResult);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void CMenuLoginDlg::OnEditChange() { UpdateData(TRUE); }

// Opens the fields for a login to the selected application and tells the user about a first login.
// It also runs directly from SelectApplicationAndFocus.
void CMenuLoginDlg::OnCbnSelchangeComboAppname() {
  TRACE(u"CMenuLoginDlg::OnCbnSelchangeComboAppname()\n");
  UpdateData(TRUE);
  m_loginButton.EnableWindow(TRUE);
  m_userBox.EnableWindow(TRUE);
  m_passwordBox.EnableWindow(TRUE);
  m_appBox.EnableWindow(TRUE);
  m_logoutButton.EnableWindow(FALSE);
  // Selecting the same application again stops here, so the base system is not asked and the
  // message not shown a second time. Going to another application and back asks again.
  if (m_appText == m_lastApp) return;
  m_lastApp = m_appText;
  if (m_appText.IsEmpty()) return;
  BOOL first = FALSE;
  // A query that fails counts as no first login.
  if (SUCCEEDED(CLoginServerDriver(Communication()).GetBool(u"IsFirstLogin", m_appText, first)) && first) {
    DoMessageBoxId(kFirstLoginText, MB_ICONINFORMATION);
  }
}

// Serves both steps of a login: normally it opens the session with the typed name and password,
// but while a role is pending it only completes the session already open.
void CMenuLoginDlg::OnBnClickedLoginBtn() {
  TRACE(u"CMenuLoginDlg::OnBnClickedLoginBtn()\n");
  UpdateData(TRUE);
  if (m_rolePending) {
    MakePostLogin(CString());
    return;
  }
  CLoginHandler* handler = Handler();
  if (!handler) return;
  // Copies, because OnEditChange rewrites the members whenever the text of an edit box changes.
  const CString application = m_appText;
  const CString user = m_userText;
  CString password;
  m_passwordBox.GetWindowText(password);
  // The typed password lives only as long as this login: the box and every copy are wiped after it.
  m_passwordBox.SecureClear();
  if (application.IsEmpty() || user.IsEmpty()) {
    password.SecureEmpty();
    FocusUserName();
    DoMessageBoxId(kLoginInformationMissingText, MB_ICONERROR);
    return;
  }
  CCorvaneApp* app = App();
  if (app && app->IsUserLoggedIn()) {
    // A login typed over a session (a handed-over login offered over it, or offered before a later hand-over
    // logged another user in) replaces it only when the base system will take it; until then the session
    // stays as it is. Asked now: the login would otherwise take the running session for its own.
    if (!handler->CheckLoginBeforeReplacing(application, user, password)) {
      password.SecureEmpty();
      m_passwordBox.SetFocus();
      return;
    }
    // The dialog is disabled while the handler works, so that no second click can start another
    // login or logout meanwhile.
    EnableWindow(FALSE);
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    EnableWindow(TRUE);
  }
  // From here on this is an ordinary login. m_offeredDisplay stays set, so that FinishLogin can
  // still show the offered display.
  m_takeOver = FALSE;
  EnableWindow(FALSE);
  const HRESULT hr = handler->LoginToSystem(application, user, password, CString(), nullptr, FALSE, TRUE, FALSE,
                                            CLoginHandler::kUserLogin);
  password.SecureEmpty();
  // Enabled again before the focus is set below, since a field in a disabled window cannot take
  // it.
  EnableWindow(TRUE);
  if (FAILED(hr)) {
    // The login handler has told the user why. The user name stays; the password is typed again, into the
    // password field (emptied above), never into the user-name field where it would show.
    FocusPassword();
    return;
  }
  // The login has just shown that the connection exists, so the check is skipped and the answer
  // given as known.
  if (!InitializeRoleComboBox(FALSE, nullptr, TRUE, TRUE)) return;
  // With one role or none there is nothing to choose, and the login is completed at once.
  if (m_roleBox.GetCount() < 2) {
    MakePostLogin(CString());
    return;
  }
  // The login pauses here until the user has chosen a role; the next click on the login button
  // goes straight to MakePostLogin.
  m_rolePending = 1;
  LoggedInDlgItemsInit(FALSE);
  m_roleBox.SetFocus();
}

// Can return with the session still open: when the logout is deferred, when the user declines, or
// when there is no handler. Callers must not take the logout for granted.
void CMenuLoginDlg::OnBnClickedLogoutBtn() {
  TRACE(u"CMenuLoginDlg::OnBnClickedLogoutBtn()\n");
  // While a box waits, the logout waits for its answer: its caller goes on in the session it was opened in.
  const HWND self = m_hWnd;
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"logout", TRUE, TRUE, [self] {
        if (auto* dialog = dynamic_cast<CMenuLoginDlg*>(CWnd::FromHandle(self))) dialog->OnBnClickedLogoutBtn();
      })) {
    return;
  }
  CCorvaneApp* app = App();
  if (app && app->IsUserLoggedIn() && app->m_loginManager) {
    // The question is asked only when the count was read and is above zero; any answer but Yes
    // keeps the session.
    LONG sessions = 0;
    if (SUCCEEDED(CLoginServerDriver(app->m_loginManager).GetLong(u"ToolSessionCount", sessions)) && sessions > 0 &&
        DoMessageBoxId(kActiveToolSessionsText, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      return;
    }
  }
  UpdateData(TRUE);
  CLoginHandler* handler = Handler();
  if (!handler) return;
  EnableWindow(FALSE);
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EnableWindow(TRUE);
  LoggedOutDlgItemsInit();
  m_roleBox.ResetContent();
  m_appBox.ResetContent();
  // The list of the last reading: the base system is not asked again.
  for (const CString& name : m_appNames) m_appBox.AddString(name);
  if (m_appBox.GetCount() > 1) SetComboListHeight(m_appBox, m_appBox.GetCount());
  UpdateDialogTitle(FALSE);
  CString setLoginApplication;
  CString setLoginUser;
  // The values of -setlogin are preselected after the logout. When they are empty,
  // SelectApplicationAndFocus uses the default application and puts the focus on the user name.
  if (app) {
    setLoginApplication = app->m_cmdLine.GetSetLoginApplication();
    setLoginUser = app->m_cmdLine.GetSetLoginUserName();
  }
  SelectApplicationAndFocus(FALSE, setLoginApplication, setLoginUser);
}

void CMenuLoginDlg::OnBnClickedCloseBtn() {
  TRACE(u"CMenuLoginDlg::OnBnClickedCloseBtn()\n");
  // The offer is dropped first: the automatic login below may reach FinishLogin, which would
  // otherwise show the display meant for the offered user.
  m_takeOver = FALSE;
  m_offeredDisplay.Empty();
  CLoginHandler* handler = Handler();
  if (m_rolePending) {
    // Cleared before the session is ended, so that the same login is not abandoned twice.
    m_rolePending = 0;
    if (!handler) {
      EndLoginDialog();
      return;
    }
    AbandonLogin(*handler);
  }
  CCorvaneApp* app = App();
  // Closing the dialog after a logout resumes the anonymous session the base system allows.
  if (handler && app && !app->IsUserLoggedIn() &&
      (handler->WasUserLogoutWithAnonymousLogin() || handler->WasAnonymousSessionLogout())) {
    // Single sign-on is skipped. The result is not needed, because the dialog closes either way;
    // after a success it is already closed and the call below is harmless to repeat.
    LoginAutomatically(TRUE);
  }
  EndLoginDialog();
}

void CMenuLoginDlg::AbandonLogin(CLoginHandler& handler) {
  // The session was opened but never completed: it ends as a failed login does, and no login is in progress
  // any more.
  handler.m_loginInProgress = FALSE;
  if (m_frame) m_frame->m_bLoginBusy = FALSE;
  handler.LogoutCleaning(FALSE, TRUE, FALSE);
}

// Closing the window drops the offer and abandons a login waiting for its role, as the close
// button does, but it does not try to resume an anonymous session.
void CMenuLoginDlg::OnClose() {
  m_takeOver = FALSE;
  m_offeredDisplay.Empty();
  if (m_rolePending) {
    m_rolePending = 0;
    if (CLoginHandler* handler = Handler()) AbandonLogin(*handler);
  }
  CFontModifierDialog::OnClose();
}

void CMenuLoginDlg::OnHelp() { OnDialogHelp(); }

// Handles Return itself, by the control that has the focus, before the base class gives the key
// its usual dialog meaning.
BOOL CMenuLoginDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN) {
    // A key goes to the control that has the focus first.
    const HWND focused = msg->hwnd;
    if (msg->wParam == VK_RETURN) {
      if (focused && (focused == m_appBox.GetSafeHwnd() || focused == m_loginButton.GetSafeHwnd() ||
                      focused == m_userBox.GetSafeHwnd() || focused == m_passwordBox.GetSafeHwnd())) {
        // With the login button disabled nothing is started, but the key is still consumed and
        // does not reach the base class.
        if (m_loginButton.IsWindowEnabled()) {
          m_loginButton.SetFocus();
          OnBnClickedLoginBtn();
        }
        return TRUE;
      }
      // Return on the logout button logs out and does not act as a login.
      if (focused && focused == m_logoutButton.GetSafeHwnd() && m_logoutButton.IsWindowEnabled()) {
        m_logoutButton.SetFocus();
        OnBnClickedLogoutBtn();
        return TRUE;
      }
    }
    // While the role is pending the dialog cannot be escaped.
    if (msg->wParam == VK_ESCAPE && m_rolePending) return TRUE;
  }
  return CFontModifierDialog::PreTranslateMessage(msg);
}
