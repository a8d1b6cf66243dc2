// The frame of a parallel load that stamps each instance on its own: this
// worker's share of the type's (model, instance) pairs, each instance begun in
// the worker's deferred-stamp list with room for `Reserve` additions and loaded
// by `Stamp(stamps, circuit, model, here)`. `Least` is the fewest additions one
// instance makes (a smaller list is not used); an instance that `Skip` answers
// true for is passed over before it is begun (by default none is). Included by load sources only:
// the frame and the stamping inline into the type's load.
#pragma once

#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/device_work.h"

#include <cstddef>
#include <vector>

namespace tarvex {

template <class T, class M>
using InstanceStampFn = void (*)(DeferredStamps<T>&, CKTcircuit<T>*, const M&, typename M::Instance&);
template <class M> using InstanceSkipFn = bool (*)(const typename M::Instance&);

// The Skip of a type whose every instance takes part.
template <class I> bool SkipNone(const I&) {
    return false;
}

template <class T, class M, InstanceStampFn<T, M> Stamp, std::size_t Least, std::size_t Reserve = Least,
          InstanceSkipFn<M> Skip = &SkipNone<typename M::Instance>>
inline void StampEachInstance(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                              SolverWorker<T>* worker) {
    DeferredStamps<T> stamps(*worker, *circuit->owner, Least);
    const auto [first, last] = WorkerPairRange(*worker, pairs->size());
    for (std::size_t i = first; i < last; ++i) {
        const auto& model = static_cast<const M&>(*(*pairs)[i].model);
        auto& here = static_cast<typename M::Instance&>(*(*pairs)[i].instance);
        if (Skip(here)) continue;
        stamps.BeginInstance(Reserve);
        Stamp(stamps, circuit, model, here);
    }
}

// The Skip of a type whose instances with a multiplier of 0 take no part in the load.
template <class I> bool WithoutMultiplier(const I& here) {
    return here.m == typename I::Real(0);
}

} // namespace tarvex
