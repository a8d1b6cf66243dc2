// Start, wake-up, join and stop of the solver worker threads, the driver that every
// parallel pass shares, and a worker's share of a pass. go/quit/done and error are
// only touched under the worker's own mutex, and its condition variable carries
// both the wake-up and the report of being done. The clear (mode 1) is done here;
// the load, truncation and convergence shares (2-4) are the device registry's,
// handed to the pass by its driver.
#include "engine/circuit/solver_workers.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/force_inline.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

// Runs at the start of every worker thread; there is nothing to prepare yet.
void NoOpHook() {}

// How long a waiting side polls before it sleeps: the join waits for a worker's
// share, and a worker for the next pass. A Newton iteration of a circuit that is
// worth several threads runs its serial part (solve, convergence test, clear) in
// well under this, so the next wake-up finds the worker still awake and costs no
// scheduler round trip; a worker that sees no pass for this long sleeps again.
constexpr std::chrono::microseconds kJoinPoll{50};
constexpr std::chrono::microseconds kNextPassPoll{200};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls `flag` until it reads non-zero or `budget` has passed; the clock is read
// once per batch of pauses.
inline void PollFor(const std::atomic<std::uint8_t>& flag, std::chrono::microseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + budget;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (flag.load(std::memory_order_acquire)) return;
            CpuRelax();
        }
        if (Clock::now() >= until) return;
    }
}

} // namespace

std::uint32_t UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::uint32_t>(count);
    }
    return 1;
}

template <class T> void StartSolverThreads(CircuitState<T>& g, std::uint32_t count) {
    StopSolverThreads(g);
    std::uint32_t n = count ? count : UsableProcessorCount();
    g.workers.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto worker = std::make_unique<SolverWorker<T>>();
        worker->globals = &g;
        worker->index = i;
        worker->deferredCapacity = g.cacheSize;
        worker->deferredLimit = g.cacheSize / 2 + g.cacheSize / 4;
        g.workers.push_back(std::move(worker));
    }
}

namespace {

// A worker's thread and stamp list are made when a pass first runs on it. Most
// runs never share a pass (one thread is a batch run's default, and a small
// circuit keeps to one), and a run's start should not pay for a thread and a
// list per processor that it never uses.
template <class T> void ReadyWorkers(CircuitState<T>& g, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        SolverWorker<T>& worker = *g.workers[i];
        if (worker.deferred.size() < worker.deferredCapacity) worker.deferred.resize(worker.deferredCapacity);
        if (i > 0 && !worker.thread.joinable()) worker.thread = std::thread(SolverThreadMain<T>, &worker);
    }
}

} // namespace

template <class T> void StopSolverThreads(CircuitState<T>& g) {
    g.workers.clear(); // each record's destructor ends and joins its thread
}

template <class T> void WakeSolverThread(SolverWorker<T>& worker) {
    if (worker.index == 0) return;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.done = 0;
        worker.go = 1;
        worker.goHint.store(1, std::memory_order_release);
    }
    worker.wake.notify_all();
}

template <class T> void JoinSolverThreads(std::uint32_t count, CircuitState<T>& g) {
    std::exception_ptr caught;
    for (std::uint32_t i = 1; i < count && i < g.workers.size(); ++i) {
        SolverWorker<T>& worker = *g.workers[i];
        // A short pass ends within microseconds: waiting for it by spinning saves
        // two sleeps and wake-ups; a longer one falls through to the mutex.
        PollFor(worker.doneHint, kJoinPoll);
        std::unique_lock<std::mutex> lock(worker.mutex);
        worker.wake.wait(lock, [&worker] { return worker.done != 0; });
        worker.done = 0;
        worker.doneHint.store(0, std::memory_order_relaxed);
        std::exception_ptr error = std::exchange(worker.error, nullptr);
        if (error) caught = error;
    }
    if (caught) std::rethrow_exception(caught);
}

template <class T> void SolverThreadMain(SolverWorker<T>* worker) {
    NoOpHook();
    // Only a worker that has just finished a pass polls: a run that never wakes
    // it (one load thread) keeps it asleep from the start.
    bool worked = false;
    for (;;) {
        if (worked) PollFor(worker->goHint, kNextPassPoll);
        std::unique_lock<std::mutex> lock(worker->mutex);
        worker->wake.wait(lock, [worker] { return worker->go != 0; });
        worker->goHint.store(0, std::memory_order_relaxed);
        bool quit = worker->quit != 0;
        worked = true;
        if (!quit) {
            try {
                SolverThreadTask(*worker);
            } catch (...) {
                worker->error = std::current_exception();
            }
        }
        worker->go = 0;
        worker->done = 1;
        worker->doneHint.store(1, std::memory_order_release);
        lock.unlock();
        worker->wake.notify_all();
        if (quit) return;
    }
}

template <class T> void ResetSolverWorker(SolverWorker<T>& worker) {
    worker.circuit = nullptr;
    worker.start = 0;
    worker.stride = 0;
    worker.index = 0;
    worker.deferredCount.store(0, std::memory_order_relaxed);
    worker.passFlushes = 0;
    worker.matrix = nullptr;
    worker.elementSlice = nullptr;
    worker.elementSliceCount = 0;
    worker.go = 0;
    worker.quit = 0;
    worker.done = 0;
    worker.doneHint.store(0, std::memory_order_relaxed);
    worker.goHint.store(0, std::memory_order_relaxed);
}

namespace {

// The clear of a slice of the sorted elements along their runs of neighbouring
// records (each run's records lie one below the other, from its top down): one
// pointer read per run instead of one per element. `fill(top, i, length)`
// clears the run starting at slice place i, cut at the slice's end.
template <class T, class Fill>
TARVEX_FORCE_INLINE inline void ForEachClearRun(MatrixElement<T>* const* slice, const std::int32_t* runs,
                                                std::uint32_t n, Fill&& fill) {
    for (std::uint32_t i = 0; i < n;) {
        const std::uint32_t length = std::min(static_cast<std::uint32_t>(runs[i]), n - i);
        fill(slice[i], i, length);
        i += length;
    }
}

} // namespace

template <class T> void SolverThreadTask(SolverWorker<T>& worker) {
    CircuitState<T>* g = worker.globals;
    if (!g) return;
    const std::uint32_t mode = g->passMode;
    if (mode >= 2 && mode <= 4) {
        if (g->passShare) g->passShare(worker);
        return;
    }
    if (mode != 1) return;
    MatrixFrame<T>* frame = worker.matrix;
    if (!frame) return;
    MatrixElement<T>** slice = worker.elementSlice;
    const std::uint32_t n = worker.elementSliceCount;
    const std::int32_t* runs = frame->SortedRunLengths.data() + (slice - frame->SortedElements);
    if (frame->Complex || frame->PreviousMatrixWasComplex) {
        const RealOf<T>* base = g->clearBase ? g->clearBase + (slice - frame->SortedElements) : nullptr;
        const auto clear = [&](MatrixElement<T>* top, std::uint32_t i, std::uint32_t length) TARVEX_FORCE_INLINE {
            if (base) {
                const RealOf<T>* const from = base + i;
#pragma GCC unroll 4
                for (std::uint32_t j = 0; j < length; ++j) {
#if defined(__SSE2__)
                    if constexpr (std::is_same_v<RealOf<T>, double>) {
                        // The kept value and a zero imaginary part in one store.
                        static_assert(offsetof(MatrixElement<T>, Imag) == sizeof(double));
                        _mm_storeu_pd(&(top - j)->Real, _mm_load_sd(from + j));
                        continue;
                    }
#endif
                    (top - j)->Real = from[j];
                    (top - j)->Imag = 0;
                }
            } else {
#pragma GCC unroll 4
                for (std::uint32_t j = 0; j < length; ++j) {
                    (top - j)->Real = 0;
                    (top - j)->Imag = 0;
                }
            }
        };
        ForEachClearRun(slice, runs, n, clear);
    } else if (const RealOf<T>* base = g->clearBase) {
        base += slice - frame->SortedElements;
        // Unrolled: the loop's own count and test would otherwise be half of
        // what each element costs.
        const auto copy = [&](MatrixElement<T>* top, std::uint32_t i, std::uint32_t length) TARVEX_FORCE_INLINE {
            const RealOf<T>* const from = base + i;
#pragma GCC unroll 4
            for (std::uint32_t j = 0; j < length; ++j) (top - j)->Real = from[j];
        };
        ForEachClearRun(slice, runs, n, copy);
    } else {
#pragma GCC unroll 4
        for (std::uint32_t i = 0; i < n; ++i) slice[i]->Real = 0;
    }
}

namespace {

// The pass fields of worker i of c; the clear's slices are equal, the last worker
// taking the remainder.
template <class T>
void AssignShare(SolverWorker<T>& w, std::uint32_t i, std::uint32_t c, std::uint32_t mode, CKTcircuit<T>* circuit,
                 MatrixFrame<T>* frame) {
    if (circuit) w.circuit = circuit; // the clear keeps the circuit the run bound
    w.start = i;
    w.stride = c;
    w.index = i;
    if (mode == 2) {
        w.passFlushes = 0;
        w.deferredCount.store(0, std::memory_order_relaxed);
        w.deferredLimit.store(w.deferredCapacity / 2 + w.deferredCapacity / 4, std::memory_order_relaxed);
    }
    if (mode == 1 && frame) {
        const std::uint32_t total = static_cast<std::uint32_t>(frame->SortedElementCount);
        const std::uint32_t share = total / c;
        w.matrix = frame;
        w.elementSlice = frame->SortedElements + std::size_t(i) * share;
        w.elementSliceCount = i + 1 < c ? share : total - share * (c - 1);
    }
}

} // namespace

template <class T> std::uint32_t SolverPassThreads(const CircuitState<T>& g, std::uint32_t mode) {
    if (g.workers.empty()) return 1;
    return std::clamp<std::uint32_t>(g.threadTimings[mode - 1].Current(), 1,
                                     static_cast<std::uint32_t>(g.workers.size()));
}

template <class T>
void RunSolverPass(CircuitState<T>& g, std::uint32_t mode, CKTcircuit<T>* circuit, MatrixFrame<T>* frame,
                   SolverShareFn<T> share, bool timed) {
    g.passMode = mode;
    g.passShare = share;
    const std::size_t kind = mode - 1;
    if (g.workers.empty()) {
        // No run has started workers (tools, tests): one record on this thread, with
        // no stamp list, so that device loads write their stamps at once.
        SolverWorker<T> self;
        self.globals = &g;
        AssignShare(self, 0, 1, mode, circuit, frame);
        SolverThreadTask(self);
        return;
    }
    SolverThreadTiming& timer = g.threadTimings[kind];
    const std::uint32_t count = SolverPassThreads(g, mode);
    g.passThreadCount[kind] = count;
    if (count > 1) ReadyWorkers(g, count);
    if (timed) timer.BeginPass();
    for (std::uint32_t i = 0; i < count; ++i) {
        SolverWorker<T>& w = *g.workers[i];
        AssignShare(w, i, count, mode, circuit, frame);
        WakeSolverThread(w);
    }
    std::exception_ptr own;
    try {
        SolverThreadTask(*g.workers[0]);
    } catch (...) {
        own = std::current_exception();
    }
    if (own) {
        // Nobody may still touch the circuit while the exception unwinds; what the
        // workers caught in this pass is dropped in favour of worker 0's own.
        try {
            JoinSolverThreads(count, g);
        } catch (...) {
        }
        std::rethrow_exception(own);
    }
    JoinSolverThreads(count, g);
    if (timed) timer.EndPass();
}

template <class T> void BindWorkersToCircuit(CircuitState<T>& g, CKTcircuit<T>* circuit) {
    for (const std::unique_ptr<SolverWorker<T>>& w : g.workers) {
        w->circuit = circuit;
        w->matrix = circuit ? circuit->matrix : nullptr;
    }
}

void SimulationPauseLoop(CircuitCommonState& g) {
    if (!g.paused.load(std::memory_order_relaxed)) return;
    using Clock = std::chrono::system_clock;
    g.bankedRunTime += std::chrono::duration<double>(Clock::now() - g.runStartTime).count();
    std::function<std::wstring()> saved =
        ExchangeStatusText(g, [] { return std::wstring(L"<< Simulation Paused >>"); });
    g.callBacks->StatusChanged();
    while (g.paused.load(std::memory_order_relaxed)) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ExchangeStatusText(g, std::move(saved));
    g.callBacks->StatusChanged();
    g.runStartTime = Clock::now();
}

#define TARVEX_SOLVER_WORKERS(T)                                                                             \
    template void StartSolverThreads(CircuitState<T>&, std::uint32_t);                                      \
    template void StopSolverThreads(CircuitState<T>&);                                                      \
    template void WakeSolverThread(SolverWorker<T>&);                                                        \
    template void JoinSolverThreads(std::uint32_t, CircuitState<T>&);                                       \
    template void SolverThreadMain(SolverWorker<T>*);                                                        \
    template void ResetSolverWorker(SolverWorker<T>&);                                                       \
    template void SolverThreadTask(SolverWorker<T>&);                                                        \
    template std::uint32_t SolverPassThreads(const CircuitState<T>&, std::uint32_t);                        \
    template void RunSolverPass(CircuitState<T>&, std::uint32_t, CKTcircuit<T>*, MatrixFrame<T>*,            \
                                SolverShareFn<T>, bool);                                                     \
    template void BindWorkersToCircuit(CircuitState<T>&, CKTcircuit<T>*);
TARVEX_SOLVER_WORKERS(solver_traits::Binary64T)
TARVEX_SOLVER_WORKERS(solver_traits::Binary80T)

} // namespace tarvex
