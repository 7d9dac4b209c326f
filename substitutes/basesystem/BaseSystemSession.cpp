/*
 * Keeps one login session against a copy of the installation and answers what the logged-in user
 * may do. A login by name first proves the credentials (FindCredentials), then the user's standing
 * (AdmitsUser), and only then does Accept write the session fields and publish them for the whole
 * process. CheckUserLogin runs the same two tests and stops before Accept. Roles, levels, language
 * and folder are looked up in the installation on each question, by the names the login stored, so
 * Open has to succeed first.
 */
#include "substitutes/basesystem/BaseSystemSession.h"

#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/PasswordHash.h"

#include <QProcessEnvironment>

namespace {
const QString kAnonymous = "ANONYMOUS";

// A password that must change still logs the user in, so that it can be changed.
bool MustChangePassword(long detail) {
  return detail == basesys::kDetailExpired || detail == basesys::kDetailMustChange;
}
}

bool CBaseSystemSession::Open(const QString& folder, QString* error) {
  // A copy of the process's parsed installation (a big one is parsed once); the session keeps its own,
  // since a password change writes it.
  const auto shared = CInstallation::Shared(folder, error);
  // On failure the installation held so far stays as it was.
  if (!shared) return false;
  m_installation = *shared;
  return true;
}

namespace {

struct ProcessLogin {
  QString user;
  QString application;
};

// One record for the process, shared by all sessions: the latest successful login overwrites it.
// It has no lock and relies on the UI thread rule.
ProcessLogin& LatestLogin() {
  static ProcessLogin login;
  return login;
}

}  // namespace

QString CBaseSystemSession::ProcessUser() { return LatestLogin().user; }
QString CBaseSystemSession::ProcessApplication() { return LatestLogin().application; }
void CBaseSystemSession::Publish() const { LatestLogin() = {m_user, m_app}; }

// The tests run from hardest to mildest. A pending password change comes last, so its detail code
// proves that the user passed everything else, which Accept relies on.
HRESULT CBaseSystemSession::AdmitsUser(const CInstallation::User& user, const QString& app, long* detail) {
  if (user.disabled) {
    *detail = basesys::kDetailDisabled;
    return basesys::kLoginFailed;
  }
  if (user.locked) {
    *detail = basesys::kDetailLocked;
    return basesys::kLoginFailed;
  }
  // A user needs at least one role and an entry for this very application; `app` must be spelled
  // as the installation names it, since it is a key here.
  if (user.roles.isEmpty() || !user.levels.contains(app)) {
    *detail = basesys::kDetailNoRoles;
    return basesys::kLoginFailed;
  }
  *detail = 0;
  if (user.mustChange.isEmpty()) return S_OK;
  *detail = user.mustChange == "EXPIRED" ? basesys::kDetailExpired : basesys::kDetailMustChange;
  return basesys::kLoginFailed;
}

// May log the user in and still return a failure: with a password change pending, the session is
// filled and published while the caller receives kLoginFailed and the detail. Callers must
// therefore look at the detail or LoggedIn, not at the HRESULT alone.
HRESULT CBaseSystemSession::Accept(const CInstallation::User& user, const QString& app, long* detail) {
  const HRESULT admitted = AdmitsUser(user, app, detail);
  if (FAILED(admitted) && !MustChangePassword(*detail)) return admitted;
  m_user = user.name;
  m_app = app;
  m_role = user.role;
  m_anonymous = false;
  m_changeReason = user.mustChange;
  Publish();
  return admitted;
}

// Sets the bad-credentials detail before anything else, so a missing connection carries it too,
// and so does success until AdmitsUser overwrites it. The pointers handed out point into
// m_installation and are not to be kept.
HRESULT CBaseSystemSession::FindCredentials(const QString& user, const QString& password, const QString& app,
                                            const CInstallation::User** u, const CInstallation::Application** a,
                                            long* detail) const {
  *detail = basesys::kDetailBadCredentials;
  if (!m_connected) return basesys::kNoConnection;
  *a = m_installation.FindApplication(app);
  *u = m_installation.FindUser(user);
  // An unknown application, an unknown user and a wrong password give the same answer, so the
  // caller cannot tell which it was.
  if (!*a || !*u || !CPasswordHash::Verify(password, (*u)->salt, (*u)->hash, (*u)->iterations)) {
    return basesys::kLoginFailed;
  }
  return S_OK;
}

HRESULT CBaseSystemSession::LoginUser(const QString& user, const QString& password, const QString& app,
                                      long* detail) {
  const CInstallation::User* u = nullptr;
  const CInstallation::Application* a = nullptr;
  const HRESULT found = FindCredentials(user, password, app, &u, &a, detail);
  // Passes on a->name instead of the caller's text, because m_app later serves as the key into the
  // user's levels.
  return FAILED(found) ? found : Accept(*u, a->name, detail);
}

HRESULT CBaseSystemSession::CheckUserLogin(const QString& user, const QString& password, const QString& app,
                                           long* detail) const {
  const CInstallation::User* u = nullptr;
  const CInstallation::Application* a = nullptr;
  const HRESULT found = FindCredentials(user, password, app, &u, &a, detail);
  return FAILED(found) ? found : AdmitsUser(*u, a->name, detail);
}

HRESULT CBaseSystemSession::LoginAnonymous(long appNumber, long* detail) {
  *detail = basesys::kDetailBadCredentials;
  if (!m_connected) return basesys::kNoConnection;
  const CInstallation::Application* a = m_installation.FindApplication(appNumber);
  // The application's own flag or the installation-wide setting is enough, but the application
  // must exist either way.
  const bool enabled = a && (a->anonymousLogin || m_installation.Setting("anonymous_login") == "yes");
  if (!enabled) return basesys::kLoginFailed;
  m_user = kAnonymous;
  m_app = a->name;
  m_role = kAnonymous;
  m_anonymous = true;
  m_changeReason.clear();
  Publish();
  *detail = 0;
  return S_OK;
}

HRESULT CBaseSystemSession::LoginSingleSignOn(long appNumber, long* detail) {
  *detail = basesys::kDetailBadCredentials;
  if (!m_connected) return basesys::kNoConnection;
  const CInstallation::Application* a = m_installation.FindApplication(appNumber);
  const bool enabled = a && (a->singleSignOn || m_installation.Setting("single_sign_on") == "yes");
  // The operating system's user name stands in for the password: it has to match a user of the
  // installation, who then passes the same tests in Accept as with a typed login.
  const QString osUser = QProcessEnvironment::systemEnvironment().value("USER");
  const CInstallation::User* u = m_installation.FindUser(osUser);
  if (!enabled || !u) return basesys::kLoginFailed;
  return Accept(*u, a->name, detail);
}

void CBaseSystemSession::Logout() {
  // Has to come before m_user is cleared, because LoggedIn reads it. A session without a login
  // leaves the process's record alone.
  if (LoggedIn()) LatestLogin() = {};
  m_user.clear();
  m_app.clear();
  m_role.clear();
  m_anonymous = false;
  m_changeReason.clear();
}

long CBaseSystemSession::ApplicationNumber() const {
  const CInstallation::Application* a = m_installation.FindApplication(m_app);
  return a ? a->number : -1;
}

// Compares without regard to case and keeps the role as the caller spelled it; a refused role
// changes nothing.
bool CBaseSystemSession::SetRole(const QString& role) {
  if (!Roles().contains(role, Qt::CaseInsensitive)) return false;
  m_role = role;
  return true;
}

QStringList CBaseSystemSession::Roles() const {
  if (m_anonymous) return {kAnonymous};
  const CInstallation::User* u = m_installation.FindUser(m_user);
  return u ? u->roles : QStringList();
}

QString CBaseSystemSession::Language() const {
  const CInstallation::User* u = m_installation.FindUser(m_user);
  return u && !u->language.isEmpty() ? u->language : QString("EN");
}

// False means that there is no user to ask about; a group the user has no entry for is true with
// level 0. Group names are looked up in upper case.
bool CBaseSystemSession::Level(const QString& group, long* level) const {
  if (!LoggedIn()) return false;
  *level = 0;
  // The anonymous user has no levels in the installation: level 1 in GENERAL, 0 in other groups.
  if (m_anonymous) {
    *level = group.compare("GENERAL", Qt::CaseInsensitive) == 0 ? 1 : 0;
    return true;
  }
  const CInstallation::User* u = m_installation.FindUser(m_user);
  if (!u) return false;
  *level = u->levels.value(m_app).value(group.toUpper(), 0);
  return true;
}

QString CBaseSystemSession::UserFolder() const {
  const CInstallation::Application* a = m_installation.FindApplication(m_app);
  if (!LoggedIn() || !a) return QString();
  return a->home + "par\\" + m_user + "\\";
}

bool CBaseSystemSession::MeetsPolicy(const QString& password) const {
  const CInstallation::Policy& p = m_installation.PasswordPolicy();
  long upper = 0, lower = 0, digits = 0, special = 0;
  for (const QChar c : password) {
    if (c.isUpper()) ++upper;
    else if (c.isLower()) ++lower;
    else if (c.isDigit()) ++digits;
    else ++special;
  }
  // "Abcdefg1" counts 1 upper, 6 lower, 1 digit and 0 special, 8 in all. Whatever is neither cased
  // nor a digit counts as special. The last test refuses an empty password even under a policy of
  // zeros.
  return password.size() >= p.minLength && upper >= p.upper && lower >= p.lower && digits >= p.digits &&
         special >= p.special && !password.isEmpty();
}

long CBaseSystemSession::ChangePassword(const QString& user, const QString& oldPassword,
                                        const QString& newPassword, HRESULT* hr) {
  *hr = S_OK;
  const CInstallation::User* u = m_installation.FindUser(user);
  if (!u || !CPasswordHash::Verify(oldPassword, u->salt, u->hash, u->iterations)) {
    *hr = basesys::kBadUserInformation;
    return basesys::kDetailBadCredentials;
  }
  if (newPassword == oldPassword) return basesys::kStatusSamePassword;
  // The password may not hold a user name of three or more characters, whatever the case.
  if (!MeetsPolicy(newPassword) || (u->name.size() >= 3 && newPassword.contains(u->name, Qt::CaseInsensitive)))
    return basesys::kDetailPolicy;
  const QString salt = CPasswordHash::NewSalt();
  const QString hash = CPasswordHash::Compute(newPassword, salt, CPasswordHash::kDefaultIterations);
  QString error;
  // An empty salt or hash means that none could be made, so nothing is stored and the old password
  // stays.
  if (salt.isEmpty() || hash.isEmpty() || !m_installation.StorePassword(u->name, salt, hash, &error)) {
    *hr = E_FAIL;
    return -1;
  }
  // Only the session's own user loses the pending reason; changing another user's password leaves
  // it.
  if (m_user.compare(user, Qt::CaseInsensitive) == 0) m_changeReason.clear();
  return 0;
}
