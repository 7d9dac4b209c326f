#pragma once
// The texts of the note markers file. An INI value holds no line break, so a note's text and its list of
// links carry the escape instead: the four characters backslash, "r", backslash, "n". The escape itself is
// not escaped: a line or a link that holds it does not read back as it was written.

#include "platform/text/String.h"

#include <vector>

namespace notetext {

// Each line followed by the escape (a link list as stored).
CString JoinLines(const std::vector<CString>& lines);
// A stored link list: each link ends with the escape; text after the last escape is no link.
std::vector<CString> SplitLinks(const CString& value);
// A stored text as the edit box shows it (every escape a line break "\r\n"), and back: the lines, split at
// "\r\n", "\n" or "\r", joined by the escape, none after the last line; a lone half of a surrogate pair
// becomes the replacement character U+FFFD.
CString StoredToShown(const CString& stored);
CString ShownToStored(const CString& shown);

}  // namespace notetext
