// The built-in default layout ("LAYOUT" 191) as the bar host writes and loads it: its bands, tools, flags,
// shortcut keys and the layout's own entries, and, localized in English, a readable caption and tooltip
// on every band and tool and no empty menu. Saves a picture of a frame with it (DefaultLayout.png).

#include "commandbar/ActBarHelper.h"

#include "foundation/NLSResourceLoader.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include "BarTestSupport.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using bartest::BarHost;

// The path lies on the host's scratch drive C: and has to be set in the helper before
// LoadDefaultLayout() is called.
constexpr const char16_t* kDefault = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

// Each test loads the layout anew. That matters because Localize() overwrites captions and
// tooltips in the loaded objects, while other tests read them as the layout stores them.
class DefaultLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    Helper().m_sDefaultLayoutFile = kDefault;
    ASSERT_TRUE(Helper().LoadDefaultLayout()) << "written from the built-in layout, then loaded";
  }
  CActBarHelper& Helper() { return m_host.helper; }
  // Goes past the dispatch drivers to the control object itself, so tests can read its collections
  // directly. The cast relies on the bar being a CActiveBarControl, and its result is dereferenced
  // without a check.
  CActiveBarControl& Bar() {
    return *dynamic_cast<CActiveBarControl*>(Helper().GetActBarPtr()->GetControlDispatch());
  }
  // Child bands are not entered; the first test checks that this layout has none. The order, band
  // by band, is also the order in which the bar's own collection is compared.
  std::vector<CBarTool*> BandTools() {
    std::vector<CBarTool*> tools;
    for (CBarBand* band : Bar().Bands()->Items())
      for (CBarTool* tool : band->Tools()->Items()) tools.push_back(tool);
    return tools;
  }
  CBarBand* BandOf(const CString& name) { return Bar().Bands()->FindByName(name); }
  // Turns every caption and tooltip that is a string id into its English text.
  void Localize() {
    auto localize = [](CBarPropertyObject* object, DISPID member) {
      const CString value = object->Get(member).ToString();
      // SpanIncluding() returns the leading run of digits, so it equals the value only when there
      // is nothing but digits: "123" is looked up, "12a" is left alone. The empty string would
      // pass that comparison and become id 0, hence the separate check.
      if (value.IsEmpty() || value.SpanIncluding(u"0123456789") != value) return;
      const CString text = CNLSResourceLoader::LoadLocalizedString(static_cast<UINT>(value.qstr().toUInt()));
      // An id without a text stays in place, so the readability test later finds it as a string of
      // digits.
      if (text != u"<TEXT NOT FOUND>") object->Set(member, COleVariant(text));
    };
    for (CBarBand* band : Bar().Bands()->Items()) {
      localize(band, DISPID_CAPTION);
      // Only the instances in the bands are translated; the bar's own tools keep their ids as
      // text.
      for (CBarTool* tool : band->Tools()->Items()) {
        localize(tool, DISPID_CAPTION);
        localize(tool, 22);
      }
    }
  }
  BarHost m_host;
};

TEST_F(DefaultLayoutTest, BandsToolsAndMarksAreCountedAsTheLayoutDefinesThem) {
  // The counts per type add up to the band total: 18 + 1 + 38 + 1 = 58.
  std::map<LONG, int> bandTypes;
  for (CBarBand* band : Bar().Bands()->Items()) {
    ++bandTypes[band->Type()];
    EXPECT_EQ(band->ChildBands()->Count(), 0) << band->Name().qstr().toStdString();
  }
  EXPECT_EQ(Bar().Bands()->Count(), 58);
  EXPECT_EQ(bandTypes, (std::map<LONG, int>{{0, 18}, {1, 1}, {2, 38}, {3, 1}}));

  const std::vector<CBarTool*> tools = BandTools();
  // These sizes must be asserted before the loop, since it reads both collections with one index
  // and a shorter one would be overrun.
  ASSERT_EQ(tools.size(), 401u);
  ASSERT_EQ(Bar().Tools()->Count(), 401);
  std::set<LONG> ids;
  int separators = 0;
  int productIcons = 0;
  std::map<CString, CString> shortcuts;
  for (size_t i = 0; i < tools.size(); ++i) {
    CBarTool* tool = tools[i];
    const CBarTool* barTool = Bar().Tools()->Items()[i];
    EXPECT_EQ(barTool->Id(), tool->Id()) << "the bar's collection holds the same tools in the same order";
    EXPECT_NE(barTool, tool) << "one instance per collection";
    // The set drops duplicates, so its final size equals the number of tools only if no id occurs
    // twice. This includes the separators, each of which needs an id of its own.
    ids.insert(tool->Id());
    if (tool->ControlType() == 5) {
      ++separators;
      EXPECT_EQ(tool->Name(), CString(u"miSeparator"));
      // The range holds 64 ids, of which the 47 separators use a part.
      EXPECT_TRUE(tool->Id() >= 47000 && tool->Id() <= 47063);
      EXPECT_TRUE(tool->Caption().IsEmpty() && tool->ToolTip().IsEmpty());
    }
    // Counts tools whose icon information is PROD_ICON, as in the text "TMS:1;ICO:PROD_ICON;" of
    // tool 32823.
    if (Helper().GetIconToolInfo(tool) == u"PROD_ICON") ++productIcons;
    // Keyed by name, so the menu and toolbar versions of a command appear separately, such as
    // miFileOpen and tbFileOpen. Comparing whole maps also catches a shortcut on a tool that
    // should have none.
    if (!tool->Shortcut().IsEmpty()) shortcuts[tool->Name()] = tool->Shortcut();
  }
  EXPECT_EQ(ids.size(), 401u) << "no two tools share an id";
  EXPECT_EQ(separators, 47);
  EXPECT_EQ(productIcons, 247);
  const std::map<CString, CString> expected = {
      {u"miMNewWindow", u"Ctrl+N"},     {u"miFileOpen", u"Ctrl+O"},         {u"tbFileOpen", u"Ctrl+O"},
      {u"miMSave", u"Ctrl+S"},          {u"tbMSave", u"Ctrl+S"},            {u"miMPrint", u"Ctrl+P"},
      {u"tbMPrint", u"Ctrl+P"},         {u"miMSelectAll", u"Ctrl+A"},       {u"miMCopyToClipboard", u"Ctrl+C"},
      {u"tbMCopyToClipboard", u"Ctrl+C"}, {u"miMFind", u"Ctrl+F"},          {u"tbMFind", u"Ctrl+F"},
      {u"miMExit", u"Ctrl+Q"},          {u"miVFullScreen", u"Ctrl+H"},      {u"miHHelpContents", u"F1"},
      {u"tbHHelpContents", u"F1"},      {u"miVNormalSize", u"Ctrl+0"},      {u"tbVNormalSize", u"Ctrl+0"},
      {u"miVZoomIn", u"Ctrl+Num++"},    {u"tbVZoomIn", u"Ctrl+Num++"},      {u"miVZoomOut", u"Ctrl+Num+-"},
      {u"tbVZoomOut", u"Ctrl+Num+-"}};
  EXPECT_EQ(shortcuts, expected);
}

TEST_F(DefaultLayoutTest, FlagsListTheEighteenToolbarsInOrderAndMarkTheSpecialBands) {
  std::vector<CString> listed;
  // The driver is attached with FALSE and the loop releases nothing, so the returned band pointers
  // are treated as borrowed.
  for (LPDISPATCH band : Helper().GetToolbarBandsWithFlag40()) {
    CActBarBand driver;
    driver.AttachDispatch(band, FALSE);
    listed.push_back(driver.GetName());
  }
  // The vector comparison fixes the order as well as the names, so moving a band within the layout
  // fails here.
  const std::vector<CString> expected = {
      u"Menu Bar", u"tbAlarmRow", u"tbAlarmList1Toolbar", u"tbBlockingListToolbar", u"tbEventListToolbar",
      u"tbAlarmList2Toolbar", u"tbBusbarColoring", u"tbTrendsToolbar", u"tbTrendsToolbarGraphMode",
      u"tbTrendsToolbarTabularMode", u"tbViewInfo", u"tbPicFiles", u"tbZoomControl", u"tbMeasReportsToolbar",
      u"tbMeasReportsToolbarGraphMode", u"tbMeasReportsToolbarTabularMode", u"tbMain", u"tbUalListToolbar"};
  EXPECT_EQ(listed, expected);
  // Bit 0x40 is in 639 (512 + 127) and in 95 (127 - 32), but not in 16 or 802. That is why
  // tbViewInfo is in the list above while tbFullScreen and sbStatusBar are not.
  const std::map<CString, LONG> special = {{u"tbFullScreen", 16},   {u"tbViewInfo", 639},       {u"sbStatusBar", 802},
                                           {u"miRTrends", 95},      {u"miRMeasReports", 95},    {u"miREventList", 95},
                                           {u"miRAlarmListTemplate1", 95}, {u"miRAlarmListTemplate2", 95},
                                           {u"miRMeasPreconfs", 95}, {u"miRBlockingList", 95}, {u"miRUalList", 95}};
  for (CBarBand* band : Bar().Bands()->Items()) {
    // A band without an entry in the map must have exactly 127, so a new band with other flags
    // needs an entry.
    const auto it = special.find(band->Name());
    EXPECT_EQ(band->Flags(), it == special.end() ? 127 : it->second) << band->Name().qstr().toStdString();
  }
}

TEST_F(DefaultLayoutTest, TheLayoutsOwnEntriesAndTheToolTextsOtherCodeRelyOn) {
  CActBarTool info(Helper().GetTool(u"tbViewInfoField", Helper().GetActBarPtr()));
  // The text is a run of key:value entries closed by semicolons. The version read from the file
  // below is 94, the value of ACTBARIND and not the 93 of ACTBARINDORIG.
  EXPECT_EQ(info.GetText(),
            CString(u"PINFO:941;ACTBARVER:VER3;LAYOUT:NEW;TFS:4;ACTBARINDORIG:93;ACTBARIND:94;REFED:REFOK;"));
  // Both outputs start with values the call must replace: FALSE becomes TRUE and 99 becomes 0.
  BOOL ok = FALSE;
  LONG status = 99;
  EXPECT_EQ(Helper().GetLayoutVersionFromTB2File(ok, status), 94);
  EXPECT_TRUE(ok);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Helper().GetNewLayoutType());

  struct Marked {
    LONG id;
    const char16_t* text;
  };
  // A text may hold one entry, several, or plain words, as with 30996, where words precede an ICO
  // entry. The comparison is exact, down to the closing semicolon.
  const Marked marked[] = {
      {32823, u"TMS:1;ICO:PROD_ICON;"},        {32824, u"TMS:0;ICO:PROD_ICON;"},
      {33000, u"RICOM:32846,32767;"},          {32913, u"RICOM:5130,5131;"},
      {62088, u"RICOM:30983,30982;"},          {62091, u"RICOM:60015,60012;"},
      {62271, u"TMS:0;RICOM:30996,30997;"},    {47026, u"HistoryNavBegin"},
      {47005, u"HistoryNavEnd"},               {33071, u"1.2"},
      {30996, u"PLACEHOLDER FOR RUNNING MODE ICON;ICO:PROD_ICON;"},
  };
  for (const Marked& m : marked) {
    CActBarTool tool(Helper().FindBandToolById(m.id));
    EXPECT_EQ(tool.GetText(), CString(m.text)) << m.id;
  }

  CBarBand* unassigned = BandOf(u"UnAssigned");
  // The band is dereferenced below, so a missing one has to end the test here.
  ASSERT_NE(unassigned, nullptr);
  EXPECT_EQ(unassigned->Caption(), CString(u"UnAssigned"));
  // Collected first, because bands standing before UnAssigned must be checked against its ids too.
  // Together the two checks keep the band apart: no tool opens it and none of its ids appears in
  // another band.
  std::set<LONG> unassignedIds;
  for (CBarTool* tool : unassigned->Tools()->Items()) unassignedIds.insert(tool->Id());
  for (CBarBand* band : Bar().Bands()->Items()) {
    for (CBarTool* tool : band->Tools()->Items()) {
      EXPECT_NE(tool->SubBand(), CString(u"UnAssigned"));
      if (band != unassigned) {
        EXPECT_EQ(unassignedIds.count(tool->Id()), 0u) << tool->Name().qstr().toStdString();
      }
    }
  }
}

// Every band and tool reads as English after localization: no empty text, no string id left, no tool
// named by its internal name. Separators, status-bar panes and the two labels the layout leaves without caption have no caption.
TEST_F(DefaultLayoutTest, LocalizedInEnglishEveryCaptionAndTooltipIsReadableAndNoMenuIsEmpty) {
  Localize();
  // A text counts as unreadable when it is empty, still a string id, or merely repeats the name
  // passed in.
  auto unreadable = [](const CString& text, const CString& name) {
    return text.IsEmpty() || text.SpanIncluding(u"0123456789") == text || text == name;
  };
  for (CBarBand* band : Bar().Bands()->Items()) {
    if (band->Name() != u"UnAssigned") {
      // The line break stands in for a name that no caption should equal, which switches off the
      // third condition: a band may be captioned with its own name.
      EXPECT_FALSE(unreadable(band->Caption(), CString(u"\n"))) << band->Name().qstr().toStdString();
    }
    for (CBarTool* tool : band->Tools()->Items()) {
      const std::string where = band->Name().qstr().toStdString() + "/" + tool->Name().qstr().toStdString();
      if (tool->ControlType() == 5 || band->Type() == 3) continue;
      // These two labels are excused from a caption only and must still have a readable tooltip.
      const bool captionless = tool->Name() == u"tbViewInfoField" || tool->Name() == u"lbBusbarLabel";
      if (captionless) {
        EXPECT_TRUE(tool->Caption().IsEmpty()) << where;
      } else {
        EXPECT_FALSE(unreadable(tool->Caption(), tool->Name())) << where << ": " << tool->Caption().qstr().toStdString();
      }
      EXPECT_FALSE(unreadable(tool->ToolTip(), tool->Name())) << where << ": " << tool->ToolTip().qstr().toStdString();
      if (tool->SubBand().IsEmpty()) continue;
      CBarBand* popup = BandOf(tool->SubBand());
      // A missing popup must stop the test, as its tools are counted on the next line.
      ASSERT_NE(popup, nullptr) << where;
      EXPECT_GT(popup->Tools()->Count(), 0) << where << " opens an empty menu";
    }
  }

  std::vector<CString> menuBar;
  for (CBarTool* tool : BandOf(u"Menu Bar")->Tools()->Items()) menuBar.push_back(tool->Caption());
  // The ampersands belong to the expected text and mark the access key, so "Tr&ends" answers to E.
  // The 14 entries match the number of menu actions in the frame test.
  const std::vector<CString> expected = {u"&Main",  u"&Navigate", u"&View",  u"&Settings", u"&Tools",
                                         u"&Process", u"&Event", u"&Alarm Template 1", u"&Alarm Template 2",
                                         u"&Blocking", u"&User Activity Log", u"Tr&ends",
                                         u"M&easurement Reports", u"&Help"};
  EXPECT_EQ(menuBar, expected);
}

TEST_F(DefaultLayoutTest, AFrameWithTheLocalizedLayout) {
  // Translating before the layout is recalculated gives the menu bar and the picture English texts
  // rather than string ids.
  Localize();
  QWidget* window = m_host.frame.GetWidget();
  ASSERT_NE(window, nullptr);
  window->resize(1280, 720);
  window->show();
  // Called after the resize, so the bars are arranged for the new window size before menu and
  // picture are taken.
  Helper().GetActBarPtr()->RecalcLayout();
  QMenuBar* menuBar = Bar().Widget()->MenuBar();
  ASSERT_NE(menuBar, nullptr);
  EXPECT_EQ(menuBar->actions().size(), 14);
  EXPECT_EQ(menuBar->actions().front()->text(), QString("&Main"));
  const QString png = QDir(testenv::OutputFolder()).filePath("DefaultLayout.png");
  // grab() renders the widget into an image itself. The picture is not compared with a reference;
  // the test requires only that it can be saved, and judging its looks is left to a person.
  ASSERT_TRUE(window->grab().save(png));
}

}  // namespace
