// The waveform file a failed run leaves: its header is whole and counts the
// points that were written (a run stopped while its points are written keeps
// them all, which the batch program's signal test shows).
#include "tests/support/deck_run_fixture.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace tarvex {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class FailedRunWaveform : public test_support::DeckRunFixture {};

TEST_F(FailedRunWaveform, ATransientThatStopsBeforeItsFirstPointLeavesAWholeHeader) {
    // 1 + v^2 amperes into one ohm asks for v = 1 + v^2, which no real v meets:
    // the transient's initial point fails and no point is written.
    ASSERT_NE(RunText("none\nb1 0 a i=1+v(a)*v(a)\nr1 a 0 1\n.tran 0 20n\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(L"Time step too small"));
    const std::wstring text = test_support::ReadUtf16File(folder.path() / "deck.raw");
    EXPECT_THAT(text, HasSubstr(L"No. Variables: 4\nNo. Points:            0\n"));
    EXPECT_THAT(text, EndsWith(L"Variables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\n\t2\tI(B1)\tdevice_current\n"
                               L"\t3\tI(R1)\tdevice_current\nBinary:\n"));
}

// A run that fails before its analysis makes its plot never touches the
// waveform files of an earlier run.
TEST_F(FailedRunWaveform, ARunThatFailsBeforeItsPlotLeavesTheOldWaveformFiles) {
    Write("deck.raw", "an earlier run's waveform");
    Write("deck.op.raw", "an earlier run's operating point");
    ASSERT_NE(RunText("none\nx1 a 0 nosuch\nr1 a 0 1\n.tran 0 20n\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(L"Unknown subcircuit"));
    for (const auto& [name, text] : {std::pair{"deck.raw", "an earlier run's waveform"},
                                     std::pair{"deck.op.raw", "an earlier run's operating point"}}) {
        std::ifstream in(folder.path() / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << name;
    }
}

} // namespace
} // namespace tarvex
