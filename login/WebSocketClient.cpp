// The only file that includes websocketpp: it is expensive to compile and its types stay behind the
// client's interface.
#include "login/WebSocketClient.h"

#include "login/AckWait.h"
#include "login/AorMessage.h"
#include "login/ClientMessagingCodec.h"
#include "login/WebSocketCallbacks.h"
#include "platform/trace/Trace.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/property_tree/ptree.hpp>
#include <openssl/ssl.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

namespace {

using Hdl = websocketpp::connection_hdl;
using TlsContext = boost::asio::ssl::context;
using TlsContextPtr = std::shared_ptr<TlsContext>;
namespace closecode = websocketpp::close::status;

const char kSubprotocol[] = "ostrel-ap";
// The lowest OpenSSL security level the client's own TLS context runs at: RSA and DH keys of 2048 bits or
// more, no SHA-1 signatures.
constexpr int kMinSecurityLevel = 2;
// The longest destruction waits for the server to answer its close frame.
constexpr std::chrono::milliseconds kCloseWait{1000};

// The client's traces never hold a text of the exchange, so the session identifier cannot leak into them. A
// failed connection and a refused server message reach standard error whether tracing is on or not;
template <typename... Args>
void TraceAlways(const char* format, const Args&... args) {
  platform::OutputDebugText(
      platform::text::FormatText(QString::fromUtf8(format), {platform::text::FormatArg(args)...}));
}

// the client's other traces are debugger output, written only while somebody reads it.
template <typename... Args>
void DebuggerOutput(const char* format, const Args&... args) {
  platform::OutputDebuggerText(
      platform::text::FormatText(QString::fromUtf8(format), {platform::text::FormatArg(args)...}));
}

// An IP address is not a server name (RFC 6066, section 3): websocketpp names the host in every client
// hello, so the name is taken back just before the hello is written. The certificate is still checked
// against the address.
void DropAddressAsServerName(const SSL* constSsl, int where, int) {
  if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
  SSL* ssl = const_cast<SSL*>(constSsl);
  const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
  if (name == nullptr) return;
  boost::system::error_code notAnAddress;
  boost::asio::ip::make_address(name, notAnAddress);
  if (!notAnAddress) SSL_set_tlsext_host_name(ssl, nullptr);
}

// Why the server's certificate was refused: the chain's error with the certificate's place in it, or the host
// name that the certificate does not name.
std::string CertificateRefusal(bool chainVerified, X509_STORE_CTX* context, const std::string& host) {
  if (chainVerified) return "the server's certificate is not issued for " + host;
  const int error = X509_STORE_CTX_get_error(context);
  return "the server's certificate was refused: " + std::string(X509_verify_cert_error_string(error)) +
         " (certificate " + std::to_string(X509_STORE_CTX_get_error_depth(context)) + " of the chain)";
}

struct KeepAlive {
  long pingMs = WebSocketClient::kDefaultPingInterval.count();
  long pongMs = WebSocketClient::kDefaultPongTimeout.count();
};

// What the client needs of a websocketpp endpoint, independent of its configuration.
class Transport {
 public:
  virtual ~Transport() = default;
  // Makes and starts the connection; an empty handle when the address is unusable.
  virtual Hdl OpenConnection(const std::string& uri, const std::string& origin, const KeepAlive& keepAlive) = 0;
  virtual void Run() = 0;
  virtual void Stop() = 0;
  virtual std::error_code Send(const Hdl& hdl, const std::string& text) = 0;
  // Starts the closing handshake; an error when the connection is not open.
  virtual std::error_code Close(const Hdl& hdl, std::uint16_t code, const std::string& reason) = 0;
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
  void SetKeepAlive(std::chrono::milliseconds pingInterval, std::chrono::milliseconds pongTimeout);

  // Handlers, on the network thread.
  TlsContextPtr OnTlsInit();
  void OnOpen(const Hdl& hdl, const std::string& subprotocol);
  void OnMessage(const std::string& payload);
  void OnClose() { Ended(false); }
  void OnFail() { Ended(true); }
  void OnPongTimeout();

 private:
  // What a server text asks of the client, carried out once the mutex is released.
  struct Reaction {
    enum Kind { kNothing, kSendStart, kRegistered, kMessage } kind = kNothing;
    std::string text;
    std::unique_ptr<AorMessage> message;
  };

  void RunNetworkThread();
  Reaction HandleText(const ClientMessagingCodec::Tree& tree);
  bool ReadRegistrationId(const ClientMessagingCodec::Tree& tree);
  // Sends a text of the client's own login; when it cannot be sent the connection is given up as failed.
  void SendOwnText(const std::string& text);
  void FailConnection(std::uint16_t code);
  // The connection is over: reports it to the listener once, as a failure or a close.
  void Ended(bool failed);

  std::string m_sessionId;
  std::int32_t m_applicationNumber = 0;
  std::int32_t m_registrationId = 0;
  std::unique_ptr<Transport> m_transport;
  const bool m_tls;
  Hdl m_hdl;
  mutable std::mutex m_mutex;
  std::condition_variable m_endedChanged;
  std::shared_ptr<std::thread> m_thread;
  CWebSocketCallbacks* m_listener;
  const ClientMessagingCodec& m_codec;
  State m_state = kNone;
  bool m_failing = false;  // the connection is being closed because it failed
  bool m_ended = false;    // the close or fail handler has run
  std::shared_ptr<AckWait> m_ackWait;
  std::string m_caFile;
  KeepAlive m_keepAlive;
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
    m_endpoint.set_max_message_size(WebSocketClient::kMaxMessageBytes);
    // Texts are small and answered one by one: send each at once.
    m_endpoint.set_socket_init_handler([](Hdl, auto& socket) {
      boost::system::error_code ignored;
      socket.lowest_layer().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    });
    m_endpoint.set_open_handler([this](Hdl hdl) { OnOpen(hdl); });
    m_endpoint.set_close_handler([this](Hdl hdl) {
      TraceRefusedMessage(hdl);
      m_owner.OnClose();
    });
    m_endpoint.set_fail_handler([this](Hdl hdl) {
      TraceFailure(hdl);
      m_owner.OnFail();
    });
    // A text frame that is not UTF-8 never reaches this handler: websocketpp closes the connection with
    // 1007, which is what RFC 6455 (section 8.1) asks of an endpoint that receives one. Binary frames are
    // not checked there; the codec refuses those that are not UTF-8.
    m_endpoint.set_message_handler(
        [this](Hdl, typename Endpoint::message_ptr message) { m_owner.OnMessage(message->get_payload()); });
    m_endpoint.set_pong_handler([this](Hdl hdl, std::string) { OnPong(hdl); });
    m_endpoint.set_pong_timeout_handler([this](Hdl, std::string) { m_owner.OnPongTimeout(); });
  }

  Hdl OpenConnection(const std::string& uri, const std::string& origin, const KeepAlive& keepAlive) override {
    std::error_code ec;
    auto connection = m_endpoint.get_connection(uri, ec);
    if (ec || !connection) return Hdl();
    if constexpr (std::is_same_v<Config, websocketpp::config::asio_tls_client>) {
      // The host is known only now; the check runs on the certificate the server presents.
      boost::system::error_code verifyError;
      connection->get_socket().set_verify_mode(boost::asio::ssl::verify_peer, verifyError);
      connection->get_socket().set_verify_callback(
          [this, host = connection->get_host(), check = boost::asio::ssl::host_name_verification(connection->get_host())](
              bool preverified, boost::asio::ssl::verify_context& context) {
            const bool accepted = check(preverified, context);
            if (!accepted && m_certificateRefusal.empty()) {
              m_certificateRefusal = CertificateRefusal(preverified, context.native_handle(), host);
            }
            return accepted;
          },
          verifyError);
      if (verifyError) {
        DebuggerOutput("The WebSocket server check cannot be set up: %s\n", verifyError.message());
        return Hdl();
      }
    }
    connection->add_subprotocol(kSubprotocol);
    connection->append_header("Origin", origin);
    m_keepAlive = keepAlive;
    connection->set_pong_timeout(keepAlive.pongMs);
    // A server that does not answer a close is given up on as one that does not answer a ping.
    connection->set_close_handshake_timeout(keepAlive.pongMs);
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

  std::error_code Close(const Hdl& hdl, std::uint16_t code, const std::string& reason) override {
    std::error_code ec;
    m_endpoint.close(hdl, code, reason, ec);
    return ec;
  }

 private:
  using ConnectionPtr = typename Endpoint::connection_ptr;

  void OnOpen(const Hdl& hdl) {
    std::error_code ec;
    ConnectionPtr connection = m_endpoint.get_con_from_hdl(hdl, ec);
    if (ec) return;
    SchedulePing(connection);
    m_owner.OnOpen(hdl, connection->get_response_header("Sec-WebSocket-Protocol"));
  }

  // One ping at a time: a new ping would cancel the wait for the pong of the last one, so the next ping
  // is planned only when that pong has come.
  void SchedulePing(const ConnectionPtr& connection) {
    std::weak_ptr<typename ConnectionPtr::element_type> weak = connection;
    connection->set_timer(m_keepAlive.pingMs, [this, weak](const std::error_code& timerError) {
      const ConnectionPtr alive = weak.lock();
      if (timerError || !alive || alive->get_state() != websocketpp::session::state::open) return;
      std::error_code pingError;
      alive->ping(std::string(), pingError);
      m_awaitingPong = !pingError;
    });
  }

  void OnPong(const Hdl& hdl) {
    if (!m_awaitingPong) return;  // unasked pongs plan nothing
    m_awaitingPong = false;
    std::error_code ec;
    ConnectionPtr connection = m_endpoint.get_con_from_hdl(hdl, ec);
    if (!ec) SchedulePing(connection);
  }

  // One line per failed connection: where to, and why.
  void TraceFailure(const Hdl& hdl) {
    std::error_code ec;
    ConnectionPtr connection = m_endpoint.get_con_from_hdl(hdl, ec);
    if (ec) {
      TraceAlways("The WebSocket connection failed: %s\n", ec.message());
      return;
    }
    std::string reason = m_certificateRefusal;
    if (reason.empty() && connection->get_transport_ec()) reason = connection->get_transport_ec().message();
    if (reason.empty()) reason = connection->get_ec().message();
    TraceAlways("The WebSocket connection to %s:%d failed: %s\n", connection->get_host(),
                static_cast<int>(connection->get_port()), reason);
  }

  void TraceRefusedMessage(const Hdl& hdl) {
    std::error_code ec;
    ConnectionPtr connection = m_endpoint.get_con_from_hdl(hdl, ec);
    if (ec) return;
    DebuggerOutput("The WebSocket connection closed: ours %d (%s), the server's %d (%s)\n",
                   static_cast<int>(connection->get_local_close_code()), connection->get_local_close_reason(),
                   static_cast<int>(connection->get_remote_close_code()), connection->get_remote_close_reason());
    if (connection->get_local_close_code() != closecode::message_too_big) return;
    TraceAlways("The WebSocket server sent a message longer than %d bytes; the connection is closed\n",
                static_cast<int>(WebSocketClient::kMaxMessageBytes));
  }

  WebSocketClient::Impl& m_owner;
  Endpoint m_endpoint;
  KeepAlive m_keepAlive;
  bool m_awaitingPong = false;       // network thread only
  std::string m_certificateRefusal;  // network thread only: the first failed check of the certificate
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
  // No listener call starts from here on; one already running finishes before the join returns.
  m_listener = nullptr;
  if (m_thread && m_thread->joinable()) {
    const bool open = m_state != kNone && !m_ended;
    const Hdl hdl = m_hdl;
    const auto closeWait = std::min(kCloseWait, std::chrono::milliseconds(m_keepAlive.pongMs));
    lock.unlock();
    // A clean close, so the server sees 1000 rather than a dropped connection; its answer is waited for
    // only briefly.
    if (open && !m_transport->Close(hdl, closecode::normal, std::string())) {
      lock.lock();
      m_endedChanged.wait_for(lock, closeWait, [this] { return m_ended; });
      lock.unlock();
    }
    m_transport->Stop();
    m_thread->join();
    lock.lock();
  }
  m_ackWait.reset();
  m_thread.reset();
  m_hdl.reset();
  lock.unlock();
  m_transport.reset();
}

void WebSocketClient::Impl::SetKeepAlive(std::chrono::milliseconds pingInterval,
                                         std::chrono::milliseconds pongTimeout) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_keepAlive.pingMs = std::max<long>(1, static_cast<long>(pingInterval.count()));
  m_keepAlive.pongMs = std::max<long>(1, static_cast<long>(pongTimeout.count()));
}

void WebSocketClient::Impl::Connect(const std::string& uri, const std::string& origin,
                                    std::int32_t applicationNumber, const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_transport || m_thread) return;
  m_sessionId = sessionId;
  m_applicationNumber = applicationNumber;
  Hdl hdl = m_transport->OpenConnection(uri, origin, m_keepAlive);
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
      DebuggerOutput("Exception in the WebSocket network thread: %s\n", e.what());
    } catch (...) {
      DebuggerOutput("Exception in the WebSocket network thread\n");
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
  if (ec) DebuggerOutput("Error sending WebSocket message : %s\n", ec.message());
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
    DebuggerOutput("The WebSocket TLS options cannot be set: %s\n", e.what());
  }
  SSL_CTX* native = context->native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // The machine's policy may ask for more, never for less.
  SSL_CTX_set_security_level(native, std::max(kMinSecurityLevel, SSL_CTX_get_security_level(native)));
  SSL_CTX_set_info_callback(native, DropAddressAsServerName);

  // Verification is always on: when the trusted certificates cannot be loaded, nothing is trusted and
  // the handshake fails.
  boost::system::error_code ec;
  context->set_verify_mode(boost::asio::ssl::verify_peer, ec);
  if (m_caFile.empty()) {
    context->set_default_verify_paths(ec);
  } else {
    context->load_verify_file(m_caFile, ec);
  }
  if (ec) DebuggerOutput("The trusted certificates for the WebSocket connection cannot be loaded: %s\n", ec.message());
  return context;
}

void WebSocketClient::Impl::OnOpen(const Hdl& hdl, const std::string& subprotocol) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hdl = hdl;
    if (!subprotocol.empty() && subprotocol != kSubprotocol) {
      DebuggerOutput("The WebSocket server chose a subprotocol the client did not offer; the connection is refused\n");
      m_failing = true;
    } else {
      if (subprotocol.empty()) DebuggerOutput("The WebSocket server answered without a subprotocol\n");
      m_state = kOpen;
      text = m_codec.FormatConnect(m_applicationNumber, m_sessionId);
    }
  }
  if (text.empty()) {
    FailConnection(closecode::protocol_error);
    return;
  }
  SendOwnText(text);
}

void WebSocketClient::Impl::SendOwnText(const std::string& text) {
  if (!Send(text)) return;
  DebuggerOutput("A WebSocket login text cannot be sent; the connection is given up\n");
  FailConnection(closecode::internal_endpoint_error);
}

void WebSocketClient::Impl::FailConnection(std::uint16_t code) {
  Hdl hdl;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing = true;
    m_state = kNone;
    m_registrationId = 0;
    hdl = m_hdl;
  }
  // The close handler reports the failure; a connection that cannot even be closed reports it now.
  if (m_transport->Close(hdl, code, std::string())) Ended(true);
}

void WebSocketClient::Impl::OnPongTimeout() {
  DebuggerOutput("The WebSocket server did not answer a ping in time; the connection is closed\n");
  Hdl hdl;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    hdl = m_hdl;
  }
  if (m_transport->Close(hdl, closecode::going_away, "no answer to ping")) Ended(false);
}

void WebSocketClient::Impl::OnMessage(const std::string& payload) {
  try {
    Reaction reaction;
    CWebSocketCallbacks* listener = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      listener = m_listener;
      if (!listener) return;
      ClientMessagingCodec::Tree tree;
      std::string error;
      if (!m_codec.ParseText(payload, tree, error)) {
        DebuggerOutput("Dropped a WebSocket message that is not valid UTF-8 JSON: %s\n", error);
        return;
      }
      reaction = HandleText(tree);
    }
    switch (reaction.kind) {
      case Reaction::kSendStart: SendOwnText(reaction.text); break;
      case Reaction::kRegistered: listener->OnRegistered(); break;
      case Reaction::kMessage: listener->OnMessage(std::move(reaction.message)); break;
      case Reaction::kNothing: break;
    }
  } catch (const std::exception& e) {
    DebuggerOutput("Exception in WebSocket message handling: %s\n", e.what());
  }
}

WebSocketClient::Impl::Reaction WebSocketClient::Impl::HandleText(const ClientMessagingCodec::Tree& tree) {
  Reaction reaction;
  std::int32_t cookie = 0;
  if (m_ackWait && m_codec.ReadCookie(tree, cookie) && cookie == m_ackWait->cookie) m_ackWait->Signal();

  switch (m_state) {
    case kOpen:
      if (!m_codec.IsLoginAccepted(tree)) break;
      m_state = kLoggedIn;
      reaction.kind = Reaction::kSendStart;
      reaction.text = m_codec.FormatStartClientMessaging(m_sessionId);
      break;
    case kLoggedIn:
      if (!ReadRegistrationId(tree) || m_registrationId == 0) break;
      m_state = kRegistered;
      reaction.kind = Reaction::kRegistered;
      break;
    case kRegistered:
      reaction.message = m_codec.ReadAorMessage(tree);
      if (reaction.message) reaction.kind = Reaction::kMessage;
      break;
    case kNone:
      break;
  }
  return reaction;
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

void WebSocketClient::Impl::Ended(bool failed) {
  CWebSocketCallbacks* listener = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ended) return;
    m_ended = true;
    m_state = kNone;
    m_registrationId = 0;
    failed = failed || m_failing;
    listener = m_listener;
  }
  m_endedChanged.notify_all();
  if (!listener) return;
  if (failed) {
    listener->OnFailed();
  } else {
    listener->OnClosed();
  }
}

WebSocketClient::WebSocketClient(bool tls, CWebSocketCallbacks* listener, const ClientMessagingCodec& codec)
    : m_impl(std::make_unique<Impl>(tls, listener, codec)) {}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::SetCaFile(const std::string& path) { m_impl->SetCaFile(path); }

void WebSocketClient::SetKeepAlive(std::chrono::milliseconds pingInterval, std::chrono::milliseconds pongTimeout) {
  m_impl->SetKeepAlive(pingInterval, pongTimeout);
}

void WebSocketClient::Connect(const std::string& uri, const std::string& origin, std::int32_t applicationNumber,
                              const std::string& sessionId) {
  m_impl->Connect(uri, origin, applicationNumber, sessionId);
}

std::error_code WebSocketClient::Send(const std::string& text) { return m_impl->Send(text); }

std::int32_t WebSocketClient::GetRegistrationId() const { return m_impl->GetRegistrationId(); }

WebSocketClient::State WebSocketClient::GetState() const { return m_impl->GetState(); }

void WebSocketClient::SetAckWait(std::shared_ptr<AckWait> wait) { m_impl->SetAckWait(std::move(wait)); }
