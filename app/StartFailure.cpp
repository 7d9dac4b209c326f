#include "app/StartFailure.h"

#include "app/DemoInstall.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"

#include <QGuiApplication>

#include <cstdio>

void CStartFailure::Report(const CString& what, BOOL showBox, Source source) {
  // A drive whose folder is missing is named as the cause of what it can cause: without it the failure would
  // not say why.
  const QString drives =
      source == Source::kInstallation ? CDemoInstall::MissingDrivesCause(platform::MachineFolder()) : QString();
  const CString reason = drives.isEmpty() ? what : what + u": " + CString(drives);
  std::fprintf(stderr, "corvane: the start failed: %s\n", reason.qstr().toLocal8Bit().constData());
  std::fflush(stderr);
  // Without a toolkit connected to a display there is nobody to show a box to.
  if (!showBox || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  ::MessageBox(nullptr, CString(u"The start failed: ") + reason, u"Skylet", MB_OK | MB_ICONERROR);
}
