// The name rules of output vectors and the small routines kept with the output code.
#include "engine/netlist/solver_globals.h"
#include "engine/output/engine_small_routines.h"
#include "engine/output/output_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tarvex {
namespace {

struct MatchCase {
    const wchar_t* pattern;
    const wchar_t* text;
    bool match;
};

class Wildcards : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcards, MatchesWithoutBacktracking) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << L" / " << c.text;
}

// Letter case is ignored. The star stops at the first character that fits what follows it: in "*a"
// against "aba" that is the first "a", "ba" is left over and the match fails. Nor does it cross a
// colon, so "X1*" misses "X1:N5". A lone star still needs some text.
INSTANTIATE_TEST_SUITE_P(Names, Wildcards,
                         ::testing::Values(MatchCase{L"X1*", L"X1:N5", false}, MatchCase{L"X1:*", L"X1:N5", true},
                                           MatchCase{L"*a", L"aba", false}, MatchCase{L"a??", L"abc", true},
                                           MatchCase{L"a??", L"ab", false}, MatchCase{L"x1:*", L"X1:N5", true},
                                           MatchCase{L"*:n5", L"x1:N5", true}, MatchCase{L"*c", L"abc", true},
                                           MatchCase{L"", L"a", false}, MatchCase{L"*", L"", false},
                                           MatchCase{L"r*", L"R12", true}, MatchCase{L"*?", L"ab", true}));

// The V( ) wrapper comes off only when its closing parenthesis is there, so "V(a" does not equal
// "a". Patterns are unwrapped too, before the star is applied.
TEST(Names, NodeNamesCompareWithoutTheVWrapper) {
    EXPECT_TRUE(NodeNameEquals(L"V(out)", L"out"));
    EXPECT_TRUE(NodeNameEquals(L"v(OUT)", L"Out"));
    EXPECT_FALSE(NodeNameEquals(L"V(a", L"a"));
    EXPECT_TRUE(NodeWildcardMatch(L"V(x1:*)", L"x1:n5"));
    EXPECT_FALSE(NodeWildcardMatch(L"V(", L"a"));
}

TEST(Names, DevicePartOfCurrentNames) {
    EXPECT_EQ(CurrentDevicePart(L"I(R1)").value_or(L"-"), L"R1");
    EXPECT_EQ(CurrentDevicePart(L"Ix(X1:A)").value_or(L"-"), L"X1:A");
    EXPECT_EQ(CurrentDevicePart(L"Ib(Q3)").value_or(L"-"), L"Q3");
    EXPECT_FALSE(CurrentDevicePart(L"I(R1"));
    EXPECT_FALSE(CurrentDevicePart(L"V(R1)"));
    EXPECT_FALSE(CurrentDevicePart(L"I("));
}

TEST(Names, DefaultSaveOfDeviceCurrents) {
    SolverGlobalsUnion state;
    InterfaceVars& s = static_cast<SolverGlobals<solver_traits::Binary64T>&>(state);
    s.SaveDeviceCurrents = 1;
    s.SaveSubcircuitDeviceCurrents = 0;
    // While subcircuit currents are off, a colon in the name is enough to refuse it. Among the
    // suffixes, #rlo1 and #chi are saved, #rlo2 and #chi12 are not.
    EXPECT_TRUE(DefaultSaveDeviceCurrent(s, L"R5"));
    EXPECT_TRUE(DefaultSaveDeviceCurrent(s, L"R5#rlo1"));
    EXPECT_FALSE(DefaultSaveDeviceCurrent(s, L"R5#rlo2"));
    EXPECT_FALSE(DefaultSaveDeviceCurrent(s, L"X1:R5#rlo2"));
    EXPECT_FALSE(DefaultSaveDeviceCurrent(s, L"C1#chi12"));
    EXPECT_TRUE(DefaultSaveDeviceCurrent(s, L"C1#chi"));
    EXPECT_FALSE(DefaultSaveDeviceCurrent(s, L"X1:R5"));
    s.SaveSubcircuitDeviceCurrents = 1;
    EXPECT_TRUE(DefaultSaveDeviceCurrent(s, L"X1:R5"));
    // The subcircuit flag is still 1 here and does not make up for this one being 0.
    s.SaveDeviceCurrents = 0;
    EXPECT_FALSE(DefaultSaveDeviceCurrent(s, L""));
}

// The name is judged by its start: "h21(" passes without a closing parenthesis.
TEST(Names, HParameterNames) {
    EXPECT_TRUE(IsHParameterName(L"H12(x)"));
    EXPECT_TRUE(IsHParameterName(L"h21("));
    EXPECT_FALSE(IsHParameterName(L"H13("));
    EXPECT_FALSE(IsHParameterName(L"H1"));
}

// The suffix #branch selects i( ); other names get v( ) unless they already have it. Lower-casing
// reaches beyond ASCII, as the last case shows.
TEST(SmallRoutines, OpTraceNames) {
    EXPECT_STREQ(OpTraceName(L"R1#branch"), L"i(r1)");
    EXPECT_STREQ(OpTraceName(L"OUT"), L"v(out)");
    EXPECT_STREQ(OpTraceName(L"V(OUT)"), L"v(out)");
    EXPECT_STREQ(OpTraceName(L"1"), L"v(1)");
    EXPECT_STREQ(OpTraceName(L"\u00C4x"), L"v(\u00E4x)");
}

// The largest double is the boundary case and still counts as finite.
TEST(SmallRoutines, IsFinite) {
    EXPECT_TRUE(IsFinite(std::numeric_limits<double>::max()));
    EXPECT_FALSE(IsFinite(std::nan("")));
    EXPECT_FALSE(IsFinite(-std::numeric_limits<double>::infinity()));
}

} // namespace
} // namespace tarvex
