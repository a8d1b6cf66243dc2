// The waveform file a failed run leaves: its header is whole and counts the
// points that were written (a run stopped while its points are written keeps
// them all, which the batch program's signal test shows).
#include "tests/support/deck_run_fixture.h"
#include "tests/support/utf16_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class FailedRunWaveform : public test_support::DeckRunFixture {};

TEST_F(FailedRunWaveform, ATransientThatStopsBeforeItsFirstPointLeavesAWholeHeader) {
    // A BSIM3 device of zero length stops the transient at its initial point.
    ASSERT_NE(RunText("bsim3 l=0\nvd d 0 1\nvg g 0 1\nm1 d g 0 0 n3 l=0 w=1u\n.model n3 nmos(level=8)\n"
                      ".tran 0 20n\n.end\n"),
              0);
    EXPECT_THAT(common.errorText, HasSubstr(L"Time step too small"));
    const std::wstring text = test_support::ReadUtf16File(folder.path() / "deck.raw");
    EXPECT_THAT(text, HasSubstr(L"No. Variables: 9\nNo. Points:            0\n"));
    EXPECT_THAT(text, HasSubstr(L"Variables:\n\t0\ttime\ttime\n\t1\tV(d)\tvoltage\n\t2\tV(g)\tvoltage\n"));
    EXPECT_THAT(text, EndsWith(L"\t8\tI(Vg)\tdevice_current\nBinary:\n"));
}

} // namespace
} // namespace tarvex
