#pragma once
// The debugger-output line: written to standard error with the process id, only while tracing is on.
// Thread-safe. Callers format with the printf rules of CString::Format.
//
// Debugger output that the program writes whether tracing is on or not (OutputDebuggerText) goes to the
// same channel, but only while somebody reads it (IsDebuggerOutputRead): a debugger attached to the process,
// the environment's CORVANE_TRACE, or tracing switched on. A plain start writes none of it to its terminal.

#include "platform/text/String.h"

namespace platform {

bool IsTraceOn();
void SetTraceOn(bool on);
// Writes one text as it stands (the caller supplies the line break, as the other platform's callers do).
void OutputDebugText(const QString& text);

// Whether debugger output has a reader: the process has a tracer (a debugger attached; TracerPid of
// /proc/self/status), CORVANE_TRACE is set, or tracing is on. Asked anew on every call, since a debugger
// may attach or detach at any time.
bool IsDebuggerOutputRead();
// Debugger output independent of tracing: written as OutputDebugText writes, only while
// IsDebuggerOutputRead().
void OutputDebuggerText(const QString& text);

}  // namespace platform

template <typename... Args>
inline void TRACE(const CString& format, const Args&... args) {
  if (!platform::IsTraceOn()) return;
  platform::OutputDebugText(platform::text::FormatText(format.qstr(), {platform::text::FormatArg(args)...}));
}
