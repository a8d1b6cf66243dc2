// Real waveform expressions over sampled columns: interpolation on the segment
// given (raw axis lines, marked-sample parabolas in magnitude mode), slopes,
// runs of a stepped sweep (@k), step parameters, .meas results, parameters,
// load requests, reference counts and units.
#include "engine/core/math_constants.h"
#include "engine/expr/param_table.h"
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/meas_results.h"
#include "waveform/data/real_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Compiles waveform expressions against small data sets built in memory and compares the results
// with values worked out by hand. Compile binds the text to a set, reports errors as a message
// (empty on success) and flags the variables that must be loaded. EvalAt then takes a point, which
// selects the axis segment, a step, which selects the step parameters, and x, the axis position to
// interpolate at. One expression object can be compiled again, even after a compile that failed.
std::vector<MemoryVariable> RampVars() {
    return {{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"I(r1)", L"current"}, {L"V(b)", L"voltage"}};
}

// A PWL-like ramp: V(a) rises 2 V/s to 4 V, then falls back; I(r1) is 0.25 A.
RealSet Ramp(bool doubles = true) {
    // V(a) has slopes 2, 2 and -3 on its three segments, so a result shows which segment was used.
    return RealSet(RampVars(), {{0, 1, 2, 3}, {0, 2, 4, 1}, {0.25, 0.25, 0.25, 0.25}, {5, 5, 5, 5}},
                   L"Transient Analysis", kRawFlagReal, doubles);
}

double Eval(RealSet& s, const wchar_t* text, std::uint64_t point, double x, unsigned flags = 0,
            std::int64_t step = 0) {
    // The expression is compiled afresh on each call. EvalAt takes the step before x, the reverse
    // of this helper's order.
    CRealExpression e(&s.vars);
    EXPECT_EQ(e.Compile(text, &s.set, flags), L"") << text;
    return e.EvalAt(point, step, x);
}

TEST(RealExpression, InterpolatesOnTheSegmentGiven) {
    // The samples are exact in single precision too, so both storage widths must meet the same
    // strict comparison.
    for (bool doubles : {true, false}) {
        RealSet s = Ramp(doubles);
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 1, 1.5), 3.0);
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 2, 2.5), 2.5);
        // At x = 0.25 V(a) is 0.5, I(r1)*4 is 1 and the slope is 2, which gives 0.5 + 2.
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a)*I(r1)*4+d(V(a))", 0, 0.25), 0.5 + 2.0);
        EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a))", 2, 2.5), -3.0);
        EXPECT_DOUBLE_EQ(Eval(s, L"time*2", 2, 2.5), 5.0);
        EXPECT_DOUBLE_EQ(Eval(s, L"d(time)", 2, 2.5), 1.0);
        // The two-node form is a difference: at x = 2 V(a) is 4 and V(b) is 5.
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a,b)", 1, 2.0), -1.0);
        // At or past the last segment the last segment is used.
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 3, 3.0), 1.0);
        EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 99, 2.0), 4.0);
    }
}

TEST(RealExpression, RcChargingCurveWithinTheChordError) {
    const double tau = 1e-3;
    std::vector<double> t, v;
    // 51 samples make 50 segments, which is why the checking loop stops before k = 50.
    for (int k = 0; k <= 50; ++k) {
        t.push_back(k * tau / 10);
        v.push_back(1 - std::exp(-t.back() / tau));
    }
    RealSet s({{L"time", L"time"}, {L"V(out)", L"voltage"}}, {t, v});
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.Compile(L"V(out)", &s.set, 0), L"");
    CRealExpression de(&s.vars);
    ASSERT_EQ(de.Compile(L"d(V(out))", &s.set, 0), L"");
    // With h = tau/10 the first bound is 0.01/8 = 0.00125 V and the second 0.01/24/tau, about 0.42
    // V/s.
    const double h = tau / 10;
    for (std::uint64_t k = 0; k < 50; ++k) {
        const double x = t[k] + h / 2;
        // The chord misses the curve by at most h^2/8 max|v''| = h^2/(8 tau^2).
        EXPECT_NEAR(e.EvalAt(k, 0, x), 1 - std::exp(-x / tau), h * h / (8 * tau * tau)) << k;
        // The chord slope is the derivative at the midpoint within h^2/24 max|v'''|.
        EXPECT_NEAR(de.EvalAt(k, 0, x), std::exp(-x / tau) / tau, h * h / (24 * tau * tau * tau)) << k;
    }
}

TEST(RealExpression, MarkedSamplesLieOnAParabolaInMagnitudeMode) {
    // y = t^2 with the sample at t = 2 marked (stored as -2).
    RealSet s({{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{0, 1, -2, 3, 4}, {0, 1, 4, 9, 16}});
    const unsigned magnitude = CRealExpression::kMagnitudeAxis;
    // The parabola through the mark and its two neighbours serves the segments on both sides of
    // it. A chord from 1 to 4 would give 2.5 here, not 2.25.
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 1, 1.5, magnitude), 2.25);
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 2, 2.5, magnitude), 6.25);
    EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a))", 1, 1.5, magnitude), 3.0);
    EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a))", 2, 2.5, magnitude), 5.0);
    // The chord between 9 and 16 gives 12.5, whereas the curve t^2 would give 12.25.
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 3, 3.5, magnitude), 12.5); // straight line away from the mark
}

TEST(RealExpression, ASweepThroughNegativeValuesUsesTheRawAxis) {
    RealSet s({{L"v1", L"voltage"}, {L"V(a)", L"voltage"}}, {{-2, -1, 0, 1}, {4, 1, 0, 1}},
              L"DC transfer characteristic");
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)", 0, -1.5), 2.5);
    // Read by magnitude, this axis would fall from 2 to 1 and the slope would come out as +3.
    EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a))", 0, -1.5), -3.0);
    EXPECT_DOUBLE_EQ(Eval(s, L"v1", 0, -1.5), -1.5); // the axis by its name
    RealSet down({{L"v1", L"voltage"}, {L"V(a)", L"voltage"}}, {{3, 2, 1}, {30, 20, 10}},
                 L"DC transfer characteristic");
    EXPECT_DOUBLE_EQ(Eval(down, L"V(a)", 0, 2.5), 25.0);
    RealSet one({{L"v1", L"voltage"}, {L"V(a)", L"voltage"}}, {{3}, {7}}, L"Operating Point");
    // A single point has no segment: its value 7 is used whatever point and x are passed, and its
    // slope counts as 0, so 7*2 + 0 = 14.
    EXPECT_DOUBLE_EQ(Eval(one, L"V(a)*2+d(V(a))", 5, 0.0), 14.0);
}

TEST(RealExpression, RunsOfASteppedSweep) {
    RealSet s({{L"v1", L"voltage"}, {L"V(a)", L"voltage"}}, {{0, 1, 2, 0, 1, 2}, {0, 1, 2, 0, 10, 20}},
              L"DC transfer characteristic", kRawFlagReal | kRawFlagStepped);
    // The parameter r is 1e3 in step 0 and 2e3 in step 1.
    SetStepInfo(s.set, {L"r"}, {1e3, 2e3});
    // The number after @ counts from 1 and overrides the point passed: point 0 is in the first
    // run, but x = 1.5 is looked up in the second, halfway between 10 and 20.
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)@2", 0, 1.5), 15.0);
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)@2", 4, 0.5), 5.0);
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)@1", 4, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)@2", 0, 5.0), 20.0); // beyond the run: its end value
    EXPECT_DOUBLE_EQ(Eval(s, L"V(a)@2", 0, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a)@2)", 0, 1.5), 10.0);
    // Past the end of the run the value is held, so the slope there is 0.
    EXPECT_DOUBLE_EQ(Eval(s, L"d(V(a)@2)", 0, 5.0), 0.0);
    // A step parameter follows the step argument, counted from 0, and not the point, which is 0 in
    // all three calls. Step 5 has no value and reads as 0.
    EXPECT_DOUBLE_EQ(Eval(s, L"r*2", 0, 0.0, 0, 1), 4e3);
    EXPECT_DOUBLE_EQ(Eval(s, L"r*2", 0, 0.0, 0, 0), 2e3);
    EXPECT_DOUBLE_EQ(Eval(s, L"r", 0, 0.0, 0, 5), 0.0);
    CRealExpression e(&s.vars);
    // A run that the set does not hold is refused when compiling, before any evaluation.
    EXPECT_EQ(e.Compile(L"V(a)@3", &s.set, 0),
              L"Invalid @step request:\n   This data set only contains 2 steps, not 3.\n");
}

TEST(RealExpression, MeasResultsAndParametersOfTheStep) {
    RealSet s = Ramp();
    // The second member tells whether the result was evaluated; naming one that was not, such as
    // tlater, makes the compile fail.
    std::vector<MeasResultRecord> results = {{L"vmax", true, 4.0, 0.0}, {L"tlater", false, 0.0, 0.0}};
    ParamTableElement gain;
    gain.name = L"gain";
    gain.expression = L"vmax/2";
    std::vector<ParamTableElement> table = {gain};
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.CompileForMeas(L"V(a)*gain+vmax", &s.set, false, false, results.data(), 2, &table), L"");
    EXPECT_DOUBLE_EQ(e.EvalAt(1, 0, 1.5), 3.0 * 2.0 + 4.0);
    // Compiling also writes the parameter's value into the caller's table: vmax/2 = 2.
    EXPECT_EQ(table[0].value, 2.0);
    EXPECT_EQ(e.CompileForMeas(L"tlater", &s.set, false, false, results.data(), 2, &table),
              L"Calling Unevaluated .meas result: \"tlater\"");
    // The DERIV item's form.
    ASSERT_EQ(e.CompileForMeas(L"D(V(a))", &s.set, false, false, results.data(), 2, &table), L"");
    EXPECT_DOUBLE_EQ(e.EvalAt(0, 0, 0.5), 2.0);
}

TEST(RealExpression, CompilingRequestsTheVariablesItReads) {
    RealSet s = Ramp();
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.Compile(L"V(b)*2", &s.set, 0), L"");
    EXPECT_TRUE(s.set.m_vars[0].m_flags & kVarLoadRequest); // the axis
    // Variables that the text does not name stay unflagged, so a later load can skip them.
    EXPECT_FALSE(s.set.m_vars[1].m_flags & kVarLoadRequest);
    EXPECT_FALSE(s.set.m_vars[2].m_flags & kVarLoadRequest);
    EXPECT_TRUE(s.set.m_vars[3].m_flags & kVarLoadRequest);
}

TEST(RealExpression, DataNotLoadedReadAsNaNNotZero) {
    RealSet s = Ramp();
    // The set's data start with one array pointer per variable, and a null pointer means not
    // loaded. The entry is cleared after the free so that it does not dangle.
    void** arrays = reinterpret_cast<void**>(s.set.m_data);
    std::free(arrays[1]);
    arrays[1] = nullptr;
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.Compile(L"V(a)+1", &s.set, 0), L"");
    EXPECT_TRUE(std::isnan(e.EvalAt(0, 0, 0.5)));
}

TEST(RealExpression, ReferenceCountsAndUnits) {
    RealSet s = Ramp();
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.Compile(L"V(a)*I(r1)*I(r1)+V(a,b)", &s.set, CRealExpression::kDeriveUnits), L"");
    // V(a,b) counts as two voltage references, which with V(a) makes three.
    EXPECT_EQ(e.VoltageRefs(), 3);
    EXPECT_EQ(e.CurrentRefs(), 2);
    EXPECT_EQ(e.Units(), L"[V][A,2]");
    ASSERT_EQ(e.Compile(L"d(V(a))/1k", &s.set, CRealExpression::kDeriveUnits), L"");
    // A derivative divides by the unit of the axis, here seconds; the constant 1k adds no unit.
    EXPECT_EQ(e.Units(), L"[V][s,-1]");
    ASSERT_EQ(e.Compile(L"V(a)/I(r1)", &s.set, CRealExpression::kDeriveUnits), L"");
    EXPECT_EQ(e.Units(), L"[V][A,-1]");
    ASSERT_EQ(e.Compile(L"2*pi*freq", &s.set, 0), L"Frequency isn't present in this dataset.");
}

TEST(RealExpression, NoiseDensitiesCarryPerRootHertz) {
    RealSet s({{L"frequency", L"frequency"}, {L"V(onoise)", L"voltage"}}, {{1, 10, 100}, {1e-9, 2e-9, 3e-9}},
              L"Noise Spectral Density - (V/Hz\u00BD or A/Hz\u00BD)");
    const unsigned flags = CRealExpression::kNoiseData | CRealExpression::kDeriveUnits;
    CRealExpression e(&s.vars);
    ASSERT_EQ(e.Compile(L"V(onoise)", &s.set, flags), L"");
    EXPECT_EQ(e.Units(), L"[V][Hz,-0.5]");
    // The 1Hz factor cancels the per-hertz of the squared density, so the root is in plain volts.
    ASSERT_EQ(e.Compile(L"sqrt(1Hz*(V(onoise))**2)", &s.set, flags), L"");
    EXPECT_EQ(e.Units(), L"[V]");
    // 5.5 is midway between 1 and 10 Hz, hence the mean of 1e-9 and 2e-9.
    EXPECT_NEAR(e.EvalAt(0, 0, 5.5), 1.5e-9, 1e-24);
    ASSERT_EQ(e.Compile(L"w*V(onoise)", &s.set, 0), L"");
    // Here w is 2 pi times x, the frequency evaluated at, and not that of a stored sample.
    EXPECT_DOUBLE_EQ(e.EvalAt(1, 0, 50.0), 2 * kPi * 50.0 * (2e-9 + (50.0 - 10.0) / 90.0 * 1e-9));
}

} // namespace
