// Integration coefficients against the hand formulas of backward Euler, the
// damped trapezoidal rule and the two-step Gear rule; the truncation-error pass
// with its doubling cap and the one-shot step request, on the calling thread,
// on solver workers and with a real capacitor; the TXL step ceiling.
#include "engine/analysis/time_step_control.h"

#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Runs for both number types on a bare circuit with no deck: each test sets the step history with
// Steps, calls NIcomCof and compares CKTag with ExpectAg.
template <class T> class Coefficients : public ::testing::Test {
protected:
    CKTcircuit<T> ckt;

    // Steps h0 (being tried) and h1 (the one before).
    void Steps(int method, int order, double h0, double h1) {
        ckt.method = method;
        ckt.order = order;
        ckt.CKTdelta = h0;
        // Slot 0 repeats the step being tried, as CKTdelta holds it too; slot 1 is the step before
        // it, which among these rules only second-order Gear uses.
        ckt.CKTdeltaOld = {h0, h1, 0, 0, 0, 0, 0};
        // 99 marks a coefficient as unwritten, so a stale value from an earlier call cannot pass
        // for a result.
        ckt.CKTag.fill(99);
    }
    // Leaving out a2 asserts that the rule did not touch the third coefficient. Tolerances are
    // relative; the added 1e-300 keeps them above zero where the expected value is 0, as a1 is
    // with full damping.
    void ExpectAg(double a0, double a1, double a2 = 99) {
        EXPECT_NEAR(ckt.CKTag[0], a0, std::fabs(a0) * 1e-13);
        EXPECT_NEAR(ckt.CKTag[1], a1, std::fabs(a1) * 1e-13 + 1e-300);
        EXPECT_NEAR(ckt.CKTag[2], a2, std::fabs(a2) * 1e-13 + 1e-300);
        EXPECT_EQ(ckt.CKTag[3], 99);
    }
};

using NumberTypes = ::testing::Types<B64, B80>;
TYPED_TEST_SUITE(Coefficients, NumberTypes);

TYPED_TEST(Coefficients, BackwardEulerForEitherMethodAtOrderOne) {
    for (int method : {1, 2})
        for (double h : {1e-6, 3e-9}) {
            this->Steps(method, 1, h, 7e-7);
            NIcomCof(&this->ckt);
            this->ExpectAg(1 / h, -1 / h);
        }
}

TYPED_TEST(Coefficients, TrapezoidalOrderTwoWithAndWithoutDamping) {
    struct Case {
        double h;
        double trapdamp;
        double a0, a1;
    } cases[] = {
        {1e-6, 0.0, 2 / 1e-6, 1.0},
        {2.5e-9, 0.0, 2 / 2.5e-9, 1.0},
        // xmu = 0: backward-Euler strength with no memory of the last current.
        {1e-6, 0.5, 1 / 1e-6, 0.0},
        // xmu = 0.3: 1/(h 0.7) and 0.3/0.7.
        {2.5e-9, 0.2, 1 / (2.5e-9 * 0.7), 0.3 / 0.7},
    };
    for (const Case& c : cases) {
        // The cases follow xmu = 0.5 - trapdamp, a0 = 1/(h(1 - xmu)) and a1 = xmu/(1 - xmu).
        // Undamped, xmu is 0.5, which gives 2/h and 1.
        this->ckt.CKTtrapDamp = c.trapdamp;
        // The previous step of 1e-3 is far from every h here, so a result that depended on it
        // would miss the expected values.
        this->Steps(1, 2, c.h, 1e-3);
        NIcomCof(&this->ckt);
        this->ExpectAg(c.a0, c.a1);
    }
}

TYPED_TEST(Coefficients, GearOrderTwoFromTheLastTwoSteps) {
    for (auto [h0, h1] : {std::array<double, 2>{1e-6, 1e-6}, std::array<double, 2>{1e-6, 4e-6},
                          std::array<double, 2>{3e-9, 1e-9}}) {
        this->Steps(2, 2, h0, h1);
        NIcomCof(&this->ckt);
        // For h0 = 1e-6 and h1 = 4e-6 this gives 1.2e6, -1.25e6 and 5e4. The three add up to zero,
        // so a constant charge has no derivative.
        this->ExpectAg((2 * h0 + h1) / (h0 * (h0 + h1)), -(h0 + h1) / (h0 * h1), h0 / (h1 * (h0 + h1)));
    }
    // Equal steps h: 1.5/h, -2/h, 0.5/h.
    this->Steps(2, 2, 2e-6, 2e-6);
    NIcomCof(&this->ckt);
    this->ExpectAg(1.5 / 2e-6, -2 / 2e-6, 0.5 / 2e-6);
}

TYPED_TEST(Coefficients, UnknownMethodOrOrderLeavesThemAlone) {
    // In turn: a method that is neither 1 nor 2, an order above two, and an order below one.
    for (auto [method, order] : {std::array<int, 2>{0, 1}, std::array<int, 2>{1, 3}, std::array<int, 2>{2, 0}}) {
        this->Steps(method, order, 1e-6, 1e-6);
        NIcomCof(&this->ckt);
        this->ExpectAg(99, 99);
    }
}

template <class T> class TruncationPass : public ::testing::Test, public TestState<T> {
protected:
    CKTcircuit<T>* ckt = this->OpenParse();
    TruncationPass() {
        ckt->CKTtranMaxStep = 1e-4;
        // Starts far below the steps tried, so the tests also show that the pass resets the
        // ceiling to CKTtranMaxStep and is not held back by the old value.
        ckt->CKTstepCeiling = 5e-9;
    }
    // Runs before the TestState base is destroyed, so the workers are stopped while the state they
    // were started with still exists.
    ~TruncationPass() override { StopSolverThreads(this->g); }
};
TYPED_TEST_SUITE(TruncationPass, NumberTypes);

TYPED_TEST(TruncationPass, WithNothingToLimitItTheStepDoubles) {
    double delta = 3e-7;
    CKTtruncParallel(this->ckt, &delta);
    EXPECT_EQ(delta, 6e-7);
    EXPECT_EQ(this->ckt->CKTstepCeiling, 1e-4);
    // The same on solver workers.
    StartSolverThreads(this->g, 3);
    // The step is both input and output, so it must be set back before each pass or the doubling
    // would start from 6e-7.
    delta = 3e-7;
    CKTtruncParallel(this->ckt, &delta);
    EXPECT_EQ(delta, 6e-7);
}

TYPED_TEST(TruncationPass, AStepRequestLimitsOnceAndNeverBelowTheSmallestSteps) {
    this->ckt->CKTdelmin = 1e-12;
    this->ckt->CKTminBreak = 5e-12;
    struct Case {
        // 1e-7 is under the doubled step of 6e-7 and wins; 1e-13 is raised to CKTminBreak, the
        // larger of the two floors; 1e-5 is above the doubled step and changes nothing.
        double request, expected;
    } cases[] = {{1e-7, 1e-7}, {1e-13, 5e-12}, {1e-5, 6e-7}};
    for (const Case& c : cases) {
        this->ckt->CKTstepRequest = c.request;
        double delta = 3e-7;
        CKTtruncParallel(this->ckt, &delta);
        EXPECT_EQ(delta, c.expected) << c.request;
        // The request is cleared even when it did not limit the step, as with 1e-5.
        EXPECT_EQ(this->ckt->CKTstepRequest, 0);
        delta = 3e-7;
        CKTtruncParallel(this->ckt, &delta);
        EXPECT_EQ(delta, 6e-7) << "the request is consumed";
    }
    // Now CKTdelmin is above CKTminBreak (2e-11 against 5e-12), so it becomes the floor.
    this->ckt->CKTdelmin = 2e-11;
    this->ckt->CKTstepRequest = 1e-13;
    double delta = 3e-7;
    CKTtruncParallel(this->ckt, &delta);
    EXPECT_EQ(delta, 2e-11);
}

class CapacitorTruncation : public DeckRunFixture {};

// A capacitor's charge history decides: a constant charge allows any step (the
// doubling cap holds), a bending one the capacitor's own bound.
TEST_F(CapacitorTruncation, TheDevicesBoundOrTwiceTheStep) {
    for (std::uint32_t threads : {1u, 4u}) {
        double flat = 0;
        double bent = 0;
        double bound = 0;
        // The lambda only stores its results in the locals above; they are checked once RunText
        // has returned.
        WithOpAnalysis probe([&](CKTcircuit<B64>* ckt) {
            ckt->method = 1;
            ckt->order = 1;
            ckt->CKTdelta = 1e-6;
            ckt->CKTdeltaOld = {1e-6, 1e-6, 1e-6, 0, 0, 0, 0};
            ckt->CKTtranMaxStep = 1e-3;
            for (auto& s : ckt->states) std::fill(s.begin(), s.end(), 1e-9);
            flat = 1e-6;
            CKTtruncParallel(ckt, &flat);
            // The history becomes 0, 1e-9, 4e-9 and so on. Its second difference stays at 2e-9,
            // and that curvature is what the first-order error estimate measures.
            for (std::size_t k = 0; k < ckt->states.size(); ++k)
                std::fill(ckt->states[k].begin(), ckt->states[k].end(), 1e-9 * double(k * k));
            // CKTterr lowers the value it is given, so it starts from the doubled step, the same
            // cap the pass applies to 1e-6.
            bound = 2e-6;
            CKTterr(0, ckt, &bound);
            bent = 1e-6;
            CKTtruncParallel(ckt, &bent);
            return 0u;
        });
        const std::string deck = "rc\nv1 in 0 1\nr1 in out 1k\nc1 out 0 1u\n.options threads=" +
                                 std::to_string(threads) + "\n.op\n.end\n";
        ASSERT_EQ(RunText(deck), 0) << std::string(common.errorText.begin(), common.errorText.end());
        EXPECT_EQ(flat, 2e-6) << threads;
        // Strictly below the cap, otherwise the comparison of bent with bound could not tell the
        // capacitor's limit from plain doubling.
        EXPECT_LT(bound, 2e-6);
        EXPECT_GT(bound, 0);
        EXPECT_EQ(bent, bound) << threads;
    }
}

// The TXL device answers through the hook table; a test installs its own answer.
class LineHook {
public:
    // Copies the whole installed table and replaces one entry, so the other hooks keep working;
    // the destructor puts the saved table back for later tests.
    explicit LineHook(double (*minDelay)(CKTcircuit<B64>*)) : saved_(DeviceHooks<B64>()) {
        AnalysisDeviceHooks<B64> hooks = saved_;
        hooks.TXLminDelay = minDelay;
        InstallDeviceHooks(hooks);
    }
    ~LineHook() { InstallDeviceHooks(saved_); }

private:
    AnalysisDeviceHooks<B64> saved_;
};

// The hook is a plain function pointer and cannot capture, so the test passes its delay through
// this global.
double g_lineDelay = 0;
double LineDelay(CKTcircuit<B64>*) { return g_lineDelay; }

TEST(MinLineDelay, WholePicosecondsOfTheShortestLine) {
    CKTcircuit<B64> ckt;
    {
        // The inner scope restores the table before the second hook saves it.
        LineHook hook(nullptr);
        EXPECT_EQ(MinLineDelay(&ckt), 0) << "no TXL device";
    }
    LineHook hook(&LineDelay);
    struct Case {
        // Delays are cut to whole picoseconds but not below one: 2.7 ps gives 2 ps, 0.3 ps gives 1
        // ps and 1500.4 ps gives 1.5 ns. A delay of 0 stays 0.
        double delay, ceiling;
    } cases[] = {{2.7e-12, 2e-12}, {0.3e-12, 1e-12}, {1500.4e-12, 1.5e-9}, {0, 0}};
    for (const Case& c : cases) {
        g_lineDelay = c.delay;
        EXPECT_NEAR(MinLineDelay(&ckt), c.ceiling, 1e-24) << c.delay;
    }
}

} // namespace
