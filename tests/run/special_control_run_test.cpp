// The switching-controller functions of the A element in transients: the
// external oscillator's triangle on its timing capacitor, and the
// pulse-counting controller starting a pulse at each clock edge only while
// its error is not positive.
#include "tests/run/special_function_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarvex::test_support;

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

} // namespace
