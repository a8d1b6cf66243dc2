// Whole runs of the node checks: a floating group is tied to ground through the
// floating-node conductance in every analysis that solves the DC equations, and
// node values come out relative to ground when another node is the solver's
// frame of reference.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// n1 sits between two 1 pF capacitors; their gfarad conductances (1e-24 S each)
// are its only other paths.
constexpr char kCapacitorDivider[] = "divider\n.options numdgt=7 %s\nv1 in 0 1\nr1 in 0 1k\nc1 in n1 1p\n"
                                     "c2 n1 0 1p\n%s\n%s\n.end\n";

// A deck of one of the templates below, its three %s filled in order.
std::string Fill(const char* deck, const char* a, const char* b, const char* c) {
    char text[512];
    std::snprintf(text, sizeof text, deck, a, b, c);
    return text;
}

std::string Deck(const char* options, const char* extra, const char* analysis) {
    return Fill(kCapacitorDivider, options, extra, analysis);
}

struct FloatingNodeRun : DeckRunFixture {};

TEST_F(FloatingNodeRun, ConductanceTiesTheGroupToGroundAtTheOperatingPoint) {
    struct Case {
        const char* options;
        const char* extra;
        double expected; // closed form of V(n1)
        double tolerance;
    };
    const Case cases[] = {
        // 1 V through 1e-24 S against 2e-24 S + 1e-12 S to ground.
        {"", "", 1e-24 / (2e-24 + 1e-12), 1e-15},
        // Without the conductance the gfarad divider alone sets n1.
        {"gfloat=0", "", 0.5, 1e-9},
        // 1 mA into n1 through gmin = gfloat = 1 mS.
        {"gmin=1e-3 gfloat=1e-3", "i1 0 n1 1m", 1e-3 / (1e-3 + 2e-24), 1e-9},
    };
    for (const Case& c : cases) {
        const std::vector<double> op = OperatingPoint(Deck(c.options, c.extra, ".op"), {L"V(n1)"});
        EXPECT_NEAR(op[0], c.expected, c.tolerance) << c.options << " " << c.extra;
    }
}

TEST_F(FloatingNodeRun, ConductanceHoldsInADcSweep) {
    ASSERT_EQ(RunText(Deck("gmin=1e-3 gfloat=1e-3", "i1 0 n1 0", ".dc i1 0 2m 1m")), 0) << common.errorText;
    RawPlot plot;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot));
    const std::vector<double>* v = plot.Column(L"V(n1)");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR((*v)[k], static_cast<double>(k), 1e-9) << k; // V = I / 1 mS
}

// A 1 mA step into n1 charges its 2 pF (c1 to the fixed input, c2 to ground)
// through 1 mS to ground: V(n1) = 1 V (1 - exp(-t / 2 ns)). Without the
// conductance the node would integrate the current, 1 V at 2 ns.
TEST_F(FloatingNodeRun, ConductanceHoldsInATransient) {
    ASSERT_EQ(RunText(Deck("gmin=1e-3 gfloat=1e-3 plotwinsize=0",
                           "i1 0 n1 pulse(0 1m 1n 1f 1f 1 2)", ".tran 10p 10n 0 10p")),
              0)
        << common.errorText;
    RawPlot plot;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot));
    for (const double t : {2e-9, 3e-9, 6e-9}) {
        const double expected = 1.0 - std::exp(-(t - 1e-9) / 2e-9);
        EXPECT_NEAR(plot.At(L"V(n1)", t), expected, 5e-3) << t;
    }
}

// Node a is used most and becomes the frame of reference under autognd.
constexpr char kFrameDeck[] = "frame\n.options numdgt=7 %s\nv1 a 0 %s\nr1 a b 1k\nr2 a b 1k\nr6 a b 1k\n"
                              "r5 b 0 1k\nr3 a c 1k\nr4 c 0 1k\n%s\n.end\n";

std::string FrameDeck(const char* options, const char* source, const char* analysis) {
    return Fill(kFrameDeck, options, source, analysis);
}

struct FrameOfReferenceRun : DeckRunFixture {};

// r1 || r2 || r6 = 1k/3 above r5: V(b) = 0.75; r3 above r4: V(c) = 0.5. The
// behavioural sources name nodes inside their expressions; they sit on a, which
// stays the most used node: V(out) = V(a) + 2 V(b) = 2.5 and
// V(out2) = V(a) + V(a) - V(c) + V(c) = 2.
TEST_F(FrameOfReferenceRun, NodeValuesAndExpressionsStayRelativeToGround) {
    for (const char* options : {"", "autognd=1", "autognd=1 referencenode=b", "autognd=1 referencenode=c"}) {
        const std::string deck = FrameDeck(options, "1", "b1 out a v=2*v(b)\nb2 out2 a v=v(a,c)+v(c)\n.op");
        const std::vector<double> op = OperatingPoint(deck, {L"V(a)", L"V(b)", L"V(c)", L"V(out)", L"V(out2)"});
        const double expected[] = {1.0, 0.75, 0.5, 2.5, 2.0};
        for (std::size_t k = 0; k < op.size(); ++k)
            EXPECT_NEAR(op[k], expected[k], 1e-9) << options << " " << k;
    }
    const std::wstring log = LogText();
    for (const wchar_t* line : {L"ref = a\n", L"ref = b\n", L"ref = c\n"})
        EXPECT_NE(log.find(line), std::wstring::npos) << NarrowName(line);
}

TEST_F(FrameOfReferenceRun, OperatingPointListingNamesEachNodesOwnValue) {
    ASSERT_EQ(RunText(FrameDeck("autognd=1", "1", ".op")), 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_NE(log.find(L"ref = a\n"), std::wstring::npos) << NarrowName(log);
    for (const wchar_t* line : {L"V(a)                             1   voltage",
                                L"V(b)                          0.75   voltage",
                                L"V(c)                           0.5   voltage"})
        EXPECT_NE(log.find(line), std::wstring::npos) << NarrowName(line) << "\n" << NarrowName(log);
}

TEST_F(FrameOfReferenceRun, AcAndTransientValuesStayRelativeToGround) {
    ASSERT_EQ(RunText(FrameDeck("autognd=1", "0 ac 1", ".ac dec 1 1k 10k")), 0) << common.errorText;
    ComplexRawPlot ac;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac));
    const std::vector<std::complex<double>>* c = ac.Column(L"V(c)");
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->empty());
    EXPECT_NEAR(c->front().real(), 0.5, 1e-9);
    EXPECT_NEAR(c->front().imag(), 0.0, 1e-12);

    ASSERT_EQ(RunText(FrameDeck("autognd=1", "pulse(0 1 1n 1n 1n 1 2)", ".tran 1n 10n")), 0) << common.errorText;
    RawPlot tran;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", tran));
    EXPECT_NEAR(tran.At(L"V(b)", 8e-9), 0.75, 1e-9);
    EXPECT_NEAR(tran.At(L"V(a)", 0), 0.0, 1e-12);
}

} // namespace
