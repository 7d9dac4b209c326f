// The note dialog, the note colour dialog with the display engine's colour selector, the note links and
// add-link dialogs and the customize note dialog, on a real note of the display control. Pictures of each
// dialog go to the test output folder.

#include "NoteMarkerFixture.h"

#include "ChildRoles.h"
#include "TestEnv.h"
#include "UserInput.h"
#include "foundation/IniFileHandling.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/ListBox.h"
#include "substitutes/display/ColorSelectorControl.h"
#include "view/AddLinkDlg.h"
#include "view/ColorSelect.h"
#include "view/CustomizeNoteMarkerDlg.h"
#include "view/NoteMarkDlg.h"
#include "view/NoteMarkerText.h"
#include "view/ShowLinks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <functional>

// Runs each modal dialog by queuing a step on a zero timer and then opening the dialog. The step
// runs inside the modal loop, sends button presses as WM_COMMAND, checks the controls and must end
// the dialog, or the opening call would not return. Message boxes and the file chooser are
// answered by callbacks installed beforehand. Results are then read back from the note file, the
// view's markers or the dialog's members. The child role here stands in for the desktop's opener:
// it runs as a separate process and appends the link it was given to a file that the link test
// polls.
TESTENV_CHILD_ROLE(recordOpened) {
  QFile out(QString::fromLocal8Bit(argv[0]));
  // Append mode lets several opener processes add to the same file, one line for each opened link.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return 1;
  out.write((QString::fromLocal8Bit(argv[1]) + "\n").toUtf8());
  return 0;
}

namespace {

using notetest::kNoteFile;
using notetest::NoteRightsTest;
using testing::ElementsAre;

// SendMessage returns only after the handler has run, so when the handler shows another modal
// dialog, this call lasts until that one has ended.
void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// isVisibleTo asks whether the control would show once its dialog does, so a hidden parent window
// does not matter. A missing control counts as not shown.
bool Shown(CWnd& dialog, int id) { return dialog.GetDlgItem(id) && dialog.GetDlgItem(id)->GetWidget()->isVisibleTo(dialog.GetWidget()); }
// A missing control counts as disabled, so a false result alone does not prove that the control
// exists.
bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id) && dialog.GetDlgItem(id)->IsWindowEnabled(); }
void Picture(CWnd& dialog, const char* name) {
  EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG"));
}

// Gives each test one fresh note, whose id names its "NOTEMARKER_" section in the note file, with
// links switched on and open to changes. Control ids belong to their dialog: 1025 is Delete in the
// note dialog but the colour kind text in the colour dialog, and 1038 is the colour button in one
// and the list of links in another.
class NoteMarkerDialogsTest : public NoteRightsTest {
 protected:
  void SetUp() override {
    NoteRightsTest::SetUp();
    id = NewNote(u"NoteMarkerSymbol2.sd");
    view->m_noteMarkerPressColor = 2;  // as the press on the note found it
    Links(true, true);
  }
  // The answerer and the opener are set through free functions and not through fixture members, so
  // they are cleared here to keep them from reaching the next test.
  void TearDown() override {
    platform::ui::SetFileChooserAnswerer({});
    platform::shell::SetDesktopOpener(QString());
    NoteRightsTest::TearDown();
  }
  CNoteMarkDlg& Dialog() { return view->NoteMarkDialog(); }
  // The link settings of the global default file.
  void Links(bool enabled, bool manipulate) {
    const CString global = frame->GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName();
    Ini().WriteIniString(CNoteMarkDlg::kLinksSection, u"EnableLinks", enabled ? u"1" : u"0", global, TRUE);
    Ini().WriteIniString(CNoteMarkDlg::kLinksSection, u"EnableLinksManipulate", manipulate ? u"1" : u"0", global, TRUE);
  }
  // Opens the selected note's dialog as a click does; `inDialog` acts on it and ends it.
  void OpenNote(const std::function<void(CNoteMarkDlg&)>& inDialog) {
    // The step must be queued before the dialog opens, because OpenNoteMarkerDialog blocks until
    // the dialog ends. The timer fires once the modal loop handles events.
    QTimer::singleShot(0, [this, inDialog] { inDialog(Dialog()); });
    view->OpenNoteMarkerDialog();
  }
  // Presses a button of a dialog whose handler shows another modal dialog; `inner` acts on that one.
  static void Nested(CWnd& dialog, int button, const std::function<void()>& inner) {
    // Queued before the press for the same reason: Click does not return while the inner dialog is
    // open. `inner` therefore has to end that dialog itself.
    QTimer::singleShot(0, inner);
    Click(dialog, button);
  }
  CString id;
};

TEST_F(NoteMarkerDialogsTest, TheStoredTextShowsAsLinesAndComesBackUnchanged) {
  // The breaks are stored as the four characters \r\n, spelled out. The samples cover an empty
  // line in the middle, a break at the end, no break and an empty text.
  const CString stored[] = {u"line1\\r\\n\\r\\nline3", u"a\\r\\n", u"single", u""};
  for (const CString& text : stored) {
    EXPECT_EQ(notetext::ShownToStored(notetext::StoredToShown(text)), text) << text.ToUtf8();
  }
  Ini().WriteIniString(CString(u"NOTEMARKER_") + id, u"Text", stored[0], kNoteFile);
  // Removing "Modified" first makes the later check meaningful: if the key is there after OK, the
  // dialog wrote it.
  Ini().DeleteIniKey(kNoteFile, CString(u"NOTEMARKER_") + id, u"Modified");
  OpenNote([](CNoteMarkDlg& dialog) {
    CString shown;
    dialog.GetDlgItemText(1023, shown);
    // Either kind of line break is accepted from the edit control. The stored text has two breaks
    // in a row, so it splits into three parts with an empty one in the middle.
    EXPECT_EQ(shown.qstr().split(QRegularExpression("\r\n|\n")), QStringList({"line1", "", "line3"}));
    Picture(dialog, "dlg-153-note.png");
    Click(dialog, IDOK);
  });
  EXPECT_FALSE(Has(id, u"Modified")) << "an unchanged text writes nothing";
}

// A stored text with a lone half of a surrogate pair (written by another program) before a line break: the
// user adds to it and presses OK; the text is kept, the half made U+FFFD, and not lost to a refused write.
TEST_F(NoteMarkerDialogsTest, ATextWithALoneSurrogateIsKeptWhenTheUserChangesIt) {
  const CString lone = CString(u"Check") + CString(QString(QChar(0xD800))) + u"\\r\\nsecond";
  ASSERT_TRUE(Ini().WriteIniString(CString(u"NOTEMARKER_") + id, u"Text", lone, kNoteFile));
  OpenNote([](CNoteMarkDlg& dialog) {
    testenv::TypeText(dialog.GetDlgItem(1023)->GetWidget(), "!");
    Click(dialog, IDOK);
  });
  CString stored = Value(id, u"Text");
  // Where the typed "!" lands depends on the caret, so it is taken out before comparing. The count
  // of 1 proves that the user's change was stored.
  EXPECT_EQ(stored.Replace(u"!", u""), 1) << stored.ToUtf8();
  EXPECT_EQ(stored, CString(u"Check\uFFFD\\r\\nsecond"));
}

TEST_F(NoteMarkerDialogsTest, TheButtonsFollowTheSymbolTheLinkSettingsAndTheRight) {
  const struct {
    BOOL custom;
    bool linksEnabled;
    int readOnly;
    bool color, links, ok, del;
  } cases[] = {
      {FALSE, true, 0, true, true, true, true},
      {TRUE, true, 0, false, true, true, true},    // a custom symbol keeps its own colours
      {FALSE, false, 0, true, false, true, true},  // links switched off
      {FALSE, true, 1, true, true, false, false},  // read-only: Cancel, Links and Help only
  };
  // The flags are set on the dialog object and it is run with DoModal directly, so each row
  // decides them without going through OpenNoteMarkerDialog.
  for (const auto& c : cases) {
    Links(c.linksEnabled, true);
    CNoteMarkDlg& dialog = Dialog();
    dialog.m_iniFileHandle = &Ini();
    dialog.m_customSymbol = c.custom;
    dialog.m_readOnly = c.readOnly;
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(Shown(dialog, 1038), c.color);
      EXPECT_EQ(Shown(dialog, 1037), c.links);
      EXPECT_EQ(Enabled(dialog, IDOK), c.ok);
      EXPECT_EQ(Enabled(dialog, 1025), c.del);
      // Enabled is checked apart from shown. In the custom symbol row the colour button is hidden
      // yet still enabled, and in the read-only row it is shown but disabled.
      EXPECT_EQ(Enabled(dialog, 1038), !c.readOnly);
      EXPECT_TRUE(Enabled(dialog, IDCANCEL) && Enabled(dialog, 1017) && Enabled(dialog, 1037));
      Click(dialog, IDCANCEL);
    });
    dialog.DoModal();
  }
  // Without the key in any file links are off.
  Ini().DeleteIniKey(frame->GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName(), CNoteMarkDlg::kLinksSection,
                     u"EnableLinks");
  // The last row wrote EnableLinks as 1, so the 0 expected here comes from the key being gone and
  // not from a stored "0".
  Dialog().ReadLinkSettings();
  EXPECT_EQ(Dialog().m_linksEnabled, 0);
}

TEST_F(NoteMarkerDialogsTest, TheColourKindsUseThePalettesBoundsInTheTextsAndTheIndex) {
  // The rows sit on both sides of each bound: 15 and 16, 119 and 120, 255 and 256. An index
  // outside 0 to 255 gives an empty text.
  const struct {
    int index;
    const char16_t* kind;
  } cases[] = {{0, u"Basic color"},     {15, u"Basic color"},  {16, u"Logical color"}, {119, u"Logical color"},
               {120, u"Basic color"},   {160, u"Basic color"}, {255, u"Basic color"},   {256, u""},
               {-1, u""}};
  for (const auto& c : cases) EXPECT_EQ(CColorSelect::ColorKindText(c.index), CString(c.kind)) << c.index;
  EXPECT_EQ(CColorSelect::BasicColorsText(), CString(u"Basic colors: 0 - 15 and 120 - 255"));
  EXPECT_EQ(CColorSelect::LogicalColorsText(), CString(u"Logical colors: 16 - 119"));
}

TEST_F(NoteMarkerDialogsTest, AColourClickedInTheSelectorIsStoredAtOnceEvenWhenTheNoteIsCancelled) {
  Ini().DeleteIniKey(kNoteFile, CString(u"NOTEMARKER_") + id, u"Modified");
  // Goes through the whole path for one colour: open the note, press the colour button, click the
  // cell, OK in the colour dialog, then Cancel in the note dialog. Whatever is in the file
  // afterwards was stored without the note's OK.
  auto pickColour = [this](int index) {
    OpenNote([index](CNoteMarkDlg& dialog) {
      Nested(dialog, 1038, [&dialog, index] {
        CColorSelect* dlg = dialog.ColorDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(Enabled(*dlg, IDOK)) << "nothing picked yet";
        CString shown;
        dlg->GetDlgItemText(1023, shown);
        EXPECT_EQ(shown, CString(u"2")) << "the note's colour first";
        auto* selector = dynamic_cast<CColorSelectorControl*>(dlg->Selector().GetControlDispatch());
        ASSERT_NE(selector, nullptr);
        // CellRect is relative to the selector's widget, while the mouse event also needs the
        // global position, hence the mapping. sendEvent delivers at once, so OK can be checked
        // right after it.
        const QPoint cell = selector->CellRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, cell, selector->Widget()->mapToGlobal(cell), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(selector->Widget(), &press);
        EXPECT_TRUE(Enabled(*dlg, IDOK));
        dlg->GetDlgItemText(1025, shown);
        EXPECT_EQ(shown, CColorSelect::ColorKindText(index));
        // The step runs once for each picked colour; only the run with 40 saves a picture.
        if (index == 40) Picture(*dlg, "dlg-215-notecolor.png");
        Click(*dlg, IDOK);
      });
      Click(dialog, IDCANCEL);
    });
  };
  // SetUp set the press colour to 2, so picking 2 is no change and neither key may appear. Picking
  // 40 afterwards must write both.
  pickColour(2);  // the colour the note has
  EXPECT_FALSE(Has(id, u"ColorIndex"));
  EXPECT_FALSE(Has(id, u"Modified"));
  pickColour(40);
  EXPECT_EQ(Value(id, u"ColorIndex"), CString(u"40"));
  EXPECT_TRUE(Has(id, u"Modified"));
  EXPECT_EQ(view->m_noteMarkers.back().GetColor().GetColorIndex(), 40);
}

TEST_F(NoteMarkerDialogsTest, LinksAreShownInStoredOrderAddedAtTheEndAndRemovedAfterYes) {
  // The links are stored in reverse alphabetical order, so a list that sorted them would fail. The
  // rows go from last, first to last, first, middle after adding, and to first, middle after the
  // removal.
  ASSERT_TRUE(view->AddNewLinkToNoteMarkerIniFile(u"C:\\z\\last.pdf"));
  ASSERT_TRUE(view->AddNewLinkToNoteMarkerIniFile(u"C:\\a\\first.pdf"));
  platform::ui::SetFileChooserAnswerer([](const platform::ui::FileChooserRequest& request, CString& chosen) {
    EXPECT_EQ(request.folder, CString(u"C:\\kn\\apl\\DEMO\\PICT")) << "the picture folder";
    chosen = u"C:\\b\\middle.pdf";
    return TRUE;
  });
  std::vector<CString> rows;
  OpenNote([&](CNoteMarkDlg& note) {
    Nested(note, 1037, [&] {
      CShowLinks& links = note.m_showLinks;
      links.List()->SetCurSel(-1);
      // Setting the selection from code sends no notification, so LBN_SELCHANGE is sent by hand to
      // make the dialog update its buttons. The click on a row below needs no such help.
      links.SendMessage(WM_COMMAND, MAKEWPARAM(1038, LBN_SELCHANGE), 0);
      EXPECT_FALSE(Enabled(links, 1039) || Enabled(links, 1041)) << "nothing selected";
      testenv::ClickListRow(*links.List(), 0);
      EXPECT_TRUE(Enabled(links, 1039) && Enabled(links, 1041));
      Picture(links, "dlg-173-notelinks.png");
      Nested(links, 1035, [&] {
        CAddLinkDlg& add = links.m_addLinkDlg;
        EXPECT_FALSE(Enabled(add, IDOK));
        // A text dropped on the dialog becomes the link; the caption stays.
        const QString caption = add.GetWidget()->windowTitle();
        QMimeData dropped;
        dropped.setText("https://example.invalid/manual.pdf");
        // Qt passes a drop to the widget that accepted the drag before it, so the enter event has
        // to come first.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(add.GetWidget(), &enter);
        QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(add.GetWidget(), &drop);
        CString link;
        add.GetDlgItemText(CAddLinkDlg::kEditId, link);
        EXPECT_EQ(link, CString(u"https://example.invalid/manual.pdf"));
        EXPECT_EQ(add.GetWidget()->windowTitle(), caption);
        EXPECT_TRUE(Enabled(add, IDOK));
        // Browse asks the file chooser, whose answerer gives C:\b\middle.pdf. That path replaces
        // the dropped address, which is why the address is absent from the final list.
        Click(add, 1036);
        EXPECT_TRUE(Enabled(add, IDOK));
        Picture(add, "dlg-172-addlink.png");
        Click(add, IDOK);
      });
      // Remove the first row: No keeps it, Yes removes it.
      platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDNO; });
      // Both presses aim at row 0, the "last.pdf" link. Had No removed it too, the second press
      // would have taken "first.pdf" and only one row would be left.
      links.List()->SetCurSel(0);
      Click(links, 1041);
      platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
      links.List()->SetCurSel(0);
      Click(links, 1041);
      // The rows are copied while the dialog is open and compared after it has closed, together
      // with the links in the note file, so the list and the file must agree.
      for (int i = 0; i < links.List()->GetCount(); ++i) {
        CString row;
        links.List()->GetText(i, row);
        rows.push_back(row);
      }
      Click(links, IDCANCEL);
    });
    Click(note, IDCANCEL);
  });
  // This fixture's TearDown does not reset the message box answerer, so the test puts a plain OK
  // back itself.
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  EXPECT_THAT(rows, ElementsAre(CString(u"C:\\a\\first.pdf"), CString(u"C:\\b\\middle.pdf")));
  EXPECT_THAT(view->GetLinksArrFromNoteMarkerIniFile(),
              ElementsAre(CString(u"C:\\a\\first.pdf"), CString(u"C:\\b\\middle.pdf")));
}

TEST_F(NoteMarkerDialogsTest, WithoutManipulationOrWithoutTheRightLinksCanOnlyBeOpened) {
  const struct {
    bool manipulate;
    int readOnly;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    Links(true, c.manipulate);
    CShowLinks& links = Dialog().m_showLinks;
    links.m_linksManipulate = c.manipulate;
    links.m_readOnly = c.readOnly;
    QTimer::singleShot(0, [&] {
      // The two cases block adding differently: without manipulation the buttons are hidden, while
      // without the right they stay visible and Add is disabled.
      EXPECT_EQ(Shown(links, 1035), c.manipulate);
      EXPECT_EQ(Shown(links, 1041), c.manipulate);
      EXPECT_FALSE(Shown(links, 1035) && Enabled(links, 1035)) << "no adding";
      EXPECT_EQ(links.List()->GetCount(), 0);
      Click(links, 1039);  // no row: told to select one
      Click(links, IDCANCEL);
    });
    // Cleared on each pass, so the single message expected below comes from this pass alone.
    platform::ui::ClearShownMessageBoxes();
    links.DoModal();
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"No link selected, please select one.")));
  }
}

TEST_F(NoteMarkerDialogsTest, LinksOpenOnlyAsDocumentsOrWebAddressesThroughTheDesktopOpener) {
  using Kind = CShowLinks::LinkKind;
  // The rows show that the scheme and the extension match in any case (HTTPS, .EXE), that a web
  // address needs more than its scheme, and that a path without a drive is refused.
  const struct {
    const char16_t* link;
    Kind kind;
  } cases[] = {
      {u"http://example.com/manual", Kind::kWebAddress}, {u"HTTPS://example.com/a?b=1", Kind::kWebAddress},
      {u"https://", Kind::kRefused},                     {u"ftp://example.com/a", Kind::kRefused},
      {u"javascript:alert(1)", Kind::kRefused},          {u"file:///etc/passwd", Kind::kRefused},
      {u"docs\\plan.pdf", Kind::kRefused},               {u"C:\\docs\\plan.pdf", Kind::kDocument},
      {u"C:\\tools\\setup.EXE", Kind::kProgram},         {u"C:\\tools\\run.sh", Kind::kProgram},
      {u"C:\\tools\\x.ps1", Kind::kProgram},             {u"C:\\tools\\start.bat", Kind::kProgram},
      {u"C:\\kn\\apl\\DEMO\\x.kepl", Kind::kProgram},
  };
  for (const auto& c : cases) EXPECT_EQ(CShowLinks::ClassifyLink(c.link), c.kind) << CString(c.link).ToUtf8();

  // An executable file without a telling extension is a program too.
  const QString tool = platform::fs::ToNative(u"C:\\tools\\helper");
  QDir().mkpath(QFileInfo(tool).path());
  QFile helper(tool);
  ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
  helper.write("#!/bin/sh\n");
  helper.close();
  // The name gives no hint, so the owner's execute permission is what makes this file a program.
  // ClassifyLink therefore looks at the file itself and not only at the link's text.
  helper.setPermissions(helper.permissions() | QFileDevice::ExeOwner);
  EXPECT_EQ(CShowLinks::ClassifyLink(u"C:\\tools\\helper"), Kind::kProgram);

  const QString out = QDir(platform::fs::ToNative(u"C:\\")).filePath("opened.txt");
  // The opener is this test program started again in the recordOpened role. The output file is the
  // role's first argument and the link to open arrives after it as the second. Quoting keeps paths
  // with spaces in one piece.
  platform::shell::SetDesktopOpener(platform::shell::QuoteArgument(CString(testenv::SelfPath())).qstr() +
                                    " --child recordOpened " + platform::shell::QuoteArgument(CString(out)).qstr());
  const QString document = platform::fs::ToNative(u"C:\\docs\\plan.pdf");
  QDir().mkpath(QFileInfo(document).path());
  // An empty file is enough: OpenLink needs the document to exist, as the missing.pdf case shows.
  QFile(document).open(QIODevice::WriteOnly);
  platform::ui::ClearShownMessageBoxes();
  EXPECT_FALSE(CShowLinks::OpenLink(u"C:\\tools\\helper"));
  EXPECT_FALSE(CShowLinks::OpenLink(u"C:\\docs\\missing.pdf"));
  EXPECT_TRUE(CShowLinks::OpenLink(u"C:\\docs\\plan.pdf"));
  EXPECT_TRUE(CShowLinks::OpenLink(u"https://example.com/manual"));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"The link was not opened: only documents and web addresses (http, "
                                              u"https) are opened from a note, never programs or scripts."),
                                      CString(u"The file that link refers to does not exist.")));
  QStringList opened;
  QElapsedTimer waited;
  waited.start();
  // The openers are separate processes that may still be running when OpenLink returns, so the
  // file is read again every 20 ms until both lines are there or 10 seconds have passed.
  while (opened.size() < 2 && waited.elapsed() < 10000) {
    QThread::msleep(20);
    QFile file(out);
    if (file.open(QIODevice::ReadOnly)) opened = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The two processes may finish in either order. Sorting puts the document's path before the
  // address, so the checks below can use fixed positions.
  opened.sort();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(QFileInfo(opened[0]).canonicalFilePath(), QFileInfo(document).canonicalFilePath());
  EXPECT_EQ(opened[1], "https://example.com/manual");
}

TEST_F(NoteMarkerDialogsTest, ClearingEnableLinksClearsAndDisablesModifyingThenOkStoresBothOff) {
  CCustomizeNoteMarkerDlg customize;
  customize.m_linksEnabled = customize.m_linksManipulate = 1;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(Enabled(customize, 1157));
    Picture(customize, "dlg-261-customizenote.png");
    // The check box widget itself is clicked, because a WM_COMMAND sent to the dialog would only
    // report a click and leave the box ticked.
    qobject_cast<QAbstractButton*>(customize.GetDlgItem(1156)->GetWidget())->click();
    EXPECT_EQ(customize.IsDlgButtonChecked(1157), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(Enabled(customize, 1157));
    Click(customize, IDOK);
  });
  EXPECT_EQ(customize.DoModal(), IDOK);
  // The chosen values are kept apart from the two flags set before the dialog opened, so these
  // zeros come from OK.
  EXPECT_EQ(customize.m_chosenLinksEnabled, 0);
  EXPECT_EQ(customize.m_chosenLinksManipulate, 0);
}

TEST_F(NoteMarkerDialogsTest, DeleteAsksAndRemovesTheNoteOnYes) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDNO; });
  OpenNote([](CNoteMarkDlg& dialog) {
    Click(dialog, 1025);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "No keeps the dialog open";
    // The answer is switched between the two presses. The second press ends the dialog by itself,
    // so no Cancel follows.
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
    Click(dialog, 1025);
  });
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  EXPECT_TRUE(view->m_noteMarkers.empty());
  EXPECT_FALSE(Ini().IniSectionExists(kNoteFile, CString(u"NOTEMARKER_") + id, FALSE));
}

}  // namespace
