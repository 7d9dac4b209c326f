/*
 * Keeps two process-wide counters that move forward with each mark, so a reader detects changes by
 * comparing a remembered value.
 */
#include "substitutes/bar/BarContent.h"

namespace barctl {

namespace {
unsigned long long g_generation = 0;
unsigned long long g_itemsGeneration = 0;
}  // namespace

void MarkContentChanged() { ++g_generation; }
unsigned long long ContentGeneration() { return g_generation; }
void MarkItemsChanged() { ++g_itemsGeneration; }
unsigned long long ItemsGeneration() { return g_itemsGeneration; }

}  // namespace barctl
