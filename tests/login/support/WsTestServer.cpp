/*
 * Hides a websocketpp endpoint, plain or TLS, behind one abstract Engine, so that the public class
 * can forward calls without knowing the configuration. A background thread runs the endpoint; its
 * handlers store what they observe in Engine's fields under one mutex and signal a condition
 * variable when a handshake, message or close arrives. The public methods read those fields under
 * the same mutex or wait on that condition. Frames sent on request go to the connection opened
 * last, while a responder's answers go back to the sender. Shutdown has to release a frozen thread
 * before it can stop and join it.
 */
#include "WsTestServer.h"

#include <websocketpp/config/asio.hpp>
#include <websocketpp/server.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace {
using Hdl = websocketpp::connection_hdl;
}

// What the server object needs of an endpoint, independent of its configuration.
class WsTestServer::Engine {
 public:
  virtual ~Engine() = default;
  virtual void SendText(const std::string& text) = 0;
  virtual void SendBinary(const std::string& bytes) = 0;
  virtual void CloseConnection() = 0;
  virtual void SendPartialFrame() = 0;
  virtual void SendRawTextFrame(const std::string& payload) = 0;
  virtual void Freeze() = 0;

  void Thaw() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      frozen = false;
    }
    changed.notify_all();
  }

  // Written with tls during construction, before the server thread starts, and not changed after,
  // so both are read without the mutex.
  std::uint16_t port = 0;
  bool tls = false;

  mutable std::mutex mutex;
  // Shared by waiters with different predicates, hence notify_all throughout.
  std::condition_variable changed;
  int connections = 0;
  std::vector<std::string> subprotocols;
  std::string origin;
  std::string serverName;
  bool answerSet = false;
  std::string subprotocolAnswer;
  bool frozen = false;
  int clientCloseCode = 0;
  int pings = 0;
  std::deque<std::string> texts;
  Responder responder;
};

namespace {

template <class Config>
class EngineImpl : public WsTestServer::Engine {
 public:
  using Server = websocketpp::server<Config>;

  explicit EngineImpl(const WsTestServer::TlsFiles* files) {
    tls = files != nullptr;
    m_server.clear_access_channels(websocketpp::log::alevel::all);
    m_server.clear_error_channels(websocketpp::log::elevel::all);
    m_server.init_asio();
    if constexpr (std::is_same_v<Config, websocketpp::config::asio_tls>) {
      // The handler runs for later connections, when the caller's TlsFiles may be gone, so it
      // captures its own copy.
      const WsTestServer::TlsFiles copy = *files;
      m_server.set_tls_init_handler([this, copy](Hdl) {
        namespace ssl = boost::asio::ssl;
        auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
        // A negative level leaves OpenSSL's default in place; 0 is a real level and is applied.
        if (copy.securityLevel >= 0) SSL_CTX_set_security_level(context->native_handle(), copy.securityLevel);
        SSL_CTX_set_tlsext_servername_callback(context->native_handle(), &EngineImpl::RecordServerName);
        // The callback casts the void pointer back to Engine*, so exactly that type has to go in.
        SSL_CTX_set_tlsext_servername_arg(context->native_handle(), static_cast<Engine*>(this));
        context->use_certificate_chain_file(copy.certificateChain);
        context->use_private_key_file(copy.privateKey, ssl::context::pem);
        return context;
      });
    }
    // Turns off Nagle's algorithm so that small frames leave without delay. The generic parameter
    // and lowest_layer() let one lambda serve both the plain and the TLS socket.
    m_server.set_socket_init_handler([](Hdl, auto& socket) {
      boost::system::error_code ignored;
      socket.lowest_layer().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    });
    m_server.set_validate_handler([this](Hdl hdl) { return OnValidate(hdl); });
    m_server.set_open_handler([this](Hdl hdl) {
      std::lock_guard<std::mutex> lock(mutex);
      m_current = hdl;
    });
    m_server.set_message_handler([this](Hdl hdl, typename Server::message_ptr message) {
      OnMessage(hdl, message->get_payload());
    });
    m_server.set_ping_handler([this](Hdl, std::string) {
      std::lock_guard<std::mutex> lock(mutex);
      ++pings;
      // Returning true lets the library send the pong. Nothing is notified, so a test has to poll
      // PingCount.
      return true;
    });
    m_server.set_close_handler([this](Hdl hdl) {
      std::error_code ec;
      auto connection = m_server.get_con_from_hdl(hdl, ec);
      if (ec) return;
      {
        std::lock_guard<std::mutex> lock(mutex);
        clientCloseCode = connection->get_remote_close_code();
      }
      changed.notify_all();
    });
    // Port 0 lets the system pick a free port; the real number is read back below, before the
    // thread starts.
    m_server.listen(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    m_server.start_accept();
    boost::system::error_code ec;
    port = m_server.get_local_endpoint(ec).port();
    m_thread = std::thread([this] { m_server.run(); });
  }

  ~EngineImpl() override {
    // A frozen server thread is blocked inside a handler and would never return from run(), so the
    // join below would hang without this.
    Thaw();
    m_server.stop();
    m_thread.join();
  }

  void SendText(const std::string& text) override {
    std::error_code ec;
    m_server.send(Current(), text, websocketpp::frame::opcode::text, ec);
  }

  void SendBinary(const std::string& bytes) override {
    std::error_code ec;
    m_server.send(Current(), bytes, websocketpp::frame::opcode::binary, ec);
  }

  void CloseConnection() override {
    std::error_code ec;
    m_server.close(Current(), websocketpp::close::status::normal, "bye", ec);
  }

  void SendPartialFrame() override {
    // A text frame announcing 4096 bytes of payload, of which only a few follow.
    static const char bytes[] = {'\x81', '\x7E', '\x10', '\x00', '{', '"', 'l', 'o', 'g'};
    // The explicit size is needed because the header contains a zero byte. It sends 9 bytes: 4 of
    // header and 5 of payload.
    WriteRaw(std::string(bytes, sizeof bytes));
  }

  void SendRawTextFrame(const std::string& payload) override {
    std::string frame = "\x81";
    // Up to 125, the length fits in the second byte. Longer payloads put the marker 126 there and
    // then two bytes, high one first: 300 becomes 0x01 0x2C. The payload must not exceed 65535
    // bytes.
    if (payload.size() < 126) {
      frame += static_cast<char>(payload.size());
    } else {
      frame += '\x7E';
      frame += static_cast<char>(payload.size() >> 8);
      frame += static_cast<char>(payload.size() & 0xFF);
    }
    WriteRaw(frame + payload);
  }

  void Freeze() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      frozen = true;
    }
    // The server's only thread waits here until it is thawed.
    m_server.get_io_service().post([this] {
      std::unique_lock<std::mutex> lock(mutex);
      // The flag is set before this is posted, so a Thaw that comes first lets the handler pass
      // straight through. Waiting releases the mutex, so the test can still read the recorded
      // state.
      changed.wait(lock, [this] { return !frozen; });
    });
  }

  static int RecordServerName(SSL* ssl, int*, void* arg) {
    auto* engine = static_cast<Engine*>(arg);
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    std::lock_guard<std::mutex> lock(engine->mutex);
    // A hello without a name overwrites the previous one with an empty string.
    engine->serverName = name != nullptr ? name : "";
    return SSL_TLSEXT_ERR_OK;
  }

 private:
  Hdl Current() {
    std::lock_guard<std::mutex> lock(mutex);
    return m_current;
  }

  void WriteRaw(const std::string& bytes) {
    // On a TLS server this compiles to nothing, so both raw senders return without effect.
    if constexpr (std::is_same_v<Config, websocketpp::config::asio>) {
      std::error_code ec;
      auto connection = m_server.get_con_from_hdl(Current(), ec);
      if (ec) return;
      // Shared with the posted handler, which may run after the bounded wait below has given up,
      // for instance while the server is frozen.
      auto written = std::make_shared<std::promise<void>>();
      m_server.get_io_service().post([connection, bytes, written] {
        boost::system::error_code writeError;
        boost::asio::write(connection->get_raw_socket(), boost::asio::buffer(bytes), writeError);
        written->set_value();
      });
      written->get_future().wait_for(std::chrono::seconds(5));
    }
  }

  bool OnValidate(Hdl hdl) {
    auto connection = m_server.get_con_from_hdl(hdl);
    const auto& offered = connection->get_requested_subprotocols();
    bool answerSet = false;
    std::string answer;
    {
      std::lock_guard<std::mutex> lock(mutex);
      answerSet = this->answerSet;
      answer = subprotocolAnswer;
    }
    if (answerSet) {
      // Sets the header directly because select_subprotocol accepts only names the client offered.
      if (!answer.empty()) connection->replace_header("Sec-WebSocket-Protocol", answer);
    } else {
      for (const auto& name : offered) {
        if (name == "ostrel-ap") connection->select_subprotocol(name);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++connections;
      subprotocols = offered;
      origin = connection->get_request_header("Origin");
    }
    changed.notify_all();
    return true;
  }

  // Queues the message for WaitForText whether or not a responder is set. The responder is copied
  // and called outside the lock, so it may itself call methods that take the mutex.
  void OnMessage(Hdl hdl, const std::string& text) {
    WsTestServer::Responder respond;
    {
      std::lock_guard<std::mutex> lock(mutex);
      texts.push_back(text);
      respond = responder;
    }
    changed.notify_all();
    if (!respond) return;
    for (const auto& answer : respond(text)) {
      std::error_code ec;
      m_server.send(hdl, answer, websocketpp::frame::opcode::text, ec);
    }
  }

  Server m_server;
  // A weak handle: it does not keep the connection alive, and sending through an unset or expired
  // one only fills the ignored error code.
  Hdl m_current;
  std::thread m_thread;
};

}  // namespace

WsTestServer::WsTestServer() : m_engine(std::make_unique<EngineImpl<websocketpp::config::asio>>(nullptr)) {}

WsTestServer::WsTestServer(const TlsFiles& tls)
    : m_engine(std::make_unique<EngineImpl<websocketpp::config::asio_tls>>(&tls)) {}

// Defined here because unique_ptr needs the complete Engine to delete it.
WsTestServer::~WsTestServer() = default;

std::uint16_t WsTestServer::Port() const { return m_engine->port; }

std::string WsTestServer::Uri() const {
  return std::string(m_engine->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_engine->port) + "/";
}

int WsTestServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->connections;
}

// The count never goes down, so after the first handshake this returns true at once.
bool WsTestServer::WaitForConnection(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_engine->mutex);
  return m_engine->changed.wait_for(lock, timeout, [this] { return m_engine->connections > 0; });
}

std::vector<std::string> WsTestServer::OfferedSubprotocols() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->subprotocols;
}

std::string WsTestServer::Origin() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->origin;
}

// Removes the text it returns; on timeout the argument is left untouched.
bool WsTestServer::WaitForText(std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_engine->mutex);
  if (!m_engine->changed.wait_for(lock, timeout, [this] { return !m_engine->texts.empty(); })) return false;
  text = m_engine->texts.front();
  m_engine->texts.pop_front();
  return true;
}

// Removes nothing, and a text already queued but not yet taken makes it return false at once.
bool WsTestServer::NoTextWithin(std::chrono::milliseconds quiet) {
  std::unique_lock<std::mutex> lock(m_engine->mutex);
  return !m_engine->changed.wait_for(lock, quiet, [this] { return !m_engine->texts.empty(); });
}

void WsTestServer::SetResponder(Responder responder) {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  m_engine->responder = std::move(responder);
}

void WsTestServer::SendText(const std::string& text) { m_engine->SendText(text); }

void WsTestServer::SendBinary(const std::string& bytes) { m_engine->SendBinary(bytes); }

void WsTestServer::CloseConnection() { m_engine->CloseConnection(); }

void WsTestServer::SendPartialFrame() { m_engine->SendPartialFrame(); }

void WsTestServer::SendRawTextFrame(const std::string& payload) { m_engine->SendRawTextFrame(payload); }

void WsTestServer::Freeze() { m_engine->Freeze(); }

void WsTestServer::Thaw() { m_engine->Thaw(); }

int WsTestServer::PingCount() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->pings;
}

std::string WsTestServer::ServerName() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->serverName;
}

// The separate flag tells an empty answer from none set; once set, the default selection stays
// off.
void WsTestServer::SetSubprotocolAnswer(const std::string& subprotocol) {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  m_engine->answerSet = true;
  m_engine->subprotocolAnswer = subprotocol;
}

// Zero means no close has been recorded. The code is not reset, so later calls return the latest
// one immediately.
bool WsTestServer::WaitForClientClose(int& code, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_engine->mutex);
  if (!m_engine->changed.wait_for(lock, timeout, [this] { return m_engine->clientCloseCode != 0; })) return false;
  code = m_engine->clientCloseCode;
  return true;
}
