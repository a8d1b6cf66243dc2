// Whole runs of small decks: the cards that the netlist reader and the run
// handle themselves never reach the control-card parser, and the analysis
// that a deck requests stops the run with its own message while it is not built.
#include "engine/run/spice_main.h"

#include "engine/core/string_utils.h"
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using ControlCardRun = DeckRunFixture;

TEST_F(ControlCardRun, CardsOfOtherStagesAreNotReported) {
    std::ofstream(folder.path() / "inc.lib") << ".subckt div a b\nr1 a b 1k\n.ends\n";
    RunText("t\n"
            ".include inc.lib\n"
            ".subckt half in out\nr1 in out 1k\nr2 out 0 1k\n.ends half\n"
            "v1 in 0 1\nx1 in out half\nx2 out 0 div\n"
            ".param rr=1k\n"
            ".options gmin=1e-12\n"
            ".four 1k v(out)\n"
            ".meas tran vmax max v(out)\n"
            ".savebias bias.txt\n"
            ".step param rr list 1k 2k\n"
            ".save v(out)\n"
            ".tran 1m\n"
            ".end\n");
    const std::wstring log = LogText();
    EXPECT_THAT(log, Not(HasSubstr(L"Unknown control card")));
    EXPECT_THAT(log, Not(HasSubstr(L"Error on line")));
    // The deck was read as a whole: nothing stopped it before the analysis.
    EXPECT_THAT(common.errorText, Not(HasSubstr(L"Unknown")));
}

TEST_F(ControlCardRun, AnalysisCardsMeetTheirDescriptors) {
    for (const char* card : {".noise v(a) v1 dec 10 1 1k"}) {
        EXPECT_EQ(RunText(std::string("t\nv1 a 0 1\nr1 a 0 1k\n") + card + "\n"), 0) << common.errorText;
        EXPECT_THAT(LogText(), Not(HasSubstr(L"Error on line"))) << card;
    }
}

} // namespace
