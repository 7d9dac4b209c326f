// The display engine's tool library "dvtools.dll": loaded into the process together with the process display
// control. It exports the engine's two object checks as switches: whether a display object is checked when
// it is deleted and whether it is checked on every access. Both are on until switched. Any thread.

#include <atomic>

namespace {

std::atomic<int> g_checkOnDelete{1};
std::atomic<int> g_checkOnAccess{1};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void VOhpCheckOnDelete(int on) { g_checkOnDelete = on != 0 ? 1 : 0; }
__attribute__((visibility("default"))) void VOhpCheckOnAccess(int on) { g_checkOnAccess = on != 0 ? 1 : 0; }

// The current switches, for the engine's own code: 0 the delete check, 1 the access check; -1 otherwise.
__attribute__((visibility("default"))) int VOhpCheckState(int which) {
  if (which == 0) return g_checkOnDelete;
  if (which == 1) return g_checkOnAccess;
  return -1;
}

}
