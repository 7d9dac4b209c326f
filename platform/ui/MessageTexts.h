#pragma once
// Texts handed with a message inside the process. A registered message can also arrive from another process,
// so neither of its parameters may be taken as a pointer; a sender in this process deposits the text here and
// posts the token instead, and the receiver takes the text by its token. A token names a text once; one that
// was never given out (or came from elsewhere) names nothing. At most kMaxWaiting texts wait at a time, the
// oldest giving way.
//
// Thread-safe.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

namespace platform::ui {

constexpr int kMaxWaitingMessageTexts = 64;

// Keeps the text and returns its token (never 0).
LPARAM DepositMessageText(const CString& text);
// The text of the token, removed from the table; FALSE when the token names none.
BOOL TakeMessageText(LPARAM token, CString& text);

}  // namespace platform::ui
