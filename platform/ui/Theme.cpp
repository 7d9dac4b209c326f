/*
 * Keeps one switch for visual styles in an atomic, and answers both theme queries from it.
 */
#include "platform/ui/Theme.h"

#include <atomic>

namespace {
std::atomic<bool> g_styles{true};
}

BOOL IsAppThemed() { return g_styles.load() ? TRUE : FALSE; }
DWORD GetThemeAppProperties() { return g_styles.load() ? (STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS) : 0; }

namespace platform::ui {
void SetVisualStyles(bool on) { g_styles.store(on); }
}  // namespace platform::ui
