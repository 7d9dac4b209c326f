#pragma once
// A count of the changes made to the content of any bar of the process (bands, tools, collections, bar
// properties). A bar's window renders again only when the count moved since its last rendering, so laying
// out a bar whose content did not change costs nothing. UI thread only.

namespace barctl {

void MarkContentChanged();
unsigned long long ContentGeneration();

// A count of the changes to what the collections of any bar hold: an item placed or taken out, an id put
// on a placed tool. An index of tools by id over several collections is made again once it moved.
void MarkItemsChanged();
unsigned long long ItemsGeneration();

}  // namespace barctl
