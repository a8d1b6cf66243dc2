// The ODEV element run end to end: its two behavioural sources are made from
// the card after parsing and carry its currents, which its probes Ip, In and
// Io = -(Ip + In) report. With a bias and equal inputs
// both carry about ibias in opposite directions, so no net current leaves the
// output; an input difference unbalances them.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

class OdevRun : public PlotRunFixture {
protected:
    // An operating point of `body` between the two supplies, its plot written in double precision.
    template <class T = B64> void RunOp(const std::string& body) {
        RunOperatingPoint<T>("odev deck\nvp vp 0 5\nvn vn 0 -5\n" + body + ".options numdgt=7\n.op\n.end\n");
    }
};

// dnlim(0, -k, w) + k = w * exp(-0.7) with k = 0.604126 * ibias and w = k * 10/3.
double QuiescentPerBias() {
    const double k = 0.604126;
    return k * 3.3333333333333335 * std::exp(-0.7);
}

// Equal inputs: b1 feeds the output with 1.0000003 * ibias from vp and b2
// takes as much to vn, so the 1k load sees nothing.
TEST_F(OdevRun, EqualInputsWithBiasLeaveNoNetOutputCurrent) {
    RunOp("vi in 0 1\nro out 0 1k\n\xc3\x96pa1 out vp vn in in gm1=1m ibias=1m\n");
    EXPECT_NEAR(Value(L"V(out)"), 0, 1e-9);
    EXPECT_NEAR(QuiescentPerBias(), 1.0000003, 1e-7);
    EXPECT_NEAR(Value(L"Ip(\u00f6pa1)"), QuiescentPerBias() * 1e-3, 1e-12);
    EXPECT_NEAR(Value(L"In(\u00f6pa1)"), -QuiescentPerBias() * 1e-3, 1e-12);
    EXPECT_NEAR(Value(L"Io(\u00f6pa1)"), 0, 1e-12);
}

// Without a bias the sources are plain transconductances of V(5) - V(4):
// b2 alone conducts for V(5) < V(4), b1 alone for V(5) > V(4). With 1 V across
// the inputs, gm1 = 1m and gm2 = 0.5m, the source carries 1 V * (1m -+ 0.5m * -+1 V).
TEST_F(OdevRun, WithoutBiasOneSideConductsByTheInputSign) {
    struct Case {
        const char* inputs;
        double b1;
        double b2;
    };
    for (const Case& c : {Case{"in 0", 0, -1.5e-3}, Case{"0 in", 1.5e-3, 0}}) {
        RunOp(std::string("vi in 0 1\nro out 0 1\n\xc3\x96pa1 out vp vn ") + c.inputs + " gm1=1m gm2=0.5m\n");
        EXPECT_NEAR(Value(L"Ip(\u00f6pa1)"), c.b1, 1e-12) << c.inputs;
        EXPECT_NEAR(Value(L"In(\u00f6pa1)"), c.b2, 1e-12) << c.inputs;
        EXPECT_NEAR(Value(L"Io(\u00f6pa1)"), -(c.b1 + c.b2), 1e-12) << c.inputs;
    }
}

// Driven by a behavioural source through a sine of 1 V, the stage follows its
// square law point by point in a transient: b1 alone carries
// vin * (gm1 + gm2 * vin) while the input is positive, b2 alone
// vin * (gm1 - gm2 * vin) while it is negative, and their sum (-Io) flows into
// the 1 Ohm load.
TEST_F(OdevRun, BehaviouralDriverSweepsBothSidesInATransient) {
    const std::string deck = "odev deck\nvp vp 0 5\nvn vn 0 -5\nbd in 0 v=sin(2*pi*1k*time)\nro out 0 1\n"
                             "\xc3\x96pa1 out vp vn 0 in gm1=1m gm2=0.5m\n"
                             ".options numdgt=7 plotwinsize=0 method=gear\n.tran 0 1m\n.end\n";
    RunAndRead(deck);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double>* vin = plot.Column(L"V(in)");
    const std::vector<double>* ip = plot.Column(L"Ip(\u00f6pa1)");
    const std::vector<double>* in = plot.Column(L"In(\u00f6pa1)");
    const std::vector<double>* io = plot.Column(L"Io(\u00f6pa1)");
    const std::vector<double>* out = plot.Column(L"V(out)");
    ASSERT_TRUE(vin && ip && in && io && out);
    ASSERT_GT(plot.Points(), 20u);
    double low = 0;
    double high = 0;
    for (std::size_t k = 0; k < plot.Points(); ++k) {
        const double v = (*vin)[k];
        low = std::min(low, v);
        high = std::max(high, v);
        EXPECT_NEAR((*ip)[k], v >= 0 ? v * (1e-3 + 0.5e-3 * v) : 0, 1e-12) << k;
        EXPECT_NEAR((*in)[k], v < 0 ? v * (1e-3 - 0.5e-3 * v) : 0, 1e-12) << k;
        EXPECT_NEAR((*io)[k], -((*ip)[k] + (*in)[k]), 1e-15) << k;
        // The solution is converged to reltol (1e-3), the probes read the sources at it.
        EXPECT_NEAR((*out)[k], -(*io)[k] * 1.0, 1e-3 * std::fabs((*io)[k]) + 1e-12) << k;
    }
    EXPECT_LT(low, -0.99);
    EXPECT_GT(high, 0.99);
}

} // namespace
