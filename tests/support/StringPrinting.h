#pragma once
// Readable failure messages: GoogleTest prints a text as its characters in quotes.

#include "platform/text/String.h"

#include <QString>

#include <ostream>

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
