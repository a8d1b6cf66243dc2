// The steps of the state functions (ddt, idt, idtmod, delay), the FRA stimulus
// (its interpolation and its place on the FRA window) and the context rows
// that read only the solver state.
#include "engine/expr/state_functions.h"
#include "engine/expr/white_noise_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

using namespace tarvex;
using B64 = solver_traits::Binary64T;

TEST(StateFunctions, DdtUsesTheLastAcceptedInput) {
    StateRecord<B64> st;
    st.previousInput = 1;
    EXPECT_EQ(DdtStep(st, 3.0, 0.5), 4);
    EXPECT_EQ(st.input, 3);
    EXPECT_EQ(DdtStep(st, 3.0, 0.0), 0);
}

TEST(StateFunctions, IdtHoldsItsInitialCondition) {
    StateRecord<B64> st;
    st.accumulated = 10;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IdtStep(st, 2.0, 7.0, 1.0, 0.1, 1e-3, false), 7);
        EXPECT_EQ(st.icPending, 1);
        EXPECT_EQ(st.initialCondition, 7);
    }
    EXPECT_EQ(IdtStep(st, 2.0, 7.0, -0.6, 0.1, 1e-3, false), 7);
    EXPECT_EQ(IdtStep(st, 2.0, 5.0, 0.0, 0.1, 0.0, false), 5); // operating point
    EXPECT_EQ(st.icPending, 1);
}

TEST(StateFunctions, IdtIntegratesByTrapezoids) {
    StateRecord<B64> st;
    st.accumulated = 10;
    st.previousInput = 1;
    EXPECT_DOUBLE_EQ(IdtStep(st, 3.0, 0.0, 0.0, 0.5, 1.0, false), 11);
    EXPECT_EQ(st.icPending, 0);
    EXPECT_DOUBLE_EQ(st.increment, 1);
    EXPECT_EQ(IdtStep(st, 3.0, 0.0, 0.0, 0.5, 1.0, true), 10); // held
    EXPECT_EQ(st.increment, 0);
}

TEST(StateFunctions, IdtmodStaysWithinTheModulus) {
    StateRecord<B64> st;
    st.previousInput = 1;
    st.accumulated = 0.75;
    EXPECT_DOUBLE_EQ(IdtmodStep(st, 1.0, 0.0, 1.0, 0.0, 0.5, 1.0, false), 0.25);
    st.accumulated = 1;
    EXPECT_EQ(IdtmodStep(st, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, true), 1); // exactly the modulus stays
    st.accumulated = -2.5;
    EXPECT_DOUBLE_EQ(IdtmodStep(st, 0.0, 0.0, 1.0, 3.0, 0.0, 1.0, true), 3.5);
    EXPECT_EQ(st.offset, 3);
    st.accumulated = 1e300; // no endless reduction
    const double r = IdtmodStep(st, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, true);
    EXPECT_GE(r, 0.0);
    EXPECT_LE(r, 1.0);
    st.accumulated = INFINITY;
    EXPECT_EQ(IdtmodStep(st, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, true), INFINITY);
    EXPECT_EQ(IdtmodStep(st, 0.0, 0.4, 1.0, 0.1, 0.0, 0.0, true), 0.5); // initial condition plus offset
}

TEST(StateFunctions, DelayInterpolatesTheHistory) {
    StateRecord<B64> st;
    st.history = std::make_unique<DelayBuffer<B64>>();
    DelayBuffer<B64>& b = *st.history;
    for (int i = 0; i <= 10; ++i)
        b.samples[i] = {i * 1e-4, i * 10.0};
    b.count = 11;
    double limit = 0;
    // Point at 1e-3 + 1e-5 looking back 4.5e-4.
    EXPECT_NEAR(DelayStep(st, 99.0, 4.5e-4, 1e-5, 1e-3, limit), (1e-3 + 1e-5 - 4.5e-4) * 1e5, 1e-9);
    EXPECT_EQ(st.input, 99);
    EXPECT_DOUBLE_EQ(limit, 0.05 * 4.5e-4);
    EXPECT_EQ(b.searchIndex, 5u);
    // A delay shorter than two time steps looks back two time steps.
    EXPECT_NEAR(DelayStep(st, 0.0, 1e-6, 1e-4, 1e-3, limit), 90.0, 1e-9);
    EXPECT_DOUBLE_EQ(limit, 5e-8);
    // At the operating point the input passes through.
    EXPECT_EQ(DelayStep(st, 42.0, 1e-3, 1e-5, 0.0, limit), 42);
    // Before the history starts: the first sample.
    EXPECT_EQ(DelayStep(st, 42.0, 1e-3, 1e-5, 5e-4, limit), 0);
}

TEST(StateFunctions, DelayStepLimitKeepsTheSmallestTwentieth) {
    StateRecord<B64> st;
    double limit = 0;
    DelayStep(st, 0.0, 1e-3, 1e-6, 0.0, limit);
    EXPECT_LE(limit, 5e-5);
    DelayStep(st, 0.0, 1e-2, 1e-6, 0.0, limit);
    EXPECT_DOUBLE_EQ(limit, 5e-5);
    DelayStep(st, 0.0, -1.0, 1e-6, 0.0, limit);
    EXPECT_DOUBLE_EQ(limit, 5e-5);
}

TEST(StateFunctions, FraStimulusInterpolatesPeriodicSamples) {
    const double v[4] = {0, 1, 0, -1};
    FraStimulusView s{4, v, 2.0, 0.0, 1e-3};
    // Sample k sits at u = t/P + 0.25 = k.
    EXPECT_DOUBLE_EQ(FraStimulusValue(s, 0.75e-3), 2.0 * 1);
    EXPECT_NEAR(FraStimulusValue(s, 0.5e-3), 2.0 * 0.75, 1e-12);
    EXPECT_NEAR(FraStimulusValue(s, 0.9e-3), 2.0 * 0.85, 1e-12);
    EXPECT_NEAR(FraStimulusValue(s, 2.75e-3 + 4e-3), 2.0 * -1, 1e-12);
    EXPECT_NEAR(FraStimulusValue(s, -1.25e-3), 2.0 * -1, 1e-12);
    EXPECT_EQ(FraStimulusValue(FraStimulusView{}, 1.0), 0);
}

// fra() places its stimulus on the FRA window when it first needs it: the
// samples of the white-noise table of the first seed, scaled by fraamp, one per
// largest step of the transient, sample 0 a quarter sample before frastart,
// repeating from frastart to frastop (to the stop time without a frastop after
// frastart). A new transient places them again; without one they are 0.
TEST(StateFunctions, FraStimulusIsPlacedOnTheFraWindow) {
    test_support::TestState<B64> state;
    CKTcircuit<B64>* ckt = state.OpenParse();
    state.g.currentCircuit = ckt;
    ckt->CKTfraStart = 1e-3;
    ckt->CKTfraStop = 5e-3;
    ckt->CKTfraAmp = 0.5;
    ckt->CKTfinalTime = 8e-3;
    ckt->CKTtranMaxStep = 1e-5;
    std::vector<double> table;
    WhiteNoiseTable<B64>(table, 400, 4, 3.0);
    const auto at = [&](double t, double seed) {
        ckt->CKTtime = t;
        return PTfra<B64>(state.g, seed);
    };
    for (const std::size_t k : {0u, 1u, 77u, 399u}) {
        const double t = 1e-3 + (static_cast<double>(k) - 0.25) * 1e-5;
        EXPECT_NEAR(at(t, 3.9), 0.5 * table[k], 1e-12) << k;
        EXPECT_NEAR(at(t + 4e-3, 9.0), 0.5 * table[k], 1e-12) << k; // the first seed holds
        EXPECT_NEAR(at(t - 4e-3, 9.0), 0.5 * table[k], 1e-12) << k;
    }
    EXPECT_NEAR(at(1e-3 + 0.25e-5, 3.0), 0.5 * (table[0] + table[1]) / 2, 1e-12);

    ckt->CKTfraStimulus.Clear();
    ckt->CKTfraStop = 0;
    ckt->CKTtranMaxStep = 2e-5;
    std::vector<double> longer;
    WhiteNoiseTable<B64>(longer, 350, 4, 9.0);
    EXPECT_NEAR(at(1e-3 + 6.75 * 2e-5, 9.0), 0.5 * longer[7], 1e-12);
    EXPECT_NEAR(at(1e-3 + 6.75 * 2e-5 + 7e-3, 3.0), 0.5 * longer[7], 1e-12);

    ckt->CKTfraStimulus.Clear();
    ckt->CKTfinalTime = 0;
    ckt->CKTtranMaxStep = 0;
    for (const double t : {0.0, 1e-3, 2.5e-3})
        EXPECT_EQ(at(t, 3.0), 0) << t;
    state.g.currentCircuit = nullptr;
}

TEST(StateFunctions, IdtIsICReadsTheStateTime) {
    SolverGlobals<B64> g;
    g.StateTime = 0;
    EXPECT_EQ(PTidtIsIC<B64>(g, 0), 1);
    g.StateTime = 1e-9;
    EXPECT_EQ(PTidtIsIC<B64>(g, 0.5), 0);
    EXPECT_EQ(PTidtIsIC<B64>(g, 0.51), 1);
    EXPECT_EQ(PTidtIsIC<B64>(g, -0.51), 1);
}

TEST(StateFunctions, RunResetClearsTheStateTime) {
    SolverGlobals<B64>& g = *CreateSolverGlobals();
    g.StateTime = 2e-3;
    ResetRun(g);
    EXPECT_EQ(g.StateTime, 0.0);
}
