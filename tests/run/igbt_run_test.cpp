// IGBTs run end to end: the DC transfer characteristic with the terminal currents
// adding up to zero, the collector probe equal to the load's current and the
// named internal nodes with the depletion width of its closed form; the p-channel
// mirror; m = 2 against two devices in parallel (DC and AC); the small-signal
// load against a finite difference of two operating points; a switching
// transient whose gate and collector probes match the sources' currents; the
// shot and flicker noise of the collector current in their fixed ratio, m = 2
// against two devices in noise; an
// instance without area, which takes part in nothing.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

std::string IgbtDeck(const std::string& model, const std::string& devices, const std::string& analysis) {
    return "igbt\n.options numdgt=7 reltol=1e-7\n.model ig " + model + "\n" + devices + "Vcc cc 0 100\nRl cc c 10\n" +
           analysis + "\n.end\n";
}

// z1's drain, gate and source currents and the load's (null where the plot has none).
struct IgbtCurrents {
    const std::vector<double>* id;
    const std::vector<double>* ig;
    const std::vector<double>* is;
    const std::vector<double>* load;
};
IgbtCurrents CurrentsOf(const RawPlot& plot) {
    return {plot.Column(L"Id(z1)"), plot.Column(L"Ig(z1)"), plot.Column(L"Is(z1)"), plot.Column(L"I(Rl)")};
}

struct IgbtDeckRun : DeckRunFixture {
    // Runs `deck` of the devices with one instance of m = 2 into `one` and with
    // two instances z1 and z2 into `two`.
    template <class Plot, class Deck> void RunMultiplierAndPair(const Deck& deck, Plot& one, Plot& two) {
        ASSERT_NO_FATAL_FAILURE(RunAndReadInto(deck("Z1 c g 0 ig m=2\n"), one));
        ASSERT_NO_FATAL_FAILURE(RunAndReadInto(deck("Z1 c g 0 ig\nZ2 c g 0 ig\n"), two));
    }
};

// Vge from 0 to 15 V: below the threshold nothing flows, above it the current
// rises; at every point Id + Ig + Is = 0, Id is the load's current, the
// differentiator's node is 0 and the depletion width is 100 sqrt(Wdep (Vbb + 0.6))
// with Wdep = 2.1e-12 / (q nb).
TEST_F(IgbtDeckRun, TransferCharacteristicBalancesAndNamesItsNodes) {
    const std::string deck =
        IgbtDeck("nigbt", "Z1 c g 0 ig\nVg g 0 0\n",
                 ".save Id(z1) Ig(z1) Is(z1) I(Rl) V(bb:z1) V(wbcj_s:z1) V(dvbcdt:z1) V(q_s:z1) V(crb:z1) "
                 "V(ee:z1) V(vebq:z1) V(vebd:z1)\n.dc Vg 0 15 1");
    const double wdep = 2.1e-12 / (1.60218e-19 * 2e14);
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Binary80" : "Binary64");
        RawPlot plot;
        ASSERT_NO_FATAL_FAILURE(extended ? RunAndReadInto<B80>(deck, plot) : RunAndReadInto(deck, plot));
        const auto [id, ig, is, load] = CurrentsOf(plot);
        const auto* bb = plot.Column(L"V(bb:z1)");
        const auto* wbcj = plot.Column(L"V(wbcj_s:z1)");
        const auto* dv = plot.Column(L"V(dvbcdt:z1)");
        ASSERT_TRUE(id && ig && is && load && bb && wbcj && dv);
        for (const wchar_t* node : {L"V(q_s:z1)", L"V(crb:z1)", L"V(ee:z1)", L"V(vebq:z1)", L"V(vebd:z1)"})
            EXPECT_NE(plot.Column(node), nullptr);
        ASSERT_EQ(id->size(), 16u);
        for (std::size_t k = 0; k < id->size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR((*id)[k] + (*ig)[k] + (*is)[k], 0, 1e-12 * (1 + std::fabs((*id)[k])));
            EXPECT_NEAR((*id)[k], (*load)[k], 1e-6 * (1e-6 + std::fabs((*load)[k])));
            EXPECT_EQ((*dv)[k], 0.0);
            const double vds = (*bb)[k] + 0.6;
            if (vds >= 0.5) {
                EXPECT_NEAR((*wbcj)[k], 100 * std::sqrt(wdep * vds), 1e-7 * (*wbcj)[k]);
            }
            if (k >= 1) {
                EXPECT_GE((*id)[k], (*id)[k - 1] - 1e-9);
            }
        }
        EXPECT_LT((*id)[3], 1e-3); // Vge 3 V, under the 4.7 V threshold
        EXPECT_GT((*id)[10], 1.0);
    }
}

// The p-channel device with every source reversed carries the same currents,
// negated (the avalanche term's threshold keeps its sign, a part in 1e8 here).
TEST_F(IgbtDeckRun, PChannelDeviceMirrorsTheNChannelOne) {
    const auto run = [&](const std::string& type, double sign) {
        const std::string s = sign < 0 ? "-" : "";
        const std::string deck = "mirror\n.model ig " + type + "\nZ1 c g 0 ig\nVg g 0 " + s + "10\nVcc cc 0 " + s +
                                 "100\nRl cc c 10\n.op\n.end\n";
        return OperatingPoint(deck, {L"Id(z1)", L"Is(z1)", L"V(c)"});
    };
    const std::vector<double> n = run("nigbt", 1), p = run("pigbt", -1);
    ASSERT_EQ(n.size(), 3u);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_GT(n[0], 1.0);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], -n[k], 1e-6 * std::fabs(n[k]));
}

// m = 2 is two devices in parallel, at the operating point and in AC.
TEST_F(IgbtDeckRun, MultiplierActsAsDevicesInParallel) {
    const auto deck = [](const std::string& devices) {
        return IgbtDeck("nigbt", devices + "Vg g 0 dc 9 ac 1\n", ".ac list 10k");
    };
    ComplexRawPlot one, two;
    ASSERT_NO_FATAL_FAILURE(RunMultiplierAndPair(deck, one, two));
    for (const wchar_t* name : {L"V(c)", L"I(Vg)"}) {
        const auto* a = one.Column(name);
        const auto* b = two.Column(name);
        ASSERT_TRUE(a && b);
        EXPECT_GT(std::abs((*b)[0]), 1e-12);
        EXPECT_NEAR(std::abs((*a)[0] - (*b)[0]), 0, 1e-7 * std::abs((*b)[0]));
    }
}

// At a low frequency the small-signal gain dV(c)/dVg is the slope of the DC
// characteristic: the AC matrix is the operating point's Jacobian.
TEST_F(IgbtDeckRun, SmallSignalGainIsTheSlopeOfTheOperatingPoint) {
    const double vg = 6.5, h = 1e-4;
    const auto op = [&](double v) {
        const std::vector<double> r =
            OperatingPoint(IgbtDeck("nigbt", "Z1 c g 0 ig\nVg g 0 " + std::to_string(v) + "\n", ".op"), {L"V(c)"});
        return r.empty() ? std::nan("") : r[0];
    };
    const double slope = (op(vg + h) - op(vg - h)) / (2 * h);
    ComplexRawPlot ac;
    ASSERT_EQ(RunText(IgbtDeck("nigbt", "Z1 c g 0 ig\nVg g 0 dc " + std::to_string(vg) + " ac 1\n",
                               ".ac list 1m")),
              0)
        << common.errorText;
    ASSERT_TRUE(ReadComplexRawFile(folder.path() / "deck.raw", ac, nullptr));
    const auto* vc = ac.Column(L"V(c)");
    ASSERT_NE(vc, nullptr);
    EXPECT_LT(slope, -1.0);
    EXPECT_NEAR((*vc)[0].real(), slope, 1e-4 * std::fabs(slope));
    EXPECT_NEAR((*vc)[0].imag(), 0, 1e-4 * std::fabs(slope));
}

// A gate pulse through 10 ohm switches 10 A on and off: the transient converges,
// the collector probe carries the load's current and the gate probe (generated
// MOS channel, overlap capacitor and the device's own gate capacitance) the gate
// source's, at every written point.
TEST_F(IgbtDeckRun, SwitchingTransientProbesMatchTheSources) {
    const std::string deck = IgbtDeck(
        "nigbt", "Z1 c g 0 ig\nVg g0 0 pulse(0 15 1u 50n 50n 10u 100u)\nRg g0 g 10\n",
        ".save Id(z1) Ig(z1) Is(z1) I(Rl) I(Vg)\n.options plotwinsize=0\n.tran 0 60u 0 20n");
    RawPlot plot;
    ASSERT_NO_FATAL_FAILURE(RunAndReadInto(deck, plot));
    const auto [id, ig, is, load] = CurrentsOf(plot);
    const auto* gate = plot.Column(L"I(Vg)");
    ASSERT_TRUE(id && ig && is && load && gate);
    double peakGate = 0, peakLoad = 0;
    for (std::size_t k = 0; k < id->size(); ++k) {
        peakGate = std::max(peakGate, std::fabs((*gate)[k]));
        peakLoad = std::max(peakLoad, std::fabs((*load)[k]));
    }
    EXPECT_GT(peakLoad, 5.0);
    EXPECT_GT(peakGate, 0.1);
    for (std::size_t k = 0; k < id->size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR((*id)[k] + (*ig)[k] + (*is)[k], 0, 1e-12 * peakLoad);
        EXPECT_NEAR((*id)[k], (*load)[k], 1e-6 * peakLoad);
        EXPECT_NEAR((*ig)[k], -(*gate)[k], 2e-5 * peakGate);
    }
    EXPECT_NEAR(plot.At(L"I(Rl)", 8e-6), plot.At(L"I(Rl)", 9e-6), 1e-3 * peakLoad); // on, settled
    EXPECT_LT(std::fabs(plot.At(L"I(Rl)", 60e-6)), 1e-2 * peakLoad);                 // off again
}

// Shot noise 2 q I and flicker kfn I / f of the same collector current: with
// afn = 1 their ratio is kfn / (2 q f), whatever the current and the gain; kfn = 0
// leaves the flicker output at 0, and a noiseless model gives no outputs.
TEST_F(IgbtDeckRun, NoiseIsShotAndFlickerOfTheCollectorCurrent) {
    const double q = 1.602176462e-19, f = 1e3;
    const auto deck = [](const std::string& model) {
        return IgbtDeck(model, "Z1 c g 0 ig\nVg g 0 dc 8 ac 1\n", ".noise V(c) Vg list 1k");
    };
    RawPlot plot;
    ASSERT_EQ(RunText(deck("nigbt(kfn=1e-12 afn=1)")), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    const auto* sid = plot.Column(L"V(z1.sid)");
    const auto* fid = plot.Column(L"V(z1.fid)");
    const auto* total = plot.Column(L"V(z1)");
    ASSERT_TRUE(sid && fid && total);
    EXPECT_GT((*sid)[0], 0);
    EXPECT_NEAR((*fid)[0] / (*sid)[0], std::sqrt(1e-12 / (2 * q * f)), 1e-9 * (*fid)[0] / (*sid)[0]);
    EXPECT_NEAR((*total)[0], std::hypot((*sid)[0], (*fid)[0]), 1e-9 * (*total)[0]);

    ASSERT_EQ(RunText(deck("nigbt")), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    ASSERT_NE(plot.Column(L"V(z1.fid)"), nullptr);
    EXPECT_EQ((*plot.Column(L"V(z1.fid)"))[0], 0.0);

    ASSERT_EQ(RunText(deck("nigbt(noiseless)")), 0) << common.errorText;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    EXPECT_EQ(plot.Column(L"V(z1.sid)"), nullptr);
}

// m = 2 is two devices in parallel in noise too: each device is a source of its
// own, so the instance's density is that of the two instances together.
TEST_F(IgbtDeckRun, MultiplierAddsTheNoiseOfTheDevices) {
    const auto deck = [](const std::string& devices) {
        return IgbtDeck("nigbt(kfn=1e-12 afn=1.2)", devices + "Vg g 0 dc 8 ac 1\n", ".noise V(c) Vg list 1k");
    };
    RawPlot one, two;
    ASSERT_NO_FATAL_FAILURE(RunMultiplierAndPair(deck, one, two));
    for (const wchar_t* suffix : {L".sid)", L".fid)", L")"}) {
        const auto* a = one.Column(std::wstring(L"V(z1") + suffix);
        const auto* b1 = two.Column(std::wstring(L"V(z1") + suffix);
        const auto* b2 = two.Column(std::wstring(L"V(z2") + suffix);
        ASSERT_TRUE(a && b1 && b2);
        const double both = std::hypot((*b1)[0], (*b2)[0]);
        EXPECT_GT(both, 0);
        EXPECT_NEAR((*a)[0], both, 1e-6 * both) << std::wstring(suffix).size();
    }
    ASSERT_TRUE(one.Column(L"V(onoise)") && two.Column(L"V(onoise)"));
    EXPECT_NEAR((*one.Column(L"V(onoise)"))[0], (*two.Column(L"V(onoise)"))[0],
                1e-6 * (*two.Column(L"V(onoise)"))[0]);
}

// An instance without area has no internal nodes, no generated channel and no current.
TEST_F(IgbtDeckRun, InstanceWithoutAreaTakesPartInNothing) {
    const std::string deck =
        IgbtDeck("nigbt", "Z1 c g 0 ig area=0\nVg g 0 10\nRs c 0 1k\n", ".save Id(z1) V(bb:z1) V(c)\n.op");
    ASSERT_EQ(RunText(deck), 0) << common.errorText;
    RawPlot plot;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, nullptr));
    EXPECT_EQ(plot.Column(L"V(bb:z1)"), nullptr);
    ASSERT_NE(plot.Column(L"Id(z1)"), nullptr);
    EXPECT_EQ((*plot.Column(L"Id(z1)"))[0], 0.0);
    EXPECT_NEAR((*plot.Column(L"V(c)"))[0], 100.0 * 1000 / 1010, 1e-6);
}

} // namespace
