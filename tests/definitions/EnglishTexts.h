#pragma once
// Loads the program's own English string table once per test program, so that message boxes and dialogs
// show their real texts.

#include "foundation/NLSResourceLoader.h"

#include "TestEnv.h"

#include <QFile>

#include <memory>

namespace defs_test {

inline void LoadEnglishTexts() {
  static std::unique_ptr<CNLSResourceLoader> loader;
  if (loader) return;
  const QString folder = testenv::NewScratchFolder("program");
  QFile::link(testenv::SelfPath(), folder + "/corvane");
  loader = std::make_unique<CNLSResourceLoader>(CString(folder + "/corvane"));
  loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
}

}  // namespace defs_test
