#pragma once
// The session-wide table of registered message names. A name (compared ignoring letter case) gets the next
// free id from 0xC000 on the first registration in any process of the session and keeps it for the life of
// the session's runtime folder. The table is a text file, only ever appended to under an exclusive file lock;
// each process keeps every id it has read from it, so a name registered before (by any process) by the time
// the table was last read costs no file access.
//
// Thread-safe.

#include "platform/core/Types.h"

#include <QString>

namespace platform::ipc {

class MessageNameRegistry {
 public:
  static constexpr UINT kFirstId = 0xC000;
  static constexpr UINT kLastId = 0xFFFF;

  // The id of `name`; 0 for an empty name, when every id is taken or when the table cannot be used.
  static UINT Register(const QString& name);

  // One line of the table file: "<decimal id>\t<name>" with "\\", "\t", "\n", "\r" escaped.
  static QString EscapeName(const QString& name);
  static QString UnescapeName(const QString& text);
};

}  // namespace platform::ipc
