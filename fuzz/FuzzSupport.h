#pragma once
// Shared by the fuzz targets: a Qt application object, private machine and runtime folders (so a fuzz run
// never touches a real one), a scratch folder, the ways a target turns its input into texts, and the count of
// the inputs that reached each reader.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/PrivateFolder.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

// How many inputs reached a reader of the target: counted once the reader accepted the input's framing and
// read it (what that means is said where a target counts). Every target has at least one; a target of
// several readers names each. At the end of the run each is written to standard error as "reached: N of M"
// (or "reached <name>: N of M"), M the inputs tried; scripts/fuzz fails a target where one stays at 0, since a
// reader never reached is never tested, however long the run.
class Reach {
 public:
  explicit Reach(const char* name = nullptr) : m_name(name) { All().push_back(this); }
  Reach(const Reach&) = delete;
  Reach& operator=(const Reach&) = delete;

  // The current input reached the reader (counted once, however often it is called for that input).
  void operator()() {
    if (m_lastInput == Inputs()) return;
    m_lastInput = Inputs();
    ++m_count;
  }

  // Called at the start of each input.
  static void NewInput() { ++Inputs(); }

  static void Report() {
    for (const Reach* reach : All()) {
      std::fprintf(stderr, "reached%s%s: %zu of %zu\n", reach->m_name ? " " : "", reach->m_name ? reach->m_name : "",
                   reach->m_count, Inputs());
    }
  }

 private:
  // Never destroyed: the report runs at exit, after the targets' own objects may be gone.
  static std::vector<Reach*>& All() {
    static auto* all = new std::vector<Reach*>();
    return *all;
  }
  static std::size_t& Inputs() {
    static std::size_t inputs = 0;
    return inputs;
  }

  const char* m_name;
  std::size_t m_count = 0;
  std::size_t m_lastInput = 0;
};

// Called once from LLVMFuzzerInitialize. The objects live for the whole run.
inline void SetUpProcess(int* argc, char*** argv) {
  static QCoreApplication* app = new QCoreApplication(*argc, *argv);
  static QTemporaryDir* scratch = new QTemporaryDir();
  (void)app;
  QDir(scratch->path()).mkpath("machine");
  QDir(scratch->path()).mkpath("drive_c");
  QDir(scratch->path()).mkpath("work");
  platform::SetMachineFolder(scratch->path() + "/machine");
  // The runtime folder is used only when it is private (0700), whatever the umask made of other folders: a
  // refused one would leave every file of the session unwritten and unread. Its sockets need a short path: a
  // scratch folder in a deep TMPDIR is too long for them, and then the runtime folder is one of the run's own
  // in CORVANE_FUZZ_RUNTIME_DIR (scripts/fuzz gives one) or in /tmp.
  QString runtime = scratch->path() + "/runtime";
  if (QFile::encodeName(runtime).size() > platform::ipc::SessionFiles::LongestRuntimeFolder()) {
    runtime = qEnvironmentVariable("CORVANE_FUZZ_RUNTIME_DIR");
    if (runtime.isEmpty()) {
      static QTemporaryDir* shortFolder = new QTemporaryDir("/tmp/corvane-fuzz-XXXXXX");
      static struct Removal {
        ~Removal() { shortFolder->remove(); }
      } removal;
      runtime = shortFolder->path() + "/runtime";
    }
  }
  const QString tooLong = platform::ipc::SessionFiles::RuntimeFolderLengthProblem(runtime);
  if (!tooLong.isEmpty()) {
    std::fprintf(stderr, "fuzz: %s\n", qPrintable(tooLong));
    std::abort();
  }
  QString problem;
  if (!platform::fs::EnsurePrivateFolder(runtime, &problem)) {
    std::fprintf(stderr, "fuzz: no private runtime folder: %s\n", qPrintable(problem));
    std::abort();
  }
  platform::SetRuntimeFolder(runtime);
  if (platform::RuntimeFolder().isEmpty()) {
    std::fprintf(stderr, "fuzz: runtime folder refused: %s\n", qPrintable(platform::RuntimeFolderProblem()));
    std::abort();
  }
  platform::fs::SetDrive(u'C', scratch->path() + "/drive_c");
  qputenv("CORVANE_FUZZ_WORK", (scratch->path() + "/work").toLocal8Bit());
  std::atexit(Reach::Report);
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
