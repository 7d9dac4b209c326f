// CCorvaneApp: crash dumps and exceptions that escape a window procedure.

#include "app/CorvaneApp.h"

#include "platform/crash/CrashHandler.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"

namespace {

CString Describe(const std::exception_ptr& exception) {
  try {
    if (exception) std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return CString(QString::fromUtf8(e.what()));
  } catch (...) {
  }
  return CString(u"unknown exception");
}

}  // namespace

BOOL CCorvaneApp::InstallCrashHandling() {
  const bool installed = platform::crash::Install(QStringLiteral("Corvane"));
  // No instance handler yet: a fault this early needs no clean-exit notice, only the crash box.
  CCrashNotice::Prepare(CCrashNotice::CleanExit());
  return installed ? TRUE : FALSE;
}

void CCorvaneApp::SetCrashDumpFolder(const CString& folder) {
  QString native = platform::fs::ToNative(folder);
  // A name without mapping is kept as it is: writing there fails, and the crash box tells why.
  if (native.isEmpty()) native = folder.qstr();
  platform::crash::SetDumpFolder(native);
}

void CCorvaneApp::SetCrashCleanExitValues(const CCrashNotice::CleanExit& values) {
  TRACE(u"CCorvaneApp::SetCrashCleanExitValues(%d, %s, %d)\n", values.instanceHandler, values.windowName,
        values.instanceRegistered);
  if (!CCrashNotice::Prepare(values)) TRACE(u"CCorvaneApp::SetCrashCleanExitValues, the notice does not fit\n");
}

void CCorvaneApp::SetCrashDumpEnabled(BOOL enabled) { platform::crash::SetDumpsEnabled(enabled != FALSE); }

void CCorvaneApp::CreateExceptionDump(const CString& note) {
  TRACE(u"CCorvaneApp::CreateExceptionDump()\n");
  const int result = platform::crash::WriteExceptionDump(QStringLiteral("Corvane_Exception"), note.qstr());
  if (result != 0) TRACE(u"CCorvaneApp::CreateExceptionDump() FAILED, error=%d\n", result);
}

LRESULT CCorvaneApp::ProcessWndProcException(std::exception_ptr exception, const MSG* msg) {
  TRACE(u"CCorvaneApp::ProcessWndProcException(...)\n");
  CString note = Describe(exception);
  if (msg) note = CString::Formatted(u"message 0x%04x: %s", msg->message, note);
  CreateExceptionDump(note);
  return 1;
}
