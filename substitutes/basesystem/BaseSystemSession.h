#pragma once
// CBaseSystemSession: the state of one simulated base system as this process sees it: the installation, the
// reachability of the base system, the logged-in session (user, application, role, language), script
// variables, named values and the files handed over for shadowing. The communication object owns it; every
// server that is handed the communication object works on the same session. UI thread only.

#include "platform/com/ComTypes.h"
#include "substitutes/basesystem/Installation.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CBaseSystemSession {
 public:
  // Loads the installation of `folder`; false with `error` naming file and line when it is damaged.
  bool Open(const QString& folder, QString* error);
  CInstallation& Installation() { return m_installation; }
  const CInstallation& Installation() const { return m_installation; }

  bool Connected() const { return m_connected; }
  void SetConnected(bool connected) { m_connected = connected; }

  // Logins: S_OK when logged in; otherwise a failure with `detail` set (detail codes in BaseSystemIds.h).
  // A user whose password must change is logged in and answers a failure with 8046 or 8047.
  HRESULT LoginUser(const QString& user, const QString& password, const QString& app, long* detail);
  // What LoginUser would answer, without logging in or changing the session.
  HRESULT CheckUserLogin(const QString& user, const QString& password, const QString& app, long* detail) const;
  HRESULT LoginAnonymous(long appNumber, long* detail);
  HRESULT LoginSingleSignOn(long appNumber, long* detail);
  void Logout();

  bool LoggedIn() const { return !m_user.isEmpty(); }
  // The user and application of the process's latest login, empty after its logout: the controls that hold
  // no session (the trend control) answer for them.
  static QString ProcessUser();
  static QString ProcessApplication();
  QString User() const { return m_user; }
  QString Application() const { return m_app; }
  long ApplicationNumber() const;
  QString Role() const { return m_role; }
  bool SetRole(const QString& role);
  QStringList Roles() const;
  QString Language() const;
  bool Anonymous() const { return m_anonymous; }
  QString PasswordChangeReason() const { return m_changeReason; }
  // The user's level in a group of the logged-in application; false when nobody is logged in.
  bool Level(const QString& group, long* level) const;
  // The logged-in user's folder (program path, trailing backslash); empty when nobody is logged in.
  QString UserFolder() const;

  // Password change with the base system's rules; returns the status (0 done, 8017 policy, 8020 same
  // password); a failure HRESULT in `hr` for a wrong user or old password.
  long ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword, HRESULT* hr);
  // Whether a password satisfies the policy.
  bool MeetsPolicy(const QString& password) const;

  QMap<QString, QString>& Variables() { return m_variables; }
  QStringList& ShadowedFiles() { return m_shadowed; }

 private:
  HRESULT Accept(const CInstallation::User& user, const QString& app, long* detail);
  // The user and application of a login by name and password when the password is theirs: S_OK, or the
  // failure with its detail code.
  HRESULT FindCredentials(const QString& user, const QString& password, const QString& app,
                          const CInstallation::User** u, const CInstallation::Application** a, long* detail) const;
  // The user's part of a login: S_OK, or the failure with its detail code.
  static HRESULT AdmitsUser(const CInstallation::User& user, const QString& app, long* detail);
  void Publish() const;

  CInstallation m_installation;
  bool m_connected = true;
  QString m_user;
  QString m_app;
  QString m_role;
  bool m_anonymous = false;
  QString m_changeReason;
  QMap<QString, QString> m_variables;
  QStringList m_shadowed;
};
