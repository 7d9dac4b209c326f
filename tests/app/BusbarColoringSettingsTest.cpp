// The busbar colouring settings on settings files of a scratch drive: the choice of file by visibility and
// level, missing keys written with their defaults, the migration of old modes, the validity of the
// priorities, saving, and the names of the priorities.

#include "ScratchDrive.h"
#include "frame/FrameInstance.h"

#include "app/BusbarColoringSettings.h"

namespace {

// Runs the settings object without any window: a test writes the text of the application's or the
// user's file, sets the level, loads, and compares the getters with the expected values and the
// file with the text that should have been written back. Loading with TRUE also completes and
// corrects the file, so both sides are checked after it. The object keeps its values between
// loads, which shows what a rejected set of values leaves behind.
constexpr const char16_t* kUser = u"C:\\user\\Skylet.ini";
constexpr const char16_t* kApplication = u"C:\\apl\\Skylet.ini";

class BusbarColoringSettingsTest : public testenv::ScratchDriveTest {
 protected:
  BusbarColoringSettingsTest() : ScratchDriveTest("busbar") {}
  void SetUp() override {
    ScratchDriveTest::SetUp();
    frametest::LoadStringTable();
    // The level is left to the tests, because it takes part in choosing the file.
    settings.SetIniFiles(kUser, kApplication);
  }
  void WriteUser(const QByteArray& text) { Write("user/Skylet.ini", text); }
  void WriteApplication(const QByteArray& text) { Write("apl/Skylet.ini", text); }
  QByteArray User() const { return Read("user/Skylet.ini"); }
  QByteArray Application() const { return Read("apl/Skylet.ini"); }

  CBusbarColoringSettings settings;
};

TEST_F(BusbarColoringSettingsTest, OldModesAreMigratedAndWrittenBack) {
  struct Case {
    QByteArray mode;
    int loadedMode;
    int feedingPoint;
    QByteArray written;
  };
  // Each row starts from feeding point 1. Mode 4 becomes mode 0 with feeding point 2, mode 3
  // becomes 2, the unknown 7 falls back to 0, and 1 is kept.
  const Case cases[] = {
      {"3", 2, 1, "BusbarColoringMode=2\r\nColoringModeFeedingPoint=1"},
      {"4", 0, 2, "BusbarColoringMode=0\r\nColoringModeFeedingPoint=2"},
      {"7", 0, 1, "BusbarColoringMode=0\r\nColoringModeFeedingPoint=1"},  // the feeding point stays as read
      {"1", 1, 1, "BusbarColoringMode=1\r\nColoringModeFeedingPoint=1"},
  };
  settings.SetAuthorizationLevel(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.constData());
    WriteApplication("[BUSBARCOLORING]\r\nBusbarColoringMode=" + c.mode + "\r\nColoringModeFeedingPoint=1\r\n");
    ASSERT_TRUE(settings.LoadFromIni(TRUE));
    EXPECT_EQ(settings.GetBusbarColoringMode(), c.loadedMode);
    EXPECT_EQ(settings.GetColoringModeFeedingPoint(), c.feedingPoint);
    // The expected text spans two neighbouring lines, so the correction has to replace the values
    // in place.
    EXPECT_TRUE(Application().contains(c.written)) << Application().constData();
  }
}

TEST_F(BusbarColoringSettingsTest, MissingKeysAreWrittenWithTheirDefaults) {
  settings.SetAuthorizationLevel(0);
  WriteApplication("[BUSBARCOLORING]\r\nEnableLoopIndication=1\r\n");
  ASSERT_TRUE(settings.LoadFromIni(TRUE));
  EXPECT_TRUE(settings.IsBusbarColoringEnabled());
  // The value already in the file must survive the filling-in of the others.
  EXPECT_TRUE(settings.IsLoopIndicationEnabled());
  for (const char* line : {"EnableBusbarColoring=1", "EnableTopologyOnStatuses=0", "BusbarColoringMode=0",
                           "ColoringModeFeedingPoint=0", "VoltageSourceColorPriority1=4", "VoltageSourceColorPriority6=8"}) {
    EXPECT_TRUE(Application().contains(line)) << line;
  }
  EXPECT_FALSE(Application().contains("Visibility")) << "only in the user's file";
}

TEST_F(BusbarColoringSettingsTest, PrioritiesAreTakenOnlyWhenAllSixAreValid) {
  settings.SetAuthorizationLevel(0);
  const QByteArray keys = "[BUSBARCOLORING]\r\nVoltageSourceColorPriority1=%1\r\nVoltageSourceColorPriority2=%2\r\n"
                          "VoltageSourceColorPriority3=%3\r\nVoltageSourceColorPriority4=%4\r\n"
                          "VoltageSourceColorPriority5=%5\r\nVoltageSourceColorPriority6=%6\r\n";
  auto write = [&](std::array<int, 6> values) {
    QString text = QString::fromLatin1(keys);
    // Each arg call replaces the lowest-numbered marker left, so the six values fill %1 to %6 in
    // order.
    for (int v : values) text = text.arg(v);
    WriteApplication(text.toLatin1());
  };
  auto priorities = [&] {
    std::array<int, 6> values{};
    for (int i = 0; i < 6; ++i) values[static_cast<size_t>(i)] = settings.GetVoltageSourcePriority(i);
    return values;
  };
  // Six equal values differ from the defaults, so the rejected load below can be told from a reset
  // to the defaults.
  write({1, 1, 1, 1, 1, 1});
  ASSERT_TRUE(settings.LoadFromIni(FALSE));
  EXPECT_EQ(priorities(), (std::array<int, 6>{1, 1, 1, 1, 1, 1})) << "duplicates are allowed";
  // The first five values are valid; if they were taken one by one, index 0 would read 4 instead
  // of 1.
  write({4, 2, 256, 512, 1, 16});
  ASSERT_TRUE(settings.LoadFromIni(FALSE));
  EXPECT_EQ(priorities(), (std::array<int, 6>{1, 1, 1, 1, 1, 1})) << "16 is no kind: all six stay";
  EXPECT_TRUE(Application().contains("VoltageSourceColorPriority6=16")) << "the file is not corrected";
}

TEST_F(BusbarColoringSettingsTest, VisibilityAndLevelChooseTheFile) {
  WriteApplication("[BUSBARCOLORING]\r\nBusbarColoringMode=1\r\n");
  // Level 0 always works on the application file; saving still writes "Visibility=0" to the user's file.
  WriteUser("[BUSBARCOLORING]\r\nVisibility=1\r\nBusbarColoringMode=2\r\n");
  settings.SetAuthorizationLevel(0);
  ASSERT_TRUE(settings.LoadFromIni(TRUE));
  // The user's file has Visibility=1 and mode 2, yet level 0 reads the application's mode 1.
  EXPECT_EQ(settings.GetBusbarColoringMode(), 1);
  EXPECT_TRUE(settings.SaveToIni());
  EXPECT_TRUE(User().contains("Visibility=0"));
  EXPECT_TRUE(Application().contains("EnableBusbarColoring=1"));

  // From level 1 the user's "Visibility" decides.
  WriteUser("[BUSBARCOLORING]\r\nVisibility=1\r\nBusbarColoringMode=2\r\n");
  settings.SetAuthorizationLevel(1);
  ASSERT_TRUE(settings.LoadFromIni(TRUE));
  EXPECT_EQ(settings.GetBusbarColoringMode(), 2);
  EXPECT_EQ(settings.GetCurrentFile(), CString(kUser));
  EXPECT_FALSE(settings.SetVisibility(1)) << "unchanged";
  // The return value tells whether the visibility changed; a change loads the other file at once,
  // so the mode goes from 2 to 1.
  EXPECT_TRUE(settings.SetVisibility(0));
  EXPECT_EQ(settings.GetBusbarColoringMode(), 1) << "the application file's values at once";

  // A fresh user file with probing gets "Visibility=0" and the application file is used.
  WriteUser("");
  ASSERT_TRUE(settings.LoadFromIni(TRUE));
  EXPECT_TRUE(User().contains("Visibility=0"));
  EXPECT_EQ(settings.GetCurrentFile(), CString(kApplication));
}

TEST_F(BusbarColoringSettingsTest, SavingToAFileThatDoesNotExistWritesNothing) {
  settings.SetAuthorizationLevel(0);
  // Neither file was written by this test, and the failed save must not create one.
  EXPECT_FALSE(settings.SaveToIni());
  EXPECT_FALSE(Exists("apl/Skylet.ini"));
  EXPECT_FALSE(Exists("user/Skylet.ini"));
  CBusbarColoringSettings noFiles;
  EXPECT_FALSE(noFiles.LoadFromIni(TRUE)) << "no file name";
}

TEST_F(BusbarColoringSettingsTest, PriorityNamesFollowTheKindsAndTheFirstIsMarkedHighest) {
  std::vector<CString> texts;
  // Nothing was loaded, so the texts come from a new object's default priorities.
  settings.GetVoltageSourcePriorityTexts(texts);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], CString(u"Transformer Tertiary Winding (Highest Priority)"));
  EXPECT_EQ(texts[5], CString(u"Transformer Quaternary Winding")) << "its own name, not string 1";
  // 3 is no kind and gives an empty name.
  EXPECT_EQ(CBusbarColoringSettings::GetVoltageSourceName(3), CString());
}

}  // namespace
