#pragma once
// CViewHistoryTools: the bar side of the view history: the captions and the enabled state of the Back and
// Forward tools, each a menu item and its toolbar twin (paired as in the frame's command table). The toolbar
// tools take part only in the new layout. A caption is written only when it changes, and every change is carried over to
// all copies of the tool in the bar. A bar without its window, or without the tool, is left alone.
// UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "protocol/CommandIds.h"

#include <vector>

class CActBarHelper;
class CViewHistory;

class CViewHistoryTools {
 public:
  explicit CViewHistoryTools(CActBarHelper* bar) : m_bar(bar) {}

  // SetBackAndForwardCaptions: "Back (<previous>)" / "Forward (<next>)" or the bare texts; with
  // `setEnabled` the tools are enabled exactly when there is an entry to go to.
  void SetBackAndForwardCaptions(const CViewHistory& history, BOOL setEnabled);
  // CommonPartForCheckBackAndForwardEnablingAndDisabling: the enabled state only.
  void CommonPartForCheckBackAndForwardEnablingAndDisabling(const CViewHistory& history);
  // EnableBackandForwardButtons: both tools at once.
  void EnableBackandForwardButtons(BOOL enable);
  // mEnableDisableBackMI / mEnableDisableForwardMI.
  void EnableBackTools(BOOL enable);
  void EnableForwardTools(BOOL enable);
  void RecalcLayout();

 private:
  std::vector<LONG> ToolIds(BOOL forward) const;
  // TRUE when the caption changed.
  BOOL SetCaption(LONG toolId, const CString& caption);
  void SetEnabled(LONG toolId, BOOL enable);

  CActBarHelper* m_bar;
};
