// The threads option: a job starts its search for the best thread count of each
// kind of pass from the run's count, so a run asked for two threads loads on two
// at first and still computes the waveform a run on one thread does, to the bit.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include "engine/circuit/solver_workers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

class SolverThreadCountRun : public DeckRunFixture {
protected:
    // 200 diodes, each with its own resistor and capacitor, on one sine source. The
    // largest step keeps the run to some 300 load passes: the search spends at least
    // 60 of them on two threads even when a busy machine makes two look slower, so
    // the average stays visibly above one. The capacitors are listed in the reverse
    // order of their nodes: a node of the second half has its diode on the second
    // thread and its capacitor on the first.
    static std::string Deck(int threads) {
        std::string deck = "diode ladder\nv1 in 0 sin(0 2 1k)\n.model d1 d(is=1e-14 cjo=2p)\n";
        for (int i = 0; i < 200; ++i) {
            const std::string n = std::to_string(i);
            deck += "r" + n + " in a" + n + " 1k\nd" + n + " a" + n + " 0 d1\nc" + n + " a" + std::to_string(199 - i) +
                    " 0 1n\n";
        }
        return deck + ".save V(a150)\n.options acct threads=" + std::to_string(threads) +
               "\n.tran 1u 2m 0 20u\n.end\n";
    }
    // The four averages of the log's "Avg thread counts: a/b/c/d" line.
    std::vector<double> AverageThreadCounts() {
        const std::wstring log = LogText();
        const std::wstring tag = L"Avg thread counts: ";
        const std::size_t at = log.rfind(tag);
        if (at == std::wstring::npos) return {};
        double v[4] = {0, 0, 0, 0};
        if (std::swscanf(log.c_str() + at + tag.size(), L"%lf/%lf/%lf/%lf", &v[0], &v[1], &v[2], &v[3]) != 4)
            return {};
        return {v[0], v[1], v[2], v[3]};
    }
    std::vector<double> Trace() {
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* v = plot.Column(L"V(a150)");
        return v ? *v : std::vector<double>{};
    }
};

TEST_F(SolverThreadCountRun, TwoThreadsLoadOnTwoAndComputeTheSameWaveform) {
    if (UsableProcessorCount() < 2) GTEST_SKIP() << "one usable processor";
    ASSERT_EQ(RunText(Deck(1)), 0) << common.errorText;
    EXPECT_EQ(AverageThreadCounts(), (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    const std::vector<double> one = Trace();

    ASSERT_EQ(RunText(Deck(2)), 0) << common.errorText;
    const std::vector<double> counts = AverageThreadCounts();
    ASSERT_EQ(counts.size(), 4u);
    // The load starts on both threads before the search may settle on one.
    EXPECT_GT(counts[1], 1.0);
    EXPECT_LE(counts[1], 2.0);
    const std::vector<double> two = Trace();
    ASSERT_FALSE(one.empty());
    // The stamps that the threads leave for later are added in the order of one
    // thread, so the sums and the waveform are the same.
    EXPECT_EQ(two, one);
}

} // namespace
