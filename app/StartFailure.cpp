#include "app/StartFailure.h"

#include "platform/ui/MessageBox.h"

#include <QGuiApplication>

#include <cstdio>

void CStartFailure::Report(const CString& what, BOOL showBox) {
  std::fprintf(stderr, "corvane: the start failed: %s\n", what.qstr().toLocal8Bit().constData());
  std::fflush(stderr);
  // Without a toolkit connected to a display there is nobody to show a box to.
  if (!showBox || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  ::MessageBox(nullptr, CString(u"The start failed: ") + what, u"Skylet", MB_OK | MB_ICONERROR);
}
