// The parallel clear of the matrix values and the deferred stamps of the parallel
// load. The clear walks SortedElements (every element, highest address first) in
// contiguous slices, one per worker of the pass, the last taking the remainder; the
// complex clear walks each slice's runs of neighbouring records.
// A stamp list is applied under the solver mutex while the load runs on several
// threads; its next threshold then lies between its capacity and the largest free
// room among the lower-numbered workers, so that the workers' flushes spread out.
#include "engine/circuit/matrix_passes.h"

#include "engine/circuit/constant_loads.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/compiled_code.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvex {

namespace {

// Each worker holds a list of this capacity for the whole run; a larger "cache"
// value would only trade memory for nothing.
constexpr std::int64_t kLargestStampCache = std::int64_t(1) << 20;

} // namespace

template <class T> int CompareElementAddress(const MatrixElement<T>* a, const MatrixElement<T>* b) {
    if (std::greater<const MatrixElement<T>*>()(a, b)) return -1;
    if (std::less<const MatrixElement<T>*>()(a, b)) return 1;
    return 0;
}

namespace {

// Every element record lies in one of the frame's pooled blocks, so the elements in
// address order are the blocks' records in address order that some list holds:
// marking each element's place in its block and reading the marks back from the
// highest address down gives SortedElements without comparing addresses. False
// (nothing written) when the blocks hold many more records than the lists, or an
// element lies outside them, so that the caller sorts instead.
template <class T> bool SortByBlockPlaces(MatrixFrame<T>& frame, std::int32_t count) {
    using Element = MatrixElement<T>;
    struct Block {
        Element* first;
        std::size_t records;
        std::size_t mark; // where its marks start
    };
    std::vector<Block> blocks;
    std::size_t records = 0;
    for (const ElementBlock& b : frame.AllocationList) {
        const std::size_t n = b.Bytes / sizeof(Element);
        blocks.push_back({static_cast<Element*>(b.Records), n, 0});
        records += n;
    }
    if (records > 16 * static_cast<std::size_t>(count) + 65536) return false; // a mark costs far less than a compare
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return std::less<const Element*>()(a.first, b.first); });
    std::size_t mark = 0;
    for (Block& b : blocks) {
        b.mark = mark;
        mark += b.records;
    }
    std::vector<std::uint8_t> marked(records, 0);
    const auto addressOf = [](const Element* e) { return reinterpret_cast<std::uintptr_t>(e); };
    for (std::int32_t i = 0; i < count; ++i) {
        const Element* e = frame.SortedElements[i];
        auto at = std::upper_bound(blocks.begin(), blocks.end(), addressOf(e),
                                   [&](std::uintptr_t a, const Block& b) { return a < addressOf(b.first); });
        if (at == blocks.begin()) return false;
        --at;
        const std::uintptr_t offset = addressOf(e) - addressOf(at->first);
        if (offset % sizeof(Element) != 0 || offset / sizeof(Element) >= at->records) return false;
        std::uint8_t& m = marked[at->mark + offset / sizeof(Element)];
        if (m) return false;
        m = 1;
    }
    std::int32_t n = 0;
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
        for (std::size_t k = b->records; k-- > 0;)
            if (marked[b->mark + k]) frame.SortedElements[n++] = b->first + k;
    return true;
}

} // namespace

template <class T> void spSortElements(MatrixFrame<T>& frame) {
    ChangeConstantLoads(); // the kept values follow the old order
    std::int32_t count = 0;
    for (std::int32_t col = frame.Size; col >= 1; --col)
        for (MatrixElement<T>* e = frame.FirstInCol[col]; e; e = e->NextInCol) ++count;
    frame.SortedElementCount = count;
    frame.SortedElements = static_cast<MatrixElement<T>**>(
        SizedRealloc(frame.SortedElements, static_cast<std::size_t>(count) * sizeof(MatrixElement<T>*)));
    std::int32_t n = 0;
    for (std::int32_t col = frame.Size; col >= 1; --col)
        for (MatrixElement<T>* e = frame.FirstInCol[col]; e; e = e->NextInCol) frame.SortedElements[n++] = e;
    if (count >= 2 && !SortByBlockPlaces(frame, count))
        std::sort(frame.SortedElements, frame.SortedElements + count,
                  [](const MatrixElement<T>* a, const MatrixElement<T>* b) { return CompareElementAddress(a, b) < 0; });
    // The records come from a few pooled blocks, so the runs are long: the complex
    // clear walks them without reading a pointer per element.
    frame.SortedRunLengths.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = count - 1; i >= 0; --i) {
        const bool joined = i + 1 < count && frame.SortedElements[i + 1] + 1 == frame.SortedElements[i];
        frame.SortedRunLengths[static_cast<std::size_t>(i)] =
            joined ? frame.SortedRunLengths[static_cast<std::size_t>(i) + 1] + 1 : 1;
    }
}

template <class T> void spPartitionElements(CircuitState<T>& g, MatrixFrame<T>* frame) {
    MatrixFrame<T>& m = *frame;
    if (m.SortedElementCount == 0) spSortElements(m);
    RunSolverPass<T>(g, 1, nullptr, frame, nullptr, true);
    m.Error = 0;
    m.Factored = 0;
    m.SingularCol = m.SingularRow = 0;
    m.TrashCan.Real = 0;
    m.TrashCan.Imag = 0;
    m.PreviousMatrixWasComplex = m.Complex;
}

template <class T>
void spPartitionElementsOnto(CircuitState<T>& g, MatrixFrame<T>* frame, const typename T::Real* base) {
    g.clearBase = base;
    try {
        spPartitionElements(g, frame);
    } catch (...) {
        g.clearBase = nullptr;
        throw;
    }
    g.clearBase = nullptr;
}

template <class T> void StampListApply(SolverWorker<T>& worker, CircuitState<T>& g) {
    const std::uint32_t capacity = worker.deferredCapacity;
    const std::uint32_t count = worker.deferredCount.load(std::memory_order_relaxed);
    ++worker.passFlushes;
    auto apply = [&worker, count] {
        for (std::uint32_t i = 0; i < count; ++i) {
            const DeferredStamp<T>& s = worker.deferred[i];
            *s.a += s.va;
            *s.b += s.vb;
        }
    };
    if (g.passThreadCount[1] > 1) {
        {
            std::lock_guard<std::mutex> lock(g.auxMutex);
            g.passCounterA.fetch_add(1, std::memory_order_relaxed);
            apply();
            std::uint32_t inside = g.passCounterA.load(std::memory_order_relaxed);
            if (inside != 0) g.passCounterA.store(inside - 1, std::memory_order_relaxed);
        }
        std::int64_t room = 0;
        for (std::uint32_t i = 0; i < worker.index && i < g.workers.size(); ++i) {
            const SolverWorker<T>& other = *g.workers[i];
            std::int64_t free = std::int64_t(other.deferredLimit.load(std::memory_order_relaxed)) -
                                std::int64_t(other.deferredCount.load(std::memory_order_relaxed));
            room = std::max(room, free);
        }
        std::int64_t next = std::min<std::int64_t>((capacity + room) / 2, capacity - capacity / 8);
        worker.deferredLimit.store(static_cast<std::uint32_t>(next), std::memory_order_relaxed);
    } else {
        apply();
        worker.deferredLimit.store(capacity - capacity / 8, std::memory_order_relaxed);
    }
    worker.deferredCount.store(0, std::memory_order_relaxed);
}

void SetSolverThreads(CircuitCommonState& g) {
    if (g.solverThreads < 1) g.solverThreads = 1;
    g.passThreadCount.fill(g.solverThreads);
}

void SetStampCacheOption(CircuitCommonState& g, std::int64_t value) {
    g.cacheSize = static_cast<std::uint32_t>(value < 145 ? 144 : std::min(value, kLargestStampCache));
}

void ResetSolverStatistics(CircuitCommonState& g) {
    g.passThreads.fill(0);
    SolverTimingReset(g.compileMatrix1Companion, g.FactorTiming);
    SolverTimingReset(g.compileMatrix2Companion, g.SolveTiming);
    g.FactorTimes.fill(1e308);
    g.SolveTimes.fill(1e308);
}

#define TARVEX_SPARSE_CLEAR(T)                                                                               \
    template int CompareElementAddress(const MatrixElement<T>*, const MatrixElement<T>*);                    \
    template void spSortElements(MatrixFrame<T>&);                                                           \
    template void spPartitionElements(CircuitState<T>&, MatrixFrame<T>*);                                   \
    template void spPartitionElementsOnto(CircuitState<T>&, MatrixFrame<T>*, const typename T::Real*);       \
    template void StampListApply(SolverWorker<T>&, CircuitState<T>&);
TARVEX_SPARSE_CLEAR(solver_traits::Binary64T)
TARVEX_SPARSE_CLEAR(solver_traits::Binary80T)

} // namespace tarvex
