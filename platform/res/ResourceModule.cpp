/*
 * Loads string-table libraries by path and answers text lookups from them. Load resolves the path,
 * then either points the new module at the one ProgramTable of the process or parses the file into
 * the module's own table. The program's table is handed over by SetProgramStringTable and parsed
 * under its lock when a module first needs it; lookups afterwards read it without the lock. The
 * caller owns a loaded module until Free.
 */
#include "platform/res/ResourceModule.h"

#include "platform/trace/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>

namespace platform::res {
namespace {

struct ProgramTable {
  QMutex lock;
  QByteArray data;
  bool parsed = false;
  bool valid = false;
  StringTable table;
};

ProgramTable& Program() {
  static ProgramTable program;
  return program;
}

// With p.lock held.
void ParseProgramTable(ProgramTable& p) {
  // Set after a failed parse too, so bad data is parsed and traced only once.
  if (p.parsed) return;
  QString error;
  p.valid = StringTable::Parse(p.data, p.table, &error);
  if (!p.valid && !p.data.isEmpty()) TRACE(u"ResourceModule: built-in string table unusable: %s\n", error);
  p.parsed = true;
}

// Returned even when the data is missing or invalid: the table is then empty, so the program's own
// file still loads but finds no text.
const StringTable* ProgramStringTable() {
  ProgramTable& p = Program();
  QMutexLocker locker(&p.lock);
  ParseProgramTable(p);
  return &p.table;
}

// The program's table when `content` is a valid copy of it (the English library beside the program is one):
// that table is parsed once per process and shared. Null otherwise.
const StringTable* ProgramTableWithContent(const QByteArray& content) {
  ProgramTable& p = Program();
  QMutexLocker locker(&p.lock);
  if (p.data.isEmpty() || p.data != content) return nullptr;
  ParseProgramTable(p);
  return p.valid ? &p.table : nullptr;
}

// Compares device and inode, so a symbolic or hard link to the executable is recognised as well.
bool IsProgramFile(const QString& nativePath) {
  struct stat a {}, b {};
  if (::stat(QFile::encodeName(nativePath).constData(), &a) != 0) return false;
  if (::stat("/proc/self/exe", &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString FindIgnoringCase(const QString& folder, const QString& name) {
  // The exact spelling wins. Otherwise the first match in name order is taken, which keeps the
  // choice stable when several entries differ only in case.
  if (QFileInfo::exists(folder + "/" + name)) return name;
  const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  }
  return QString();
}

}  // namespace

QString ResourceModule::ResolvePath(const QString& path) {
  QString native = path;
  native.replace('\\', '/');
  if (native.isEmpty()) return QString();
  // An empty `current` stands for the root folder, so appending "/" and a name to it gives
  // "/name".
  QString current = native.startsWith('/') ? QString() : QDir::currentPath();
  for (const QString& part : native.split('/', Qt::SkipEmptyParts)) {
    if (part == ".") continue;
    if (part == "..") {
      // Drops the last component of the text without following links: after a linked folder, ".."
      // leads to the folder that holds the link.
      current = QFileInfo(current.isEmpty() ? QString("/") : current).path();
      continue;
    }
    const QString found = FindIgnoringCase(current.isEmpty() ? QString("/") : current, part);
    if (found.isEmpty()) return QString();
    current += "/" + found;
  }
  return current.isEmpty() ? QString("/") : current;
}

QString ResourceModule::ProgramPath() { return QFileInfo("/proc/self/exe").canonicalFilePath(); }

ResourceModule* ResourceModule::Load(const QString& path) {
  const QString native = ResolvePath(path);
  if (native.isEmpty() || !QFileInfo(native).isFile()) return nullptr;
  const QString full = QFileInfo(native).absoluteFilePath();
  // Decided before the file is read, since an executable is not a string-table file and would fail
  // to parse.
  if (IsProgramFile(full)) return new ResourceModule(full, ProgramStringTable());
  QFile file(full);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray content = file.readAll();
  if (const StringTable* program = ProgramTableWithContent(content)) return new ResourceModule(full, program);
  auto* module = new ResourceModule(full, nullptr);
  QString error;
  if (!StringTable::Parse(content, module->m_own, &error)) {
    TRACE(u"ResourceModule: %s: %s\n", full, error);
    delete module;
    return nullptr;
  }
  return module;
}

bool ResourceModule::Free(ResourceModule* module) {
  if (module == nullptr) return false;
  delete module;
  return true;
}

// The bytes are not copied and must stay valid as long as they are set, because later loads
// compare file contents with them. Different data is parsed into the same table object at the next
// use, so it has to be set before modules share that table.
void ResourceModule::SetProgramStringTable(const char* utf8, std::size_t size) {
  ProgramTable& p = Program();
  QMutexLocker locker(&p.lock);
  // Modules already loaded read the parsed table; the same data again must not reparse it under them.
  if (p.data.constData() == utf8 && static_cast<std::size_t>(p.data.size()) == size) return;
  p.data = QByteArray::fromRawData(utf8, static_cast<qsizetype>(size));
  p.parsed = false;
}

bool ResourceModule::LoadString(UINT id, QString& text) const {
  return (m_shared != nullptr ? *m_shared : m_own).Lookup(id, text);
}

}  // namespace platform::res
