// Step information from ".step" lines and the run labels built from it.
#include "waveform/data/step_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace tarvex;

namespace {

// A few .step lines, given one by one or read from a log file, become a table of names and values
// that labels a run. The first line creates the table through the caller's null pointer and later
// lines append to it, so one pointer must go through the whole sequence and end in FreeStepInfo.
TEST(StepInfo, LinesGiveNamesAndValuesStepAfterStep) {
    sStepInfo* info = nullptr;
    AddStepInfoLine(&info, L".step r=1000 temp=27\u00B0C");
    AddStepInfoLine(&info, L".step r=2000 temp=85\u00B0C");
    AddStepInfoLine(&info, L".step c=1e-06"); // other names: not this run's table
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nParams, 2);
    EXPECT_EQ(info->nSteps, 2);
    EXPECT_EQ(info->names, (std::vector<std::wstring>{L"r", L"temp"}));
    // Values lie flat, step after step, so step s and name p sit at s * nParams + p: 85 is at 1 *
    // 2 + 1 = 3.
    EXPECT_EQ(info->values, (std::vector<double>{1000, 27, 2000, 85}));
    EXPECT_EQ(StepRunLabel(nullptr, info, 1), L"R=2000 Temp=85  (Run: 2/2)");
    EXPECT_EQ(StepRunLabel(nullptr, nullptr, 0), L"");
    FreeStepInfo(info);
}

TEST(StepInfo, ReadFromAUtf16Log) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarvex_step_info_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto log = dir / "run.log";
    std::u16string text = u"Circuit: t\n.step r=1000\nsomething else\n.step r=2000\n.step r=3000\n";
    // The stream is a temporary that closes at the end of this statement, so the log is complete
    // before it is read.
    std::ofstream(log, std::ios::binary).write(reinterpret_cast<const char*>(text.data()),
                                                static_cast<std::streamsize>(text.size() * 2));
    sStepInfo* info = ReadStepInfoFromLog(log.wstring());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nSteps, 3);
    EXPECT_EQ(info->values, (std::vector<double>{1000, 2000, 3000}));
    FreeStepInfo(info);
    EXPECT_EQ(ReadStepInfoFromLog((dir / "missing.log").wstring()), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
