// Release of the solver state's registered objects and blocks.
#include "engine/core/owned_objects.h"
#include "engine/core/sized_alloc.h"

#include <algorithm>

namespace tarvex {

MemTracker::~MemTracker() = default;

namespace {

// Removes every entry equal to p, keeping the order of the others; false when
// p was not there.
template <class P> bool Unlist(std::vector<P>& list, P p) {
    const auto first = std::find(list.begin(), list.end(), p);
    if (first == list.end()) return false;
    list.erase(std::remove(first, list.end(), p), list.end());
    return true;
}

template <class P> void SortUnique(std::vector<P>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

void RegisterObject(ObjectRegistry& registry, MemTracker* object) {
    if (object) registry.objects.push_back(object);
}

void RegisterBlock(ObjectRegistry& registry, void* block) {
    if (block) registry.blocks.push_back(block);
}

void ReleaseObject(ObjectRegistry& registry, MemTracker* object) {
    if (object && Unlist(registry.objects, object)) delete object;
}

void ReleaseBlock(ObjectRegistry& registry, void* block) {
    if (block && Unlist(registry.blocks, block)) SizedFree(block);
}

void ReleaseAllObjects(ObjectRegistry& registry) {
    SortUnique(registry.objects);
    for (MemTracker* o : registry.objects)
        if (o) delete o;
    std::vector<MemTracker*>().swap(registry.objects);
    SortUnique(registry.blocks);
    for (void* b : registry.blocks)
        if (b) SizedFree(b);
    std::vector<void*>().swap(registry.blocks);
}

} // namespace tarvex
