#pragma once
// A count of the changes made to the content of any bar of the process (bands, tools, collections, bar
// properties). A bar's window renders again only when the count moved since its last rendering, so laying
// out a bar whose content did not change costs nothing. UI thread only.

namespace barctl {

void MarkContentChanged();
unsigned long long ContentGeneration();

// A count of the changes to what the collections find their items by: a tool's name or id, a band's name,
// an item placed in or taken out of a collection. A collection's index of its items stays valid while the
// count stands.
void MarkKeysChanged();
unsigned long long KeyGeneration();

}  // namespace barctl
