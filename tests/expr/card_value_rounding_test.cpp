/*
 * Reads decimal texts with ParseCardValue in both number types and compares each result exactly
 * with the compiler's literal, so that a rounding error in the last bit fails the test.
 */
#include "engine/expr/card_value.h"
#include "engine/netlist/solver_globals.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace tarvex;

namespace {

// Reads one number that must use up the whole text: the check on *p fails if characters are left
// over.
template <class T> RealOf<T> Read(SolverGlobals<T>& g, const wchar_t* text) {
    int error = 0;
    const wchar_t* p = text;
    RealOf<T> v = ParseCardValue(g, &p, &error, false, false);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(*p, 0);
    return v;
}

} // namespace

// Short decimals land on the nearest value of the number type, as the
// compiler's own literals do.
TEST(CardValue, ShortDecimalsAreCorrectlyRounded) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<solver_traits::Binary64T>& g64 = *u;
    SolverGlobals<solver_traits::Binary80T>& g80 = *u;
    EXPECT_EQ(Read(g64, L"0.3"), 0.3);
    EXPECT_EQ(Read(g64, L"1.1"), 1.1);
    EXPECT_EQ(Read(g64, L"-2.2e-3"), -2.2e-3);
    // The L suffix matters: 0.3 without it is rounded to double first and would differ from the
    // 80-bit result.
    EXPECT_EQ(Read(g80, L"0.3"), 0.3L);
    EXPECT_EQ(Read(g80, L"1.1"), 1.1L);
    EXPECT_EQ(Read(g80, L"-2.2e-3"), -2.2e-3L);
}

TEST(CardValue, LargeExponentsStayClose) {
    auto u = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<solver_traits::Binary64T>& g64 = *u;
    SolverGlobals<solver_traits::Binary80T>& g80 = *u;
    EXPECT_EQ(Read(g64, L"1e-300"), 1e-300);
    EXPECT_EQ(Read(g64, L"2.5e200"), 2.5e200);
    EXPECT_EQ(Read(g64, L"-7e-100"), -7e-100);
    EXPECT_EQ(Read(g80, L"1e-300"), 1e-300L);
    EXPECT_EQ(Read(g80, L"3e4000"), 3e4000L);
    // Beyond the range of double the reader gives zero or infinity and still reports no error.
    EXPECT_EQ(Read(g64, L"1e-400"), 0.0);
    EXPECT_EQ(Read(g64, L"1e400"), std::numeric_limits<double>::infinity());
}
