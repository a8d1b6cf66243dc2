// The truncation pass's block form, for a type with many instances of little work
// each: one call walks a worker's block of pairs, keeping the smallest step so far
// in a local (a register) rather than in the worker's field, and hands `ahead` the
// instance `distance` places on so that it may fetch its records early.
#pragma once

#include "engine/devices/registry/device_work.h"

#include <cstddef>

namespace tarvex {

template <class Instance, class Test, class Ahead>
[[gnu::always_inline]] inline void TruncateBlock(const DevicePair* pairs, std::size_t count, double* workerStep,
                                                 Test test, std::size_t distance, Ahead ahead) {
    double step = *workerStep;
    for (std::size_t k = 0; k < count; ++k) {
        if (distance != 0 && k + distance < count)
            ahead(*static_cast<const Instance*>(pairs[k + distance].instance));
        test(*static_cast<const Instance*>(pairs[k].instance), &step);
    }
    *workerStep = step;
}

template <class Instance, class Test>
[[gnu::always_inline]] inline void TruncateBlock(const DevicePair* pairs, std::size_t count, double* workerStep,
                                                 Test test) {
    TruncateBlock<Instance>(pairs, count, workerStep, test, 0, [](const Instance&) {});
}

} // namespace tarvex
