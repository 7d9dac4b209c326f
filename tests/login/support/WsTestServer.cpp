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

  std::uint16_t port = 0;
  bool tls = false;

  mutable std::mutex mutex;
  std::condition_variable changed;
  int connections = 0;
  std::vector<std::string> subprotocols;
  std::string origin;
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
      const WsTestServer::TlsFiles copy = *files;
      m_server.set_tls_init_handler([copy](Hdl) {
        namespace ssl = boost::asio::ssl;
        auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
        context->use_certificate_chain_file(copy.certificateChain);
        context->use_private_key_file(copy.privateKey, ssl::context::pem);
        return context;
      });
    }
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
    m_server.listen(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    m_server.start_accept();
    boost::system::error_code ec;
    port = m_server.get_local_endpoint(ec).port();
    m_thread = std::thread([this] { m_server.run(); });
  }

  ~EngineImpl() override {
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
    if constexpr (std::is_same_v<Config, websocketpp::config::asio>) {
      std::error_code ec;
      auto connection = m_server.get_con_from_hdl(Current(), ec);
      if (ec) return;
      std::promise<void> written;
      m_server.get_io_service().post([connection, &written] {
        // A text frame announcing 4096 bytes of payload, of which only a few follow.
        static const unsigned char bytes[] = {0x81, 0x7E, 0x10, 0x00, '{', '"', 'l', 'o', 'g'};
        boost::system::error_code writeError;
        boost::asio::write(connection->get_raw_socket(), boost::asio::buffer(bytes, sizeof bytes), writeError);
        written.set_value();
      });
      written.get_future().wait_for(std::chrono::seconds(5));
    }
  }

 private:
  Hdl Current() {
    std::lock_guard<std::mutex> lock(mutex);
    return m_current;
  }

  bool OnValidate(Hdl hdl) {
    auto connection = m_server.get_con_from_hdl(hdl);
    const auto& offered = connection->get_requested_subprotocols();
    for (const auto& name : offered) {
      if (name == "ostrel-ap") connection->select_subprotocol(name);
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
  Hdl m_current;
  std::thread m_thread;
};

}  // namespace

WsTestServer::WsTestServer() : m_engine(std::make_unique<EngineImpl<websocketpp::config::asio>>(nullptr)) {}

WsTestServer::WsTestServer(const TlsFiles& tls)
    : m_engine(std::make_unique<EngineImpl<websocketpp::config::asio_tls>>(&tls)) {}

WsTestServer::~WsTestServer() = default;

std::uint16_t WsTestServer::Port() const { return m_engine->port; }

std::string WsTestServer::Uri() const {
  return std::string(m_engine->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_engine->port) + "/";
}

int WsTestServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_engine->mutex);
  return m_engine->connections;
}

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

bool WsTestServer::WaitForText(std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_engine->mutex);
  if (!m_engine->changed.wait_for(lock, timeout, [this] { return !m_engine->texts.empty(); })) return false;
  text = m_engine->texts.front();
  m_engine->texts.pop_front();
  return true;
}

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
