// The file chooser: program paths in and out of the real dialog, a cancelled or unmappable choice, and the
// answering seam.

#include "platform/fs/PathMap.h"
#include "platform/ui/FileChooser.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs `act` once on the chooser when it shows. A box the dialog raises in reply is closed, and a dialog
// still open long after `act` is cancelled, so that a test fails instead of hanging.
void OnChooser(const std::function<void(QFileDialog*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto acted = std::make_shared<bool>(false);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, acted, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      if (!*acted) return;
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (!*acted) {
      *acted = true;
      act(dialog);
    } else if (++*ticks > 500) {
      static_cast<QDialog*>(dialog)->reject();
    }
  });
  timer->start();
}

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

}  // namespace
