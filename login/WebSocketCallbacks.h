#pragma once
// CWebSocketCallbacks: the listener of a WebSocketClient. Every call arrives on the client's network thread
// while the client holds its mutex, so a listener must not send through the same client from inside a call.

#include <memory>

struct AorMessage;

class CWebSocketCallbacks {
 public:
  virtual ~CWebSocketCallbacks() = default;

  // The server accepted the registration.
  virtual void OnRegistered() = 0;
  // The connection could not be made (connection, TLS or WebSocket handshake failure).
  virtual void OnFailed() = 0;
  // The connection was closed by either side.
  virtual void OnClosed() = 0;
  // A valid message of kind 7, 8 or 9; the listener owns it from here on.
  virtual void OnMessage(std::unique_ptr<AorMessage> message) = 0;
};
