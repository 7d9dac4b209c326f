#pragma once
// A main frame on the built-in layout that records the command messages it gets (CN_COMMAND ids, in
// order) and answers the custom-command executor as the test says, with the stand-ins watched, message
// boxes recorded and answered by `answer`, and a login manager that gives the levels the test sets.
//
//   frametest::CommandHost host;
//   host.frame.OnActiveBarToolClick(host.BarTool(32800));
//   EXPECT_EQ(host.frame.commands, std::vector<UINT>({32800}));

#include "commandbar/BarTestSupport.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/FrameHost.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BarIds.h"

#include <vector>

namespace frametest {

class CommandRecordingFrame : public CMainFrame {
 public:
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
    if (code == CN_COMMAND && !handlerInfo) commands.push_back(id);
    return CMainFrame::OnCmdMsg(id, code, extra, handlerInfo);
  }
  BOOL ExecuteCustToolTextCmd(const CString& text, int kind, const CString& toolText, const CString& group,
                              const CString& required, const CString& current) override {
    executed.push_back(CString::Formatted(u"%d|%s|%s|%s", kind, group, required, current));
    CMainFrame::ExecuteCustToolTextCmd(text, kind, toolText, group, required, current);
    return executeAnswer;
  }
  std::vector<UINT> commands;
  std::vector<CString> executed;
  BOOL executeAnswer = FALSE;
};

class CommandHost {
 public:
  CommandHost() : install(QStringLiteral("commands")) {
    bartest::LoadEnglishTexts();
    LoadProgramTexts();
    RegisterBarControlFactories();
    install.app.SetLoginManager(loginManager);
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest&) { return answer; });
    RECT rect{0, 0, 1024, 700};
    loaded = frame.Create(nullptr, u"Command test", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
             frame.CreateActBarControl(&frame, nullptr, TRUE);
    frame.m_pActiveBar = frame.GetActBarPtr();
    frame.m_toolInitializations.m_pActiveBar = frame.GetActBarPtr();
    frame.m_dwSavingLayoutMutexWait = 2000;
    frame.m_sDefaultLayoutFile = FrameHost::kDefaultLayout;
    loaded = loaded && frame.LoadDefaultLayout() && frame.InitializeActBarTools();
    install.app.loggedIn = TRUE;
    install.app.m_viewKind = 0;
  }
  ~CommandHost() {
    platform::ui::SetMessageBoxAnswerer({});
    if (frame.GetActBarPtr()->GetSafeHwnd()) frame.GetActBarPtr()->DestroyWindow();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    install.app.SetLoginManager(nullptr);
    loginManager->Release();
  }
  CommandHost(const CommandHost&) = delete;
  CommandHost& operator=(const CommandHost&) = delete;

  // The program's whole string table (the texts of the messages the clicks show).
  static void LoadProgramTexts() {
    static CNLSResourceLoader* const loader = [] {
      auto* created = new CNLSResourceLoader();
      created->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
      return created;
    }();
    (void)loader;
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch()); }
  CBarTool* BarTool(LONG id) { return Bar()->Tools()->FindById(id); }
  // A free-standing tool (borrowed by the test; released with the host).
  CBarTool* NewTool(LONG id, const CString& name, const CString& text = CString()) {
    CBarTool* tool = CBarTool::Create(id, name);
    if (!text.IsEmpty()) tool->Set(barctl::kToolText, COleVariant(text));
    m_tools.emplace_back(tool);
    return tool;
  }
  QStringList Boxes() const {
    QStringList texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts << box.text.qstr();
    return texts;
  }

  int answer = IDOK;
  bartest::MessageBoxes boxes;
  testenv::InstallFixture install;
  FakeLoginManager* loginManager = new FakeLoginManager;
  testenv::StandInLog<CommandRecordingFrame> frame;
  bool loaded = false;

 private:
  struct Release {
    void operator()(CBarTool* tool) const { tool->Release(); }
  };
  std::vector<std::unique_ptr<CBarTool, Release>> m_tools;
};

}  // namespace frametest
