// Round trips of an area-of-responsibility request and its reply over loopback: the server sends a request,
// the client delivers it to its listener, the answering thread sends the reply, and the server answers the
// reply with the next request. Goal: 10,000 request/reply pairs in under 2 s.
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"
#include "login/WebSocketCallbacks.h"
#include "login/WebSocketClient.h"

#include "WsTestServer.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Hands each delivered request to the answering thread; listeners must not send from inside a call.
class QueueListener : public CWebSocketCallbacks {
 public:
  void OnRegistered() override { Push(nullptr); }
  void OnFailed() override {}
  void OnClosed() override {}
  void OnMessage(std::unique_ptr<AorMessage> message) override { Push(std::move(message)); }

  bool Pop(std::unique_ptr<AorMessage>& message) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, 5s, [this] { return !m_queue.empty(); })) return false;
    message = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
  }

 private:
  void Push(std::unique_ptr<AorMessage> message) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_queue.push_back(std::move(message));
    }
    m_changed.notify_one();
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::unique_ptr<AorMessage>> m_queue;
};

std::string Request(int n) {
  return R"({"response":{"type":7,"aor":{"registrationID":42,"type":1,"guid":"G-)" + std::to_string(n) +
         R"(","aorName":"North","userName":"ann","senderUserName":"bob"}}})";
}

void BM_RequestReplyRoundTrip(benchmark::State& state) {
  WsTestServer server;
  int next = 0;
  server.SetResponder([&next](const std::string& text) -> std::vector<std::string> {
    if (text.find("\"connect\"") != std::string::npos) return {R"({"login":"ok"})"};
    if (text.find("StartClientMessaging") != std::string::npos) {
      return {R"({"response":{"type":2,"registrationResult":{"registrationID":42}}})", Request(next++)};
    }
    if (text.find("AorRequestReplyMessage") != std::string::npos) return {Request(next++)};
    return {};
  });

  ClientMessagingCodec codec;
  QueueListener listener;
  WebSocketClient client(false, &listener, codec);
  client.Connect(server.Uri(), "https://skylet.example", 12, "SESSION");
  std::unique_ptr<AorMessage> message;
  if (!listener.Pop(message)) {  // the registration
    state.SkipWithError("the client did not register");
    return;
  }

  std::int32_t cookies = 0;
  for (auto _ : state) {
    if (!listener.Pop(message) || !message) {
      state.SkipWithError("no request arrived");
      return;
    }
    const std::string reply = codec.FormatAorReply(message->guid, message->userName, message->registrationId, 1,
                                                   ClientMessagingCodec::NextCookie(cookies));
    if (client.Send(reply)) {
      state.SkipWithError("the reply could not be sent");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestReplyRoundTrip)->Iterations(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
