/*
 * Connects window messages to the sockets between processes. Outgoing messages become a
 * WireMessage and go to MessageSender by process number; incoming ones reach Deliver through the
 * endpoint, which passes them to the current handler. Handler, endpoint and the paths to remove at
 * exit sit in one DeliveryState behind one lock. SetDeliveryHandler has to open the endpoint
 * before PostToSelf can queue anything. The window list functions go through WindowDirectory.
 */
#include "platform/ipc/Ipc.h"

#include "platform/core/ProcessInfo.h"
#include "platform/ipc/MessageEndpoint.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/MessageSender.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/ipc/WindowDirectory.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <string>
#include <unistd.h>

namespace platform::ipc {
namespace {

// Removes this process's endpoint and window list when the process ends normally. Runs after the Qt objects
// are gone, so it touches the files only (a forked child leaves its parent's files alone).
struct ExitCleanup {
  // 0 matches no process, so the destructor does nothing until a path has been recorded along with
  // its owner.
  pid_t owner = 0;
  std::string endpoint;
  std::string windows;
  ~ExitCleanup() {
    if (owner != ::getpid()) return;
    if (!endpoint.empty()) ::unlink(endpoint.c_str());
    if (!windows.empty()) ::unlink(windows.c_str());
  }
};

struct DeliveryState {
  QMutex lock;
  DeliveryHandler handler;
  MessageEndpoint* endpoint = nullptr;  // deleted on its own thread; left to the process end otherwise
  ExitCleanup cleanup;
};

DeliveryState& State() {
  static DeliveryState state;
  return state;
}

void Deliver(const WireMessage& message) {
  // A registered message may come with an id that another process gave a name this one waits for.
  if (message.msg >= MessageNameRegistry::kFirstId && message.msg <= MessageNameRegistry::kLastId) {
    RunUsesOfNamedMessages();
  }
  // The handler is copied under the lock and called outside it. A handler may itself call
  // PostToSelf or SetDeliveryHandler, which take the same non-recursive mutex and would otherwise
  // deadlock. A call already under way keeps its copy even if the handler is replaced meanwhile.
  DeliveryHandler handler;
  {
    QMutexLocker locker(&State().lock);
    handler = State().handler;
  }
  if (handler) {
    handler(platform::HandleFromValue(message.target), message.msg, static_cast<WPARAM>(message.wParam),
            static_cast<LPARAM>(message.lParam));
  }
}

// Called with the lock held. The file goes at once so senders see the process gone; the object is deleted
// later on its thread, since a handler running on that thread may be the caller.
void StopEndpoint(DeliveryState& state) {
  MessageEndpoint* endpoint = state.endpoint;
  if (endpoint == nullptr) return;
  state.endpoint = nullptr;
  QFile::remove(endpoint->Path());
  // The file is gone, so the exit cleanup must not unlink that path again.
  state.cleanup.endpoint.clear();
  QMetaObject::invokeMethod(endpoint->Context(), [endpoint] { delete endpoint; }, Qt::QueuedConnection);
}

// Widens the parameters to fixed 64-bit fields. lParam stays signed, so -1 arrives as -1.
WireMessage MakeMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
  WireMessage message;
  message.target = platform::HandleValue(target);
  message.msg = msg;
  message.wParam = static_cast<std::uint64_t>(wParam);
  message.lParam = static_cast<std::int64_t>(lParam);
  return message;
}

}  // namespace

bool PostToProcess(std::uint32_t pid, HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MessageSender::Send(pid, MakeMessage(target, msg, wParam, lParam)) == MessageSender::Result::Queued;
}

bool PostToSelf(UINT msg, WPARAM wParam, LPARAM lParam) {
  DeliveryState& state = State();
  QMutexLocker locker(&state.lock);
  // Both are needed: the endpoint's context supplies the thread to run on, the handler the
  // receiver.
  if (!state.handler || state.endpoint == nullptr) return false;
  const WireMessage message = MakeMessage(HWND_BROADCAST, msg, wParam, lParam);
  // Queued even when the caller is on the handler's thread, so the handler never runs inside this
  // call. The message is captured by value because it is used after the return.
  return QMetaObject::invokeMethod(state.endpoint->Context(), [message] { Deliver(message); }, Qt::QueuedConnection);
}

void BroadcastToOthers(UINT msg, WPARAM wParam, LPARAM lParam) {
  const WireMessage message = MakeMessage(HWND_BROADCAST, msg, wParam, lParam);
  const std::uint32_t self = ProcessNumber::Own();
  const QDir folder(SessionFiles::EndpointFolder());
  // QDir::System is needed because sockets are not regular files and would be left out of the
  // listing.
  for (const QString& name : folder.entryList({"*.sock"}, QDir::System | QDir::Files, QDir::Name)) {
    const std::uint32_t number = SessionFiles::NumberOfFileName(name);
    // The result is ignored, so one peer that cannot be reached does not keep the message from the
    // rest.
    if (number != 0 && number != self) MessageSender::Send(number, message);
  }
}

void SetDeliveryHandler(DeliveryHandler handler) {
  DeliveryState& state = State();
  QMutexLocker locker(&state.lock);
  state.handler = std::move(handler);
  if (!state.handler) {
    StopEndpoint(state);
    return;
  }
  // On the same thread the open endpoint stays and just the handler changes. A call from another
  // thread needs a new endpoint, since delivery belongs to the thread that opened it.
  if (state.endpoint != nullptr && state.endpoint->Context()->thread() == QThread::currentThread()) return;
  StopEndpoint(state);
  std::unique_ptr<MessageEndpoint> endpoint = MessageEndpoint::Open(&Deliver);
  // Without an endpoint the handler stays stored, but PostToSelf returns false.
  if (!endpoint) return;
  state.endpoint = endpoint.release();
  // The owner is recorded with the path so that a forked child, which inherits this state, does
  // not remove the file.
  state.cleanup.owner = static_cast<pid_t>(platform::OwnProcessId());
  state.cleanup.endpoint = QFile::encodeName(state.endpoint->Path()).toStdString();
}

void PublishTopLevelWindows(const std::vector<std::pair<HWND, CString>>& windowsAndTitles) {
  std::vector<WindowDirectory::Published> windows;
  for (const auto& [hwnd, title] : windowsAndTitles) windows.push_back({hwnd, title, true});
  PublishTopLevelWindowStates(windows);
}

void PublishTopLevelWindowStates(const std::vector<WindowDirectory::Published>& windows) {
  // Published before the lock is taken; the lock guards just the cleanup record below.
  WindowDirectory::PublishStates(windows);
  DeliveryState& state = State();
  QMutexLocker locker(&state.lock);
  state.cleanup.owner = static_cast<pid_t>(platform::OwnProcessId());
  state.cleanup.windows = QFile::encodeName(SessionFiles::WindowsFile(ProcessNumber::Own())).toStdString();
}

std::vector<ForeignWindow> ListSessionTopLevelWindows() {
  std::vector<ForeignWindow> result;
  for (const WindowDirectory::Entry& entry : WindowDirectory::List())
    result.push_back({entry.hwnd, entry.pid, entry.title, entry.visible});
  return result;
}

bool IsSessionProcess(std::uint32_t number) {
  if (number == 0) return false;
  // Both tests count: a process that ended abnormally can leave its endpoint file behind, and a
  // running process without one takes no messages.
  return QFile::exists(SessionFiles::EndpointPath(number)) && SessionFiles::ProcessLives(number);
}

}  // namespace platform::ipc

UINT RegisterWindowMessage(LPCTSTR name) {
  // 0 is never a registered id, so callers can test for it as failure.
  if (name == nullptr) return 0;
  return platform::ipc::MessageNameRegistry::Register(QString::fromUtf16(name));
}
