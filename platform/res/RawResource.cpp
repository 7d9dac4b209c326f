/*
 * Keeps a process-wide table of byte arrays keyed by upper-cased type name and id, with one mutex
 * held for each registration and lookup.
 */
#include "platform/res/RawResource.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform::res {

namespace {

using Key = std::pair<QString, UINT>;

// Built on first use, like the table, so registering during static initialisation works in
// whatever order files are initialised.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::map<Key, QByteArray>& Table() {
  static std::map<Key, QByteArray> table;
  return table;
}

}  // namespace

void RegisterRawResource(const QString& type, UINT id, const QByteArray& data) {
  std::lock_guard<std::mutex> guard(Lock());
  Table()[Key(type.toUpper(), id)] = data;
}

bool FindRawResource(const QString& type, UINT id, QByteArray* data) {
  std::lock_guard<std::mutex> guard(Lock());
  const auto it = Table().find(Key(type.toUpper(), id));
  if (it == Table().end()) return false;
  // A null `data` only asks whether the resource exists.
  if (data != nullptr) *data = it->second;
  return true;
}

}  // namespace platform::res
