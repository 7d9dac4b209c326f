// What another process of the user sends the receiver of hand-overs, of any content, over a connection to the
// receiver role's socket, followed by the sender's confirmation: read by the role's holder (this process, which
// took the role as the receiver does) and, once its framing holds, by the instance handler as a hand-over, which
// takes it when the confirmation follows the message; its window then takes it (its login, then its display).
// Input: its first byte says what follows. Odd: the bytes a sender writes, as they stand (a 32-bit big-endian
// length, then the message: texts as a 32-bit big-endian length and UTF-8 bytes each; what follows the message
// stands where the confirmation would). Even: the texts of a hand-over, split at each 0x1F byte (up to seven:
// the display, the login's user, password, application and role, the login range's display and its argument),
// which this target frames as a start does, so that a fair share of the inputs reaches the reader that takes a
// hand-over, whatever the framing the mutations keep. The same bytes (after the first) then go over a
// connection to this process's ask socket, at which a window that holds a name is asked: it is asked by that
// connection only when its first byte is the ask byte ('A'), and by nothing else.
#include "FuzzSupport.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/core/Handles.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/LiveSocket.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::com::TryInvokeByName;

COleDispatchDriver* receiver = nullptr;
// This process's ask socket, and the asks that reached it.
QByteArray askName;
std::atomic<int> asks{0};
QByteArray socketPath;

// The texts of a hand-over: the display, the login and the display of the login range with its argument.
constexpr int kTexts = 7;

QByteArray BigEndian(quint32 value) {
  char bytes[4];
  qToBigEndian(value, bytes);
  return QByteArray(bytes, 4);
}

// Inputs the holder read to their end and answered, and those whose hand-over it took for its window.
fuzz::Reach reached;
fuzz::Reach taken("taken");

// The holder's answer to `input`, and the confirmation after it, sent on a connection of its own: the answer
// byte, or 0 when it closed the connection without one (or did not answer in time). The holder's first byte
// is its proof that it holds the role (the socket passed with it is dropped unread); the answer follows it.
// Returns once the holder has closed the connection.
// Ends the run with the reason on standard error (an input cannot cause it): the log says what went wrong.
[[noreturn]] void SetUpFailed(const char* what) {
  std::fprintf(stderr, "fuzz: %s (%s)\n", what, std::strerror(errno));
  std::abort();
}

char Exchange(const QByteArray& sent) {
  // A sender confirms once answered; sent at once here, so that the holder, not the input, decides when it
  // reads it.
  const QByteArray input = sent + 'C';
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    SetUpFailed("cannot connect to the receiver role's socket");
  qsizetype at = 0;
  bool proven = false;
  char answer = 0;
  QElapsedTimer timer;
  timer.start();
  // The holder reads from this process's event loop: it runs while the input goes and the answer comes.
  while (timer.elapsed() < 5000) {
    if (at < input.size()) {
      const ssize_t n = ::send(fd, input.constData() + at, static_cast<std::size_t>(input.size() - at),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) at += n;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
      if (at == input.size()) ::shutdown(fd, SHUT_WR);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 1) == 1) {
      char byte = 0;
      const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
      if (n == 1 && !proven) {
        proven = true;
      } else if (n == 1 && answer == 0) {
        answer = byte;
      }
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
    }
  }
  ::close(fd);
  return answer;
}

// The texts of `input` (split at each 0x1F byte, seven at most: the last keeps any further ones) framed as a
// start frames a hand-over: each text's length before it, the whole message's length before them.
QByteArray Framed(const QByteArray& input) {
  QList<QByteArray> texts = input.split('\x1f');
  while (texts.size() > kTexts) texts[kTexts - 1] += '\x1f' + texts.takeAt(kTexts);
  while (texts.size() < kTexts) texts.append(QByteArray());
  QByteArray message;
  for (const QByteArray& text : texts) message += BigEndian(static_cast<quint32>(text.size())) + text;
  return BigEndian(static_cast<quint32>(message.size())) + message;
}

}  // namespace

// Sends `bytes` over a connection to this process's ask socket, then asks once there itself: the asks counted
// show whether the input's connection asked (connections are taken in the order they came).
void SendToAskSocket(const QByteArray& bytes) {
  const int before = asks.load();
  const bool asking = bytes.startsWith('A');
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, askName.constData(), static_cast<std::size_t>(askName.size()));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + askName.size());
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    SetUpFailed("cannot connect to the ask socket");
  if (!bytes.isEmpty()) ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
  ::close(fd);
  if (platform::ipc::LiveSocket::KnockAt(askName, true) != platform::ipc::LiveSocket::Knock::Listening)
    SetUpFailed("the ask socket does not listen");
  const int expected = before + 1 + (asking ? 1 : 0);
  QElapsedTimer timer;
  timer.start();
  while (asks.load() < expected && timer.elapsed() < 5000) ::usleep(200);
  if (asks.load() != expected) __builtin_trap();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  RegisterBaseSystemFactories();
  receiver = new COleDispatchDriver();
  if (!receiver->CreateDispatch(basesys::InstanceHandlerClsid())) SetUpFailed("cannot make the instance handler");
  // This process's own window is the receiver window; registering it takes the receiver role. What is posted
  // to it reaches this process, which lets it go.
  platform::ipc::SetDeliveryHandler([](HWND, UINT, WPARAM, LPARAM) {});
  const auto window =
      static_cast<LONG>(platform::HandleValue(platform::MakeHandle(platform::ipc::ProcessNumber::Own(), 3)));
  if (FAILED(TryInvokeByName(receiver->m_lpDispatch, u"SetHandOverMessage", DISPATCH_METHOD, VT_EMPTY, nullptr,
                             VTS_I4, LONG{0xC123})) ||
      FAILED(TryInvokeByName(receiver->m_lpDispatch, u"SetReceiverWindow", DISPATCH_METHOD, VT_EMPTY, nullptr,
                             VTS_I4, window))) {
    SetUpFailed("the instance handler did not take this process's window as the receiver");
  }
  // The socket path fits: the runtime folder was chosen so (FuzzSupport.h).
  socketPath = QFile::encodeName(platform::ipc::SessionFiles::ClaimSocket("handover-receiver"));
  // This process answers asks as a window that holds a name does; an ask is counted here.
  platform::ipc::LiveSocket::SetAskHandler([] { asks.fetch_add(1); });
  platform::ipc::ProcessNumber::SetAnswering(true);
  std::vector<QByteArray> names;
  const QByteArray prefix = platform::ipc::LiveSocket::Name(
      platform::RuntimeFolder(), QString("ask/%1/").arg(platform::ipc::ProcessNumber::Own()));
  if (!platform::ipc::LiveSocket::ListeningNames(prefix, &names) || names.size() != 1)
    SetUpFailed("no ask socket of this process");
  askName = names.front();
  if (socketPath.isEmpty() || socketPath.size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
    SetUpFailed("no socket path for the receiver role");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  if (size == 0) return 0;
  TryInvokeByName(receiver->m_lpDispatch, u"ClearCallLog", DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
  const char answer = Exchange(data[0] % 2 == 1 ? rest : Framed(rest));
  if (answer != 0) reached();
  // The hand-over the receiver took waits for its window, which takes it once: its login first (with the
  // display of the login range), then its display.
  BSTR login[6] = {};
  TryInvokeByName(receiver->m_lpDispatch, u"GetSessionInfoWithRole", DISPATCH_METHOD, VT_EMPTY, nullptr,
                  VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, LONG{-1}, &login[0], &login[1],
                  &login[2], &login[3], &login[4], &login[5]);
  for (BSTR text : login) SysFreeString(text);
  BSTR text = nullptr;
  TryInvokeByName(receiver->m_lpDispatch, u"GetHandOverText", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &text);
  if (text != nullptr && SysStringLen(text) > 0) taken();
  SysFreeString(text);
  SendToAskSocket(rest.left(64));
  return 0;
}
