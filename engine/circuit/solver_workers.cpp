// Start, wake-up, join and stop of the solver worker threads, and a worker's share
// of a pass. go/quit/done and error are only touched under the worker's own mutex,
// and its condition variable carries both the wake-up and the report of being done.
// Of the pass modes only the clear (1) has work yet: the load (2), truncation (3)
// and convergence (4) shares belong to the device code, which fills them in.
#include "engine/circuit/solver_workers.h"

#include "engine/circuit/solver_state.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

#include <sched.h>

#include <memory>
#include <utility>

namespace tarvex {

namespace {

// Runs at the start of every worker thread; there is nothing to prepare yet.
void NoOpHook() {}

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
        worker->deferred.resize(g.cacheSize);
        g.workers.push_back(std::move(worker));
    }
    for (std::uint32_t i = 1; i < n; ++i) {
        SolverWorker<T>* worker = g.workers[i].get();
        worker->thread = std::thread(SolverThreadMain<T>, worker);
    }
}

template <class T> void StopSolverThreads(CircuitState<T>& g) {
    g.workers.clear(); // each record's destructor ends and joins its thread
}

template <class T> void WakeSolverThread(SolverWorker<T>& worker) {
    if (worker.index == 0) return;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.done = 0;
        worker.go = 1;
    }
    worker.wake.notify_all();
}

template <class T> void JoinSolverThreads(std::uint32_t count, CircuitState<T>& g) {
    std::exception_ptr caught;
    for (std::uint32_t i = 1; i < count && i < g.workers.size(); ++i) {
        SolverWorker<T>& worker = *g.workers[i];
        std::unique_lock<std::mutex> lock(worker.mutex);
        worker.wake.wait(lock, [&worker] { return worker.done != 0; });
        worker.done = 0;
        std::exception_ptr error = std::exchange(worker.error, nullptr);
        if (error) caught = error;
    }
    if (caught) std::rethrow_exception(caught);
}

template <class T> void SolverThreadMain(SolverWorker<T>* worker) {
    NoOpHook();
    for (;;) {
        std::unique_lock<std::mutex> lock(worker->mutex);
        worker->wake.wait(lock, [worker] { return worker->go != 0; });
        bool quit = worker->quit != 0;
        if (!quit) {
            try {
                SolverThreadTask(*worker);
            } catch (...) {
                worker->error = std::current_exception();
            }
        }
        worker->go = 0;
        worker->done = 1;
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
    worker.matrix = nullptr;
    worker.elementSlice = nullptr;
    worker.elementSliceCount = 0;
    worker.go = 0;
    worker.quit = 0;
    worker.done = 0;
}

template <class T> void SolverThreadTask(SolverWorker<T>& worker) {
    const std::uint32_t mode = worker.globals ? worker.globals->passMode : 0;
    if (mode != 1) return; // load, truncation and convergence shares: no device code yet
    MatrixFrame<T>* frame = worker.matrix;
    if (!frame) return;
    MatrixElement<T>** slice = worker.elementSlice;
    const std::uint32_t n = worker.elementSliceCount;
    if (frame->Complex || frame->PreviousMatrixWasComplex) {
        for (std::uint32_t i = 0; i < n; ++i) {
            slice[i]->Real = 0;
            slice[i]->Imag = 0;
        }
    } else {
        for (std::uint32_t i = 0; i < n; ++i) slice[i]->Real = 0;
    }
}

#define TARVEX_SOLVER_WORKERS(T)                                                                             \
    template void StartSolverThreads(CircuitState<T>&, std::uint32_t);                                      \
    template void StopSolverThreads(CircuitState<T>&);                                                      \
    template void WakeSolverThread(SolverWorker<T>&);                                                        \
    template void JoinSolverThreads(std::uint32_t, CircuitState<T>&);                                       \
    template void SolverThreadMain(SolverWorker<T>*);                                                        \
    template void ResetSolverWorker(SolverWorker<T>&);                                                       \
    template void SolverThreadTask(SolverWorker<T>&);
TARVEX_SOLVER_WORKERS(solver_traits::Binary64T)
TARVEX_SOLVER_WORKERS(solver_traits::Binary80T)

} // namespace tarvex
