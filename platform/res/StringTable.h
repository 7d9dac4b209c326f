#pragma once
// A string table: texts by numeric id (0..65535), read from a string-table file (docs/string-tables.md).
// An entry may exist with an empty text; callers decide what that means.
//
// Immutable after parsing; safe to read from any thread.

#include "platform/core/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace platform::res {

class StringTable {
 public:
  static constexpr const char* kSignature = "CORVANE-STRINGTABLE 1";

  // Parses UTF-8 file content. False (with `error` set) when the content does not start with the signature
  // line; a malformed entry line is skipped (and traced), a repeated id keeps its first text.
  static bool Parse(const QByteArray& utf8, StringTable& out, QString* error = nullptr);
  // Decodes the escapes of an entry text: "\\" "\t" "\n" "\r"; any other backslash stays as it is.
  static QString Unescape(QByteArrayView utf8);

  // True when the table holds an entry for `id` (its text may be empty).
  bool Lookup(UINT id, QString& text) const;
  int Size() const { return static_cast<int>(m_texts.size()); }

 private:
  QHash<UINT, QString> m_texts;
};

}  // namespace platform::res
