/*
 * Loads an installation folder into memory and answers lookups on it. Load parses all five files,
 * then the Read methods check and convert them in a fixed order into a fresh object, which
 * replaces the current one only if everything succeeded. Names that serve as keys are stored in
 * one letter case and looked up in the same case, or compared ignoring case. Shared keeps one
 * loaded installation and reloads it when a file's stamp changes. StorePassword is the one
 * operation that writes, and it touches users.cfg alone.
 */
#include "substitutes/basesystem/Installation.h"

#include "platform/fs/FileStamp.h"
#include "substitutes/basesystem/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <array>
#include <mutex>


namespace {

// The position matters: Load passes the file at each index to a particular Read method, and
// FolderStamp holds one stamp per name.
const char* const kFileNames[5] = {"system.cfg", "applications.cfg", "users.cfg", "signals.cfg", "alarms.cfg"};

// The keys accepted in a [system] section. A new setting has to be added here, or loading fails
// with an unknown key.
const char* const kSystemKeys[] = {"install_root", "display_engine_root", "workstation", "default_application",
                                   "anonymous_login", "single_sign_on", "list_callback_period",
                                   "datetime_format", "session_timeout", "inactivity_timeout", "session_id",
                                   "aor_status_mutex"};

// Returns false so that a check can report and leave in one statement, "return Fail(...)".
bool Fail(const CConfigFile& f, int line, const QString& what, QString* error) {
  *error = f.Fault(line, what);
  return false;
}

// The whole value must be a number: "12x" and an empty value are refused. The target is written
// only on success, so a default in it survives a failure.
bool ParseLong(const CConfigFile& f, const CConfigFile::Entry& e, long* out, QString* error) {
  bool ok = false;
  const long v = e.value.toLong(&ok);
  if (!ok) return Fail(f, e.line, QString("\"%1\" must be a whole number, found \"%2\"").arg(e.key, e.value), error);
  *out = v;
  return true;
}

// Accepts three spellings for each answer, ignoring case. Anything else is a fault instead of a
// silent no.
bool ParseBool(const CConfigFile& f, const CConfigFile::Entry& e, bool* out, QString* error) {
  const QString v = e.value.toLower();
  if (v == "yes" || v == "true" || v == "1") {
    *out = true;
    return true;
  }
  if (v == "no" || v == "false" || v == "0") {
    *out = false;
    return true;
  }
  return Fail(f, e.line, QString("\"%1\" must be yes or no, found \"%2\"").arg(e.key, e.value), error);
}

// Refuses unknown keys, so a misspelled key stops the load at its line and is not quietly ignored.
// The marker "levels.*" in the allowed list admits keys with that prefix, such as "levels.abc".
bool CheckKeys(const CConfigFile& f, const CConfigFile::Section& s, const QStringList& allowed, QString* error) {
  for (const auto& e : s.entries) {
    if (allowed.contains(e.key, Qt::CaseInsensitive)) continue;
    if (e.key.startsWith("levels.", Qt::CaseInsensitive) && allowed.contains("levels.*")) continue;
    return Fail(f, e.line, QString("unknown key \"%1\" in [%2]").arg(e.key, s.kind), error);
  }
  return true;
}

// Requires a name that is not yet in the caller's set. The set holds upper-case names, so "Pump"
// and "PUMP" collide; how far uniqueness reaches depends on which set the caller passes.
bool CheckName(const CConfigFile& f, const CConfigFile::Section& s, QSet<QString>* seen, QString* error) {
  if (s.name.isEmpty()) return Fail(f, s.line, QString("[%1] needs a name").arg(s.kind), error);
  const QString key = s.name.toUpper();
  if (seen->contains(key)) return Fail(f, s.line, QString("%1 \"%2\" defined twice").arg(s.kind, s.name), error);
  seen->insert(key);
  return true;
}

// Blank parts are dropped, so "A, ,B," gives A and B.
QStringList SplitList(const QString& text) {
  QStringList out;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

// On failure the object keeps its former contents and the error names the first fault found.
bool CInstallation::Load(const QString& folder, QString* error) {
  const QDir dir(folder);
  if (!dir.exists()) {
    *error = QString("%1: installation folder not found").arg(folder);
    return false;
  }
  CConfigFile files[5];
  // All files are read before the first is interpreted, so a missing or malformed file is reported
  // ahead of any fault in the meaning of another.
  for (int i = 0; i < 5; ++i)
    if (!files[i].Load(dir.filePath(kFileNames[i]), error)) return false;
  CInstallation next;
  // The order is needed: ReadUsers looks up the applications named in level keys, so the
  // applications must already be in place. The || chain stops at the first failure.
  if (!next.ReadSystem(files[0], error) || !next.ReadApplications(files[1], error) ||
      !next.ReadUsers(files[2], error) || !next.ReadSignals(files[3], error) || !next.ReadAlarms(files[4], error))
    return false;
  next.m_folder = dir.absolutePath();
  // The parsed users file is kept beside the converted users, because StorePassword writes it back
  // with the entries it does not change.
  next.m_usersFile = files[2];
  *this = next;
  return true;
}

namespace {

using FolderStamp = std::array<platform::fs::FileStamp, 5>;

// Takes the stamps in the order of kFileNames, so that two results can be compared index by index.
FolderStamp StampOf(const QDir& dir) {
  FolderStamp stamp;
  for (int i = 0; i < 5; ++i)
    stamp[i] = platform::fs::FileStamp::Of(QFile::encodeName(dir.filePath(kFileNames[i])).constData());
  return stamp;
}

// A file that is absent both times counts as unchanged, whatever the stamps say about each other.
// This lets a failed load of an incomplete folder stay cached until the file appears.
bool Unchanged(const FolderStamp& before, const FolderStamp& now) {
  for (int i = 0; i < 5; ++i)
    if (!before[i].Unchanged(now[i]) && (before[i].exists || now[i].exists)) return false;
  return true;
}

// Holds a single folder's result, either an installation or the error of a failed load. The lock
// guards all other fields, and `read` tells an unused cache from one that holds a failure.
struct SharedCache {
  std::mutex lock;
  QString folder;
  bool read = false;
  FolderStamp stamp;
  std::shared_ptr<const CInstallation> installation;
  QString error;
};

}  // namespace

std::shared_ptr<const CInstallation> CInstallation::Shared(const QString& folder, QString* error) {
  static SharedCache cache;
  // Held during the load as well, so threads asking at the same time wait for one load and do not
  // each start their own.
  std::lock_guard<std::mutex> guard(cache.lock);
  const QDir dir(folder);
  // Taken before the files are read. If a file is changed during the load, the cached stamp is the
  // older one and the next call reads again; a stamp taken afterwards could hide the change.
  const FolderStamp stamp = StampOf(dir);
  // The folder is compared as text, so another spelling of the same path causes a reload. A cached
  // failure is repeated here with its error, without reading the files.
  if (cache.read && cache.folder == folder && Unchanged(cache.stamp, stamp)) {
    *error = cache.error;
    return cache.installation;
  }
  auto next = std::make_shared<CInstallation>();
  QString fault;
  // Replacing the cached pointer does not disturb earlier callers: they keep the installation they
  // were given through their own shared pointer.
  cache.installation = next->Load(folder, &fault) ? std::move(next) : nullptr;
  cache.error = fault;
  cache.folder = folder;
  cache.stamp = stamp;
  cache.read = true;
  *error = fault;
  return cache.installation;
}

QStringList CInstallation::FileNames() {
  QStringList names;
  for (const char* name : kFileNames) names << QString::fromLatin1(name);
  return names;
}

// Reads system.cfg alone, for callers that need only settings, values, paths, groups, objects or
// the policy. Users and applications stay empty, so lookups for them find nothing.
bool CInstallation::LoadSystemOnly(const QString& folder, QString* error) {
  CConfigFile file;
  CInstallation next;
  if (!file.Load(QDir(folder).filePath("system.cfg"), error) || !next.ReadSystem(file, error)) return false;
  next.m_folder = QDir(folder).absolutePath();
  *this = next;
  return true;
}

// Sections of one kind may occur more than once and are merged; for a repeated setting, value,
// path or attribute the last one wins. Only [system] and [policy] have a fixed set of keys, while
// the other kinds take their keys as data.
bool CInstallation::ReadSystem(const CConfigFile& f, QString* error) {
  QStringList systemKeys;
  for (const char* k : kSystemKeys) systemKeys << k;
  for (const auto& s : f.Sections()) {
    if (s.kind == "system") {
      if (!CheckKeys(f, s, systemKeys, error)) return false;
      // Settings are stored with lower-case keys, the form Setting looks up; the other maps use
      // upper case.
      for (const auto& e : s.entries) m_settings[e.key.toLower()] = e.value;
    } else if (s.kind == "values") {
      for (const auto& e : s.entries) m_values[e.key.toUpper()] = e.value;
    } else if (s.kind == "paths") {
      for (const auto& e : s.entries) m_paths[e.key.toUpper()] = SplitList(e.value);
    } else if (s.kind == "groups") {
      // Only the keys count as group names. The file format still demands a '=', so a group is
      // written as "OPERATORS =".
      for (const auto& e : s.entries) m_groups << e.key.toUpper();
    } else if (s.kind == "object") {
      if (s.name.isEmpty()) return Fail(f, s.line, "[object] needs a name", error);
      auto& attrs = m_objects[s.name.toUpper()];
      for (const auto& e : s.entries) attrs[e.key.toUpper()] = e.value;
    } else if (s.kind == "policy") {
      // This check is what lets the assignment below treat whatever is not one of the first four
      // keys as "special".
      if (!CheckKeys(f, s, {"min_length", "upper", "lower", "digits", "special"}, error)) return false;
      for (const auto& e : s.entries) {
        long v = 0;
        if (!ParseLong(f, e, &v, error)) return false;
        const QString k = e.key.toLower();
        (k == "min_length" ? m_policy.minLength : k == "upper" ? m_policy.upper : k == "lower" ? m_policy.lower
                                                : k == "digits" ? m_policy.digits : m_policy.special) = v;
      }
    } else {
      return Fail(f, s.line, QString("unknown section [%1]").arg(s.kind), error);
    }
  }
  // These settings stay text but are tested here, so a bad number stops the load and does not
  // surface when the value is used. The map no longer knows the line, hence the error names only
  // file and key.
  for (const char* k : {"list_callback_period", "session_timeout", "inactivity_timeout"}) {
    bool ok = true;
    // The contains test comes first because operator[] would insert an empty entry, and Setting
    // would then return that instead of its fallback.
    if (m_settings.contains(k)) m_settings[k].toLong(&ok);
    if (!ok) {
      *error = QString("%1: \"%2\" must be a whole number").arg(f.Origin(), k);
      return false;
    }
  }
  return true;
}

// Reads the applications, each with a unique name and number. An unknown section kind is an error,
// as in the other Read methods.
bool CInstallation::ReadApplications(const CConfigFile& f, QString* error) {
  QSet<QString> seen;
  QSet<long> numbers;
  for (const auto& s : f.Sections()) {
    if (s.kind != "application") return Fail(f, s.line, QString("unknown section [%1]").arg(s.kind), error);
    if (!CheckName(f, s, &seen, error)) return false;
    if (!CheckKeys(f, s, {"number", "state", "home", "logout_notices", "anonymous_login", "single_sign_on", "pax",
                           "first_login"},
                   error))
      return false;
    Application a;
    a.name = s.name.toUpper();
    for (const auto& e : s.entries) {
      const QString k = e.key.toLower();
      if (k == "number" && !ParseLong(f, e, &a.number, error)) return false;
      if (k == "state") a.state = e.value.toUpper();
      // Stored with a closing backslash so that a file name can be appended directly: "C:\APP"
      // becomes "C:\APP\", and a value that already ends with one is left alone.
      if (k == "home") a.home = e.value.endsWith('\\') ? e.value : e.value + '\\';
      if (k == "anonymous_login" && !ParseBool(f, e, &a.anonymousLogin, error)) return false;
      if (k == "single_sign_on" && !ParseBool(f, e, &a.singleSignOn, error)) return false;
      if (k == "pax" && !ParseBool(f, e, &a.pax, error)) return false;
      if (k == "first_login" && !ParseBool(f, e, &a.firstLogin, error)) return false;
      if (k == "logout_notices") {
        for (const QString& t : SplitList(e.value)) {
          // A notice that is not a number ends the load, so the value appended just before the
          // test is discarded with the rest.
          bool ok = false;
          a.logoutNotices << t.toLong(&ok);
          if (!ok) return Fail(f, e.line, QString("logout notice \"%1\" is not a number").arg(t), error);
        }
      }
    }
    // Numbers identify applications in FindApplication(long), so a duplicate would make the second
    // one unreachable.
    if (a.number <= 0 || numbers.contains(a.number))
      return Fail(f, s.line, QString("application \"%1\" needs a unique number above 0").arg(a.name), error);
    if (a.home.isEmpty()) return Fail(f, s.line, QString("application \"%1\" has no home").arg(a.name), error);
    numbers.insert(a.number);
    m_apps.push_back(a);
  }
  // Nobody can log in to a base system without applications: an empty file is a damaged one.
  if (m_apps.empty()) return Fail(f, 1, "no application is defined", error);
  return true;
}

// Reads the users. It relies on m_apps being filled, because level keys name applications.
bool CInstallation::ReadUsers(const CConfigFile& f, QString* error) {
  QSet<QString> seen;
  for (const auto& s : f.Sections()) {
    if (s.kind != "user") return Fail(f, s.line, QString("unknown section [%1]").arg(s.kind), error);
    if (!CheckName(f, s, &seen, error)) return false;
    if (!CheckKeys(f, s, {"salt", "hash", "iterations", "language", "roles", "role", "must_change", "disabled",
                          "locked", "levels.*"},
                   error))
      return false;
    User u;
    u.name = s.name.toUpper();
    long iterations = 0;
    for (const auto& e : s.entries) {
      const QString k = e.key.toLower();
      if (k == "salt") u.salt = e.value;
      if (k == "hash") u.hash = e.value.toLower();
      if (k == "iterations" && !ParseLong(f, e, &iterations, error)) return false;
      if (k == "language") u.language = e.value.toUpper();
      if (k == "roles") u.roles = SplitList(e.value);
      if (k == "role") u.role = e.value;
      if (k == "must_change") u.mustChange = e.value.toUpper();
      if (k == "disabled" && !ParseBool(f, e, &u.disabled, error)) return false;
      if (k == "locked" && !ParseBool(f, e, &u.locked, error)) return false;
      if (k.startsWith("levels.")) {
        // 7 is the length of "levels.". The entry "levels.abc = OPER:3, VIEW:1" stores OPER as 3
        // and VIEW as 1 under the application ABC.
        const QString app = e.key.mid(7).toUpper();
        if (!FindApplication(app)) return Fail(f, e.line, QString("unknown application \"%1\"").arg(app), error);
        for (const QString& pair : SplitList(e.value)) {
          const int colon = pair.indexOf(':');
          bool ok = false;
          // A missing colon and an empty group name (colon at 0) both skip the conversion, leaving
          // `ok` false, so they end in the same error as a level that is not a number.
          const long level = colon > 0 ? pair.mid(colon + 1).trimmed().toLong(&ok) : 0;
          if (!ok) return Fail(f, e.line, QString("expected GROUP:level, found \"%1\"").arg(pair), error);
          u.levels[app][pair.left(colon).trimmed().toUpper()] = level;
        }
      }
    }
    // A missing, zero or negative count is replaced by 10000.
    u.iterations = iterations > 0 ? static_cast<int>(iterations) : 10000;
    // A salt that decodes to no bytes is refused. 64 hex digits stand for 32 bytes.
    if (QByteArray::fromHex(u.salt.toLatin1()).isEmpty() || u.hash.size() != 64)
      return Fail(f, s.line, QString("user \"%1\" needs a hex salt and a 64-digit hash").arg(u.name), error);
    // The empty text is the normal case, in which no password change is demanded.
    if (!QStringList{"", "RESET", "EMERGENCY_LOGIN", "EXPIRED"}.contains(u.mustChange))
      return Fail(f, s.line, QString("user \"%1\": unknown must_change \"%2\"").arg(u.name, u.mustChange), error);
    // Without an explicit role the first one listed applies: "roles = Operator, Viewer" gives
    // Operator.
    if (u.role.isEmpty() && !u.roles.isEmpty()) u.role = u.roles.first();
    m_users.push_back(u);
  }
  return true;
}

// Reads the signals. A signal without further entries is an analog one with the source
// "constant:0".
bool CInstallation::ReadSignals(const CConfigFile& f, QString* error) {
  QSet<QString> seen;
  for (const auto& s : f.Sections()) {
    if (s.kind != "signal") return Fail(f, s.line, QString("unknown section [%1]").arg(s.kind), error);
    if (!CheckName(f, s, &seen, error)) return false;
    if (!CheckKeys(f, s, {"kind", "source", "application"}, error)) return false;
    Signal sig{s.name, s.Value("kind", "analog").toLower(), s.Value("source", "constant:0"),
               s.Value("application").toUpper()};
    if (!QStringList{"binary", "analog", "indicator"}.contains(sig.kind))
      return Fail(f, s.line, QString("signal \"%1\": unknown kind \"%2\"").arg(sig.name, sig.kind), error);
    // Only the word before the first colon is checked: "square:5" is judged by "square", and what
    // follows the colon is stored unexamined.
    const QString src = sig.source.section(':', 0, 0).toLower();
    if (!QStringList{"constant", "square", "cycle", "sine", "ramp", "alarm"}.contains(src))
      return Fail(f, s.Find("source") ? s.Find("source")->line : s.line,
                  QString("signal \"%1\": unknown source \"%2\"").arg(sig.name, sig.source), error);
    m_signals.push_back(sig);
  }
  return true;
}

bool CInstallation::ReadAlarms(const CConfigFile& f, QString* error) {
  // Ids are unique per kind.
  QMap<QString, QSet<QString>> seen;
  // Maps the section kind to the list it fills, so one loop body serves all four kinds. The
  // pointers lead into this very object and must not outlive the call, since Load copies the
  // object afterwards.
  QMap<QString, std::vector<Alarm>*> lists{
      {"alarm", &m_alarms}, {"event", &m_events}, {"blocking", &m_blockings}, {"activity", &m_activities}};
  QSet<QString> preconfigurations;
  for (const auto& s : f.Sections()) {
    // Preconfigurations share the file but have other keys and another rule of uniqueness, so they
    // are handled before the checks for the four lists.
    if (s.kind == "preconfiguration") {
      if (!ReadPreconfiguration(f, s, &preconfigurations, error)) return false;
      continue;
    }
    if (!lists.contains(s.kind)) return Fail(f, s.line, QString("unknown section [%1]").arg(s.kind), error);
    // Each kind has its own set, so an alarm and an event may both be named "17", but two alarms
    // may not.
    if (!CheckName(f, s, &seen[s.kind], error)) return false;
    if (!CheckKeys(f, s, {"application", "time", "object", "text", "state", "priority", "index", "identification"}, error)) return false;
    Alarm a;
    a.id = s.name;
    a.application = s.Value("application").toUpper();
    // A missing time parses as invalid too, which makes the entry mandatory. An example is
    // "2020-01-31 08:05:00".
    a.time = QDateTime::fromString(s.Value("time"), "yyyy-MM-dd HH:mm:ss");
    if (!a.time.isValid())
      return Fail(f, s.line, QString("%1 \"%2\": time must read yyyy-MM-dd HH:mm:ss").arg(s.kind, s.name), error);
    a.object = s.Value("object");
    a.text = s.Value("text");
    a.state = s.Value("state", "steady").toLower();
    if (!QStringList{"blinking", "steady", "off"}.contains(a.state))
      return Fail(f, s.line, QString("%1 \"%2\": unknown state \"%3\"").arg(s.kind, s.name, a.state), error);
    // The entry is looked up first so that an absent priority or index keeps its default and is
    // not treated as a malformed number.
    if (const auto* e = s.Find("priority"); e && !ParseLong(f, *e, &a.priority, error)) return false;
    if (const auto* e = s.Find("index"); e && !ParseLong(f, *e, &a.index, error)) return false;
    // Without its own identification an entry is identified by its object text.
    a.identification = s.Value("identification", a.object);
    lists.value(s.kind)->push_back(a);
  }
  return true;
}

// Checks one preconfiguration and adds it. CheckName is not used because a name may recur under
// another kind, scope or user.
bool CInstallation::ReadPreconfiguration(const CConfigFile& f, const CConfigFile::Section& s, QSet<QString>* seen,
                                         QString* error) {
  if (!CheckKeys(f, s, {"kind", "scope", "application", "user", "filter", "signals"}, error)) return false;
  Preconfiguration p;
  p.name = s.name;
  p.kind = s.Value("kind").toUpper();
  p.scope = s.Value("scope", "APPLICATION").toUpper();
  p.application = s.Value("application").toUpper();
  p.user = s.Value("user").toUpper();
  p.filter = s.Value("filter");
  for (const QString& name : s.Value("signals").split(',', Qt::SkipEmptyParts)) p.signalNames << name.trimmed();
  if (p.name.isEmpty()) return Fail(f, s.line, "preconfiguration without a name", error);
  if (!QStringList{"ALARM", "EVENT", "BLOCKING", "UAL", "TRENDS"}.contains(p.kind))
    return Fail(f, s.line, QString("preconfiguration \"%1\": unknown kind \"%2\"").arg(p.name, p.kind), error);
  if (p.scope != "APPLICATION" && p.scope != "USER")
    return Fail(f, s.line, QString("preconfiguration \"%1\": unknown scope \"%2\"").arg(p.name, p.scope), error);
  // Without a user name the entry could never match a named user in PreconfigurationNames.
  if (p.scope == "USER" && p.user.isEmpty())
    return Fail(f, s.line, QString("preconfiguration \"%1\": a user's preconfiguration names its user").arg(p.name),
                error);
  // The application is not part of the key: two preconfigurations of the same kind, scope, user
  // and name are refused even if their applications differ.
  const QString key = p.kind + '|' + p.scope + '|' + p.user + '|' + p.name.toUpper();
  if (seen->contains(key)) return Fail(f, s.line, QString("preconfiguration \"%1\" twice").arg(p.name), error);
  seen->insert(key);
  m_preconfigurations.push_back(p);
  return true;
}

// Lists names in file order. An entry without an application is offered to every application, and
// the user is compared only for entries of scope USER.
QStringList CInstallation::PreconfigurationNames(const QString& kind, const QString& scope, const QString& application,
                                                 const QString& user) const {
  QStringList names;
  for (const auto& p : m_preconfigurations) {
    if (p.kind != kind.toUpper() || p.scope != scope.toUpper()) continue;
    if (!p.application.isEmpty() && p.application.compare(application, Qt::CaseInsensitive) != 0) continue;
    if (p.scope == "USER" && p.user.compare(user, Qt::CaseInsensitive) != 0) continue;
    names << p.name;
  }
  return names;
}

// Prefers an entry of scope APPLICATION wherever it stands in the file; failing that, the first
// USER entry with the name is returned, whichever user it belongs to. Null means there is none.
const CInstallation::Preconfiguration* CInstallation::FindPreconfiguration(const QString& kind,
                                                                          const QString& name) const {
  const Preconfiguration* found = nullptr;
  for (const auto& p : m_preconfigurations) {
    if (p.kind != kind.toUpper() || p.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (p.scope == "APPLICATION") return &p;
    if (!found) found = &p;
  }
  return found;
}

// This and the other Find methods return a pointer into the installation's own lists. It is valid
// only while the installation lives and is not loaded again, and null means not found.
const CInstallation::Application* CInstallation::FindApplication(const QString& name) const {
  for (const auto& a : m_apps)
    if (a.name.compare(name, Qt::CaseInsensitive) == 0) return &a;
  return nullptr;
}

const CInstallation::Application* CInstallation::FindApplication(long number) const {
  for (const auto& a : m_apps)
    if (a.number == number) return &a;
  return nullptr;
}

const CInstallation::User* CInstallation::FindUser(const QString& name) const {
  for (const auto& u : m_users)
    if (u.name.compare(name, Qt::CaseInsensitive) == 0) return &u;
  return nullptr;
}

// The fallback applies only when the key is absent; a key given with an empty value returns the
// empty text.
QString CInstallation::Setting(const QString& key, const QString& fallback) const {
  return m_settings.value(key.toLower(), fallback);
}

// The return value separates an unknown name from one whose value is empty; `value` is left
// untouched for an unknown name.
bool CInstallation::NamedValue(const QString& name, QString* value) const {
  const auto it = m_values.find(name.toUpper());
  if (it == m_values.end()) return false;
  *value = it.value();
  return true;
}

// An unknown name gives an empty list, the same as a path without entries.
QStringList CInstallation::LogicalPath(const QString& name) const { return m_paths.value(name.toUpper()); }

// Looks up the object, then its attribute. The result does not tell which of the two was missing.
bool CInstallation::ObjectAttribute(const QString& object, const QString& attribute, QString* value) const {
  const auto obj = m_objects.find(object.toUpper());
  if (obj == m_objects.end()) return false;
  const auto it = obj->find(attribute.toUpper());
  if (it == obj->end()) return false;
  *value = it.value();
  return true;
}

// The configured groups come first, followed by groups that occur only in users' levels. Both were
// stored in upper case, so the exact comparison is enough to keep duplicates out.
QStringList CInstallation::AuthorizationGroups() const {
  QStringList groups = m_groups;
  for (const auto& u : m_users)
    for (const auto& perApp : u.levels)
      for (auto it = perApp.begin(); it != perApp.end(); ++it)
        if (!groups.contains(it.key())) groups << it.key();
  return groups;
}

// Replaces a user's password data on disk first and in memory afterwards, so a failed write leaves
// this object as it was. The hash must have been made with CPasswordHash::kDefaultIterations,
// since that count is stored beside it.
bool CInstallation::StorePassword(const QString& user, const QString& salt, const QString& hash, QString* error) {
  // Changes are made on a copy, because the kept file must go on matching the disk until the save
  // succeeds.
  CConfigFile file = m_usersFile;
  bool found = false;
  for (auto& s : file.Sections()) {
    if (s.kind != "user" || s.name.compare(user, Qt::CaseInsensitive) != 0) continue;
    found = true;
    std::vector<CConfigFile::Entry> kept;
    for (const auto& e : s.entries) {
      const QString k = e.key.toLower();
      // Dropping must_change along with the old password data lifts the demand for a new password.
      // Other entries, such as roles and levels, keep their order behind the new ones.
      if (k != "salt" && k != "hash" && k != "iterations" && k != "must_change") kept.push_back(e);
    }
    kept.insert(kept.begin(), {{"salt", salt, 0}, {"hash", hash, 0},
                               {"iterations", QString::number(CPasswordHash::kDefaultIterations), 0}});
    s.entries = kept;
  }
  if (!found) {
    *error = QString("unknown user \"%1\"").arg(user);
    return false;
  }
  if (!file.Save(QDir(m_folder).filePath("users.cfg"))) {
    *error = QString("%1: cannot be written").arg(QDir(m_folder).filePath("users.cfg"));
    return false;
  }
  // From here on the file is written, and both the kept copy and the converted user have to
  // follow. Otherwise the next StorePassword would write this user's old password data back.
  m_usersFile = file;
  for (auto& u : m_users) {
    if (u.name.compare(user, Qt::CaseInsensitive) != 0) continue;
    u.salt = salt;
    u.hash = hash;
    u.iterations = CPasswordHash::kDefaultIterations;
    u.mustChange.clear();
  }
  return true;
}
