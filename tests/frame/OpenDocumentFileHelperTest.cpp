// The frame's one way of opening a display file: the picture-folder rule (also for File Open's chooser), the
// logo display, missing files, the history flag and the return from a list view.

#include "StartupFixture.h"

#include "UserInput.h"

#include <QFileDialog>

using frametest::StartupTest;
using testing::Contains;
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

// A display opens only from the picture folder of the logged-in application, however it is named: in
// another application, in the application's own par folder, ".." out of the picture folder, or a link in the
// picture folder to a display outside it.
TEST_F(OpenDocumentFileHelperTest, ADisplayOpensOnlyFromThePictureFolderOfTheApplication) {
  Login();
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  const CString par = WriteDisplay(u"C:\\kn\\apl\\DEMO\\par\\xpar.v");
  const CString other = WriteDisplay(u"C:\\kn\\apl\\OTHER\\PICT\\xmin.v");
  ASSERT_TRUE(QFile::link(platform::fs::ToNative(par), platform::fs::ToNative(CString(kPict) + u"linked.v")));
  const CString refused(u"Process Displays can be opened only from PICT folder.");
  const std::pair<CString, BOOL> cases[] = {{other, FALSE},
                                            {par, FALSE},
                                            {CString(kPict) + u"..\\par\\xpar.v", FALSE},
                                            {CString(kPict) + u"linked.v", FALSE},
                                            {bay1, TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.ToUtf8());
    platform::ui::ClearShownMessageBoxes();
    EXPECT_EQ(frame->OpenDocumentFileHelper(c.first, 1, 1, 1, 1), c.second);
    EXPECT_EQ(BoxTexts(), c.second ? std::vector<CString>() : std::vector<CString>{refused});
  }
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay1), 0) << app->GetLoadedViewFile().ToUtf8();
}

// File Open with the real chooser, typed into as the user does: a name that leads out of the picture folder
// is refused there with the picture-folder message, and the chooser stays open until a display of the
// folder is chosen, which then opens.
TEST_F(OpenDocumentFileHelperTest, FileOpenKeepsTheUserInThePictureFolder) {
  Login();
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  WriteDisplay(u"C:\\kn\\apl\\DEMO\\par\\xpar.v");
  WriteDisplay(u"C:\\kn\\apl\\OTHER\\PICT\\xmin.v");
  const QStringList outside = {"../par/xpar.v", "../../OTHER/PICT/xmin.v", "/"};
  QStringList refused;
  testenv::OnChooser([&](QFileDialog* dialog) {
    for (const QString& name : outside) {
      testenv::TypeName(dialog, name);
      testenv::PressEnter(dialog);
      if (dialog->isVisible()) refused << name;
    }
    testenv::TypeName(dialog, "bay1.v");
    testenv::PressEnter(dialog);
  });
  EXPECT_TRUE(app->OnCmdMsg(CCorvaneApp::kFileOpenCommand, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(refused, outside);
  EXPECT_EQ(BoxTexts(), std::vector<CString>(3, CString(u"Process Displays can be opened only from PICT folder.")));
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay1), 0) << app->GetLoadedViewFile().ToUtf8();
}

TEST_F(OpenDocumentFileHelperTest, TheFlagsReachTheHistoryAndTheAutoZoomWhichIsBackOnAfterTheOpening) {
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  EXPECT_TRUE(frame->OpenDocumentFileHelper(bay1, 0, 0, 0, 0));
  EXPECT_FALSE(frame->GetViewHistory().m_bRecordInHistory) << "kept until the next opening";
  EXPECT_TRUE(frame->GetAutoZoomLoader().m_bApplyAutoZoom);
  const CString bay2 = WriteDisplay(CString(kPict) + u"bay2.v");
  EXPECT_TRUE(frame->OpenDocumentFileHelper(bay2, 1, 0, 1, 0));
  EXPECT_TRUE(frame->GetViewHistory().m_bRecordInHistory);
}

TEST_F(OpenDocumentFileHelperTest, BackAfterTwoHandOversOpensThePreviousDisplay) {
  Login();
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  std::vector<CString> displays;
  for (const char16_t* name : {u"bay1.v", u"bay2.v", u"bay3.v"}) {
    displays.push_back(WriteDisplay(CString(kPict) + name));
    // How another instance hands a display over (-windowname): the text goes to the display arguments.
    frame->HandleListAndPicLLURArgs(displays.back(), 1);
    ASSERT_EQ(app->GetLoadedViewFile().CompareNoCase(displays.back()), 0);
  }
  EXPECT_EQ(frame->GetViewHistory().GetCount(), 3) << "every hand-over is a step of the history";
  frame->OnMainBack();
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(displays[1]), 0) << app->GetLoadedViewFile().ToUtf8();
  frame->OnMainBack();
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(displays[0]), 0) << app->GetLoadedViewFile().ToUtf8();
  frame->OnMainForward();
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(displays[1]), 0) << app->GetLoadedViewFile().ToUtf8();
  EXPECT_EQ(frame->GetViewHistory().GetCount(), 3) << "going back and forth records nothing";
}

TEST_F(OpenDocumentFileHelperTest, AFailedLoadBlocksTheFrameOnlyUntilTheRetry) {
  const CString broken = CString(kPict) + u"broken.v";
  WriteDisplay(broken);
  {
    QFile file(platform::fs::ToNative(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("CORVANE-DISPLAY 1\nobject cirle X\nend\n");
  }
  EXPECT_FALSE(frame->OpenDocumentFileHelper(broken, 1, 0, 1, 0));
  EXPECT_FALSE(frame->IsWindowEnabled()) << "blocked until the retry";
  EXPECT_EQ(frame->m_iWindowBlocked, 1);
  EXPECT_EQ(frame->m_iDelayedStartDisplayLoadRetry, 1);
  ASSERT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
  frame->CMainFrame::OnTimer(CActBarHelper::kDelayedStartDisplayTimerId);
  platform::ui::PumpMessages();
  EXPECT_TRUE(frame->IsWindowEnabled()) << "the retry gives the frame back";
  EXPECT_EQ(frame->m_iWindowBlocked, 0);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
}

TEST_F(OpenDocumentFileHelperTest, ADisplayOpenedOverAListViewSwitchesBackWithoutAHistoryStep) {
  int checked = 0;
  int available = 0;
  ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
  frame->SwitchToListView(2, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  ASSERT_EQ(app->m_currentView, 2);
  ASSERT_EQ(app->m_currentView, 2);
  frame->ClearStandInCalls();
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  EXPECT_TRUE(frame->OpenDocumentFileHelper(bay1, 1, 0, 1, 1));
  EXPECT_EQ(app->m_currentView, CCorvaneApp::kProcessDisplaySlot);
  EXPECT_FALSE(CActBarTool(frame->GetToolById(32769, frame->GetActBarPtr())).GetEnabled())
      << "the display's tools: Current is off on the display itself";
  EXPECT_TRUE(frame->GetViewHistory().m_bRecordInHistory) << "the display itself is recorded";
}

TEST_F(OpenDocumentFileHelperTest, TheApplicationsRequestsReachTheFramesOwnMembers) {
  // The user-interface language goes to the directory-tree menus.
  app->SetCorvaneLangs(CString());
  EXPECT_EQ(frame->GetFSMenu().GetLanguage(), CString(u"EN"));
  EXPECT_EQ(frame->GetFSMenu().GetCountry(), CString(u"US"));
  // The shown display opened again (auto zoom off) is only zoomed out to the whole display.
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  ASSERT_TRUE(frame->OpenDocumentFileHelper(bay1, 1, 0, 1, 0));
  app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
  app->SetReloadingChangedDisplay(FALSE);
  log.clear();
  EXPECT_EQ(app->OpenDocumentFile(bay1), nullptr);
  EXPECT_THAT(log, Contains(CString(u"DoTheZoomReset()")));
}

// A build forgets the display the menu was built for (no display shown here: the menu is emptied).
TEST_F(OpenDocumentFileHelperTest, ThePictureSpecificMenuIsRebuiltOnlyWhenMarked) {
  frame->m_sPicMenuDisplayFile = u"built before";
  frame->UpdatePictureSpecificMenu(0);
  EXPECT_EQ(frame->m_sPicMenuDisplayFile, CString(u"built before"));
  frame->m_iPicSpecificMenuChanged = 1;
  frame->m_bBarCustomizing = 1;
  frame->UpdatePictureSpecificMenu(1);
  EXPECT_EQ(frame->m_sPicMenuDisplayFile, CString(u"built before")) << "not while customizing";
  frame->m_menuHoldsObjectItems = TRUE;
  frame->UpdatePictureSpecificMenu(0);
  EXPECT_TRUE(frame->m_sPicMenuDisplayFile.IsEmpty());
  EXPECT_FALSE(frame->m_menuHoldsObjectItems) << "the menu is the display's again";
  EXPECT_EQ(frame->m_iPicSpecificMenuChanged, 0);
}
