#pragma once
// The calling thread's last error code. Platform functions that fail set it; callers read it right after
// the failing call. Functions that succeed leave it alone unless they say otherwise (CreateMutex sets
// ERROR_ALREADY_EXISTS or ERROR_SUCCESS).

#include "platform/core/Types.h"

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NOT_OWNER 288L
#define ERROR_TIMEOUT 1460L

namespace platform {
namespace detail {
inline DWORD& LastErrorSlot() {
  thread_local DWORD error = 0;
  return error;
}
}  // namespace detail
}  // namespace platform

inline DWORD GetLastError() { return platform::detail::LastErrorSlot(); }
inline void SetLastError(DWORD error) { platform::detail::LastErrorSlot() = error; }
