#include "substitutes/bar/BarContent.h"

namespace barctl {

namespace {
unsigned long long g_generation = 0;
}  // namespace

void MarkContentChanged() { ++g_generation; }
unsigned long long ContentGeneration() { return g_generation; }

}  // namespace barctl
