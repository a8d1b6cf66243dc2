// The switching-controller functions of the A element in transients: the
// external oscillator's triangle on its timing capacitor, the pulse-counting
// controller starting a pulse at each clock edge only while its error is not
// positive, and a transient with steady-state detection ending once a burst
// controller has risen often enough or an error amplifier has settled, with
// the devices' figures averaged over the settled stretch; the on-time
// controller forced off after its longest on time, with its ramp.
#include "engine/netlist/solver_globals.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/output/power_averaging.h"
#include "tests/run/special_function_run_fixture.h"
#include "tests/support/reference_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace tarvex::test_support;
using tarvex::EfficiencyOf;
using tarvex::EfficiencyTables;
using tarvex::NamedEfficiencyRecord;

namespace {

// 1 mA charges 1 uF at 1 V/ms from 0 V and turns between 1.0 and 1.7 V. T7 is
// high while charging.
TEST_F(SpecialFunctionRun, ExternalOscillatorDrawsATriangleBetweenItsThresholds) {
    RunAndRead("oscillator\nc1 ct 0 1u\na1 ct 0 0 0 0 dis chg 0 extosc icharge=1m vlow=0 vhigh=5\n"
               "r6 dis 0 1meg\nr7 chg 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 1u 4m 0 1u\n.end\n");
    const double first = Crossing(L"V(ct)", 1.35, true);
    EXPECT_NEAR(first, 1.35e-3, 2e-6);
    // It turns at the two thresholds (within one 1 us step of either ramp).
    double top = 0, bottom = 10;
    const std::vector<double>& v = Trace(L"V(ct)");
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (plot.columns[0][k] < 1.5e-3) continue;
        top = std::max(top, v[k]);
        bottom = std::min(bottom, v[k]);
    }
    EXPECT_NEAR(top, 1.7, 1e-3 + 1e-9);
    EXPECT_NEAR(bottom, 1.0, 9e-3 + 1e-9);
    EXPECT_NEAR(plot.At(L"V(chg)", first), 5 * 1e6 / (1e6 + 1), 1e-5);
    EXPECT_NEAR(plot.At(L"V(dis)", first), 0, 1e-5);
}

// An on-time controller with nothing on its inputs (go, no error, burst high):
// on for maxon = 3 us, forced off, off for minoff = 2 us, on again, so a 5 us
// period. The ramp on T6 climbs from -1 to 1 over the on time and falls back
// over the off time (0 at their middles).
TEST_F(SpecialFunctionRun, OnTimeControllerIsForcedOffAfterItsLongestOnTime) {
    RunAndRead("on-time controller\na1 0 0 0 0 0 ramp out 0 ontime minon=1u maxon=3u minoff=2u\n"
               "r1 out 0 1meg\nr2 ramp 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 12u 0 10n\n.end\n");
    const double high = 1e6 / (1e6 + 1);
    for (const TimedValue& s :
         {TimedValue{0.2e-6, high}, TimedValue{2.9e-6, high}, TimedValue{3.1e-6, 0}, TimedValue{4.9e-6, 0},
          TimedValue{5.2e-6, high}, TimedValue{7.9e-6, high}, TimedValue{8.2e-6, 0}, TimedValue{9.9e-6, 0}})
        EXPECT_NEAR(plot.At(L"V(out)", s.time), s.value, 1e-6) << s.time;
    // Each switching instant is the middle of its step (a few ns late).
    for (const double t : {1.5e-6, 4e-6, 6.5e-6})
        EXPECT_NEAR(plot.At(L"V(ramp)", t), 0, 0.02) << t;
    EXPECT_NEAR(plot.At(L"V(ramp)", 2.8e-6), 2 * 2.8 / 3 - 1, 0.01);
}

// A 1 MHz clock with the error at -vt: with vt = 1 every rising edge starts a
// pulse that ends when the clock falls; with vt = -1 no pulse starts.
TEST_F(SpecialFunctionRun, PulseCountingControllerPulsesOnlyWithoutError) {
    for (const double vt : {1.0, -1.0}) {
        RunAndRead("pulse counting\nv1 clk 0 pulse(0 5 1u 1n 1n 0.5u 1u)\n"
                   "a1 clk 0 0 0 0 0 out 0 pulsecount vlow=0 vhigh=5 vt=" +
                   std::to_string(vt) +
                   "\nr1 out 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 5.9u 0 10n\n.end\n");
        EXPECT_EQ(RisingCount(L"V(out)", 2.5), vt > 0 ? 5 : 0) << vt;
        EXPECT_NEAR(plot.At(L"V(out)", 3.25e-6), vt > 0 ? 5 * 1e6 / (1e6 + 1) : 0.0, 1e-5) << vt;
        EXPECT_NEAR(plot.At(L"V(out)", 3.75e-6), 0, 1e-5) << vt;
    }
}

// An error amplifier inside a subcircuit names the clock of that subcircuit;
// its error current is 0 from the start, so the run ends after the minimum of
// 10 cycles of 1 us. A clock that is not there is an internal error, and a
// logic function has no error amplifier.
TEST_F(SpecialFunctionRun, ErrorAmplifierInASubcircuitFindsItsClock) {
    struct Case {
        const char* amp;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"a2 fb 0 0 0 0 0 out 0 ota g=100u isource=100u ref=1 eaclk=a1", L""},
        {"a2 fb 0 0 0 0 0 out 0 ota g=100u isource=100u ref=1 eaclk=a9", L"--- Internal Error 109 ---"},
        {"a2 fb 0 0 0 0 0 out 0 buf eaclk=a1", L"Model error, impossible error amp."},
    };
    for (const Case& c : cases) {
        const int result = RunText(std::string("subcircuit\nvclk clk 0 pulse(0 1 0 1n 1n 0.5u 1u)\nvfb fb 0 1\n"
                                               "x1 clk fb out ctl\n.subckt ctl clk fb out\n"
                                               "a1 clk 0 0 0 0 0 c1 0 buf\nrc c1 0 1k\n") +
                                   c.amp + "\nrl out 0 1k\n.ends\n.tran 0 1m 0 steady\n.end\n");
        if (*c.error) {
            EXPECT_NE(result, 0) << c.amp;
            EXPECT_NE(common.errorText.find(c.error), std::wstring::npos) << c.amp;
            continue;
        }
        ASSERT_EQ(result, 0) << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        EXPECT_NEAR(plot.columns[0].back() - plot.offset, 10e-6, 0.1e-6);
        EXPECT_LT(plot.columns[0].back(), 30e-6);
    }
}

// The figures of a device as the power averaging left them; null when it has none.
const NamedEfficiencyRecord* Figures(const EfficiencyTables& tables, std::wstring_view name) {
    for (const NamedEfficiencyRecord& record : tables.records)
        if (record.name == name) return &record;
    return nullptr;
}

// A buffer marked as a burst controller, its input rising every 1 ms from
// 0.5 ms on: the run stops at the first point after its sixth rising edge
// (5.5 ms) and keeps the stretch from the edge where the burst window opened.
TEST_F(SpecialFunctionRun, BurstControllerEndsTheRunAfterItsSixthEdge) {
    RunAndRead("burst\nv1 in 0 pulse(0 1 0.5m 1u 1u 0.5m 1m)\na1 in 0 0 0 0 0 out 0 buf burst=yes\n"
               "r1 out 0 1k\n.tran 0 100m 0 steady\n.end\n");
    const std::vector<double>& t = plot.columns[0];
    ASSERT_FALSE(t.empty());
    EXPECT_GT(t.back(), 5.5e-3);
    EXPECT_LT(t.back(), 5.6e-3);
    EXPECT_GT(plot.offset, 0);
}

// The example buck converter (12 V to 5 V at 1 A) regulates to its set point:
// the run ends once the ota's cycle-averaged current has settled, long before
// its 5 ms, and over the settled cycles the load averages 5 V and 5 W, the
// inductor 1 A, and the input gives the load's power and the losses (91 %
// efficient).
class BuckExampleRun : public SpecialFunctionRun {
protected:
    // The example's text, with the line `from` replaced by `to` when given.
    static std::string Deck(const std::string& from = "", const std::string& to = "") {
        const std::filesystem::path deck = std::filesystem::path(TARVEX_TEST_DATA_DIR).parent_path().parent_path()
                                               .parent_path() / "examples" / "buck_converter.cir";
        std::string text = ReadWholeFile(deck.string());
        if (!from.empty()) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        return text;
    }

    template <class T> void RunAndCheck() {
        ASSERT_EQ(Run<T>(Write("deck.cir", Deck())), 0) << common.errorText;
        std::string error;
        ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>& t = plot.columns[0];
        ASSERT_FALSE(t.empty());
        EXPECT_LT(t.back(), 2e-3);
        EXPECT_GT(plot.offset, 0.2e-3);
        EXPECT_NEAR(t.front(), plot.offset, 1e-12);

        const EfficiencyTables& tables = EfficiencyOf(common);
        ASSERT_TRUE(tables.valid);
        // At least the minimum of 10 clock cycles of 5 us.
        EXPECT_GE(tables.windowLength, 10 * 5e-6 * (1 - 1e-9));
        const NamedEfficiencyRecord* load = Figures(tables, L"rload");
        const NamedEfficiencyRecord* inductor = Figures(tables, L"l1");
        const NamedEfficiencyRecord* input = Figures(tables, L"vin");
        ASSERT_TRUE(load && inductor && input);
        ASSERT_GE(load->legCount, 1u);
        ASSERT_GE(inductor->legCount, 1u);
        EXPECT_NEAR(load->legs[0].entry->voltageResult.integral, 5.0, 5.0 * 5e-3);
        EXPECT_NEAR(load->power, 5.0, 5.0 * 1e-2);
        EXPECT_NEAR(inductor->legs[0].entry->currentResult.integral, 1.0, 1e-2);
        // The source delivers what every other device dissipates or stores over
        // the window (the diode's and the switch's losses among it).
        double taken = 0;
        for (const NamedEfficiencyRecord& record : tables.records)
            if (&record != input) taken += record.power + record.energy / tables.windowLength;
        EXPECT_NEAR(-input->power, taken, 1e-3 * taken);
        const double efficiency = load->power / -input->power;
        EXPECT_GT(efficiency, 0.85);
        EXPECT_LT(efficiency, 0.95);
    }
};

TEST_F(BuckExampleRun, RegulatesAndEndsInItsSteadyState) { RunAndCheck<B64>(); }
TEST_F(BuckExampleRun, RegulatesAndEndsInItsSteadyStateInExtendedPrecision) { RunAndCheck<B80>(); }

// With an efficiency window the error amplifier is not asked: the figures
// are averaged from effstart to effstop, where the run ends, and the waveform
// file keeps that stretch.
TEST_F(BuckExampleRun, EfficiencyWindowSetsTheAveragedStretch) {
    ASSERT_EQ(RunText(Deck(".tran", ".options effstart=0.5m effstop=0.6m\n.tran")), 0) << common.errorText;
    std::string error;
    ASSERT_TRUE(ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
    EXPECT_NEAR(plot.offset, 0.5e-3, 1e-12);
    EXPECT_NEAR(plot.columns[0].back(), 0.6e-3, 1e-9);
    const EfficiencyTables& tables = EfficiencyOf(common);
    ASSERT_TRUE(tables.valid);
    EXPECT_NEAR(tables.windowLength, 0.1e-3, 1e-9);
    const NamedEfficiencyRecord* load = Figures(tables, L"rload");
    ASSERT_TRUE(load && load->legCount >= 1);
    EXPECT_NEAR(load->legs[0].entry->voltageResult.integral, 5.0, 5.0 * 1e-2);
}

// Over the settled cycles the diode blocks up to 11.96 V (the input less the
// switch's drop) and carries 0.543 A on average: with ratings of 13 V and
// 0.61 A both pass their 80 % marks and the diode's rating check says so.
TEST_F(BuckExampleRun, DiodeRatingsAreCheckedOverTheSettledCycles) {
    ASSERT_EQ(RunText(Deck(".model d1 d(rs=10m)", ".model d1 d(rs=10m vpk=13 iave=0.61)")), 0) << common.errorText;
    using Warning = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(common.ratingWarnings, (std::vector<Warning>{{L"d1", L"Reverse Voltage is 92% of 13V"},
                                                           {L"d1", L"Average Current is 89% of 0.61A"}}));
}

// The step-load regulator fixture: the loop of ota integrator (100 uA/V into
// 1 nF) and 1 mA/V output stage on 10 nF || 1 k answers a load step dI with
// v = -dI / (C s^2 + s / R + 100): w0 = 1e5 /s, zeta = 0.5, so V(out) dips by
// dI/C / wd * exp(-pi / (3 tan(pi/3))) * sin(pi/3) = 0.2731 V at each 0.5 mA
// step. In every steady state V(out) = 1 V and V(comp) = the load in mA. The
// first steady state (found at t0) starts the stepping: the load steps at the
// first settled clock edge at least t0 later. That steady state holds for the
// later steps: each is judged settled after the 10 clock cycles (100 us) of
// its window and holds three times that, to the clock edge at 300 us or, as
// the times round, the next one.
class StepLoadRun : public SpecialFunctionRun {
protected:
    static std::string Deck(const std::string& from = "", const std::string& to = "") {
        std::string text = ReadWholeFile(std::string(TARVEX_TEST_DATA_DIR) + "/step_load/regulator.cir");
        if (!from.empty()) text.replace(text.find(from), from.size(), to);
        return text;
    }
};

TEST_F(StepLoadRun, TheLoadStepsAtEachSteadyStateAndTheRunEndsAfterTheLast) {
    RunAndRead(Deck());
    const std::vector<double>& t = plot.columns[0];
    const std::vector<double>& load = Trace(L"I(I1)");
    const std::vector<double>& out = Trace(L"V(out)");
    const std::vector<double>& comp = Trace(L"V(comp)");
    ASSERT_GT(t.size(), 10u);
    // The start-up went: the data begin at the first steady state.
    const double t0 = plot.offset;
    EXPECT_GT(t0, 0.1e-3);
    EXPECT_NEAR(t.front(), t0, 1e-12);
    // The two steps: the last rows before the load passes 0.25 mA and 0.75 mA.
    std::size_t at[2] = {0, 0};
    for (std::size_t k = 1; k < t.size(); ++k)
        for (int step = 0; step < 2; ++step)
            if (at[step] == 0 && load[k] >= (step == 0 ? 0.25e-3 : 0.75e-3)) at[step] = k - 1;
    ASSERT_TRUE(at[0] > 0 && at[1] > at[0]);
    const double step1 = t[at[0]];
    const double step2 = t[at[1]];
    const double end = t.back();
    EXPECT_GE(step1 - t0, t0);
    EXPECT_LE(step1 - t0, t0 + 10e-6);
    for (const double held : {step2 - step1, end - step2}) {
        EXPECT_GT(held, 300e-6 - 1e-9);
        EXPECT_LT(held, 310e-6 + 1e-9);
    }
    EXPECT_LT(end, 2e-3); // long before the stop time of 50 ms
    struct Settled {
        std::size_t row;
        double load; // A
    };
    for (const Settled c : {Settled{at[0] - 1, 0.0}, Settled{at[1] - 1, 0.5e-3}, Settled{t.size() - 1, 1e-3}}) {
        EXPECT_NEAR(load[c.row], c.load, 1e-9) << c.row;
        EXPECT_NEAR(out[c.row], 1.0, 1e-3) << c.row;
        EXPECT_NEAR(comp[c.row], 1.0 + c.load / 1e-3, 1e-3) << c.row;
    }
    // Each step's response: the dip of the second-order loop.
    const double dip1 = *std::min_element(out.begin() + static_cast<std::ptrdiff_t>(at[0]),
                                          out.begin() + static_cast<std::ptrdiff_t>(at[1]));
    const double dip2 = *std::min_element(out.begin() + static_cast<std::ptrdiff_t>(at[1]), out.end());
    EXPECT_NEAR(dip1, 1 - 0.2731, 2e-3);
    EXPECT_NEAR(dip2, 1 - 0.2731, 2e-3);
}

TEST_F(StepLoadRun, AStepLoadRunWithoutAStepListIsRefused) {
    EXPECT_NE(RunText(Deck("i1 out 0 step(0 0.5m 1m)", "i1 out 0 0.5m")), 0);
    EXPECT_NE(common.errorText.find(
                  L"Step load response simulation requested without defining a stepped load in circuit."),
              std::wstring::npos)
        << common.errorText;
}

} // namespace
