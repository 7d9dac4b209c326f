// The only file that includes websocketpp: it is expensive to compile and its types stay behind the
// client's interface.
#include "login/WebSocketClient.h"

#include "login/AckWait.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"
#include "login/WebSocketCallbacks.h"
#include "platform/trace/Trace.h"

#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/property_tree/ptree.hpp>
#include <openssl/ssl.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include <iostream>
#include <mutex>
#include <thread>
#include <type_traits>

namespace {

using Hdl = websocketpp::connection_hdl;
using TlsContext = boost::asio::ssl::context;
using TlsContextPtr = std::shared_ptr<TlsContext>;

const char kSubprotocol[] = "ostrel-ap";

// The client's traces are written whether tracing is switched on or not; they never hold a text of the
// exchange, so the session identifier cannot leak into them.
template <typename... Args>
void TraceAlways(const char* format, const Args&... args) {
  platform::OutputDebugText(
      platform::text::FormatText(QString::fromUtf8(format), {platform::text::FormatArg(args)...}));
}

// What the client needs of a websocketpp endpoint, independent of its configuration.
class Transport {
 public:
  virtual ~Transport() = default;
  // Makes and starts the connection; an empty handle when the address is unusable.
  virtual Hdl OpenConnection(const std::string& uri, const std::string& origin) = 0;
  virtual void Run() = 0;
  virtual void Stop() = 0;
  virtual std::error_code Send(const Hdl& hdl, const std::string& text) = 0;
};

}  // namespace

class WebSocketClient::Impl {
 public:
  Impl(bool tls, CWebSocketCallbacks* listener, const ClientMessagingCodec& codec);
  ~Impl();

  void Connect(const std::string& uri, const std::string& origin, std::int32_t applicationNumber,
               const std::string& sessionId);
  std::error_code Send(const std::string& text);
  std::int32_t GetRegistrationId() const;
  State GetState() const;
  void SetAckWait(std::shared_ptr<AckWait> wait);
  void SetCaFile(const std::string& path) { m_caFile = path; }

  // Handlers, on the network thread.
  TlsContextPtr OnTlsInit();
  void OnOpen(const Hdl& hdl);
  void OnMessage(const std::string& payload);
  void OnClose();
  void OnFail();

 private:
  void RunNetworkThread();
  void HandleText(std::unique_lock<std::mutex>& lock, const ClientMessagingCodec::Tree& tree);
  bool ReadRegistrationId(const ClientMessagingCodec::Tree& tree);

  std::string m_sessionId;
  std::int32_t m_applicationNumber = 0;
  std::int32_t m_registrationId = 0;
  std::unique_ptr<Transport> m_transport;
  const bool m_tls;
  Hdl m_hdl;
  mutable std::mutex m_mutex;
  std::shared_ptr<std::thread> m_thread;
  CWebSocketCallbacks* m_listener;
  const ClientMessagingCodec& m_codec;
  State m_state = kNone;
  std::shared_ptr<AckWait> m_ackWait;
  std::string m_caFile;
};

namespace {

template <class Config>
class EndpointTransport : public Transport {
 public:
  using Endpoint = websocketpp::client<Config>;

  explicit EndpointTransport(WebSocketClient::Impl& owner) : m_owner(owner) {
    m_endpoint.clear_access_channels(websocketpp::log::alevel::all);
    m_endpoint.clear_error_channels(websocketpp::log::elevel::all);
    m_endpoint.init_asio();
    if constexpr (std::is_same_v<Config, websocketpp::config::asio_tls_client>) {
      m_endpoint.set_tls_init_handler([this](Hdl) { return m_owner.OnTlsInit(); });
    }
    // Texts are small and answered one by one: send each at once.
    m_endpoint.set_socket_init_handler([](Hdl, auto& socket) {
      boost::system::error_code ignored;
      socket.lowest_layer().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    });
    m_endpoint.set_open_handler([this](Hdl hdl) { m_owner.OnOpen(hdl); });
    m_endpoint.set_close_handler([this](Hdl) { m_owner.OnClose(); });
    m_endpoint.set_fail_handler([this](Hdl) { m_owner.OnFail(); });
    m_endpoint.set_message_handler(
        [this](Hdl, typename Endpoint::message_ptr message) { m_owner.OnMessage(message->get_payload()); });
  }

  Hdl OpenConnection(const std::string& uri, const std::string& origin) override {
    std::error_code ec;
    auto connection = m_endpoint.get_connection(uri, ec);
    if (ec || !connection) return Hdl();
    if constexpr (std::is_same_v<Config, websocketpp::config::asio_tls_client>) {
      // The host is known only now; the check runs on the certificate the server presents.
      boost::system::error_code verifyError;
      connection->get_socket().set_verify_mode(boost::asio::ssl::verify_peer, verifyError);
      connection->get_socket().set_verify_callback(
          boost::asio::ssl::host_name_verification(connection->get_host()), verifyError);
      if (verifyError) {
        TraceAlways("The WebSocket server check cannot be set up: %s\n", verifyError.message());
        return Hdl();
      }
    }
    connection->add_subprotocol(kSubprotocol);
    connection->append_header("Origin", origin);
    Hdl hdl = connection->get_handle();
    m_endpoint.connect(connection);
    return hdl;
  }

  void Run() override { m_endpoint.run(); }
  void Stop() override { m_endpoint.stop(); }

  std::error_code Send(const Hdl& hdl, const std::string& text) override {
    std::error_code ec;
    m_endpoint.send(hdl, text, websocketpp::frame::opcode::text, ec);
    return ec;
  }

 private:
  WebSocketClient::Impl& m_owner;
  Endpoint m_endpoint;
};

}  // namespace

WebSocketClient::Impl::Impl(bool tls, CWebSocketCallbacks* listener, const ClientMessagingCodec& codec)
    : m_tls(tls), m_listener(listener), m_codec(codec) {
  if (tls) {
    m_transport = std::make_unique<EndpointTransport<websocketpp::config::asio_tls_client>>(*this);
  } else {
    m_transport = std::make_unique<EndpointTransport<websocketpp::config::asio_client>>(*this);
  }
}

WebSocketClient::Impl::~Impl() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Holding the mutex means no listener call is running; none may start once the owner is going away.
  m_listener = nullptr;
  if (m_thread && m_thread->joinable()) {
    m_transport->Stop();
    // A handler that waits for the mutex must be able to finish, or the join would never return.
    lock.unlock();
    m_thread->join();
    lock.lock();
  }
  m_ackWait.reset();
  m_thread.reset();
  m_hdl.reset();
  lock.unlock();
  m_transport.reset();
}

void WebSocketClient::Impl::Connect(const std::string& uri, const std::string& origin,
                                    std::int32_t applicationNumber, const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_transport || m_thread) return;
  m_sessionId = sessionId;
  m_applicationNumber = applicationNumber;
  Hdl hdl = m_transport->OpenConnection(uri, origin);
  if (hdl.expired()) return;
  m_hdl = hdl;
  m_thread = std::make_shared<std::thread>([this] { RunNetworkThread(); });
}

void WebSocketClient::Impl::RunNetworkThread() {
  // A handler's exception must not end the exchange: the loop goes on with the next handler.
  for (;;) {
    try {
      m_transport->Run();
      return;
    } catch (const std::exception& e) {
      TraceAlways("Exception in the WebSocket network thread: %s\n", e.what());
    } catch (...) {
      TraceAlways("Exception in the WebSocket network thread\n");
    }
  }
}

std::error_code WebSocketClient::Impl::Send(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::error_code ec = std::make_error_code(std::errc::not_connected);
  if (m_transport) {
    try {
      ec = m_transport->Send(m_hdl, text);
    } catch (const websocketpp::exception& e) {
      ec = e.code() ? e.code() : std::make_error_code(std::errc::io_error);
    } catch (const std::exception&) {
      ec = std::make_error_code(std::errc::io_error);
    }
  }
  if (ec) TraceAlways("Error sending WebSocket message : %s\n", ec.message());
  return ec;
}

std::int32_t WebSocketClient::Impl::GetRegistrationId() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_registrationId;
}

WebSocketClient::State WebSocketClient::Impl::GetState() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

void WebSocketClient::Impl::SetAckWait(std::shared_ptr<AckWait> wait) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ackWait = std::move(wait);
}

TlsContextPtr WebSocketClient::Impl::OnTlsInit() {
  auto context = std::make_shared<TlsContext>(TlsContext::tls_client);
  try {
    context->set_options(TlsContext::default_workarounds | TlsContext::no_sslv2 | TlsContext::no_sslv3 |
                         TlsContext::single_dh_use | TlsContext::no_tlsv1 | TlsContext::no_tlsv1_1);
  } catch (const std::exception& e) {
    std::cout << e.what() << std::endl;
  }
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);

  // Verification is always on: when the trusted certificates cannot be loaded, nothing is trusted and
  // the handshake fails.
  boost::system::error_code ec;
  context->set_verify_mode(boost::asio::ssl::verify_peer, ec);
  if (m_caFile.empty()) {
    context->set_default_verify_paths(ec);
  } else {
    context->load_verify_file(m_caFile, ec);
  }
  if (ec) TraceAlways("The trusted certificates for the WebSocket connection cannot be loaded: %s\n", ec.message());
  return context;
}

void WebSocketClient::Impl::OnOpen(const Hdl& hdl) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hdl = hdl;
    m_state = kOpen;
    text = m_codec.FormatConnect(m_applicationNumber, m_sessionId);
  }
  Send(text);
}

void WebSocketClient::Impl::OnMessage(const std::string& payload) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_listener) return;
  try {
    ClientMessagingCodec::Tree tree;
    std::string error;
    if (!m_codec.ParseText(payload, tree, error)) {
      TraceAlways("Dropped a WebSocket message that is not valid UTF-8 JSON: %s\n", error);
      return;
    }
    HandleText(lock, tree);
  } catch (const std::exception& e) {
    TraceAlways("Exception in WebSocket message handling: %s\n", e.what());
  }
}

void WebSocketClient::Impl::HandleText(std::unique_lock<std::mutex>& lock, const ClientMessagingCodec::Tree& tree) {
  std::int32_t cookie = 0;
  if (m_ackWait && m_codec.ReadCookie(tree, cookie) && cookie == m_ackWait->cookie) m_ackWait->Signal();

  switch (m_state) {
    case kOpen: {
      if (!m_codec.IsLoginAccepted(tree)) return;
      m_state = kLoggedIn;
      const std::string text = m_codec.FormatStartClientMessaging(m_sessionId);
      lock.unlock();
      Send(text);
      return;
    }
    case kLoggedIn:
      if (!ReadRegistrationId(tree) || m_registrationId == 0) return;
      m_state = kRegistered;
      m_listener->OnRegistered();
      return;
    case kRegistered:
      if (auto message = m_codec.ReadAorMessage(tree)) m_listener->OnMessage(std::move(message));
      return;
    case kNone:
      return;
  }
}

bool WebSocketClient::Impl::ReadRegistrationId(const ClientMessagingCodec::Tree& tree) {
  if (m_state != kLoggedIn) return false;
  m_registrationId = 0;
  const ClientMessagingCodec::Tree* response = nullptr;
  std::int32_t type = 0;
  if (!m_codec.ReadResponseType(tree, response, type) || type != ClientMessagingCodec::kRegistrationResult) {
    return false;
  }
  const auto result = response->find("registrationResult");
  if (result == response->not_found()) return false;
  const auto id = result->second.find("registrationID");
  if (id != result->second.not_found()) m_registrationId = ClientMessagingCodec::ParseDecimal(id->second.data());
  return true;
}

void WebSocketClient::Impl::OnClose() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state = kNone;
  m_registrationId = 0;
  if (m_listener) m_listener->OnClosed();
}

void WebSocketClient::Impl::OnFail() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state = kNone;
  m_registrationId = 0;
  if (m_listener) m_listener->OnFailed();
}

WebSocketClient::WebSocketClient(bool tls, CWebSocketCallbacks* listener, const ClientMessagingCodec& codec)
    : m_impl(std::make_unique<Impl>(tls, listener, codec)) {}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::SetCaFile(const std::string& path) { m_impl->SetCaFile(path); }

void WebSocketClient::Connect(const std::string& uri, const std::string& origin, std::int32_t applicationNumber,
                              const std::string& sessionId) {
  m_impl->Connect(uri, origin, applicationNumber, sessionId);
}

std::error_code WebSocketClient::Send(const std::string& text) { return m_impl->Send(text); }

std::int32_t WebSocketClient::GetRegistrationId() const { return m_impl->GetRegistrationId(); }

WebSocketClient::State WebSocketClient::GetState() const { return m_impl->GetState(); }

void WebSocketClient::SetAckWait(std::shared_ptr<AckWait> wait) { m_impl->SetAckWait(std::move(wait)); }
