/*
 * Passes a block of bytes from a starting process to the program it starts, through a socket pair.
 * The starting side moves through one state: Offer stores the bytes, ChannelFor writes them into a
 * new pair and hands out one end, StartDone closes that end here, and Poll reads the answer from
 * the other. In the started program Adopt must run before Take, which reads up to end of file and
 * answers with one byte. One mutex guards the state of both sides.
 */
#include "platform/shell/StartChannel.h"

#include "platform/shell/UserProgram.h"
#include "platform/text/String.h"
#include "platform/ui/CommandLineInfo.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::shell::start_channel {
namespace {

constexpr char kEnvironmentName[] = "CORVANE_START_CHANNEL";
constexpr char kTakenAnswer = 'T';

// Not recursive: CloseOwnEnd and DropOffer don't lock, so their callers must already hold it.
std::mutex g_lock;
// The starting side: the offer until a start takes it, then this process's end of the given channel.
QString g_marker;
QByteArray g_payload;
bool g_offered = false;
int g_ownEnd = -1;
State g_state = State::kNone;
// The started side: the inherited end, -1 when none.
int g_inherited = -1;

void CloseOwnEnd() {
  if (g_ownEnd >= 0) ::close(g_ownEnd);
  g_ownEnd = -1;
}

void DropOffer() {
  platform::text::SecureWipe(g_payload);
  g_payload.clear();
  g_marker.clear();
  g_offered = false;
}

bool HasOption(const QStringList& arguments, const QString& marker) {
  for (const QString& argument : arguments) {
    if (platform::ui::IsOptionArgument(CString(argument)) &&
        argument.mid(1).compare(marker, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

// Writes all of `data` without waiting: the channel is new and empty, and nobody reads it yet.
bool WriteAll(int fd, const QByteArray& data) {
  const char* at = data.constData();
  std::size_t left = static_cast<std::size_t>(data.size());
  while (left > 0) {
    // MSG_DONTWAIT turns a full socket buffer into a failure; a blocking send would hang here with
    // g_lock held, as no reader exists yet.
    const ssize_t sent = ::send(fd, at, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += sent;
    left -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool IsStreamSocket(int fd) {
  int domain = 0;
  int type = 0;
  socklen_t size = sizeof domain;
  if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_UNIX) return false;
  size = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
}

}  // namespace

void Offer(const QString& marker, const QByteArray& payload) {
  std::lock_guard<std::mutex> lock(g_lock);
  DropOffer();
  CloseOwnEnd();
  g_marker = marker;
  g_payload = payload;
  g_offered = true;
  g_state = State::kOffered;
}

void Withdraw() {
  std::lock_guard<std::mutex> lock(g_lock);
  DropOffer();
  CloseOwnEnd();
  g_state = State::kNone;
}

State Poll() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_state != State::kGiven || g_ownEnd < 0) return g_state;
  char answer = 0;
  ssize_t got;
  do {
    got = ::recv(g_ownEnd, &answer, 1, MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return g_state;
  // End of file (got is 0), an error or another byte counts as lost.
  g_state = got == 1 && answer == kTakenAnswer ? State::kTaken : State::kLost;
  CloseOwnEnd();
  return g_state;
}

int ChannelFor(const QString& program, const QStringList& arguments) {
  std::lock_guard<std::mutex> lock(g_lock);
  // A start that doesn't match leaves the offer standing for a later one.
  if (!g_offered || g_payload.size() > kMaxPayload || !HasOption(arguments, g_marker) || !RunsThisProgram(program)) {
    return -1;
  }
  int ends[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  const bool written = WriteAll(ends[0], g_payload);
  DropOffer();
  // Closing the write direction gives the reader its end of file, which Take needs to know the
  // payload is whole; the other direction stays open for the answer.
  if (!written || ::shutdown(ends[0], SHUT_WR) != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    // The offer is already dropped, so another try needs a new Offer.
    g_state = State::kLost;
    return -1;
  }
  g_ownEnd = ends[0];
  g_state = State::kGiven;
  return ends[1];
}

// This process must close its copy of the program's end, or Poll would never see end of file when
// the program exits without answering.
void StartDone(int channel, bool started) {
  if (channel < 0) return;
  ::close(channel);
  std::lock_guard<std::mutex> lock(g_lock);
  if (started) return;
  CloseOwnEnd();
  g_state = State::kLost;
}

const char* EnvironmentName() { return kEnvironmentName; }

void Adopt() {
  const char* value = std::getenv(kEnvironmentName);
  if (value == nullptr) return;
  char* end = nullptr;
  const long fd = std::strtol(value, &end, 10);
  // The whole text must be a number above the standard streams: "7" passes, while "7x", "2" and an
  // empty value don't.
  const bool number = end != value && *end == '\0' && fd > 2 && fd < 65536;
  ::unsetenv(kEnvironmentName);
  if (!number || !IsStreamSocket(static_cast<int>(fd))) return;
  ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_inherited < 0) g_inherited = static_cast<int>(fd);
}

bool Given() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_inherited >= 0;
}

bool Take(int timeoutMs, QByteArray* payload) {
  int fd = -1;
  {
    // Taking the descriptor out under the lock lets only one caller read it, and the wait below
    // runs unlocked.
    std::lock_guard<std::mutex> lock(g_lock);
    fd = g_inherited;
    g_inherited = -1;
  }
  if (fd < 0) return false;
  QByteArray data;
  data.reserve(kMaxPayload);  // read in place: no reallocation leaves a copy behind
  QElapsedTimer timer;
  timer.start();
  bool whole = false;
  while (timer.elapsed() < timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    // Short waits let the loop recheck the time: with a timeout of 120 ms and no data, it ends
    // after about 150.
    const int ready = ::poll(&p, 1, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    // With 65000 bytes held, 600 more would make 65600, over the 65536 allowed, so the read ends
    // as not whole.
    if (data.size() + n > kMaxPayload) break;
    data.append(buffer, static_cast<int>(n));
    ::explicit_bzero(buffer, sizeof buffer);
  }
  if (whole) {
    const char answer = kTakenAnswer;
    ssize_t ignored = ::send(fd, &answer, 1, MSG_NOSIGNAL);
    (void)ignored;
    platform::text::SecureWipe(*payload);
    // After the swap, data holds the caller's old buffer; on failure it still holds the partial
    // payload. The wipe below covers both.
    payload->swap(data);
  }
  ::close(fd);
  platform::text::SecureWipe(data);
  return whole;
}

}  // namespace platform::shell::start_channel
