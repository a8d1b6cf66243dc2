// What the behavioural source's per-iteration operations share: the deferred
// stamps of the parallel load with a reserve that follows the expression's
// size, the per-thread evaluation buffers, the start-up rule of the initial
// value, and the transfer-function output the load takes for a laplace= or
// freq= source.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/passive/asrc/asrc_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// A laplace= expression or the marker of a freq= table.
template <class T> bool AsrcHasTransfer(const ASRCinstance<T>& here) {
    return here.laplace.IsMarker() || here.laplace.get() != nullptr;
}

// The instance's name as messages show it.
std::wstring AsrcDisplayName(const std::wstring& name);

// The stamp list of one worker for a load pass. Before an instance the list is
// applied when it is past its fill mark (unless another thread is applying its
// own just now) or when the instance's worst case no longer fits; inside an
// instance `Ensure` keeps room for the next few records, so that an expression
// of any length fits a list of any capacity.
template <class T> class AsrcStamps {
public:
    using Real = typename T::Real;

    AsrcStamps(SolverWorker<T>& worker, CircuitState<T>& g)
        : m_worker(worker), m_g(g), m_scratch(&worker.stampScratch),
          m_direct(worker.deferredCapacity < kLeast || worker.deferred.size() < worker.deferredCapacity) {}

    void BeginInstance(std::size_t reserve) {
        if (m_direct) return;
        const std::uint32_t count = m_worker.deferredCount.load(std::memory_order_relaxed);
        const bool pastMark = count > m_worker.deferredLimit.load(std::memory_order_relaxed) &&
                              m_g.passCounterA.load(std::memory_order_relaxed) == 0;
        if (pastMark || count + reserve >= m_worker.deferredCapacity) StampListApply(m_worker, m_g);
    }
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
    void Add(Real* a, Real va) { Add(a, va, m_scratch, Real(0)); }

    // Room the variable walk keeps before each variable.
    static constexpr std::size_t kPerVariable = 8;
    // Records of an instance besides its variables: incidence, value, parallel conductance.
    static constexpr std::size_t kFixed = 6;

private:
    static constexpr std::uint32_t kLeast = kPerVariable;

    SolverWorker<T>& m_worker;
    CircuitState<T>& m_g;
    Real* m_scratch;
    bool m_direct; // a worker without a stamp list (tests, single-thread tools) writes at once
};

// Per-thread room for the variable values and the partial derivatives of one
// evaluation; it grows to the longest expression met and is then reused, so a
// load allocates nothing once every expression has been seen.
template <class R> struct AsrcBuffers {
    R* values;
    R* partials;
};
template <class R> AsrcBuffers<R> AsrcThreadBuffers(std::size_t count) {
    thread_local std::vector<R> room;
    if (room.size() < 2 * count) room.resize(2 * count);
    return {room.data(), room.data() + count};
}

// The initial-value rule on `output` when `ic` is given: the value itself in
// either operating point, then in a transient held until half the ramp time and
// blended into the expression's value by one and a half ramp times. Answers
// whether it applied.
template <class T>
bool AsrcApplyIc(const ASRCinstance<T>& here, const CKTcircuit<T>& circuit, typename T::Real& output);

// The convergence test's weight of a source value during the start-up ramp.
template <class T> double AsrcRampWeight(const CKTcircuit<T>& circuit);

// The output of a source with a transfer function for the expression's value
// (already scaled by the source factor): the DC gain rule, or in a transient the
// convolution of the input history. Scales the partials (when `partials` is not
// null) and answers in `newton` whether the Newton correction applies.
template <class T>
typename T::Real AsrcTransferOutput(CKTcircuit<T>* circuit, ASRCinstance<T>& here, typename T::Real value,
                                    typename T::Real* partials, std::size_t count, bool& newton);

// Makes sure the hold flag of the integrators follows the predictor steps of
// the run: the load pass sets it once on the simulation thread, before the
// solver threads evaluate any expression.
template <class T> void AsrcInstallLoadPrepass(CircuitState<T>& g);

} // namespace tarvex
