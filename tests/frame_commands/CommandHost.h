#pragma once
// A main frame on the built-in layout (frametest::BasicFrameHost) that records the command messages it gets
// (CN_COMMAND ids, in order) and answers the custom-command executor as the test says; message boxes are
// recorded and answered with `answer`; a user is logged in and the process display is current.
//
//   frametest::CommandHost host;
//   host.frame.OnActiveBarToolClick(host.BarTool(32800));
//   EXPECT_EQ(host.frame.commands, std::vector<UINT>({32800}));

#include "frame/FrameHost.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BarIds.h"

#include <memory>
#include <vector>

namespace frametest {

class CommandRecordingFrame : public CMainFrame {
 public:
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
    if (code == CN_COMMAND && !handlerInfo) commands.push_back(id);
    return CMainFrame::OnCmdMsg(id, code, extra, handlerInfo);
  }
  // The routing is tested here; the executor answers as the test says (its own tests run it for real).
  int ExecuteCustToolTextCmd(const CString&, int kind, const CString&, const CString& group,
                             const CString& required, const CString& current) override {
    executed.push_back(CString::Formatted(u"%d|%s|%s|%s", kind, group, required, current));
    return executeAnswer;
  }
  std::vector<UINT> commands;
  std::vector<CString> executed;
  BOOL executeAnswer = FALSE;
};

class CommandHost : public BasicFrameHost<CommandRecordingFrame> {
 public:
  CommandHost() : BasicFrameHost(QStringLiteral("commands")) {
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest&) { return answer; });
    loaded = created && LoadDefault();
    install.app.loggedIn = TRUE;
    install.app.m_viewKind = 0;
  }

  // A free-standing tool (released with the host).
  CBarTool* NewTool(LONG id, const CString& name, const CString& text = CString()) {
    CBarTool* tool = CBarTool::Create(id, name);
    if (!text.IsEmpty()) tool->Set(barctl::kToolText, COleVariant(text));
    m_tools.emplace_back(tool);
    return tool;
  }
  QStringList Boxes() const { return boxes.Texts(); }

  int answer = IDOK;
  bool loaded = false;

 private:
  struct Release {
    void operator()(CBarTool* tool) const { tool->Release(); }
  };
  std::vector<std::unique_ptr<CBarTool, Release>> m_tools;
};

}  // namespace frametest
