// The parallel clear over the worker threads, the deferred stamps of the parallel
// load, and the options that set thread counts and stamp-list capacities.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> class ParallelClear : public ::testing::Test {
protected:
    // The globals are shared by the tests of a number type, so the workers are ended and the clear
    // pass goes back to one thread; otherwise the next test would inherit both.
    void TearDown() override {
        SolverGlobals<T>& g = Globals<T>();
        StopSolverThreads(g);
        g.threadTimings[0].Init(1);
    }
};
TYPED_TEST_SUITE(ParallelClear, test_support::NumberTypes);

// Entries sit at (i, i) with real part 1 + i and imaginary part -1. Neither part is zero for i
// from 1 up, so a zero found after a pass was written by the clear.
std::vector<Entry> Diagonal(std::int32_t n) {
    std::vector<Entry> e;
    for (std::int32_t i = 1; i <= n; ++i) e.push_back({i, i, 1.0 + i, -1.0});
    return e;
}

} // namespace

TYPED_TEST(ParallelClear, ThousandElementsOnThreeThreadsSplit333_333_334) {
    using T = TypeParam;
    SolverGlobals<T>& g = Globals<T>();
    StartSolverThreads(g, 3);
    // The clear takes its width from this timing record and not from the number of workers
    // started, so both have to be set to 3 here.
    g.threadTimings[0].Init(3);
    TestMatrix<T> m(Diagonal(1000), 1);
    spPartitionElements(g, m.frame());
    EXPECT_EQ(g.passMode, 1u);
    EXPECT_EQ(g.passThreadCount[0], 3u);
    EXPECT_EQ(m->SortedElementCount, 1000);
    // 1000 / 3 is 333 with one left over, and the last worker takes the remainder. The slices
    // therefore start at 0, 333 and 666 and together cover all 1000 elements.
    EXPECT_EQ(g.workers[0]->elementSliceCount, 333u);
    EXPECT_EQ(g.workers[1]->elementSliceCount, 333u);
    EXPECT_EQ(g.workers[2]->elementSliceCount, 334u);
    EXPECT_EQ(g.workers[1]->elementSlice, m->SortedElements + 333);
    EXPECT_EQ(g.workers[2]->elementSlice, m->SortedElements + 666);
    // Strictly falling addresses also rule out an element that is listed twice.
    for (std::int32_t i = 0; i + 1 < m->SortedElementCount; ++i)
        ASSERT_GT(m->SortedElements[i], m->SortedElements[i + 1]);
    for (std::int32_t i = 1; i <= 1000; ++i) {
        ASSERT_EQ(m->Diag[i]->Real, 0);
        ASSERT_EQ(m->Diag[i]->Imag, 0);
    }
}

TYPED_TEST(ParallelClear, OneThreadClearsOnTheCallingThreadAndResetsTheFrame) {
    using T = TypeParam;
    SolverGlobals<T>& g = Globals<T>();
    StartSolverThreads(g, 4);
    // Four workers exist, but the pass is one thread wide, so worker 0 gets all ten elements and
    // the slice of worker 1 stays empty.
    g.threadTimings[0].Init(1);
    TestMatrix<T> m(Diagonal(10), 1);
    // Status fields and the trash element are given non-zero values first, so that the zeros
    // checked below must come from the pass.
    m->Factored = 1;
    m->Error = 8;
    m->SingularRow = m->SingularCol = 3;
    m->TrashCan.Real = 5;
    spPartitionElements(g, m.frame());
    EXPECT_EQ(g.passThreadCount[0], 1u);
    EXPECT_EQ(g.workers[0]->elementSliceCount, 10u);
    EXPECT_EQ(g.workers[1]->elementSliceCount, 0u); // not part of the pass
    EXPECT_EQ(m->Factored, 0);
    EXPECT_EQ(m->Error, 0);
    EXPECT_EQ(m->SingularRow, 0);
    EXPECT_EQ(m->TrashCan.Real, 0);
    for (std::int32_t i = 1; i <= 10; ++i) EXPECT_EQ(m->Diag[i]->Real, 0);
}

TYPED_TEST(ParallelClear, ImaginaryPartsAreClearedWhileTheMatrixIsOrWasComplex) {
    using T = TypeParam;
    SolverGlobals<T>& g = Globals<T>();
    StartSolverThreads(g, 2);
    g.threadTimings[0].Init(2);
    TestMatrix<T> m(Diagonal(5), 1);
    spPartitionElements(g, m.frame()); // complex: both parts
    EXPECT_EQ(m->Diag[2]->Imag, 0);
    // The flag carries the matrix's complex state into the next clear. It is what makes the second
    // pass below still wipe imaginary parts although Complex is already 0 by then.
    EXPECT_EQ(m->PreviousMatrixWasComplex, 1);

    // The previous pass left zeros, so the entries are stamped again; without this the check on
    // Imag would hold even if the pass skipped it.
    m.Stamp();
    m->Complex = 0;
    spPartitionElements(g, m.frame()); // real now, complex before: both parts, then forgotten
    EXPECT_EQ(m->Diag[2]->Imag, 0);
    EXPECT_EQ(m->PreviousMatrixWasComplex, 0);

    m.Stamp();
    spPartitionElements(g, m.frame()); // real and real before: Imag stays
    EXPECT_EQ(m->Diag[2]->Real, 0);
    // The -1 comes from the last Stamp. A real matrix that was also real at the previous clear has
    // just its Real parts zeroed.
    EXPECT_EQ(m->Diag[2]->Imag, -1);
}

// More records than the first pooled block holds: the sorted records fall into
// runs of neighbours in two blocks, and the three slices cut across them.
TYPED_TEST(ParallelClear, ComplexClearZeroesEveryRunAndLeavesTheListsAlone) {
    using T = TypeParam;
    SolverGlobals<T>& g = Globals<T>();
    StartSolverThreads(g, 3);
    g.threadTimings[0].Init(3);
    // A full 130 by 130 matrix has 16900 records, and every one gets a non-zero real and imaginary
    // part before the clear.
    constexpr std::int32_t n = 130;
    std::vector<Entry> dense;
    for (std::int32_t r = 1; r <= n; ++r)
        for (std::int32_t c = 1; c <= n; ++c) dense.push_back({r, c, 1.0 + r, -1.0 - c});
    TestMatrix<T> m(dense, 1);
    spPartitionElements(g, m.frame());
    ASSERT_EQ(m->SortedElementCount, n * n);
    std::int32_t runs = 0;
    // The length is read at the first element of a run and leads to the start of the next one. A
    // zero there would keep this loop from ending.
    for (std::int32_t i = 0; i < n * n; i += m->SortedRunLengths[static_cast<std::size_t>(i)]) ++runs;
    EXPECT_GE(runs, 2);
    // Walking the column lists checks the links as well as the values: each column must still give
    // rows 1 to 130 in order, so the clear may write to the two value parts but not to the rest of
    // a record.
    for (std::int32_t c = 1; c <= n; ++c) {
        std::int32_t row = 0;
        for (const MatrixElement<T>* e = m->FirstInCol[c]; e; e = e->NextInCol) {
            ASSERT_EQ(e->Row, ++row);
            ASSERT_EQ(e->Real, 0);
            ASSERT_EQ(e->Imag, 0);
        }
        ASSERT_EQ(row, n);
    }
}

TYPED_TEST(ParallelClear, NewElementsMakeTheSortedArrayStale) {
    using T = TypeParam;
    SolverGlobals<T>& g = Globals<T>();
    TestMatrix<T> m(Diagonal(3));
    spPartitionElements(g, m.frame()); // no workers started: the caller clears
    EXPECT_EQ(m->SortedElementCount, 3);
    // Creating element (1, 3) sets the sorted count to 0, which makes the next pass build the
    // array again, now with four entries. Without that the new element would keep its 7.
    typename T::Real* added = spGetElement(*m, 1, 3);
    EXPECT_EQ(m->SortedElementCount, 0);
    *added = 7;
    spPartitionElements(g, m.frame());
    EXPECT_EQ(m->SortedElementCount, 4);
    EXPECT_EQ(*added, 0);
}

TYPED_TEST(ParallelClear, ApplyingStampsAddsThemAndSetsTheNextThreshold) {
    using T = TypeParam;
    using Real = typename T::Real;
    SolverGlobals<T>& g = Globals<T>();
    g.cacheSize = 2592;
    StartSolverThreads(g, 3);
    ASSERT_EQ(g.workers[0]->deferredCapacity, 2592u);
    // Before any list has been applied the threshold is three quarters of the capacity: 2592 * 3 /
    // 4 = 1944.
    EXPECT_EQ(g.workers[0]->deferredLimit.load(), 1944u);
    // The stamp lists come with the first pass on several threads.
    g.threadTimings[0].Init(3);
    TestMatrix<T> m(Diagonal(10), 1);
    spPartitionElements(g, m.frame());
    for (const auto& w : g.workers) ASSERT_EQ(w->deferred.size(), 2592u);
    Real a = 1, b = 2;
    SolverWorker<T>& w0 = *g.workers[0];
    // A deferred stamp holds two targets and the amount for each. Applying both entries gives a =
    // 1 + 0.5 + 1 = 2.5 and b = 2 + 0.25 + 1 = 3.25.
    w0.deferred[0] = {&a, &b, 0.5, 0.25};
    w0.deferred[1] = {&a, &b, 1.0, 1.0};
    w0.deferredCount = 2;

    // The new threshold depends on the thread count of pass 1. With one thread it is the capacity
    // less an eighth, 2592 - 324 = 2268.
    g.passThreadCount[1] = 1;
    StampListApply(w0, g);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 3.25);
    EXPECT_EQ(w0.deferredCount.load(), 0u);
    EXPECT_EQ(w0.deferredLimit.load(), 2268u); // 2592 - 2592 / 8

    g.passThreadCount[1] = 3;
    // Applying a list resets its count but leaves the entries in place, so raising the count to 1
    // replays entry 0 and a goes from 2.5 to 3.0.
    w0.deferredCount = 1;
    StampListApply(w0, g);
    EXPECT_EQ(a, 3.0);
    // Worker 0 has no worker before it, so the room that enters the average is 0.
    EXPECT_EQ(w0.deferredLimit.load(), 1296u); // min((2592 + 0) / 2, 2268)
    EXPECT_EQ(g.passCounterA.load(), 0u);

    // Worker 2 sits halfway between its capacity and the largest room before it.
    g.workers[0]->deferredLimit = 1944;
    // Room is the limit less the count. Worker 0 has 1944 - 100 = 1844 and worker 1 has 1944 -
    // 1900 = 44, so the larger value, 1844, goes into the average for worker 2.
    g.workers[0]->deferredCount = 100;
    g.workers[1]->deferredLimit = 1944;
    g.workers[1]->deferredCount = 1900;
    StampListApply(*g.workers[2], g);
    EXPECT_EQ(g.workers[2]->deferredLimit.load(), 2218u); // min((2592 + 1844) / 2, 2268)
    // This shrinks the room of worker 0 to 1000 - 100 = 900, which is still more than the 44 of
    // worker 1.
    g.workers[0]->deferredLimit = 1000;
    StampListApply(*g.workers[2], g);
    EXPECT_EQ(g.workers[2]->deferredLimit.load(), 1746u); // (2592 + 900) / 2
    g.passThreadCount[1] = 0;
}

TEST(SolverThreadOptions, ThreadsAndCacheValues) {
    SolverGlobalsCommon& g = Globals<B64>();
    // A thread count of 0 is raised to 1, and the result is copied to the count of every pass.
    g.solverThreads = 0;
    SetSolverThreads(g);
    EXPECT_EQ(g.solverThreads, 1u);
    for (std::uint32_t c : g.passThreadCount) EXPECT_EQ(c, 1u);
    g.solverThreads = 6;
    SetSolverThreads(g);
    for (std::uint32_t c : g.passThreadCount) EXPECT_EQ(c, 6u);

    // Values are clamped to the range 144 to 1 << 20. The last row needs the clamp before any
    // narrowing: the low 32 bits of 1 << 40 are all zero, so a narrowed value would end up at the
    // lower bound.
    const std::pair<std::int64_t, std::uint32_t> cache[] = {{100, 144}, {144, 144}, {145, 145}, {-5, 144},
                                                            {2592, 2592}, {std::int64_t(1) << 40, 1u << 20}};
    for (auto [value, capacity] : cache) {
        SetStampCacheOption(g, value);
        EXPECT_EQ(g.cacheSize, capacity) << value;
    }
    g.cacheSize = 2592;

    // The fields get values that differ from the expected ones, so the checks below can pass
    // through the reset alone.
    g.passThreads = {3, 4, 5, 6};
    g.FactorTimes = {1, 2, 3};
    g.compileMatrix1Companion = 0;
    g.SolveTiming.Count = 9;
    ResetSolverStatistics(g);
    for (std::uint32_t t : g.passThreads) EXPECT_EQ(t, 0u);
    for (double t : g.FactorTimes) EXPECT_EQ(t, 1e308);
    for (double t : g.SolveTimes) EXPECT_EQ(t, 1e308);
    EXPECT_EQ(g.compileMatrix1Companion, 1);
    EXPECT_EQ(g.compileMatrix2Companion, 1);
    EXPECT_EQ(g.SolveTiming.Count, 0);
}

TEST(SolverThreads, StartStopAndRestart) {
    SolverGlobals<B64>& g = Globals<B64>();
    StartSolverThreads(g);
    // Without an explicit count there is one worker record for each usable processor.
    EXPECT_EQ(g.workers.size(), UsableProcessorCount());
    // No thread and no stamp list before a pass needs them.
    for (const auto& w : g.workers) {
        EXPECT_FALSE(w->thread.joinable());
        EXPECT_TRUE(w->deferred.empty());
    }
    StartSolverThreads(g, 4);
    g.threadTimings[0].Init(1);
    TestMatrix<B64> m(Diagonal(100), 1);
    spPartitionElements(g, m.frame()); // a pass on one thread starts nothing
    for (const auto& w : g.workers) EXPECT_FALSE(w->thread.joinable());
    g.threadTimings[0].Init(3);
    spPartitionElements(g, m.frame());
    EXPECT_EQ(g.passThreadCount[0], 3u);
    // Worker 0 has no thread of its own because the calling thread runs its share, yet it does get
    // a stamp list. Worker 3 lies outside the width of three and gets neither.
    EXPECT_FALSE(g.workers[0]->thread.joinable());
    EXPECT_TRUE(g.workers[1]->thread.joinable());
    EXPECT_TRUE(g.workers[2]->thread.joinable());
    EXPECT_FALSE(g.workers[3]->thread.joinable());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(g.workers[i]->deferred.size(), g.workers[i]->deferredCapacity);
    EXPECT_TRUE(g.workers[3]->deferred.empty());
    g.threadTimings[0].Init(1);
    StartSolverThreads(g, 2); // running workers are stopped first
    EXPECT_EQ(g.workers.size(), 2u);
    StopSolverThreads(g);
    EXPECT_TRUE(g.workers.empty());
    // Stopping again with no workers left must be harmless, and so must the join below, although
    // it is asked for four threads.
    StopSolverThreads(g);
    JoinSolverThreads(4, g); // nobody to wait for
}

TEST(SolverThreads, JoinRethrowsTheHighestWorkersExceptionOnce) {
    SolverGlobals<B64>& g = Globals<B64>();
    StartSolverThreads(g, 4);
    // Report three workers done as their pass would, two of them with a caught error.
    auto finish = [&g](std::uint32_t i, const char* what) {
        SolverWorker<B64>& w = *g.workers[i];
        std::lock_guard<std::mutex> lock(w.mutex);
        w.done = 1;
        if (what) w.error = std::make_exception_ptr(std::runtime_error(what));
    };
    // Workers 1 and 2 both hold an error while worker 3 ends cleanly. The join must pick the one
    // with the higher index, worker 2, and drop the other.
    finish(1, "worker 1");
    finish(2, "worker 2");
    finish(3, nullptr);
    try {
        JoinSolverThreads(4, g);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "worker 2");
    }
    // The join takes back every done flag even when it throws; a flag left at 1 would let the next
    // join return before that worker had finished.
    for (std::uint32_t i = 1; i < 4; ++i) EXPECT_EQ(g.workers[i]->done, 0);
    // The flags have to be raised again, because the second join waits for them as the first one
    // did.
    for (std::uint32_t i = 1; i < 4; ++i) finish(i, nullptr);
    EXPECT_NO_THROW(JoinSolverThreads(4, g)); // the errors were taken
    StopSolverThreads(g);
}

TEST(SolverThreads, DroppingTheRecordsEndsTheirThreads) {
    SolverGlobals<B64>& g = Globals<B64>();
    StartSolverThreads(g, 3);
    g.workers.clear(); // without StopSolverThreads: each record joins its own thread
    EXPECT_TRUE(g.workers.empty());
}

TEST(SolverThreads, ResetClearsThePassFields) {
    SolverWorker<B64> w;
    w.index = 3;
    w.start = 2;
    w.stride = 4;
    w.deferredCount = 17;
    w.elementSliceCount = 9;
    w.done = 1;
    ResetSolverWorker(w);
    EXPECT_EQ(w.index, 0u);
    EXPECT_EQ(w.start, 0u);
    EXPECT_EQ(w.stride, 0u);
    EXPECT_EQ(w.deferredCount.load(), 0u);
    EXPECT_EQ(w.elementSliceCount, 0u);
    EXPECT_EQ(w.done, 0);
}

// After an ordering has taken records from the fill-in blocks, the sorted list
// holds every element on the column lists once, highest address first.
TYPED_TEST(ParallelClear, SortedElementsHoldEveryListElementOnceAfterFillIns) {
    using T = TypeParam;
    constexpr std::int32_t kSide = 12;
    std::vector<Entry> mesh;
    // Numbers run from 1 for (0, 0) to 11 * 12 + 11 + 1 = 144 for (11, 11), so no entry falls on
    // index 0.
    const auto node = [](std::int32_t r, std::int32_t c) { return r * kSide + c + 1; };
    for (std::int32_t r = 0; r < kSide; ++r)
        for (std::int32_t c = 0; c < kSide; ++c) {
            // A node has at most four neighbours at -1, so 4.5 keeps the matrix diagonally
            // dominant. Eliminating a node links neighbours that had no element between them,
            // which is where the fill-ins come from.
            mesh.push_back({node(r, c), node(r, c), 4.5});
            if (c + 1 < kSide) {
                mesh.push_back({node(r, c), node(r, c + 1), -1.0});
                mesh.push_back({node(r, c + 1), node(r, c), -1.0});
            }
            if (r + 1 < kSide) {
                mesh.push_back({node(r, c), node(r + 1, c), -1.0});
                mesh.push_back({node(r + 1, c), node(r, c), -1.0});
            }
        }
    TestMatrix<T> m(mesh);
    // Sorting before the ordering gives the matrix a complete list that the fill-ins then outdate,
    // so the second sort has to pick them up.
    spSortElements(*m);
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.001, 0.0), 0);
    ASSERT_GT(m->Fillins, 0);
    spSortElements(*m);
    std::vector<MatrixElement<T>*> listed;
    for (std::int32_t col = 1; col <= m->Size; ++col)
        for (MatrixElement<T>* e = m->FirstInCol[col]; e; e = e->NextInCol) listed.push_back(e);
    // std::greater gives a total order even for pointers into separate allocations, which the
    // built-in comparison does not promise.
    std::sort(listed.begin(), listed.end(), std::greater<MatrixElement<T>*>());
    ASSERT_EQ(m->SortedElementCount, static_cast<std::int32_t>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i) ASSERT_EQ(m->SortedElements[i], listed[i]) << i;
}
