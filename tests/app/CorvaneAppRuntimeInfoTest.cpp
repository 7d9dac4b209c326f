// The run-time information page of the process display control and the display engine's two checks in its
// tool library, found among the process's loaded modules.

#include "AppFixture.h"

#include "platform/module/Modules.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/Input.h"
#include "substitutes/display/DisplayToolLibrary.h"
#include "support/FakeMainFrame.h"
#include "support/TestEnv.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace {

// Gives the page a visible area with known corners, so its line of dimensions can be compared as
// text. Any coordinate system other than world coordinates is refused, which ties the page to
// asking for that one.
class FixedView : public CCorvaneView {
 public:
  BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG coordSystem) override {
    if (coordSystem != kWorldCoordinates) return FALSE;
    x1 = -100, y1 = -50, x2 = 300, y2 = 250;  // lower left, then upper right, as the view gives them
    return TRUE;
  }
};

class InfoApp : public CCorvaneApp {
 public:
  using CCorvaneApp::CCorvaneApp;
  // The method is const but hands out a writable pointer, hence the cast; the InfoApp objects
  // themselves are not const. The view is a member, so the pointer is good only as long as the
  // application object lives.
  CCorvaneView* GetCorvaneView() const override { return withView ? const_cast<FixedView*>(&view) : nullptr; }
  FixedView view;
  bool withView = true;
};

// Reads a switch out of the loaded library itself, by the exported function's name. Index 0 gives
// the first value passed to SetDisplayEngineChecks and 1 the second. The codes -2 for no library
// and -3 for no such function cannot be mistaken for a state of 0 or 1.
int CheckState(int which) {
  const HMODULE tools = LoadDisplayToolLibrary();
  if (tools == nullptr) return -2;
  auto state = reinterpret_cast<int (*)(int)>(GetProcAddress(tools, "VOhpCheckState"));
  return state ? state(which) : -3;
}

class CorvaneAppRuntimeInfoTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The base fixture's application goes first, so that it and the InfoApp do not exist side by
    // side.
    app.reset();
    app = std::make_unique<InfoApp>(apptest::kShortWait);
  }
  void TearDown() override {
    // The frame was built on *app, so it has to go before the base class tears the application
    // down.
    frame.reset();
    AppTest::TearDown();
  }
  void StartWith(const char* commandLine) {
    // The options must be parsed before the control is created, because the creation hands their
    // values on. A failed ASSERT in this helper leaves only the helper; the calling test goes on
    // with the failure recorded.
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(commandLine));
    ASSERT_EQ(S_OK, app->CreateSingleton());
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    ASSERT_TRUE(app->CreateDVPlayerControl());
  }
  // The page's entries: its lines without the continuation lines of broken paths and the closing break.
  static QStringList Entries(const CString& page) {
    QStringList entries;
    for (const QString& line : page.qstr().split('\n', Qt::SkipEmptyParts)) {
      // A continuation line starts with a blank, three tabs and a blank, while an entry starts
      // with its label. An entry with an empty value is therefore kept, and a path broken into
      // three lines counts once.
      if (!line.startsWith(" \t\t\t ")) entries << line;
    }
    return entries;
  }
  // The cast holds because SetUp puts an InfoApp into app for each test of this class.
  InfoApp& App() { return static_cast<InfoApp&>(*app); }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneAppRuntimeInfoTest, ToolLibraryComesWithTheControlAndItsSwitchesAreFoundByName) {
  StartWith("-checkpgchange:0");
  TCHAR name[520] = {};
  ASSERT_NE(LoadDisplayToolLibrary(), nullptr);
  ASSERT_GT(GetModuleFileName(LoadDisplayToolLibrary(), name, 520), 0u);
  // Find gives a position or -1, so the library's name may stand anywhere in the full path.
  EXPECT_TRUE(CString(name).Find(u"dvtools.dll") >= 0) << CString(name).ToUtf8();

  // Creating the control handed both values over: the one given and 0 for the one not given.
  EXPECT_NE(app->m_checkOnDelete, nullptr);
  EXPECT_NE(app->m_checkOnAccess, nullptr);
  EXPECT_EQ(CheckState(0), 0);
  EXPECT_EQ(CheckState(1), 0);
  // Two different values, so that an exchange of the two arguments would show.
  app->SetDisplayEngineChecks(1, 0);
  EXPECT_EQ(CheckState(0), 1);
  EXPECT_EQ(CheckState(1), 0);

  // -checkpgchange alone: the page shows its value for the delete check and 1 for the access check.
  const QStringList entries = Entries(app->GetDVPlayerDebugInfoText());
  // The option that was not given is treated differently in two places: 0 was handed to the
  // library when the control was created, but the page shows 1 for it.
  EXPECT_TRUE(entries.contains("VOhpCheckOnAccess: \t 1"));
  EXPECT_TRUE(entries.contains("VOhpCheckOnDelete: \t 0"));
  app->SetDisplayEngineChecks(1, 1);
}

TEST_F(CorvaneAppRuntimeInfoTest, PageHas49EntriesAndBreaksLongPaths) {
  StartWith("-windowname:North -layout C:\\kn\\layouts\\north.tb2");
  const CString serverPath(QString(120, QChar('s')));
  app->m_dvPlayer.SetServerPath(serverPath);
  app->m_dvPlayer.SetAnchorName(u"Bounding Box");

  const CString page = app->GetDVPlayerDebugInfoText();
  ASSERT_TRUE(page.qstr().endsWith("\n\n"));
  const QStringList entries = Entries(page);
  // The positions checked below count from 0, so an entry added to or taken from the page shifts
  // those after it and changes this total.
  EXPECT_EQ(entries.size(), 49);
  EXPECT_EQ(entries.value(2), "Anchor Name: \t\t Bounding Box");
  EXPECT_EQ(entries.value(11), "Current Dimensions: \t ll_x: -100, ll_y: -50, ur_x: 300, ur_y: 250");
  EXPECT_EQ(entries.value(28), QString("Instance ID: \t\t %1").arg(CCorvaneApp::GetInstanceId()));
  EXPECT_EQ(entries.value(30), "Layout Filename: \t\t C:\\kn\\layouts\\north.tb2");
  EXPECT_EQ(entries.value(34), QString("Process ID: \t\t %1").arg(CCorvaneApp::GetProcessId()));
  // Given as North on the command line and shown in lower case.
  EXPECT_EQ(entries.value(48), "Window Name: \t\t north");
  // The 120 characters are broken into 51, 50 and 19. The session entry must follow directly, with
  // no empty line between.
  EXPECT_TRUE(page.qstr().contains("Server Path: \t\t " + QString(51, 's') + "\n \t\t\t " + QString(50, 's') +
                                   "\n \t\t\t " + QString(19, 's') + "\nSession ID:"));
  // An empty path is the label and the line break.
  EXPECT_TRUE(page.qstr().contains("DVPath Suffix: \t\t \nEnable Blink On Load:"));

  App().withView = false;
  const QStringList withoutView = Entries(app->GetDVPlayerDebugInfoText());
  // Without a view the entry is left out altogether rather than shown empty, which takes 49 to 48.
  EXPECT_EQ(withoutView.size(), 48);
  EXPECT_FALSE(withoutView.join('\n').contains("Current Dimensions"));
}

TEST_F(CorvaneAppRuntimeInfoTest, WindowNameDashAndNothingWithoutTheControl) {
  ASSERT_EQ(S_OK, app->CreateSingleton());
  frame = std::make_unique<testenv::FakeMainFrame>(*app);
  EXPECT_TRUE(app->GetDVPlayerDebugInfoText().IsEmpty());
  app->HandleDVPlayerDebugInfo();  // shows nothing: a dialog would block here
  ASSERT_TRUE(app->CreateDVPlayerControl());
  EXPECT_TRUE(Entries(app->GetDVPlayerDebugInfoText()).contains("Window Name: \t\t -"));
}

TEST_F(CorvaneAppRuntimeInfoTest, CtrlAltShiftDShowsThePageInTheUsageDialog) {
  StartWith("-windowname:North");
  const QString display = testenv::NewScratchFolder("display") + "/tiny.v";
  bstest::WriteText(display, "CORVANE-DISPLAY 1\nname \"Tiny\"\nextent 0 0 100 100\n"
                             "object rectangle R\n  rect 0 0 100 100\n  color 3\nend\n");
  app->m_dvPlayer.SetViewFile(CString(display));
  app->m_dvPlayer.SetServerPath(u"C:\\kn\\prog\\graphicsEngine\\server\\displays\\with\\a\\rather\\long\\path\\below");

  CString caption, text;
  // Queued before the key is sent, because HandleViewKeyDown does not return while the modal
  // dialog is open. The timer fires inside the dialog's own event loop, reads it and closes it;
  // without the close the test would hang.
  QTimer::singleShot(0, [&] {
    QWidget* open = QApplication::activeModalWidget();
    ASSERT_NE(open, nullptr);
    caption = CString(open->windowTitle());
    auto* edit = open->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    text = CString(edit->toPlainText());
    // The lower half holds the broken server path and the process's own lines.
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
    open->grab().save(testenv::OutputFolder() + "/RuntimeInfo.png", "PNG");
    open->close();
  });
  int passOn = -1, alt = 0, ctrl = 0, shift = 0;
  // Tracking has to run before the key event below, since HandleViewKeyDown is given only the key
  // and must learn the held modifiers elsewhere. F24 merely carries Ctrl, Alt and Shift.
  platform::ui::EnsureInputTracking();
  QWidget target;
  QKeyEvent hold(QEvent::KeyPress, Qt::Key_F24, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&target, &hold);
  app->HandleViewKeyDown('D', FALSE, passOn, alt, ctrl, shift);
  // Also a key press, but without modifiers, so the tracked state no longer has the three keys
  // held when later tests run.
  QKeyEvent release(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier);
  QApplication::sendEvent(&target, &release);

  // Started at -1, so 0 shows that the handler itself decided not to pass the key on.
  EXPECT_EQ(passOn, 0);
  EXPECT_EQ(caption, CString(u"Skylet - Runtime Information"));
  EXPECT_TRUE(text.qstr().contains(QString("Current File: \t\t ") + display));
  EXPECT_TRUE(text.qstr().contains("Window Name: \t\t north"));
}

}  // namespace
