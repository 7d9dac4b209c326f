#pragma once
// What the list, trend and report controls and the list communication answer about preconfigurations,
// report pages and report intervals, read into plain lists. The answers are arrays of the controls' own
// making; what does not have the expected shape adds nothing. Any thread.

#include "platform/com/Variant.h"
#include "platform/text/String.h"

#include <vector>

namespace listanswers {

// The preconfiguration names of a list (two-dimensional array of variants): column 0 of every row, as text,
// appended in row order.
void AppendListPreconfNames(const VARIANT& answer, std::vector<CString>& names);
// The trend control's preconfigurations (two-dimensional array of variants): in every row from the lower to
// the upper bound, column 0 holds the user's name, column 1 the application's; an empty cell adds nothing.
void AppendTrendPreconfNames(const VARIANT& answer, std::vector<CString>& appNames, std::vector<CString>& userNames);

// The report control's structured preconfigurations: an array of groups, each an array of the group's name
// and two lists of entries; each entry an array of two texts (name, second text). Entries of other shapes
// are skipped. Appends each entry's name, its group and its second text.
struct PreconfEntries {
  std::vector<CString> names, groups, seconds;
};
void AppendStructuredPreconfs(const VARIANT& answer, PreconfEntries& first, PreconfEntries& second);

// The report pages: an array of texts, or of variants (what is no text gives an empty name).
std::vector<CString> ReportPages(const VARIANT& answer);

// The offered report intervals in seconds: the array of integers that follows the text "VALUES" in the
// interval definition (an array of variants); none without it.
std::vector<LONG> ReportIntervalSeconds(const VARIANT& definition);

}  // namespace listanswers
