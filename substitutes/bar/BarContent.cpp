#include "substitutes/bar/BarContent.h"

namespace barctl {

namespace {
unsigned long long g_generation = 0;
unsigned long long g_keysGeneration = 0;
}  // namespace

void MarkContentChanged() { ++g_generation; }
unsigned long long ContentGeneration() { return g_generation; }
void MarkKeysChanged() { ++g_keysGeneration; }
unsigned long long KeysGeneration() { return g_keysGeneration; }

}  // namespace barctl
