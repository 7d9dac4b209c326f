// CMainFrame: the companion programs of the web interface that this window started (kind 0 the web
// interface program, kind 1 the area-of-responsibility program). Each shows that it runs by holding its
// status mutex; the frame keeps the process it started, and at logout asks it to log out and waits briefly.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/DispatchByName.h"
#include "platform/ipc/Ipc.h"
#include "platform/shell/Shell.h"
#include "platform/sync/Sync.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr const char16_t* kOstrelAppStatusMutex = u"mtxOstrelAppStatus";
constexpr int kExitChecks = 10;

bool IsActive(HANDLE process) {
  DWORD code = 0;
  return process && GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
}

}  // namespace

CString CMainFrame::GetStartedAppStatusMutexName(int kind) {
  if (kind == 0) return kOstrelAppStatusMutex;
  if (kind != 1) return CString();
  CCorvaneApp* app = App();
  if (app && app->m_communication) {
    BSTR answer = nullptr;
    const HRESULT hr = platform::com::TryInvokeByName(app->m_communication, u"AorStatusMutexName", DISPATCH_METHOD,
                                                      VT_EMPTY, nullptr, VTS_PBSTR, &answer);
    const CString name(answer);
    SysFreeString(answer);
    if (SUCCEEDED(hr) && !name.IsEmpty()) return name;
  }
  return m_sAorAppStatusMutexName;
}

BOOL CMainFrame::IsStartedAppRunning(int kind, BOOL rememberName) {
  if (kind != 0 && kind != 1) return FALSE;
  const CString name = GetStartedAppStatusMutexName(kind);
  if (!name.IsEmpty()) {
    // The companion holds the mutex; opening it only tests that it exists.
    const HANDLE mutex = CreateMutex(nullptr, FALSE, name);
    const BOOL existed = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex) CloseHandle(mutex);
    if (existed) return TRUE;
  }
  SetStartedAppProcess(kind, nullptr);
  if (kind == 1 && rememberName) m_sAorAppStatusMutexName = name;
  return FALSE;
}

void CMainFrame::SetStartedAppProcess(int kind, HANDLE process) {
  if (kind != 0 && kind != 1) return;
  HANDLE& kept = m_startedAppProcess[kind];
  if (kept && kept != process) CloseHandle(kept);
  kept = process;
  if (kind == 1 && !process) m_sAorAppStatusMutexName.Empty();
}

namespace {

struct LogoutWalk {
  DWORD pid[2];
  bool pending[2];
  UINT message[2];
  HWND frame;
};

BOOL PostLogoutToFirstWindow(HWND window, LPARAM lParam) {
  auto* walk = reinterpret_cast<LogoutWalk*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  for (int kind : {1, 0}) {
    if (walk->pending[kind] && pid == walk->pid[kind]) {
      ::PostMessage(window, walk->message[kind], reinterpret_cast<WPARAM>(walk->frame), 0);
      walk->pending[kind] = false;
    }
  }
  return walk->pending[0] || walk->pending[1];
}

}  // namespace

void CMainFrame::CloseStartedOstrelApps() {
  LogoutWalk walk{{0, 0}, {false, false}, {RegisterWindowMessage(u"OstrelAppLogout"),
                                           RegisterWindowMessage(u"AorUIAppLogout")},
                  GetSafeHwnd()};
  bool sent[2] = {false, false};
  for (int kind : {0, 1}) {
    HANDLE process = m_startedAppProcess[kind];
    if (!process || !IsActive(process)) continue;
    const CString name = GetStartedAppStatusMutexName(kind);
    const HANDLE mutex = name.IsEmpty() ? nullptr : CreateMutex(nullptr, FALSE, name);
    const bool running = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex) CloseHandle(mutex);
    if (!running) continue;
    walk.pid[kind] = GetProcessId(process);
    walk.pending[kind] = walk.message[kind] != 0;
    sent[kind] = walk.pending[kind];
  }
  if (walk.pending[0] || walk.pending[1]) EnumWindows(&PostLogoutToFirstWindow, reinterpret_cast<LPARAM>(&walk));
  for (int kind : {0, 1}) {
    // Only a program whose window got the message is waited for.
    if (!sent[kind] || walk.pending[kind]) continue;
    for (int check = 0; check < kExitChecks && IsActive(m_startedAppProcess[kind]); ++check) {
      Sleep(m_companionExitPollMs);
    }
  }
  for (int kind : {0, 1}) {
    if (m_startedAppProcess[kind]) CloseHandle(m_startedAppProcess[kind]);
    m_startedAppProcess[kind] = nullptr;
  }
  m_sAorAppStatusMutexName.Empty();
}
