#include "platform/ui/IpcBridge.h"

#include "platform/ipc/Ipc.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QWidget>
#include <QThread>

#include <atomic>

namespace platform::ui::detail {

bool PostToProcess(std::uint32_t pid, HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::ipc::PostToProcess(pid, target, msg, wParam, lParam);
}

void BroadcastToOthers(UINT msg, WPARAM wParam, LPARAM lParam) { platform::ipc::BroadcastToOthers(msg, wParam, lParam); }

void PublishTopLevelWindows(const std::vector<PublishedTopLevel>& windows) {
  std::vector<platform::ipc::WindowDirectory::Published> published;
  for (const PublishedTopLevel& w : windows) published.push_back({w.hwnd, w.title, w.visible});
  platform::ipc::PublishTopLevelWindowStates(published);
}

void EnsureDeliveryHandler() {
  static std::atomic<bool> started{false};
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  if (started.exchange(true)) return;
  // Incoming messages go into this process's queues like local posts (a broadcast to every top-level window).
  // Only registered messages are taken from other processes: private messages may carry pointers that mean
  // nothing (or something harmful) outside the process that made them.
  platform::ipc::SetDeliveryHandler([](HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
    // What another process asks for is nothing the operator did here (a raise says its own cause).
    CauseScope none{InputCause{}};
    if (msg < 0xC000 || msg > 0xFFFF) {
      TRACE(u"message 0x%x from another process dropped: not a registered message\n", msg);
      return;
    }
    if (target != HWND_BROADCAST && msg == WindowCommandMessage()) {
      RunWindowCommand(target, wParam, lParam);
      return;
    }
    if (target != HWND_BROADCAST) {
      ::PostMessage(target, msg, wParam, lParam);
      return;
    }
    for (const auto& w : CWindowRegistry::TopLevelWindows()) ::PostMessage(w.first, msg, wParam, lParam);
  });
}

UINT WindowCommandMessage() { return RegisterWindowMessage(kWindowCommandMessageName); }

void RunWindowCommand(HWND target, WPARAM command, LPARAM time) {
  CWnd* wnd = CWindowRegistry::Lookup(target);
  // Only this process's top-level windows, on their own thread (the delivery runs on the main thread).
  if (!wnd || !wnd->GetWidget() || !wnd->GetWidget()->isWindow() || !CWindowRegistry::QueueOf(target) ||
      !CWindowRegistry::QueueOf(target)->IsCurrentThread()) {
    return;
  }
  if (command == kRaiseWindowCommand) {
    // The operator chose the window in another process: the keyboard by the time of that choice.
    CauseScope chosen(ForeignInput(static_cast<std::uint32_t>(time)));
    wnd->SetForegroundWindow();
    return;
  }
  if (command <= SW_SHOWDEFAULT) ::ShowWindow(target, static_cast<int>(command));
}

bool FindSessionWindowTitle(HWND hwnd, CString* title) {
  platform::ipc::WindowDirectory::Entry entry;
  if (!platform::ipc::WindowDirectory::Find(hwnd, &entry)) return false;
  *title = entry.title;
  return true;
}

std::vector<SessionWindow> ListSessionTopLevelWindows() {
  std::vector<SessionWindow> out;
  for (const auto& f : platform::ipc::ListSessionTopLevelWindows()) out.push_back(SessionWindow{f.hwnd, f.pid, f.title, f.visible});
  return out;
}

}  // namespace platform::ui::detail
