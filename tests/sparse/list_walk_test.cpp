// Walks of the ordering that start part-way down a list (at its finger or where
// no walk is needed) against what the lists must hold: exchanges in the patterns a
// supply's long row and column meet, lookups in any order and after the lists
// lost elements, and the relative pivot threshold that stops at the first element
// ruling a pivot out.
#include "engine/sparse/sparse_internal.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparseListWalks = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparseListWalks, test_support::NumberTypes);

constexpr std::int32_t kStarSize = 40;

// Node 1 meets every other one (a supply); the others form a chain. Each entry's
// value names its external row and column.
std::vector<Entry> StarAndChain() {
    std::vector<Entry> entries;
    for (std::int32_t k = 1; k <= kStarSize; ++k) {
        entries.push_back({k, k, 1000.0 * k + k});
        if (k > 1) {
            entries.push_back({1, k, 1000.0 + k});
            entries.push_back({k, 1, 1000.0 * k + 1});
        }
        if (k > 1 && k < kStarSize) entries.push_back({k, k + 1, 1000.0 * k + k + 1});
    }
    return entries;
}

// Every column and row list sorted, every element on both of its lists with its
// place and, where asked, the value at each place the one of its external row and column.
template <class T>
void ExpectListsHold(const MatrixFrame<T>& m, std::size_t elements, const char* what, bool named = true) {
    std::map<std::pair<std::int32_t, std::int32_t>, const MatrixElement<T>*> byColumn;
    for (std::int32_t col = 1; col <= m.Size; ++col) {
        std::int32_t last = 0;
        for (const MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) {
            EXPECT_GT(e->Row, last) << what << ": column " << col;
            EXPECT_EQ(e->Col, col) << what;
            last = e->Row;
            double expected = 1000.0 * m.IntToExtRowMap[e->Row] + m.IntToExtColMap[col];
            if (named) {
                EXPECT_EQ(static_cast<double>(e->Real), expected) << what << " at " << e->Row << "," << col;
            }
            byColumn[{e->Row, col}] = e;
        }
    }
    EXPECT_EQ(byColumn.size(), elements) << what;
    std::size_t inRows = 0;
    for (std::int32_t row = 1; row <= m.Size; ++row) {
        std::int32_t last = 0;
        for (const MatrixElement<T>* e = m.FirstInRow[row]; e; e = e->NextInRow, ++inRows) {
            EXPECT_GT(e->Col, last) << what << ": row " << row;
            EXPECT_EQ(e->Row, row) << what;
            last = e->Col;
            const MatrixElement<T>* viaColumn = byColumn[{row, e->Col}];
            EXPECT_EQ(viaColumn, e) << what;
        }
    }
    EXPECT_EQ(inRows, elements) << what;
}

struct ExchangePattern {
    const char* name;
    std::int32_t (*partner)(std::int32_t step); // the place exchanged with `step`
    // The column exchanged with `step` where it is not the row's partner.
    std::int32_t (*columnPartner)(std::int32_t step) = nullptr;
};

const ExchangePattern kExchangePatterns[] = {
    // Far and moving down step by step, as a pivot chosen half the matrix away.
    {"far and rising", [](std::int32_t s) { return s + 18; }},
    // Cycling over the last three places, as the pivots of a chain's first ordering.
    {"last three in turn", [](std::int32_t s) { return kStarSize - (s % 3); }},
    // The neighbour: the supply's row and column move one place at every step.
    {"neighbour", [](std::int32_t s) { return s + 1; }},
    // Falling targets, which a finger cannot serve.
    {"falling", [](std::int32_t s) { return kStarSize + 1 - s; }},
    // Rows and columns to different places, as an off-diagonal pivot: the lists left
    // behind hold stale rows in some places and stale columns in others.
    {"rows far, columns near", [](std::int32_t s) { return s + 18; }, [](std::int32_t s) { return s + 1; }},
    {"rows falling, columns in turn", [](std::int32_t s) { return kStarSize + 1 - s; },
     [](std::int32_t s) { return kStarSize - (s % 3); }},
};

} // namespace

TYPED_TEST(SparseListWalks, ExchangesKeepEveryListSortedInEveryPattern) {
    using T = TypeParam;
    for (const ExchangePattern& pattern : kExchangePatterns) {
        std::vector<Entry> entries = StarAndChain();
        TestMatrix<T> m(entries);
        spcLinkRows(*m);
        BeginActiveLinks(*m, 1);
        for (std::int32_t step = 1; step <= 19; ++step) {
            std::int32_t other = pattern.partner(step);
            ExchangeRows(*m, step, other);
            ExchangeColumns(*m, step, pattern.columnPartner ? pattern.columnPartner(step) : other);
            AdvanceActiveLinks(*m, step);
        }
        EndActiveLinks(*m);
        ExpectListsHold(*m, entries.size(), pattern.name);
        // Outside an ordering (as a deletion exchanges) the walks start at the heads or fingers.
        ExchangeRows(*m, 2, kStarSize);
        ExchangeColumns(*m, kStarSize - 1, 3);
        ExpectListsHold(*m, entries.size(), pattern.name);
    }
}

TYPED_TEST(SparseListWalks, LookupsInAnyOrderFindOneElementPerPlace) {
    using T = TypeParam;
    MatrixFrame<T>* m = spCreate(Globals<T>(), 0, 0);
    std::map<std::pair<std::int32_t, std::int32_t>, typename T::Real*> seen;
    // Rising, falling and repeated rows of one long column, with other columns between.
    for (std::int32_t row : {1, 2, 5, 9, 7, 3, 9, 12, 4, 12, 1, 30, 20, 25}) {
        for (std::int32_t col : {1, row}) {
            typename T::Real* a = spGetElement(*m, row, col);
            auto [it, fresh] = seen.try_emplace({row, col}, a);
            EXPECT_EQ(it->second, a) << row << "," << col;
        }
    }
    for (auto& [place, address] : seen) EXPECT_EQ(&spFindElement(*m, place.first, place.second)->Real, address);
    EXPECT_EQ(m->Elements, static_cast<std::int32_t>(seen.size()));
    spDestroy(m);
}

TYPED_TEST(SparseListWalks, LookupsAfterFillInsAndADeletionMissNoElement) {
    using T = TypeParam;
    // A ring of six nodes fills in whichever node goes first.
    std::vector<Entry> entries;
    for (std::int32_t k = 1; k <= 6; ++k) {
        entries.push_back({k, k, 10.0});
        entries.push_back({k, k % 6 + 1, 1.0});
        entries.push_back({k % 6 + 1, k, 1.0});
    }
    TestMatrix<T> m(entries);
    ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0);
    ASSERT_GT(m->Fillins, 0);
    // Asking for every element present, fill-ins included, leaves them as the fingers.
    for (std::int32_t row = 1; row <= 6; ++row)
        for (std::int32_t col = 1; col <= 6; ++col)
            if (spFindElement(*m, row, col)) spGetElement(*m, row, col);
    spStripFills(*m);
    spDeleteRowAndCol(*m, 6, 6);
    for (std::int32_t row = 1; row <= 5; ++row) {
        for (std::int32_t col = 1; col <= 5; ++col) {
            typename T::Real* a = spGetElement(*m, row, col);
            EXPECT_EQ(&spFindElement(*m, row, col)->Real, a) << row << "," << col;
            EXPECT_EQ(spGetElement(*m, row, col), a) << row << "," << col;
        }
    }
    ExpectListsHold(*m, 25, "after the strip and the deletion", false);
}

TYPED_TEST(SparseListWalks, RelativeThresholdJudgesTheLargestOtherMagnitudeOfTheColumn) {
    using T = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Column 1 holds d on top and x, y below; row 1 holds only d, so that d is the
    // first singleton tried, and (3,3) the next. With a relative threshold of one
    // half, d is taken when |d| > max(|x|, |y|) / 2.
    struct ThresholdCase {
        double d, x, y;
        bool taken;
    } cases[] = {
        {1, 1, 1, true},     {1, 2, 0.5, false},  {1, 0.5, 2, false}, {1, 1.9, 0.5, true},
        {-1, 0.5, -1.9, true}, {1, -2, 0, false}, {1, 0.5, nan, true}, {1, nan, 0.5, true},
    };
    for (const ThresholdCase& c : cases) {
        TestMatrix<T> m({{1, 1, c.d}, {2, 1, c.x}, {3, 1, c.y}, {2, 2, 1.0}, {3, 3, 1.0}});
        spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.5, 0.0);
        EXPECT_EQ(m->IntToExtRowMap[1], c.taken ? 1 : 3) << c.d << " " << c.x << " " << c.y;
    }
}

TYPED_TEST(SparseListWalks, EliminationIntoALongColumnFindsAndFillsOnePlaceEach) {
    using T = TypeParam;
    using Real = typename T::Real;
    // Node 1 is a supply meeting every stage node 1 + k; each stage node meets a
    // node numbered after all stages, and those late nodes form a chain. The stage
    // nodes go first, and each fills the supply's long row and column at a late
    // node's place; the ordering after that meets the fill-ins already there.
    constexpr std::int32_t kStages = 40;
    std::vector<Entry> entries{{1, 1, kStages + 1.0}};
    for (std::int32_t k = 1; k <= kStages; ++k) {
        const std::int32_t x = 1 + k, p = 1 + kStages + k;
        entries.insert(entries.end(), {{x, x, 3.0}, {x, 1, -1.0}, {1, x, -1.0}, {x, p, -1.0}, {p, x, -1.0}, {p, p, 4.0}});
        if (k < kStages) entries.insert(entries.end(), {{p, p + 1, -1.0}, {p + 1, p, -1.0}});
    }
    const std::int32_t n = 1 + 2 * kStages;
    std::vector<double> rowSums(n + 1, 0.0);
    for (const Entry& e : entries) rowSums[e.row] += e.value;

    TestMatrix<T> m(entries);
    SolverGlobals<T>& g = GlobalsWithMethods<T>(0, 0);
    std::int32_t firstFillins = 0;
    for (const char* pass : {"first ordering", "ordering over the fill-ins"}) {
        m.Stamp();
        m->NeedsOrdering = 1;
        ASSERT_EQ(spOrderAndFactor<T>(m.frame(), nullptr, 1, 0.0, 0.0), 0) << pass;
        if (!firstFillins) firstFillins = m->Fillins;
        EXPECT_GE(m->Fillins, 2 * kStages) << pass;
        EXPECT_EQ(m->Fillins, firstFillins) << pass;
        ExpectListsHold(*m, entries.size() + static_cast<std::size_t>(m->Fillins), pass, false);
        // Every row sums to the right-hand side of x = 1.
        std::vector<Real> x(n + 1, 0);
        for (std::int32_t i = 1; i <= n; ++i) x[i] = static_cast<Real>(rowSums[i]);
        spSolve(g, m.frame(), x.data());
        for (std::int32_t i = 1; i <= n; ++i) EXPECT_NEAR(static_cast<double>(x[i]), 1.0, 1e-12) << pass << " " << i;
    }
}
