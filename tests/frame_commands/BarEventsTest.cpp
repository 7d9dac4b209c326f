// The bar's events raised here by the test: every one of the 35 reaches its handler through the frame's
// event-sink map (also those the bar substitute never raises: navigation bar, errors, what's-this help,
// tool reset); null objects make the handlers return; the resets are refused in full screen and with -light
// before any question; the navigation bar's pages switch views; the bar's error line is written with
// tracing off.

#include "frame_commands/CommandHost.h"

#include "StderrCapture.h"

#include "platform/com/DispatchObject.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

namespace {

using frametest::CommandHost;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

COleVariant Object(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return COleVariant(value);
}

// The bar's error description: a text as its default member.
class Description : public CDispatchObject {
 public:
  Description() {
    AddProperty(0, u"Description", [](CDispArgs&, COleVariant& value) { value = COleVariant(u"tool index out of range"); }, nullptr);
  }
};

class BarEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    ASSERT_TRUE(Frame().AdviseBarEvents());
    m_host.answer = IDNO;
    Frame().ClearStandInCalls();
  }
  testenv::StandInLog<frametest::CommandRecordingFrame>& Frame() { return m_host.frame; }
  int Fire(DISPID event, const std::vector<COleVariant>& args) { return m_host.Bar()->FireEvent(event, args); }
  CommandHost m_host;
};

// Each event with arguments of its kinds (o tool, b band, t text, s 16-bit, l 32-bit, B boolean) reaches
// the handler of its row: the handler's own trace line, or the stand-in of a handler built elsewhere.
TEST_F(BarEventsTest, EveryEventReachesItsHandlerThroughTheMap) {
  struct Row {
    DISPID event;
    const char* kinds;
    const char16_t* handler;
  };
  const Row rows[] = {
      {320, "o", u"OnActiveBarToolClick"},        {257, "", u"OnActiveBarCustomizationBegin"},
      {256, "B", u"OnActiveBarCustomizationEnd"}, {223, "ot", u"OnActiveBarFileDrop"},
      {76, "t", u"OnActiveBarBandReset"},         {85, "o", u"OnActiveBarToolGotFocus"},
      {86, "o", u"OnActiveBarToolLostFocus"},     {-602, "ss", u"OnActiveBarKeyDown"},
      {-604, "ss", u"OnActiveBarKeyUp"},          {329, "o", u"OnActiveBarCustomizeToolClick"},
      {296, "o", u"OnActiveBarToolReset"},        {129, "o", u"OnActiveBarMenuItemEnter"},
      {130, "o", u"OnActiveBarMenuItemExit"},     {122, "o", u"OnActiveBarMouseEnter"},
      {123, "o", u"OnActiveBarMouseExit"},        {78, "o", u"OnActiveBarComboDrop"},
      {79, "o", u"OnActiveBarComboSelChange"},    {359, "o", u"OnActiveBarToolComboClose"},
      {81, "bb", u"OnActiveBarBandOpen"},         {82, "b", u"OnActiveBarBandClose"},
      {87, "b", u"OnActiveBarBandMove"},          {77, "b", u"OnActiveBarNewToolbar"},
      {283, "b", u"OnActiveBarChildBandChange"},  {388, "o", u"OnActiveBarNavBarCustomize"},
      {390, "o", u"OnActiveBarCustomizeLargeIconChange"}, {391, "ob", u"OnActiveBarCustomizeToolAdded"},
      {111, "soltllo", u"OnActiveBarError"},      {301, "bol", u"OnActiveBarWhatsThisHelp"},
      {399, "", u"OnActiveBarCustomizeIconSizeChange"}, {400, "o", u"OnActiveBarCustomizeIconPaste"},
      {401, "b", u"OnActiveBarCustomizeToolbarRenamed"}, {402, "b", u"OnActiveBarCustomizeToolbarDeleted"},
      {403, "b", u"OnActiveBarCustomizeToolbarCreated"}, {412, "o", u"OnActiveBarToolOpen"},
      {413, "o", u"OnActiveBarToolClose"},
  };
  ASSERT_EQ(std::size(rows), static_cast<size_t>(CMainFrame::kBarEventCount));
  const CMainFrame::BarEventEntry* map = CMainFrame::GetBarEventSinkMap();
  CBarTool* tool = m_host.NewTool(0, u"probe");
  CBarBand* band = m_host.Bar()->Bands()->FindByName(u"tbMain");
  platform::SetTraceOn(true);
  for (int i = 0; i < CMainFrame::kBarEventCount; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(CString(row.handler).ToUtf8());
    EXPECT_EQ(map[i].event, row.event) << "the map's order";
    std::vector<COleVariant> args;
    for (const char* kind = row.kinds; *kind; ++kind) {
      switch (*kind) {
        case 'o': args.push_back(Object(tool)); break;
        case 'b': args.push_back(Object(band)); break;
        case 't': args.push_back(COleVariant(u"text")); break;
        case 's': args.push_back(COleVariant(short{1})); break;
        case 'l': args.push_back(COleVariant(1L)); break;
        default: args.push_back(COleVariant(false)); break;
      }
    }
    Frame().ClearStandInCalls();
    testenv::StderrCapture capture;
    EXPECT_EQ(Fire(row.event, args), 1);
    const QString trace = capture.Text();
    const bool traced = trace.contains(QString("CMainFrame::%1(").arg(QString::fromStdU16String(row.handler)));
    const bool standIn = std::find(Frame().StandInCalls().begin(), Frame().StandInCalls().end(),
                                   CString(row.handler)) != Frame().StandInCalls().end();
    EXPECT_TRUE(traced || standIn) << trace.toStdString();
  }
  platform::SetTraceOn(false);
}

// A missing tool or band: the handlers built here do nothing at all.
TEST_F(BarEventsTest, ANullObjectMakesTheHandlersReturn) {
  Frame().m_sMenuItemEntered = u"kept";
  for (DISPID event : {320, 296, 129, 130, 122, 123, 77, 283, 388, 390, 412, 413}) {
    Fire(event, {Object(nullptr)});
  }
  Fire(301, {Object(nullptr), Object(nullptr), COleVariant(1L)});
  platform::ui::PumpMessages();
  EXPECT_EQ(Frame().m_sMenuItemEntered, CString(u"kept"));
  EXPECT_EQ(Frame().m_settingCustInfo.bNewToolbarPending, 0);
  EXPECT_TRUE(m_host.Boxes().isEmpty());
  EXPECT_TRUE(Frame().commands.empty());
  EXPECT_THAT(Frame().StandInCalls(), IsEmpty());
}

// Full screen and -light refuse both resets before anything is asked; No to the layout question leaves
// everything; Yes saves the placement and runs the common reset part.
TEST_F(BarEventsTest, ResetsAreRefusedFirstAndNoChangesNothing) {
  Frame().m_bFullScreen = 1;
  Fire(76, {COleVariant(u"tbMain")});
  Fire(296, {Object(m_host.NewTool(40001, u"t"))});
  EXPECT_EQ(m_host.Boxes(), QStringList({"Action is not allowed in full screen mode.",
                                         "Action is not allowed in full screen mode."}));
  Frame().m_bFullScreen = 0;
  m_host.install.app.lightMode = TRUE;
  m_host.boxes.Clear();
  Fire(76, {COleVariant(u"tbMain")});
  EXPECT_EQ(m_host.Boxes().size(), 1);
  EXPECT_TRUE(m_host.Boxes()[0].contains("-light")) << m_host.Boxes()[0].toStdString();
  m_host.install.app.lightMode = FALSE;
  m_host.boxes.Clear();
  Fire(76, {COleVariant(u"tbMain")});
  EXPECT_EQ(m_host.Boxes(), QStringList({"Are you sure you want to revert to last saved layout file?"}));
  EXPECT_THAT(Frame().StandInCalls(), IsEmpty()) << "No: nothing else";
  m_host.answer = IDYES;
  Fire(76, {COleVariant(u"tbMain")});
  // The common reset part: the view configuration saved, then the saved layout loaded again.
  EXPECT_THAT(Frame().StandInCalls(), Contains(CString(u"DoTheViewConfigSaving")));
}

// A reset's question goes on only for Yes: No, and a box ended unanswered (closed first by an end nobody at the
// window asked for, the program ending: Cancel), leave the layout, the tool and the customisation as they were.
TEST_F(BarEventsTest, AResetQuestionNobodyAnsweredChangesNothing) {
  struct Row {
    DISPID event;
    const char* question;
  };
  const Row rows[] = {
      {76, "Are you sure you want to revert to last saved layout file?"},
      {296, "Selected item will be reset"},
  };
  for (const Row& row : rows) {
    for (const int answer : {IDNO, IDCANCEL, IDYES}) {
      SCOPED_TRACE(testing::Message() << row.event << " answered " << answer);
      m_host.answer = answer;
      m_host.boxes.Clear();
      Frame().ClearStandInCalls();
      Frame().m_settingCustInfo.bSpecChanged = 0;
      // The tool reset's tool, customised: only a reset gives it its caption back.
      CBarTool* save = m_host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
      save->Set(barctl::kToolCaption, COleVariant(CString(u"Changed")));
      if (row.event == 76) {
        Fire(row.event, {COleVariant(u"tbMain")});
      } else {
        Fire(row.event, {Object(save)});
      }
      ASSERT_FALSE(m_host.Boxes().isEmpty());
      EXPECT_TRUE(m_host.Boxes()[0].startsWith(row.question)) << m_host.Boxes()[0].toStdString();
      const bool changed = m_host.Boxes().size() > 1 || !Frame().StandInCalls().empty() ||
                           Frame().m_settingCustInfo.bSpecChanged || save->Caption() != CString(u"Changed");
      EXPECT_EQ(changed, answer == IDYES) << m_host.Boxes().join(" | ").toStdString();
    }
  }
}

// The navigation bar's pages: the eight names switch to their views, a "CUSTOM_" name is a custom display,
// and any other name names no view and changes nothing.
TEST_F(BarEventsTest, ChildBandChangeSwitchesByThePageName) {
  struct Case {
    const char16_t* page;
    LONG shownListTool;  // the list-view menu tool made visible; 0: none
    bool openEnabled;    // lists keep Open, a custom display disables it
  };
  const Case cases[] = {
      {u"tbNavAlarmDisplayTemp1", 35560, true},  {u"tbNavAlarmDisplayTemp2", 35561, true},
      {u"tbNavEventDisplay", 35559, true},       {u"tbNavBlockingDisplay", 35562, true},
      {u"tbNavUalgDisplay", 35566, true},        {u"tbNavTrendsDisplay", 35564, true},
      {u"tbNavMeasReportsDisplay", 35565, true}, {u"CUSTOM_2", 0, false},
      {u"tbNavSomethingElse", 0, true},
  };
  CBarBand* child = m_host.Bar()->Bands()->FindByName(u"tbMain");
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.page).ToUtf8());
    child->Set(barctl::kBandName, COleVariant(c.page));
    Frame().EnableActbarItem(32770, TRUE, FALSE);
    Fire(283, {Object(child)});
    for (LONG id : {35559, 35560, 35561, 35562, 35564, 35565, 35566}) {
      EXPECT_EQ(m_host.BarTool(id)->Visible(), id == c.shownListTool) << id;
    }
    EXPECT_EQ(Frame().IsActbarItemEnabled(32770), c.openEnabled);
  }
  child->Set(barctl::kBandName, COleVariant(u"tbMain"));
}

// The bar's own error line is debugger output: written whatever the trace switch says while somebody reads it
// (here CORVANE_TRACE), never onto a plain start's terminal; the display combo as a drop-down tool (the bar
// substitute raises neither: it has no errors of its own, and its display combo is a combo box, whose list opening
// is ComboDrop). The small events the bar raises are driven by real input in BarToolsInputTest and
// BarCustomizeInputTest.
TEST_F(BarEventsTest, ErrorLineIsDebuggerOutputAndTheDisplayComboOpensAsADropDownTool) {
  platform::SetTraceOn(false);
  ASSERT_FALSE(qEnvironmentVariableIsSet("CORVANE_TRACE"));
  Description* description = new Description;
  const auto fire = [&] {
    testenv::StderrCapture capture;
    Fire(111, {COleVariant(short{7}), Object(description), COleVariant(-5L), COleVariant(u"ActiveBar"),
               COleVariant(u""), COleVariant(0L), Object(nullptr)});
    return capture.Text();
  };
  const QString unread = fire();
  qputenv("CORVANE_TRACE", "1");
  const QString read = fire();
  qunsetenv("CORVANE_TRACE");
  description->Release();
  const QString line = "ActiveBarError: description=tool index out of range, source=ActiveBar, number=7, scode=-5";
  EXPECT_FALSE(unread.contains("ActiveBarError")) << unread.toStdString();
  EXPECT_TRUE(read.contains(line)) << read.toStdString();
  Frame().m_iPDCombobox = 0;
  Fire(412, {Object(m_host.NewTool(40003, u"cmbProcessDisplays"))});
  EXPECT_EQ(Frame().m_iPDCombobox, 1) << "opening the display combo chooses the combo";
}

}  // namespace
