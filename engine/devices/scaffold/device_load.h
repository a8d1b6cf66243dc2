// The frames every device's passes take around its own equations: the
// parallel load over a worker's share of the type's (model, instance) pairs
// with its deferred-stamp list (StampEachInstance; StampEachInstanceOrAtOnce
// for a load with a form of its own on one thread, StampEachInstanceAhead for
// a load that starts a run of instances before it stamps them), the
// parallel load that stamps nothing and the serial stamping pass after it
// (EvaluateEachInstance, StampEachLiveInstance), the serial load of one pair
// (LoadSerially) and the convergence test over a worker's share
// (TestEachInstance). Included by the devices' load sources only: the frame
// and the device's per-instance code inline into the device's slot.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/scaffold/device_frame.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tarvex {

// The worker's share of a type's gathered pairs: [first, last) of `pairs`,
// whose models and instances are M and M::Instance.
template <class M> struct InstanceShare {
    using Instance = typename M::Instance;
    const DevicePair* pairs;
    std::size_t first;
    std::size_t last;

    M& Model(std::size_t k) const { return static_cast<M&>(*pairs[k].model); }
    Instance& At(std::size_t k) const { return static_cast<Instance&>(*pairs[k].instance); }
};

template <class M, class T>
InstanceShare<M> ShareOf(const std::vector<DevicePair>* pairs, const SolverWorker<T>& worker) {
    const auto [first, last] = WorkerPairRange(worker, pairs->size());
    return {pairs->data(), first, last};
}

template <class T, class M>
using InstanceStampFn = void (*)(DeferredStamps<T>&, CKTcircuit<T>*, const M&, typename M::Instance&);
template <class M> using InstanceSkipFn = bool (*)(const typename M::Instance&);

// The Skip of a type whose every instance takes part.
template <class I> bool SkipNone(const I&) {
    return false;
}

// The Skip of a type whose instances with a multiplier of 0 take no part in the load.
template <class I> bool WithoutMultiplier(const I& here) {
    return here.m == typename I::Real(0);
}

// The room of a load's instances in the deferred-stamp list: `least`, the
// fewest stamps one instance makes (a smaller list is not used), and `most`,
// the room each instance is begun with.
struct StampRoom {
    std::size_t least;
    std::size_t most;
};

// The room named by the stamping itself, where it knows what the instance
// needs (its kind, its expression's size): the stamping gets `begin` in place
// of the list, and begin(room), called once before the instance's first stamp,
// begins it with that room and returns the list.
struct StampRoomNamed {
    std::size_t least;
};

template <class T> class InstanceBegin {
public:
    explicit InstanceBegin(DeferredStamps<T>& stamps) : m_stamps(stamps) {}
    TARVEX_FORCE_INLINE DeferredStamps<T>& operator()(std::size_t room) const {
        m_stamps.BeginInstance(room);
        return m_stamps;
    }

private:
    DeferredStamps<T>& m_stamps;
};

// Begins an instance with its room and stamps it.
template <class M, class T, class Stamp>
TARVEX_FORCE_INLINE inline void BeginAndStamp(DeferredStamps<T>& stamps, const StampRoom& room, Stamp& stamp,
                                              M& model, typename M::Instance& here) {
    stamps.BeginInstance(room.most);
    stamp(stamps, model, here);
}
template <class M, class T, class Stamp>
TARVEX_FORCE_INLINE inline void BeginAndStamp(DeferredStamps<T>& stamps, const StampRoomNamed&, Stamp& stamp,
                                              M& model, typename M::Instance& here) {
    stamp(InstanceBegin<T>(stamps), model, here);
}

// What the frame does before instance k of the share, ahead of reading it:
// nothing, or ask for the next instance's record (where the share's records
// outgrow the caches, see WorthPrefetching). A load may give its own.
struct NoLookAhead {
    template <class M> TARVEX_FORCE_INLINE void operator()(const InstanceShare<M>&, std::size_t) const {}
};
struct PrefetchNextRecord {
    template <class M>
    TARVEX_FORCE_INLINE void operator()(const InstanceShare<M>& share, std::size_t k) const {
        if (WorthPrefetching<typename M::Instance>(share.last - share.first) && k + 1 < share.last)
            PrefetchRecord(&share.At(k + 1));
    }
};

// The loop of the frame below over a share, with its stamp list.
template <class M, class T, class Room, class Stamp, class Skip, class Ahead>
TARVEX_FORCE_INLINE inline void StampShare(DeferredStamps<T>& stamps, const InstanceShare<M>& share,
                                           const Room& room, Stamp& stamp, Skip& skip, Ahead& ahead) {
    for (std::size_t k = share.first; k < share.last; ++k) {
        ahead(share, k);
        M& model = share.Model(k);
        auto& here = share.At(k);
        if (skip(here)) continue;
        BeginAndStamp(stamps, room, stamp, model, here);
    }
}

// The frame of a parallel load: the worker's share of the instances in the
// order of the pairs, each that `skip` does not pass over begun in the
// worker's deferred-stamp list with its room and loaded by
// stamp(stamps, model, instance) (with a StampRoomNamed, stamp(begin, model,
// instance)). The values a pass takes once (mode bits, vectors) live in the
// stamp callable.
template <class M, class T, class Room, class Stamp, class Skip = InstanceSkipFn<M>,
          class Ahead = NoLookAhead>
TARVEX_FORCE_INLINE inline void
StampEachInstance(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker,
                  const Room& room, Stamp&& stamp, Skip skip = &SkipNone<typename M::Instance>,
                  Ahead ahead = {}) {
    DeferredStamps<T> stamps(*worker, *circuit->owner, room.least);
    StampShare(stamps, ShareOf<M>(pairs, *worker), room, stamp, skip, ahead);
}

// The same frame for a load with a form of its own for a pass whose stamps
// all go to their targets at once (a load on one thread): atOnce(stamps,
// share) then takes the whole share.
template <class M, class T, class Room, class Stamp, class AtOnce, class Skip = InstanceSkipFn<M>,
          class Ahead = NoLookAhead>
TARVEX_FORCE_INLINE inline void
StampEachInstanceOrAtOnce(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                          SolverWorker<T>* worker, const Room& room, Stamp&& stamp, AtOnce&& atOnce,
                          Skip skip = &SkipNone<typename M::Instance>, Ahead ahead = {}) {
    DeferredStamps<T> stamps(*worker, *circuit->owner, room.least);
    const InstanceShare<M> share = ShareOf<M>(pairs, *worker);
    if (stamps.Direct())
        atOnce(stamps, share);
    else
        StampShare(stamps, share, room, stamp, skip, ahead);
}

// The same frame over a per-instance function Stamp(stamps, circuit, model,
// instance) with `Least` and `Reserve` as its room: a load slot as it is.
template <class T, class M, InstanceStampFn<T, M> Stamp, std::size_t Least, std::size_t Reserve = Least,
          InstanceSkipFn<M> Skip = &SkipNone<typename M::Instance>>
inline void StampEachInstance(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                              SolverWorker<T>* worker) {
    StampEachInstance<M>(
        pairs, circuit, worker, StampRoom{Least, Reserve},
        [circuit](DeferredStamps<T>& stamps, const M& model, typename M::Instance& here) {
            Stamp(stamps, circuit, model, here);
        },
        Skip);
}

// The started first halves a load keeps at once: two groups of the largest size.
inline constexpr std::size_t kStartedAheadRing = 16;

// The frame of a parallel load whose instances of one kind (those `ahead`
// answers true for) have a first half that reads the solution and the
// instance's own states and stamps nothing: of each run of such instances in
// the share, the first halves go a group ahead, start(count, share, first,
// started) for `count` of them from `first` (8, 4, 2 or 1, as many as are left
// up to 8, each into started[k % kStartedAheadRing]), the records of the group
// after asked for meanwhile, and then the second halves of the group before,
// each begun with `finishRoom` and stamped by finish(stamps, model, instance,
// started[k % kStartedAheadRing]): so that one group's library calls overlap
// the next group's. The second halves stamp in the order of the pairs; every
// other instance goes as in StampEachInstance, with the next record asked for.
template <class M, class Started, class T, class Room, class Stamp, class Skip, class Ahead, class Start,
          class Finish>
TARVEX_FORCE_INLINE inline void
StampEachInstanceAhead(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker,
                       const Room& room, Stamp&& stamp, Skip skip, Ahead&& ahead, Start&& start,
                       std::size_t finishRoom, Finish&& finish) {
    using I = typename M::Instance;
    DeferredStamps<T> stamps(*worker, *circuit->owner, room.least);
    const InstanceShare<M> share = ShareOf<M>(pairs, *worker);
    const std::size_t last = share.last;
    const bool prefetch = WorthPrefetching<I>(last - share.first);
    // Starts the group from `next` of a run that ends before `end`, asking for
    // the records of the group after it below `prefetchEnd`; returns its size.
    const auto startGroup = [&](std::size_t next, std::size_t end, std::size_t prefetchEnd,
                                Started* started) TARVEX_FORCE_INLINE {
        const auto group = [&](auto count) TARVEX_FORCE_INLINE {
            constexpr std::size_t kCount = decltype(count)::value;
            for (std::size_t n = 0; n < kCount && next + kCount + n < prefetchEnd; ++n)
                PrefetchRecord(&share.At(next + kCount + n));
            start(count, share, next, started);
            return kCount;
        };
        const std::size_t left = end - next;
        if (left >= 8) return group(std::integral_constant<std::size_t, 8>{});
        if (left >= 4) return group(std::integral_constant<std::size_t, 4>{});
        if (left >= 2) return group(std::integral_constant<std::size_t, 2>{});
        if (left == 1) return group(std::integral_constant<std::size_t, 1>{});
        return std::size_t{0};
    };
    for (std::size_t i = share.first; i < last; ++i) {
        if (ahead(share.At(i))) {
            std::size_t end = i + 1;
            while (end < last && ahead(share.At(end)))
                ++end;
            Started started[kStartedAheadRing];
            std::size_t next = i;     // the first instance not started
            std::size_t finished = i; // the first instance not finished
            while (finished < end) {
                const std::size_t from = next;
                next += startGroup(next, end, prefetch ? last : next, started);
                for (; finished < from; ++finished) {
                    stamps.BeginInstance(finishRoom);
                    finish(stamps, share.Model(finished), share.At(finished),
                           started[finished % kStartedAheadRing]);
                }
            }
            i = end - 1;
            continue;
        }
        if (prefetch && i + 1 < last) PrefetchRecord(&share.At(i + 1));
        M& model = share.Model(i);
        I& here = share.At(i);
        if (skip(here)) continue;
        BeginAndStamp(stamps, room, stamp, model, here);
    }
}

// The frame of a parallel load that stamps nothing (its stamps follow in a
// serial pass after the join): the worker's share, each instance evaluated by
// evaluate(model, instance).
template <class M, class T, class Evaluate>
TARVEX_FORCE_INLINE inline void EvaluateEachInstance(const std::vector<DevicePair>* pairs,
                                                     SolverWorker<T>* worker, Evaluate&& evaluate) {
    const InstanceShare<M> share = ShareOf<M>(pairs, *worker);
    for (std::size_t k = share.first; k < share.last; ++k)
        evaluate(share.Model(k), share.At(k));
}

// The serial stamping pass after such a load, on the calling thread: every
// live instance of the circuit's store in the store's order, stamped straight
// into the matrix by stamp(model, instance).
template <class M, class T, class Stamp>
TARVEX_FORCE_INLINE inline void StampEachLiveInstance(CKTcircuit<T>* circuit, Stamp&& stamp) {
    for (auto& entry : ModelsOf<M>(circuit))
        for (typename M::Instance& here : entry.instances)
            if (here.IsLive()) stamp(entry.model, here);
}

// The serial load slot of a type loaded one pair at a time on the calling
// thread (the registry's serial list): Load(circuit, model, instance) stamps
// straight into the matrix. An instance whose load raised the count of
// non-converged instances is named as the one in trouble.
template <class T, class M, void (*Load)(CKTcircuit<T>*, const M&, typename M::Instance&)>
void LoadSerially(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& here = static_cast<typename M::Instance&>(*instance);
    const std::uint32_t countAtStart = circuit->nonConvergence.load(std::memory_order_acquire);
    Load(circuit, static_cast<const M&>(*model), here);
    if (circuit->nonConvergence.load(std::memory_order_acquire) != countAtStart)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, ModelTypeIndex<M>::value);
}

// Counts a non-converged instance; only the thread that raises the count from
// zero names it, so the record has one writer.
template <class T>
inline void MarkNotConverged(CKTcircuit<T>* circuit, const GENinstance& here, std::int32_t type) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, type);
}

// The frame of a convergence test: the worker's share in the order of the
// pairs, ended as soon as any thread has counted an instance that has not
// converged. stop(model, instance) tests one (and counts it, for example by
// MarkNotConverged) and answers whether it did; the pass then ends.
template <class M, class T, class Stop>
TARVEX_FORCE_INLINE inline void TestEachInstance(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                                 SolverWorker<T>* worker, Stop&& stop) {
    const InstanceShare<M> share = ShareOf<M>(pairs, *worker);
    for (std::size_t k = share.first; k < share.last; ++k) {
        if (circuit->nonConvergence.load(std::memory_order_relaxed) != 0) return;
        if (stop(share.Model(k), share.At(k))) return;
    }
}

} // namespace tarvex
