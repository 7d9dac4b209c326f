// CIniFileHandling: refresh of the settings files (index cases, overriding table, global-only sections,
// the previous file surviving every failure), the look-up levels and value rules, the view appearance
// write-back, the start display and list-view names, the history shifts, the update merge and the
// synchronisation direction.

#include "foundation/IniFileHandling.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/profile/IniFileStore.h"
#include "platform/ui/MessageBox.h"

#include "InstallFixture.h"
#include "OtherUser.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The template is the source of a refresh. The global, application and user files are the three
// levels a setting can come from. The temporary path is where an old file waits during a refresh,
// and the update file is merged into a target and then put aside.
const CString kTemplate(u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini");
const CString kGlobal(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini");
const CString kUserFolder(u"C:\\kn\\apl\\APL1\\par\\USER1\\");
const CString kUser(u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini");
const CString kApp(u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini");
const CString kTemp(u"C:\\kn\\temp\\~temp_Corvane.ini");
const CString kUpdate(u"C:\\kn\\temp\\Corvane_Upd.ini");

// Three header lines that the copy drops, then the template's settings.
const QString kTemplateText =
    "; header 1\r\n; header 2\r\n; header 3\r\n"
    "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n"
    "[GENERAL]\r\nColour=blue\r\nSize=10\r\n"
    "[MANUAL]\r\nManualName=New Manual\r\n"
    "[SKYLICONS]\r\nFilter.ico=new.ico\r\n"
    "[COMMSCHECK]\r\nWaitTimeForCommunicationChecking=9000\r\n"
    "[MISC]\r\nStartupDisplayDelay=1\r\n"
    "[HISTORYNAV]\r\nH0=\r\nH1=\r\nH2=\r\nH3=\r\n";

// Builds an installation with the user USER1 of APL1, a layout owner wired to a real settings file
// handle, and an answerer that collects message texts and presses OK. Tests start logged out;
// LogIn opens the user and application levels. m_messages lets a test count the warnings a call
// raised.
class IniFileHandlingTest : public ::testing::Test {
 protected:
  IniFileHandlingTest() : m_install("settings") {
    m_owner.m_pIniFileHandle = &m_ini;
    m_install.AddUser(u"APL1", u"USER1");
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& r) {
      m_messages.push_back(r.text);
      return IDOK;
    });
  }
  ~IniFileHandlingTest() override {
    platform::ui::SetMessageBoxAnswerer(nullptr);
    // The handle is a member of the fixture, so the owner's pointer to it is withdrawn before the
    // members are destroyed. The answerer goes first because it captures this.
    m_owner.m_pIniFileHandle = nullptr;
  }
  CIniFileHandling& Handling() { return m_owner.GetIniFileHandling(); }
  CString Value(const CString& file, LPCTSTR section, LPCTSTR key) { return m_ini.GetIniString(file, section, key); }
  void LogIn() { m_install.app.LogIn(u"APL1", u"USER1"); }
  // A folder means the user's file is refreshed, an empty one means the global default file; the
  // flag for the user case is derived from that. The result and ok are separate answers, and the
  // failure test below relies on them differing.
  BOOL Copy(BOOL& ok, const CString& userFolder) {
    CString folder, path;
    return Handling().INIFileCopy(folder, path, ok, !userFolder.IsEmpty(), userFolder);
  }

  testenv::InstallFixture m_install;
  CIniFileHandle m_ini;
  CLayoutHandling m_owner;
  std::vector<CString> m_messages;
};

// ---------------------------------------------------------------- refresh

TEST_F(IniFileHandlingTest, RefreshByRunningIndex) {
  // One row gives the old file's running index and what must follow: whether the file is rebuilt
  // from the template, whether the old values are carried into it, and how many messages appear.
  struct Case {
    const char* name;
    const char* index;  // null: no index section
    bool refreshed;
    bool carried;
    size_t messages;
  };
  // The template has index 114. An old file with 113 is rebuilt and keeps its red colour; 114 is
  // left alone; 115 is left alone with one message. Without an index, or with "abc", the file is
  // rebuilt but nothing is carried, so the colour becomes the template's blue.
  const Case cases[] = {{"stale", "113", true, true, 0},
                        {"current", "114", false, false, 0},
                        {"newer", "115", false, false, 1},
                        {"missing", nullptr, true, false, 0},
                        {"not a number", "abc", true, false, 0}};
  m_install.WriteAnsi(kTemplate, kTemplateText);
  LogIn();
  for (const Case& c : cases) {
    m_messages.clear();
    QString old = "[GENERAL]\r\nColour=red\r\nSize=10\r\n[MANUAL]\r\nManualName=Old\r\n[LOGO]\r\nNorvikLogo=0\r\n";
    if (c.index) old = QString("[INI_INDEX]\r\nCorvaneIniFileRunningIndex=%1\r\n").arg(c.index) + old;
    m_install.WriteUtf16(kUser, old);
    BOOL ok = FALSE;
    CString folder, path;
    EXPECT_TRUE(Handling().INIFileCopy(folder, path, ok, TRUE, kUserFolder)) << c.name;
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(path, kUser);
    EXPECT_EQ(folder, kUserFolder);
    const CString index = Value(kUser, u"INI_INDEX", u"CorvaneIniFileRunningIndex");
    // The index must read 114 afterwards if the file was rebuilt or had 114 before. For the newer
    // file the right side is false, so this also proves that 115 was not overwritten.
    EXPECT_EQ(index == u"114", c.refreshed || CString(c.index ? c.index : "") == u"114") << c.name;
    // Red is right in two situations, carried into a rebuilt file or still there in an untouched
    // one; blue appears only when the file was rebuilt without carrying.
    EXPECT_EQ(Value(kUser, u"GENERAL", u"Colour"), c.carried || !c.refreshed ? CString(u"red") : CString(u"blue")) << c.name;
    EXPECT_EQ(m_messages.size(), c.messages) << c.name;
    EXPECT_FALSE(m_install.Exists(kTemp)) << c.name;
  }
}

TEST_F(IniFileHandlingTest, RefreshedUserFileContent) {
  m_install.WriteAnsi(kTemplate, kTemplateText);
  // The colour value has an outer pair of quotes that reading removes, leaving a leading blank and
  // inner quotes. It would come back damaged if the carry-over wrote it without quotes of its own.
  m_install.WriteUtf16(kUser,
                       "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=42\r\n[GENERAL]\r\nColour=\" red \"x\"\"\r\nSize=10\r\n"
                       "[MANUAL]\r\nManualName=Old\r\n[OWN]\r\nk=v\r\n[SKYLICONS]\r\nFilter.ico=old.ico\r\n");
  LogIn();
  BOOL ok = FALSE;
  ASSERT_TRUE(Copy(ok, kUserFolder));
  const QString text = m_install.ReadText(kUser);
  EXPECT_TRUE(m_install.Read(kUser).startsWith("\xFF\xFE"));
  EXPECT_FALSE(text.contains("header")) << "the template's first three lines are dropped";
  EXPECT_EQ(Value(kUser, u"GENERAL", u"Colour"), CString(u" red \"x\"")) << "carried in quotes, blanks kept";
  EXPECT_EQ(Value(kUser, u"MANUAL", u"ManualName"), CString(u"New Manual")) << "below 43 the manual keys are overridden";
  EXPECT_EQ(Value(kUser, u"OWN", u"k"), CString(u"v"));
  // The template brings the first three of these sections and the old file brings icons too, yet a
  // user's file must end up with none of them: they belong to the global level.
  for (const char16_t* section : {u"SKYLICONS", u"COMMSCHECK", u"MISC", u"LOGO"})
    EXPECT_FALSE(m_ini.IniSectionExists(kUser, section)) << CString(section).ToUtf8();
  // A refreshed user file is reported exactly once in the list of shadowed files; the refresh of
  // the global file in the next test must leave that list empty.
  ASSERT_EQ(m_install.app.shadowedIniFiles.size(), 1u);
  EXPECT_EQ(m_install.app.shadowedIniFiles[0], kUser);
}

TEST_F(IniFileHandlingTest, GlobalDefaultFileRefreshKeepsGlobalSectionsAndTakesNewIcons) {
  m_install.WriteAnsi(kTemplate, kTemplateText);
  // Index 69 is still within the range where icon keys are overridden, so the template's new.ico
  // wins. The delay has no such rule and keeps its old 5 against the template's 1, and unlike in a
  // user's file both sections stay.
  m_install.WriteUtf16(kGlobal, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=69\r\n[SKYLICONS]\r\nFilter.ico=old.ico\r\n"
                                "[MISC]\r\nStartupDisplayDelay=5\r\n");
  BOOL ok = FALSE;
  ASSERT_TRUE(Copy(ok, CString()));
  EXPECT_EQ(Value(kGlobal, u"SKYLICONS", u"Filter.ico"), CString(u"new.ico"));
  EXPECT_EQ(Value(kGlobal, u"MISC", u"StartupDisplayDelay"), CString(u"5"));
  EXPECT_TRUE(m_install.app.shadowedIniFiles.empty());
}

TEST_F(IniFileHandlingTest, OverridingRules) {
  // The index is that of the old file. An overriding key takes the template's value in a refresh;
  // the old value of other keys is carried over.
  struct Case {
    int index;
    bool loggedIn;
    const char16_t* section;
    const char16_t* key;
    bool overriding;
  };
  // Manual keys are overridden up to index 42. Icon rules apply while logged out, with limits by
  // key: any icon at 69 but not at 70, ResetFilter.ico still at 89, Norvik.ico at 106 but not at
  // 107. RemDlgPlace works the other way round, at 78 and not at 77, and needs a login. The last
  // row shows that the section name must match in case.
  const Case cases[] = {
      {42, true, u"MANUAL", u"ManualPath", true},        {43, false, u"MANUAL", u"ManualPath", false},
      {69, false, u"SKYLICONS", u"Any.ico", true},       {69, true, u"SKYLICONS", u"Any.ico", false},
      {70, false, u"SKYLICONS", u"Any.ico", false},      {89, false, u"SKYLICONS", u"ResetFilter.ico", true},
      {103, false, u"SKYLICONS", u"Calendar.ico", true}, {106, false, u"SKYLICONS", u"Norvik.ico", true},
      {107, false, u"SKYLICONS", u"Norvik.ico", false},  {78, true, u"CUSTOMSEARCHDLG", u"RemDlgPlace", true},
      {77, true, u"CUSTOMSEARCHDLG", u"RemDlgPlace", false}, {78, false, u"CUSTOMSEARCHDLG", u"RemDlgPlace", false},
      {42, true, u"manual", u"ManualPath", false},
  };
  for (const Case& c : cases) {
    c.loggedIn ? LogIn() : m_install.app.LogOut();
    EXPECT_EQ(Handling().Overriding(c.section, c.key, c.index), c.overriding ? TRUE : FALSE)
        << c.index << " " << CString(c.section).ToUtf8() << " " << CString(c.key).ToUtf8();
  }
}

// Walks through the ways a refresh can fail, in one installation and with the same old file. After
// each failure the file must be back with its exact text; the last step removes the obstacles and
// shows that the refresh then works and still carries the user's value.
TEST_F(IniFileHandlingTest, PreviousFileSurvivesEveryFailure) {
  const QString old = "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=100\r\n[OWN]\r\nk=precious\r\n";
  LogIn();
  BOOL ok = FALSE;

  // Template missing after the file was moved aside: the file comes back, ok stays set.
  m_install.WriteUtf16(kUser, old);
  // The call returns FALSE although ok is TRUE. ok started as FALSE, so the call itself set it: a
  // missing template is not counted as a failed copy.
  EXPECT_FALSE(Copy(ok, kUserFolder));
  EXPECT_TRUE(ok);
  EXPECT_EQ(m_install.ReadText(kUser), old);

  // A template that cannot be opened: the file comes back and the failure is reported.
  m_install.MakeFolder(kTemplate);
  EXPECT_FALSE(Copy(ok, kUserFolder));
  EXPECT_FALSE(ok) << "a template that could not be opened is a failure, not success";
  EXPECT_EQ(m_install.ReadText(kUser), old);
  EXPECT_FALSE(m_install.Exists(kTemp));
  QDir(m_install.Native(kTemplate)).removeRecursively();
  m_install.WriteAnsi(kTemplate, kTemplateText);

  // A leftover temporary file that cannot be removed: the file is not moved aside at all.
  m_install.MakeFolder(kTemp + u"\\blocker");
  EXPECT_FALSE(Copy(ok, kUserFolder));
  EXPECT_FALSE(ok);
  EXPECT_EQ(m_install.ReadText(kUser), old);
  QDir(m_install.Native(kTemp)).removeRecursively();

  // Writes blocked: nothing is touched.
  m_ini.SetWritesBlocked(TRUE);
  EXPECT_FALSE(Copy(ok, kUserFolder));
  EXPECT_EQ(m_install.ReadText(kUser), old);
  m_ini.SetWritesBlocked(FALSE);

  // A leftover temporary file that can be removed is, and the refresh carries the value over.
  m_install.WriteUtf16(kTemp, "[LEFT]\r\nover=1\r\n");
  EXPECT_TRUE(Copy(ok, kUserFolder));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Value(kUser, u"OWN", u"k"), CString(u"precious"));
  // The content of the leftover file must not slip into the new one; the carry-over has to read
  // the file just moved aside, not what lay there before.
  EXPECT_EQ(Value(kUser, u"LEFT", u"over"), "");
  EXPECT_EQ(Value(kUser, u"INI_INDEX", u"CorvaneIniFileRunningIndex"), CString(u"114"));
  EXPECT_FALSE(m_install.Exists(kTemp));
}

// With no old file there is nothing to compare or carry, so the user simply gets the template's
// values.
TEST_F(IniFileHandlingTest, NewFileFromTemplate) {
  m_install.WriteAnsi(kTemplate, kTemplateText);
  LogIn();
  BOOL ok = FALSE;
  EXPECT_TRUE(Copy(ok, kUserFolder));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Value(kUser, u"GENERAL", u"Colour"), CString(u"blue"));
}

// Write rights cannot be taken away from the superuser: run as root, the test runs itself as another user.
TEST_F(IniFileHandlingTest, MissingRightsToRefresh) {
  if (testenv::RanAsOtherUserWhenRoot()) return;
  m_install.WriteAnsi(kTemplate, kTemplateText);
  LogIn();
  BOOL ok = FALSE;
  ASSERT_TRUE(Copy(ok, kUserFolder));
  // Index 100 is below the template's 114, so a refresh is due and the read-only right set next is
  // the one thing that stops it. Without this line the file would be current and the rights would
  // not matter.
  m_ini.WriteIniString(u"INI_INDEX", u"CorvaneIniFileRunningIndex", u"100", kUser);
  QFile::setPermissions(m_install.Native(kUser), QFileDevice::ReadOwner);
  EXPECT_FALSE(Copy(ok, kUserFolder));
  EXPECT_FALSE(ok);
  EXPECT_EQ(m_messages.size(), 1u) << "message 291";
  QFile::setPermissions(m_install.Native(kUser), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// ---------------------------------------------------------------- look-up and values

TEST_F(IniFileHandlingTest, LookUpOrderAndLimits) {
  // The three files give the key own a different value each, so the answer names the level it came
  // from. The other keys test which values count as absent: NONE and an empty text do, an overlong
  // one does not.
  m_install.WriteUtf16(kUser, "[S]\r\nnone=NONE\r\nempty=\r\nlong=" + QString(1500, 'x') + "\r\nown=u\r\n");
  m_install.WriteUtf16(kApp, "[S]\r\nnone=a\r\nempty=a\r\nlong=a\r\nown=a\r\n");
  m_install.WriteUtf16(kGlobal, "[S]\r\nnone=g\r\nglobal=g\r\nown=g\r\n");
  // The three flags admit the user, application and global level. While nobody is logged in the
  // first two give nothing even if admitted, so without the global level the answer is empty.
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"own", TRUE, TRUE, FALSE), "") << "logged out";
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"own", TRUE, TRUE, TRUE), CString(u"g"));
  LogIn();
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"own", TRUE, TRUE, TRUE), CString(u"u"));
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"none", TRUE, TRUE, TRUE), CString(u"a"));
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"empty", TRUE, TRUE, TRUE), CString(u"a"));
  // The application file has a value for this key, but the 1500 characters at user level end the
  // search with an empty answer instead of passing on to it.
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"long", TRUE, TRUE, TRUE), "") << "too long ends the search";
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"s", u"GLOBAL", TRUE, TRUE, TRUE), CString(u"g"));
  EXPECT_EQ(Handling().GetIniValueUserAplGlobal(u"S", u"none", FALSE, FALSE, TRUE), CString(u"g"));
}

// Checks how raw texts become numbers: what counts as unset, what is limited and what passes
// through unchanged. Each row writes one value at user level and calls one getter.
TEST_F(IniFileHandlingTest, ValueRules) {
  LogIn();
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // at user level
    std::function<int(CIniFileHandling&)> get;
    int expected;
  };
  // A count of 0 becomes -1 but -3 stays. A notify time of 90 is cut to 60, while -5 passes, so
  // there is no lower limit. A blink period of 50 falls back to 1000 and 100 is accepted; the text
  // 0000000200 also falls back, although its number would be in range. For the update rate, a
  // leading blank and the trailing ms are ignored.
  const Case cases[] = {
      {"ALARMROW", "AlarmCount", "0", [](CIniFileHandling& h) { return h.GetAlarmRowAlarmCountIniVal(); }, -1},
      {"ALARMROW", "AlarmCount", "-3", [](CIniFileHandling& h) { return h.GetAlarmRowAlarmCountIniVal(); }, -3},
      {"LOGOUT", "AutoLogoutNotifyTimeSecs", "90", [](CIniFileHandling& h) { return h.GetAutoLogoutNotifyTimeSecsIniVal(); }, 60},
      {"LOGOUT", "AutoLogoutNotifyTimeSecs", "-5", [](CIniFileHandling& h) { return h.GetAutoLogoutNotifyTimeSecsIniVal(); }, -5},
      {"FILEVIEW", "BlinkPeriod", "50", [](CIniFileHandling& h) { return h.GetDVPlayerBlinkPeriodInMilliSecondsIniVal(); }, 1000},
      {"FILEVIEW", "BlinkPeriod", "100", [](CIniFileHandling& h) { return h.GetDVPlayerBlinkPeriodInMilliSecondsIniVal(); }, 100},
      {"FILEVIEW", "BlinkPeriod", "0000000200", [](CIniFileHandling& h) { return h.GetDVPlayerBlinkPeriodInMilliSecondsIniVal(); }, 1000},
      {"FILEVIEW", "UpdateRate", " 250ms", [](CIniFileHandling& h) { return h.GetDVPlayerUpdateRateInMilliSecondsIniVal(); }, 250},
      {"LOGOUT", "EnableNotify", "0", [](CIniFileHandling& h) { int e, t[5]; h.GetTheLogoutNotifyAppTimesIniVals(e, t); return e; }, 0},
      {"LOGOUT", "EnableNotify", "no", [](CIniFileHandling& h) { int e, t[5]; h.GetTheLogoutNotifyAppTimesIniVals(e, t); return e; }, 1},
      {"LOGOUT", "3RDNotify", "-7", [](CIniFileHandling& h) { int e, t[5]; h.GetTheLogoutNotifyAppTimesIniVals(e, t); return t[2]; }, -7},
      {"CUSTOMSEARCHDLG", "ResAutoZoom", "yes", [](CIniFileHandling& h) { int v[7]; h.GetSearchPGDlgIniVals(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); return v[6]; }, 0},
      {"CUSTOMSEARCHDLG", "ResAutoZoom", "1", [](CIniFileHandling& h) { int v[7]; h.GetSearchPGDlgIniVals(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); return v[6]; }, 1},
      {"CUSTOMSEARCHDLG", "ResWithCoords", "0", [](CIniFileHandling& h) { int v[7]; h.GetSearchPGDlgIniVals(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); return v[2]; }, 0},
      {"BUSBARCOLORING", "EnableBusbarColoring", "5", [](CIniFileHandling& h) { return h.GetEnableBusbarColoring(); }, 1},
      {"BUSBARCOLORING", "EnableBusbarColoring", "0", [](CIniFileHandling& h) { return h.GetEnableBusbarColoring(); }, 0},
      {"COMMSCHECK", "WaitTimeForCommunicationChecking", "0", [](CIniFileHandling& h) { return h.GetCommsCheckTimeInMilliSecondsIniVal(); }, 7000},
      {"LOGIN", "NewWindowLogin", "true", [](CIniFileHandling& h) { return h.GetNewWindowLoginIniVal(); }, 0},
      {"MESSAGES", "NTGenerationMsg", "0", [](CIniFileHandling& h) { return h.GetAskNtIntegration(); }, 0},
  };
  for (const Case& c : cases) {
    // The whole file is replaced for each row, so no value of an earlier row can answer for a
    // later one.
    m_install.WriteUtf16(kUser, QString("[%1]\r\n%2=%3\r\n").arg(c.section, c.key, c.value));
    EXPECT_EQ(c.get(Handling()), c.expected) << c.section << "/" << c.key << "=" << c.value;
  }
  m_install.app.LogOut();
  m_install.WriteUtf16(kGlobal, "[COMMSCHECK]\r\nWaitTimeForCommunicationChecking=5\r\n[BUSBARCOLORING]\r\nEnableBusbarColoring=0\r\n");
  // Logged out, both getters return their defaults although the global file holds other values;
  // neither may fall back to that level.
  EXPECT_EQ(Handling().GetCommsCheckTimeInMilliSecondsIniVal(), 7000) << "user level only";
  EXPECT_EQ(Handling().GetEnableBusbarColoring(), 1);
}

// Settings read at fixed levels: a value at a level the setting does not read is left alone, the first level
// it reads that holds a value answers.
TEST_F(IniFileHandlingTest, SettingsAnswerFromTheirOwnLevels) {
  LogIn();
  // The cursor getter fills four numbers at once. This helper makes a getter for one of them, in
  // the order click x, click y, move x, move y, so that the rows can treat it like the others.
  const auto cursor = [](int which) {
    return [which](CIniFileHandling& h) {
      int v[4] = {0, 0, 0, 0};
      h.GetCursorAdaptIniVals(v[0], v[1], v[2], v[3]);
      return v[which];
    };
  };
  // Up to three levels are filled for one key. A value at a level the setting does not read works
  // as a trap: if the level were consulted, the result would differ from the expected default.
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* user;    // null: no value at that level
    const char* app;
    const char* global;
    std::function<int(CIniFileHandling&)> get;
    int expected;
  };
  // The context menu, time-out, start delay and logo ask the application file, then the global
  // one, and skip the user's. The cursor numbers ask all three. With 3, 4 and 6 stored for click y
  // the user's 3 wins; with no value at all it would be a default such as 25 or 5.
  const Case cases[] = {
      {"context menu: default", "CONTROL", "UseContextMenu", nullptr, nullptr, nullptr,
       [](CIniFileHandling& h) { return h.GetControlDlgContextMenu(); }, 0},
      {"context menu: the user level is not read", "CONTROL", "UseContextMenu", "1", nullptr, nullptr,
       [](CIniFileHandling& h) { return h.GetControlDlgContextMenu(); }, 0},
      {"context menu: global", "CONTROL", "UseContextMenu", nullptr, nullptr, "1",
       [](CIniFileHandling& h) { return h.GetControlDlgContextMenu(); }, 1},
      {"context menu: application before global", "CONTROL", "UseContextMenu", nullptr, "0", "1",
       [](CIniFileHandling& h) { return h.GetControlDlgContextMenu(); }, 0},
      {"dialog time-out: default", "CONTROL", "DlgTimeOut", "5", nullptr, nullptr,
       [](CIniFileHandling& h) { return h.GetControlDlgTimeOut(); }, 100},
      {"dialog time-out: application", "CONTROL", "DlgTimeOut", nullptr, "250", "300",
       [](CIniFileHandling& h) { return h.GetControlDlgTimeOut(); }, 250},
      {"dialog time-out: global", "CONTROL", "DlgTimeOut", nullptr, nullptr, "300",
       [](CIniFileHandling& h) { return h.GetControlDlgTimeOut(); }, 300},
      {"start delay: default", "MISC", "StartupDisplayDelay", "1", nullptr, nullptr,
       [](CIniFileHandling& h) { return h.GetStartupDisplayDelay(); }, 2000},
      {"start delay: application", "MISC", "StartupDisplayDelay", nullptr, "500", "700",
       [](CIniFileHandling& h) { return h.GetStartupDisplayDelay(); }, 500},
      {"start delay: global", "MISC", "StartupDisplayDelay", nullptr, nullptr, "700",
       [](CIniFileHandling& h) { return h.GetStartupDisplayDelay(); }, 700},
      {"logo: default", "LOGO", "NorvikLogo", "0", nullptr, nullptr,
       [](CIniFileHandling& h) { return h.GetUseNorvikLogo(); }, 1},
      {"logo: switched off globally", "LOGO", "NorvikLogo", nullptr, nullptr, "0",
       [](CIniFileHandling& h) { return h.GetUseNorvikLogo(); }, 0},
      {"logo: application before global", "LOGO", "NorvikLogo", nullptr, "1", "0",
       [](CIniFileHandling& h) { return h.GetUseNorvikLogo(); }, 1},
      {"logo: any text but 0 keeps it", "LOGO", "NorvikLogo", nullptr, "off", nullptr,
       [](CIniFileHandling& h) { return h.GetUseNorvikLogo(); }, 1},
      {"cursor click x: default", "CURSORADAPT", "CursorClickDeltaX", nullptr, nullptr, nullptr, cursor(0), 25},
      {"cursor click y: user", "CURSORADAPT", "CursorClickDeltaY", "3", "4", "6", cursor(1), 3},
      {"cursor move x: application", "CURSORADAPT", "CursorMoveDeltaX", nullptr, "4", "6", cursor(2), 4},
      {"cursor move y: global", "CURSORADAPT", "CursorMoveDeltaY", nullptr, nullptr, "6", cursor(3), 6},
      {"cursor move y: default", "CURSORADAPT", "CursorMoveDeltaY", nullptr, nullptr, nullptr, cursor(3), 5},
  };
  for (const Case& c : cases) {
    // A null value still writes the file, but empty, so that nothing from the previous row
    // survives at that level.
    const auto put = [&](const CString& file, const char* value) {
      m_install.WriteUtf16(file, value ? QString("[%1]\r\n%2=%3\r\n").arg(c.section, c.key, value) : QString());
    };
    put(kUser, c.user);
    put(kApp, c.app);
    put(kGlobal, c.global);
    EXPECT_EQ(c.get(Handling()), c.expected) << c.what;
  }
}

TEST_F(IniFileHandlingTest, MenuStyleWindowPlacementAndTheUpgradeNotice) {
  const CString config(u"C:\\kn\\apl\\APL1\\MENUS\\config.ini");
  EXPECT_FALSE(Handling().GetMenuStructureStyleFromIniFile()) << "nobody logged in";
  LogIn();
  struct Style {
    const char* text;  // null: no configuration file
    int style;
  };
  // The text 23 gives style 2 and 3 gives 3. A missing file and the text NONE both give 1, and the
  // call still reports TRUE; it fails only in the check above, where nobody is logged in.
  for (const Style& c : {Style{"23", 2}, Style{nullptr, 1}, Style{"NONE", 1}, Style{"3", 3}}) {
    // An impossible style is set first, so that the expected 1 must come from the call and cannot
    // be left over from an earlier round.
    m_owner.m_iMenuStructureStyle = -1;
    if (c.text) {
      m_install.WriteUtf16(config, QString("[FileSystemMenu]\r\nStyle=%1\r\n").arg(c.text));
    } else {
      QFile::remove(m_install.Native(config));
    }
    EXPECT_TRUE(Handling().GetMenuStructureStyleFromIniFile()) << (c.text ? c.text : "no file");
    EXPECT_EQ(m_owner.m_iMenuStructureStyle, c.style) << (c.text ? c.text : "no file");
  }

  // The top coordinate is NONE for the user and 20 for the application, and ShowCmd exists in this
  // section only for the application. Both must read as empty, which shows that the placement
  // comes from the user's file alone.
  m_install.WriteUtf16(kUser, "[WINDOW_POSITION]\r\nBottomCoord=700\r\nLeftCoord=10\r\nRightCoord=900\r\n"
                              "TopCoord=NONE\r\n[SESSION__night]\r\nShowCmd=3\r\n");
  m_install.WriteUtf16(kApp, "[WINDOW_POSITION]\r\nTopCoord=20\r\nShowCmd=1\r\n");
  CString bottom, left, right, top, show;
  Handling().GetWindowPlacementIniVals(u"WINDOW_POSITION", bottom, left, right, top, show);
  EXPECT_EQ(bottom, CString(u"700"));
  EXPECT_EQ(left, CString(u"10"));
  EXPECT_EQ(right, CString(u"900"));
  EXPECT_EQ(top, "") << "NONE reads as empty; the application file is not asked";
  EXPECT_EQ(show, "");
  // The same variables are passed again on purpose: bottom still holds 700 and has to be emptied,
  // because the second section has no such key.
  Handling().GetWindowPlacementIniVals(u"SESSION__night", bottom, left, right, top, show);
  EXPECT_EQ(show, CString(u"3"));
  EXPECT_EQ(bottom, "");

  EXPECT_EQ(Handling().GetAskNtIntegration(), 1);
  // The sense is inverted: disabling with TRUE stores 0, and the getter then answers 0, do not
  // ask. Without a stored value the answer is 1.
  EXPECT_TRUE(Handling().SetAskNtIntegrationDisabled(TRUE));
  EXPECT_EQ(Value(kUser, u"MESSAGES", u"NTGenerationMsg"), CString(u"0"));
  EXPECT_EQ(Handling().GetAskNtIntegration(), 0);
  m_ini.SetWritesBlocked(TRUE);
  EXPECT_FALSE(Handling().SetAskNtIntegrationDisabled(FALSE)) << "the write's result";
  m_ini.SetWritesBlocked(FALSE);
}

TEST_F(IniFileHandlingTest, ShortcutLetterOffsetsAndDateFormat) {
  LogIn();
  // 75, 76 and 77 are the character codes of K, L and M. A CTRL+ prefix is skipped in any case and
  // a small letter counts as its capital; of KL the first letter is taken. CTRL+C and AB do not
  // give their own letters but 76.
  for (const auto& c : std::vector<std::pair<const char*, int>>{{"CTRL+K", 75}, {"K", 75}, {"CTRL+C", 76}, {"KL", 75}, {"ctrl+m", 77}, {"AB", 76}}) {
    m_install.WriteUtf16(kGlobal, QString("[SHORTCUTS]\r\nLoginDlg=%1\r\n").arg(c.first));
    EXPECT_EQ(Handling().GetLoginDlgShortcutIniVal(), c.second) << c.first;
  }
  // The control offsets end up as 10 and 7: y is the application's 7, while x is 10 although the
  // global file holds 1. The second tool does take its numbers from the global file, and there 0
  // and -4 are valid values.
  m_install.WriteUtf16(kApp, "[CONTROL]\r\nyCoordOffset=7\r\n");
  m_install.WriteUtf16(kGlobal, "[CONTROL]\r\nxCoordOffset=1\r\nyCoordOffset=2\r\n[VKEPL]\r\nxCoordOffset=0\r\nyCoordOffset=-4\r\n");
  int x = 0, y = 0;
  Handling().GetControlDlgOffsetIniVal(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 7);
  Handling().GetVKEPLToolOffsetIniVal(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -4);

  // One unknown conversion, %Q, makes the whole format unusable, so the result is empty rather
  // than a shortened format.
  m_install.WriteUtf16(kUser, "[DAYFORMAT]\r\nFreeDateTimeField=%d.%m.%Y %Q\r\n");
  EXPECT_EQ(Handling().GetStatusbarFreeTextFieldIniVal(), "");
  m_install.WriteUtf16(kUser, "[DAYFORMAT]\r\nFreeDateTimeField=%d.%m.%Y %H:%M\r\n");
  EXPECT_EQ(Handling().GetStatusbarFreeTextFieldIniVal(), CString(u"%d.%m.%Y %H:%M"));

  // The format in the file is valid here, but the login manager's answer also counts. On E_FAIL
  // the read pass itself still succeeds and just leaves the configured format empty; on S_OK the
  // same text is taken over.
  m_install.app.timeFormatResult = E_FAIL;
  CString start;
  EXPECT_TRUE(Handling().MakeINIFileHandling(start, kUserFolder));
  EXPECT_EQ(m_owner.m_sConfiguredDayFormat, "") << "refused by the login manager";
  m_install.app.timeFormatResult = S_OK;
  EXPECT_TRUE(Handling().MakeINIFileHandling(start, kUserFolder));
  EXPECT_EQ(m_owner.m_sConfiguredDayFormat, CString(u"%d.%m.%Y %H:%M"));
}

TEST_F(IniFileHandlingTest, ReadPassWithoutFileGivesDefaults) {
  // Both members get values that differ from the defaults, so the checks prove that the read pass
  // resets them even though it returns FALSE for the missing file. For the menu bar that covers
  // the value and the mark that it was found.
  m_owner.m_iAlarmRowAlarmCount = 99;
  m_owner.m_GMenuBar = {0, TRUE};
  CString start(u"x");
  EXPECT_FALSE(Handling().MakeINIFileHandling(start, kUserFolder));
  EXPECT_EQ(m_owner.m_iAlarmRowAlarmCount, -1);
  EXPECT_EQ(m_owner.m_GMenuBar.value, 1);
  EXPECT_FALSE(m_owner.m_GMenuBar.found);
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), CString(u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\startup.v"));
}

TEST_F(IniFileHandlingTest, TemplateIndexMismatchIsReported) {
  // The three lines a, b and c take the place of the header that a copy drops. The index 113 is
  // kept as the owner's default index, and the mismatch shows up as one message.
  m_install.WriteAnsi(kTemplate, "a\r\nb\r\nc\r\n[INI_INDEX]\r\nCorvaneIniFileRunningIndex=113\r\n");
  m_install.WriteUtf16(kGlobal, "[A]\r\n");
  CString start;
  Handling().MakeINIFileHandling(start, CString());
  EXPECT_EQ(m_owner.m_iDefaultIniFileRunningIndex, 113);
  EXPECT_EQ(m_messages.size(), 1u);
}

// ---------------------------------------------------------------- view appearance

TEST_F(IniFileHandlingTest, ViewAppearanceReadAndWriteBack) {
  LogIn();
  // The layout name is appended to the section name, so Night reads and writes SKYLUINight, while
  // plain SKYLUI belongs to another layout and must stay as it is.
  m_install.app.layoutName = u"Night";
  // GStatusBar is missing on purpose: it gets the default 1 and is marked as not found, whereas
  // the stored 0 of GMenuBar is marked as found. The text yes is not a number and reads as 0.
  m_install.WriteUtf16(kUser, "[SKYLUI]\r\nGMenuBar=0\r\n[SKYLUINight]\r\nGMenuBar=0\r\nTView=2\r\nHideObjectNotFoundOnLocate=yes\r\n");
  Handling().GetViewAppearanceIniVals();
  EXPECT_EQ(m_owner.m_GMenuBar.value, 0);
  EXPECT_TRUE(m_owner.m_GMenuBar.found);
  EXPECT_EQ(m_owner.m_GStatusBar.value, 1);
  EXPECT_FALSE(m_owner.m_GStatusBar.found);
  EXPECT_EQ(m_owner.m_TView.value, 2);
  EXPECT_EQ(Handling().GetHideObjectNotFoundOnLocateIniVal(), 0);

  // A write saves the three bar keys for any view plus those that belong to the current view kind.
  // The mode matters for trends and reports, the alarm template for alarm lists; -1 stands for no
  // template.
  struct Case {
    int viewKind, alarmTemplate, mode;
    std::vector<const char16_t*> keys;  // besides the three bar keys
  };
  // For view kind 1, template 1001 leads to the ALT2 keys, while template 5 has none. For view
  // kind 4, mode 1 saves TView alone and mode 0 the hairline as well. Kind 9 has no keys of its
  // own.
  const Case cases[] = {
      {0, -1, 0, {u"GScrollBars", u"PDZoomPanSelect"}},
      {1, 1001, 0, {u"ALT2ShowInfoFields", u"ALT2ShowHeaders"}},
      {1, 5, 0, {}},
      {4, -1, 1, {u"TView"}},
      {4, -1, 0, {u"TView", u"TGShowHairline"}},
      {5, -1, 0, {u"MRView", u"MRGShowHairline", u"MRGLoadDC"}},
      {6, -1, 0, {u"UALShowInfoFields", u"UALShowHeaders"}},
      {9, -1, 0, {}},
  };
  for (const Case& c : cases) {
    // The section is deleted before each write, so the key list read afterwards shows exactly what
    // this one call stored, in the order of writing.
    m_ini.DeleteIniSection(kUser, u"SKYLUINight");
    m_install.app.m_viewKind = c.viewKind;
    m_install.app.m_alarmListTemplate = c.alarmTemplate;
    m_install.app.m_trendMode = c.mode;
    m_install.app.m_reportMode = c.mode;
    EXPECT_TRUE(Handling().SetViewAppearanceIniVals());
    std::vector<CString> keys;
    LPTSTR list = m_ini.GetIniSectionKeys(kUser, u"SKYLUINight");
    for (LPCTSTR p = list; p && *p; p += std::char_traits<char16_t>::length(p) + 1) keys.emplace_back(p);
    // The list was handed over by GetIniSectionKeys and has to be released here with delete[]; a
    // null list is harmless for both the loop and the delete.
    delete[] list;
    std::vector<CString> expected = {u"GLockToolbars", u"GMenuBar", u"GStatusBar"};
    for (const char16_t* k : c.keys) expected.emplace_back(k);
    EXPECT_EQ(keys, expected) << "view kind " << c.viewKind;
  }
  m_install.app.m_viewKind = 4;
  Handling().SetViewAppearanceIniVals();
  EXPECT_EQ(Value(kUser, u"SKYLUINight", u"TView"), CString(u"2")) << "read as 2, written back as 2";
  m_owner.m_TView.value = 1;
  // MRView is changed while the view kind is still 4, so the next write saves TView and not this
  // number. It reaches the file only after the kind is set to 5 below.
  m_owner.m_MRView.value = 7;
  Handling().SetViewAppearanceIniVals();
  EXPECT_EQ(Value(kUser, u"SKYLUINight", u"TView"), CString(u"1"));
  m_install.app.m_viewKind = 5;
  Handling().SetViewAppearanceIniVals();
  EXPECT_EQ(Value(kUser, u"SKYLUINight", u"MRView"), CString(u"7")) << "every number comes back as read";
  EXPECT_EQ(Value(kUser, u"SKYLUI", u"GMenuBar"), CString(u"0")) << "other layouts untouched";
}

// ---------------------------------------------------------------- start display

TEST_F(IniFileHandlingTest, StartDisplay) {
  const CString views(u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\");
  // Only this display file is created. A configured name without a file, and the list name
  // EVENTLIST, must both lead to startup.v, so the default is always a full path to a display.
  m_install.Write(views + u"Overview.v", "");
  m_install.WriteUtf16(kGlobal, "[STARTUP]\r\nStartupPicture=Overview.v\r\n");
  EXPECT_EQ(Handling().SetDefaultStartingPictureName(), views + u"Overview.v");
  m_install.WriteUtf16(kGlobal, "[STARTUP]\r\nStartupPicture=Missing.v\r\n");
  EXPECT_EQ(Handling().SetDefaultStartingPictureName(), views + u"startup.v");
  m_install.WriteUtf16(kGlobal, "[STARTUP]\r\nStartupPicture=EVENTLIST\r\n");
  EXPECT_EQ(Handling().SetDefaultStartingPictureName(), views + u"startup.v");

  // This setter, unlike the default above, does not ask whether the file exists. Logged out, a
  // plain name goes to the program's views folder; an empty name keeps the path set before.
  Handling().SetStartingPictureFromIniFile(u"Bay.v");
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), views + u"Bay.v");
  Handling().SetStartingPictureFromIniFile(u"");
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), views + u"Bay.v");
  LogIn();
  // After the login the same kind of name is placed in the application's own PICT folder instead.
  Handling().SetStartingPictureFromIniFile(u"Nowhere.v");
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), CString(u"C:\\kn\\apl\\APL1\\PICT\\Nowhere.v"));
  // A name that starts with a backslash already carries its folder, so it only gets the drive in
  // front. With m_bUseStartingPicture off, the next call changes nothing.
  Handling().SetStartingPictureFromIniFile(u"\\kn\\x\\Y.v");
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), CString(u"C:\\kn\\x\\Y.v"));
  m_owner.m_bUseStartingPicture = FALSE;
  Handling().SetStartingPictureFromIniFile(u"Other.v");
  EXPECT_EQ(Handling().GetStartingPictureFullPathOfCorvane(), CString(u"C:\\kn\\x\\Y.v"));
}

TEST_F(IniFileHandlingTest, ListViewNames) {
  struct Case {
    const char16_t* name;
    bool recognised;
    int viewKind, alarmTemplate, trendMode;
  };
  // Blanks around the name and its case do not matter for the lists: " alarmlist_temp2 " gives
  // template 1001. TEMP12 gives 1000, not a number counted on from 2. The custom lists are
  // stricter, since CUSTOM_3 is recognised and custom_3 is not. A display name such as Main.v is
  // no list.
  const Case cases[] = {
      {u"EVENTLIST", true, 2, -1, 0},          {u" alarmlist_temp2 ", true, 1, 1001, 0},
      {u"ALARMLIST_TEMP12", true, 1, 1000, 0}, {u"TRENDS_TABULAR", true, 4, -1, 1},
      {u"SIGNALLIST", true, 7, -1, 0},         {u"CUSTOM_3", true, 10, -1, 0},
      {u"custom_3", false, 99, -1, 0},         {u"Main.v", false, 99, -1, 0},
  };
  for (const Case& c : cases) {
    // 99 and -1 mark the requests as untouched, so an unrecognised name can be shown to leave them
    // alone.
    m_install.app.m_requestedViewKind = 99;
    m_install.app.m_requestedAlarmListTemplate = -1;
    m_install.app.m_requestedTrendMode = 0;
    BOOL recognised = FALSE;
    Handling().GetCurrentViewFromIni(c.name, recognised);
    EXPECT_EQ(recognised, c.recognised ? TRUE : FALSE) << CString(c.name).ToUtf8();
    EXPECT_EQ(m_install.app.m_requestedViewKind, c.viewKind) << CString(c.name).ToUtf8();
    EXPECT_EQ(m_install.app.m_requestedAlarmListTemplate, c.alarmTemplate) << CString(c.name).ToUtf8();
    EXPECT_EQ(m_install.app.m_requestedTrendMode, c.trendMode) << CString(c.name).ToUtf8();
  }
}

// ---------------------------------------------------------------- history

TEST_F(IniFileHandlingTest, HistoryShifts) {
  // The list has four slots, H0 to H3, newest first. A row gives the slots before, the display
  // visited, and the slots afterwards.
  struct Case {
    std::vector<const char*> before;
    const char* visit;
    std::vector<const char*> after;
  };
  // Visiting C in A, B, C, D moves A and B down one slot and D stays. Visiting the unknown E
  // pushes D out. An empty slot absorbs the shift, so in A, empty, C, D nothing is lost. A visit
  // to the first entry changes nothing, and a path counts as the same with or without its C:
  // drive.
  const Case cases[] = {
      {{"A", "B", "C", "D"}, "C", {"C", "A", "B", "D"}},
      {{"A", "B", "C", "D"}, "E", {"E", "A", "B", "C"}},
      {{"A", "", "C", "D"}, "E", {"E", "A", "C", "D"}},  // the empty slot closes up: nothing lost or doubled
      {{"A", "", "C", "D"}, "C", {"C", "A", "D", ""}},
      {{"A", "B", "C", "D"}, "A", {"A", "B", "C", "D"}},
      // A display that stands twice: the shift stops at its first place, the later copy stays.
      {{"A", "C", "B", "C"}, "C", {"C", "A", "B", "C"}},
      {{"C", "A", "C", "B"}, "C", {"C", "A", "C", "B"}},
      {{"", "", "", ""}, "E", {"E", "", "", ""}},
      {{"\\x\\A.v", "B", "", ""}, "C:\\x\\A.v", {"\\x\\A.v", "B", "", ""}},
  };
  const CString file(u"C:\\kn\\temp\\history.ini");
  for (const Case& c : cases) {
    QString text = "[HISTORYNAV]\r\n";
    for (size_t i = 0; i < c.before.size(); ++i) text += QString("H%1=%2\r\n").arg(i).arg(c.before[i]);
    m_install.WriteUtf16(file, text);
    // The counter runs on across all files and rows, so its value is taken before the call and the
    // difference is checked.
    const long long writes = platform::profile::IniFileStore::WriteCount();
    EXPECT_TRUE(Handling().UpdateHistoryNavItemsIniVals(CString(c.visit), file)) << c.visit;
    // The shift and the entry in one replacement of the file, none when the list stays as it was.
    const bool changed = std::vector<std::string>(c.before.begin(), c.before.end()) !=
                         std::vector<std::string>(c.after.begin(), c.after.end());
    // The comparison behind changed turns both lists into std::string first; as const char* they
    // would be compared by address and not by text.
    EXPECT_EQ(platform::profile::IniFileStore::WriteCount() - writes, changed ? 1 : 0) << c.visit;
    std::vector<CString> keys, values;
    Handling().GetHistoryNavFileNamesIniVals(keys, values, file);
    std::vector<CString> expected;
    for (const char* v : c.after) expected.emplace_back(v);
    EXPECT_EQ(values, expected) << c.visit;
  }
  // Without a history section there are no slots to shift. The call reports FALSE and must not
  // create the section or touch the file.
  m_install.WriteUtf16(file, "[OTHER]\r\nk=v\r\n");
  EXPECT_FALSE(Handling().UpdateHistoryNavItemsIniVals(u"A", file));
  EXPECT_EQ(m_install.ReadText(file), QString("[OTHER]\r\nk=v\r\n"));
}

// ---------------------------------------------------------------- updates and synchronisation

TEST_F(IniFileHandlingTest, UpdateFileIsMergedOnce) {
  LogIn();
  m_install.WriteUtf16(kUser, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n[S]\r\nk=old\r\nsame=1\r\n");
  // The update carries an index and differs in one value. After the merge k is new, the update
  // file is gone from its place, and exactly one renamed copy lies in the temp folder.
  m_install.WriteUtf16(kUpdate, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n[S]\r\nk=new\r\nsame=1\r\n");
  EXPECT_TRUE(Handling().DoUpdIniFileFullPathFileNameIssuesUser(kUser, TRUE));
  EXPECT_EQ(Value(kUser, u"S", u"k"), CString(u"new"));
  EXPECT_FALSE(m_install.Exists(kUpdate));
  EXPECT_EQ(QDir(m_install.Native(u"C:\\kn\\temp")).entryList({"Corvane_Upd_Updated_*.ini"}).size(), 1);
  EXPECT_EQ(m_install.app.shadowedIniFiles, std::vector<CString>{kUser});
  // Fails because the first merge moved the update file away, so the same update cannot be applied
  // to a second target.
  EXPECT_FALSE(Handling().DoUpdIniFileFullPathFileNameIssuesApl(TRUE)) << "already merged";

  // Without a running index the update is not merged. It is still renamed, so it is not tried
  // again at the next start, and the application file comes into being although it receives
  // nothing.
  m_install.WriteUtf16(kUpdate, "[S]\r\nk=unindexed\r\n");
  EXPECT_FALSE(Handling().DoUpdIniFileFullPathFileNameIssuesApl(TRUE));
  EXPECT_FALSE(m_install.Exists(kUpdate)) << "put aside although nothing changed";
  EXPECT_TRUE(m_install.Exists(kApp)) << "the target is created before the merge";
  EXPECT_FALSE(m_ini.IniSectionExists(kApp, u"S")) << "nothing written";
}

TEST_F(IniFileHandlingTest, SyncDirectionByTime) {
  LogIn();
  struct Case {
    const char* globalTime;  // null: no key
    const char* appTime;
    const char* expectedGlobal;
    const char* expectedApp;
    bool appChanged;
  };
  // The section with the later SyncTime is copied over the other: 45002.5 against 45001.5 makes
  // both global. Equal times leave both sides as they are, and a side without the key loses. The
  // last column is true only when the application's file was the one written.
  const Case cases[] = {
      {"45000.5", "45001.5", "app", "app", false},
      {"45002.5", "45001.5", "global", "global", true},
      {"45001.5", "45001.5", "global", "app", false},
      {nullptr, "45001.5", "app", "app", false},
      {"45001.5", nullptr, "global", "global", true},
  };
  for (const Case& c : cases) {
    m_install.WriteUtf16(kGlobal, QString("[MISC]\r\nv=global\r\n") + (c.globalTime ? QString("SyncTime=%1\r\n").arg(c.globalTime) : ""));
    m_install.WriteUtf16(kApp, QString("[MISC]\r\nv=app\r\n") + (c.appTime ? QString("SyncTime=%1\r\n").arg(c.appTime) : ""));
    BOOL changed = FALSE;
    Handling().SyncSectionByTime(u"MISC", kGlobal, kApp, changed);
    EXPECT_EQ(Value(kGlobal, u"MISC", u"v"), CString(c.expectedGlobal));
    EXPECT_EQ(Value(kApp, u"MISC", u"v"), CString(c.expectedApp));
    EXPECT_EQ(changed, c.appChanged ? TRUE : FALSE);
  }
  m_install.app.shadowedIniFiles.clear();
  // A time of 45003.5 is later than the application's, so the global section wins and the
  // application file is the one reported as shadowed. The list was cleared before so that it holds
  // this call's entry alone.
  m_install.WriteUtf16(kGlobal, "[MISC]\r\nv=global\r\nSyncTime=45003.5\r\n");
  Handling().SyncGblAndAppIniValues();
  EXPECT_EQ(m_install.app.shadowedIniFiles, std::vector<CString>{kApp});
}

TEST_F(IniFileHandlingTest, ToolbarSectionsBackupRestoreRemove) {
  LogIn();
  // Toolbar sections are recognised by a part of their name in any case, at the end as in
  // Main_TOOLBARS or in the middle as in x_Toolbars_y. The section Other must survive the removal
  // and stay out of the backup.
  m_install.WriteUtf16(kUser, "[Main_TOOLBARS]\r\na=1\r\n[x_Toolbars_y]\r\nb=NONE\r\n[Other]\r\nc=3\r\n");
  EXPECT_TRUE(Handling().BackupToolbarsSection());
  EXPECT_EQ(Value(kUser + u"_backup", u"Main_TOOLBARS", u"a"), CString(u"1"));
  EXPECT_FALSE(m_ini.IniSectionExists(kUser + u"_backup", u"Other"));
  Handling().RemoveSections(u"_toolbars");
  EXPECT_FALSE(m_ini.IniSectionExists(kUser, u"Main_TOOLBARS"));
  EXPECT_FALSE(m_ini.IniSectionExists(kUser, u"x_Toolbars_y"));
  EXPECT_TRUE(m_ini.IniSectionExists(kUser, u"Other"));
  // The backup file has the user's path with _backup appended. The restore depends on it, since
  // the sections were removed from the user's file just before.
  EXPECT_TRUE(Handling().RestoreToolbarsSection());
  EXPECT_EQ(Value(kUser, u"Main_TOOLBARS", u"a"), CString(u"1"));
}

TEST_F(IniFileHandlingTest, LanguageKeys) {
  std::vector<CString> keys = {u"EN_Name", u"EN_Tooltip", u"Other"};
  std::vector<CString> values = {u"Open", u"Opens it", u"x"};
  std::vector<CString> tipCodes = {u"stale"}, tipTexts = {u"stale"};
  // Reworks the two lists in place: EN_Name becomes the code EN with its text, EN_Tooltip moves to
  // the tip lists, and Other is dropped together with its value. The tip lists start with a stale
  // entry to show that they are emptied first.
  CIniFileHandling::ParseCustCmdLangCodes(keys, values, tipCodes, tipTexts);
  EXPECT_EQ(keys, std::vector<CString>{u"EN"});
  EXPECT_EQ(values, std::vector<CString>{u"Open"});
  EXPECT_EQ(tipCodes, std::vector<CString>{u"EN"});
  EXPECT_EQ(tipTexts, std::vector<CString>{u"Opens it"});
}

}  // namespace
