// The main menu's commands on a real main frame: each acts on the view shown, Current returns to the process
// display in its fixed order, New window takes this instance's options over and gives the new instance an
// id of its own, and the entries of a folder menu run their item files section by section with each
// section's own rights.

#include "MenuFrameFixture.h"
#include "StderrCapture.h"
#include "TestEnv.h"

#include "app/InstanceHandOverDriver.h"
#include "controls/ActBarTool.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/CommandIds.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "view/SearchProcessGraphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <QRegularExpression>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MainMenuCommandsTest : public menutest::MenuFrameFixture {
 protected:
  // Whether the frame's own queue holds the command.
  BOOL CommandPosted(UINT id) {
    MSG message{};
    while (::PeekMessage(&message, frame->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      if (LOWORD(message.wParam) == id) return TRUE;
    }
    return FALSE;
  }
};

// Save, Find, Copy and Select all by view kind: the list's own handler, nothing on the signal list and
// custom displays.
TEST_F(MainMenuCommandsTest, TheViewDependentCommandsGoToTheShownView) {
  MakeFrame();
  struct Case {
    int view;
    size_t guarded;  // the list's handlers reached: each runs the list-command guard, which tells why not
  };
  const Case cases[] = {
      {1, 4}, {2, 4}, {3, 4}, {4, 3}, {6, 4}, {7, 0}, {8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    app->m_currentView = c.view;
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
    frame->OnMainSave();
    frame->OnMainFind();
    frame->OnCopyToClipboard();
    frame->OnMainSelectAll();
    EXPECT_THAT(frame->StandInCalls(), IsEmpty());
    EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), c.guarded);
  }
}

TEST_F(MainMenuCommandsTest, OnTheDisplayOnlyFindActsAndOpensTheObjectSearch) {
  MakeFrame();
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  frame->OnMainSave();
  frame->OnCopyToClipboard();
  frame->OnMainSelectAll();
  EXPECT_THAT(frame->StandInCalls(), IsEmpty());
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, cmd::kFindMenuItem, 0);
  ASSERT_NE(frame->GetFindDialog().GetSafeHwnd(), nullptr);
  EXPECT_TRUE(frame->GetFindDialog().IsWindowVisible());
}

TEST_F(MainMenuCommandsTest, OpenNeedsALoginAndTakesThePreconfigurationOnlyInANewLayout) {
  MakeFrame();
  app->m_currentView = 3;
  frame->OnMainFileOpen();
  EXPECT_FALSE(CommandPosted(cmd::kFileOpen)) << "nobody logged in";
  LogIn();
  frame->m_newLayoutType = FALSE;
  frame->OnMainFileOpen();
  EXPECT_TRUE(CommandPosted(cmd::kFileOpen)) << "an old layout always opens the display chooser";
  frame->m_newLayoutType = TRUE;
  frame->OnMainFileOpen();
  EXPECT_FALSE(CommandPosted(cmd::kFileOpen));
  EXPECT_THAT(frame->StandInCalls(), IsEmpty()) << "the blocking list's opener, without its control here";
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  frame->m_displayShortcutsDefined = 1;
  frame->OnMainFileOpen();
  EXPECT_FALSE(CommandPosted(cmd::kFileOpen));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Process display shortcut file(s) defined, not allowed to continue.")));
}

TEST_F(MainMenuCommandsTest, PrintNeedsALoginAndACustomDisplayNeedsItsPrintMethod) {
  MakeFrame();
  frame->OnMainPrint();
  LogIn();
  app->m_currentView = 7;
  frame->OnMainPrint();
  app->m_currentView = 8;
  frame->OnMainPrint();
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Not connected to TORMAN application."),
                                      CString(u"Current Custom Display does not support printing. Interface "
                                              u"function called Print is not found.")));
}

TEST_F(MainMenuCommandsTest, ADisplayPrintsWithTheTopologyColouringStoppedWhenBusbarColouringIsOff) {
  LogIn();
  MakeFrame();
  const auto parameters = frame->GetProcessDisplayPrintParameters();
  std::map<LONG, CString> byIndex(parameters.begin(), parameters.end());
  EXPECT_EQ(byIndex[5], CString(u"Process"));
  EXPECT_EQ(byIndex[7], CString(u"NTC stopped"));
  EXPECT_EQ(byIndex.count(6), 0u) << "no colouring mode without colouring";
  EXPECT_EQ(byIndex[13], CString(u"DEMO"));
}

TEST_F(MainMenuCommandsTest, TheDisplayGoesToTheCommonPrintWithItsHeaderTexts) {
  LogIn();
  MakeFrame();
  ASSERT_TRUE(app->CreateDVPlayerControl());
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  frame->OnMainPrint();
  const QStringList calls = CallLog(app->m_commonPrint);
  EXPECT_TRUE(calls.filter("SetParameter").join("|").contains("NTC stopped")) << calls.join("\n").toStdString();
  EXPECT_TRUE(calls.filter("PrintDisplay").size() == 1) << calls.join("\n").toStdString();
}

// With the busbars coloured by voltage source the print takes the priority list under its title; other
// colouring modes print none.
TEST_F(MainMenuCommandsTest, VoltageSourceColouringPrintsThePriorityList) {
  LogIn();
  MakeFrame();
  ASSERT_TRUE(app->CreateDVPlayerControl());
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  COleDispatchDriver connector(app->GetSignalConnector(), FALSE);
  connector.InvokeHelper(basesys::sigconn::kSetBusbarColoring, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL VTS_I4,
                         TRUE, 0);
  frame->busbar.enabled = TRUE;
  for (int mode : {1, 2}) {
    frame->busbar.mode = mode;
    frame->OnMainPrint();
  }
  const QStringList calls = CallLog(app->m_commonPrint);
  const QStringList lists = calls.filter(QRegularExpression("^Priorities\\("));
  ASSERT_EQ(lists.size(), 1) << calls.join("\n").toStdString();
  std::vector<CString> names;
  app->m_busbarColoringSettings.GetVoltageSourcePriorityTexts(names);
  ASSERT_FALSE(names.empty());
  QStringList expected;
  for (const CString& name : names) expected << name.qstr();
  EXPECT_EQ(lists[0], "Priorities(Order of priority of voltage source colors: " + expected.join(" | ") + ")");
  EXPECT_EQ(calls.filter("PrintDisplay").size(), 2);
}

TEST_F(MainMenuCommandsTest, ANewWindowTakesTheLanguageSplashAndDisableSwitchesAfterTheGivenOptions) {
  MakeFrame();
  app->m_cmdLine.m_lang = TRUE;
  app->m_cmdLine.m_langCode = u"DE";
  app->m_cmdLine.m_noSplash = TRUE;
  app->m_cmdLine.m_disableTouchPan = TRUE;
  const CString options = frame->GetNewWindowOptions(u" -given");
  EXPECT_EQ(options.Left(7), CString(u" -given"));
  EXPECT_GE(options.Find(u" -lang:DE"), 7);
  EXPECT_GE(options.Find(u" -nosplash"), 7);
  EXPECT_GE(options.Find(u" -disabletouchpan"), 7);
  EXPECT_LT(options.Find(u"disabletouchzoom"), 0);
  EXPECT_LT(options.Find(u"Op-pass1"), 0);
}

// A new window that logs in takes the login that is handed to it at its start, under the id it is given,
// which is an id of its own and not this instance's: the instances tell each other's notices apart by their ids.
TEST_F(MainMenuCommandsTest, ANewWindowThatLogsInGetsAnInstanceIdOfItsOwn) {
  MakeFrame();
  const LONG own = CCorvaneApp::GetInstanceId();
  QString traces;
  platform::SetTraceOn(true);
  {
    testenv::StderrCapture capture;
    // The real helper (the test frame only records new windows): a working folder that is not there ends
    // the start after the deposit, before any program runs, and the trace shows its arguments.
    frame->CMainFrame::OnMainNewwindowHelper(TRUE, CString(), u"C:\\no\\such\\folder");
    traces = capture.Text();
  }
  platform::SetTraceOn(false);
  const QRegularExpressionMatch option = QRegularExpression(" -instanceid:(\\d+) -loginonce").match(traces);
  ASSERT_TRUE(option.hasMatch()) << traces.toStdString();
  const LONG child = option.captured(1).toLong();
  EXPECT_NE(child, own);
  const QJsonObject deposits = CInstanceRecords::Read().value("loginOnce").toObject();
  EXPECT_TRUE(deposits.contains(QString::number(child))) << "the login was deposited under the new window's id";
  EXPECT_FALSE(deposits.contains(QString::number(own)));
}

// Returning to the process display from a list: the steps in their order, the view switched, Current off.
TEST_F(MainMenuCommandsTest, CurrentReturnsToTheDisplayInItsOrder) {
  MakeFrame();
  int checked = 0;
  int available = 0;
  ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
  frame->SwitchToListView(2, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  ASSERT_EQ(app->m_currentView, 2);
  frame->ClearStandInCalls();
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, cmd::kCurrentMenuItem, 0);
  EXPECT_EQ(app->m_currentView, CCorvaneApp::kProcessDisplaySlot);
  std::vector<CString> steps;
  for (const CString& call : frame->StandInCalls()) {
    for (const char16_t* step :
         {u"SubscribeColorEvent", u"MakeZoomSelectPanStates", u"DoTheViewConfigSaving",
          u"DoTheViewConfigLoading"}) {
      if (call == step) steps.push_back(call);
    }
  }
  EXPECT_THAT(steps, ElementsAre(u"SubscribeColorEvent", u"MakeZoomSelectPanStates",
                                 u"DoTheViewConfigSaving", u"DoTheViewConfigLoading"));
  EXPECT_FALSE(CActBarTool(frame->GetToolById(32769, frame->GetActBarPtr())).GetEnabled()) << "Current";
}

// ---- item files ----

class ItemFileTest : public MainMenuCommandsTest {
 protected:
  static constexpr const char16_t* kBay = u"C:\\kn\\apl\\DEMO\\PICT\\bay7.v";
  static constexpr const char16_t* kItem = u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\ExecuteItem.ini";
  // The item file as the display's menu entry; the id it got.
  UINT MakeEntry(const QByteArray& text) {
    WriteFile(kBay, "CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
    WriteFile(kItem, text);
    EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
    for (UINT id = cmd::kFirstFileSystemItem; id < cmd::kFirstFileSystemItem + 100; ++id) {
      if (frame->GetFSMenu().GetMenuItemFilePath(static_cast<int>(id)).Right(16) == u"\\ExecuteItem.ini") return id;
    }
    ADD_FAILURE() << "no entry for the item file";
    return 0;
  }
  void Click(UINT id) { ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, id, 0); }
  struct Ran {
    CString section;
    int kind;
    std::vector<CString> fields;
    CString suffix;
  };
  void Record() {
    frame->m_executeMenuItemCommand = [this](const CMainFrame::MenuItemCommand& command) {
      ran.push_back({command.section, command.kind, command.fields, command.suffix});
    };
  }
  std::vector<Ran> ran;
};

TEST_F(ItemFileTest, EachSectionRunsWithItsOwnRightsAndARefusedOneDoesNotStopTheOthers) {
  LogIn();
  MakeFrame();
  Record();
  const UINT id = MakeEntry(
      "[OPENVSO]\r\nVsoFileName=tool.vso\r\nAuthorizationGroup=GENERAL\r\nAuthorizationLevel=2\r\n"
      "[OPENDISPLAY]\r\nDisplay=C:\\kn\\apl\\DEMO\\PICT\\bay1.v\r\nAuthorizationGroup=GENERAL\r\n"
      "AuthorizationLevel=1\r\n"
      "[RUNKEPL]\r\nFileName=run.kepl\r\nAuthorizationGroup=TOOLS\r\nAuthorizationLevel=5\r\n"
      "[RUNCMDLINE]\r\nCommand=prog\r\nArgs=-a\r\nProvideArgs=1\r\n");
  Click(id);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0].section, CString(u"OPENDISPLAY"));
  EXPECT_EQ(ran[1].section, CString(u"RUNCMDLINE")) << "no group: the display menu's empty context (level 0)";
  EXPECT_THAT(ran[1].fields, ElementsAre(u"prog", u"-a", u"1"));
  const auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u) << "one refusal each";
  EXPECT_EQ(boxes[0], CString(u"Not authorized to perform selected action (current authorization level: 1, required "
                              u"authorization level: 2 in authorization group GENERAL)."));
  EXPECT_GE(boxes[1].Find(u"required authorization level: 5 in authorization group TOOLS"), 0);
}

TEST_F(ItemFileTest, AVisualToolDefaultsItsLookAndAlwaysGetsTheToolSizeEntry) {
  LogIn();
  MakeFrame();
  Record();
  Click(
      MakeEntry("[OPENVSO]\r\nVsoFileName=tool.vso\r\nVsoObjectName=obj\r\n[OPENVSOTOOL]\r\nToolName=T\r\n"
                "ToolSize=2\r\n"));
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0].kind, 6);
  EXPECT_THAT(ran[0].fields, ElementsAre(u"tool.vso", u"obj", u"", u"1"));
  EXPECT_EQ(ran[0].suffix, CString(u"SGTS:"));
  EXPECT_EQ(ran[1].kind, 4);
  EXPECT_EQ(ran[1].suffix, CString(u"SGTS:2"));
}

// The menu object keeps the rights of the last object's menu; the display's menu does not take them.
TEST_F(ItemFileTest, AnItemOfTheDisplaysMenuIsNotCheckedAgainstTheLastObjectsRights) {
  LogIn();
  MakeFrame();
  Record();
  frame->GetFSMenu().SetObjectAuthorization(u"GENERAL", u"5", u"1");
  Click(MakeEntry("[RUNCMDLINE]\r\nCommand=prog\r\n"));
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ItemFileTest, WithoutALoginOrWithoutActionsTheItemFileRunsNothing) {
  MakeFrame();
  Record();
  Click(MakeEntry("[OPENTOOLID]\r\nToolID=32771\r\n"));
  EXPECT_TRUE(ran.empty()) << "nobody logged in";
  LogIn();
  Click(MakeEntry("[OPENTOOLID]\r\nToolID=NONE\r\n"));
  EXPECT_TRUE(ran.empty()) << "every key missing or NONE";
}

TEST_F(ItemFileTest, TheDisplaySectionsWindowDecidesWhereItOpens) {
  MakeFrame();
  struct Case {
    const char16_t* display;
    const char16_t* window;
    std::vector<CString> fields;
  };
  const Case cases[] = {
      {u"a.v", u"", {u"PROCESS_GRAPHICS", u"a.v", u"0", u"0", u"", u""}},
      {u"a.v", u"new", {u"PROCESS_GRAPHICS", u"a.v", u"1", u"", u"", u"-x"}},
      {u"a.v", u"LIGHT", {u"PROCESS_GRAPHICS", u"a.v", u"1", u"1", u"", u"-x"}},
      {u"a.v", u"Main", {u"PROCESS_GRAPHICS", u"a.v", u"2", u"", u"Main", u"-x"}},
      {u"EVENTLIST shift", u"", {frame->GetCommonUtils().GetDisplayMacroName(2, -1), u"shift", u"0", u"0", u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.display) + u"/" + c.window);
    EXPECT_EQ(frame->DisplayCommandFields(c.display, c.window, u"-x"), c.fields);
  }
}

TEST_F(ItemFileTest, ADisplayEntryNeedsALogin) {
  MakeFrame();
  WriteFile(kBay, "CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\other.v", "CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
  ASSERT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  UINT id = 0;
  for (UINT i = cmd::kFirstFileSystemItem; i < cmd::kFirstFileSystemItem + 100 && id == 0; ++i) {
    if (frame->GetFSMenu().GetMenuItemFilePath(static_cast<int>(i)).Right(7) == u"other.v") id = i;
  }
  ASSERT_NE(id, 0u);
  Click(id);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"A connection to TORMAN base system could not be established.")));
}

}  // namespace
