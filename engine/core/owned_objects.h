// Objects and sized blocks that belong to the solver state until the next
// per-run reset (parse nodes, parser elements, token texts).
#pragma once

#include <vector>

namespace tarvex {

// Base of objects kept in the owned-object list; deleted through the virtual destructor.
class MemTracker {
public:
    virtual ~MemTracker();
};

// Sorts, de-duplicates, deletes every object and empties the list.
void DeleteOwnedObjects(std::vector<MemTracker*>& objects);
// The same for sized blocks (SizedFree).
void FreeOwnedBlocks(std::vector<void*>& blocks);

} // namespace tarvex
