// Devices whose value is a behavioural expression, run end to end: a capacitor
// given by its charge, an inductor given by its flux, and a PWL source started
// by a trigger condition; each compared with the circuit's closed form.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

class ExpressionDeviceRun : public PlotRunFixture {
protected:
    template <class T = B64> void RunAndRead(const std::string& text) {
        PlotRunFixture::RunAndRead<T>(text);
        ASSERT_GT(plot.Points(), 10u);
    }
};

double Charging(double t) { return t <= 1e-9 ? 0.0 : 1.0 - std::exp(-(t - 1e-9) / 1e-3); }

// q = 1u*x is a 1 uF capacitor and flux = 1*x a 1 H inductor: with 1 kOhm both
// have a time constant of 1 ms (compared after the 1 ns edge, which the
// integration rounds off as it does for the plain devices). The same values
// come out of half of them scaled by a current held at 1 mA: the branch current
// of vs (-1 mA) or the current of rs read from the resistor.
TEST_F(ExpressionDeviceRun, ChargeAndFluxExpressionsBehaveAsTheirLinearParts) {
    struct Case {
        const char* device;
        double (*exact)(double);
    };
    const auto decay = [](double t) { return 1.0 - Charging(t); };
    for (const Case& c : {Case{"c1 out 0 q=1u*x", &Charging}, Case{"l1 out 0 flux=1*x", decay},
                          Case{"vs s 0 1\nrs s 0 1k\nc1 out 0 q=0.5u*x*(1-1000*i(vs))", &Charging},
                          Case{"vs s 0 1\nrs s 0 1k\nc1 out 0 q=0.5u*x*(1+1000*i(rs))", &Charging},
                          Case{"vs s 0 1\nrs s 0 1k\nl1 out 0 flux=0.5*x*(1-1000*i(vs))", decay}}) {
        RunAndRead(std::string("expression device\n"
                               "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
                               "r1 in out 1k\n") +
                   c.device + "\n.options plotwinsize=0 numdgt=7\n.tran 3m\n.end\n");
        EXPECT_LT(WorstError(L"V(out)", c.exact, 2e-9), 1e-3) << c.device;
    }
}

// A charge that grows as the square of the voltage: C(v) = dq/dv = 2u*v, so
// the current through the resistor is 2u * v * dv/dt; in extended precision.
TEST_F(ExpressionDeviceRun, NonlinearChargeFollowsItsDifferentialEquation) {
    RunAndRead<B80>("square-law charge\n"
                    "v1 in 0 pulse(0 1 0 1n 1n 1 2)\n"
                    "r1 in out 1k\n"
                    "c1 out 0 q=1u*x*x+1n*x\n"
                    ".options plotwinsize=0 numdgt=7\n"
                    ".tran 10m\n"
                    ".end\n");
    // (1 - v)/R = (2u v + 1n) dv/dt: t(v) = R * integral_0^v (2u s + 1n)/(1 - s) ds.
    auto timeAt = [](double v) {
        const double a = 2e-6, b = 1e-9, r = 1e3;
        return r * ((a + b) * -std::log(1 - v) - a * v);
    };
    for (double v : {0.2, 0.5, 0.8, 0.95}) {
        const double t = timeAt(v);
        EXPECT_NEAR(plot.At(L"V(out)", t), v, 2e-3) << v;
    }
}

// The ramp starts when v(c) passes 0.5 at 1 ms, not at time 0.
TEST_F(ExpressionDeviceRun, TriggeredPwlStartsAtItsCondition) {
    RunAndRead("triggered pwl\n"
               "vc c 0 pulse(0 1 1m 1n 1n 1 2)\n"
               "v1 a 0 pwl(0 0 1m 1) trigger=v(c)>0.5\n"
               "r1 a 0 1k\n"
               ".options plotwinsize=0 numdgt=7\n"
               ".tran 10u 3m\n"
               ".end\n");
    for (double t : {0.5e-3, 0.99e-3}) EXPECT_NEAR(plot.At(L"V(a)", t), 0.0, 1e-12) << t;
    EXPECT_NEAR(plot.At(L"V(a)", 1.5e-3), 0.5, 0.02);
    EXPECT_NEAR(plot.At(L"V(a)", 2.5e-3), 1.0, 1e-9);
}

} // namespace
