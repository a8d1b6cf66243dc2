// The truncation pass's block form, for a type with many instances of little work
// each: one call walks a worker's block of pairs, keeping the smallest step so far
// in a local (a register) rather than in the worker's field, and hands `ahead` the
// instance `distance` places on so that it may fetch its records early.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/devices/registry/device_work.h"

#include <cstddef>

namespace tarvex {

// For a type whose instances mostly hold one charge: where two neighbours both
// do (`single` says so and gives its state), `pair` tests the two charges
// together, the earlier one first; the others go through `test` one by one, in
// the order of the block.
template <class Instance, class Single, class Pair, class Test, class Ahead>
TARVEX_FORCE_INLINE inline void TruncateBlockPaired(const DevicePair* pairs, std::size_t count,
                                                    double* workerStep, Single single, Pair pair, Test test,
                                                    std::size_t distance, Ahead ahead) {
    double step = *workerStep;
    std::size_t k = 0;
    while (k < count) {
        if (k + distance < count) ahead(*static_cast<const Instance*>(pairs[k + distance].instance));
        const auto& here = *static_cast<const Instance*>(pairs[k].instance);
        int qa = 0;
        int qb = 0;
        if (k + 1 < count && single(here, &qa) &&
            single(*static_cast<const Instance*>(pairs[k + 1].instance), &qb)) {
            if (k + 1 + distance < count) ahead(*static_cast<const Instance*>(pairs[k + 1 + distance].instance));
            pair(qa, qb, &step);
            k += 2;
            continue;
        }
        test(here, &step);
        ++k;
    }
    *workerStep = step;
}

} // namespace tarvex
