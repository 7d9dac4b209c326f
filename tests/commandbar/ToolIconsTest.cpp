// Tool icons: the icon definition ("SKYLICONS") applied to the bar's tools, the tools' own icon files and
// pasted pictures, state files, copied and redrawn pictures.

#include "layout/ActbarUtils.h"
#include "commandbar/IconHandler.h"

#include "frame/FrameHost.h"
#include "support/IconFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The folder constants end in a backslash because file names are appended to them directly. They
// are the installation's Windows-style paths, so a test passes them through install.Native before
// it writes an icon file.
constexpr const char16_t* kDefaultIcons = u"C:\\kn\\sa_pax\\defaults\\icons\\";
constexpr const char16_t* kDefaultSettings = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
constexpr const char16_t* kAppIcons = u"C:\\kn\\apl\\APL1\\par\\apl\\icons\\";
constexpr const char16_t* kAppSettings = u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini";

// The layout holds its tools twice, as instances in a band and as tools of the bar itself, under
// the same ids. The tests mostly act on the bar's tool through BarTool(id) and then look at
// InBand(id), so a change that stays on the bar's side is noticed.
class ToolIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    LayoutText layout;
    layout.Band("tbMain", 0)
        .Tool(32905, "tbAlarm")
        .Tool(32906, "tbAck")
        .Tool(100, "tbOwn")
        .Tool(101, "tbPasted")
        .Tool(102, "tbProduct")
        .Tool(45001, "mCustomItem_45001_1")
        .Tool(200, "cmbDisplays", QString(), QString(), 2);
    layout.Band("sbStatusBar", 3).Tool(61000, "sbStatusBarNorvikLogo", QString(), QString(), 4);
    for (const auto& [id, name] : std::vector<std::pair<long, QString>>{{32905, "tbAlarm"}, {32906, "tbAck"},
                                                                        {100, "tbOwn"},     {101, "tbPasted"},
                                                                        {102, "tbProduct"}, {45001, "mCustomItem_45001_1"}})
      layout.BarTool(id, name);
    // The combo box and the logo need a control type, which the BarTool calls above do not pass,
    // so they are added through Tool with a trailing true.
    layout.Tool(200, "cmbDisplays", QString(), QString(), 2, true);
    layout.Tool(61000, "sbStatusBarNorvikLogo", QString(), QString(), 4, true);
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
    // Each file has its own colour, so one pixel of a tool's picture tells which file it came
    // from. No disabled variant is written, which is why state 3 stays empty in the tests below.
    Icon(kDefaultIcons, u"Alarm.ico", Qt::red);
    Icon(kDefaultIcons, u"AlarmPressed.ico", Qt::darkRed);
    Icon(kDefaultIcons, u"AlarmHover.ico", Qt::magenta);
    Icon(kDefaultIcons, u"Custom.ico", Qt::cyan);
    // The logo file holds a single 32 by 16 image, not the three square sizes that Icon writes.
    ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(CString(kDefaultIcons) + u"Logo.ico"),
                                       {testenv::SolidPicture(32, 16, Qt::blue)}));
  }
  // Writes one file with square images of 16, 24 and 32 pixels in the same colour. A failed ASSERT
  // here leaves only this helper; the calling test is marked as failed but goes on.
  void Icon(const CString& folder, const CString& name, const QColor& colour) {
    ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(folder + name), {16, 24, 32}, colour));
  }
  // The section name is written in lower case on purpose: GetIconDefinitionFile reports it as
  // "SKYLICONS", so the tests that use this helper also depend on the section being found
  // regardless of case.
  void Definition(const QString& lines, const CString& file = kDefaultSettings) {
    m_host.install.WriteAnsi(file, "[skylicons]\r\n" + lines);
  }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }
  // Returns the first match in band order, or null if no band has the id. The tests use the result
  // without a check, so they may ask only for ids that their layout puts in a band.
  CBarTool* InBand(LONG id) {
    for (CBarBand* band : m_host.Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  // Samples the middle pixel, (8, 8) for a 16x16 picture. For a null image Qt returns an invalid
  // colour, so a comparison with a real colour fails instead of crashing.
  static QColor Centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
  // Reads the icon record from the bar's tool, not from the band's instance. The values met here
  // are "PROD_ICON", "PASTED_ICON", a file path, or empty when there is no record.
  CString IcoEntry(LONG id) { return m_host.frame.GetIconToolInfo(m_host.BarTool(id)); }
  // The id -1 selects all tools; a real id restricts the update to that tool, as
  // OneToolsUpdateTouchesNoOtherTool shows. The result lists the ids that were updated.
  std::vector<LONG> UpdateAll(const CString& size, BOOL keepOwnIcons) {
    return Utils().UpdateIconsForTool(-1, size, keepOwnIcons, TRUE, nullptr);
  }

  FrameHost m_host{"toolicons"};
};

TEST_F(ToolIconsTest, AKeyGivesItsToolsByIdAndByNameTheNormalAndPressedPictures) {
  // One key mixes both ways to name a tool, an id and a name, with a blank after the comma that
  // must not become part of the name.
  Definition("Alarm.ico=32905, tbAck\r\n");
  const std::vector<LONG> updated = UpdateAll(u"16x16", FALSE);
  EXPECT_NE(std::find(updated.begin(), updated.end(), 32905), updated.end());
  EXPECT_NE(std::find(updated.begin(), updated.end(), 32906), updated.end());
  for (const LONG id : {32905, 32906}) {
    CBarTool* tool = InBand(id);
    EXPECT_EQ(Centre(tool->Picture(0)), QColor(Qt::red)) << id << ": apply-all reaches the band's instance";
    EXPECT_EQ(tool->Picture(0).size(), QSize(16, 16));
    // Picture indices are the states: 0 normal, 1 pressed, 2 hover, 3 disabled. The definition
    // names only Alarm.ico; the pressed picture is found through the file name AlarmPressed.ico
    // beside it.
    EXPECT_EQ(Centre(tool->Picture(1)), QColor(Qt::darkRed));
    EXPECT_TRUE(tool->Picture(2).isNull()) << "the definition does not apply the hover picture";
    EXPECT_TRUE(tool->Picture(3).isNull()) << "no disabled file";
    EXPECT_EQ(IcoEntry(id), CString(u"PROD_ICON"));
  }
  // Tool 100 is in the same band but not in the definition, so it must stay without a picture.
  EXPECT_TRUE(InBand(100)->Picture(0).isNull());
}

TEST_F(ToolIconsTest, TheSizeTextMustNameWidthAndHeight) {
  CIconHandler& icons = m_host.frame.GetCustCmdManager().GetIconHandler();
  const CString file = CString(kDefaultIcons) + u"Alarm.ico";
  // Each text lacks the width, the height or both. The call must refuse it before it touches the
  // tool, which the null picture after the loop confirms.
  for (const char16_t* bad : {u"16", u"x16", u"16x", u""})
    EXPECT_FALSE(icons.SetToolIconFromFile(m_host.BarTool(100), file, bad, 0)) << CString(bad).ToUtf8();
  EXPECT_TRUE(m_host.BarTool(100)->Picture(0).isNull());
  EXPECT_TRUE(icons.SetToolIconFromFile(m_host.BarTool(100), file, u"24x24", 0));
  EXPECT_EQ(m_host.BarTool(100)->Picture(0).size(), QSize(24, 24));
  // The last two calls use a valid size, so they can fail only because of the control type and the
  // absent file.
  EXPECT_FALSE(icons.SetToolIconFromFile(m_host.BarTool(200), file, u"16x16", 0)) << "a combo box carries no picture";
  EXPECT_FALSE(icons.SetToolIconFromFile(m_host.BarTool(100), CString(kDefaultIcons) + u"None.ico", u"16x16", 0));
}

TEST_F(ToolIconsTest, TheLogoIsAlways32By16AndUserToolsAreNotMarkedAsProductIcons) {
  // cmbDisplays is listed although it is a combo box, to show that being named in the definition
  // is not enough to get a picture.
  Definition("Logo.ico=sbStatusBarNorvikLogo\r\nCustom.ico=45001, cmbDisplays\r\n");
  // The requested 24x24 applies to the user tool but not to the logo, which keeps 32x16 whatever
  // size is asked for.
  UpdateAll(u"24x24", FALSE);
  EXPECT_EQ(InBand(61000)->Picture(0).size(), QSize(32, 16));
  EXPECT_EQ(InBand(45001)->Picture(0).size(), QSize(24, 24));
  EXPECT_TRUE(IcoEntry(45001).IsEmpty()) << "a user tool's icon stays its own business";
  EXPECT_TRUE(InBand(200)->Picture(0).isNull());
}

TEST_F(ToolIconsTest, OwnIconsAreKeptOnlyWhenAsked) {
  Definition("Alarm.ico=32905\r\n");
  const CString own = CString(kDefaultIcons) + u"Custom.ico";
  // The three tools stand for the three kinds of record: 100 names its own file, 101 was pasted
  // and 102 carries a product icon. Only the first can be loaded again from disk.
  m_host.frame.SetIconToolInfo(m_host.BarTool(100), own);
  m_host.frame.SetIconToolInfo(m_host.BarTool(101), u"PASTED_ICON");
  m_host.frame.SetIconToolInfo(m_host.BarTool(102), u"PROD_ICON");
  for (const LONG id : {101, 102}) {
    // The picture is set on both instances, because the updates below are judged on the band's
    // instance while the record sits on the bar's tool.
    m_host.BarTool(id)->SetPicture(0, 3, testenv::SolidPicture(16, 16, Qt::yellow));
    InBand(id)->SetPicture(0, 3, testenv::SolidPicture(16, 16, Qt::yellow));
  }

  // With keepOwnIcons set, tool 100 is read again from Custom.ico at 32x32 and 101 is left alone.
  // Tool 102 is cleared because the definition now lists only 32905.
  UpdateAll(u"32x32", TRUE);
  EXPECT_EQ(Centre(InBand(100)->Picture(0)), QColor(Qt::cyan)) << "its own file, at the new size";
  EXPECT_EQ(InBand(100)->Picture(0).size(), QSize(32, 32));
  EXPECT_EQ(Centre(InBand(101)->Picture(0)), QColor(Qt::yellow)) << "a pasted picture stays";
  EXPECT_TRUE(InBand(102)->Picture(0).isNull()) << "a product icon no longer defined goes";
  EXPECT_EQ(IcoEntry(100), own);

  // Without keepOwnIcons both the pictures and the records of 100 and 101 go. Clearing the picture
  // alone would let a later update with keepOwnIcons find the old record.
  UpdateAll(u"16x16", FALSE);
  for (const LONG id : {100, 101}) {
    EXPECT_TRUE(InBand(id)->Picture(0).isNull()) << id;
    EXPECT_TRUE(IcoEntry(id).IsEmpty()) << id;
  }
  EXPECT_EQ(Centre(InBand(32905)->Picture(0)), QColor(Qt::red));
}

TEST_F(ToolIconsTest, AKeyTakesAtMost101ItemsAndSkipsOverlongOnes) {
  // The 1500 character item comes first, so it uses up one of the 101 places. The remaining 100 go
  // to the ids 1000 to 1099, and 1100 is the first one left out.
  QString items = QString(1500, 'x') + ",";
  for (int i = 0; i < 150; ++i) items += QString("%1,").arg(1000 + i);
  // This layout replaces the one from SetUp, so the number of updated tools depends on these 150
  // tools alone.
  LayoutText layout;
  layout.Band("tbMany", 0);
  for (int i = 0; i < 150; ++i) layout.Tool(1000 + i, QString("tb%1").arg(i));
  for (int i = 0; i < 150; ++i) layout.BarTool(1000 + i, QString("tb%1").arg(i));
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  Definition("Alarm.ico=" + items + "\r\n");
  const std::vector<LONG> updated = UpdateAll(u"16x16", FALSE);
  EXPECT_EQ(updated.size(), 100u) << "the overlong item counts among the 101";
  EXPECT_FALSE(InBand(1099)->Picture(0).isNull());
  EXPECT_TRUE(InBand(1100)->Picture(0).isNull());
}

TEST_F(ToolIconsTest, OneToolsUpdateTouchesNoOtherTool) {
  // All three tools are listed, so whatever stays unchanged below does so because of the filter or
  // its own record, not because the definition leaves it out.
  Definition("Alarm.ico=32905, tbAck, tbOwn\r\n");
  const CString own = CString(kDefaultIcons) + u"Custom.ico";
  m_host.frame.SetIconToolInfo(m_host.BarTool(100), own);
  EXPECT_EQ(Utils().UpdateIconsForTool(32906, u"16x16", FALSE, TRUE, nullptr), std::vector<LONG>{32906});
  EXPECT_TRUE(InBand(32905)->Picture(0).isNull());
  EXPECT_TRUE(IcoEntry(32905).IsEmpty()) << "no mark on a tool outside the filter";
  EXPECT_EQ(IcoEntry(100), own) << "a tool's own icon record is not taken over by the product's";
}

TEST_F(ToolIconsTest, TheApplicationsDefinitionAndIconFolderComeFirst) {
  m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  // The default definition names tbAck and the application's names 32905. Which of the two tools
  // gets a picture therefore shows which file was read.
  Definition("Alarm.ico=tbAck\r\n");
  // Only the normal picture exists in the application's folder. AlarmPressed.ico lies in the
  // default folder alone and must not be mixed in.
  Icon(kAppIcons, u"Alarm.ico", Qt::green);
  CString defaultFolder;
  CString appFolder;
  CString section;
  EXPECT_EQ(Utils().GetIconDefinitionFile(defaultFolder, appFolder, section), CString(kDefaultSettings))
      << "an application file without the section does not count";
  // The section is spelled in mixed case here, yet the name handed back is the upper-case
  // "SKYLICONS".
  m_host.install.WriteAnsi(kAppSettings, "[SkylIcons]\r\nAlarm.ico=32905\r\n");
  EXPECT_EQ(Utils().GetIconDefinitionFile(defaultFolder, appFolder, section), CString(kAppSettings));
  EXPECT_EQ(appFolder, CString(kAppIcons));
  EXPECT_EQ(section, CString(u"SKYLICONS"));
  UpdateAll(u"16x16", FALSE);
  EXPECT_EQ(Centre(InBand(32905)->Picture(0)), QColor(Qt::green)) << "the application's picture";
  EXPECT_TRUE(InBand(32905)->Picture(1).isNull()) << "state files beside the chosen file only";
  EXPECT_TRUE(InBand(32906)->Picture(0).isNull()) << "the global definition is not read then";
  m_host.install.app.LogOut();
}

TEST_F(ToolIconsTest, StateFilesAndCopiedAndRedrawnPictures) {
  const CString alarm = CString(kDefaultIcons) + u"Alarm.ico";
  // The vector has one place per state, in state order, and a state without a file keeps its place
  // as an empty string. The state word goes before the extension, so a path without one gives an
  // empty vector.
  EXPECT_EQ(Utils().GetIconStatePaths(alarm),
            (std::vector<CString>{alarm, CString(kDefaultIcons) + u"AlarmPressed.ico",
                                  CString(kDefaultIcons) + u"AlarmHover.ico", CString()}));
  EXPECT_TRUE(Utils().GetIconStatePaths(u"C:\\kn\\NoExtension").empty());

  // Unlike the definition, this call also loads the hover picture. The source of the copy below
  // thus has states 0, 1 and 2, and the empty state 2 on the target proves that hover is left out.
  ASSERT_TRUE(Utils().SetToolIconFromFileWithStates(m_host.BarTool(32905), alarm));
  for (const LONG state : {0, 1, 2}) EXPECT_FALSE(m_host.BarTool(32905)->Picture(state).isNull()) << state;
  EXPECT_TRUE(m_host.BarTool(32905)->Picture(3).isNull());

  EXPECT_TRUE(Utils().SetIconStatesFromTool(m_host.BarTool(32905), m_host.BarTool(100), FALSE));
  EXPECT_EQ(Centre(InBand(100)->Picture(0)), QColor(Qt::red)) << "carried to the band's instance";
  EXPECT_EQ(Centre(InBand(100)->Picture(1)), QColor(Qt::darkRed));
  EXPECT_TRUE(InBand(100)->Picture(2).isNull()) << "states 0, 1 and 3 only";
  EXPECT_FALSE(Utils().SetIconStatesFromTool(m_host.BarTool(32905), m_host.BarTool(200), FALSE));

  CIconHandler& icons = m_host.frame.GetCustCmdManager().GetIconHandler();
  EXPECT_NE(icons.GetToolIcon(m_host.BarTool(32905), 0), nullptr);
  // The conversion needs an icon to start from. It replaces the icon with a 24x24 bitmap, so
  // GetToolIcon then returns null and a second conversion reports FALSE.
  EXPECT_TRUE(icons.ConvertToolIconToBitmap(m_host.BarTool(32905), 24, 24, 0));
  EXPECT_EQ(m_host.BarTool(32905)->Picture(0).size(), QSize(24, 24));
  EXPECT_EQ(icons.GetToolIcon(m_host.BarTool(32905), 0), nullptr) << "a bitmap now, no icon";
  EXPECT_FALSE(icons.ConvertToolIconToBitmap(m_host.BarTool(32905), 24, 24, 0));
}

}  // namespace
