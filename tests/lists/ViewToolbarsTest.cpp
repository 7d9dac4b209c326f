// The toolbar arrangement per view against the program's frame (built-in layout, a logged-in user) and
// the user's settings file on the test's drive: the entry format, no rewrite of unchanged entries, the
// sections by view, -light, an entry the bar rejects (deleted, or kept in a read-only file), full screen
// without an arrangement of its own.

#include "frame/StartupFixture.h"

#include "foundation/IniFileHandle.h"
#include "platform/fs/FileApi.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"

#include <QFile>

namespace {

using frametest::StartupTest;

TEST(ParseToolbarConfigValueTest, TokensFillTheFirstFreePlace) {
  struct Case {
    const char16_t* text;
    std::vector<LONG> values;
  };
  constexpr LONG n = -1001;
  const Case cases[] = {
      {u"1,2,250,0,-1,-1", {1, 2, 250, 0, -1, -1}},
      {u"0", {0, n, n, n, n, n}},
      {u"NONE", {0, n, n, n, n, n}},
      {u"1,,5", {1, 5, n, n, n, n}},
      {u" 7x,+3,", {7, 3, n, n, n, n}},
      {u"", {n, n, n, n, n, n}},
      {u"1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    LONG values[6];
    CMainFrame::ParseToolbarConfigValue(c.text, values, TRUE);
    EXPECT_EQ(std::vector<LONG>(values, values + 6), c.values) << CString(c.text).ToUtf8();
  }
  // Without the preset the tokens go after what is there already.
  LONG values[6] = {1, 2, n, n, n, n};
  CMainFrame::ParseToolbarConfigValue(u"9", values, FALSE);
  EXPECT_EQ(values[2], 9);
}

class ViewToolbarsTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    Login();
    app->m_currentView = 0;
    CString folder;
    app->GetCurrentUserDir(folder);
    ASSERT_FALSE(folder.IsEmpty());
    file = folder + u"Corvane.ini";
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CBarBand* Band(const char16_t* name) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (band->NameIs(name)) return band;
    }
    return nullptr;
  }
  CIniFileHandle& Ini() { return *frame->GetIniFileHandle(); }
  CString Entry(const CString& section, const CString& key) { return Ini().GetIniString(file, section, key); }
  QByteArray FileBytes() {
    QFile f(platform::fs::ToNative(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  CString file;
};

TEST_F(ViewToolbarsTest, ASaveWritesChangedToolbarsOnlyAndALoadAppliesThem) {
  CBarBand* main = Band(u"tbMain");
  ASSERT_NE(main, nullptr);
  main->Set(barctl::kBandVisible, COleVariant(true));
  main->Set(barctl::kBandProperty41, COleVariant(short{3}));
  main->Set(18, COleVariant(120L));
  main->Set(2, COleVariant(0L));
  frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  EXPECT_EQ(Entry(u"FILEVIEW_TOOLBARS", u"tbMain"), CString(u"1,3,120,0,-1,-1"));
  EXPECT_TRUE(Ini().GetIniString(file, u"FILEVIEW_TOOLBARS", u"Menu Bar").IsEmpty()) << "only toolbars";
  // Nothing changed: no entry is written again and no shadowing is asked for.
  frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  const QByteArray before = FileBytes();
  frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  EXPECT_EQ(FileBytes(), before);
  // The global default file (no appearance keys there): handed over for shadowing only when it changed.
  EXPECT_TRUE(frame->DoTheViewConfigSaving(TRUE, FALSE, FALSE));
  EXPECT_FALSE(frame->DoTheViewConfigSaving(TRUE, FALSE, FALSE));
  // A floating toolbar keeps its two positions.
  main->Set(2, COleVariant(4L));
  main->Set(9, COleVariant(70L));
  main->Set(11, COleVariant(80L));
  frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  EXPECT_EQ(Entry(u"FILEVIEW_TOOLBARS", u"tbMain"), CString(u"1,3,120,4,70,80"));
  // Loading: hide, then show; dock line 2 at offset 250 in area 0 leaves the positions alone.
  ASSERT_TRUE(Ini().WriteIniString(u"FILEVIEW_TOOLBARS", u"tbMain", u"1,2,250,0,-1,-1", file));
  frame->DoTheViewConfigLoading(FALSE);
  EXPECT_TRUE(main->Get(barctl::kBandVisible).ToBool());
  EXPECT_EQ(main->Get(barctl::kBandProperty41).ToLong(), 2);
  EXPECT_EQ(main->Get(18).ToLong(), 250);
  EXPECT_EQ(main->Get(2).ToLong(), 0);
  EXPECT_EQ(main->Get(9).ToLong(), 70);
  ASSERT_TRUE(Ini().WriteIniString(u"FILEVIEW_TOOLBARS", u"tbMain", u"0", file));
  frame->DoTheViewConfigLoading(FALSE);
  EXPECT_FALSE(main->Get(barctl::kBandVisible).ToBool());
  EXPECT_EQ(main->Get(18).ToLong(), 250) << "only the visibility";
  EXPECT_TRUE(frame->m_toolbarsToShow.empty() && frame->m_toolbarsToHide.empty());
}

TEST_F(ViewToolbarsTest, SectionsByView) {
  app->m_cmdLine.m_layoutFile = u"night";
  struct Case {
    int view;
    int variant;
    const char16_t* section;
  };
  const Case cases[] = {
      {0, -1, u"FILEVIEW_TOOLBARSnight"},          {1, 1000, u"ALARM_LIST_TEMP1_TOOLBARSnight"},
      {1, 1001, u"ALARM_LIST_TEMP2_TOOLBARSnight"}, {1, 7, u""},
      {3, -1, u"BLOCKING_LIST_TOOLBARSnight"},      {6, -1, u"Corvane.ininight"},
      {7, -1, u"Corvane.ininight"},                 {10, -1, u"CUSTOM_3night_TOOLBARS"},
      {4, -1, u"TRENDS_GRAPHICAL_TOOLBARSnight"},
  };
  for (const Case& c : cases) {
    app->m_currentView = c.view;
    app->m_alarmListTemplate = c.variant;
    EXPECT_EQ(frame->CommonPartForViewInis(FALSE), file + u"|" + c.section) << c.view;
  }
  // The trends' tabular item decides the section and the stored presentation.
  frame->CheckActbarItem(30982, TRUE);
  app->m_currentView = 4;
  EXPECT_EQ(frame->CommonPartForViewInis(FALSE), file + u"|TRENDS_TABULAR_TOOLBARSnight");
  EXPECT_EQ(app->m_trendMode, 1);
}

// With -light the arrangement is neither written nor read: the view shows its default toolbars.
TEST_F(ViewToolbarsTest, LightModeNeitherSavesNorLoads) {
  app->m_cmdLine.m_light = TRUE;
  EXPECT_FALSE(frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE));
  EXPECT_TRUE(Entry(u"FILEVIEW_TOOLBARS", u"tbMain").IsEmpty());
  CBarBand* main = Band(u"tbMain");
  CBarBand* alarms = Band(u"tbAlarmList1Toolbar");
  ASSERT_NE(alarms, nullptr);
  alarms->Set(barctl::kBandVisible, COleVariant(true));
  ASSERT_TRUE(Ini().WriteIniString(u"FILEVIEW_TOOLBARS", u"tbMain", u"0", file));
  frame->DoTheViewConfigLoading(FALSE);
  EXPECT_TRUE(main->Get(barctl::kBandVisible).ToBool()) << "the stored entry is not read";
  EXPECT_FALSE(alarms->Get(barctl::kBandVisible).ToBool()) << "the process display's default hides it";
}

// A toolbar whose dock offset the bar refuses.
class RefusingBand : public CBarBand {
 public:
  static RefusingBand* Make(const CString& name) {
    auto* band = new RefusingBand;
    band->Set(barctl::kBandName, COleVariant(name));
    band->Set(barctl::kBandType, COleVariant(0L));
    return band;
  }
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) override {
    if (member == 18) return DISP_E_TYPEMISMATCH;
    return CBarBand::Invoke(member, flags, params, result, excepInfo);
  }
};

// An entry whose toolbar the bar rejects leaves the file, unless the file is read-only.
TEST_F(ViewToolbarsTest, ARejectedEntryIsDeletedUnlessTheFileIsReadOnly) {
  RefusingBand* broken = RefusingBand::Make(u"tbBroken");
  Bar()->Bands()->Append(broken);
  broken->Release();
  ASSERT_TRUE(Ini().WriteIniString(u"FILEVIEW_TOOLBARS", u"tbBroken", u"1,2,250,0", file));
  ASSERT_TRUE(Ini().WriteIniString(u"FILEVIEW_TOOLBARS", u"tbPicFiles", u"0", file));
  ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY));
  frame->DoTheViewConfigLoading(FALSE);
  EXPECT_EQ(Entry(u"FILEVIEW_TOOLBARS", u"tbBroken"), CString(u"1,2,250,0")) << "a read-only file keeps it";
  EXPECT_TRUE(GetFileAttributes(file) & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributes(file, 0));
  frame->DoTheViewConfigLoading(FALSE);
  EXPECT_TRUE(Entry(u"FILEVIEW_TOOLBARS", u"tbBroken").IsEmpty());
  EXPECT_EQ(Entry(u"FILEVIEW_TOOLBARS", u"tbPicFiles"), CString(u"0")) << "the next entry is still applied";
  EXPECT_FALSE(Band(u"tbPicFiles")->Get(barctl::kBandVisible).ToBool());
}

TEST_F(ViewToolbarsTest, FullScreenWithoutAnArrangementKeepsTheToolbars) {
  CBarBand* main = Band(u"tbMain");
  main->Set(barctl::kBandVisible, COleVariant(true));
  frame->DoTheViewConfigLoading(TRUE);
  EXPECT_TRUE(main->Get(barctl::kBandVisible).ToBool());
  frame->DoTheViewConfigSaving(FALSE, TRUE, FALSE);
  EXPECT_EQ(Entry(u"FULLSCREEN_TOOLBARS", u"tbMain").Left(2), CString(u"1,"));
  ASSERT_TRUE(Ini().WriteIniString(u"FULLSCREEN_TOOLBARS", u"tbMain", u"0", file));
  frame->DoTheViewConfigLoading(TRUE);
  EXPECT_FALSE(main->Get(barctl::kBandVisible).ToBool());
}

}  // namespace
