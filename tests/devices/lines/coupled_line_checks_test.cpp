// What the circuit checks make of the fitted lines: the connections a coupled line's end nodes
// count, and the small-signal analyses that the TXL and CPL lines refuse.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/reference_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> class FittedLineChecks : public TypedDeckRunFixture<T> {};

TYPED_TEST_SUITE(FittedLineChecks, test_support::NumberTypes);

// The connectivity check counts the nodes of each conductor's two ends: a node that a line end
// and one resistor share has two connections; a line end that nothing else touches has one.
TYPED_TEST(FittedLineChecks, TheConnectionCountSeesTheLinesEndNodes) {
    // With topologycheck 2 a resistor on a node of one connection would be taken out.
    const std::vector<double> op = this->template OperatingPoint<TypeParam>(
        "ends\n.options topologycheck=2\nvin in 0 1\nrs in a1 50\nrs2 in a2 50\np1 a1 a2 0 b1 b2 0 bus\n"
        "rl1 b1 0 50\n.model bus cpl r=50 0 50 l=250n 0 250n c=100p 0 100p length=1\n.op\n.end\n",
        {L"V(b1)", L"V(b2)"});
    EXPECT_NEAR(op[0], 1.0 / 3, 1e-6);
    EXPECT_NEAR(op[1], 1.0, 1e-5);
    const std::wstring log = this->LogText();
    EXPECT_EQ(log.find(L"connections to node a1"), std::wstring::npos) << NarrowName(log);
    EXPECT_EQ(log.find(L"connections to node b1"), std::wstring::npos) << NarrowName(log);
    EXPECT_THAT(
        NarrowName(log),
        ::testing::HasSubstr("WARNING: Less than two connections to node b2.  This node is used by p1.\n"));
}

// The TXL and CPL lines have no small-signal load: an AC or noise analysis stops naming the line.
TYPED_TEST(FittedLineChecks, TheFittedLinesRefuseTheSmallSignalAnalyses) {
    struct Refusal {
        const char* line;
        const char* analysis;
        const char* message;
    };
    const Refusal cases[] = {
        {"p1 a 0 b 0 line\n.model line cpl r=50 l=250n c=100p", ".ac dec 2 1k 1meg",
         "p1: the CPL coupled transmission line is not supported in small signal AC analysis."},
        {"p1 a 0 b 0 line\n.model line cpl r=50 l=250n c=100p", ".noise v(b) vin dec 2 1k 1meg",
         "p1: the CPL coupled transmission line is not supported in noise analysis."},
        {"y1 a 0 b 0 line\n.model line txl r=50 l=250n c=100p", ".ac dec 2 1k 1meg",
         "y1: the TXL lossy transmission line is not supported in small signal AC analysis."},
        {"y1 a 0 b 0 line\n.model line txl r=50 l=250n c=100p", ".noise v(b) vin dec 2 1k 1meg",
         "y1: the TXL lossy transmission line is not supported in noise analysis."},
    };
    for (const Refusal& c : cases) {
        const std::string deck = std::string("small signal\nvin in 0 dc 0 ac 1\nrs in a 50\nrl b 0 50\n") +
                                 c.line + "\n" + c.analysis + "\n.end\n";
        EXPECT_NE(this->template RunText<TypeParam>(deck), 0) << c.analysis;
        EXPECT_THAT(NarrowName(this->common.errorText), ::testing::HasSubstr(c.message)) << c.analysis;
    }
    // A line the Y card turns into resistors and capacitors is no TXL line and runs.
    EXPECT_EQ(this->template RunText<TypeParam>("rc line\nvin in 0 dc 0 ac 1\nrs in a 50\ny1 a 0 b 0 rc\n"
                                                "rl b 0 50\n.model rc txl r=100 l=1n c=1p length=1\n"
                                                ".ac dec 2 1k 1meg\n.end\n"),
              0)
        << this->common.errorText;
}

} // namespace
