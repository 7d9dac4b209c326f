#pragma once
// CDialogLocalizer: sets a dialog's caption and control texts from the string table in the current
// language. A control the dialog does not have is traced and skipped, so a template without it still opens.
// UI thread only.

#include "platform/core/Types.h"

class CWnd;

class CDialogLocalizer {
 public:
  struct Text {
    int control;  // 0: the dialog's caption
    UINT stringId;
  };

  // Applies `count` texts to `dialog`; `dialogId` only names the dialog in the trace.
  static void Apply(CWnd& dialog, UINT dialogId, const Text* texts, int count);
  template <int N>
  static void Apply(CWnd& dialog, UINT dialogId, const Text (&texts)[N]) {
    Apply(dialog, dialogId, texts, N);
  }
};
