// The BSIM3 small-signal non-quasi-static channel (acnqsmod) through whole
// decks: its relaxation time is the diffusion time L^2 / (16 u0 vt) while the
// channel holds no charge, and the drift through the inversion charge
// shortens it as the gate overdrive rises.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

class Bsim3NqsRun : public DeckRunFixture {
protected:
    // The lag (degrees) the acnqsmod twin of a common-source stage adds at
    // 1 MHz, at gate voltage vg. The devices have no overlap, junction or
    // fringe capacitance, and capmod 0 gives a channel without charge no
    // intrinsic capacitance either, so the quasi-static twin's drain signal is
    // exactly in antiphase.
    double ExtraLag(const char* vg) {
        const std::string deck =
            std::string("nqs lag\nvdd vdd 0 3.3\nvq gq 0 dc ") + vg + " ac 1\nvn gn 0 dc " + vg +
            " ac 1\nrq vdd dq 200\nrn vdd dn 200\nmq dq gq 0 0 n3 l=5u w=20u\n"
            "mn dn gn 0 0 n3 l=5u w=20u acnqsmod=1\n"
            ".model n3 nmos(level=49 capmod=0 cgdo=0 cgso=0 cgbo=0 cf=0)\n.ac lin 1 1e6 1e6\n.end\n";
        EXPECT_EQ(RunText(deck), 0) << common.errorText;
        ComplexRawPlot plot;
        std::string error;
        EXPECT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const auto* q = plot.Column(L"V(dq)");
        const auto* n = plot.Column(L"V(dn)");
        if (!q || !n || q->empty() || n->empty()) {
            ADD_FAILURE() << "no drain traces";
            return 0;
        }
        return std::arg((*q)[0] / (*n)[0]) * 180 / std::numbers::pi;
    }
};

// The card's defaults: u0 0.067 m^2/Vs, no length reduction, 27 C (vt of
// KboQ T); its threshold is 1.67 V, so 0.2 V and 1.5 V leave the channel
// empty and 3 V inverts it strongly.
TEST_F(Bsim3NqsRun, RelaxationTimeIsTheDiffusionTimeUntilTheChannelInverts) {
    const double vt = 8.617087e-5 * 300.15;
    const double tau = 5e-6 * 5e-6 / (16 * 0.067 * vt);
    const double diffusion = std::atan(2 * std::numbers::pi * 1e6 * tau) * 180 / std::numbers::pi;
    for (const char* vg : {"0.2", "1.5"}) {
        SCOPED_TRACE(vg);
        EXPECT_NEAR(ExtraLag(vg), diffusion, 1e-6 * diffusion);
    }
    const double inverted = ExtraLag("3");
    EXPECT_GT(inverted, 0);
    EXPECT_LT(inverted, 0.25 * diffusion);
}

} // namespace
