/*
 * Checks the helpers of CCommonUtils through their results: calculations, display macros and
 * titles, path rooting, file times and program starts. The fixture puts a fresh scratch folder
 * behind drive C and installs FakeApp as the application services, so a name such as C:\a.txt
 * reaches a file made by MakeFile and session answers come from fields a test sets. Calculations
 * that need neither run as plain tests. The launch tests start this same test program again in a
 * child role, which reports its arguments through a file the parent waits for, while a callback
 * records the text of message boxes.
 */
#include "foundation/CommonUtils.h"

#include "services/AppServices.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "platform/shell/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gmock/gmock.h>

// Writes the arguments it got (after the output file) and its folder as lines, in one step.
TESTENV_CHILD_ROLE(recordLaunch) {
  // The output file is argv[0] here; without it there is nowhere to report, so the role ends with
  // a code other than 0.
  if (argc < 1) return 2;
  QStringList lines;
  for (int i = 1; i < argc; ++i) lines << QString::fromUtf8(argv[i]);
  lines << QDir::currentPath();
  // The parent reads the file as soon as it exists, so a file written piece by piece could be read
  // with lines missing.
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), lines.join('\n'));
  return 0;
}

namespace {

// The login manager's session values, as the base system answers them.
class FakeLoginManager : public CDispatchObject {
 public:
  explicit FakeLoginManager(std::vector<COleVariant> values) : m_values(std::move(values)) {
    // The answer goes back through the first argument; the result parameter stays unused.
    AddMethod(7, u"SessionValues", [this](CDispArgs& args, COleVariant&) {
      // A flat, zero-based array of variants in which names and values alternate, as in "X", 5,
      // "SKYLET_SESSION_TIMEOUT", 30. It is built anew for each call, so m_values stays as the
      // test gave it.
      SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(m_values.size()));
      for (LONG i = 0; i < static_cast<LONG>(m_values.size()); ++i)
        SafeArrayPutElement(array, &i, static_cast<const VARIANT*>(&m_values[static_cast<size_t>(i)]));
      args.SetVariant(0, COleVariant::FromArray(array));
    });
  }

 private:
  std::vector<COleVariant> m_values;
};

class FakeApp : public CAppServices {
 public:
  BOOL IsUserLoggedIn() const override { return loggedIn; }
  // Names other than SYS_STARTUP_PATH get an empty variant.
  COleVariant GetInstanceHandlerNamedValue(const CString& name) override {
    return name == u"SYS_STARTUP_PATH" ? COleVariant(startupPath) : COleVariant();
  }
  // The 5 comes back as a folder in the logical picture path \\APL\5\P\PICT\x.v; -1 stands for
  // nobody logged in.
  LONG GetLoggedInApplicationNumber() const override { return loggedIn ? 5 : -1; }
  CString GetCommandLineStartDisplay() const override { return startDisplay; }

  BOOL loggedIn = FALSE;
  // One folder below the install root the tests expect: "C:\kn" leads to the root "C:".
  CString startupPath = u"C:\\kn";
  CString startDisplay;
};

// Each test gets its own drive folder, FakeApp and CCommonUtils, so files and session values do
// not carry over. The text loader is shared by the whole suite, because loading the texts once is
// enough.
class CommonUtilsTest : public ::testing::Test {
 protected:
  // The English texts come from the program file's own table: this test program carries it.
  static void SetUpTestSuite() {
    s_loader = new CNLSResourceLoader(CString(testenv::SelfPath()));
    // Must come before any test that compares English texts, such as "5 - System Manager" or the
    // launch messages.
    s_loader->LoadDefaultResourceDll(CString(testenv::SelfPath()));
  }
  static void TearDownTestSuite() {
    s_loader->UnLoadDLLDefaultResourceFile();
    delete s_loader;
    s_loader = nullptr;
  }
  static CNLSResourceLoader* s_loader;

  void SetUp() override {
    m_drive = testenv::NewScratchFolder("drive");
    // Paths starting with C: lead to the scratch folder from here on, so this comes before a test
    // makes or looks up files.
    platform::fs::SetDrive(u'C', m_drive);
    m_app.SetInstanceHandler(reinterpret_cast<IDispatch*>(&m_app));  // only tested for presence
    SetAppServices(&m_app);
  }
  void TearDown() override {
    // m_app is a member and dies after TearDown, so the global pointer to it has to be cleared
    // first.
    SetAppServices(nullptr);
    // The answerers set by the tests capture local variables by reference. Those are gone by now,
    // so the callback must not stay installed.
    platform::ui::SetMessageBoxAnswerer({});
  }
  // Makes an empty file, with its parent folders, below the folder that stands for drive C.
  // Opening it for writing creates it, and the QFile destructor closes it.
  void MakeFile(const QString& relative) {
    const QString path = m_drive + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
  }

  FakeApp m_app;
  CCommonUtils m_utils;
  QString m_drive;
};

CNLSResourceLoader* CommonUtilsTest::s_loader = nullptr;

TEST(CommonUtilsCalc, MaxIniValueLength) {
  // One to eleven digits with a value above zero give 12, even "12345678901", which does not fit
  // in 32 bits. Twelve digits, zero, a minus sign, letters, an inner blank or empty text give
  // 1500.
  const std::pair<const char*, int> cases[] = {{"42", 12},   {"12345678901", 12}, {"0", 1500},  {"-5", 1500},
                                               {"abc", 1500}, {"123456789012", 1500}, {"", 1500}, {"4 2", 1500}};
  for (const auto& c : cases) EXPECT_EQ(CCommonUtils::GetMaxIniValueLength(CString(c.first)), c.second) << c.first;
}

TEST(CommonUtilsCalc, LightenColourAndTwips) {
  // Half of 255 is 127.5 and the fraction is dropped, while the full blue channel stays at 255. In
  // the next lines a share above 100 ends at white, and zero or a negative share leaves the colour
  // alone.
  EXPECT_EQ(CCommonUtils::LightenRgb(RGB(0, 0, 255), 50), RGB(127, 127, 255));
  EXPECT_EQ(CCommonUtils::LightenRgb(RGB(10, 20, 30), 150), RGB(255, 255, 255));
  EXPECT_EQ(CCommonUtils::LightenRgb(RGB(10, 20, 30), 0), RGB(10, 20, 30));
  EXPECT_EQ(CCommonUtils::LightenRgb(RGB(10, 20, 30), -7), RGB(10, 20, 30));
  EXPECT_EQ(CCommonUtils::PixelsToTwips(100, 96), 1500);   // 1440 / 96 = 15
  EXPECT_EQ(CCommonUtils::PixelsToTwips(100, 120), 1200);  // 1440 / 120 = 12
  EXPECT_EQ(CCommonUtils::PixelsToTwips(500, 100), 7200);  // 14.4 twips a pixel, not 14
  // -3 * 14.4 is -43.2, which is cut towards zero and not down to -44.
  EXPECT_EQ(CCommonUtils::PixelsToTwips(-3, 100), -43);
  // The two widths add up to 56 pixels of 15 twips, which is 840. Half of 701 without its
  // remainder adds 350, giving 1190.
  EXPECT_EQ(CCommonUtils::TextWidthTwips(50, 6, 96, 701), 56 * 15 + 350);
  // A resolution of 0 cannot be divided by, so -1 comes back.
  EXPECT_EQ(CCommonUtils::TextWidthTwips(50, 6, 0, 400), -1);
  CCommonUtils utils;  // no owner: no bar window
  EXPECT_EQ(utils.LightenColor(RGB(1, 2, 3), 10), 0u);
  // The start value 0 differs from the expected -1, so the checks prove that both outputs are
  // written even without a window.
  long x = 0, y = 0;
  utils.GetCurrentCursorTwips(nullptr, x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST(CommonUtilsCalc, StringListsAndDayFormat) {
  // Entries are compared with case, so "b" and "B" count as different; the next line covers lists
  // of unequal length.
  EXPECT_TRUE(CCommonUtils::AreStringListsDifferent({CString("a"), CString("b")}, {CString("a"), CString("B")}));
  EXPECT_TRUE(CCommonUtils::AreStringListsDifferent({CString("a")}, {CString("a"), CString("b")}));
  EXPECT_FALSE(CCommonUtils::AreStringListsDifferent({}, {}));
  EXPECT_FALSE(CCommonUtils::AreStringListsDifferent({CString("a")}, {CString("a")}));
  CCommonUtils utils;
  // The flags switch on hours, minutes and seconds in this order, and a finer part needs the
  // coarser one: with minutes off, the seconds flag has no effect and the text ends at %H.
  EXPECT_EQ(utils.GetTheDayFormat(TRUE, TRUE, TRUE), CString("%Y-%m-%d %H:%M:%S"));
  EXPECT_EQ(utils.GetTheDayFormat(TRUE, FALSE, TRUE), CString("%Y-%m-%d %H"));
  EXPECT_EQ(utils.GetTheDayFormat(FALSE, TRUE, TRUE), CString("%Y-%m-%d"));
  EXPECT_EQ(utils.GetTheDayFormat(TRUE, TRUE, FALSE), CString("%Y-%m-%d %H:%M"));
}

TEST_F(CommonUtilsTest, InstallRootAndSessionValues) {
  EXPECT_EQ(m_utils.GetSysStartupPath(), CString("C:"));
  // Without an instance handler the startup path cannot be asked for, and the root becomes empty.
  m_app.SetInstanceHandler(nullptr);
  EXPECT_EQ(m_utils.GetSysStartupPath(), CString());

  // Both start at 9, so a 0 afterwards shows that the call resets its outputs even when nobody is
  // logged in.
  int session = 9, inactivity = 9;
  EXPECT_EQ(m_utils.GetLoginSessionInfo(session, inactivity), S_FALSE);  // nobody logged in
  EXPECT_EQ(session, 0);
  m_app.loggedIn = TRUE;
  // The list is read as name and value pairs: "X" with 5 is passed over, the session timeout takes
  // 30, and the last name has nothing to take.
  auto* manager = new FakeLoginManager({COleVariant(u"X"), COleVariant(5L), COleVariant(u"SKYLET_SESSION_TIMEOUT"),
                                        COleVariant(30L), COleVariant(u"SKYLET_INACTIVITY_TIMEOUT")});
  m_app.SetLoginManager(manager);
  EXPECT_EQ(m_utils.GetLoginSessionInfo(session, inactivity), S_OK);
  EXPECT_EQ(session, 30);
  EXPECT_EQ(inactivity, 0);  // a name without a value after it
  // The app gives up the manager before the test drops its own reference, so it is not left
  // pointing at a released object.
  m_app.SetLoginManager(nullptr);
  manager->Release();
}

TEST_F(CommonUtilsTest, FileRightsAndTimes) {
  MakeFile("a.txt");
  // A file that does not exist passes the check too, so TRUE does not mean that the file is there.
  EXPECT_TRUE(m_utils.CheckUserRights(u"C:\\missing.txt"));
  EXPECT_TRUE(m_utils.CheckUserRights(u"C:\\a.txt"));
  EXPECT_EQ(m_utils.GetFileModifiedTime(CString()), -1);
  EXPECT_EQ(m_utils.GetFileModifiedTime(u"C:\\missing.txt"), -1);
  EXPECT_GT(m_utils.GetFileModifiedTime(u"C:\\a.txt"), 0);
  // The marker text shows whether a failing call writes to its outputs; for the missing file it
  // has to survive.
  CString created(u"untouched"), modified(u"untouched");
  EXPECT_FALSE(m_utils.GetFileTimeStamps(u"C:\\missing.txt", created, modified));
  EXPECT_EQ(created, CString("untouched"));
  EXPECT_TRUE(m_utils.GetFileTimeStamps(u"C:\\a.txt", created, modified));
  // The time depends on the run, so just the form is checked: two digits, two digits and a
  // four-digit year, then the time.
  EXPECT_TRUE(modified.qstr().contains(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")))
      << modified.ToUtf8();
}

TEST_F(CommonUtilsTest, DisplayMacrosBothWays) {
  // One line per display: the slot and sub index to name, the macro expected, and what that macro
  // is turned back into.
  struct Row {
    int slot, sub;
    const char* macro;
    int backSlot, backSub;
  };
  // The way back loses the sub index where a slot has a single display: 0, 0 gives
  // PROCESS_GRAPHICS, which returns 0, -1. Slots 1, 4 and 5 keep it, because there it tells two
  // displays apart. Slot 9 gets its macro from its number.
  const Row rows[] = {{0, 0, "PROCESS_GRAPHICS", 0, -1},     {1, 1000, "ALARMLIST_TEMP1", 1, 1000},
                      {1, 1001, "ALARMLIST_TEMP2", 1, 1001}, {2, 0, "EVENTLIST", 2, -1},
                      {3, 0, "BLOCKINGLIST", 3, -1},         {4, 0, "TRENDS_GRAPHICAL", 4, 0},
                      {4, 1, "TRENDS_TABULAR", 4, 1},        {5, 0, "REPORTS_GRAPHICAL", 5, 0},
                      {5, 1, "REPORTS_TABULAR", 5, 1},       {6, 0, "UALLIST", 6, -1},
                      {7, 0, "SIGNALLIST", 7, -1},           {9, -1, "CUSTOM_9", 9, -1}};
  for (const Row& r : rows) {
    EXPECT_EQ(m_utils.GetDisplayMacroName(r.slot, r.sub), CString(r.macro));
    int slot = 0, sub = 0;
    CCommonUtils::GetDisplayIndexFromMacro(CString(r.macro), slot, sub);
    EXPECT_EQ(slot, r.backSlot) << r.macro;
    EXPECT_EQ(sub, r.backSub) << r.macro;
  }
  // A negative slot other than -1, which means the current view, has no name.
  EXPECT_EQ(m_utils.GetDisplayMacroName(-5, 0), CString());
  int slot = 0, sub = 0;
  // Macro names are matched with case, and an unknown one sets both outputs to -1.
  CCommonUtils::GetDisplayIndexFromMacro(u"eventlist", slot, sub);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(sub, -1);
  // The current view and template.
  m_app.m_viewKind = 1;
  // Slot -1 takes the current view, here kind 1, and sub index -1 its current template. With no
  // start display and no template set, that is the second one.
  EXPECT_EQ(m_utils.GetDisplayMacroName(-1, -1), CString("ALARMLIST_TEMP2"));
  // The start display from the command line now decides the template, and it is matched without
  // case.
  m_app.startDisplay = u"alarmlist_temp1";
  EXPECT_EQ(m_utils.GetDisplayMacroName(-1, -1), CString("ALARMLIST_TEMP1"));
  // A template that has been set wins over the start display, which still names the first one.
  m_app.m_alarmListTemplate = 1001;
  EXPECT_EQ(m_utils.GetDisplayMacroName(1, -1), CString("ALARMLIST_TEMP2"));
}

TEST_F(CommonUtilsTest, TitlesLevelsModesAndPeriods) {
  EXPECT_EQ(CCommonUtils::MapMacroToRealName(u"REPORTS_TABULAR", FALSE), CString("Measurement Reports Display Tabular View"));
  // TRUE asks for the short title, FALSE for the full one.
  EXPECT_EQ(CCommonUtils::MapMacroToRealName(u"ALARMLIST_TEMP2", TRUE), CString("Alarm"));
  EXPECT_EQ(CCommonUtils::MapMacroToRealName(u"CUSTOM_3", FALSE), CString("Custom Display 3"));
  // A macro without a title comes back unchanged, as does an unknown title on the way back, so
  // callers get a usable text either way.
  EXPECT_EQ(CCommonUtils::MapMacroToRealName(u"SIGNALLIST", FALSE), CString("SIGNALLIST"));
  EXPECT_EQ(CCommonUtils::MapRealNameToMacro(u"Custom Display 3"), CString("CUSTOM_3"));
  EXPECT_EQ(CCommonUtils::MapRealNameToMacro(u"Event Display"), CString("EVENTLIST"));
  EXPECT_EQ(CCommonUtils::MapRealNameToMacro(u"Something else"), CString("Something else"));
  // The levels end at 5; 6 and -1 give empty text. The way back ignores case and answers -1 for
  // text that is no level.
  EXPECT_EQ(CCommonUtils::GetAuthLevelText(5), CString("5 - System Manager"));
  EXPECT_EQ(CCommonUtils::GetAuthLevelText(6), CString());
  EXPECT_EQ(CCommonUtils::GetAuthLevelText(-1), CString());
  EXPECT_EQ(CCommonUtils::GetAuthLevelFromText(u"5 - system manager"), 5);
  EXPECT_EQ(CCommonUtils::GetAuthLevelFromText(u"nothing"), -1);
  const std::pair<const char*, int> modes[] = {{"Zoom", 1000}, {"PAN", 1001}, {"select", 1002}, {"none", 1003}, {"x", -1}};
  for (const auto& m : modes) EXPECT_EQ(CCommonUtils::GetMouseModeFromName(CString(m.first)), m.second) << m.first;
  for (const char* p : {"HOUR", "DAY_15", "DAY_30", "DAY_60", "WEEK", "MONTH", "YEAR"})
    EXPECT_TRUE(CCommonUtils::IsTimePeriodName(CString(p))) << p;
  // Period names need their exact case, unlike the mouse modes above.
  EXPECT_FALSE(CCommonUtils::IsTimePeriodName(u"week"));
  EXPECT_FALSE(CCommonUtils::IsTimePeriodName(u"DAY_7"));
}

TEST_F(CommonUtilsTest, ValidateParametersQuotesExistingBlankPaths) {
  MakeFile("Program Files/App/file name.txt");
  // Quotes go around a path with blanks only if it exists, and parameters stay outside them: the
  // closing quote comes after ".txt" and before " /x". A path already in quotes gets no second
  // pair. In the row with two paths both are quoted, so the search goes on after the first.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\App\\file name.txt /x", "\"C:\\Program Files\\App\\file name.txt\" /x"},
      {"/a C:\\Program Files\\App\\file name.txt", "/a \"C:\\Program Files\\App\\file name.txt\""},
      {"\"C:\\Program Files\\App\\file name.txt\" /x", "\"C:\\Program Files\\App\\file name.txt\" /x"},
      {"C:\\Program Files\\App /x", "C:\\Program Files\\App /x"},  // no "." after the colon
      {"C:\\Missing Dir\\f.txt /x", "C:\\Missing Dir\\f.txt /x"},
      {"C:\\Program Files\\App\\file name.txt C:\\Program Files\\App\\file name.txt",
       "\"C:\\Program Files\\App\\file name.txt\" \"C:\\Program Files\\App\\file name.txt\""},
      {"no path", "no path"},
  };
  for (const auto& c : cases) {
    CString text(c.first);
    CCommonUtils::MyValidateParameters(text, 0);
    EXPECT_EQ(text, CString(c.second)) << c.first;
  }
}

TEST_F(CommonUtilsTest, RootingOfPathsAndReferences) {
  MakeFile("x/y.v");
  // Paths under kn get the drive with or without a leading backslash, and quotes around them stay.
  // A path with a drive of its own and the short "ab" come back as they are. The last row goes one
  // folder down and two up, which would leave the root, so it gives empty text.
  const std::pair<const char*, const char*> rooted[] = {
      {"\\kn\\temp\\a.txt", "C:\\kn\\temp\\a.txt"}, {"kn\\temp\\a.txt", "C:\\kn\\temp\\a.txt"},
      {"\"\\kn\\temp\\a.txt\"", "\"C:\\kn\\temp\\a.txt\""}, {"E:\\x\\a.txt", "E:\\x\\a.txt"},
      {"ab", "ab"}, {"\\kn\\..\\..\\etc\\passwd", ""}};
  for (const auto& c : rooted) EXPECT_EQ(m_utils.CheckHasDriveLetterEntry(CString(c.first)), CString(c.second)) << c.first;
  EXPECT_EQ(m_utils.ReplaceFileNameInst(u"E:\\kn\\apl\\x.v"), CString("C:\\kn\\apl\\x.v"));
  // The drive is replaced by the install root before the file is looked for. For a missing file,
  // TRUE gives empty text and FALSE still gives the new name.
  EXPECT_EQ(m_utils.ReplaceFileNameInstIfDoesNotExist(u"E:\\x\\z.v", TRUE), CString());
  EXPECT_EQ(m_utils.ReplaceFileNameInstIfDoesNotExist(u"E:\\x\\z.v", FALSE), CString("C:\\x\\z.v"));
  EXPECT_EQ(m_utils.ReplaceFileNameInstIfDoesNotExist(u"E:\\x\\y.v", TRUE), CString("C:\\x\\y.v"));
  EXPECT_TRUE(CCommonUtils::IsDriveLetterPath(u"\"C:/x\""));
  // A drive letter and colon alone are too short; something has to follow them.
  EXPECT_FALSE(CCommonUtils::IsDriveLetterPath(u"C:"));
  EXPECT_FALSE(CCommonUtils::IsDriveLetterPath(CString()));
  // Network paths, bare names and relative names with a slash pass through unchanged, even with
  // TRUE and no such file. Names with a drive are moved to the install root, and a rooted name
  // that climbs above it becomes empty.
  EXPECT_EQ(m_utils.DoThePictInstStuff(u"\\\\server\\share\\x.v", TRUE), CString("\\\\server\\share\\x.v"));
  EXPECT_EQ(m_utils.DoThePictInstStuff(u"my.display.v", TRUE), CString("my.display.v"));
  EXPECT_EQ(m_utils.DoThePictInstStuff(u"a/b.v", TRUE), CString("a/b.v"));
  EXPECT_EQ(m_utils.DoThePictInstStuff(u"E:\\x\\y.v", FALSE), CString("C:\\x\\y.v"));
  EXPECT_EQ(m_utils.DoThePictInstStuff(u"\\x\\..\\..\\y.v", TRUE), CString());
  // The last folder, ":P" and the file name make up the logical name; a bare file name has no
  // folder to take and gives empty text.
  EXPECT_EQ(CCommonUtils::MakeLogicalPictureName(u"C:\\apl\\demo\\PICT\\station1.v"), CString("PICT:Pstation1.v"));
  EXPECT_EQ(CCommonUtils::MakeLogicalPictureName(u"station1.v"), CString());
  // The path contains the number of the logged in application, so there is none before the login.
  EXPECT_EQ(m_utils.MakeAplPicturePath(u"PICT", u"x.v"), CString());
  m_app.loggedIn = TRUE;
  EXPECT_EQ(m_utils.MakeAplPicturePath(u"PICT", u"x.v"), CString("\\\\APL\\5\\P\\PICT\\x.v"));
}

// A program is started with the parameters given; a document given without parameters goes to the program
// its kind is associated with, which gets the document.
TEST_F(CommonUtilsTest, LaunchStartsAProgramOrOpensADocumentWithItsProgram) {
  std::vector<CString> shown;
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  // The host path is used and not a C: name, so the child does not depend on this test's drive
  // mapping.
  const QString out = m_drive + "/launched.txt";
  const CString self(testenv::SelfPath());
  // A command line and not just a program: the role name and output file come first, so whatever
  // is appended later is what the child records.
  const CString recorder = platform::shell::QuoteArgument(self) + u" --child recordLaunch " +
                           platform::shell::QuoteArgument(CString(out));
  QFile associations(testenv::MachineFolder() + "/associations");
  ASSERT_TRUE(associations.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The document takes the place of %1, inside quotes so that a path with blanks stays one
  // argument.
  associations.write(("[open]\n.txt = " + recorder.qstr() + " --view \"%1\"\n").toUtf8());
  // Closed before the launch, so that the entry is on disk when the association is looked up.
  associations.close();
  MakeFile("Data/report.txt");
  QDir().mkpath(m_drive + "/work");

  struct Case {
    const char* what;
    CString file;
    CString parameters;
    CString folder;
    QStringList expected;  // arguments the started program got, then its folder
  };
  // The first case names a start folder and expects the child there; the second names none and
  // expects the folder of this test program.
  const Case cases[] = {
      {"a program with parameters", self, CString(u"--child recordLaunch ") + platform::shell::QuoteArgument(CString(out)) +
       u" one \"two words\"", u"C:\\work", {"one", "two words", QDir(m_drive + "/work").canonicalPath()}},
      {"a document without parameters", u"C:\\Data\\report.txt", CString(), CString(),
       {"--view", QFileInfo(m_drive + "/Data/report.txt").canonicalFilePath(), QDir::currentPath()}},
  };
  for (const Case& c : cases) {
    // A file left by the case before would end the wait at once and be compared in place of the
    // new one.
    QFile::remove(out);
    EXPECT_TRUE(m_utils.MyShellExecute(u"open", c.file, c.parameters, c.folder, TRUE)) << c.what;
    ASSERT_TRUE(testenv::WaitForFile(out, 20000)) << c.what;
    QStringList got = testenv::ReadTextFile(out).split('\n');
    // The same file can be spelled in several ways, for example through a link, so existing paths
    // are brought to the form used in the expected lists.
    for (QString& arg : got)
      if (QFileInfo::exists(arg)) arg = QFileInfo(arg).canonicalFilePath();
    EXPECT_EQ(got, c.expected) << c.what;
  }
  EXPECT_TRUE(shown.empty()) << "no failure, no message";
  // Later launches must not find this entry for .txt.
  QFile::remove(testenv::MachineFolder() + "/associations");
}

TEST_F(CommonUtilsTest, LaunchFailuresShowTheirMessages) {
  std::vector<CString> shown;
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  EXPECT_FALSE(m_utils.MyShellExecute(u"open", u"C:\\missing.exe", u"/x", CString(), TRUE));
  // Stops the test here if no message came, since shown[0] must not be read from an empty list.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], CString("C:\\missing.exe. The specified file was not found. "));
  // With FALSE the failure is reported by the return value alone, so the count of messages stays
  // at 1.
  EXPECT_FALSE(m_utils.MyShellExecute(u"open", u"C:\\missing.exe", u"/x", CString(), FALSE));
  EXPECT_EQ(shown.size(), 1u);
  // Code and text number belong together by position: 0 gives 405 and 2 gives 406. A code without
  // a text, such as 11, gives 0.
  const int codes[] = {0, 2, 3, 5, 8, 26, 27, 31};
  const UINT ids[] = {405, 406, 407, 400, 403, 404, 401, 402};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(CCommonUtils::ShellErrorStringId(codes[i]), ids[i]);
  EXPECT_EQ(CCommonUtils::ShellErrorStringId(11), 0u);
  m_app.SetInstanceHandler(nullptr);  // no install root: the manual is missing
  m_utils.ShowDocumentation(CString());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], CString("Documentation not available."));
  QDir().mkpath(m_drive + "/manual.pdf");  // a folder of that name is no manual
  m_utils.ShowDocumentation(u"C:\\manual.pdf");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], CString("Documentation not available."));
}

}  // namespace
