#include "substitutes/display/DisplayToolLibrary.h"

#include "platform/res/ResourceModule.h"
#include "platform/trace/Trace.h"

#include <QFileInfo>
#include <QString>

// Where the build put the library; builds that make no library (the fuzz build) know no place.
#ifndef CORVANE_DVTOOLS_LIBRARY
#define CORVANE_DVTOOLS_LIBRARY ""
#endif

namespace {

constexpr char kFileName[] = "dvtools.dll.so";

HMODULE Load() {
  const QString besideProgram = QFileInfo(platform::res::ResourceModule::ProgramPath()).absolutePath() + "/" + kFileName;
  for (const QString& path : {besideProgram, QString::fromUtf8(CORVANE_DVTOOLS_LIBRARY)}) {
    if (path.isEmpty() || !QFileInfo::exists(path)) continue;
    if (HMODULE module = LoadLibrary(reinterpret_cast<LPCTSTR>(path.utf16()))) return module;
  }
  TRACE(u"display engine: tool library dvtools.dll.so not found\n");
  return nullptr;
}

}  // namespace

HMODULE LoadDisplayToolLibrary() {
  static const HMODULE module = Load();
  return module;
}
