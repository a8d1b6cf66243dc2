// Ordering and solving of random sparse systems with MNA-like branch rows, by every
// method in both number types, judged by the backward error of the solution: the
// residual b - A x against |A| |x| + |b|, row by row.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cmath>
#include <limits>
#include <map>
#include <algorithm>
#include <random>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using RandomSystem = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(RandomSystem, test_support::NumberTypes);

// n node equations with random couplings (every seventh without a diagonal entry,
// so that some pivots must come off the diagonal) and a few branch equations whose
// diagonal is empty and whose node entries are +-1.
std::vector<Entry> RandomMna(std::uint32_t seed, std::int32_t nodes, std::int32_t branches) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<std::int32_t> pick(1, nodes);
    std::map<std::pair<std::int32_t, std::int32_t>, double> a;
    for (std::int32_t i = 1; i <= nodes; ++i) {
        if (i % 7 != 0) {
            a[{i, i}] += 4.0 + value(rng);
        } else { // the coupling to the node before keeps row and column from being empty
            a[{i, i - 1}] += 2.0 + value(rng);
            a[{i - 1, i}] += 2.0 + value(rng);
        }
        for (int k = 0; k < 3; ++k) {
            std::int32_t j = pick(rng);
            if (j != i) a[{i, j}] += value(rng);
        }
    }
    for (std::int32_t b = 0; b < branches; ++b) {
        std::int32_t k = nodes + 1 + b, p = pick(rng), q = pick(rng);
        a[{p, k}] = 1.0;
        a[{k, p}] = 1.0;
        if (q != p) {
            a[{q, k}] = -1.0;
            a[{k, q}] = -1.0;
        }
    }
    std::vector<Entry> e;
    for (const auto& [key, v] : a) e.push_back({key.first, key.second, v});
    std::shuffle(e.begin(), e.end(), rng); // creation order differs from the natural one
    return e;
}

} // namespace

TYPED_TEST(RandomSystem, BackwardErrorIsAtRoundingLevel) {
    using T = TypeParam;
    using Real = typename T::Real;
    const Real eps = std::numeric_limits<Real>::epsilon();
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const std::int32_t nodes = 40 + 10 * static_cast<std::int32_t>(seed), branches = 5;
        const std::vector<Entry> entries = RandomMna(seed, nodes, branches);
        const std::int32_t n = nodes + branches;
        std::vector<double> b(n + 1, 0.0);
        for (std::int32_t i = 1; i <= n; ++i) b[i] = std::sin(1.0 + i);
        for (auto [f, s] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " methods " << f << "/" << s);
            SolverGlobals<T>& g = GlobalsWithMethods<T>(f, s);
            TestMatrix<T> m(entries);
            spMNA_Preorder(m.frame());
            auto x = FactorTwiceAndSolve(g, m, b);
            std::vector<Real> residual(n + 1), scale(n + 1);
            for (std::int32_t i = 1; i <= n; ++i) {
                residual[i] = b[i];
                scale[i] = std::fabs(Real(b[i]));
            }
            for (const Entry& e : entries) {
                residual[e.row] -= Real(e.value) * x[e.col];
                scale[e.row] += std::fabs(Real(e.value) * x[e.col]);
            }
            Real worst = 0;
            for (std::int32_t i = 1; i <= n; ++i) worst = std::max(worst, std::fabs(residual[i]) / scale[i]);
            EXPECT_LT(worst, 1000 * eps);
        }
    }
}
