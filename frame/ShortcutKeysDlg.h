#pragma once
// CShortcutKeysDlg: the modal list of the shortcut keys the workplace keeps for itself (template 288), one
// line per key: its description, a blank and the keys. UI thread only.

#include "foundation/FontModifierDialog.h"

class CShortcutKeysDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 288;

  explicit CShortcutKeysDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  // The lines, joined by "\r\n" (none after the last).
  static CString BuildShortcutList();
};
