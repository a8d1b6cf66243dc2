// The ordering on arrays of the active submatrix against the ordering on the element
// lists: on a table of matrices that reach every pivot rule (singletons, the quick
// and careful diagonal searches, the whole-matrix search, the thresholds, ties),
// real and complex, from the first step and from a later one, through a singular
// column and a NaN, both forms must leave the same frame: the pivots (permutations),
// every count, every list in its order with the same element records (fill-ins
// included, past the first fill-in block) and the factors' values bit for bit.
#include "engine/sparse/sparse_internal.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using SparseOrderingForms = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(SparseOrderingForms, test_support::NumberTypes);

void Couple(std::vector<Entry>& e, std::int32_t a, std::int32_t b, double g, double gi = 0) {
    if (a) e.push_back({a, a, g, gi});
    if (b) e.push_back({b, b, g, gi});
    if (a && b) e.insert(e.end(), {{a, b, -g, -gi}, {b, a, -g, -gi}});
}

// Square mesh, `sources` voltage sources (branch rows without a diagonal) from
// spread nodes, to ground or to another node.
std::vector<Entry> Mesh(std::int32_t side, std::int32_t sources, double gi = 0, double spread = 0.001) {
    std::vector<Entry> e;
    const std::int32_t nodes = side * side;
    for (std::int32_t n = 1; n <= nodes; ++n) {
        Couple(e, n, 0, 1e-3, gi);
        if (n % side) Couple(e, n, n + 1, 1.0 + spread * (n % 7), gi);
        if (n + side <= nodes) Couple(e, n, n + side, 1.0, gi);
    }
    for (std::int32_t s = 0; s < sources; ++s) {
        const std::int32_t a = 1 + (s * 7919) % nodes, b = s % 2 ? 0 : 1 + (s * 104729 + 17) % nodes;
        const std::int32_t k = nodes + 1 + s;
        for (auto [n, v] : {std::pair{a, 1.0}, std::pair{b == a ? 0 : b, -1.0}})
            if (n) e.insert(e.end(), {{n, k, v}, {k, n, v}});
    }
    return e;
}

std::vector<Entry> Ladder(std::int32_t n) {
    std::vector<Entry> e;
    for (std::int32_t k = 1; k <= n; ++k) Couple(e, k, k < n ? k + 1 : 0, k % 3 ? 1.0 : 0.5);
    e.insert(e.end(), {{1, n + 1, 1.0}, {n + 1, 1, 1.0}});
    return e;
}

// Random couplings with missing diagonals, one-sided entries and values over many
// decades, so that pivots come off the diagonal and the thresholds reject some.
std::vector<Entry> RandomPattern(std::uint32_t seed, std::int32_t n, bool complex, double smallDiagonal) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<std::int32_t> pick(1, n), decade(-4, 3);
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<double, double>> a;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i % 5 != 0) a[{i, i}] = {(i % 4 ? 3.0 : smallDiagonal) + value(rng), complex ? value(rng) : 0.0};
        for (int k = 0; k < 3; ++k) {
            const std::int32_t j = pick(rng);
            a[{i, j}] = {value(rng) * std::pow(10.0, decade(rng)), complex ? value(rng) : 0.0};
            if (k == 0) a[{j, i}] = {value(rng), 0.0};
        }
    }
    std::vector<Entry> e;
    for (const auto& [key, v] : a) e.push_back({key.first, key.second, v.first, v.second});
    std::shuffle(e.begin(), e.end(), rng);
    return e;
}

// Upper triangular with a dense last row and column: singletons at every step.
std::vector<Entry> Arrow(std::int32_t n) {
    std::vector<Entry> e;
    for (std::int32_t i = 1; i <= n; ++i) {
        e.push_back({i, i, 2.0 + i % 3});
        if (i < n) e.insert(e.end(), {{i, n, 0.5}, {n, i, 0.25}});
        if (i + 2 <= n && i % 3 == 0) e.push_back({i, i + 2, 1.0});
    }
    return e;
}

std::vector<Entry> WithValue(std::vector<Entry> e, std::size_t at, double v) {
    e[at].value = v;
    return e;
}

// Which record an element is: its block and offset, alike in both frames.
template <class T> std::string RecordOf(const MatrixFrame<T>& m, const MatrixElement<T>* x) {
    if (!x) return "-";
    const auto* p = reinterpret_cast<const char*>(x);
    for (std::size_t b = 0; b < m.AllocationList.size(); ++b) {
        const auto* start = static_cast<const char*>(m.AllocationList[b].Records);
        if (p >= start && p < start + m.AllocationList[b].Bytes)
            return std::to_string(b) + ":" + std::to_string((p - start) / sizeof(MatrixElement<T>));
    }
    return "?";
}

template <class Real> std::string Bits(Real v) {
    if (v != v) return "nan";
    std::ostringstream s;
    s.precision(std::numeric_limits<Real>::max_digits10);
    s << (std::signbit(v) ? "-" : "+") << std::fabs(v);
    return s.str();
}

// Everything an ordering leaves in the frame, as text.
template <class T> std::string Snapshot(const MatrixFrame<T>& m, int result) {
    std::ostringstream s;
    s << "result " << result << " error " << m.Error << " singular " << m.SingularRow << "," << m.SingularCol
      << " fillins " << m.Fillins << " elements " << m.Elements << " singletons " << m.Singletons << " odd "
      << m.NumberOfInterchangesIsOdd << " pivot " << m.PivotsOriginalRow << "," << m.PivotsOriginalCol << " flags "
      << m.NeedsOrdering << m.Factored << "\n";
    for (std::int32_t i = 1; i <= m.Size; ++i) {
        s << i << ": ext " << m.IntToExtRowMap[i] << "," << m.IntToExtColMap[i] << " counts " << m.MarkowitzRow[i]
          << "," << m.MarkowitzCol[i] << "," << m.MarkowitzProd[i] << " diag " << RecordOf(m, m.Diag[i])
          << "\n col";
        for (const MatrixElement<T>* e = m.FirstInCol[i]; e; e = e->NextInCol)
            s << " " << RecordOf(m, e) << "@" << e->Row << "," << e->Col << "=" << Bits(e->Real) << "/"
              << Bits(e->Imag);
        s << "\n row";
        for (const MatrixElement<T>* e = m.FirstInRow[i]; e; e = e->NextInRow) s << " " << RecordOf(m, e);
        s << "\n";
    }
    for (std::int32_t i = 1; i <= m.ExtSize; ++i) s << m.ExtToIntRowMap[i] << "," << m.ExtToIntColMap[i] << " ";
    return s.str();
}

struct FormsCase {
    const char* name;
    std::vector<Entry> entries;
    bool preorder = false;
    std::int32_t complex = 0;
    std::int32_t diagPivoting = 1;
    double relThreshold = 1e-3;
    bool withRhs = false;
};

// Orders the case's matrix by one form: a first ordering, then one from a later
// step (values changed so that an old pivot fails, the order otherwise kept),
// then one after the fill-ins were stripped, as the operating point does.
template <class T> std::vector<std::string> OrderByForm(const FormsCase& c, OrderingForm form) {
    using Real = typename T::Real;
    TestMatrix<T> m(c.entries, c.complex);
    m->Complex = c.complex;
    if (c.preorder) spMNA_Preorder(m.frame());
    std::vector<Real> rhs(static_cast<std::size_t>(m->ExtSize) + 1, Real(0));
    for (std::size_t i = 1; i < rhs.size(); i += 3) rhs[i] = 1;
    Real* b = c.withRhs ? rhs.data() : nullptr;
    std::vector<std::string> states;
    int result = OrderAndFactor<T>(m.frame(), b, c.diagPivoting, c.relThreshold, 0, form);
    states.push_back(Snapshot(*m, result));
    if (result != 0) return states;
    m.SetValue(c.entries.size() / 2, 1e-9); // a later pivot becomes too small
    m.Stamp();
    result = OrderAndFactor<T>(m.frame(), b, c.diagPivoting, c.relThreshold, 0, form);
    states.push_back(Snapshot(*m, result));
    m.Stamp();
    spStripFills(*m);
    result = OrderAndFactor<T>(m.frame(), b, c.diagPivoting, c.relThreshold, 0, form);
    states.push_back(Snapshot(*m, result));
    return states;
}

} // namespace

TYPED_TEST(SparseOrderingForms, ArraysLeaveTheFrameTheListsLeave) {
    using T = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Entry> noDiagonalColumn = Ladder(12);
    for (Entry& e : noDiagonalColumn)
        if (e.col == 7) e.col = 6; // column 7 left empty
    // A first pivot that fails the relative test leaves equal products and equal
    // ratios to the careful search's ties.
    const std::vector<Entry> tiesOfEqualRatio = WithValue(Mesh(8, 0, 0, 0), 0, -2.0 + 1e-6);
    // The careful search meets a NaN first in a column, where the list form takes it
    // as the largest other magnitude.
    const std::vector<Entry> nanFirstInColumn = {{1, 1, 1e-9}, {1, 2, nan}, {2, 1, 1}, {2, 2, 1e-6}, {3, 2, 1},
                                                 {2, 3, 1},    {3, 3, 1e-9}, {3, 1, 1}, {1, 3, 1}};
    // Values and products past the largest number: infinities, and from them NaNs,
    // made by the elimination itself.
    const std::vector<Entry> overflowing = {{1, 1, 1},   {1, 2, 1e306}, {1, 3, -1e306}, {2, 1, 500}, {2, 2, 1},
                                            {2, 3, 1},   {3, 1, 500},   {3, 2, 1},      {3, 3, 2}};
    const FormsCase cases[] = {
        {"mesh 12x12", Mesh(12, 0)},
        {"mesh 30x30, fill past the first block", Mesh(30, 0)},
        {"mesh 10x10 with sources", Mesh(10, 12), true},
        {"complex mesh 9x9 with sources", Mesh(9, 6, 0.3), true, 1},
        {"ladder", Ladder(60), true},
        {"arrow, singletons", Arrow(90)},
        {"random pattern", RandomPattern(7, 150, false, 3.0)},
        {"random pattern with long pivot rows", RandomPattern(23, 300, false, 3.0)},
        {"random pattern, small diagonals", RandomPattern(11, 150, false, 1e-7)},
        {"random pattern, no diagonal pivoting", RandomPattern(5, 80, false, 3.0), false, 0, 0},
        {"random pattern, loose threshold", RandomPattern(3, 120, false, 1e-2), false, 0, 1, 0.5},
        {"complex random pattern", RandomPattern(13, 120, true, 1e-5), false, 1},
        {"random pattern with a right-hand side", RandomPattern(17, 100, false, 3.0), false, 0, 1, 1e-3, true},
        {"random pattern with a NaN", WithValue(RandomPattern(19, 100, false, 3.0), 40, nan)},
        {"mesh with a NaN", WithValue(Mesh(8, 0), 30, nan)},
        {"updates that overflow", overflowing},
        {"an empty column", noDiagonalColumn, true},
        {"ties of equal ratio", tiesOfEqualRatio},
        {"a NaN first in a column", nanFirstInColumn},
    };
    for (const FormsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lists = OrderByForm<T>(c, OrderingForm::LinkedLists);
        const std::vector<std::string> arrays = OrderByForm<T>(c, OrderingForm::ActiveArrays);
        ASSERT_EQ(arrays.size(), lists.size());
        for (std::size_t k = 0; k < lists.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "ordering " << k + 1);
            EXPECT_EQ(arrays[k], lists[k]);
        }
    }
}
