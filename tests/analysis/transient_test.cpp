// The transient's set-up from its job (the time limits and the smallest step)
// and the time texts of its status line.
#include "engine/analysis/transient.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

template <class T> struct TransientSetup : ::testing::Test, TestState<T> {
    CKTcircuit<T>* ckt = this->OpenParse();
};
TYPED_TEST_SUITE(TransientSetup, test_support::NumberTypes);

struct SetupCase {
    double stop, step, dtmax, maxstepOption;
    double tranMaxStep, firstStep, delminAtMost;
};

TYPED_TEST(TransientSetup, TimeLimitsFollowTheJobAndTheMaxstepOption) {
    const SetupCase cases[] = {
        // No tstep and no dtmax: the stop time / 1024, a print step a thousandth of that.
        {1e-3, 0, 0, 0, 1e-3 / 1024, 1e-3 / 1024 * 1e-3, 1e-18},
        // A tstep above 1% of dtmax is replaced; dtmax gives the smallest step 1e-9 of it, then 1e-18 caps it.
        {1e-3, 1e-6, 1e-5, 0, 1e-5, 1e-8, 1e-18},
        // A small tstep stays, but never above 1e-7.
        {1, 1e-6, 1e-2, 0, 1e-2, 1e-7, 1e-18},
        // dtmax 0 with the maxstep option.
        {1e-3, 0, 0, 1e-6, 1e-6, 1e-9, 1e-18},
        // A dtmax above the option is lowered to it.
        {1e-3, 0, 1e-5, 1e-6, 1e-6, 1e-9, 1e-18},
    };
    for (const SetupCase& c : cases) {
        TRANan<TypeParam> job;
        job.TRANfinalTime = c.stop;
        job.TRANstep = c.step;
        job.TRANmaxStep = c.dtmax;
        this->ckt->CKTmaxStep = c.maxstepOption;
        TRANinit(this->ckt, &job);
        EXPECT_DOUBLE_EQ(this->ckt->CKTfinalTime, c.stop);
        EXPECT_DOUBLE_EQ(this->ckt->CKTtranMaxStep, c.tranMaxStep) << c.stop << " " << c.dtmax;
        EXPECT_DOUBLE_EQ(this->ckt->CKTstepCeiling, c.tranMaxStep);
        EXPECT_DOUBLE_EQ(this->ckt->CKTstep, c.firstStep) << c.stop << " " << c.step;
        EXPECT_LE(this->ckt->CKTdelmin, c.delminAtMost);
        EXPECT_GT(this->ckt->CKTdelmin, 0);
    }
}

TYPED_TEST(TransientSetup, FraWithoutAnFraSourceIsRefused) {
    TRANan<TypeParam> job;
    job.TRANfinalTime = 1e-3;
    job.TRANmode = kTranModeFra;
    try {
        TRANinit(this->ckt, &job);
        ADD_FAILURE() << "no error";
    } catch (const TarvexError& e) {
        EXPECT_EQ(std::wstring(e.message()), L".FRA requires at least one enabled fra device.");
    }
}

TEST(TransientStatus, SecondsTextsByMagnitude) {
    const struct {
        double t;
        bool ascii;
        const wchar_t* text;
    } cases[] = {{0, false, L"0 s"},          {2.5e-6, false, L"2.5 \u00B5s"}, {2.5e-6, true, L"2.5 us"},
                 {3e-15, false, L"3 fs"},     {4e-11, false, L"40 ps"},        {7e-9, false, L"7 ns"},
                 {1.5e-3, false, L"1.5 ms"},  {2, false, L"2 s"},              {-2.5e-6, true, L"-2.5 us"}};
    for (const auto& c : cases) EXPECT_EQ(FormatSecondsText(c.t, c.ascii), c.text) << c.t;
}

} // namespace
