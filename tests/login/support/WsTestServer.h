#pragma once
// WsTestServer: a real WebSocket server on 127.0.0.1 (an ephemeral port) for the client-messaging tests and
// the round-trip benchmark; plain or TLS. It selects the subprotocol "ostrel-ap" when offered (or answers
// with the subprotocol a test sets), records the handshake, the server name the client sent, every text it
// receives and the close code of the client's close frame, and sends texts on request or through a
// responder. It can be frozen like a hung process: it then reads and answers nothing.
//
// Every wait is bounded by the caller's timeout. Thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WsTestServer {
 public:
  struct TlsFiles {
    std::string certificateChain;  // PEM
    std::string privateKey;        // PEM
    int securityLevel = -1;        // OpenSSL security level of the server's context; -1: the machine's
  };
  // Answers to one received text, sent at once on the server's thread.
  using Responder = std::function<std::vector<std::string>(const std::string& text)>;

  WsTestServer();
  explicit WsTestServer(const TlsFiles& tls);
  ~WsTestServer();

  std::uint16_t Port() const;
  std::string Uri() const;  // ws://127.0.0.1:<port>/ or wss://

  // Handshakes seen so far (including failed TLS ones that reached the WebSocket layer).
  int ConnectionCount() const;
  bool WaitForConnection(std::chrono::milliseconds timeout);
  std::vector<std::string> OfferedSubprotocols() const;
  std::string Origin() const;
  // The server name (SNI) of the last TLS client hello; empty when it named none.
  std::string ServerName() const;
  // Answers every later handshake with this subprotocol, offered or not; empty: none at all.
  void SetSubprotocolAnswer(const std::string& subprotocol);

  // Pings received so far (each is answered with a pong unless the server is frozen).
  int PingCount() const;
  // The close code of the client's close frame, once one came (1005 when it carried none).
  bool WaitForClientClose(int& code, std::chrono::milliseconds timeout);

  // The next received text, in order of arrival.
  bool WaitForText(std::string& text, std::chrono::milliseconds timeout);
  // True when no text arrives within `quiet`.
  bool NoTextWithin(std::chrono::milliseconds quiet);

  void SetResponder(Responder responder);
  void SendText(const std::string& text);
  // A binary frame: unlike a text frame it may carry bytes that are not UTF-8.
  void SendBinary(const std::string& bytes);
  void CloseConnection();
  // Writes the start of a text frame that announces more payload than follows (plain server only).
  void SendPartialFrame();
  // Writes these bytes as one unmasked text frame, unchecked (plain server only).
  void SendRawTextFrame(const std::string& payload);
  // Stops serving until Thaw or destruction: no frame is read or answered, pings included.
  void Freeze();
  void Thaw();

  class Engine;

 private:
  std::unique_ptr<Engine> m_engine;
};
