// The bar's customization driven as a user drives it, on the real frame with the built-in layout: Create
// Toolbar of the customization popup asks for the toolbar's name and makes a toolbar that the frame gives a
// first item and a unique name and saves with the user's layout; the customize dialog deletes a toolbar,
// takes a command dropped on a toolbar as a new tool (a user tool takes its toolbar's word as category),
// asks the program to go back to the saved layout, and hands the icon size to the frame; a published toolbar
// is published again only by the customization that changed it; renames through the customization popup
// leave nothing of their popups behind.

#include "CommandHost.h"

#include "BarInput.h"

#include "substitutes/bar/BarCustomization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class BarCustomizeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    host.UseUserLayoutFiles();
    frame.GetActbarUtils().GetAllMainMenuBarNamesToVector();
    for (const char* group : {"SKY_TOOLBAR_CUSTOMIZE", "SKY_MENU_CUSTOMIZE", "SKY_CONFIG_COMMANDS"})
      host.loginManager->levels[group] = 2;
    ASSERT_TRUE(frame.AdviseBarEvents());
    ASSERT_TRUE(barinput::Activate(Window()));
  }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog != Dialog())
        dialog->reject();
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (host.Bar()->Customization().IsCustomizing()) host.Bar()->Customization().End();
    frame.UnadviseBarEvents();
  }
  QWidget* Window() { return frame.GetWidget(); }
  // Settings > Customize...: the frame begins the customization with the bar's dialog.
  QDialog* Customize() {
    frame.OnActiveBarCustomizationBeginHelper(1);
    return Dialog();
  }
  QDialog* Dialog() { return host.Bar()->Customization().Dialog(); }
  template <class T>
  T* InDialog(const char* name) {
    return Dialog() ? Dialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  void Page(int index) { InDialog<QTabWidget>("BarCustomizeTabs")->setCurrentIndex(index); }
  // A toolbar of the layout the user shows (listed in the dialog, placed at the end).
  CBarBand* AddToolbar(const CString& name) {
    CBarBand* band = CBarBand::Create(name);
    band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
    band->Set(barctl::kBandFlags, COleVariant(127L));
    band->Set(DISPID_CAPTION, COleVariant(name));
    host.Bar()->Bands()->Append(band);
    band->Release();
    return band;
  }
  QToolBar* ToolBar(const CString& band) {
    QToolBar* found = nullptr;
    barinput::WaitFor([&] {
      host.Bar()->Relayout();
      return (found = barinput::Find<QToolBar>(Window(), band.qstr())) != nullptr;
    });
    return found;
  }
  void ChooseToolbar(const CString& name) {
    auto* list = InDialog<QListWidget>("BarCustomizeToolbars");
    ASSERT_NE(list, nullptr);
    Page(0);
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->data(Qt::UserRole).toString() == name.qstr()) return barinput::ClickItem(list, list->item(i));
    }
    FAIL() << "not listed: " << name.ToUtf8();
  }
  // What dragging the command of that tool id out of the dialog's command list carries.
  QMimeData* Command(LONG id) {
    Page(1);
    auto* categories = InDialog<QListWidget>("BarCustomizeCategories");
    auto* commands = InDialog<QListWidget>("BarCustomizeCommands");
    for (int c = 0; c < categories->count(); ++c) {
      barinput::ClickItem(categories, categories->item(c));
      for (int i = 0; i < commands->count(); ++i) {
        if (commands->item(i)->data(Qt::UserRole).toInt() == id)
          return commands->model()->mimeData({commands->model()->index(i, 0)});
      }
    }
    return nullptr;
  }
  // Shows or hides the toolbar through its check box in the dialog's list.
  void SwitchToolbar(const CString& name) {
    ChooseToolbar(name);
    QTest::keyClick(InDialog<QListWidget>("BarCustomizeToolbars"), Qt::Key_Space);
  }
  // Drops the command of that tool id onto the toolbar's first item.
  bool DropCommand(LONG id, const CString& band) {
    QToolBar* toolBar = ToolBar(band);
    std::unique_ptr<QMimeData> command(Command(id));
    if (toolBar == nullptr || command == nullptr) return false;
    const QPoint first = toolBar->actionGeometry(toolBar->actions().front()).center();
    return barinput::Drop(toolBar->mapToGlobal(first), *command);
  }
  // Types the name into the open toolbar name prompt and presses Enter; the prompt's refusal, if any.
  QString Name(const QString& name) {
    QWidget* prompt = nullptr;
    barinput::WaitFor([&] { return (prompt = barinput::Window(QStringLiteral("BarToolbarNamePrompt"))) != nullptr; });
    if (prompt == nullptr) return QStringLiteral("no prompt");
    auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("BarToolbarName"));
    barinput::TypeInto(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    auto* problem = prompt->findChild<QLabel*>(QStringLiteral("BarToolbarNameProblem"));
    return problem->isVisible() ? problem->text() : QString();
  }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
};

TEST_F(BarCustomizeInputTest, CreateToolbarAsksForTheNameAndTheToolbarIsSavedWithTheLayout) {
  ASSERT_NE(Customize(), nullptr);
  QToolButton* print = barinput::Button(Window(), QStringLiteral("tbMPrint"));
  ASSERT_NE(print, nullptr);
  barinput::Click(print, Qt::RightButton);
  ASSERT_TRUE(barinput::WaitFor([] { return barinput::ClickPopupAction(QStringLiteral("popEditToolCreateNewToolbar")); }));
  EXPECT_EQ(Name(QString()), QStringLiteral("Please, define some name for the toolbar."));
  EXPECT_EQ(Name(QStringLiteral("TBMAIN")), QStringLiteral("Toolbar name already exists."));
  EXPECT_EQ(Name(QStringLiteral("My Tools")), QString());

  CBarBand* made = nullptr;
  for (CBarBand* band : host.Bar()->Bands()->Items()) {
    if (band->Caption() == CString(u"My Tools")) made = band;
  }
  ASSERT_NE(made, nullptr);
  const CString name = made->Name();
  EXPECT_EQ(name.Find(u"My Tools_"), 0) << "a unique name: " << name.ToUtf8();
  ASSERT_EQ(made->Tools()->Count(), 1);
  const CString first = made->Tools()->Items().front()->Name();
  EXPECT_EQ(made->Tools()->Items().front()->Caption(), CString(u"New Item"));
  EXPECT_EQ(frame.m_settingCustInfo.bNewToolbarPending, 1);
  QToolBar* shown = ToolBar(name);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(barinput::Button(Window(), first.qstr()), nullptr) << "the first item shows";

  // Closing the dialog ends the customization, which saves the user's layout with the toolbar.
  barinput::Click(InDialog<QPushButton>("BarCustomizeClose"));
  ASSERT_FALSE(host.Bar()->Customization().IsCustomizing());
  CActiveBarControl* saved = CActiveBarControl::Create();
  saved->LoadLayout(frame.m_sLayoutFile);
  CBarBand* kept = saved->Bands()->FindByName(name);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Caption(), CString(u"My Tools"));
  EXPECT_EQ(kept->Tools()->Count(), 1);
  saved->Release();
}

TEST_F(BarCustomizeInputTest, DeletingAToolbarOfTheUsersOwnTakesItOutAndChangesNoSharedFile) {
  AddToolbar(u"Tools_12");
  ASSERT_NE(ToolBar(u"Tools_12"), nullptr);
  ASSERT_NE(Customize(), nullptr);
  ChooseToolbar(u"Tools_12");
  barinput::Click(InDialog<QPushButton>("BarCustomizeDelete"));
  QMessageBox* question = nullptr;
  ASSERT_TRUE(barinput::WaitFor([&] {
    return (question = qobject_cast<QMessageBox*>(barinput::Window(QStringLiteral("BarDeleteToolbarQuestion")))) !=
           nullptr;
  }));
  EXPECT_EQ(question->text(), QStringLiteral("Delete toolbar?"));
  barinput::Click(question->button(QMessageBox::Yes));
  EXPECT_EQ(host.Bar()->Bands()->FindByName(u"Tools_12"), nullptr);
  EXPECT_TRUE(barinput::WaitFor([this] {
    host.Bar()->Relayout();
    return barinput::Find<QToolBar>(Window(), QStringLiteral("Tools_12")) == nullptr;
  }));
  EXPECT_FALSE(host.install.Exists(frame.GetFilePathGen().GetPrjSpecLayoutFile(FALSE)));
  EXPECT_FALSE(host.install.Exists(frame.GetFilePathGen().GetAppSpecLayoutFile(FALSE)));
  EXPECT_TRUE(host.Boxes().isEmpty());
}

// A user tool takes the word of its toolbar's name (before "_") as category; a built-in tool keeps its own.
TEST_F(BarCustomizeInputTest, ACommandDroppedOnAToolbarBecomesAToolThere) {
  CBarTool* mine = CBarTool::Create(45200, u"mCustomItem_45200");
  mine->Set(barctl::kToolCaption, COleVariant(CString(u"Mine")));
  mine->Set(barctl::kToolCategory, COleVariant(CString(u"Mine")));
  host.Bar()->Tools()->Append(mine);
  mine->Release();
  for (const char16_t* band : {u"Tools_12", u"_x"}) AddToolbar(band);
  ASSERT_NE(Customize(), nullptr);
  struct Case {
    const char16_t* band;
    LONG tool;
    const char16_t* category;
  };
  const CString saveCategory = host.BarTool(62223)->Get(barctl::kToolCategory).ToString();
  const Case cases[] = {{u"Tools_12", 45200, u"Tools"}, {u"tbMain", 45200, u"tbMain"}, {u"_x", 45200, u""},
                        {u"Tools_12", 62223, saveCategory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.band).ToUtf8());
    CBarBand* band = host.Band(c.band);
    QToolBar* toolBar = ToolBar(c.band);
    ASSERT_NE(toolBar, nullptr);
    const int before = band->Tools()->Count();
    // Onto the toolbar's first item (on an empty toolbar its "more tools" button).
    ASSERT_TRUE(DropCommand(c.tool, c.band));
    ASSERT_EQ(band->Tools()->Count(), before + 1);
    CBarTool* added = band->Tools()->Items().front();
    EXPECT_EQ(added->Id(), c.tool) << "the new tool goes before the one under the drop";
    EXPECT_EQ(added->Get(barctl::kToolCategory).ToString(), CString(c.category));
  }
}

// Each customization compares the published toolbars with what they held at its own begin: sessions that only
// show or hide another toolbar never hand the project layout on again, however many came before, and a later
// session that adds a command to the published toolbar still publishes it with the new tool.
TEST_F(BarCustomizeInputTest, OnlyTheSessionThatChangesAPublishedToolbarPublishesItAgain) {
  const CString prjFile = frame.GetFilePathGen().GetPrjSpecLayoutFile(FALSE);
  ASSERT_FALSE(prjFile.IsEmpty());
  ASSERT_TRUE(frame.SetAsXXXSpecificLayout(&frame, host.Band(u"tbMain"), 1, prjFile,
                                           frame.GetFilePathGen().GetAppSpecLayoutFile(FALSE)));
  const QByteArray published = host.install.Read(prjFile);
  const int tools = host.Band(u"tbMain")->Tools()->Count();
  std::vector<CString>& shadowed = host.install.app.shadowedFiles;
  shadowed.clear();
  AddToolbar(u"Tools_12");
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    ASSERT_NE(Customize(), nullptr);
    SwitchToolbar(u"Tools_12");
    barinput::Click(InDialog<QPushButton>("BarCustomizeClose"));
    ASSERT_FALSE(host.Bar()->Customization().IsCustomizing());
    EXPECT_EQ(host.Band(u"Tools_12")->Visible(), session % 2 == 0) << "the session changed the bar";
    EXPECT_EQ(frame.m_settingCustInfo.tagSnapshot.toolIds.size(), static_cast<size_t>(tools))
        << "one row per tool of the published toolbar";
    EXPECT_TRUE(shadowed.empty()) << shadowed.front().ToUtf8();
    EXPECT_EQ(host.install.Read(prjFile), published);
  }

  ASSERT_NE(Customize(), nullptr);
  ASSERT_TRUE(DropCommand(32769, u"tbMain"));
  barinput::Click(InDialog<QPushButton>("BarCustomizeClose"));
  EXPECT_EQ(shadowed, std::vector<CString>{frame.GetFilePathGen().GetPrjSpecLayoutFile(TRUE)});
  CActiveBarControl* file = CActiveBarControl::Create();
  file->LoadLayout(prjFile);
  CBarBand* main = file->Bands()->FindByName(u"tbMain");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Tools()->Count(), tools + 1);
  file->Release();
}

// A long customization session keeps nothing of the popups it opened: once the first rename through the
// popup is done, each further one leaves as many widgets, menus, bands and tools as there were.
TEST_F(BarCustomizeInputTest, RenamesThroughThePopupKeepNothingOfTheirPopups) {
  ASSERT_NE(Customize(), nullptr);
  CBarTool* save = host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
  ASSERT_NE(save, nullptr);
  const auto rename = [&](const QString& name) {
    QToolButton* button = barinput::Button(Window(), QStringLiteral("tbMSave"));
    ASSERT_NE(button, nullptr);
    barinput::Click(button, Qt::RightButton);
    QWidget* entry = nullptr;
    ASSERT_TRUE(barinput::WaitFor(
        [&] { return (entry = barinput::PopupEntry(QStringLiteral("popEditToolChangeName"))) != nullptr; }));
    barinput::TypeInto(entry, name);
    QTest::keyClick(entry, Qt::Key_Return);
    barinput::Settle();
    EXPECT_EQ(save->Caption(), CString(name));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Enter closed the popup";
  };
  const auto live = [this] {
    const QWidgetList widgets = QApplication::allWidgets();
    const auto menus =
        std::count_if(widgets.begin(), widgets.end(), [](QWidget* w) { return qobject_cast<QMenu*>(w) != nullptr; });
    return std::vector<qsizetype>{widgets.size(), menus, host.Bar()->Bands()->Count(), host.Bar()->Tools()->Count()};
  };
  rename(QStringLiteral("Save 0"));
  const std::vector<qsizetype> first = live();
  for (int round = 1; round <= 5; ++round) rename(QStringLiteral("Save %1").arg(round));
  EXPECT_EQ(live(), first) << "widgets, menus, bands, tools";
}

TEST_F(BarCustomizeInputTest, UndoAsksTheProgramToGoBackToTheSavedLayout) {
  ASSERT_NE(Customize(), nullptr);
  host.answer = IDNO;
  ChooseToolbar(u"tbMain");
  barinput::Click(InDialog<QPushButton>("BarCustomizeUndo"));
  EXPECT_EQ(host.Boxes(), QStringList({"Are you sure you want to revert to last saved layout file?"}));
}

// The frame takes over the large-icon option (the bar leaves its own flag alone) and the icon size.
TEST_F(BarCustomizeInputTest, TheIconOptionsReachTheFrame) {
  ASSERT_NE(Customize(), nullptr);
  Page(2);
  auto* large = InDialog<QCheckBox>("BarCustomizeLargeIcons");
  ASSERT_NE(large, nullptr);
  QTest::mouseClick(large, Qt::LeftButton, Qt::NoModifier, QPoint(large->height() / 2, large->height() / 2));
  ASSERT_TRUE(large->isChecked());
  EXPECT_TRUE(barinput::WaitFor([this] { return frame.m_sIconSize == CString(u"32x32"); }))
      << frame.m_sIconSize.ToUtf8();
  EXPECT_EQ(host.Bar()->IconSide(), 32);
  EXPECT_FALSE(host.Bar()->Customization().LargeIcons()) << "the frame took the change over";

  auto* size = InDialog<QComboBox>("BarCustomizeIconSize");
  ASSERT_NE(size, nullptr);
  barinput::Click(size);
  ASSERT_TRUE(barinput::WaitFor([size] { return size->view()->isVisible(); }));
  QTest::keyClick(size->view(), Qt::Key_Home);
  QTest::keyClick(size->view(), Qt::Key_Return);
  EXPECT_TRUE(barinput::WaitFor([this] { return frame.m_sIconSize == CString(u"16x16"); }))
      << frame.m_sIconSize.ToUtf8();
  EXPECT_EQ(host.Bar()->IconSide(), 16);
}

}  // namespace
