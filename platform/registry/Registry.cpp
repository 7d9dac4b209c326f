/*
 * Answers registry calls from per-root hive files, with a process-wide table that turns handles
 * into key paths. A call resolves its handle to a root and a path, then looks that path up in the
 * root's hive. Reads use the snapshot from RegistryHive::Current; changes run as callbacks inside
 * RegistryHive::Update, which stores the hive only when the callback returns true. Since a handle
 * holds no pointer into a hive, a key can vanish while it is open, and calls then report
 * ERROR_KEY_DELETED. The short forms at the end are built on these calls and close the handles
 * they open.
 */
#include "platform/registry/Registry.h"

#include "platform/core/PlatformConfig.h"
#include "platform/registry/RegistryHive.h"
#include "platform/text/String.h"

#include <QMutex>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using platform::registry::RegistryHive;

namespace {

enum class Root { CurrentUser, LocalMachine };

// Names a key by its path from the root, not by a pointer, so it stays usable when the hive is
// replaced by a newer version. If the key is deleted and created again under the same path, an old
// handle reaches the new one.
struct OpenKey {
  Root root = Root::LocalMachine;
  QStringList path;
  REGSAM access = KEY_ALL_ACCESS;
};

// The process's open key handles.
struct HandleTable {
  QMutex lock;
  std::map<std::uintptr_t, OpenKey> keys;
  // Handle numbers run 0x1000, 0x1004 and so on. As multiples of 4 they cannot equal the root
  // constants 0x80000001 and 0x80000002, and closing a key does not give its number back, so a
  // stale handle fails to resolve instead of naming another key.
  std::uintptr_t next = 0x1000;

  static HandleTable& Instance() {
    static HandleTable table;
    return table;
  }
};

// Copies the entry out under the lock, so the caller works on its own copy even if another thread
// closes the handle meanwhile. The two roots have no table entry: they resolve to an empty path
// with full access.
bool Resolve(HKEY key, OpenKey* out) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    *out = OpenKey{key == HKEY_CURRENT_USER ? Root::CurrentUser : Root::LocalMachine, {}, KEY_ALL_ACCESS};
    return true;
  }
  HandleTable& table = HandleTable::Instance();
  QMutexLocker guard(&table.lock);
  const auto it = table.keys.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == table.keys.end()) return false;
  *out = it->second;
  return true;
}

HKEY NewHandle(const OpenKey& key) {
  HandleTable& table = HandleTable::Instance();
  QMutexLocker guard(&table.lock);
  const std::uintptr_t id = table.next;
  table.next += 4;
  table.keys[id] = key;
  return reinterpret_cast<HKEY>(id);
}

QString HiveFile(Root root) {
  return platform::registry::HiveFolder() + "/" + (root == Root::CurrentUser ? "HKCU.json" : "HKLM.json");
}

// Null becomes the empty string, which names a key's default value and, once split, adds nothing
// to a path.
QString Text(LPCTSTR text) { return text ? CString(text).qstr() : QString(); }

// The access bits that matter here; the view bits only select a registry view we do not have.
REGSAM Rights(REGSAM access) { return access & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY); }

// Runs a change of an open key's hive; ERROR_KEY_DELETED when the key is gone, ERROR_ACCESS_DENIED when the
// hive cannot be written.
LONG ChangeKey(const OpenKey& key, const std::function<LONG(RegistryHive::Key&, bool*)>& change) {
  LONG status = ERROR_SUCCESS;
  // The callback's result only tells Update whether there is something to store; the result code
  // travels out through `status`. Update returns true when the callback declines to store, so
  // codes such as ERROR_KEY_DELETED get through, and false when the lock, the parse or the write
  // fails.
  const bool stored = RegistryHive::Update(HiveFile(key.root), [&](RegistryHive& hive) {
    RegistryHive::Key* k = hive.Find(key.path);
    if (!k) {
      status = ERROR_KEY_DELETED;
      return false;
    }
    bool changed = false;
    status = change(*k, &changed);
    return changed;
  });
  return stored ? status : ERROR_ACCESS_DENIED;
}

// Follows the two-call protocol: ask for the size with null `data`, then fetch. For the text "ab"
// the size is 6 bytes, terminator included; a 4-byte buffer gets ERROR_MORE_DATA, nothing is
// copied, and *dataSize becomes 6.
LONG CopyValue(const RegistryHive::Value& value, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (type) *type = value.type;
  QByteArray bytes;
  if (value.type == REG_DWORD) {
    bytes.resize(4);
    std::memcpy(bytes.data(), &value.number, 4);
  } else {
    bytes = QByteArray(reinterpret_cast<const char*>(value.text.utf16()), (value.text.size() + 1) * 2);
  }
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // The caller's capacity has to be saved before *dataSize is overwritten with the size needed.
  const DWORD room = *dataSize;
  *dataSize = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < static_cast<DWORD>(bytes.size())) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
  return ERROR_SUCCESS;
}

bool DecodeValue(LPCTSTR name, DWORD type, const BYTE* data, DWORD dataSize, RegistryHive::Value* value) {
  value->name = Text(name);
  value->type = type;
  // Null data with size 0 passes here: it makes an empty string for REG_SZ, while REG_DWORD is
  // still refused by its size check.
  if (!data && dataSize) return false;
  if (type == REG_DWORD) {
    if (dataSize != 4) return false;
    std::memcpy(&value->number, data, 4);
    return true;
  }
  if (type != REG_SZ) return false;
  // Text ends at the first NUL or at the end of the data, so "ab" gives the same value from 4
  // bytes as from 6. An odd last byte is dropped: 5 bytes make two characters.
  std::u16string text(dataSize / 2, u'\0');
  if (dataSize >= 2) std::memcpy(&text[0], data, text.size() * 2);
  value->text = QString::fromStdU16String(text.substr(0, text.find(u'\0')));
  return true;
}

}  // namespace

namespace platform {
namespace registry {
QString HiveFolder() { return platform::MachineFolder() + "/registry"; }
}  // namespace registry
}  // namespace platform

LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  OpenKey base;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  // `current` must outlive `hive` and the lookups, as it keeps the snapshot alive. Both lookups
  // see the same version, so a deleted base key is told apart from a missing sub-key.
  const auto current = RegistryHive::Current(HiveFile(base.root));
  const RegistryHive& hive = *current;
  if (!hive.Find(base.path)) return ERROR_KEY_DELETED;
  OpenKey opened{base.root, base.path + RegistryHive::SplitPath(Text(subKey)), Rights(access)};
  if (!hive.Find(opened.path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(opened);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD /*reserved*/, LPTSTR /*keyClass*/, DWORD /*options*/,
                    REGSAM access, const void* /*securityAttributes*/, PHKEY result, DWORD* disposition) {
  OpenKey base;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  OpenKey opened{base.root, base.path + RegistryHive::SplitPath(Text(subKey)), Rights(access)};
  // A key that is there already is opened without taking the machine-wide lock.
  if (!opened.path.isEmpty() && RegistryHive::Current(HiveFile(base.root))->Find(opened.path)) {
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    *result = NewHandle(opened);
    return ERROR_SUCCESS;
  }
  bool created = false;
  LONG status = ERROR_SUCCESS;
  // Another process may have created the key since the look above. Then `created` stays false,
  // nothing is written, and the disposition reports an existing key.
  const bool stored = RegistryHive::Update(HiveFile(base.root), [&](RegistryHive& hive) {
    if (!hive.Find(base.path)) {
      status = ERROR_KEY_DELETED;
      return false;
    }
    hive.Create(opened.path, &created);
    return created;
  });
  // Tested before `status`, which is still ERROR_SUCCESS if the callback never ran.
  if (!stored) return ERROR_ACCESS_DENIED;
  if (status != ERROR_SUCCESS) return status;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(opened);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  HandleTable& table = HandleTable::Instance();
  QMutexLocker guard(&table.lock);
  return table.keys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, LPCTSTR name, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* dataSize) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  const auto hive = RegistryHive::Current(HiveFile(open.root));
  const RegistryHive::Key* k = hive->Find(open.path);
  if (!k) return ERROR_KEY_DELETED;
  const RegistryHive::Value* value = k->FindValue(Text(name));
  if (!value) return ERROR_FILE_NOT_FOUND;
  return CopyValue(*value, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCTSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD dataSize) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  // KEY_READ (0x20019) lacks the 0x0002 bit and is refused here; KEY_WRITE (0x20006) has it, and
  // the roots resolve with KEY_ALL_ACCESS.
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  RegistryHive::Value value;
  if (!DecodeValue(name, type, data, dataSize, &value)) return ERROR_INVALID_PARAMETER;
  // The same value again leaves the file as it is (no rewrite, no flush, no lock).
  const auto holds = [&](const RegistryHive::Key& k) {
    const RegistryHive::Value* now = k.FindValue(value.name);
    return now && now->type == value.type &&
           (value.type == REG_DWORD ? now->number == value.number : now->text == value.text);
  };
  const auto current = RegistryHive::Current(HiveFile(open.root));
  if (const RegistryHive::Key* k = current->Find(open.path); k && holds(*k)) return ERROR_SUCCESS;
  // The comparison is repeated inside the update because the value or the key may have changed
  // since the unlocked look.
  return ChangeKey(open, [&](RegistryHive::Key& k, bool* changed) {
    *changed = !holds(k);
    if (*changed) k.SetValue(value);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, LPCTSTR name) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return ChangeKey(open, [&](RegistryHive::Key& k, bool* changed) {
    *changed = k.RemoveValue(Text(name));
    return *changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKey(HKEY key, LPCTSTR subKey) {
  OpenKey open;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  const QStringList sub = RegistryHive::SplitPath(Text(subKey));
  // Without this check an empty sub-key would address the key behind the handle itself.
  if (sub.isEmpty()) return ERROR_INVALID_PARAMETER;
  const QStringList path = open.path + sub;
  LONG status = ERROR_SUCCESS;
  // Calls Update directly because the removal works on the hive by full path, whereas ChangeKey
  // hands over just the open key. The sub-key check runs in the same update, so no child can be
  // added between check and removal.
  const bool stored = RegistryHive::Update(HiveFile(open.root), [&](RegistryHive& hive) {
    const RegistryHive::Key* k = hive.Find(path);
    if (!k) {
      status = ERROR_FILE_NOT_FOUND;
      return false;
    }
    if (!k->subkeys.empty()) {
      status = ERROR_ACCESS_DENIED;
      return false;
    }
    return hive.Remove(path);
  });
  return stored ? status : ERROR_ACCESS_DENIED;
}

LONG RegDeleteKeyEx(HKEY key, LPCTSTR subKey, REGSAM /*view*/, DWORD /*reserved*/) { return RegDeleteKey(key, subKey); }

// The list is built and sorted anew on each call, so an index counts in the keys as they are now.
// With A, B and C, deleting A after reading index 0 makes index 1 return C and skips B.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPTSTR name, DWORD* nameSize, DWORD* /*reserved*/, LPTSTR keyClass,
                  DWORD* classSize, void* /*lastWriteTime*/) {
  OpenKey open;
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  if (!Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  const auto hive = RegistryHive::Current(HiveFile(open.root));
  const RegistryHive::Key* k = hive->Find(open.path);
  if (!k) return ERROR_KEY_DELETED;
  QStringList names;
  for (const auto& sub : k->subkeys) names << sub.name;
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  if (index >= static_cast<DWORD>(names.size())) return ERROR_NO_MORE_ITEMS;
  const QString& found = names[static_cast<int>(index)];
  // A five-letter name needs *nameSize of at least 6 for its NUL, and 5 is returned. When it does
  // not fit, *nameSize is left unchanged.
  if (static_cast<DWORD>(found.size()) + 1 > *nameSize) return ERROR_MORE_DATA;
  std::memcpy(name, found.utf16(), (found.size() + 1) * 2);
  *nameSize = static_cast<DWORD>(found.size());
  if (keyClass && classSize && *classSize) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  return ERROR_SUCCESS;
}

namespace platform {
namespace registry {
namespace {

// Asks for type and size first, then fetches into a buffer of that size. A value that grew in
// between fails the second call, so the result is false rather than cut text.
bool Query(HKEY root, const CString& path, const CString& name, DWORD wantedType, QByteArray* bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  DWORD size = 0;
  bool ok = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == wantedType;
  if (ok) {
    bytes->resize(size);
    ok = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes->data()), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

bool Set(HKEY root, const CString& path, const CString& name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const bool ok = RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

bool ReadString(HKEY root, const CString& path, const CString& name, CString* value) {
  // The bytes include the terminator, which the length leaves out: "ab" arrives as 6 bytes, and 6
  // / 2 - 1 gives 2 characters.
  QByteArray bytes;
  if (!Query(root, path, name, REG_SZ, &bytes)) return false;
  *value = CString(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2 - 1);
  return true;
}

bool WriteString(HKEY root, const CString& path, const CString& name, const CString& value) {
  return Set(root, path, name, REG_SZ, static_cast<LPCTSTR>(value), static_cast<DWORD>(value.GetLength() + 1) * 2);
}

bool ReadDword(HKEY root, const CString& path, const CString& name, DWORD* value) {
  QByteArray bytes;
  if (!Query(root, path, name, REG_DWORD, &bytes) || bytes.size() != 4) return false;
  std::memcpy(value, bytes.constData(), 4);
  return true;
}

bool WriteDword(HKEY root, const CString& path, const CString& name, DWORD value) {
  return Set(root, path, name, REG_DWORD, &value, 4);
}

// Works from the leaves up because RegDeleteKey refuses a key that has sub-keys. Each deletion is
// its own update, so a failure can leave part of the tree behind.
bool DeleteTree(HKEY root, const CString& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  // The names are gathered before anything is deleted, since deletions would shift the enumeration
  // index.
  std::vector<CString> children;
  for (DWORD i = 0;; ++i) {
    TCHAR name[256];
    // Reset on each round because the call replaces it with the length of the name.
    DWORD size = 256;
    if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name);
  }
  RegCloseKey(key);
  bool ok = true;
  // `&=` does not short-circuit, so the remaining children are still deleted after one fails; the
  // parent is then left alone.
  for (const CString& child : children) ok &= DeleteTree(root, path + u"\\" + child);
  return ok && RegDeleteKey(root, path) == ERROR_SUCCESS;
}

}  // namespace registry
}  // namespace platform
