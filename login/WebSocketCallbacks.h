#pragma once
// CWebSocketCallbacks: the listener of a WebSocketClient. Every call arrives on the client's network thread
// after the client has released its mutex, so a listener may ask the client for its state and registration
// id, or send through it, from inside a call.

#include <memory>

struct AorMessage;

class CWebSocketCallbacks {
 public:
  virtual ~CWebSocketCallbacks() = default;

  // The server accepted the registration.
  virtual void OnRegistered() = 0;
  // The connection could not be made or was refused (connection, TLS or WebSocket handshake failure, a
  // subprotocol that was not offered, a login text that could not be sent).
  virtual void OnFailed() = 0;
  // The connection was closed by either side, or given up because the server stopped answering pings.
  virtual void OnClosed() = 0;
  // A valid message of kind 7, 8 or 9; the listener owns it from here on.
  virtual void OnMessage(std::unique_ptr<AorMessage> message) = 0;
};
