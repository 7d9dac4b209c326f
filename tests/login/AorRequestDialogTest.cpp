// Area-of-responsibility requests from the server to the user and back, through the real frame: the
// session posts each request to the main window, which shows one modeless dialog (template 298) at a time,
// the oldest request first, and sends the user's answer. A picture of the request and of the notice goes to
// the test-output folder.

#include "LoginFixture.h"

#include "login/AorHandlingDlg.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingSession.h"

#include "TestEnv.h"
#include "WsTestServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using logintest::LoginTest;
// The upper bound for each wait. The loops end as soon as their condition holds, so the full five
// seconds pass only when something fails.
const auto kWait = 5000ms;

// Builds one server message of response type 7. The inner type is 1 or 2 for a request that wants
// an answer and 3 for a notice. The registrationID 12 differs on purpose from the 42 handed out at
// registration, so a reply carrying 12 proves that the request's own number is returned.
std::string Request(const std::string& guid, int type, const std::string& area = "North",
                    const std::string& sender = "bob") {
  return R"({"response":{"type":7,"aor":{"registrationID":12,"type":)" + std::to_string(type) + R"(,"guid":")" +
         guid + R"(","aorName":")" + area + R"(","userName":"ann","senderUserName":")" + sender + R"("}}})";
}

// A plain search for a substring, so an expected piece of JSON must match the sent text in key
// order and spacing.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

CString Text(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

// Goes through the Qt button, so a disabled one does nothing, as for a user. A failed assertion
// leaves only this helper; the caller goes on.
void Click(CWnd& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// Connects the handler's real messaging session to a test server inside the process. Requests sent
// by that server travel through the session to the frame, whose dialog the tests operate, and the
// answers come back as texts read from the server. The dialog is modeless, so nothing appears
// until a test pumps messages through Run or PumpUntil.
class AorRequestDialogTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    // Set before StartSession, which connects at once. Only two texts get a reply: the connect,
    // answered with a login, and StartClientMessaging, answered with registration 42. Other texts,
    // the users' answers among them, are taken in silence.
    server.SetResponder([](const std::string& text) -> std::vector<std::string> {
      if (Has(text, R"("type":"connect")")) return {R"({"login":"ok"})"};
      if (Has(text, "StartClientMessaging"))
        return {R"({"response":{"type":2,"registrationResult":{"registrationID":42}}})"};
      return {};
    });
    // The session needs its target window before it starts, since requests may arrive as soon as
    // it is registered.
    handler->SetNoticeWindow(frame->GetSafeHwnd());
    StartSession();
  }

  // The session as a login starts it, registered with the server.
  void StartSession() {
    // An assertion that fails in here ends only StartSession, so the caller continues with a
    // session that is not registered.
    ASSERT_TRUE(Session().Start(false, 1, u"S-1", handler, CString::FromUtf8(server.Uri()), u""));
    std::string text;
    // Takes the two opening texts, the connect and the registration, off the server's queue. The
    // next text a test reads is then the answer to a request and not a part of the opening.
    ASSERT_TRUE(server.WaitForText(text, kWait));
    ASSERT_TRUE(server.WaitForText(text, kWait));
    ASSERT_TRUE(Has(text, "StartClientMessaging"));
    // The server has replied, but the session may not have handled the reply yet. The loop only
    // sleeps and pumps no messages, so the registration has to finish without the help of this
    // thread's message loop.
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!Session().IsRegistered() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(Session().IsRegistered());
  }

  // The session is stopped while the handler, the frame and the server still exist; the base
  // teardown and the destruction of the server member come after it.
  void TearDown() override {
    Session().Stop();
    LoginTest::TearDown();
  }

  ClientMessagingSession& Session() { return handler->GetMessagingSession(); }

  // Pumps the frame's messages until `done`; every request dialog that opens meanwhile is handed to `user`
  // once (who must end it, or leave it to the server). The guids of the dialogs shown, in order.
  std::vector<CString> Run(const std::function<void(CAorHandlingDlg&)>& user, const std::function<bool()>& done) {
    std::vector<CString> shown;
    const auto end = std::chrono::steady_clock::now() + kWait;
    // The condition is asked before the first pump and again after each pass, with the same bound
    // as the other waits.
    while (!done() && std::chrono::steady_clock::now() < end) {
      platform::ui::PumpMessages();
      // Read anew in each pass, because pumping may have destroyed the dialog of the pass before
      // or put another in its place.
      CAorHandlingDlg* dialog = frame->m_pAorHandlingDlg.get();
      if (dialog && dialog->GetSafeHwnd() && dialog->GetWidget()->isVisible() &&
          !dialog->GetWidget()->property("seen").toBool()) {
        // The mark sits on the widget, so a new dialog starts without it. It is set, and the guid
        // is read, before the callback runs, because the callback may end the dialog and with it
        // the widget.
        dialog->GetWidget()->setProperty("seen", true);
        shown.push_back(dialog->GetGuid());
        user(*dialog);
      }
      std::this_thread::sleep_for(5ms);
    }
    // A timeout is recorded as a failure here, but the guids collected so far are still returned
    // for the caller's own checks.
    EXPECT_TRUE(done());
    return shown;
  }

  // Pumps the frame's messages until `done` (bounded).
  bool PumpUntil(const std::function<bool()>& done) {
    // Unlike Run, this hands no dialog to a callback and records no failure: the caller has to
    // assert the result.
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!done() && std::chrono::steady_clock::now() < end) {
      platform::ui::PumpMessages();
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }

  // The shown request dialog when it shows `guid`.
  CAorHandlingDlg* Shown(const CString& guid) {
    // Null unless a visible dialog shows exactly this request. The pointer holds only until
    // messages are pumped again, so the tests call this anew instead of keeping it.
    CAorHandlingDlg* dialog = frame->m_pAorHandlingDlg.get();
    return dialog && dialog->GetSafeHwnd() && dialog->GetWidget()->isVisible() && dialog->GetGuid() == guid
               ? dialog
               : nullptr;
  }

  // Texts come in the order the server received them. On a timeout the failure is recorded and an
  // empty string returned, so the caller's comparison fails as well.
  std::string NextText() {
    std::string text;
    EXPECT_TRUE(server.WaitForText(text, kWait));
    return text;
  }

  WsTestServer server;
};

TEST_F(AorRequestDialogTest, AcceptAnswersWithStatusOneTheRegistrationIdAndTheAddressee) {
  server.SendText(Request("G-1", 1));
  // The frame holds no dialog before the request arrives either, so an empty pointer alone would
  // end Run at once. The flag makes it wait until the dialog was shown and dealt with.
  bool ended = false;
  Run(
      [&](CAorHandlingDlg& dialog) {
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"Skylet - Area of Responsibility request"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kMessageField), CString(u"Do you accept to give control of this area?"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kAreaField), CString(u"North"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kSenderLabel), CString(u"Request sent by:"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kSenderField), CString(u"bob"));
        EXPECT_EQ(Text(dialog, IDOK), CString(u"Accept"));
        EXPECT_EQ(Text(dialog, IDCANCEL), CString(u"Reject"));
        // The dialog carries the guid in a field of its own, which exists but must stay hidden
        // from the user.
        EXPECT_FALSE(dialog.GetDlgItem(CAorHandlingDlg::kGuidField)->GetWidget()->isVisible());
        EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-298-request.png", "PNG"));
        Click(dialog, IDOK);
        ended = true;
      },
      [&] { return ended && !frame->m_pAorHandlingDlg; });
  const std::string reply = NextText();
  // The reply takes 12 from the request, not the session's 42, and names ann, to whom the request
  // was addressed, as the sender; bob, who sent the request, does not appear in this part.
  EXPECT_TRUE(Has(reply, R"("method":"AorRequestReplyMessage","arguments":{"registrationID":12,"replyStatus":1,)"
                         R"("guid":"G-1","senderUserName":"ann"})"))
      << reply;
  // An answer that was sent takes the request out of the queue; compare the test with the lost
  // connection, where it stays.
  EXPECT_EQ(Session().PendingRequestCount(), 0u);
}

// Both ways of leaving the dialog without a button must count as Reject, status 2, and not as
// silence.
TEST_F(AorRequestDialogTest, EscapeAndTheCloseBoxReject) {
  const std::function<void(QWidget*)> closings[] = {
      [](QWidget* w) {
        // The key is sent straight to the widget, so the test does not depend on which window has
        // the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
      },
      [](QWidget* w) { w->close(); },
  };
  int round = 0;
  for (const auto& close : closings) {
    // A guid for each round, G-1 and then G-2, ties the reply to the dialog just closed.
    const std::string guid = "G-" + std::to_string(++round);
    server.SendText(Request(guid, 2));
    bool ended = false;
    Run(
        [&](CAorHandlingDlg& dialog) {
          close(dialog.GetWidget());
          ended = true;
        },
        [&] { return ended && !frame->m_pAorHandlingDlg; });
    const std::string reply = NextText();
    EXPECT_TRUE(Has(reply, R"("replyStatus":2,"guid":")" + guid + "\"")) << reply;
  }
}

TEST_F(AorRequestDialogTest, ANoticeHasOneOkButtonAndClosingItDropsItWithoutAnAnswer) {
  // Type 3 only informs. The area name carries tags to check that the field shows them as text.
  server.SendText(Request("G-9", 3, "<b>South</b>"));
  bool ended = false;
  Run(
      [&](CAorHandlingDlg& dialog) {
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"Skylet - Area of Responsibility notification"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kMessageField), CString(u"Control of area lost"));
        EXPECT_EQ(Text(dialog, CAorHandlingDlg::kSenderLabel), CString(u"Area assigned to:"));
        // The visible button is the one with the id IDCANCEL, relabelled OK, so pressing it and
        // closing the window end the notice in the same way.
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->GetWidget()->isVisible());
        EXPECT_EQ(Text(dialog, IDCANCEL), CString(u"OK"));
        // Names from the server are shown as they stand, never as markup.
        auto* area = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(CAorHandlingDlg::kAreaField)->GetWidget());
        // A failed assertion leaves only this callback. The flag then stays false, and Run reports
        // the timeout as well.
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->toPlainText(), QString("<b>South</b>"));
        EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-298-notice.png", "PNG"));
        Click(dialog, IDCANCEL);
        ended = true;
      },
      [&] { return ended && !frame->m_pAorHandlingDlg; });
  // The notice is dropped from the queue although nothing was sent for it.
  EXPECT_EQ(Session().PendingRequestCount(), 0u);
  EXPECT_TRUE(server.NoTextWithin(200ms)) << "a notice is never answered";
}

TEST_F(AorRequestDialogTest, OneDialogAtATimeAndAResultForTheShownRequestEndsItWithoutAnAnswer) {
  // Two requests together: one dialog; the server decides the shown one elsewhere; the other follows.
  server.SendText(Request("G-2", 1));
  // G-2 is sent first although G-1 sorts before it, so the order of the dialogs shows arrival and
  // not the guid.
  server.SendText(Request("G-1", 1));
  int answered = 0;
  const std::vector<CString> shown = Run(
      [&](CAorHandlingDlg& dialog) {
        if (dialog.GetGuid() == CString(u"G-2")) {
          // The server withdraws the shown request with a result of type 8. The callback returns
          // without a click, so the dialog can only go away through that message.
          server.SendText(R"({"response":{"type":8,"aorRequestResult":{"registrationID":42,"guid":"G-2"}}})");
          return;
        }
        Click(dialog, IDCANCEL);
        ++answered;
      },
      [&] { return answered == 1 && !frame->m_pAorHandlingDlg && Session().PendingRequestCount() == 0; });
  // Run lists a guid each time a dialog opens, so both requests must have been on screen, with G-1
  // last.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), CString(u"G-1"));
  // This is the first text since the registration. That it belongs to G-1 shows nothing was sent
  // for G-2 before it, and the wait below covers the time after.
  const std::string reply = NextText();
  EXPECT_TRUE(Has(reply, R"("replyStatus":2,"guid":"G-1")")) << reply;
  EXPECT_TRUE(server.NoTextWithin(200ms)) << "the request decided elsewhere got no answer";
}

TEST_F(AorRequestDialogTest, AnAnswerThatCannotBeSentIsReportedAndTheRequestStaysPending) {
  server.SendText(Request("G-7", 1));
  bool ended = false;
  Run(
      [&](CAorHandlingDlg& dialog) {
        // The connection goes while the user decides.
        server.CloseConnection();
        // The session notices the closed connection with a delay. Clicking earlier could hand the
        // answer to a session that still counts as registered, and the failure under test would
        // not be certain to occur.
        const auto end = std::chrono::steady_clock::now() + kWait;
        while (Session().IsRegistered() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        Click(dialog, IDOK);
        ended = true;
      },
      [&] { return ended && !frame->m_pAorHandlingDlg; });
  EXPECT_THAT(BoxTexts(), testing::ElementsAre(CString(
                              u"The answer to the area-of-responsibility request could not be sent. The request stays open.")));
  // The dialog is gone, yet the request remains in the queue because no answer left the program.
  EXPECT_EQ(Session().PendingRequestCount(), 1u);
}

TEST_F(AorRequestDialogTest, AFloodShowsOneDialogThatCountsTheWaitingLeavesTheWindowUsableAndGoesInArrivalOrder) {
  // Guids that sort against their order of arrival: the server cannot put a request first.
  const auto guid = [](int n) { return CString::FromUtf8("F-" + std::to_string(99999 - n)); };
  // More than the session holds, so the limit is reached. By the formula above, the first guid is
  // F-99999, the second F-99998 and the last F-99850: sorting would reverse the order of arrival.
  for (int n = 0; n < 150; ++n) server.SendText(Request(guid(n).ToUtf8(), 1));
  const auto waitingText = [](int count) {
    return CString::FromUtf8("Area-of-responsibility messages waiting after this one: " + std::to_string(count));
  };
  // The shown request itself does not count as waiting, hence one less than the limit.
  const CString waiting = waitingText(static_cast<int>(ClientMessagingSession::kMaxPendingRequests) - 1);
  // The dialog opens with the first request and its count rises while others arrive, so the wait
  // is for the final text and not just for the dialog.
  ASSERT_TRUE(PumpUntil([&] { return Shown(guid(0)) && Text(*Shown(guid(0)), CAorHandlingDlg::kWaitingField) == waiting; }))
      << Session().PendingRequestCount();
  // The queue stops at its limit; the requests beyond it are not kept, as the later counts
  // confirm.
  EXPECT_EQ(Session().PendingRequestCount(), ClientMessagingSession::kMaxPendingRequests);
  // Nothing blocks the main window while requests wait.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The wait screen must not become modal, or the user could not work in the main window until the
  // queue was empty.
  EXPECT_EQ(Shown(guid(0))->GetWidget()->windowModality(), Qt::NonModal);
  EXPECT_TRUE(frame->GetWidget()->isEnabled());
  EXPECT_TRUE(Shown(guid(0))->GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-298-waiting.png", "PNG"));

  // Escape rejects the shown request; the next in order of arrival follows with one fewer waiting.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(Shown(guid(0))->GetWidget(), &escape);
  ASSERT_TRUE(PumpUntil([&] { return Shown(guid(1)) != nullptr; }));
  // Of the 100 held, one was rejected and one is shown, which leaves 98.
  EXPECT_EQ(Text(*Shown(guid(1)), CAorHandlingDlg::kWaitingField), waitingText(98));
  const std::string reply = NextText();
  EXPECT_TRUE(Has(reply, R"("replyStatus":2,"guid":")" + guid(0).ToUtf8() + "\"")) << reply;

  // The last one waiting says nothing of others.
  for (int n = 1; n < 99; ++n) {
    const CString decided = guid(n);
    server.SendText(R"({"response":{"type":8,"aorRequestResult":{"registrationID":42,"guid":")" + decided.ToUtf8() + R"("}}})");
  }
  ASSERT_TRUE(PumpUntil([&] { return Shown(guid(99)) != nullptr && Session().PendingRequestCount() == 1; }));
  // With nothing left behind it the field is empty instead of showing a zero.
  EXPECT_EQ(Text(*Shown(guid(99)), CAorHandlingDlg::kWaitingField), CString());
}

TEST_F(AorRequestDialogTest, ControlCharactersAreShownAndALongNameScrolls) {
  // The longest name a message may carry, used as the sender to fill the field beyond its height.
  const std::string longName(AorMessage::kMaxNameLength, 'w');
  // The raw string keeps the backslashes, so the escapes reach the session's JSON parser and
  // become a null character and a direction override only there.
  server.SendText(Request("G-1", 1, R"(North\u0000Hidden\u202eliated)", longName));
  ASSERT_TRUE(PumpUntil([&] { return Shown(u"G-1") != nullptr; }));
  CAorHandlingDlg& dialog = *Shown(u"G-1");
  // The text after the null character must still be there: a name cut at that point would hide its
  // second half from the user.
  EXPECT_EQ(Text(dialog, CAorHandlingDlg::kAreaField), CString(u"North<U+0000>Hidden<U+202E>liated"));
  auto* sender = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(CAorHandlingDlg::kSenderField)->GetWidget());
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->toPlainText(), QString::fromStdString(longName));
  // A scroll bar has a maximum above 0 only when the text is higher than the field.
  EXPECT_GT(sender->verticalScrollBar()->maximum(), 0) << "the whole name can be scrolled to";
  EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-298-long.png", "PNG"));
}

TEST(AorHandlingDlgText, HiddenCharactersBecomeVisible) {
  const struct {
    // The case with the embedded null gives its length, 3, because a string built from the bare
    // pointer would end after the first letter. The tag character takes two UTF-16 units yet gives
    // one mark, <U+E0041>, while the emoji, also two units, stays as it is: whole code points are
    // judged, not units.
    std::u16string text, shown;
  } cases[] = {
      {u"North", u"North"},
      {std::u16string(u"a\0b", 3), u"a<U+0000>b"},
      {u"a\tb\r\nc\x7f", u"a<U+0009>b<U+000D><U+000A>c<U+007F>"},
      {u"\u202Eevil\u2066", u"<U+202E>evil<U+2066>"},                    // direction overrides
      {u"a\u200Bb\u00ADc\u2028", u"a<U+200B>b<U+00AD>c<U+2028>"},        // zero width, soft hyphen, line separator
      {u"\U000E0041x", u"<U+E0041>x"},                                  // an invisible tag character
      {u"\u00C4rea \u6771 \U0001F600", u"\u00C4rea \u6771 \U0001F600"},  // visible letters stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CAorHandlingDlg::VisibleText(CString(QString::fromStdU16String(c.text))).qstr(),
              QString::fromStdU16String(c.shown));
  }
}

}  // namespace

// A logout (the session stopped, then the frame's logged-out state) closes the open dialog without an
// answer; a request after the next login shows.
TEST_F(AorRequestDialogTest, TheLogoutClosesAnOpenDialogWithoutAnAnswer) {
  server.SendText(Request("G-5", 1));
  bool closed = false;
  Run(
      [&](CAorHandlingDlg&) {
        // The same order as in a logout: first the session, so that no answer can go out, then the
        // frame's logged-out state, which closes the dialog. The callback leaves its parameter
        // unnamed because the dialog may be gone after these calls.
        Session().Stop();
        frame->InitLoggedOut(1, FALSE);
        closed = true;
      },
      [&] { return closed && !frame->m_pAorHandlingDlg; });
  // The stopped session said goodbye; it sent no answer.
  std::string text;
  while (server.WaitForText(text, 500ms)) EXPECT_FALSE(Has(text, "AorRequestReplyMessage")) << text;
  // StartSession expects the connect and the registration to be the next two texts. The loop above
  // has emptied the server's queue, so the farewell of the first session cannot be mistaken for
  // them.
  StartSession();
  server.SendText(Request("G-6", 1));
  bool answered = false;
  const std::vector<CString> shown = Run(
      [&](CAorHandlingDlg& dialog) {
        Click(dialog, IDCANCEL);
        answered = true;
      },
      [&] { return answered && !frame->m_pAorHandlingDlg; });
  ASSERT_FALSE(shown.empty());
  // The request from before the logout does not come back: the dialog shown last belongs to the
  // one sent after the new start.
  EXPECT_EQ(shown.back(), CString(u"G-6"));
}
