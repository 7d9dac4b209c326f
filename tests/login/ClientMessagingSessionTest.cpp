// The messaging session and the request handler against a real WebSocket server on 127.0.0.1: the texts
// the session sends and their order, the pending requests, the replies and their acknowledgement, and the
// stop in its different situations. Every wait is bounded.
#include "login/AorHandler.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingSession.h"

#include "platform/trace/Trace.h"
#include "protocol/WindowMessages.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestEnv.h"
#include "WsTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// The upper bound for waits that should succeed. They return as soon as the event comes, so only a
// failing test takes this long.
const auto kWait = 5000ms;
const CString kSession = u"SESSION-7f3a";

std::string Request(const std::string& guid, int registrationId, int type = 1, const std::string& user = "ann",
                    const std::string& area = "North") {
  return R"({"response":{"type":7,"aor":{"registrationID":)" + std::to_string(registrationId) + R"(,"type":)" +
         std::to_string(type) + R"(,"guid":")" + guid + R"(","aorName":")" + area + R"(","userName":")" + user +
         R"(","senderUserName":"bob"}}})";
}

// The registration id is the same for each result; the tests tell results apart by guid alone.
std::string Result(const std::string& guid) {
  return R"({"response":{"type":8,"aorRequestResult":{"registrationID":42,"guid":")" + guid + R"("}}})";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// The handler with its notices recorded instead of posted to a window.
class RecordingHandler : public CAorHandler {
 public:
  struct Notice {
    UINT message;
    AorRequestNotice notice;
  };

  void OnRegistered() override { Change([this] { registered = true; }); }
  void OnClosed() override { Change([this] { closed = true; }); }
  // The count goes up only after the base class has finished, so a test that sees the new count
  // also sees the pending requests and notices that the message caused. The optional delay and the
  // base call run without the lock, because PostNotice takes it itself.
  void OnMessage(std::unique_ptr<AorMessage> message) override {
    if (slowMessages) std::this_thread::sleep_for(200ms);
    CAorHandler::OnMessage(std::move(message));
    Change([this] { ++handled; });
  }

  // The predicate runs with m_mutex held and may read the fields directly. It must not call
  // Notices(), which would lock the same non-recursive mutex again.
  template <typename Predicate>
  bool WaitFor(Predicate predicate) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kWait, predicate);
  }
  // Returns a copy made under the lock, so the caller can index it while the network thread adds
  // more.
  std::vector<Notice> Notices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return notices;
  }

  bool registered = false;
  bool closed = false;
  int handled = 0;
  std::atomic<bool> slowMessages{false};
  std::vector<Notice> notices;

 protected:
  void PostNotice(UINT message, std::unique_ptr<AorRequestNotice> notice) override {
    // Stores a copy of the notice; the original is freed when the pointer goes out of scope.
    Change([&] { notices.push_back({message, *notice}); });
  }

 private:
  // Applies a change under the lock and wakes the waiters after releasing it, so that a woken
  // thread does not run straight into a held mutex. A flag changed outside this method could be
  // missed by WaitFor until its time-out.
  template <typename F>
  void Change(F change) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      change();
    }
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // Logs in and registers every client; answers a disconnect with its cookie unless told not to.
    server.SetResponder([this](const std::string& text) -> std::vector<std::string> {
      if (Has(text, R"("type":"connect")")) return {R"({"login":"ok"})"};
      if (Has(text, "StartClientMessaging"))
        return {R"({"response":{"type":2,"registrationResult":{"registrationID":42}}})"};
      if (Has(text, R"("type":"disconnect")") && answerDisconnect) {
        // Cuts the cookie out of the text: 9 is the length of "cookie": with its quotes and colon,
        // and 10 also drops the closing brace. In {"type":"disconnect","cookie":2} the key starts
        // at 21 and the text has 32 characters, so substr(30, 1) gives "2". This relies on the
        // cookie being the last member.
        const auto at = text.find("\"cookie\":");
        return {R"({"cookie":)" + text.substr(at + 9, text.size() - at - 10) + "}"};
      }
      return {};
    });
  }

  // Consumes the connect and start texts, so the next text a test reads is one it caused itself.
  // Before a second start in the same test, handler.registered must be reset, or the wait would be
  // satisfied by the earlier registration. A failed ASSERT leaves only this helper, not the
  // calling test.
  void StartRegistered() {
    ASSERT_TRUE(Session().Start(false, 7, kSession, &handler, CString::FromUtf8(server.Uri()), u"https://o.example"));
    ASSERT_TRUE(handler.WaitFor([this] { return handler.registered; }));
    std::string text;
    ASSERT_TRUE(server.WaitForText(text, kWait));
    ASSERT_TRUE(Has(text, R"("type":"connect")")) << text;
    ASSERT_TRUE(server.WaitForText(text, kWait));
    ASSERT_TRUE(Has(text, "StartClientMessaging")) << text;
  }

  // Pushes a server text and waits until the handler has taken it.
  void Push(const std::string& text) {
    // Taken before sending, since the handler may be done before the wait begins. The text must be
    // one that reaches OnMessage; a text that yields no record would never raise the count and
    // would fail after kWait.
    const int before = handler.handled;
    server.SendText(text);
    ASSERT_TRUE(handler.WaitFor([&] { return handler.handled > before; })) << text;
  }

  // Texts come out in the order of arrival, so a test has to read those it does not care about to
  // get to later ones.
  std::string Next() {
    std::string text;
    EXPECT_TRUE(server.WaitForText(text, kWait));
    return text;
  }

  ClientMessagingSession& Session() { return handler.GetMessagingSession(); }

  // Declared before the server, and the server before the handler, because members are destroyed
  // in reverse order: the handler with its session goes first, while the server and the flag that
  // its responder reads still exist.
  std::atomic<bool> answerDisconnect{true};
  WsTestServer server;
  RecordingHandler handler;
};

TEST_F(SessionTest, AStartWithoutSessionOrApplicationSendsNothingAndLeavesARunningClientAlone) {
  const struct {
    const char16_t* session;
    int application;
  } cases[] = {{u"", 7}, {u"S-1", 0}, {u"S-1", -3}};
  // Start returns true in these cases although it starts nothing, so its result alone does not
  // tell that a client is running.
  for (const auto& c : cases) {
    EXPECT_TRUE(Session().Start(false, c.application, c.session, &handler, CString::FromUtf8(server.Uri()), u""));
    EXPECT_FALSE(Session().IsRunning());
  }
  EXPECT_TRUE(server.NoTextWithin(200ms));
  StartRegistered();
  EXPECT_TRUE(Session().Start(false, 0, kSession, &handler, CString::FromUtf8(server.Uri()), u""));
  EXPECT_TRUE(Session().IsRunning());
  EXPECT_TRUE(server.NoTextWithin(200ms)) << "the running client was not stopped";
}

// The disconnect wait's report is debugger output: it reaches standard error only while somebody reads it
// (tracing on, CORVANE_TRACE, a debugger), never a plain start's terminal.
class TracingOn {
 public:
  // The old setting is saved in the initializer, before the body changes it, so the destructor can
  // put it back even when an ASSERT leaves the test early.
  explicit TracingOn(bool on) : m_was(platform::IsTraceOn()) { platform::SetTraceOn(on); }
  ~TracingOn() { platform::SetTraceOn(m_was); }

 private:
  bool m_was;
};

TEST_F(SessionTest, TheDisconnectWaitIsReportedOnlyWhileTheTraceIsRead) {
  // With the variable set, the report would appear in the round with tracing off as well, and the
  // comparison would mean nothing.
  ASSERT_FALSE(qEnvironmentVariableIsSet("CORVANE_TRACE"));
  StartRegistered();
  for (const bool on : {false, true}) {
    const TracingOn tracing(on);
    testenv::StderrCapture capture;
    Session().Stop();
    EXPECT_TRUE(Has(Next(), "StopClientMessaging"));
    EXPECT_TRUE(Has(Next(), R"("type":"disconnect")"));
    EXPECT_EQ(capture.Text().contains("Wait stop ok."), on) << capture.Text().toStdString();
    // Cleared only after Stop, so that StartRegistered waits for the new client's registration.
    handler.registered = false;
    StartRegistered();
  }
}

TEST_F(SessionTest, AStopUnregistersThenDisconnectsAndARestartEndsTheOldClientBeforeConnecting) {
  StartRegistered();
  const TracingOn tracing(true);
  testenv::StderrCapture capture;
  ASSERT_TRUE(Session().Start(false, 7, kSession, &handler, CString::FromUtf8(server.Uri()), u""));
  // The stop takes cookie 1 and the disconnect cookie 2, which shows that the counter starts from
  // zero and that the constant cookie in the start text does not use it up.
  EXPECT_EQ(Next(), R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
                    R"("method":"StopClientMessaging","arguments":{"registrationID":42},"cookie":1})");
  EXPECT_EQ(Next(), R"({"type":"disconnect","cookie":2})");
  EXPECT_TRUE(Has(Next(), R"("type":"connect")")) << "the new connection follows the old one's stop";
  EXPECT_TRUE(Has(Next(), "StartClientMessaging"));
  EXPECT_TRUE(capture.Text().contains("Wait stop ok.")) << "the answer to the disconnect was seen";
}

TEST_F(SessionTest, AnAnswerThatComesBeforeTheWaitWouldBeInstalledIsStillSeen) {
  // The server answers the disconnect at once, on the network thread, while the stop is still in its send.
  StartRegistered();
  const TracingOn tracing(true);
  // The order of answer and wait depends on thread timing, so one good round would prove little;
  // it is repeated with a new connection each time.
  for (int round = 0; round < 5; ++round) {
    testenv::StderrCapture capture;
    Session().Stop();
    EXPECT_TRUE(capture.Text().contains("Wait stop ok.")) << "round " << round;
    EXPECT_TRUE(Has(Next(), "StopClientMessaging"));
    EXPECT_TRUE(Has(Next(), R"("type":"disconnect")"));
    handler.registered = false;
    StartRegistered();
  }
}

TEST_F(SessionTest, AServerThatDoesNotAnswerTheDisconnectDelaysTheStopOnlyBriefly) {
  StartRegistered();
  // Set after registration. The responder then returns no text for the disconnect, and Stop has to
  // end through its own time limit.
  answerDisconnect = false;
  const TracingOn tracing(true);
  testenv::StderrCapture capture;
  Session().Stop();
  EXPECT_TRUE(capture.Text().contains("Wait stop failed - no response received."));
  EXPECT_FALSE(Session().IsRunning());
}

TEST_F(SessionTest, PendingRequestsComeInArrivalOrderAndADuplicateGuidIsIgnored) {
  StartRegistered();
  // G-2 is sent before G-1 so that arrival order and alphabetical order differ; a set sorted by
  // guid would give the wrong first request.
  Push(Request("G-2", 11));
  Push(Request("G-1", 12));
  Push(Request("G-1", 99, 2, "eve"));  // same guid: ignored
  EXPECT_EQ(Session().PendingRequestCount(), 2u);
  ASSERT_EQ(handler.Notices().size(), 2u) << "the duplicate is not shown again";
  EXPECT_EQ(handler.Notices()[0].notice.guid, CString(u"G-2"));
  EXPECT_EQ(handler.Notices()[1].message, wm::kAorRequest);
  // Looking at the oldest request does not remove it: one request is still pending after the reply
  // to G-1, and it is G-2.
  std::unique_ptr<AorMessage> first = Session().FirstPendingRequest();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->guid, "G-2") << "the oldest, whatever its guid";

  // The answer goes out with the earlier record's registration id and user name.
  ASSERT_TRUE(handler.Reply(CAorHandler::kAccepted, u"G-1"));
  const std::string reply = Next();
  EXPECT_TRUE(Has(reply, R"("registrationID":12,"replyStatus":1,"guid":"G-1","senderUserName":"ann"})")) << reply;
  EXPECT_EQ(Session().PendingRequestCount(), 1u);

  // Shows the oldest pending request again, so G-2 gets a second notice although no new text has
  // arrived.
  handler.PostNextPendingRequest();
  ASSERT_EQ(handler.Notices().size(), 3u);
  EXPECT_EQ(handler.Notices()[2].notice.guid, CString(u"G-2"));
}

TEST_F(SessionTest, AFloodKeepsTheOldestRequestsWithinTheBoundsAndTracesTheRefusalsOnce) {
  // Guids that sort against their order of arrival, so that a server cannot put its requests first.
  const auto guid = [](int n) { return "F-" + std::to_string(99999 - n); };
  const std::string longName(AorMessage::kMaxNameLength, 'n');
  // In the second case the size of one request decides how many fit. The user, area and sender
  // names have 256 + 256 + 3 = 515 UTF-16 units, or 1030 bytes, and with the 7 guid bytes that
  // makes 1037. The division rounds down because a request that would pass the bound is refused
  // whole.
  const struct {
    const char* what;
    std::string user;
    std::size_t kept;  // requests the pending set takes of 150
  } cases[] = {
      {"short names: the count bounds", "ann", ClientMessagingSession::kMaxPendingRequests},
      {"the longest names: the text bounds", longName,
       ClientMessagingSession::kMaxPendingTextBytes / (guid(0).size() + 2 * (2 * longName.size() + 3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartRegistered();
    testenv::StderrCapture capture;
    // Push waits for refused requests too, since they also reach the handler, so the counts below
    // are final when the loop ends.
    for (int n = 0; n < 150; ++n) Push(Request(guid(n), 12, 1, c.user, c.user == "ann" ? "North" : c.user));
    EXPECT_EQ(Session().PendingRequestCount(), c.kept);
    EXPECT_LE(Session().PendingTextBytes(), ClientMessagingSession::kMaxPendingTextBytes);
    EXPECT_EQ(handler.Notices().size(), c.kept) << "a refused request is not shown";
    EXPECT_EQ(Session().FirstPendingRequest()->guid, guid(0));
    // Room again: the next request is taken, and the run of refusals is summed up in one line.
    ASSERT_TRUE(handler.Reply(CAorHandler::kRejected, CString::FromUtf8(guid(0))));
    EXPECT_TRUE(Has(Next(), "AorRequestReplyMessage"));
    Push(Request("F-late", 12));
    EXPECT_TRUE(Session().FindPendingRequest(u"F-late"));
    const QString traces = capture.Text();
    EXPECT_EQ(traces.count("An area-of-responsibility request was refused"), 1) << traces.toStdString();
    // The first refusal has its own line, so the summary counts one less: if 100 of the 150 were
    // kept, 50 would be refused and the summary would say 49.
    EXPECT_TRUE(traces.contains(QString("%1 further area-of-responsibility requests were refused").arg(150 - c.kept - 1)))
        << traces.toStdString();
    Session().Stop();
    EXPECT_TRUE(Has(Next(), "StopClientMessaging"));
    EXPECT_TRUE(Has(Next(), R"("type":"disconnect")"));
    handler.registered = false;
    // The next case compares the number of notices with its own limit, so those of this case must
    // go. The client is already stopped at this point.
    handler.notices.clear();
  }
}

TEST_F(SessionTest, ARequestWithATextOverItsLimitIsRefusedWithATrace) {
  StartRegistered();
  // The longest name that is still accepted; one more character makes the refused variant.
  const std::string longest(AorMessage::kMaxNameLength, 'a');
  const std::string longer = longest + "a";
  const struct {
    std::string guid, user, area;
    bool taken;
  } cases[] = {
      {std::string(AorMessage::kMaxGuidBytes, 'g'), longest, longest, true},
      {std::string(AorMessage::kMaxGuidBytes + 1, 'g'), "ann", "North", false},
      {"G-user", longer, "North", false},
      {"G-area", "ann", longer, false},
      // Characters, not bytes: 256 two-byte characters fit, and so do 256 characters of four bytes (stored in
      // two UTF-16 units each), one more does not.
      {"G-wide", "ann", Repeat("\\u00e4", AorMessage::kMaxNameLength), true},
      {"G-emoji", Repeat("\xF0\x9F\x98\x80", AorMessage::kMaxNameLength), "North", true},
      {"G-emoji+", "ann", Repeat("\xF0\x9F\x98\x80", AorMessage::kMaxNameLength + 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guid.substr(0, 8) + " user " + std::to_string(c.user.size()) + " area " + std::to_string(c.area.size()));
    testenv::StderrCapture capture;
    Push(Request(c.guid, 12, 1, c.user, c.area));
    EXPECT_EQ(Session().FindPendingRequest(CString::FromUtf8(c.guid)) != nullptr, c.taken);
    EXPECT_EQ(capture.Text().contains("An area-of-responsibility request was refused: its guid is over"), !c.taken);
    // Empties the set so that earlier cases take up no room and cannot affect whether the next one
    // is accepted.
    Session().ClearPendingRequests();
  }
}

TEST_F(SessionTest, RepliesThatSendNothing) {
  StartRegistered();
  Push(Request("G-1", 12));
  // The two refusals have different causes: the first guid is pending but the chosen status sends
  // nothing, while the second status would be sent but its guid is not pending.
  EXPECT_FALSE(handler.Reply(CAorHandler::kNoAnswer, u"G-1"));
  EXPECT_FALSE(handler.Reply(CAorHandler::kRejected, u"G-unknown"));
  EXPECT_TRUE(server.NoTextWithin(200ms));
  EXPECT_EQ(Session().PendingRequestCount(), 1u) << "no answer leaves it pending";
}

TEST_F(SessionTest, TheAcknowledgementForgetsTheReplyAndAResultDropsAPendingRequest) {
  StartRegistered();
  Push(Request("G-1", 12));
  Push(Request("G-2", 13));
  ASSERT_TRUE(handler.Reply(CAorHandler::kRejected, u"G-1"));
  const std::string reply = Next();
  EXPECT_TRUE(Has(reply, R"("replyStatus":2)")) << reply;
  EXPECT_EQ(Session().UnacknowledgedReplyCount(), 1u);
  // The acknowledgement names the reply by its cookie. The reply was the first text to draw from
  // this session's counter, so its cookie is 1.
  Push(R"({"response":{"type":9},"cookie":1})");
  EXPECT_EQ(Session().UnacknowledgedReplyCount(), 0u);

  // Push returns because the result is still handled; only the notice is left out.
  Push(Result("G-unknown"));
  EXPECT_EQ(handler.Notices().size(), 2u) << "a result of a request that is not pending posts nothing";
  Push(Result("G-2"));
  ASSERT_EQ(handler.Notices().size(), 3u);
  EXPECT_EQ(handler.Notices()[2].message, wm::kAorRequestCancel);
  EXPECT_EQ(handler.Notices()[2].notice.guid, CString(u"G-2"));
  EXPECT_EQ(Session().PendingRequestCount(), 0u);

  // A notice is dropped without an answer.
  Push(Request("G-3", 14, 3));
  // Removes the request on this side only, which the silent server below confirms.
  handler.CancelRequest(u"G-3");
  EXPECT_EQ(Session().PendingRequestCount(), 0u);
  EXPECT_TRUE(server.NoTextWithin(200ms));
}

TEST_F(SessionTest, AReplyThatCannotBeSentKeepsTheRequestPending) {
  StartRegistered();
  Push(Request("G-1", 12));
  server.CloseConnection();
  // Replying before the close is noticed could still find the connection open, so the test waits
  // for OnClosed first.
  ASSERT_TRUE(handler.WaitFor([this] { return handler.closed; }));
  // The request must stay pending after a failed send so that it can be answered later, and no
  // reply may be recorded as waiting for an acknowledgement.
  EXPECT_FALSE(handler.Reply(CAorHandler::kAccepted, u"G-1"));
  EXPECT_EQ(Session().PendingRequestCount(), 1u);
  EXPECT_EQ(Session().UnacknowledgedReplyCount(), 0u);
}

TEST_F(SessionTest, AStopWhileTheNetworkThreadHandlesARequestFinishesAndForgetsThePendingRequests) {
  StartRegistered();
  // The handler now sleeps 200 ms before it passes a message on. The stop comes about 50 ms after
  // sending, so G-1 is meant to be still inside OnMessage and not yet stored.
  handler.slowMessages = true;
  server.SendText(Request("G-1", 12));
  server.SendText(Request("G-2", 13));
  std::this_thread::sleep_for(50ms);  // the first request is in the handler
  Session().Stop();
  EXPECT_FALSE(Session().IsRunning());
  // Clearing the set only at the start of the stop would not be enough, because G-1 can be added
  // while the stop is already under way.
  EXPECT_EQ(Session().PendingRequestCount(), 0u) << "the requests of a stopped session are gone";
}

}  // namespace
