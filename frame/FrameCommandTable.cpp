#include "frame/FrameCommandTable.h"

#include "protocol/CommandIds.h"
#include "frame/MainFrame.h"
#include "platform/ui/CmdUI.h"

namespace {

// Commands that no fixed rule covers: any logged-in user who has a level in the general group.
constexpr const char16_t* kGeneral = u"GENERAL";

BOOL CanGoBack(CMainFrame& frame) {
  const CViewHistory& history = frame.GetViewHistory();
  return history.GetCount() > 0 && history.GetCurrentPosition() > 0;
}

BOOL CanGoForward(CMainFrame& frame) {
  const CViewHistory& history = frame.GetViewHistory();
  return history.GetCount() > 0 && history.GetCurrentPosition() < history.GetCount() - 1;
}

struct FrameCommand {
  CommandRow row;
  void (CMainFrame::*handler)();
  BOOL (*enabled)(CMainFrame&);  // null: always enabled
  BOOL (*checked)(CMainFrame&);  // null: never checked
};

// clang-format off
const FrameCommand kCommands[] = {
    {{cmd::kLogin, 0, u"OnMainLogin", kGeneral, 0}, &CMainFrame::OnMainLogin, nullptr, nullptr},
    {{cmd::kBackMenuItem, cmd::kBackToolbarTool, u"OnMainBack", kGeneral, 0}, &CMainFrame::OnMainBack, &CanGoBack,
     nullptr},
    {{cmd::kForwardMenuItem, cmd::kForwardToolbarTool, u"OnMainForward", kGeneral, 0}, &CMainFrame::OnMainForward,
     &CanGoForward, nullptr},
    {{cmd::kIniOptions, 0, u"DoIniStuffOptionsCallback", kGeneral, 0},
     &CMainFrame::DoIniStuffOptionsCallback, nullptr, nullptr},
    {{cmd::kCurrentMenuItem, cmd::kCurrentToolbarTool, u"OnMainCurrent", kGeneral, 0}, &CMainFrame::OnMainCurrent,
     nullptr, nullptr},
    {{cmd::kOpenMenuItem, cmd::kOpenToolbarTool, u"OnMainFileOpen", kGeneral, 0}, &CMainFrame::OnMainFileOpen,
     nullptr, nullptr},
    {{cmd::kNewWindowTool, 0, u"OnMainNewwindow", kGeneral, 0}, &CMainFrame::OnMainNewwindow, nullptr, nullptr},
    {{cmd::kSaveMenuItem, cmd::kSaveToolbarTool, u"OnMainSave", kGeneral, 0}, &CMainFrame::OnMainSave, nullptr,
     nullptr},
    {{cmd::kFindMenuItem, cmd::kFindToolbarTool, u"OnMainFind", kGeneral, 0}, &CMainFrame::OnMainFind, nullptr,
     nullptr},
    {{cmd::kCopyMenuItem, cmd::kCopyToolbarTool, u"OnCopyToClipboard", kGeneral, 0}, &CMainFrame::OnCopyToClipboard,
     nullptr, nullptr},
    {{cmd::kSelectAllMenuItem, 0, u"OnMainSelectAll", kGeneral, 0}, &CMainFrame::OnMainSelectAll, nullptr, nullptr},
    {{cmd::kPrintMenuItem, cmd::kPrintToolbarTool, u"OnMainPrint", kGeneral, 0}, &CMainFrame::OnMainPrint, nullptr,
     nullptr},
    {{cmd::kExitMenuItem, 0, u"OnMainExit", kGeneral, 0}, &CMainFrame::OnMainExit, nullptr, nullptr},
    {{cmd::kAppExit, 0, u"OnAppExit", kGeneral, 0}, &CMainFrame::OnAppExit, nullptr, nullptr},
    {{cmd::kFullScreenClose, 0, u"OnFullscreenClose", kGeneral, 0}, &CMainFrame::OnFullscreenClose, nullptr,
     nullptr},
};
// clang-format on

const FrameCommand* Find(UINT id) {
  for (const FrameCommand& command : kCommands) {
    if (command.row.Has(id)) return &command;
  }
  return nullptr;
}

}  // namespace

std::vector<CommandRow> CFrameCommandTable::Rows() {
  std::vector<CommandRow> rows;
  for (const FrameCommand& command : kCommands) rows.push_back(command.row);
  return rows;
}

const CommandRow* CFrameCommandTable::FindRow(UINT id) {
  const FrameCommand* command = Find(id);
  return command ? &command->row : nullptr;
}

BOOL CFrameCommandTable::IsCommandEnabled(UINT id) const {
  const FrameCommand* command = Find(id);
  if (!command) return FALSE;
  return command->enabled ? command->enabled(m_frame) : TRUE;
}

int CFrameCommandTable::GetCommandCheck(UINT id) const {
  const FrameCommand* command = Find(id);
  return command && command->checked && command->checked(m_frame) ? 1 : 0;
}

BOOL CFrameCommandTable::Route(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  const FrameCommand* command = Find(id);
  if (!command) return FALSE;
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    auto* update = static_cast<CCmdUI*>(extra);
    if (!update) return FALSE;
    update->Enable(IsCommandEnabled(id));
    update->SetCheck(GetCommandCheck(id));
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  if (handlerInfo) {
    handlerInfo->pTarget = &m_frame;
    return TRUE;
  }
  (m_frame.*command->handler)();
  return TRUE;
}
