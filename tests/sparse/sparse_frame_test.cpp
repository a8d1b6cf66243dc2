// Frame creation, element pools, translation of external numbers and the building
// operations of the matrix.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include "engine/core/tarvex_error.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparseFrame = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparseFrame, test_support::NumberTypes);

// A ring of five nodes: it fills in whichever node is eliminated first.
std::vector<Entry> FiveNodeRing() {
    // For i = 5 the neighbour i % 5 + 1 is 1, which closes the ring. Every row gets a diagonal of
    // 3 and two couplings of -1, so there are 5 + 10 = 15 entries and each row sums to 3 - 1 - 1 =
    // 1.
    std::vector<Entry> ring;
    for (std::int32_t i = 1; i <= 5; ++i) {
        ring.push_back({i, i, 3.0});
        ring.push_back({i, i % 5 + 1, -1.0});
        ring.push_back({i % 5 + 1, i, -1.0});
    }
    return ring;
}

} // namespace

TYPED_TEST(SparseFrame, StartSizesOfANewFrame) {
    using T = TypeParam;
    OwnedMatrix<T> m(spCreate(Globals<T>(), 0, 1));
    EXPECT_EQ(m->Size, 0);
    EXPECT_EQ(m->AllocatedSize, 128);
    EXPECT_EQ(m->AllocatedExtSize, 128);
    EXPECT_EQ(m->ElementsRemaining, 16384);
    EXPECT_EQ(m->FillinsRemaining, 8192);
    EXPECT_EQ(m->FirstFillinListNode->NumberOfFillinsInList, 8192);
    EXPECT_EQ(m->Complex, 1);
    EXPECT_EQ(m->PreviousMatrixWasComplex, 1);
    EXPECT_EQ(m->NeedsOrdering, 1);
    EXPECT_EQ(m->RelThreshold, static_cast<typename T::Real>(0.001));
    // The arrays are indexed from 1, so a capacity of 128 takes 129 slots.
    EXPECT_EQ(m->Diag.size(), 129u);
    // The internal-to-external map starts as the identity, unlike the opposite maps, which start
    // at -1 for "no internal number yet".
    EXPECT_EQ(m->IntToExtRowMap[77], 77);
    m.reset();

    m.reset(spCreate(Globals<T>(), 200, 0));
    // A requested size above the minimum of 128 is taken as it is.
    EXPECT_EQ(m->AllocatedSize, 200);
    EXPECT_EQ(m->Size, 200);
    ASSERT_EQ(m->ExtToIntRowMap.size(), 201u);
    ASSERT_EQ(m->ExtToIntColMap.size(), 201u);
    // Slot 0 is ground and maps to itself; the -1 filling begins at slot 1.
    EXPECT_EQ(m->ExtToIntRowMap[0], 0);
    EXPECT_EQ(m->ExtToIntColMap[0], 0);
    for (std::size_t i = 1; i <= 200; ++i) {
        EXPECT_EQ(m->ExtToIntRowMap[i], -1);
        EXPECT_EQ(m->ExtToIntColMap[i], -1);
    }
    m.reset();
}

TYPED_TEST(SparseFrame, NegativeSizeIsAnInternalError) {
    using T = TypeParam;
    // The exception is caught by hand because the test checks its message text, not just its type.
    try {
        spCreate(Globals<T>(), -1, 0);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const TarvexError& e) {
        EXPECT_NE(e.message().find(L"--- Internal Error 145 ---"), std::wstring::npos);
    }
}

TYPED_TEST(SparseFrame, PoolsGrowByBlocksOfAThousandAndTwentyFour) {
    using T = TypeParam;
    OwnedMatrix<T> m(spCreate(Globals<T>(), 0, 0));
    MatrixElement<T>* first = GetElementRecord(*m);
    // Together with the call above, this draws all 16384 records of the first block, so the next
    // request has to allocate.
    for (int i = 1; i < 16384; ++i) GetElementRecord(*m);
    EXPECT_EQ(m->ElementsRemaining, 0);
    MatrixElement<T>* next = GetElementRecord(*m);
    // The new block holds 1024 records and one has just been handed out.
    EXPECT_EQ(m->ElementsRemaining, 1023);
    EXPECT_EQ(m->AllocationList.size(), 3u);
    EXPECT_NE(next, first + 16384); // a new block
    for (int i = 0; i < 8192; ++i) GetFillinRecord(*m);
    EXPECT_EQ(m->FillinsRemaining, 0);
    MatrixElement<T>* fill = GetFillinRecord(*m); // a second fill-in block, as large as the first
    // Fill-ins have their own pool: adding a block to it leaves the 1023 spare element records
    // untouched.
    EXPECT_EQ(m->ElementsRemaining, 1023);
    ASSERT_EQ(m->FillinNodes.size(), 2u);
    EXPECT_EQ(m->LastFillinListNode, m->FillinNodes[1]);
    EXPECT_EQ(m->FirstFillinListNode->Next, m->FillinNodes[1]);
    // The record handed out is the first of the new block, hence 8192 - 1 = 8191 remaining below.
    EXPECT_EQ(fill, m->FillinNodes[1]->FillinList);
    EXPECT_EQ(m->FillinNodes[1]->NumberOfFillinsInList, 8192);
    EXPECT_EQ(m->FillinsRemaining, 8191);
    m.reset();
}

TYPED_TEST(SparseFrame, TranslationHandsOutInternalNumbersInBothMaps) {
    using T = TypeParam;
    OwnedMatrix<T> m(spCreate(Globals<T>(), 0, 0));
    // The row number is translated before the column number, so external 5 becomes internal 1 and
    // external 3 becomes 2. Each number enters the row and the column map at once, although only
    // one of them was asked for.
    typename T::Real* a = spGetElement(*m, 5, 3);
    EXPECT_EQ(m->ExtToIntRowMap[5], 1);
    EXPECT_EQ(m->ExtToIntColMap[5], 1);
    EXPECT_EQ(m->ExtToIntRowMap[3], 2);
    EXPECT_EQ(m->ExtToIntColMap[3], 2);
    EXPECT_EQ(m->IntToExtRowMap[1], 5);
    EXPECT_EQ(m->IntToExtColMap[2], 3);
    EXPECT_EQ(m->CurrentSize, 2);
    EXPECT_EQ(m->Size, 2);
    // A second request for the same position returns the same address and leaves the element count
    // at 1.
    EXPECT_EQ(spGetElement(*m, 5, 3), a);
    EXPECT_EQ(m->Elements, 1);

    // Ground gives the trash element and creates nothing.
    EXPECT_EQ(spGetElement(*m, 0, 7), &m->TrashCan.Real);
    EXPECT_EQ(spGetElement(*m, 4, 0), &m->TrashCan.Real);
    EXPECT_EQ(m->Elements, 1);
    // The partners of ground, 7 and 4, were not given internal numbers either.
    EXPECT_EQ(m->CurrentSize, 2);
    m.reset();
}

TYPED_TEST(SparseFrame, MapsAndArraysGrowGeometrically) {
    using T = TypeParam;
    OwnedMatrix<T> m(spCreate(Globals<T>(), 0, 0));
    spGetElement(*m, 300, 300);
    // The new capacity is the larger of the number asked for and twice the old capacity: here
    // max(300, 2 * 128) = 300, in the next case max(300, 2 * 200) = 400.
    EXPECT_EQ(m->AllocatedExtSize, 300);
    ASSERT_EQ(m->ExtToIntRowMap.size(), 301u);
    // Only the added slots are checked, and 300 is left out because it has just received an
    // internal number.
    for (std::size_t i = 129; i < 300; ++i) EXPECT_EQ(m->ExtToIntRowMap[i], -1);
    m.reset();

    m.reset(spCreate(Globals<T>(), 200, 0));
    spGetElement(*m, 300, 300);
    EXPECT_EQ(m->AllocatedExtSize, 400);
    EXPECT_EQ(m->ExtToIntColMap.size(), 401u);
    m.reset();

    m.reset(spCreate(Globals<T>(), 0, 0));
    for (std::int32_t i = 1; i <= 128; ++i) spGetElement(*m, i, i);
    // Set by hand so that the growth on the next line can be seen to clear it: work vectors made
    // for 128 equations no longer fit.
    m->InternalVectorsAllocated = 1;
    spGetElement(*m, 129, 129);
    EXPECT_EQ(m->AllocatedSize, 256);
    EXPECT_EQ(m->Size, 129);
    EXPECT_EQ(m->InternalVectorsAllocated, 0);
    // The added part of the internal-to-external map is the identity again, as in a new frame.
    EXPECT_EQ(m->IntToExtRowMap[200], 200);
    m.reset();
}

TYPED_TEST(SparseFrame, FindElementNeverCreatesAndRefusesUnmappedNumbers) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 2.0}, {1, 2, -1.0}, {2, 1, -1.0}, {3, 3, 1.0}});
    EXPECT_EQ(&spFindElement(*m, 1, 2)->Real, spGetElement(*m, 1, 2));
    EXPECT_EQ(spFindElement(*m, 2, 2), nullptr);
    EXPECT_EQ(spFindElement(*m, 0, 1), nullptr);
    EXPECT_EQ(spFindElement(*m, 9, 9), nullptr);     // never seen: the maps hold -1
    EXPECT_EQ(spFindElement(*m, 5000, 1), nullptr);  // beyond the maps
    EXPECT_EQ(spFindElement(*m, -1, 1), nullptr);
    // Taken before the deletion and compared after it: deleting a row and column does not lower
    // Elements, and the lookup that follows adds nothing.
    std::int32_t elements = m->Elements;
    spDeleteRowAndCol(*m, 3, 3);
    EXPECT_EQ(spFindElement(*m, 3, 3), nullptr); // deleted
    EXPECT_EQ(m->Elements, elements);
}

TYPED_TEST(SparseFrame, AddToDiagonalTouchesOnlyExistingDiagonals) {
    using T = TypeParam;
    TestMatrix<T> m({{1, 1, 2.0}, {1, 2, -1.0}, {2, 1, -1.0}, {3, 3, 1.0}});
    std::int32_t elements = m->Elements;
    spAddToDiagonal(*m, 0);
    EXPECT_EQ(spFindElement(*m, 1, 1)->Real, 2);
    spAddToDiagonal(*m, 1e-12);
    // The expected sum is formed in Real, so it rounds as the matrix's own addition does and can
    // be compared exactly in every number type.
    EXPECT_EQ(spFindElement(*m, 1, 1)->Real, typename T::Real(2) + typename T::Real(1e-12));
    EXPECT_EQ(spFindElement(*m, 3, 3)->Real, typename T::Real(1) + typename T::Real(1e-12));
    EXPECT_EQ(spFindElement(*m, 1, 2)->Real, -1);
    EXPECT_EQ(spFindElement(*m, 2, 2), nullptr);
    EXPECT_EQ(m->Elements, elements);
}

TYPED_TEST(SparseFrame, StripFillsRemovesFillInsAndAsksForAnOrdering) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    // A purely diagonal matrix cannot fill in, so stripping it must leave the finished ordering
    // valid.
    TestMatrix<T> plain({{1, 1, 2.0}, {2, 2, 3.0}});
    ASSERT_EQ(spFactor(g, plain.frame()), 0);
    spStripFills(*plain);
    EXPECT_EQ(plain->NeedsOrdering, 0); // no fill-ins: nothing changes

    const std::vector<Entry> ring = FiveNodeRing();
    TestMatrix<T> m(ring);
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    std::int32_t fillins = m->Fillins;
    std::int32_t elements = m->Elements;
    ASSERT_GT(fillins, 0);
    // Elements counts fill-ins as well as the 15 entries of the ring.
    EXPECT_EQ(elements, 15 + fillins);
    spStripFills(*m);
    EXPECT_EQ(m->NeedsOrdering, 1);
    EXPECT_EQ(m->Fillins, 0);
    EXPECT_EQ(m->Elements, 15);
    // Each element hangs in a column list and in a row list. Counting both shows a fill-in that
    // was unlinked from one of them only.
    std::int32_t inColumns = 0, inRows = 0;
    for (std::int32_t i = 1; i <= m->Size; ++i) {
        for (MatrixElement<T>* e = m->FirstInCol[i]; e; e = e->NextInCol) ++inColumns;
        for (MatrixElement<T>* e = m->FirstInRow[i]; e; e = e->NextInRow) ++inRows;
    }
    EXPECT_EQ(inColumns, 15);
    EXPECT_EQ(inRows, 15);
    // Ordered again from the stripped structure, it solves the ring: x = 1 for b = 1.
    m.Stamp();
    // The vector holds the right-hand side on entry and the solution on return, indexed from 1.
    // Each row of the ring sums to 1, so all ones solve it.
    std::vector<typename T::Real> x(6, 1);
    ASSERT_EQ(spFactor(g, m.frame()), 0);
    spSolve(g, m.frame(), x.data());
    for (std::int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(static_cast<double>(x[i]), 1.0, 1e-14);
}

TYPED_TEST(SparseFrame, SingularLocationIsZeroUnlessTheLastOperationFailed) {
    using T = TypeParam;
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    TestMatrix<T> ok({{1, 1, 2.0}, {2, 2, 3.0}});
    ASSERT_EQ(spFactor(g, ok.frame()), 0);
    // Starting from -1 shows that the zeros below were written by the call.
    std::int32_t row = -1, col = -1;
    spSingularLocation(*ok, &row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);

    // External column 7 holds nothing but an explicit zero.
    TestMatrix<T> bad({{4, 4, 1.0}, {7, 4, 1.0}, {4, 7, 0.0}, {7, 7, 0.0}, {9, 9, 1.0}});
    // Whichever row supplies the pivot of column 4, the other keeps 0 in column 7, so no pivot is
    // left for it.
    EXPECT_EQ(spFactor(g, bad.frame()), 8);
    spSingularLocation(*bad, &row, &col);
    EXPECT_NE(row, 0);
    EXPECT_NE(col, 0);
}

// A table made from the row lists stands while the frame's count of list changes
// stands: whatever changes the lists (their linking, an ordering and its fill-ins,
// a new element, stripped fill-ins, a deleted row, growth) moves the count, and a
// refactorisation in the standing order does not.
TYPED_TEST(SparseFrame, EveryChangeOfTheRowListsIsCounted) {
    using T = TypeParam;
    // The element's address is compared along with its position, so a record replaced at the same
    // place also counts as a change.
    struct Link {
        std::int32_t row, col;
        const void* element;
        bool operator==(const Link&) const = default;
    };
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    const std::vector<Entry> ring = FiveNodeRing();
    TestMatrix<T> m(ring);
    auto lists = [&m] {
        std::vector<Link> links;
        // Unlinked rows read as an empty list, so linking them during the first ordering shows up
        // as a change.
        if (!m->RowsLinked) return links;
        for (std::int32_t r = 1; r <= m->Size; ++r)
            for (const MatrixElement<T>* e = m->FirstInRow[r]; e; e = e->NextInRow) links.push_back({r, e->Col, e});
        return links;
    };
    struct Step {
        const char* name;
        std::function<void()> run;
        bool listsChange;
    };
    // The steps share one matrix and run in this order, each on the state the previous one left;
    // the refactorisation, for example, needs the ordering made before it.
    const std::vector<Step> steps{
        {"first ordering", [&] { ASSERT_EQ(spFactor(g, m.frame()), 0); }, true},
        {"refactorisation in order",
         [&] {
             m.Stamp();
             ASSERT_EQ(spFactor(g, m.frame()), 0);
         },
         false},
        {"new element",
         [&] {
             m.Stamp();
             // The ring gives row 1 only columns 1, 2 and 5.
             spGetElement(*m, 1, 3);
         },
         true},
        {"ordering with the new element", [&] { ASSERT_EQ(spFactor(g, m.frame()), 0); }, true},
        {"stripped fill-ins", [&] { spStripFills(*m); }, true},
        {"deleted row and column", [&] { spDeleteRowAndCol(*m, 2, 2); }, true},
        {"growth", [&] { spGetElement(*m, 7, 7); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::vector<Link> before = lists();
        const std::uint64_t count = m->RowListChanges;
        step.run();
        // Both checks use the same expectation, so a change that goes uncounted fails, and so does
        // a count that moves without a change.
        EXPECT_EQ(lists() != before, step.listsChange);
        EXPECT_EQ(m->RowListChanges != count, step.listsChange);
    }
}

// Equations that appear after the first ordering (a row and column never asked for
// before) are ordered with work arrays of the grown size, whether or not the
// growth passed the allocated capacity.
TYPED_TEST(SparseFrame, EquationsAddedAfterAnOrderingAreOrderedAndSolved) {
    using T = TypeParam;
    using Real = typename T::Real;
    for (auto [f, s] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}) {
        SCOPED_TRACE(testing::Message() << "methods " << f << "/" << s);
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
        TestMatrix<T> m({{1, 1, 2.0}, {2, 2, 3.0}});
        ASSERT_EQ(spFactor(g, m.frame()), 0);
        // The same matrix grows twice: 40 equations stay within the initial capacity of 128, 300
        // exceed it.
        for (std::int32_t last : {40, 300}) {
            // Row k: k x(k) + x(k - 1) = k + 1, so that x = 1 solves rows 3 .. last.
            m.Stamp();
            // The second round adds to rows 3 .. 40 again, so these sums rely on Stamp having
            // cleared the values of the first round.
            for (std::int32_t k = 3; k <= last; ++k) {
                *spGetElement(*m, k, k) += Real(k);
                *spGetElement(*m, k, k - 1) += Real(1);
            }
            ASSERT_EQ(m->NeedsOrdering, 1);
            ASSERT_EQ(spFactor(g, m.frame()), 0);
            // Indexing from 1 needs at least Size + 1 slots.
            ASSERT_GT(m->Intermediate.size(), static_cast<std::size_t>(m->Size));
            std::vector<Real> x(static_cast<std::size_t>(last) + 1);
            // Rows 1 and 2 are the diagonal entries 2 and 3 alone, so these right-hand sides also
            // give x = 1.
            x[1] = 2;
            x[2] = 3;
            for (std::int32_t k = 3; k <= last; ++k) x[static_cast<std::size_t>(k)] = Real(k + 1);
            spSolve(g, m.frame(), x.data());
            for (std::int32_t k = 1; k <= last; ++k)
                EXPECT_NEAR(static_cast<double>(x[static_cast<std::size_t>(k)]), 1.0, 1e-15) << "x" << k;
        }
    }
}
