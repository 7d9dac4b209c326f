/*
 * Runs the client's connection from start-up to an orderly end and keeps the requests and replies
 * that are still open on it. A request enters through AddPendingRequest, is shown to callers as a
 * copy, and leaves when it is answered, erased or cleared. The list, the guid map and the byte
 * total describe the same set and must change together under the mutex. Sending is done outside
 * the mutex, so SendReply looks its request up again afterwards.
 */
#include "login/ClientMessagingSession.h"

#include "login/AckWait.h"
#include "login/AorMessage.h"
#include "login/WebSocketClient.h"

#include "platform/trace/Trace.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The refusals of requests reach standard error whether tracing is on or not: nobody answers such a request.
template <typename... Args>
void TraceAlways(const char* format, const Args&... args) {
  platform::OutputDebugText(
      platform::text::FormatText(QString::fromUtf8(format), {platform::text::FormatArg(args)...}));
}

// The session's other reports are debugger output: written whether tracing is on or not, but only while
// somebody reads it, never onto a plain start's terminal.
template <typename... Args>
void DebuggerOutput(const char* format, const Args&... args) {
  platform::OutputDebuggerText(
      platform::text::FormatText(QString::fromUtf8(format), {platform::text::FormatArg(args)...}));
}

}  // namespace

ClientMessagingSession::ClientMessagingSession() = default;

ClientMessagingSession::~ClientMessagingSession() {
  // An exception that left a destructor would end the program.
  try {
    Stop();
  } catch (const std::exception& e) {
    DebuggerOutput("Exception in WebSocket destructor: %s\n", std::string(e.what()));
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // Stop may have thrown before it reached its own clearing.
  m_pendingByGuid.clear();
  m_pendingRequests.clear();
  m_replyCookies.clear();
}

// Reverses GuidText for characters up to U+00FF only. Example: the bytes C3 A9 become two
// characters and come back as the same two bytes, so the guid matches its map key whatever
// encoding the server used.
std::string ClientMessagingSession::GuidBytes(const CString& guid) {
  const QByteArray bytes = guid.qstr().toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

CString ClientMessagingSession::GuidText(const std::string& guid) {
  return CString(QString::fromLatin1(guid.data(), static_cast<qsizetype>(guid.size())));
}

bool ClientMessagingSession::Start(bool tls, std::int32_t applicationNumber, const CString& sessionId,
                                   CWebSocketCallbacks* listener, const CString& address, const CString& origin) {
  // A refused call leaves a running client alone. Once m_enabled is false, each later call ends
  // here too, as nothing sets it back.
  if (!m_enabled || sessionId.IsEmpty() || applicationNumber <= 0) return m_enabled;
  try {
    // Inside the try block, so a failure to end the old client also turns messaging off.
    Stop();
    auto client = std::make_unique<WebSocketClient>(tls, listener, m_codec);
    if (!m_caFile.empty()) client->SetCaFile(m_caFile);
    // The client is held before it connects, so that a stop always finds and ends it.
    WebSocketClient& started = *client;
    m_client = std::move(client);
    started.Connect(address.ToAnsi(), origin.ToAnsi(), applicationNumber, sessionId.ToAnsi());
  } catch (const std::exception& e) {
    DebuggerOutput("Exception in WebSocket start-up: %s\n", std::string(e.what()));
    m_enabled = false;
  }
  return m_enabled;
}

void ClientMessagingSession::Stop() {
  // Taking the client out first makes IsRunning and IsRegistered false from here on, and a
  // repeated Stop finds no connection to end.
  std::unique_ptr<WebSocketClient> client = std::move(m_client);
  // A connection that never opened has nobody to tell.
  if (client && client->GetState() != WebSocketClient::kNone) {
    const std::int32_t registrationId = client->GetRegistrationId();
    if (registrationId != 0) {
      // The result is not looked at, because the disconnect follows whether or not this text went
      // out.
      client->Send(
          m_codec.FormatStopClientMessaging(registrationId, ClientMessagingCodec::NextCookie(m_cookieCounter)));
    }
    Disconnect(*client);
  }
  // Destroying the client stops its event loop and joins its network thread; no session lock is held, so a
  // listener call that is running can finish.
  client.reset();
  // Only now can no request arrive any more. The requests came on this connection; a later login (perhaps
  // of another user) must not see them.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replyCookies.clear();
  m_pendingByGuid.clear();
  m_pendingRequests.clear();
  m_pendingBytes = 0;
  EndRefusals();
}

void ClientMessagingSession::Disconnect(WebSocketClient& client) {
  const std::int32_t cookie = ClientMessagingCodec::NextCookie(m_cookieCounter);
  // The wait is installed before the text goes out: a quick server's answer is not missed.
  auto wait = std::make_shared<AckWait>(cookie);
  client.SetAckWait(wait);
  // Send returns true when the text did not go out; no answer can come then, so the wait is
  // removed and the delay skipped.
  if (client.Send(m_codec.FormatDisconnect(cookie))) {
    client.SetAckWait(nullptr);
    return;
  }
  // Running out of time is only reported; Stop goes on to destroy the client either way.
  const bool answered = wait->WaitFor(kDisconnectWait);
  platform::OutputDebuggerText(answered ? QStringLiteral("Wait stop ok.")
                                        : QStringLiteral("Wait stop failed - no response received."));
}

bool ClientMessagingSession::IsRegistered() const { return m_client && m_client->GetRegistrationId() != 0; }

bool ClientMessagingSession::SendReply(const CString& guid, std::int32_t status) {
  if (status == 3) return false;
  const std::string key = GuidBytes(guid);
  std::string text;
  // Drawn before the look-up, so a call for an unknown guid still uses up a number.
  const std::int32_t cookie = ClientMessagingCodec::NextCookie(m_cookieCounter);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_pendingByGuid.find(key);
    if (found == m_pendingByGuid.end()) return false;
    // The reference is good only under the mutex, so the whole text is built before the lock is
    // released.
    const AorMessage& record = **found->second;
    text = m_codec.FormatAorReply(record.guid, record.userName, record.registrationId, status, cookie);
  }
  if (!m_client || m_client->Send(text)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Looked up afresh because the network thread may have erased the entry during the send, which
  // would leave `found` dangling.
  auto sent = m_pendingByGuid.find(key);
  if (sent != m_pendingByGuid.end()) ErasePending(sent);
  // Recorded even if the request has vanished meanwhile, since the reply did go out.
  m_replyCookies[cookie] = std::move(text);
  return true;
}

bool ClientMessagingSession::AddPendingRequest(std::unique_ptr<AorMessage> record) {
  if (!record) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  // A repeated guid is dropped silently and does not count as a refusal.
  if (m_pendingByGuid.count(record->guid) > 0) return false;
  if (record->HasOversizedText()) {
    NoteRefusal("its guid is over " + std::to_string(AorMessage::kMaxGuidBytes) + " bytes or a name over " +
                std::to_string(AorMessage::kMaxNameLength) + " characters");
    return false;
  }
  const std::size_t bytes = record->TextBytes();
  // Either bound alone refuses the request. With 65000 bytes waiting, one of 536 bytes still fits
  // (65536 in all) and one of 537 does not.
  if (m_pendingRequests.size() >= kMaxPendingRequests || m_pendingBytes + bytes > kMaxPendingTextBytes) {
    NoteRefusal(std::to_string(m_pendingRequests.size()) + " requests with " + std::to_string(m_pendingBytes) +
                " bytes of text wait already");
    return false;
  }
  EndRefusals();
  // Copied because the record is moved into the list before the map entry is made.
  const std::string guid = record->guid;
  m_pendingBytes += bytes;
  m_pendingRequests.push_back(std::move(record));
  // Iterators of a std::list stay valid while other elements come and go, so the map can hold
  // them.
  m_pendingByGuid.emplace(guid, std::prev(m_pendingRequests.end()));
  return true;
}

void ClientMessagingSession::ErasePending(std::map<std::string, PendingList::iterator>::iterator entry) {
  // Must come first, while the record still exists. The subtraction balances the amount added on
  // arrival, so a pending record's texts must not change.
  m_pendingBytes -= (*entry->second)->TextBytes();
  m_pendingRequests.erase(entry->second);
  m_pendingByGuid.erase(entry);
}

// Of five refusals in a row, the first is traced with its reason and EndRefusals later reports 4
// further ones.
void ClientMessagingSession::NoteRefusal(const std::string& reason) {
  if (m_refusedInRow++ == 0) TraceAlways("An area-of-responsibility request was refused: %s\n", reason);
}

void ClientMessagingSession::EndRefusals() {
  if (m_refusedInRow > 1) {
    TraceAlways("%d further area-of-responsibility requests were refused\n", static_cast<int>(m_refusedInRow - 1));
  }
  m_refusedInRow = 0;
}

bool ClientMessagingSession::ErasePendingRequest(const std::string& guid) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_pendingByGuid.find(guid);
  if (found == m_pendingByGuid.end()) return false;
  ErasePending(found);
  return true;
}

// The copy still refers to the same codec as the original and must not outlive it.
std::unique_ptr<AorMessage> ClientMessagingSession::FindPendingRequest(const CString& guid) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_pendingByGuid.find(GuidBytes(guid));
  return found == m_pendingByGuid.end() ? nullptr : std::make_unique<AorMessage>(**found->second);
}

std::unique_ptr<AorMessage> ClientMessagingSession::FirstPendingRequest() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pendingRequests.empty() ? nullptr : std::make_unique<AorMessage>(*m_pendingRequests.front());
}

void ClientMessagingSession::EraseReplyCookie(std::int32_t cookie) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replyCookies.erase(cookie);
}

// Unlike Stop, this keeps the reply cookies, as the connection goes on and acknowledgements may
// still arrive.
void ClientMessagingSession::ClearPendingRequests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pendingByGuid.clear();
  m_pendingRequests.clear();
  m_pendingBytes = 0;
  EndRefusals();
}

std::size_t ClientMessagingSession::PendingRequestCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pendingRequests.size();
}

std::size_t ClientMessagingSession::PendingTextBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pendingBytes;
}

std::size_t ClientMessagingSession::UnacknowledgedReplyCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_replyCookies.size();
}
