// .step through whole decks: the log's ".step" lines in step order and one
// waveform file holding every run, read back through the waveform data set.
#include "tests/support/deck_run_fixture.h"
#include "waveform/data/raw_data_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

class StepRun : public DeckRunFixture {
protected:
    // The ".step" lines of the log, in order.
    std::vector<std::wstring> StepLines() {
        std::vector<std::wstring> lines;
        const std::wstring log = LogText();
        for (std::size_t at = log.find(L".step"); at != std::wstring::npos; at = log.find(L".step", at + 1)) {
            if (at > 0 && log[at - 1] != L'\n') continue;
            lines.push_back(log.substr(at, log.find(L'\n', at) - at));
        }
        return lines;
    }
    std::unique_ptr<CRawSimDataSet> Read() {
        auto set = std::make_unique<CRawSimDataSet>(&common);
        const std::filesystem::path raw = folder.path() / "deck.raw";
        set->m_path = raw.wstring();
        std::FILE* f = std::fopen(raw.c_str(), "rb");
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
    std::uint32_t out = 0;
    for (std::uint32_t k = 0; k < set->m_nVariables; ++k)
        if (std::wstring(set->m_vars[k].m_name) == L"V(out)") out = k;
    ASSERT_NE(out, 0u);
    set->m_vars[out].m_flags |= kVarLoadRequest;
    ASSERT_TRUE(LoadRequestedTraces(set.get()));
    const float* v = set->FloatValues(out);
    ASSERT_NE(v, nullptr);
    const double expected[] = {5.0, 10.0 / 3, 2.5}; // 10 V x 1k / (r + 1k)
    for (std::uint64_t k = 0; k < 3; ++k) {
        const std::uint64_t first = FirstPointOfStep(set.get(), k);
        const std::uint64_t last = LastPointOfStep(set.get(), first);
        EXPECT_LT(first, last);
        EXPECT_NEAR(v[first], expected[k], 1e-5);
        EXPECT_NEAR(v[last], expected[k], 1e-5);
    }
}

TEST_F(StepRun, NestedStepsRunTheFirstDimensionFastest) {
    ASSERT_EQ(RunText("nested\nv1 in 0 {b}\nr1 in out {a}\nr2 out 0 1k\n.param a=1 b=1\n"
                      ".step param a 1 3 1\n.step param b list 10 20\n.op\n.end\n"),
              0)
        << common.errorText;
    EXPECT_THAT(StepLines(), ElementsAre(L".step a=1 b=10", L".step a=2 b=10", L".step a=3 b=10",
                                         L".step a=1 b=20", L".step a=2 b=20", L".step a=3 b=20"));
}

TEST_F(StepRun, DecadeAndOctaveSweepsGiveTheirValues) {
    ASSERT_EQ(RunText("dec\nv1 a 0 1\nr1 a 0 {x}\n.param x=1\n.step dec param x 1 1000 1\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_THAT(StepLines(), ElementsAre(L".step x=1", L".step x=10", L".step x=100", L".step x=1000"));
    ASSERT_EQ(RunText("oct\nv1 a 0 1\nr1 a 0 {x}\n.param x=1\n.step oct param x 1 8\n.op\n.end\n"), 0)
        << common.errorText;
    // Five points per octave: 2^(k/5) for k = 0 .. 15.
    std::vector<std::wstring> lines = StepLines();
    lines.erase(lines.begin(), lines.begin() + 4);
    ASSERT_EQ(lines.size(), 16u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double x = std::wcstod(lines[k].c_str() + std::wstring(L".step x=").size(), nullptr);
        EXPECT_NEAR(x, std::pow(2.0, k / 5.0), 1e-5 * x) << k;
    }
}

} // namespace
