#include "platform/profile/Profile.h"

#include "platform/core/LastError.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/IniDocument.h"
#include "platform/profile/IniFileStore.h"
#include "platform/text/String.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

using platform::profile::IniDocument;
using platform::profile::IniFileStore;

namespace {

QString Text(LPCTSTR text) { return text ? CString(text).qstr() : QString(); }
// A name to look up, without a copy.
QStringView View(LPCTSTR text) { return text ? QStringView(text) : QStringView(); }

// Copies one text, cut to the buffer; returns the characters copied without the terminator.
DWORD CopyValue(const QString& text, LPTSTR buffer, DWORD size) {
  if (size == 0) return 0;
  const DWORD count = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), count, buffer);
  buffer[count] = 0;
  return count;
}

// Copies a double-NUL-terminated list of names. Returns the characters before the final NUL; a list that
// does not fit is cut to size-2 characters, ends with two NULs, and size-2 is returned.
DWORD CopyList(const QStringList& names, LPTSTR buffer, DWORD size) {
  if (size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::u16string joined;
  for (const QString& name : names) {
    joined.append(reinterpret_cast<const char16_t*>(name.constData()), static_cast<size_t>(name.size()));
    joined.push_back(u'\0');
  }
  if (joined.size() + 1 <= size) {
    std::copy(joined.begin(), joined.end(), buffer);
    buffer[joined.size()] = 0;
    return static_cast<DWORD>(joined.size());
  }
  std::copy_n(joined.begin(), size - 2, buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

QString DefaultText(LPCTSTR defaultValue) {
  QString text = Text(defaultValue);
  while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
  return text;
}

// Delivers the default for an absent value or key list (a key list gets it as a one-name list).
DWORD DeliverDefault(LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size, DWORD error) {
  SetLastError(error);
  const QString text = DefaultText(defaultValue);
  if (key || text.isEmpty()) return CopyValue(text, buffer, size);
  return CopyList(QStringList{text}, buffer, size);
}

std::shared_ptr<const IniDocument> LoadFile(LPCTSTR file, DWORD* error) {
  const CString path(file);
  // The store looks at the file anyway: a name resolved before is taken as it was and resolved again only
  // when its file is not there (another spelling of a folder may have come meanwhile).
  bool known = false;
  QString native = platform::fs::ToNativeResolvedBefore(path, &known);
  if (native.isEmpty()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  auto doc = IniFileStore::Instance().Load(native, error);
  if (doc || !known) return doc;
  native = platform::fs::ToNative(path);
  if (native.isEmpty()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return IniFileStore::Instance().Load(native, error);
}

bool HasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

bool IsSafeToWrite(LPCTSTR section, LPCTSTR key, LPCTSTR value) {
  const QString s = Text(section);
  const QString k = Text(key);
  const QString trimmedKey = k.trimmed();
  if (HasLineBreak(s) || HasLineBreak(k) || HasLineBreak(Text(value))) return false;
  if (s.contains(u']') || k.contains(u'=')) return false;
  return !trimmedKey.startsWith(u'[') && !trimmedKey.startsWith(u';');
}

}  // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR file) {
  if (!buffer || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = ERROR_SUCCESS;
  const auto doc = LoadFile(file, &error);
  if (!section) {
    SetLastError(doc ? ERROR_SUCCESS : error);
    return CopyList(doc ? doc->SectionNames() : QStringList(), buffer, size);
  }
  if (!doc) return DeliverDefault(key, defaultValue, buffer, size, error);
  if (!key) {
    QStringList keys;
    if (!doc->KeyNames(Text(section), &keys)) return DeliverDefault(key, defaultValue, buffer, size, ERROR_FILE_NOT_FOUND);
    SetLastError(ERROR_SUCCESS);
    return CopyList(keys, buffer, size);
  }
  QString value;
  if (!doc->FindValue(View(section), View(key), &value))
    return DeliverDefault(key, defaultValue, buffer, size, ERROR_FILE_NOT_FOUND);
  SetLastError(ERROR_SUCCESS);
  return CopyValue(value, buffer, size);
}

DWORD GetPrivateProfileSectionNames(LPTSTR buffer, DWORD size, LPCTSTR file) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int defaultValue, LPCTSTR file) {
  if (!section || !key || !file) return static_cast<UINT>(defaultValue);
  DWORD error = ERROR_SUCCESS;
  const auto doc = LoadFile(file, &error);
  QString value;
  if (!doc || !doc->FindValue(View(section), View(key), &value)) {
    SetLastError(doc ? ERROR_FILE_NOT_FOUND : error);
    return static_cast<UINT>(defaultValue);
  }
  SetLastError(ERROR_SUCCESS);
  qsizetype i = 0;
  while (i < value.size() && (value[i] == u' ' || value[i] == u'\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
  long long number = 0;
  for (; i < value.size() && value[i].isDigit() && value[i].unicode() < 128; ++i)
    number = std::min<long long>(number * 10 + (value[i].unicode() - u'0'), static_cast<long long>(UINT_MAX));
  return static_cast<UINT>(negative ? -number : number);
}

struct platform::profile::WriteBatch::Pending {
  QString native;
  std::vector<std::pair<QString, std::pair<QString, QString>>> values;  // section, (key, value)
  bool active = false;
};

namespace {

using platform::profile::WriteBatch;

// The batch this thread gathers writes in; null for none.
thread_local WriteBatch::Pending* t_batch = nullptr;

// Writes and forgets what the batch gathered, in one replacement of its file.
bool WriteGathered(WriteBatch::Pending& batch) {
  if (batch.values.empty()) return true;
  const auto values = std::move(batch.values);
  batch.values.clear();
  const auto change = [&values](IniDocument& doc) {
    // A key written twice may end as the file holds it (a value put aside and back): only the outcome counts.
    const QByteArray before = values.size() > 1 ? doc.Serialize() : QByteArray();
    bool changed = false;
    for (const auto& [section, keyValue] : values)
      changed = doc.SetValue(section, keyValue.first, keyValue.second) || changed;
    return changed && (values.size() == 1 || doc.Serialize() != before);
  };
  DWORD error = ERROR_SUCCESS;
  if (IniFileStore::Instance().Update(batch.native, true, change, &error)) return true;
  SetLastError(error);
  return false;
}

}  // namespace

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file) {
  if (!section && !key && !value) return file ? TRUE : FALSE;  // "flush": every write is on disk already
  if (!section || !file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsSafeToWrite(section, key, value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const QString native = platform::fs::ToNative(CString(file));
  if (native.isEmpty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const QString s = Text(section);
  const QString k = Text(key);
  const QString v = Text(value);
  if (t_batch != nullptr && t_batch->native == native) {
    if (key && value) {
      t_batch->values.push_back({s, {k, v}});
      return TRUE;
    }
    // A deletion comes after the writes gathered before it.
    if (!WriteGathered(*t_batch)) return FALSE;
  }
  std::function<bool(IniDocument&)> change;
  if (!key) {
    change = [&](IniDocument& doc) { return doc.DeleteSection(s); };
  } else if (!value) {
    change = [&](IniDocument& doc) { return doc.DeleteKey(s, k); };
  } else {
    // A value the file already holds as written leaves the file alone: no rewrite that other processes
    // would have to read again.
    change = [&](IniDocument& doc) { return doc.SetValue(s, k, v); };
  }
  DWORD error = ERROR_SUCCESS;
  if (!IniFileStore::Instance().Update(native, key && value, change, &error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

namespace platform::profile {

bool HasSection(LPCTSTR file, LPCTSTR section, bool caseSensitive) {
  if (!file || !section) return false;
  DWORD error = ERROR_SUCCESS;
  const auto doc = LoadFile(file, &error);
  return doc && doc->HasSection(Text(section), caseSensitive);
}

WriteBatch::WriteBatch(LPCTSTR file) : m_pending(std::make_unique<Pending>()) {
  if (t_batch != nullptr || !file) return;
  m_pending->native = platform::fs::ToNative(CString(file));
  if (m_pending->native.isEmpty()) return;
  m_pending->active = true;
  t_batch = m_pending.get();
}

WriteBatch::~WriteBatch() {
  if (!m_pending->active) return;
  (void)WriteGathered(*m_pending);
  t_batch = nullptr;
}

bool WriteBatch::Commit() { return !m_pending->active || WriteGathered(*m_pending); }

}  // namespace platform::profile
