#pragma once
// The debugger-output line: written to standard error with the process id, only while tracing is on.
// Thread-safe. Callers format with the printf rules of CString::Format.

#include "platform/text/String.h"

namespace platform {

bool IsTraceOn();
void SetTraceOn(bool on);
// Writes one text as it stands (the caller supplies the line break, as the other platform's callers do).
void OutputDebugText(const QString& text);

}  // namespace platform

template <typename... Args>
inline void TRACE(const CString& format, const Args&... args) {
  if (!platform::IsTraceOn()) return;
  platform::OutputDebugText(platform::text::FormatText(format.qstr(), {platform::text::FormatArg(args)...}));
}
