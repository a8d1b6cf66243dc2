// Runs of a stepped AC set: a variable of another run (@k) read at the current
// frequency, on the line to a neighbour row between that run's rows, its
// derivative, the run messages, step parameters, and neighbour choices that
// stay inside sets of one or two rows.
#include "tests/waveform/data/wave_expr_sets.h"
#include "waveform/data/cplx_expression.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

std::vector<MemoryVariable> Vars() {
    return {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}};
}

// Three runs; run 2's frequencies differ from run 1's.
struct SteppedAc : AcSet {
    SteppedAc()
        : AcSet(Vars(),
                {{1.0, {10.0, 1.0}},
                 {2.0, {20.0, 2.0}},
                 {4.0, {40.0, 4.0}}, // run 1
                 {3.0, {300.0, 0.0}},
                 {5.0, {500.0, 0.0}},
                 {6.0, {600.0, 0.0}}, // run 2
                 {1.0, {-1.0, 0.0}},
                 {2.0, {-2.0, 0.0}},
                 {4.0, {-4.0, 0.0}}}, // run 3
                kRawFlagComplex | kRawFlagStepped) {
        SetStepInfo(set, {L"rload", L"cval"}, {1e3, 1e-9, 2e3, 2e-9, 3e3, 3e-9});
    }
};

class CplxSteps : public ::testing::Test {
protected:
    Cplx ValueAt(const wchar_t* text, std::size_t row, std::int64_t step = 0) {
        CCplxExpression e(&ac.vars);
        EXPECT_EQ(e.Compile(text, &ac.set, false), L"") << text;
        return e.EvalAt(ac.Row(row), step);
    }
    std::wstring Error(const wchar_t* text) {
        CCplxExpression e(&ac.vars);
        return e.Compile(text, &ac.set, false);
    }
    SteppedAc ac;
};

TEST_F(CplxSteps, AnotherRunIsReadAtTheSameFrequency) {
    EXPECT_EQ(ValueAt(L"V(out)@3", 1), Cplx(-2.0, 0.0)); // run 3 holds 2 Hz too
    EXPECT_EQ(ValueAt(L"V(out)@1", 7), Cplx(20.0, 2.0));
    EXPECT_EQ(ValueAt(L"V(out)@0", 7), Cplx(-2.0, 0.0));
    // Below the first point of the data: the first point itself.
    double below[4] = {0.5, 0.0, 0.0, 0.0};
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(e.Compile(L"V(out)@1", &ac.set, false), L"");
    EXPECT_EQ(e.EvalAt(below, 0), Cplx(10.0, 1.0));
}

TEST_F(CplxSteps, BetweenRowsTheValueLiesOnTheLineToANeighbour) {
    // Run 2 at 2 Hz: its first row (3 Hz) and, before it, the last row of run 1 (4 Hz).
    EXPECT_EQ(ValueAt(L"V(out)@2", 1),
              Cplx(300.0 + (2.0 - 3.0) * (40.0 - 300.0) / (4.0 - 3.0), 0.0 + (2.0 - 3.0) * 4.0));
    // Run 1 at 3 Hz (row 3): the row reached is 4 Hz, the neighbour 2 Hz.
    EXPECT_EQ(ValueAt(L"V(out)@1", 3), Cplx(40.0 + (3.0 - 4.0) * (20.0 - 40.0) / (2.0 - 4.0), 4.0 - 1.0));
}

TEST_F(CplxSteps, DerivativesOfAnotherRun) {
    // At the same frequency: the difference quotient around the row found.
    EXPECT_EQ(ValueAt(L"d(V(out)@1)", 7), Cplx((40.0 - 10.0) / 3.0, (4.0 - 1.0) / 3.0));
    // At another frequency: the slope to the neighbour row.
    EXPECT_EQ(ValueAt(L"d(V(out)@1)", 3), Cplx((20.0 - 40.0) / (2.0 - 4.0), (2.0 - 4.0) / (2.0 - 4.0)));
}

TEST_F(CplxSteps, RunMessages) {
    EXPECT_EQ(Error(L"V(out)@9"),
              L"Invalid @step request:\n   This data set only contains 3 steps, not 9.\n");
    EXPECT_EQ(Error(L"d(V(out)@4)"),
              L"Invalid @step request:\n   This data set only contains 3 steps, not 4.\n");
    EXPECT_EQ(Error(L"V(out)@3"), L"");
}

TEST_F(CplxSteps, StepParametersReadTheRunBeingEvaluated) {
    CCplxExpression e(&ac.vars);
    ASSERT_EQ(e.Compile(L"rload*2+cval*1e9", &ac.set, false), L"");
    EXPECT_EQ(e.EvalAt(nullptr, 0), Cplx(2001.0, 0.0));
    EXPECT_EQ(e.EvalAt(nullptr, 2), Cplx(6003.0, 0.0));
    EXPECT_EQ(e.EvalAt(nullptr, 7), Cplx(0.0, 0.0)); // no such step
    EXPECT_EQ(e.EvalInterpolated(3, 1, 3.5), Cplx(4002.0, 0.0));
}

TEST(CplxFewRows, NeighbourRowsStayInsideTheData) {
    // Two runs of one row each: 2 Hz, then 1 Hz.
    AcSet two(Vars(), {{2.0, {2.0, 0.0}}, {1.0, {1.0, 0.0}}}, kRawFlagComplex | kRawFlagStepped);
    CCplxExpression e(&two.vars);
    ASSERT_EQ(e.Compile(L"V(out)@1", &two.set, false), L"");
    // At 5 Hz the row after the first is the last row of the data: the line
    // through both rows, extrapolated.
    double at5[4] = {5.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(e.EvalAt(at5, 0), Cplx(2.0 + (5.0 - 2.0) * (1.0 - 2.0) / (1.0 - 2.0), 0.0));
    CCplxExpression de(&two.vars);
    ASSERT_EQ(de.Compile(L"d(V(out)@1)", &two.set, false), L"");
    EXPECT_EQ(de.EvalAt(at5, 0), Cplx((1.0 - 2.0) / (1.0 - 2.0), 0.0));

    AcSet one(Vars(), {{2.0, {7.0, 1.0}}}, kRawFlagComplex | kRawFlagStepped);
    CCplxExpression single(&one.vars);
    ASSERT_EQ(single.Compile(L"V(out)@1+d(V(out)@1)", &one.set, false), L"");
    EXPECT_EQ(single.EvalAt(at5, 0), Cplx(7.0, 1.0));
    EXPECT_EQ(single.EvalAt(one.Row(0), 0), Cplx(7.0, 1.0));
}

} // namespace
