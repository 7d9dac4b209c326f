// Notifications to the base system: the expression the evaluator receives for every notice (text values as
// escaped string literals, quotes doubled, a line break refused), the event raised with its value, nothing
// sent while logged out or without a main window, the display change's frame updates, and a burst of zoom
// changes reported once, 500 ms after the last (virtual clock).

#include "DisplayFixture.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

using apptest::DisplayTest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Both call logs only ever grow during a test, so the fixture remembers how many matching records
// each one held at the last Forget and shows just the later ones. A test therefore calls Forget
// after its preparation, acts, and then reads Evaluated for the expressions and Raised for the
// events.
class CorvaneAppNotifyTest : public DisplayTest {
 protected:
  // The virtual clock is switched by a free function rather than held by the fixture, so it is
  // turned off here; otherwise a test that turned it on would leave it on for the next one.
  void TearDown() override {
    platform::ui::SetVirtualClock(false);
    DisplayTest::TearDown();
  }
  // What the list communication object was asked to evaluate, and the events the login manager raised, since
  // the last Forget.
  QStringList Evaluated() const { return Since(CallLog(app->m_listComm).filter("Evaluate("), m_evaluated); }
  QStringList Raised() const { return Since(CallLog(app->m_loginManager).filter("RaiseEvent("), m_raised); }
  // Nothing is erased: the present counts become the starting points. The filters must be the same
  // texts as in Evaluated and Raised, or the counts would cut those lists at the wrong place.
  void Forget() {
    m_evaluated = CallLog(app->m_listComm).filter("Evaluate(").size();
    m_raised = CallLog(app->m_loginManager).filter("RaiseEvent(").size();
  }
  // The expression of an Evaluate record: its first argument.
  static QString Expression(const QString& record) {
    // The first opening parenthesis and the last ", <out>" are the limits, so commas and
    // parentheses inside the expression survive: Evaluate(#return LIST(SIZE="16x16"), <out> gives
    // #return LIST(SIZE="16x16").
    const int open = record.indexOf('(');
    const int end = record.lastIndexOf(", <out>");
    return record.mid(open + 1, end - open - 1);
  }

 private:
  // A count equal to the list's length gives an empty list, which is what a test sees right after
  // Forget.
  static QStringList Since(const QStringList& all, int count) { return all.mid(count); }
  int m_evaluated = 0;
  int m_raised = 0;
};

TEST_F(CorvaneAppNotifyTest, EachNoticeEvaluatesItsExpressionAndRaisesItsEvent) {
  LogIn();
  struct Case {
    const char* event;
    // The call is stored, not made, while the table is built. It runs in the loop after Forget, so
    // its records are counted for its own case.
    std::function<BOOL()> send;
    // The whole expression is compared, including which values are quoted: mouse positions and
    // charSET are bare numbers, while VKEPL_SGTS is sent as text, "-1". Backslashes stay single,
    // and an empty icon size is reported as 16x16.
    QString expression;
  } cases[] = {
      {"PD_OBJECT_CLICKED",
       [&] { return app->PDObjectClicked(10, -20, u"Q1\\ext", u"Say \"hi\"", u"breaker", u"APL\\BAY1\\3"); },
       R"(#return LIST(MOUSE_X=10,MOUSE_Y=-20,OBJECT_NAME_EXT="Q1\ext",OBJECT_NAME="Say ""hi""",)"
       R"(OBJECT_TYPE="breaker",OBJECT_OPCITEM_ID="APL\BAY1\3"))"},
      {"PD_DIALOG_OPENED", [&] { return app->PDOpenDialog(1, 2, u"KEY", u"a\"b"); },
       R"(#return LIST(MOUSE_X=1,MOUSE_Y=2,CUSTATTR_KEY_NAME="KEY",CUSTATTR_KEY_VALUE="a""b"))"},
      {"VKEPL_TOOL_ID_OPENED", [&] { return app->VKEPLToolOpenToolId(5, 6, u"EVENTS", -1); },
       R"(#return LIST(MOUSE_X=5,MOUSE_Y=6,VKEPL_TOOLID="EVENTS",VKEPL_SGTS="-1"))"},
      {"VKEPL_TOOL_VSO_OPENED",
       [&] { return app->VKEPLToolOpenToolVso(5, 6, u"C:/kn/x.vso", u"MAIN", 1, 2); },
       R"(#return LIST(MOUSE_X=5,MOUSE_Y=6,VKEPL_VSO="C:/kn/x.vso",VKEPL_OBJECT_NAME="MAIN",VKEPL_STYLE="1",)"
       R"(VKEPL_SGTS="2"))"},
      {"FONT_INFO_CHANGED", [&] { return app->FontInfoChanged(); },
       R"(#return LIST(NAME="Tahoma",charSET=0,SIZE=8))"},
      {"ICON_INFO_CHANGED", [&] { return app->IconSizeChanged(CString()); }, R"(#return LIST(SIZE="16x16"))"},
      {"ICON_INFO_CHANGED", [&] { return app->IconSizeChanged(u"32x32"); }, R"(#return LIST(SIZE="32x32"))"},
      {"COLOR_SCHEME_CHANGED", [&] { return app->ColorSchemeChanged(u"C:\\kn\\night \"2\".clut"); },
       R"(#return LIST(FILE="C:\kn\night ""2"".clut"))"},
      {"CALLBACK_MSG", [&] { return app->SendCallBackResponse(u"SKYLSTR", u"Skylet"); },
       R"(#return LIST(ACTION="SKYLSTR",RESPONSE="Skylet"))"},
  };
  for (const Case& c : cases) {
    Forget();
    EXPECT_TRUE(c.send()) << c.event;
    ASSERT_EQ(Evaluated().size(), 1) << c.event;
    EXPECT_EQ(Expression(Evaluated()[0]), c.expression) << c.event;
    ASSERT_EQ(Raised().size(), 1) << c.event;
    // Only the event name and the start of its value list are compared here; the values themselves
    // are covered by the expression above.
    EXPECT_TRUE(Raised()[0].startsWith(QString("RaiseEvent(%1, [").arg(c.event))) << Raised()[0].toStdString();
  }
}

TEST_F(CorvaneAppNotifyTest, ATextThatCannotBeALiteralIsRefusedWhole) {
  LogIn();
  Forget();
  // One bad value spoils the notice even though the other arguments are fine. The calls below show
  // that a bell character and a trailing carriage return are refused like the line feed here.
  EXPECT_FALSE(app->PDObjectClicked(1, 2, u"Q1", u"two\nlines", u"breaker", u""));
  EXPECT_FALSE(app->SendCallBackResponse(u"SKYLSTR", u"bell\a"));
  EXPECT_FALSE(app->IconSizeChanged(u"16x16\r"));
  EXPECT_THAT(Evaluated(), IsEmpty());
  EXPECT_THAT(Raised(), IsEmpty());
}

TEST_F(CorvaneAppNotifyTest, NothingIsSentWhileLoggedOutOrWithoutAMainWindow) {
  // The return values are dropped on purpose: the test judges by what reached the evaluator and
  // the frame.
  auto sendAll = [&] {
    app->PDObjectClicked(1, 2, u"a", u"b", u"c", u"d");
    app->PDOpenDialog(1, 2, u"a", u"b");
    app->VKEPLToolOpenToolId(1, 2, u"T", 0);
    app->SetColorValuesToVKEPL(TRUE, TRUE, TRUE);
    app->FontInfoChanged();
    app->WindowChanged(FALSE);
    app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
    app->PDZoomChanged(FALSE, FALSE, FALSE, FALSE);
  };
  Forget();
  sendAll();
  EXPECT_THAT(Evaluated(), IsEmpty()) << "logged out";
  EXPECT_THAT(frame->calls, IsEmpty()) << "a display change does nothing at all while logged out";
  EXPECT_THAT(frame->messages, IsEmpty());

  // There is no Forget after this login, so the last check also requires that logging in evaluates
  // nothing itself.
  LogIn();
  CWnd* main = app->m_pMainWnd;
  app->m_pMainWnd = nullptr;
  sendAll();
  app->m_pMainWnd = main;
  EXPECT_THAT(Evaluated(), IsEmpty()) << "no main window";
}

TEST_F(CorvaneAppNotifyTest, ColoursAreSentAsAskedAndTheBackgroundRefreshesTheInfoFields) {
  LogIn();
  Forget();
  EXPECT_TRUE(app->SetColorValuesToVKEPL(FALSE, TRUE, FALSE));
  ASSERT_EQ(Raised().size(), 1);
  EXPECT_TRUE(Raised()[0].startsWith("RaiseEvent(FG_COLOR_CHANGED, ["));
  // A COLORREF keeps red in its lowest byte: 0x00112233 gives R=0x33=51, G=0x22=34 and B=0x11=17.
  // Reading it as RRGGBB would swap red and blue.
  EXPECT_EQ(Expression(Evaluated()[0]), "#return LIST(R=51,G=34,B=17)") << "fore colour 0x00112233";
  EXPECT_THAT(frame->calls, IsEmpty());

  Forget();
  EXPECT_TRUE(app->SetColorValuesToVKEPL(TRUE, TRUE, TRUE));
  QStringList events;
  // The part before the first comma is kept, which leaves the event name without its values, so
  // the list checks both which events came and their order.
  for (const QString& raised : Raised()) events << raised.section(',', 0, 0);
  EXPECT_EQ(events, QStringList({"RaiseEvent(BG_COLOR_CHANGED", "RaiseEvent(FG_COLOR_CHANGED",
                                 "RaiseEvent(HL_COLOR_CHANGED"}));
  EXPECT_EQ(Expression(Evaluated()[0]), "#return LIST(R=102,G=85,B=68)") << "back colour 0x00445566";
  EXPECT_EQ(Expression(Evaluated()[2]), "#return LIST(R=153,G=136,B=119)") << "selection colour 0x00778899";
  // Three colours lead to a single refresh, and the fore colour alone led to none, so it belongs
  // to the background.
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"UpdateViewInfoFields(5, -1, -1, -1, -1)")));
}

TEST_F(CorvaneAppNotifyTest, DisplayChangeReportsTheShownDisplayAndUpdatesTheFrame) {
  LogIn();
  const CString path = WriteDisplay("A.v");
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  // Messages left over from opening the display are run before Forget and Clear, so that what they
  // cause is not taken for the work of DisplayChanged.
  platform::ui::PumpMessages();
  app->m_currentView = 0;
  Forget();
  frame->Clear();
  EXPECT_TRUE(app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString()));
  ASSERT_EQ(Evaluated().size(), 1);
  EXPECT_EQ(Expression(Evaluated()[0]),
            QString(R"(#return LIST(DISPLAY_TYPE="PROCESS_GRAPHICS",DISPLAY_ARG="%1"))").arg(path.qstr()));
  EXPECT_THAT(frame->messages, ElementsAre(CString(u"SaveSessionInfo")));
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"ShowTheFileNameInInfoField(0, 1)"),
                                        CString(u"SetNewDVPlayerFilePath(") + path + u", Shown name)",
                                        CString(u"AddHistoryNavItem(") + path + u")"));
  EXPECT_EQ(frame->GetCurrentDisplayArg(), CString());

  // Only the view information: no event, the session still saved.
  Forget();
  frame->Clear();
  // The result is FALSE because no event went out, although the frame is still updated; it does
  // not mean that nothing happened.
  EXPECT_FALSE(app->DisplayChanged(-1, -1, FALSE, FALSE, TRUE, FALSE, TRUE, CString()));
  EXPECT_THAT(Evaluated(), IsEmpty());
  EXPECT_THAT(frame->messages, ElementsAre(CString(u"SaveSessionInfo")));
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"ShowTheFileNameInInfoField(0, 1)"),
                                        CString(u"AddHistoryNavItem(") + path + u")"));
}

TEST_F(CorvaneAppNotifyTest, AListViewChangeRecordsTheListInTheHistory) {
  LogIn();
  Forget();
  EXPECT_TRUE(app->DisplayChanged(2, -1, TRUE, TRUE, FALSE, TRUE, FALSE, CString()));
  ASSERT_EQ(Evaluated().size(), 1);
  EXPECT_TRUE(Expression(Evaluated()[0]).startsWith(R"(#return LIST(DISPLAY_TYPE="EVENTLIST",DISPLAY_ARG=)"));
  // The four calls are read by index below, so a shorter list must end the test here. Find
  // returning 0 means that the text begins the call.
  ASSERT_GE(frame->calls.size(), 4u);
  EXPECT_EQ(frame->calls[0], CString(u"ShowTheListNameInInfoField(2, -1, 0)"));
  EXPECT_EQ(frame->calls[1].Find(u"SetNewListView(EVENTLIST, "), 0);
  EXPECT_EQ(frame->calls[2].Find(u"AddHistoryNavItem(EVENTLIST"), 0);
  EXPECT_EQ(frame->calls[3], CString(u"CommonPartForCheckBackAndForwardEnablingAndDisabling()"));

  // With an argument nothing goes into the history; without display navigation only the field.
  frame->Clear();
  app->DisplayChanged(2, -1, FALSE, FALSE, FALSE, TRUE, FALSE, u"Night shift");
  EXPECT_EQ(frame->GetCurrentDisplayArg(), CString(u"Night shift"));
  EXPECT_EQ(frame->calls.size(), 2u);
  // The argument is empty again in the next call, so the drop from two frame calls to one comes
  // from this setting alone.
  frame->m_iDisplayNavigate = 0;
  frame->Clear();
  app->DisplayChanged(2, -1, FALSE, FALSE, FALSE, TRUE, FALSE, CString());
  EXPECT_EQ(frame->calls.size(), 1u);
}

TEST_F(CorvaneAppNotifyTest, ABurstOfZoomChangesIsReportedOnceAfterTheLast) {
  LogIn();
  const CString path = WriteDisplay("A.v");
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  platform::ui::SetVirtualClock(true);
  // A full delay passes before counting starts, so a zoom report still pending from opening the
  // display is over and cannot be mistaken for the burst's.
  platform::ui::AdvanceVirtualTime(CCorvaneApp::kZoomChangedDelayMs);
  platform::ui::PumpMessages();
  Forget();
  frame->Clear();
  for (int change = 0; change < 5; ++change) {
    // The changes fall at 0, 75, 150, 225 and 300 ms. Each one restarts the wait, so the report is
    // due at 800 ms; a timer running from the first change would already fire at 500 ms.
    if (change > 0) platform::ui::AdvanceVirtualTime(75);  // five changes in 300 ms
    platform::ui::PumpMessages();
    // FALSE here means that the report was put off, not that it failed. With the first flag FALSE,
    // as in the next test, it is sent at once and the result is TRUE.
    EXPECT_FALSE(app->PDZoomChanged(TRUE, FALSE, FALSE, TRUE));
  }
  platform::ui::AdvanceVirtualTime(CCorvaneApp::kZoomChangedDelayMs - 1);
  platform::ui::PumpMessages();
  EXPECT_THAT(Raised(), IsEmpty()) << "not before 500 ms after the last change";
  platform::ui::AdvanceVirtualTime(1);
  platform::ui::PumpMessages();
  ASSERT_EQ(Raised().size(), 1);
  EXPECT_TRUE(Raised()[0].startsWith("RaiseEvent(ZOOM_CHANGED, ["));
  EXPECT_TRUE(
      Expression(Evaluated()[0]).startsWith(QString(R"(#return LIST(FILE_NAME="%1",TOPLEFT_X=)").arg(path.qstr())));
  EXPECT_THAT(frame->messages, Contains(CString(u"SaveSessionInfo"))) << "the deferred call asked for it";
  // Four times the delay passes, enough for a repeating timer to show itself with further events.
  platform::ui::AdvanceVirtualTime(2000);
  platform::ui::PumpMessages();
  EXPECT_EQ(Raised().size(), 1) << "the timer stopped";
}

TEST_F(CorvaneAppNotifyTest, TheZoomIsReportedInWorldCoordinatesOfTheControlsClientArea) {
  LogIn();
  ASSERT_NE(app->OpenDocumentFile(WriteDisplay("A.v")), nullptr);
  RECT client{};
  app->m_dvPlayer.GetClientRect(&client);
  LONG right = 0, top = 0, left = 0, bottom = 0;
  // The corners go in and come back as right, top, left, bottom, unlike the left, top, right,
  // bottom order of a RECT and of the expected text below. Mixing them up would mirror the
  // expected area.
  ASSERT_TRUE(app->m_dvPlayer.TransformRect(client.right, client.top, client.left, client.bottom, 100, &right, &top,
                                            &left, &bottom, 119));
  Forget();
  EXPECT_TRUE(app->PDZoomChanged(FALSE, FALSE, FALSE, FALSE));
  ASSERT_EQ(Evaluated().size(), 1);
  EXPECT_TRUE(Expression(Evaluated()[0])
                  .endsWith(QString(",TOPLEFT_X=%1,TOPLEFT_Y=%2,BOTTOMRIGHT_X=%3,BOTTOMRIGHT_Y=%4)")
                                .arg(left)
                                .arg(top)
                                .arg(right)
                                .arg(bottom)));
}

TEST_F(CorvaneAppNotifyTest, AScriptErrorStillRaisesTheEventButAFailedCallDoesNot) {
  LogIn();
  Forget();
  // Longer than the evaluator takes: a script error, while the call itself succeeds.
  const CString huge(QString(300 * 1024, QChar(u'x')));
  // TRUE and a raised event only show that the call to the evaluator went through, not that the
  // expression was accepted.
  EXPECT_TRUE(app->PDOpenDialog(1, 2, u"KEY", huge));
  EXPECT_EQ(Raised().size(), 1);
  IDispatch* listComm = app->m_listComm;
  // Without the communication object the call itself fails, so the event count stays at one. The
  // pointer is put back straight afterwards, because Evaluated and Forget read their log through
  // it.
  app->m_listComm = nullptr;
  EXPECT_FALSE(app->WindowChanged(TRUE));
  app->m_listComm = listComm;
  EXPECT_EQ(Raised().size(), 1);
  EXPECT_THAT(frame->messages, ElementsAre(CString(u"SaveSessionInfo"))) << "the session is saved all the same";
}

}  // namespace
