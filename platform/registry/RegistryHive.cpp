#include "platform/registry/RegistryHive.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/FileStamp.h"
#include "platform/fs/PrivateFolder.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>
#include <chrono>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace registry {
namespace {

constexpr auto kLockWait = std::chrono::seconds(10);

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QJsonObject ValueToJson(const RegistryHive::Value& value) {
  QJsonObject o;
  o["name"] = value.name;
  if (value.type == REG_DWORD) {
    o["type"] = "dword";
    o["data"] = static_cast<double>(value.number);
  } else {
    o["type"] = "sz";
    o["data"] = value.text;
  }
  return o;
}

bool ValueFromJson(const QJsonObject& o, RegistryHive::Value* value) {
  value->name = o["name"].toString();
  const QString type = o["type"].toString();
  if (type == "dword") {
    const double n = o["data"].toDouble(-1);
    if (n < 0 || n > 4294967295.0) return false;
    value->type = REG_DWORD;
    value->number = static_cast<DWORD>(n);
    return true;
  }
  if (type != "sz") return false;
  value->type = REG_SZ;
  value->text = o["data"].toString();
  return true;
}

QJsonObject KeyToJson(const RegistryHive::Key& key) {
  QJsonObject o;
  o["name"] = key.name;
  QJsonArray values;
  for (const auto& v : key.values) values.append(ValueToJson(v));
  QJsonArray subkeys;
  for (const auto& k : key.subkeys) subkeys.append(KeyToJson(k));
  if (!values.isEmpty()) o["values"] = values;
  if (!subkeys.isEmpty()) o["subkeys"] = subkeys;
  return o;
}

// Entries of an unknown value type are skipped rather than failing the whole hive.
RegistryHive::Key KeyFromJson(const QJsonObject& o) {
  RegistryHive::Key key;
  key.name = o["name"].toString();
  for (const QJsonValue& v : o["values"].toArray()) {
    RegistryHive::Value value;
    if (ValueFromJson(v.toObject(), &value)) key.SetValue(value);
  }
  for (const QJsonValue& k : o["subkeys"].toArray()) {
    RegistryHive::Key sub = KeyFromJson(k.toObject());
    if (!sub.name.isEmpty() && !key.Subkey(sub.name)) key.subkeys.push_back(std::move(sub));
  }
  return key;
}

// A hive file as last read. Files are replaced whole (or edited by hand): a file that keeps its settled
// stamp holds what was read.
struct KeptHive {
  fs::FileStamp stamp;
  bool parsed = false;  // false: the file was damaged (the hive is empty)
  std::shared_ptr<const RegistryHive> hive;
};

QMutex g_keptLock;
std::map<QString, KeptHive>& Kept() {
  static auto* kept = new std::map<QString, KeptHive>;  // never destroyed: the registry may be read at exit
  return *kept;
}

// The hive of `file` as it is now, read again only when the file's stamp changed. *parsed is false when the
// file holds something other than a hive (a missing or empty file is an empty hive).
KeptHive CurrentHive(const QString& file) {
  const fs::FileStamp now = fs::FileStamp::Of(QFile::encodeName(file).constData());
  {
    QMutexLocker guard(&g_keptLock);
    const auto it = Kept().find(file);
    if (it != Kept().end() && it->second.stamp.Unchanged(now)) return it->second;
  }
  KeptHive read;
  QByteArray bytes;
  fs::ReadWithStamp(QFile::encodeName(file).constData(), &bytes, &read.stamp);
  auto hive = std::make_shared<RegistryHive>();
  read.parsed = bytes.trimmed().isEmpty() || RegistryHive::Parse(bytes, hive.get());
  read.hive = std::move(hive);
  QMutexLocker guard(&g_keptLock);
  if (read.stamp.exists) Kept()[file] = read;
  else Kept().erase(file);
  return read;
}

// The file of the machine-wide lock of the registry folder (the folder made when missing).
QString FolderLockFile(const QString& folder) {
  platform::fs::CreateFoldersOwnerOnly(folder);
  return folder + "/.lock";
}

}  // namespace

struct RegistryHive::Batch::State {
  // A hive as the batch has changed it, not yet stored.
  struct PendingHive {
    std::shared_ptr<const RegistryHive> hive;
    bool parsed = true;
    bool changed = false;
  };
  QString folder;
  std::unique_ptr<fs::ExclusiveFileLock> lock;
  std::map<QString, PendingHive> hives;

  // The batch's hive of `file`, begun from the file's current version; null when `file` lies elsewhere.
  PendingHive* Of(const QString& file) {
    if (QDir::cleanPath(QFileInfo(file).absolutePath()) != folder) return nullptr;
    auto it = hives.find(file);
    if (it == hives.end()) {
      const KeptHive current = CurrentHive(file);
      it = hives.emplace(file, PendingHive{current.hive, current.parsed, false}).first;
    }
    return &it->second;
  }
};

namespace {
// The batch that gathers this thread's changes (null: each change is stored at once).
thread_local RegistryHive::Batch::State* t_batch = nullptr;
}  // namespace

RegistryHive::Batch::Batch(const QString& folder) {
  if (t_batch != nullptr) return;
  m_state = std::make_unique<State>();
  m_state->folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  m_state->lock = std::make_unique<fs::ExclusiveFileLock>(FolderLockFile(m_state->folder),
                                                           std::chrono::steady_clock::now() + kLockWait);
  // Without the lock every change goes its own way (and fails to lock just the same).
  if (m_state->lock->Held()) t_batch = m_state.get();
}

RegistryHive::Batch::~Batch() { Store(); }

bool RegistryHive::Batch::Store() {
  if (!m_state) return true;
  const bool active = t_batch == m_state.get();
  if (active) t_batch = nullptr;
  bool stored = active;
  for (const auto& entry : m_state->hives) {
    if (entry.second.changed && !fs::WriteFileAtomic(entry.first, entry.second.hive->ToJson())) stored = false;
  }
  m_state.reset();
  return stored;
}

RegistryHive::Key* RegistryHive::Key::Subkey(const QString& name) {
  for (Key& k : subkeys)
    if (SameName(k.name, name)) return &k;
  return nullptr;
}

const RegistryHive::Key* RegistryHive::Key::Subkey(const QString& name) const {
  return const_cast<Key*>(this)->Subkey(name);
}

const RegistryHive::Value* RegistryHive::Key::FindValue(const QString& name) const {
  for (const Value& v : values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

void RegistryHive::Key::SetValue(const Value& value) {
  for (Value& v : values) {
    if (!SameName(v.name, value.name)) continue;
    const QString spelling = v.name;
    v = value;
    v.name = spelling;
    return;
  }
  values.push_back(value);
}

bool RegistryHive::Key::RemoveValue(const QString& name) {
  const auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return SameName(v.name, name); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

QStringList RegistryHive::SplitPath(const QString& path) { return path.split(u'\\', Qt::SkipEmptyParts); }

RegistryHive RegistryHive::Read(const QString& file) { return *Current(file); }

std::shared_ptr<const RegistryHive> RegistryHive::Current(const QString& file) {
  if (t_batch != nullptr) {
    if (const Batch::State::PendingHive* pending = t_batch->Of(file)) return pending->hive;
  }
  return CurrentHive(file).hive;
}

bool RegistryHive::Update(const QString& file, const std::function<bool(RegistryHive&)>& change) {
  if (t_batch != nullptr) {
    if (Batch::State::PendingHive* pending = t_batch->Of(file)) {
      if (!pending->parsed) return false;
      RegistryHive hive = *pending->hive;
      if (!change(hive)) return true;
      pending->hive = std::make_shared<const RegistryHive>(std::move(hive));
      pending->changed = true;
      return true;
    }
  }
  // Held for the change; waiters queue in the kernel and are woken in turn as the holder lets go.
  const platform::fs::ExclusiveFileLock lock(FolderLockFile(QFileInfo(file).absolutePath()),
                                             std::chrono::steady_clock::now() + kLockWait);
  if (!lock.Held()) return false;
  // A damaged file is left for a person to look at rather than overwritten with what little we understood.
  const KeptHive current = CurrentHive(file);
  if (!current.parsed) return false;
  RegistryHive hive = *current.hive;
  if (!change(hive)) return true;
  return fs::WriteFileAtomic(file, hive.ToJson());
}

bool RegistryHive::Parse(const QByteArray& json, RegistryHive* hive) {
  *hive = RegistryHive();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject top = doc.object();
  if (top["format"].toString() != "corvane-registry" || top["version"].toInt() != 1) return false;
  hive->m_root = KeyFromJson(top["root"].toObject());
  hive->m_root.name.clear();
  return true;
}

QByteArray RegistryHive::ToJson() const {
  QJsonObject top;
  top["format"] = "corvane-registry";
  top["version"] = 1;
  top["root"] = KeyToJson(m_root);
  return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

const RegistryHive::Key* RegistryHive::Find(const QStringList& path) const {
  const Key* key = &m_root;
  for (const QString& part : path)
    if (!(key = key->Subkey(part))) return nullptr;
  return key;
}

RegistryHive::Key* RegistryHive::Find(const QStringList& path) {
  return const_cast<Key*>(static_cast<const RegistryHive*>(this)->Find(path));
}

RegistryHive::Key* RegistryHive::Create(const QStringList& path, bool* created) {
  Key* key = &m_root;
  *created = false;
  for (const QString& part : path) {
    Key* next = key->Subkey(part);
    if (!next) {
      key->subkeys.push_back(Key{part, {}, {}});
      next = &key->subkeys.back();
      *created = true;
    } else {
      *created = false;
    }
    key = next;
  }
  return key;
}

bool RegistryHive::Remove(const QStringList& path) {
  if (path.isEmpty()) return false;
  Key* parent = Find(path.mid(0, path.size() - 1));
  if (!parent) return false;
  auto& subs = parent->subkeys;
  const auto it = std::find_if(subs.begin(), subs.end(), [&](const Key& k) { return SameName(k.name, path.back()); });
  if (it == subs.end()) return false;
  subs.erase(it);
  return true;
}

}  // namespace registry
}  // namespace platform
