#include "platform/ipc/ProcessNumber.h"

#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QRandomGenerator>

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

struct Claims {
  std::mutex lock;
  std::uint32_t owner = 0;  // the process these claims belong to: a forked child makes its own
  std::uint32_t number = 0;
  QString mark;
  bool answering = false;
  std::vector<std::pair<QString, LifeLock>> folders;  // runtime folder, the lock held there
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
    for (auto& folder : claims.folders) folder.second.RemoveAndRelease();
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
bool TakeNumber(std::uint32_t number, const QString& mark, LifeLock* held) {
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
    // The first call, or the first in a forked child: the parent's locks stay the parent's.
    for (auto& folder : claims.folders) folder.second.Release();
    claims.folders.clear();
    claims.owner = self;
    claims.number = 0;
    claims.mark = NewMark();
  }
  const QString runtime = platform::RuntimeFolder();
  bool known = runtime.isEmpty();
  for (const auto& folder : claims.folders) known = known || folder.first == runtime;
  if (!known) {
    LifeLock held;
    if (claims.number == 0) {
      claims.number = ChooseNumber(claims.mark, &held);
    } else if (!TakeNumber(claims.number, claims.mark, &held)) {
      // The windows made so far carry the number: it stays, unproven in this folder.
      TRACE(u"ProcessNumber: number %u is taken in %s\n", claims.number, runtime);
    }
    if (held.Holding() && claims.answering) held.LeaveOpen(kAnswerByte, true);
    if (held.Holding()) claims.folders.emplace_back(runtime, std::move(held));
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
  for (auto& folder : claims.folders) folder.second.LeaveOpen(kAnswerByte, answering);
}

bool ProcessNumber::Answers(std::uint32_t number) {
  const QString path = number == 0 ? QString() : SessionFiles::NumberFile(number);
  return !path.isEmpty() && LifeLock::ByteOf(path, kAnswerByte) == LifeLock::Byte::Open;
}

std::vector<std::uint32_t> ProcessNumber::Answering() {
  std::vector<std::uint32_t> numbers;
  const QString folder = SessionFiles::NumbersFolder();
  if (folder.isEmpty()) return numbers;
  const std::uint32_t self = Own();
  for (const QString& name : QDir(folder).entryList({"*.lock"}, QDir::Files, QDir::Name)) {
    const std::uint32_t number = SessionFiles::NumberOfFileName(name);
    if (number != 0 && number != self && Answers(number)) numbers.push_back(number);
  }
  return numbers;
}

bool ProcessNumber::IsMark(const QString& text) {
  if (text.size() != 32) return false;
  for (const QChar c : text) {
    if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f')) return false;
  }
  return true;
}

}  // namespace platform::ipc
