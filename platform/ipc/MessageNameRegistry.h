#pragma once
// The session-wide table of registered message names. A name (compared ignoring letter case) gets the next
// free id from 0xC000 on the first registration in any process of the session and keeps it for the life of
// the session's runtime folder. The table is a text file, only ever appended to under an exclusive file lock;
// each process keeps every id it has read from it, so a name registered before (by any process) by the time
// the table was last read costs no file access. A name the table holds is read without the lock (the table only
// grows, and a line counts once it is whole); only a new name waits for the lock: at most 5 s at a start, a
// moment in a running window, whose message then waits for the name (NamedMessages.h).
//
// Thread-safe.

#include "platform/core/Types.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace platform::ipc {

class MessageNameRegistry {
 public:
  static constexpr UINT kFirstId = 0xC000;
  static constexpr UINT kLastId = 0xFFFF;

  // Whether `name` has an id, and which: every id is looked up here. A name the table holds is read without
  // its lock; a new one gets the next id under the lock, waited for at most `wait`. 0 where it has none, with
  // the reason in `problem`; `lockHeld` is true where only the lock, held by another process, kept it from one
  // (a later try may give it one).
  static UINT IdOf(const QString& name, std::chrono::milliseconds wait, QString* problem, bool* lockHeld);
  // IdOf within 5 s; 0 for an empty name, and for a new name when every id is taken or the table cannot be
  // used (its lock stays held): standard error says so then. What a start registers; a running window sends
  // and listens through WhenNamed (NamedMessages.h), which keeps its messages until their name has an id.
  static UINT Register(const QString& name);
  // Gives every one of `names` its id now, those new to the table under one hold of its lock, so that their
  // Register calls later need no file: what a program registers at its start, before it shows anything. False
  // with the reason where a new name could get no id.
  static bool RegisterAll(const QStringList& names, QString* problem);

  // One line of the table file: "<decimal id>\t<name>" with "\\", "\t", "\n", "\r" escaped.
  static QString EscapeName(const QString& name);
  static QString UnescapeName(const QString& text);
};

}  // namespace platform::ipc
