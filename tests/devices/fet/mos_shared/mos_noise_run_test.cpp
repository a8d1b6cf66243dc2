// The level-1 noise through whole decks: a common-source stage whose transistor
// is written with drain and source swapped (so it runs in reverse) has the same
// output noise as the forward one, flicker noise with a non-integer af
// included, and an nlev outside 0..3 stops the noise analysis with its message
// (the deck reader gives the model name in lower case). With nlev = 3 the
// channel noise of a p-channel device is that of its n-channel mirror, for
// every level that shares the evaluation.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/number_types.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

std::string Stage(const std::string& transistor, int nlev) {
    return "common-source stage\n"
           ".options numdgt=7\n"
           "vdd vdd 0 5\n"
           "vg g 0 dc 2 ac 1\n"
           "rl vdd d 10k\n" +
           transistor +
           "\n"
           ".model nm nmos(level=1 vto=1 kp=2e-5 lambda=0.02 kf=1e-25 af=1.5 nlev=" +
           std::to_string(nlev) +
           ")\n"
           ".noise v(d) vg dec 5 10 1meg\n"
           ".end\n";
}

template <class T> class MosNoiseRun : public DeckRunFixture {
protected:
    std::vector<double> OutputNoise(const std::string& deck, const wchar_t* column = L"V(onoise)") {
        EXPECT_EQ(this->template RunText<T>(deck), 0) << this->common.errorText;
        RawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadRawFile(this->folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* v = plot.Column(column);
        return v ? *v : std::vector<double>{};
    }
};

TYPED_TEST_SUITE(MosNoiseRun, test_support::NumberTypes);

TYPED_TEST(MosNoiseRun, ReverseOperationGivesTheForwardNoise) {
    for (int nlev : {0, 1}) {
        const std::vector<double> forward = this->OutputNoise(Stage("m1 d g 0 0 nm l=10u w=20u", nlev));
        const std::vector<double> reverse = this->OutputNoise(Stage("m1 0 g d 0 nm l=10u w=20u", nlev));
        ASSERT_EQ(forward.size(), 26u);
        ASSERT_EQ(reverse.size(), forward.size());
        for (std::size_t k = 0; k < forward.size(); ++k) {
            ASSERT_TRUE(std::isfinite(reverse[k])) << nlev << " at point " << k;
            EXPECT_NEAR(reverse[k], forward[k], 1e-9 * forward[k]) << nlev << " at point " << k;
        }
        // Flicker noise dominates at 10 Hz: the low end lies well above the white floor.
        EXPECT_GT(forward.front(), 3 * forward.back()) << nlev;
    }
}

// A stage of either polarity (supply and gate negated for the p-channel one)
// whose transistor's channel noise takes the gdsnoi form.
std::string MirroredStage(const std::string& modelCard, bool pChannel, double gate, const std::string& load) {
    const std::string sign = pChannel ? "-" : "";
    return "nlev 3 stage\n.options numdgt=7\nvdd vdd 0 " + sign + "5\nvg g 0 dc " + sign +
           std::to_string(gate) + " ac 1\nrl vdd d " + load + "\nm1 d g 0 0 nm l=10u w=20u\n.model nm " +
           (pChannel ? "pmos" : "nmos") + "(" + modelCard + " vto=" + sign +
           "1)\n.noise v(d) vg lin 1 1k 1k\n.end\n";
}

TYPED_TEST(MosNoiseRun, GdsnoiChannelNoiseOfAPChannelDeviceIsItsMirrors) {
    struct Case {
        const char* model;
        double gate;
        const char* load;
    };
    const Case cases[] = {
        {"level=1 kp=2e-5 nlev=3 gdsnoi=1.5", 2, "10k"}, // saturation
        {"level=1 kp=2e-5 nlev=3 gdsnoi=1.5", 4, "50k"}, // triode
        {"level=2 kp=2e-5 tox=2e-8 nsub=1e16 nlev=3 gdsnoi=1.5", 3, "50k"},
        {"level=3 kp=2e-5 tox=2e-8 nsub=1e16 theta=0.05 nlev=3 gdsnoi=1.5", 3, "50k"},
        {"level=3 kp=2e-5 tox=2e-8 nsub=1e16 theta=0.05 nlev=3 gdsnoi=1.5", 2, "10k"},
    };
    const auto sid = [&](const std::string& deck) {
        const std::vector<double> v = this->OutputNoise(deck, L"V(m1.sid)");
        return v.size() == 1 ? v.front() : -1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " gate " << c.gate);
        const double n = sid(MirroredStage(c.model, false, c.gate, c.load));
        const double p = sid(MirroredStage(c.model, true, c.gate, c.load));
        ASSERT_GT(n, 0);
        EXPECT_NEAR(p, n, 1e-6 * n);
    }
    // Level 1 in saturation against the closed form: 4kT (2/3) beta gdsnoi
    // (vgs - vto) across the load, beta = kp W/L = 4e-5, vgs - vto = 1 V.
    const double kT = 1.3806503e-23 * 300.15;
    const double expected = std::sqrt(4 * kT * 2.0 / 3.0 * 4e-5 * 1.5 * 1.0) * 10e3;
    EXPECT_NEAR(sid(MirroredStage(cases[0].model, true, 2, "10k")), expected, 1e-5 * expected);
}

TYPED_TEST(MosNoiseRun, NlevOutsideTheRangeStopsTheAnalysis) {
    EXPECT_NE(this->template RunText<TypeParam>(Stage("m1 d g 0 0 nm l=10u w=20u", 4)), 0);
    EXPECT_THAT(this->common.errorText, ::testing::HasSubstr(L"nm: nlev=4\nnlev must be either 0, 1, 2 or 3\n"));
}

} // namespace
