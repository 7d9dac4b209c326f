#pragma once
// ClientMessagingSession: the workplace's side of one registration with the server's client-messaging
// service. Between Start and Stop it owns one WebSocketClient, numbers the client's requests with cookies,
// keeps the area-of-responsibility requests that wait for the user's answer and remembers the answers that
// wait for the server's acknowledgement.
//
// Threads: Start, Stop, SendReply and the look-ups run on the UI thread; AddPendingRequest,
// ErasePendingRequest and EraseReplyCookie also arrive from the client's network thread (through the
// listener). The session mutex guards both maps only, and only for the duration of one call: the UI thread
// gets copies of pending records, never pointers into the map, and Stop never holds the mutex while it
// sends, waits for the acknowledgement or joins the network thread.
//
// A reply leaves the pending set only once it was sent; a request whose reply could not be sent stays
// pending. Every stop forgets the pending requests with the connection they came on.

#include "login/ClientMessagingCodec.h"

#include "platform/text/String.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct AorMessage;
class CWebSocketCallbacks;
class WebSocketClient;

class ClientMessagingSession {
 public:
  // How long a stop waits for the server's answer to the disconnect text.
  static constexpr std::chrono::milliseconds kDisconnectWait{100};

  ClientMessagingSession();
  ~ClientMessagingSession();
  ClientMessagingSession(const ClientMessagingSession&) = delete;
  ClientMessagingSession& operator=(const ClientMessagingSession&) = delete;

  // Trusts the certificate authorities of this PEM file for the clients of later starts (empty: the
  // system's store).
  void SetCaFile(const std::string& path) { m_caFile = path; }

  // Ends a running client and connects a new one. An empty session identifier or an application number
  // of 0 or less changes nothing. A client that cannot be made turns messaging off for the rest of the
  // process. Returns whether messaging is enabled.
  bool Start(bool tls, std::int32_t applicationNumber, const CString& sessionId, CWebSocketCallbacks* listener,
             const CString& address, const CString& origin);
  // Unregisters (when registered) and disconnects the client, waits briefly for the server's answer, ends
  // the connection and forgets the pending requests and unacknowledged replies.
  void Stop();
  bool IsEnabled() const { return m_enabled; }
  bool IsRunning() const { return m_client != nullptr; }
  // Whether the running client holds a registration (requests are delivered only then).
  bool IsRegistered() const;

  // Sends the answer `status` (1 or 2) to the pending request `guid`; the request leaves the pending set
  // once the answer went out. False when nothing was sent: status 3, no such request, no client, or a
  // failed send (the request then stays pending).
  bool SendReply(const CString& guid, std::int32_t status);

  // Takes the record over; false (and the record dropped) when its guid is pending already.
  bool AddPendingRequest(std::unique_ptr<AorMessage> record);
  // True when a request was pending under `guid` and is now dropped.
  bool ErasePendingRequest(const std::string& guid);
  // Copies of a pending record, or null.
  std::unique_ptr<AorMessage> FindPendingRequest(const CString& guid) const;
  // The pending record whose guid sorts first byte by byte.
  std::unique_ptr<AorMessage> FirstPendingRequest() const;
  void EraseReplyCookie(std::int32_t cookie);
  void ClearPendingRequests();

  std::size_t PendingRequestCount() const;
  std::size_t UnacknowledgedReplyCount() const;

  // The guid of a notice (UTF-16) as the bytes the server sent, and back: one byte per character.
  static std::string GuidBytes(const CString& guid);
  static CString GuidText(const std::string& guid);

 private:
  void Disconnect(WebSocketClient& client);

  std::unique_ptr<WebSocketClient> m_client;
  bool m_enabled = true;
  mutable std::mutex m_mutex;
  std::int32_t m_cookieCounter = 0;
  ClientMessagingCodec m_codec;
  std::map<std::string, std::unique_ptr<AorMessage>> m_pendingRequests;
  std::map<std::int32_t, std::string> m_replyCookies;
  std::string m_caFile;
};
