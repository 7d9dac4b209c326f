// Layout migration: older layouts get the bands and tools this version expects and are stamped 94; a current
// layout is not touched; a newer one is used as it is.

#include "layout/LayoutHandling.h"

#include "foundation/NLSResourceLoader.h"
#include "frame/FrameHost.h"
#include "support/IconFiles.h"
#include "substitutes/bar/BarPropertyObject.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The path the frame takes for the user's layout file; the test without a user file replaces it
// with one that does not exist.
constexpr const char16_t* kMigratedLayout = u"C:\\kn\\temp\\user.tb2";

// Starts from the default layout, marked as version 94 and of the restructured family. The tests
// then age it in memory, by changing the entries of info tool 35607 and taking tools out, before
// they run CreateAndModifyTools.
class LayoutMigrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    ASSERT_TRUE(m_host.frame.LoadDefaultLayout());
    m_host.frame.m_lDefaultLayoutVersionIndex = 94;
    // The content is no layout. The migration works on the bar already loaded, and here the file
    // just has to exist.
    m_host.install.Write(kMigratedLayout, "present");
    m_host.frame.m_sLayoutFile = kMigratedLayout;
    m_host.frame.m_newLayoutType = TRUE;
  }
  CMainFrame& Frame() { return m_host.frame; }
  // The version data are "KEY:value;" entries in property 100 of tool 35607, so the key is passed
  // with its colon.
  CString Entry(const CString& key) {
    return CActBarHelper::GetEntryValue(m_host.BarTool(35607)->Get(100).ToString(), key);
  }
  // Reads the whole text, replaces one entry and writes it back, so the other entries survive. An
  // empty value clears the entry.
  void SetEntry(const CString& key, const CString& value) {
    CBarTool* info = m_host.BarTool(35607);
    info->Set(100, COleVariant(CActBarHelper::SetTextStrValue(info->Get(100).ToString(), value, key)));
  }
  // An older layout family (no "LAYOUT:NEW") at an index.
  void Older(const CString& index) {
    // The family is held twice, in the info tool's text and in the frame's flag, and both have to
    // change to make the layout an older one.
    SetEntry(u"ACTBARIND:", index);
    SetEntry(u"LAYOUT:", CString());
    Frame().m_newLayoutType = FALSE;
  }
  // Takes every instance of the tool out of the bands and the bar's Tools.
  void RemoveEverywhere(LONG id) {
    // A collection can hold the same id more than once, so the search is repeated until it finds
    // nothing. One instance left behind would keep a migration row quiet.
    auto strip = [id](CBarToolCollection* tools) {
      while (CBarTool* tool = tools->FindById(id)) tools->Remove(tool);
    };
    strip(m_host.Bar()->Tools());
    for (CBarBand* band : m_host.Bar()->Bands()->Items()) {
      strip(band->Tools());
      for (CBarBand* child : band->ChildBands()->Items()) strip(child->Tools());
    }
  }
  // Counts instead of searching, so that a tool made twice shows up as 2.
  int InstancesInBand(const CString& band, LONG id) {
    int n = 0;
    for (CBarTool* tool : m_host.Band(band)->Tools()->Items()) n += tool->Id() == id ? 1 : 0;
    return n;
  }
  LONG BarLong(DISPID id) {
    LONG value = 0;
    Frame().GetActBarPtr()->GetProperty(id, VT_I4, &value);
    return value;
  }

  FrameHost m_host{"migration"};
};

TEST_F(LayoutMigrationTest, TheVersionDecidesWhatHappens) {
  // The index decides alone: 93 is migrated (-5), 94 is left (0), 95 is used as it is (-2). On
  // migration an empty original index takes the old one, 93, while an existing 80 stays. A default
  // index of -1 changes none of this.
  const struct {
    const char16_t* index;
    const char16_t* original;
    LONG defaultIndex;
    BOOL changed;
    LONG status;
    const char16_t* stamped;
    const char16_t* originalAfter;
  } cases[] = {
      {u"94", u"93", 94, FALSE, 0, u"94", u"93"},    // current: nothing happens
      {u"93", u"", 94, TRUE, -5, u"94", u"93"},      // older: migrated, first index kept
      {u"93", u"80", 94, TRUE, -5, u"94", u"80"},    // migrated before: its first index stays
      {u"95", u"", 94, FALSE, -2, u"95", u""},       // newer: used as it is, never stamped down
      {u"93", u"", -1, TRUE, -5, u"94", u"93"},      // default layout unknown: still stamped 94, never -1
  };
  for (const auto& c : cases) {
    // Called again for each row, on top of the framework's own call, so that a row starts from the
    // default layout and not from what the row before it migrated.
    SetUp();
    SetEntry(u"ACTBARIND:", c.index);
    SetEntry(u"ACTBARINDORIG:", c.original);
    SetEntry(u"LZED:", u"LOCALIZED");
    Frame().m_lDefaultLayoutVersionIndex = c.defaultIndex;
    // 7 is a marker: a migration sets the property to 0, and the other paths must leave the 7
    // alone.
    Frame().GetActBarPtr()->SetProperty(385, VT_I4, 7L);
    // Taken after the preparation, whose own writes must not count against the migration.
    const long long putsBefore = CBarPropertyObject::DispatchPutCount();
    // 99 is none of the expected results, so a status that was never written is noticed.
    LONG status = 99;
    EXPECT_EQ(Frame().CreateAndModifyTools(status), c.changed) << CString(c.index).ToUtf8();
    EXPECT_EQ(status, c.status) << CString(c.index).ToUtf8();
    EXPECT_EQ(Entry(u"ACTBARIND:"), CString(c.stamped)) << CString(c.index).ToUtf8();
    EXPECT_EQ(Entry(u"ACTBARINDORIG:"), CString(c.originalAfter)) << CString(c.index).ToUtf8();
    const bool migrated = c.status == -5;
    EXPECT_EQ(BarLong(385), migrated ? 0 : 7) << CString(c.index).ToUtf8() << ": bar property 385";
    // Dropping the entry makes the layout count as not localized, which the newly made tools need.
    EXPECT_EQ(Entry(u"LZED:").IsEmpty(), migrated) << "a migrated layout is localized again";
    if (!migrated) {
      EXPECT_EQ(CBarPropertyObject::DispatchPutCount(), putsBefore) << "no band or tool written";
    }
  }
}

// Records how the default layout shows certain tools, takes them out, lets the migration make them
// again and compares the two.
TEST_F(LayoutMigrationTest, AMigratedLayoutEqualsTheDefaultInTheToolsItRecreates) {
  struct Place {
    const char16_t* band;
    LONG id;
  };
  // Rows whose place and texts come from the default layout, and rows that name them and agree with it.
  const Place places[] = {
      {u"miView", 62285},           {u"miTEngineeringTools", 40006},          {u"miRQuickReports", 61737},
      {u"miMeasReports", 62130},    {u"miMeasReports", 62145},                {u"tbBlockingListToolbar", 7514},
      {u"tbBlockingListToolbar", 7518}, {u"miAlarmListTemplate1", 47057},     {u"miAlarmListTemplate1", 64021},
      {u"miUalList", 7548},         {u"miUalList", 47061},                    {u"tbZoomControl", 61751},
      {u"tbMeasReportsToolbarGraphMode", 62163}, {u"miNavigate", 7525},       {u"tbPicFiles", 61748},
  };
  struct Seen {
    CString caption, tooltip, tag;
    // The id of the tool just in front, or 0 for the first one; it gives the place without
    // depending on an absolute position.
    LONG before;
    bool visible, enabled, checked;
  };
  // The default layout holds resource ids as caption and tooltip, a migrated tool the texts, with
  // the ids in its tag. For the first kind the ids are turned into both forms here, so that the
  // two sides can be compared.
  auto look = [&](const Place& p, bool localizedIds) {
    const std::vector<CBarTool*>& tools = m_host.Band(p.band)->Tools()->Items();
    for (size_t i = 0; i < tools.size(); ++i) {
      if (tools[i]->Id() != p.id) continue;
      Seen seen{tools[i]->Caption(), tools[i]->ToolTip(), CString(), i == 0 ? 0 : tools[i - 1]->Id(),
                tools[i]->Visible(), tools[i]->Enabled(), tools[i]->Checked()};
      if (localizedIds && !seen.caption.IsEmpty()) {
        // The tag is built before the captions are overwritten, because it needs the ids and not
        // the texts.
        seen.tag = CString::Formatted(u"C:%s;T:%s;", seen.caption, seen.tooltip);
        seen.caption = CNLSResourceLoader::LoadLocalizedString(_wtoi(seen.caption));
        seen.tooltip = CNLSResourceLoader::LoadLocalizedString(_wtoi(seen.tooltip));
      } else {
        seen.tag = tools[i]->Get(179).ToString();
      }
      return seen;
    }
    // Records the failure and goes on with empty values, so that one missing tool does not hide
    // the results of the others.
    ADD_FAILURE() << CString(p.band).ToUtf8() << " lacks " << p.id;
    return Seen{};
  };
  std::vector<Seen> wanted;
  // All places are read before the first tool is taken out. Some share a band, such as 7514 and
  // 7518, and removing one early could change the neighbour recorded for the other.
  for (const Place& p : places) wanted.push_back(look(p, true));
  for (const Place& p : places) RemoveEverywhere(p.id);
  // It has to be the older family: 61751 is among the places, and its row belongs to the second
  // stage, which restructured layouts skip.
  Older(u"93");
  LONG status = 0;
  ASSERT_TRUE(Frame().CreateAndModifyTools(status));
  for (size_t i = 0; i < std::size(places); ++i) {
    const Seen got = look(places[i], false);
    const std::string where = CString(places[i].band).ToUtf8() + " " + std::to_string(places[i].id);
    EXPECT_EQ(got.caption, wanted[i].caption) << where;
    EXPECT_EQ(got.tooltip, wanted[i].tooltip) << where;
    EXPECT_EQ(got.before, wanted[i].before) << where << ": its place";
    EXPECT_EQ(got.visible, wanted[i].visible) << where;
    EXPECT_EQ(got.enabled, wanted[i].enabled) << where;
    EXPECT_EQ(got.checked, wanted[i].checked) << where;
    // With an empty caption no expected tag was built from ids, so there is nothing to compare.
    if (!wanted[i].caption.IsEmpty()) {
      EXPECT_EQ(got.tag, wanted[i].tag) << where << ": ids kept for relocalizing";
    }
  }
}

TEST_F(LayoutMigrationTest, RowsRunOnlyWhereTheirToolIsMissingAndRestructuredLayoutsSkipTheSecondStage) {
  // Present in another band than the row's: not made again.
  CBarTool* scrollBars = m_host.Band(u"miView")->Tools()->FindById(62285);
  // Appended before it is removed from miView, so the tool still belongs to a collection when it
  // is handed over.
  m_host.Band(u"miTools")->Tools()->Append(scrollBars);
  m_host.Band(u"miView")->Tools()->Remove(scrollBars);
  // Keyed on the select-all tool: its row stays quiet while that tool is there.
  m_host.Band(u"miAlarmListTemplate1")->Tools()->Remove(m_host.Band(u"miAlarmListTemplate1")->Tools()->FindById(32968));
  // Second stage only: missing from a restructured layout, it stays missing.
  RemoveEverywhere(61751);
  // The second stage would set this property to 95; the 3 shows that it did not run.
  m_host.Band(u"miRAlarmListTemplate1")->Set(1, COleVariant(3L));
  // Reference icons: an empty list is filled (restructured layouts only for 62271), a filled one stays.
  Frame().SetRefIconToolIDs(m_host.BarTool(62271), {});
  Frame().SetRefIconToolIDs(m_host.BarTool(33000), {11, 12});
  // Only the index is lowered. "LAYOUT:" and the frame's flag stay, so this is an old layout of
  // the restructured family.
  SetEntry(u"ACTBARIND:", u"93");

  LONG status = 0;
  EXPECT_TRUE(Frame().CreateAndModifyTools(status));
  // The tool is looked for in the whole layout: finding it in miTools is enough to keep its row
  // from making another in miView.
  EXPECT_EQ(InstancesInBand(u"miView", 62285), 0);
  EXPECT_EQ(InstancesInBand(u"miTools", 62285), 1);
  EXPECT_EQ(InstancesInBand(u"miAlarmListTemplate1", 32968), 0);
  EXPECT_EQ(InstancesInBand(u"tbZoomControl", 61751), 0);
  EXPECT_EQ(m_host.Band(u"miRAlarmListTemplate1")->Get(1).ToLong(), 3);
  EXPECT_EQ(Frame().GetRefIconToolIDs(m_host.BarTool(62271)), (std::vector<LONG>{30996, 30997}));
  EXPECT_EQ(Frame().GetRefIconToolIDs(m_host.BarTool(33000)), (std::vector<LONG>{11, 12}));

  // The first run stamped the layout 94, so the index must go back to 93 or nothing would run.
  // Tool 61751 is still missing from that run.
  Older(u"93");
  Frame().SetRefIconToolIDs(m_host.BarTool(62271), {});
  EXPECT_TRUE(Frame().CreateAndModifyTools(status));
  EXPECT_EQ(InstancesInBand(u"tbZoomControl", 61751), 1) << "the second stage runs on older layouts";
  EXPECT_EQ(m_host.Band(u"miRAlarmListTemplate1")->Get(1).ToLong(), 95);
  EXPECT_TRUE(Frame().GetRefIconToolIDs(m_host.BarTool(62271)).empty()) << "a restructured layout's row";
}

TEST_F(LayoutMigrationTest, AMadeToolKeepsItsStatesWhenItsIconsAreCarriedToItsInstances) {
  // Assigns an icon file to tool 62127, so that the migration has a picture to carry to the tool
  // it makes.
  m_host.install.WriteAnsi(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini",
                           "[SKYLICONS]\r\nFirst.ico=62127\r\n");
  ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(u"C:\\kn\\sa_pax\\defaults\\icons\\First.ico"), {16},
                                     Qt::red));
  RemoveEverywhere(62127);
  SetEntry(u"ACTBARIND:", u"93");
  LONG status = 0;
  ASSERT_TRUE(Frame().CreateAndModifyTools(status));
  CBarTool* made = m_host.Band(u"miMeasReports")->Tools()->FindById(62127);
  ASSERT_NE(made, nullptr);
  // Shows that the icon step did run; without it the two state checks below would prove nothing
  // about that step.
  EXPECT_FALSE(made->Picture(0).isNull()) << "its own icons";
  EXPECT_FALSE(made->Visible()) << "made hidden, and so it stays";
  EXPECT_FALSE(made->Enabled());
}

TEST_F(LayoutMigrationTest, WithoutAUserFileOnlyRealCreationsCountAsAChange) {
  Frame().m_sLayoutFile = u"C:\\kn\\temp\\missing.tb2";
  // An empty index and no user file: the run still goes through and stamps the layout, but its
  // result depends on whether a tool was made.
  SetEntry(u"ACTBARIND:", u"");
  // The band and the icon list below are both put back by the run, yet it returns FALSE.
  m_host.RemoveBand(u"miRBlockingList");
  Frame().SetRefIconToolIDs(m_host.BarTool(33001), {});
  LONG status = 0;
  EXPECT_FALSE(Frame().CreateAndModifyTools(status)) << "a band and reference icons are no change of their own";
  ASSERT_NE(m_host.Band(u"miRBlockingList"), nullptr);
  EXPECT_EQ(m_host.Band(u"miRBlockingList")->Caption(), CString(u"Blocking"));
  EXPECT_EQ(m_host.Band(u"miRBlockingList")->Get(13).ToLong(), 2);
  EXPECT_EQ(Frame().GetRefIconToolIDs(m_host.BarTool(33001)), (std::vector<LONG>{32860, 32766}));
  EXPECT_EQ(Entry(u"ACTBARIND:"), CString(u"94")) << "stamped all the same";

  // The index is 94 by now and the tool is made all the same: without a user file a current index
  // does not end the run early. This time a tool is created, so the result is TRUE.
  RemoveEverywhere(64075);
  EXPECT_TRUE(Frame().CreateAndModifyTools(status));
  const std::vector<CBarTool*>& tools = m_host.Band(u"miTEngineeringTools")->Tools()->Items();
  ASSERT_FALSE(tools.empty());
  int at = -1;
  for (size_t i = 0; i < tools.size(); ++i) at = tools[i]->Id() == 64075 ? static_cast<int>(i) : at;
  // At least 1 means both that the tool was found and that another stands before it, which makes
  // the index below valid.
  ASSERT_GE(at, 1);
  EXPECT_EQ(tools[static_cast<size_t>(at) - 1]->Id(), 32783) << "after its neighbour";
}

TEST_F(LayoutMigrationTest, AnOldLayoutWithEmptyBandsGetsEveryToolWithReadableTexts) {
  LayoutText layout;
  // The bands exist but are empty, so the rows have their targets and find none of their tools
  // present.
  for (const char* band : {"miView", "miTrends", "miMeasReports", "miBlockingList", "miTEngineeringTools", "miTools",
                           "miRQuickReports", "tbMeasReportsToolbarGraphMode", "tbMeasReportsToolbarTabularMode",
                           "tbBlockingListToolbar", "miAlarmListTemplate1", "miAlarmListTemplate2", "miEventList",
                           "miNavigate", "tbZoomControl", "tbPicFiles", "tbMeasReportsToolbar", "tbAlarmList1Toolbar",
                           "tbAlarmList2Toolbar", "tbEventListToolbar", "tbTrendsToolbar", "miTReset",
                           "miRMeasReports", "miRAlarmListTemplate1", "miRAlarmListTemplate2"})
    layout.Band(band, 2);
  layout.Band("Menu Bar", 1).Band("sbStatusBar", 3);
  // The info tool has to be added by hand, since the version 80 is read from it.
  bartest::WithInfoTool(layout, "ACTBARIND:80;");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  // The flag still has the value SetUp gave it for the default layout; this text has no
  // "LAYOUT:NEW" and belongs to the older family.
  Frame().m_newLayoutType = FALSE;
  LONG status = 0;
  EXPECT_TRUE(Frame().CreateAndModifyTools(status));
  EXPECT_EQ(status, -5);
  int made = 0;
  for (CBarBand* band : m_host.Bar()->Bands()->Items()) {
    for (CBarTool* tool : band->Tools()->Items()) {
      // Separators (control type 5), tools of control type 4 and the info tool are left out, as
      // the check for readable texts is not meant for them.
      if (tool->ControlType() == 5 || tool->ControlType() == 4 || tool->Id() == 35607) continue;
      ++made;
      for (const CString& text : {tool->Caption(), tool->ToolTip()}) {
        EXPECT_FALSE(text.IsEmpty()) << tool->Name().ToUtf8();
        // This marker is not empty, so it would slip through the check above.
        EXPECT_NE(text, CString(u"<TEXT NOT FOUND>")) << tool->Name().ToUtf8();
      }
    }
  }
  // A lower bound, so that a few rows can change without breaking the test while a stage that did
  // not run is still noticed.
  EXPECT_GT(made, 75) << "rows 11 to 88 make about eighty tools";
  // None of these four is in the layout text above, so the migration must have made them.
  for (const char* band : {"miUalList", "miUalCLSettings", "tbUalListToolbar", "miTCLSettings"})
    EXPECT_NE(m_host.Band(CString(band)), nullptr) << band;
  EXPECT_FALSE(m_host.Band(u"tbUalListToolbar")->Visible());
  // The band was loaded empty, so its six tools all come from rows 4 to 9.
  EXPECT_EQ(m_host.Band(u"sbStatusBar")->Tools()->Count(), 6) << "the status-bar panes of rows 4 to 9";
}

}  // namespace
