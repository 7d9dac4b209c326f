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
//
// The pending set is bounded: at most kMaxPendingRequests requests holding kMaxPendingTextBytes of text, each
// within the text limits of AorMessage. The oldest requests are kept and come first; a request that does not
// fit is refused (never answered) with a trace line, so a flood cannot push out what the user has to answer.

#include "login/ClientMessagingCodec.h"

#include "platform/text/String.h"

#include <chrono>
#include <cstdint>
#include <list>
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
  // Bounds of the pending set.
  static constexpr std::size_t kMaxPendingRequests = 100;
  static constexpr std::size_t kMaxPendingTextBytes = 64 * 1024;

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

  // Takes the record over; false (and the record dropped) when its guid is pending already, a text is over
  // its limit or the pending set is full (both traced).
  bool AddPendingRequest(std::unique_ptr<AorMessage> record);
  // True when a request was pending under `guid` and is now dropped.
  bool ErasePendingRequest(const std::string& guid);
  // Copies of a pending record, or null.
  std::unique_ptr<AorMessage> FindPendingRequest(const CString& guid) const;
  // The oldest pending record.
  std::unique_ptr<AorMessage> FirstPendingRequest() const;
  void EraseReplyCookie(std::int32_t cookie);
  void ClearPendingRequests();

  std::size_t PendingRequestCount() const;
  std::size_t PendingTextBytes() const;
  std::size_t UnacknowledgedReplyCount() const;

  // The guid of a notice (UTF-16) as the bytes the server sent, and back: one byte per character.
  static std::string GuidBytes(const CString& guid);
  static CString GuidText(const std::string& guid);

 private:
  using PendingList = std::list<std::unique_ptr<AorMessage>>;

  void Disconnect(WebSocketClient& client);
  // Under the mutex: removes one pending request.
  void ErasePending(std::map<std::string, PendingList::iterator>::iterator entry);
  // Under the mutex: traces the refusal of a request; of a run of refusals only the first and the count.
  void NoteRefusal(const std::string& reason);
  void EndRefusals();

  std::unique_ptr<WebSocketClient> m_client;
  bool m_enabled = true;
  mutable std::mutex m_mutex;
  std::int32_t m_cookieCounter = 0;
  ClientMessagingCodec m_codec;
  // The pending requests in order of arrival, and each by its guid.
  PendingList m_pendingRequests;
  std::map<std::string, PendingList::iterator> m_pendingByGuid;
  std::size_t m_pendingBytes = 0;
  std::size_t m_refusedInRow = 0;
  std::map<std::int32_t, std::string> m_replyCookies;
  std::string m_caFile;
};
