// The BSIM3 small-signal admittance through whole decks: the relaxation time
// of the non-quasi-static channel (acnqsmod) is the diffusion time
// L^2 / (16 u0 vt) while the channel holds no charge, and the drift through the
// inversion charge shortens it as the gate overdrive rises; the junction
// transit time tt adds tt times each junction's conductance to its
// capacitance.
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

class Bsim3SmallSignalRun : public DeckRunFixture {
protected:
    // The value of `trace` at the one frequency of an AC deck.
    std::complex<double> At(const std::string& deck, const wchar_t* trace) {
        if (RunText(deck) != 0) {
            ADD_FAILURE() << "the deck did not run: " << common.errorText;
            return {};
        }
        ComplexRawPlot plot;
        std::string error;
        if (!ReadComplexRawFile(folder.path() / "deck.raw", plot, &error)) {
            ADD_FAILURE() << error;
            return {};
        }
        const auto* column = plot.Column(trace);
        if (!column || column->empty()) {
            ADD_FAILURE() << "no trace";
            return {};
        }
        return (*column)[0];
    }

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
        const std::complex<double> q = At(deck, L"V(dq)");
        const std::complex<double> n = At(deck, L"V(dn)");
        return std::arg(q / n) * 180 / std::numbers::pi;
    }
};

// The card's defaults: u0 0.067 m^2/Vs, no length reduction, 27 C (vt of
// KboQ T); its threshold is 1.67 V, so 0.2 V and 1.5 V leave the channel
// empty and 3 V inverts it strongly.
TEST_F(Bsim3SmallSignalRun, RelaxationTimeIsTheDiffusionTimeUntilTheChannelInverts) {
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

// A device whose drain, gate and source are grounded and whose bulk junctions
// are forward biased: its bulk admittance is the two junctions' conductance
// plus the susceptances; tt adds j omega tt times that conductance (gmin
// included) and nothing else.
TEST_F(Bsim3SmallSignalRun, TransitTimeAddsItsDiffusionCapacitance) {
    const std::string deck = "tt\nvb b 0 dc 0.55 ac 1\nvt bt 0 dc 0.55 ac 1\n"
                             "m0 0 0 0 b n3 l=2u w=10u ad=10p as=10p pd=22u ps=22u\n"
                             "m1 0 0 0 bt n3t l=2u w=10u ad=10p as=10p pd=22u ps=22u\n"
                             ".model n3 nmos(level=49)\n.model n3t nmos(level=49 tt=1e-9)\n"
                             ".ac lin 1 1e6 1e6\n.end\n";
    const std::complex<double> plain = At(deck, L"I(vb)");
    const std::complex<double> transit = At(deck, L"I(vt)");
    // The source's current enters the bulk: its real part is minus the conductance.
    const double conductance = -plain.real();
    ASSERT_GT(conductance, 1e-6);
    EXPECT_DOUBLE_EQ(transit.real(), plain.real());
    const double added = plain.imag() - transit.imag();
    EXPECT_NEAR(added, 2 * std::numbers::pi * 1e6 * 1e-9 * conductance, 1e-9 * added);
}

} // namespace
