// The bar's combo and text tools on the real frame: the customization popup's entries change the selected
// tool (width) or a special tool's setting (alarm-row count, date-time format), each setting written only
// under the settings lock; combo selections post their work unless the program refills the combos.

#include "CommandHost.h"

#include "MutexChild.h"
#include "foundation/IniFileHandle.h"
#include "platform/ui/DC.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

namespace {

class MainFrameBarTextToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    host.install.AddUser(u"APL1", u"USER1");
    host.install.app.LogIn(u"APL1", u"USER1");
    host.install.WriteUtf16(host.install.app.userFolder + u"Corvane.ini", "[ALARMROW]\r\n");
    file = frame.GetFilePathGen().GetIniFileFullPathFileName();
    ASSERT_FALSE(file.IsEmpty());
    frame.m_bBarCustomizing = 1;
  }
  // The instance of the tool in the bands (the bar's own list holds another copy).
  CBarTool* BandTool(LONG id) {
    for (CBarBand* band : host.Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  // The popup was opened on this tool.
  void Select(CBarTool* tool) {
    ASSERT_NE(tool, nullptr);
    LONG index = -1001;
    ASSERT_TRUE(frame.GetToolRunningIndex(tool, index));
    frame.m_settingCustInfo.iCustToolId = index;
  }
  void LoseFocus(LONG entryId, const CString& text) {
    CBarTool* entry = host.NewTool(entryId, u"popEntry");
    entry->Set(barctl::kToolText, COleVariant(text));
    frame.OnActiveBarToolLostFocus(entry);
  }
  CString Setting(const char16_t* section, const char16_t* key) { return ini.GetIniString(file, section, key); }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
  CIniFileHandle ini;
  CString file;
};

TEST_F(MainFrameBarTextToolsTest, AToolWidthFromTenPixelsToBelowTheClientWidthIsTaken) {
  CBarTool* combo = BandTool(32905);
  ASSERT_NE(combo, nullptr);
  Select(combo);
  CRect client;
  frame.GetClientRect(&client);
  const int maximum = client.Width() - 5;
  CDC* dc = frame.GetActBarPtr()->GetDC();
  const LONG twips = 1440 / dc->GetDeviceCaps(LOGPIXELSX);
  frame.GetActBarPtr()->ReleaseDC(dc);
  const LONG before = combo->Get(barctl::kToolProperty15).ToLong();
  struct Case {
    int width;
    bool taken;
  };
  for (const Case& c : {Case{9, false}, Case{maximum, false}, Case{maximum - 1, true}, Case{10, true}}) {
    SCOPED_TRACE(c.width);
    host.boxes.Clear();
    LoseFocus(44252, CString::Formatted(u"%d", c.width));
    const LONG expected = c.taken ? twips * c.width : combo->Get(barctl::kToolProperty15).ToLong();
    EXPECT_EQ(combo->Get(barctl::kToolProperty15).ToLong(), expected);
    if (c.taken) {
      EXPECT_EQ(combo->Get(barctl::kToolDropDownWidth).ToLong(), twips * c.width);
      EXPECT_TRUE(host.Boxes().isEmpty());
    } else {
      EXPECT_EQ(host.Boxes(), QStringList(QString("The width must at least 10 pixels and less than current window "
                                                  "width (%1 pixels).").arg(maximum)));
    }
  }
  EXPECT_NE(combo->Get(barctl::kToolProperty15).ToLong(), before);
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 1);
}

TEST_F(MainFrameBarTextToolsTest, AlarmRowCountsOutsideOneToThousandChangeNothing) {
  Select(BandTool(32905));
  struct Case {
    const char16_t* text;
    int count;             // the frame's count afterwards
    const char16_t* stored;  // the setting afterwards
  };
  const Case cases[] = {
      {u"5", 5, u"5"},   {u"0", 5, u"5"},   {u"1001", 5, u"5"},
      {u"-1", -1, u"-1"}, {u"12", 12, u"12"}, {u"", -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    LoseFocus(44276, c.text);
    EXPECT_EQ(frame.m_iAlarmRowAlarmCount, c.count);
    EXPECT_EQ(Setting(u"ALARMROW", u"AlarmCount"), CString(c.stored));
  }
}

// The settings lock held by another process: nothing is written and the frame keeps its value.
TEST_F(MainFrameBarTextToolsTest, SettingsAreWrittenOnlyUnderTheSettingsLock) {
  Select(BandTool(32905));
  LoseFocus(44276, u"7");
  {
    testenv::MutexHolder holder("mtxWriteIniFile");
    ASSERT_TRUE(holder.Holding());
    LoseFocus(44276, u"9");
    holder.Command("release");
  }
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, 7);
  EXPECT_EQ(Setting(u"ALARMROW", u"AlarmCount"), CString(u"7"));
}

TEST_F(MainFrameBarTextToolsTest, ARefusedDateTimeFormatFallsBackToTheDefault) {
  Select(BandTool(32905));
  struct Case {
    const char16_t* text;
    HRESULT answer;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"%H:%M", S_OK, u"%H:%M"},
      {u"%Q nonsense", E_INVALIDARG, u"%Y-%m-%d %H:%M:%S"},
      {u"", S_OK, u"%Y-%m-%d %H:%M:%S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    host.install.app.timeFormatResult = c.answer;
    LoseFocus(44280, c.text);
    EXPECT_EQ(Setting(u"DAYFORMAT", u"FreeDateTimeField"), CString(c.stored));
    EXPECT_EQ(frame.m_sConfiguredDayFormat, CString(c.stored));
  }
}

TEST_F(MainFrameBarTextToolsTest, OutsideCustomizationOrWithoutASelectedToolTheEntriesDoNothing) {
  LoseFocus(44276, u"3");  // no tool selected
  frame.m_bBarCustomizing = 0;
  Select(BandTool(32905));
  LoseFocus(44276, u"4");
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, -1);
  EXPECT_TRUE(Setting(u"ALARMROW", u"AlarmCount").IsEmpty());
}

// A combo choice posts its work to the frame, except while the program itself fills the combos.
TEST_F(MainFrameBarTextToolsTest, ComboChoicesPostTheirWorkUnlessTheProgramFillsTheCombos) {
  CBarTool* sizes = host.NewTool(44248, u"popEditToolChangeIconSize");
  sizes->Set(barctl::kToolText, COleVariant(CString(u"Size 2 (32 x 32)")));
  MSG msg;
  while (::PeekMessage(&msg, frame.m_hWnd, wm::kChangeIconSize, wm::kChangeIconSize, PM_REMOVE)) {
  }
  frame.m_bComboChangeByProgram = TRUE;
  frame.OnActiveBarComboSelChange(sizes);
  EXPECT_FALSE(::PeekMessage(&msg, frame.m_hWnd, wm::kChangeIconSize, wm::kChangeIconSize, PM_REMOVE));
  frame.m_bComboChangeByProgram = FALSE;
  frame.OnActiveBarComboSelChange(sizes);
  ASSERT_TRUE(::PeekMessage(&msg, frame.m_hWnd, wm::kChangeIconSize, wm::kChangeIconSize, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
}

}  // namespace

namespace {

// The name entry: a user tool keeps its new name in the user's settings; a display tool of the pictures
// toolbar whose name is cleared gets the display's own name back and says so.
TEST_F(MainFrameBarTextToolsTest, NamesOfUserToolsAreKeptAndAClearedDisplayNameIsReset) {
  CBarBand* main = host.Band(u"tbMain");
  CBarTool* mine = CBarTool::Create(45100, u"mCustomItem_45100");
  main->Tools()->Append(mine);
  mine->Release();
  Select(mine);
  LoseFocus(44026, u"My own tool");
  EXPECT_EQ(mine->Caption(), CString(u"My own tool"));
  EXPECT_TRUE(host.install.ReadText(file).contains("My own tool"));
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 1);

  CBarTool* picture = CBarTool::Create(41005, u"bay1.v");
  picture->Set(barctl::kToolCaption, COleVariant(CString(u"Bay 1")));
  main->Tools()->Append(picture);
  picture->Release();
  Select(picture);
  host.boxes.Clear();
  LoseFocus(44026, u"");
  EXPECT_EQ(host.Boxes(), QStringList({"Display name is reset."}));
}

}  // namespace
