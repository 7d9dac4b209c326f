// The frame's side of the view history, auto zoom, Find and the notices on a real main frame with the
// built-in layout in its bar: shown displays and list views enter the history and name the Back and Forward
// tools, the commands go Back and Forward, a Back to a display that went away is reported and dropped, list
// titles reach the history, WM_USER+0x09 reaches the auto zoom, the Find command shows the Find dialog and a
// locate request that finds nothing keeps it hidden, and the frame runs the notices the application asks for.

#include "app/AppFixture.h"
#include "FakeMainFrame.h"
#include "TestEnv.h"
#include "TestMainFrame.h"

#include "services/FrameServices.h"
#include "controls/ActBarTool.h"
#include "foundation/CommonUtils.h"
#include "frame/PDVersionUpgrade.h"
#include "frame/ShortcutKeysDlg.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "view/SearchProcessGraphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

CString Display(const char* name) { return CString(u"C:\\kn\\temp\\history\\") + CString(name); }

class MainFrameHistoryTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    frame = std::make_unique<testenv::TestMainFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    frame->m_newLayoutType = TRUE;
    platform::ui::ClearShownMessageBoxes();  // what the frame's creation said
  }
  void TearDown() override {
    frame.reset();
    AppTest::TearDown();
  }
  // A display file on disk.
  static void MakeDisplay(const char* name) {
    const QString path = platform::fs::ToNative(Display(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
  }
  // What the display-opening routine does after a display was shown by any route but Back and Forward.
  void Opened(const char* name) {
    frame->GetViewHistory().m_bRecordInHistory = TRUE;
    frame->SetNewDVPlayerFilePath(Display(name), CString(name).Left(1));
  }
  void Command(UINT id) { ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, id, 0); }
  std::vector<CString> Keys() {
    std::vector<CString> names;
    for (const CString& key : frame->GetViewHistory().GetKeys()) names.push_back(key.Mid(key.ReverseFind(u'\\') + 1));
    return names;
  }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->FindBandToolById(id, -1)); }
  CString Caption(LONG id) { return Tool(id).GetCaptionProperty(); }
  BOOL Enabled(LONG id) { return Tool(id).GetEnabled(); }

  std::unique_ptr<testenv::TestMainFrame> frame;
};

TEST_F(MainFrameHistoryTest, ShownDisplaysNameTheToolsAndTheCommandsGoBackAndForward) {
  for (const char* name : {"A.v", "B.v", "C.v", "D.v"}) MakeDisplay(name);
  for (const LONG id : {32773L, 32774L, 62232L, 62233L}) ASSERT_FALSE(Tool(id).IsEmpty()) << id;
  Opened("A.v");
  Opened("B.v");
  Opened("C.v");
  EXPECT_EQ(Caption(32773), CString(u"Back (B)"));
  EXPECT_EQ(Caption(62232), CString(u"Back (B)"));
  EXPECT_EQ(Caption(32774), CString(u"Forward"));
  EXPECT_TRUE(Enabled(32773));
  EXPECT_FALSE(Enabled(32774));

  Command(32773);
  EXPECT_EQ(frame->GetViewHistory().GetCurrentPosition(), 1);
  EXPECT_EQ(Caption(32773), CString(u"Back (A)"));
  EXPECT_EQ(Caption(32774), CString(u"Forward (C)"));
  EXPECT_TRUE(Enabled(62233));
  Command(62232);  // the toolbar's Back
  EXPECT_EQ(frame->GetViewHistory().GetCurrentPosition(), 0);
  EXPECT_FALSE(Enabled(32773));
  Command(62233);  // the toolbar's Forward
  EXPECT_EQ(frame->GetViewHistory().GetCurrentPosition(), 1);
  Command(32773);
  EXPECT_THAT(Keys(), ElementsAre(u"A.v", u"B.v", u"C.v")) << "navigating adds nothing";

  Opened("D.v");
  EXPECT_THAT(Keys(), ElementsAre(u"A.v", u"D.v"));
  EXPECT_EQ(Caption(32773), CString(u"Back (A)"));
  EXPECT_EQ(Caption(32774), CString(u"Forward"));
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

// A caption or an enabled state set on the bar's own instance of a tool is applied to every instance: the
// tooltips the localization gave them stay (the bar's own instance is localized too).
TEST_F(MainFrameHistoryTest, TheBackAndForwardToolsKeepTheirTooltipsWhenTheHistoryChangesThem) {
  for (const char* name : {"A.v", "B.v"}) MakeDisplay(name);
  ASSERT_TRUE(frame->LocalizeCorvane(FALSE));  // as the frame's creation does with a new layout
  ASSERT_EQ(Tool(62232).GetToolTipText(), CString(u"Back to the Previous Display"));
  Opened("A.v");
  Opened("B.v");
  Command(32773);
  ASSERT_EQ(Caption(62232), CString(u"Back"));
  ASSERT_EQ(Caption(62233), CString(u"Forward (B)"));
  for (const LONG id : {32773L, 62232L}) EXPECT_EQ(Tool(id).GetToolTipText(), CString(u"Back to the Previous Display")) << id;
  for (const LONG id : {32774L, 62233L}) EXPECT_EQ(Tool(id).GetToolTipText(), CString(u"Forward to the Next Display")) << id;
}

TEST_F(MainFrameHistoryTest, ABackToADisplayThatWentAwayIsReportedDroppedAndGoesOn) {
  MakeDisplay("A.v");
  MakeDisplay("C.v");
  Opened("A.v");
  Opened("B.v");  // never on disk
  Opened("C.v");
  Command(32773);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], Display("B.v") + u" was not found, removed from navigation history.");
  EXPECT_THAT(Keys(), ElementsAre(u"A.v", u"C.v"));
  EXPECT_EQ(frame->GetViewHistory().GetCurrentPosition(), 0) << "went on Back to A";
  EXPECT_EQ(Caption(32774), CString(u"Forward (C)"));
}

TEST_F(MainFrameHistoryTest, ListViewsEnterTheHistoryAndTheirTitlesReachIt) {
  frame->m_iViewDisplayName = 1;
  MakeDisplay("A.v");
  Opened("A.v");
  frame->SetNewListView(u"EVENTLIST", u"Shift", CString());
  Opened("A.v");
  ASSERT_EQ(frame->GetViewHistory().GetKeys()[0], CString(u"EVENTLIST Shift"));
  CString defaultCaption = CCommonUtils::MapMacroToRealName(u"EVENTLIST", FALSE) + u" - Shift";
  EXPECT_EQ(Caption(32773), u"Back (" + defaultCaption.MakeUpper() + u")");

  // The list localization names the entry by its macro and preconfiguration, with any spacing.
  EXPECT_TRUE(frame->UpdateViewArrInfo(u"My events", u"EVENTLIST  Shift"));
  frame->SetBackAndForwardCaptions(FALSE);
  EXPECT_EQ(Caption(32773), CString(u"Back (My events)"));
  EXPECT_FALSE(frame->UpdateViewArrInfo(u"Other", u"EVENTLIST Night"));
}

TEST_F(MainFrameHistoryTest, TheAutoZoomMessageReachesTheAutoZoomUnlessSkippedForThisOpening) {
  CProcessDisplayDefs& defs = frame->GetProcessDisplayDefs();
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
  TakeAutoZoomSetting(*frame, u"1");
  // Without the base system nothing is read, but the remembered values are reset once reached.
  SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\", FALSE);
  struct Case {
    BOOL apply;
    bool reached;
  };
  for (const Case& c : {Case{FALSE, false}, Case{TRUE, true}}) {
    defs.m_autoZoomValues[0] = 42;
    frame->GetAutoZoomLoader().m_bApplyAutoZoom = c.apply;
    EXPECT_EQ(::SendMessage(frame->GetSafeHwnd(), WM_USER + 0x09, 0, 0), 1);
    EXPECT_EQ(defs.m_autoZoomValues[0] != 42, c.reached) << c.apply;
  }
}

TEST_F(MainFrameHistoryTest, TheFindCommandShowsTheDialogALocateWithoutHitsMayStayHidden) {
  CSearchProcessGraphics& find = frame->GetFindDialog();
  frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
  ASSERT_NE(find.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(find.GetSafeHwnd()));

  // A locate request with texts and nothing found: the old window goes, the new one stays hidden.
  const HWND before = find.GetSafeHwnd();
  frame->ShowTheLocateDialog(u"P1", CString(), CString(), 1, 3, 1, TRUE, TRUE, TRUE);
  ASSERT_NE(find.GetSafeHwnd(), nullptr);
  EXPECT_NE(find.GetSafeHwnd(), before);
  EXPECT_FALSE(find.WasFound());
  EXPECT_FALSE(::IsWindowVisible(find.GetSafeHwnd()));
  // Unless the request allows no hiding.
  frame->ShowTheLocateDialog(u"P1", CString(), CString(), 1, 3, 1, FALSE, TRUE, TRUE);
  EXPECT_TRUE(::IsWindowVisible(find.GetSafeHwnd()));

  // The frame's 1050 makes the dialog destroy its window.
  ::SendMessage(frame->GetSafeHwnd(), CMainFrame::kFindResetMsg, 0, 0);
  EXPECT_EQ(find.GetSafeHwnd(), nullptr);
  frame->DeleteHighLightObjects();  // without a window: nothing to remove
}

TEST_F(MainFrameHistoryTest, TheFindDialogReopensWhereItWasWhenItsPlacementIsRemembered) {
  ASSERT_EQ(S_OK, app->CreateSingleton());  // the installation's root, for the global settings file
  const CString settings = frame->GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName();
  ASSERT_FALSE(settings.IsEmpty());
  const QString file = platform::fs::ToNative(settings);
  QDir().mkpath(QFileInfo(file).absolutePath());
  CSearchProcessGraphics& find = frame->GetFindDialog();
  const RECT kept{40, 50, 40 + 420, 50 + 380};
  struct Case {
    const char16_t* remember;
    bool atKeptPlace;
  };
  for (const Case& c : {Case{u"0", false}, Case{u"1", true}}) {
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray value = QString::fromStdU16String(c.remember).toUtf8();
    text.write("[CUSTOMSEARCHDLG]\r\nRemDlgPlace=" + value + "\r\n");
    text.close();
    frame->m_findDialogRect = kept;
    frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    ASSERT_TRUE(::IsWindowVisible(find.GetSafeHwnd()));
    WINDOWPLACEMENT placement;
    placement.length = sizeof(placement);
    ASSERT_TRUE(find.GetWindowPlacement(&placement));
    const RECT& at = placement.rcNormalPosition;
    EXPECT_EQ(at.left == kept.left && at.top == kept.top, c.atKeptPlace) << c.remember;
  }
}

// The application asks the frame it runs in for the version notice.
class NoticeFrame : public testenv::FakeMainFrame {
 public:
  using FakeMainFrame::FakeMainFrame;
  BOOL RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) override {
    asked = title + u"|" + text;
    dontShowAgain = TRUE;
    return TRUE;
  }
  CString asked;
};

TEST_F(MainFrameHistoryTest, TheFrameRunsTheVersionNoticeAndTheShortcutList) {
  std::vector<CString> ran;
  BOOL check = TRUE;
  INT_PTR answer = IDOK;
  frame->m_runNoticeDialog = [&](CDialog& dialog) -> INT_PTR {
    if (auto* notice = dynamic_cast<CPDVersionUpgrade*>(&dialog)) {
      ran.push_back(notice->m_sCaption + u"|" + notice->m_sMessage);
      notice->m_bDontShowAgain = check;
    } else if (dynamic_cast<CShortcutKeysDlg*>(&dialog)) {
      ran.push_back(u"shortcut keys");
    }
    return answer;
  };
  BOOL dontShowAgain = FALSE;
  EXPECT_TRUE(frame->RunPDVersionUpgradeDialog(u"Upgrade", u"Older display", dontShowAgain));
  EXPECT_TRUE(dontShowAgain);
  answer = IDCANCEL;
  dontShowAgain = FALSE;
  EXPECT_FALSE(frame->RunPDVersionUpgradeDialog(u"Upgrade", u"Again", dontShowAgain));
  EXPECT_FALSE(dontShowAgain) << "left alone without OK";
  frame->ShowTheShortCutKeysDialog();
  EXPECT_THAT(ran, ElementsAre(u"Upgrade|Older display", u"Upgrade|Again", u"shortcut keys"));
}

TEST_F(MainFrameHistoryTest, TheApplicationDelegatesTheVersionNoticeToItsFrame) {
  frame.reset();
  BOOL dontShowAgain = FALSE;
  EXPECT_FALSE(app->RunPDVersionUpgradeDialog(u"T", u"M", dontShowAgain)) << "no frame, no notice";
  NoticeFrame noticeFrame(*app);
  EXPECT_TRUE(app->RunPDVersionUpgradeDialog(u"T", u"M", dontShowAgain));
  EXPECT_TRUE(dontShowAgain);
  EXPECT_EQ(noticeFrame.asked, CString(u"T|M"));
}

}  // namespace
