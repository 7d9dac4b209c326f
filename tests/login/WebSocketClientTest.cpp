// The client against a real WebSocket server on 127.0.0.1, plain and TLS.
#include "login/AckWait.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"
#include "login/WebSocketCallbacks.h"
#include "login/WebSocketClient.h"

#include "platform/trace/Trace.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestEnv.h"
#include "WsTestServer.h"

#include <QFile>
#include <QtGlobal>
#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
// An upper bound, not a delay: the waits return as soon as their condition holds, so the full time
// is spent only when something fails to happen.
const auto kWait = 5000ms;
const char kOrigin[] = "https://skylet.example:8443";
const char kSession[] = "SESSION-7f3a";

const char kLoginOk[] = R"({"login":"ok"})";
// The id 42 is the one kRequest carries, so a client registered with this answer accepts that
// request.
const char kRegistered42[] = R"({"response":{"type":2,"registrationResult":{"registrationID":42}}})";
const char kRequest[] =
    R"({"response":{"type":7,"aor":{"registrationID":42,"type":1,"guid":"G-1","aorName":"North",)"
    R"("userName":"ann","senderUserName":"bob"}}})";

// Stands between two threads: the client calls the On... methods from its network thread while the
// test thread waits in WaitFor. Changes to the counters and messages go through Record, which
// locks, changes and notifies. The two atomic switches are set by the test without the lock.
class RecordingListener : public CWebSocketCallbacks {
 public:
  void OnRegistered() override { Record([this] { ++registered; }); }
  void OnFailed() override { Record([this] { ++failed; }); }
  void OnClosed() override { Record([this] { ++closed; }); }
  void OnMessage(std::unique_ptr<AorMessage> message) override {
    // The throw comes before any recording, so a message lost this way leaves no trace in
    // messages.
    if (throwOnMessage) throw std::runtime_error("listener fault");
    if (blockOnMessage) {
      // The count goes up before the wait, which tells the test that the network thread is now
      // inside this call. The wait gives up the mutex, so Release can get in, and it ends after
      // kWait even if nobody releases. The message is recorded afterwards in either case.
      Record([this] { ++blocked; });
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait_for(lock, kWait, [this] { return released; });
    }
    Record([&] { messages.push_back(std::move(message)); });
  }

  // The predicate runs with m_mutex held, so it may read the fields directly but must not call
  // MessageCount, which would lock the same non-recursive mutex again.
  template <typename Predicate>
  bool WaitFor(Predicate predicate, std::chrono::milliseconds timeout = kWait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, predicate);
  }
  void Release() { Record([this] { released = true; }); }
  std::size_t MessageCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return messages.size();
  }

  int registered = 0, failed = 0, closed = 0, blocked = 0;
  bool released = false;
  std::atomic<bool> blockOnMessage{false}, throwOnMessage{false};
  std::vector<std::unique_ptr<AorMessage>> messages;

 private:
  template <typename Change>
  void Record(Change change) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      change();
    }
    // Notifying everyone matters because a test in WaitFor and a blocked OnMessage can wait on
    // this one condition variable with different predicates.
    m_changed.notify_all();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
};

class WebSocketClientTest : public ::testing::Test {
 protected:
  std::unique_ptr<WebSocketClient> MakeClient(bool tls = false) {
    // The client keeps using the fixture's listener by address. Tests hold the client in a local
    // variable, so it is destroyed before the fixture's members.
    return std::make_unique<WebSocketClient>(tls, &listener, codec);
  }

  // Waits until the client has handled every text the server sent before: the client completes an
  // acknowledgement wait in any state, and texts are handled in order.
  void Sync(WsTestServer& server, WebSocketClient& client) {
    // Cookies start at 1001, clear of the small numbers such as 4, 17 or 33 that the tests use
    // themselves.
    const std::int32_t cookie = ++m_syncCookie;
    auto wait = std::make_shared<AckWait>(cookie);
    // The wait is registered before the server sends the cookie; the other way round the answer
    // could arrive with nobody waiting for it.
    client.SetAckWait(wait);
    server.SendText("{\"cookie\":" + std::to_string(cookie) + "}");
    ASSERT_TRUE(wait->WaitFor(kWait));
  }

  std::string NextText(WsTestServer& server) {
    std::string text;
    // The ASSERT macros need a function returning void, so this one uses EXPECT, and after a
    // timeout the caller goes on with whatever text holds.
    EXPECT_TRUE(server.WaitForText(text, kWait));
    return text;
  }

  // Takes the client from kOpen through kLoggedIn to kRegistered, sending each answer after the
  // client's text for that step has arrived. Both client texts are consumed, so the next NextText
  // sees what the test itself causes. It expects a registered count of exactly 1, so it suits one
  // registration per listener.
  void Register(WsTestServer& server, WebSocketClient& client) {
    client.Connect(server.Uri(), kOrigin, 12, kSession);
    EXPECT_EQ(NextText(server), codec.FormatConnect(12, kSession));
    server.SendText(kLoginOk);
    EXPECT_EQ(NextText(server), codec.FormatStartClientMessaging(kSession));
    server.SendText(kRegistered42);
    ASSERT_TRUE(listener.WaitFor([this] { return listener.registered == 1; }));
    ASSERT_EQ(client.GetState(), WebSocketClient::kRegistered);
  }

  ClientMessagingCodec codec;
  RecordingListener listener;
  std::int32_t m_syncCookie = 1000;
};

TEST_F(WebSocketClientTest, HandshakeOffersSubprotocolAndOriginThenSendsTheConnectText) {
  WsTestServer server;
  auto client = MakeClient();
  client->Connect(server.Uri(), kOrigin, 12, kSession);
  ASSERT_TRUE(server.WaitForConnection(kWait));
  EXPECT_EQ(server.OfferedSubprotocols(), std::vector<std::string>{"ostrel-ap"});
  EXPECT_EQ(server.Origin(), kOrigin);
  // Spelled out instead of built with the codec, so a change of the codec's format fails here.
  EXPECT_EQ(NextText(server), R"({"type":"connect","application":12,"sessionId":"SESSION-7f3a"})");
  EXPECT_EQ(client->GetState(), WebSocketClient::kOpen);
}

TEST_F(WebSocketClientTest, LogsInAndRegistersOnlyOnTheExpectedAnswers) {
  WsTestServer server;
  auto client = MakeClient();
  client->Connect(server.Uri(), kOrigin, 12, kSession);
  NextText(server);

  // Open: only an accepted login moves on; a request is not delivered yet.
  server.SendText(R"({"login":"okay"})");
  server.SendText(kRequest);
  // Proves that both texts were handled, so the unchanged state below is a decision and not a
  // delay.
  Sync(server, *client);
  EXPECT_EQ(client->GetState(), WebSocketClient::kOpen);
  EXPECT_TRUE(server.NoTextWithin(100ms));

  server.SendText(R"({"login":"OK"})");
  // The comparison is exact, including the blank before "cookie".
  EXPECT_EQ(NextText(server),
            R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
            R"("method":"StartClientMessaging","arguments":{"session":{"sessionId":"SESSION-7f3a"}}, "cookie":2})");

  // Logged in: a second login answer sends nothing; results without an id keep waiting.
  server.SendText(kLoginOk);
  // Three answers that must not register: an id of 0, no id at all, and a usable id of 5 under
  // response type 3 instead of 2.
  server.SendText(R"({"response":{"type":2,"registrationResult":{"registrationID":0}}})");
  server.SendText(R"({"response":{"type":2,"registrationResult":{}}})");
  server.SendText(R"({"response":{"type":3,"registrationResult":{"registrationID":5}}})");
  server.SendText(kRequest);
  Sync(server, *client);
  EXPECT_EQ(client->GetState(), WebSocketClient::kLoggedIn);
  EXPECT_EQ(client->GetRegistrationId(), 0);
  EXPECT_TRUE(server.NoTextWithin(100ms));

  server.SendText(kRegistered42);
  ASSERT_TRUE(listener.WaitFor([this] { return listener.registered == 1; }));
  EXPECT_EQ(client->GetState(), WebSocketClient::kRegistered);
  EXPECT_EQ(client->GetRegistrationId(), 42);
  // The two requests sent before registration were dropped, not kept for later delivery.
  EXPECT_EQ(listener.MessageCount(), 0u);
}

TEST_F(WebSocketClientTest, OnlyValidMessagesReachTheListenerAndBadTextsDoNotStopTheClient) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);

  // The registration id is right here, but an aor of type 5 is not delivered.
  server.SendText(R"({"response":{"type":7,"aor":{"registrationID":42,"type":5,"guid":"X","aorName":"A",)"
                  R"("senderUserName":"s"}}})");
  server.SendText("this is not JSON");
  // A binary frame may carry any bytes, so this bad UTF-8 costs just the one message; the same
  // fault in a text frame closes the connection.
  server.SendBinary("{\"login\":\"\xff\xfe\"}");
  // A binary frame with readable JSON is treated like a text, and this becomes the first message
  // delivered.
  server.SendBinary(R"({"response":{"type":9},"cookie":33})");
  server.SendText(kRequest);
  server.SendText(R"({"response":{"type":8,"aorRequestResult":{"registrationID":0,"guid":"G-1"}}})");
  server.SendText(R"({"response":{"type":8,"aorRequestResult":{"registrationID":42,"guid":"G-1"}}})");
  // For type 9 the cookie counts beside the response, not inside it, so this one is dropped and
  // the next is delivered with 17.
  server.SendText(R"({"response":{"type":9,"cookie":17}})");
  server.SendText(R"({"response":{"type":9},"cookie":17})");
  Sync(server, *client);

  // Of the nine messages sent, four arrive: the binary one with cookie 33, the request, the result
  // with id 42 and the one with cookie 17.
  ASSERT_EQ(listener.MessageCount(), 4u);
  EXPECT_EQ(listener.messages[0]->kind, 9);
  // A message of kind 9 carries its cookie in registrationId.
  EXPECT_EQ(listener.messages[0]->registrationId, 33);
  EXPECT_EQ(listener.messages[1]->kind, 7);
  EXPECT_EQ(listener.messages[1]->guid, "G-1");
  EXPECT_EQ(listener.messages[1]->senderUserName, CString(u"bob"));
  EXPECT_EQ(listener.messages[2]->kind, 8);
  EXPECT_EQ(listener.messages[3]->kind, 9);
  EXPECT_EQ(listener.messages[3]->registrationId, 17);
}

TEST_F(WebSocketClientTest, ListenerFaultDoesNotEndTheNetworkThread) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  listener.throwOnMessage = true;
  server.SendText(kRequest);
  // Waits until the faulty call is over. Clearing the switch earlier could let the first request
  // through and spoil the count of 1 below. That the sync succeeds also shows the thread survived.
  Sync(server, *client);
  listener.throwOnMessage = false;
  server.SendText(kRequest);
  EXPECT_TRUE(listener.WaitFor([this] { return listener.messages.size() == 1; }));
}

TEST_F(WebSocketClientTest, RepliesAndStopTextsReachTheServerUnchanged) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);

  const std::string withName = codec.FormatAorReply("G-1", CString(u"ann"), 42, 1, 1);
  const std::string withoutName = codec.FormatAorReply("G-2", CString(), 42, 2, 2);
  // Send returns an error code, so false means the text was sent.
  EXPECT_FALSE(client->Send(withName));
  EXPECT_FALSE(client->Send(withoutName));
  EXPECT_EQ(NextText(server), withName);
  EXPECT_EQ(NextText(server), withoutName);
  EXPECT_NE(withName.find(R"("senderUserName":"ann")"), std::string::npos);
  // An empty user name leaves the member out altogether instead of sending an empty string.
  EXPECT_EQ(withoutName.find("senderUserName"), std::string::npos);

  // The stop: StopClientMessaging with the registration id, then disconnect, answered by its cookie.
  server.SetResponder([](const std::string& text) {
    // The stop request gets no answer, so the wait below can be completed by the reply to the
    // disconnect and by nothing else.
    return text == R"({"type":"disconnect","cookie":4})" ? std::vector<std::string>{R"({"cookie":4})"}
                                                          : std::vector<std::string>{};
  });
  auto wait = std::make_shared<AckWait>(4);
  client->SetAckWait(wait);
  EXPECT_FALSE(client->Send(codec.FormatStopClientMessaging(client->GetRegistrationId(), 3)));
  EXPECT_FALSE(client->Send(codec.FormatDisconnect(4)));
  EXPECT_TRUE(wait->WaitFor(100ms + kWait));
  // The server keeps received texts in order, so they can be read after the wait, and they show
  // the stop going out before the disconnect.
  EXPECT_EQ(NextText(server),
            R"({"type":"invoke-service","dialog":"ClientMessaging","interface":"ClientMessaging",)"
            R"("method":"StopClientMessaging","arguments":{"registrationID":42},"cookie":3})");
  EXPECT_EQ(NextText(server), R"({"type":"disconnect","cookie":4})");
}

TEST_F(WebSocketClientTest, DisconnectWaitGivesUpAfterItsTime) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  auto wait = std::make_shared<AckWait>(5);
  client->SetAckWait(wait);
  // Cookie 6 does not match the awaited 5, so it must not end the wait.
  server.SendText(R"({"cookie":6})");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(wait->WaitFor(100ms));
  // The start is taken before the wait, so a wait that gave up early would show as less than
  // 100ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

TEST_F(WebSocketClientTest, ServerCloseEndsTheClientForGood) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  server.CloseConnection();
  ASSERT_TRUE(listener.WaitFor([this] { return listener.closed == 1; }));
  EXPECT_EQ(client->GetState(), WebSocketClient::kNone);
  EXPECT_EQ(client->GetRegistrationId(), 0);
  // With the connection gone, Send reports an error instead of throwing or queueing the text.
  EXPECT_TRUE(client->Send(codec.FormatDisconnect(1)));
  // No reconnect.
  EXPECT_FALSE(listener.WaitFor([this] { return listener.failed + listener.registered > 1; }, 300ms));
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(WebSocketClientTest, UnusableAddressConnectsNothingAndReportsNothing) {
  auto client = MakeClient();
  client->Connect("no address at all", kOrigin, 12, kSession);
  // Checked straight after Connect: an address that cannot be parsed leaves the state untouched,
  // and no callback follows, so a caller cannot rely on OnFailed in this case.
  EXPECT_EQ(client->GetState(), WebSocketClient::kNone);
  EXPECT_FALSE(listener.WaitFor([this] { return listener.failed + listener.closed > 0; }, 200ms));
  EXPECT_TRUE(client->Send("{}"));
}

TEST_F(WebSocketClientTest, RefusedConnectionIsReportedAsFailure) {
  std::string uri;
  { uri = WsTestServer().Uri(); }  // a port nobody listens on any more
  auto client = MakeClient();
  client->Connect(uri, kOrigin, 12, kSession);
  // A well-formed address with nobody behind it does reach OnFailed, unlike an unusable address.
  ASSERT_TRUE(listener.WaitFor([this] { return listener.failed == 1; }));
  EXPECT_EQ(client->GetState(), WebSocketClient::kNone);
  EXPECT_TRUE(client->Send("{}"));
}

TEST_F(WebSocketClientTest, StopReturnsWhileTheListenerRuns) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  listener.blockOnMessage = true;
  server.SendText(kRequest);
  // Makes sure the network thread is held inside OnMessage before destruction starts; otherwise
  // the client could be gone before the call began.
  ASSERT_TRUE(listener.WaitFor([this] { return listener.blocked == 1; }));

  // Destruction waits for the running callback, so it needs its own thread: on this one it would
  // keep the test from reaching Release.
  auto stopped = std::async(std::launch::async, [&client] { client.reset(); });
  EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);  // the running call finishes first
  listener.Release();
  EXPECT_EQ(stopped.wait_for(kWait), std::future_status::ready);
}

TEST_F(WebSocketClientTest, StopReturnsWhileTheServerIsMidMessage) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  // The client is left waiting for the rest of a frame that does not come, and its destruction
  // must not depend on that rest.
  server.SendPartialFrame();
  auto stopped = std::async(std::launch::async, [&client] { client.reset(); });
  EXPECT_EQ(stopped.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(listener.MessageCount(), 0u);
}

TEST_F(WebSocketClientTest, StopReturnsWhileTheHandshakeIsUnanswered) {
  // A listening socket that is never accepted: the kernel completes the TCP handshake, nobody answers.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  // The port was left at 0 for bind, so the kernel picked a free one; this call reads it back for
  // the address below.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  auto client = MakeClient();
  client->Connect("ws://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", kOrigin, 12, kSession);
  // Connect has already returned although the handshake is open, so what is measured here is
  // whether destruction can break off a pending handshake.
  auto stopped = std::async(std::launch::async, [&client] { client.reset(); });
  EXPECT_EQ(stopped.wait_for(kWait), std::future_status::ready);
  ::close(listener);
}

TEST_F(WebSocketClientTest, DeeplyNestedTextIsDroppedAndTheSessionGoesOn) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  server.SendText(std::string(30000, '[') + std::string(30000, ']'));  // 30,000 levels, within the size limit
  server.SendText(kRequest);
  Sync(server, *client);
  // The one message is the request sent after the nested text.
  EXPECT_EQ(listener.MessageCount(), 1u);
  EXPECT_EQ(client->GetState(), WebSocketClient::kRegistered);
}

TEST_F(WebSocketClientTest, OnlyTheOfferedSubprotocolOrNoneIsAccepted) {
  const struct {
    const char* answer;
    bool accepted;
  } cases[] = {{"ostrel-ap", true}, {"", true}, {"chat", false}, {"ostrel-ap-2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    RecordingListener heard;
    WsTestServer server;
    server.SetSubprotocolAnswer(c.answer);
    // Declared after the listener and the server, so it is destroyed first and cannot call a
    // listener that is already gone.
    WebSocketClient client(false, &heard, codec);
    client.Connect(server.Uri(), kOrigin, 12, kSession);
    if (c.accepted) {
      EXPECT_EQ(NextText(server), codec.FormatConnect(12, kSession));
      EXPECT_EQ(client.GetState(), WebSocketClient::kOpen);
      continue;
    }
    ASSERT_TRUE(heard.WaitFor([&heard] { return heard.failed == 1; }));
    // A refusal during the handshake counts as failed, not closed: the connection was never
    // usable, and no connect text went out.
    EXPECT_EQ(heard.closed, 0);
    EXPECT_EQ(client.GetState(), WebSocketClient::kNone);
    EXPECT_TRUE(server.NoTextWithin(100ms));
  }
}

TEST_F(WebSocketClientTest, LoginTextThatCannotBeSentEndsInFailure) {
  WsTestServer server;
  auto client = MakeClient();
  client->Connect(server.Uri(), kOrigin, 12, "SESSION-\xff\xfe");  // not UTF-8: no text frame can carry it
  // The handshake itself succeeded, but a session that cannot send its login text is reported as
  // failed, not as closed.
  ASSERT_TRUE(listener.WaitFor([this] { return listener.failed == 1; }));
  EXPECT_EQ(listener.closed, 0);
  EXPECT_EQ(client->GetState(), WebSocketClient::kNone);
  int code = 0;
  EXPECT_TRUE(server.WaitForClientClose(code, kWait));
  // 1011 is the WebSocket code for an endpoint that met an unexpected condition.
  EXPECT_EQ(code, 1011);
  // The close frame has already arrived and nothing can follow it, so a look without waiting is
  // enough.
  EXPECT_TRUE(server.NoTextWithin(0ms));
}

TEST_F(WebSocketClientTest, DestructionSendsANormalCloseFrame) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  client.reset();
  int code = 0;
  ASSERT_TRUE(server.WaitForClientClose(code, kWait));
  // 1000 is the WebSocket code for a normal closure.
  EXPECT_EQ(code, 1000);
  EXPECT_EQ(listener.closed + listener.failed, 0);  // the owner that goes away hears nothing
}

TEST_F(WebSocketClientTest, InvalidUtf8InATextFrameClosesWith1007) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  server.SendRawTextFrame("{\"login\":\"\xff\"}");
  int code = 0;
  ASSERT_TRUE(server.WaitForClientClose(code, kWait));
  // 1007 is the WebSocket code for data that does not fit the message type, here bytes that are
  // not UTF-8 in a text frame.
  EXPECT_EQ(code, 1007);
  EXPECT_TRUE(listener.WaitFor([this] { return listener.closed == 1; }));
  EXPECT_EQ(listener.MessageCount(), 0u);
}

TEST_F(WebSocketClientTest, AMessageOverTheSizeLimitClosesWith1009AndOneUpToItIsRead) {
  WsTestServer server;
  auto client = MakeClient();
  Register(server, *client);
  // A request padded with a member the reader ignores, to the limit exactly and one byte over it.
  const auto padded = [](std::size_t size) {
    const std::string head = R"({"pad":")";
    // Skips the request's opening brace, because head has already opened the object: the result
    // reads {"pad":"xxx","response":...}.
    const std::string tail = std::string(R"(",)") + (kRequest + 1);
    // Head takes 8 bytes and the tail is fixed, so the x's fill the rest to exactly size bytes. A
    // size below head plus tail would wrap the unsigned subtraction.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  server.SendText(padded(WebSocketClient::kMaxMessageBytes));
  // The limit is inclusive: a message of exactly kMaxMessageBytes is delivered.
  ASSERT_TRUE(listener.WaitFor([this] { return listener.messages.size() == 1; }));

  platform::SetTraceOn(false);  // the refusal is traced whether tracing is on or not
  testenv::StderrCapture capture;
  server.SendText(padded(WebSocketClient::kMaxMessageBytes + 1));
  int code = 0;
  ASSERT_TRUE(server.WaitForClientClose(code, kWait));
  // 1009 is the WebSocket code for a message too big to process.
  EXPECT_EQ(code, 1009);
  EXPECT_TRUE(listener.WaitFor([this] { return listener.closed == 1; }));
  EXPECT_EQ(listener.MessageCount(), 1u);
  EXPECT_TRUE(capture.Text().contains(
      QString("The WebSocket server sent a message longer than %1 bytes").arg(WebSocketClient::kMaxMessageBytes)));
}

TEST_F(WebSocketClientTest, AnsweredPingsKeepTheConnectionAFrozenServerIsClosed) {
  WsTestServer server;
  auto client = MakeClient();
  // The times are set before Register connects, so they apply from the start of the connection.
  client->SetKeepAlive(20ms, 2000ms);
  Register(server, *client);
  // Pings go out and are answered: the connection stays.
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (server.PingCount() < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  // The loop ends on the fifth ping or at the deadline, and this check tells the two apart.
  EXPECT_GE(server.PingCount(), 5);
  EXPECT_EQ(client->GetState(), WebSocketClient::kRegistered);
  EXPECT_EQ(listener.closed + listener.failed, 0);

  // A second client on a server that hangs: no pong comes, the connection is closed and reported as closed.
  RecordingListener heard;
  WsTestServer hung;
  WebSocketClient frozenClient(false, &heard, codec);
  frozenClient.SetKeepAlive(50ms, 300ms);
  frozenClient.Connect(hung.Uri(), kOrigin, 12, kSession);
  NextText(hung);
  // The connect text has arrived by now, so the handshake is complete and the loss is reported
  // through OnClosed, not OnFailed.
  hung.Freeze();
  ASSERT_TRUE(heard.WaitFor([&heard] { return heard.closed == 1; }));
  EXPECT_EQ(heard.failed, 0);
  EXPECT_EQ(frozenClient.GetState(), WebSocketClient::kNone);
}

// A listener that asks the client from inside its calls: the client's mutex is not held there.
class AskingListener : public RecordingListener {
 public:
  void OnRegistered() override {
    // Both answers are stored before the base class counts the registration, so a test that sees
    // registered at 1 also sees them.
    seenState = client->GetState();
    seenId = client->GetRegistrationId();
    RecordingListener::OnRegistered();
  }
  void OnMessage(std::unique_ptr<AorMessage> message) override {
    // sendResult is not atomic. It is written before the base class takes the mutex to record the
    // message, and the test reads it after WaitFor has seen that message under the same mutex.
    sendResult = client->Send("{\"echo\":1}");
    RecordingListener::OnMessage(std::move(message));
  }
  WebSocketClient* client = nullptr;
  std::atomic<int> seenState{-1}, seenId{-1};
  // Starts as an error, so the test's check for success passes only if Send really ran and
  // returned none.
  std::error_code sendResult = std::make_error_code(std::errc::io_error);
};

TEST_F(WebSocketClientTest, ListenerMayAskTheClientAndSendFromInsideACall) {
  WsTestServer server;
  AskingListener asking;
  WebSocketClient client(false, &asking, codec);
  // The client needs the listener when it is built, so the pointer back is set afterwards, but
  // before Connect, when calls can begin.
  asking.client = &client;
  client.Connect(server.Uri(), kOrigin, 12, kSession);
  NextText(server);
  server.SendText(kLoginOk);
  NextText(server);
  server.SendText(kRegistered42);
  ASSERT_TRUE(asking.WaitFor([&asking] { return asking.registered == 1; }));
  EXPECT_EQ(asking.seenState, WebSocketClient::kRegistered);
  EXPECT_EQ(asking.seenId, 42);
  server.SendText(kRequest);
  ASSERT_TRUE(asking.WaitFor([&asking] { return asking.messages.size() == 1; }));
  EXPECT_FALSE(asking.sendResult);
  EXPECT_EQ(NextText(server), "{\"echo\":1}");
}

// Certificates made once for the TLS tests: a test CA, a server certificate it signed for 127.0.0.1, one
// it signed for another host, and a self-signed one for 127.0.0.1.
class WebSocketClientTlsTest : public WebSocketClientTest {
 protected:
  static void SetUpTestSuite() {
    // Made here and deleted in TearDownTestSuite, so the path is shared by the tests of the suite
    // and null outside it.
    s_folder = new std::string(testenv::NewScratchFolder("tls").toStdString());
    // The CA has to come first, as each signed certificate needs ca.crt and ca.key. The chain
    // stops at the first command that fails and leaves s_ready false.
    s_ready = Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=Corvane Test CA",
                       "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"}) &&
              SignedCertificate("server", "subjectAltName=IP:127.0.0.1,DNS:localhost") &&
              SignedCertificate("wronghost", "subjectAltName=DNS:wrong.example") &&
              Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "self.key", "-out", "self.crt", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1"}) &&
              SignedCertificate("weakkey", "subjectAltName=IP:127.0.0.1", "rsa:1024", "-sha256") &&
              SignedCertificate("sha1", "subjectAltName=IP:127.0.0.1", "ec", "-sha1");
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so a missing openssl shows as this
  // message and not as confusing TLS errors.
  void SetUp() override { ASSERT_TRUE(s_ready) << "openssl could not make the test certificates"; }

  static std::string File(const std::string& name) { return *s_folder + "/" + name; }
  static WsTestServer::TlsFiles Files(const std::string& name) { return {File(name + ".crt"), File(name + ".key")}; }

 private:
  static bool Openssl(const QStringList& arguments) {
    QProcess process;
    // File names in the arguments are relative, so they resolve in the scratch folder.
    process.setWorkingDirectory(QString::fromStdString(*s_folder));
    process.start("openssl", arguments);
    // False also covers an openssl that could not be started, not just one that ran over 30
    // seconds. The second wait lets the killed process end before QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished(5000);
      return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  // `key` "ec" (P-256) or an RSA size ("rsa:1024"); `digest` the CA's signature digest.
  static bool SignedCertificate(const QString& name, const QString& altNames, const QString& key = "ec",
                                const QString& digest = "-sha256") {
    QFile extensions(QString::fromStdString(*s_folder) + "/" + name + ".ext");
    if (!extensions.open(QIODevice::WriteOnly)) return false;
    extensions.write(altNames.toUtf8() + "\n");
    // Closing writes the buffered line to disk before openssl reads the file.
    extensions.close();
    QStringList request{"req", "-newkey", key, "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
                        "-subj", "/CN=" + name};
    // "ec" names no curve, so it is added here, while "rsa:1024" already carries its size.
    if (key == "ec") request << "-pkeyopt" << "ec_paramgen_curve:prime256v1";
    // Two steps: the first command makes the key and the signing request, the second lets the CA
    // sign it. The digest and the extension file belong to the second, so "-sha1" affects the CA's
    // signature.
    return Openssl(request) &&
           Openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                    digest, "-out", name + ".crt", "-days", "2", "-extfile", name + ".ext"});
  }

  static std::string* s_folder;
  static bool s_ready;
};
std::string* WebSocketClientTlsTest::s_folder = nullptr;
bool WebSocketClientTlsTest::s_ready = false;

TEST_F(WebSocketClientTlsTest, ServerSignedByTheConfiguredCaIsAccepted) {
  WsTestServer server(Files("server"));
  auto client = MakeClient(true);
  // Set before connecting, since the server's certificate is checked during the TLS handshake.
  client->SetCaFile(File("ca.crt"));
  Register(server, *client);
  EXPECT_EQ(server.OfferedSubprotocols(), std::vector<std::string>{"ostrel-ap"});
  EXPECT_EQ(server.Origin(), kOrigin);
  server.SendText(kRequest);
  ASSERT_TRUE(listener.WaitFor([this] { return listener.messages.size() == 1; }));
  EXPECT_EQ(listener.messages[0]->guid, "G-1");
}

TEST_F(WebSocketClientTlsTest, ServersThatCannotBeVerifiedAreRefusedWithTheReasonTracedOnce) {
  // Each case breaks one thing: the issuer, the trust in the CA, the host name or the CA file. A
  // CA file that does not exist ends like an unknown CA and does not let the server in.
  const struct {
    const char* certificate;
    const char* caFile;  // empty: the system's certificate authorities
    const char* reason;  // in the trace line of the failure
  } cases[] = {
      {"self", "", "self-signed certificate (certificate 0 of the chain)"},
      {"server", "", "unable to get local issuer certificate"},  // a CA the system does not trust
      {"wronghost", "ca.crt", "the server's certificate is not issued for 127.0.0.1"},
      {"server", "missing.crt", "unable to get local issuer certificate"},
  };
  platform::SetTraceOn(false);  // the failure is traced whether tracing is on or not
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.certificate) + " with CA '" + c.caFile + "'");
    RecordingListener refused;
    WsTestServer server(Files(c.certificate));
    testenv::StderrCapture capture;
    {
      // The inner block destroys the client before the captured output is read, so traces written
      // during its shutdown are counted as well.
      WebSocketClient client(true, &refused, codec);
      if (*c.caFile) client.SetCaFile(File(c.caFile));
      client.Connect(server.Uri(), kOrigin, 12, kSession);
      EXPECT_TRUE(refused.WaitFor([&refused] { return refused.failed == 1; }));
      EXPECT_EQ(client.GetState(), WebSocketClient::kNone);
    }
    // The TLS handshake failed, so the server never got as far as a WebSocket connection, and no
    // session id was sent.
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_TRUE(server.NoTextWithin(0ms));
    const QString traces = capture.Text();
    // The port makes the line specific to this server, so the count of 1 cannot be met by another
    // connection's trace.
    const QString failure = QString("The WebSocket connection to 127.0.0.1:%1 failed: ").arg(server.Port());
    EXPECT_EQ(traces.count(failure), 1) << traces.toStdString();
    EXPECT_TRUE(traces.contains(failure + "the server's certificate") && traces.contains(c.reason))
        << traces.toStdString();
    EXPECT_FALSE(traces.contains(kSession)) << "no text of the exchange";
  }
}

}  // namespace

namespace {

TEST_F(WebSocketClientTlsTest, WeakKeysAndSha1SignaturesAreRefusedWhateverTheMachinePolicy) {
  // Run a second time by CTest with OPENSSL_CONF naming a lowered policy (security level 0): then the
  // machine itself would let both certificates in, and only the client's own level refuses them.
  if (qEnvironmentVariableIsSet("OPENSSL_CONF")) {
    // A new context takes over the machine's OpenSSL configuration, so its level shows whether the
    // lowered policy was really loaded. Without this check the second run could pass while testing
    // the same as the first.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> probe(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(probe);
    ASSERT_EQ(SSL_CTX_get_security_level(probe.get()), 0) << "the lowered policy is not in force";
  }
  const struct {
    const char* certificate;
    bool accepted;
  } cases[] = {{"server", true}, {"weakkey", false}, {"sha1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.certificate);
    RecordingListener heard;
    WsTestServer::TlsFiles files = Files(c.certificate);
    files.securityLevel = 0;  // the server offers whatever it has
    WsTestServer server(files);
    WebSocketClient client(true, &heard, codec);
    client.SetCaFile(File("ca.crt"));
    client.Connect(server.Uri(), kOrigin, 12, kSession);
    if (c.accepted) {
      // The accepted case shows that the set-up works as such and that the refusals are not caused
      // by the CA file or the address.
      EXPECT_EQ(NextText(server), codec.FormatConnect(12, kSession));
      continue;
    }
    EXPECT_TRUE(heard.WaitFor([&heard] { return heard.failed == 1; }));
    EXPECT_EQ(server.ConnectionCount(), 0);
  }
}

TEST_F(WebSocketClientTlsTest, AnAddressIsNotSentAsServerNameAHostNameIs) {
  {
    WsTestServer server(Files("server"));
    auto client = MakeClient(true);
    client->SetCaFile(File("ca.crt"));
    client->Connect(server.Uri(), kOrigin, 12, kSession);
    EXPECT_EQ(NextText(server), codec.FormatConnect(12, kSession));  // checked against IP:127.0.0.1
    // The TLS server name extension carries host names, not literal addresses, so the server sees
    // none here.
    EXPECT_EQ(server.ServerName(), "");
  }
  WsTestServer server(Files("server"));
  RecordingListener heard;
  WebSocketClient client(true, &heard, codec);
  client.SetCaFile(File("ca.crt"));
  // The same server certificate also lists DNS:localhost, so the check by name succeeds and the
  // name sent can be observed.
  client.Connect("wss://localhost:" + std::to_string(server.Port()) + "/", kOrigin, 12, kSession);
  EXPECT_EQ(NextText(server), codec.FormatConnect(12, kSession));
  EXPECT_EQ(server.ServerName(), "localhost");
}

}  // namespace
