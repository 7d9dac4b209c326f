// The frame's layout sequence on a fixture installation: which user layout stays and which is replaced, the
// first start that writes and localizes the user's files, the second start that writes nothing, a language
// change, the status messages, the mutex given back on failure; pictures of the main window in English, in a
// second language and with the product's icons.

#include "frame/FrameHost.h"
#include "support/SecondLanguage.h"

#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "platform/fs/FileApi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// Ends in a separator because file names are appended to it directly.
constexpr const char16_t* kConfig = u"C:\\kn\\sa_pax\\defaults\\misc\\";
// The default_ prefix sets these files apart from the built-in SDIActiveBar.tb2 in the same
// folder, which the tests compare against when a layout has been replaced.
const CString kUserLayout = CString(kConfig) + u"default_SDIActiveBar.tb2";
const CString kUserChanges = CString(kConfig) + u"default_SDIActiveBar.chg";
const CString kUserMenuUsage = CString(kConfig) + u"default_MenuUsage.mnu";
const CString kSettings = CString(kConfig) + u"default_Corvane.ini";

// Texts by resource id for the second language. An ampersand marks the letter that follows it as
// the access key. Id 3999 supplies the menu bar caption that the language test expects.
const std::map<UINT, QString> kGerman = {
    {3999, "Menüleiste"},       {4000, "&Haupt"},         {62060, "&Navigation"},  {4006, "&Ansicht"},
    {62063, "&Einstellungen"},  {4016, "&Werkzeuge"},     {3990, "&Prozess"},      {4126, "&Ereignisse"},
    {4127, "&Alarmvorlage 1"},  {4128, "A&larmvorlage 2"}, {4129, "&Sperren"},     {4135, "&Benutzeraktivität"},
    {3899, "T&rends"},          {3898, "&Messberichte"},  {4037, "&Hilfe"},        {4003, "Zurück"},
    {4004, "Vorwärts"},         {3997, "Prozess"},        {32905, "Ereignisanzeige"}, {35584, "Alarm stumm"},
    {32903, "Alarmanzeige 1"},  {21072, "Alarmanzeige 2"}, {32948, "Alarmhinweis"}, {32771, "Ö&ffnen..."},
    {62057, "&Speichern"},      {40011, "&Drucken..."},   {62069, "&Kopieren"},    {62066, "&Suchen..."},
    {62072, "Anzeigeeinstellungen..."}, {21051, "&Handbuch"},
};

// Each test gets its own FrameHost with a fresh installation. A start is simulated by calling
// OnCVCreate on the same frame, so a second call finds the files the first one wrote. Record()
// then tells what that start did, and the installation's files show the result on disk.
class LayoutSequenceTest : public ::testing::Test {
 protected:
  // The settings file has to be there before a test body calls OnCVCreate. The icon test
  // overwrites it with the demo's settings.
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    m_host.install.WriteAnsi(kSettings, "[INI_INDEX]\r\nIndex=114\r\n");
  }
  testenv::StandInLog<CMainFrame>& Frame() { return m_host.frame; }
  const CMainFrame::LayoutSequenceRecord& Record() { return Frame().GetLayoutSequenceRecord(); }
  bool Exists(const CString& path) { return m_host.install.Exists(path); }
  // A user layout: the built-in one with its version entry as given (empty: none).
  void WriteUserLayout(const CString& index) {
    // Starting from the built-in layout makes the written files differ in the version entry alone.
    ASSERT_TRUE(Frame().LoadDefaultLayout());
    CBarTool* info = m_host.BarTool(35607);
    // Property 100 of tool 35607 holds tagged entries in one text. Just the ACTBARIND entry is
    // exchanged, so an index of 95 ends up in the saved file as "ACTBARIND:95;".
    info->Set(100, COleVariant(CActBarHelper::SetTextStrValue(info->Get(100).ToString(), index, u"ACTBARIND:")));
    // The two saves below take no path, so the frame's file members must be set first.
    Frame().m_sLayoutFile = kUserLayout;
    Frame().m_sChangesFile = kUserChanges;
    Frame().m_sMenuUsageFile = kUserMenuUsage;
    // A failed ASSERT leaves this helper but not the calling test, which runs on and may report
    // further failures caused by the missing files.
    ASSERT_TRUE(Frame().SaveLocalizedVersion(TRUE, FALSE));
    ASSERT_TRUE(Frame().SaveUserChanges(FALSE, TRUE));
  }
  // The band is looked up by its name, which stays "Menu Bar" in every language here; the caption
  // is the part that gets translated.
  CString MenuBarCaption() { return m_host.Band(u"Menu Bar")->Caption(); }
  // The fixed size gives the pictures equal dimensions. The bar is laid out last, when the window
  // already has that size.
  void Show() {
    QWidget* window = Frame().GetWidget();
    window->resize(1280, 720);
    window->show();
    Frame().GetActBarPtr()->RecalcLayout();
  }
  // Checks that the picture could be saved, not what it shows; the pictures are for viewing.
  void Picture(const char* name) {
    Show();
    ASSERT_TRUE(Frame().GetWidget()->grab().save(QDir(testenv::OutputFolder()).filePath(name)));
  }

  // Declared before m_host so that it is destroyed after it. A test points the frame at this
  // handle, and the frame must not outlive it, even when an ASSERT ends the test before the
  // pointer is reset.
  CIniFileHandle m_ini;
  FrameHost m_host{"layoutsequence"};
};

TEST_F(LayoutSequenceTest, TheFirstStartWritesTheLocalizedLayoutAndTheSecondWritesNothing) {
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  EXPECT_EQ(Frame().m_sLayoutFile, kUserLayout) << "nobody logged in: the configuration folder's files";
  EXPECT_EQ(Frame().m_sMenuUsageFile, kUserMenuUsage);
  // SetUp wrote nothing but the settings file, so there is no user layout to find yet.
  EXPECT_EQ(Record().existed, 0);
  EXPECT_TRUE(Record().iconsApplied);
  EXPECT_TRUE(Record().saved);
  EXPECT_EQ(MenuBarCaption(), CString(u"Menu Bar"));
  EXPECT_TRUE(Frame().GetLocalizedTB2Text());
  CString code;
  EXPECT_TRUE(Frame().GetLocalizedLangCodeTB2Text(code));
  EXPECT_EQ(code, CString(u"EN"));
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty()) << m_host.boxes.Texts().join("|").toStdString();
  EXPECT_EQ(m_host.Bar()->OwnTexts().size(), 59u);
  EXPECT_TRUE(Frame().m_bLayoutReady);
  EXPECT_TRUE(Frame().m_bLayoutSavingAllowed);
  EXPECT_EQ(Frame().GetSyncToUserLayoutCalls(), 0) << "nobody logged in";
  // Kept so that the second start can be compared with it byte for byte.
  const QByteArray written = m_host.install.Read(kUserLayout);
  EXPECT_TRUE(written.contains("LZED:LOCALIZED;")) << "saved localized";
  Picture("MainWindowEnglish.png");

  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_EQ(Record().existed, 1);
  EXPECT_FALSE(Record().saved);
  EXPECT_FALSE(Record().iconsApplied);
  // Equal bytes alone would not reveal a rewrite with the same content, so the saved flag is
  // checked as well.
  EXPECT_EQ(m_host.install.Read(kUserLayout), written) << "a current, localized layout is left as it is";
  EXPECT_EQ(MenuBarCaption(), CString(u"Menu Bar"));
}

TEST_F(LayoutSequenceTest, ALanguageChangeRelocalizesAndALanguageWithoutLibraryCountsAsEnglish) {
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  // No library was set up for this language, and the layout on disk is already English, so there
  // is nothing to translate or save.
  m_host.install.app.language = u"FR";
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_FALSE(Record().relocalized) << "no French library: the layout stays English";
  EXPECT_FALSE(Record().saved);

  // Lives until the end of the test, so the library is present for both German starts.
  testenv::SecondLanguage german("DE", kGerman);
  ASSERT_TRUE(german.Loaded());
  // Lower case here, while the layout stores "DE". If the difference in case counted as a language
  // change, the third start would relocalize and save again.
  m_host.install.app.language = u"de";
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_TRUE(Record().relocalized);
  EXPECT_TRUE(Record().saved);
  EXPECT_EQ(MenuBarCaption(), CString(u"Menüleiste"));
  CString code;
  Frame().GetLocalizedLangCodeTB2Text(code);
  EXPECT_EQ(code, CString(u"DE"));
  Picture("MainWindowSecondLanguage.png");

  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_FALSE(Record().relocalized);
  EXPECT_FALSE(Record().saved);
  EXPECT_EQ(MenuBarCaption(), CString(u"Menüleiste")) << "the saved layout is German already";
}

TEST_F(LayoutSequenceTest, WhichUserLayoutStaysAndWhichIsReplaced) {
  // Each row gives the version entry written to the user layout, whether that layout is kept (1)
  // or replaced (0), and the status reported. Against the default version 94, both the older 93
  // and the newer 95 stay, with different statuses, while a missing entry and a zero lead to
  // replacement.
  const struct {
    const char16_t* index;
    int loaded;
    LONG status;
  } cases[] = {
      {u"93", 1, -5}, {u"95", 1, -2}, {u"", 0, -1}, {u"0", 0, -3},
  };
  // Giving the version by hand spares the frame from finding it out on a second bar, which is
  // checked after the loop.
  Frame().m_lDefaultLayoutVersionIndex = 94;
  for (const auto& c : cases) {
    // Written anew for each row, because a replacement also deletes the changes file.
    WriteUserLayout(c.index);
    const QByteArray before = m_host.install.Read(kUserLayout);
    // Start values that no row expects, so a result that was never set cannot pass for a right
    // one.
    int existed = -1;
    int loaded = -1;
    LONG status = 99;
    ASSERT_TRUE(Frame().TB2FileCopy(FALSE, existed, loaded, FALSE, status)) << CString(c.index).ToUtf8();
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(loaded, c.loaded) << CString(c.index).ToUtf8();
    EXPECT_EQ(status, c.status) << CString(c.index).ToUtf8();
    if (c.loaded) {
      EXPECT_EQ(m_host.install.Read(kUserLayout), before) << "it stays";
      EXPECT_TRUE(Exists(kUserChanges));
    } else {
      EXPECT_EQ(m_host.install.Read(kUserLayout), m_host.install.Read(CString(kConfig) + u"SDIActiveBar.tb2"))
          << "replaced by the default layout";
      EXPECT_FALSE(Exists(kUserChanges));
      EXPECT_FALSE(Exists(kUserMenuUsage));
    }
  }
  EXPECT_FALSE(Frame().m_bWorkBarCreated) << "the default layout's version was known: no second bar";
  // With -1 the version counts as unknown, and the next copy has to read it from the default
  // layout.
  Frame().m_lDefaultLayoutVersionIndex = -1;
  int existed = 0;
  int loaded = 0;
  LONG status = 0;
  ASSERT_TRUE(Frame().TB2FileCopy(FALSE, existed, loaded, FALSE, status));
  EXPECT_TRUE(Frame().m_bWorkBarCreated);
  EXPECT_EQ(Frame().m_lDefaultLayoutVersionIndex, 94) << "checked once, on a second bar";
}

TEST_F(LayoutSequenceTest, ANewerLayoutIsUsedAsItIsAndOneWithoutVersionIsReplacedWithANotice) {
  WriteUserLayout(u"95");
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  EXPECT_FALSE(Record().migrated);
  EXPECT_TRUE(m_host.install.Read(kUserLayout).contains("ACTBARIND:95;")) << "never stamped down";
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{"Layout file version is greater than expected. Please, check that "
                                              "right layout file is in use."});
  // The texts accumulate, and the comparison below expects exactly one.
  m_host.boxes.Clear();
  WriteUserLayout(u"");
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_EQ(m_host.boxes.Texts(), QStringList{"New user specific layout file found, layout file has been updated."});
  // The replacement carries the default layout's version, where the layout written above had none.
  EXPECT_TRUE(m_host.install.Read(kUserLayout).contains("ACTBARIND:94;"));
}

TEST_F(LayoutSequenceTest, AResetToTheSavedLayoutTakesTheBackupElseTheDefault) {
  // A normal start first, to set the frame's file paths and write the files that the reset then
  // removes.
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  int existed = 0;
  int loaded = 0;
  LONG status = 0;
  // Recognizable content, so the comparison below can hold only if the file was really replaced.
  m_host.install.Write(kUserLayout, "deleted by the reset");
  Frame().DeleteLayoutFiles(kUserLayout, kUserChanges, kUserMenuUsage, TRUE, FALSE);
  // The fourth argument is TRUE here and FALSE in the other tests: it asks for the saved layout.
  // No backup exists yet, so the default is copied.
  ASSERT_TRUE(Frame().TB2FileCopy(FALSE, existed, loaded, TRUE, status));
  EXPECT_EQ(m_host.install.Read(kUserLayout), m_host.install.Read(CString(kConfig) + u"SDIActiveBar.tb2"));
  // The backup sits beside the layout under the same name plus "_backup". Plain text is enough, as
  // the test expects it to be copied unchanged.
  m_host.install.Write(kUserLayout + u"_backup", "the saved layout");
  Frame().DeleteLayoutFiles(kUserLayout, kUserChanges, kUserMenuUsage, TRUE, FALSE);
  ASSERT_TRUE(Frame().TB2FileCopy(FALSE, existed, loaded, TRUE, status));
  EXPECT_EQ(m_host.install.Read(kUserLayout), QByteArray("the saved layout"));
}

TEST_F(LayoutSequenceTest, BlockedWritesLeaveTheUserLayoutAndAFailureGivesTheMutexBack) {
  // A layout without a version would normally be replaced, so finding it unchanged proves that the
  // block worked.
  WriteUserLayout(u"");
  const QByteArray before = m_host.install.Read(kUserLayout);
  Frame().m_pIniFileHandle = &m_ini;
  m_ini.SetWritesBlocked(TRUE);
  int existed = 0;
  int loaded = 0;
  LONG status = 0;
  // Blocked writes do not count as a failure: the call still returns TRUE.
  ASSERT_TRUE(Frame().TB2FileCopy(FALSE, existed, loaded, FALSE, status));
  EXPECT_EQ(m_host.install.Read(kUserLayout), before) << "nothing deleted or copied";
  EXPECT_TRUE(Exists(kUserChanges));
  // Undone before the second half, so that the failure there comes from the missing path and not
  // from the block.
  m_ini.SetWritesBlocked(FALSE);
  Frame().m_pIniFileHandle = nullptr;

  // Logged in without a user layout path: no layout can be put in place.
  m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  Frame().m_sLayoutFile.Empty();
  EXPECT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 0);
  EXPECT_EQ(m_host.boxes.Texts().size(), 1);
  EXPECT_TRUE(m_host.boxes.Texts().front().startsWith("What happened: Skylet does not have enough user rights."));
  EXPECT_EQ(m_host.install.app.GetMtxHandle().iCounthLayoutMutex, 0) << "released on the way out";
  EXPECT_FALSE(Frame().m_bLayoutSavingAllowed);
  m_host.install.app.LogOut();
}

TEST_F(LayoutSequenceTest, ALoggedInUserGetsTheSynchronisation) {
  const CString userFolder = m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  // A user's own folder holds the files without the default_ prefix.
  Frame().m_sLayoutFile = userFolder + u"SDIActiveBar.tb2";
  Frame().m_sChangesFile = userFolder + u"SDIActiveBar.chg";
  Frame().m_sMenuUsageFile = userFolder + u"MenuUsage.mnu";
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 0), 1);
  EXPECT_TRUE(Exists(userFolder + u"SDIActiveBar.tb2"));
  EXPECT_FALSE(Exists(kUserLayout)) << "the logged-out files are not touched";
  EXPECT_EQ(Frame().GetSyncToUserLayoutCalls(), 1);
  // The first argument is 0 instead of 1, which marks the reload; the count must stay at 1.
  ASSERT_EQ(Frame().OnCVCreate(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(Frame().GetSyncToUserLayoutCalls(), 1) << "not on a reload after restoring a band";
  m_host.install.app.LogOut();
}

TEST_F(LayoutSequenceTest, TheMainWindowWithTheProductsIcons) {
  const QString demo = QString(CORVANE_DEMO_SOURCE) + "/drive_c/kn/sa_pax/defaults/misc/default_Corvane.ini";
  QFile settings(demo);
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  // Replaces the short settings file from SetUp.
  m_host.install.Write(kSettings, settings.readAll());
  const QString icons = QString(CORVANE_DEMO_OVERLAY) + "/drive_c/kn/sa_pax/defaults/icons";
  int copied = 0;
  for (QDirIterator it(icons, {"*.ico"}, QDir::Files); it.hasNext();) {
    const QString file = it.next();
    // QFile::copy returns false when the target exists or cannot be written, so the sum counts the
    // icons that really arrived.
    copied += QFile::copy(file, m_host.install.Native(u"C:\\kn\\sa_pax\\defaults\\icons\\" +
                                                      CString(QFileInfo(file).fileName())))
                  ? 1
                  : 0;
  }
  // A missing or empty icon folder just ends the loop without an error; this bound catches it.
  ASSERT_GT(copied, 100);
  // The icons are applied during this call, so the settings and icon files must be in place before
  // it.
  ASSERT_EQ(Frame().OnCVCreate(1, 0, 1, 0, 1), 1);
  EXPECT_TRUE(Record().iconsApplied);
  EXPECT_FALSE(m_host.Band(u"tbMain")->Tools()->Items().front()->Picture(0).isNull());
  EXPECT_EQ(m_host.Band(u"sbStatusBar")->Tools()->FindById(61000)->Picture(0).size(), QSize(32, 16));
  Picture("MainWindowIcons.png");
  EXPECT_TRUE(m_host.install.Read(kUserLayout).contains("tpic\t")) << "the pictures are saved with the layout";
}

}  // namespace
