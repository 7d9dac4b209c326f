#pragma once
// Shared by the fuzz targets: a Qt application object, private machine and runtime folders (so a fuzz run
// never touches a real one), a scratch folder, and the ways a target turns its input into texts.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Called once from LLVMFuzzerInitialize. The objects live for the whole run.
inline void SetUpProcess(int* argc, char*** argv) {
  static QCoreApplication* app = new QCoreApplication(*argc, *argv);
  static QTemporaryDir* scratch = new QTemporaryDir();
  (void)app;
  QDir(scratch->path()).mkpath("machine");
  QDir(scratch->path()).mkpath("runtime");
  QDir(scratch->path()).mkpath("drive_c");
  QDir(scratch->path()).mkpath("work");
  platform::SetMachineFolder(scratch->path() + "/machine");
  platform::SetRuntimeFolder(scratch->path() + "/runtime");
  platform::fs::SetDrive(u'C', scratch->path() + "/drive_c");
  qputenv("CORVANE_FUZZ_WORK", (scratch->path() + "/work").toLocal8Bit());
}

// A folder of the run's own for files a target writes.
inline QString WorkFolder() { return qEnvironmentVariable("CORVANE_FUZZ_WORK"); }

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input read as UTF-16 (pairs of bytes, little-endian; a last odd byte is dropped): every 16-bit
// value, lone surrogates included, can reach the code under test.
inline CString Utf16(const std::uint8_t* data, std::size_t size) {
  QString text;
  text.reserve(static_cast<qsizetype>(size / 2));
  for (std::size_t i = 0; i + 1 < size; i += 2) text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return CString(text);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

}  // namespace fuzz
