// The solver worker threads. A run makes one SolverWorker per processor it may use;
// worker 0 stands for the simulation thread itself and has no thread. A parallel
// pass assigns each worker its share, wakes workers 1..n-1, runs worker 0's share on
// the calling thread and joins the others, rethrowing what a worker caught. Each
// worker also carries its list of deferred stamps for the parallel device load.
// Pass modes: 1 matrix clear, 2 device load, 3 truncation error, 4 convergence
// test; the device shares (2-4) live with the device registry and reach a pass
// as the share function its driver hands down.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/thread_timing.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvex {

template <class T> struct MatrixFrame;
template <class T> struct MatrixElement;
template <class T> struct DeviceDescriptor;

// Two additions a device load leaves for later: *a += va, *b += vb.
template <class T> struct DeferredStamp {
    typename T::Real* a;
    typename T::Real* b;
    typename T::Real va;
    typename T::Real vb;
};

// Each record starts on its own cache line: a worker's stamp counters change with
// every instance it loads and must not share a line with a neighbour's.
template <class T> struct alignas(64) SolverWorker {
    SolverWorker() = default;
    SolverWorker(const SolverWorker&) = delete;
    SolverWorker& operator=(const SolverWorker&) = delete;
    // A record destroyed with its thread still waiting ends that thread first.
    ~SolverWorker() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            go = 1;
            quit = 1;
            goHint.store(1, std::memory_order_release);
        }
        wake.notify_all();
        thread.join();
    }

    const DeviceDescriptor<T>* descriptors = nullptr;
    CKTcircuit<T>* circuit = nullptr;
    CircuitState<T>* globals = nullptr; // the run's solver state (pass mode, sibling workers)
    std::uint32_t start = 0;  // the worker's share of a device pass (WorkerPairRange)
    std::uint32_t stride = 0; // the pass's thread count
    std::uint32_t index = 0;  // 0 = the calling thread
    // The deferred-stamp list. Count and limit are atomic because a worker applying
    // its list reads those of the workers before it while they fill theirs.
    std::atomic<std::uint32_t> deferredCount{0};
    std::uint32_t deferredCapacity = 0;
    std::atomic<std::uint32_t> deferredLimit{0}; // flush threshold
    std::vector<DeferredStamp<T>> deferred;      // sized to the capacity by its first shared pass
    // Load pass: the list's length after each device group, and how often the list
    // was applied during the pass. Without such a flush the calling thread adds the
    // lists group by group across the workers: the order of a load on one thread.
    std::vector<std::uint32_t> groupEnds;
    std::uint32_t passFlushes = 0;
    // Load pass on several threads: the current group's block bounds (one pair
    // index per worker of the pass and the group's end) when the blocks are not
    // equal, for a group of pairBoundsTotal pairs; null: equal blocks.
    const std::uint32_t* pairBounds = nullptr;
    std::size_t pairBoundsTotal = 0;
    // Load pass on several threads, per kind of pass (see LoadSplit): the
    // nanoseconds spent on each device group and, last, from the pass's start to
    // the end of this worker's share, summed since the blocks were last weighed.
    std::array<std::vector<std::int64_t>, 2> splitNanos;
    // Target of the unused half of a deferred stamp that carries one addition:
    // the worker's own, so that such stamps touch nothing that others write.
    typename T::Real stampScratch = 0;
    double truncationStep = 0; // truncation pass: the smallest next step proposed so far
    // Truncation pass: the smallest ceiling a device puts on the step after this
    // point. A ceiling looks ahead (a waveform corner, a sine's resolution) and so
    // never rejects the step that led here; only truncationStep judges that one.
    double stepCeiling = 0;
    MatrixFrame<T>* matrix = nullptr;
    MatrixElement<T>** elementSlice = nullptr;
    std::uint32_t elementSliceCount = 0;
    std::thread thread; // empty for worker 0
    std::mutex mutex;
    std::condition_variable wake;
    std::exception_ptr error;
    std::uint8_t go = 0;
    std::uint8_t quit = 0;
    std::uint8_t done = 0;
    // Set after `done` (release) so that the join can spin briefly on it instead of
    // sleeping on the mutex the worker holds while it works; `done` stays the flag.
    std::atomic<std::uint8_t> doneHint{0};
    // Set with `go`, so that a worker that has just finished a pass can poll for
    // the next one before it sleeps on the condition variable.
    std::atomic<std::uint8_t> goHint{0};
};

// The instance pairs [first, last) of a device pass that fall to the worker: share
// `start` of `stride` equal contiguous blocks of the `total` pairs. Blocks, not every
// stride-th pair: neighbouring instances keep their right-hand-side entries and
// matrix elements side by side in memory, and interleaving them would have every
// cache line written by several threads at once.
template <class T> struct PairRange {
    std::size_t first;
    std::size_t last;
};
// A load on several threads may move the bounds of a group's blocks (still in
// pair order, so the stamps sum in the same order) to even out the workers.
template <class T> PairRange<T> WorkerPairRange(const SolverWorker<T>& worker, std::size_t total) {
    const std::size_t parts = worker.stride ? worker.stride : 1;
    const std::size_t share = worker.start < parts ? worker.start : parts - 1;
    if (worker.pairBounds && total == worker.pairBoundsTotal)
        return {worker.pairBounds[share], worker.pairBounds[share + 1]};
    return {total * share / parts, total * (share + 1) / parts};
}

// Asks for every cache line of a device record before its load reads it. A
// MOSFET's record spans many lines, and the records of a large circuit lie
// scattered beyond the caches, where the hardware prefetcher does not follow
// from one record to the next.
template <class Record> inline void PrefetchRecord(const Record* record) {
    const char* bytes = reinterpret_cast<const char*>(record);
    for (std::size_t offset = 0; offset < sizeof(Record); offset += 64) __builtin_prefetch(bytes + offset);
}

// Whether a share of `count` records is worth prefetching: while the records
// stay in the per-core cache (with room beside them for the matrix and the
// state vectors) the prefetch instructions are pure cost.
template <class Record> constexpr bool WorthPrefetching(std::size_t count) {
    constexpr std::size_t kCacheResidentBytes = std::size_t{512} << 10;
    return count * sizeof(Record) > kCacheResidentBytes;
}

// Lowers the worker's ceiling on the next step to h when h is smaller.
template <class T> void LowerNextStepCeiling(SolverWorker<T>& worker, double h) {
    if (h < worker.stepCeiling) worker.stepCeiling = h;
}

// The device share of a load, truncation or convergence pass for one worker.
template <class T> using SolverShareFn = void (*)(SolverWorker<T>& worker);

// Number of processors this process may run on (never 0).
std::uint32_t UsableProcessorCount();

// Stops any running workers, then makes one record per usable processor (or
// `count` when it is not 0). The thread of every record but the first, and each
// record's stamp list, start with the first pass that runs on that record.
template <class T> void StartSolverThreads(CircuitState<T>& g, std::uint32_t count = 0);
// Ends all threads and destroys every record.
template <class T> void StopSolverThreads(CircuitState<T>& g);
// Does nothing for worker 0; otherwise marks the worker busy and signals it.
template <class T> void WakeSolverThread(SolverWorker<T>& worker);
// Waits for workers 1..count-1 and rethrows the exception of the highest-numbered
// worker that caught one.
template <class T> void JoinSolverThreads(std::uint32_t count, CircuitState<T>& g);
template <class T> void SolverThreadMain(SolverWorker<T>* worker);
// Clears a record's pass fields and its stamp count; the record must have no running thread.
template <class T> void ResetSolverWorker(SolverWorker<T>& worker);
// The worker's share of the current pass (passMode of the common state): the
// clear of its element slice, or the pass's device share.
template <class T> void SolverThreadTask(SolverWorker<T>& worker);

// The thread count of a pass of `mode` (1 to 4): that kind's timer's, clamped to
// 1..number of workers; 1 without worker records.
template <class T> std::uint32_t SolverPassThreads(const CircuitState<T>& g, std::uint32_t mode);

// One parallel pass of `mode` (1 to 4) with the thread count of that kind's timer,
// clamped to 1..number of workers: sets the pass fields of workers 0..c-1 (for the
// clear, `frame`'s sorted elements in contiguous slices; for the load, an empty
// stamp list), wakes 1..c-1, runs worker 0's share here and joins the others. An
// exception leaves only after every woken worker has finished: worker 0's own
// first, else the highest-numbered worker's. `timed` brackets the pass with the
// timer's measurement (the device load measures its whole body instead). Without
// worker records the calling thread runs the whole share on a record of its own.
template <class T>
void RunSolverPass(CircuitState<T>& g, std::uint32_t mode, CKTcircuit<T>* circuit, MatrixFrame<T>* frame,
                   SolverShareFn<T> share, bool timed);

// Points every worker at the circuit of the current pass and its matrix.
template <class T> void BindWorkersToCircuit(CircuitState<T>& g, CKTcircuit<T>* circuit);

// Holds the calling thread while the front end keeps the run paused: the status
// text reads "<< Simulation Paused >>" meanwhile, and the paused time is left out
// of the run time.
void SimulationPauseLoop(CircuitCommonState& g);

} // namespace tarvex
