// One worker's side of the deferred-stamp protocol of the parallel load. Each
// entry adds two values to two targets (a lone addition pairs with the worker's
// scratch value); the list reaches the matrix when it is applied, under the
// solver mutex while several threads load. Before an instance the list is
// applied unless the instance's worst case still fits and the list is at or
// below its fill mark (past it, it waits while another thread applies its own).
// An element that no other instance of the pass writes (a source's own branch
// row) is added at once. A worker without a list large enough (tests,
// single-thread tools) writes everything at once, and so does a load on one
// thread: the list would only hand the same additions to the matrix later, in
// the same order.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// Asks for a cache line that this thread is about to write, in exclusive state.
inline void PrefetchForWrite(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

template <class T> class DeferredStamps {
public:
    using Real = typename T::Real;

    // `least`: the fewest entries one instance needs; a smaller list is not used.
    DeferredStamps(SolverWorker<T>& worker, CircuitState<T>& g, std::size_t least)
        : m_worker(worker), m_g(g), m_scratch(&worker.stampScratch),
          m_direct(worker.deferredCapacity < least || worker.deferred.size() < worker.deferredCapacity ||
                   g.passThreadCount[1] <= 1) {}

    // True when every addition goes to its target at once (then a caller may
    // write them itself, in the same order).
    bool Direct() const { return m_direct; }

    void BeginInstance(std::size_t reserve) {
        if (m_direct) return;
        const std::uint32_t count = m_worker.deferredCount.load(std::memory_order_relaxed);
        const bool pastMark = count > m_worker.deferredLimit.load(std::memory_order_relaxed) &&
                              m_g.passCounterA.load(std::memory_order_relaxed) == 0;
        if (pastMark || count + reserve >= m_worker.deferredCapacity) StampListApply(m_worker, m_g);
        // The calling thread read this stretch of the list when it applied the
        // last pass's stamps: asking for its lines with write intent now lets the
        // transfers overlap the instance's evaluation instead of stalling its stamps.
        const std::uint32_t from = m_worker.deferredCount.load(std::memory_order_relaxed);
        const std::size_t room = std::min<std::size_t>(reserve, m_worker.deferredCapacity - from);
        const char* bytes = reinterpret_cast<const char*>(m_worker.deferred.data() + from);
        for (std::size_t offset = 0; offset < room * sizeof(DeferredStamp<T>); offset += 64)
            PrefetchForWrite(bytes + offset);
    }
    // Inside an instance: room for the next `room` entries.
    void Ensure(std::size_t room) {
        if (m_direct) return;
        if (m_worker.deferredCount.load(std::memory_order_relaxed) + room >= m_worker.deferredCapacity)
            StampListApply(m_worker, m_g);
    }

    void Add(Real* a, Real va, Real* b, Real vb) {
        if (m_direct) {
            *a += va;
            *b += vb;
            return;
        }
        const std::uint32_t count = m_worker.deferredCount.load(std::memory_order_relaxed);
        m_worker.deferred[count] = DeferredStamp<T>{a, b, va, vb};
        m_worker.deferredCount.store(count + 1, std::memory_order_relaxed);
    }
    // A lone addition; only a listed one needs the scratch value as its partner.
    void Add(Real* a, Real va) {
        if (m_direct) {
            *a += va;
            return;
        }
        Add(a, va, m_scratch, Real(0));
    }
    // Adds each value whose element is live (its row and column are not ground:
    // the matrix's trash element is shared by every thread). Inline, so that a
    // load writing at once makes no call per addition.
    TARVEX_FORCE_INLINE void AddIf(bool liveA, Real* a, Real va, bool liveB, Real* b, Real vb) {
        if (m_direct) {
            if (liveA) *a += va;
            if (liveB) *b += vb;
            return;
        }
        if (liveA && liveB)
            Add(a, va, b, vb);
        else if (liveA)
            Add(a, va);
        else if (liveB)
            Add(b, vb);
    }

    static void Own(Real* a, Real va) { *a += va; }
    static void Own(bool live, Real* a, Real va) {
        if (live) *a += va;
    }

private:
    SolverWorker<T>& m_worker;
    CircuitState<T>& m_g;
    Real* m_scratch;
    bool m_direct;
};

} // namespace tarvex
