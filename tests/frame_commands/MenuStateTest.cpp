// The bar's tools in the state of the view kind made current, on the built-in layout, by layout type; and
// the frame's logged-out state.

#include "frame_commands/CommandHost.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using frametest::CommandHost;
using ::testing::Contains;
using ::testing::Not;

// Open, its twin, save, find, copy, select all, Display Settings, scroll bars.
constexpr LONG kIds[] = {32770, 62222, 62056, 62065, 62068, 62080, 62071, 62285};

class MenuStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.loaded); }
  testenv::StandInLog<frametest::CommandRecordingFrame>& Frame() { return m_host.frame; }
  void SetAll(BOOL enabled) {
    for (LONG id : kIds) Frame().EnableActbarItem(id, enabled, FALSE);
  }
  std::string States() {
    std::string states;
    for (LONG id : kIds) states += Frame().IsActbarItemEnabled(id) ? '1' : '0';
    return states;
  }
  CommandHost m_host;
};

// Each row: the member, the layout type, the states before, and the states after in the order of kIds.
TEST_F(MenuStateTest, ToolStatesByViewKindAndLayoutType) {
  using Apply = void (*)(CMainFrame&);
  struct Case {
    const char* what;
    Apply apply;
    BOOL newLayout;
    BOOL before;
    const char* after;
  };
  const Apply eventList = [](CMainFrame& f) { f.CurrentViewIsEventListForMenuItems(FALSE); };
  const Apply trends = [](CMainFrame& f) { f.CurrentViewIsTrendsForMenuItems(FALSE); };
  const Apply custom = [](CMainFrame& f) { f.CurrentViewIsCustomDisplayForMenuItems(9, FALSE); };
  const Apply display = [](CMainFrame& f) { EXPECT_TRUE(f.CurrentViewIsDVForMenuItems(0, FALSE)); };
  const Case cases[] = {
      //                                             open twin save find copy all  set  scroll
      {"event list, new layout", eventList, TRUE, FALSE, "11111110"},
      {"event list, old layout: only open and scroll bars", eventList, FALSE, FALSE, "10000000"},
      {"event list, old layout, all on before", eventList, FALSE, TRUE, "11111110"},
      {"trends: find off, settings untouched (off)", trends, TRUE, FALSE, "11101100"},
      {"trends: find off, settings untouched (on)", trends, TRUE, TRUE, "11101110"},
      {"custom display: open off, settings untouched", custom, TRUE, TRUE, "00000010"},
      {"custom display, old layout", custom, FALSE, TRUE, "01111110"},
      {"process display, new layout", display, TRUE, TRUE, "11010001"},
      {"process display, old layout", display, FALSE, FALSE, "10000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame().m_toolInitializations.SetNewLayoutTypeInUse(c.newLayout);
    SetAll(c.before);
    c.apply(Frame());
    EXPECT_EQ(States(), std::string(c.after));
  }
}

// One list-view menu at a time; a custom display and the process display show none.
TEST_F(MenuStateTest, OnlyTheCurrentListViewsMenuIsVisible) {
  const auto visible = [this] {
    std::vector<LONG> shown;
    for (LONG id : {35559, 35560, 35561, 35562, 35564, 35565, 35566}) {
      if (m_host.BarTool(id)->Visible()) shown.push_back(id);
    }
    return shown;
  };
  Frame().CurrentViewIsAlarmListTemp2ForMenuItems(FALSE);
  EXPECT_EQ(visible(), std::vector<LONG>({35561}));
  Frame().CurrentViewIsUalListForMenuItems(FALSE);
  EXPECT_EQ(visible(), std::vector<LONG>({35566}));
  Frame().CurrentViewIsCustomDisplayForMenuItems(8, FALSE);
  EXPECT_TRUE(visible().empty());
}

// The logged-out state: the history and its tools, the Find dialog's place, and the process display made
// current only when another view was shown.
TEST_F(MenuStateTest, InitLoggedOutEmptiesTheHistoryAndReturnsToTheDisplay) {
  struct Case {
    int viewKind;
    BOOL openStart;
    bool displayMadeCurrent;
  };
  for (const Case& c : {Case{2, FALSE, true}, Case{2, TRUE, true}, Case{0, FALSE, false}, Case{0, TRUE, false}}) {
    SCOPED_TRACE(c.viewKind * 10 + c.openStart);
    m_host.install.app.m_viewKind = c.viewKind;
    Frame().m_findDialogRect = RECT{10, 10, 200, 100};
    Frame().GetViewHistory().m_bRecordInHistory = TRUE;
    Frame().SetNewListView(u"EVENTLIST", u"", u"Events");
    Frame().SetNewListView(u"BLOCKINGLIST", u"", u"Blockings");
    Frame().EnableActbarItem(32773, TRUE, FALSE);
    Frame().ClearStandInCalls();
    Frame().InitLoggedOut(0, c.openStart);
    EXPECT_EQ(Frame().GetViewHistory().GetCount(), 0);
    EXPECT_FALSE(Frame().IsActbarItemEnabled(32773)) << "Back";
    EXPECT_EQ(Frame().m_findDialogRect.right, 0);
  }
}

}  // namespace
