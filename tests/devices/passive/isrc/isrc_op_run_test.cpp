// Current-source decks through the real run: the operating point of a source
// into a resistor, and a zero source that leaves the circuit at rest.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/op_deck_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tarvex;
using tarvex::test_support::OpDeckFixture;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class CurrentSourceRun : public OpDeckFixture {};

} // namespace

// The current leaves n+ (ground) and enters n- (node 1): +1 V across 1k.
TEST_F(CurrentSourceRun, OneMilliampIntoOneKilohmGivesOneVolt) {
    const int code = RunOp("source into resistor\ni1 0 1 1m\nr1 1 0 1k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    EXPECT_THAT(LogText(), Not(HasSubstr(L"by inspection")));
    EXPECT_NEAR(volts[L"1"], 1.0, 1e-12);
}

TEST_F(CurrentSourceRun, SourceDrawnFromTheNodeGivesMinusOneVolt) {
    const int code = RunOp("source into resistor\ni1 1 0 dc 1m\nr1 1 0 1k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    EXPECT_NEAR(volts[L"1"], -1.0, 1e-12);
}

TEST_F(CurrentSourceRun, ZeroSourceIsFoundByInspection) {
    const int code = RunOp("zero source\ni1 0 1 0\nr1 1 0 1k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L".OP point found by inspection.\n"));
    EXPECT_EQ(volts[L"1"], 0.0);
}
