// Objects and sized blocks that belong to the solver state until the next
// per-run reset (parse nodes, parser elements, token texts, line history).
#pragma once

#include <vector>

namespace tarvex {

// Base of objects kept in the object registry; deleted through the virtual destructor.
class MemTracker {
public:
    virtual ~MemTracker();
};

// Everything made while one run is read, set up and simulated, released in one
// sweep by the per-run reset. A pointer may stand more than once; all its
// entries count as one registration.
struct ObjectRegistry {
    std::vector<MemTracker*> objects;
    std::vector<void*> blocks; // from SizedAlloc, released with SizedFree
};

// Null is never entered.
void RegisterObject(ObjectRegistry& registry, MemTracker* object);
void RegisterBlock(ObjectRegistry& registry, void* block);
// Early release of one entry: removes every entry equal to it and deletes (frees) it.
// A pointer that is not registered is left alone.
void ReleaseObject(ObjectRegistry& registry, MemTracker* object);
void ReleaseBlock(ObjectRegistry& registry, void* block);
// Deletes every object and frees every block once, in address order, and gives
// the lists' storage back.
void ReleaseAllObjects(ObjectRegistry& registry);

} // namespace tarvex
