// The .op analysis of a whole deck: its listing in the run log, and the stale
// .op.raw beside its waveform file removed.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class OpListingRun : public DeckRunFixture {};

TEST_F(OpListingRun, TheDividersListingAndNoStaleOpRaw) {
    Write("deck.op.raw", "left by an earlier run");
    const int code = RunText("divider\nv1 a 0 2\nr1 a b 1k\nr2 b 0 1k\n.op\n.end\n");
    ASSERT_EQ(code, 0) << common.errorText;
    const std::wstring log = LogText();
    EXPECT_THAT(log, Not(HasSubstr(L"Semiconductor Device Operating Points:")));
    EXPECT_THAT(log, HasSubstr(L"Operating Bias Point Solution:\n"
                               L"V(a)                             2   voltage\n"
                               L"V(b)                             1   voltage\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "deck.op.raw"));
}

} // namespace
