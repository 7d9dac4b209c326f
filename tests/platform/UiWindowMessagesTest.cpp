// Window-system messages made from Qt's events: the message-map entries and their parameters, dropped files,
// the wheel up the parent chain, system commands from the window manager, moving and placement with the end
// of a move, activation, the cursor message, and the frame's defaults for drops and activation.
//
// The window manager is played through the windows' QWindow (offscreen), whose changes Qt reports as coming
// from the window system.

#include "platform/fs/PathMap.h"
#include "platform/ui/Document.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowSystemBridge.h"
#include "platform/ui/Wnd.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks which window messages come out of Qt events, window manager changes and the program's own
// calls, and what their default handling does. CProbe writes each handled message as one line of
// text, so a test can compare content, order and number together. The fixture shows one top-level
// probe, lets its creation settle and empties the log. After that, changes made through the
// QWindow need ProcessPending to arrive, and WaitQuiet to outlast the pause that ends a user move.
// The last test sends messages to a document frame and reads the outcome from two global lists.
std::string Hex(UINT v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// Records every window-system message with its unpacked parameters; each handler then runs the default
// processing unless `keep` holds the message.
class CProbe : public CWnd {
 public:
  std::vector<std::string> log;
  // Read by OnMouseWheel and OnSysCommand. OnSetCursor goes by cursorAnswer instead, and the
  // remaining handlers log without calling the base class.
  std::vector<UINT> keep;
  // May edit the proposed placement, which is how a test refuses or redirects a move.
  std::function<void(WINDOWPOS*)> onChanging;
  std::function<void(UINT)> onSysCommand;
  std::function<void(HDROP)> onDrop;
  // FALSE does not mean that the handler answers FALSE: it leaves the answer to the base class,
  // which asks the parent window.
  BOOL cursorAnswer = FALSE;

  // The window starts hidden, 300 by 200; a test that needs it on the screen calls ShowWindow.
  BOOL CreateTop(const char16_t* title, int x = 100, int y = 100) {
    RECT r;
    r.left = x;
    r.top = y;
    r.right = x + 300;
    r.bottom = y + 200;
    return Create(nullptr, title, WS_OVERLAPPED, r, nullptr, 0);
  }
  // A child window named "child"; its creation's own placement messages are not logged.
  BOOL CreateChild(CWnd* parent, int x, int y, int w, int h) {
    RECT r;
    r.left = x;
    r.top = y;
    r.right = x + w;
    r.bottom = y + h;
    const BOOL created = Create(nullptr, u"child", WS_CHILD | WS_VISIBLE, r, parent, 7);
    log.clear();
    return created;
  }
  bool Keeps(UINT message) const { return std::find(keep.begin(), keep.end(), message) != keep.end(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    // A line without parameters, such as "mousemove", has no space; find then gives npos and
    // substr takes the whole line.
    for (const std::string& line : log) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      // Compares the whole first word, so "move" does not pick up the "moving" lines.
      if (line.substr(0, line.find(' ')) == name) out.push_back(line);
    }
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    // The comparison counts as 1 or 0.
    for (const std::string& s : Names()) n += s == name;
    return n;
  }

  void OnDropFiles(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    log.push_back("drop " + std::to_string(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0)));
    if (onDrop) onDrop(drop);
  }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) {
    log.push_back("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + std::to_string(pt.x) + "," +
                  std::to_string(pt.y));
    // TRUE ends the step here; the base class would hand it on to the parent window.
    return Keeps(WM_MOUSEWHEEL) ? TRUE : CWnd::OnMouseWheel(flags, delta, pt);
  }
  void OnSysCommand(UINT id, LPARAM lParam) {
    // The whole value is logged, with the low four bits, so SC_RESTORE | 2 appears as F122.
    log.push_back("sys " + Hex(id));
    // The hook runs before the default processing, so it sees the window in its state before the
    // command is carried out.
    if (onSysCommand) onSysCommand(id);
    if (!Keeps(WM_SYSCOMMAND)) CWnd::OnSysCommand(id, lParam);
  }
  void OnInitMenu(HMENU menu) { log.push_back("initmenu " + std::to_string(reinterpret_cast<std::uintptr_t>(menu))); }
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL sys) {
    log.push_back("popup " + std::to_string(reinterpret_cast<std::uintptr_t>(popup)) + " " + std::to_string(index) +
                  " " + std::to_string(sys));
  }
  void OnMoving(UINT side, LPRECT rect) {
    log.push_back("moving " + std::to_string(side) + " " + std::to_string(rect->left) + "," + std::to_string(rect->top) +
                  "," + std::to_string(rect->right) + "," + std::to_string(rect->bottom));
  }
  void OnWindowPosChanging(WINDOWPOS* pos) {
    // Logged before the hook runs: the line shows the placement that was proposed, not what the
    // hook made of it.
    log.push_back("changing " + Pos(pos));
    if (onChanging) onChanging(pos);
  }
  void OnWindowPosChanged(WINDOWPOS* pos) { log.push_back("changed " + Pos(pos)); }
  void OnMove(int x, int y) { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
  void OnActivate(UINT state, CWnd* other, BOOL minimized) {
    log.push_back("activate " + std::to_string(state) + " " + Name(other) + " " + std::to_string(minimized));
  }
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
    log.push_back("cursor " + Name(wnd) + " " + std::to_string(hit) + " " + Hex(message));
    return cursorAnswer ? TRUE : CWnd::OnSetCursor(wnd, hit, message);
  }
  void OnExitSizeMove() { log.push_back("exitsizemove"); }
  void OnHScroll(UINT code, UINT pos, CWnd* bar) {
    log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) + " " + Name(bar));
  }
  void OnVScroll(UINT code, UINT pos, CWnd* bar) {
    log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos) + " " + Name(bar));
  }
  void OnMouseMove(UINT, CPoint) { log.push_back("mousemove"); }

 private:
  // Position, size and then the flags in hexadecimal, so "-5,6,70,80,1" ends with SWP_NOSIZE.
  static std::string Pos(const WINDOWPOS* p) {
    return std::to_string(p->x) + "," + std::to_string(p->y) + "," + std::to_string(p->cx) + "," + std::to_string(p->cy) +
           "," + Hex(p->flags);
  }
  // Windows are told apart by title, which is why the tests give each one its own. The probe
  // itself is "self" whatever its title, and a window without a title is "other".
  std::string Name(CWnd* wnd) const {
    if (!wnd) return "null";
    CString text;
    wnd->GetWindowText(text);
    return wnd == this ? "self" : (text.IsEmpty() ? "other" : text.ToUtf8());
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

// A message without an entry here never reaches its handler. CCommandProbe overrides WindowProc
// for the two that have none.
BEGIN_MESSAGE_MAP(CProbe, CWnd)
  ON_WM_DROPFILES()
  ON_WM_MOUSEWHEEL()
  ON_WM_SYSCOMMAND()
  ON_WM_INITMENU()
  ON_WM_INITMENUPOPUP()
  ON_WM_MOVING()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_MOVE()
  ON_WM_ACTIVATE()
  ON_WM_SETCURSOR()
  ON_WM_EXITSIZEMOVE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// Lets the window system's pending events arrive.
void ProcessPending() {
  // Handling an event can queue further ones, so a single pass might leave some behind.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Waits out the end of a user move (and lets pending window-system events arrive).
void WaitQuiet() {
  // The condition never holds, so the wait always runs its full time, twice the pause after which
  // a user move counts as ended.
  platform::ui::ProcessEventsUntil([] { return false; }, 2 * CWindowSystemBridge::kSizeMoveQuietMs);
}

class UiWindowMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.CreateTop(u"top"));
    top.ShowWindow(SW_SHOW);
    ProcessPending();
    // Showing the window can itself look like a move; its end must arrive before the log is
    // emptied, or it would turn up in the test's lines.
    WaitQuiet();
    top.log.clear();
  }
  // Qt makes the QWindow along with the native window, so this is for use once the window has been
  // shown.
  QWindow* Window() { return top.GetWidget()->windowHandle(); }
  CProbe top;
};

TEST_F(UiWindowMessages, MapEntriesHandTheUnpackedParametersToTheirHandlers) {
  RECT moving;
  moving.left = 1;
  moving.top = 2;
  moving.right = 3;
  moving.bottom = 4;
  WINDOWPOS pos;
  pos.x = -5;
  pos.y = 6;
  pos.cx = 70;
  pos.cy = 80;
  pos.flags = SWP_NOSIZE;
  const HWND self = top.m_hWnd;
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string logged;
  };
  // Keys, codes and handles are logged in decimal: MK_CONTROL | MK_SHIFT is 8 + 4 = 12, 0x1234 is
  // 4660 and 0x99 is 153. Negative values travel as 16-bit words and must come back with their
  // sign, as the wheel's -240 and the x of -5 and -10 do.
  const Case cases[] = {
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL | MK_SHIFT, static_cast<WORD>(-240)), MAKELPARAM(-5, 700),
       "wheel 12 -240 -5,700"},
      {WM_SYSCOMMAND, SC_RESTORE | 2, 0, "sys F122"},
      {WM_INITMENU, 0x1234, 0, "initmenu 4660"},
      {WM_INITMENUPOPUP, 0x99, MAKELPARAM(3, TRUE), "popup 153 3 1"},
      {WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving), "moving 0 1,2,3,4"},
      {WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), "changing -5,6,70,80,1"},
      {WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos), "changed -5,6,70,80,1"},
      {WM_MOVE, 0, MAKELPARAM(-10, 20), "move -10,20"},
      {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), reinterpret_cast<LPARAM>(self), "activate 2 self 1"},
      {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0, "activate 0 null 0"},
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(self), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), "cursor self 1 201"},
      {WM_EXITSIZEMOVE, 0, 0, "exitsizemove"},
      {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 32767), 0, "hscroll 5 32767 null"},
      {WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0, "vscroll 3 0 null"},
  };
  // Keeps the restore command from being carried out and the wheel step from being passed on, as
  // either might add lines of its own.
  top.keep = {WM_SYSCOMMAND, WM_MOUSEWHEEL};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    top.log.clear();
    top.SendMessage(c.message, c.wParam, c.lParam);
    // Must stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(top.log.size(), 1u);
    EXPECT_EQ(top.log[0], c.logged);
  }
  // The handlers' answers are the messages' results.
  top.cursorAnswer = TRUE;
  EXPECT_EQ(top.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(self), HTCLIENT), TRUE);
  // OnMoving returns nothing, so this TRUE is supplied by the map entry.
  EXPECT_EQ(top.SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving)), TRUE);
}

// Maps drive C to a scratch folder, so that native paths below it have program paths. The drive
// table outlives the test, hence the reload in TearDown.
class UiDroppedFiles : public UiWindowMessages {
 protected:
  void SetUp() override {
    UiWindowMessages::SetUp();
    m_drive = testenv::NewScratchFolder("dropdrive");
    platform::fs::SetDrive(u'C', m_drive);
    ASSERT_TRUE(child.CreateChild(&top, 10, 10, 100, 80));
  }
  void TearDown() override { platform::fs::ReloadDriveTable(); }
  QMimeData* Files(const QStringList& natives) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    // Names that begin with "http" become remote addresses, all others local files.
    for (const QString& n : natives) urls.push_back(n.startsWith("http") ? QUrl(n) : QUrl::fromLocalFile(n));
    mime->setUrls(urls);
    // The Qt drag and drop events only point to the data, so the fixture keeps it alive until the
    // test is over.
    m_mimes.emplace_back(mime);
    return mime;
  }
  // The desktop drags over the child window, then drops on the window that took the drag.
  bool DragOverChild(QMimeData* mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child.GetWidget(), &enter);
    // Acceptance is how the desktop learns whether a drop is possible here.
    return enter.isAccepted();
  }
  void Drop(QMimeData* mime, QPoint at) {
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the top window, the one that takes files, so the point is in its coordinates and not
    // the child's.
    QCoreApplication::sendEvent(top.GetWidget(), &drop);
  }
  QString m_drive;
  CProbe child;
  std::vector<std::unique_ptr<QMimeData>> m_mimes;
};

TEST_F(UiDroppedFiles, WindowThatTakesFilesGetsTheDriveFilesInProgramPaths) {
  // Of the four, only the first and last lie on the mapped drive. The other two, a file outside it
  // and a remote address, must be left out without spoiling the drop.
  QMimeData* mime = Files({m_drive + "/kn/pict/Main.v", QDir::tempPath() + "/corvane-not-on-a-drive.v",
                           "https://example.org/remote.v", m_drive + "/Second file.sd"});
  EXPECT_FALSE(DragOverChild(mime));  // nobody takes files yet
  Drop(mime, QPoint(20, 30));
  EXPECT_EQ(top.Count("drop"), 0);

  top.DragAcceptFiles();
  EXPECT_TRUE(top.GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_TRUE(DragOverChild(mime));  // the child does not take files: its parent does
  HDROP seen = nullptr;
  std::vector<CString> names;
  POINT point;
  BOOL inClient = FALSE;
  top.onDrop = [&](HDROP drop) {
    seen = drop;
    for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
      char16_t buffer[MAX_PATH];
      // Without a buffer the call gives the length of the name, which must equal the number of
      // characters copied, the closing zero not counted in either.
      EXPECT_EQ(DragQueryFile(drop, i, buffer, MAX_PATH), DragQueryFile(drop, i, nullptr, 0));
      names.emplace_back(buffer);
    }
    char16_t small[4];
    EXPECT_EQ(DragQueryFile(drop, 0, small, 4), 3u);  // cut to the buffer, with its zero
    EXPECT_EQ(CString(small), CString(u"C:\\"));
    // Two files have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(DragQueryFile(drop, 2, small, 4), 0u);
    inClient = DragQueryPoint(drop, &point);
  };
  Drop(mime, QPoint(20, 30));
  // One message for the whole drop, with the two files from the drive.
  ASSERT_EQ(top.log, (std::vector<std::string>{"drop 2"}));
  EXPECT_EQ(names, (std::vector<CString>{u"C:\\kn\\pict\\Main.v", u"C:\\Second file.sd"}));
  EXPECT_TRUE(inClient);
  EXPECT_EQ(point.x, 20);
  EXPECT_EQ(point.y, 30);
  // The handler did not finish the handle: it is freed once the message is handled.
  EXPECT_EQ(DragQueryFile(seen, 0xFFFFFFFFu, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(seen, &point));

  // A drop of nothing on the drives sends nothing.
  top.log.clear();
  QMimeData* foreign = Files({QDir::tempPath() + "/corvane-not-on-a-drive.v"});
  EXPECT_FALSE(DragOverChild(foreign));
  Drop(foreign, QPoint(20, 30));
  EXPECT_TRUE(top.log.empty());

  // Withdraws the window's consent; the same data that was taken above is now ignored.
  top.DragAcceptFiles(FALSE);
  Drop(mime, QPoint(20, 30));
  EXPECT_TRUE(top.log.empty());
}

TEST_F(UiWindowMessages, WheelStepGoesUpTheParentChainUntilAHandlerKeepsIt) {
  CProbe child;
  ASSERT_TRUE(child.CreateChild(&top, 20, 30, 100, 80));
  auto wheel = [&](QWidget* target, QPointF at, int delta) {
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
    return e.isAccepted();
  };
  // The message carries the mouse position in screen coordinates, so the expected text is built
  // from the mapped point.
  const QPoint global = child.GetWidget()->mapToGlobal(QPoint(5, 6));
  const std::string expected =
      "wheel " + std::to_string(MK_CONTROL) + " -120 " + std::to_string(global.x()) + "," + std::to_string(global.y());

  wheel(child.GetWidget(), QPointF(5, 6), -120);
  EXPECT_EQ(child.log, (std::vector<std::string>{expected}));
  EXPECT_EQ(top.log, (std::vector<std::string>{expected}));  // the child's default processing passed it on
  // Qt hands the step the child let go to the parent widget too: it is not heard twice.
  wheel(top.GetWidget(), QPointF(25, 36), -120);
  // The child's corner is at (20, 30), so (25, 36) in the parent is the child's (5, 6): the same
  // step at the same place.
  EXPECT_EQ(top.Count("wheel"), 1);

  child.log.clear();
  top.log.clear();
  child.keep = {WM_MOUSEWHEEL};
  EXPECT_TRUE(wheel(child.GetWidget(), QPointF(5, 6), 240));
  EXPECT_EQ(child.Count("wheel"), 1);
  EXPECT_TRUE(top.log.empty());

  // A step the program sends itself follows the same chain; a sideways step is no WM_MOUSEWHEEL.
  child.keep.clear();
  child.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  // The second is this step; the first was the kept one of 240. The parent's log was emptied
  // before that, so it has heard just this one.
  EXPECT_EQ(child.Count("wheel"), 2);
  EXPECT_EQ(top.Count("wheel"), 1);
  QWheelEvent sideways(QPointF(5, 6), QPointF(5, 6), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(child.GetWidget(), &sideways);
  // The movement is all in the x part of the angle and the y part is 0, so the count stays at 2.
  EXPECT_EQ(child.Count("wheel"), 2);
}

TEST_F(UiWindowMessages, WindowManagerStateChangesArriveAsSystemCommands) {
  Window()->setWindowStates(Qt::WindowMaximized);
  WaitQuiet();
  // F030 is SC_MAXIMIZE; below, F020 is SC_MINIMIZE and F120 is SC_RESTORE.
  EXPECT_EQ(top.Lines("sys"), (std::vector<std::string>{"sys F030"}));
  EXPECT_TRUE(top.IsZoomed());
  EXPECT_EQ(top.Count("moving"), 0);  // a maximize is no user move
  EXPECT_EQ(top.Count("exitsizemove"), 0);

  top.log.clear();
  // Both changes are made before any events are processed, yet each must arrive as its own command
  // and in order.
  Window()->setWindowStates(Qt::WindowMinimized);
  Window()->setWindowStates(Qt::WindowNoState);
  WaitQuiet();
  EXPECT_EQ(top.Lines("sys"), (std::vector<std::string>{"sys F020", "sys F120"}));
  EXPECT_FALSE(top.IsIconic());
  EXPECT_FALSE(top.IsZoomed());

  // The program's own state changes are no system commands.
  top.log.clear();
  top.ShowWindow(SW_MAXIMIZE);
  top.ShowWindow(SW_RESTORE);
  WaitQuiet();
  EXPECT_EQ(top.Count("sys"), 0);
}

TEST_F(UiWindowMessages, HandlerThatRefusesARestoreKeepsTheWindowMaximized) {
  top.ShowWindow(SW_MAXIMIZE);
  WaitQuiet();
  // Without this the default processing would carry out the restore after the hook had maximized
  // the window again.
  top.keep = {WM_SYSCOMMAND};
  top.onSysCommand = [this](UINT id) {
    // The low four bits belong to the window system and are masked off before comparing.
    if ((id & 0xFFF0) == SC_RESTORE) top.ShowWindow(SW_MAXIMIZE);
  };
  Window()->setWindowStates(Qt::WindowNoState);
  WaitQuiet();
  // Maximizing again from the handler is the program's own change, so it brings no second command.
  EXPECT_EQ(top.Count("sys"), 1);
  EXPECT_TRUE(top.IsZoomed());
}

TEST_F(UiWindowMessages, SystemCommandsTheProgramSendsAreCarriedOut) {
  top.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
  EXPECT_TRUE(top.IsZoomed());
  top.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE | 3);  // the low bits are the window system's
  EXPECT_TRUE(top.IsIconic());
  // Two restores are needed to get back to normal: the first undoes the minimize, the second the
  // maximize.
  top.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(top.IsIconic());
  EXPECT_TRUE(top.IsZoomed());  // back to the state before the minimize
  top.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(top.IsZoomed());
  // Saved beforehand, because the window is gone once the command returns.
  const HWND hwnd = top.m_hWnd;
  top.SendMessage(WM_SYSCOMMAND, SC_CLOSE);  // closes through WM_CLOSE
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UiWindowMessages, UserMoveSendsMovingAndPlacementAndEndsWithOneExitSizeMove) {
  // Two steps close together make one user move: each brings its own four messages, and the end
  // comes once, after the pause.
  Window()->setPosition(150, 160);
  ProcessPending();
  Window()->setPosition(170, 180);
  ProcessPending();
  // Qt's pos() includes the window frame, whereas the QWindow's position is that of the client
  // area. The moving rectangle is checked against the first and WM_MOVE against the second.
  const QPoint frame = top.GetWidget()->pos();
  const QSize size = top.GetWidget()->frameGeometry().size();
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([this] { return top.Count("exitsizemove") > 0; }, 5000));
  WaitQuiet();
  EXPECT_EQ(top.Names(), (std::vector<std::string>{"moving", "changing", "changed", "move", "moving", "changing",
                                                    "changed", "move", "exitsizemove"}));
  const std::string rect = std::to_string(frame.x()) + "," + std::to_string(frame.y()) + "," +
                           std::to_string(frame.x() + size.width()) + "," + std::to_string(frame.y() + size.height());
  // Entries 4 to 7 belong to the second step, so the rectangle is that of the final position.
  EXPECT_EQ(top.log[4], "moving 0 " + rect);
  EXPECT_EQ(top.log[7], "move 170,180");  // the client area's origin

  // A move by the program is no user move.
  top.log.clear();
  top.MoveWindow(30, 40, 300, 200);
  WaitQuiet();
  EXPECT_EQ(top.Count("moving"), 0);
  // A move by the program still reports the new placement once, only without the messages of a
  // user's drag.
  EXPECT_EQ(top.Count("changed"), 1);
  EXPECT_EQ(top.Count("exitsizemove"), 0);
}

TEST_F(UiWindowMessages, PlacementHandlerCanKeepTheWindowWhereAndAsItWas) {
  const QPoint before = top.GetWidget()->pos();
  const QSize sizeBefore = top.GetWidget()->size();
  // The two flags tell the window to disregard the proposed position and size. The window manager
  // has already made the change by then, so the window has to be put back.
  top.onChanging = [](WINDOWPOS* pos) { pos->flags |= SWP_NOMOVE | SWP_NOSIZE; };
  Window()->setPosition(250, 260);
  ProcessPending();
  EXPECT_EQ(top.GetWidget()->pos(), before);
  Window()->resize(500, 400);
  ProcessPending();
  EXPECT_EQ(top.GetWidget()->size(), sizeBefore);
  // Only the kept placement is reported.
  for (const std::string& line : top.Lines("changed")) {
    // In a logged line x comes first and the width third, hence the search for "250," and for
    // ",500," between commas.
    EXPECT_EQ(line.find("250,"), std::string::npos) << line;
    EXPECT_EQ(line.find(",500,"), std::string::npos) << line;
  }

  // Or moves it where it says.
  top.onChanging = [](WINDOWPOS* pos) {
    // Redirects pure moves only; a proposal that also changes the size passes unaltered.
    if (!(pos->flags & SWP_NOSIZE)) return;
    pos->x = 60;
    pos->y = 70;
  };
  Window()->setPosition(300, 310);
  ProcessPending();
  EXPECT_EQ(top.GetWidget()->pos(), QPoint(60, 70));
}

TEST_F(UiWindowMessages, ActivationTellsBothWindowsTheOther) {
  CProbe second;
  ASSERT_TRUE(second.CreateTop(u"second", 400, 300));
  second.ShowWindow(SW_SHOW);
  // Makes the top window active first, so that activating the second one is a real change between
  // the two.
  Window()->requestActivate();
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([this] { return top.Count("activate") > 0; }, 5000));
  top.log.clear();
  second.GetWidget()->windowHandle()->requestActivate();
  // The messages to the two windows need not arrive together, so the wait covers both.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return second.Count("activate") > 0 && top.Count("activate") > 0; },
                                               5000));
  // The window gaining activation gets WA_ACTIVE (1) and the title of the one losing it; the loser
  // gets WA_INACTIVE (0) and the title of the gainer. The last 0 means not minimized.
  EXPECT_EQ(second.log.back(), "activate 1 top 0");
  EXPECT_EQ(top.log.back(), "activate 0 second 0");
}

TEST_F(UiWindowMessages, CursorMessageComesFirstAndAsksTheParentWindow) {
  CProbe child;
  ASSERT_TRUE(child.CreateChild(&top, 20, 30, 100, 80));
  EXPECT_TRUE(child.GetWidget()->hasMouseTracking());  // moves without a button reach the window
  auto move = [](QWidget* target, QPointF at) {
    QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  move(child.GetWidget(), QPointF(5, 5));
  // 1 is HTCLIENT and 200 is WM_MOUSEMOVE in hexadecimal. The cursor line stands first because the
  // cursor is settled before the move is handled.
  EXPECT_EQ(child.log, (std::vector<std::string>{"cursor self 1 200", "mousemove"}));
  EXPECT_EQ(top.log, (std::vector<std::string>{"cursor child 1 200"}));  // the child's default asked it
  move(top.GetWidget(), QPointF(25, 35));  // Qt hands the move on: neither a cursor message nor a move
  // The one line is still the child's question from before, so the move handed on added nothing.
  EXPECT_EQ(top.log.size(), 1u);

  // A parent that answers TRUE decides for the child.
  top.cursorAnswer = TRUE;
  EXPECT_EQ(child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), HTCLIENT), TRUE);
  top.cursorAnswer = FALSE;
  // Neither window decides now, so FALSE comes back up through the child's default processing.
  EXPECT_EQ(child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), HTCLIENT), FALSE);

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(child.GetWidget(), &press);
  // 204 is WM_RBUTTONDOWN. The probe has no handler for buttons, so the cursor line is the last
  // one in the log.
  EXPECT_EQ(child.log[child.log.size() - 1], "cursor self 1 204");
}

// Also logs the application commands and system colour changes, which have no map entries.
class CCommandProbe : public CProbe {
 protected:
  // Sees every message before the map does, and passes each on so that the default processing can
  // take the command to the parent window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APPCOMMAND) log.push_back("appcommand " + std::to_string(GET_APPCOMMAND_LPARAM(lParam)));
    if (message == WM_SYSCOLORCHANGE) log.push_back("syscolorchange");
    return CProbe::WindowProc(message, wParam, lParam);
  }
};

// The windows are never shown: the mouse events go straight to the child's widget, and the palette
// change reaches the top window all the same.
TEST(UiApplicationCommands, MouseBackAndForwardButtonsGoUpTheParentChainAndPaletteChangesReachTopWindows) {
  CCommandProbe top;
  CCommandProbe child;
  ASSERT_TRUE(top.CreateTop(u"commands"));
  ASSERT_TRUE(child.CreateChild(&top, 10, 10, 100, 80));
  top.log.clear();
  for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(child.GetWidget(), &press);
  }
  // 1 is the backward command and 2 the forward one. The child keeps neither, so the parent logs
  // the same pair.
  EXPECT_EQ(child.Lines("appcommand"), (std::vector<std::string>{"appcommand 1", "appcommand 2"}));
  EXPECT_EQ(top.Lines("appcommand"), (std::vector<std::string>{"appcommand 1", "appcommand 2"}));

  const QPalette before = QApplication::palette();
  // The palette belongs to the whole application, so the old one is put back for the tests that
  // follow.
  QPalette changed = before;
  changed.setColor(QPalette::Window, Qt::darkGreen);
  QApplication::setPalette(changed);
  ProcessPending();
  QApplication::setPalette(before);
  ProcessPending();
  // Setting the palette and restoring it can each send the message, so the exact number is left
  // open.
  EXPECT_GE(top.Count("syscolorchange"), 1);
  EXPECT_EQ(child.Count("syscolorchange"), 0) << "top-level windows only";
}

// ---- the frame's defaults ----

std::vector<CString> g_opened;
// The framework creates the document and the view from the template, so the test has no object to
// read from; they report through these lists, which the test empties first.
std::vector<UINT> g_frameActivations;

// Reports success without touching the disk, so the dropped paths need not exist.
class CDropDoc : public CDocument {
 public:
  BOOL OnOpenDocument(LPCTSTR path) override {
    g_opened.emplace_back(path);
    return TRUE;
  }
};
class CDropView : public CView {
 public:
  void OnActivateFrame(UINT state, CFrameWnd*) override { g_frameActivations.push_back(state); }
};
class CDropFrame : public CFrameWnd {};
class CDropApp : public CWinApp {
 public:
  CDropApp() : CWinApp(u"Skylet") {}
};

TEST(UiFrameDefaults, FrameOpensDroppedFilesAndTellsItsViewOfActivation) {
  g_opened.clear();
  g_frameActivations.clear();
  CDropApp app;
  app.AddDocTemplate(CSingleDocTemplate::Make<CDropDoc, CDropFrame, CDropView>(128));
  // Without a path this opens a new, empty document, and its frame becomes the main window used
  // below.
  ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
  CWnd* frame = app.m_pMainWnd;
  ASSERT_NE(frame, nullptr);

  // The drop is built by hand and sent as a message, so neither a drag nor the drive table is
  // involved.
  const HDROP drop = platform::ui::MakeDrop({CString(u"C:\\a.v"), CString(u"C:\\b.v")}, POINT(), true);
  frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
  // Both files are opened in the order of the drop, though the template is for one document at a
  // time.
  EXPECT_EQ(g_opened, (std::vector<CString>{u"C:\\a.v", u"C:\\b.v"}));
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);  // finished

  frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0));
  frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0));
  EXPECT_EQ(g_frameActivations, (std::vector<UINT>{WA_ACTIVE, WA_INACTIVE}));

  frame->DestroyWindow();
  // Destroying the main window asks the message loop to end. If it did not, this call would wait
  // and the test would hang.
  EXPECT_EQ(platform::ui::RunMessageLoop(), 0);
}

}  // namespace
