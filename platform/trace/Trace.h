#pragma once
// The debugger-output line: written to standard error with the process id, only while tracing is on.
// Thread-safe. Callers format with the printf rules of CString::Format.
//
// A text argument of a trace line that is a hidden value (HideInTrace) is written as "<hidden>", also as
// the argument of a request text ("EVENTLIST <hidden>") or a path's file name: the values of a command
// line's login ranges, which may be a password typed in another place, are written by no trace line,
// whichever prints them.
//
// Debugger output that the program writes whether tracing is on or not (OutputDebuggerText) goes to the
// same channel, but only while somebody reads it (IsDebuggerOutputRead): a debugger attached to the process,
// the environment's CORVANE_TRACE, or tracing switched on. A plain start writes none of it to its terminal.

#include "platform/text/String.h"

namespace platform {

bool IsTraceOn();
void SetTraceOn(bool on);

// Adds a value that no trace line writes as it stands, and for a path its file name: letter case does not
// count (a base system may give the user name back in its own case). Only keyed digests are kept, never the
// text. Thread-safe.
void HideInTrace(const QString& value);
// What a trace line writes for a text argument: "<hidden>" for a hidden value; for a request text (a first
// word, a blank and the rest: a list keyword and its preconfiguration) whose rest is a hidden value, the
// first word and "<hidden>"; for a path whose file name is a hidden value (a display found for a name), the
// folder and "<hidden>"; any other text as it stands.
QString TracedText(const QString& text);
// What a message box or another text shown to the user writes of a value: as TracedText, so that a hidden
// value is shown nowhere, also where a box names what it could not find.
inline QString ShownText(const QString& text) { return TracedText(text); }
// Forgets every hidden value (tests that read a command line).
void ForgetHiddenTraceValues();
// TracedText applied to a text argument; other arguments as they are.
text::FormatArg TracedArgument(text::FormatArg argument);

// Writes one text as it stands (the caller supplies the line break, as the other platform's callers do), to
// standard error whatever the trace switch says: for TRACE, which asks the switch first, and for the few
// reports that reach standard error by design. Anything else written while tracing is off is debugger output
// (OutputDebuggerText).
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
  platform::OutputDebugText(
      platform::text::FormatText(format.qstr(), {platform::TracedArgument(platform::text::FormatArg(args))...}));
}
