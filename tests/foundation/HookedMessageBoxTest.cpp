// Message boxes of the program: the product name as title and the button captions of the workplace's
// language for each button set, the result passed through, texts by string id, and boxes from other threads.

#include "foundation/HookedMessageBox.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/res/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using platform::ui::MessageBoxRequest;

// Runs each test with a resource loader fed from a link to the program file at SelfPath, and with
// an answerer that plays the user: it stores the box request in m_last and returns m_answer as the
// pressed button. A test therefore sets m_answer before it opens a box and reads m_last
// afterwards.
class HookedMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testenv::NewScratchFolder("program");
    QFile::link(testenv::SelfPath(), m_folder + "/corvane");
    m_loader = std::make_unique<CNLSResourceLoader>(CString(m_folder + "/corvane"));
    ASSERT_NE(m_loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName()),
              nullptr);
    platform::ui::ClearShownMessageBoxes();
    platform::ui::SetMessageBoxAnswerer([this](const MessageBoxRequest& r) {
      m_last = r;
      return m_answer;
    });
  }
  void TearDown() override {
    // The answerer captures this, so it has to be taken out before the fixture is destroyed; a
    // later box would otherwise call into a dead object.
    platform::ui::SetMessageBoxAnswerer({});
    m_loader->UnLoadDLLResourceFile();
    m_loader->UnLoadDLLDefaultResourceFile();
  }
  // Writes a language library as a text table: the signature line, then id, tab and text. It holds
  // just 62000, 62001 and 127, so captions outside these ids have no German text.
  void LoadGerman() {
    QDir().mkpath(m_folder + "/DE");
    QFile file(m_folder + "/DE/Corvane_DE.dll");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(platform::res::StringTable::kSignature) + "\n62000\tJa\n62001\tNein\n127\tSkylet DE\n");
    file.close();
    BOOL usedEnglish = FALSE;
    ASSERT_TRUE(m_loader->LoadDLLResourceFile(m_loader->MapLangFromStrtoInt(u"DE"), usedEnglish));
  }
  std::vector<CString> Captions() const {
    std::vector<CString> out;
    for (const auto& b : m_last.buttons) out.push_back(b.caption);
    return out;
  }

  QString m_folder;
  std::unique_ptr<CNLSResourceLoader> m_loader;
  MessageBoxRequest m_last;
  int m_answer = IDOK;
  CHookedMessageBox m_box;
};

TEST_F(HookedMessageBoxTest, EachButtonSetGetsItsCaptionsAndTheProductName) {
  struct Case {
    UINT style;
    std::vector<int> ids;
    std::vector<CString> captions;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, {IDOK}, {u"OK"}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {u"OK", u"Cancel"}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {u"Abort", u"Retry", u"Ignore"}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {u"Yes", u"No", u"Cancel"}},
      {MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}, {u"Yes", u"No"}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {u"Retry", u"Cancel"}},
      {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, {u"Cancel", u"Try Again", u"Continue"}},
  };
  // The title and style checks run for each set as well, so icon bits such as MB_ICONINFORMATION
  // must reach the box unchanged and must not disturb the choice of captions.
  for (const Case& c : cases) {
    m_box.DoMessageBox(u"text", c.style);
    EXPECT_EQ(m_last.caption, CString(u"Skylet")) << c.style;
    EXPECT_EQ(m_last.style, c.style);
    std::vector<int> ids;
    for (const auto& b : m_last.buttons) ids.push_back(b.id);
    EXPECT_EQ(ids, c.ids) << c.style;
    EXPECT_EQ(Captions(), c.captions) << c.style;
  }
}

TEST_F(HookedMessageBoxTest, ButtonSetsAboveSixKeepThePlatformCaptionsButGetTheTitle) {
  // The named sets end at MB_CANCELTRYCONTINUE, which is 6; 7 to 15 are the remaining values of
  // the four style bits that select the buttons. They yield no localized captions and one button,
  // IDOK.
  for (UINT set = 7; set <= 15; ++set) {
    EXPECT_TRUE(CHookedMessageBox::LocalizedButtonCaptions(set).empty()) << set;
    m_box.DoMessageBox(u"text", set);
    EXPECT_EQ(m_last.caption, CString(u"Skylet"));
    ASSERT_EQ(m_last.buttons.size(), 1u);
    EXPECT_EQ(m_last.buttons[0].id, IDOK);
  }
}

TEST_F(HookedMessageBoxTest, LanguageLibraryCaptionsWithEnglishFallback) {
  LoadGerman();
  m_box.DoMessageBox(u"Weiter?", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(m_last.caption, CString(u"Skylet DE"));
  // Yes and No come from the library's 62000 and 62001. It has no text for the cancel button, so
  // that caption falls back to the English default while the title is already the library's.
  EXPECT_EQ(Captions(), (std::vector<CString>{u"Ja", u"Nein", u"Cancel"}));
}

TEST_F(HookedMessageBoxTest, ResultIsTheClosingButtonAndTextsComeByStringId) {
  m_answer = IDYES;
  EXPECT_EQ(m_box.DoMessageBox(u"Overwrite?", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
  m_answer = IDNO;
  // LoadGerman was not called here, so id 62000 resolves to the default "Yes". An id without a
  // text, such as 4000000 below, still shows a box, with a fixed placeholder as its text.
  EXPECT_EQ(m_box.DoMessageBoxId(62000, MB_YESNO), IDNO);
  EXPECT_EQ(m_last.text, CString(u"Yes"));
  m_box.DoMessageBoxId(4000000, MB_OK);
  EXPECT_EQ(m_last.text, CString(u"<TEXT NOT FOUND>"));
}

TEST_F(HookedMessageBoxTest, AnyThreadMayShowABox) {
  m_answer = IDRETRY;
  std::atomic<int> result{0};
  std::thread worker([&] { result = CHookedMessageBox().DoMessageBox(u"Lost", MB_RETRYCANCEL | MB_ICONERROR); });
  // The test thread has to keep processing events while the worker's box is open, so the join
  // comes after this wait. Zero means not answered yet, which works because IDRETRY is not zero.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return result.load() != 0; }, 5000));
  worker.join();
  EXPECT_EQ(result.load(), IDRETRY);
  EXPECT_EQ(m_last.caption, CString(u"Skylet"));
}

}  // namespace
