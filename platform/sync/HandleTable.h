#pragma once
// The process's table of handles. A handle value is never reused, so a stale handle fails cleanly
// (ERROR_INVALID_HANDLE) instead of reaching another object. Thread-safe.

#include "platform/sync/KernelObject.h"
#include "platform/sync/Sync.h"

#include <memory>

namespace platform {

class HandleTable {
 public:
  // A new handle for the object.
  static HANDLE Insert(std::shared_ptr<KernelObject> object);
  // The object of a handle, or null (last error ERROR_INVALID_HANDLE).
  static std::shared_ptr<KernelObject> Lookup(HANDLE handle);
  // Forgets the handle; false (last error ERROR_INVALID_HANDLE) when it is not open.
  static bool Remove(HANDLE handle);

  // The object of a handle when it is of the given kind, else null with ERROR_INVALID_HANDLE.
  template <typename T>
  static std::shared_ptr<T> LookupAs(HANDLE handle);
};

template <typename T>
std::shared_ptr<T> HandleTable::LookupAs(HANDLE handle) {
  auto typed = std::dynamic_pointer_cast<T>(Lookup(handle));
  if (!typed) ::SetLastError(ERROR_INVALID_HANDLE);
  return typed;
}

}  // namespace platform
