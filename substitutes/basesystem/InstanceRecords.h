#pragma once
// CInstanceRecords: the records the instance handler shares between every workplace process of the log-on
// session (instances, main windows, window names and their hand-overs, keyed notices, login-once deposits
// without their passwords, the receiver window). They live in one JSON file in the session's runtime folder;
// every read-modify-write runs under the session's named mutex "CorvaneInstanceRecords". A reader sees a whole
// file (atomic writes). Any thread; each call is one locked step.
//
// The records are also written by other versions of the program that run in the same session: what this one
// does not know (keys, collections or entries of another form) it carries through untouched, and the older
// form of the instances and main windows (arrays of ids) it reads as entries, which it keeps in its own form
// from its first write on.

#include <QJsonObject>
#include <functional>

class CInstanceRecords {
 public:
  // The collection `name` of `records` as this program keeps it, an object of entries by key, whatever form
  // it is stored in: an array of ids (an older program's instances and main windows) reads as entries that
  // name no process; any other form reads as empty.
  static QJsonObject Collection(const QJsonObject& records, const QString& name);
  // False when the collection is stored in a form this program does not know: it is left as it is then.
  static bool Writable(const QJsonObject& records, const QString& name);

  // `entry` stamped with this process: its number in the session, its start time and its mark
  // (platform::ipc::ProcessNumber).
  static QJsonObject Owned(QJsonObject entry = QJsonObject());
  // Whether the process an entry names still runs, in whatever pid namespace: the holder of its number with
  // its mark. An entry of an earlier program that names the process by its id and start time is checked by
  // them; one that names no process (or that this program cannot read) counts as running: nothing tells
  // when it ends.
  static bool OwnerRuns(const QJsonObject& entry);
  // Whether this process left the entry.
  static bool OwnedHere(const QJsonObject& entry);

  // Runs `change` on the records and writes them back when it changed them: kLocked when the lock could not
  // be taken (5 s, or what is left of the thread's platform::WaitBound), kNotWritten when the file could not
  // be written. Records damaged from outside (an emptied or torn file) are started anew, and every other
  // workplace process of the session is sent kRenewedMessage, so that its window takes its name back.
  enum class Outcome { kDone, kLocked, kNotWritten };
  static Outcome Change(const std::function<void(QJsonObject&)>& change);
  // Change, done or not.
  static bool Update(const std::function<void(QJsonObject&)>& change) { return Change(change) == Outcome::kDone; }
  // The records as they are now (empty when there are none); `damaged` where the file holds no whole records.
  static QJsonObject Read(bool* damaged = nullptr);
  static constexpr const char16_t* kRenewedMessage = u"InstanceRecordsRenewed";
  // The largest records file that is read (what waits for ten windows at their bound, with room to spare):
  // anything larger is damage from outside, and a change that would write more is refused (kNotWritten).
  static constexpr qint64 kMaxBytes = 64LL << 20;
  // The file that holds them.
  static QString FilePath();
};
