// Decks solved to their operating point, then listed and their .savebias
// files written: the card reader places a bias file in the deck's folder.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/output/bias_point_files.h"
#include "engine/output/op_listing.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {


class OpPointDeck : public DeckRunFixture {
protected:
    int RunOp(const std::string& text) { return RunText(text); }
};

TEST_F(OpPointDeck, TheDividersListing) {
    ASSERT_EQ(RunOp("a divider\nv1 a 0 2\nr1 a b 1k\nr2 b 0 1k\n.op\n.end\n"), 0) << common.errorText;
    // 2 V over 2k: 1 mA flows out of the source's positive terminal.
    EXPECT_THAT(LogText(), ::testing::HasSubstr(L"Operating Bias Point Solution:\n"
                                                L"V(a)                             2   voltage\n"
                                                L"V(b)                             1   voltage\n"
                                                L"I(R1)                        0.001   device_current\n"
                                                L"I(R2)                        0.001   device_current\n"
                                                L"I(V1)                       -0.001   device_current\n"
                                                L"\n"));
}

TEST_F(OpPointDeck, TheDividersNodesetCard) {
    // V(b) = 2 * 2k / 3k; the source's branch is no inductor's and is left out.
    ASSERT_EQ(RunOp("a divider\nv1 a 0 2\nr1 a b 1k\nr2 b 0 2k\n.savebias bias.txt\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_EQ(ReadUtf16File(folder.path() / "bias.txt"),
              L"* .SAVEBIAS from circuit: a divider\n"
              L"\n"
              L".nodeset V(a)=2 V(b)=1.333333333\n");
}

TEST_F(OpPointDeck, ARequestForAnotherTemperatureIsNotWritten) {
    ASSERT_EQ(RunOp("t\nv1 a 0 1\nr1 a 0 1k\n.savebias hot.txt temp=50\n.savebias room.txt temp=27\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "hot.txt"));
    EXPECT_EQ(ReadUtf16File(folder.path() / "room.txt"), L"* .SAVEBIAS from circuit: t\n* temp=300.15\n\n.nodeset V(a)=1\n");
}

} // namespace
