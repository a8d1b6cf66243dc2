// .step through whole decks: the log's ".step" lines in step order and one
// waveform file holding every run, read back through the waveform data set.
#include "tests/support/deck_run_fixture.h"
#include "waveform/data/raw_data_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Runs small stepped netlists through RunText and checks the two results each run leaves behind,
// the log and deck.raw. The helpers only read, so a test has to call RunText first. StepLines and
// ListingSteps pull the step names out of the log text, RawHeader decodes the waveform file by
// hand, and Read loads that file into a data set whose traces are then requested and loaded on
// demand. Expected voltages come from closed divider formulas, so no reference files are needed.
class StepRun : public DeckRunFixture {
protected:
    // The ".step" lines of the log, in order.
    std::vector<std::wstring> StepLines() {
        std::vector<std::wstring> lines;
        const std::wstring log = LogText();
        // A match counts only at the start of a line, so ".step" quoted inside other text is
        // passed over; the continue still moves the search on by one character.
        for (std::size_t at = log.find(L".step"); at != std::wstring::npos; at = log.find(L".step", at + 1)) {
            if (at > 0 && log[at - 1] != L'\n') continue;
            // When the last line has no newline, find gives npos and the oversized count makes
            // substr stop at the end of the log.
            lines.push_back(log.substr(at, log.find(L'\n', at) - at));
        }
        return lines;
    }
    // The step of each operating-point listing ("Step a=1 b=10" of its heading line), in order.
    std::vector<std::wstring> ListingSteps() {
        std::vector<std::wstring> steps;
        const std::wstring log = LogText();
        const std::wstring heading = L":\nOperating Bias Point Solution:\n";
        for (std::size_t at = log.find(heading); at != std::wstring::npos; at = log.find(heading, at + 1)) {
            // The match starts at the colon closing the "Step ..." line, so searching backwards
            // from it finds the newline before that line. With none, the name starts at offset 0.
            const std::size_t start = log.rfind(L'\n', at);
            steps.push_back(log.substr(start == std::wstring::npos ? 0 : start + 1,
                                       at - (start == std::wstring::npos ? 0 : start + 1)));
        }
        return steps;
    }
    // The waveform file's header (16-bit units) up to its data marker.
    std::wstring RawHeader() {
        std::ifstream in(folder.path() / "deck.raw", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::wstring text;
        // Each pair of bytes is joined low byte first, and an odd last byte is dropped. The binary
        // data is decoded too, then cut off at the marker; if the marker is absent the whole text
        // is returned.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text.substr(0, text.find(L"Binary:\n"));
    }
    std::unique_ptr<CRawSimDataSet> Read() {
        auto set = std::make_unique<CRawSimDataSet>(&common);
        const std::filesystem::path raw = folder.path() / "deck.raw";
        set->m_path = raw.wstring();
        std::FILE* f = std::fopen(raw.c_str(), "rb");
        // A fatal ASSERT cannot be used in a function that returns a value, so failures are
        // recorded with EXPECT and reported as a null pointer, which callers must check.
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        const bool read = set->ReadRawFile(f);
        std::fclose(f);
        EXPECT_TRUE(read);
        return read ? std::move(set) : nullptr;
    }
};

TEST_F(StepRun, AParameterListGivesOneSteppedFileOfThreeRuns) {
    ASSERT_EQ(RunText("divider\nv1 in 0 10\nr1 in out {r}\nr2 out 0 1k\n.param r=1k\n"
                      ".step param r list 1k 2k 3k\n.tran 1m\n.end\n"),
              0)
        << common.errorText;
    EXPECT_THAT(StepLines(), ElementsAre(L".step r=1000", L".step r=2000", L".step r=3000"));
    std::unique_ptr<CRawSimDataSet> set = Read();
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->IsStepped());
    ASSERT_EQ(CountStepRuns(set.get()), 3u);
    // Zero doubles as "not found": V(out) cannot be variable 0, the place of the axis, so the
    // ASSERT_NE below catches a missing trace.
    std::uint32_t out = 0;
    for (std::uint32_t k = 0; k < set->m_nVariables; ++k)
        if (std::wstring(set->m_vars[k].m_name) == L"V(out)") out = k;
    ASSERT_NE(out, 0u);
    // The request flag has to be set before LoadRequestedTraces, and the values are fetched only
    // after it.
    set->m_vars[out].m_flags |= kVarLoadRequest;
    ASSERT_TRUE(LoadRequestedTraces(set.get()));
    const float* v = set->FloatValues(out);
    ASSERT_NE(v, nullptr);
    const double expected[] = {5.0, 10.0 / 3, 2.5}; // 10 V x 1k / (r + 1k)
    // The source is constant, so the first and last point of a run must both sit at the divider
    // voltage. Requiring first < last also proves that each run kept more than one point.
    for (std::uint64_t k = 0; k < 3; ++k) {
        const std::uint64_t first = FirstPointOfStep(set.get(), k);
        const std::uint64_t last = LastPointOfStep(set.get(), first);
        EXPECT_LT(first, last);
        EXPECT_NEAR(v[first], expected[k], 1e-5);
        EXPECT_NEAR(v[last], expected[k], 1e-5);
    }
}

TEST_F(StepRun, ASteppedOperatingPointIsOnePointPerStepWithTheSteppedQuantityFirst) {
    ASSERT_EQ(RunText("stepop\nv1 in 0 10\nr1 in out 1k\nrl out 0 {rl}\n.param rl=1k\n"
                      ".step param rl list 1k 2k 4k\n.op\n"
                      ".meas op vo param v(out)\n.meas op va avg v(out)\n.end\n"),
              0)
        << common.errorText;
    const double vout[] = {5.0, 20.0 / 3, 8.0}; // 10 V x rl / (rl + 1k)
    std::unique_ptr<CRawSimDataSet> set = Read();
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->IsStepped());
    // With no sweep inside a step, the three runs collapse to three points, and rl takes the axis
    // place as variable 0.
    ASSERT_EQ(set->m_nPoints, 3u);
    ASSERT_GE(set->m_nVariables, 3u);
    EXPECT_EQ(std::wstring(set->m_vars[0].m_name), L"rl");
    EXPECT_EQ(std::wstring(set->m_vars[1].m_name), L"V(in)");
    EXPECT_EQ(std::wstring(set->m_vars[2].m_name), L"V(out)");
    const std::wstring head = RawHeader();
    EXPECT_THAT(head, HasSubstr(L"Variables:\n\t0\trl\tparam\n\t1\tV(in)\tvoltage\n\t2\tV(out)\tvoltage\n"));
    set->m_vars[0].m_flags |= kVarLoadRequest;
    set->m_vars[2].m_flags |= kVarLoadRequest;
    ASSERT_TRUE(LoadRequestedTraces(set.get()));
    // The axis is read as double and can be compared exactly, while the trace is float and needs a
    // tolerance.
    const double* rl = set->AxisValues();
    const float* v = set->FloatValues(2);
    ASSERT_TRUE(rl && v);
    const double steps[] = {1e3, 2e3, 4e3};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rl[k], steps[k]);
        EXPECT_NEAR(v[k], vout[k], 1e-5);
    }
    // Every step's operating point is listed, and each measurement has one value per step.
    EXPECT_THAT(ListingSteps(), ElementsAre(L"Step rl=1000", L"Step rl=2000", L"Step rl=4000"));
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"Step rl=4000:\nOperating Bias Point Solution:\nV(in)                           10   "
                               L"voltage\nV(out)                           8   voltage\n"));
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement: vo\r\n  step\tv(out)\r\n     1\t5\r\n     2\t6.66667\r\n"
                               L"     3\t8\r\n"));
    // The averaging range is the step's own axis value, hence FROM and TO both 1000 in the first
    // row.
    EXPECT_THAT(log, HasSubstr(L"\r\nMeasurement: va\r\n  step\tAVG(v(out))\tFROM\tTO\r\n     1\t5\t1000\t1000\r\n"));
    // One curve: no step line names the only dimension.
    EXPECT_THAT(StepLines(), ::testing::IsEmpty());
}

// The semiconductor listing belongs to the operating point too: each pass
// writes its own, after the line naming the pass.
TEST_F(StepRun, ASteppedOperatingPointListsTheDevicesOfEveryStep) {
    ASSERT_EQ(RunText("stepdiode\nv1 in 0 5\nr1 in a {r}\nd1 a 0 dm\n.model dm d\n.param r=1k\n"
                      ".step param r list 1k 2k\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = LogText();
    // Moving the search start past each hit makes the order count: the r=2000 listing must follow
    // the r=1000 one. The device heading stands directly under the step line here, a pattern
    // ListingSteps does not look for.
    std::size_t from = 0;
    for (const wchar_t* step : {L"Step r=1000:\nSemiconductor Device Operating Points:\n",
                                L"Step r=2000:\nSemiconductor Device Operating Points:\n"}) {
        const std::size_t at = log.find(step, from);
        ASSERT_NE(at, std::wstring::npos) << "no device listing under a pass after offset " << from;
        from = at + 1;
    }
}

TEST_F(StepRun, NestedStepsRunTheFirstDimensionFastest) {
    // Three values of a times two of b give six runs, with a cycling through 1, 2, 3 before b
    // moves from 10 to 20.
    ASSERT_EQ(RunText("nested\nv1 in 0 {b}\nr1 in out {a}\nr2 out 0 1k\n.param a=1 b=1\n"
                      ".step param a 1 3 1\n.step param b list 10 20\n.op\n.end\n"),
              0)
        << common.errorText;
    EXPECT_THAT(ListingSteps(), ElementsAre(L"Step a=1 b=10", L"Step a=2 b=10", L"Step a=3 b=10",
                                            L"Step a=1 b=20", L"Step a=2 b=20", L"Step a=3 b=20"));
    // The first dimension is the plot's axis: the log names one curve per value of the second.
    EXPECT_THAT(StepLines(), ElementsAre(L".step b=10", L".step b=20"));
}

TEST_F(StepRun, DecadeAndOctaveSweepsGiveTheirValues) {
    ASSERT_EQ(RunText("dec\nv1 a 0 1\nr1 a 0 {x}\n.param x=1\n.step dec param x 1 1000 1\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_THAT(ListingSteps(), ElementsAre(L"Step x=1", L"Step x=10", L"Step x=100", L"Step x=1000"));
    ASSERT_EQ(RunText("oct\nv1 a 0 1\nr1 a 0 {x}\n.param x=1\n.step oct param x 1 8\n.op\n.end\n"), 0)
        << common.errorText;
    // Five points per octave: 2^(k/5) for k = 0 .. 15.
    std::vector<std::wstring> lines = ListingSteps();
    // The log still holds the first deck's four listings, so the total is 4 + 16: three octaves
    // from 1 to 8 make 15 intervals and 16 points. The first four are erased before comparing.
    ASSERT_EQ(lines.size(), 20u);
    lines.erase(lines.begin(), lines.begin() + 4);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double x = std::wcstod(lines[k].c_str() + std::wstring(L"Step x=").size(), nullptr);
        // The values are parsed back from rounded log text, so the tolerance scales with x.
        // Dividing by 5.0 keeps the exponent fractional: k = 5 gives 2 and k = 15 gives 8.
        EXPECT_NEAR(x, std::pow(2.0, k / 5.0), 1e-5 * x) << k;
    }
}

} // namespace
