#pragma once
// A count of the changes made to the content of any bar of the process (bands, tools, collections, bar
// properties). A bar's window renders again only when the count moved since its last rendering, so laying
// out a bar whose content did not change costs nothing. UI thread only.

namespace barctl {

void MarkContentChanged();
unsigned long long ContentGeneration();

}  // namespace barctl
