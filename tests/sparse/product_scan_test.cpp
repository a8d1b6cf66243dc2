// The downward scans of the pivot searches pass over whole blocks of Markowitz
// products by a lower bound per block. Pinned here against a plain scan of every
// product, at every step of orderings whose products tie and vary, rise by fill-ins
// and move by exchanges, with the scanned ranges ending inside blocks.
#include "engine/sparse/sparse_internal.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparseProductScans = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparseProductScans, test_support::NumberTypes);

// A grid of conductances with a supply node meeting every fifth grid node, and two
// source branches (rows without a diagonal) at the end: many equal products.
std::vector<Entry> MeshWithSupply() {
    constexpr std::int32_t kRows = 24, kCols = 27, kNodes = kRows * kCols;
    constexpr std::int32_t supply = kNodes + 1, branchA = kNodes + 2, branchB = kNodes + 3;
    std::vector<Entry> entries;
    auto couple = [&](std::int32_t a, std::int32_t b, double g) {
        entries.insert(entries.end(), {{a, a, g}, {b, b, g}, {a, b, -g}, {b, a, -g}});
    };
    for (std::int32_t r = 0; r < kRows; ++r) {
        for (std::int32_t c = 0; c < kCols; ++c) {
            const std::int32_t n = 1 + r * kCols + c;
            if (c + 1 < kCols) couple(n, n + 1, 1.0 + 0.01 * n);
            if (r + 1 < kRows) couple(n, n + kCols, 2.0);
            if (n % 5 == 0) couple(n, supply, 0.5);
        }
    }
    entries.insert(entries.end(),
                   {{1, branchA, 1.0}, {branchA, 1, 1.0}, {supply, branchB, 1.0}, {branchB, supply, 1.0}});
    return entries;
}

// Random couplings of 200 nodes (a fixed generator), some one-sided and every
// seventeenth node without its own diagonal: varied products.
std::vector<Entry> RandomCouplings() {
    constexpr std::int32_t kNodes = 200;
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((state >> 8) % n);
    };
    std::vector<Entry> entries;
    for (std::int32_t n = 1; n <= kNodes; ++n) {
        if (n % 17 != 0)
            entries.push_back({n, n, 8.0 + n % 3});
        else
            entries.insert(entries.end(), {{n, n + 1, 2.0}, {n + 1, n, 2.0}}); // keeps the matrix regular
    }
    for (std::int32_t k = 0; k < 320; ++k) {
        const std::int32_t a = 1 + next(kNodes), b = 1 + next(kNodes);
        if (a == b) continue;
        entries.push_back({a, b, -1.0 - 0.001 * k});
        if (k % 4 != 0) entries.push_back({b, a, -1.0});
    }
    return entries;
}

// Stages of three nodes coupled densely, each driving the next and fed by one
// supply, as an amplifier chain.
std::vector<Entry> StageChain() {
    constexpr std::int32_t kStages = 45, supply = 3 * kStages + 1;
    std::vector<Entry> entries{{supply, supply, 1.0}};
    for (std::int32_t s = 0; s < kStages; ++s) {
        const std::int32_t b = 1 + 3 * s, c = b + 1, e = b + 2;
        for (std::int32_t i : {b, c, e})
            for (std::int32_t j : {b, c, e}) entries.push_back({i, j, i == j ? 5.0 : -1.0 - 0.1 * (i - j)});
        entries.insert(entries.end(), {{c, supply, -0.3}, {supply, c, -0.3}});
        if (s + 1 < kStages) entries.insert(entries.end(), {{c, c + 2, -0.5}, {c + 2, c, 0.7}});
    }
    return entries;
}

// A dense core whose rows meet the columns of leaves that are singletons: each
// leaf taken lowers the products of a few core rows, through the rows alone, below
// all the others of their blocks.
std::vector<Entry> CoreFedByLeaves() {
    constexpr std::int32_t kLeaves = 60, kCore = 72;
    std::vector<Entry> entries;
    for (std::int32_t leaf = 1; leaf <= kLeaves; ++leaf) {
        entries.push_back({leaf, leaf, 1.0});
        for (std::int32_t k = 0; k < 4; ++k) entries.push_back({kLeaves + 1 + (leaf * 7 + k * 13) % kCore, leaf, 0.5});
    }
    for (std::int32_t i = kLeaves + 1; i <= kLeaves + kCore; ++i)
        for (std::int32_t j = kLeaves + 1; j <= kLeaves + kCore; ++j)
            entries.push_back({i, j, i == j ? 100.0 : 1.0 / (1 + i + 2 * j)});
    return entries;
}

struct ProductScanCase {
    const char* name;
    ProductTest test;
    std::int32_t bound; // the first bound
    bool followHits;    // the bound becomes each hit's product when that is lower, as a search's minimum
    bool belowStep;     // the range reaches step - 1 or stops at step
};

const ProductScanCase kScanCases[] = {
    {"zero", ProductTest::Zero, 0, false, true},
    {"below the least so far", ProductTest::Below, kLargestProduct, true, true},
    {"below 2", ProductTest::Below, 2, false, true},
    {"below 7", ProductTest::Below, 7, false, true},
    {"at most the least so far", ProductTest::AtMost, kLargestProduct, true, false},
    {"at most 4", ProductTest::AtMost, 4, false, false},
    {"at most 0", ProductTest::AtMost, 0, false, false},
};

bool PlainPasses(ProductTest test, std::int32_t p, std::int32_t bound) {
    return test == ProductTest::Zero ? p == 0 : test == ProductTest::Below ? p < bound : p <= bound;
}

template <class T>
std::int32_t Scan(MatrixFrame<T>& f, ProductTest test, std::int32_t j, std::int32_t low, std::int32_t bound) {
    switch (test) {
    case ProductTest::Zero: return ScanProductBlocksDown<ProductTest::Zero>(f, j, low, bound);
    case ProductTest::Below: return ScanProductBlocksDown<ProductTest::Below>(f, j, low, bound);
    default: return ScanProductBlocksDown<ProductTest::AtMost>(f, j, low, bound);
    }
}

// Every scan of the table from the top down to its range's end, hit after hit,
// against a plain scan of the same products (the sentinels as the last search left
// them); the first difference is reported.
template <class T> std::string ScansDifferFromPlain(MatrixFrame<T>& f, std::int32_t step) {
    const std::int32_t* prod = f.MarkowitzProd.data();
    for (const ProductScanCase& c : kScanCases) {
        const std::int32_t low = c.belowStep ? step - 2 : step;
        std::int32_t bound = c.bound;
        for (std::int32_t j = f.Size + 1; j > low; --j) {
            std::int32_t plain = j;
            while (plain > low && !PlainPasses(c.test, prod[plain], bound)) --plain;
            const std::int32_t found = Scan(f, c.test, j, low, bound);
            if (found != plain) {
                std::ostringstream out;
                out << c.name << ": from " << j << " down to " << low << " with bound " << bound << " found "
                    << found << ", a plain scan " << plain;
                return out.str();
            }
            j = found;
            if (c.followHits && j > low && prod[j] < bound) bound = prod[j];
        }
    }
    return {};
}

// Where a block's bound is above a product that a scan from this step can read.
template <class T> std::string BoundAboveAProduct(const MatrixFrame<T>& f, std::int32_t step) {
    for (std::int32_t i = step - 1; i <= f.Size + 1; ++i) {
        const std::int32_t bound = f.ProductBlockLow[static_cast<std::size_t>(i) >> kProductBlockShift];
        if (bound > f.MarkowitzProd[i]) {
            std::ostringstream out;
            out << "bound " << bound << " above product " << f.MarkowitzProd[i] << " at " << i;
            return out.str();
        }
    }
    return {};
}

} // namespace

TYPED_TEST(SparseProductScans, BlockScansFindWhatAPlainScanFindsAtEveryStep) {
    using T = TypeParam;
    struct Matrix {
        const char* name;
        std::vector<Entry> (*entries)();
        bool fills; // whether its ordering creates fill-ins
    } matrices[] = {{"mesh with a supply", MeshWithSupply, true},
                    {"random couplings", RandomCouplings, true},
                    {"stage chain", StageChain, true},
                    {"core fed by leaves", CoreFedByLeaves, false}};
    for (const Matrix& matrix : matrices) {
        SCOPED_TRACE(matrix.name);
        TestMatrix<T> m(matrix.entries());
        MatrixFrame<T>& f = *m;
        ASSERT_GT(f.Size + 2, 2 * kProductBlock); // several blocks, the last one cut short
        spcLinkRows(f);
        CreateInternalVectors(f);
        f.RelThreshold = static_cast<typename T::Real>(1e-3);
        f.AbsThreshold = 0;
        // The ordering of spOrderAndFactor, step by step, checked between its parts.
        BeginActiveLinks(f, 1);
        CountMarkowitz(f, static_cast<const typename T::Real*>(nullptr), 1);
        MarkowitzProducts(f, 1);
        f.MaxRowCountInLowerTri = -1;
        for (std::int32_t step = 1; step <= f.Size; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            ASSERT_EQ(BoundAboveAProduct(f, step), "") << "before the search";
            ASSERT_EQ(ScansDifferFromPlain(f, step), "");
            MatrixElement<T>* pivot = SearchForPivot(f, step, 1);
            ASSERT_NE(pivot, nullptr);
            ASSERT_EQ(BoundAboveAProduct(f, step), "") << "after the search";
            ExchangeRowsAndCols(f, pivot, step);
            ASSERT_EQ(BoundAboveAProduct(f, step), "") << "after the exchange";
            EliminateReal(f, pivot);
            ASSERT_EQ(f.Error, 0);
            UpdateMarkowitzNumbers(f, pivot);
            AdvanceActiveLinks(f, step);
        }
        EndActiveLinks(f);
        EXPECT_EQ(f.Fillins > 0, matrix.fills);
    }
}

TYPED_TEST(SparseProductScans, ExchangesLowerTheBoundsOfTheBlocksTheyWrite) {
    using T = TypeParam;
    // Node 1 is short and meets nodes 100 and 130 of a dense core (64..135) that
    // fills block 1 and starts block 2; the nodes between stand alone. Each pivot
    // brings node 1's short row or column (or its product) into the core's blocks.
    constexpr std::int32_t kFirstCore = 64, kLastCore = 135;
    std::vector<Entry> entries;
    for (std::int32_t k = 1; k <= kLastCore; ++k) entries.push_back({k, k, 10.0});
    for (std::int32_t k : {100, 130}) entries.insert(entries.end(), {{1, k, 1.0}, {k, 1, 1.0}});
    for (std::int32_t i = kFirstCore; i <= kLastCore; ++i)
        for (std::int32_t j = kFirstCore; j <= kLastCore; ++j)
            if (i != j) entries.push_back({i, j, 0.01});
    const struct {
        std::int32_t row, col;
    } pivots[] = {{100, 100}, {100, 1}, {1, 100}, {100, 130}, {130, 100}};
    for (const auto& p : pivots) {
        SCOPED_TRACE(testing::Message() << "pivot " << p.row << "," << p.col);
        TestMatrix<T> m(entries);
        MatrixFrame<T>& f = *m;
        spcLinkRows(f);
        CreateInternalVectors(f);
        BeginActiveLinks(f, 1);
        CountMarkowitz(f, static_cast<const typename T::Real*>(nullptr), 1);
        f.MarkowitzProd[f.Size + 1] = kLargestProduct; // no low sentinel in block 2
        MarkowitzProducts(f, 1);
        ASSERT_GT(f.ProductBlockLow[1], 1000);
        ASSERT_GT(f.ProductBlockLow[2], 1000);
        MatrixElement<T>* pivot = spFindElement(f, p.row, p.col);
        ASSERT_NE(pivot, nullptr);
        ExchangeRowsAndCols(f, pivot, 1);
        EXPECT_EQ(BoundAboveAProduct(f, 2), "");
        EndActiveLinks(f);
    }
}

TYPED_TEST(SparseProductScans, BoundsHoldTheLeastProductWhereverItSits) {
    using T = TypeParam;
    // One low product among nines at each position of six blocks, the last one cut
    // short at Size + 1; a zero is also sought above a sentinel of -1 at the start of
    // its block, the least product there.
    constexpr std::int32_t kSize = 330;
    const struct {
        const char* name;
        std::int32_t product;
        bool sentinel;
    } kinds[] = {{"a zero", 0, false}, {"a two", 2, false}, {"a zero above a sentinel", 0, true}};
    std::vector<Entry> entries;
    for (std::int32_t k = 1; k <= kSize; ++k) entries.push_back({k, k, 1.0});
    TestMatrix<T> m(entries);
    MatrixFrame<T>& f = *m;
    spcLinkRows(f);
    CreateInternalVectors(f);
    for (const auto& kind : kinds) {
        for (std::int32_t p = 1; p <= kSize; ++p) {
            SCOPED_TRACE(testing::Message() << kind.name << " at " << p);
            const std::int32_t first = p & ~(kProductBlock - 1);
            if (kind.sentinel && p == first) continue;
            for (std::int32_t i = 1; i <= kSize; ++i) f.MarkowitzRow[i] = f.MarkowitzCol[i] = 3;
            f.MarkowitzRow[p] = kind.product / 2;
            f.MarkowitzCol[p] = 2;
            f.MarkowitzProd[0] = f.MarkowitzProd[kSize + 1] = 9;
            MarkowitzProducts(f, 1);
            const std::int32_t low = kind.sentinel ? first - 1 : 0;
            if (kind.sentinel) SetProduct(f, first, -1);
            ASSERT_EQ(BoundAboveAProduct(f, 1), "");
            ASSERT_EQ(kind.product == 0 ? ScanProductBlocksDown<ProductTest::Zero>(f, kSize + 1, low, 0)
                                        : ScanProductBlocksDown<ProductTest::Below>(f, kSize + 1, low, 3),
                      p);
        }
    }
}
