/*
 * Carries a failing instance's details across a process boundary as command-line text and acts on
 * them in the second process. Before any fault, Prepare turns the values into arguments and stores
 * them with the fault handler, which adds four of its own. In the new process RunIfRequested
 * builds a toolkit object and calls Run, which parses the arguments, waits for the failed process
 * to go, sends the clean exit and may show the box. Arguments and ReadArguments must agree on
 * order and count, as nothing but position tells the values apart.
 */
#include "app/CrashNotice.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchByName.h"
#include "platform/crash/CrashHandler.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The base system's instance handler.
constexpr const char16_t* kInstanceHandlerClsid = u"{69CC867D-36EE-4B2D-9B3B-31A70F744FFC}";
constexpr int kCrashBoxMaxLength = 1048;
// After the private argument: six values of the failing instance, its process's number and mark, then the
// fault handler's four (whether dumps are on first).
constexpr int kNoticeArgc = 1 + 8 + 4;
// Counted with the private argument at index 0: that one and the eight values before it take 0 to
// 8, so the fault handler's four are 9 to 12.
constexpr int kDumpsArgument = 9;
// How often the notice looks whether the failing process still shows its life.
constexpr int kFailedEndLookMs = 10;

// Guards the two values below, which SetProgram may replace while another thread is in Prepare.
std::mutex g_programLock;
QString g_program = QStringLiteral("/proc/self/exe");
QStringList g_leadingArguments;

struct NoticeArguments {
  CCrashNotice::CleanExit cleanExit;
  bool dumpsEnabled = false;
  long result = 0;
  CString fileName;
};

// Fails on empty text and on text that is not wholly a decimal number, so a damaged argument is
// refused instead of read as 0.
bool ReadLong(const char* text, long& value) {
  bool ok = false;
  value = QByteArray(text).toLong(&ok);
  return ok;
}

// The reverse of Arguments, followed by the fault handler's four: dumps flag at 9, result at 10,
// file name at 11, signal at 12. The signal is checked to be a number but not kept. On false,
// `out` may be partly filled and must not be used.
bool ReadArguments(int argc, char** argv, NoticeArguments& out) {
  // The exact count of 13 is checked first, since the lines below index up to argv[12] without
  // further tests.
  if (argc != kNoticeArgc || std::strcmp(argv[0], CCrashNotice::kArgument) != 0) return false;
  long handler = 0;
  long registered = 0;
  long id = 0;
  long window = 0;
  long logoff = 0;
  long dumps = 0;
  long signal = 0;
  bool numberRead = false;
  out.cleanExit.processNumber = QByteArray(argv[7]).toUInt(&numberRead);
  out.cleanExit.processMark = QString::fromLatin1(argv[8]);
  if (!ReadLong(argv[1], handler) || !ReadLong(argv[3], registered) || !ReadLong(argv[4], id) ||
      !ReadLong(argv[5], window) || !ReadLong(argv[6], logoff) || !numberRead ||
      !ReadLong(argv[kDumpsArgument], dumps) || !ReadLong(argv[10], out.result) || !ReadLong(argv[12], signal)) {
    return false;
  }
  out.cleanExit.instanceHandler = handler != 0;
  out.cleanExit.windowName = CString(QString::fromUtf8(argv[2]));
  out.cleanExit.instanceRegistered = registered != 0;
  out.cleanExit.instanceId = static_cast<LONG>(id);
  // Arguments writes the handle as an unsigned number, up to 4294967295; it is read as a long and
  // narrowed back to 32 bits here.
  out.cleanExit.mainWindow = static_cast<std::uint32_t>(window);
  out.cleanExit.logoffTsSession = logoff != 0;
  out.dumpsEnabled = dumps != 0;
  out.fileName = CString(QString::fromLocal8Bit(argv[11]));
  return true;
}

// The caller owns the returned reference and must release it. Null when the class id cannot be
// read or the object cannot be created.
IDispatch* CreateInstanceHandler() {
  CLSID clsid;
  if (FAILED(CLSIDFromString(kInstanceHandlerClsid, &clsid))) return nullptr;
  IDispatch* handler = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&handler)))) {
    return nullptr;
  }
  return handler;
}

// Only a toolkit with widgets can show the box; without a display the notice still goes out.
bool CanShowWidgets() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

QStringList CCrashNotice::Arguments(const CleanExit& values) {
  using platform::ipc::ProcessNumber;
  // Number and mark go together: with number 0 both are taken from the calling process, and a mark
  // given alone is ignored. This has to happen in the process that may fail, as the notice would
  // otherwise name itself.
  const bool own = values.processNumber == 0;
  return {kArgument,
          QString::number(values.instanceHandler ? 1 : 0),
          values.windowName.qstr(),
          QString::number(values.instanceRegistered ? 1 : 0),
          QString::number(values.instanceId),
          QString::number(values.mainWindow),
          QString::number(values.logoffTsSession ? 1 : 0),
          QString::number(own ? ProcessNumber::Own() : values.processNumber),
          own ? ProcessNumber::OwnMark() : values.processMark};
}

bool CCrashNotice::Prepare(const CleanExit& values) {
  QString program;
  QStringList arguments;
  {
    std::lock_guard<std::mutex> lock(g_programLock);
    // Copied under the lock, so that the program and its arguments belong together and the lock is
    // not held while the fault handler takes them.
    program = g_program;
    arguments = g_leadingArguments;
  }
  return platform::crash::SetCompanion(program, arguments + Arguments(values));
}

void CCrashNotice::SetProgram(const QString& program, const QStringList& leadingArguments) {
  // Takes effect with the next Prepare; a command line already handed over keeps the earlier
  // program.
  std::lock_guard<std::mutex> lock(g_programLock);
  g_program = program;
  g_leadingArguments = leadingArguments;
}

int CCrashNotice::RunIfRequested(int argc, char** argv, void (*registerServers)()) {
  if (argc < 2 || std::strcmp(argv[1], kArgument) != 0) return -1;
  // Static because Qt's application object keeps referring to both for its whole life. They hold
  // the program name alone, so the toolkit does not parse the notice's arguments.
  static int toolkitArgc = 1;
  static char* toolkitArgv[] = {argv[0], nullptr};
  // Here argv still starts with the program name, so a full notice has 14 entries and the dumps
  // flag is at index 10. A QApplication is made only when a box can follow: without a display its
  // construction would end the process before the clean exit is sent.
  const bool box = argc == kNoticeArgc + 1 && std::strcmp(argv[1 + kDumpsArgument], "0") != 0 && CanShowWidgets();
  std::unique_ptr<QCoreApplication> toolkit;
  if (box) toolkit = std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
  else toolkit = std::make_unique<QCoreApplication>(toolkitArgc, toolkitArgv);
  // Must come before Run, which creates the instance handler through the object model.
  if (registerServers) registerServers();
  return Run(argc - 1, argv + 1);
}

int CCrashNotice::Run(int argc, char** argv) {
  NoticeArguments arguments;
  if (!ReadArguments(argc, argv, arguments)) return 2;
  if (arguments.cleanExit.instanceHandler) {
    // The fault handler starts the notice just before its process ends by its signal, and a process counts as
    // ended for the session only once every thread of it has gone with its descriptors (its first thread may
    // be a zombie before): on a busy machine the notice can get this far first.
    using platform::ipc::ProcessNumber;
    const CleanExit& failed = arguments.cleanExit;
    // A steady clock keeps the limit right when the system time is changed. With 10000 ms and a
    // look each 10 ms, the loop makes at most about 1000 looks.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFailedEndWaitMs);
    while (ProcessNumber::Lives(failed.processNumber, failed.processMark)) {
      if (std::chrono::steady_clock::now() >= end) {
        TRACE(u"CCrashNotice::Run, process %u still shows its life; the clean exit goes out all the same\n",
              failed.processNumber);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kFailedEndLookMs));
    }
    if (IDispatch* handler = CreateInstanceHandler()) {
      SendCleanExit(handler, arguments.cleanExit);
      handler->Release();
    }
  }
  if (!arguments.dumpsEnabled) return 0;
  // Tells which toolkit object is running: a plain QCoreApplication cannot show widgets, so the
  // box's content goes to the trace instead.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TRACE(u"CCrashNotice::Run, no display for the crash box (result=%ld, file=%s)\n", arguments.result,
          arguments.fileName);
    return 0;
  }
  ShowCrashBox(arguments.result, arguments.fileName);
  return 0;
}

// `hr` serves only the trace after each call and does not decide about the next one. The window
// name and the instance are removed only if registered, while RemoveMainWindow and CleanExit go
// out in any case, even for window 0.
void CCrashNotice::SendCleanExit(IDispatch* instanceHandler, const CleanExit& values) {
  using platform::com::TryInvokeByName;
  HRESULT hr = S_OK;
  if (!values.windowName.IsEmpty()) {
    // The name goes only while it is this instance's: a window that took it since keeps it.
    hr = TryInvokeByName(instanceHandler, u"RemoveWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4,
                         values.windowName, values.instanceId);
    if (FAILED(hr)) TRACE(u"HandleCleanExit, removing window name failed (%ld)\n", static_cast<long>(hr));
  }
  if (values.instanceRegistered) {
    hr = TryInvokeByName(instanceHandler, u"RemoveInstance", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                         values.instanceId);
    if (FAILED(hr)) TRACE(u"HandleCleanExit, removing instance failed (%ld)\n", static_cast<long>(hr));
  }
  hr = TryInvokeByName(instanceHandler, u"RemoveMainWindow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                       static_cast<LONG>(values.mainWindow));
  if (FAILED(hr)) TRACE(u"HandleCleanExit, removing main window failed (%ld)\n", static_cast<long>(hr));
  hr = TryInvokeByName(instanceHandler, u"CleanExit", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, FALSE);
  if (FAILED(hr)) TRACE(u"HandleCleanExit, clean exit failed (%ld)\n", static_cast<long>(hr));
  if (values.logoffTsSession) {
    hr = TryInvokeByName(instanceHandler, u"LogoffCurrentTSSession", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_NONE);
    if (FAILED(hr)) TRACE(u"HandleCleanExit, LogoffCurrentTSSession failed (%ld)\n", static_cast<long>(hr));
  }
}

CString CCrashNotice::CrashBoxText(long result, const CString& fileName) {
  CString text(u"What happened: Unexpected error occured when running Skylet.\n\n");
  if (result != 0) {
    text += CString::Formatted(u"How this will affect you: Skylet is stopped (memory dump file generation has "
                               u"failed with error=%ld).\n\n",
                               result);
    text += u"What can you do about it: Contact product support to further analyze the problem.";
  } else {
    text += CString::Formatted(u"How this will affect you: Skylet is stopped and memory dump file is written to "
                               u"%s.\n\n",
                               fileName);
    text += u"What can you do about it: Memory dump file can be sent to product support to further analyze the "
            u"problem.";
  }
  // Cuts from the end: a very long file name costs the closing advice first.
  return text.Left(kCrashBoxMaxLength);
}

void CCrashNotice::ShowCrashBox(long result, const CString& fileName) {
  // No owner window, as the failed program's windows belong to another process. The call returns
  // once the box is closed, so the notice process lives until then.
  MessageBox(nullptr, CrashBoxText(result, fileName), u"Skylet", MB_OK | MB_ICONSTOP);
}
