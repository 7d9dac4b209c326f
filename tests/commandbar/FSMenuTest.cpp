// The directory-tree menu on folder fixtures: the walk (logical order, hidden files, shortcuts, symbolic
// links, item INI files, localized sub-folders), the numbers and their limits, the cleanup, showing, single
// items, the logical paths of item INI files through the evaluator, running items through the shell layer
// on a worker thread, and the folder kinds of menu files.

#include "commandbar/FSMenu.h"

#include "foundation/IniFileHandle.h"
#include "frame/FrameHost.h"
#include "platform/fs/ShellLink.h"
#include "platform/shell/ShellFileInfo.h"
#include "platform/shell/CommandLine.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WinApp.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "support/ChildRoles.h"
#include "support/IconFiles.h"
#include "support/StringPrinting.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// Records the arguments it was started with, one a line, into the file named by its first argument.
TESTENV_CHILD_ROLE(recordMenuRun) {
  if (argc < 1) return 2;
  QStringList lines;
  for (int i = 1; i < argc; ++i) lines << QString::fromUtf8(argv[i]);
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), lines.join('\n'));
  return 0;
}

namespace {

using frametest::FrameHost;
using Item = std::pair<LONG, CString>;  // id and caption

// The evaluator of the base system's scripts: records each program and answers path() with folders.
class FakeEvaluator : public CDispatchObject {
 public:
  FakeEvaluator() {
    AddMethod(1, u"Evaluate", [this](CDispArgs& a, COleVariant&) {
      programs.push_back(a.String(0));
      a.SetLong(1, 0);
      a.SetVariant(2, basesys::TextArray(folders));
    });
  }
  std::vector<CString> programs;
  QStringList folders;
};

class FSMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    m_app.m_pMainWnd = &m_host.frame;
    Menu().SetBarWindow(m_host.frame.GetActBarPtr(), &m_ini);
    Menu().SetLanguage(u"en");
    Menu().SetCountry(u"US");
  }
  void TearDown() override {
    Menu().Destroy(true);
    m_app.m_pMainWnd = nullptr;
  }
  CFSMenu& Menu() { return m_host.frame.GetFSMenu(); }
  void File(const CString& path, const QByteArray& text = "x") { m_host.install.Write(path, text); }
  QString Native(const CString& path) { return m_host.install.Native(path); }
  void Link(const CString& link, const CString& target) {
    platform::fs::ShellLink shellLink;
    ASSERT_EQ(shellLink.SetPath(target), S_OK);
    ASSERT_EQ(shellLink.Save(link), S_OK);
  }
  // The tools of a band of the menu, id and caption.
  std::vector<Item> Items(const CString& band) {
    std::vector<Item> items;
    if (CBarBand* found = m_host.Band(band)) {
      for (CBarTool* tool : found->Tools()->Items()) items.emplace_back(tool->Id(), tool->Caption());
    }
    return items;
  }
  std::vector<CString> MenuBandNames() {
    std::vector<CString> names;
    for (CBarBand* band : m_host.Bar()->Bands()->Items()) {
      const QString name = band->Name().qstr();
      if (name.endsWith("BAND")) names.push_back(band->Name());
    }
    return names;
  }
  QMenu* Shown() { return m_host.frame.GetActBarPtr() ? m_host.Bar()->Widget()->ShownPopup() : nullptr; }

  FrameHost m_host{"fsmenu"};
  CWinApp m_app;
  CIniFileHandle m_ini;
};

// A folder tree: files in logical order, a hidden file, a file without dot, a sub-folder, an empty folder,
// a shortcut to a folder and one to a file, a symbolic link to a folder and an item INI file.
TEST_F(FSMenuTest, WalkMakesItemsAndSubMenusTwoNumbersPerEntry) {
  File(u"C:\\menus\\en\\Alpha.txt");
  File(u"C:\\menus\\en\\beta10.bat");
  File(u"C:\\menus\\en\\beta9.bat");
  File(u"C:\\menus\\en\\.hidden.cfg");
  File(u"C:\\menus\\en\\NoDot");
  File(u"C:\\menus\\en\\Tools\\x.kepl");
  m_host.install.MakeFolder(u"C:\\menus\\en\\Empty");
  File(u"C:\\shared\\inside.txt");
  File(u"C:\\docs\\readme.txt");
  Link(u"C:\\menus\\en\\Shared Things.lnk", u"C:\\shared");
  Link(u"C:\\menus\\en\\Read Me.lnk", u"C:\\docs\\readme.txt");
  ASSERT_TRUE(QFile::link(Native(u"C:\\shared"), Native(u"C:\\menus\\en\\zLinked")));
  File(u"C:\\menus\\en\\Run.ExecuteItem.ini", "[OPENVSO]\r\nMenuItemIcon=C:\\x.ico\r\n[RUNCMDLINE]\r\nMenuItemCaption=Run it\r\n");
  Menu().SetListHiddenFilesAndFolders(TRUE);
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\menus\\", 1));

  EXPECT_EQ(Items(u"36000BAND"), std::vector<Item>({{36002, u".hidden"}, {36004, u"Alpha"}, {36006, u"beta9"},
                                                    {36008, u"beta10"}, {36010, u"Empty"}, {36012, u"NoDot"},
                                                    {36014, u"Read Me"}, {36016, u"Run it"},
                                                    {36018, u"Shared Things"}, {36022, u"Tools"},
                                                    {36026, u"zLinked"}}));
  CBarBand* root = m_host.Band(u"36000BAND");
  EXPECT_EQ(root->Caption(), CString(u"ROOT MENU"));
  EXPECT_EQ(root->Flags(), 95);
  EXPECT_EQ(root->Type(), 2);
  // Sub-menus, walked as they come: a shortcut to a folder (its target), a folder, a symbolic link, and an
  // empty folder.
  EXPECT_EQ(root->Tools()->FindById(36022)->SubBand(), CString(u"36021BAND"));
  EXPECT_EQ(Items(u"36021BAND"), std::vector<Item>({{36024, u"x"}}));
  EXPECT_EQ(Items(u"36017BAND"), std::vector<Item>({{36020, u"inside"}}));
  EXPECT_EQ(Menu().GetMenuItemFilePath(36018), CString(u"C:\\shared"));
  EXPECT_EQ(Items(u"36025BAND"), std::vector<Item>({{36028, u"inside"}}));
  EXPECT_NE(m_host.Band(u"36009BAND"), nullptr) << "an empty folder gives an empty sub-menu";
  EXPECT_TRUE(Items(u"36009BAND").empty());
  // A shortcut to a file stays the shortcut itself; the table knows every number of the walk.
  EXPECT_EQ(Menu().GetMenuItemFilePath(36014), CString(u"C:\\menus\\en\\Read Me.lnk"));
  EXPECT_EQ(Menu().GetMenuItemFilePath(36008), CString(u"C:\\menus\\en\\beta10.bat"));
  EXPECT_EQ(Menu().GetMenuItemFilePath(36021), CString(u"C:\\menus\\en\\Tools"));
  EXPECT_EQ(Menu().GetMenuItemFilePath(36000), CString(u"ROOT MENU"));
  EXPECT_EQ(root->Tools()->FindById(36004)->Get(100).ToString(), CString(u"C:\\menus\\en\\Alpha.txt"));
  EXPECT_EQ(root->Tools()->FindById(36004)->Get(27).ToLong(), 3);

  // Without the option hidden entries stay out.
  Menu().Clear(true);
  Menu().SetListHiddenFilesAndFolders(FALSE);
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\menus", 1));
  EXPECT_EQ(Items(u"36000BAND").front(), Item(36002, u"Alpha"));
}

// The pictures of the menu as the bar's popup shows them: every entry shows the shell's icon of its file (an
// icon file itself, a shortcut its target's, a folder the folder picture), and an item INI file the icon
// file it names once the login has given the path context. Every icon handle is given back but those of
// the pictures each kind shares for the process.
TEST_F(FSMenuTest, EntriesShowTheShellsIconsAndItemIniFilesTheirsOnceLoggedIn) {
  ASSERT_TRUE(testenv::WriteIconFile(Native(u"C:\\icons\\Red.ico"), {16, 32}, Qt::red));
  ASSERT_TRUE(testenv::WriteIconFile(Native(u"C:\\icons\\Green.ico"), {16, 32}, Qt::green));
  ASSERT_TRUE(testenv::WriteIconFile(Native(u"C:\\m\\Stop.ico"), {16, 32}, Qt::blue));
  Link(u"C:\\m\\Alarm.lnk", u"C:\\icons\\Red.ico");
  File(u"C:\\m\\Notes.txt");
  File(u"C:\\m\\Sub\\inner.txt");
  File(u"C:\\m\\ExecuteItem Open.ini",
       "[OPENDISPLAY]\r\nMenuItemCaption=Open\r\nMenuItemIcon=C:\\icons\\Green.ico\r\n");
  const int handles = platform::ui::LiveImageHandles();
  const int kindPictures = platform::shell::SharedKindPictures();
  // The colour in the middle of each entry's icon, by caption ("none" without an icon).
  auto shownIcons = [this] {
    Menu().Clear(true);
    EXPECT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\m", 5));
    Menu().Show(CPoint(0, 0), true);
    std::map<QString, QString> colours;
    QMenu* menu = Shown();
    if (menu == nullptr) return colours;
    for (QAction* action : menu->actions()) {
      const QImage image = action->icon().pixmap(16, 16).toImage();
      colours[action->text()] = image.isNull() ? QString("none") : image.pixelColor(8, 8).name();
    }
    menu->close();
    return colours;
  };
  std::map<QString, QString> shown = shownIcons();
  EXPECT_EQ(shown["Stop"], "#0000ff");
  EXPECT_EQ(shown["Alarm"], "#ff0000") << "a shortcut shows its target";
  EXPECT_NE(shown["Notes"], "none");
  EXPECT_NE(shown["Sub"], "none") << "a sub-menu shows the folder";
  EXPECT_NE(shown["Open"], "none") << "before login the item INI file shows itself";
  EXPECT_NE(shown["Open"], "#00ff00");

  FakeEvaluator* evaluator = new FakeEvaluator;
  Menu().SetLoginContext(true, u"C:", evaluator);
  shown = shownIcons();
  EXPECT_EQ(shown["Open"], "#00ff00") << "the item's own icon file after login";
  Menu().SetLoginContext(false, CString(), nullptr);
  evaluator->Release();

  // A single item shows its file's icon too.
  Menu().Clear(true);
  ASSERT_EQ(Menu().InsertMenuItem(u"C:\\m\\Stop.ico", CString(), 0, 0), 36001);
  EXPECT_EQ(m_host.Band(u"36000BAND")->Tools()->FindById(36001)->Picture(0).pixelColor(8, 8), QColor(Qt::blue));
  Menu().Destroy(false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed popups and their tools
  EXPECT_EQ(platform::ui::LiveImageHandles() - handles, platform::shell::SharedKindPictures() - kindPictures);
}

// Entries of one kind share the picture the desktop drew once for that kind, with no copy or handle of
// their own, and the menu shows each kind's picture: files of one type one, folders another, a symbolic
// link to a file a third. Built again, the menu draws nothing.
TEST_F(FSMenuTest, EntriesOfOneKindShareOnePictureDrawnOnce) {
  File(u"C:\\k\\A.menukind");
  File(u"C:\\k\\B.menukind");
  File(u"C:\\k\\C.othermenukind");
  File(u"C:\\k\\Sub1\\inner.menukind");
  m_host.install.MakeFolder(u"C:\\k\\Sub2");
  ASSERT_TRUE(QFile::link(Native(u"C:\\k\\A.menukind"), Native(u"C:\\k\\Linked.menukind")));
  // The pictures the popup shows, by caption.
  auto build = [this] {
    Menu().Clear(true);
    EXPECT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\k", 5));
    Menu().Show(CPoint(0, 0), true);
    std::map<QString, QImage> pictures;
    QMenu* menu = Shown();
    if (menu == nullptr) return pictures;
    for (QAction* action : menu->actions()) pictures[action->text()] = action->icon().pixmap(16, 16).toImage();
    menu->close();
    return pictures;
  };
  const long long before = platform::shell::DesktopPictureLookups();
  const int handles = platform::ui::LiveImageHandles();
  const int kindPictures = platform::shell::SharedKindPictures();
  std::map<QString, QImage> shown = build();
  const long long drawn = platform::shell::DesktopPictureLookups() - before;
  EXPECT_EQ(platform::ui::LiveImageHandles() - handles, platform::shell::SharedKindPictures() - kindPictures)
      << "the entries hold their kind's picture, no handle of their own";
  EXPECT_GE(drawn, 3);
  EXPECT_LE(drawn, 4) << "one drawing per kind: the two file types, the link and, unless drawn before, the folder";
  ASSERT_EQ(shown.size(), 6u);
  for (const auto& [caption, picture] : shown) EXPECT_FALSE(picture.isNull()) << caption.toStdString();
  EXPECT_EQ(shown["A"], shown["B"]);
  EXPECT_EQ(shown["Sub1"], shown["Sub2"]);
  EXPECT_NE(shown["A"], shown["Sub1"]) << "a file does not show the folder picture";
  EXPECT_NE(shown["Linked"], shown["A"]) << "a link is a kind of its own";

  EXPECT_EQ(build(), shown);
  EXPECT_EQ(platform::shell::DesktopPictureLookups() - before, drawn) << "the second menu draws nothing";
}

TEST_F(FSMenuTest, LocalizedSubFoldersByMode) {
  struct Case {
    int mode;
    const char16_t* file;
  };
  const Case cases[] = {{0, u"C:\\m\\US\\country.txt"}, {1, u"C:\\m\\en\\language.txt"},
                        {2, u"C:\\m\\en-US\\both.txt"}, {7, u"C:\\m\\plain.txt"}};
  for (const Case& c : cases) File(c.file);
  for (const Case& c : cases) {
    Menu().Clear(true);
    ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\m", c.mode)) << c.mode;
    const CString path = Menu().GetMenuItemFilePath(36002);
    EXPECT_EQ(path == c.file || c.mode == 7, true) << c.mode << " " << path.ToUtf8();
  }
  Menu().SetLanguage(u"de");
  Menu().Clear(true);
  EXPECT_FALSE(Menu().InsertMenuItemsFromDirectory(u"C:\\m", 1)) << "no fall-back to the folder itself";
  EXPECT_FALSE(Menu().InsertMenuItemsFromDirectory(u"C:\\missing", 5));
  EXPECT_FALSE(Menu().InsertMenuItemsFromDirectory(CString(), 5));
  EXPECT_TRUE(Items(u"36000BAND").empty());
}

TEST_F(FSMenuTest, ItemIniFilesAndTheirCaptions) {
  File(u"C:\\x\\Tool.ExecuteItem.ini", "[RUNCMDLINE]\r\nMenuItemCaption=From command line\r\n"
                                       "[OPENVSO]\r\nMenuItemIcon=C:\\icons\\vso.ico\r\n");
  File(u"C:\\x\\MyExecuteItems\\any.INI", "[OPENDISPLAY]\r\nMenuItemCaption=Display\r\nMenuItemIcon=Z:\\kn\\icons\\d.ico\r\n");
  File(u"C:\\x\\ExecuteItem.txt");
  File(u"C:\\x\\plain.ini", "[OPENVSO]\r\nMenuItemCaption=Not read\r\n");
  struct Case {
    const char16_t* path;
    bool itemIni;
    const char16_t* caption;
    const char16_t* iconFile;
  };
  Menu().SetLoginContext(true, u"C:", nullptr);
  const Case cases[] = {
      {u"C:\\x\\Tool.ExecuteItem.ini", true, u"From command line", u""},  // the icon of the caption's section only
      {u"C:\\x\\MyExecuteItems\\any.INI", true, u"Display", u"C:\\kn\\icons\\d.ico"},  // rebased on the root
      {u"C:\\x\\ExecuteItem.txt", false, u"ExecuteItem", u""},
      {u"C:\\x\\plain.ini", false, u"plain", u""},
  };
  for (const Case& c : cases) {
    const CString path(c.path);
    CString extension, caption, icon;
    EXPECT_EQ(Menu().GetFileMenuInfo(path, path.Mid(path.ReverseFind(u'\\') + 1), extension, caption, icon), c.itemIni)
        << path.ToUtf8();
    EXPECT_EQ(caption, CString(c.caption));
    EXPECT_EQ(icon, CString(c.iconFile));
  }
}

// The logical path name of a visual tool file goes into the expression as a string literal of the script
// language, whatever it holds; a name the literal cannot carry is refused and the evaluator never sees it.
TEST_F(FSMenuTest, LogicalPathReachesTheEvaluatorAsAnEscapedLiteral) {
  FakeEvaluator* evaluator = new FakeEvaluator;
  evaluator->folders = {"C:\\first", "C:\\second"};
  File(u"C:\\second\\tool.vso");
  File(u"C:\\menu\\ExecuteItem\\quote.ini", "[OPENVSO]\r\nVsoFileName=SYS\"); DO(\"x\\tool.vso\r\n");
  File(u"C:\\menu\\ExecuteItem\\plain.ini", "[OPENVSO]\r\nVsoFileName=VIEWS\\tool.vso\r\n");
  File(u"C:\\menu\\ExecuteItem\\own.ini", "[OPENVSO]\r\nVsoFileName=VIEWS\\tool.vso\r\n");
  File(u"C:\\menu\\ExecuteItem\\own.ico");
  Menu().SetLoginContext(true, u"C:", evaluator);
  const CString quote = Menu().GetItemIconFile(u"C:\\menu\\ExecuteItem\\quote.ini", CString());
  ASSERT_EQ(evaluator->programs.size(), 1u);
  EXPECT_EQ(evaluator->programs[0], CString(u"#return path(\"SYS\"\"); DO(\"\"x\")"));
  EXPECT_EQ(quote, CString(u"C:\\second\\tool.vso")) << "the first folder that holds the file";
  EXPECT_EQ(Menu().GetItemIconFile(u"C:\\menu\\ExecuteItem\\plain.ini", CString()),
            CString(u"C:\\second\\tool.vso"));
  EXPECT_EQ(evaluator->programs.back(), CString(u"#return path(\"VIEWS\")"));
  EXPECT_EQ(Menu().GetItemIconFile(u"C:\\menu\\ExecuteItem\\own.ini", u"C:\\menu\\ExecuteItem\\own.ico"),
            CString(u"C:\\menu\\ExecuteItem\\own.ico"))
      << "the item's own icon file first";

  File(u"C:\\menu\\ExecuteItem\\line.ini", "[OPENVSO]\r\nVsoFileName=A\x01" "B\\tool.vso\r\n");
  const size_t asked = evaluator->programs.size();
  EXPECT_EQ(Menu().GetItemIconFile(u"C:\\menu\\ExecuteItem\\line.ini", CString()),
            CString(u"C:\\menu\\ExecuteItem\\line.ini"));
  EXPECT_EQ(evaluator->programs.size(), asked) << "refused, not cut";
  Menu().SetLoginContext(false, CString(), nullptr);
  evaluator->Release();
}

// No number above 36999, also for a folder of 500 files; a walk does not start past 36100 but one already
// running finishes its folder (its sub-folders get empty sub-menus); a link to an ancestor ends.
TEST_F(FSMenuTest, NumbersStopAtTheRangesEnd) {
  for (int i = 0; i < 500; ++i) File(CString::Formatted(u"C:\\big\\f%03d.txt", i));
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\big", 5));
  const std::vector<Item> items = Items(u"36000BAND");
  EXPECT_EQ(items.size(), 499u);
  EXPECT_EQ(items.back().first, 36998);
  EXPECT_LE(Menu().GetNextId(), 37000u);
  EXPECT_FALSE(Menu().InsertMenuItemsFromDirectory(u"C:\\big", 5)) << "no walk past the end id";
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\big\\f000.txt", CString(), 0, 0), 36999);
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\big\\f000.txt", CString(), 0, 0), -1) << "no number left";

  Menu().Clear(true);
  File(u"C:\\loop\\sub\\a.txt");
  ASSERT_TRUE(QFile::link(Native(u"C:\\loop"), Native(u"C:\\loop\\sub\\back")));
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\loop", 5));
  EXPECT_GT(Menu().GetNextId(), 36100u);
  EXPECT_LE(Menu().GetNextId(), 37000u);
}

TEST_F(FSMenuTest, ClearingRemovesTheMenusNumbersAndNothingElse) {
  ASSERT_TRUE(m_host.LoadDefault());
  const size_t bands = m_host.Bar()->Bands()->Count();
  const size_t tools = m_host.Bar()->Tools()->Count();
  // Left over from another life of the menu.
  CBarBand* stale = CBarBand::Create(u"36500BAND");
  m_host.Bar()->Bands()->Append(stale);
  stale->Release();
  File(u"C:\\m\\a.txt");
  File(u"C:\\m\\sub\\b.txt");
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\m", 5));
  Menu().InsertLabel(u"Title", nullptr);
  EXPECT_GT(m_host.Bar()->Tools()->Count(), static_cast<int>(tools)) << "the label's tools are the bar's";
  EXPECT_EQ(m_host.Band(u"36500BAND"), nullptr) << "the first creation cleans up";
  Menu().Clear(false);
  EXPECT_EQ(MenuBandNames(), std::vector<CString>({u"36000BAND"})) << "made again at once";
  EXPECT_TRUE(Items(u"36000BAND").empty());
  EXPECT_EQ(Menu().GetMenuItemFilePath(36002), CString());
  EXPECT_EQ(m_host.Bar()->Tools()->Count(), static_cast<int>(tools));
  Menu().Destroy(false);
  EXPECT_TRUE(MenuBandNames().empty());
  EXPECT_EQ(m_host.Bar()->Bands()->Count(), static_cast<int>(bands));
  EXPECT_EQ(Menu().GetMenuID(), -1);
  EXPECT_EQ(Menu().GetBandName(), CString());
}

TEST_F(FSMenuTest, ShownOnlyWithSomethingToOffer) {
  File(u"C:\\one\\a.txt");
  struct Case {
    const char* what;
    std::function<void()> fill;
    bool allowSmall;
    bool shown;
  };
  const Case cases[] = {
      {"nothing", [] {}, true, false},
      {"title and separator, small allowed", [this] { Menu().InsertLabel(u"Object", nullptr); }, true, true},
      {"title and separator", [this] { Menu().InsertLabel(u"Object", nullptr); }, false, false},
      {"empty title and separator", [this] { Menu().InsertLabel(CString(), nullptr); }, true, false},
      {"three tools", [this] { Menu().InsertLabel(u"Object", nullptr); Menu().InsertMenuItemsFromDirectory(u"C:\\one", 5); },
       false, true},
  };
  for (const Case& c : cases) {
    Menu().Clear(false);
    c.fill();
    if (QMenu* menu = Shown()) menu->close();
    Menu().Show(CPoint(0, 0), c.allowSmall);
    EXPECT_EQ(Shown() != nullptr && Shown()->isVisible(), c.shown) << c.what;
  }
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().front()->text(), QString("Object")) << "the title on top, its separator under it";
  EXPECT_FALSE(menu->actions().front()->isEnabled());
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
}

TEST_F(FSMenuTest, SingleItemsFindModifyAndEnable) {
  File(u"C:\\prog\\editor.exe");
  File(u"C:\\prog\\x.sh");
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\prog\\editor.exe", u"-a", 0, 0), 36001);
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\prog\\editor.exe", u"-b", 0, 0), 36002);
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\prog\\x.sh", u"-c", 0, 36001), 36001) << "the tool is added";
  EXPECT_EQ(Menu().GetMenuItemFilePath(36001), CString(u"C:\\prog\\editor.exe")) << "the first record stays";
  EXPECT_EQ(Menu().InsertMenuItem(u"C:\\prog\\missing.exe", CString(), 0, 0), -1);
  EXPECT_EQ(Items(u"36000BAND"), std::vector<Item>({{36001, u"editor"}, {36002, u"editor"}, {36001, u"x.sh"}}));
  Menu().InsertSeparator(0);
  EXPECT_EQ(Menu().GetMenuItemFilePath(36003), CString(u"SEPARATOR"));
  EXPECT_EQ(Menu().GetMenuID(), 36000);

  CActBarTool found(Menu().GetTool(36002, 0));
  ASSERT_FALSE(found.IsEmpty());
  EXPECT_EQ(found.GetCaptionProperty(), CString(u"editor"));
  Menu().ModifyMenuItem(CString(), nullptr, 36002, 0);
  EXPECT_EQ(m_host.Band(u"36000BAND")->Tools()->FindById(36002)->Caption(), CString(u"editor"));
  Menu().ModifyMenuItem(u"Network Editor", nullptr, 36002, 0);
  Menu().EnableMenuItem(36002, false);
  CBarTool* tool = m_host.Band(u"36000BAND")->Tools()->FindById(36002);
  EXPECT_EQ(tool->Caption(), CString(u"Network Editor"));
  EXPECT_FALSE(tool->Enabled());
  EXPECT_EQ(Menu().GetTool(4711, 0), nullptr);
}

TEST_F(FSMenuTest, ContextIsKeptForTheItemClick) {
  File(u"C:\\ctx\\a.bat");
  File(u"C:\\ctx\\b.txt");
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\ctx", u"USER=x", {u"a1"}, {u"v1", u"v2"}, u"t1", u"t2",
                                                  u"t3", u"t4", u"t5", u"t6", u"t7", 5));
  std::vector<CString> first, second;
  EXPECT_EQ(Menu().GetContextText1(first), CString(u"t1"));
  EXPECT_EQ(Menu().GetContextText6(second), CString(u"t6"));
  EXPECT_EQ(first, std::vector<CString>({u"a1"}));
  EXPECT_EQ(second, std::vector<CString>({u"v1", u"v2"}));
  Menu().SetObjectAuthorization(u"GENERAL", u"2", u"1");
  CString group, required, current;
  Menu().GetObjectAuthorization(group, required, current);
  EXPECT_EQ(group + required + current, CString(u"GENERAL21"));
}

// The item's file runs through the shell layer with its arguments as a list: blanks, quotes and shell
// characters reach the program exactly, nothing runs a shell. Recorded and extra arguments join with one
// blank. A fill's arguments text goes to script and command files only.
TEST_F(FSMenuTest, ExecutedItemsGetTheirArgumentsExactly) {
  const CString recorder(u"C:\\run\\Recorder.com");
  m_host.install.MakeFolder(u"C:\\run");
  ASSERT_TRUE(QFile::link(testenv::SelfPath(), Native(recorder)));
  const QString out = Native(u"C:\\run\\args.txt");
  const QString marker = Native(u"C:\\run\\shell-ran");
  const CString head = u"--child recordMenuRun " + platform::shell::QuoteArgument(CString(out));
  const CString tricky = CString(u"\"two words\" \"say \\\"hi\\\"\" ;touch ") + CString(marker) + u" $HOME|&";
  const QStringList trickyArgs = {"two words", "say \"hi\"", ";touch", marker, "$HOME|&"};
  struct Case {
    const char* what;
    CString recorded;
    CString extra;
    QStringList expected;
  };
  const Case cases[] = {
      {"recorded and extra", head + u" " + tricky, u"'single' *", trickyArgs + QStringList{"'single'", "*"}},
      {"recorded only", head + u" " + tricky, CString(), trickyArgs},
      {"extra only", CString(), head + u" \"x y\"", {"x y"}},
  };
  for (const Case& c : cases) {
    QFile::remove(out);
    const int id = Menu().InsertMenuItem(recorder, c.recorded, 0, 0);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(Menu().ExecuteMenuItem(id, c.extra)) << c.what;
    ASSERT_TRUE(testenv::WaitForFile(out, 20000)) << c.what;
    EXPECT_EQ(testenv::ReadTextFile(out).split('\n'), c.expected) << c.what;
  }
  EXPECT_FALSE(QFile::exists(marker));
  EXPECT_FALSE(Menu().ExecuteMenuItem(4711, CString())) << "an id the menu does not know";

  // The walk's arguments text: the ".com" file gets it, the text file not.
  QFile::remove(out);
  File(u"C:\\run\\notes.txt");
  Menu().Clear(true);
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\run", head + u" from-walk", {}, {}, CString(), CString(),
                                                  CString(), CString(), CString(), CString(), CString(), 5));
  ASSERT_EQ(Menu().GetMenuItemFilePath(36004), recorder);
  EXPECT_TRUE(Menu().ExecuteMenuItem(36004, u"more"));
  ASSERT_TRUE(testenv::WaitForFile(out, 20000));
  EXPECT_EQ(testenv::ReadTextFile(out).split('\n'), QStringList({"from-walk", "more"}));
}

// A file that fails to open shows the shell's failure message from the worker; the menu goes on.
TEST_F(FSMenuTest, FailureShowsTheShellMessage) {
  File(u"C:\\gone\\tool.exe");
  const int id = Menu().InsertMenuItem(u"C:\\gone\\tool.exe", u"-x", 0, 0);
  QFile::remove(Native(u"C:\\gone\\tool.exe"));
  m_host.boxes.Clear();
  ASSERT_TRUE(Menu().ExecuteMenuItem(id, CString()));
  QElapsedTimer waited;
  waited.start();
  while (m_host.boxes.Texts().isEmpty() && waited.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(m_host.boxes.Texts().size(), 1);
  EXPECT_TRUE(m_host.boxes.Texts()[0].startsWith("C:\\gone\\tool.exe. ")) << m_host.boxes.Texts()[0].toStdString();
  // Let the worker end before the frame goes.
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}

// Folder kinds of menu files; a folder whose name is not known (the user's while nobody is logged in)
// matches no path.
TEST_F(FSMenuTest, FolderKindsOfMenuFiles) {
  CLayoutHandling& layout = m_host.frame;
  m_host.install.app.loadedView = u"C:\\kn\\apl\\APL1\\PICT\\station1.v";
  const CString displayMenu(u"C:\\kn\\apl\\APL1\\PICT\\station1\\MENU\\run.bat");
  EXPECT_EQ(layout.CheckFSMENUItemType(displayMenu), 3004);
  EXPECT_EQ(layout.GetFSMENUIdentifierType(displayMenu), 3);
  EXPECT_EQ(layout.CheckFSMENUItemType(u"C:\\elsewhere\\x.bat"), 3001);
  m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  struct Case {
    CString path;
    int type;
    int identifier;
  };
  const CString home = m_host.install.AddApplication(u"APL1");
  const Case cases[] = {
      {home + u"MENUS\\obj\\a.bat", 3001, 2},
      {m_host.install.app.userFolder + u"Process\\MENU\\a.bat", 3003, 3},
      {displayMenu, 3004, 3},
      {u"C:\\elsewhere\\x.bat", 3001, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout.CheckFSMENUItemType(c.path), c.type) << c.path.ToUtf8();
    EXPECT_EQ(layout.GetFSMENUIdentifierType(c.path), c.identifier) << c.path.ToUtf8();
  }
}

// A picture of a directory-tree menu with a sub-menu open.
TEST_F(FSMenuTest, PictureOfADirectoryTreeMenu) {
  File(u"C:\\ctx\\en\\Open Station.v");
  File(u"C:\\ctx\\en\\Acknowledge All.kepl");
  File(u"C:\\ctx\\en\\Trend 1.ExecuteItem.ini", "[RUNCMDLINE]\r\nMenuItemCaption=Show Trend of Breaker\r\n");
  File(u"C:\\ctx\\en\\Reports\\Daily.txt");
  File(u"C:\\ctx\\en\\Reports\\Weekly.txt");
  File(u"C:\\docs\\manual.pdf");
  Link(u"C:\\ctx\\en\\Manual.lnk", u"C:\\docs\\manual.pdf");
  Menu().Clear(false);
  ASSERT_TRUE(Menu().InsertMenuItemsFromDirectory(u"C:\\ctx", 1));
  Menu().InsertSeparator(0);
  Menu().InsertLabel(u"BREAKER Q1", nullptr);
  Menu().Show(CPoint(0, 0), true);
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  QMenu* reports = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->menu()) reports = action->menu();
  }
  ASSERT_NE(reports, nullptr);
  emit reports->aboutToShow();
  menu->adjustSize();
  reports->adjustSize();
  QPixmap picture(menu->width() + reports->width() + 8, std::max(menu->height(), reports->height()));
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, menu->grab());
  painter.drawPixmap(menu->width() + 8, 0, reports->grab());
  painter.end();
  const QString png = QDir(testenv::OutputFolder()).filePath("DirectoryTreeMenu.png");
  ASSERT_TRUE(picture.save(png));
  EXPECT_EQ(menu->actions().front()->text(), QString("BREAKER Q1"));
}

}  // namespace
