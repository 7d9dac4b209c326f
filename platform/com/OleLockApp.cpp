/*
 * Counts the locks on the process and ends its main loop when the last one goes in a process not
 * under the user's control.
 */
#include "platform/com/OleLockApp.h"

#include "platform/com/AutomationServer.h"
#include "platform/ui/WinApi.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace {

std::atomic<long> g_locks{0};
std::atomic<bool> g_userControl{true};

// Runs on the main thread: no new objects once the last one is gone, then the loop ends.
void EndAutomationServer() {
  if (CAutomationServer* server = CAutomationServer::Existing()) server->StopCreating();
  PostQuitMessage(0);
}

}  // namespace

void AfxOleLockApp() { ++g_locks; }

void AfxOleUnlockApp() {
  // The decrement's own result is tested, not a second read of the counter, so of several threads
  // unlocking at once only the one that reached zero goes on.
  const long left = --g_locks;
  if (left > 0 || g_userControl.load()) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // PostQuitMessage has to run on the main thread, so an unlock from another thread queues the
  // call there.
  if (QThread::currentThread() == app->thread()) EndAutomationServer();
  else QMetaObject::invokeMethod(app, &EndAutomationServer, Qt::QueuedConnection);
}

BOOL AfxOleCanExitApp() { return g_locks.load() <= 0 ? TRUE : FALSE; }

void AfxOleSetUserCtrl(BOOL userControl) { g_userControl = userControl != FALSE; }

BOOL AfxOleGetUserCtrl() { return g_userControl.load() ? TRUE : FALSE; }
