/*
 * Carries the state of the view history over to the Back and Forward tools of the command bar. The
 * public steps work out a caption or an enabled state, ToolIds names the tools concerned, and
 * SetCaption and SetEnabled change one tool at a time. A missing bar, bar window or tool is passed
 * over quietly, and dispatch exceptions are traced instead of reaching the caller.
 */
#include "frame/ViewHistoryTools.h"

#include "commandbar/ActBarHelper.h"
#include "controls/ActBarTool.h"
#include "protocol/CommandIds.h"
#include "frame/ViewHistory.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kBarApplyTool;

}  // namespace

std::vector<LONG> CViewHistoryTools::ToolIds(BOOL forward) const {
  std::vector<LONG> ids{static_cast<LONG>(forward ? cmd::kForwardMenuItem : cmd::kBackMenuItem)};
  // The new layout type has a second tool per direction, so callers loop over the ids to keep both
  // alike.
  if (m_bar && m_bar->m_newLayoutType)
    ids.push_back(static_cast<LONG>(forward ? cmd::kForwardToolbarTool : cmd::kBackToolbarTool));
  return ids;
}

// TRUE means the caption really changed; an equal caption, a missing tool and a failure all give
// FALSE. SetBackAndForwardCaptions relies on this.
BOOL CViewHistoryTools::SetCaption(LONG toolId, const CString& caption) {
  if (!m_bar || !m_bar->m_actBar.GetSafeHwnd()) return FALSE;
  LPDISPATCH found = m_bar->GetToolById(toolId);
  if (!found) return FALSE;
  CActBarTool tool(found);
  try {
    if (tool.GetCaptionProperty() == caption) return FALSE;
    tool.SetCaption(caption);
    // The change is made on the tool object and then handed to the bar with the tool as argument.
    // The comparison above spares this call when nothing differs.
    m_bar->m_actBar.InvokeHelper(kBarApplyTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                                 static_cast<LPDISPATCH>(tool));
  } catch (const COleDispatchException&) {
    TRACE(u"CViewHistoryTools::SetCaption(...), FAILED (toolid=%d)\n", static_cast<int>(toolId));
    return FALSE;
  }
  return TRUE;
}

void CViewHistoryTools::SetEnabled(LONG toolId, BOOL enable) {
  if (!m_bar || !m_bar->m_actBar.GetSafeHwnd()) return;
  LPDISPATCH found = m_bar->GetToolById(toolId);
  if (!found) return;
  CActBarTool tool(found);
  try {
    // Both sides are reduced to true or false first, since different non-zero values mean the same
    // state.
    if ((tool.GetEnabled() != FALSE) == (enable != FALSE)) return;
    tool.SetEnabled(enable);
    m_bar->m_actBar.InvokeHelper(kBarApplyTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                                 static_cast<LPDISPATCH>(tool));
  } catch (const COleDispatchException&) {
    TRACE(u"CViewHistoryTools::SetEnabled(...), FAILED (toolid=%d)\n", static_cast<int>(toolId));
  }
}

void CViewHistoryTools::SetBackAndForwardCaptions(const CViewHistory& history, BOOL setEnabled) {
  BOOL back = FALSE;
  // GetBackCaption also fills `back`, so it must run before the loop uses that value.
  const CString backCaption = history.GetBackCaption(back);
  for (const LONG id : ToolIds(FALSE)) {
    SetCaption(id, backCaption);
    if (setEnabled) SetEnabled(id, back);
  }
  BOOL forward = FALSE;
  const CString forwardCaption = history.GetForwardCaption(forward);
  for (const LONG id : ToolIds(TRUE)) {
    const BOOL changed = SetCaption(id, forwardCaption);
    // With nothing ahead a changed caption also greys the tool, whatever the caller asked.
    if (setEnabled || (!forward && changed)) SetEnabled(id, forward);
  }
}

void CViewHistoryTools::CommonPartForCheckBackAndForwardEnablingAndDisabling(const CViewHistory& history) {
  // Decided by the count alone, as the position may be 0 or -1 when the history is empty.
  if (history.GetCount() == 0) {
    EnableBackandForwardButtons(FALSE);
    return;
  }
  EnableBackTools(history.GetCurrentPosition() > 0);
  // With three entries, position 2 enables Back and disables Forward; position 0 does the reverse.
  EnableForwardTools(history.GetCurrentPosition() < history.GetCount() - 1);
}

void CViewHistoryTools::EnableBackandForwardButtons(BOOL enable) {
  EnableBackTools(enable);
  EnableForwardTools(enable);
}

void CViewHistoryTools::EnableBackTools(BOOL enable) {
  for (const LONG id : ToolIds(FALSE)) SetEnabled(id, enable);
}

void CViewHistoryTools::EnableForwardTools(BOOL enable) {
  for (const LONG id : ToolIds(TRUE)) SetEnabled(id, enable);
}

// Separate from the caption and state changes, so a caller can make several of them and lay out
// the bar once.
void CViewHistoryTools::RecalcLayout() {
  if (!m_bar || !m_bar->m_actBar.GetSafeHwnd()) return;
  try {
    m_bar->m_actBar.RecalcLayout();
  } catch (const COleDispatchException&) {
    TRACE(u"CViewHistoryTools::RecalcLayout(), FAILED\n");
  }
}
