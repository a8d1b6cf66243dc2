// Level 1 MOSFETs run end to end: the square law in saturation and triode
// against the hand calculation (and its p-channel mirror), the four terminal
// currents summing to zero, the gain of a common-source stage against
// -gm (RD || 1/gds), a CMOS inverter driving a capacitor from rail to rail, and
// the notices and failures of set-up and temperature. The load itself, which
// runs per Newton iteration on the solver threads, allocates nothing (this
// program counts allocations).
#include "engine/netlist/solver_globals.h"
#include "tests/run/option_defaults.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/mosfet_legs.h"
#include "tests/support/raw_reader.h"

#include <fmt/xchar.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

using Mos1Run = DeckRunFixture;

std::string SquareLawDeck(int polarity, double vd) {
    const std::string sign = polarity > 0 ? "" : "-";
    return "square law\n.options numdgt=7\nVG g 0 " + sign + "3\nVD d 0 " + sign + std::to_string(vd) +
           "\nM1 d g 0 0 NM l=20u w=20u\n.model NM " + (polarity > 0 ? "NMOS" : "PMOS") +
           "(level=1 vto=" + sign + "1 kp=2e-5)\n.op\n.end\n";
}

// beta = 2e-5, von = 1: saturation (Vd 5) beta/2 (3-1)^2 = 4e-5; triode (Vd 1)
// beta 1 (2 - 1/2) = 3e-5; plus gmin across the bulk-drain junction and the channel.
TEST_F(Mos1Run, SquareLawAndItsMirror) {
    for (const int polarity : {1, -1}) {
        for (const auto& [vd, channel] : {std::pair{5.0, 4e-5}, {1.0, 3e-5}}) {
            SCOPED_TRACE((polarity > 0 ? "NMOS Vd " : "PMOS Vd ") + std::to_string(vd));
            const double expected = polarity * (channel + 2 * kGmin * vd);
            const std::vector<double> v = OperatingPoint(SquareLawDeck(polarity, vd), {L"Id(m1)", L"I(VD)"});
            ASSERT_EQ(v.size(), 2u);
            EXPECT_NEAR(v[0], expected, 1e-6 * std::fabs(expected));
            EXPECT_NEAR(v[1], -expected, 1e-6 * std::fabs(expected)); // into the source's + terminal
        }
    }
}

TEST_F(Mos1Run, ExtendedPrecisionGivesTheSameOperatingPoint) {
    const std::vector<double> v = OperatingPoint<B80>(SquareLawDeck(1, 5), {L"Id(m1)"});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], 4e-5 + 10 * kGmin, 1e-6 * 4e-5);
}

// Series resistances at all four terminals, body effect and a shunt: the four
// terminal currents still add up to zero.
TEST_F(Mos1Run, TerminalCurrentsSumToZero) {
    for (const char* extra : {"", " rd=50 rs=20 rg=10 rb=5"}) {
        SCOPED_TRACE(*extra ? "with resistances" : "without");
        const std::string deck =
            std::string("kcl\n.options numdgt=7\nVDD vdd 0 5\nVG g 0 2\nVB b 0 -1\n") +
            "RL vdd d 10k\nRS s 0 1k\nM1 d g s b NM l=5u w=20u m=2\n" +
            ".model NM NMOS(level=1 vto=0.8 kp=4e-5 gamma=0.5 phi=0.7 lambda=0.02 rds=1meg" + extra +
            ")\n.op\n.end\n";
        const std::vector<double> v = OperatingPoint(deck, {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
        ASSERT_NO_FATAL_FAILURE(ExpectLegsClose(v, 1, 1e-6));
        EXPECT_NEAR(v[0], -v[3], 1e-6 * std::fabs(v[0])); // the gate and bulk carry next to nothing
    }
}

// Vg = 2, beta = 2e-4, lambda = 0.01, RD = 10k from 5 V: the saturation point
// solves Id = beta/2 (1 + lambda vds), vds = 5 - RD Id; the low-frequency gain
// is -gm / (1/RD + gds) (no capacitances without tox; the junction's gmin is
// the only other conductance at the drain).
TEST_F(Mos1Run, CommonSourceGain) {
    const double beta = 2e-4, lambda = 0.01, rd = 1e4;
    double id = beta / 2, vds = 5;
    for (int k = 0; k < 100; ++k) {
        vds = 5 - rd * id;
        id = beta / 2 * (1 + lambda * vds);
    }
    const double gm = beta * (1 + lambda * vds);
    const double gds = lambda * beta / 2;
    const double want = -gm / (1 / rd + gds + kGmin);
    EXPECT_NEAR(want, -2.0586, 1e-4);
    const std::string deck = "common source\n.options numdgt=7\nVDD vdd 0 5\nVG g 0 2 AC 1\nRD vdd d 10k\n"
                             "M1 d g 0 0 NM l=10u w=10u\n.model NM NMOS(level=1 vto=1 kp=2e-4 lambda=0.01)\n"
                             ".ac dec 1 1 1meg\n.end\n";
    ComplexRawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::complex<double>>* vd = plot.Column(L"V(d)");
    ASSERT_NE(vd, nullptr);
    ASSERT_GT(plot.Points(), 0u);
    // The small-signal drain current is the load resistor's: -V(d) / RD.
    const std::vector<std::complex<double>>* idAc = plot.Column(L"Id(m1)");
    ASSERT_NE(idAc, nullptr);
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        EXPECT_NEAR((*vd)[k].real(), want, 1e-6 * std::fabs(want)) << k;
        EXPECT_NEAR((*vd)[k].imag(), 0, 1e-12) << k;
        EXPECT_NEAR((*idAc)[k].real(), -(*vd)[k].real() / 1e4, 1e-6 * std::fabs(want) / 1e4) << k;
    }
}

// A CMOS inverter with overlap and junction capacitances drives 1 pF: the
// output swings from rail to rail and back as the input pulses.
TEST_F(Mos1Run, InverterDrivesTheLoadFromRailToRail) {
    const std::string deck =
        "cmos inverter\nVDD vdd 0 5\nVIN in 0 PULSE(0 5 10n 1n 1n 40n 100n)\n"
        "MP out in vdd vdd PM l=2u w=20u\nMN out in 0 0 NM l=2u w=10u\nCL out 0 1p\n"
        ".model NM NMOS(level=1 vto=1 kp=4e-5 lambda=0.02 cgso=0.3n cgdo=0.3n cbd=20f cbs=20f)\n"
        ".model PM PMOS(level=1 vto=-1 kp=2e-5 lambda=0.02 cgso=0.3n cgdo=0.3n cbd=20f cbs=20f)\n"
        ".tran 0.1n 100n\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(plot.Column(L"V(out)"), nullptr);
    EXPECT_NEAR(plot.At(L"V(out)", 5e-9), 5.0, 1e-3);  // input low
    EXPECT_NEAR(plot.At(L"V(out)", 45e-9), 0.0, 1e-3); // input high for long enough
    EXPECT_NEAR(plot.At(L"V(out)", 95e-9), 5.0, 1e-3); // low again
    EXPECT_GT(plot.At(L"V(out)", 12e-9), 0.5);         // the load takes time to discharge
    for (double v : *plot.Column(L"V(out)")) {
        EXPECT_GT(v, -0.6);
        EXPECT_LT(v, 5.6);
    }
}

// The probe deck of the listing: Vth 1.00, Vdsat 2.00 and Gm 4.00e-05 in the
// shared "MOSFET Transistors" section.
TEST_F(Mos1Run, OperatingPointListing) {
    ASSERT_EQ(RunText(SquareLawDeck(1, 5)), 0) << common.errorText;
    const std::wstring log = TakeLog();
    EXPECT_THAT(log, HasSubstr(L"                        --- MOSFET Transistors ---\n"));
    for (const wchar_t* row :
         {L"Name:          m1\n", L"Model:         nm\n", L"Id:          4.00e-05\n",
          L"Vgs:         3.00e+00\n", L"Vds:         5.00e+00\n", L"Vth:         1.00e+00\n",
          L"Vdsat:       2.00e+00\n", L"Gm:          4.00e-05\n", L"Gds:         0.00e+00\n"})
        EXPECT_THAT(log, HasSubstr(row));
}

// A p-channel device in saturation with tox: the listing's Meyer Cgs is 2/3 of
// the oxide capacitance (times m), as for an n-channel one; the overlaps are
// cgso W and cgdo W.
TEST_F(Mos1Run, ListingCapacitancesOfAPChannelDevice) {
    ASSERT_EQ(RunText("pmos listing\nVG g 0 -3\nVD d 0 -5\nM1 d g 0 0 PM l=10u w=20u m=2\n"
                      ".model PM PMOS(level=1 vto=-1 kp=2e-5 tox=1e-7 cgso=1n cgdo=2n)\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = TakeLog();
    const double cox = 3.45314379969e-11 / 1e-7 * 10e-6 * 20e-6;
    EXPECT_THAT(log, HasSubstr(fmt::format(L"Cgs:       {:10.2e}\n", 2 * 2 * cox / 3)));
    EXPECT_THAT(log, HasSubstr(L"Cgsov:       4.00e-14\n"));
    EXPECT_THAT(log, HasSubstr(L"Cgdov:       8.00e-14\n"));
}

// Common source without series resistances at 1 kHz: the channel noise
// 4kT (2/3) gm and the flicker noise kf gm^2 / (C'ox Leff Weff f) (nlev 2, the
// default oxide capacitance per area without tox) through the output
// resistance; the seven outputs of the instance in their order.
TEST_F(Mos1Run, NoiseOutputsOfTheInstance) {
    const std::string deck = "noise\n.options numdgt=7\nVDD vdd 0 5\nVG g 0 2 AC 1\nRD vdd d 10k\n"
                             "M1 d g 0 0 NM l=10u w=10u\n"
                             ".model NM NMOS(level=1 vto=1 kp=2e-4 lambda=0.01 kf=1e-25)\n"
                             ".noise v(d) VG lin 1 1k 1k\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::wstring> names;
    for (const std::wstring& n : plot.names)
        if (n.find(L"m1") != std::wstring::npos) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"V(m1.rd)", L"V(m1.rs)", L"V(m1.rg)", L"V(m1.rb)",
                                                L"V(m1.sid)", L"V(m1.fid)", L"V(m1)"}));
    const double beta = 2e-4, lambda = 0.01;
    double id = beta / 2, vds = 5;
    for (int k = 0; k < 100; ++k) {
        vds = 5 - 1e4 * id;
        id = beta / 2 * (1 + lambda * vds);
    }
    const double gm = beta * (1 + lambda * vds);
    const double rout = 1 / (1e-4 + lambda * beta / 2 + kGmin);
    const double kT = 1.3806503e-23 * 300.15;
    const double sid = std::sqrt(4 * kT * 2.0 / 3.0 * gm) * rout;
    const double fid = std::sqrt(1e-25 * gm * gm / (3.45314379969e-4 * 10e-6 * 10e-6 * 1e3)) * rout;
    ASSERT_NE(plot.Column(L"V(m1.sid)"), nullptr);
    EXPECT_NEAR(plot.Column(L"V(m1.sid)")->front(), sid, 1e-6 * sid);
    EXPECT_NEAR(plot.Column(L"V(m1.fid)")->front(), fid, 1e-6 * fid);
    EXPECT_EQ(plot.Column(L"V(m1.rd)")->front(), 0);
    EXPECT_NEAR(plot.Column(L"V(m1)")->front(), std::hypot(sid, fid), 1e-6 * fid);
}

// A model with nlev outside 0..3 stops the noise analysis when the flicker
// noise of its first instance is computed.
TEST_F(Mos1Run, NoiseFormulaSelectorOutOfRange) {
    EXPECT_NE(RunText("nlev\nVDD vdd 0 5\nVG g 0 2 AC 1\nRD vdd d 10k\nM1 d g 0 0 NM l=10u w=10u\n"
                      ".model NM NMOS(level=1 vto=1 kp=2e-4 nlev=4)\n.noise v(d) VG lin 1 1k 1k\n.end\n"),
              0);
    EXPECT_THAT(common.errorText, HasSubstr(L"nm: nlev=4\nnlev must be either 0, 1, 2 or 3\n"));
}

// An instance with m = 0 is out of the equations but keeps its listing column,
// every value scaled by m reading 0.
TEST_F(Mos1Run, ListingKeepsAZeroMultiplierInstance) {
    ASSERT_EQ(RunText("zero m\nVG g 0 3\nVD d 0 5\nM1 d g 0 0 NM l=20u w=20u\nM2 d g 0 0 NM l=20u w=20u m=0\n"
                      ".model NM NMOS(level=1 vto=1 kp=2e-5 cgso=1n)\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = TakeLog();
    EXPECT_THAT(log, HasSubstr(L"Name:          m1          m2\n"));
    EXPECT_THAT(log, HasSubstr(L"Id:          4.00e-05    0.00e+00\n"));
    EXPECT_THAT(log, HasSubstr(L"Gm:          4.00e-05    0.00e+00\n"));
    EXPECT_THAT(log, HasSubstr(L"Cgsov:       2.00e-14    0.00e+00\n"));
}

// In a transient the drain's terminal current carries the charge currents too:
// it equals the load resistor's current at every time point, and the gate's
// equals the gate resistor's.
TEST_F(Mos1Run, TransientTerminalCurrentsFollowTheCharges) {
    // The probes read the currents the last load left, at the iterate before the
    // converged solution: they may differ from the resistors' currents by the
    // device's largest conductance (the gate charge's companion, about 1e-2 S at
    // the shortest steps) times the last Newton step (below reltol |v| + vntol,
    // 5e-7 V here), some 5e-9 A.
    const std::string deck =
        "switch\n.options numdgt=7 reltol=1e-7 abstol=1e-15 vntol=1e-10\nVDD vdd 0 5\nVIN in 0 PULSE(0 3 2n "
        "2n 2n 10n 30n)\n"
        "RG in g 1k\nRD vdd d 10k\nM1 d g 0 0 NM l=2u w=20u\n"
        ".model NM NMOS(level=1 vto=1 kp=4e-5 tox=2e-8 cgso=0.5n cgdo=0.5n cbd=50f cbs=50f)\n"
        ".tran 0.1n 30n\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* id = plot.Column(L"Id(m1)");
    const std::vector<double>* ig = plot.Column(L"Ig(m1)");
    const std::vector<double>* ird = plot.Column(L"I(RD)");
    const std::vector<double>* irg = plot.Column(L"I(RG)");
    const std::vector<double>* ib = plot.Column(L"Ib(m1)");
    const std::vector<double>* is = plot.Column(L"Is(m1)");
    ASSERT_TRUE(id && ig && ird && irg && ib && is);
    double largestGate = 0;
    for (std::size_t k = 1; k < plot.Points(); ++k) {
        EXPECT_NEAR((*id)[k], (*ird)[k], 1e-8) << plot.columns[0][k];
        EXPECT_NEAR((*ig)[k], (*irg)[k], 1e-8) << plot.columns[0][k];
        // The four legs of a point come from one evaluation at that point.
        EXPECT_NEAR((*id)[k] + (*ig)[k] + (*ib)[k] + (*is)[k], 0, 1e-15) << plot.columns[0][k];
        largestGate = std::max(largestGate, std::fabs((*ig)[k]));
    }
    EXPECT_GT(largestGate, 1e-5); // the gate charge's current is seen
}

// The point writer takes the legs of whole instances a stretch at a time (all
// MOSFETs of a run of instances, then all capacitors), and a leg saved alone
// through its probe: both write the same bits, also for two models in turn, a
// zero multiplier, a multiplier of 2 and series resistances.
TEST_F(Mos1Run, SavedLegsAloneAndInStretchesAgree) {
    const std::string circuit =
        "legs\n.options numdgt=7 plotwinsize=0\nVDD vdd 0 5\nVIN in 0 PULSE(0 5 1n 1n 1n 4n 10n)\n"
        ".model NM NMOS(level=1 vto=0.8 kp=4e-5 tox=2e-8 gamma=0.4 lambda=0.02 cgdo=0.3n cbd=10f rd=20 rs=10)\n"
        ".model PM PMOS(level=1 vto=-0.8 kp=2e-5 tox=2e-8 gamma=0.4 lambda=0.02 cgdo=0.3n cbd=10f)\n"
        "MN1 a in 0 0 NM l=2u w=4u\nMP1 a in vdd vdd PM l=2u w=8u\nC1 a 0 20f\n"
        "MN2 b a 0 0 NM l=2u w=4u m=2\nMP2 b a vdd vdd PM l=2u w=8u\nC2 b 0 20f\n"
        "MN3 b a 0 0 NM l=2u w=4u m=0\n.tran 0.1n 12n\n";
    const std::vector<std::string> devices = {"mn1", "mp1", "mn2", "mp2", "mn3"};
    const std::vector<std::string> legs = {"Id", "Ig", "Ib", "Is"};
    const auto wide = [](const std::string& s) { return std::wstring(s.begin(), s.end()); };
    ASSERT_EQ(RunText(circuit + ".end\n"), 0) << common.errorText;
    RawPlot all;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", all, &error)) << error;
    // Every other leg of each instance, so that none is whole.
    for (int half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        std::vector<std::string> names = {"I(c1)"};
        for (const std::string& d : devices)
            for (int k = half; k < 4; k += 2) names.push_back(legs[static_cast<std::size_t>(k)] + "(" + d + ")");
        std::string save = ".save";
        for (const std::string& name : names) save += " " + name;
        ASSERT_EQ(RunText(circuit + save + "\n.end\n"), 0) << common.errorText;
        RawPlot alone;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", alone, &error)) << error;
        ASSERT_EQ(alone.Points(), all.Points());
        for (const std::string& name : names) {
            const std::vector<double>* a = all.Column(wide(name));
            const std::vector<double>* b = alone.Column(wide(name));
            ASSERT_TRUE(a && b) << name;
            EXPECT_EQ(*a, *b) << name;
        }
    }
    const std::vector<double>* id = all.Column(L"Id(mn2)");
    ASSERT_TRUE(id);
    EXPECT_GT(*std::max_element(id->begin(), id->end()), 1e-5); // the stages switch
    const std::vector<double>* zero = all.Column(L"Id(mn3)");
    ASSERT_TRUE(zero);
    EXPECT_EQ(*std::max_element(zero->begin(), zero->end()), 0.0);
}

// Many stages loaded by several solver threads give what one thread gives:
// each thread stamps its own share through its own list (96 instances give up
// to 9 threads, so 4 are used).
TEST_F(Mos1Run, SolverThreadsAgreeWithOneThread) {
    std::string deck =
        "stages\n.options numdgt=7\nVDD vdd 0 5\nVIN in 0 PULSE(0 3 1n 1n 1n 5n 20n)\n"
        ".model NM NMOS(level=1 vto=0.8 kp=4e-5 tox=2e-8 gamma=0.4 lambda=0.02 cgdo=0.3n cbd=10f)\n";
    constexpr int kStages = 96;
    for (int k = 0; k < kStages; ++k) {
        const std::string n = std::to_string(k);
        deck += "R" + n + " vdd d" + n + " 10k\nM" + n + " d" + n +
                " in 0 0 NM l=2u w=" + std::to_string(2 + k % 7) + "u\n";
    }
    deck += ".tran 0.2n 10n\n.end\n";
    std::vector<std::vector<double>> runs;
    for (const std::uint32_t threads : {1u, 4u}) {
        common.threads = threads;
        RawPlot plot;
        RunAndReadInto(deck, plot);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<double> values;
        for (int k = 0; k < kStages; ++k)
            for (double t : {0.0, 2.5e-9, 7e-9})
                values.push_back(plot.At(L"V(d" + std::to_wstring(k) + L")", t));
        runs.push_back(values);
    }
    common.threads = 1;
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t k = 0; k < runs[0].size(); ++k)
        EXPECT_NEAR(runs[1][k], runs[0][k], 1e-9) << k;
    EXPECT_LT(runs[0][5 * 3 + 1], 2.5); // the widest stage pulls its drain low while the input is high
    EXPECT_GT(runs[0][5 * 3], 4.9);
}

// A transient that skips its operating point (uic) from consistent initial
// conditions: the charges the first step starts from are those of the initial
// conditions, so the output holds its 5 V until the input moves (without that
// the junction and overlap charges of zero bias would pull it down at once).
TEST_F(Mos1Run, UicTransientStartsFromTheInitialConditions) {
    const std::string deck = "uic inverter\nVDD vdd 0 5\nVIN in 0 PULSE(0 5 2n 1n 1n 5n 20n)\n"
                             "MP out in vdd vdd PM l=2u w=20u\nMN out in 0 0 NM l=2u w=10u\nCL out 0 0.1p\n"
                             ".model NM NMOS(level=1 vto=1 kp=4e-5 cgso=0.3n cgdo=0.3n cbd=20f cbs=20f)\n"
                             ".model PM PMOS(level=1 vto=-1 kp=2e-5 cgso=0.3n cgdo=0.3n cbd=20f cbs=20f)\n"
                             ".ic v(out)=5 v(in)=0 v(vdd)=5\n.tran 0.01n 6n 0 0.01n uic\n.end\n";
    RawPlot plot;
    RunAndReadInto(deck, plot);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_NE(out, nullptr);
    for (double t : {0.1e-9, 0.5e-9, 1e-9, 1.5e-9, 1.9e-9})
        EXPECT_NEAR(plot.At(L"V(out)", t), 5.0, 1e-6) << t;
    EXPECT_LT(plot.At(L"V(out)", 5e-9), 1e-3); // and switches when it does
}

TEST_F(Mos1Run, NoticesAndFailures) {
    ASSERT_EQ(RunText("notices\nVD d 0 1\nM1 d d 0 0 NM l=20u w=20u m=0\nM2 d d 0 0 NM l=1u w=20u\n"
                      ".model NM NMOS(level=1)\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = TakeLog();
    // Deck names are kept in lower case; the display form capitalises only hierarchical names.
    EXPECT_THAT(log, HasSubstr(L"m1: Setting m to zero removes the MOSFET from the circuit\n"));
    EXPECT_THAT(log, HasSubstr(L"Instance \"m2\": Length shorter than recommended for a level 1 MOSFET.\n"));

    EXPECT_NE(
        RunText("fatal\nVD d 0 1\nM1 d d 0 0 NM l=2u w=20u\n.model NM NMOS(level=1 ld=1u)\n.op\n.end\n"), 0);
    EXPECT_THAT(common.errorText, HasSubstr(L"m1: effective channel length less than zero\n"));
}

// With intrinsic charges in a transient step, and also when it limits a step
// and names the instance.
TEST(Mos1LoadAllocation, LoadAllocatesNothing) {
    test_support::Mos1Deck<B64> d;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 rd=10 cbd=5f cgso=1n)",
             L"m1 d g 0 0 nm l=2u w=10u", L"m2 d g 0 0 nm l=2u w=10u", L".end"});
    d.Prepare();
    d.Ckt()->mode = MODETRAN | MODEINITFLOAT;
    d.Ckt()->method = 1;
    d.Ckt()->order = 1;
    d.Ckt()->CKTag[0] = 1e9;
    d.Ckt()->CKTag[1] = -1e9;
    // Far from the stored 0 V: the drain-source step is cut at 4 V.
    d.SetVoltages({{L"d", 10}, {L"g", 2}, {L"m1#drain", 10}, {L"m2#drain", 10}});
    const std::int32_t type = kMos1Type;
    const std::vector<DevicePair> pairs = d.Store().GatherPairs(&type, 1);
    SolverWorker<B64> worker;
    worker.stride = 1;
    const long count = test_support::AllocationsDuring([&] { MOS1load<B64>(&pairs, d.Ckt(), &worker); });
    EXPECT_EQ(count, 0);
    // The count does see an allocation in this program.
    EXPECT_EQ(test_support::AllocationsDuring([] { std::vector<int> v(3); }), 1);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 2u);
    EXPECT_EQ(d.Ckt()->CKTtroubleElt, d.Store().FindInstance(L"m1", 2, kMos1Type));
}

} // namespace
