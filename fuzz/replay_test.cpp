// Replays every seed and every kept finding of each fuzz target in the normal
// build: a finding that once crashed, leaked or hung stays fixed. Each input must
// come back within a few seconds (the decks kept here include the expansion bombs
// that once took the machine's memory).
#include "fuzz/targets/fuzz_targets.h"
#include "tests/support/build_facts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const std::uint8_t*, std::size_t);

struct TargetCase {
    const char* name;
    Target target;
};

const TargetCase kTargets[] = {
    {"deck", &tarvex::fuzz::FuzzDeck},
    {"expr", &tarvex::fuzz::FuzzExpression},
    {"pwl", &tarvex::fuzz::FuzzPwlFile},
    {"wave", &tarvex::fuzz::FuzzWaveFile},
    {"raw", &tarvex::fuzz::FuzzRawFile},
    {"asc", &tarvex::fuzz::FuzzSchematicFile},
    {"asy", &tarvex::fuzz::FuzzSymbolFile},
    {"plt", &tarvex::fuzz::FuzzPlotSettings},
    {"zip", &tarvex::fuzz::FuzzZipArchive},
    {"release", &tarvex::fuzz::FuzzReleaseRecord},
    {"cmp", &tarvex::fuzz::FuzzComponentDatabase},
};

std::vector<fs::path> Inputs(const std::string& target) {
    std::vector<fs::path> out;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(TARVEX_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The bound is for hangs and explosions, not for speed: 5 s of an idle machine in
// the normal build, stretched for the sanitizer build and a loaded machine.
constexpr double kSecondsPerInput = 5.0;

class FuzzReplay : public ::testing::TestWithParam<TargetCase> {};

TEST_P(FuzzReplay, EveryKeptInputEndsCleanlyAndQuickly) {
    const TargetCase& t = GetParam();
    const std::vector<fs::path> inputs = Inputs(t.name);
    ASSERT_FALSE(inputs.empty()) << "no seed inputs for " << t.name;
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(t.target(bytes.data(), bytes.size()), 0) << path;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, kSecondsPerInput * tarvex::test_support::TimeLimitScale()) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
