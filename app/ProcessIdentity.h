#pragma once
// CProcessIdentity: the small values by which the workplace processes of one machine tell each other apart,
// computed once per process and cached: the instance id made from the start time, the process id (the
// process's number in the session, platform/ipc/ProcessNumber.h: its id unless a process of another pid
// namespace holds that number; what the title shows and -debug, -notify and -closewindow compare), the
// log-on session id and the workstation name. The application object answers them through
// CCorvaneApp::GetInstanceId and its neighbours. UI thread only (plain caches, no locks).

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <QDateTime>

#include <functional>

class CProcessIdentity {
 public:
  // Local "%H%M%S" followed by the milliseconds in three digits, read as a number (09:05:03.007 gives
  // 90503007). Computed on the first call whose cached value is 0, so a start at exactly midnight (0)
  // computes it again at the next call.
  static LONG InstanceId();
  // Replaces the instance id (the -instanceid option) before anybody reads it.
  static void SetInstanceId(LONG id);
  // The id a program this process starts now is to take over (its -instanceid): made from the current time
  // as InstanceId is, never 0 and never this process's own id (then it is the own id plus 1).
  static LONG NewChildInstanceId();
  static DWORD ProcessId();
  // The log-on session's id; 0 where the system has none, which is asked again on every call.
  static DWORD TerminalSessionId();
  // The workstation name: the instance handler's answer, else the machine's network name (upper case, up
  // to its first dot, at most 15 characters). Kept once known; empty (and asked again next time) when both
  // sources fail. A failing instance-handler query is traced and leaves the name unknown for this call.
  static CString ComputerName(IDispatch* instanceHandler);

  // Tests: the clock the instance id reads (UTC; null restores the system clock), the machine name the
  // fallback reads (empty restores the system's), and forgetting every cached value.
  static void SetClockForTests(std::function<QDateTime()> utcNow);
  static void SetHostNameForTests(const QString& name);
  static void ResetForTests();
};

// The number written with "%ld", padded with leading zeros to three characters.
CString PadToThreeDigits(long number);
