#pragma once
// The process's heap after a burst of work (the start, a login): the blocks freed meanwhile stay mapped by
// the allocator until handed back.

namespace platform {

// Hands the heap's free pages back to the system, so that the resident size shows what is still in use.
// Costs a walk over the free lists (well under a millisecond); call after a burst, not in a loop.
void ReturnFreedMemory();

}  // namespace platform
