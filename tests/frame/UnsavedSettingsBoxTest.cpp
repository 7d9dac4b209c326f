// Settings the exit, the Save Layout command or a reset could not save are told: on the program's real frame with the
// demo's displays and the built-in layout, the operator hides a toolbar through View > Toolbars while his
// folder's disk is full, and closes the window or saves the layout; a box names the settings file and the
// toolbar's entry that were not saved, and a save never says it succeeded.

#include "frame_commands/BarInput.h"

#include "DemoFrameFixture.h"
#include "FolderFault.h"

#include "platform/ui/MessageBox.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

class UnsavedSettingsBoxTest : public frametest::DemoFrameTest {
 protected:
  // The operator may arrange the toolbars.
  void ExtendInstallation() override {
    AddUserLevels("GENERAL:1, TOOLS:1", "SKY_MENU_CUSTOMIZE:1, SKY_TOOLBAR_CUSTOMIZE:1");
  }
  void TearDown() override {
    if (frame) frame->UnadviseBarEvents();
    DemoFrameTest::TearDown();
    m_full.Undo();
  }

  // Puts a small file system of its own over `folder`, with the folder's files in it, and fills it; false
  // with the reason when this machine does not let the test mount one.
  bool FillTheDiskOf(const QString& folder, std::string* problem) { return m_full.MakeFull(folder, problem, 0700); }

  // Makes room on the file system FillTheDiskOf filled.
  void FreeTheRoom() { m_full.FreeRoom(); }

  // Opens the menu bar's entry `menu` with a click; the menu, null when none opened.
  QMenu* OpenMenu(const QString& menu) {
    QMenuBar* menuBar = Bar()->Widget()->MenuBar();
    if (menuBar == nullptr) return nullptr;
    for (QAction* action : menuBar->actions()) {
      if (action->objectName() == menu)
        QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(action).center());
    }
    QMenu* opened = nullptr;
    barinput::WaitFor([&] { return (opened = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
    return opened;
  }
  // Opens the menu bar's entry `menu` and clicks its entry `item`; the boxes its command showed.
  QStringList ClickMenuEntry(const QString& menu, const QString& item) {
    platform::ui::ClearShownMessageBoxes();
    if (OpenMenu(menu) == nullptr || !barinput::ClickPopupAction(item)) return {"no entry " + item};
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    barinput::Settle();
    return ShownBoxTexts();
  }
  // Opens the menu bar's entry `menu` and its submenu entry `submenu` with clicks, and chooses `item` there.
  bool ChooseFromMenu(const QString& menu, const QString& submenu, const QString& item) {
    QMenu* parent = OpenMenu(menu);
    if (parent == nullptr) return false;
    if (!barinput::ClickPopupAction(submenu)) return false;
    QMenu* shown = nullptr;
    if (!barinput::WaitFor([&] {
          shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          return shown != nullptr && shown != parent;
        })) {
      return false;
    }
    // The entry is chosen as a click on it chooses it (the offscreen platform gives an open submenu no
    // pointer), and the menus close.
    QAction* chosen = nullptr;
    for (QAction* action : shown->actions()) {
      if (action->objectName() == item && action->isVisible() && action->isEnabled()) chosen = action;
    }
    if (chosen != nullptr) chosen->trigger();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    barinput::Settle();
    return chosen != nullptr;
  }

  // Activates the window and opens the demo's station display in it, as the operator works; his folder, where
  // the window's arrangement is saved, or empty when that failed.
  CString OpenStation() {
    if (!barinput::Activate(frame->GetWidget())) {
      ADD_FAILURE() << "the window did not become active";
      return {};
    }
    Open(u"station.v");
    if (HasFatalFailure()) return {};
    CString userFolder;
    app->GetCurrentUserDir(userFolder);
    return userFolder;
  }
  QStringList ShownToolbars() {
    return barinput::ShownToolbars(frame->GetWidget(), [this] { frame->GetActBarPtr()->RecalcLayout(); });
  }
  // Hides the zoom toolbar through View > Toolbars (the toolbars unlocked): true once the bar no longer shows it.
  bool HideTheZoomToolbar() {
    return ChooseFromMenu("miView", "miToolbars", "tbZoomControl_MenuToolbarItem") &&
           barinput::WaitFor([&] { return !ShownToolbars().contains("tbZoomControl"); });
  }
  // The texts of the message boxes shown since they were last cleared.
  static QStringList ShownBoxTexts() {
    QStringList texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts << box.text.qstr();
    return texts;
  }

  testenv::FolderFault m_full;
};

TEST_F(UnsavedSettingsBoxTest, AToolbarHiddenOnAFullDiskIsNamedInABoxAtTheExit) {
  const CString userFolder = OpenStation();
  ASSERT_FALSE(userFolder.IsEmpty());
  const CString settings = userFolder + u"Corvane.ini";
  ASSERT_TRUE(ShownToolbars().contains("tbZoomControl"));
  // The arrangement as the user's settings hold it before.
  frame->DoTheViewConfigSaving(FALSE, FALSE, TRUE);
  ASSERT_EQ(frame->GetIniFileHandle()->GetIniString(settings, u"FILEVIEW_TOOLBARS", u"tbZoomControl").Left(2),
            CString(u"1,"));

  // The demo's toolbars are locked: the Toolbars menu lists them once they are unlocked.
  ASSERT_TRUE(ChooseFromMenu("miView", "miToolbars", "miVLockToolbars"));

  std::string problem;
  if (!FillTheDiskOf(platform::fs::ToNative(userFolder), &problem)) {
    GTEST_SKIP() << "no small file system can be mounted here: " << problem;
  }
  ASSERT_TRUE(HideTheZoomToolbar());

  // Ctrl+Q, and Yes to the question.
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest& box) {
    return (box.style & 0xF) == MB_YESNO ? IDYES : IDOK;
  });
  platform::ui::ClearShownMessageBoxes();
  ASSERT_TRUE(barinput::Activate(frame->GetWidget()));
  QTest::keyClick(frame->GetWidget(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(barinput::WaitFor([&] { return CMessageQueue::ForCurrentThread()->IsQuitPosted(); }));
  const QStringList texts = ShownBoxTexts();
  ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
  EXPECT_EQ(texts[1], "Failed to save layout changes.");
  // Everything the exit's saving could not write to the user's file: the hidden toolbar and the unlocking among it.
  const QString told = texts[2];
  const QString heading = "Failed to save settings changes. These settings were not saved:\n";
  EXPECT_TRUE(told.startsWith(heading + settings.qstr() + "\n")) << told.toStdString();
  EXPECT_TRUE(told.contains("\n    [FILEVIEW_TOOLBARS] tbZoomControl")) << told.toStdString();
  EXPECT_TRUE(told.contains(QRegularExpression("\n    \\[SKYLUI\\] .*GLockToolbars"))) << told.toStdString();
  EXPECT_EQ(platform::ui::ShownMessageBoxes().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(frame->GetIniFileHandle()->GetIniString(settings, u"FILEVIEW_TOOLBARS", u"tbZoomControl").Left(2),
            CString(u"1,"))
      << "the file as it was";
}

// Save Layout on the full disk: the layout's failure and the box naming the settings not saved, and no word of
// success, also at a second try, after the layout's failure was told once already. Once there is room again,
// the layout is saved and says so.
TEST_F(UnsavedSettingsBoxTest, SaveLayoutOnAFullDiskTellsWhatWasNotSavedAndNeverSuccess) {
  const CString userFolder = OpenStation();
  ASSERT_FALSE(userFolder.IsEmpty());
  const CString settings = userFolder + u"Corvane.ini";
  ASSERT_TRUE(ChooseFromMenu("miView", "miToolbars", "miVLockToolbars"));
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  const QString saved = "Layout has been successfully saved (can be restored with 'Reset Layout').";
  ASSERT_EQ(ClickMenuEntry("miSettings", "miTSaveLayout"), QStringList{saved});

  std::string problem;
  if (!FillTheDiskOf(platform::fs::ToNative(userFolder), &problem)) {
    GTEST_SKIP() << "no small file system can be mounted here: " << problem;
  }
  ASSERT_TRUE(HideTheZoomToolbar());
  for (const char* attempt : {"first", "second"}) {
    SCOPED_TRACE(attempt);
    const QStringList texts = ClickMenuEntry("miSettings", "miTSaveLayout");
    EXPECT_FALSE(ShownToolbars().contains("tbZoomControl")) << "the bar keeps what could not be saved";
    ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
    EXPECT_EQ(texts[0], "Failed to save layout changes.");
    EXPECT_TRUE(texts[1].startsWith("Failed to save settings changes. These settings were not saved:\n" +
                                    settings.qstr() + "\n"))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("\n    [FILEVIEW_TOOLBARS] tbZoomControl")) << texts[1].toStdString();
    EXPECT_EQ(platform::ui::ShownMessageBoxes().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }

  FreeTheRoom();
  EXPECT_EQ(ClickMenuEntry("miSettings", "miTSaveLayout"), QStringList{saved});
  EXPECT_EQ(frame->GetIniFileHandle()->GetIniString(settings, u"FILEVIEW_TOOLBARS", u"tbZoomControl").Left(2),
            CString(u"0,"));
}

// The copy 'Reset Layout' restores (the layout file's "_backup") cannot be written: Save Layout says the
// layout's failure, not that it can be restored.
TEST_F(UnsavedSettingsBoxTest, SaveLayoutWithoutTheBackupCopySaysTheFailure) {
  ASSERT_FALSE(OpenStation().IsEmpty());
  ASSERT_FALSE(frame->m_sLayoutFile.IsEmpty());
  const QString backup = platform::fs::ToNative(frame->m_sLayoutFile + u"_backup");
  QFile::remove(backup);
  ASSERT_TRUE(QDir().mkpath(backup + "/in-the-way"));
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  EXPECT_EQ(ClickMenuEntry("miSettings", "miTSaveLayout"), QStringList{"Failed to save layout changes."});
}

// View > Toolbars > Reset Toolbar Positions on the full disk: the layout's failure, not the reset's success;
// once there is room again, the success.
TEST_F(UnsavedSettingsBoxTest, AResetWhoseSaveFailsSaysTheFailureNotSuccess) {
  const CString userFolder = OpenStation();
  ASSERT_FALSE(userFolder.IsEmpty());
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest& box) {
    return (box.style & 0xF) == MB_YESNO ? IDYES : IDOK;
  });
  const auto reset = [&] {
    platform::ui::ClearShownMessageBoxes();
    if (!ChooseFromMenu("miView", "miToolbars", "miTResetToolbars")) return QStringList{"no entry"};
    return ShownBoxTexts();
  };
  const QString done = "Toolbar positions have been successfully reset.";
  ASSERT_EQ(reset().value(1), done);

  std::string problem;
  if (!FillTheDiskOf(platform::fs::ToNative(userFolder), &problem)) {
    GTEST_SKIP() << "no small file system can be mounted here: " << problem;
  }
  const QStringList texts = reset();
  EXPECT_FALSE(texts.contains(done)) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("Failed to save layout changes.")) << texts.join("|").toStdString();
  EXPECT_EQ(platform::ui::ShownMessageBoxes().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  FreeTheRoom();
  EXPECT_EQ(reset().value(1), done);
}

}  // namespace
