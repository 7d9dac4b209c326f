// Frame, view, document and application: command routing, update requests, registered messages, window
// placement, topmost, coordinates, broadcasts to top-level windows, and property sheets.

#include "platform/ipc/Ipc.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Builds a small application out of a document, view and frame class and checks how messages
// travel between them. The handlers append a word to g_log, and the tests compare the whole log,
// so both the receiver and the order count. The UiFramework fixture clears the log, opens a
// document through a template and keeps the resulting main window in frame; afterwards it destroys
// that window and takes the quit this posts. The property sheet and view tests at the end need no
// application and use their own counters instead.
std::vector<CString> g_log;
// Filled in by the test that registers the message, after SetUp has already built the frame. The
// map entry therefore names the variable, not a number fixed beforehand.
UINT g_registered = 0;

class CTestDoc : public CDocument {
 public:
  void OnDocCommand() { g_log.push_back(u"doc"); }
  void OnShared() { g_log.push_back(u"doc-shared"); }

 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(3001, &CTestDoc::OnDocCommand)
  ON_COMMAND(3004, &CTestDoc::OnShared)
END_MESSAGE_MAP()

class CTestView : public CView {
 public:
  void OnViewCommand() { g_log.push_back(u"view"); }
  void OnShared() { g_log.push_back(u"view-shared"); }

 protected:
  DECLARE_MESSAGE_MAP()
};
// 3004 is in the document's map as well; the text "view-shared" or "doc-shared" tells which of the
// two took it.
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(3002, &CTestView::OnViewCommand)
  ON_COMMAND(3004, &CTestView::OnShared)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
 public:
  void OnRange(UINT id) { g_log.push_back(CString::Formatted(u"range %u", id)); }
  // Disables 3011 and enables the rest of the range. Either way the request counts as handled, so
  // DoUpdate returns TRUE even for the disabled id.
  void OnUpdateRange(CCmdUI* ui) { ui->Enable(ui->m_nID != 3011); }
  LRESULT OnRegistered(WPARAM w, LPARAM) {
    g_log.push_back(CString::Formatted(u"registered %u", static_cast<unsigned>(w)));
    return 0;
  }

 protected:
  DECLARE_MESSAGE_MAP()
};
// Both ends of the range belong to it, so one handler serves the ten ids 3010 to 3019 and needs
// the id as its argument.
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_COMMAND_RANGE(3010, 3019, &CTestFrame::OnRange)
  ON_UPDATE_COMMAND_UI_RANGE(3010, 3019, &CTestFrame::OnUpdateRange)
  ON_REGISTERED_MESSAGE(g_registered, &CTestFrame::OnRegistered)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp(u"Skylet") {}
  void OnAppCommand() { g_log.push_back(u"app"); }

 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(3003, &CTestApp::OnAppCommand)
END_MESSAGE_MAP()

class UiFramework : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // The template must be known to the application before OpenDocumentFile, which uses it to make
    // the document, frame and view. A null path asks for a new document rather than a stored one.
    app.AddDocTemplate(CSingleDocTemplate::Make<CTestDoc, CTestFrame, CTestView>(128));
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    // A test that closed the main window itself has left this null and has already taken the quit.
    // Running the loop again would then wait for a quit that nobody posts.
    if (!app.m_pMainWnd) return;
    app.m_pMainWnd->DestroyWindow();
    // Destroying the main window posted the quit; the loop takes it so later loops run normally.
    EXPECT_EQ(platform::ui::RunMessageLoop(), 0);
  }
  // Sent, not posted: the handler has run and g_log is complete when this returns.
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id); }
  CTestApp app;
  CFrameWnd* frame = nullptr;
};

TEST_F(UiFramework, CommandsGoToViewThenDocumentThenFrameThenApplication) {
  Command(3002);
  Command(3001);
  Command(3004);  // the view takes it before its document
  Command(3015);
  Command(3003);
  Command(3999);  // nobody
  // Six commands leave five entries, because 3999 is in no map and is dropped without a trace.
  EXPECT_EQ(g_log, (std::vector<CString>{u"view", u"doc", u"view-shared", u"range 3015", u"app"}));
}

TEST_F(UiFramework, UpdateRequestsReachTheirHandlerAndUnhandledIdsCanBeDisabled) {
  CCmdUI ui;
  ui.m_nID = 3011;
  EXPECT_TRUE(ui.DoUpdate(frame, TRUE));
  EXPECT_FALSE(ui.m_bEnabled);
  ui.m_nID = 3012;
  EXPECT_TRUE(ui.DoUpdate(frame, TRUE));
  EXPECT_TRUE(ui.m_bEnabled);
  CCmdUI orphan;
  orphan.m_nID = 3999;
  // The TRUE asks for an id without any handler to be disabled, so this returns FALSE and also
  // clears m_bEnabled.
  EXPECT_FALSE(orphan.DoUpdate(frame, TRUE));
  EXPECT_FALSE(orphan.m_bEnabled);
  CCmdUI routed;
  routed.m_nID = 3003;  // handled by the application: enabled
  routed.DoUpdate(frame, TRUE);
  EXPECT_TRUE(routed.m_bEnabled);
}

TEST_F(UiFramework, RegisteredMessagesAndBroadcastsReachTopLevelWindows) {
  g_registered = RegisterWindowMessage(u"CorvaneUiTest_Ping");
  ASSERT_NE(g_registered, 0u);
  frame->PostMessage(g_registered, 1);
  PostMessage(HWND_BROADCAST, g_registered, 2);
  // Both messages above are only queued; this delivers them, in the order they were posted.
  platform::ui::PumpMessages();
  EXPECT_EQ(g_log, (std::vector<CString>{u"registered 1", u"registered 2"}));
}

TEST_F(UiFramework, PlacementTopmostAndCoordinates) {
  frame->ShowWindow(SW_SHOW);
  WINDOWPLACEMENT wp;
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = CRect(40, 50, 640, 450);
  ASSERT_TRUE(frame->SetWindowPlacement(&wp));
  WINDOWPLACEMENT back;
  ASSERT_TRUE(frame->GetWindowPlacement(&back));
  EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(CRect(back.rcNormalPosition), CRect(40, 50, 640, 450));

  EXPECT_FALSE(frame->IsTopMost());
  // The two flags make the zero position and size ignored, so only the topmost state changes.
  frame->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(frame->IsTopMost());
  EXPECT_TRUE(frame->GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
  frame->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(frame->IsTopMost());

  CView* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  POINT p;
  p.x = 5;
  p.y = 7;
  // The screen position depends on where the window was placed, so only the round trip is checked:
  // 5,7 must come back as 5,7.
  view->ClientToScreen(&p);
  view->ScreenToClient(&p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
  CRect client;
  view->GetClientRect(&client);
  CRect frameClient;
  frame->GetClientRect(&frameClient);
  EXPECT_GT(client.Width(), 0);
  EXPECT_LE(client.Width(), frameClient.Width());
}

TEST_F(UiFramework, CaptureAndWindowTextHandBackWhatWasThere) {
  frame->ShowWindow(SW_SHOW);
  CView* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  // SetCapture returns the previous holder, so the three calls in a row give nobody, the view,
  // then the frame.
  EXPECT_EQ(view->SetCapture(), nullptr) << "nobody had the mouse";
  EXPECT_EQ(frame->SetCapture(), view) << "the view had it";
  EXPECT_EQ(view->SetCapture(), frame);
  // The view holds the mouse after the last call; letting it go keeps the capture from outliving
  // the test.
  view->GetWidget()->releaseMouse();

  frame->SetWindowText(u"Skylet - station");
  // The size includes the terminating null: 7 leaves room for the six characters of "Skylet", 1
  // for the null alone, and 64 takes all 16 characters.
  struct { int size; int copied; const char16_t* text; } cases[] = {
      {64, 16, u"Skylet - station"}, {7, 6, u"Skylet"}, {1, 0, u""}};
  for (const auto& c : cases) {
    // One element more than the size passed on, so the last '#' shows whether a call wrote too
    // far.
    std::vector<char16_t> buffer(static_cast<size_t>(c.size) + 1, u'#');
    EXPECT_EQ(frame->GetWindowText(buffer.data(), c.size), c.copied) << c.size;
    EXPECT_EQ(CString(buffer.data()), CString(c.text)) << c.size;
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], u'#') << "nothing written beyond the buffer";
    // Wipes the first call's text, which would otherwise let a WM_GETTEXT that writes nothing
    // pass.
    std::fill(buffer.begin(), buffer.end(), u'#');
    EXPECT_EQ(frame->SendMessage(WM_GETTEXT, static_cast<WPARAM>(c.size), reinterpret_cast<LPARAM>(buffer.data())),
              c.copied);
    EXPECT_EQ(CString(buffer.data()), CString(c.text)) << "WM_GETTEXT " << c.size;
  }
}

TEST_F(UiFramework, DestroyingTheMainWindowEndsTheLoop) {
  // The timer fires only once Run is processing events, so the close arrives inside the loop it is
  // meant to end.
  QTimer::singleShot(0, [this] { frame->SendMessage(WM_CLOSE); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(UiFramework, AQuitTheProgramPostedKeepsItsCodeWhenTheMainWindowGoes) {
  // Destroying the main window posts a quit of its own; the one posted first must win, so the loop
  // returns 18 and not 0.
  PostQuitMessage(18);
  frame->DestroyWindow();
  EXPECT_EQ(platform::ui::RunMessageLoop(), 18);
}

TEST_F(UiFramework, TheOwnerOfATopLevelWindowIsItsParentUnlessSetOtherwise) {
  CWnd owned;
  const RECT rect{0, 0, 50, 50};
  ASSERT_TRUE(owned.Create(nullptr, u"owned", WS_OVERLAPPED, rect, nullptr, 0));
  EXPECT_EQ(GetWindowLongPtr(owned.m_hWnd, GWL_HWNDPARENT), 0);
  const LONG_PTR frameValue = static_cast<LONG_PTR>(platform::HandleValue(frame->m_hWnd));
  // Returns the value that was replaced, here 0 for "no owner"; the new owner is read back on the
  // next line.
  EXPECT_EQ(SetWindowLongPtr(owned.m_hWnd, GWL_HWNDPARENT, frameValue), 0);
  EXPECT_EQ(GetWindowLongPtr(owned.m_hWnd, GWL_HWNDPARENT), frameValue);
  EXPECT_EQ(owned.GetOwnerHandle(), frame->m_hWnd);
  // A window of another process may own it too; 0 takes the owner away.
  const HWND foreign = platform::MakeHandle(4242, 3);
  owned.SetOwnerHandle(foreign);
  EXPECT_EQ(GetWindowLongPtr(owned.m_hWnd, GWL_HWNDPARENT), static_cast<LONG_PTR>(platform::HandleValue(foreign)));
  SetWindowLongPtr(owned.m_hWnd, GWL_HWNDPARENT, 0);
  EXPECT_EQ(owned.GetOwnerHandle(), nullptr);
  EXPECT_EQ(GetWindowLongPtr(foreign, GWL_HWNDPARENT), 0) << "another process's window is not answered";
  owned.DestroyWindow();
}

class CCountingPage : public CPropertyPage {
 public:
  explicit CCountingPage(UINT id) : CPropertyPage(id) {}
  int applied = 0;
  BOOL OnApply() override {
    ++applied;
    return TRUE;
  }
};

TEST(UiPropertySheet, OkAppliesEveryCreatedPage) {
  // The pages name their templates by id, so both have to be registered before the sheet opens.
  // The caption in the template becomes the page's caption.
  ASSERT_TRUE(CDialogTemplate::Register("DIALOG 59300\nCAPTION \"Coloring Modes\"\nSIZE 120 80\n"
                                        "CONTROL 10 CHECKBOX \"Enable\" 5 5 60 10\nEND\n"
                                        "DIALOG 59301\nCAPTION \"Colors\"\nSIZE 120 80\nEND\n"));
  CCountingPage modes(59300), colors(59301);
  CPropertySheet sheet(u"Busbar colouring");
  sheet.AddPage(&modes);
  sheet.AddPage(&colors);
  // Queued beforehand because DoModal does not return until the sheet closes; the lambda runs
  // within its loop.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(sheet.GetActivePage(), &modes);
    EXPECT_EQ(modes.GetCaption(), CString(u"Coloring Modes"));
    // A page gets its window when it is first shown, so visiting the second page is what makes OK
    // apply it too.
    EXPECT_TRUE(sheet.SetActivePage(1));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(modes.applied, 1);
  EXPECT_EQ(colors.applied, 1);
  // The page objects live on the stack and outlast the sheet; only their windows are gone.
  EXPECT_FALSE(modes.m_hWnd);
}

}  // namespace

namespace {

class CountingView : public CView {
 public:
  void OnInitialUpdate() override { ++updates; }
  int updates = 0;
};

// The parent is a plain CWnd with no document or frame to start an update, so the count of 2 comes
// from the two messages alone. It also shows that a repeated message runs the update again.
TEST(UiView, InitialUpdateMessageRunsTheViewsInitialUpdate) {
  CWnd parent;
  const RECT rect{0, 0, 100, 100};
  ASSERT_TRUE(parent.Create(nullptr, u"parent", 0, rect, nullptr, 0));
  CountingView view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD, rect, &parent, 5));
  view.SendMessage(WM_INITIALUPDATE);
  view.SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(view.updates, 2);
  // Takes the child window down with it while both objects are still in scope.
  parent.DestroyWindow();
}

}  // namespace
