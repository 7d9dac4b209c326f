// The user-interface language: which language is wanted (session user, -lang, "EN"), whether its library is
// installed, loading it with "EN" and the program's own table as fall-backs, and handing it to the frame's
// menus and the busbar colouring settings.

#include "AppFixture.h"

#include "services/FrameServices.h"
#include "platform/res/StringTable.h"
#include "platform/ui/CommandLineInfo.h"
#include "support/FakeMainFrame.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

namespace {

class CorvaneAppLanguageTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_program = testenv::NewScratchFolder("program");
    QFile::link(testenv::SelfPath(), m_program + "/corvane");
  }
  void TearDown() override {
    m_frame.reset();
    if (m_loader) m_loader->UnLoadDLLResourceFile();
    app->m_languageLoader = nullptr;
    m_loader.reset();
    AppTest::TearDown();
  }

  // A language library whose product name (127) tells which one was loaded.
  void Install(const char* code) {
    const QString folder = m_program + "/" + code;
    QDir().mkpath(folder);
    QFile file(folder + "/Corvane_" + code + ".dll");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(platform::res::StringTable::kSignature) + "\n127\tSkylet " + code + "\n");
  }
  // The loader of the program folder, with the given command line and libraries.
  void Start(const char* commandLine, std::initializer_list<const char*> installed) {
    for (const char* code : installed) Install(code);
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(commandLine));
    m_loader = std::make_unique<CNLSResourceLoader>(CString(m_program + "/corvane"));
    app->m_languageLoader = m_loader.get();
  }
  // Logs OPERATOR in; `language` becomes the session language the base system gives.
  void LogInSpeaking(const char* language) {
    const QString users = installation + "/users.cfg";
    QFile file(users);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(text.indexOf("language = EN"), 13, QString("language = ") + language);
    bstest::WriteText(users, text);
    CreateOutsideObjects();
    LogIn();
  }
  void ShowFrame() { m_frame = std::make_unique<testenv::FakeMainFrame>(*app); }
  static CString Loaded() { return CNLSResourceLoader::LoadLocalizedString(127); }

  QString m_program;
  std::unique_ptr<CNLSResourceLoader> m_loader;
  std::unique_ptr<testenv::FakeMainFrame> m_frame;
};

TEST_F(CorvaneAppLanguageTest, CurrentLanguageIsTheSessionsElseAnInstalledLangOptionElseEnglish) {
  struct Case {
    const char* commandLine;
    std::initializer_list<const char*> installed;
    const char* sessionLanguage;  // null: nobody logged in
    const char* expected;
  };
  const Case cases[] = {
      {"", {"EN"}, nullptr, "EN"},
      {"-lang:de", {"EN", "DE"}, nullptr, "DE"},
      {"-lang:de", {"EN"}, nullptr, "EN"},
      {"-lang:", {"EN", "DE"}, nullptr, "EN"},
      // The session's language counts whether or not its library is installed, and before -lang.
      {"", {"EN"}, "fi", "FI"},
      {"-lang:de", {"EN", "DE"}, "sv", "SV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + " / " + (c.sessionLanguage ? c.sessionLanguage : "-"));
    TearDown();
    SetUp();
    Start(c.commandLine, c.installed);
    if (c.sessionLanguage) LogInSpeaking(c.sessionLanguage);
    EXPECT_EQ(app->GetCorvaneLang(), CString(c.expected));
  }
}

TEST_F(CorvaneAppLanguageTest, SessionLanguageThatCannotBeReadGivesNoLanguage) {
  Start("-lang:de", {"EN", "DE"});
  CreateOutsideObjects();
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");  // the base system knows no session
  EXPECT_TRUE(app->GetCorvaneLang().IsEmpty());
}

TEST_F(CorvaneAppLanguageTest, SupportedListIgnoresLetterCaseAndTheLangOptionNeedsAValue) {
  Start("-lang:De", {"EN", "DE"});
  EXPECT_TRUE(app->CheckIfLangSupportedByCorvane(u"de"));
  EXPECT_TRUE(app->CheckIfLangSupportedByCorvane(u"EN"));
  EXPECT_FALSE(app->CheckIfLangSupportedByCorvane(u"FR"));
  CString code;
  BOOL supported = TRUE;
  ASSERT_TRUE(app->CheckCmdLineLangSupported(code, supported));
  EXPECT_EQ(code, CString(u"de"));  // the command line keeps options in lower case
  EXPECT_TRUE(supported);

  app->m_languageLoader = nullptr;  // without the loader nothing is installed
  EXPECT_FALSE(app->CheckIfLangSupportedByCorvane(u"EN"));
  EXPECT_TRUE(app->CheckCmdLineLangSupported(code, supported));
  EXPECT_FALSE(supported);
}

TEST_F(CorvaneAppLanguageTest, LoadingALanguageFallsBackToEnglishWithANotice) {
  Start("", {"EN", "DE"});
  BOOL supported = FALSE;
  CString used;
  int index = -1;
  EXPECT_TRUE(app->LoadResourceFileHelper(u"de", supported, used, index));
  EXPECT_TRUE(supported);
  EXPECT_EQ(used, CString(u"de"));
  EXPECT_EQ(index, 21);
  EXPECT_EQ(Loaded(), CString(u"Skylet DE"));
  EXPECT_TRUE(BoxTexts().empty());

  EXPECT_TRUE(app->LoadResourceFileHelper(u"fr", supported, used, index));
  EXPECT_FALSE(supported);
  EXPECT_EQ(used, CString(u"EN"));
  EXPECT_EQ(index, CNLSResourceLoader::kEnglishIndex);
  EXPECT_EQ(Loaded(), CString(u"Skylet EN"));
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].text, CString(u"Localized resource file not found (fr)."));
  EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(CorvaneAppLanguageTest, WithoutEnglishLibraryTheProgramsOwnTableServes) {
  Start("", {"DE"});
  BOOL supported = TRUE;
  CString used;
  int index = -1;
  EXPECT_FALSE(app->LoadResourceFileHelper(u"EN", supported, used, index));
  EXPECT_FALSE(supported);
  EXPECT_EQ(Loaded(), CString(u"Skylet"));
  EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"Localized resource file not found (EN).")});
}

TEST_F(CorvaneAppLanguageTest, NoLibraryAtAllShowsTheResourceError) {
  Start("", {});
  const CString programTable = CNLSResourceLoader::GetDefaultResourcePath();
  m_loader->UnLoadDLLDefaultResourceFile();
  // The program folder's "program" is no program: its own table cannot be read either.
  QFile::remove(m_program + "/corvane");
  bstest::WriteText(m_program + "/corvane", "not a program");
  BOOL supported = TRUE;
  CString used;
  int index = -1;
  const BOOL loaded = app->LoadResourceFileHelper(u"EN", supported, used, index);
  m_loader->LoadDefaultResourceDll(programTable);
  EXPECT_FALSE(loaded);
  const auto& boxes = platform::ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(220), CString(u"Could not load resource dll."));
}

TEST_F(CorvaneAppLanguageTest, SetCorvaneLangsChoosesLoadsAndHandsTheLanguageOn) {
  struct Case {
    const char* name;
    const char* commandLine;
    std::initializer_list<const char*> installed;
    const char* sessionLanguage;  // null: nobody logged in
    BOOL result;
    const char* loaded;           // the product name of the library loaded afterwards
    const char* menuLanguage;     // empty: the menus were not told
    std::vector<CString> boxes;
  };
  const Case cases[] = {
      {"default", "", {"EN", "DE"}, nullptr, TRUE, "Skylet EN", "EN", {}},
      // The -lang code goes on as the command line keeps it, in lower case.
      {"-lang", "-lang:de", {"EN", "DE"}, nullptr, TRUE, "Skylet DE", "de", {}},
      {"-lang not installed", "-lang:fr", {"EN"}, nullptr, FALSE, "Skylet", "",
       {u"Localized resource file not found (fr)."}},
      {"session", "-lang:en", {"EN", "DE"}, "de", TRUE, "Skylet DE", "DE", {}},
      {"session not installed", "-lang:de", {"EN", "DE"}, "fi", FALSE, "Skylet", "EN",
       {u"User language not supported by Skylet. Make sure that the localized resource file exists."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(c.commandLine, c.installed);
    if (c.sessionLanguage) LogInSpeaking(c.sessionLanguage);
    ShowFrame();
    EXPECT_EQ(app->SetCorvaneLangs(CString()), c.result);
    EXPECT_EQ(Loaded(), CString(c.loaded));
    EXPECT_EQ(m_frame->menuLanguage, CString(c.menuLanguage));
    if (*c.menuLanguage) {
      EXPECT_EQ(m_frame->menuCountry, CString(u"US"));
      EXPECT_EQ(app->m_busbarColoringSettings.GetLanguage(), CString(c.menuLanguage));
    }
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
}

TEST_F(CorvaneAppLanguageTest, UninstalledLangOptionIsReportedAtEveryCallAndChangesNothing) {
  Start("-lang:fr", {"EN", "DE"});
  ShowFrame();
  ASSERT_TRUE(app->SetCorvaneLangs(u"DE"));  // a requested code is taken as it is
  for (int call = 0; call < 2; ++call) EXPECT_FALSE(app->SetCorvaneLangs(CString()));
  EXPECT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(Loaded(), CString(u"Skylet DE"));
  EXPECT_EQ(m_frame->menuLanguage, CString(u"DE"));
}

TEST_F(CorvaneAppLanguageTest, SetCorvaneLangsNeedsAMainWindowAndAReadableSession) {
  Start("", {"EN", "DE"});
  EXPECT_FALSE(app->SetCorvaneLangs(u"DE"));
  EXPECT_EQ(Loaded(), CString(u"Skylet"));

  CreateOutsideObjects();
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");  // the base system knows no session
  ShowFrame();
  EXPECT_FALSE(app->SetCorvaneLangs(CString()));
  EXPECT_TRUE(m_frame->menuLanguage.IsEmpty());
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
