// The stand-in for the web-interface application "OstrelApp.exe": it records its start (StandInLog.h),
// shows that it runs by holding its status mutex (the "-mutexname=" argument, else "mtxOstrelAppStatus")
// and keeps one top-level window of the session that ends the program when it receives "OstrelAppLogout"
// or "AorUIAppLogout" (recorded as "OstrelApp.exe ended by <message>").

#include "StandInLog.h"

#include "platform/core/Handles.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/sync/Sync.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!standin::RecordStart()) return 1;
  QString mutexName = QStringLiteral("mtxOstrelAppStatus");
  for (const QString& argument : QCoreApplication::arguments().mid(1)) {
    if (argument.startsWith("-mutexname=")) mutexName = argument.mid(11);
  }
  // The ids of the names it listens for, learnt once they have them (another process may hold the table of
  // names as this program starts).
  UINT ostrelLogout = 0;
  UINT aorLogout = 0;
  platform::ipc::WhenNamed(QStringLiteral("OstrelAppLogout"), [&](UINT id) { ostrelLogout = id; });
  platform::ipc::WhenNamed(QStringLiteral("AorUIAppLogout"), [&](UINT id) { aorLogout = id; });
  platform::ipc::SetDeliveryHandler([&](HWND, UINT message, WPARAM, LPARAM) {
    if (message == 0 || (message != ostrelLogout && message != aorLogout)) return;
    standin::RecordLine(QString("OstrelApp.exe ended by ") + (message == ostrelLogout ? "OstrelAppLogout" : "AorUIAppLogout"));
    QCoreApplication::quit();
  });
  platform::ipc::PublishTopLevelWindows(
      {{platform::MakeHandle(platform::ipc::ProcessNumber::Own(), 1), CString("OstrelApp")}});
  // Running (the mutex held) means reachable: the window is there first.
  const HANDLE status = CreateMutex(nullptr, TRUE, CString(mutexName));
  if (!status) return 2;
  const int result = app.exec();
  (void)ReleaseMutex(status);
  CloseHandle(status);
  return result;
}
