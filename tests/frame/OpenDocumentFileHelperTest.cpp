// The frame's one way of opening a display file: the logo display, missing files, the history flag and the
// return from a list view.

#include "StartupFixture.h"

using frametest::StartupTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char16_t* kPict = u"C:\\kn\\apl\\DEMO\\PICT\\";
constexpr const char16_t* kLogo = u"C:\\kn\\prog\\graphicsEngine\\etc\\logo.v";

}  // namespace

class OpenDocumentFileHelperTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    WriteDisplay(kLogo);
    frame->ClearStandInCalls();
  }
};

TEST_F(OpenDocumentFileHelperTest, OpensFilesAndReportsMissingOnesOnlyWhenAsked) {
  struct Case {
    const char* name;
    CString path;
    int report;
    BOOL result;
    CString shown;  // empty: nothing opened
    std::vector<CString> boxes;
  };
  const Case cases[] = {
      {"empty path", u"", 1, FALSE, u"", {}},
      {"missing file, not reported", CString(kPict) + u"gone.v", 0, FALSE, u"", {}},
      {"missing file, reported", CString(kPict) + u"gone.v", 1, FALSE, u"",
       {CString(kPict) + u"gone.v was not found."}},
      {"a file that merely contains logo.v is itself", CString(kPict) + u"catalogo.v", 0, TRUE,
       CString(kPict) + u"catalogo.v", {}},
      {"a file named logo.v in any case is the logo display", u"C:\\kn\\temp\\LOGO.V", 0, TRUE, kLogo, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    WriteDisplay(CString(kPict) + u"catalogo.v");
    WriteDisplay(u"C:\\kn\\temp\\LOGO.V");
    EXPECT_EQ(frame->OpenDocumentFileHelper(c.path, 1, c.report, 1, 1), c.result);
    EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(c.shown), 0) << app->GetLoadedViewFile().ToUtf8();
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
}

TEST_F(OpenDocumentFileHelperTest, TheFlagsHoldForTheOpeningAndTheAutoZoomFlagIsBackAfterIt) {
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  EXPECT_TRUE(frame->OpenDocumentFileHelper(bay1, 0, 0, 0, 0));
  EXPECT_EQ(frame->m_iRecordInHistory, 0) << "kept until the next opening";
  EXPECT_EQ(frame->m_iApplyAutoZoom, 1);
}

TEST_F(OpenDocumentFileHelperTest, ADisplayOpenedOverAListViewSwitchesBackWithoutAHistoryStep) {
  int checked = 0;
  int available = 0;
  ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
  ASSERT_TRUE(frame->SwitchToListView(2, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1));
  ASSERT_EQ(app->m_currentView, 2);
  frame->ClearStandInCalls();
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  EXPECT_TRUE(frame->OpenDocumentFileHelper(bay1, 1, 0, 1, 1));
  EXPECT_THAT(frame->StandInCalls(), ElementsAre(CString(u"DoMainCurrent(1,1,1,1,1,0)")));
  EXPECT_EQ(frame->m_iRecordInHistory, 1) << "the display itself is recorded";
}

TEST_F(OpenDocumentFileHelperTest, ThePictureSpecificMenuIsRebuiltOnlyWhenMarked) {
  frame->UpdatePictureSpecificMenu(0);
  EXPECT_THAT(frame->StandInCalls(), IsEmpty());
  frame->m_iPicSpecificMenuChanged = 1;
  frame->m_bBarCustomizing = 1;
  frame->UpdatePictureSpecificMenu(1);
  EXPECT_THAT(frame->StandInCalls(), IsEmpty()) << "not while customizing";
  frame->UpdatePictureSpecificMenu(0);
  EXPECT_THAT(frame->StandInCalls(), ElementsAre(CString(u"BuildPicSpecificMenu(0,0,1,0,0)")));
  EXPECT_EQ(frame->m_iPicSpecificMenuChanged, 0);
}
