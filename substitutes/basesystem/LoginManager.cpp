/*
 * Builds the dispatch members of the login manager and the small state behind them.
 * TakeCommunication has to come first, because the members that go through Session() fail with
 * kNoConnection until a session has been handed over. A login then needs Connect, the application,
 * user and password set, and last Login, which checks these against the session instead of opening
 * one of its own. The connected and logged-in flags belong to this object and are separate from
 * the session's own state. Failures leave the lambdas as OLE exceptions through Throw, so code
 * after a failed check does not run.
 */
#include "substitutes/basesystem/LoginManager.h"

#include "platform/com/OleException.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemWindows.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/PasswordHash.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QCoreApplication>

using namespace basesys;

namespace {
void Throw(HRESULT hr) { AfxThrowOleException(hr); }

const QString kStandsIn = QStringLiteral("The demo's base system is simulated: this window stands in for it.");

// Only a format made of known fields and plain separators is accepted.
bool IsValidTimeFormat(const QString& format) {
  // A percent sign and the character after it are read as a pair, and the extra step of the index
  // moves past both. "%H:%M" passes, "%Q" fails on the unknown field, and "%H:%" fails because
  // nothing follows the last sign. In "%%H" the first two characters form one pair, so the H is
  // plain text. A format without any field is refused too.
  if (format.isEmpty() || !format.contains('%')) return false;
  for (int i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 >= format.size() || !QString("aAbBcdHIjmMpSUwWxXyYZ%f").contains(format[i + 1])) return false;
    ++i;
  }
  return true;
}
}  // namespace

// Closing the tool windows here keeps them from outliving the manager that counts them.
CLoginManager::~CLoginManager() {
  platform::text::SecureWipe(m_password);
  EndToolSessions();
}

// The event interface is added as a connection point, then the members are registered in three
// groups. Their lambdas capture this, so they depend on the object staying alive.
CLoginManager::CLoginManager() : CServerObject(LoginManagerIid()) {
  AddConnectionPoint(LoginManagerEventsIid());
  AddLoginMembers();
  AddValueMembers();
  AddToolMembers();
}

// Gives the session as a reference so that callers can chain on it without a null check of their
// own.
CBaseSystemSession& CLoginManager::Session() {
  if (!m_session) Throw(kNoConnection);
  return *m_session;
}

// The command goes out under both event ids, and the argument travels with the second alone, so a
// listener that handles both sees each command twice.
void CLoginManager::FireDialogCommand(const CString& command, const COleVariant& argument) {
  FireEvent(login::kEventDialogCommand, {COleVariant(command)}, LoginManagerEventsIid());
  FireEvent(login::kEventDialogCommand2, {COleVariant(command), argument}, LoginManagerEventsIid());
}

void CLoginManager::AddLoginMembers() {
  Method(login::kTakeCommunication, u"TakeCommunication", [this](CDispArgs& a, COleVariant&) {
    // The old session is replaced only after the new one proved valid; a bad argument leaves the
    // manager on the session it had.
    auto session = CCommunicationObject::SessionOf(a.Dispatch(0));
    if (!session) Throw(E_INVALIDARG);
    m_session = session;
  });
  Method(login::kClose, u"Close", [this](CDispArgs&, COleVariant&) {
    m_connected = false;
    m_loggedIn = false;
    platform::text::SecureWipe(m_password);
  });
  Method(login::kIsConnected, u"IsConnected", [this](CDispArgs& a, COleVariant&) { a.SetBool(0, m_connected); });
  Method(login::kConnect, u"Connect", [this](CDispArgs&, COleVariant&) {
    // Nothing is opened here: the session must already be connected, and the flag records that
    // this object has joined it.
    if (!Session().Connected()) Throw(kNoConnection);
    m_connected = true;
  });
  // Application and user name stay set, so a later Connect and Login can use them again; the tool
  // windows close with the connection.
  Method(login::kDisconnect, u"Disconnect", [this](CDispArgs&, COleVariant&) {
    m_connected = false;
    m_loggedIn = false;
    EndToolSessions();
  });
  Method(login::kSetApplication, u"SetApplication", [this](CDispArgs& a, COleVariant&) { m_app = a.String(0).qstr(); });
  Method(login::kSetUserName, u"SetUserName", [this](CDispArgs& a, COleVariant&) { m_user = a.String(0).qstr(); });
  Method(
      login::kSetPassword, u"SetPassword",
      [this](CDispArgs& a, COleVariant&) {
        // The old text is overwritten before the assignment, which by itself would just let go of
        // the old buffer.
        platform::text::SecureWipe(m_password);
        m_password = a.String(0).qstr();
      },
      {0});
  // The checks run from the caller's settings to the session: application name set, Connect
  // called, session logged in to that same application, same user, and the password last. Each
  // stage has its own status, so their order decides which one a caller with several mistakes gets
  // to see.
  Method(login::kLogin, u"Login", [this](CDispArgs& a, COleVariant&) {
    CBaseSystemSession& s = Session();
    QString password;
    password.swap(m_password);  // kept for this call only, overwritten when it ends
    // The guard also runs when a check below throws. A failed login has therefore used up the
    // password, and SetPassword must be called again before the next try.
    const platform::text::WipeOnExit wipe(password);
    if (m_app.isEmpty()) Throw(kAppNameEmpty);
    if (!m_connected) Throw(static_cast<HRESULT>(0x80040012u));
    if (!s.LoggedIn() || s.Application().compare(m_app, Qt::CaseInsensitive) != 0) Throw(kNotLoggedIn);
    if (m_user.compare(s.User(), Qt::CaseInsensitive) != 0) Throw(kBadUserInformation);
    const auto* user = s.Installation().FindUser(s.User());
    // Anonymous and single-sign-on sessions have no password to check.
    const bool checked = s.Anonymous() || (!password.isEmpty() && user &&
                                           CPasswordHash::Verify(password, user->salt, user->hash, user->iterations));
    // Single sign-on counts only when no password was given. A wrong password is refused even if
    // the application allows single sign-on.
    const bool sso = password.isEmpty() && user && s.Installation().FindApplication(m_app)->singleSignOn;
    if (!checked && !sso) Throw(kBadUserInformation);
    m_loggedIn = true;
    // The names were compared without regard to case, so the caller gets back the session's
    // spelling, not the one it passed in.
    if (a.Count() > 0) a.SetString(0, CString(s.User()));
  });
  // This asks for a login through this object, whereas UserName and IsAnonymousSession are content
  // with a session that is logged in.
  Method(login::kApplicationNumber, u"ApplicationNumber", [this](CDispArgs& a, COleVariant&) {
    if (!m_loggedIn) Throw(kNotLoggedIn);
    a.SetLong(0, Session().ApplicationNumber());
  });
  Method(login::kCurrentApplication, u"CurrentApplication",
         [this](CDispArgs& a, COleVariant&) { a.SetString(0, CString(Session().Application())); });
  // Unlike UserName, this and CurrentApplication answer without checking for a login.
  Method(login::kCurrentUser, u"CurrentUser",
         [this](CDispArgs& a, COleVariant&) { a.SetString(0, CString(Session().User())); });
  Method(login::kUserName, u"UserName", [this](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    a.SetString(0, CString(Session().User()));
  });
  Method(login::kIsAnonymousSession, u"IsAnonymousSession", [this](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    a.SetBool(0, Session().Anonymous());
  });
  auto level = [this](CDispArgs& a, COleVariant&) {
    long level = -1;
    // A false from Level is passed on as "not logged in", and argument 1 is then left untouched.
    if (!Session().Level(a.String(0).qstr(), &level)) Throw(kNotLoggedIn);
    a.SetLong(1, level);
  };
  Method(login::kAuthorizationLevel, u"AuthorizationLevel", level);
  Method(login::kUserHome, u"UserHome", [this](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    // Only the third argument carries information; the first two are filled with zero and an empty
    // text.
    a.SetLong(0, 0);
    a.SetString(1, CString());
    a.SetString(2, CString(Session().UserFolder()));
  });
}

void CLoginManager::AddValueMembers() {
  Method(login::kSetSessionValue, u"SetSessionValue", [this](CDispArgs& a, COleVariant&) {
    if (!m_session) Throw(kNoConnection);
    // Names are stored in upper case and looked up the same way, so "Shift" and "SHIFT" are one
    // entry. Setting a value needs a session but no login.
    m_sessionValues[a.String(0).qstr().toUpper()] = a.Variant(1);
  });
  // Expects the name in upper case. The four computed names are tested before the stored ones, so
  // a value stored under "APPLICATION_USERS" does not replace the computed list. The lambda is
  // copied into both members below and so remains usable after this method returns.
  auto sessionValue = [this](const QString& name) -> COleVariant {
    CBaseSystemSession& s = Session();
    const CInstallation& inst = s.Installation();
    if (name == "SKYLET_SESSION_TIMEOUT") return COleVariant(inst.Setting("session_timeout", "0").toLong());
    if (name == "SKYLET_INACTIVITY_TIMEOUT") return COleVariant(inst.Setting("inactivity_timeout", "0").toLong());
    if (name == "APPLICATION_USERS") {
      QStringList users;
      for (const auto& u : inst.Users())
        if (u.levels.contains(s.Application())) users << u.name;
      return TextArray(users);
    }
    if (name == "LOGOUT_NOTICE_TIMES") {
      const auto* app = inst.FindApplication(s.Application());
      // An application the installation does not know gives an empty array, not an error.
      return LongArray(app ? app->logoutNotices : QList<long>());
    }
    if (m_sessionValues.contains(name)) return m_sessionValues.value(name);
    Throw(DISP_E_UNKNOWNNAME);
    // Throw is declared as a plain void function, so the compiler still wants a value returned
    // here.
    return COleVariant();
  };
  Method(login::kSessionValue, u"SessionValue", [sessionValue](CDispArgs& a, COleVariant&) {
    a.SetVariant(1, sessionValue(a.String(0).qstr().toUpper()));
  });
  Method(login::kSessionValues, u"SessionValues", [this, sessionValue](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    // Names and values alternate in one flat array: four names give eight elements, with each
    // value directly behind its name. Values stored with SetSessionValue are not part of it.
    std::vector<COleVariant> pairs;
    for (const char16_t* name : {u"SKYLET_SESSION_TIMEOUT", u"SKYLET_INACTIVITY_TIMEOUT", u"APPLICATION_USERS",
                                 u"LOGOUT_NOTICE_TIMES"}) {
      pairs.emplace_back(name);
      pairs.push_back(sessionValue(CString(name).qstr()));
    }
    a.SetVariant(0, VariantArray(pairs));
  });
  // The base system takes the event; what was raised is in the call record alone, so that a long run keeps
  // none of it.
  Method(login::kRaiseEvent, u"RaiseEvent", [this](CDispArgs&, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
  });
  // Named values live in a map apart from the session values and need no session.
  Method(login::kNamedValue, u"NamedValue", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    if (!m_namedValues.contains(name)) Throw(DISP_E_UNKNOWNNAME);
    a.SetVariant(1, m_namedValues.value(name));
  });
  Method(login::kSetNamedValue, u"SetNamedValue",
         [this](CDispArgs& a, COleVariant&) { m_namedValues[a.String(0).qstr().toUpper()] = a.Variant(1); });
  Method(login::kCheckTimeFormat, u"CheckTimeFormat", [](CDispArgs& a, COleVariant&) {
    if (!IsValidTimeFormat(a.String(0).qstr())) Throw(E_INVALIDARG);
  });
  Method(login::kSimulateDialogCommand, u"SimulateDialogCommand", [this](CDispArgs& a, COleVariant&) {
    FireDialogCommand(a.String(0), a.Variant(1));
  });
}

void CLoginManager::StartToolSession(const QString& title, const QStringList& lines) {
  QWidget* window = ShowBaseSystemWindow(title, lines);
  // The window may be one that is already open; listing it once keeps the session count at one per
  // window.
  if (!m_toolWindows.contains(window)) m_toolWindows << window;
}

void CLoginManager::EndToolSessions() {
  // Widgets can be closed only while the application object exists. If the manager is destroyed
  // after it, the list is just cleared.
  if (QCoreApplication::instance() != nullptr) {
    for (const QPointer<QWidget>& window : m_toolWindows) {
      // The pointer turns null once its window has been destroyed, so windows that are already
      // gone are passed over.
      if (window) window->close();
    }
  }
  m_toolWindows.clear();
}

void CLoginManager::AddToolMembers() {
  // A refused run reports the script's "unknown object" status in its error argument, when one is given.
  auto refuse = [](CDispArgs& a, UINT errorIndex) {
    if (a.Count() > errorIndex && (a.Raw(errorIndex).vt & VT_BYREF) != 0) {
      a.SetLong(errorIndex, listcomm::kStatusUnknownObject);
    }
    Throw(E_FAIL);
  };
  // The demo has no tools of the base system: a started tool is a small window named after it.
  Method(login::kRunToolById, u"RunToolById", [this, refuse](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn() || a.String(0).IsEmpty()) refuse(a, 1);
    // The caller's error variable is set to 0 on success as well, so it does not keep a status
    // from an earlier run.
    if (a.Count() > 1 && (a.Raw(1).vt & VT_BYREF) != 0) a.SetLong(1, 0);
    const QString id = a.String(0).qstr();
    const QString title = ToolWindowTitle(id);
    // If the title is the id itself, the text names it once; otherwise it shows the title with the
    // id in brackets.
    StartToolSession(title, {title == id ? QStringLiteral("The base system's tool %1 runs here.").arg(id)
                                         : QStringLiteral("The base system's tool %1 (%2) runs here.").arg(title, id),
                             kStandsIn});
  });
  Method(login::kRunToolByFile, u"RunToolByFile", [this, refuse](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn() || a.String(0).IsEmpty() || a.String(1).IsEmpty()) refuse(a, 2);
    if (a.Count() > 2 && (a.Raw(2).vt & VT_BYREF) != 0) a.SetLong(2, 0);
    StartToolSession(
        a.String(1).qstr(),
        {QStringLiteral("The tool %1 of %2 runs here.").arg(a.String(1).qstr(), a.String(0).qstr()), kStandsIn});
  });
  Method(login::kToolSessionCount, u"ToolSessionCount", [this](CDispArgs& a, COleVariant&) {
    // Nothing removes an entry at the moment its window closes, so the list is cleaned here before
    // it is counted. A closed window may be merely hidden, not destroyed, hence the second test.
    m_toolWindows.removeIf([](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
    a.SetLong(0, static_cast<LONG>(m_toolWindows.size()));
  });
  Method(login::kAppLibraryPath, u"AppLibraryPath", [this](CDispArgs& a, COleVariant&) {
    const auto* app = Session().Installation().FindApplication(a.String(0).qstr());
    if (!app) Throw(E_INVALIDARG);
    // No separator is inserted, so the home folder has to end in one: "C:\app\" gives
    // "C:\app\lib\".
    a.SetString(1, CString(app->home + "lib\\"));
  });
  // The editor is installed unless the installation says "pg_editor = 0"; the call log shows what it got.
  Method(login::kStartGraphicsEditor, u"StartGraphicsEditor", [this](CDispArgs& a, COleVariant&) {
    // The status goes into argument 2 before the exception is raised. The editor's window is not
    // entered in the tool list, so it is neither counted as a tool session nor closed by
    // Disconnect.
    if (Session().Installation().Setting("pg_editor", "1") == "0") {
      a.SetLong(2, 2);
      Throw(E_FAIL);
    }
    a.SetLong(2, 0);
    // "PC1" and "A" give "PC1\A"; an empty second argument means no display, whatever the first
    // one says.
    const QString display = a.String(1).IsEmpty() ? QStringLiteral("no display")
                                                  : a.String(0).qstr() + QLatin1Char('\\') + a.String(1).qstr();
    ShowBaseSystemWindow(QStringLiteral("Process Graphics Editor"),
                         {QStringLiteral("The process graphics editor runs here, on %1.").arg(display), kStandsIn});
  });
  Method(login::kAppLibraryName, u"AppLibraryName", [this](CDispArgs& a, COleVariant&) {
    const auto* app = Session().Installation().FindApplication(a.String(0).qstr());
    if (!app) Throw(E_INVALIDARG);
    a.SetString(1, CString(app->name));
  });
}
