// Setting, editing and viewing a tool's custom command through the frame's handlers, with the kind's dialog
// answered through its seam (created for real, so what it shows is what the handler gave it): the fields per
// kind going in and out, what a main field left empty, a title that names no display, Cancel and viewing
// store, the tool size of the visual tools, which script files are handed over for shadowing, and when the
// tool's own authorization goes.

#include "frame/BandEventsHost.h"

#include "commandbar/ActBarHelper.h"
#include "layout/CustCmdManager.h"
#include "custom_commands/dialogs/CmdSelectCmdLine.h"
#include "custom_commands/dialogs/CmdSelectDisplay.h"
#include "custom_commands/dialogs/CmdSelectKEPLFile.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool2.h"
#include "custom_commands/dialogs/CmdSetAlarmIndicator.h"
#include "layout/AuthGroupHandle.h"
#include "platform/ui/ComboBox.h"
#include "protocol/WindowMessages.h"
#include "support/StringPrinting.h"

#include <functional>
#include <ostream>

namespace {

using frametest::BandEventsHost;

constexpr const char16_t* kPict = u"C:\\kn\\apl\\DEMO\\PICT\\";
const QString kRemovedForChange = "Authorization level definitions removed due to changes in current item.";

CString Caption(int size) { return CCustCmdManager::MapSGTSIdxToRealStr(size); }

class CommandEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.install.AddUser(u"DEMO", u"ADMIN");
    m_host.install.app.LogIn(u"DEMO", u"ADMIN");
    m_host.install.app.sessionUser = u"ADMIN";
    m_host.Rights(BandEventsHost::AllRights());
    Frame().m_runCustCmdDialog = [this](CFontModifierDialog& dialog) -> INT_PTR {
      ++opened;
      if (!answer) return IDCANCEL;
      return answer(dialog);
    };
  }
  CMainFrame& Frame() { return m_host.frame; }
  // A user tool with the text, chosen as the tool the popup was opened on.
  CBarTool* Tool(const CString& text, LONG id = 45100) {
    CBarTool* tool =
        m_host.AddTool(u"tbMain", id, CString::Formatted(u"mCustomItem_%ld", static_cast<long>(id)), 0, text);
    LONG index = -1001;
    EXPECT_TRUE(Frame().GetToolRunningIndex(tool, index, Frame().GetActBarPtr()));
    Frame().m_settingCustInfo.iCustToolId = static_cast<int>(index);
    Frame().m_settingCustInfo.bSpecChanged = 0;
    return tool;
  }
  static CString Entry(CBarTool* tool, const CString& key) {
    return CActBarHelper::GetTextStrValue(tool->Get(barctl::kToolText).ToString(), key, u";");
  }
  void Define(CBarTool* tool) {
    CActBarTool driver(tool);
    tool->AddRef();
    ASSERT_TRUE(Frame().GetAuthGroupHandle().SetAppSpecificMenuItemAccess(&driver, u"TOOLS", u"1", 2));
  }
  bool Defined(CBarTool* tool) {
    CString group, level;
    return Frame().GetAuthGroupHandle().GetAppSpecificMenuItemAccess(tool->Id(), tool->Name(), group, level, 2) !=
           FALSE;
  }
  // Creates the dialog of the expected class (EXPECT fails for another) and gives it to `fill`.
  template <class Dialog>
  static std::function<INT_PTR(CFontModifierDialog&)> Answer(std::function<void(Dialog&)> fill, INT_PTR result = IDOK) {
    return [fill, result](CFontModifierDialog& opened) -> INT_PTR {
      auto* dialog = dynamic_cast<Dialog*>(&opened);
      EXPECT_NE(dialog, nullptr) << "another kind's dialog";
      if (!dialog) return IDCANCEL;
      EXPECT_TRUE(dialog->Create(Dialog::IDD, nullptr));
      fill(*dialog);
      return result;
    };
  }
  static CString Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }

  std::function<INT_PTR(CFontModifierDialog&)> answer;
  int opened = 0;
  BandEventsHost m_host;
};

// Each kind: the old fields shown, the new ones stored in the kind's order, the bar marked changed.
TEST_F(CommandEditingTest, EachKindShowsItsFieldsAndStoresTheNewOnes) {
  struct Case {
    const char* what;
    int kind;
    const char16_t* text;
    std::function<INT_PTR(CFontModifierDialog&)> answer;
    const char16_t* command;
    const char16_t* size;  // "SGTS:" afterwards
  };
  const Case cases[] = {
      {"display", kCustCmdOpenDisplay, u"CMD:*PROG1_PROCESS_GRAPHICS@1bay1.v@20@30@4@5;",
       Answer<CCmdSelectDisplay>([](CCmdSelectDisplay& d) {
         EXPECT_EQ(Text(d, 1023), CString(u"bay1.v"));
         d.m_displayTypeOut = u"Process Display";
         d.m_argumentsOut = u"bay6.v";
         d.m_windowModeOut = 2;
         d.m_lightOut = 0;
         d.m_windowNameOut = u"Bays";
         d.m_extraArgsOut = u"-x";
       }),
       u"*PROG1_PROCESS_GRAPHICS@1bay6.v@22@30@4Bays@5-x", u""},
      {"command line", kCustCmdRunProgram, u"ICO:A;CMD:*PROG2_notepad@1a.txt@21;",
       Answer<CCmdSelectCmdLine>([](CCmdSelectCmdLine& d) {
         EXPECT_EQ(Text(d, 1044), CString(u"notepad"));
         EXPECT_EQ(Text(d, 1045), CString(u"a.txt"));
         EXPECT_EQ(d.IsDlgButtonChecked(1069), BST_CHECKED);
         d.m_executableOut = u"gedit";
         d.m_argumentsOut = u"";
         d.m_provideContextArgsOut = 0;
       }),
       u"*PROG2_gedit@1@20", u""},
      {"tool by name, size kept", kCustCmdVKeplTool, u"CMD:*PROG4_Meter@10;SGTS:4;",
       Answer<CCmdSelectVKEPLTool2>([](CCmdSelectVKEPLTool2& d) {
         EXPECT_EQ(Text(d, 1053), CString(u"Meter"));
         EXPECT_EQ(Text(d, 1012), Caption(4)) << "the largest size too";
         d.m_toolNameOut = u"Gauge";
         d.m_topmostOut = u"1";
         d.m_toolSizeOut = Caption(2);
       }),
       u"*PROG4_Gauge@11", u"2"},
      {"tool by name without a size", kCustCmdVKeplTool, u"CMD:*PROG4_Meter@10;",
       Answer<CCmdSelectVKEPLTool2>([](CCmdSelectVKEPLTool2& d) {
         EXPECT_EQ(Text(d, 1012), CString()) << "no size is no size, not size 0";
         d.m_toolNameOut = u"Meter";
         d.m_topmostOut = u"0";
       }),
       u"*PROG4_Meter@10", u"-1"},
      {"tool from a file", kCustCmdVKeplVso, u"CMD:*PROG6_a.vso@1Obj@2@31@40;SGTS:1;",
       Answer<CCmdSelectVKEPLTool>([](CCmdSelectVKEPLTool& d) {
         EXPECT_EQ(Text(d, 1046), CString(u"a.vso"));
         EXPECT_EQ(Text(d, 1012), Caption(1));
         d.m_fileOut = u"b.vso";
         d.m_objectNameOut = u"Obj2";
         d.m_valueOut = u"7";
         d.m_modernStyleOut = u"0";
         d.m_topmostOut = u"1";
         d.m_toolSizeOut = CString();
       }),
       u"*PROG6_b.vso@1Obj2@27@30@41", u"-1"},
      {"alarm indicator", kCustCmdAlarmIndicator, u"CMD:*PROG5_\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\3;",
       Answer<CCmdSetAlarmIndicator>(
           [](CCmdSetAlarmIndicator& d) { d.m_itemOut = u"\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\4"; }),
       u"*PROG5_\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\4", u""},
      // A main field left empty, or a display title that names no display, clears the command; the visual
      // tools store their size all the same.
      {"display without a type", kCustCmdOpenDisplay, u"CMD:*PROG1_PROCESS_GRAPHICS@1bay1.v@20@30@4@5;",
       Answer<CCmdSelectDisplay>([](CCmdSelectDisplay& d) {
         d.m_displayTypeOut = u"No Such Display";
         d.m_argumentsOut = u"bay6.v";
       }),
       u"", u""},
      {"empty tool name", kCustCmdVKeplTool, u"CMD:*PROG4_Meter@10;",
       Answer<CCmdSelectVKEPLTool2>([](CCmdSelectVKEPLTool2& d) { d.m_toolSizeOut = Caption(3); }), u"", u"3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBarTool* tool = Tool(c.text);
    answer = c.answer;
    opened = 0;
    EXPECT_EQ(Frame().SendMessage(wm::kCustCmdManage, static_cast<WPARAM>(c.kind), 0), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Entry(tool, u"CMD:"), CString(c.command));
    EXPECT_EQ(Entry(tool, u"SGTS:"), CString(c.size));
    EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
    m_host.Band(u"tbMain")->Tools()->Remove(tool);
  }
}

// Edit and view open the dialog of the tool's own kind; a command of no editable kind opens nothing, and
// neither Cancel nor viewing stores anything.
TEST_F(CommandEditingTest, EditAndViewFollowTheToolsKindAndOnlyAnEditConfirmedWithOkStores) {
  for (const char16_t* text : {u"", u"TFS:2;", u"CMD:notepad;", u"CMD:*PROG7_33000;"}) {
    Tool(text);
    opened = 0;
    Frame().CustCmdEdit(0, 0);
    Frame().CustCmdView(0, 0);
    EXPECT_EQ(opened, 0) << CString(text).ToUtf8();
  }

  const CString original = u"CMD:*PROG2_notepad@1a.txt@21;";
  CBarTool* tool = Tool(original);
  bool okEnabled = true;
  answer = Answer<CCmdSelectCmdLine>([&okEnabled](CCmdSelectCmdLine& d) {
    okEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
    d.m_executableOut = u"gedit";
  });
  Frame().CustCmdView(0, 0);
  EXPECT_FALSE(okEnabled) << "shown for viewing";
  EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), original) << "viewing stores nothing, even on OK";

  answer = Answer<CCmdSelectCmdLine>([](CCmdSelectCmdLine& d) { d.m_executableOut = u"gedit"; }, IDCANCEL);
  Frame().CustCmdEdit(0, 0);
  EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), original) << "Cancel";
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);

  answer = Answer<CCmdSelectCmdLine>([&okEnabled](CCmdSelectCmdLine& d) {
    okEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
    d.m_executableOut = u"gedit";
  });
  Frame().CustCmdEdit(0, 0);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(Entry(tool, u"CMD:"), CString(u"*PROG2_gedit@1@20"));

  // Kind 0 is the removal (after its question); kinds beyond 6 and no chosen tool do nothing.
  opened = 0;
  Frame().CustCmdManage(7, 0);
  Frame().CustCmdManage(99, 0);
  Frame().m_settingCustInfo.iCustToolId = -1001;
  Frame().CustCmdManage(2, 0);
  EXPECT_EQ(opened, 0);
  CBarTool* removed = Tool(original, 45101);
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
  Frame().CustCmdManage(0, 0);
  EXPECT_EQ(m_host.boxes.Texts(), QStringList({"Command definitions will be lost, do you want to continue?"}));
  EXPECT_EQ(Entry(removed, u"CMD:"), CString());
}

// The tool's own authorization stays when OK stores the same command and goes (with its message) when a
// compared field changed; the tool size counts for the visual tools.
TEST_F(CommandEditingTest, AChangedFieldRemovesTheToolsOwnAuthorization) {
  struct Case {
    const char* what;
    const char16_t* text;
    int kind;
    std::function<INT_PTR(CFontModifierDialog&)> answer;
    bool removed;
  };
  const auto sameProgram = [](CCmdSelectCmdLine& d) {
    d.m_executableOut = u"notepad";
    d.m_argumentsOut = u"a.txt";
    d.m_provideContextArgsOut = 1;
  };
  const auto sameTool = [](CCmdSelectVKEPLTool2& d) {
    d.m_toolNameOut = u"Meter";
    d.m_topmostOut = u"0";
    d.m_toolSizeOut = Caption(2);
  };
  const Case cases[] = {
      {"same command line", u"CMD:*PROG2_notepad@1a.txt@21;", kCustCmdRunProgram,
       Answer<CCmdSelectCmdLine>(sameProgram), false},
      {"flag changed", u"CMD:*PROG2_notepad@1a.txt@21;", kCustCmdRunProgram,
       Answer<CCmdSelectCmdLine>([&](CCmdSelectCmdLine& d) {
         sameProgram(d);
         d.m_provideContextArgsOut = 0;
       }),
       true},
      {"same tool and size", u"CMD:*PROG4_Meter@10;SGTS:2;", kCustCmdVKeplTool, Answer<CCmdSelectVKEPLTool2>(sameTool),
       false},
      {"size changed", u"CMD:*PROG4_Meter@10;SGTS:2;", kCustCmdVKeplTool,
       Answer<CCmdSelectVKEPLTool2>([&](CCmdSelectVKEPLTool2& d) {
         sameTool(d);
         d.m_toolSizeOut = Caption(1);
       }),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBarTool* tool = Tool(c.text);
    Define(tool);
    m_host.boxes.Clear();
    answer = c.answer;
    Frame().CustCmdManage(static_cast<WPARAM>(c.kind), 0);
    EXPECT_EQ(Defined(tool), !c.removed);
    EXPECT_EQ(m_host.boxes.Texts(), c.removed ? QStringList({kRemovedForChange}) : QStringList());
    m_host.Band(u"tbMain")->Tools()->Remove(tool);
  }
}

// A script file is handed to the base system for shadowing only when it is one of the application's own
// files: a typed or dropped path elsewhere, or one that climbs out of the picture folder, is stored but
// never shadowed.
TEST_F(CommandEditingTest, OnlyScriptFilesInsideTheApplicationsFoldersAreShadowed) {
  m_host.install.WriteAnsi(u"C:\\kn\\apl\\DEMO\\PICT\\cmd_1.kepl", "#return 1\r\n");
  m_host.install.WriteAnsi(u"C:\\kn\\temp\\outside.kepl", "#return 2\r\n");
  struct Case {
    const char16_t* file;
    bool shadowed;
  } const cases[] = {
      {u"C:\\kn\\apl\\DEMO\\PICT\\cmd_1.kepl", true},
      {u"C:\\kn\\temp\\outside.kepl", false},
      {u"C:\\kn\\apl\\DEMO\\PICT\\..\\..\\..\\temp\\outside.kepl", false},
      {u"C:\\kn\\apl\\DEMO\\PICT\\missing.kepl", false},
  };
  for (const Case& c : cases) {
    CBarTool* tool = Tool(u"CMD:*PROG3_old.kepl;");
    CString shownFile;
    answer = Answer<CCmdSelectKEPLFile>([&](CCmdSelectKEPLFile& d) {
      shownFile = Text(d, 1045);
      d.m_fileOut = c.file;
    });
    m_host.install.app.shadowedKeplFiles.clear();
    Frame().CustCmdManage(kCustCmdRunKepl, 0);
    EXPECT_EQ(shownFile, CString(u"old.kepl"));
    EXPECT_EQ(Entry(tool, u"CMD:"), u"*PROG3_" + CString(c.file)) << "stored either way";
    EXPECT_EQ(m_host.install.app.shadowedKeplFiles,
              c.shadowed ? std::vector<CString>{CString(c.file)} : std::vector<CString>())
        << CString(c.file).ToUtf8();
    m_host.Band(u"tbMain")->Tools()->Remove(tool);
  }
}

}  // namespace
