#pragma once
// CFrameCommandTable: the main frame's commands, one row each: the command's ids (menu id and toolbar twin),
// its handler, its enabled and checked predicates and the rights it needs. The frame's command routing
// (CMainFrame::OnCmdMsg) runs a row's handler for either id and answers update requests from the
// predicates; the lower floors read the rows through CCommandTable. A new command is one row in
// frame_commands/FrameCommandTable.cpp (the rows name the handlers of every floor, so they live on the top
// one) and nothing else. UI thread only.

#include "foundation/CommandTable.h"
#include "platform/ui/CmdTarget.h"

#include <vector>

class CMainFrame;

class CFrameCommandTable : public CCommandTable {
 public:
  explicit CFrameCommandTable(CMainFrame& frame) : m_frame(frame) {}
  CFrameCommandTable(const CFrameCommandTable&) = delete;
  CFrameCommandTable& operator=(const CFrameCommandTable&) = delete;

  const CommandRow* FindCommand(UINT id) const override { return FindRow(id); }
  BOOL IsCommandEnabled(UINT id) const override;
  int GetCommandCheck(UINT id) const override;

  // A command message for the frame (CCmdTarget::OnCmdMsg's arguments): runs the handler of a command the
  // table holds, fills an update request from the predicates, or names the frame as the handler. FALSE
  // for ids the table does not hold and for other codes.
  BOOL Route(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

  // The rows in table order, and the row of one id (menu id or twin); the rows are the same for every frame.
  static std::vector<CommandRow> Rows();
  static const CommandRow* FindRow(UINT id);

 private:
  CMainFrame& m_frame;
};
