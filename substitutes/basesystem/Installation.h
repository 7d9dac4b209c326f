#pragma once
// CInstallation: one simulated base system, read from an installation folder (format in
// docs/installation-format.md). Load reads every file first and takes the result only when all of them are
// sound, so a damaged file never leaves a half-loaded installation. Not thread-safe; UI thread.

#include "substitutes/basesystem/ConfigFile.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class CInstallation {
 public:
  struct Application {
    QString name;  // upper case
    long number = 0;
    QString state;  // HOT, WARM, COLD
    QString home;   // program path with trailing backslash
    QList<long> logoutNotices;
    bool anonymousLogin = false;
    bool singleSignOn = false;
    bool pax = false;
    bool firstLogin = false;  // nobody has logged in yet: the next user becomes its administrator
  };
  struct User {
    QString name;  // upper case
    QString salt;
    QString hash;
    int iterations = 0;
    QString language;
    QStringList roles;
    QString role;          // current role at login
    QString mustChange;    // "", "RESET", "EMERGENCY_LOGIN", "EXPIRED"
    bool disabled = false;
    bool locked = false;
    // application -> group -> level
    QMap<QString, QMap<QString, long>> levels;
  };
  struct Signal {
    QString name;
    QString kind;    // binary, analog, indicator
    QString source;  // see CSignalSource
    QString application;
  };
  struct Alarm {
    QString id;
    QString application;
    QDateTime time;
    QString object;
    QString text;
    QString state;  // blinking (waits for an acknowledgement), steady, off
    long priority = 1;
    long index = 10;         // the object's index (LN:IX)
    QString identification;  // the object identification the alarm row shows; the object when not given
  };
  // A named, stored setting of a list or trend view: its kind (ALARM, EVENT, BLOCKING, UAL, TRENDS), its scope
  // (APPLICATION or USER, then of `user`), the rows it keeps (objects beginning with `filter`, every row when
  // empty) and the signals a trend shows.
  struct Preconfiguration {
    QString name;
    QString kind;
    QString scope;
    QString application;
    QString user;
    QString filter;
    QStringList signalNames;
  };
  struct Policy {
    long minLength = 0, upper = 0, lower = 0, digits = 0, special = 0;
  };

  // Reads the folder; false with `error` ("<file>:<line>: <what>") and nothing changed on any fault.
  bool Load(const QString& folder, QString* error);
  // Only the system settings (system.cfg): the roots the programs build their paths on stay known when
  // another part of the installation is damaged.
  bool LoadSystemOnly(const QString& folder, QString* error);
  bool IsLoaded() const { return !m_folder.isEmpty(); }
  // The folder's installation as this process read it last, read again only when one of its files changed
  // since (a big installation is parsed once, not on every question). Null with `error` when it is damaged
  // or missing. Thread-safe.
  static std::shared_ptr<const CInstallation> Shared(const QString& folder, QString* error);
  QString Folder() const { return m_folder; }
  // The names of the files in the folder that Load reads, in the order it reads them.
  static QStringList FileNames();

  const Application* FindApplication(const QString& name) const;
  const Application* FindApplication(long number) const;
  const User* FindUser(const QString& name) const;
  const std::vector<Application>& Applications() const { return m_apps; }
  const std::vector<User>& Users() const { return m_users; }
  const std::vector<Signal>& Signals() const { return m_signals; }
  const std::vector<Alarm>& Alarms() const { return m_alarms; }
  const std::vector<Alarm>& Events() const { return m_events; }
  // Blockings (object: what is blocked) and the user activity log (object: the user), in file order.
  const std::vector<Alarm>& Blockings() const { return m_blockings; }
  const std::vector<Alarm>& Activities() const { return m_activities; }
  const std::vector<Preconfiguration>& Preconfigurations() const { return m_preconfigurations; }
  // The names of one kind and scope an application's user may open, in file order (USER: that user's own).
  QStringList PreconfigurationNames(const QString& kind, const QString& scope, const QString& application,
                                    const QString& user) const;
  // The preconfiguration of a kind by name (APPLICATION scope first); null when there is none.
  const Preconfiguration* FindPreconfiguration(const QString& kind, const QString& name) const;
  const Policy& PasswordPolicy() const { return m_policy; }

  // [system] settings and [values] named values of the base system.
  QString Setting(const QString& key, const QString& fallback = QString()) const;
  bool NamedValue(const QString& name, QString* value) const;
  // [paths]: logical path name -> folders; [objects]: object -> attribute -> value.
  QStringList LogicalPath(const QString& name) const;
  bool ObjectAttribute(const QString& object, const QString& attribute, QString* value) const;
  // The names of the process objects (upper case, in name order).
  QStringList ObjectNames() const { return m_objects.keys(); }
  QStringList AuthorizationGroups() const;

  // Replaces a user's password hash and the must-change mark and writes users.cfg atomically.
  bool StorePassword(const QString& user, const QString& salt, const QString& hash, QString* error);

 private:
  bool ReadSystem(const CConfigFile& f, QString* error);
  bool ReadApplications(const CConfigFile& f, QString* error);
  bool ReadUsers(const CConfigFile& f, QString* error);
  bool ReadSignals(const CConfigFile& f, QString* error);
  bool ReadAlarms(const CConfigFile& f, QString* error);
  bool ReadPreconfiguration(const CConfigFile& f, const CConfigFile::Section& s, QSet<QString>* seen, QString* error);

  QString m_folder;
  std::vector<Application> m_apps;
  std::vector<User> m_users;
  std::vector<Signal> m_signals;
  std::vector<Alarm> m_alarms;
  std::vector<Alarm> m_events;
  std::vector<Alarm> m_blockings;
  std::vector<Alarm> m_activities;
  std::vector<Preconfiguration> m_preconfigurations;
  Policy m_policy;
  QMap<QString, QString> m_settings;
  QMap<QString, QString> m_values;
  QMap<QString, QStringList> m_paths;
  QMap<QString, QMap<QString, QString>> m_objects;
  QStringList m_groups;
  CConfigFile m_usersFile;
};
