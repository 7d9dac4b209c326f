// Display file names: the suffix forms, the normaliser with its application-folder rule (a display whose
// file merely contains "logo.v" stays itself), system pictures, and the reload check of the shown display's
// files with its question.

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include "InstallFixture.h"
#include "support/StringPrinting.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Runs the static suffix checks over tables of names, then the name normaliser and the reload
// check through a TestApp whose shown file is a plain field and whose document opening only
// records what it was asked to open. DisplayNames makes that app the global services and gives it
// a main window, without which the app answers nothing. DisplayTimes adds two files on disk with
// fixed times and a recording message box. The reload tests change or remove a file after
// StorePDModifiedTime, call CheckPDModifiedTime, and read the recorded questions and openings.
TEST(DisplaySuffix, FormsInOrder) {
  struct Case {
    const char16_t* name;
    const char16_t* suffix;
    // Whether the suffix may also be followed by ".lnk".
    BOOL shortcut;
    BOOL found;
    // Zero-based index of the suffix's dot, -1 when nothing is found: in "Plant.v 1.v" the ".v" at
    // 5 stands before a blank, but the one at 9 ends the name and is reported.
    int position;
  } cases[] = {
      {u"Plant.V", u".v", FALSE, TRUE, 5},                  // case is ignored
      {u"Plant.v\"", u".v", FALSE, TRUE, 5},                // before a closing quote
      {u"Plant.v 12 x", u".v", FALSE, TRUE, 5},             // before a blank
      {u"a.v b.v 12", u".v", FALSE, TRUE, 5},               // the last ".v " counts
      {u"\"C:\\x\\Plant.v\" 12", u".v", FALSE, TRUE, 11},   // before a quote and a blank
      {u"Plant.v.lnk", u".v", TRUE, TRUE, 5},               // the shortcut form
      {u"Plant.v.lnk", u".v", FALSE, FALSE, -1},            // ... only when allowed
      {u"Plant.vx", u".v", TRUE, FALSE, -1},
      {u"Plant.v\"x", u".v", TRUE, FALSE, -1},
      {u"Plant.v 1.v", u".v", FALSE, TRUE, 9},              // the end wins over an earlier blank
      {u"", u".v", TRUE, FALSE, -1},
      {u"Plant.v", u"", TRUE, FALSE, -1},
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so the rows with -1 also prove that a failed search writes the
    // position.
    int position = 99;
    EXPECT_EQ(c.found, CCorvaneApp::IsSuffixFound(c.name, c.suffix, position, c.shortcut)) << CString(c.name).ToUtf8();
    EXPECT_EQ(c.position, position) << CString(c.name).ToUtf8();
  }
}

TEST(DisplaySuffix, VBeforeSd) {
  int position = -1;
  EXPECT_TRUE(CCorvaneApp::CheckVOrSDSuffixesFound(u"Main.SD", position));
  EXPECT_EQ(4, position);
  EXPECT_TRUE(CCorvaneApp::CheckVOrSDSuffixesFound(u"Main.sd.lnk", position));
  // Both suffixes fit here: ".sd" at 1 before a blank and ".v" at 6 at the end. The 6 therefore
  // shows the order of the tries, not just a match.
  EXPECT_TRUE(CCorvaneApp::CheckVOrSDSuffixesFound(u"a.sd b.v", position));
  EXPECT_EQ(6, position) << "\".v\" is tried first";
  EXPECT_FALSE(CCorvaneApp::CheckVOrSDSuffixesFound(u"Main.sdx", position));
  // The interface the lower folders call gives the same answer.
  EXPECT_TRUE(CAppServices::CheckVOrSDSuffixesFound(u"Plant.v.lnk", position));
  EXPECT_EQ(5, position);
}

// The application with the display control's answers and the opening of documents replaced.
class TestApp : public CCorvaneApp {
 public:
  // An empty `loaded` stands for no display being shown.
  CString GetLoadedViewFile() const override { return loaded; }
  // Notes the reload flag during the call, because it is already cleared again when
  // CheckPDModifiedTime returns. No document is made.
  CDocument* OpenDocumentFile(LPCTSTR path) override {
    opened.push_back(CString(path));
    reloadingWhileOpening.push_back(IsReloadingChangedDisplay());
    return nullptr;
  }
  void AddEmbedded(const CString& file) { GetDisplayInfoHelper().AddEmbeddedDisplayFile(file); }

  CString loaded;
  std::vector<CString> opened;
  // One entry for each entry of `opened`, at the same index.
  std::vector<BOOL> reloadingWhileOpening;
};

// The workplace frame's stand-in: a window that carries the layout-handling base.
class TestFrame : public CWnd, public CLayoutHandling {
 public:
  BOOL CreateTop() {
    RECT r;
    r.right = 60;
    r.bottom = 40;
    return Create(nullptr, u"frame", WS_OVERLAPPED, r, nullptr, 0);
  }
};

class DisplayNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own string table answers the texts.
    static CNLSResourceLoader* const texts = [] {
      // Loaded once for the whole test process and kept, as later tests use the same table; the
      // reload question is compared with its literal text.
      auto* loader = new CNLSResourceLoader();
      loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
      return loader;
    }();
    (void)texts;
    app.SetInstanceHandler(install.app.GetInstanceHandler());
    SetAppServices(&app);
    ASSERT_TRUE(frame.CreateTop());
    app.m_pMainWnd = &frame;
  }
  void TearDown() override {
    // The app outlives the window's destruction, so it must let go of the pointer first.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    // The services pointer is global and `app` dies with this test, so it goes back to the
    // fixture's application.
    SetAppServices(&install.app);
    // The answerer set by DisplayTimes captures the test object and must not stay behind it.
    platform::ui::SetMessageBoxAnswerer({});
  }

  // Declared first, so it is built before `app` and `frame` and destroyed after them; both SetUp
  // and TearDown use its application.
  testenv::InstallFixture install{"names"};
  TestApp app;
  TestFrame frame;
};

TEST_F(DisplayNames, NormalisedNamesAndFolders) {
  // startup.v is expected in this folder, logo.v and an empty name in the etc folder below. A
  // replaced name also comes back in lower case (STARTUP.V gives "startup"), while other names
  // keep theirs, as Main.SD does.
  const CString views = u"C:\\kn\\prog\\graphicsEngine\\lib\\views";
  const CString engineEtc = u"C:\\kn\\prog\\graphicsEngine\\etc";
  const CString pict = u"C:\\kn\\apl\\DEMO\\PICT";
  struct Case {
    CString name;
    CString plain;     // neither flag
    // Quotes and the argument after the name are cut but the suffix stays: "Plant.v 7" gives
    // "Plant.v", and a shortcut keeps its ".lnk" too.
    CString stripped;  // strip-arguments flag
    CString folder;    // folder flag
  } cases[] = {
      {pict + u"\\Station1.v", u"Station1", u"Station1.v", pict},
      {pict + u"\\Plant.v\"", u"Plant", u"Plant.v", pict},
      {pict + u"\\Plant.v 7", u"Plant", u"Plant.v", pict},
      {u"\"" + pict + u"\\Plant.v\" 7", u"Plant", u"Plant.v", pict},
      {pict + u"\\a.v b.v 7", u"a.v b", u"a.v b.v", pict},  // the later ".v " decides
      {pict + u"\\Main.SD", u"Main", u"Main.SD", pict},
      {pict + u"\\Bay.v.lnk", u"Bay", u"Bay.v.lnk", pict},
      {pict + u"\\readme.txt", u"readme.txt", u"readme.txt", pict},
      // Outside the applications' folders the system displays stand for the display engine's defaults.
      {u"startup.v", u"startup", u"startup.v", views},
      {u"\"C:\\other\\STARTUP.V\" 3", u"startup", u"startup.v", views},
      {u"C:\\other\\logo.v", u"logo", u"logo.v", engineEtc},
      {u"", u"logo", u"logo.v", engineEtc},
      // ... but only when the file itself is one of them.
      {u"C:\\other\\catalogo.v", u"catalogo", u"catalogo.v", u"C:\\other"},
      {u"C:\\other\\mystartup.v", u"mystartup", u"mystartup.v", u"C:\\other"},
      {u"C:\\other\\logo.vx", u"logo.vx", u"logo.vx", u"C:\\other"},
      // Inside an application's folder nothing is replaced.
      {pict + u"\\logo.v", u"logo", u"logo.v", pict},
      {u"Plain.v", u"Plain", u"Plain.v", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.plain, app.ParsePDFileName(c.name, FALSE, FALSE)) << c.name.ToUtf8();
    EXPECT_EQ(c.stripped, app.ParsePDFileName(c.name, TRUE, FALSE)) << c.name.ToUtf8();
    EXPECT_EQ(c.folder, app.ParsePDFileName(c.name, FALSE, TRUE)) << c.name.ToUtf8();
  }
}

// The name falls back in two steps: the given name, then the shown display, then the logo. The
// empty row in the table above reaches the logo only because `loaded` starts empty.
TEST_F(DisplayNames, EmptyNameMeansTheShownDisplay) {
  app.loaded = u"C:\\kn\\apl\\DEMO\\PICT\\Bay2.v";
  EXPECT_EQ(CString(u"Bay2"), app.ParsePDFileName(CString(), FALSE, FALSE));
  EXPECT_FALSE(app.IsSystemPicture(CString()));
  app.loaded.Empty();
  EXPECT_EQ(CString(u"logo"), app.ParsePDFileName(CString(), FALSE, FALSE)) << "nothing shown: the logo";
  EXPECT_TRUE(app.IsSystemPicture(CString()));
}

// Even logo.v, a system picture otherwise, gets FALSE here, so FALSE can also mean that there was
// no window to answer for.
TEST_F(DisplayNames, NothingWithoutAMainWindow) {
  app.m_pMainWnd = nullptr;
  EXPECT_TRUE(app.ParsePDFileName(u"C:\\kn\\apl\\DEMO\\PICT\\Station1.v", FALSE, FALSE).IsEmpty());
  EXPECT_FALSE(app.IsSystemPicture(u"logo.v"));
}

// The file name alone decides, whatever its folder: startup.v inside an application's PICT folder
// is still a system picture, although the normaliser replaces nothing there.
TEST_F(DisplayNames, SystemPictures) {
  struct Case {
    const char16_t* name;
    BOOL system;
  } cases[] = {
      {u"C:\\kn\\apl\\DEMO\\PICT\\startup.v", TRUE}, {u"C:\\kn\\apl\\DEMO\\PICT\\LOADING.V 2", TRUE},
      {u"\"C:\\x\\logo.v\" 2", TRUE},                {u"C:\\x\\catalogo.v", FALSE},
      {u"C:\\kn\\apl\\DEMO\\PICT\\Bay.v", FALSE},    {u"C:\\x\\loading.vx", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.system, app.IsSystemPicture(c.name)) << CString(c.name).ToUtf8();
}

// ---- modification times ----

class DisplayTimes : public DisplayNames {
 protected:
  void SetUp() override {
    DisplayNames::SetUp();
    app.loaded = install.AddDisplay(u"DEMO", u"Main.v");
    embedded = install.AddDisplay(u"DEMO", u"Sub.v");
    // Fixed times far apart make each later Touch a clear change, whatever the clock or the file
    // system's time resolution.
    Touch(app.loaded, 1000);
    Touch(embedded, 1000);
    app.AddEmbedded(embedded);
    app.AddEmbedded(u"C:\\kn\\apl\\DEMO\\PICT\\Gone.v");  // missing: left out
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& box) {
      questions.push_back(box.text);
      // Runs while the question counts as open, before its answer is returned, so a test can act
      // in between.
      if (onQuestion) onQuestion();
      return answer;
    });
    // Comes last: the times and the list of embedded files as they stand now are what later checks
    // compare with.
    app.StorePDModifiedTime();
  }
  // The file has to be open for its time to be set. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Touch(const CString& file, qint64 seconds) {
    QFile f(install.Native(file));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
  }

  CString embedded;
  int answer = IDNO;
  std::vector<CString> questions;
  std::function<void()> onQuestion;
};

TEST_F(DisplayTimes, EmbeddedSaveAsksOnceAndNoKeepsTheDisplay) {
  app.CheckPDModifiedTime(TRUE);
  EXPECT_TRUE(questions.empty()) << "nothing saved";

  Touch(embedded, 2000);
  app.CheckPDModifiedTime(TRUE);
  ASSERT_EQ(1u, questions.size());
  EXPECT_EQ(CString(u"Process Display has been changed and needs to be refreshed. Do you want to continue?"),
            questions[0]);
  EXPECT_TRUE(app.opened.empty()) << "answered No";

  app.CheckPDModifiedTime(TRUE);
  EXPECT_EQ(1u, questions.size()) << "the new time was stored before the question";

  // The stored time is 2000 since the last question, so only this newer save brings another one.
  Touch(embedded, 3000);
  answer = IDYES;
  app.CheckPDModifiedTime(TRUE);
  EXPECT_EQ(2u, questions.size()) << "a second save asks again";
  // The shown display is reopened, not the embedded file that changed.
  EXPECT_EQ((std::vector<CString>{app.loaded}), app.opened);
  EXPECT_EQ((std::vector<BOOL>{TRUE}), app.reloadingWhileOpening);
  EXPECT_FALSE(app.IsReloadingChangedDisplay());
}

// Only Yes reopens: the question ended unanswered (closed first, the program ending: Cancel) is No.
TEST_F(DisplayTimes, AQuestionNobodyAnsweredKeepsTheDisplay) {
  answer = IDCANCEL;
  Touch(embedded, 2000);
  app.CheckPDModifiedTime(TRUE);
  ASSERT_EQ(1u, questions.size());
  EXPECT_TRUE(app.opened.empty()) << "an unanswered question reopened the display";
}

TEST_F(DisplayTimes, WithoutTheQuestionTheDisplayReopensAtOnce) {
  // Here the shown file itself changes, not an embedded one. `answer` is still No, so the
  // reopening cannot come from an answer.
  Touch(app.loaded, 5000);
  app.CheckPDModifiedTime(FALSE);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ((std::vector<CString>{app.loaded}), app.opened);
}

TEST_F(DisplayTimes, ASecondCheckWhileTheQuestionIsOpenDoesNothing) {
  Touch(app.loaded, 5000);
  answer = IDYES;
  // Runs inside the first check's question. The embedded file gets a new change, so the inner
  // checks have a reason to act and stay quiet only because a check is already under way.
  onQuestion = [this] {
    Touch(embedded, 6000);
    app.CheckPDModifiedTime(TRUE);
    app.CheckPDModifiedTime(FALSE);
  };
  app.CheckPDModifiedTime(TRUE);
  EXPECT_EQ(1u, questions.size());
  EXPECT_EQ(1u, app.opened.size()) << "only the first check reopens, after its question";
}

// The file was there when the times were stored. Gone.v, missing already at that moment, does not
// count as changed, or every check in these tests would find a change.
TEST_F(DisplayTimes, ADeletedFileCountsAsChanged) {
  ASSERT_TRUE(QFile::remove(install.Native(embedded)));
  app.CheckPDModifiedTime(FALSE);
  EXPECT_EQ(1u, app.opened.size());
}

TEST_F(DisplayTimes, NothingIsKeptWithoutAMainWindow) {
  app.m_pMainWnd = nullptr;
  // SetUp had already stored 1000 for the shown file. As the later 9000 reopens nothing, this call
  // must have dropped the earlier times and not merely added none.
  app.StorePDModifiedTime();
  app.m_pMainWnd = &frame;
  Touch(app.loaded, 9000);
  app.CheckPDModifiedTime(FALSE);
  EXPECT_TRUE(app.opened.empty());
}

}  // namespace
