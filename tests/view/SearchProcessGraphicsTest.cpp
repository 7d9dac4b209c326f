// The Find dialog on a fixture display whose breakers are bound to signals with OPC item ids and which
// embeds a display that embeds another: the matching rules, the rows, zooming and highlighting a hit, the
// locate arguments, Enter, and the options with their writes bracketed by the owner's settings lock.

#include "view/SearchProcessGraphics.h"

#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVView.h"
#include "platform/com/Bstr.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/WinApi.h"
#include "substitutes/display/DisplayEngineFactories.h"

#include "definitions/DefsFixture.h"
#include "definitions/EnglishTexts.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

using defs_test::DefsFixture;

namespace {

// The path starts at the source tree, so the fixtures are found whatever the working directory is.
QString Fixture(const char* name) {
  return testenv::SourceFolder() + QStringLiteral("/tests/view/fixtures/find/") + QString::fromUtf8(name);
}

// The main frame's side of the dialog's messages: records them, answers the settings lock as told and zooms
// the view on a zoom request, as the frame does.
class FindOwner : public CWnd {
 public:
  // The dialog needs a real owner window, because its zoom, settings and move messages are sent to
  // that window.
  BOOL Make() { return Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case CSearchProcessGraphics::kZoomMessage:
        // The request arrives as a BSTR holding "x1,y1,x2,y2". It is copied before the same
        // pointer is handed on to the zoom call.
        zooms.push_back(CString(reinterpret_cast<BSTR>(wParam)));
        CSearchProcessGraphics::ZoomViewToRequestedRect(wParam);
        return 1;
      case CSearchProcessGraphics::kLockIniMessage:
        messages.push_back(message);
        // The answer decides whether the dialog may write its options: 0 refuses the lock, and the
        // default 1 grants it.
        return lockTaken;
      case CSearchProcessGraphics::kSyncTimeMessage:
        messages.push_back(message);
        // Both texts are joined with a bar so that one comparison checks the file and the section.
        // The copy must come before the two SysFreeString calls, since the receiver of this
        // message frees the strings.
        syncTime = CString(reinterpret_cast<BSTR>(wParam)) + u"|" + CString(reinterpret_cast<BSTR>(lParam));
        SysFreeString(reinterpret_cast<BSTR>(wParam));
        SysFreeString(reinterpret_cast<BSTR>(lParam));
        return 1;
      case CSearchProcessGraphics::kUnlockIniMessage:
      case CSearchProcessGraphics::kSyncIniMessage:
      case CSearchProcessGraphics::kMovedMessage:
        messages.push_back(message);
        return 1;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
  // Zooms are kept apart from the other messages, so a zoom never shows up in the sequence of
  // settings messages that the tests compare.
  std::vector<CString> zooms;
  std::vector<UINT> messages;
  CString syncTime;
  LRESULT lockTaken = 1;
};

// The process display view: zooms the display control it is given.
class PlayerView : public CCorvaneView {
 public:
  explicit PlayerView(CDVPlayer* player) : m_player(player) {}
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG) override {
    m_player->ZoomToArea(x1, y1, x2, y2, coordSystem);
  }

 private:
  // Not owned; the fixture declares the player before the view, so the player outlives it.
  CDVPlayer* m_player;
};

class SearchProcessGraphicsTest : public DefsFixture {
 protected:
  // The engine factories are registered before the control is created and loads its file. The
  // asserts stop a test early if the control, the display or the owner is not there, because
  // everything later builds on them. Setting the application's view links m_view to the zoom: the
  // owner's zoom call passes only the request text and no view.
  void SetUp() override {
    DefsFixture::SetUp();
    defs_test::LoadEnglishTexts();
    RegisterDisplayEngineFactories();
    m_display.resize(800, 600);
    ASSERT_TRUE(m_player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 800, 600), &m_display,
                                1001));
    m_player.SetViewFile(CString(Fixture("station.v")));
    ASSERT_FALSE(m_player.GetView().IsEmpty());
    m_app.view = &m_view;
    ASSERT_TRUE(m_owner.Make());
  }
  // The dialog goes before its owner. Messages still queued are then pumped while the fixture's
  // members exist, and only after that does the base fixture tear down. Tests that already
  // destroyed the dialog are covered by the handle check.
  void TearDown() override {
    if (m_find.GetSafeHwnd()) m_find.DestroyWindow();
    m_owner.DestroyWindow();
    platform::ui::PumpMessages();
    DefsFixture::TearDown();
  }
  CString GlobalIni() { return m_layout.GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName(); }

  // What the frame's ShowTheLocateDialog does, with the Find command's arguments unless given.
  void Open(const CString& name = CString(), const CString& ln = CString(), const CString& ix = CString(),
            int matchAll = 0, int zoomLevel = -1, int rowPreference = -1, int projectRight = 1) {
    // The same dialog object is reused, so a test can call Open again after changing a setting or
    // an argument and see the dialog built anew.
    if (m_find.GetSafeHwnd()) m_find.DestroyWindow();
    ASSERT_TRUE(m_find.Create(CSearchProcessGraphics::IDD, &m_owner));
    m_find.SetDisplayControl(&m_player);
    m_find.SetSettings(&m_layout.GetIniFileHandling(), &m_ini, GlobalIni(), AppIni(), UserIni());
    m_find.SetLocateArguments(projectRight, 0, 0, name, ln, ix, zoomLevel, rowPreference, matchAll, 1);
    // This comes after the display, the settings and the locate arguments are set, because it uses
    // them: with a name given, the search already runs here.
    m_find.InitLocateState();
    m_find.ShowWindow(SW_SHOW);
  }
  void Type(int id, const char16_t* text) { m_find.SetDlgItemText(id, text); }
  // Works on the Find dialog and on its options dialog alike. QAbstractButton::click does nothing
  // on a disabled button, so a test cannot press what a user could not press, and the order of
  // clicks matters where one of them disables others.
  void Click(CWnd& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  // A search as the user starts it.
  void Find(const char16_t* name, const char16_t* ln, const char16_t* ix, bool matchAll) {
    // All three edits are written each time, also with empty text, so nothing typed for an earlier
    // search takes part in this one.
    Type(1023, name);
    Type(1109, ln);
    Type(1115, ix);
    // Here 1062 means match all and 1061 match any. The options dialog uses the same two ids for
    // its choice of row, so an id only has a meaning together with its dialog.
    Click(m_find, matchAll ? 1062 : 1061);
    Click(m_find, 1108);
  }
  CListBox& Results() { return *static_cast<CListBox*>(m_find.GetDlgItem(1111)); }
  // The rows come in list order, so an index into the result is also the index for SetCurSel.
  std::vector<CString> Rows() {
    std::vector<CString> rows;
    for (int i = 0; i < Results().GetCount(); ++i) {
      CString row;
      Results().GetText(i, row);
      rows.push_back(row);
    }
    return rows;
  }
  CComboBox& ZoomList() { return *static_cast<CComboBox*>(m_find.GetDlgItem(1012)); }
  CString ZoomShown() {
    CString text;
    // Without a selection GetCurSel is negative and must not be used as an index; the result is
    // then an empty text.
    if (ZoomList().GetCurSel() >= 0) ZoomList().GetLBText(ZoomList().GetCurSel(), text);
    return text;
  }
  void ChooseZoom(const char16_t* level) {
    // Starting at -1 searches the list from its top, and the whole text must match. SetCurSel
    // sends no CBN_SELCHANGE, so a test that wants the dialog to react to the new level sends that
    // message itself.
    ZoomList().SetCurSel(ZoomList().FindStringExact(-1, level));
  }
  BOOL Enabled(int id) { return m_find.GetDlgItem(id)->IsWindowEnabled(); }
  // Counts the objects of the loaded display. A highlight is an additional object in it, so tests
  // see one appear or go by comparing this count with the one taken before.
  LONG ObjectCount() {
    CDVView view = m_player.GetView();
    return CDVObjects(view.GetDispatchProperty5()).GetLongProperty1();
  }

  // The order of these members matters. The control lives in m_display, the view points to the
  // control and the dialog to its owner, so each is declared after what it refers to and is
  // destroyed before it.
  QWidget m_display;
  CDVPlayer m_player;
  PlayerView m_view{&m_player};
  FindOwner m_owner;
  CSearchProcessGraphics m_find{&m_owner};
};

// Each text is tried with both matchers. For p\sta1\bay1_cb\1 the logical name is looked for
// inside bay1_cb, the segment between the last two backslashes, while the index must equal 1, the
// segment after the last one. Hence "bay1" matches only as a logical name, and "1" matches as
// both. An empty text matches neither.
TEST(FindMatching, LogicalNameAndIndexAreSegmentsOfTheOpcItemId) {
  struct Case {
    const char16_t* id;
    const char16_t* text;
    BOOL ln, ix;
  } cases[] = {
      {u"p\\sta1\\bay1_cb\\1", u"bay1", TRUE, FALSE},
      {u"p\\sta1\\bay1_cb\\1", u"1", TRUE, TRUE},       // "bay1_cb" holds a 1 as well
      {u"p\\sta1\\bay2_cb\\12", u"1", FALSE, FALSE},    // the index must be equal, not contain
      {u"p\\sta1\\bay2_cb\\12", u"12", FALSE, TRUE},
      {u"P\\STA1\\BAY1_CB\\X7", u"x7", FALSE, TRUE},    // the id is lower-cased, the typed index is not
      {u"P\\STA1\\BAY1_CB\\X7", u"X7", FALSE, FALSE},
      {u"P\\STA1\\BAY1_CB\\1", u"bay1", TRUE, FALSE},   // LN ignores case both ways
      {u"sta1", u"sta1", FALSE, FALSE},                 // no backslash: nothing
      {u"BAY1\\1", u"bay1", FALSE, FALSE},              // one backslash: no LN segment
      {u"BAY1\\1", u"1", FALSE, TRUE},
      {u"", u"1", FALSE, FALSE},
      {u"p\\a\\b\\1", u"", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.id).ToUtf8() + " / " + CString(c.text).ToUtf8());
    EXPECT_EQ(CSearchProcessGraphics::MatchLogicalName(c.id, c.text), c.ln);
    EXPECT_EQ(CSearchProcessGraphics::MatchIndex(c.id, c.text), c.ix);
  }
}

// The rows fit a base margin divided by the factor. The base is 4000 below size 100, 5000 from 100
// to 499 and 6384 from 500 to 1999, so 500 at factor 3 gives 6384 / 3 = 2128 and 1999 at factor 4
// gives 1596. Sizes 2000 and 4000 give five times the size: 10000 / 5 = 2000 and 20000 / 1. A
// negative size counts by its magnitude, and factor 0 yields 0 instead of a division.
TEST(FindMatching, ZoomMarginsFollowTheSizeClasses) {
  struct Case {
    LONG size;
    int factor;
    LONG margin;
  } cases[] = {{50, 1, 4000},  {99, 1, 4000},  {100, 1, 5000}, {300, 1, 5000}, {499, 2, 2500}, {500, 3, 2128},
               {1999, 4, 1596}, {2000, 5, 2000}, {4000, 1, 20000}, {-300, 1, 5000}, {300, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSearchProcessGraphics::ZoomMargin(c.size, c.factor), c.margin) << c.size << " " << c.factor;
  }
}

TEST_F(SearchProcessGraphicsTest, FindsByNameLogicalNameAndIndexAcrossEmbeddedDisplays) {
  struct Case {
    const char* what;
    const char16_t* name;
    const char16_t* ln;
    const char16_t* ix;
    bool matchAll;
    std::vector<CString> rows;  // short rows, with OPC item id, without coordinates
  } cases[] = {
      {"stars at both ends: substring", u"*reak*", u"", u"", false,
       {u"Breaker, breaker, P\\STA1\\BAY1_CB\\1", u"Breaker, breaker, P\\STA1\\BAY2_CB\\12",
        u"Breaker, breaker, P\\STA2\\BAY3_CB\\7", u"BreakerLabel"}},
      {"name ignores case", u"DISCONN", u"", u"", false, {u"Disconnector, breaker, P\\STA1\\bay1_ds\\1"}},
      {"index alone: the last segment equals it", u"", u"", u"1", false,
       {u"Breaker, breaker, P\\STA1\\BAY1_CB\\1", u"Disconnector, breaker, P\\STA1\\bay1_ds\\1"}},
      {"index 12", u"", u"", u"12", false, {u"Breaker, breaker, P\\STA1\\BAY2_CB\\12"}},
      {"logical name inside embedded displays", u"", u"bay3", u"", false,
       {u"Breaker, breaker, P\\STA2\\BAY3_CB\\7", u"Gauge, breaker, P\\STA2\\BAY3_U\\2"}},
      {"match any: name or logical name", u"gauge", u"bay2", u"", false,
       {u"Breaker, breaker, P\\STA1\\BAY2_CB\\12", u"Gauge, breaker, P\\STA2\\BAY3_U\\2"}},
      {"match all: a non-subdrawing is a hit by its name", u"breaker", u"bay1", u"", true,
       {u"Breaker, breaker, P\\STA1\\BAY1_CB\\1", u"BreakerLabel"}},
      {"match all: logical name and index together", u"", u"bay1", u"1", true,
       {u"Breaker, breaker, P\\STA1\\BAY1_CB\\1", u"Disconnector, breaker, P\\STA1\\bay1_ds\\1"}},
      {"an id without backslashes matches nothing", u"", u"loose", u"", false, {}},
      {"nothing", u"nosuchobject", u"", u"", false, {}},
  };
  // Written before Open, because the dialog takes its options from the settings while it is being
  // opened. Without coordinates the expected rows stay short.
  Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResWithCoords", u"0");
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one open dialog, so every search must replace the rows of the one before.
    // The two cases without hits come last, after searches that filled the list, and so also check
    // that the list and the show button are disabled again.
    Find(c.name, c.ln, c.ix, c.matchAll);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(m_find.WasFound(), !c.rows.empty());
    EXPECT_EQ(Enabled(1111), !c.rows.empty());
    EXPECT_EQ(Enabled(1114), !c.rows.empty());
  }
  CString caption;
  m_find.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"Skylet - Find"));
}

TEST_F(SearchProcessGraphicsTest, EachRowZoomsToItsOwnHitEvenWhenNamesAndFilesAreEqual) {
  // Rows of two breakers of the same name and file, sorted by their coordinates; sorted by their OPC item
  // ids they would come the other way round.
  Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResWithOPCItemID", u"0");
  // With automatic selection off, the row shown is only the one the loop below selects.
  Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResAutoSelRow", u"0");
  Open();
  // Max adds no margin around the hit, so the requested rectangle can be compared directly with
  // the coordinates in the row.
  ChooseZoom(u"Max");
  Find(u"", u"_cb", u"", false);
  const std::vector<CString> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  // Only a copy is sorted, as the check does not depend on the list's own order. The loop below
  // needs the unsorted rows, whose indexes are those of the list. The sorting is by text, which
  // puts "(-1150" before "(-4150" and both before "(3850".
  std::vector<CString> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<CString>{u"Breaker, breaker, (-1150,-3150,-850,-2850)",
                                          u"Breaker, breaker, (-4150,1850,-3850,2150)",
                                          u"Breaker, breaker, (3850,1850,4150,2150)"}));
  for (int row = 0; row < 3; ++row) {
    Results().SetCurSel(row);
    Click(m_find, 1114);
    // Cuts the row after its opening bracket, which leaves "x1,y1,x2,y2)". The owner's zoom text
    // has no closing bracket, so one is added for the comparison.
    const CString shown = rows[row].Mid(rows[row].Find(u'(') + 1);
    EXPECT_EQ(m_owner.zooms.back() + u")", shown) << rows[row].ToUtf8();
  }
}

TEST_F(SearchProcessGraphicsTest, ShowingAHitHighlightsItAndZoomsWithTheLevelsMargins) {
  Open();
  // Taken before the first search, as the base for all later highlight checks.
  const LONG before = ObjectCount();
  ChooseZoom(u"1");
  // Only one breaker has an index equal to 12, so the hit under test is certain to be row 0.
  Find(u"", u"", u"12", false);
  ASSERT_EQ(m_find.GetResults().size(), 1u);
  const SearchResultItem& hit = m_find.GetResults()[0];
  EXPECT_EQ(hit.opcItemId, CString(u"P\\STA1\\BAY2_CB\\12"));
  EXPECT_EQ(hit.file, CString(u"breaker.sd"));
  EXPECT_EQ(hit.x2 - hit.x1, 300);
  EXPECT_EQ(Results().GetCurSel(), 0);   // auto-selected, not yet shown
  EXPECT_TRUE(m_owner.zooms.empty());
  Click(m_find, 1114);
  ASSERT_EQ(m_owner.zooms.size(), 1u);
  // A 300-unit object at level 1 gets 100 x 50 = 5000 on each side.
  EXPECT_EQ(m_owner.zooms[0], CString::Formatted(u"%ld,%ld,%ld,%ld", hit.x1 - 5000, hit.y1 - 5000, hit.x2 + 5000,
                                                 hit.y2 + 5000));
  // Showing the hit added exactly one object, its highlight.
  EXPECT_EQ(ObjectCount(), before + 1);

  // Another level shows the row again; the earlier highlight goes.
  ChooseZoom(u"Max");
  // Stands for the user picking the level. The selected row is zoomed to again, this time with the
  // bare rectangle of the hit.
  m_find.SendMessage(WM_COMMAND, MAKEWPARAM(1012, CBN_SELCHANGE), 0);
  EXPECT_EQ(m_owner.zooms.back(), CString::Formatted(u"%ld,%ld,%ld,%ld", hit.x1, hit.y1, hit.x2, hit.y2));
  // Still one more than at the start: had the first highlight stayed, the count would be two more.
  EXPECT_EQ(ObjectCount(), before + 1);

  // A picture of the hits: the display beside the dialog.
  Find(u"breaker", u"", u"", false);
  Results().SetCurSel(1);
  ChooseZoom(u"1");
  Click(m_find, 1114);
  // Lets the pending repaints run, so that the grabbed pictures show the new zoom and highlight.
  QApplication::processEvents();
  const QPixmap display = m_display.grab();
  const QPixmap dialog = m_find.GetWidget()->grab();
  QImage picture(display.width() + dialog.width() + 8, std::max(display.height(), dialog.height()),
                 QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, display);
  painter.drawPixmap(display.width() + 8, 0, dialog);
  // The painter is finished before the image it draws on is saved.
  painter.end();
  EXPECT_TRUE(picture.save(testenv::OutputFolder() + "/dlg-227-find.png", "PNG"));

  Click(m_find, IDOK);
  // Closing the dialog must take the highlight out of the display again.
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(SearchProcessGraphicsTest, LocateArgumentsSearchAtOnceAndPreferTheFirstRow) {
  // This sets the choice of row to the last one, against which the row preference of the first
  // Open has to win.
  Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResSelFirstRow", u"0");
  // The arguments after the three texts are match any, zoom level 2 and row preference 1.
  Open(u"breaker", u"", u"", 0, 2, 1);
  CString text;
  m_find.GetDlgItemText(1023, text);
  EXPECT_EQ(text, CString(u"breaker"));
  EXPECT_EQ(ZoomShown(), CString(u"2"));
  // The name finds the three breakers and BreakerLabel, since the typed text need not be the whole
  // name.
  ASSERT_EQ(Results().GetCount(), 4);
  EXPECT_EQ(Results().GetCurSel(), 0);   // the row preference wins over "last"
  EXPECT_EQ(m_owner.zooms.size(), 1u);   // and shows the row

  // Without a row preference the option chooses the last row and nothing is shown.
  m_owner.zooms.clear();
  Open(u"breaker", u"", u"", 0, -1, 0);
  // Row 3 is the last of the four hits. Preference 0 leaves the choice to the option, and the row
  // is selected without a zoom.
  EXPECT_EQ(Results().GetCurSel(), 3);
  EXPECT_TRUE(m_owner.zooms.empty());
  // The zoom that was held back can be asked for later with this call.
  m_find.ShowFirstOrLastResult(TRUE);
  EXPECT_EQ(m_owner.zooms.size(), 1u);

  // The Find command: nothing to search, so nothing to press; typing enables Find.
  Open(CString(), CString(), CString(), 0, -1, -1, 0);
  // With no text there is nothing to find and no hit to show. The Configure button, 1041, is off
  // for another reason: the project right was passed as 0.
  for (const int id : {1108, 1061, 1062, 1111, 1012, 1114, 1041}) EXPECT_FALSE(Enabled(id)) << id;
  Type(1115, u"7");
  EXPECT_TRUE(Enabled(1108));
  // This button takes back what was typed, so Find returns to its disabled state.
  Click(m_find, 1113);
  EXPECT_FALSE(Enabled(1108));
}

TEST_F(SearchProcessGraphicsTest, EnterSearchesFromTheEditsAndNeverCloses) {
  Open();
  Type(1115, u"12");
  // The message is built by hand and given straight to PreTranslateMessage, which decides by hwnd
  // which control Enter was pressed in. TRUE means the key was consumed and does not go on to the
  // dialog's default handling.
  MSG enter{};
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  enter.hwnd = m_find.GetDlgItem(1115)->GetSafeHwnd();
  EXPECT_TRUE(m_find.PreTranslateMessage(&enter));
  EXPECT_EQ(Results().GetCount(), 1);
  enter.hwnd = m_find.GetDlgItem(IDOK)->GetSafeHwnd();
  // Index 1 would find two objects, P\STA1\BAY1_CB\1 and P\STA1\bay1_ds\1. The count staying at 1
  // therefore proves that Enter on the OK button started no search, and the dialog being visible
  // that it did not close it either.
  Type(1115, u"1");
  EXPECT_TRUE(m_find.PreTranslateMessage(&enter));
  EXPECT_EQ(Results().GetCount(), 1);
  EXPECT_TRUE(m_find.IsWindowVisible());
}

TEST_F(SearchProcessGraphicsTest, WithoutADisplayNothingIsFound) {
  // This control never gets a view file, so it has no display to search.
  CDVPlayer empty;
  ASSERT_TRUE(empty.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &m_display, 1002));
  Open();
  // Has to follow Open, which sets the fixture's loaded control.
  m_find.SetDisplayControl(&empty);
  Find(u"breaker", u"", u"", false);
  EXPECT_FALSE(m_find.WasFound());
  EXPECT_FALSE(Enabled(1111));
}

TEST_F(SearchProcessGraphicsTest, OptionsFromTheSettingsShapeTheDialog) {
  struct Case {
    const char16_t* zoomLevel;
    const char16_t* shown;
  } cases[] = {{u"7", u"3"}, {u"101", u"Max"}, {u"5", u"5"}, {u"1234567890", u"3"}};
  // Each value needs a new Open to be read. 5 is taken as it is and 101 stands for Max, while 7
  // and the ten-digit number are not valid levels and fall back to 3.
  for (const Case& c : cases) {
    Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ZoomLevel", c.zoomLevel);
    Open();
    EXPECT_EQ(ZoomShown(), CString(c.shown)) << CString(c.zoomLevel).ToUtf8();
  }
  Write(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResWithCoords", u"yes");  // not a switch: the default stays
  Open();
  // "yes" was ignored and the default 1 kept, although the key is present in the file.
  EXPECT_EQ(m_find.GetOptions().withCoords, 1);
  EXPECT_TRUE(Enabled(1041));
  Open(CString(), CString(), CString(), 0, -1, -1, 0);
  // The settings are the same as for the Open before; only the missing project right disables
  // Configure.
  EXPECT_FALSE(Enabled(1041));
}

class ConfigureTest : public SearchProcessGraphicsTest {
 protected:
  // Presses Configure; `inOptions` acts on the open options dialog and must end it.
  void Configure(const std::function<void(CCustomizeSearchPGDlg&)>& inOptions) {
    // The click below does not return until the options dialog has ended, so the callback is
    // queued first. It is captured by copy because it runs later, from the event loop of that
    // dialog.
    QTimer::singleShot(0, [this, inOptions] { inOptions(m_find.GetCustomizeDialog()); });
    Click(m_find, 1041);
  }
  // The settings messages (moves of the dialog left out).
  std::vector<UINT> Writes() const {
    std::vector<UINT> out;
    for (const UINT m : m_owner.messages) {
      if (m != CSearchProcessGraphics::kMovedMessage) out.push_back(m);
    }
    // The order of arrival is kept, so tests can compare the whole sequence and not just which
    // messages came.
    return out;
  }
};

TEST_F(ConfigureTest, OnlyChangedOptionsAreWrittenBetweenLockAndUnlock) {
  Open();
  Configure([this](CCustomizeSearchPGDlg& options) {
    auto* zoom = static_cast<CComboBox*>(options.GetDlgItem(1012));
    // The levels 1 to 5 and Max.
    EXPECT_EQ(zoom->GetCount(), 6);
    zoom->SetCurSel(zoom->FindStringExact(-1, u"Max"));
    options.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-250-findoptions.png", "PNG");
    Click(options, IDOK);
  });
  // Max is stored as a number, the same 101 that the dialog reads back as Max.
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"ZoomLevel"), CString(u"101"));
  // Only the zoom level was changed, so no other key may turn up in the file, not even with its
  // default value.
  for (const char16_t* key : {u"RemDlgPlace", u"ResWithCoords", u"ResWithOPCItemID", u"ResAutoSelRow",
                              u"ResSelFirstRow", u"ResAutoZoom"}) {
    EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", key), CString(u"<missing>")) << CString(key).ToUtf8();
  }
  // The two sync messages come after the unlock, so the lock is already given back when the owner
  // is told about the changed file.
  EXPECT_EQ(Writes(), (std::vector<UINT>{CSearchProcessGraphics::kLockIniMessage,
                                         CSearchProcessGraphics::kUnlockIniMessage,
                                         CSearchProcessGraphics::kSyncTimeMessage,
                                         CSearchProcessGraphics::kSyncIniMessage}));
  // The sync names the file and the section that were written.
  EXPECT_EQ(m_owner.syncTime, GlobalIni() + u"|CUSTOMSEARCHDLG");
}

TEST_F(ConfigureTest, UncheckingAutoSelectGreysTheRowChoicesButTheyAreStillSaved) {
  Open();
  Configure([this](CCustomizeSearchPGDlg& options) {
    EXPECT_TRUE(options.GetDlgItem(1062)->IsWindowEnabled());
    // The two row choices must be clicked while automatic selection is still on. Once 1106 is off
    // they are disabled, and a click on them would do nothing.
    Click(options, 1107);   // zoom automatically
    Click(options, 1061);   // last
    Click(options, 1106);   // auto-select off
    for (const int id : {1062, 1061, 1107}) EXPECT_FALSE(options.GetDlgItem(id)->IsWindowEnabled()) << id;
    Click(options, IDOK);
  });
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResAutoSelRow"), CString(u"0"));
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResSelFirstRow"), CString(u"0"));
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"ResAutoZoom"), CString(u"1"));
}

TEST_F(ConfigureTest, WithoutTheSettingsLockOrWithCancelNothingIsWritten) {
  Open();
  m_owner.lockTaken = 0;
  // 1134 is the check box behind RemDlgPlace, and each click toggles it.
  Configure([this](CCustomizeSearchPGDlg& options) {
    Click(options, 1134);
    Click(options, IDOK);
  });
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"RemDlgPlace"), CString(u"<missing>"));
  // The refused request is the only message: a lock that was not obtained is not released, and
  // without a write there is nothing to sync.
  EXPECT_EQ(Writes(), (std::vector<UINT>{CSearchProcessGraphics::kLockIniMessage}));
  EXPECT_EQ(m_find.GetOptions().remDlgPlace, 0);   // the options still say what the files hold

  // With the lock back, the same change is written now.
  m_owner.lockTaken = 1;
  m_owner.messages.clear();
  Configure([this](CCustomizeSearchPGDlg& options) {
    Click(options, 1134);
    Click(options, IDOK);
  });
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"RemDlgPlace"), CString(u"1"));

  m_owner.messages.clear();
  Configure([this](CCustomizeSearchPGDlg& options) {
    // The box is checked by now, so this click clears it. If Cancel saved anything, the file would
    // hold 0 instead of 1.
    Click(options, 1134);
    Click(options, IDCANCEL);
  });
  EXPECT_EQ(Read(GlobalIni(), u"CUSTOMSEARCHDLG", u"RemDlgPlace"), CString(u"1"));
  // Cancel does not even ask for the lock.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SearchProcessGraphicsTest, MovingTheDialogTellsTheOwnerAndItsMessageDestroysIt) {
  Open();
  // Opening the dialog can already have sent messages; they are dropped so that what follows comes
  // from the move.
  m_owner.messages.clear();
  m_find.GetWidget()->move(m_find.GetWidget()->pos() + QPoint(30, 20));
  QApplication::processEvents();
  EXPECT_FALSE(m_owner.messages.empty());
  // EXPECT_FALSE lets the test go on after a failure, and back() on an empty vector is undefined.
  if (!m_owner.messages.empty()) {
    EXPECT_EQ(m_owner.messages.back(), CSearchProcessGraphics::kMovedMessage);
  }
  m_find.SendMessage(CSearchProcessGraphics::kDestroyMessage, 0, 0);
  // The handle is cleared with the window, which is also what lets TearDown skip its own
  // DestroyWindow.
  EXPECT_EQ(m_find.GetSafeHwnd(), nullptr);
}

}  // namespace
