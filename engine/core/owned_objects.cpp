// Release of the solver state's owned objects and blocks.
#include "engine/core/owned_objects.h"
#include "engine/core/sized_alloc.h"

#include <algorithm>

namespace tarvex {

MemTracker::~MemTracker() = default;

void DeleteOwnedObjects(std::vector<MemTracker*>& objects) {
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (MemTracker* o : objects) delete o;
    objects.clear();
}

void FreeOwnedBlocks(std::vector<void*>& blocks) {
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    for (void* b : blocks) SizedFree(b);
    blocks.clear();
}

} // namespace tarvex
