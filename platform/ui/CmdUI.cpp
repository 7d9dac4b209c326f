/*
 * Records the state that update handlers set, and routes the request to a target, falling back on
 * a probe for a command handler.
 */
#include "platform/ui/CmdUI.h"

#include "platform/ui/CmdTarget.h"

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) { m_nCheck = check; }

void CCmdUI::SetText(LPCTSTR text) {
  m_text = CString(text);
  m_bTextChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  // Cleared before routing, so that afterwards it shows whether a handler called Enable.
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
