#pragma once
// WebSocketClient: the one WebSocket connection of a client-messaging session, plain or TLS. It runs a
// network thread of its own, logs in and registers with the server, and hands every valid
// area-of-responsibility message to its listener. It serves one connection and never reconnects.
//
// Threads: construct, Connect, Send and destroy on one thread (the UI thread); every handler and every
// listener call runs on the network thread. The client mutex guards the state only: the listener is called
// after it is released, with copies of what the call needs, so a listener may ask the client for its
// state or send through it. Destruction sends a close frame (1000) on an open connection and waits a short
// while for the server's answer; it never waits longer, stops the event loop and joins the network thread
// as soon as a running handler has finished.
//
// TLS verifies the server's certificate chain and host name (or IP address), against the system's
// certificate authorities or those of a configured file; a failed check ends in the listener's OnFailed.
// Every connection that fails leaves one trace line with the host and the reason (for TLS the certificate
// error); the line never holds a text of the exchange.
// Only TLS 1.2 and newer are accepted, at OpenSSL security level 2 or higher whatever the machine's policy
// says (no RSA keys under 2048 bits, no SHA-1 signatures). An IP address is never sent as the server name.
//
// A server that answers with a subprotocol the client did not offer is refused (OnFailed); one that answers
// with none is accepted. A server that stops answering is noticed by pings: when no pong comes within the
// pong timeout the connection is closed and the listener hears OnClosed.
//
// A server message longer than kMaxMessageBytes is refused before it is read into memory: the connection is
// closed with 1009 (message too big), traced, and the listener hears OnClosed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

class AckWait;
class ClientMessagingCodec;
class CWebSocketCallbacks;

class WebSocketClient {
 public:
  // Connection states.
  enum State : std::int32_t { kNone = 0, kOpen = 1, kLoggedIn = 2, kRegistered = 3 };

  static constexpr std::chrono::milliseconds kDefaultPingInterval{30000};
  static constexpr std::chrono::milliseconds kDefaultPongTimeout{10000};
  // The longest server message read; the texts of the exchange are far smaller.
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

  // `listener` may be null and must outlive the client; so must `codec`.
  WebSocketClient(bool tls, CWebSocketCallbacks* listener, const ClientMessagingCodec& codec);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Trusts the certificate authorities of this PEM file instead of the system store. Call before Connect.
  void SetCaFile(const std::string& path);
  // How often an open connection is pinged and how long a pong may take (also the longest wait for the
  // server's answer to a close). Call before Connect.
  void SetKeepAlive(std::chrono::milliseconds pingInterval, std::chrono::milliseconds pongTimeout);

  // Opens the connection to `uri` (ws:// or wss://) offering the subprotocol "ostrel-ap" and the header
  // "Origin", and starts the network thread. An unusable address leaves the client unconnected without a
  // report. A rejected subprotocol or header throws std::exception. Only the first call connects. When the
  // connect text cannot be sent (a session id that is not UTF-8) the connection is closed as failed.
  void Connect(const std::string& uri, const std::string& origin, std::int32_t applicationNumber,
               const std::string& sessionId);

  // Sends one text frame on the connection; errors are traced and returned.
  std::error_code Send(const std::string& text);

  // 0 until the server has registered the client; back to 0 on close and failure.
  std::int32_t GetRegistrationId() const;
  State GetState() const;

  // Installs the wait for a server text whose top-level "cookie" equals the wait's cookie, replacing any
  // earlier one. A text that arrived before the installation does not complete it.
  void SetAckWait(std::shared_ptr<AckWait> wait);

  class Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};
