// The drop target of the path fields and the restricted file chooser: where a dropped file or text lands on
// dialogs with each set of path fields (through Qt's own drag events), and what the chooser shows and gives
// in each mode.

#include "../definitions/EnglishTexts.h"
#include "ScratchDrive.h"
#include "TestEnv.h"
#include "custom_commands/dialogs/DropCEdit.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>

namespace {

// One fixture dialog per set of path fields.
const char* const kTemplates = R"(
DIALOG 60101
STYLE POPUP CAPTION
CAPTION "arguments and file"
FONT 8 "MS Shell Dlg"
SIZE 220 90
CONTROL 1023 EDITTEXT "" 10 10 150 14 WS_BORDER
CONTROL 1046 EDITTEXT "" 10 40 150 14 WS_BORDER
END
DIALOG 60102
STYLE POPUP CAPTION
CAPTION "executable and arguments"
FONT 8 "MS Shell Dlg"
SIZE 220 90
CONTROL 1044 EDITTEXT "" 10 10 150 14 WS_BORDER
CONTROL 1045 EDITTEXT "" 10 40 150 14 WS_BORDER
END
DIALOG 60103
STYLE POPUP CAPTION
CAPTION "script file"
FONT 8 "MS Shell Dlg"
SIZE 220 90
CONTROL 1045 EDITTEXT "" 10 10 150 14 WS_BORDER
CONTROL 1046 EDITTEXT "" 10 40 150 14 WS_BORDER
END
DIALOG 60104
STYLE POPUP CAPTION
CAPTION "visual tool"
FONT 8 "MS Shell Dlg"
SIZE 220 90
CONTROL 1046 EDITTEXT "" 10 10 150 14 WS_BORDER
END
DIALOG 60105
STYLE POPUP CAPTION
CAPTION "no path field"
FONT 8 "MS Shell Dlg"
SIZE 220 90
CONTROL 1047 EDITTEXT "" 10 10 150 14 WS_BORDER
END
)";

// A dialog that carries the target as the custom-command dialogs do and notes which fields changed.
class DropDialog : public CDialog {
 public:
  // The template id is passed to the base class here and again to Create in Open, so both must be
  // the same id.
  explicit DropDialog(UINT id) : CDialog(id) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The target is given the dialog, not a single field, so a drop at any point of the dialog
    // reaches it and the target itself decides which field takes the data.
    m_carrier.RegisterDropTarget(this);
    return TRUE;
  }
  // Number of change notifications by control id. A field gets an entry only when its first
  // notification arrives, so the size of the map is the number of different fields that changed.
  std::map<int, int> changes;

 protected:
  void OnFieldChange(UINT id) { ++changes[static_cast<int>(id)]; }
  DECLARE_MESSAGE_MAP()

 private:
  CDropCEdit m_carrier;
};

// The range spans the lowest to the highest field id of the templates, so a change in a field that
// should have been left alone is counted too. A fixture field outside 1023 to 1047 would change
// unnoticed.
BEGIN_MESSAGE_MAP(DropDialog, CDialog)
  ON_CONTROL_RANGE(EN_CHANGE, 1023, 1047, &DropDialog::OnFieldChange)
END_MESSAGE_MAP()

class DropTargetTest : public testenv::ScratchDriveTest {
 protected:
  DropTargetTest() : ScratchDriveTest("drops") {}
  void SetUp() override {
    ScratchDriveTest::SetUp();
    QString error;
    // The templates must be registered before Open creates a dialog from them. A parse error ends
    // the setup here and prints its text.
    ASSERT_TRUE(CDialogTemplate::Register(QString::fromUtf8(kTemplates), &error)) << error.toStdString();
    Write("pict/bay4.v");
    Write("pict/bay5.v");
  }
  // Gives a shown dialog whose fields all hold "before", so that an untouched field can be told
  // from one that was emptied or filled. The caller owns the dialog.
  std::unique_ptr<DropDialog> Open(UINT id) {
    auto dialog = std::make_unique<DropDialog>(id);
    EXPECT_TRUE(dialog->Create(id, nullptr));
    dialog->ShowWindow(SW_SHOW);
    for (int field : {1023, 1044, 1045, 1046, 1047}) {
      // Each template has just some of these ids; the others give null and are skipped.
      if (CWnd* w = dialog->GetDlgItem(field)) w->SetWindowText(u"before");
    }
    // Filling the fields can raise change notifications of its own, so the counts start again from
    // nothing once the fields are set.
    dialog->changes.clear();
    return dialog;
  }
  // Drags `mime` onto the dialog and drops it at `point` (client coordinates), as Qt delivers a drop.
  static bool Drop(CDialog& dialog, QMimeData* mime, QPoint point) {
    // Qt's drag events only point to the mime data and do not own it. It has to outlive both
    // sends, and is freed on each way out, also when the enter event is refused.
    std::unique_ptr<QMimeData> owned(mime);
    QWidget* w = dialog.GetWidget();
    QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // A widget that refuses the enter event gets no drop from Qt, so the drop is not sent either
    // and the result is false.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
  }
  // Builds the file list a file manager would hand over, with native paths as local URLs. The
  // result belongs to the caller, and Drop takes it over.
  QMimeData* Files(std::initializer_list<const char*> rels) const {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const char* rel : rels) urls << QUrl::fromLocalFile(Native(rel));
    mime->setUrls(urls);
    return mime;
  }
  // The events go to the dialog's widget, so the centre of the field is mapped from field to
  // dialog coordinates. The field must exist in the dialog.
  static QPoint Over(CDialog& dialog, int id) {
    QWidget* field = dialog.GetDlgItem(id)->GetWidget();
    return field->mapTo(dialog.GetWidget(), field->rect().center());
  }
  static CString Text(CDialog& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
};

TEST_F(DropTargetTest, OneFileLandsInThePathFieldTheDialogHasAndTheChangeHandlerRuns) {
  struct Case {
    UINT dialog;
    int overField;  // where the drop point lies (0: the dialog's corner)
    int takes;      // the field that takes the path (0: none)
  };
  const Case cases[] = {
      {60101, 1046, 1023},  // 1023 wins wherever the drop is
      {60102, 1045, 1045},  // the pair: the field under the point
      {60102, 1044, 1044},
      {60102, 0, 0},        // over neither
      {60103, 1046, 1045},  // 1045 before 1046
      {60104, 0, 1046},
      {60105, 1047, 0},     // no path field
  };
  // A new dialog for each case keeps the texts, counts and focus of one drop out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << " over " << c.overField);
    auto dialog = Open(c.dialog);
    const QPoint at = c.overField ? Over(*dialog, c.overField) : QPoint(1, 1);
    EXPECT_TRUE(Drop(*dialog, Files({"pict/bay4.v"}), at)) << "every drop reports success";
    for (int field : {1023, 1044, 1045, 1046, 1047}) {
      if (!dialog->GetDlgItem(field)) continue;
      // The drop carries a native path, yet the field must show the path on the simulated drive:
      // pict/bay4.v becomes C:\pict\bay4.v.
      EXPECT_EQ(Text(*dialog, field), CString(field == c.takes ? u"C:\\pict\\bay4.v" : u"before")) << field;
    }
    // This has to be checked before the lookup below, because indexing the map adds an entry for a
    // missing id and would raise the size.
    EXPECT_EQ(dialog->changes.size(), c.takes ? 1u : 0u);
    if (c.takes) {
      // Setting the text may notify more than once, so only a lower bound is asked for.
      EXPECT_GE(dialog->changes[c.takes], 1);
    }
    if (c.dialog == 60102 && c.takes) {
      EXPECT_EQ(dialog->GetWidget()->focusWidget(), dialog->GetDlgItem(c.takes)->GetWidget()) << "focus follows";
    }
    EXPECT_EQ(dialog->GetWidget()->windowTitle().isEmpty(), false);
  }
}

TEST_F(DropTargetTest, TwoFilesOrFilesOutsideTheMachineChangeNothingAndTextFillsTheFieldNotTheCaption) {
  auto dialog = Open(60102);
  EXPECT_TRUE(Drop(*dialog, Files({"pict/bay4.v", "pict/bay5.v"}), Over(*dialog, 1045)));
  const QString outside = testenv::NewScratchFolder("outside") + "/elsewhere.v";
  // The temporary file object creates an empty file and closes it at the end of the statement, so
  // the dropped path names a file that exists.
  QFile(outside).open(QIODevice::WriteOnly);
  auto* foreign = new QMimeData;
  foreign->setUrls({QUrl::fromLocalFile(outside)});
  EXPECT_TRUE(Drop(*dialog, foreign, Over(*dialog, 1045)));
  EXPECT_EQ(Text(*dialog, 1044), CString(u"before"));
  EXPECT_EQ(Text(*dialog, 1045), CString(u"before"));
  // Both drops so far were accepted, but neither may have raised a change, not even one that
  // writes the same text again.
  EXPECT_TRUE(dialog->changes.empty());

  auto* text = new QMimeData;
  text->setText("-mode 3");
  EXPECT_TRUE(Drop(*dialog, text, Over(*dialog, 1045)));
  EXPECT_EQ(Text(*dialog, 1045), CString(u"-mode 3"));
  EXPECT_EQ(dialog->GetWidget()->windowTitle(), "executable and arguments");
  // The fields give their drags to the dialog: no field inserts a drop by itself.
  EXPECT_FALSE(dialog->GetDlgItem(1045)->GetWidget()->acceptDrops());
}

// ---- the restricted chooser ----

class SpecialFileDlgTest : public testenv::ScratchDriveTest {
 protected:
  SpecialFileDlgTest() : ScratchDriveTest("chooser") {}
  void SetUp() override {
    ScratchDriveTest::SetUp();
    defs_test::LoadEnglishTexts();
    platform::ui::ClearShownFileChoosers();
    platform::ui::ClearShownMessageBoxes();
  }
  void TearDown() override {
    // The answerers are set through free functions and would outlive the fixture, so they are
    // reset for the tests that follow.
    platform::ui::SetFileChooserAnswerer({});
    platform::ui::SetMessageBoxAnswerer({});
  }
  // Answers every chooser with `answer` (empty: cancelled) and returns what the last one was asked.
  void Answer(const CString& answer) {
    // The answer is captured by value because the function is kept and called after this method
    // has returned.
    platform::ui::SetFileChooserAnswerer([answer](const platform::ui::FileChooserRequest&, CString& chosen) {
      if (answer.IsEmpty()) return FALSE;
      chosen = answer;
      return TRUE;
    });
  }
  // Needs at least one recorded chooser, as back() on an empty list is undefined.
  platform::ui::FileChooserRequest Last() const { return platform::ui::ShownFileChoosers().back(); }
};

TEST_F(SpecialFileDlgTest, EachModeHasItsTitleButtonAndKindAndIsLocked) {
  struct Case {
    int mode;
    const char16_t* title;
    const char16_t* shownTitle;
    const char16_t* button;
    bool save;
  };
  // A title given by the caller replaces the mode's own but leaves its button: mode 3 with "Pick a
  // display" still has "&Import". The unknown mode 9 gives an open chooser with empty title and
  // button.
  const Case cases[] = {
      {0, u"", u"Open File", u"&Open", false},     {1, u"", u"Select File", u"&Select", false},
      {2, u"", u"Save File", u"&Save", true},      {3, u"", u"Import File", u"&Import", false},
      {4, u"", u"Export File", u"&Export", true},  {3, u"Pick a display", u"Pick a display", u"&Import", false},
      {9, u"", u"", u"", false},
  };
  Answer(u"C:\\pict\\bay4.v");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CSpecialFileDlg dialog(u"C:\\pict", c.mode, c.title, u"bay4.v", GetDisplayFilesFilter(), nullptr);
    // Stops the test on failure, since Last() below would otherwise read the request of an earlier
    // case or an empty list.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), CString(u"C:\\pict\\bay4.v"));
    const platform::ui::FileChooserRequest shown = Last();
    EXPECT_EQ(shown.title, CString(c.shownTitle));
    EXPECT_EQ(shown.okCaption, CString(c.button));
    EXPECT_EQ(shown.save, c.save);
    EXPECT_TRUE(shown.locked);
    EXPECT_EQ(shown.folder, CString(u"C:\\pict"));
    EXPECT_EQ(shown.fileName, CString(u"bay4.v"));
  }
}

TEST_F(SpecialFileDlgTest, FiltersAndTheirDefaultExtensions) {
  struct Case {
    CString filter;
    const char16_t* text;
    const char16_t* extension;
  };
  // The first pattern decides the extension: "*.v;*.sd" gives "v". Wildcards such as "*.*" and "*"
  // give none, and so does an empty filter.
  const Case cases[] = {
      {GetAllFilesFilter(), u"All Files (*.*)|*.*||", u""},
      {GetExecutablesFilter(), u"Executables (*.exe)|*.exe|All Files (*.*)|*.*||", u"exe"},
      {GetDisplayFilesFilter(), u"Process Displays (*.v)|*.v|All Files (*.*)|*.*||", u"v"},
      {GetIniFilesFilter(), u"INI files (*.ini)|*.ini|All Files (*.*)|*.*||", u"ini"},
      {GetKeplFilesFilter(), u"KEPL files (*.kepl)|*.kepl|All Files (*.*)|*.*||", u"kepl"},
      {GetVsoFilesFilter(), u"VKEPL files (*.vso)|*.vso|All Files (*.*)|*.*||", u"vso"},
      {u"Displays and subdrawings (*.v;*.sd)|*.v;*.sd||", nullptr, u"v"},
      {u"Everything|*||", nullptr, u""},
      {u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.ToUtf8());
    if (c.text) {
      EXPECT_EQ(c.filter, CString(c.text));
    }
    EXPECT_EQ(CSpecialFileDlg::DefaultExtension(c.filter), CString(c.extension));
  }
}

TEST_F(SpecialFileDlgTest, CancelEmptyAnswerAndOverlongNameGiveCancelAndKeepThePath) {
  Answer(u"");
  CSpecialFileDlg cancelled(u"C:\\pict", 1, u"", u"", GetAllFilesFilter(), nullptr);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(cancelled.GetPathName().IsEmpty());

  // Answer() treats an empty path as a cancel, so a confirmation without a path needs an answerer
  // of its own.
  platform::ui::SetFileChooserAnswerer([](const platform::ui::FileChooserRequest&, CString& chosen) {
    chosen.Empty();
    return TRUE;
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL) << "confirmed without a path";

  Answer(u"C:\\pict\\bay4.v");
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  // The two runs above have recorded choosers; without this the check for no chooser below could
  // not hold.
  platform::ui::ClearShownFileChoosers();
  CString longName;
  // 260 characters are one more than the chooser takes; the same name cut to 259 is accepted
  // below.
  for (int i = 0; i < 260; ++i) longName += u"a";
  CSpecialFileDlg tooLong(u"C:\\pict", 0, u"", longName, GetAllFilesFilter(), nullptr);
  EXPECT_EQ(tooLong.DoModal(), IDCANCEL);
  EXPECT_TRUE(platform::ui::ShownFileChoosers().empty()) << "no chooser for a name it cannot hold";
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  // Find gives a position, or -1 when the text is absent, so this asks that the message names the
  // limit.
  EXPECT_TRUE(platform::ui::ShownMessageBoxes()[0].text.Find(u"259") >= 0);
  CSpecialFileDlg longest(u"C:\\pict", 0, u"", longName.Left(259), GetAllFilesFilter(), nullptr);
  EXPECT_EQ(longest.DoModal(), IDOK);
}

// The real chooser in both kinds, as pictures; CloseOpenDialog ends it as a cancel.
TEST_F(SpecialFileDlgTest, RealChooserPicturesAndCloseFromOutside) {
  Write("pict/bay4.v");
  Write("pict/bay5.v");
  for (int mode : {0, 2}) {
    QString picture = mode == 0 ? "chooser-open.png" : "chooser-save.png";
    bool saved = false;
    // DoModal blocks until the chooser closes, so the work is queued beforehand and runs inside
    // the modal event loop. The captured locals stay alive because DoModal returns within the same
    // pass.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      QElapsedTimer clock;
      clock.start();
      // The folder is read in the background: wait until the files are listed.
      while (clock.elapsed() < 5000) {
        QAbstractItemView* view = dialog->findChild<QAbstractItemView*>("treeView");
        // Two rows under the view's root stand for the two files written above; a view that is not
        // there yet counts as not ready.
        if (view && view->model()->rowCount(view->rootIndex()) >= 2) break;
        // Handling events in short slices lets the listing arrive while this callback still holds
        // the event loop. After five seconds the picture is taken with whatever is listed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      saved = dialog->grab().save(testenv::OutputFolder() + "/" + picture, "PNG");
      // A static call, so the callback can end the chooser without the dialog object, which is
      // declared only after it.
      CSpecialFileDlg::CloseOpenDialog();
    });
    CSpecialFileDlg dialog(u"C:\\pict", mode, u"", mode == 2 ? u"bay6.v" : u"", GetDisplayFilesFilter(), nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Stays false if the callback found no file dialog or the picture could not be written.
    EXPECT_TRUE(saved) << picture.toStdString();
  }
}

}  // namespace
