#pragma once
// Command-line texts by the other platform's rules, so that a parameter text written for it splits into
// the same arguments here. No shell ever sees the text: the pieces go to the started program as a list.
//
// Rules for arguments: blanks and tabs separate arguments outside double quotes; a double quote toggles
// quoting; inside quotes two double quotes give one literal double quote; 2n backslashes before a double
// quote give n backslashes (the quote then toggles), 2n+1 give n backslashes and a literal double quote;
// backslashes not followed by a double quote are kept as they are.
// The program name (first piece of a whole command line) is read differently: when it begins with a double
// quote it runs to the next double quote, else to the first blank or tab; backslashes are never special.
// Pure functions; thread-safe.

#include "platform/text/String.h"

#include <vector>

namespace platform {
namespace shell {

// The arguments of a parameter text (no program name in front).
std::vector<CString> SplitArguments(const CString& parameters);
// A whole command line: the program name, then its arguments.
std::vector<CString> SplitCommandLine(const CString& commandLine);
// One argument written so that SplitArguments gives it back unchanged: quoted only when it needs to be,
// or with `always` in double quotes whatever it holds.
CString QuoteArgument(const CString& argument, bool always = false);

}  // namespace shell
}  // namespace platform
