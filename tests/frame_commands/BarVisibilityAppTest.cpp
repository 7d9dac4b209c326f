// Which bands the bar shows across a layout reset and across logins, against the real objects: the
// application, the login handler and the program's frame with the built-in layout, the user's settings file
// on the test's drive. The rights of the reset command are the frame tests'; here the reset itself runs.

#include "frame/StartupFixture.h"

#include "foundation/IniFileHandle.h"
#include "platform/fs/FileApi.h"
#include <QFile>
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"

namespace {

using frametest::StartupTest;

constexpr int kResetToSavedLayout = 1;
constexpr int kResetToInstallationLayout = 2;
constexpr LONG kStatusBarItem = 32818;

class BarVisibilityAppTest : public StartupTest {
 protected:
  // The operator may save and reset the layout (both customize rights).
  void ExtendInstallation() override { AddUserLevels("GENERAL:1, TOOLS:1", "SKY_MENU_CUSTOMIZE:1, SKY_TOOLBAR_CUSTOMIZE:1"); }
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    // The installation's settings template: a login makes the user's settings file from it.
    {
      QFile out(platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini"));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write("; header 1\r\n; header 2\r\n; header 3\r\n[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n");
    }
    Login();
    CString folder;
    app->GetCurrentUserDir(folder);
    ASSERT_FALSE(folder.IsEmpty());
    settings = folder + u"Corvane.ini";
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // Looked up each time: a reset or a login loads the layout into new bands.
  CBarBand* Band(const char16_t* name) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (band->NameIs(name)) return band;
    }
    return nullptr;
  }
  bool Shown(const char16_t* name) {
    CBarBand* band = Band(name);
    return band && band->Get(barctl::kBandVisible).ToBool();
  }
  void Show(const char16_t* name, bool shown) { Band(name)->Set(barctl::kBandVisible, COleVariant(shown)); }
  bool StatusItemChecked() {
    CActBarTool item(frame->GetToolById(kStatusBarItem));
    return !item.IsEmpty() && item.GetChecked();
  }
  // The visible field of the main toolbar's entry in the process display's arrangement.
  CString MainToolbarEntryVisible() {
    return frame->GetIniFileHandle()->GetIniString(settings, u"FILEVIEW_TOOLBARS", u"tbMain").Left(1);
  }
  void LogInAgain() {
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    Login();
  }

  CString settings;
};

// The toolbars each view shows are the user's, kept in the settings file beside the layout: the reset to
// the installation layout carries that arrangement over to the new layout, so a toolbar the user hid stays
// hidden; the reset to the saved layout takes the arrangement saved with that layout.
TEST_F(BarVisibilityAppTest, AResetCarriesOverOrTakesTheSavedToolbarArrangement) {
  struct Case {
    int kind;
    bool mainToolbarShown;
  };
  const Case cases[] = {{kResetToInstallationLayout, false}, {kResetToSavedLayout, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Show(u"tbMain", true);
    frame->OnToolsSaveLayout();  // the saved layout and its arrangement, the main toolbar shown
    ASSERT_FALSE(frame->GetBackupLayoutFileName(TRUE).IsEmpty());
    Show(u"tbMain", false);
    frame->DoTheViewConfigSaving(FALSE, FALSE, FALSE);  // as leaving the view stores it
    ASSERT_EQ(MainToolbarEntryVisible(), CString(u"0"));

    ASSERT_TRUE(frame->CommonPartForReset(c.kind, FALSE));
    EXPECT_EQ(Shown(u"tbMain"), c.mainToolbarShown);
    EXPECT_EQ(MainToolbarEntryVisible(), CString(c.mainToolbarShown ? u"1" : u"0")) << "the bar and the file agree";
    EXPECT_TRUE(Shown(u"Menu Bar"));
  }
}

// A user's first login shows the status bar with its View menu item checked (nothing stored yet: the layout's
// check mark decides); the user's own choice holds at the next logins.
TEST_F(BarVisibilityAppTest, TheStatusBarShowsAtAFirstLoginAndThenAsTheUserLeftIt) {
  EXPECT_TRUE(Shown(u"sbStatusBar"));
  EXPECT_TRUE(StatusItemChecked());

  frame->OnViewStatusBar();
  ASSERT_FALSE(Shown(u"sbStatusBar"));
  LogInAgain();
  EXPECT_FALSE(Shown(u"sbStatusBar"));
  EXPECT_FALSE(StatusItemChecked());

  frame->OnViewStatusBar();
  LogInAgain();
  EXPECT_TRUE(Shown(u"sbStatusBar"));
  EXPECT_TRUE(StatusItemChecked());
}

}  // namespace
