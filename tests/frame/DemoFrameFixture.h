#pragma once
// The program's frame on the demo's displays and menus, for tests that act on them as an operator does.

#include "StartupFixture.h"

#include "TestFiles.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarWidget.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace frametest {

constexpr const char16_t* kPict = u"C:\\kn\\apl\\DEMO\\PICT\\";

// The start-up fixture's frame with the process display view in slot 0, where the display control lives,
// in place of the recording one, the demo's displays and menus, the simulated base system connected, the
// operator logged in and the frame hearing the bar's events.
class DemoFrameTest : public StartupTest {
 protected:
  std::function<CView*()> NewProcessDisplayView() const override {
    return [] { return new CCorvaneView; };
  }
  void SetUp() override {
    StartupTest::SetUp();
    for (const char16_t* folder : {u"PICT", u"APLMOD4", u"MENUS"}) {
      CopyDemoFolder(CString(u"C:\\kn\\apl\\DEMO\\") + folder);
    }
    static_cast<apptest::ViewApp&>(*app).view = nullptr;
    pdView = dynamic_cast<CCorvaneView*>(app->m_views.at(0));
    ASSERT_NE(pdView, nullptr);
    ASSERT_EQ(app->GetCorvaneView(), pdView);
    pdView->SendMessage(WM_INITIALUPDATE);
    Player().ShowWindow(SW_SHOW);
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    basesys::ConnectSubstitutes();
    Login();
    ASSERT_TRUE(frame->AdviseBarEvents());
    app->m_currentView = 0;
    // The view's size changes: the control fills it.
    frame->MoveWindow(0, 0, 1000, 700, TRUE);
    QApplication::processEvents();
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
  void TearDown() override {
    basesys::DisconnectSubstitutes();
    StartupTest::TearDown();
  }

  // Copies a folder of the demo's drive C: ("C:\\kn\\...") to the same place of the simulated drive.
  static void CopyDemoFolder(const CString& folder) {
    const QString from = testenv::SourceFolder() + "/demo/drive_c/" + folder.qstr().mid(3).replace('\\', '/');
    const QString to = platform::fs::ToNative(folder);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString target = to + "/" + QDir(from).relativeFilePath(file);
      QDir().mkpath(QFileInfo(target).path());
      QFile::remove(target);
      ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
  }

  CDVPlayer& Player() { return app->m_dvPlayer; }

  // The operator logs out and in again: the login's settings pass reads the settings files anew.
  void LogInAgain() {
    frame->UnadviseBarEvents();
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    Login();
    ASSERT_TRUE(frame->AdviseBarEvents());
    app->m_currentView = 0;
  }
  // The operator logs in again on a settings file made from the demo's template, which seeds the history
  // slots of the Navigate menu.
  void UseTheDemosSettingsTemplate() {
    const QString target = platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini");
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(testenv::SourceFolder() + "/demo/drive_c/kn/sa_pax/defaults/misc/Corvane.ini", target));
    LogInAgain();
  }

  CActiveBarControl* Bar() const {
    return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch());
  }
  // The history entries the Navigate menu shows, top first, without their mnemonic marks: the menu opened
  // by a click on the menu bar, as the operator opens it, and closed again.
  QStringList ShownHistory() {
    CActiveBarControl* bar = Bar();
    if (bar == nullptr) return {"no bar"};
    bar->Relayout();
    QApplication::processEvents();
    QMenuBar* menuBar = bar->Widget()->MenuBar();
    if (menuBar == nullptr) return {"no menu bar"};
    for (QAction* action : menuBar->actions()) {
      if (action->objectName() == "miNavigate")
        QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(action).center());
    }
    QMenu* menu = nullptr;
    for (int i = 0; i < 100 && menu == nullptr; ++i) {
      QApplication::processEvents();
      platform::ui::PumpMessages();
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    if (menu == nullptr) return {"no Navigate menu"};
    QStringList listed;
    for (QAction* action : menu->actions()) {
      if (action->objectName().endsWith("_HistoryNavItem")) listed << action->text().remove('&');
    }
    menu->close();
    return listed;
  }

  // Opens a demo display as the frame does.
  void Open(const char16_t* name) {
    const CString path = CString(kPict) + name;
    frame->OpenDocumentFileHelper(path, 1, 1, 0, 1);
    platform::ui::PumpMessages();
    ASSERT_EQ(app->GetLoadedViewFile().CompareNoCase(path), 0) << app->GetLoadedViewFile().ToUtf8();
  }
  CString Shown() const { return app->GetLoadedViewFile().Mid(CString(kPict).GetLength()); }

  CCorvaneView* pdView = nullptr;
};

}  // namespace frametest
