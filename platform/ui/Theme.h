#pragma once
// Visual styles: whether the application draws its controls themed. On by default; a user or a test may switch
// them off for the classic look.

#include "platform/ui/UiDefs.h"

#define STAP_ALLOW_NONCLIENT 0x1
#define STAP_ALLOW_CONTROLS 0x2

BOOL IsAppThemed();
DWORD GetThemeAppProperties();

namespace platform::ui {
void SetVisualStyles(bool on);
}
