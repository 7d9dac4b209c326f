// The access definitions of single bar items through the frame's handlers, with the Authorize dialog
// answered through its seam: what the dialog is given, what OK, Remove and view-only store, the questions
// before a removal, and the required level of the display an item stands for. Every handler that changes a
// definition needs the authorizing right itself, and a level that names no level is never stored.

#include "frame/BandEventsHost.h"

#include "custom_commands/dialogs/Authorize.h"
#include "layout/AuthGroupHandle.h"
#include "definitions/ListDisplayDefs.h"
#include "protocol/WindowMessages.h"

namespace {

using frametest::BandEventsHost;
using Rights = std::map<QString, int>;

const Rights kAdministrator = {{"GENERAL", 5}, {"SKY_AUTHORIZE", 2}, {"SKY_CONFIG_COMMANDS", 2}};
const Rights kNoAuthorizing = {{"GENERAL", 5}, {"SKY_AUTHORIZE", 1}, {"SKY_CONFIG_COMMANDS", 2}};

class AccessDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.install.AddUser(u"DEMO", u"ADMIN");
    m_host.install.app.LogIn(u"DEMO", u"ADMIN");
    m_host.install.WriteAnsi(u"C:\\kn\\apl\\DEMO\\par\\ADMIN\\Corvane.ini", "");
    m_host.Rights(kAdministrator);
    Frame().m_runAuthorizeDialog = [this](CAuthorize& dialog) {
      shown = Shown{dialog.m_currentGroup, dialog.m_currentLevel, dialog.m_viewOnly != 0,
                    dialog.m_ownDefinition != 0, true};
      dialog.m_chosenGroup = chosenGroup;
      dialog.m_chosenLevel = chosenLevel;
      return answer;
    };
  }
  CMainFrame& Frame() { return m_host.frame; }
  // The tool the popup was opened on.
  void Choose(CBarTool* tool) {
    LONG index = -1001;
    ASSERT_TRUE(Frame().GetToolRunningIndex(tool, index, Frame().GetActBarPtr()));
    Frame().m_settingCustInfo.iCustToolId = static_cast<int>(index);
    Frame().m_settingCustInfo.bSpecChanged = 0;
  }
  // The item's own definition ("group/level"), empty when it has none.
  QString Definition(LONG id, const CString& name, int category) {
    CString group, level;
    if (!Frame().GetAuthGroupHandle().GetAppSpecificMenuItemAccess(id, name, group, level, category)) return {};
    return group.qstr() + "/" + level.qstr();
  }
  void Define(CBarTool* tool, const CString& group, const CString& level, int category) {
    CActBarTool driver(tool);
    tool->AddRef();
    ASSERT_TRUE(Frame().GetAuthGroupHandle().SetAppSpecificMenuItemAccess(&driver, group, level, category));
  }
  void Answer(int answerForQuestions) {
    platform::ui::SetMessageBoxAnswerer([answerForQuestions](const platform::ui::MessageBoxRequest& box) {
      return (box.style & 0xF) == MB_YESNO ? answerForQuestions : IDOK;
    });
  }

  struct Shown {
    CString group, level;
    bool viewOnly = false;
    bool ownDefinition = false;
    bool opened = false;
  } shown;
  CString chosenGroup;
  CString chosenLevel;
  INT_PTR answer = IDCANCEL;
  BandEventsHost m_host;
};

// A plain built-in tool without a definition: the dialog opens on "GENERAL" and "0 - View" with Remove
// off; OK without a change writes nothing, a change of either writes both, an unknown level nothing.
TEST_F(AccessDefsTest, TheDialogStoresOnlyAChangeToAKnownLevel) {
  CBarTool* tool = m_host.Tool(u"tbMain", u"tbMPrint");
  ASSERT_NE(tool, nullptr);
  Choose(tool);
  const LONG id = tool->Id();
  const CString name = tool->Name();

  answer = IDOK;
  chosenGroup = u"GENERAL";
  chosenLevel = u"0 - View";
  EXPECT_EQ(Frame().CustCmdConfigMenuAccessGroupLevel(0, 0), 1);
  ASSERT_TRUE(shown.opened);
  EXPECT_EQ(shown.group, CString(u"GENERAL"));
  EXPECT_EQ(shown.level, CString(u"0 - View"));
  EXPECT_FALSE(shown.viewOnly);
  EXPECT_FALSE(shown.ownDefinition) << "Remove stays off";
  EXPECT_EQ(Definition(id, name, 0), QString()) << "unchanged: nothing written";
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);

  chosenLevel = u"9 - Nobody";
  Frame().CustCmdConfigMenuAccessGroupLevel(0, 0);
  EXPECT_EQ(Definition(id, name, 0), QString()) << "a level that names no level is refused";

  chosenGroup = u"TOOLS";
  chosenLevel = u"0 - View";
  Frame().CustCmdConfigMenuAccessGroupLevel(0, 0);
  EXPECT_EQ(Definition(id, name, 0), "TOOLS/0") << "a new group writes group and level";

  chosenGroup = u"TOOLS";
  chosenLevel = u"2 - Engineering";
  Frame().CustCmdConfigMenuAccessGroupLevel(0, 0);
  EXPECT_EQ(Definition(id, name, 0), "TOOLS/2");
  EXPECT_EQ(shown.group, CString(u"TOOLS"));
  EXPECT_TRUE(shown.ownDefinition);

  // View only, asked for or for want of the right: nothing is stored, Remove does nothing.
  for (const bool asked : {true, false}) {
    m_host.Rights(asked ? kAdministrator : kNoAuthorizing);
    chosenLevel = u"5 - System Manager";
    answer = IDOK;
    Frame().CustCmdConfigMenuAccessGroupLevel(0, asked ? 1 : 0);
    EXPECT_TRUE(shown.viewOnly) << asked;
    answer = CAuthorize::kRemove;
    Frame().CustCmdConfigMenuAccessGroupLevel(0, asked ? 1 : 0);
    EXPECT_EQ(Definition(id, name, 0), "TOOLS/2") << asked;
  }
}

// Removing asks 1029 for a built-in tool and for a user tool in a user's band shared at project or
// application level, 1027 for a user tool elsewhere; No keeps the definition. After a command change the
// removal only tells (1031). Without the authorizing right nothing is asked or removed.
TEST_F(AccessDefsTest, RemovalAsksByWhereTheToolLivesAndNeedsTheRight) {
  const QString forOthers = "Authorization definitions will be lost and affects to other users, do you want to continue?";
  const QString plain = "Authorization definitions will be lost, do you want to continue?";
  CBarBand* mine = CBarBand::Create(u"tbMine");
  mine->Set(barctl::kBandType, COleVariant(0L));
  m_host.Bar()->Bands()->Append(mine);
  mine->Release();
  Frame().SetBandTagValue(m_host.Band(u"tbMine"), u"CPX:", u"Custom");
  CBarTool* inMine = m_host.AddTool(u"tbMine", 45031, u"mCustomItem_31");
  CBarTool* inMain = m_host.AddTool(u"tbMain", 45032, u"mCustomItem_32");
  CBarTool* builtIn = m_host.Tool(u"tbMain", u"tbMPrint");

  struct Case {
    const char* what;
    CBarTool* tool;
    int level;  // "VFLAG:" of tbMine, -1 none
    QString question;
  };
  const Case cases[] = {
      {"user tool, own band at application level", inMine, 2, forOthers},
      {"user tool, own band at user level", inMine, 0, plain},
      {"user tool in a built-in band", inMain, -1, plain},
      {"built-in tool", builtIn, -1, forOthers},
  };
  for (const Case& c : cases) {
    const int category = c.tool->Id() >= 45000 && c.tool->Id() <= 46999 ? 2 : 0;
    Frame().WriteVisibilityInfoToBand(m_host.Band(u"tbMine"), c.level < 0 ? 0 : c.level, c.level < 0);
    Define(c.tool, u"GENERAL", u"1", category);
    Choose(c.tool);
    Answer(IDNO);
    m_host.boxes.Clear();
    Frame().CustCmdRemoveMenuAccessGroupLevel(0, 0);
    EXPECT_EQ(m_host.boxes.Texts(), QStringList({c.question})) << c.what;
    EXPECT_EQ(Definition(c.tool->Id(), c.tool->Name(), category), "GENERAL/1") << c.what;
    Answer(IDYES);
    Frame().CustCmdRemoveMenuAccessGroupLevel(0, 0);
    EXPECT_EQ(Definition(c.tool->Id(), c.tool->Name(), category), QString()) << c.what;
    EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1) << c.what;
  }

  // Told, not asked, after a change of the item's command.
  Define(builtIn, u"GENERAL", u"1", 0);
  Choose(builtIn);
  m_host.boxes.Clear();
  Frame().CustCmdRemoveMenuAccessGroupLevel(0, 1);
  EXPECT_EQ(m_host.boxes.Texts(),
            QStringList({"Authorization level definitions removed due to changes in current item."}));
  EXPECT_EQ(Definition(builtIn->Id(), builtIn->Name(), 0), QString());

  // Without the right: neither through 0x414 nor through the other removal message.
  Define(builtIn, u"GENERAL", u"1", 0);
  m_host.Rights(kNoAuthorizing);
  Answer(IDYES);
  m_host.boxes.Clear();
  Frame().CustCmdRemoveMenuAccessGroupLevel(0, 0);
  Frame().CustCmdRemoveMenuAccessGroupLevel(1, 0);
  Frame().CustCmdRemoveMenuAccess(0, 0);
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty());
  EXPECT_EQ(Definition(builtIn->Id(), builtIn->Name(), 0), "GENERAL/1");
  // With it, the other removal asks the same and leaves the bar-changed flag alone.
  m_host.Rights(kAdministrator);
  Frame().m_settingCustInfo.bSpecChanged = 0;
  Frame().CustCmdRemoveMenuAccess(0, 0);
  EXPECT_EQ(Definition(builtIn->Id(), builtIn->Name(), 0), QString());
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
}

// The required level of a preconfiguration's list display: application and user halves of the ranges;
// refused without the right and for a level outside 0 to 5; removed after Yes.
TEST_F(AccessDefsTest, ListDisplayLevelsOfPreconfigurations) {
  CListDisplayDefs& lists = Frame().GetListDisplayDefs();
  auto level = [&lists](bool user, const CString& macro, const CString& arguments) {
    CString view, group, value;
    const BOOL found = user ? lists.GetUserSpecificListDisplayDefs(view, group, value, macro, arguments, -1)
                            : lists.GetAppSpecificListDisplayDefs(view, group, value, macro, arguments, -1);
    return found ? value.qstr() : QString("<none>");
  };
  CBarTool* userAlarms = m_host.AddTool(u"tbMain", 48900, u"A9", 0, u"Mine");
  CBarTool* appEvents = m_host.AddTool(u"tbMain", 51000, u"E1", 0, u"Shift");

  Choose(userAlarms);
  m_host.Rights(kNoAuthorizing);
  Frame().CustCmdConfigurePgListViewAccess(3, 0);
  EXPECT_EQ(level(true, u"ALARMLIST", u"Mine"), "<none>") << "no right";
  m_host.Rights(kAdministrator);
  Frame().CustCmdConfigurePgListViewAccess(7, 0);
  EXPECT_EQ(level(true, u"ALARMLIST", u"Mine"), "<none>") << "no such level";
  Frame().CustCmdConfigurePgListViewAccess(3, 0);
  EXPECT_EQ(level(true, u"ALARMLIST", u"Mine"), "3");
  EXPECT_EQ(level(false, u"ALARMLIST", u"Mine"), "<none>");

  Choose(appEvents);
  Frame().CustCmdConfigurePgListViewAccess(1, 0);
  EXPECT_EQ(level(false, u"EVENTLIST", u"Shift"), "1");
  Answer(IDNO);
  Frame().CustCmdRemovePgListViewAccess(0, 0);
  EXPECT_EQ(level(false, u"EVENTLIST", u"Shift"), "1");
  Answer(IDYES);
  Frame().CustCmdRemovePgListViewAccess(0, 0);
  EXPECT_NE(level(false, u"EVENTLIST", u"Shift"), "1");
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
}

}  // namespace
