#include "platform/ipc/ProcessNumber.h"

#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/ipc/LiveSocket.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ipc {
namespace {

// Tries of a random number when the process's id is taken (by a process of another pid namespace).
constexpr int kRandomTries = 64;
// The bytes of a number's file that its holder leaves out of its lock: the first while it answers asks, one
// of those after it by its mark (48 bits of the mark name it).
constexpr qint64 kAnswerByte = 0;
constexpr qint64 kFirstMarkByte = 1;

qint64 MarkByte(const QString& mark) { return kFirstMarkByte + mark.left(12).toLongLong(nullptr, 16); }

// The life socket of the process of `number` and `mark` in the session of `runtime`, and the socket at which
// it is asked while it answers asks: the mark in each name keeps anyone who does not know it from taking the
// name first.
QByteArray LifeName(const QString& runtime, std::uint32_t number, const QString& mark) {
  return LiveSocket::Name(runtime, QString("life/%1/%2").arg(number).arg(mark));
}
QByteArray AskName(const QString& runtime, std::uint32_t number, const QString& mark) {
  return LiveSocket::Name(runtime, QString("ask/%1/%2").arg(number).arg(mark));
}

// The ask sockets that listen in the session of `runtime`, by number (an earlier holder's may stand beside a
// later one's for a moment); false where they cannot be listed.
bool ListeningAskSockets(const QString& runtime, std::vector<std::pair<std::uint32_t, QByteArray>>* found) {
  const QByteArray prefix = LiveSocket::Name(runtime, QStringLiteral("ask/"));
  std::vector<QByteArray> names;
  if (!LiveSocket::ListeningNames(prefix, &names)) return false;
  for (const QByteArray& name : names) {
    const QList<QByteArray> parts = name.mid(prefix.size()).split('/');
    bool ok = false;
    const uint number = parts.value(0).toUInt(&ok);
    if (ok && number != 0 && parts.size() == 2 && ProcessNumber::IsMark(QString::fromLatin1(parts[1])))
      found->emplace_back(number, name);
  }
  return true;
}

// Whether a knock finds a live listener of this user.
bool Shows(LiveSocket::Knock knock) {
  return knock == LiveSocket::Knock::Listening || knock == LiveSocket::Knock::Busy;
}

// What this process holds in one runtime folder: the lock on its number's file, its life socket and, while it
// answers asks, its ask socket.
struct Folder {
  QString runtime;
  LifeLock lock;
  int life = -1;
  int ask = -1;
};

struct Claims {
  std::mutex lock;
  std::uint32_t owner = 0;  // the process these claims belong to: a forked child makes its own
  std::uint32_t number = 0;
  QString mark;
  bool answering = false;
  std::vector<Folder> folders;
};

Claims& TheClaims() {
  static Claims* claims = new Claims;  // never destroyed: threads may ask while the process ends
  return *claims;
}

// The number, once chosen, for the quick answer; its owner tells a forked child that it is not its own.
std::atomic<std::uint32_t> g_number{0};
std::atomic<std::uint32_t> g_numberOwner{0};

// A clean end removes the files of the numbers this process holds.
struct RemovalAtExit {
  ~RemovalAtExit() {
    Claims& claims = TheClaims();
    std::lock_guard<std::mutex> guard(claims.lock);
    if (claims.owner != platform::OwnProcessId()) return;
    for (auto& folder : claims.folders) folder.lock.RemoveAndRelease();
  }
};

QString NewMark() {
  quint64 halves[2];
  QRandomGenerator::system()->fillRange(halves);
  return QString::asprintf("%016llx%016llx", static_cast<unsigned long long>(halves[0]),
                           static_cast<unsigned long long>(halves[1]));
}

// Takes `number` in the numbers folder and tells it by `mark`; true when this process holds it now. A number
// whose lock a cleanup holds for the moment of a removal is tried once more.
bool HoldNumberFile(std::uint32_t number, const QString& mark, LifeLock* held) {
  const QString path = SessionFiles::NumberFile(number);
  if (path.isEmpty()) return false;
  LifeLock::Take taken = held->TakeOn(path);
  if (taken == LifeLock::Take::Held && LifeLock::StateOf(path) != LifeLock::State::Held) taken = held->TakeOn(path);
  if (taken != LifeLock::Take::Taken) return false;
  if (!held->WriteContents(mark.toLatin1() + '\n')) {
    held->Release();
    return false;
  }
  // Without the sign (a file system that refuses it) the holder is told by its file alone, as an earlier
  // version's is.
  if (!held->LeaveOpen(MarkByte(mark), true))
    TRACE(u"ProcessNumber: number %u tells its mark by its file only\n", number);
  return true;
}

bool TakeNumber(std::uint32_t number, const QString& mark, LifeLock* held) {
  if (!HoldNumberFile(number, mark, held)) return false;
  // Whatever an earlier holder of the number left (it ended without a clean end) is not this process's.
  SessionFiles::RemoveLeftovers(number);
  return true;
}

// Chooses this process's number and takes it. Called with the claims locked.
std::uint32_t ChooseNumber(const QString& mark, LifeLock* held) {
  const std::uint32_t self = platform::OwnProcessId();
  if (self != 0 && self < ProcessNumber::kEndOfNumbers && TakeNumber(self, mark, held)) return self;
  for (int i = 0; i < kRandomTries; ++i) {
    const auto number = static_cast<std::uint32_t>(
        QRandomGenerator::global()->bounded(ProcessNumber::kFirstOwnNumber, ProcessNumber::kEndOfNumbers));
    if (number != self && TakeNumber(number, mark, held)) return number;
  }
  return 0;
}

// The id, where no number can be held: it fits the handle like the number would.
std::uint32_t Unclaimed() { return platform::OwnProcessId() & (ProcessNumber::kEndOfNumbers - 1); }

}  // namespace

std::uint32_t ProcessNumber::Own() {
  const std::uint32_t number = g_number.load(std::memory_order_acquire);
  if (number != 0 && g_numberOwner.load(std::memory_order_acquire) == platform::OwnProcessId()) return number;
  return Claim();
}

std::uint32_t ProcessNumber::Claim() {
  static RemovalAtExit removal;
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> guard(claims.lock);
  const std::uint32_t self = platform::OwnProcessId();
  if (claims.owner != self) {
    // The first call, or the first in a forked child: the parent's locks and sockets stay the parent's.
    for (auto& folder : claims.folders) folder.lock.Release();
    claims.folders.clear();
    LiveSocket::ForgetInheritedListeners();
    claims.owner = self;
    claims.number = 0;
    claims.mark = NewMark();
  }
  const QString runtime = platform::RuntimeFolder();
  bool known = runtime.isEmpty();
  for (const auto& folder : claims.folders) known = known || folder.runtime == runtime;
  if (!known) {
    LifeLock held;
    if (claims.number == 0) {
      claims.number = ChooseNumber(claims.mark, &held);
    } else if (!TakeNumber(claims.number, claims.mark, &held)) {
      // The windows made so far carry the number: it stays, unproven in this folder.
      TRACE(u"ProcessNumber: number %u is taken in %s\n", claims.number, runtime);
    }
    if (held.Holding() && claims.answering) held.LeaveOpen(kAnswerByte, true);
    if (held.Holding()) {
      Folder folder;
      folder.runtime = runtime;
      folder.lock = std::move(held);
      folder.life = LiveSocket::Listen(LifeName(runtime, claims.number, claims.mark), false);
      if (folder.life < 0) TRACE(u"ProcessNumber: number %u shows no life socket (%d)\n", claims.number, errno);
      if (claims.answering) folder.ask = LiveSocket::Listen(AskName(runtime, claims.number, claims.mark), true);
      claims.folders.push_back(std::move(folder));
    }
  }
  if (claims.number == 0) claims.number = Unclaimed();
  g_numberOwner.store(self, std::memory_order_release);
  g_number.store(claims.number, std::memory_order_release);
  return claims.number;
}

QString ProcessNumber::OwnMark() {
  Claim();
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> guard(claims.lock);
  return claims.mark;
}

LifeLock::State ProcessNumber::StateOf(std::uint32_t number, QString* mark) {
  if (mark) mark->clear();
  const QString path = number == 0 ? QString() : SessionFiles::NumberFile(number);
  if (path.isEmpty()) return LifeLock::State::Missing;
  QByteArray contents;
  const LifeLock::State state = LifeLock::StateOf(path, mark ? &contents : nullptr, 64);
  if (mark) *mark = QString::fromLatin1(contents.trimmed());
  return state;
}

bool ProcessNumber::Lives(std::uint32_t number, const QString& mark) {
  if (IsMark(mark) && number != 0) {
    // The process shows its life by its socket, whatever became of its number's file.
    const QString runtime = platform::RuntimeFolder();
    const LiveSocket::Knock knock =
        runtime.isEmpty() ? LiveSocket::Knock::Failed : LiveSocket::KnockAt(LifeName(runtime, number, mark));
    if (Shows(knock)) return true;
    if (knock == LiveSocket::Knock::OtherUser) return false;
    // Nobody listens: the process has ended, or it is of an earlier version, which tells its life by its
    // number's file alone.
  }
  if (IsMark(mark)) {
    const QString path = number == 0 ? QString() : SessionFiles::NumberFile(number);
    switch (path.isEmpty() ? LifeLock::Byte::NotHeld : LifeLock::ByteOf(path, MarkByte(mark))) {
      case LifeLock::Byte::NotHeld:
        return false;
      // The holder tells that mark by its lock, whatever its file says.
      case LifeLock::Byte::Open:
        return true;
      // The holder tells another mark: the number was given again.
      case LifeLock::Byte::InPart:
        return false;
      case LifeLock::Byte::WholeFile:
        break;
    }
  }
  QString held;
  if (StateOf(number, &held) != LifeLock::State::Held) return false;
  // A held number whose mark cannot be read (emptied or damaged from outside, or not yet written by a process
  // that takes it this moment) still has a live holder, which may be the one asked for: its records stay.
  return mark.isEmpty() || held == mark || !IsMark(held);
}

void ProcessNumber::SetAnswering(bool answering) {
  Claim();
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> guard(claims.lock);
  claims.answering = answering;
  for (auto& folder : claims.folders) {
    // The byte tells a start of an earlier version; the socket tells this one.
    folder.lock.LeaveOpen(kAnswerByte, answering);
    if (!answering) {
      LiveSocket::Close(folder.ask);
      folder.ask = -1;
    } else if (folder.ask < 0) {
      folder.ask = LiveSocket::Listen(AskName(folder.runtime, claims.number, claims.mark), true);
      if (folder.ask < 0) TRACE(u"ProcessNumber: number %u cannot be asked by its socket (%d)\n", claims.number, errno);
    }
  }
}

bool ProcessNumber::Answers(std::uint32_t number) {
  if (number == 0) return false;
  std::vector<std::pair<std::uint32_t, QByteArray>> sockets;
  const QString runtime = platform::RuntimeFolder();
  if (!runtime.isEmpty() && ListeningAskSockets(runtime, &sockets)) {
    for (const auto& [listener, name] : sockets) {
      if (listener == number && Shows(LiveSocket::KnockAt(name))) return true;
    }
  }
  // A process of an earlier version tells it by a byte of its number's file.
  const QString path = SessionFiles::NumberFile(number);
  return !path.isEmpty() && LifeLock::ByteOf(path, kAnswerByte) == LifeLock::Byte::Open;
}

bool ProcessNumber::ShowsLife(std::uint32_t number) {
  const QString runtime = platform::RuntimeFolder();
  if (number == 0 || runtime.isEmpty()) return false;
  const QByteArray prefix = LiveSocket::Name(runtime, QString("life/%1/").arg(number));
  std::vector<QByteArray> names;
  if (!LiveSocket::ListeningNames(prefix, &names)) return false;
  return std::any_of(names.begin(), names.end(), [](const QByteArray& name) { return Shows(LiveSocket::KnockAt(name)); });
}

bool ProcessNumber::Ask(std::uint32_t number) {
  std::vector<std::pair<std::uint32_t, QByteArray>> sockets;
  const QString runtime = platform::RuntimeFolder();
  if (number == 0 || runtime.isEmpty() || !ListeningAskSockets(runtime, &sockets)) return false;
  bool asked = false;
  for (const auto& [listener, name] : sockets) {
    if (listener == number) asked = LiveSocket::KnockAt(name, true) == LiveSocket::Knock::Listening || asked;
  }
  return asked;
}

std::vector<std::uint32_t> ProcessNumber::Answering() {
  std::vector<std::uint32_t> numbers;
  const std::uint32_t self = Own();
  const auto add = [&](std::uint32_t number) {
    if (number != 0 && number != self && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  };
  // Those that listen at an ask socket, whether or not their files are there.
  std::vector<std::pair<std::uint32_t, QByteArray>> sockets;
  const QString runtime = platform::RuntimeFolder();
  if (!runtime.isEmpty() && ListeningAskSockets(runtime, &sockets)) {
    for (const auto& [number, name] : sockets) {
      if (Shows(LiveSocket::KnockAt(name))) add(number);
    }
  }
  // Those of an earlier version, by their number files.
  const QString folder = SessionFiles::NumbersFolder();
  if (folder.isEmpty()) return numbers;
  for (const QString& name : QDir(folder).entryList({"*.lock"}, QDir::Files, QDir::Name)) {
    const std::uint32_t number = SessionFiles::NumberOfFileName(name);
    const QString path = SessionFiles::NumberFile(number);
    if (number != 0 && LifeLock::ByteOf(path, kAnswerByte) == LifeLock::Byte::Open) add(number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

void ProcessNumber::Restore() {
  Claims& claims = TheClaims();
  std::lock_guard<std::mutex> guard(claims.lock);
  if (claims.owner != platform::OwnProcessId() || claims.number == 0) return;
  const QString runtime = platform::RuntimeFolder();
  for (auto& folder : claims.folders) {
    if (folder.runtime != runtime || !folder.lock.Holding() || folder.lock.StillNamed()) continue;
    // The file went (removed or replaced from outside) while this process holds its lock on it: a file of
    // the number is made again, and the old lock goes only once the new one holds.
    LifeLock again;
    if (!HoldNumberFile(claims.number, claims.mark, &again)) {
      TRACE(u"ProcessNumber: the file of number %u went and cannot be made again\n", claims.number);
      continue;
    }
    if (claims.answering) again.LeaveOpen(kAnswerByte, true);
    folder.lock = std::move(again);
    TRACE(u"ProcessNumber: the file of number %u went; it is made again\n", claims.number);
  }
}

bool ProcessNumber::IsMark(const QString& text) {
  if (text.size() != 32) return false;
  for (const QChar c : text) {
    if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f')) return false;
  }
  return true;
}

}  // namespace platform::ipc
