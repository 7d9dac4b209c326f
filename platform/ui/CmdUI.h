#pragma once
// CCmdUI: one update request for a command id. A command target's ON_UPDATE_COMMAND_UI handler sets the
// state; the user-interface element that asked (a bar tool, a button) reads it back.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

class CCmdTarget;

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(LPCTSTR text);

  // Asks `target` for the state; with `disableIfNoHandler` an id without any command handler is disabled.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  // The state the handlers set.
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bTextChanged = FALSE;
  CString m_text;
};
