#include "substitutes/basesystem/InstanceHandler.h"

#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/LiveSocket.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionClaim.h"
#include "platform/shell/StartChannel.h"
#include "platform/sync/Sync.h"
#include "platform/sync/WaitBound.h"
#include "platform/text/String.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

using namespace basesys;
using instance::kMaxWaitingBytes;
using instance::kMaxWaitingHandOvers;
using instance::kWindowNameAskedMessage;

namespace {

// A named value of the installation: "i2:", "i4:" and "bool:" give values of those kinds (the product flags
// are 16-bit integers), anything else is text.
COleVariant TypedNamedValue(const QString& value) {
  if (value.startsWith("i2:")) return COleVariant(static_cast<short>(value.mid(3).trimmed().toShort()), VT_I2);
  if (value.startsWith("i4:")) return COleVariant(static_cast<LONG>(value.mid(3).trimmed().toInt()));
  if (value.startsWith("bool:")) {
    const bool on = value.mid(5).trimmed().compare("true", Qt::CaseInsensitive) == 0;
    return COleVariant(static_cast<short>(on ? -1 : 0), VT_BOOL);
  }
  return COleVariant(CString(value));
}


void Throw(HRESULT hr) { AfxThrowOleException(hr); }

// Why a hand-over did not reach the receiver, as the start is told it: a call of its own that failed by its
// errno (`systemError`), where there is one.
HRESULT ReceiverFault(platform::ipc::SessionClaim::Fault fault, int systemError) {
  using Fault = platform::ipc::SessionClaim::Fault;
  switch (fault) {
    case Fault::kNoHolder: return instance::kReceiverNone;
    case Fault::kOlderHolder: return instance::kReceiverOlder;
    case Fault::kNotListening: return instance::kReceiverNotListening;
    case Fault::kBacklogFull: return instance::kReceiverBacklogFull;
    case Fault::kNoProc: return instance::kReceiverNoProc;
    case Fault::kNoFileIdentity: return instance::kReceiverNoFileIdentity;
    case Fault::kUnansweredBefore: return instance::kReceiverUnansweredBefore;
    case Fault::kNoDiagnostics: return instance::kReceiverNoDiagnostics;
    case Fault::kNotProven: return instance::kReceiverNotProven;
    case Fault::kNoProof: return instance::kReceiverNoProof;
    case Fault::kGone: return instance::kReceiverGone;
    case Fault::kRefused: return instance::kReceiverRefused;
    case Fault::kFull:
      return instance::kReceiverFull;
    case Fault::kNoAnswer: return instance::kReceiverNoAnswer;
    case Fault::kNone:
    case Fault::kFailed: break;
  }
  if (systemError > 0 && systemError <= instance::kReceiverSystemErrorLast - instance::kReceiverSystemErrorBase) {
    return instance::kReceiverSystemErrorBase + systemError;
  }
  return E_FAIL;
}

// A change of the records that failed: kRecordsLocked where their lock stayed held, so that the caller can
// tell why.
void ThrowUnchanged(CInstanceRecords::Outcome outcome) {
  Throw(outcome == CInstanceRecords::Outcome::kLocked ? instance::kRecordsLocked : E_FAIL);
}

void UpdateOrFail(const std::function<void(QJsonObject&)>& change) {
  const CInstanceRecords::Outcome outcome = CInstanceRecords::Change(change);
  if (outcome != CInstanceRecords::Outcome::kDone) ThrowUnchanged(outcome);
}

// Runs `change` on the records, all of it or nothing: the call fails where the records cannot be written or
// `change` refused (a collection kept in a form this program does not know).
void ChangeOrFail(const std::function<bool(QJsonObject&)>& change) {
  bool done = false;
  const CInstanceRecords::Outcome outcome = CInstanceRecords::Change([&](QJsonObject& r) {
    const QJsonObject before = r;
    done = change(r);
    if (!done) r = before;
  });
  if (outcome != CInstanceRecords::Outcome::kDone) ThrowUnchanged(outcome);
  if (!done) Throw(E_FAIL);
}

QJsonObject CollectionOf(const QJsonObject& records, const char* name) {
  return CInstanceRecords::Collection(records, QString::fromLatin1(name));
}

// Puts `entry` under `key` in the collection `name` (in this program's form); false, with nothing changed,
// where the collection is kept in a form this program does not know.
bool Put(QJsonObject& records, const char* name, const QString& key, const QJsonValue& entry) {
  if (!CInstanceRecords::Writable(records, name)) return false;
  QJsonObject collection = CollectionOf(records, name);
  collection[key] = entry;
  records[name] = collection;
  return true;
}

QJsonArray ToJson(const QStringList& list) { return QJsonArray::fromStringList(list); }

QStringList FromJson(const QJsonValue& value) {
  QStringList out;
  for (const QJsonValue& v : value.toArray()) out << v.toString();
  return out;
}

// Per registered main window that its process still shows: {main window, its process's other shown
// top-level windows that have a title}. A main window whose process has ended or closed it is left out.
COleVariant WindowsOfAllInstances() {
  const std::vector<platform::ipc::ForeignWindow> published = platform::ipc::ListSessionTopLevelWindows();
  std::vector<COleVariant> instances;
  const QJsonObject mainWindows = CollectionOf(CInstanceRecords::Read(), "mainWindows");
  for (auto it = mainWindows.begin(); it != mainWindows.end(); ++it) {
    const auto value = static_cast<std::uint32_t>(it.key().toLongLong());
    const HWND main = platform::HandleFromValue(value);
    const auto self = std::find_if(published.begin(), published.end(),
                                   [main](const platform::ipc::ForeignWindow& w) { return w.hwnd == main; });
    if (self == published.end()) continue;
    QList<long> others;
    for (const platform::ipc::ForeignWindow& w : published) {
      if (w.pid == self->pid && w.hwnd != main && w.visible && !w.title.IsEmpty()) {
        others << static_cast<long>(platform::HandleValue(w.hwnd));
      }
    }
    instances.push_back(VariantArray({COleVariant(static_cast<long>(value)), LongArray(others)}));
  }
  return VariantArray(instances);
}

// The role of the process that receives the distribution-management product's hand-overs.
const QString kReceiverRole = QStringLiteral("handover-receiver");
// The option a program is started with to log in once: the program this process starts with it gets the
// deposit.
const QString kLoginOnceOption = QStringLiteral("loginonce");
// How long a start waits for the receiver to take what it hands over, and the program started to log in once
// for the deposit its starter wrote into its channel before starting it.
constexpr DWORD kReceiverAnswerMs = 5000;
constexpr int kDepositWaitMs = 3000;
// A hand-over to the receiver: the display's text, then the login (user, password, application, role) and
// the display of the login range with its argument.
constexpr int kHandOverTexts = 7;

// Texts in a message between processes: each as its length (32 bits, big-endian) and its UTF-8 bytes.
QByteArray Encode(std::initializer_list<const QString*> texts) {
  QByteArray out;
  for (const QString* text : texts) {
    QByteArray bytes = text->toUtf8();
    char length[4];
    qToBigEndian(static_cast<quint32>(bytes.size()), length);
    out.append(length, 4).append(bytes);
    platform::text::SecureWipe(bytes);
  }
  return out;
}

// The texts of a message: false unless it holds exactly `count` whole texts.
bool Decode(const QByteArray& message, int count, QString* texts) {
  qsizetype at = 0;
  for (int i = 0; i < count; ++i) {
    if (message.size() - at < 4) return false;
    const quint32 length = qFromBigEndian<quint32>(message.constData() + at);
    at += 4;
    if (length > static_cast<quint32>(message.size() - at)) return false;
    texts[i] = QString::fromUtf8(message.constData() + at, static_cast<qsizetype>(length));
    at += static_cast<qsizetype>(length);
  }
  return at == message.size();
}

void WipeTexts(QString* texts, int count) {
  for (int i = 0; i < count; ++i) platform::text::SecureWipe(texts[i]);
}

// The shared records' deposit of `id`, without its password; an empty object when there is none.
QJsonObject RecordedDeposit(long id) {
  return CollectionOf(CInstanceRecords::Read(), "loginOnce").value(QString::number(id)).toObject();
}

// A collection is stored only while it holds something, so that the records of a session are as large as
// what lives in it.
void Store(QJsonObject& records, const QString& name, const QJsonObject& collection) {
  if (collection.isEmpty()) {
    records.remove(name);
  } else {
    records[name] = collection;
  }
}

void RemoveKey(QJsonObject& records, const QString& name, const QString& key) {
  if (!CInstanceRecords::Writable(records, name)) return;
  QJsonObject collection = CInstanceRecords::Collection(records, name);
  if (!collection.contains(key)) return;
  collection.remove(key);
  Store(records, name, collection);
}

// The last deposit left with its window (a logout, an end): the newest deposit of a window that is still
// there becomes the last.
void FollowLastDeposit(QJsonObject& records) {
  const QJsonObject deposits = CollectionOf(records, "loginOnce");
  if (!records.contains("lastLoginOnce")) return;
  if (deposits.contains(QString::number(records.value("lastLoginOnce").toInteger()))) return;
  records.remove("lastLoginOnce");
  qint64 newest = -1;
  for (auto it = deposits.begin(); it != deposits.end(); ++it) {
    const qint64 at = it.value().toObject().value("deposited").toInteger();
    if (at <= newest) continue;
    newest = at;
    records["lastLoginOnce"] = it.key().toLongLong();
  }
}

// A deposit is taken once, and the mark of the last one with it.
void TakeDeposit(QJsonObject& records, long id) {
  RemoveKey(records, "loginOnce", QString::number(id));
  if (records.contains("lastLoginOnce") && records.value("lastLoginOnce").toInteger() == id) {
    records.remove("lastLoginOnce");
  }
}

void RemoveRecordedDeposit(long id) {
  if (!CInstanceRecords::Update([id](QJsonObject& r) { TakeDeposit(r, id); })) {
    TRACE(u"CInstanceHandler, the deposit of instance %ld stays in the records\n", id);
  }
}

// Every entry a process leaves in the records names that process (CInstanceRecords::Owned): it goes when the
// process ends cleanly, and the next start removes it once the process has ended otherwise (killed, crashed),
// in whatever pid namespace either runs, also when its number has been given to a later process.
QJsonObject Owned(QJsonObject entry = QJsonObject()) { return CInstanceRecords::Owned(std::move(entry)); }
bool OwnerRuns(const QJsonObject& entry) { return CInstanceRecords::OwnerRuns(entry); }

// A window name's entry names the process that registered it, so that the name of a process that ended
// without giving it back counts as free.
// A window name's entry as this version writes it: `marksTaken` tells a start that its window marks what it
// takes (a window of an earlier version takes a hand-over without a mark).
QJsonObject WindowNameEntry(long instance) {
  return Owned({{"instance", static_cast<qint64>(instance)}, {"marksTaken", true}});
}

// The collections whose entries name their owner.
const std::vector<const char*> kOwnedCollections{"instances",   "values",      "notices",       "loginOnce",
                                                 "mainWindows", "windowNames", "windowNameAsks"};

// Removes every owned entry of the collections `names` for which `gone` holds; entries and collections of a
// form this program does not know stay as they are. A collection of the older form is kept in this program's
// form from here on.
void RemoveOwned(QJsonObject& records, const std::function<bool(const QJsonObject&)>& gone,
                 const std::vector<const char*>& names) {
  for (const char* name : names) {
    if (!records.contains(name) || !CInstanceRecords::Writable(records, name)) continue;
    QJsonObject collection = CollectionOf(records, name);
    for (auto it = collection.begin(); it != collection.end();) {
      it = it.value().isObject() && gone(it.value().toObject()) ? collection.erase(it) : it + 1;
    }
    Store(records, name, collection);
  }
  FollowLastDeposit(records);
}

// What ended processes left in the collections `names`. Each entry is judged by the process it names, so that
// no window that runs loses an entry, whatever program file, folder or version of the program it was started
// from.
void RemoveEnded(QJsonObject& records, const std::vector<const char*>& names) {
  RemoveOwned(records, [](const QJsonObject& e) { return !OwnerRuns(e); }, names);
}

// The main windows are kept by their handle's value.
QString WindowKey(qint64 hwnd) { return QString::number(hwnd); }

// Who holds a window name: nobody (`entry` empty), a window that runs (its entry), or, `otherForm`, a window of
// a version that keeps its name in a form this program does not know (no entry of instance id), to which this
// program can neither hand over nor take the name from. An entry whose owner has ended is removed. One that
// names no process (`noProcess`: no process number, as an older version wrote it, or as planted from outside)
// keeps the name, but no window of this program would take a hand-over from it.
struct NameHolder {
  QJsonObject entry;
  bool otherForm = false;
  bool noProcess = false;
};

bool NamesNoProcess(const QJsonObject& entry) {
  const qint64 number = entry.value("pid").toInteger();
  return !entry.value("pid").isDouble() || number <= 0 || number >= platform::ipc::ProcessNumber::kEndOfNumbers;
}

NameHolder LiveWindowName(QJsonObject& records, const QString& name) {
  if (!CInstanceRecords::Writable(records, "windowNames")) return {QJsonObject(), true};
  const QJsonValue value = CollectionOf(records, "windowNames").value(name);
  if (value.isUndefined()) return {};
  const QJsonObject entry = value.toObject();
  if (value.isObject() && !OwnerRuns(entry)) {
    RemoveKey(records, "windowNames", name);
    return {};
  }
  const bool otherForm = !value.isObject() || !entry.value("instance").isDouble();
  return {entry, otherForm, !otherForm && NamesNoProcess(entry)};
}

// The hand-overs queued for a window name, oldest first: each {"from": its start, "texts": [...], "hidden"}.
QJsonArray QueuedHandOvers(const QJsonObject& records, const QString& name) {
  return CollectionOf(records, "windowNames").value(name).toObject().value("handOvers").toArray();
}

bool IsQueued(const QJsonArray& queue, const QString& from) {
  return std::any_of(queue.begin(), queue.end(),
                     [&](const QJsonValue& v) { return v.toObject().value("from").toString() == from; });
}

// Takes the hand-over of `from` out of the name's queue; false where it is not there (its window took it).
bool Withdraw(QJsonObject& records, const QString& name, const QString& from) {
  QJsonObject entry = CollectionOf(records, "windowNames").value(name).toObject();
  QJsonArray queue = entry.value("handOvers").toArray();
  for (qsizetype i = 0; i < queue.size(); ++i) {
    if (queue.at(i).toObject().value("from").toString() != from) continue;
    queue.removeAt(i);
    if (queue.isEmpty()) entry.remove("handOvers");
    else entry["handOvers"] = queue;
    return Put(records, "windowNames", name, entry);
  }
  return false;
}

// How long a start waits for the named window to take what it queued, and for the windows it asks whether one
// holds a name to answer: as long as it waits for the receiver.
constexpr DWORD kWindowNameAnswerMs = 5000;
// How often a waiting start looks whether its hand-over has been taken or its ask answered.
constexpr DWORD kHandOverLookMs = 20;

// To every other workplace process, once the name has its id.
void Broadcast(const QString& name, long wParam) {
  platform::ipc::WhenNamed(name, [wParam](UINT msg) {
    platform::ipc::BroadcastToOthers(msg, static_cast<WPARAM>(wParam), 0);
  });
}

// The texts a queued hand-over holds, in bytes as the records keep them.
qsizetype QueuedBytes(const QJsonObject& handOver) {
  qsizetype bytes = 0;
  for (const QJsonValue& text : handOver.value("texts").toArray()) bytes += text.toString().toUtf8().size();
  return bytes;
}

// Whether `count` hand-overs of `bytes` in all may wait for one window.
bool WithinWaitingBound(std::size_t count, qsizetype bytes) {
  return count <= static_cast<std::size_t>(kMaxWaitingHandOvers) && bytes <= kMaxWaitingBytes;
}

// What the name's window holds in its own list, taken and not yet shown, as it last wrote it into its entry:
// {"count", "bytes"} (what is no count reads as none).
struct Held {
  qint64 count = 0;
  qint64 bytes = 0;
};

Held HeldBy(const QJsonObject& entry) {
  const QJsonObject held = entry.value("held").toObject();
  return {std::max<qint64>(0, held.value("count").toInteger()), std::max<qint64>(0, held.value("bytes").toInteger())};
}

// Whether one more hand-over of `bytes` may wait for the name's window: its queue in the records and the list
// its window holds count together.
bool RoomFor(const QJsonObject& entry, qsizetype bytes) {
  const QJsonArray queue = entry.value("handOvers").toArray();
  const Held held = HeldBy(entry);
  if (held.count >= kMaxWaitingHandOvers || held.bytes > kMaxWaitingBytes) return false;
  bytes += static_cast<qsizetype>(held.bytes);
  for (const QJsonValue& waiting : queue) bytes += QueuedBytes(waiting.toObject());
  return WithinWaitingBound(static_cast<std::size_t>(queue.size() + held.count) + 1, bytes);
}

// The window writes into its entry which starts' hand-overs it took, each with the time it took it, so that a
// start tells a hand-over its window took from one that went with the records (a file removed or rewritten
// from outside). A start takes its own mark out once it read it; what no start read goes once no start could
// still wait for it. The marks are one text, a line each ("<time> <start>"): thousands of them cost a change of
// the records little.
constexpr qint64 kTakenKeptMs = 20000;

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void StoreMarks(QJsonObject& entry, const QStringList& marks) {
  if (marks.isEmpty()) {
    entry.remove("taken");
  } else {
    entry["taken"] = marks.join(u'\n');
  }
}

// Marks the hand-overs of `from` as taken in `entry`, and lets go of those marked before that no start waits for.
void MarkTaken(QJsonObject& entry, const QStringList& from) {
  const qint64 now = NowMs();
  // The oldest mark comes first: while it is kept, all are.
  const QString marked = entry.value("taken").toString();
  const qint64 oldest = marked.left(marked.indexOf(u' ')).toLongLong();
  if (from.isEmpty() && (marked.isEmpty() || (oldest <= now && now - oldest < kTakenKeptMs))) return;
  QStringList kept;
  for (const QString& mark : marked.split(u'\n', Qt::SkipEmptyParts)) {
    const qint64 at = mark.section(u' ', 0, 0).toLongLong();
    if (at <= now && now - at < kTakenKeptMs) kept << mark;
  }
  for (const QString& start : from) {
    if (!start.contains(u'\n')) kept << QString::number(now) + u' ' + start;
  }
  if (kept.size() > kMaxWaitingHandOvers) kept = kept.mid(kept.size() - kMaxWaitingHandOvers);
  StoreMarks(entry, kept);
}

// Whether the name's window marked the hand-over of `from` as taken; the mark goes.
bool TakeTakenMark(QJsonObject& records, const QString& name, const QString& from) {
  QJsonObject entry = CollectionOf(records, "windowNames").value(name).toObject();
  QStringList marks = entry.value("taken").toString().split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < marks.size(); ++i) {
    if (marks.at(i).section(u' ', 1) != from) continue;
    marks.removeAt(i);
    StoreMarks(entry, marks);
    Put(records, "windowNames", name, entry);
    return true;
  }
  return false;
}

// Whether `entry` is the window name of instance `id` that the caller may give up: this process's, or that of
// a process that has ended (the notice that follows a fault runs in a process of its own).
bool IsNameOf(const QJsonObject& entry, long id) {
  return entry.value("instance").isDouble() && entry.value("instance").toInteger() == id &&
         (CInstanceRecords::OwnedHere(entry) || !OwnerRuns(entry));
}

// The window of this process that holds `name` with instance `id` answers every ask that waits for it, and
// its name stands under `name` alone (an entry of it under another key, planted or moved from outside, goes).
void AnswerAsks(QJsonObject& records, const QString& name, long id) {
  const QJsonValue self(static_cast<qint64>(platform::ipc::ProcessNumber::Own()));
  QJsonObject asks = CollectionOf(records, "windowNameAsks");
  bool changed = false;
  for (auto it = asks.begin(); it != asks.end(); ++it) {
    QJsonObject ask = it.value().toObject();
    QJsonArray waiting = ask.value("waiting").toArray();
    for (qsizetype i = waiting.size() - 1; i >= 0; --i) {
      if (waiting.at(i) == self) waiting.removeAt(i);
    }
    if (waiting.size() == ask.value("waiting").toArray().size()) continue;
    ask["waiting"] = waiting;
    it.value() = ask;
    changed = true;
  }
  if (changed && CInstanceRecords::Writable(records, "windowNameAsks")) Store(records, "windowNameAsks", asks);
  if (!CInstanceRecords::Writable(records, "windowNames")) return;
  QJsonObject names = CollectionOf(records, "windowNames");
  for (auto it = names.begin(); it != names.end();) {
    const QJsonObject entry = it.value().toObject();
    const bool elsewhere =
        it.key() != name && CInstanceRecords::OwnedHere(entry) && entry.value("instance").toInteger() == id;
    it = elsewhere ? names.erase(it) : it + 1;
  }
  if (names != CollectionOf(records, "windowNames")) Store(records, "windowNames", names);
}

// The records give `name` to no live window: the session's windows that hold a name (those that answer asks,
// ProcessNumber::Answering) are asked whether one holds it, and the one that does writes its entry back.
// Returns its holder as the records tell it then; `unanswered` gets the numbers of the processes that did not
// answer within the start's wait (stopped or hung), in whose place the start may take the name.
NameHolder AskRunningWindows(const QString& name, QStringList* unanswered) {
  std::vector<std::uint32_t> asked = platform::ipc::ProcessNumber::Answering();
  if (asked.empty()) return {};
  static std::atomic<int> serial{0};
  const QString key = QString("%1-%2").arg(platform::ipc::ProcessNumber::OwnMark()).arg(serial.fetch_add(1));
  QJsonArray waiting;
  for (const std::uint32_t number : asked) waiting.append(static_cast<qint64>(number));
  UpdateOrFail([&](QJsonObject& r) { Put(r, "windowNameAsks", key, Owned({{"name", name}, {"waiting", waiting}})); });
  // At its ask socket, which only that window holds; a window of an earlier version by a message.
  for (const std::uint32_t number : asked) {
    if (platform::ipc::ProcessNumber::Ask(number)) continue;
    platform::ipc::WhenNamed(QString::fromUtf16(kWindowNameAskedMessage), [number](UINT message) {
      platform::ipc::PostToProcess(number, HWND_BROADCAST, message, 0, 0);
    });
  }
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(platform::WaitBound::Cut(kWindowNameAnswerMs));
  for (;;) {
    QJsonObject records = CInstanceRecords::Read();
    const QJsonObject read = records;
    const NameHolder found = LiveWindowName(records, name);
    if (!found.entry.isEmpty() || found.otherForm) break;
    records = read;
    // Still waited for: those the ask names, as long as they answer asks at all (a process that ends or gives
    // its name up answers nothing more). An ask that went with the records is waited for to the end.
    const QJsonValue ask = CollectionOf(records, "windowNameAsks").value(key);
    asked.erase(std::remove_if(asked.begin(), asked.end(),
                               [&](std::uint32_t number) {
                                 return (!ask.isUndefined() && !ask.toObject().value("waiting").toArray().contains(
                                                                   static_cast<qint64>(number))) ||
                                        !platform::ipc::ProcessNumber::Answers(number);
                               }),
                asked.end());
    if (asked.empty() || std::chrono::steady_clock::now() >= end) break;
    Sleep(kHandOverLookMs);
  }
  for (const std::uint32_t number : asked) *unanswered << QString::number(number);
  NameHolder holder;
  UpdateOrFail([&](QJsonObject& r) {
    RemoveKey(r, "windowNameAsks", key);
    holder = LiveWindowName(r, name);
  });
  return holder;
}

// A hand-over queued for a window name as the records keep it: its texts, whether they stood in the start's
// login range, and the bytes of its texts (what it takes of the bound on what waits).
COleVariant HandOverOf(const QJsonValue& texts, bool hidden, qsizetype bytes) {
  return VariantArray({TextArray(FromJson(texts)), COleVariant(static_cast<short>(hidden ? -1 : 0), VT_BOOL),
                       COleVariant(static_cast<LONG>(bytes))});
}

}  // namespace

void CInstanceHandler::Deposit::Wipe() {
  WipeTexts(texts, 6);
  held = false;
  id = 0;
}

void CInstanceHandler::HandOver::Wipe() {
  platform::text::SecureWipe(text);
  textHeld = false;
  WipeTexts(login, 6);
  loginHeld = false;
}

CInstanceHandler::CInstanceHandler() : CServerObject(InstanceHandlerIid()), m_receiverClaim(kReceiverRole) {
  AddWindowMembers();
  AddInstanceMembers();
  AddLoginOnceMembers();
  AddValueMembers();
  // A hand-over is taken while it is well formed, this process has its receiver window and there is room for
  // it among those that wait for that window, and only when the start still waits to be told so.
  m_receiverClaim.SetReceiver(
      [this](const QByteArray& message) {
        using Offered = platform::ipc::SessionClaim::Offered;
        QString texts[kHandOverTexts];
        const bool whole = Decode(message, kHandOverTexts, texts);
        WipeTexts(texts, kHandOverTexts);
        if (!whole || !PostToReceiverWindow(false)) return Offered::kRefuse;
        return RoomForReceived(message.size()) ? Offered::kTake : Offered::kFull;
      },
      [this](const QByteArray& message) { Receive(message); });
  // An ask that reaches this process's ask socket (while a window of it holds a name) goes to its window as the
  // message of an ask does, by the id the window's start registered (learnt here once the name has one).
  auto asked = std::make_shared<std::atomic<UINT>>(0);
  platform::ipc::WhenNamed(QString::fromUtf16(kWindowNameAskedMessage), [asked](UINT id) { asked->store(id); });
  platform::ipc::LiveSocket::SetAskHandler([asked] {
    if (asked->load() == 0 || !platform::ipc::PostToSelf(asked->load(), 0, 0))
      TRACE(u"CInstanceHandler, an ask found no window to answer it\n");
  });
  AddConnectionPoint(InstanceHandlerEventsIid());
  m_receiverClaim.SetWhenLost([this] { FireEvent(instance::kEventReceiverRoleLost, {}, InstanceHandlerEventsIid()); });
}

CInstanceHandler::~CInstanceHandler() {
  m_deposit.Wipe();
  for (HandOver& waiting : m_received) waiting.Wipe();
  m_current.Wipe();
}

// A later start's hand-over, delivered to this receiver: its display and, when it was given one, its login.
// It waits here, behind those that came before it, until the receiver window takes it.
void CInstanceHandler::Receive(const QByteArray& message) {
  QString texts[kHandOverTexts];
  if (!Decode(message, kHandOverTexts, texts)) {
    WipeTexts(texts, kHandOverTexts);
    return;
  }
  HandOver received;
  received.bytes = message.size();
  received.text = texts[0];
  received.textHeld = true;
  for (int i = 0; i < 6; ++i) received.login[i] = texts[i + 1];
  received.loginHeld = !received.login[0].isEmpty() || !received.login[4].isEmpty();
  WipeTexts(texts, kHandOverTexts);
  m_received.push_back(std::move(received));
  if (PostToReceiverWindow()) return;
  TRACE(u"CInstanceHandler, the receiver window is gone; the hand-over is dropped\n");
  m_received.back().Wipe();
  m_received.pop_back();
}

// Whether one more hand-over of `bytes` may wait for the receiver window.
bool CInstanceHandler::RoomForReceived(qsizetype bytes) const {
  for (const HandOver& waiting : m_received) bytes += waiting.bytes;
  return WithinWaitingBound(m_received.size() + 1, bytes);
}

// The receiver window takes the next hand-over: the oldest that waits becomes the current one; nothing is
// current where none waits.
void CInstanceHandler::TakeNextHandOver() {
  m_current.Wipe();
  if (m_received.empty()) return;
  m_current = std::move(m_received.front());
  m_received.front().Wipe();
  m_received.pop_front();
}

// Tells this process's receiver window that a hand-over waits; false when it has none. Without `post`, only
// whether it has one.
bool CInstanceHandler::PostToReceiverWindow(bool post) {
  const QJsonObject r = CInstanceRecords::Read();
  const auto hwnd = static_cast<std::uint32_t>(r.value("receiverWindow").toInteger());
  const auto msg = static_cast<UINT>(r.value("handOverMessage").toInteger());
  if (hwnd == 0 || msg == 0) return false;
  const HWND target = platform::HandleFromValue(hwnd);
  if (platform::HandleProcess(target) != platform::ipc::ProcessNumber::Own()) return false;
  if (!post) return true;
  if (::IsWindow(target)) return ::PostMessage(target, msg, 0, 0) != FALSE;
  return platform::ipc::PostToProcess(platform::HandleProcess(target), target, msg, 0, 0);
}

void CInstanceHandler::AddWindowMembers() {
  Method(instance::kGetReceiverWindow, u"GetReceiverWindow", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, CInstanceRecords::Read().value("receiverWindow").toInteger());
  });
  Method(instance::kSetReceiverWindow, u"SetReceiverWindow", [this](CDispArgs& a, COleVariant&) {
    const long hwnd = a.Long(0);
    // The process that registers the receiver window takes the receiver role; while another process holds
    // it, that one stays the receiver.
    if (!m_receiverClaim.Take()) Throw(E_ACCESSDENIED);
    UpdateOrFail([hwnd](QJsonObject& r) { r["receiverWindow"] = static_cast<qint64>(hwnd); });
  });
  Method(instance::kGetHandOverMessage, u"GetHandOverMessage", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, CInstanceRecords::Read().value("handOverMessage").toInteger());
  });
  Method(instance::kSetHandOverMessage, u"SetHandOverMessage", [](CDispArgs& a, COleVariant&) {
    const long msg = a.Long(0);
    UpdateOrFail([msg](QJsonObject& r) { r["handOverMessage"] = static_cast<qint64>(msg); });
  });
  // The text goes to the receiver with the next notice, not into the shared records.
  Method(instance::kSetHandOverText, u"SetHandOverText",
         [this](CDispArgs& a, COleVariant&) { m_outgoingText = a.String(0).qstr(); });
  Method(instance::kGetHandOverText, u"GetHandOverText", [this](CDispArgs& a, COleVariant&) {
    // What was handed to the receiver, which its window takes once. A start that holds no role gets back the
    // display it handed nobody, to show in its own window; any other process gets nothing.
    // A window that asks for the display alone takes the next hand-over here.
    if (!m_current.textHeld && !m_current.loginHeld) TakeNextHandOver();
    if (!m_receiverClaim.Held() && !m_current.textHeld) {
      if (m_outgoingText.isEmpty()) Throw(E_ACCESSDENIED);
      a.SetString(0, CString(m_outgoingText));
      platform::text::SecureWipe(m_outgoingText);
      return;
    }
    a.SetString(0, CString(m_current.textHeld ? m_current.text : QString()));
    platform::text::SecureWipe(m_current.text);
    m_current.textHeld = false;
  });
  Method(instance::kNotifyReceiver, u"NotifyReceiver", [this](CDispArgs&, COleVariant&) {
    const QString text = m_outgoingText;
    m_outgoingText.clear();
    if (m_receiverClaim.Held()) {
      // This process is the receiver: its own start display waits for its window, behind any that came before.
      HandOver own;
      own.text = text;
      own.textHeld = true;
      own.bytes = text.size();
      m_received.push_back(std::move(own));
      if (!PostToReceiverWindow()) {
        m_received.pop_back();
        Throw(E_FAIL);
      }
      return;
    }
    // The display, and the login this start was given (deposited just before) with a display of its login
    // range, go to the receiver, and only there: the deposit is not left for a program this process might
    // start later.
    const QString none;
    const QString* d[6];
    for (int i = 0; i < 6; ++i) d[i] = m_deposit.held ? &m_deposit.texts[i] : &none;
    if (d[0]->isEmpty()) d[1] = d[2] = d[3] = &none;
    QByteArray message = Encode({&text, d[0], d[1], d[2], d[3], d[4], d[5]});
    if (m_deposit.held) {
      RemoveRecordedDeposit(m_deposit.id);
      m_deposit.Wipe();
      platform::shell::start_channel::Withdraw();
    }
    // A start's bound on its hand-over may leave less than the whole wait: a receiver that does not answer
    // within that shorter time is not remembered as one that does not answer at all.
    const DWORD wait = platform::WaitBound::Cut(kReceiverAnswerMs);
    platform::ipc::SessionClaim::Fault fault = platform::ipc::SessionClaim::Fault::kNone;
    int systemError = 0;
    const bool taken =
        wait > 0 && platform::ipc::SessionClaim::Deliver(kReceiverRole, message, static_cast<int>(wait),
                                                         wait == kReceiverAnswerMs ? &m_unansweredReceiver : nullptr,
                                                         &fault, &systemError);
    platform::text::SecureWipe(message);
    if (!taken) {
      TRACE(u"CInstanceHandler::NotifyReceiver, no receiver took the hand-over\n");
      Throw(wait > 0 ? ReceiverFault(fault, systemError) : instance::kReceiverNotAsked);
    }
  });
  Method(instance::kRegisterWindowName, u"RegisterWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const long id = a.Long(1);
    if (name.isEmpty()) Throw(E_INVALIDARG);
    // Also the answer to an ask (a start looks for a name the records do not give to a live window) and to
    // records started anew: a window that holds its name writes its entry back where it is missing, and one
    // whose name another window holds now learns so; either way its ask is answered.
    bool taken = false;
    ChangeOrFail([&](QJsonObject& r) {
      const NameHolder holder = LiveWindowName(r, name);
      taken = holder.otherForm || (!holder.entry.isEmpty() && holder.entry.value("instance").toInteger() != id);
      AnswerAsks(r, taken ? QString() : name, id);
      // An entry of its own stays as it is, with what is queued for it.
      return taken || !holder.entry.isEmpty() || Put(r, "windowNames", name, WindowNameEntry(id));
    });
    // A window that holds a name answers the asks of later starts; one that does not is not asked.
    platform::ipc::ProcessNumber::SetAnswering(!taken);
    if (taken) Throw(E_ACCESSDENIED);
  });
  Method(instance::kRemoveWindowName, u"RemoveWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const long id = a.Count() > 1 ? a.Long(1) : 0;
    bool given = false;
    UpdateOrFail([&](QJsonObject& r) {
      // Without a name: the names of windows that have ended, as a start clears them.
      if (name.isEmpty()) {
        RemoveEnded(r, {"windowNames"});
        return;
      }
      // A window gives up its own name only: one that another window took since stays that window's.
      given = IsNameOf(CollectionOf(r, "windowNames").value(name).toObject(), id);
      if (given) RemoveKey(r, "windowNames", name);
    });
    if (given) platform::ipc::ProcessNumber::SetAnswering(false);
  });
  Method(instance::kLookUpWindowName, u"LookUpWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    // Read first: a look-up changes the records only where the owner has ended. Records damaged from outside
    // are started anew, and the windows are told to take their names back.
    bool damaged = false;
    QJsonObject records = CInstanceRecords::Read(&damaged);
    if (damaged) {
      UpdateOrFail([](QJsonObject&) {});
      records = CInstanceRecords::Read();
    }
    const QJsonObject before = records;
    NameHolder holder = LiveWindowName(records, name);
    if (records != before) UpdateOrFail([&](QJsonObject& r) { holder = LiveWindowName(r, name); });
    // The records are no proof that nobody holds the name (a file removed, rewritten or restored from outside):
    // the running windows are asked, once in a start (a later look-up of the start reads the records only).
    const bool ask = a.Count() <= 4 || a.Bool(4);
    QStringList unanswered;
    if (ask && holder.entry.isEmpty() && !holder.otherForm) {
      TRACE(u"CInstanceHandler::LookUpWindowName, the windows that hold names are asked for %s\n", name);
      holder = AskRunningWindows(name, &unanswered);
    }
    if (holder.otherForm) Throw(instance::kWindowNameOtherForm);
    const QJsonObject& entry = holder.entry;
    a.SetLong(1, entry.isEmpty() ? -1 : static_cast<LONG>(entry.value("instance").toInteger()));
    // Where nobody answered that it holds the name: the processes that did not answer at all.
    if (a.Count() > 2) {
      a.SetVariant(
          2, entry.isEmpty() && !unanswered.isEmpty() ? COleVariant(CString(unanswered.join(u", "))) : COleVariant());
    }
    if (a.Count() > 3) a.SetBool(3, !entry.isEmpty());
  });
  Method(instance::kHandOverToWindowName, u"HandOverToWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const QStringList args = TextsOf(a.Variant(2));
    // Optional: the texts stood in the start's login range; the owner hides them as the start does.
    const bool hidden = a.Count() > 4 && a.Bool(4);
    static std::atomic<int> serial{0};
    const QString from = QString("%1-%2").arg(platform::ipc::ProcessNumber::OwnMark()).arg(serial.fetch_add(1));
    long owner = -1;
    bool otherForm = false;
    bool noProcess = false;
    bool full = false;
    ChangeOrFail([&](QJsonObject& r) {
      const NameHolder holder = LiveWindowName(r, name);
      otherForm = holder.otherForm;
      noProcess = holder.noProcess;
      if (holder.entry.isEmpty() || otherForm || noProcess) return true;
      QJsonObject entry = holder.entry;
      owner = static_cast<long>(entry.value("instance").toInteger());
      // Queued behind what others handed over before: none replaces another, and none goes beyond the bound
      // of what waits for one window.
      QJsonObject handOver{{"from", from}, {"texts", ToJson(args)}};
      if (hidden) handOver["hidden"] = true;
      full = !RoomFor(entry, QueuedBytes(handOver));
      if (full) return true;
      QJsonArray queue = entry.value("handOvers").toArray();
      queue.append(handOver);
      entry["handOvers"] = queue;
      return Put(r, "windowNames", name, entry);
    });
    // Nobody who runs owns the name, or its owner would not read the hand-over: the start shows its display
    // itself.
    if (otherForm) Throw(instance::kWindowNameOtherForm);
    if (noProcess) Throw(instance::kWindowNameNoProcess);
    if (owner == -1) Throw(E_INVALIDARG);
    if (full) Throw(instance::kWindowNameQueueFull);
    Broadcast(QStringLiteral("SkylWindowName"), owner);
    // The window takes the queue out of the records into its own list as the notice reaches its loop, also
    // while a box of it waits (it shows them after the answer), and marks what it took in its entry. A
    // hand-over that is neither queued nor marked went with the records.
    const DWORD wait = platform::WaitBound::Cut(kWindowNameAnswerMs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    for (;;) {
      if (!IsQueued(QueuedHandOvers(CInstanceRecords::Read(), name), from)) break;
      if (std::chrono::steady_clock::now() >= end) break;
      Sleep(kHandOverLookMs);
    }
    bool withdrawn = false;
    bool taken = false;
    UpdateOrFail([&](QJsonObject& r) {
      withdrawn = Withdraw(r, name, from);
      taken = TakeTakenMark(r, name, from);
      // A window of an earlier version that still holds the name took it without a mark.
      const QJsonObject now = CollectionOf(r, "windowNames").value(name).toObject();
      if (!withdrawn && !taken && now.value("instance").toInteger(-1) == owner && !now.value("marksTaken").toBool()) {
        taken = OwnerRuns(now);
      }
    });
    if (withdrawn) {
      TRACE(u"CInstanceHandler::HandOverToWindowName, the window of %s did not take the hand-over\n", name);
      Throw(instance::kWindowNameNotTaken);
    }
    if (!taken) {
      TRACE(u"CInstanceHandler::HandOverToWindowName, the hand-over to %s went with the records\n", name);
      Throw(instance::kWindowNameLost);
    }
  });
  Method(instance::kTakeWindowNameHandOvers, u"TakeWindowNameHandOvers", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const long id = a.Long(1);
    // Optional: what the window's own list holds before this take, written into its entry with what it takes.
    const bool publish = a.Count() > 4;
    const qint64 heldCount = publish ? std::max<qint64>(0, a.Long(3)) : 0;
    const qint64 heldBytes = publish ? std::max<qint64>(0, a.Long(4)) : 0;
    std::vector<COleVariant> taken;
    ChangeOrFail([&](QJsonObject& r) {
      QJsonObject entry = CollectionOf(r, "windowNames").value(name).toObject();
      // Only the window that holds the name takes what was handed to it.
      if (!entry.value("instance").isDouble() || entry.value("instance").toInteger() != id) return true;
      qint64 bytes = heldBytes;
      QStringList from;
      // What a start of the previous version left: one hand-over in the entry itself, which that start does
      // not wait for. It came before any of the queue that this window has not taken yet.
      if (entry.contains("handOver")) {
        const QJsonObject old{{"texts", entry.value("handOver")}};
        taken.push_back(HandOverOf(old.value("texts"), entry.value("handOverHidden").toBool(), QueuedBytes(old)));
        bytes += QueuedBytes(old);
      }
      for (const QJsonValue& queued : entry.value("handOvers").toArray()) {
        const QJsonObject handOver = queued.toObject();
        const qsizetype size = QueuedBytes(handOver);
        taken.push_back(HandOverOf(handOver.value("texts"), handOver.value("hidden").toBool(), size));
        bytes += size;
        if (handOver.value("from").isString()) from << handOver.value("from").toString();
      }
      const QJsonObject before = entry;
      // Taken once, all in one change of the records, and marked for the starts that wait.
      if (!taken.empty()) {
        for (const char* key : {"handOver", "handOverHidden", "handOvers"}) entry.remove(key);
      }
      MarkTaken(entry, from);
      if (publish) {
        const qint64 count = heldCount + static_cast<qint64>(taken.size());
        if (count == 0) entry.remove("held");
        else entry["held"] = QJsonObject{{"count", count}, {"bytes", bytes}};
      }
      return entry == before || Put(r, "windowNames", name, entry);
    });
    a.SetVariant(2, VariantArray(taken));
  });
  Method(instance::kAddMainWindow, u"AddMainWindow", [](CDispArgs& a, COleVariant&) {
    const qint64 hwnd = a.Long(0);
    ChangeOrFail([hwnd](QJsonObject& r) { return Put(r, "mainWindows", WindowKey(hwnd), Owned()); });
  });
  Method(instance::kWindowsOfAllInstances, u"WindowsOfAllInstances", [](CDispArgs& a, COleVariant&) {
    a.SetVariant(0, WindowsOfAllInstances());
  });
  Method(instance::kRemoveMainWindow, u"RemoveMainWindow", [](CDispArgs& a, COleVariant&) {
    const qint64 hwnd = a.Long(0);
    UpdateOrFail([hwnd](QJsonObject& r) { RemoveKey(r, "mainWindows", WindowKey(hwnd)); });
  });
}

void CInstanceHandler::AddInstanceMembers() {
  Method(instance::kCleanExit, u"CleanExit", [this](CDispArgs& a, COleVariant&) {
    m_cleanExit = a.Bool(0);
    // A start (TRUE) removes the entries of every process that has ended; a clean end (FALSE) takes this
    // process's own along. The records are the handler's bookkeeping: a start or an end goes on without them.
    // An entry that names no process was left by an older program, which takes it along itself: it stays.
    const bool ending = !m_cleanExit;
    const bool written = CInstanceRecords::Update([ending](QJsonObject& r) {
      RemoveOwned(
          r, [ending](const QJsonObject& e) { return !OwnerRuns(e) || (ending && CInstanceRecords::OwnedHere(e)); },
          kOwnedCollections);
    });
    if (!written) TRACE(u"CInstanceHandler::CleanExit, the records could not be tidied\n");
  });
  Method(instance::kBeforeControlCreation, u"BeforeControlCreation", [](CDispArgs&, COleVariant&) {});
  Method(instance::kAfterControlCreation, u"AfterControlCreation", [](CDispArgs&, COleVariant&) {});
  Method(instance::kLogoffCurrentTSSession, u"LogoffCurrentTSSession", [](CDispArgs&, COleVariant&) {});
  Method(instance::kSetTracing, u"SetTracing", [this](CDispArgs& a, COleVariant&) { m_tracing = a.Bool(0); });
  Method(instance::kRemoveInstance, u"RemoveInstance", [](CDispArgs& a, COleVariant&) {
    const qint64 id = a.Long(0);
    UpdateOrFail([id](QJsonObject& r) {
      // -1: the instances that have ended, as a start clears them.
      if (id == -1) {
        RemoveEnded(r, {"instances"});
        return;
      }
      // The instance leaves, and with it the login it deposited.
      RemoveKey(r, "instances", QString::number(id));
      RemoveKey(r, "loginOnce", QString::number(id));
      FollowLastDeposit(r);
    });
  });
  Method(instance::kSetValue, u"SetValue", [](CDispArgs& a, COleVariant&) {
    const qint64 key = a.Long(0);
    const qint64 value = a.Long(1);
    ChangeOrFail([key, value](QJsonObject& r) {
      const QString name = QString::number(key);
      if (value == -1) {
        // -1 resets the key: its value, its notice and its instance entry go.
        for (const char* collection : {"values", "notices", "instances"}) RemoveKey(r, collection, name);
        return true;
      }
      // Every instance that reports a value is known to the handler.
      return Put(r, "values", name, Owned({{"value", value}})) && Put(r, "instances", name, Owned());
    });
  });
  Method(instance::kInstanceCount, u"InstanceCount", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, static_cast<LONG>(CollectionOf(CInstanceRecords::Read(), "instances").size()));
  });
  Method(instance::kSessionUser, u"SessionUser", [](CDispArgs& a, COleVariant&) {
    const QJsonObject user = CInstanceRecords::Read().value("sessionUser").toObject();
    a.SetString(0, CString(user.value("user").toString()));
    a.SetString(1, CString(user.value("application").toString()));
  });
  Method(instance::kSetSessionUser, u"SetSessionUser", [](CDispArgs& a, COleVariant&) {
    const QJsonObject user{{"user", a.String(0).qstr()}, {"application", a.String(1).qstr()}};
    UpdateOrFail([user](QJsonObject& r) { r["sessionUser"] = user; });
  });
  Method(instance::kPublishNotice, u"PublishNotice", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr();
    const QStringList texts = TextsOf(a.Variant(1));
    bool ok = false;
    const long key = texts.isEmpty() ? 0 : texts.first().toLong(&ok);
    if (name.isEmpty() || !ok) Throw(E_INVALIDARG);
    ChangeOrFail([&](QJsonObject& r) {
      return Put(r, "notices", texts.first(), Owned({{"name", name}, {"texts", ToJson(texts.mid(1))}}));
    });
    Broadcast(name, key);
  });
  Method(instance::kReadNotice, u"ReadNotice", [](CDispArgs& a, COleVariant&) {
    const QJsonObject notice =
        CollectionOf(CInstanceRecords::Read(), "notices").value(QString::number(a.Long(0))).toObject();
    if (notice.isEmpty()) Throw(E_INVALIDARG);
    a.SetVariant(1, TextArray(FromJson(notice.value("texts"))));
  });
}

void CInstanceHandler::AddLoginOnceMembers() {
  Method(
      instance::kSetSessionInfoForLoginOnce, u"SetSessionInfoForLoginOnce",
      [this](CDispArgs& a, COleVariant&) {
        const long id = a.Long(0);
        m_deposit.Wipe();
        m_deposit.id = id;
        for (int i = 0; i < 6; ++i) m_deposit.texts[i] = a.String(static_cast<UINT>(i + 1)).qstr();
        m_deposit.held = true;
        // The whole deposit waits in this process for the program it starts next to log in once.
        const QString idText = QString::number(id);
        const QString* t = m_deposit.texts;
        QByteArray payload = Encode({&idText, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]});
        platform::shell::start_channel::Offer(kLoginOnceOption, payload);
        platform::text::SecureWipe(payload);
        // Everything but the password goes to the shared records, where the receiver of hand-overs finds the
        // last one. The program started to log in once gets its login over the channel: records that cannot be
        // written (a full disk) cost the receiver this deposit, not that program its login.
        const QJsonObject recorded = Owned({{"user", t[0]},
                                            {"application", t[2]},
                                            {"role", t[3]},
                                            {"display", t[4]},
                                            {"argument", t[5]},
                                            {"deposited", QDateTime::currentMSecsSinceEpoch()}});
        const bool written = CInstanceRecords::Update([&](QJsonObject& r) {
          if (Put(r, "loginOnce", idText, recorded)) r["lastLoginOnce"] = static_cast<qint64>(id);
        });
        if (!written) TRACE(u"CInstanceHandler::SetSessionInfoForLoginOnce, the records could not be written\n");
      },
      {2});
  Method(instance::kLoginOnceState, u"LoginOnceState", [this](CDispArgs& a, COleVariant&) {
    using platform::shell::start_channel::State;
    switch (platform::shell::start_channel::Poll()) {
      case State::kNone: a.SetLong(0, 0); return;
      case State::kOffered:
      case State::kGiven: a.SetLong(0, 1); return;
      case State::kTaken:
        m_deposit.Wipe();
        a.SetLong(0, 2);
        return;
      case State::kLost:
        TRACE(u"CInstanceHandler::LoginOnceState, the program started to log in once did not take the deposit\n");
        m_deposit.Wipe();
        Throw(E_FAIL);
    }
  });
  Method(instance::kGetSessionInfoWithRole, u"GetSessionInfoWithRole", [this](CDispArgs& a, COleVariant&) {
    const long id = a.Long(0);
    QString texts[6];
    if (id == -1) {
      // The receiver of hand-overs: the login the last hand-over carried, with a display of the start's login
      // range, else the last deposit of any workplace, which carries no password.
      // Each notice of the window begins with this call: it takes the next hand-over.
      TakeNextHandOver();
      if (m_current.loginHeld) {
        for (int i = 0; i < 6; ++i) texts[i] = m_current.login[i];
        WipeTexts(m_current.login, 6);
        m_current.loginHeld = false;
      } else {
        const long last = static_cast<long>(CInstanceRecords::Read().value("lastLoginOnce").toInteger(-1));
        const QJsonObject deposit = RecordedDeposit(last);
        if (last == -1 || deposit.isEmpty()) Throw(E_FAIL);
        RemoveRecordedDeposit(last);
        // Its display is the new window's it was made for, not the receiver's.
        texts[0] = deposit.value("user").toString();
        texts[2] = deposit.value("application").toString();
        texts[3] = deposit.value("role").toString();
      }
    } else {
      // The program started to log in once: the deposit its starter gave it at its start, for its own id.
      QByteArray payload;
      QString taken[7];
      const bool ok = platform::shell::start_channel::Take(kDepositWaitMs, &payload) && Decode(payload, 7, taken) &&
                      taken[0] == QString::number(id);
      platform::text::SecureWipe(payload);
      for (int i = 0; i < 6; ++i) texts[i] = taken[i + 1];
      WipeTexts(taken, 7);
      if (!ok) {
        WipeTexts(texts, 6);
        TRACE(u"CInstanceHandler::GetSessionInfoWithRole, this program was given no deposit for instance %ld\n", id);
        Throw(E_FAIL);
      }
      RemoveRecordedDeposit(id);
    }
    for (UINT i = 0; i < 6 && i + 1 < a.Count(); ++i) a.SetString(i + 1, CString(texts[i]));
    WipeTexts(texts, 6);
  });
}

void CInstanceHandler::AddValueMembers() {
  Method(instance::kNamedValue, u"NamedValue", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    QString error;
    const auto installation = CInstallation::Shared(basesys::InstallationFolder(), &error);
    if (name == "SYSINFO_SYS_RUNNING") {
      a.SetVariant(1, COleVariant(static_cast<short>(installation ? -1 : 0), VT_BOOL));
      return;
    }
    // The roots stay known while another part of the installation is damaged (the workplace still comes up).
    const bool root = name == "SYS_STARTUP_PATH" || name == "DV_REG_PATH";
    CInstallation systemOnly;
    const CInstallation* source = installation.get();
    if (!source && root && systemOnly.LoadSystemOnly(basesys::InstallationFolder(), &error)) source = &systemOnly;
    if (!source) Throw(E_FAIL);
    QString value;
    if (name == "SYS_STARTUP_PATH") {
      value = source->Setting("install_root");
    } else if (name == "DV_REG_PATH") {
      value = source->Setting("display_engine_root");
    } else if (!source->NamedValue(name, &value)) {
      // Callers ask for names an installation may not define: a plain answer, not an exception.
      Fail(DISP_E_UNKNOWNNAME);
      return;
    }
    a.SetVariant(1, TypedNamedValue(value));
  });
  Method(instance::kWorkstationName, u"WorkstationName", [](CDispArgs& a, COleVariant&) {
    QString error;
    const auto installation = CInstallation::Shared(basesys::InstallationFolder(), &error);
    a.SetString(0, CString(installation ? installation->Setting("workstation") : QString()));
  });
}
