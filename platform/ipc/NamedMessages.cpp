#include "platform/ipc/NamedMessages.h"

#include "platform/fs/LockHolders.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// The first try of a name waits as long as a holder keeps the lock to register names; later tries take it only
// where it is free.
constexpr auto kFirstNameWait = std::chrono::milliseconds(200);
constexpr int kNameLookMs = 200;

struct WaitingUse {
  QString folded;
  QString name;
  std::function<void(UINT)> use;
};

struct NameWaits {
  QMutex lock;
  std::deque<WaitingUse> uses;  // in the order asked for
  QHash<QString, std::size_t> perName;  // how many of them each (case-folded) name has
  QSet<QString> said;           // names said on standard error while uses wait
  std::size_t refused = 0;      // refused since uses last waited for no name
  bool lookArmed = false;

  // What still waits when the program ends is not sent: standard error says so, with the names.
  ~NameWaits() {
    if (uses.empty()) return;
    QStringList names;
    for (const WaitingUse& w : uses)
      if (!names.contains(w.name)) names.append(w.name);
    const bool one = uses.size() == 1;
    std::fprintf(stderr, "corvane: the window ends with %zu message%s unsent: %s in time (%s)\n", uses.size(),
                 one ? "" : "s", names.size() == 1 ? "its name got no id" : "their names got no ids",
                 names.join(QStringLiteral(", ")).toLocal8Bit().constData());
  }
};

NameWaits& Waits() {
  static NameWaits waits;
  return waits;
}

bool OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Who holds the table's lock now, for what standard error says; empty when nobody can be named.
QString TableLockHolders() {
  const int fd = ::open(QFile::encodeName(SessionFiles::RegisteredNamesLock()).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QString();
  const QString holders = platform::fs::LockHolders(fd, true, 0, 0);
  ::close(fd);
  return holders;
}

void Say(const QString& line) {
  TRACE(u"%s\n", line);
  std::fprintf(stderr, "corvane: %s\n", line.toLocal8Bit().constData());
}

// Called with the lock held. A use refused because too many wait is said first of a run of such, and their
// count once no use waits any more.
void Refuse(NameWaits& waits, const QString& name, const QString& why, bool tooMany) {
  TRACE(u"WhenNamed: the message %s is refused: %s\n", name, why);
  if (!tooMany || waits.refused++ == 0) {
    Say(QStringLiteral("the message %1 is neither sent nor received: %2").arg(name, why));
  }
}

QString TooMany(const NameWaits& waits) {
  return QStringLiteral("%1 messages wait for their names' ids already").arg(waits.uses.size());
}

void ArmLook(NameWaits& waits);

// Called with the lock held.
void Keep(NameWaits& waits, const QString& folded, const QString& name, std::function<void(UINT)> use) {
  waits.uses.push_back({folded, name, std::move(use)});
  ++waits.perName[folded];
  ArmLook(waits);
}

void Look() {
  NameWaits& waits = Waits();
  QHash<QString, QString> names;  // folded: as the first use spelled it
  {
    QMutexLocker locker(&waits.lock);
    waits.lookArmed = false;
    for (const WaitingUse& w : waits.uses)
      if (!names.contains(w.folded)) names.insert(w.folded, w.name);
  }
  if (names.isEmpty()) return;
  QHash<QString, UINT> named;
  for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
    QString problem;
    bool lockHeld = false;
    if (const UINT id = MessageNameRegistry::IdOf(it.value(), std::chrono::milliseconds(0), &problem, &lockHeld)) {
      named.insert(it.key(), id);
    }
  }
  std::vector<std::pair<UINT, WaitingUse>> ready;
  {
    QMutexLocker locker(&waits.lock);
    for (auto it = waits.uses.begin(); it != waits.uses.end();) {
      const auto id = named.constFind(it->folded);
      if (id == named.constEnd()) {
        ++it;
        continue;
      }
      ready.emplace_back(*id, std::move(*it));
      it = waits.uses.erase(it);
    }
    for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
      waits.said.remove(it.key());
      waits.perName.remove(it.key());
    }
    if (waits.uses.empty()) {
      if (waits.refused > 1) {
        Say(QStringLiteral("%1 messages in all were neither sent nor received while their names waited for ids")
                .arg(waits.refused));
      }
      waits.refused = 0;
    } else {
      ArmLook(waits);
    }
  }
  for (auto& [id, w] : ready) {
    TRACE(u"WhenNamed: the message %s has the id 0x%x now\n", w.name, id);
    w.use(id);
  }
}

// Called with the lock held: the main thread looks again soon.
void ArmLook(NameWaits& waits) {
  if (waits.lookArmed) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  waits.lookArmed = true;
  QMetaObject::invokeMethod(app, [] { QTimer::singleShot(kNameLookMs, QCoreApplication::instance(), &Look); },
                            Qt::QueuedConnection);
}

}  // namespace

NameUse WhenNamed(const QString& name, std::function<void(UINT id)> use) {
  NameWaits& waits = Waits();
  const QString folded = name.toCaseFolded();
  {
    QMutexLocker locker(&waits.lock);
    if (waits.perName.contains(folded)) {
      if (waits.uses.size() >= kMaxUsesWaitingForNames) {
        Refuse(waits, name, TooMany(waits), true);
        return NameUse::kRefused;
      }
      Keep(waits, folded, name, std::move(use));
      return NameUse::kWaits;
    }
  }
  QString problem;
  bool lockHeld = false;
  if (const UINT id = MessageNameRegistry::IdOf(name, kFirstNameWait, &problem, &lockHeld)) {
    use(id);
    return NameUse::kRun;
  }
  QMutexLocker locker(&waits.lock);
  if (!lockHeld) {
    Refuse(waits, name, problem, false);
    return NameUse::kRefused;
  }
  if (!QCoreApplication::instance()) {
    Refuse(waits, name, problem + QStringLiteral(", and this program cannot try again later"), false);
    return NameUse::kRefused;
  }
  if (waits.uses.size() >= kMaxUsesWaitingForNames) {
    Refuse(waits, name, TooMany(waits), true);
    return NameUse::kRefused;
  }
  Keep(waits, folded, name, std::move(use));
  if (!waits.said.contains(folded)) {
    waits.said.insert(folded);
    const QString holders = TableLockHolders();
    Say(QStringLiteral("the message %1 has no id yet and waits: %2%3; it goes out once the lock is free")
            .arg(name, problem, holders.isEmpty() ? QString() : QStringLiteral(", held by ") + holders));
  }
  return NameUse::kWaits;
}

void RunUsesOfNamedMessages() {
  if (!OnMainThread()) return;
  {
    NameWaits& waits = Waits();
    QMutexLocker locker(&waits.lock);
    if (waits.uses.empty()) return;
  }
  Look();
}

}  // namespace platform::ipc
