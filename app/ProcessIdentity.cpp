#include "app/ProcessIdentity.h"

#include "app/InstanceHandOverDriver.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <QSysInfo>

namespace {

LONG g_instanceId = 0;
DWORD g_processId = 0;
DWORD g_sessionId = 0;
CString g_computerName;
std::function<QDateTime()> g_clock;
QString g_hostName;

QDateTime NowUtc() { return g_clock ? g_clock().toUTC() : QDateTime::currentDateTimeUtc(); }

// The start time without its milliseconds (the round trip through the automation date drops them), in
// local time.
QDateTime WholeSecondsLocal(const QDateTime& utc) {
  SYSTEMTIME time = platform::time::ToSystemTime(utc);
  DATE date = 0;
  if (!SystemTimeToVariantTime(&time, &date) || !VariantTimeToSystemTime(date, &time)) return QDateTime();
  return platform::time::FromSystemTime(time, Qt::UTC).toLocalTime();
}

// Local "%H%M%S" and the milliseconds of now, as a number; 0 when the time cannot be read.
LONG TimeBasedId() {
  const QDateTime utc = NowUtc();
  const QDateTime local = WholeSecondsLocal(utc);
  if (!local.isValid()) return 0;
  return _wtol(platform::time::FormatTime(u"%H%M%S", local) + PadToThreeDigits(utc.time().msec()));
}

CString MachineName() {
  QString name = g_hostName.isEmpty() ? QSysInfo::machineHostName() : g_hostName;
  name = name.section(u'.', 0, 0).left(15).toUpper();
  return CString(name);
}

}  // namespace

CString PadToThreeDigits(long number) {
  CString text = CString::Formatted(u"%ld", number);
  if (text.GetLength() == 1) return CString(u"00") + text;
  if (text.GetLength() == 2) return CString(u"0") + text;
  return text;
}

LONG CProcessIdentity::InstanceId() {
  if (g_instanceId == 0) g_instanceId = TimeBasedId();
  return g_instanceId;
}

LONG CProcessIdentity::NewChildInstanceId() {
  const LONG own = InstanceId();
  const LONG id = TimeBasedId();
  // 0 would not survive the child's start: an id of 0 is made anew there.
  return id == own || id == 0 ? own + 1 : id;
}

void CProcessIdentity::SetInstanceId(LONG id) { g_instanceId = id; }

DWORD CProcessIdentity::ProcessId() {
  // The number the session's processes address this one by, in whatever pid namespace they run: the one its
  // windows carry and -closewindow compares.
  if (g_processId == 0) g_processId = static_cast<DWORD>(platform::ipc::ProcessNumber::Own());
  return g_processId;
}

DWORD CProcessIdentity::TerminalSessionId() {
  if (g_sessionId == 0) {
    ProcessId();
    g_sessionId = platform::LogonSessionId().toUInt();
  }
  return g_sessionId;
}

CString CProcessIdentity::ComputerName(IDispatch* instanceHandler) {
  if (!g_computerName.IsEmpty()) return g_computerName;
  if (instanceHandler) {
    CString name;
    const HRESULT hr = CInstanceHandOverDriver(instanceHandler).GetWorkstationName(name);
    if (FAILED(hr)) {
      TRACE(u"CProcessIdentity::ComputerName, workstation name query FAILED (%ld)\n", static_cast<long>(hr));
      return CString();
    }
    g_computerName = name;
  }
  if (g_computerName.IsEmpty()) g_computerName = MachineName();
  return g_computerName;
}

void CProcessIdentity::SetClockForTests(std::function<QDateTime()> utcNow) { g_clock = std::move(utcNow); }

void CProcessIdentity::SetHostNameForTests(const QString& name) { g_hostName = name; }

void CProcessIdentity::ResetForTests() {
  g_instanceId = 0;
  g_processId = 0;
  g_sessionId = 0;
  g_computerName.Empty();
}
