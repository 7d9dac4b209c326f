// The custom-command dialogs driven through their seams (initial values in, results out) on a scratch drive:
// what each state enables, where drops land, the report rule, the conversions on OK, the script file's new,
// edit and delete (with another process holding the script mutex), the literal check before a validation
// and on OK, the merging of the tools.ini files and the order of the alarm indicator items. Pictures of each
// dialog go to the test output folder.

#include "MutexChild.h"
#include "../definitions/EnglishTexts.h"
#include "ScratchDrive.h"
#include "TestEnv.h"
#include "UserInput.h"
#include "custom_commands/dialogs/CmdSelectCmdLine.h"
#include "custom_commands/dialogs/CmdSelectDisplay.h"
#include "custom_commands/dialogs/CmdSelectKEPLFile.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool.h"
#include "custom_commands/dialogs/CmdSelectVKEPLTool2.h"
#include "custom_commands/dialogs/CmdSetAlarmIndicator.h"
#include "custom_commands/dialogs/KeplLiteral.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/fs/PathMap.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Rect.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "protocol/WindowMessages.h"
#include "protocol/BaseSystemIds.h"
#include "services/AppServices.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include <deque>
#include <memory>
#include <cstdlib>
#include <numeric>

using testing::ElementsAre;

namespace {

// The main window: records what the dialogs ask it to start (the shell-open message) and frees the texts.
class RecordingFrame : public CFrameWnd {
 public:
  // Kept in order of arrival, program first and argument second. Only the shell-open message fills
  // it, so a document handed to the desktop's opener leaves it empty.
  std::vector<std::pair<CString, CString>> started;

 protected:
  // Both parameters carry BSTR pointers that the receiver has to release. The texts are copied
  // into CString before the free, a null pointer is recorded as an empty text, and SysFreeString
  // accepts null.
  LRESULT OnShellOpen(WPARAM program, LPARAM argument) {
    auto* p = reinterpret_cast<BSTR>(program);
    auto* a = reinterpret_cast<BSTR>(argument);
    started.emplace_back(CString(p ? p : u""), CString(a ? a : u""));
    SysFreeString(p);
    SysFreeString(a);
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};

// This entry is what brings the message to OnShellOpen. Without it `started` would stay empty and
// nothing here would free the two texts.
BEGIN_MESSAGE_MAP(RecordingFrame, CFrameWnd)
  ON_MESSAGE(wm::kShellOpen, &RecordingFrame::OnShellOpen)
END_MESSAGE_MAP()

// The application's side: logged in or not, and a base system that answers each evaluation as told.
class FakeApp : public CAppServices {
 public:
  FakeApp() : CAppServices(200) {}
  BOOL IsUserLoggedIn() const override { return loggedIn; }
  // Records the program before answering, so a call that is told to fail is still counted. The
  // HRESULT and the status are separate ways to fail: S_OK with status 13 is an error reported by
  // the script, while a failing HRESULT means the call itself did not work.
  HRESULT EvaluateScript(const CString& program, LONG& status, COleVariant& value) override {
    evaluated.push_back(program);
    status = answerStatus;
    value = answerValue;
    return answerHr;
  }
  // The defaults describe a logged-in user and an evaluation that succeeds with an empty value. A
  // test sets these fields before the click or query that reads them, and they keep their values
  // until changed.
  BOOL loggedIn = TRUE;
  LONG answerStatus = 0;
  HRESULT answerHr = S_OK;
  COleVariant answerValue;
  // Grows with each evaluation. A test that runs several cases on the one fixture clears it
  // between them, otherwise the programs of earlier cases would still be listed.
  std::vector<CString> evaluated;
};

class CustCmdDialogsTest : public testenv::ScratchDriveTest {
 protected:
  CustCmdDialogsTest() : ScratchDriveTest("custdlg") {}
  // The base SetUp comes first because the folders made at the end need the scratch drive. The
  // frame is created before it becomes the main window, and the lists of shown boxes and choosers
  // are emptied because they are global and would otherwise begin with what an earlier test
  // showed.
  void SetUp() override {
    ScratchDriveTest::SetUp();
    defs_test::LoadEnglishTexts();
    ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 320, 200), nullptr, 0));
    winApp.m_pMainWnd = &frame;
    SetAppServices(&services);
    platform::ui::ClearShownMessageBoxes();
    platform::ui::ClearShownFileChoosers();
    // Answers are taken from the front, one per box, and a box with nothing queued gets IDOK. A
    // test that needs Yes or No must therefore queue it before the click. A box that comes earlier
    // than expected uses up the answer meant for a later one.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest&) {
      if (answers.empty()) return IDOK;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
    QDir().mkpath(Native("pict"));
    QDir().mkpath(Native("conf"));
  }
  // The answerers capture the fixture or values of the test, and the services and main window
  // pointers refer to its members. All are withdrawn before the members are destroyed, and the
  // main window pointer is cleared before the frame's window goes.
  void TearDown() override {
    platform::ui::SetMessageBoxAnswerer({});
    platform::ui::SetFileChooserAnswerer({});
    SetAppServices(nullptr);
    winApp.m_pMainWnd = nullptr;
    frame.DestroyWindow();
  }

  template <class Dialog>
  void Open(Dialog& dialog) {
    // The dialog is created without a modal loop, so the test keeps control and can act on it step
    // by step. Initial values have to be set before this call, since the controls are filled from
    // them on creation. The ASSERT leaves only this helper; the calling test goes on after a
    // failure.
    ASSERT_TRUE(dialog.Create(Dialog::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
  }
  // Sends the dialog the command a button would send, without going through the button's widget. A
  // disabled button does not stop it, so whether a button can be pressed is checked separately
  // with Enabled.
  static void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Replaces the whole text in one step instead of key by key. The tests count on the dialog
  // reacting to this as to an edit, for example by enabling OK or dropping a list selection that
  // no longer matches.
  static void Type(CWnd& dialog, int id, const CString& text) { dialog.SetDlgItemText(id, text); }
  static CString Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
  // An id the dialog does not have counts as disabled instead of crashing the test, so a wrong id
  // in a list of expected disabled controls would go unnoticed.
  static bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id) && dialog.GetDlgItem(id)->IsWindowEnabled(); }
  static bool Checked(CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
  // The ids of the dialog's enabled controls among `ids`.
  static std::vector<int> EnabledOf(CWnd& dialog, std::initializer_list<int> ids) {
    // The result keeps the order of `ids`, not the order on the dialog. Expected lists must name
    // the ids in that same order, because ElementsAre compares position by position.
    std::vector<int> on;
    for (int id : ids) {
      if (Enabled(dialog, id)) on.push_back(id);
    }
    return on;
  }
  // The user's click on the entry: the dialog hears of it only through the list box itself.
  static void Select(CWnd& dialog, int listId, const CString& text) {
    // The cast is unchecked, so `listId` must name a list box. The click goes to the list's own
    // widget because setting the selection from code would not show that the dialog is notified.
    ASSERT_TRUE(testenv::ClickListRow(*static_cast<CListBox*>(dialog.GetDlgItem(listId)), text)) << text.ToUtf8();
  }
  static CString Selected(CWnd& dialog, int listId) {
    // An empty result stands for no selection: GetCurSel is negative then and no row is read.
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(listId));
    CString text;
    if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), text);
    return text;
  }
  static std::vector<CString> Rows(CWnd& dialog, int listId) {
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(listId));
    std::vector<CString> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString entry;
      list->GetText(i, entry);
      rows.push_back(entry);
    }
    return rows;
  }
  // Renders the widget into a PNG. A picture that cannot be written fails the test but lets it run
  // on.
  static void Picture(CWnd& dialog, const char* name) {
    EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
  }
  // Drops one file (below the drive) or a text on the dialog over control `overId`.
  static bool DropOn(CWnd& dialog, int overId, const QString& nativeFile, const QString& text = QString()) {
    // Both events below keep a pointer to this object and not a copy, so it has to live until the
    // drop has been handled.
    QMimeData mime;
    if (!nativeFile.isEmpty()) mime.setUrls({QUrl::fromLocalFile(nativeFile)});
    else mime.setText(text);
    QWidget* field = dialog.GetDlgItem(overId)->GetWidget();
    // The events go to the dialog's widget, not to the field, so the field's centre is converted
    // to dialog coordinates. That point is all the dialog has to decide where the drop lands.
    const QPoint at = field->mapTo(dialog.GetWidget(), field->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.GetWidget(), &enter);
    // A real drag delivers no drop to a window that refused it on entering, so the helper stops
    // here too. A false result therefore covers both a refused enter and a refused drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.GetWidget(), &drop);
    return drop.isAccepted();
  }
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  void AnswerChooser(const CString& path) {
    // The path is captured by value, so the answerer stays usable after this function returns. It
    // answers each later chooser with the same file, as if the user had confirmed it, until it is
    // replaced or TearDown removes it.
    platform::ui::SetFileChooserAnswerer([path](const platform::ui::FileChooserRequest&, CString& chosen) {
      chosen = path;
      return TRUE;
    });
  }

  CWinApp winApp;
  RecordingFrame frame;
  FakeApp services;
  // Assigning a list such as `answers = {IDYES}` also throws away what an earlier step left
  // unused, so each step starts with exactly its own answers.
  std::deque<int> answers;
};

// ---------------- Specify Display ----------------

const CString kReportGraph(u"Measurement Reports Display Graphical View");
const CString kProcessDisplay(u"Process Display");
const CString kEventDisplay(u"Event Display");

class SelectDisplayTest : public CustCmdDialogsTest {
 protected:
  // Must run before Open. It gives each source of entries a single recognisable row, so a test can
  // tell from the text in the argument field which list the choice came from.
  void Fill(CCmdSelectDisplay& dialog, const CString& type, const CString& arguments, int mode = 0) {
    dialog.SetInitialValues(type, arguments, mode, 0, u"", u"", u"C:\\prog\\corvane", u"", u"C:\\pict", u"",
                            u"C:\\pict\\bay4.v", u"", u"", 0);
    // These four numbers come back in the entry for the current zoom area: the first pair follows
    // -ll: and the second follows -ur:, giving "-ll:100,-250 -ur:900,400".
    dialog.SetVisibleArea(100, -250, 900, 400);
    // Names and arguments are parallel lists: the entry at an index in one belongs to the same
    // index in the other, so both must have the same length. The name is what the list shows and
    // the argument is what goes into the field.
    dialog.m_appZoomAreaNames = {u"Overview"};
    dialog.m_appZoomAreaArgs = {u"C:\\pict\\bay4.v -ll:0,0 -ur:50,50"};
    dialog.m_userZoomAreaNames = {u"North"};
    dialog.m_userZoomAreaArgs = {u"C:\\pict\\bay4.v -ll:1,2 -ur:3,4"};
    dialog.m_eventAppPreconfs = {u"AppEvents"};
    dialog.m_eventUserPreconfs = {u"MyEvents"};
    // Here the two lists are joined for display: "Daily energy" and "daily" make the row "Daily
    // energy [ - daily - ]". On OK the dialog has to reduce that row to "daily" again.
    dialog.m_reportAppTexts = {u"Daily energy"};
    dialog.m_reportAppNames = {u"daily"};
  }
};

// Follows a new report command from the empty dialog to its result. Choosing the report type alone
// must not enable OK, because a report without an entry names nothing to open; choosing the entry
// does.
TEST_F(SelectDisplayTest, NewCommandOffersOnlyTheTypesAndTheReportRuleKeepsOkOffUntilAnEntry) {
  CCmdSelectDisplay dialog;
  Fill(dialog, u"", u"");
  Open(dialog);
  EXPECT_THAT(EnabledOf(dialog, {1012, 1023, 1042, 1044, 1128, IDOK, 1063, 1061, 1062, 1068, 1147, 1148, 1151, IDCANCEL}),
              ElementsAre(1012, IDCANCEL));
  Select(dialog, 1012, kReportGraph);
  EXPECT_FALSE(Enabled(dialog, IDOK));
  EXPECT_FALSE(Enabled(dialog, 1063));
  EXPECT_FALSE(Enabled(dialog, 1044)) << "no file for a report";
  Select(dialog, 1042, u"Daily energy [ - daily - ]");
  EXPECT_EQ(Text(dialog, 1023), CString(u"Daily energy [ - daily - ]"));
  EXPECT_TRUE(Enabled(dialog, IDOK));
  dialog.CheckDlgButton(1063, BST_CHECKED);
  Click(dialog, IDOK);
  EXPECT_EQ(dialog.m_displayTypeOut, kReportGraph);
  EXPECT_EQ(dialog.m_argumentsOut, CString(u"daily")) << "only the entry's name is stored";
  EXPECT_EQ(dialog.m_windowModeOut, 0);
}

// The type list tells the dialog of a choice once the row is selected, for a click as for the arrow keys.
TEST_F(SelectDisplayTest, ATypeChosenWithTheMouseOrTheKeysIsTheDialogsType) {
  CCmdSelectDisplay dialog;
  Fill(dialog, u"", u"");
  Open(dialog);
  auto* types = static_cast<CListBox*>(dialog.GetDlgItem(1012));
  ASSERT_TRUE(testenv::ClickListRow(*types, kEventDisplay));
  EXPECT_EQ(Selected(dialog, 1012), kEventDisplay);
  EXPECT_TRUE(Enabled(dialog, IDOK)) << "a list view needs no entry";
  EXPECT_TRUE(Enabled(dialog, 1044));
  // The arrow keys from the event list to the graphical trends, which take no file.
  const int trends = types->FindStringExact(-1, u"Trends Display Graphical View");
  // A missing row gives -1, and the loop below would then press keys towards a row that does not
  // exist.
  ASSERT_GE(trends, 0);
  const Qt::Key key = trends > types->GetCurSel() ? Qt::Key_Down : Qt::Key_Up;
  // The distance is worked out once, in the loop's start value, so the selection moving with each
  // press does not shorten the loop. From row 3 to row 6 it sends three Down presses; a target
  // above the current row gets Up presses.
  for (int steps = std::abs(trends - types->GetCurSel()); steps > 0; --steps) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(types->GetWidget(), &press);
  }
  EXPECT_EQ(Selected(dialog, 1012), CString(u"Trends Display Graphical View"));
  EXPECT_FALSE(Enabled(dialog, 1044));
  ASSERT_TRUE(testenv::ClickListRow(*types, kReportGraph));
  EXPECT_FALSE(Enabled(dialog, IDOK)) << "a report waits for its entry";
}

// Only the arguments tell where a stored preconfiguration belongs. "MyEvents" is in the user's
// list and not in the application's, so the dialog has to open on tab index 1 with that row
// selected.
TEST_F(SelectDisplayTest, AUserPreconfigurationOpensOnTheUserTabAndAnUnknownTypeIsAdded) {
  CCmdSelectDisplay dialog;
  Fill(dialog, kEventDisplay, u"MyEvents");
  Open(dialog);
  EXPECT_EQ(dialog.GetDlgItem(1128)->GetWidget()->findChild<QTabBar*>()->currentIndex(), 1);
  EXPECT_EQ(Selected(dialog, 1042), CString(u"MyEvents"));
  EXPECT_EQ(Text(dialog, 1023), CString(u"MyEvents"));

  CCmdSelectDisplay custom;
  Fill(custom, u"Substation Overview", u"");
  Open(custom);
  EXPECT_EQ(Selected(custom, 1012), CString(u"Substation Overview"));
  // The count takes in the row added for the unknown type, so it changes whenever the fixed set of
  // display types does.
  EXPECT_EQ(Rows(custom, 1012).size(), 11u);
}

TEST_F(SelectDisplayTest, AZoomAreaOnTheUserTabWritesItsFileAndEditingKeepsTheSelectionOnlyWhileItMatches) {
  CCmdSelectDisplay dialog;
  Fill(dialog, kProcessDisplay, u"");
  Open(dialog);
  // Moving the tab bar itself makes the dialog refill the list. The two rows for the current
  // display come first and the user's own zoom area follows them.
  dialog.GetDlgItem(1128)->GetWidget()->findChild<QTabBar*>()->setCurrentIndex(1);
  EXPECT_THAT(Rows(dialog, 1042), ElementsAre(CString(u"Current Process Display"),
                                              CString(u"Current Process Display with Current Zoom Area"),
                                              CString(u"North")));
  Select(dialog, 1042, u"North");
  EXPECT_EQ(Text(dialog, 1023), CString(u"C:\\pict\\bay4.v -ll:1,2 -ur:3,4"));
  EXPECT_EQ(Selected(dialog, 1042), CString(u"North"));
  Picture(dialog, "dlg-179-zoomarea.png");
  // One changed digit, 4 to 5, is enough to drop the selection, because the text no longer equals
  // the arguments of any row. The list then cannot suggest that the field still holds "North".
  Type(dialog, 1023, u"C:\\pict\\bay4.v -ll:1,2 -ur:3,5");
  EXPECT_TRUE(Selected(dialog, 1042).IsEmpty());
  Type(dialog, 1023, u"c:\\PICT\\bay4.v -ll:1,2 -ur:3,4");
  EXPECT_EQ(Selected(dialog, 1042), CString(u"North")) << "the same arguments in other letter case";
  // This row has no stored arguments. Its text is put together from the picture currently shown
  // and the visible area given in Fill.
  Select(dialog, 1042, u"Current Process Display with Current Zoom Area");
  EXPECT_EQ(Text(dialog, 1023), CString(u"C:\\pict\\bay4.v -ll:100,-250 -ur:900,400"));
}

// The filter follows the type selected at the moment of the click, so the same button is tried
// under several types in one dialog. `back()` is the latest request, as the recorded ones add up
// during the test.
TEST_F(SelectDisplayTest, SelectFileOffersDisplaysOrIniFilesAndNoneForTrends) {
  AnswerChooser(u"C:\\pict\\bay5.v");
  CCmdSelectDisplay dialog;
  Fill(dialog, kProcessDisplay, u"");
  Open(dialog);
  Click(dialog, 1044);
  EXPECT_EQ(platform::ui::ShownFileChoosers().back().filter, GetDisplayFilesFilter());
  EXPECT_EQ(platform::ui::ShownFileChoosers().back().folder, CString(u"C:\\pict"));
  EXPECT_EQ(Text(dialog, 1023), CString(u"C:\\pict\\bay5.v"));
  Select(dialog, 1012, kEventDisplay);
  Click(dialog, 1044);
  EXPECT_EQ(platform::ui::ShownFileChoosers().back().filter, GetIniFilesFilter());
  Select(dialog, 1012, u"Trends Display Graphical View");
  EXPECT_FALSE(Enabled(dialog, 1044));
}

TEST_F(SelectDisplayTest, WindowChoicesHelpAndRefusedMarkers) {
  CCmdSelectDisplay dialog;
  // Starting in new-window mode is what enables 1068 and makes the extra arguments usable.
  // Choosing 1063 later has to clear both, otherwise settings without effect would be stored with
  // the command.
  Fill(dialog, kProcessDisplay, u"C:\\pict\\bay4.v", CCmdSelectDisplay::kNewWindow);
  Open(dialog);
  EXPECT_TRUE(Enabled(dialog, 1068));
  dialog.CheckDlgButton(1068, BST_CHECKED);
  Type(dialog, 1148, u"-topmost");
  Click(dialog, 1151);
  // Help is started through the main window and not by the dialog itself, so the request shows up
  // in the recording frame as the program with the single argument "-help".
  EXPECT_THAT(frame.started, ElementsAre(std::make_pair(CString(u"C:\\prog\\corvane"), CString(u"-help"))));
  Click(dialog, 1063);
  EXPECT_TRUE(Text(dialog, 1148).IsEmpty());
  EXPECT_FALSE(Checked(dialog, 1068));
  EXPECT_FALSE(Enabled(dialog, 1068));

  // A tool's text is a row of entries such as "CMD:...;SGTS:4;". With this argument stored, the
  // semicolon would end the entry early and the rest would be read as a second CMD: entry.
  Type(dialog, 1023, u"C:\\pict\\bay4.v;CMD:*PROG2_x");
  Click(dialog, IDOK);
  // The output members are written only when OK is accepted, so an empty one shows that nothing
  // was taken over.
  EXPECT_TRUE(dialog.m_argumentsOut.IsEmpty()) << "refused: the dialog stays";
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(dialog.GetSafeHwnd() && dialog.IsWindowVisible());
}

// The tabs stay enabled because looking through them changes nothing. The drop needs its own
// check: it goes to the dialog and not to the disabled field, so disabling the controls alone
// would not keep it out.
TEST_F(SelectDisplayTest, ViewOnlyLeavesCancelAndTheTabsAndTakesNoDrop) {
  Write("pict/bay6.v");
  CCmdSelectDisplay dialog;
  dialog.SetInitialValues(kProcessDisplay, u"C:\\pict\\bay4.v", 0, 0, u"", u"", u"", u"", u"C:\\pict", u"", u"",
                          u"", u"", 1);
  Open(dialog);
  EXPECT_THAT(EnabledOf(dialog, {1012, 1023, 1042, 1044, 1128, IDOK, 1063, 1061, 1062, 1068, 1147, 1148, 1151, IDCANCEL}),
              ElementsAre(1128, IDCANCEL));
  EXPECT_FALSE(DropOn(dialog, 1023, Native("pict/bay6.v")));
  EXPECT_EQ(Text(dialog, 1023), CString(u"C:\\pict\\bay4.v"));
}

// ---------------- Command line ----------------

TEST_F(CustCmdDialogsTest, CommandLineEnablesByTheExecutableAndTakesDropsByPoint) {
  Write("prog/tool.exe");
  Write("data/input.txt");
  CCmdSelectCmdLine dialog;
  dialog.SetInitialValues(u"", u"", 0, u"C:\\pict", 0);
  Open(dialog);
  // Without an executable only the ways to enter one are open: the field and its chooser button.
  // The arguments, the context flag and OK all depend on it.
  EXPECT_THAT(EnabledOf(dialog, {1044, 1047, 1045, 1037, 1069, IDOK, IDCANCEL}), ElementsAre(1044, 1047, IDCANCEL));
  Type(dialog, 1044, u"C:\\prog\\tool.exe");
  EXPECT_THAT(EnabledOf(dialog, {1044, 1047, 1045, 1037, 1069, IDOK}), ElementsAre(1044, 1047, 1045, 1037, 1069, IDOK));
  EXPECT_TRUE(Text(dialog, 1045).IsEmpty());
  EXPECT_TRUE(DropOn(dialog, 1045, Native("data/input.txt")));
  EXPECT_EQ(Text(dialog, 1045), CString(u"C:\\data\\input.txt"));
  Write("data/my input.txt");
  // A blank would split the path into two arguments, so a path dropped on the argument field gets
  // quotes. The same file dropped on the executable field stays bare, since that field holds one
  // path and is not split.
  EXPECT_TRUE(DropOn(dialog, 1045, Native("data/my input.txt")));
  EXPECT_EQ(Text(dialog, 1045), CString(u"\"C:\\data\\my input.txt\"")) << "one argument";
  EXPECT_TRUE(DropOn(dialog, 1044, Native("data/my input.txt")));
  EXPECT_EQ(Text(dialog, 1044), CString(u"C:\\data\\my input.txt")) << "the executable is no argument";
  Type(dialog, 1044, u"C:\\prog\\tool.exe");
  EXPECT_EQ(Text(dialog, 1044), CString(u"C:\\prog\\tool.exe"));
  dialog.CheckDlgButton(1069, BST_CHECKED);
  Picture(dialog, "dlg-180-cmdline.png");
  // Emptying the executable also clears the arguments and the flag, so typing another program
  // later does not bring back values meant for the old one.
  Type(dialog, 1044, u"");
  EXPECT_TRUE(Text(dialog, 1045).IsEmpty());
  EXPECT_FALSE(Checked(dialog, 1069));
  EXPECT_FALSE(Enabled(dialog, IDOK));

  AnswerChooser(u"C:\\prog\\tool.exe");
  Click(dialog, 1047);
  const platform::ui::FileChooserRequest shown = platform::ui::ShownFileChoosers().back();
  EXPECT_EQ(shown.defaultSuffix, CString(u"exe")) << "typing tool picks tool.exe";
  EXPECT_EQ(shown.title, CString(u"Select File"));
  Type(dialog, 1045, u"-a 1");
  dialog.CheckDlgButton(1069, BST_CHECKED);
  Click(dialog, IDOK);
  EXPECT_EQ(dialog.m_executableOut, CString(u"C:\\prog\\tool.exe"));
  EXPECT_EQ(dialog.m_argumentsOut, CString(u"-a 1"));
  EXPECT_EQ(dialog.m_provideContextArgsOut, 1);
}

TEST_F(CustCmdDialogsTest, CommandLineRefusesMarkersAndViewOnlyKeepsOnlyCancel) {
  // Each text holds something the stored form uses itself: "@2" opens a numbered field within the
  // command, ";" ends an entry, and "SGTS:" is the key of the tool size. Stored as they are, they
  // would be read back as something else.
  for (const char16_t* refused : {u"-x @2", u"a;b", u"SGTS:3"}) {
    CCmdSelectCmdLine dialog;
    dialog.SetInitialValues(u"C:\\prog\\tool.exe", refused, 1, u"C:\\pict", 0);
    Open(dialog);
    Click(dialog, IDOK);
    EXPECT_TRUE(dialog.m_executableOut.IsEmpty()) << CString(refused).ToUtf8();
  }
  // One box for each of the three refusals; the record is not cleared between the dialogs.
  EXPECT_EQ(BoxTexts().size(), 3u);
  CCmdSelectCmdLine viewed;
  viewed.SetInitialValues(u"C:\\prog\\tool.exe", u"-a", 1, u"C:\\pict", 1);
  Open(viewed);
  EXPECT_THAT(EnabledOf(viewed, {1044, 1047, 1045, 1037, 1069, IDOK, IDCANCEL}), ElementsAre(IDCANCEL));
  EXPECT_TRUE(Checked(viewed, 1069));
}

// ---------------- Script file ----------------

class KeplFileTest : public CustCmdDialogsTest {
 protected:
  // No editor setting (the machine's registry outlives a test); the desktop's opener is a program that notes
  // each document it is given, one line each.
  void SetUp() override {
    // The base SetUp has to run first, because the opener script and its log lie on the scratch
    // drive.
    CustCmdDialogsTest::SetUp();
    ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kelvane\\Skylet", u"KeplEditor", u""));
    // The script appends, so several openings in one test stay as separate lines in their order.
    // The log's path is put between single quotes in the shell text and must not contain one
    // itself.
    Write("opener.sh", QByteArray("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '") + Native("opened.log").toUtf8() + "'\n");
    // The desktop's opener is run as a program, so the script needs the execute permission.
    QFile::setPermissions(Native("opener.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::shell::SetDesktopOpener(Native("opener.sh"));
  }
  void TearDown() override {
    // The opener setting is global and points into this test's scratch folder, so it is withdrawn
    // before the base class tears down.
    platform::shell::SetDesktopOpener(QString());
    CustCmdDialogsTest::TearDown();
  }
  void OpenKepl(CCmdSelectKEPLFile& dialog, const CString& file, int viewOnly = 0) {
    dialog.SetInitialValues(file, u"C:\\pict", u"C:\\conf\\", viewOnly);
    Open(dialog);
  }
  // The native file of a program path.
  static QString NativeOf(const CString& path) { return platform::fs::ToNative(path); }
  // The documents the opener was given so far, once there are `count` of them (or after a few seconds).
  QStringList Opened(int count) const {
    // The opener is a process of its own and may write after the click has returned, so the log is
    // read again until it has enough lines. After 10,000 ms the lines found so far are returned,
    // and the caller's comparison shows what is missing.
    QElapsedTimer clock;
    clock.start();
    QStringList lines;
    do {
      QFile log(Native("opened.log"));
      lines = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                            : QStringList();
      if (lines.size() >= count) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (clock.elapsed() < 10000);
    return lines;
  }
};

TEST_F(KeplFileTest, NewFileMadeInThePictureFolderAndOpenedAndTheSameSecondAsksBeforeOverwriting) {
  CCmdSelectKEPLFile dialog;
  OpenKepl(dialog, u"");
  EXPECT_THAT(EnabledOf(dialog, {1045, 1036, 3, 4, 5, IDOK}), ElementsAre(1045, 1036, 5));
  platform::ui::ClearShownMessageBoxes();
  Click(dialog, 5);
  const CString file = Text(dialog, 1045);
  // The first 13 characters are the folder, "cmd_" and the first digit of a two-digit year. The
  // next check compares the length with a pattern of the same shape, since the exact time cannot
  // be known beforehand.
  EXPECT_TRUE(file.Left(13) == CString(u"C:\\pict\\cmd_2") && file.Right(5) == CString(u".kepl")) << file.ToUtf8();
  EXPECT_EQ(file.GetLength(), static_cast<int>(CString(u"C:\\pict\\cmd_yymmdd HHMMSS.kepl").GetLength()));
  EXPECT_TRUE(QFileInfo::exists(NativeOf(file)));
  EXPECT_TRUE(BoxTexts().empty());
  // The next click names its file after the second it falls in, whichever that is on a slow machine: the
  // files of the following minutes are there already, as the first click's file is for its own second.
  const QString stamp = file.qstr().mid(12, 13);
  // Characters 12 to 24 of the path are the time stamp, as "C:\pict\cmd_" takes up the first 12.
  // Qt reads a two-digit year as 19xx, which does not matter here because the value is only
  // written back with two digits.
  const QDateTime first = QDateTime::fromString(stamp, "yyMMdd HHmmss");
  ASSERT_TRUE(first.isValid()) << stamp.toStdString();
  // Ten minutes of names are taken in advance, so the next click meets an existing file whichever
  // of these seconds it falls in.
  for (int later = 1; later <= 600; ++later) {
    Write("pict/cmd_" + first.addSecs(later).toString("yyMMdd HHmmss") + ".kepl", "kept");
  }
  // The file of the first click gets the same content, so the check after No also holds when both
  // clicks fall in one second.
  Write("pict/cmd_" + stamp + ".kepl", "kept");
  answers = {IDNO};
  Click(dialog, 5);
  const CString again = Text(dialog, 1045);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], CString(u"File does already exist, overwrite?"));
  // "C:\pict\" is 8 characters long, so the rest is the file's name below the picture folder. No
  // means the existing file is used as it is: it keeps its content and is still opened.
  EXPECT_EQ(QByteArray("kept"), Read("pict/" + again.qstr().mid(8))) << "No keeps the file as it was";
  const QStringList opened = Opened(2);
  EXPECT_EQ(opened, QStringList({NativeOf(file), NativeOf(again)})) << "the editor opens the file both times";
  EXPECT_THAT(EnabledOf(dialog, {3, 4, IDOK}), ElementsAre(3, 4, IDOK));
  Picture(dialog, "dlg-181-script.png");

  // Without a picture folder the new script's name is placed in the configuration folder.
  CCmdSelectKEPLFile noPicture;
  noPicture.SetInitialValues(u"", u"", u"C:\\conf\\", 0);
  Open(noPicture);
  EXPECT_EQ(noPicture.NewFileName().Left(12), CString(u"C:\\conf\\cmd_"));
}

TEST_F(KeplFileTest, TheEditorIsTheMachinesSettingWithThePathAsOneQuotedArgument) {
  Write("pict/my script.kepl");
  CCmdSelectKEPLFile dialog;
  OpenKepl(dialog, u"C:\\pict\\my script.kepl");
  Click(dialog, 3);
  EXPECT_EQ(Opened(1), QStringList({Native("pict/my script.kepl")})) << "without a setting the desktop opens it";
  EXPECT_TRUE(frame.started.empty());
  // The setting is changed while the dialog is open, and the next click already follows it, so it
  // is read at each click and not kept from creation.
  ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kelvane\\Skylet", u"KeplEditor",
                                              u"/usr/bin/editor"));
  Click(dialog, 3);
  ASSERT_EQ(frame.started.size(), 1u);
  EXPECT_EQ(frame.started[0].first, CString(u"/usr/bin/editor"));
  // The editor gets the native path and not the one shown in the field, in quotes because of the
  // blank in the name.
  EXPECT_EQ(frame.started[0].second, CString(u"\"") + CString(Native("pict/my script.kepl")) + u"\"");
  // The quotes inside this path would end the quoted argument early: wrapped in quotes it would
  // reach the editor as C:\pict\a, -x and b.kepl. Such a path is refused and not opened.
  EXPECT_FALSE(CCmdSelectKEPLFile::LaunchKeplEditor(u"C:\\pict\\a\" -x \"b.kepl"));
}

TEST_F(KeplFileTest, EditAsksToCreateAMissingFileAndDeleteOfAMissingOneSaysSoAndEmptiesTheField) {
  CCmdSelectKEPLFile dialog;
  OpenKepl(dialog, u"C:\\pict\\new.kepl");
  answers = {IDYES};
  Click(dialog, 3);
  EXPECT_TRUE(Exists("pict/new.kepl"));
  EXPECT_EQ(Opened(1), QStringList({Native("pict/new.kepl")}));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"File does not exist, do you want to create it?")));

  platform::ui::ClearShownMessageBoxes();
  Type(dialog, 1045, u"C:\\pict\\gone.kepl");
  // The question comes before the look for the file, so two boxes appear. The Yes answers the
  // first, and the second gets the default OK because the queue is empty by then.
  answers = {IDYES};
  Click(dialog, 4);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Are you sure you want to delete the file?"),
                                      CString(u"C:\\pict\\gone.kepl was not found.")));
  EXPECT_TRUE(Text(dialog, 1045).IsEmpty());
  EXPECT_THAT(EnabledOf(dialog, {3, 4, IDOK}), ElementsAre());
}

TEST_F(KeplFileTest, DeleteRemovesOnlyScriptFilesOfThePictureAndConfigurationFolders) {
  Write("pict/old.kepl");
  Write("conf/cmd_1.kepl");
  Write("pict/notes.txt");
  Write("other/elsewhere.kepl");
  struct Case {
    const char16_t* path;
    QString rel;
    bool deleted;
  };
  // A script is deleted only if it has the script extension and lies in one of the two folders.
  // The last path begins with the picture folder but leads to C:\other, so comparing the beginning
  // of the text is not enough; the path has to be resolved first.
  const Case cases[] = {
      {u"C:\\pict\\old.kepl", "pict/old.kepl", true},
      {u"C:\\conf\\cmd_1.kepl", "conf/cmd_1.kepl", true},
      {u"C:\\pict\\notes.txt", "pict/notes.txt", false},
      {u"C:\\other\\elsewhere.kepl", "other/elsewhere.kepl", false},
      {u"C:\\pict\\..\\other\\elsewhere.kepl", "other/elsewhere.kepl", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel.toStdString());
    CCmdSelectKEPLFile dialog;
    OpenKepl(dialog, u"");
    Type(dialog, 1045, c.path);  // typed or dropped alike
    answers = {IDYES};
    Click(dialog, 4);
    EXPECT_EQ(Exists(c.rel), !c.deleted);
    EXPECT_EQ(Text(dialog, 1045).IsEmpty(), c.deleted) << "a refused path stays in the field";
  }
}

TEST_F(KeplFileTest, AnotherProcessHoldingTheScriptMutexBlocksEditAndDelete) {
  Write("pict/busy.kepl");
  // The mutex is held by another process because a thread that already owns a mutex can take it
  // again, so holding it here would not block the dialog.
  testenv::MutexHolder holder("mtxShadowKeplFile");
  ASSERT_TRUE(holder.Holding());
  CCmdSelectKEPLFile dialog;
  OpenKepl(dialog, u"C:\\pict\\busy.kepl");
  QElapsedTimer clock;
  clock.start();
  Click(dialog, 3);
  // Delete asks for the mutex before it asks the user, so this Yes goes to the "being edited" box.
  // That is why it is queued again after the release.
  answers = {IDYES};
  Click(dialog, 4);
  // Each of the two clicks waits about two seconds for the mutex before giving up. The bound of
  // 3,800 ms leaves some slack for timer accuracy.
  EXPECT_GE(clock.elapsed(), 2 * 1900);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"File is currently being edited."), CString(u"File is currently being edited.")));
  EXPECT_TRUE(Exists("pict/busy.kepl"));
  EXPECT_TRUE(frame.started.empty());
  ASSERT_TRUE(holder.Command("release"));
  answers = {IDYES};
  Click(dialog, 4);
  EXPECT_FALSE(Exists("pict/busy.kepl"));
}

// ---------------- Visual tools ----------------

TEST_F(CustCmdDialogsTest, FileToolEnablesByFileAndNameAndOffersEverySize) {
  Write("pict/tools/meter.vso");
  CCmdSelectVKEPLTool dialog;
  dialog.SetInitialValues(u"", u"", u"", u"", u"", u"C:\\pict", u"", 0);
  Open(dialog);
  EXPECT_THAT(EnabledOf(dialog, {1046, 1036, 1048, 1047, 1037, 1012, 1104, 1105, IDOK, IDCANCEL}),
              ElementsAre(1046, 1036, IDCANCEL));
  EXPECT_TRUE(Checked(dialog, 1104));
  // The drop is aimed at a control that is still disabled. Unlike the command line dialog, this
  // one ignores the point, because only one of its fields can hold a file.
  EXPECT_TRUE(DropOn(dialog, 1048, Native("pict/tools/meter.vso")));
  EXPECT_EQ(Text(dialog, 1046), CString(u"C:\\pict\\tools\\meter.vso")) << "a drop anywhere lands in the file field";
  Type(dialog, 1048, u"Meter1");
  EXPECT_THAT(EnabledOf(dialog, {1047, 1037, 1012, 1104, 1105, IDOK}), ElementsAre(1047, 1012, 1104, 1105, IDOK));
  // Validation becomes available only once there is a value to check; OK did not need one.
  Type(dialog, 1047, u"LIST(mode = 2)");
  EXPECT_TRUE(Enabled(dialog, 1037));
  dialog.CheckDlgButton(1105, BST_CHECKED);
  Picture(dialog, "dlg-182-vsotool.png");
  // Without a name the tool cannot be stored, so its options are cleared as well as disabled, and
  // validation is closed although the value is still there.
  Type(dialog, 1048, u"");
  EXPECT_FALSE(Checked(dialog, 1104));
  EXPECT_FALSE(Checked(dialog, 1105));
  EXPECT_FALSE(Enabled(dialog, 1037));

  CCmdSelectVKEPLTool stored;
  stored.SetInitialValues(u"C:\\pict\\tools\\meter.vso", u"Meter1", u"1", u"1", u"Size 4 (1920 x 1440)", u"C:\\pict",
                          u"0", 0);
  Open(stored);
  // Confirmed without a change, a stored tool has to give back the values it was opened with.
  // Editing and pressing OK must not alter a command by itself.
  Click(stored, IDOK);
  EXPECT_EQ(stored.m_toolSizeOut, CString(u"Size 4 (1920 x 1440)"));
  EXPECT_EQ(stored.m_modernStyleOut, CString(u"1"));
  EXPECT_EQ(stored.m_topmostOut, CString(u"0"));
  EXPECT_EQ(stored.m_valueOut, CString(u"1"));
}

TEST_F(CustCmdDialogsTest, FileToolViewOnlyTakesNoDrop) {
  Write("pict/other.vso");
  CCmdSelectVKEPLTool dialog;
  dialog.SetInitialValues(u"C:\\pict\\meter.vso", u"Meter1", u"", u"1", u"", u"C:\\pict", u"1", 1);
  Open(dialog);
  EXPECT_FALSE(DropOn(dialog, 1046, Native("pict/other.vso")));
  EXPECT_EQ(Text(dialog, 1046), CString(u"C:\\pict\\meter.vso"));
  EXPECT_THAT(EnabledOf(dialog, {1046, 1036, 1048, 1047, 1037, 1012, 1104, 1105, IDOK, IDCANCEL}), ElementsAre(IDCANCEL));
}

// Typed into the value field and confirmed with OK: what the validation would refuse is not stored either.
TEST_F(CustCmdDialogsTest, FileToolStoresOnlyALiteralValue) {
  CCmdSelectVKEPLTool dialog;
  dialog.SetInitialValues(u"C:\\pict\\meter.vso", u"Meter1", u"", u"1", u"", u"C:\\pict", u"0", 0);
  Open(dialog);
  auto* ok = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK)->GetWidget());
  // The value is placed into "@a = LIST(x = ...)". This text would turn it into "@a = LIST(x = 1),
  // @b = DO(x)", where the brackets balance and a second assignment is carried along. A check on
  // brackets alone would let it pass.
  testenv::TypeText(dialog.GetDlgItem(1047)->GetWidget(), "1), @b = DO(x");
  ok->click();
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Kepl code not valid (only numbers, quoted texts and LIST or VECTOR of them "
                                      u"can be checked)."));
  EXPECT_TRUE(dialog.m_valueOut.IsEmpty());
  EXPECT_TRUE(dialog.IsWindowVisible()) << "the dialog stays for a change";
  testenv::TypeText(dialog.GetDlgItem(1047)->GetWidget(), "LIST(mode = 2)");
  ok->click();
  EXPECT_EQ(dialog.m_valueOut, CString(u"LIST(mode = 2)"));
  // Still the one box from the first attempt, so the literal was accepted silently.
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(services.evaluated.empty()) << "OK asks the base system nothing";
}

TEST_F(CustCmdDialogsTest, ValidateSendsOnlyLiteralsAndReportsTheAnswer) {
  struct Case {
    const char* what;
    BOOL loggedIn;
    const char16_t* value;
    LONG status;
    HRESULT hr;
    const char16_t* message;
    const char16_t* sent;  // null: nothing sent
  };
  // The cases follow the order of the checks: the login first, then the literal, and only then the
  // evaluation. The first and last therefore send nothing. In "call failed" the message shows
  // 0x80004005 as a signed 32-bit number, -2147467259.
  const Case cases[] = {
      {"logged out", FALSE, u"12", 0, S_OK, u"Not connected to TORMAN application.", nullptr},
      {"valid", TRUE, u"12", 0, S_OK, u"Kepl code valid.", u"@a = LIST(x = 12)"},
      {"KEPL error", TRUE, u"LIST(a = \"x\")", 13, S_OK, u"Kepl code not valid (KEPL error code: 13).",
       u"@a = LIST(x = LIST(a = \"x\"))"},
      {"call failed", TRUE, u"VECTOR(1, 2)", 0, static_cast<HRESULT>(0x80004005), u"Kepl code not valid (hr=-2147467259).",
       u"@a = LIST(x = VECTOR(1, 2))"},
      {"code, refused here", TRUE, u"1), @b = DO(x", 0, S_OK,
       u"Kepl code not valid (only numbers, quoted texts and LIST or VECTOR of them can be checked).", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The services object is shared by all cases, so each answer field is set anew; a status or
    // HRESULT left over from the case before would change the message.
    services.loggedIn = c.loggedIn;
    services.answerStatus = c.status;
    services.answerHr = c.hr;
    services.evaluated.clear();
    platform::ui::ClearShownMessageBoxes();
    CCmdSelectVKEPLTool dialog;
    dialog.SetInitialValues(u"C:\\pict\\meter.vso", u"Meter1", c.value, u"1", u"", u"C:\\pict", u"0", 0);
    Open(dialog);
    Click(dialog, 1037);
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(c.message)));
    if (c.sent) {
      EXPECT_THAT(services.evaluated, ElementsAre(CString(c.sent)));
    } else {
      EXPECT_TRUE(services.evaluated.empty());
    }
  }
}

TEST(KeplLiteralTest, OnlyLiteralsPass) {
  // These mark the widest accepted forms: a sign, a fraction without a leading digit, an exponent,
  // a quote written as two quotes within a text, an empty VECTOR, names in lower case and blanks
  // between the parts.
  for (const char16_t* literal : {u"12", u"-3.5e+2", u".5", u"\"text, with ) and \"\"quotes\"\"\"", u"VECTOR()",
                                  u"vector(1, \"a\", LIST(b = 2))", u" LIST( a = 1 , b = VECTOR( 2 ) ) "}) {
    EXPECT_TRUE(IsKeplLiteralValue(literal)) << CString(literal).ToUtf8();
  }
  // Each text breaks one rule, such as a LIST item without a name, a comma with nothing after it,
  // a second value after the first, a line break inside a text, or an exponent without digits.
  // LISTING shows that the whole word is compared and not just its beginning.
  for (const char16_t* code : {u"", u"1), @b = DO(1", u"x", u"12abc", u"\"open", u"LIST(1)", u"LIST(a = x)",
                               u"VECTOR(1,)", u"1 2", u"\"a\nb\"", u"LISTING(a = 1)", u"-", u"1e"}) {
    EXPECT_FALSE(IsKeplLiteralValue(code)) << CString(code).ToUtf8();
  }
  // The text is well formed and its brackets match, so only the nesting limit can refuse it: it is
  // one level deeper than kMaxLiteralDepth.
  CString deep;
  for (int i = 0; i < kMaxLiteralDepth + 1; ++i) deep += u"VECTOR(";
  deep += u"1";
  for (int i = 0; i < kMaxLiteralDepth + 1; ++i) deep += u")";
  EXPECT_FALSE(IsKeplLiteralValue(deep));
}

TEST_F(CustCmdDialogsTest, PredefinedToolsListEachNameOnceAndATypedNameNeedsNoEntry) {
  Write("bbone/tools.ini", "[Meter]\r\nx=1\r\n[Trend]\r\n");
  Write("sagr/tools.ini", "[Trend]\r\n[Alarm]\r\n");
  CCmdSelectVKEPLTool2 dialog;
  dialog.SetInitialValues(u"Trend", u"Size 1 (960 x 720)", u"1",
                          {u"C:\\bbone", u"", u"C:\\missing\\", u"C:\\sagr\\"}, 0);
  Open(dialog);
  // Section names are the tool names. "Trend" stands in both files and is listed once, and the
  // rows are sorted by name and not by file. The empty folder and the one without a file add
  // nothing, and a folder works with or without its closing backslash.
  EXPECT_THAT(Rows(dialog, 1052), ElementsAre(CString(u"Alarm"), CString(u"Meter"), CString(u"Trend")));
  EXPECT_EQ(Selected(dialog, 1052), CString(u"Trend"));
  EXPECT_TRUE(Checked(dialog, 1105));
  Picture(dialog, "dlg-187-tool.png");
  // The list is a help and not a limit: a name without a row only clears the selection, and OK
  // stays available.
  Type(dialog, 1053, u"Custom");
  EXPECT_TRUE(Selected(dialog, 1052).IsEmpty());
  EXPECT_TRUE(Enabled(dialog, IDOK));
  Select(dialog, 1052, u"Meter");
  EXPECT_EQ(Text(dialog, 1053), CString(u"Meter"));
  Type(dialog, 1053, u"");
  EXPECT_FALSE(Enabled(dialog, IDOK));
  EXPECT_FALSE(Enabled(dialog, 1105));
  Type(dialog, 1053, u"Alarm");
  Click(dialog, IDOK);
  EXPECT_EQ(dialog.m_toolNameOut, CString(u"Alarm"));
  EXPECT_EQ(dialog.m_toolSizeOut, CString(u"Size 1 (960 x 720)"));
}

// ---------------- Alarm indicator ----------------

CString Item(int app, int number) { return CString::Formatted(u"\\\\APL\\%d\\P\\B_ALARMINDS\\%d", app, number); }

TEST_F(CustCmdDialogsTest, AlarmIndicatorsSplitIntoUsedAndFreeInNumericOrder) {
  CCmdSetAlarmIndicator dialog;
  // The numbers are given out of order on purpose. Sorted as text, 10 would come before 9 and 11
  // before 2, so the rows show that the number at the end is compared. An item is listed as used
  // if it is in the second list, otherwise as free.
  dialog.SetInitialValues({11, 2, 10, 9}, {Item(3, 10), Item(3, 9)}, u"", u"3", u"", u"", u"", 0);
  Open(dialog);
  EXPECT_THAT(Rows(dialog, 1050), ElementsAre(Item(3, 9), Item(3, 10)));
  EXPECT_THAT(Rows(dialog, 1049), ElementsAre(Item(3, 2), Item(3, 11)));
  EXPECT_FALSE(Enabled(dialog, 3));
  Select(dialog, 1049, Item(3, 11));
  EXPECT_TRUE(Enabled(dialog, 3));
  // Taking an item moves it from the free list to the used one, at its numeric place. The free
  // list and the button then close, as a tool has one indicator, and what remains is giving it
  // back.
  Click(dialog, 3);
  EXPECT_EQ(Text(dialog, 1023), Item(3, 11));
  EXPECT_THAT(Rows(dialog, 1050), ElementsAre(Item(3, 9), Item(3, 10), Item(3, 11)));
  EXPECT_THAT(EnabledOf(dialog, {1049, 3, 5}), ElementsAre(5));
  Picture(dialog, "dlg-184-alarmind.png");
  Click(dialog, IDOK);
  // The application number 3 is replaced by [APPNR] on the way out, so the stored command is not
  // tied to that number.
  EXPECT_EQ(dialog.m_itemOut, CString(u"\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\11"));
}

TEST_F(CustCmdDialogsTest, AlarmIndicatorOfTheEditedToolCanBeGivenBackAndNothingChosenGivesNothing) {
  CCmdSetAlarmIndicator dialog;
  // Item 10 counts as used only because the edited tool itself holds it. Giving it back has to
  // return it to the free list between 2 and 11, so that it can be chosen again.
  dialog.SetInitialValues({2, 10, 11}, {Item(1, 10)}, Item(1, 10), u"1", u"", u"", u"", 0);
  Open(dialog);
  EXPECT_EQ(Text(dialog, 1023), Item(1, 10));
  EXPECT_THAT(EnabledOf(dialog, {1049, 3, 5}), ElementsAre(5));
  Click(dialog, 5);
  EXPECT_THAT(Rows(dialog, 1049), ElementsAre(Item(1, 2), Item(1, 10), Item(1, 11)));
  EXPECT_TRUE(Rows(dialog, 1050).empty());
  Click(dialog, IDOK);
  // With nothing chosen the result is empty, and an indicator command without an item is what the
  // caller receives.
  EXPECT_TRUE(dialog.m_itemOut.IsEmpty());

  // The item paths contain the application number, so without one no rows can be built, not even
  // for the item passed in as used.
  CCmdSetAlarmIndicator noApp;
  noApp.SetInitialValues({1, 2}, {Item(1, 2)}, u"", u"", u"", u"", u"", 0);
  Open(noApp);
  EXPECT_TRUE(Rows(noApp, 1049).empty());
  EXPECT_TRUE(Rows(noApp, 1050).empty());
  // Both texts lack the parts that follow the application number in an item's path, so the result
  // is empty and the input is not passed through unchanged.
  EXPECT_EQ(CCmdSetAlarmIndicator::WithAppNumberPlaceholder(u"\\\\APL\\12"), CString());
  EXPECT_EQ(CCmdSetAlarmIndicator::WithAppNumberPlaceholder(u"C:\\x"), CString());
}

TEST_F(CustCmdDialogsTest, IndicatorNumbersAreTheBaseSystemsOrOneToTwenty) {
  // The fallback list, 1 to 20 in order, is expected whenever the base system gives no usable
  // numbers: not connected, an error status, or an empty answer.
  std::vector<LONG> oneToTwenty(20);
  std::iota(oneToTwenty.begin(), oneToTwenty.end(), 1);
  services.loggedIn = FALSE;
  EXPECT_EQ(CCmdSetAlarmIndicator::QueryIndicatorNumbers(), oneToTwenty) << "not connected";
  services.loggedIn = TRUE;
  services.answerStatus = 1002;
  EXPECT_EQ(CCmdSetAlarmIndicator::QueryIndicatorNumbers(), oneToTwenty) << "the base system's error";
  ASSERT_FALSE(services.evaluated.empty());
  // The name stands inside a text that is itself quoted in the script, where a quote is written as
  // two.
  EXPECT_TRUE(services.evaluated.back().Find(u"LN==\"\"B_ALARMINDS\"\"") >= 0) << services.evaluated.back().ToUtf8();

  // The object list as the base system gives it, and its "IX" values through the list object's extraction.
  RegisterBaseSystemFactories();
  COleDispatchDriver listComm;
  ASSERT_TRUE(listComm.CreateDispatch(basesys::ListCommClsid()));
  // The query needs the list object to take the "IX" values out of the answer. It is withdrawn at
  // the end of the test, while the local driver that created it still exists.
  services.SetListComm(listComm.m_lpDispatch);
  services.answerStatus = 0;
  // The answer is an array with one inner array per object, each holding an attribute name and its
  // value. The numbers come back in the order received, 11 before 2; sorting is left to the
  // dialog.
  services.answerValue = basesys::VariantArray({basesys::VariantArray({COleVariant(u"IX"), COleVariant(11L)}),
                                                basesys::VariantArray({COleVariant(u"IX"), COleVariant(2L)})});
  EXPECT_THAT(CCmdSetAlarmIndicator::QueryIndicatorNumbers(), ElementsAre(11, 2));
  // The same numbers as texts.
  services.answerValue = basesys::VariantArray({basesys::VariantArray({COleVariant(u"IX"), COleVariant(u"7")}),
                                                basesys::VariantArray({COleVariant(u"IX"), COleVariant(u"x")})});
  // A number given as text is converted, and a text that is no number is left out without spoiling
  // the others.
  EXPECT_THAT(CCmdSetAlarmIndicator::QueryIndicatorNumbers(), ElementsAre(7));
  services.answerValue = basesys::VariantArray({});
  EXPECT_EQ(CCmdSetAlarmIndicator::QueryIndicatorNumbers(), oneToTwenty) << "no such objects";
  services.SetListComm(nullptr);
}

}  // namespace
