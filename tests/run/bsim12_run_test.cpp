// The BSIM1 and BSIM2 MOSFETs run end to end: the four terminal currents sum
// to zero and a p device mirrors its n counterpart; neither follows a
// temperature sweep; a transient starts from initial conditions; an
// unparameterised BSIM2 model feels its body bias; AC analyses give every
// BSIM2 device series resistances unless noachack; and a device in reverse mode
// has small-signal currents of its own (those of the same device with drain and
// source exchanged), the same to the bit on one thread and on all.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/mosfet_legs.h"
#include "tests/support/raw_reader.h"

#include "engine/circuit/solver_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

using Bsim12Run = DeckRunFixture;

// Cards of both levels with charges, junctions and series resistances.
const char* const kBsim12Cards[] = {
    "level=4 vfb=-0.8 phi=0.75 k1=1 k2=0.05 eta=0.01 muz=600 mus=700 x3ms=10 tox=0.025 vdd=5 u0=0.05 u1=0.1 "
    "n0=1.2 xpart=1 rsh=20 cgso=3e-10 cgdo=3e-10 cgbo=4e-10 cj=3e-4 cjsw=3e-10 js=1e-4",
    "level=5 vfb=-0.9 phi=0.8 k1=1 k2=0.03 mu0=500 mus0=600 tox=0.02 ai0=0.5 bi0=20 rsh=20 cgso=3e-10 "
    "cgdo=3e-10 cgbo=4e-10 cj=3e-4 cjsw=3e-10 js=1e-4",
};

TEST_F(Bsim12Run, TerminalCurrentsSumToZeroAndPolaritiesMirror) {
    for (const char* card : kBsim12Cards) {
        SCOPED_TRACE(card);
        std::vector<double> id;
        for (const char* polarity : {"nmos", "pmos"}) {
            const double s = std::string(polarity) == "nmos" ? 1 : -1;
            const auto v = [&](double x) { return std::to_string(s * x); };
            const std::string deck = "kcl\n.options numdgt=7\nVDD vdd 0 " + v(5) + "\nVG g 0 " + v(2) +
                                     "\nVB b 0 " + v(-1) + "\nRL vdd d 10k\nRS s 0 1k\nM1 d g s b NM l=2u w=10u "
                                     "ad=20p as=20p pd=24u ps=24u\n.model NM " + polarity + "(" + card +
                                     ")\n.op\n.end\n";
            const std::vector<double> i = OperatingPoint(deck, {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
            ASSERT_NO_FATAL_FAILURE(ExpectLegsClose(i, s, 1e-9));
            id.push_back(i[0]);
        }
        EXPECT_NEAR(id[1], -id[0], 1e-9 * std::fabs(id[0]));
    }
}

// Neither model reads the circuit temperature (BSIM2 works at its card's temp,
// the junctions at a fixed thermal voltage): a temperature sweep gives one
// current at every point.
TEST_F(Bsim12Run, TemperatureSweepChangesNothing) {
    for (const char* card : kBsim12Cards) {
        SCOPED_TRACE(card);
        const std::string deck = std::string("temp\nVD d 0 3\nVG g 0 2\nVB b 0 -1\nM1 d g 0 b NM l=2u w=10u "
                                             "ad=20p as=20p pd=24u ps=24u\n.model NM nmos(") +
                                 card + ")\n.dc temp -20 120 35\n.end\n";
        RawPlot plot;
        RunAndReadInto(deck, plot);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<double>* id = plot.Column(L"I(vd)");
        ASSERT_NE(id, nullptr);
        ASSERT_EQ(id->size(), 5u);
        for (double x : *id)
            EXPECT_EQ(x, id->front());
    }
}

// A transient from initial conditions (uic) starts at the given voltages,
// the charges held but not integrated at its first point.
TEST_F(Bsim12Run, TransientFromInitialConditions) {
    for (const char* card : kBsim12Cards) {
        SCOPED_TRACE(card);
        const std::string deck =
            std::string("uic\nVDD vdd 0 5\nRL vdd d 10k\nVG g 0 pulse(0 3 1n 1n 1n 20n)\n"
                        "M1 d g 0 0 NM l=2u w=10u ad=20p as=20p pd=24u ps=24u\nC1 d 0 "
                        "100f\n.ic v(d)=2\n.model NM nmos(") +
            card + ")\n.tran 0.1n 10n uic\n.end\n";
        RawPlot plot;
        RunAndReadInto(deck, plot);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<double>* vd = plot.Column(L"V(d)");
        ASSERT_NE(vd, nullptr);
        EXPECT_EQ(vd->front(), 2.0);
        // Off until 1 ns, the load charges the drain towards the supply; then the
        // channel pulls it down.
        EXPECT_LT(vd->back(), 2.0);
        for (double x : *vd)
            EXPECT_TRUE(std::isfinite(x));
    }
}

// The bias limits of a BSIM2 model hold vbs above twice vbb. Without a vbb on
// the card the limit is -10 V, so an unparameterised model's current follows its
// body bias; at the +5 V of a vbb that is no body bias, every vbs below +10 V
// would be evaluated as +10 V.
TEST_F(Bsim12Run, UnparameterisedBsim2ModelFollowsItsBodyBias) {
    const auto current = [&](const std::string& card, double vb) {
        const std::string deck = "body\nVD d 0 3\nVG g 0 3\nVB b 0 " + std::to_string(vb) +
                                 "\nM1 d g 0 b NM\n.model NM nmos(level=5" + card + ")\n.op\n.end\n";
        return OperatingPoint(deck, {L"I(vd)"}).front();
    };
    const double unbiased = current("", 0), biased = current("", -2);
    EXPECT_LT(std::fabs(biased), 0.9 * std::fabs(unbiased));
    EXPECT_EQ(current(" vbb=-5", -2), biased);
    // Only the drain junction's leakage (pA) tells these apart.
    const double clamped = current(" vbb=5", 0);
    EXPECT_NEAR(current(" vbb=5", -2), clamped, 1e-6 * std::fabs(clamped));
}

// An AC analysis gives a BSIM2 device without a sheet resistance 1 mOhm in
// series with drain and source, so that its drain current is measured across
// it; noachack leaves the device without them and the current reads 0.
TEST_F(Bsim12Run, AcSeriesResistancesUnlessNoachack) {
    for (const char* option : {"", ".options noachack\n"}) {
        SCOPED_TRACE(option);
        const std::string deck = std::string("ac\n") + option +
                                 "VD d 0 3\nVG g 0 dc 2 ac 1\nM1 d g 0 0 NM\n.model NM nmos(level=5)\n.save "
                                 "Id(m1) I(vd)\n.ac lin 1 1k 1k\n.end\n";
        ComplexRawPlot plot;
        RunAndReadInto(deck, plot);
        ASSERT_FALSE(HasFatalFailure());
        const auto* id = plot.Column(L"Id(m1)");
        const auto* ivd = plot.Column(L"I(vd)");
        ASSERT_NE(id, nullptr);
        ASSERT_NE(ivd, nullptr);
        if (*option == '\0') {
            EXPECT_GT(std::abs((*ivd)[0]), 1e-6);
            EXPECT_NEAR(std::abs((*id)[0] + (*ivd)[0]), 0, 1e-9 * std::abs((*ivd)[0]));
        } else {
            EXPECT_EQ((*id)[0], std::complex<double>(0));
        }
    }
}

// Device r is device f with its drain and source exchanged, between a device
// of another size and others in forward mode; each device has nodes and
// sources of its own, so that no sum in the matrix depends on the order in
// which threads add their stamps. The gate takes the AC signal.
std::string ReverseModeDeck(const char* card, int threads) {
    std::string deck = "reverse\n.options threads=" + std::to_string(threads) + "\n";
    const auto device = [&](const std::string& n, const std::string& dNode, const std::string& sNode,
                            const char* size) {
        deck += "VG" + n + " g" + n + " 0 dc 2 ac 1\nVB" + n + " b" + n + " 0 -1\nM" + n + " " + dNode + " g" + n +
                " " + sNode + " b" + n + " NM " + size + " ad=20p as=20p pd=24u ps=24u\n";
    };
    for (int k = 0; k < 3; ++k) {
        const std::string n = "f" + std::to_string(k);
        deck += "VD" + n + " d" + n + " 0 2\n";
        device(n, "d" + n, "0", "l=2u w=10u");
        const std::string o = "o" + std::to_string(k);
        deck += "VD" + o + " d" + o + " 0 1\n";
        device(o, "d" + o, "0", "l=5u w=20u");
        const std::string r = "r" + std::to_string(k);
        deck += "VS" + r + " s" + r + " 0 2\n";
        device(r, "0", "s" + r, "l=2u w=10u");
    }
    return deck + ".model NM nmos(" + card + ")\n.ac dec 2 1meg 10g\n.end\n";
}

TEST_F(Bsim12Run, ReverseModeSmallSignalCurrentsAreTheDevicesOwnOnEveryThreadCount) {
    const std::uint32_t all = std::max<std::uint32_t>(UsableProcessorCount(), 2);
    for (const char* card : kBsim12Cards) {
        SCOPED_TRACE(card);
        std::vector<ComplexRawPlot> runs(2);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            ASSERT_EQ(RunText(ReverseModeDeck(card, k == 0 ? 1 : static_cast<int>(all))), 0) << common.errorText;
            std::string error;
            ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", runs[k], &error)) << error;
        }
        ASSERT_EQ(runs[0].names, runs[1].names);
        EXPECT_EQ(runs[0].columns, runs[1].columns);
        for (int k = 0; k < 3; ++k) {
            const auto* forward = runs[0].Column(L"I(vdf" + std::to_wstring(k) + L")");
            const auto* reverse = runs[0].Column(L"I(vsr" + std::to_wstring(k) + L")");
            ASSERT_NE(forward, nullptr);
            ASSERT_NE(reverse, nullptr);
            for (std::size_t p = 0; p < forward->size(); ++p)
                EXPECT_NEAR(std::abs((*reverse)[p] - (*forward)[p]), 0, 1e-9 * std::abs((*forward)[p])) << p;
        }
    }
}

} // namespace
