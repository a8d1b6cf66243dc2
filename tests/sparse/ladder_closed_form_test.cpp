// Whole-matrix checks against closed forms: the DC solution of a resistive ladder
// with shunt conductances driven by a voltage source (an MNA branch), and a plain
// series chain, by every method in both number types.
#include "tests/support/matrix_fixture.h"
#include "tests/support/number_types.h"

#include <cmath>
#include <limits>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> using LadderClosedForm = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(LadderClosedForm, test_support::NumberTypes);

// n nodes, R between neighbours, G from every node to ground, a source Vs at node 1
// through branch n + 1. With cosh(theta) = 1 + R G / 2 the node voltages are
// V_k = Vs cosh(theta (n + 1/2 - k)) / cosh(theta (n - 1/2)).
struct Ladder {
    std::int32_t n;
    double r;
    double g;
    double vs;

    std::vector<Entry> Entries() const {
        std::vector<Entry> e;
        for (std::int32_t k = 1; k <= n; ++k) {
            double neighbours = (k > 1) + (k < n);
            e.push_back({k, k, g + neighbours / r});
            if (k > 1) e.push_back({k, k - 1, -1 / r});
            if (k < n) e.push_back({k, k + 1, -1 / r});
        }
        e.push_back({1, n + 1, 1.0});
        e.push_back({n + 1, 1, 1.0});
        return e;
    }
    long double Voltage(std::int32_t k) const {
        long double theta = std::acosh(1.0L + static_cast<long double>(r) * g / 2);
        return vs * std::cosh(theta * (n + 0.5L - k)) / std::cosh(theta * (n - 0.5L));
    }
};

// Worst relative error of the node voltages, and the branch current's error.
template <class T> std::pair<double, double> LadderErrors(int factorMethod, int solveMethod, const Ladder& l) {
    SolverGlobals<T>& g = GlobalsWithMethods<T>(factorMethod, solveMethod);
    TestMatrix<T> m(l.Entries());
    spMNA_Preorder(m.frame());
    std::vector<double> b(l.n + 2, 0.0);
    b[l.n + 1] = l.vs;
    auto x = FactorTwiceAndSolve(g, m, b);
    EXPECT_EQ(g.FactorCode.Address != nullptr, factorMethod >= 2);
    EXPECT_EQ(g.SolveCode.Address != nullptr, solveMethod == 2);
    double worst = 0;
    for (std::int32_t k = 1; k <= l.n; ++k) {
        long double exact = l.Voltage(k);
        worst = std::max(worst, static_cast<double>(std::fabs((x[k] - exact) / exact)));
    }
    long double current = -(l.g * l.Voltage(1) + (l.Voltage(1) - l.Voltage(2)) / l.r);
    double currentError = static_cast<double>(std::fabs((x[l.n + 1] - current) / current));
    return {worst, currentError};
}

} // namespace

TYPED_TEST(LadderClosedForm, ShuntLadderDrivenByAVoltageSource) {
    using T = TypeParam;
    const Ladder ladder{1000, 1.0, 1.0 / 8192, 1.0}; // every entry exact in both types
    // Condition number about 4 / (R G), some 3e4: errors stay below 1e5 ulps.
    const double tolerance = 1e5 * static_cast<double>(std::numeric_limits<typename T::Real>::epsilon());
    for (int f = 0; f <= 3; ++f) {
        for (int s = 0; s <= 2; ++s) {
            SCOPED_TRACE(testing::Message() << "methods " << f << "/" << s);
            auto [voltage, current] = LadderErrors<T>(f, s, ladder);
            EXPECT_LT(voltage, tolerance);
            EXPECT_LT(current, tolerance);
        }
    }
}

TYPED_TEST(LadderClosedForm, SeriesChainDividesTheSourceLinearly) {
    using T = TypeParam;
    using Real = typename T::Real;
    // n resistors in series from the source node to ground: V_k = Vs (n - k + 1) / n,
    // branch current -Vs / (n R).
    const std::int32_t n = 200;
    std::vector<Entry> e;
    for (std::int32_t k = 1; k <= n; ++k) {
        e.push_back({k, k, 2.0});
        if (k > 1) e.push_back({k, k - 1, -1.0});
        if (k < n) e.push_back({k, k + 1, -1.0});
    }
    e[0].value = 1.0; // node 1 has one resistor beside it
    e.push_back({1, n + 1, 1.0});
    e.push_back({n + 1, 1, 1.0});
    std::vector<double> b(n + 2, 0.0);
    b[n + 1] = 3.0;
    for (int f : {0, 1, 2, 3}) {
        SolverGlobals<T>& g = GlobalsWithMethods<T>(f, f > 2 ? 2 : f);
        TestMatrix<T> m(e);
        spMNA_Preorder(m.frame());
        auto x = FactorTwiceAndSolve(g, m, b);
        // Condition number about n^2 = 4e4: errors stay below 1e5 ulps.
        const Real tolerance = 1e5 * std::numeric_limits<Real>::epsilon();
        for (std::int32_t k = 1; k <= n; ++k) {
            Real exact = Real(3) * Real(n - k + 1) / Real(n);
            EXPECT_LT(std::fabs((x[k] - exact) / exact), tolerance) << k;
        }
        Real current = Real(-3) / Real(n);
        EXPECT_LT(std::fabs((x[n + 1] - current) / current), tolerance);
    }
}
