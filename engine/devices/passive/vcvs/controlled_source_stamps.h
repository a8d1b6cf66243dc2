// The controlled sources' side of the deferred-stamp protocol of the parallel
// load: before each instance the worker's list is flushed unless `Reserve`
// more entries fit and the list is at or below its fill mark (or past it while
// another thread applies its list). Each entry adds two values to two targets;
// a lone addition pairs with the worker's scratch value. Rows that belong to
// one instance alone (an E source's branch row) are written directly. Entries in
// a ground row or column are the matrix's trash element and are left out.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/netlist/solver_globals.h"

#include <cstdint>

namespace tarvex {

template <class T, std::uint32_t Reserve> class ControlledStamps {
public:
    using Real = typename T::Real;

    ControlledStamps(SolverWorker<T>& worker, const CKTcircuit<T>& circuit)
        : m_worker(worker), m_g(*circuit.owner), m_scratch(&worker.stampScratch),
          m_direct(worker.deferredCapacity < Reserve || worker.deferred.size() < worker.deferredCapacity) {}

    void BeginInstance() {
        if (m_direct) return;
        const std::uint32_t count = m_worker.deferredCount.load(std::memory_order_relaxed);
        const bool room = count + Reserve < m_worker.deferredCapacity;
        const bool belowMark = count <= m_worker.deferredLimit.load(std::memory_order_relaxed);
        const bool otherApplying = m_g.passCounterA.load(std::memory_order_relaxed) != 0;
        if (!(room && (belowMark || otherApplying))) StampListApply(m_worker, m_g);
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
    void Add(Real* a, Real va) { Add(a, va, m_scratch, Real(0)); }

    // Adds va at `a` when `live` (its row and column are not ground), vb at `b` likewise.
    void AddIf(bool liveA, Real* a, Real va, bool liveB, Real* b, Real vb) {
        if (liveA && liveB)
            Add(a, va, b, vb);
        else if (liveA)
            Add(a, va);
        else if (liveB)
            Add(b, vb);
    }

    // An element that no other instance of the pass writes: added at once.
    static void Own(bool live, Real* a, Real va) {
        if (live) *a += va;
    }

private:
    SolverWorker<T>& m_worker;
    CircuitState<T>& m_g;
    Real* m_scratch;
    bool m_direct; // a worker without a stamp list (tests, single-thread tools) writes at once
};

} // namespace tarvex
