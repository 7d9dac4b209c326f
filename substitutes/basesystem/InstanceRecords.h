#pragma once
// CInstanceRecords: the records the instance handler shares between every workplace process of the log-on
// session (instances, main windows, window names and their hand-overs, keyed notices, login-once deposits
// without their passwords, the receiver window). They live in one JSON file in the session's runtime folder;
// every read-modify-write runs under the session's named mutex "CorvaneInstanceRecords". A reader sees a whole
// file (atomic writes). Any thread; each call is one locked step.

#include <QJsonObject>
#include <functional>

class CInstanceRecords {
 public:
  // Runs `change` on the records and writes them back when it changed them; false when the lock could not be
  // taken (5 s) or the file could not be written.
  static bool Update(const std::function<void(QJsonObject&)>& change);
  // The records as they are now (empty when there are none).
  static QJsonObject Read();
  // The file that holds them.
  static QString FilePath();
};
