#include "platform/sync/Sync.h"

#include "platform/sync/Event.h"
#include "platform/sync/HandleTable.h"
#include "platform/sync/NamedMutex.h"
#include "platform/sync/ThreadObject.h"
#include "platform/sync/WaitBound.h"

#include <QString>

#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString NameOf(LPCTSTR name) { return name ? QString::fromUtf16(name) : QString(); }

HANDLE HandleFor(std::shared_ptr<platform::KernelObject> object) {
  return platform::HandleTable::Insert(std::move(object));
}

}  // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCTSTR name) {
  DWORD error = ERROR_SUCCESS;
  auto mutex = platform::NamedMutex::Create(NameOf(name), initialOwner != FALSE, &error);
  SetLastError(error);
  return mutex ? HandleFor(std::move(mutex)) : nullptr;
}

HANDLE OpenMutex(DWORD, BOOL, LPCTSTR name) {
  DWORD error = ERROR_SUCCESS;
  auto mutex = platform::NamedMutex::Open(NameOf(name), &error);
  if (!mutex) {
    SetLastError(error);
    return nullptr;
  }
  return HandleFor(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = platform::HandleTable::LookupAs<platform::NamedMutex>(mutex);
  if (!object) return FALSE;
  if (object->Release()) return TRUE;
  SetLastError(ERROR_NOT_OWNER);
  return FALSE;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCTSTR name) {
  if (name && *name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return HandleFor(std::make_shared<platform::Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto object = platform::HandleTable::LookupAs<platform::Event>(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = platform::HandleTable::LookupAs<platform::Event>(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (!routine || (creationFlags & CREATE_SUSPENDED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = platform::ThreadObject::Start(routine, parameter, threadId);
  return thread ? HandleFor(std::move(thread)) : nullptr;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto object = platform::HandleTable::LookupAs<platform::ThreadObject>(thread);
  if (!object || !exitCode) {
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  auto target = platform::HandleTable::Lookup(object);
  if (!target) return WAIT_FAILED;
  return target->Wait(platform::WaitBound::Cut(milliseconds));
}

BOOL CloseHandle(HANDLE object) { return platform::HandleTable::Remove(object) ? TRUE : FALSE; }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
