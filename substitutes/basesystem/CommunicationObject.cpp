/*
 * Exposes a base-system session as an automation object. The constructor fills the member table
 * with lambdas that capture the object and look up m_session only when called, so Create can
 * attach the opened session after construction. A handler reads its arguments by index from
 * CDispArgs, works on the session or its installation, and writes results back into the argument
 * slots; refusals leave as OLE exceptions carrying an HRESULT. Other servers reach the same
 * session through SessionOf, which asks for a private interface that this class's QueryInterface
 * answers.
 */
#include "substitutes/basesystem/CommunicationObject.h"

#include "platform/com/OleException.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QDateTime>

using namespace basesys;

namespace {

// The private interface through which the other servers find the session.
IID SessionIid() { return Guid(u"{E13734B5-A5D4-4802-BDF2-BB0B02412BA3}"); }

// Does not return, so the code after a guard in a handler can rely on the guarded condition.
void Throw(HRESULT hr) { AfxThrowOleException(hr); }

// Builds a flat array of code and number pairs, opened by the fixed pair "IU", 1. With a minimum
// length of 8 it starts "IU", 1, "PL", 8 and has 12 elements in all; a rule whose value is 0 is
// still listed.
COleVariant PolicyValue(const CInstallation::Policy& p) {
  std::vector<COleVariant> v;
  v.emplace_back(u"IU");
  v.emplace_back(1L);
  const std::pair<const char16_t*, long> rules[] = {
      {u"PL", p.minLength}, {u"UC", p.upper}, {u"LC", p.lower}, {u"NC", p.digits}, {u"SC", p.special}};
  for (const auto& r : rules) {
    v.emplace_back(r.first);
    v.emplace_back(r.second);
  }
  return VariantArray(v);
}

// OLE automation date: days since 1899-12-30.
double ToOleDate(const QDateTime& t) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  // 86400000 is the number of milliseconds in a day, so a moment 36 hours after the epoch becomes
  // 1.5: whole days before the point, time of day after it.
  return static_cast<double>(epoch.msecsTo(t)) / 86400000.0;
}

}  // namespace

// The constructor is private, which makes this the way to obtain an object. The handlers use
// m_session without a null check, so the session has to be attached before the object is handed
// out.
CCommunicationObject* CCommunicationObject::Create(const QString& folder, QString* error) {
  auto session = std::make_shared<CBaseSystemSession>();
  // The session is opened before the object exists, so a failed load leaves no half-built object
  // to release.
  if (!session->Open(folder, error)) return nullptr;
  auto* object = new CCommunicationObject();
  object->m_session = session;
  return object;
}

// Identifies a communication object by asking for the private interface instead of casting
// blindly, because the dispatch pointer may belong to some other server.
std::shared_ptr<CBaseSystemSession> CCommunicationObject::SessionOf(IDispatch* dispatch) {
  if (!dispatch) return nullptr;
  void* found = nullptr;
  if (FAILED(dispatch->QueryInterface(SessionIid(), &found)) || !found) return nullptr;
  // The cast is valid because QueryInterface stores a CCommunicationObject pointer under this
  // identifier. Both places must keep using exactly that type, as a void pointer carries no
  // adjustment between base classes.
  auto* object = static_cast<CCommunicationObject*>(found);
  // The shared pointer is copied before Release, which gives back the reference taken by
  // QueryInterface. The session then stays alive for the caller even if the object goes away.
  auto session = object->m_session;
  object->Release();
  return session;
}

HRESULT CCommunicationObject::QueryInterface(REFIID iid, void** object) {
  // Answered here and not by the base class. What is handed out is the object itself with one more
  // reference, following the COM rule that the receiver releases it.
  if (iid == SessionIid()) {
    AddRef();
    *object = this;
    return S_OK;
  }
  return CServerObject::QueryInterface(iid, object);
}

// The handlers registered here run later, on a call from a client; none of them may be invoked
// before Create has set m_session.
CCommunicationObject::CCommunicationObject() : CServerObject(CommunicationIid()) {
  AddConnectionPoint(CommunicationEventsIid());
  AddSessionMembers();
  AddLoginMembers();
  AddQueryMembers();
}

void CCommunicationObject::FireLogout(long reason, long appNumber) {
  // The argument order, reason first and application number second, is what sinks receive, and
  // SimulateLogoutEvent passes its arguments in the same order.
  FireEvent(comm::kEventLogout, {COleVariant(reason), COleVariant(appNumber)}, CommunicationEventsIid());
}

// Registers connection, logout, shadow-file and session-information members. The ones that need a
// logged-in user test for it themselves and throw kNotLoggedIn.
void CCommunicationObject::AddSessionMembers() {
  // Start opens nothing, since Create already did. It reports whether the session counts as
  // connected, a state that SimulateConnected can switch.
  Method(comm::kStart, u"Start", [this](CDispArgs&, COleVariant&) {
    if (!m_session->Connected()) Throw(kNoConnection);
  });
  Method(comm::kClose, u"Close", [](CDispArgs&, COleVariant&) {});
  Method(comm::kIsConnected, u"IsConnected",
         [this](CDispArgs& a, COleVariant&) { a.SetBool(0, m_session->Connected()); });
  Method(comm::kSimulateConnected, u"SimulateConnected",
         [this](CDispArgs& a, COleVariant&) { m_session->SetConnected(a.Bool(0)); });
  Method(comm::kSimulateLogoutEvent, u"SimulateLogoutEvent", [this](CDispArgs& a, COleVariant&) {
    FireLogout(a.Long(0), a.Long(1));
  });
  Method(comm::kSimulateShadowFailure, u"SimulateShadowFailure",
         [this](CDispArgs& a, COleVariant&) { m_shadowFailure = a.String(0).qstr(); });
  // The login test comes first, then the simulated failure; only a file that passes both is
  // recorded in the session's list.
  Method(comm::kShadowFile, u"ShadowFile", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->LoggedIn()) Throw(kNotLoggedIn);
    // The emptiness test is needed because every string contains the empty string, so without it
    // each call would fail while no failure is set. With "report" set, a file named
    // "C:\Tmp\REPORT1.txt" fails, as case is ignored.
    if (!m_shadowFailure.isEmpty() && a.String(0).qstr().contains(m_shadowFailure, Qt::CaseInsensitive)) {
      Throw(E_FAIL);
    }
    m_session->ShadowedFiles() << a.String(0).qstr();
  });
  Method(comm::kLogout, u"Logout", [this](CDispArgs&, COleVariant&) { m_session->Logout(); });
  Method(comm::kSessionId, u"SessionId", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->LoggedIn()) Throw(kNotLoggedIn);
    a.SetString(0, CString(m_session->Installation().Setting("session_id", "SIM-SESSION-1")));
  });
  Method(comm::kSessionDescription, u"SessionDescription", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->LoggedIn()) Throw(kNotLoggedIn);
    a.SetString(0, CString(m_session->User()));
    a.SetString(1, CString(m_session->Application()));
  });
  Method(comm::kCurrentTime, u"CurrentTime", [](CDispArgs& a, COleVariant&) {
    COleVariant date(ToOleDate(QDateTime::currentDateTime()), VT_DATE);
    a.SetVariant(0, date);
  });
  // Unlike SessionUserName, this answers without a login and passes on whatever user the session
  // holds.
  Method(comm::kKnownUser, u"KnownUser",
         [this](CDispArgs& a, COleVariant&) { a.SetString(0, CString(m_session->User())); });
  Method(comm::kAorStatusMutexName, u"AorStatusMutexName", [this](CDispArgs& a, COleVariant&) {
    a.SetString(0, CString(m_session->Installation().Setting("aor_status_mutex", "AorStatusMutex")));
  });
}

// Registers application lookup, the login variants and the password members. The login handlers
// share one pattern: call the session, write the detail, then throw if the result is a failure.
void CCommunicationObject::AddLoginMembers() {
  Method(comm::kApplicationState, u"ApplicationState", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->Connected()) Throw(kNoConnection);
    const auto* app = m_session->Installation().FindApplication(a.String(0).qstr());
    // An unknown application is not an error here; the caller reads "UNDEFINED" as its state.
    a.SetString(1, CString(app ? app->state : QString("UNDEFINED")));
  });
  Method(comm::kApplicationNumber, u"ApplicationNumber", [this](CDispArgs& a, COleVariant&) {
    const auto* app = m_session->Installation().FindApplication(a.String(0).qstr());
    // 0 can stand for an unknown application because loading refuses application numbers below 1.
    a.SetLong(1, app ? app->number : 0);
  });
  // UserLogin and CheckUserLogin: (user, password, application, [out] detail); the password is wiped after the
  // call, and a refusal is thrown with its detail already written.
  const auto credentialsCall = [this](auto sessionCall) {
    // The returned lambda copies the member pointer, so one body serves both logins and outlives
    // this function. It captures the object, not the session.
    return [this, sessionCall](CDispArgs& a, COleVariant&) {
      long detail = 0;
      QString password = a.String(1).qstr();
      const platform::text::WipeOnExit wipe(password);
      const HRESULT hr = ((*m_session).*sessionCall)(a.String(0).qstr(), password, a.String(2).qstr(), &detail);
      // Written before the throw, so that a caller whose login is refused can still read why.
      a.SetLong(3, detail);
      if (FAILED(hr)) Throw(hr);
    };
  };
  // The trailing {1} is the index of the password argument, as {2, 3} below covers the old and new
  // password of ChangePassword.
  Method(comm::kUserLogin, u"UserLogin", credentialsCall(&CBaseSystemSession::LoginUser), {1});
  Method(comm::kCheckUserLogin, u"CheckUserLogin", credentialsCall(&CBaseSystemSession::CheckUserLogin), {1});
  Method(comm::kAnonymousLogin, u"AnonymousLogin", [this](CDispArgs& a, COleVariant&) {
    long detail = 0;
    const HRESULT hr = m_session->LoginAnonymous(a.Long(0), &detail);
    a.SetLong(1, detail);
    if (FAILED(hr)) Throw(hr);
  });
  Method(comm::kSingleSignOnLogin, u"SingleSignOnLogin", [this](CDispArgs& a, COleVariant&) {
    long detail = 0;
    const HRESULT hr = m_session->LoginSingleSignOn(a.Long(0), &detail);
    a.SetLong(1, detail);
    if (FAILED(hr)) Throw(hr);
  });
  // Decides for anonymous login or single sign-on, depending on the flag. The system-wide setting
  // wins if it is exactly "yes"; otherwise an empty name asks whether at least one application
  // allows it, and a given name asks about that application alone. An unknown application gives
  // false.
  auto enabledFor = [this](const QString& app, bool anonymous) {
    const CInstallation& inst = m_session->Installation();
    const QString key = anonymous ? "anonymous_login" : "single_sign_on";
    if (inst.Setting(key) == "yes") return true;
    if (app.isEmpty()) {
      for (const auto& a : inst.Applications())
        if (anonymous ? a.anonymousLogin : a.singleSignOn) return true;
      return false;
    }
    const auto* a = inst.FindApplication(app);
    return a && (anonymous ? a->anonymousLogin : a->singleSignOn);
  };
  // The empty name selects the question about the installation as a whole.
  Method(comm::kAnonymousLoginEnabled, u"AnonymousLoginEnabled",
         [enabledFor](CDispArgs& a, COleVariant&) { a.SetBool(0, enabledFor(QString(), true)); });
  Method(comm::kAnonymousLoginEnabledFor, u"AnonymousLoginEnabledFor",
         [enabledFor](CDispArgs& a, COleVariant&) { a.SetBool(1, enabledFor(a.String(0).qstr(), true)); });
  Method(comm::kSingleSignOnEnabled, u"SingleSignOnEnabled",
         [enabledFor](CDispArgs& a, COleVariant&) { a.SetBool(0, enabledFor(QString(), false)); });
  Method(comm::kSingleSignOnEnabledFor, u"SingleSignOnEnabledFor",
         [enabledFor](CDispArgs& a, COleVariant&) { a.SetBool(1, enabledFor(a.String(0).qstr(), false)); });
  Method(comm::kDefaultApplication, u"DefaultApplication", [this](CDispArgs& a, COleVariant&) {
    a.SetString(0, CString(m_session->Installation().Setting("default_application")));
  });
  Method(comm::kPasswordPolicy, u"PasswordPolicy", [this](CDispArgs& a, COleVariant&) {
    a.SetVariant(0, PolicyValue(m_session->Installation().PasswordPolicy()));
  });
  Method(comm::kPasswordPolicyFor, u"PasswordPolicyFor", [this](CDispArgs& a, COleVariant&) {
    // The installation has a single policy, so the application name selects nothing; it only has
    // to be a known one.
    if (!m_session->Installation().FindApplication(a.String(0).qstr())) Throw(E_INVALIDARG);
    a.SetVariant(1, PolicyValue(m_session->Installation().PasswordPolicy()));
  });
  Method(comm::kPasswordChangeReason, u"PasswordChangeReason", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->LoggedIn()) Throw(kNotLoggedIn);
    const QString reason = m_session->PasswordChangeReason();
    // "EXPIRED" is the spelling in the users file, while clients are told "POLICY_REQ". Other
    // reasons pass unchanged.
    a.SetString(0, CString(reason == "EXPIRED" ? QString("POLICY_REQ") : reason));
  });
  Method(
      comm::kChangePassword, u"ChangePassword",
      [this](CDispArgs& a, COleVariant&) {
        HRESULT hr = S_OK;
        QString oldPassword = a.String(2).qstr();
        QString newPassword = a.String(3).qstr();
        const platform::text::WipeOnExit wipeOld(oldPassword);
        const platform::text::WipeOnExit wipeNew(newPassword);
        const long status = m_session->ChangePassword(a.String(1).qstr(), oldPassword, newPassword, &hr);
        // In contrast to the login members, a failure here throws before the status is written, so
        // argument 4 is meaningful only after a call that succeeds.
        if (FAILED(hr)) Throw(hr);
        a.SetLong(4, status);
      },
      {2, 3});
}

// Registers the read-only questions about session and installation, plus SetSessionRole. Questions
// about the installation's applications and groups need no login.
void CCommunicationObject::AddQueryMembers() {
  auto requireLogin = [this]() {
    if (!m_session->LoggedIn()) Throw(kNotLoggedIn);
  };
  // Left without the login guard, since a client uses it to find out whether the guarded members
  // can be called.
  Method(comm::kSessionLoggedIn, u"SessionLoggedIn",
         [this](CDispArgs& a, COleVariant&) { a.SetBool(0, m_session->LoggedIn()); });
  Method(comm::kSessionUserName, u"SessionUserName", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    a.SetString(0, CString(m_session->User()));
  });
  Method(comm::kSessionRoles, u"SessionRoles", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    a.SetVariant(0, TextArray(m_session->Roles()));
  });
  Method(comm::kSessionRole, u"SessionRole", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    a.SetString(0, CString(m_session->Role()));
  });
  Method(comm::kSetSessionRole, u"SetSessionRole", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    // The session decides whether the role is acceptable; a role it refuses reaches the client as
    // an invalid argument.
    if (!m_session->SetRole(a.String(0).qstr())) Throw(E_INVALIDARG);
  });
  Method(comm::kSessionLanguage, u"SessionLanguage", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    a.SetString(0, CString(m_session->Language()));
  });
  Method(comm::kIsAnonymousSession, u"IsAnonymousSession", [this, requireLogin](CDispArgs& a, COleVariant&) {
    requireLogin();
    a.SetBool(0, m_session->Anonymous());
  });
  Method(comm::kAuthorizationLevel, u"AuthorizationLevel", [this](CDispArgs& a, COleVariant&) {
    long level = -1;
    // A false return is reported as a missing login, and the level is then not written. The
    // starting value of -1 therefore matters only if Level succeeds without setting it.
    if (!m_session->Level(a.String(0).qstr(), &level)) Throw(kNotLoggedIn);
    a.SetLong(1, level);
  });
  Method(comm::kAuthorizationGroups, u"AuthorizationGroups", [this](CDispArgs& a, COleVariant&) {
    a.SetVariant(0, TextArray(m_session->Installation().AuthorizationGroups()));
  });
  Method(comm::kApplicationNames, u"ApplicationNames", [this](CDispArgs& a, COleVariant&) {
    if (!m_session->Connected()) Throw(kNoConnection);
    std::vector<COleVariant> names;
    for (const auto& app : m_session->Installation().Applications()) names.emplace_back(CString(app.name));
    a.SetVariant(0, VariantArray(names));
  });
  Method(comm::kIsFirstLogin, u"IsFirstLogin", [this](CDispArgs& a, COleVariant&) {
    const auto* app = m_session->Installation().FindApplication(a.String(0).qstr());
    // These application questions throw for an unknown name, because a plain false would look like
    // a valid answer.
    if (!app) Throw(E_INVALIDARG);
    a.SetBool(1, app->firstLogin);
  });
  Method(comm::kIsValidPaxApplication, u"IsValidPaxApplication", [this](CDispArgs& a, COleVariant&) {
    const auto* app = m_session->Installation().FindApplication(a.String(0).qstr());
    if (!app) Throw(E_INVALIDARG);
    a.SetBool(1, app->pax);
  });
  // Gives the same answer as IsValidPaxApplication, since both read the application's pax flag.
  Method(comm::kHasPaxConfiguration, u"HasPaxConfiguration", [this](CDispArgs& a, COleVariant&) {
    const auto* app = m_session->Installation().FindApplication(a.String(0).qstr());
    if (!app) Throw(E_INVALIDARG);
    a.SetBool(1, app->pax);
  });
}
