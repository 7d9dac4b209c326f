/*
 * Maps Windows-style module calls onto the dynamic loader. Module queries take a fresh snapshot of
 * the loaded modules through dl_iterate_phdr and look the caller's handle up in it, so no module
 * list is kept between calls. A module handle is the address of the module's program headers, not
 * what dlopen returns; loader operations on it therefore reopen the module by path and must
 * balance that extra reference. Process handles only prove that the caller went through
 * OpenProcess, since the queries always describe the calling process.
 */
#include "platform/module/Modules.h"

#include "platform/core/LastError.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/sync/HandleTable.h"
#include "platform/sync/KernelObject.h"

#include <QFile>
#include <QString>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What a process handle for the module queries refers to: the calling process, which never ends while it
// can wait on itself.
class ProcessQueryObject : public platform::KernelObject {
 public:
  DWORD Wait(DWORD) override { return WAIT_TIMEOUT; }
};

struct LoadedModule {
  HMODULE handle;     // the module's first program header: unique while it is loaded
  std::string path;   // empty for the program itself
  bool program;
};

// Runs once per loaded object. The loader reports the program first, so an empty list identifies
// it; later objects without a name are skipped because Reopen could not find them by path.
// Returning 0 continues the walk.
int Collect(dl_phdr_info* info, size_t, void* data) {
  auto* list = static_cast<std::vector<LoadedModule>*>(data);
  const bool program = list->empty();
  std::string name = info->dlpi_name ? info->dlpi_name : "";
  if (!program && name.empty()) return 0;
  list->push_back({reinterpret_cast<HMODULE>(const_cast<ElfW(Phdr)*>(info->dlpi_phdr)), name, program});
  return 0;
}

std::vector<LoadedModule> LoadedModules() {
  std::vector<LoadedModule> list;
  dl_iterate_phdr(Collect, &list);
  return list;
}

// The result points into `list`, so the caller must keep that vector alive and unchanged while
// using it.
const LoadedModule* Find(const std::vector<LoadedModule>& list, HMODULE module) {
  auto it = std::find_if(list.begin(), list.end(), [module](const LoadedModule& m) { return m.handle == module; });
  return it == list.end() ? nullptr : &*it;
}

QString FileNameOf(const LoadedModule& module) {
  if (!module.program) return QString::fromLocal8Bit(module.path.c_str());
  // The loader gives no path for the program, so its name comes from the kernel's link to the
  // running executable.
  return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// `size` must be at least 1, or `size - 1` wraps around; both callers refuse 0. A name of 10 units
// with size 4 copies 3, puts the terminator at index 3 and returns 3.
DWORD CopyName(const QString& name, LPTSTR fileName, DWORD size) {
  const DWORD count = std::min<DWORD>(static_cast<DWORD>(name.size()), size - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), count, fileName);
  fileName[count] = 0;
  return count;
}

// A second reference to a loaded module (null when it is not loaded); dlclose gives it back.
void* Reopen(const LoadedModule& module) {
  // RTLD_NOLOAD keeps this from loading a library that has gone since the snapshot; a null path
  // stands for the program.
  return dlopen(module.program ? nullptr : module.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

// The module a dlopen handle stands for, found by its load address and name.
HMODULE HandleOfLoaded(void* library) {
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  struct Match {
    ElfW(Addr) address;
    const char* name;
    HMODULE found;
  } match{map->l_addr, map->l_name, nullptr};
  // The callback is a plain C function pointer, so the lambda captures nothing and gets its state
  // through `match`.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* m = static_cast<Match*>(data);
        if (info->dlpi_addr != m->address || info->dlpi_name == nullptr || m->name == nullptr ||
            std::string(info->dlpi_name) != m->name)
          return 0;
        m->found = reinterpret_cast<HMODULE>(const_cast<ElfW(Phdr)*>(info->dlpi_phdr));
        // A nonzero result ends the walk at the first match.
        return 1;
      },
      &match);
  return match.found;
}

bool IsOwnProcess(HANDLE process) {
  return std::dynamic_pointer_cast<ProcessQueryObject>(platform::HandleTable::Lookup(process)) != nullptr;
}

}  // namespace

HMODULE LoadLibrary(LPCTSTR path) {
  if (path == nullptr || *path == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QByteArray native = QFile::encodeName(QString::fromUtf16(path));
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps the
  // library's symbols from resolving references in libraries loaded afterwards.
  void* library = dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  HMODULE module = HandleOfLoaded(library);
  if (module == nullptr) {
    dlclose(library);
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  // The reference taken here is the caller's; FreeLibrary gives it back.
  return module;
}

BOOL FreeLibrary(HMODULE module) {
  const std::vector<LoadedModule> list = LoadedModules();
  const LoadedModule* found = Find(list, module);
  // The program is refused because it holds no LoadLibrary reference to give back.
  if (found == nullptr || found->program) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // After one LoadLibrary the count is 1 and this makes it 2, so two closes bring it to 0.
  void* library = Reopen(*found);
  if (library == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  dlclose(library);  // the reference Reopen took
  dlclose(library);  // the caller's
  return TRUE;
}

HANDLE OpenProcess(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, DWORD processId) {
  // This process, by its id or by the number its windows carry (GetCurrentProcessId).
  if (processId != static_cast<DWORD>(getpid()) && processId != platform::ipc::ProcessNumber::Own()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return platform::HandleTable::Insert(std::make_shared<ProcessQueryObject>());
}

BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed) {
  // A null array is accepted with 0 bytes, which lets a caller ask for the needed size first.
  if (!IsOwnProcess(process) || needed == nullptr || (modules == nullptr && bytes != 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::vector<LoadedModule> list = LoadedModules();
  *needed = static_cast<DWORD>(list.size() * sizeof(HMODULE));
  // Rounds down to whole handles: 20 bytes hold two 8-byte handles.
  const std::size_t room = bytes / sizeof(HMODULE);
  for (std::size_t i = 0; i < list.size() && i < room; ++i) modules[i] = list[i].handle;
  return TRUE;
}

DWORD GetModuleFileNameEx(HANDLE process, HMODULE module, LPTSTR fileName, DWORD size) {
  if (!IsOwnProcess(process) || fileName == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const std::vector<LoadedModule> list = LoadedModules();
  const LoadedModule* found = Find(list, module);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyName(FileNameOf(*found), fileName, size);
}

DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size) {
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<LoadedModule> list = LoadedModules();
  // Null selects the front entry, which Collect marked as the program; GetModuleFileNameEx has no
  // such shortcut.
  const LoadedModule* found = module == nullptr ? (list.empty() ? nullptr : &list.front()) : Find(list, module);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyName(FileNameOf(*found), fileName, size);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  const std::vector<LoadedModule> list = LoadedModules();
  const LoadedModule* found = Find(list, module);
  if (found == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* library = Reopen(*found);
  if (library == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(library, name);
  // The module stays loaded through the references its owners hold; the address stays good meanwhile.
  dlclose(library);
  if (symbol == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
  return reinterpret_cast<FARPROC>(symbol);
}
