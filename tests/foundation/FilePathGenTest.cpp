// CFilePathGen: the names built on the install root, the display engine root, the application home and
// the user folder; empty names for missing roots; per-display names; migrations from older places; names
// from outside texts that cannot leave their folder.

#include "foundation/FilePathGen.h"

#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"

#include "InstallFixture.h"
#include "support/StringPrinting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Builds an installation with the application APL1 and its user USER1, and a layout owner whose
// path generator is under test. Nobody is logged in at the start; a test that needs application or
// user names logs in first.
class FilePathGenTest : public ::testing::Test {
 protected:
  FilePathGenTest() : m_install("paths") {
    // The owner gets a plain pointer to a member of this fixture and does not own it.
    m_owner.m_pIniFileHandle = &m_ini;
    m_install.AddUser(u"APL1", u"USER1");
  }
  // Takes the borrowed handle back before the members are destroyed, so that the owner does not
  // meet it in its own destructor.
  ~FilePathGenTest() override { m_owner.m_pIniFileHandle = nullptr; }
  CFilePathGen& Paths() { return m_owner.GetFilePathGen(); }

  // Declared first, so the installation is built before the handle and the owner and outlives
  // both.
  testenv::InstallFixture m_install;
  CIniFileHandle m_ini;
  CLayoutHandling m_owner;
};

// A getter wrapped so that one loop can run them all. The text in getter only labels a failure,
// and an empty expected text means that no name may be given.
struct NameCase {
  const char* getter;
  std::function<CString(CFilePathGen&)> get;
  const char16_t* expected;
};

TEST_F(FilePathGenTest, NamesOfTheInstallationWhileLoggedOut) {
  // With FALSE a getter builds the name whether or not the file exists; with TRUE it gives empty
  // text for a missing one, as the two layout rows show. Names that belong to an application or a
  // user are empty throughout, because nobody is logged in.
  const NameCase cases[] = {
      {"configuration", [](CFilePathGen& p) { return p.GetConfigurationFolder(); }, u"C:\\kn\\sa_pax\\defaults\\misc\\"},
      {"icons", [](CFilePathGen& p) { return p.GetDefaultIconFolderFullPath(); }, u"C:\\kn\\sa_pax\\defaults\\icons\\"},
      {"clut", [](CFilePathGen& p) { return p.GetDefaultClutFile(); }, u"C:\\kn\\prog\\graphicsEngine\\etc\\TORMAN_colors.clut"},
      {"template", [](CFilePathGen& p) { return p.GetDefaultIniFileFullPathFileName(); }, u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini"},
      {"global", [](CFilePathGen& p) { return p.GetGlobalDefaultIniFileFullPathFileName(); }, u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini"},
      {"global choice", [](CFilePathGen& p) { return p.GetGlobalIniFileName(); }, u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini"},
      {"layout", [](CFilePathGen& p) { return p.GetDefaultLayoutFile(FALSE); }, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2"},
      {"layout missing", [](CFilePathGen& p) { return p.GetDefaultLayoutFile(TRUE); }, u""},
      {"project layout missing", [](CFilePathGen& p) { return p.GetPrjSpecLayoutFile(TRUE); }, u""},
      {"project layout", [](CFilePathGen& p) { return p.GetPrjSpecLayoutFile(FALSE); }, u"C:\\kn\\sa_pax\\defaults\\misc\\default_SDIActiveBar_Prj.tb2"},
      {"temp ini", [](CFilePathGen& p) { return p.GetTempIniFile(); }, u"C:\\kn\\temp\\~temp_Corvane.ini"},
      {"update", [](CFilePathGen& p) { return p.GetUpdIniFileFullPathFileName(); }, u"C:\\kn\\temp\\Corvane_Upd.ini"},
      {"views", [](CFilePathGen& p) { return p.GetDisplayViewsFolder(); }, u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\"},
      {"startup", [](CFilePathGen& p) { return p.GetDefaultStartupPictureFile(); }, u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\startup.v"},
      {"logo", [](CFilePathGen& p) { return p.GetDefaultLogoPictureFile(); }, u"C:\\kn\\prog\\graphicsEngine\\etc\\logo.v"},
      {"note folder", [](CFilePathGen& p) { return p.GetGlobalNoteMarkerFolder(TRUE); }, u"C:\\kn\\prog\\graphicsEngine\\lib\\views"},
      {"app file", [](CFilePathGen& p) { return p.GetAppSpecificIniFileName(); }, u""},
      {"pictures", [](CFilePathGen& p) { return p.GetPicSpecFolderPath(FALSE); }, u""},
      {"user shortcuts", [](CFilePathGen& p) { return p.GetUserSpecShortcutPics(FALSE, u"USER1"); }, u""},
      {"user menu", [](CFilePathGen& p) { return p.GetProcessGraphicsPictureUserCommonFolder(FALSE); }, u""},
      {"settings file absent", [](CFilePathGen& p) { return p.GetIniFileFullPathFileName(); }, u""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(c.get(Paths()), CString(c.expected)) << c.getter;

  // Written after the loop on purpose: the last row needs the file to be absent. The same getter
  // now finds the global default file and returns it.
  m_install.WriteUtf16(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini", "[A]\r\n");
  EXPECT_EQ(Paths().GetIniFileFullPathFileName(), CString(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini"));
}

TEST_F(FilePathGenTest, ApplicationAndUserNamesWhileLoggedIn) {
  // The application home comes from the login, so this has to precede the table.
  m_install.app.LogIn(u"APL1", u"USER1");
  // Compared with the logged out state, the global choice moves from the default file to the
  // application's Corvane.ini. User folders follow the session user USER1, except where a user is
  // passed in: USER2 leads to that user's folder.
  const NameCase cases[] = {
      {"par", [](CFilePathGen& p) { return p.GetApplicationHomeParDir(); }, u"C:\\kn\\apl\\APL1\\par\\apl\\"},
      {"app file", [](CFilePathGen& p) { return p.GetAppSpecificIniFileName(); }, u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini"},
      {"app icons", [](CFilePathGen& p) { return p.GetAppDefaultIconFolderFullPath(); }, u"C:\\kn\\apl\\APL1\\par\\apl\\icons\\"},
      {"app logo", [](CFilePathGen& p) { return p.GetAppDialogLogoFile(); }, u"C:\\kn\\apl\\APL1\\par\\apl\\misc\\DialogLogo.bmp"},
      {"app layout", [](CFilePathGen& p) { return p.GetAppSpecLayoutFile(FALSE); }, u"C:\\kn\\apl\\APL1\\par\\apl\\SDIActiveBar_Apl.tb2"},
      {"app menu", [](CFilePathGen& p) { return p.GetProcessGraphicsPictureCommonFolder(FALSE); }, u"C:\\kn\\apl\\APL1\\par\\apl\\Process\\MENU"},
      {"pictures", [](CFilePathGen& p) { return p.GetPicSpecFolderPath(TRUE); }, u"C:\\kn\\apl\\APL1\\PICT"},
      {"palette", [](CFilePathGen& p) { return p.GetPaletteFolderPath(FALSE); }, u"C:\\kn\\apl\\APL1\\APLMOD4\\Palette"},
      {"context config", [](CFilePathGen& p) { return p.GetContextMenuConfigFile(FALSE); }, u"C:\\kn\\apl\\APL1\\MENUS\\config.ini"},
      {"context config missing", [](CFilePathGen& p) { return p.GetContextMenuConfigFile(TRUE); }, u""},
      {"global choice", [](CFilePathGen& p) { return p.GetGlobalIniFileName(); }, u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini"},
      {"user menu", [](CFilePathGen& p) { return p.GetProcessGraphicsPictureUserCommonFolder(FALSE); }, u"C:\\kn\\apl\\APL1\\par\\USER1\\Process\\MENU"},
      {"user notes", [](CFilePathGen& p) { return p.GetUserSpecNoteMarkerFolder(FALSE); }, u"C:\\kn\\apl\\APL1\\par\\USER1\\Notes"},
      {"own shortcuts", [](CFilePathGen& p) { return p.GetUserSpecShortcutPics(FALSE, u"USER1"); }, u"C:\\kn\\apl\\APL1\\par\\USER1\\Process\\TOOLBAR_SHORTCUTS"},
      {"other's shortcuts", [](CFilePathGen& p) { return p.GetUserSpecShortcutPics(FALSE, u"USER2"); }, u"C:\\kn\\apl\\APL1\\par\\USER2\\Process\\TOOLBAR_SHORTCUTS"},
      {"user file not made yet", [](CFilePathGen& p) { return p.GetIniFileFullPathFileName(); }, u""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(c.get(Paths()), CString(c.expected)) << c.getter;

  // The user's own settings file is chosen once it exists; until then the last row above gave
  // empty text.
  m_install.WriteUtf16(u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini", "[A]\r\n");
  EXPECT_EQ(Paths().GetIniFileFullPathFileName(), CString(u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini"));

  // Empty when missing asks only for the folder: the configuration file itself need not exist.
  m_install.MakeFolder(u"C:\\kn\\apl\\APL1\\MENUS");
  EXPECT_EQ(Paths().GetContextMenuConfigFile(TRUE), CString(u"C:\\kn\\apl\\APL1\\MENUS\\config.ini"));
}

TEST_F(FilePathGenTest, MissingRootsGiveEmptyNames) {
  // The display engine root comes from this value, so the names below it become empty while those
  // on the install root remain.
  m_install.RemoveNamedValue(u"DV_REG_PATH");
  EXPECT_EQ(Paths().GetDisplayViewsFolder(), "");
  EXPECT_EQ(Paths().GetDefaultStartupPictureFile(), "");
  // Without a given or loaded display the logo display is used, and it lies below the root just
  // removed.
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"", FALSE), "") << "the logo display is unknown";
  EXPECT_EQ(Paths().GetTempFolder(), CString(u"C:\\kn\\temp\\")) << "the install root is still known";

  // Now the install root is gone as well. The getters have to return empty text and not a
  // remainder such as "temp\", which would be taken relative to the current folder.
  m_install.RemoveInstanceHandler();
  const std::function<CString(CFilePathGen&)> getters[] = {
      [](CFilePathGen& p) { return p.GetConfigurationFolder(); },
      [](CFilePathGen& p) { return p.GetDefaultClutFile(); },
      [](CFilePathGen& p) { return p.GetGlobalDefaultIniFileFullPathFileName(); },
      [](CFilePathGen& p) { return p.GetTempIniFile(); },
      [](CFilePathGen& p) { return p.GetUpdIniFileFullPathFileNameTemp(); },
      [](CFilePathGen& p) { return p.GetGlobalIniFileName(); },
  };
  for (const auto& get : getters) EXPECT_EQ(get(Paths()), "");
}

TEST_F(FilePathGenTest, UsedUpdateFileCarriesTheTime) {
  // The clock decides the name, so only its form is compared: a date with dashes, a blank, and six
  // digits for the time without colons, which Windows does not allow in file names.
  const QString name = Paths().GetUpdIniFileFullPathFileNameTemp().qstr();
  EXPECT_TRUE(QRegularExpression(R"(^C:\\kn\\temp\\Corvane_Upd_Updated_\d{4}-\d\d-\d\d \d{6}\.ini$)").match(name).hasMatch())
      << name.toStdString();
}

TEST_F(FilePathGenTest, PerDisplayNames) {
  m_install.app.LogIn(u"APL1", u"USER1");
  const CString station = m_install.AddDisplay(u"APL1", u"Station1.v");
  const CString folder(u"C:\\kn\\apl\\APL1\\PICT\\Station1\\");
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(station, FALSE), folder + u"Title.ini");
  EXPECT_EQ(Paths().GetPicturePgViewIniFileFullPathNameGlobal(station, FALSE), folder + u"ALev_Appl.ini");
  EXPECT_EQ(Paths().GetPicturePgViewIniFileFullPathNameUser(station, FALSE), folder + u"Title_User.ini");
  EXPECT_EQ(Paths().GetZoomAreaIniFileFullPathNameGlobal(station, FALSE), folder + u"ZoomArea_Appl.ini");
  EXPECT_EQ(Paths().GetZoomAreaIniFileFullPathNameUser(station, FALSE), folder + u"ZoomArea_User.ini");
  // The temporary file carries the session user between underscores, so two users of one display
  // do not share it.
  EXPECT_EQ(Paths().GetZoomAreaIniFileFullPathNameTemp(station, FALSE), folder + u"_USER1_ZoomArea_Temp.ini");
  EXPECT_EQ(Paths().GetAutoZoomingIniFileFullPathNameUser(station, FALSE), folder + u"AutoZoom_User.ini");
  // None of the calls so far may create the folder, since they all passed FALSE. This has to be
  // checked before the call with TRUE below.
  EXPECT_FALSE(m_install.Exists(folder));
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(station, TRUE), folder + u"Title.ini");
  EXPECT_TRUE(m_install.Exists(folder)) << "create folder makes the display's own folder";

  // The ending .SD is cut off like .v and in capitals too. No such display was added, so the name
  // is worked out from the text alone.
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"C:\\kn\\apl\\APL1\\PICT\\Bay.SD", FALSE),
            CString(u"C:\\kn\\apl\\APL1\\PICT\\Bay\\Title.ini"));
  // A startup display outside the application is taken for the one of the display engine, whatever
  // folder it was named with.
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"D:\\other\\startup.v", FALSE),
            CString(u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\startup\\Title.ini"));
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"C:\\kn\\apl\\APL1\\PICT\\startup.v", FALSE),
            CString(u"C:\\kn\\apl\\APL1\\PICT\\startup\\Title.ini"))
      << "an application's own startup display keeps its place";
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"", FALSE), CString(u"C:\\kn\\prog\\graphicsEngine\\etc\\logo\\Title.ini"))
      << "no display loaded: the logo display";
  // The order for an empty name is the loaded display first, then the logo display, which the
  // check above got with nothing loaded.
  m_install.app.loadedView = station;
  EXPECT_EQ(Paths().GetPictureLocalizeDefsIniFileFullPathName(u"", FALSE), folder + u"Title.ini") << "the loaded display";

  // Without a session user the name loses its user part and the underscores around it.
  m_install.app.LogOut();
  EXPECT_EQ(Paths().GetZoomAreaIniFileFullPathNameTemp(station, FALSE), folder + u"ZoomArea_Temp.ini");
}

TEST_F(FilePathGenTest, OutsideNamesCannotLeaveTheirFolder) {
  m_install.app.LogIn(u"APL1", u"USER1");
  m_install.MakeFolder(u"C:\\kn\\apl\\APL1\\PICT\\x");
  // None of these is a plain folder name: they hold a step upwards, a separator of either kind, a
  // drive colon, or a dot for the folder itself. The whole name becomes empty; the offending part
  // is not just cut out.
  for (const char16_t* user : {u"..", u"..\\USER1", u"a/b", u"C:evil", u"."}) {
    EXPECT_EQ(Paths().GetUserSpecShortcutPics(FALSE, user), "") << CString(user).ToUtf8();
  }
  // The session user becomes part of names as well, so it has to pass the same check as a user
  // passed in.
  m_install.app.sessionUser = u"..\\..\\x";
  EXPECT_EQ(Paths().GetZoomAreaIniFileFullPathNameTemp(m_install.AddDisplay(u"APL1", u"Main.v"), FALSE), "");
  // An empty user stands for the session user, which is still the refused one here.
  EXPECT_EQ(Paths().GetUserSpecShortcutPics(FALSE, u""), "");
  // Without its ending .v this name is a single dot, which would mean the PICT folder itself and
  // not a folder of the display. TRUE must not create anything for it.
  EXPECT_EQ(Paths().GetPicturePgViewIniFileFullPathNameUser(u"C:\\kn\\apl\\APL1\\PICT\\..v", TRUE), "");
}

TEST_F(FilePathGenTest, MenuFolders) {
  m_install.app.LogIn(u"APL1", u"USER1");
  // The ending is recognised in either case, so Main.V leads to the folder Main.
  EXPECT_EQ(Paths().GetPicSpecMenuFolderPath(FALSE, u"C:\\kn\\apl\\APL1\\PICT\\Main.V"), CString(u"C:\\kn\\apl\\APL1\\PICT\\Main\\MENU"));
  // The older place lies beside the display, with _MENU joined to its name and a backslash at the
  // end, which the current name does not have.
  EXPECT_EQ(Paths().GetPicSpecMenuFolderPathOld(FALSE, u"C:\\kn\\apl\\APL1\\PICT\\Main.v"), CString(u"C:\\kn\\apl\\APL1\\PICT\\Main_MENU\\"));
  // Displays ending in .sd have no menu folder, although they do have a folder for their title
  // file.
  EXPECT_EQ(Paths().GetPicSpecMenuFolderPath(FALSE, u"C:\\kn\\apl\\APL1\\PICT\\Bay.sd"), "");
  EXPECT_EQ(Paths().GetPicSpecMenuFolderPath(TRUE, u"C:\\kn\\apl\\APL1\\PICT\\Main.v"), "") << "missing folder";
  // An empty display name falls back to the loaded display here too.
  m_install.app.loadedView = u"C:\\kn\\apl\\APL1\\PICT\\Loaded.v";
  EXPECT_EQ(Paths().GetPicSpecMenuFolderPath(FALSE, u""), CString(u"C:\\kn\\apl\\APL1\\PICT\\Loaded\\MENU"));
}

TEST_F(FilePathGenTest, ApplicationShortcutsMoveFromTheOlderFolderOnce) {
  m_install.app.LogIn(u"APL1", u"USER1");
  // The link has to lie in the older folder before the first call, because that call decides
  // whether to move.
  m_install.Write(u"C:\\kn\\apl\\APL1\\PICT\\COMMON\\0000__-Main.v.lnk", "link");
  const CString folder(u"C:\\kn\\apl\\APL1\\par\\apl\\Process\\TOOLBAR_SHORTCUTS");
  // TRUE gives empty text for a missing folder, but the move happens first, so the new folder
  // exists by the time it is tested.
  EXPECT_EQ(Paths().GetCommonShortcutPics(TRUE), folder);
  EXPECT_EQ(m_install.Read(folder + u"\\0000__-Main.v.lnk"), QByteArray("link"));
  EXPECT_FALSE(m_install.Exists(u"C:\\kn\\apl\\APL1\\PICT\\COMMON"));

  // Makes the older folder again while the new one is in place. The call must leave the late link
  // alone, so that an older set is not mixed into the current one.
  m_install.Write(u"C:\\kn\\apl\\APL1\\PICT\\COMMON\\late.lnk", "late");
  EXPECT_EQ(Paths().GetCommonShortcutPics(TRUE), folder);
  EXPECT_FALSE(m_install.Exists(folder + u"\\late.lnk")) << "the new folder exists: nothing more is moved";
}

TEST_F(FilePathGenTest, UserShortcutsMoveFromTheOlderFolder) {
  m_install.app.LogIn(u"APL1", u"USER1");
  m_install.Write(u"C:\\kn\\apl\\APL1\\PICT\\USER2\\a.lnk", "a");
  const CString folder(u"C:\\kn\\apl\\APL1\\par\\USER2\\Process\\TOOLBAR_SHORTCUTS");
  // The move follows the user passed in and not the session user: USER2's links are moved while
  // USER1 is logged in.
  EXPECT_EQ(Paths().GetUserSpecShortcutPics(TRUE, u"USER2"), folder);
  EXPECT_EQ(m_install.Read(folder + u"\\a.lnk"), QByteArray("a"));
  // Empty means USER1, who has neither an older folder to move nor a new one, so TRUE gives empty
  // text.
  EXPECT_EQ(Paths().GetUserSpecShortcutPics(TRUE, u""), "") << "own folder does not exist yet";
}

TEST_F(FilePathGenTest, NoteMarkerFileMovesIntoTheDisplayFolderAndIsShadowed) {
  m_install.app.LogIn(u"APL1", u"USER1");
  const CString display = m_install.AddDisplay(u"APL1", u"Main.v");
  // The older place of the note marker file: beside the display and named after it.
  m_install.WriteUtf16(u"C:\\kn\\apl\\APL1\\PICT\\Main.ini", "[N]\r\n");
  const CString current(u"C:\\kn\\apl\\APL1\\PICT\\Main\\NoteMarker.ini");
  // Although FALSE is passed, the call moves the older file, and the display folder has to be made
  // for that.
  EXPECT_EQ(Paths().GetNoteMarkerIniFileFullPathName(display, FALSE), current);
  EXPECT_TRUE(m_install.Exists(current));
  EXPECT_FALSE(m_install.Exists(u"C:\\kn\\apl\\APL1\\PICT\\Main.ini"));
  // The application is told once about the moved file, by its new name. The size is asserted first
  // because the next line reads entry 0.
  ASSERT_EQ(m_install.app.shadowedNoteMarkerFiles.size(), 1u);
  EXPECT_EQ(m_install.app.shadowedNoteMarkerFiles[0], current);

  // The older file is gone by now, so the second call returns the same name without another move
  // or report.
  EXPECT_EQ(Paths().GetNoteMarkerIniFileFullPathName(display, FALSE), current);
  EXPECT_EQ(m_install.app.shadowedNoteMarkerFiles.size(), 1u) << "moved once";
  // Unlike the title file, note markers do not fall back to the logo display when nothing is
  // loaded.
  EXPECT_EQ(Paths().GetNoteMarkerIniFileFullPathName(u"", FALSE), "") << "no display loaded";
}

}  // namespace
