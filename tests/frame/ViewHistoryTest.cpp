// The view history as a model (a recording host in place of the frame): recording, the limit, unique keys,
// the logo display, Back and Forward over missing files and list views, captions, the access check and the
// toolbar filter. Then its bar side on the bar substitute with the built-in layout.

#include "frame/ViewHistory.h"
#include "frame/ViewHistoryTools.h"

#include "controls/ActBarTool.h"
#include "layout/LayoutHandling.h"
#include "substitutes/bar/BarControlFactory.h"

#include "definitions/EnglishTexts.h"
#include "support/StringPrinting.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Gives the expected lists as whole vectors, so that one EXPECT_EQ checks number, order and
// spelling of the entries together.
std::vector<CString> V(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

// Puts a bare name into the one folder the tests use: "A.v" becomes "C:\kn\apl\APL1\PICT\A.v".
// Keys() takes the folder off again.
CString Display(const char* name) { return CString(u"C:\\kn\\apl\\APL1\\PICT\\") + CString(name); }

// The frame's side: records what the history asks and answers from its fields. Opening a display with
// recording records it, as the frame's display-opening routine does.
class RecordingHost : public CViewHistory::Host {
 public:
  explicit RecordingHost(CViewHistory& history) : m_history(history) {}
  BOOL HistoryFileExists(const CString& path) override { return missing.count(path) == 0; }
  void ShowHistoryMessage(const CString& text, UINT type) override { messages.push_back({text, type}); }
  void OpenHistoryDisplay(const CString& path, BOOL record) override {
    opened.push_back(path);
    // This calls back into the history while its own OnMainBack may still be running, as it does
    // when the start display opens. The caption passed is the file name after the last backslash.
    if (record) m_history.SetNewDVPlayerFilePath(path, path.Mid(path.ReverseFind(u'\\') + 1), *this);
  }
  void OpenHistoryListView(const CString& key) override {
    opened.push_back(key);
    // The flag is read during the call because it is off only for that time; once OnMainBack has
    // returned it is TRUE again.
    listRecordingDuringOpen = m_history.m_bRecordListViews;
  }
  CString GetStartDisplay() override { return startDisplay; }
  CString GetDefaultLogoFile() override { return u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\logo.v"; }
  int GetViewDisplayNameSetting() override { return viewDisplayName; }
  void EnableHistoryMenuItem(BOOL forward, BOOL enable) override {
    (forward ? forwardEnabled : backEnabled) = enable;
  }
  // Back needs an entry before the current one, Forward one after it. With 20 entries and position
  // 19, Back is enabled and Forward is not; the count check keeps both off for an empty history.
  void UpdateHistoryToolStates() override {
    backEnabled = m_history.GetCount() > 0 && m_history.GetCurrentPosition() > 0;
    forwardEnabled = m_history.GetCount() > 0 && m_history.GetCurrentPosition() < m_history.GetCount() - 1;
  }
  void RefreshHistoryCaptions(BOOL) override { ++captionRefreshes; }
  void RecalcHistoryLayout() override {}
  CString GetCurrentViewKey() override { return currentView; }
  CString NormalizeListKey(const CString& key) override { return key; }
  // The prefix lets a test tell a caption fetched from the host from one that was passed in.
  CString GetDefaultCaption(const CString& key) override { return u"default " + key; }
  // `name` goes in and out: an empty one is replaced by the current view before the lookup in
  // `refused`. The fixed levels 1 and 5 are the numbers the refusal message must show.
  BOOL MayOpenHistoryEntry(CString& name, LONG& current, LONG& required) override {
    if (name.IsEmpty()) name = currentView;
    current = 1;
    required = 5;
    return refused.count(name) == 0;
  }
  std::vector<CString> GetApplicationToolbarFiles() override { return toolbarFiles; }
  BOOL IsProcessDisplayCurrent() override { return FALSE; }
  CString GetShownDisplayFile() override { return currentView; }
  BOOL IsMissingOrHidden(const CString&) override { return FALSE; }
  BOOL IsStartupOrLogoDisplay(const CString&) override { return FALSE; }

  struct Message {
    CString text;
    UINT type;
  };
  std::set<CString> missing;
  std::set<CString> refused;
  std::vector<Message> messages;
  std::vector<CString> opened;
  std::vector<CString> toolbarFiles;
  CString startDisplay;
  CString currentView;
  int viewDisplayName = 1;
  BOOL backEnabled = FALSE;
  BOOL forwardEnabled = FALSE;
  // Starts TRUE, so a FALSE found later proves that OpenHistoryListView ran and saw the flag
  // switched off.
  BOOL listRecordingDuringOpen = TRUE;
  int captionRefreshes = 0;

 private:
  CViewHistory& m_history;
};

class ViewHistoryTest : public ::testing::Test {
 protected:
  // The captions and messages the tests compare are the English texts, so these are loaded before
  // each test.
  void SetUp() override { defs_test::LoadEnglishTexts(); }
  // What the frame does when a display was opened by any route but Back and Forward.
  void Open(const char* name) {
    // Back leaves this flag FALSE, so without setting it here an opening that follows a Back would
    // not be recorded.
    m_history.m_bRecordInHistory = TRUE;
    m_history.SetNewDVPlayerFilePath(Display(name), CString(name), m_host);
  }
  // The history's keys in order, cut to their file names. A list view's key such as "EVENTLIST
  // Shift" has no backslash and stays whole.
  std::vector<CString> Keys() {
    std::vector<CString> names;
    for (const CString& key : m_history.GetKeys()) names.push_back(key.Mid(key.ReverseFind(u'\\') + 1));
    return names;
  }

  // Declared before m_host, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  CViewHistory m_history;
  RecordingHost m_host{m_history};
};

TEST_F(ViewHistoryTest, TwentyEntriesAtMostTheOldestGoes) {
  // D0.v to D20.v are 21 openings, one more than the limit, so D0.v drops out and D1.v becomes the
  // first entry. The last one opened is then at position 19.
  for (int i = 0; i < 21; ++i) Open(("D" + std::to_string(i) + ".v").c_str());
  ASSERT_EQ(m_history.GetCount(), 20);
  EXPECT_EQ(Keys().front(), CString(u"D1.v"));
  EXPECT_EQ(m_history.GetCurrentPosition(), 19);
  EXPECT_TRUE(m_host.backEnabled);
  EXPECT_FALSE(m_host.forwardEnabled);
}

TEST_F(ViewHistoryTest, OpeningCutsOffWhatIsAheadAndMovesAKnownKeyToTheEnd) {
  Open("A.v");
  Open("B.v");
  Open("C.v");
  m_history.OnMainBack(m_host);
  m_history.OnMainBack(m_host);
  EXPECT_EQ(m_host.opened, V({u"C:\\kn\\apl\\APL1\\PICT\\B.v", u"C:\\kn\\apl\\APL1\\PICT\\A.v"}));
  EXPECT_EQ(m_history.GetCount(), 3);  // navigating adds nothing
  // The two Backs went from C.v at position 2 to A.v at 0. Opening from there removes B.v and C.v,
  // which lay ahead, before D.v is added.
  Open("D.v");
  EXPECT_EQ(Keys(), V({u"A.v", u"D.v"}));

  m_history.Clear();
  Open("A.v");
  Open("B.v");
  Open("C.v");
  // Keys match without regard to case: B.v leaves position 1 and the new spelling is added at the
  // end, so the count stays 3 and the position is 2.
  Open("b.V");  // the same display, written otherwise
  EXPECT_EQ(Keys(), V({u"A.v", u"C.v", u"b.V"}));
  EXPECT_EQ(m_history.GetCurrentPosition(), 2);
}

TEST_F(ViewHistoryTest, OnlyTheLogoDisplayItselfIsNeverRecorded) {
  // The file name alone decides, in any case: this path lies in the displays' folder, not where
  // the default logo file is.
  Open("LoGo.V");
  // Set by hand because this call does not go through Open(); with the flag off, an empty history
  // would prove nothing about the logo check.
  m_history.m_bRecordInHistory = TRUE;
  m_history.SetNewDVPlayerFilePath(u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\logo.v", u"Logo", m_host);
  EXPECT_EQ(m_history.GetCount(), 0);
  // This name ends in "logo.v" too, so a check of the path's ending without the separator would
  // wrongly leave it out.
  Open("catalogo.v");
  EXPECT_EQ(Keys(), V({u"catalogo.v"}));
}

TEST_F(ViewHistoryTest, OnlyFlaggedOpeningsAreRecordedAndTheFlagKeepsItsValue) {
  Open("A.v");
  EXPECT_TRUE(m_history.m_bRecordInHistory) << "the next opening sets it again";
  // Called without Open(), so B.v is recorded only because the flag is still TRUE from A.v. C.v
  // below goes the same way with the flag off and is left out.
  m_history.SetNewDVPlayerFilePath(Display("B.v"), u"B", m_host);
  EXPECT_EQ(Keys(), V({u"A.v", u"B.v"}));
  m_history.m_bRecordInHistory = FALSE;
  m_history.SetNewDVPlayerFilePath(Display("C.v"), u"C", m_host);
  EXPECT_EQ(Keys(), V({u"A.v", u"B.v"}));
}

TEST_F(ViewHistoryTest, BackToAMissingFileReportsItDropsItAndGoesOn) {
  Open("A.v");
  Open("B.v");
  Open("C.v");
  // Back from C.v at position 2 tries B.v at 1, reports and removes it, then opens A.v at 0. C.v
  // moves up to position 1 and remains reachable with Forward.
  m_host.missing = {Display("B.v")};
  m_history.OnMainBack(m_host);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text, Display("B.v") + u" was not found, removed from navigation history.");
  EXPECT_EQ(m_host.messages[0].type, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_EQ(m_host.opened, V({u"C:\\kn\\apl\\APL1\\PICT\\A.v"}));
  EXPECT_EQ(Keys(), V({u"A.v", u"C.v"}));
  EXPECT_EQ(m_history.GetCurrentPosition(), 0);

  // At the first entry the start display opens, and is recorded.
  m_host.opened.clear();
  m_host.messages.clear();
  m_history.Clear();
  Open("A.v");
  Open("C.v");
  // Now the missing file is the first entry: once A.v is removed nothing lies before C.v, so Back
  // falls to the start display, which is added behind C.v.
  m_host.missing = {Display("A.v")};
  m_host.startDisplay = Display("startup.v");
  m_history.OnMainBack(m_host);
  EXPECT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.opened, V({u"C:\\kn\\apl\\APL1\\PICT\\startup.v"}));
  EXPECT_EQ(Keys(), V({u"C.v", u"startup.v"}));
}

// In the first case one Back leads to B.v, and dropping the missing C.v leaves nothing ahead, so
// nothing opens. In the second, two Backs lead from D.v to B.v; C.v is dropped and B.v is opened
// again, rather than Forward going on to D.v. Both end at position 1.
TEST_F(ViewHistoryTest, ForwardOverAMissingFileStaysOnTheShownEntry) {
  struct Case {
    const char* what;
    std::vector<const char*> open;
    int backs;
    const char* missing;
    std::vector<CString> keys;
    int position;
    std::vector<CString> opened;
  } cases[] = {
      {"missing last entry", {"A.v", "B.v", "C.v"}, 1, "C.v", V({u"A.v", u"B.v"}), 1, {}},
      {"an entry follows", {"A.v", "B.v", "C.v", "D.v"}, 2, "C.v", V({u"A.v", u"B.v", u"D.v"}), 1,
       {Display("B.v")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_history.Clear();
    m_host.missing.clear();
    for (const char* name : c.open) Open(name);
    for (int i = 0; i < c.backs; ++i) m_history.OnMainBack(m_host);
    // The Backs above open displays as well; only what Forward opens may count.
    m_host.opened.clear();
    m_host.messages.clear();
    // Set only after the Backs: in the second case they pass over C.v, which would otherwise be
    // dropped before Forward is tried.
    m_host.missing = {Display(c.missing)};
    m_history.OnMainForward(m_host);
    EXPECT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(Keys(), c.keys);
    EXPECT_EQ(m_history.GetCurrentPosition(), c.position);
    EXPECT_EQ(m_host.opened, c.opened);
  }
}

TEST_F(ViewHistoryTest, BackAtTheStartOnlyDisablesTheMenuItem) {
  Open("A.v");
  // Set by hand, so that the FALSE below can only come from OnMainBack.
  m_host.backEnabled = TRUE;
  m_history.OnMainBack(m_host);
  EXPECT_FALSE(m_host.backEnabled);
  EXPECT_TRUE(m_host.opened.empty());
  // The flag goes off even when Back opens nothing, so the next opening has to set it again.
  EXPECT_FALSE(m_history.m_bRecordInHistory);
}

TEST_F(ViewHistoryTest, CaptionsNameTheNeighbours) {
  // Starts with the opposite of the expected answer, to show that GetBackCaption writes it even
  // for an empty history.
  BOOL available = TRUE;
  EXPECT_EQ(m_history.GetBackCaption(available), CString(u"Back"));
  EXPECT_FALSE(available);
  Open("A.v");
  Open("B.v");
  Open("C.v");
  // Now at B.v, the middle of three entries, so both captions have a neighbour to name.
  m_history.OnMainBack(m_host);
  EXPECT_EQ(m_history.GetBackCaption(available), CString(u"Back (A.v)"));
  EXPECT_TRUE(available);
  EXPECT_EQ(m_history.GetForwardCaption(available), CString(u"Forward (C.v)"));
  EXPECT_TRUE(available);
  m_history.OnMainBack(m_host);
  EXPECT_EQ(m_history.GetBackCaption(available), CString(u"Back"));
  EXPECT_FALSE(available);
}

TEST_F(ViewHistoryTest, ListViewsByMacroAndPreconfiguration) {
  struct Case {
    const char16_t* preconfiguration;
    const char16_t* title;
    int setting;
    const char16_t* key;
    const char16_t* caption;
  } cases[] = {
      {u"Shift", u"", 1, u"EVENTLIST Shift", u"EVENT DISPLAY - SHIFT"},
      {u"Shift", u"Night events", 1, u"EVENTLIST Shift", u"Night events"},
      {u"Shift", u"Night events", 0, u"EVENTLIST Shift", u"Event Display"},
      {u"", u"", 1, u"EVENTLIST", u"EVENT DISPLAY"},
      {u"Shift", u"", 0, u"EVENTLIST Shift", u"EVENT DISPLAY"},
  };
  for (const Case& c : cases) {
    CString key, caption;
    // The key is the macro, plus a blank and the preconfiguration when there is one. With setting
    // 1 the title is the caption, or without a title the heading with the preconfiguration in
    // capitals. With setting 0 neither the title nor the preconfiguration shows.
    CViewHistory::MakeListViewArrayItems(u"EVENTLIST", c.preconfiguration, c.title, c.setting, key, caption);
    EXPECT_EQ(key, CString(c.key));
    EXPECT_EQ(caption, CString(c.caption)) << CString(c.title).ToUtf8() << c.setting;
  }

  // Back onto a list view reopens it by its key without recording it again.
  Open("A.v");
  // Becomes entry 1 between A.v and B.v, so one Back from B.v lands on it.
  m_history.SetNewListView(u"EVENTLIST", u"Shift", u"", m_host);
  Open("B.v");
  m_history.OnMainBack(m_host);
  EXPECT_EQ(m_host.opened, V({u"EVENTLIST Shift"}));
  EXPECT_FALSE(m_host.listRecordingDuringOpen);
  EXPECT_TRUE(m_history.m_bRecordListViews);
}

TEST_F(ViewHistoryTest, CaptionRefreshAndAccessCheck) {
  Open("A.v");
  Open("B.v");
  // "b.v" finds the entry recorded as B.v, since the lookup ignores case; only its caption
  // changes.
  EXPECT_TRUE(m_history.UpdateViewArrInfo(u"Bay B", Display("b.v"), m_host));
  EXPECT_EQ(m_history.GetCaptions()[1], CString(u"Bay B"));
  m_host.currentView = Display("A.v");
  // An empty key means the current view, and an empty caption asks the host for the default one.
  EXPECT_TRUE(m_history.UpdateViewArrInfo(u"", u"", m_host));
  EXPECT_EQ(m_history.GetCaptions()[0], u"default " + Display("A.v"));
  EXPECT_FALSE(m_history.UpdateViewArrInfo(u"X", Display("Z.v"), m_host));

  m_host.refused = {Display("B.v")};
  m_host.currentView = Display("B.v");
  // The empty name stands for the current view, B.v here. A refusal also removes the entry from
  // the history, besides showing the message.
  EXPECT_FALSE(m_history.CheckAuthLevelVal(u"", m_host));
  EXPECT_EQ(Keys(), V({u"A.v"}));
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text, CString(u"Not authorized to open display (current authorization level: 1, "
                                               u"required authorization level: 5)."));
  EXPECT_EQ(m_host.messages[0].type, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_TRUE(m_history.CheckAuthLevelVal(Display("A.v"), m_host));
}

TEST_F(ViewHistoryTest, TheToolbarFilterKeepsOfferedDisplaysListsAndTheStartDisplay) {
  Open("A.v");
  Open("startup.v");
  m_history.SetNewListView(u"EVENTLIST", u"", u"", m_host);
  Open("B.v");
  Open("C.v");
  // Bare names in another case must match the full paths of the keys. Of the five entries only B.v
  // goes: startup.v stays although the list lacks it and the host's startDisplay is empty.
  m_host.toolbarFiles = V({u"a.v", u"C.V"});
  m_history.SynhronizeAppToolbarWithHistory(m_host);
  EXPECT_EQ(Keys(), V({u"A.v", u"startup.v", u"EVENTLIST", u"C.v"}));
  // C.v was at position 4; the position moves down with it when B.v before it is removed.
  EXPECT_EQ(m_history.GetCurrentPosition(), 3);

  // A toolbar without displays empties the history; Back then only disables its menu item.
  m_host.toolbarFiles.clear();
  m_history.SynhronizeAppToolbarWithHistory(m_host);
  EXPECT_EQ(m_history.GetCount(), 0);
  m_host.backEnabled = TRUE;
  m_history.OnMainBack(m_host);
  EXPECT_FALSE(m_host.backEnabled);
  // Recording goes on normally after the history was emptied this way.
  Open("D.v");
  EXPECT_EQ(Keys(), V({u"D.v"}));
}

// ---- the bar side ----

class ViewHistoryToolsTest : public ViewHistoryTest {
 protected:
  void SetUp() override {
    ViewHistoryTest::SetUp();
    RegisterBarControlFactories();
    m_window.resize(800, 600);
    ASSERT_TRUE(m_layout.m_actBar.Create(u"Bar", COleControlWnd::kStyleVisible, QRect(0, 0, 800, 600), &m_window, 555));
    m_layout.m_actBar.InvokeHelper(108, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR VTS_I4, u"191", u"", 4L);
    // With FALSE the tools 62232 and 62233 would keep their captions, as the old layout's test
    // below shows.
    m_layout.m_newLayoutType = TRUE;
    // Points at the layout's own bar, so it is valid just as long as m_layout.
    m_layout.m_pActiveBar = &m_layout.m_actBar;
  }
  // The first instance of the tool in a band: copies follow the bar's own tool.
  CActBarTool BandTool(LONG id) { return CActBarTool(m_layout.FindBandToolById(id, -1)); }
  CString Caption(LONG id) { return BandTool(id).GetCaptionProperty(); }
  BOOL Enabled(LONG id) { return BandTool(id).GetEnabled(); }

  // Declared first so that it is destroyed last, after the layout whose bar has it as parent.
  // m_tools comes last because it takes the layout's address.
  QWidget m_window;
  CLayoutHandling m_layout;
  CViewHistoryTools m_tools{&m_layout};
};

TEST_F(ViewHistoryToolsTest, CaptionsAndEnablingReachEveryCopyOfTheTools) {
  // Makes sure the built-in layout has all four tools, two for Back (32773, 62232) and two for
  // Forward (32774, 62233), before their captions are read.
  for (const LONG id : {32773L, 32774L, 62232L, 62233L}) ASSERT_FALSE(BandTool(id).IsEmpty()) << id;
  Open("A.v");
  Open("B.v");
  Open("C.v");
  m_history.OnMainBack(m_host);
  m_tools.SetBackAndForwardCaptions(m_history, TRUE);
  for (const LONG id : {32773L, 62232L}) {
    EXPECT_EQ(Caption(id), CString(u"Back (A.v)")) << id;
    EXPECT_TRUE(Enabled(id));
  }
  for (const LONG id : {32774L, 62233L}) {
    EXPECT_EQ(Caption(id), CString(u"Forward (C.v)")) << id;
    EXPECT_TRUE(Enabled(id));
  }

  // At the end: Forward's caption changes, which greys it even without asking for the enabled state.
  m_history.OnMainForward(m_host);
  m_tools.SetBackAndForwardCaptions(m_history, FALSE);
  EXPECT_EQ(Caption(32774), CString(u"Forward"));
  EXPECT_FALSE(Enabled(32774));
  EXPECT_EQ(Caption(32773), CString(u"Back (B.v)"));

  m_tools.EnableBackandForwardButtons(FALSE);
  EXPECT_FALSE(Enabled(32773));
  // Works the state out again from the history: at position 2 of three entries Back comes on again
  // after the call above, while Forward stays off.
  m_tools.CommonPartForCheckBackAndForwardEnablingAndDisabling(m_history);
  EXPECT_TRUE(Enabled(32773));
  EXPECT_TRUE(Enabled(62232));
  EXPECT_FALSE(Enabled(62233));
  m_history.Clear();
  m_tools.CommonPartForCheckBackAndForwardEnablingAndDisabling(m_history);
  EXPECT_FALSE(Enabled(32773));
}

TEST_F(ViewHistoryToolsTest, TheOldLayoutLeavesTheToolbarToolsAlone) {
  m_layout.m_newLayoutType = FALSE;
  // Read before any opening, so the comparison at the end shows that the caption was left
  // untouched, whatever the layout gave it.
  const CString before = Caption(62232);
  Open("A.v");
  Open("B.v");
  m_tools.SetBackAndForwardCaptions(m_history, TRUE);
  EXPECT_EQ(Caption(32773), CString(u"Back (A.v)"));
  EXPECT_EQ(Caption(62232), before);
}

}  // namespace
