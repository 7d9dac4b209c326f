// The file chooser: program paths in and out of the real dialog, a cancelled or unmappable choice, the
// answering seam, the lock and the folder a chooser keeps the user in.

#include "platform/fs/PathMap.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include "UserInput.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

using testenv::OnChooser;

class UiFileChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::NewScratchFolder("chooser");
    platform::fs::SetDrive(u'C', root);
    QDir().mkpath(root + "/displays");
    for (const char* name : {"/displays/station.v", "/displays/notes.txt"}) {
      QFile file(root + name);
      file.open(QIODevice::WriteOnly);
    }
    platform::ui::ClearShownFileChoosers();
  }
  void TearDown() override { platform::ui::SetFileChooserAnswerer({}); }

  platform::ui::FileChooserRequest Request() const {
    platform::ui::FileChooserRequest request;
    request.title = u"Open File";
    request.folder = u"C:\\displays";
    request.fileName = u"station.v";
    request.filter = u"Displays (*.v)|*.v|All files (*.*)|*.*|";
    return request;
  }

  QString root;
};

TEST_F(UiFileChooser, ShowsTheMappedFolderAndGivesAProgramPath) {
  QString shownFolder;
  QStringList filters;
  OnChooser([&](QFileDialog* dialog) {
    shownFolder = dialog->directory().absolutePath();
    filters = dialog->nameFilters();
    static_cast<QDialog*>(dialog)->accept();
  });
  CString chosen;
  ASSERT_TRUE(platform::ui::ShowFileChooser(Request(), chosen));
  EXPECT_EQ(chosen, CString(u"C:\\displays\\station.v"));
  EXPECT_EQ(shownFolder, QDir(root + "/displays").absolutePath());
  EXPECT_EQ(filters, (QStringList{"Displays (*.v)", "All files (*.*)"}));
}

TEST_F(UiFileChooser, CancelledOrUnmappedChoiceLeavesThePathAlone) {
  CString chosen(u"unchanged");
  OnChooser([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(platform::ui::ShowFileChooser(Request(), chosen));
  EXPECT_EQ(chosen, CString(u"unchanged"));

  // A file outside every mapped drive has no program path.
  const QString outside = testenv::NewScratchFolder("outside");
  QFile(outside + "/elsewhere.v").open(QIODevice::WriteOnly);
  OnChooser([&](QFileDialog* dialog) {
    // As typed by the user: a full path in the name field.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(outside + "/elsewhere.v");
    static_cast<QDialog*>(dialog)->accept();
  });
  platform::ui::FileChooserRequest nothingProposed = Request();
  nothingProposed.fileName.Empty();  // a proposed name would stay selected in the list beside the typed one
  EXPECT_FALSE(platform::ui::ShowFileChooser(nothingProposed, chosen));
  EXPECT_EQ(chosen, CString(u"unchanged")) << chosen.ToUtf8();
}

TEST_F(UiFileChooser, AnswererStandsInForTheDialogAndEveryRequestIsRecorded) {
  platform::ui::SetFileChooserAnswerer([](const platform::ui::FileChooserRequest& request, CString& chosen) {
    if (request.save) return FALSE;
    chosen = request.folder + u"\\" + request.fileName;
    return TRUE;
  });
  CString chosen;
  EXPECT_TRUE(platform::ui::ShowFileChooser(Request(), chosen));
  EXPECT_EQ(chosen, CString(u"C:\\displays\\station.v"));
  platform::ui::FileChooserRequest save = Request();
  save.save = true;
  EXPECT_FALSE(platform::ui::ShowFileChooser(save, chosen));
  ASSERT_EQ(platform::ui::ShownFileChoosers().size(), 2u);
  EXPECT_TRUE(platform::ui::ShownFileChoosers()[1].save);
}

// The file view the chooser shows, once it lists `name`; null when it does not within a few seconds.
QAbstractItemView* ShownView(QFileDialog* dialog, const QString& name) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 5000) {
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
      if (view->objectName() != "listView" && view->objectName() != "treeView") continue;
      if (!view->isVisible()) continue;
      const QModelIndexList found =
          view->model()->match(view->rootIndex().isValid() ? view->model()->index(0, 0, view->rootIndex())
                                                           : view->model()->index(0, 0),
                               Qt::DisplayRole, name, 1, Qt::MatchExactly);
      if (!found.isEmpty()) {
        view->setCurrentIndex(found.front());
        view->setFocus();
        return view;
      }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return nullptr;
}

// Sends a key as the keyboard does: first the shortcut check, then the press.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
  QApplication::sendEvent(w, &override);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(w, &press);
}

struct LockCheck {
  bool deleteKept = false, renameRefused = false, noMenu = false, noNewFolder = false, noDrops = false;
};

LockCheck CheckLocked(QFileDialog* dialog, const QString& file) {
  LockCheck check;
  QAbstractItemView* view = ShownView(dialog, "station.v");
  if (!view) return check;
  Key(view, Qt::Key_Delete);
  QCoreApplication::processEvents();
  check.deleteKept = QFile::exists(file);
  Key(view, Qt::Key_F2);
  check.renameRefused = !view->findChild<QLineEdit*>();  // no editor opened on the name
  const QPoint at = view->visualRect(view->currentIndex()).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &menu);
  QCoreApplication::processEvents();
  check.noMenu = QApplication::activePopupWidget() == nullptr;
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  auto* newFolder = dialog->findChild<QToolButton*>("newFolderButton");
  check.noNewFolder = newFolder && !newFolder->isVisible();
  check.noDrops = !view->acceptDrops() && !view->viewport()->acceptDrops() && view->editTriggers() == QAbstractItemView::NoEditTriggers;
  return check;
}

TEST_F(UiFileChooser, LockedChooserChangesNoFileAfterEveryChangeOfFolder) {
  QDir().mkpath(root + "/displays/sub");
  const QString file = root + "/displays/station.v";
  std::vector<LockCheck> checks;
  QString afterCut, afterDelete;
  OnChooser([&](QFileDialog* dialog) {
    checks.push_back(CheckLocked(dialog, file));
    // The name box: Ctrl+X, Ctrl+V and Ctrl+C do nothing, Delete still deletes a character.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    name->setFocus();
    name->setText("abc");
    name->selectAll();
    for (int key : {Qt::Key_X, Qt::Key_V, Qt::Key_C, Qt::Key_Z}) Key(name, key, Qt::ControlModifier);
    afterCut = name->text();
    name->setCursorPosition(0);
    Key(name, Qt::Key_Delete);
    afterDelete = name->text();
    // Three changes of folder: the lock holds after each.
    for (const QString& folder : {root + "/displays/sub", root, root + "/displays"}) {
      dialog->setDirectory(folder);
      emit dialog->directoryEntered(folder);
    }
    checks.push_back(CheckLocked(dialog, file));
    dialog->reject();
  });
  platform::ui::FileChooserRequest request = Request();
  request.locked = true;
  CString chosen;
  EXPECT_FALSE(platform::ui::ShowFileChooser(request, chosen));
  ASSERT_EQ(checks.size(), 2u);
  for (const LockCheck& check : checks) {
    EXPECT_TRUE(check.deleteKept);
    EXPECT_TRUE(check.renameRefused);
    EXPECT_TRUE(check.noMenu);
    EXPECT_TRUE(check.noNewFolder);
    EXPECT_TRUE(check.noDrops);
  }
  EXPECT_EQ(afterCut, "abc");
  EXPECT_EQ(afterDelete, "bc");
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(UiFileChooser, OpenTakesExistingFilesWithTheDefaultSuffixAndSaveAsksBeforeOverwriting) {
  platform::ui::FileChooserRequest request = Request();
  request.locked = true;
  request.defaultSuffix = u"v";
  request.okCaption = u"&Select";
  request.fileName.Empty();
  QString caption;
  bool openRefusedMissing = false;
  OnChooser([&](QFileDialog* dialog) {
    caption = dialog->labelText(QFileDialog::Accept);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    name->setText("missing.v");
    static_cast<QDialog*>(dialog)->accept();  // the box that names the missing file is closed by OnChooser
    openRefusedMissing = dialog->isVisible();
    name->setText("station");
    static_cast<QDialog*>(dialog)->accept();
  });
  CString chosen;
  ASSERT_TRUE(platform::ui::ShowFileChooser(request, chosen));
  EXPECT_TRUE(openRefusedMissing);
  EXPECT_EQ(caption, "&Select");
  EXPECT_EQ(chosen, CString(u"C:\\displays\\station.v"));

  request.save = true;
  bool saveAsked = false;
  OnChooser([&](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("station.v");
    static_cast<QDialog*>(dialog)->accept();  // "replace it?" answered No by OnChooser
    saveAsked = dialog->isVisible();
    dialog->reject();
  });
  EXPECT_FALSE(platform::ui::ShowFileChooser(request, chosen));
  EXPECT_TRUE(saveAsked);
}

// A chooser kept inside its folder, driven as the user does: no typed name leads out of it (a relative one,
// the file system's root, a full path, a link in the folder to a file outside), each is refused with the
// given text, the parent button leads back into the folder, and typing "/" offers only the way to it.
TEST_F(UiFileChooser, AChooserKeptInsideItsFolderTakesNoNameThatLeadsOutAndListsNothingOutside) {
  QDir().mkpath(root + "/other");
  QFile(root + "/other/x.v").open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(root + "/other/x.v", root + "/displays/linked.v"));
  std::vector<CString> boxes;
  platform::ui::SetMessageBoxAnswerer([&boxes](const platform::ui::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  });
  const QStringList outside = {"../other/x.v", "/", root + "/other/x.v", "linked.v"};
  QStringList refused, offeredAtRoot;
  QString folderAfterParent;
  OnChooser([&](QFileDialog* dialog) {
    for (const QString& name : outside) {
      testenv::TypeName(dialog, name);
      if (name == "/") {
        QCompleter* completer = dialog->findChild<QLineEdit*>("fileNameEdit")->completer();
        QElapsedTimer clock;
        clock.start();
        while (completer->completionCount() == 0 && clock.elapsed() < 5000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        for (int i = 0; completer->setCurrentRow(i); ++i) offeredAtRoot << completer->currentCompletion();
      }
      testenv::PressEnter(dialog);
      if (dialog->isVisible()) refused << name;
    }
    dialog->findChild<QToolButton*>("toParentButton")->click();
    QElapsedTimer clock;
    clock.start();
    while (dialog->directory() != QDir(root + "/displays") && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    folderAfterParent = dialog->directory().absolutePath();
    testenv::TypeName(dialog, "station.v");
    testenv::PressEnter(dialog);
  });
  platform::ui::FileChooserRequest request = Request();
  request.fileName.Empty();
  request.keepInside = u"C:\\displays";
  request.refusal = u"Only from the displays.";
  CString chosen;
  const BOOL picked = platform::ui::ShowFileChooser(request, chosen);
  platform::ui::SetMessageBoxAnswerer({});
  ASSERT_TRUE(picked);
  EXPECT_EQ(chosen, CString(u"C:\\displays\\station.v"));
  EXPECT_EQ(refused, outside);
  EXPECT_EQ(boxes, std::vector<CString>(4, CString(u"Only from the displays.")));
  EXPECT_EQ(folderAfterParent, QDir(root + "/displays").absolutePath());
  // Only folders on the way to the kept one, as named or with its links resolved.
  const QDir kept(root + "/displays");
  for (const QString& offered : offeredAtRoot) {
    const QString asFolder = offered.endsWith('/') ? offered : offered + "/";
    EXPECT_TRUE((kept.absolutePath() + "/").startsWith(asFolder) || (kept.canonicalPath() + "/").startsWith(asFolder))
        << offered.toStdString();
  }
}

}  // namespace
