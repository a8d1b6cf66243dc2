// The sequential and signal functions of the A element in transients: the
// switchyard alternating its outputs, the modulator's sine and cosine, the
// counter dividing a clock (with its reset), the sample-and-hold with and
// without droop, and the phase detector's charge-pump current.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex::test_support;

namespace {

constexpr double kLoad = 1e6 / (1e6 + 1); // 1 Ohm levels into 1 MOhm

// Four input pulses: the first and third come out on T6, the second and fourth on T7.
TEST_F(SpecialFunctionRun, SwitchyardAlternatesItsOutputsAtFallingEdges) {
    RunAndRead("switchyard\nv1 in 0 pulse(0 5 1u 1n 1n 1u 2u)\n"
               "a1 in 0 0 0 0 six seven 0 switchyard vlow=0 vhigh=5\nr1 six 0 1meg\nr2 seven 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 8.5u 0 10n\n.end\n");
    EXPECT_EQ(RisingCount(L"V(six)", 2.5), 2);
    EXPECT_EQ(RisingCount(L"V(seven)", 2.5), 2);
    for (const double t : {1.5e-6, 5.5e-6}) {
        EXPECT_NEAR(plot.At(L"V(six)", t), 5 * kLoad, 1e-6) << t;
        EXPECT_NEAR(plot.At(L"V(seven)", t), 0, 1e-6) << t;
    }
    for (const double t : {3.5e-6, 7.5e-6}) {
        EXPECT_NEAR(plot.At(L"V(six)", t), 0, 1e-6) << t;
        EXPECT_NEAR(plot.At(L"V(seven)", t), 5 * kLoad, 1e-6) << t;
    }
}

// Without frequency and amplitude inputs the modulator runs at `mark` with full
// amplitude: +-1 V levels give sin(wt) on T7 and cos(wt) on T6, so T7 rises
// through zero every 10 us while T6 is at its top.
TEST_F(SpecialFunctionRun, ModulatorGivesSineAndCosineAtItsMarkFrequency) {
    RunAndRead("modulator\na1 0 0 0 0 0 quad out 0 modulator mark=100k space=300k\n"
               "r1 out 0 1meg\nr2 quad 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 25u 0 10n\n.end\n");
    for (const double period : {1.0, 2.0}) {
        const double t = Crossing(L"V(out)", 0, true, period * 10e-6 - 1e-6);
        EXPECT_NEAR(t, period * 10e-6, 10e-9) << period;
        EXPECT_NEAR(plot.At(L"V(quad)", t), 1, 1e-4) << period;
        EXPECT_NEAR(plot.At(L"V(out)", t + 2.5e-6), 1, 1e-4) << period;
    }
}

// An enable input low from 5 to 7.5 us: the modulator's levels are 0 (-1 V)
// and its phase stands still, so after it the sine resumes a quarter period
// late: sin(w (t - 2.5 us)), not sin(w t).
TEST_F(SpecialFunctionRun, ModulatorResumesItsPhaseAfterADisabledSpell) {
    RunAndRead("modulator\nv1 en 0 pwl(0 5 5u 5 5.001u 0 7.5u 0 7.501u 5)\n"
               "a1 0 0 en 0 0 0 out 0 modulator mark=100k space=300k\n"
               "r1 out 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 16u 0 10n\n.end\n");
    const double w = 2 * 3.141592653589793 * 1e5;
    for (const TimedValue& s :
         {TimedValue{2.5e-6, std::sin(w * 2.5e-6)}, TimedValue{4e-6, std::sin(w * 4e-6)},
          TimedValue{6e-6, -1}, TimedValue{10e-6, std::sin(w * 7.5e-6)},
          TimedValue{13.7e-6, std::sin(w * 11.2e-6)}})
        EXPECT_NEAR(plot.At(L"V(out)", s.time), s.value, 2e-2) << s.time;
}

// cycles = 4: T7 is high for the counts 0 and 1 of every four rising clock
// edges (0.5, 1.5, ... us) and T6 is its inverse (offset 2); a reset between
// 6.2 and 6.4 us restarts the count.
TEST_F(SpecialFunctionRun, CounterDividesItsClockAndRestartsOnReset) {
    RunAndRead("counter\nv1 clk 0 pulse(0 5 0.5u 1n 1n 0.5u 1u)\nv2 rst 0 pwl(0 0 6.2u 0 6.201u 5 6.4u 5 6.401u 0)\n"
               "a1 clk rst 0 0 0 inv out 0 counter cycles=4 vlow=0 vhigh=5\nr1 out 0 1meg\nr2 inv 0 1meg\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 8.2u 0 10n\n.end\n");
    for (const TimedValue& s : {TimedValue{0.25e-6, 1}, TimedValue{1e-6, 1}, TimedValue{2e-6, 0}, TimedValue{3e-6, 0}, TimedValue{4e-6, 1},
                            TimedValue{5e-6, 1}, TimedValue{6e-6, 0}, TimedValue{6.45e-6, 1}, TimedValue{7e-6, 1},
                            TimedValue{8e-6, 0}}) {
        EXPECT_NEAR(plot.At(L"V(out)", s.time), 5 * s.value * kLoad, 1e-6) << s.time;
        EXPECT_NEAR(plot.At(L"V(inv)", s.time), 5 * (1 - s.value) * kLoad, 1e-6) << s.time;
    }
}

// A cycles expression below one half until 3 us: the counter drives both
// outputs low and no pulse current into T5 (1 mA into 1 kOhm while it counts)
// and the run goes on; from 3 us it divides by four from a count of 0.
TEST_F(SpecialFunctionRun, CounterOfNoCyclesStaysLowUntilItHasSome) {
    RunAndRead("counter\nv1 clk 0 pulse(0 5 0.5u 1n 1n 0.5u 1u)\n"
               "a1 clk 0 0 0 p5 inv out 0 counter cycles=if(time>3u,4,0.2) vlow=0 vhigh=5\n"
               "r1 out 0 1meg\nr2 inv 0 1meg\nr5 p5 0 1k\n"
               ".options plotwinsize=0 numdgt=7\n.tran 10n 8u 0 10n\n.end\n");
    struct Sample {
        double time, out, inv, pulse;
    };
    for (const Sample& s :
         {Sample{1e-6, 0, 0, 0}, Sample{2.8e-6, 0, 0, 0}, Sample{3.2e-6, 1, 0, 1}, Sample{4e-6, 1, 0, 1},
          Sample{5e-6, 0, 1, 0}, Sample{6e-6, 0, 1, 0}, Sample{7e-6, 1, 0, 1}}) {
        EXPECT_NEAR(plot.At(L"V(out)", s.time), 5 * s.out * kLoad, 1e-6) << s.time;
        EXPECT_NEAR(plot.At(L"V(inv)", s.time), 5 * s.inv * kLoad, 1e-6) << s.time;
        EXPECT_NEAR(plot.At(L"V(p5)", s.time), s.pulse, 1e-6) << s.time;
    }
}

// A 1 V/us ramp sampled at the S/H edges at 2 and 6 us; behind 1 kOhm into
// 1 MOhm. With tau = 5 us the held value decays from its sampling instant.
TEST_F(SpecialFunctionRun, SampleHoldTakesTheInputAtItsEdgeAndDroops) {
    const double load = 1e6 / (1e6 + 1e3);
    for (const double tau : {0.0, 5e-6}) {
        RunAndRead("sample and hold\nv1 in 0 pwl(0 0 10u 10)\nv2 sh 0 pulse(0 1 2u 1n 1n 1u 4u)\n"
                   "a1 in 0 sh 0 0 0 out 0 samplehold tau=" +
                   std::to_string(tau) +
                   "\nr1 out 0 1meg\n.options plotwinsize=0 numdgt=7\n.tran 10n 9u 0 10n\n.end\n");
        const auto held = [&](double ts, double t) { return ts * 1e6 * (tau > 0 ? std::exp(-(t - ts) / tau) : 1) * load; };
        for (const TimedValue& s : {TimedValue{1.5e-6, 0}, TimedValue{2.5e-6, 2e-6}, TimedValue{5.5e-6, 2e-6}, TimedValue{6.5e-6, 6e-6},
                                TimedValue{8.9e-6, 6e-6}})
            EXPECT_NEAR(plot.At(L"V(out)", s.time), s.value > 0 ? held(s.value, s.time) : 0.0, 5e-3)
                << tau << " at " << s.time;
    }
}

// The reference leads the feedback by 1 us: 100 uA into 1 kOhm from the
// reference edge to the feedback edge, nothing after; with the feedback
// leading the current reverses.
TEST_F(SpecialFunctionRun, PhaseDetectorPumpsBetweenTheTwoEdges) {
    for (const bool referenceLeads : {true, false}) {
        const std::string early = "pulse(0 1 1u 1n 1n 0.5u 4u)", late = "pulse(0 1 2u 1n 1n 0.5u 4u)";
        RunAndRead("phase detector\nv1 ref 0 " + (referenceLeads ? early : late) + "\nv2 fb 0 " +
                   (referenceLeads ? late : early) +
                   "\na1 ref fb 0 0 0 0 out 0 phasedet\nr1 out 0 1k\n"
                   ".options plotwinsize=0 numdgt=7\n.tran 10n 8u 0 10n\n.end\n");
        const double pump = (referenceLeads ? 0.1 : -0.1) * 1e10 / (1e10 + 1e3);
        for (const TimedValue& s : {TimedValue{0.5e-6, 0}, TimedValue{1.5e-6, pump}, TimedValue{2.5e-6, 0}, TimedValue{5.5e-6, pump},
                                TimedValue{7e-6, 0}})
            EXPECT_NEAR(plot.At(L"V(out)", s.time), s.value, 1e-6) << referenceLeads << " at " << s.time;
    }
}

} // namespace
