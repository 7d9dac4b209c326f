// CZoomHandling offscreen on real zoom-area files: the enabling matrix, the first and later showings, save
// with its overwrite question, restore, delete prompts, New Folder numbering, the rename rules, a drop that
// empties a folder, the Temporary tab and a picture of the dialog.

#include "definitions/ZoomHandling.h"

#include "definitions/ZoomAreaDefs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include "DefsFixture.h"
#include "EnglishTexts.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QTabBar>
#include <QWidget>

using defs_test::DefsFixture;

namespace {

const char16_t kAppSection[] = u"ZOOMAREA____Main.sd__APL1";
const char16_t kUserSection[] = u"ZOOMAREA____Main.sd__op1";

class RecordingView : public defs_test::FakeView {
 public:
  // Nothing is zoomed here; the arguments are stored in call order, so a test can compare a whole
  // call at once.
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report) override {
    zoomed.push_back({x1, y1, x2, y2, coordSystem, report});
  }
  std::vector<std::vector<LONG>> zoomed;
};

std::vector<CString> V(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

class ZoomHandlingDialogTest : public DefsFixture {
 protected:
  void SetUp() override {
    DefsFixture::SetUp();
    defs_test::LoadEnglishTexts();
    m_app.loadedView = MainDisplay();
    // The dialog gets its rectangle from this view when saving and sends the stored one to it when
    // restoring.
    m_app.view = &m_view;
    LogIn();
    // The answer is read when a question comes up, so a test can switch between No and Yes from
    // one click to the next. Each text is kept, which also lets a test prove that nothing was
    // asked.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& r) {
      m_questions.push_back(r.text);
      return m_answer;
    });
  }
  void TearDown() override {
    platform::ui::SetMessageBoxAnswerer({});
    // The window goes before the base class cleans up, because the dialog works on definitions
    // that belong to the fixture's layout. A test may have destroyed it already, hence the check.
    if (m_dlg.GetSafeHwnd()) m_dlg.DestroyWindow();
    platform::ui::PumpMessages();
    DefsFixture::TearDown();
  }
  CZoomAreaDefs& Defs() { return m_layout.GetZoomAreaDefs(); }
  CString AppFile() const { return MainFolderFile(u"ZoomArea_Appl.ini"); }
  CString UserFile() const { return MainFolderFile(u"ZoomArea_User.ini"); }

  // What the frame does on its command.
  void Show(BOOL appRight, BOOL userRight, const CString& display) {
    if (!m_dlg.GetSafeHwnd()) {
      m_dlg.SetZoomAreaDefs(&Defs());
      ASSERT_TRUE(m_dlg.Create(CZoomHandling::IDD, nullptr));
    }
    m_dlg.SetRights(appRight, userRight);
    m_dlg.SetDisplayFile(display);
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.ClearZoomAreaName();
  }
  void Show(BOOL appRight, BOOL userRight) { Show(appRight, userRight, MainDisplay()); }
  // A user's click: does nothing on a disabled control.
  void Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(m_dlg.GetDlgItem(id)->GetWidget());
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  // Qt reports a tab change only when the index really differs, so choosing the current tab again
  // has no effect on the dialog.
  void ToTab(int index) { static_cast<CTabCtrl*>(m_dlg.GetDlgItem(1116))->TabBar()->setCurrentIndex(index); }
  BOOL Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
  BOOL Checked(int id) { return m_dlg.IsDlgButtonChecked(id) == BST_CHECKED; }
  void SetName(const char16_t* name) { m_dlg.SetDlgItemText(1023, name); }
  CString Name() {
    CString text;
    m_dlg.GetDlgItemText(1023, text);
    return text;
  }
  CGenTreeCtrl& Tree() { return m_dlg.GetTree(); }
  HTREEITEM Find(const CString& text, HTREEITEM first = nullptr) {
    for (HTREEITEM item = first ? first : Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item)) {
      if (Tree().GetItemText(item) == text) return item;
      if (const HTREEITEM child = Tree().GetChildItem(item))
        if (const HTREEITEM found = Find(text, child)) return found;
    }
    return nullptr;
  }
  // This sends what the tree itself would send when a label is edited. The text is copied into a
  // local buffer that lives until SendMessage returns. A null text and an empty one are kept
  // apart: only a given text, even an empty one, yields a pointer.
  LRESULT Notify(UINT code, HTREEITEM item, const char16_t* text = nullptr) {
    std::u16string buffer = text ? text : u"";
    NMTVDISPINFO info;
    info.hdr.code = code;
    info.hdr.idFrom = 1143;
    info.hdr.hwndFrom = Tree().GetSafeHwnd();
    info.item.hItem = item;
    info.item.pszText = text ? buffer.data() : nullptr;
    return m_dlg.SendMessage(WM_NOTIFY, 1143, reinterpret_cast<LPARAM>(&info));
  }
  // Renames the item as the user does through the label edit; returns the questions asked meanwhile.
  void Rename(HTREEITEM item, const char16_t* text) {
    // The reply 0 allows the edit; the caption answers 1. Checking it first keeps a test from
    // ending an edit that could never have begun.
    ASSERT_EQ(Notify(TVN_BEGINLABELEDIT, item), 0);
    Notify(TVN_ENDLABELEDIT, item, text);
  }

  RecordingView m_view;
  CZoomHandling m_dlg{nullptr};
  // A test that sets nothing agrees to every question.
  int m_answer = IDYES;
  std::vector<CString> m_questions;
};

TEST_F(ZoomHandlingDialogTest, EnablingByRightsTabListChoiceAndLogin) {
  struct Case {
    const char* name;
    bool loggedIn;
    BOOL appRight, userRight;
    int tab;         // 0 Shared, 1 Temporary
    int listRadio;   // clicked on the Shared tab (0: keep All)
    bool nameEdit, save, saveApp, saveUser, newFolder, listRadios;
  };
  // New Folder stays off under All and needs the right for the one file listed. The Temporary tab
  // asks for neither right: Save and New Folder work there even with both missing. Logged out, the
  // save choices remain usable, but New Folder and the list choices do not.
  const Case cases[] = {
      {"both rights, All", true, TRUE, TRUE, 0, 0, true, true, true, true, false, true},
      {"application right, Application", true, TRUE, FALSE, 0, 1061, true, true, true, true, true, true},
      {"user right, User", true, FALSE, TRUE, 0, 1062, true, true, false, false, true, true},
      // Typing a name enables Save only where the listed file may change.
      {"user right, Application", true, FALSE, TRUE, 0, 1061, true, false, false, false, false, true},
      {"no right, Shared", true, FALSE, FALSE, 0, 1061, false, false, false, false, false, true},
      {"no right, Temporary", true, FALSE, FALSE, 1, 0, true, true, false, false, true, false},
      {"logged out", false, TRUE, TRUE, 0, 0, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_app.loggedIn = c.loggedIn;
    Show(c.appRight, c.userRight);
    // The list choice is clicked before the tab changes, because its buttons are disabled on the
    // Temporary tab and the click would be lost.
    if (c.listRadio) Click(c.listRadio);
    if (c.tab) ToTab(c.tab);
    // Save also depends on the name field, so a name is entered to leave rights, tab and list
    // choice as the deciding factors.
    SetName(u"North");
    EXPECT_EQ(Enabled(1023), c.nameEdit);
    EXPECT_EQ(Enabled(5), c.save);
    EXPECT_EQ(Enabled(1063), c.saveApp);
    EXPECT_EQ(Enabled(1064), c.saveUser);
    EXPECT_EQ(Enabled(1140), c.newFolder);
    EXPECT_EQ(Enabled(1060), c.listRadios);
    // Without the application right the application target cannot be chosen, so the dialog must
    // have moved the choice to the user's file.
    if (c.userRight && !c.appRight) {
      EXPECT_TRUE(Checked(1064));
    }
    if (c.tab == 1) {
      EXPECT_TRUE(Checked(1062) && Checked(1064));
    }
    // The state is reset and the window destroyed so that the next case meets a first showing.
    // Otherwise the choices of this case would carry over, as they do for the same display.
    m_dlg.ResetDialogState();
    m_dlg.DestroyWindow();
  }
}

TEST_F(ZoomHandlingDialogTest, LaterShowingKeepsChoicesOnlyForTheSameDisplay) {
  Show(TRUE, TRUE);
  EXPECT_TRUE(m_dlg.WasShownOnce());
  // A first showing lists All and saves to the application file.
  EXPECT_TRUE(Checked(1060));
  EXPECT_TRUE(Checked(1063));
  Click(1062);
  Click(1064);
  // Showing the same display again must not undo the two clicks. The next showing names another
  // display and returns to the defaults.
  Show(TRUE, TRUE);
  EXPECT_TRUE(Checked(1062));
  EXPECT_TRUE(Checked(1064));
  Show(TRUE, TRUE, u"C:\\kn\\apl\\APL1\\PICT\\Other.sd");
  EXPECT_TRUE(Checked(1060));
  EXPECT_TRUE(Checked(1063));
}

TEST_F(ZoomHandlingDialogTest, SavingAnExistingNameAsksAndNoKeepsTheFirstRectangle) {
  Show(TRUE, TRUE);
  Click(1061);
  SetName(u"North");
  Click(5);
  EXPECT_TRUE(m_questions.empty());
  // The rectangle comes from the view: its four values 300, 400, 100 and 200 are stored as
  // 300,400:100,200.
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"300,400:100,200"));
  ASSERT_NE(Find(u"North"), nullptr);
  EXPECT_EQ(Tree().GetSelectedItem(), Find(u"North"));

  // Changing one coordinate makes the two saves distinguishable: after No the file still begins
  // with 300, after Yes with 1.
  m_view.rect[0] = 1;
  m_answer = IDNO;
  SetName(u"North");
  Click(5);
  EXPECT_EQ(m_questions, V({u"Zoom area definition already exists, overwrite?"}));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"300,400:100,200"));
  m_answer = IDYES;
  // The name is not entered again, so this also shows that a refused save leaves it in the field.
  Click(5);
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"1,400:100,200"));
}

TEST_F(ZoomHandlingDialogTest, RestoreZoomsTheViewToTheStoredRectangle) {
  Defs().SaveUserSpecificZoomAreaDefs(u"South", u"", kZoomAreaItemArea, 7, 8, 9, 10);
  Show(TRUE, TRUE);
  ASSERT_NE(Find(u"South"), nullptr);
  // Selecting an area copies its name to the field and enables Restore, which needs an existing
  // definition.
  Tree().SelectItem(Find(u"South"));
  EXPECT_EQ(Name(), CString(u"South"));
  EXPECT_TRUE(Enabled(4));
  Click(4);
  ASSERT_EQ(m_view.zoomed.size(), 1u);
  // The first four values are the stored rectangle in the order x1, y1, x2, y2. The last two do
  // not come from the file; the dialog adds them to the call.
  EXPECT_EQ(m_view.zoomed[0], (std::vector<LONG>{7, 8, 9, 10, 119, 1}));
}

TEST_F(ZoomHandlingDialogTest, DeleteAsksForAreasAndFolders) {
  Defs().SaveUserSpecificZoomAreaDefs(u"a", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  Defs().SaveUserSpecificZoomAreaDefs(u"b", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Show(TRUE, TRUE);
  Click(1062);
  Tree().SelectItem(Find(u"b"));
  m_answer = IDNO;
  // After a No the area must still be in the tree and selected, since the second click deletes it
  // without a new selection.
  Click(1144);
  EXPECT_EQ(m_questions, V({u"Zoom area definition will be deleted, do you want to continue?"}));
  EXPECT_NE(Find(u"b"), nullptr);
  m_answer = IDYES;
  Click(1144);
  EXPECT_EQ(Find(u"b"), nullptr);
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_b"), CString(u"<missing>"));

  // The list of questions is emptied so that the next comparison sees the folder question alone.
  m_questions.clear();
  Tree().SelectItem(Find(u"F"));
  // One question covers the folder and what is in it. The area inside loses its rectangle and
  // folder keys without a question of its own.
  Click(1144);
  EXPECT_EQ(m_questions, V({u"Are you sure you want to remove the folder and all its contents?"}));
  EXPECT_EQ(Find(u"a"), nullptr);
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_a"), CString(u"<missing>"));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_a"), CString(u"<missing>"));
}

TEST_F(ZoomHandlingDialogTest, NewFolderTakesTheNextFreeNumber) {
  struct Case {
    std::vector<CString> existing;
    const char16_t* created;
  };
  // The plain name is used while it is free. Otherwise the number is one above the highest in use,
  // with the unnumbered folder counting as 1: next to "New Folder 4" the new one gets 5, although
  // 2 and 3 are free.
  const Case cases[] = {
      {{}, u"New Folder"},
      {V({u"New Folder"}), u"New Folder 2"},
      {V({u"New Folder", u"New Folder 4"}), u"New Folder 5"},
  };
  for (const Case& c : cases) {
    // The section is cleared first, or the folders of the case before would raise the number.
    m_ini.DeleteIniSection(UserFile(), kUserSection);
    for (const CString& folder : c.existing)
      Defs().SaveUserSpecificZoomAreaDefs(CString(), folder, kZoomAreaItemFolder, -1, -1, -1, -1);
    Show(TRUE, TRUE);
    Click(1062);
    Click(1140);
    ASSERT_NE(Tree().GetSelectedItem(), nullptr);
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), CString(c.created));
    // The new folder is stored at once as a folder-only entry, before any area is put into it.
    EXPECT_EQ(Read(UserFile(), kUserSection, CString(u"ZoomAreaFolder_*FOLDERS_") + c.created), CString(c.created));
  }
}

TEST_F(ZoomHandlingDialogTest, RenameRules) {
  Defs().SaveUserSpecificZoomAreaDefs(u"a", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  Defs().SaveUserSpecificZoomAreaDefs(u"b", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Show(TRUE, TRUE);
  Click(1062);

  // A name that another first-level item or a child of one shows is refused.
  Rename(Find(u"b"), u"a");
  EXPECT_EQ(m_questions, V({u"Item already exists. Please, define different name."}));
  EXPECT_NE(Find(u"b"), nullptr);
  // Confirming the unchanged name is no conflict.
  Rename(Find(u"b"), u"b");
  // The count is still that of the refused rename, so no new question was asked.
  EXPECT_EQ(m_questions.size(), 1u);

  Rename(Find(u"b"), u"c");
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_c"), CString(u"1,2:3,4"));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_b"), CString(u"<missing>"));
  // The name field follows the rename; with the old name left in it, Restore or Save would go on
  // using a name that is gone.
  EXPECT_EQ(Name(), CString(u"c"));

  // A folder with areas moves them into the new folder name.
  Rename(Find(u"F"), u"G");
  // The area keeps its own name, and its folder key is rewritten to the new folder.
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_a"), CString(u"G"));
  // An empty text puts the old one back; the caption is never edited.
  Rename(Find(u"G"), u"");
  EXPECT_NE(Find(u"G"), nullptr);
  EXPECT_EQ(Notify(TVN_BEGINLABELEDIT, Tree().GetRootItem()), 1);
}

TEST_F(ZoomHandlingDialogTest, DroppingTheLastAreaOutOfAFolderKeepsTheFolder) {
  Defs().SaveUserSpecificZoomAreaDefs(u"a", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  Defs().SaveUserSpecificZoomAreaDefs(u"", u"G", kZoomAreaItemFolder, -1, -1, -1, -1);
  Show(TRUE, TRUE);
  Click(1062);
  const HTREEITEM source = Find(u"a");
  // These two calls do what a drop does in the tree: the copy goes to G, then the original is
  // removed.
  Tree().MoveTreeItem(source, Find(u"G"));
  Tree().DeleteItem(source);
  // The messages are handled before the file is read, so a notice still waiting reaches the dialog
  // in time to be stored.
  platform::ui::PumpMessages();
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_a"), CString(u"G"));
  // F has just lost its last area and would vanish from the file without an entry of its own. G is
  // now named by area a, so its folder-only entry is dropped.
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_*FOLDERS_F"), CString(u"F"));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_*FOLDERS_G"), CString(u"<missing>"));
}

TEST_F(ZoomHandlingDialogTest, TemporaryTabListsTheTemporaryFileAndGivesTheSharedChoicesBack) {
  Defs().SaveUserSpecificZoomAreaDefs(u"shared", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  Defs().SaveTempZoomAreaDefs(u"scratch", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Show(TRUE, TRUE);
  Click(1062);
  Click(1063);
  // The folder is opened and two choices are made before leaving the tab, so that there is
  // something to give back on return.
  Tree().Expand(Find(u"F"), TVE_EXPAND);
  ToTab(1);
  EXPECT_EQ(m_dlg.GetListScope(), kZoomAreaScopeTemp);
  EXPECT_NE(Find(u"scratch"), nullptr);
  EXPECT_EQ(Find(u"shared"), nullptr);
  // The user target is shown here although the application one was clicked before. The save below
  // still goes to the temporary file, so on this tab the tab decides and not the button.
  EXPECT_TRUE(Checked(1064));
  SetName(u"more");
  Click(5);
  EXPECT_EQ(Read(MainFolderFile(u"_op1_ZoomArea_Temp.ini"), kUserSection, u"ZoomArea_more"),
            CString(u"300,400:100,200"));

  ToTab(0);
  // The choices are those made before the change of tab, not the ones the Temporary tab displayed,
  // and the refilled tree has F open again.
  EXPECT_TRUE(Checked(1062));
  EXPECT_TRUE(Checked(1063));
  ASSERT_NE(Find(u"F"), nullptr);
  EXPECT_TRUE(Tree().GetItemState(Find(u"F"), TVIS_EXPANDED) & TVIS_EXPANDED);

  // The picture is written for people to look at. The test only checks that it could be saved and
  // compares it with nothing.
  const QString file = testenv::OutputFolder() + "/dialog188_zoom.png";
  EXPECT_TRUE(m_dlg.GetWidget()->grab().save(file, "PNG"));
}

}  // namespace
