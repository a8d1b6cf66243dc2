// PWL lists at set-up and in a transient: the checks and their messages, the
// clean-up of repeated times and flat runs, evaluation through the cursor in
// both directions, the breakpoints posted and the step ceiling.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/netlist/elements/pwl_reader.h"
#include "tests/devices/passive/real_lists.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvex;
using tarvex::test_support::List;
using tarvex::test_support::LoggedState;

namespace {

// Calls the PWL functions directly on short lists of alternating times and values and compares
// values, breakpoints, messages and edited lists. Evaluation and the breakpoint search take a
// cursor owned by the caller, which carries over from call to call, so the order of the times
// asked for is part of those tests. The set-up functions take the whole list; the clean-up edits
// it in place.
template <class T> using PwlValues = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(PwlValues, test_support::NumberTypes);

// Turns the check's error into its text, with an empty string for an accepted list. Other
// exception types pass through and fail the test.
template <class T> std::wstring CheckMessage(const std::vector<double>& c) {
    try {
        CheckPWLPoints<T>(L"V1", List<T>(c));
    } catch (const TarvexError& e) {
        return e.message();
    }
    return L"";
}

} // namespace

TYPED_TEST(PwlValues, EvaluationFollowsTheCursorBothWays) {
    using T = TypeParam;
    const auto two = List<T>({0, 0, 1e-3, 1});
    std::size_t cursor = 0;
    // The second argument is the index of the last point, not the number of points: 1 for a list
    // of two.
    EXPECT_NEAR(static_cast<double>(PWLvalueAt<T>(two.data(), 1, &cursor, RealOf<T>(0.25e-3))), 0.25, 1e-15);
    // Outside the list the first or last value holds. No interpolation takes place there, so the
    // comparison can be exact.
    EXPECT_EQ(PWLvalueAt<T>(two.data(), 1, &cursor, RealOf<T>(-1)), 0);
    EXPECT_EQ(PWLvalueAt<T>(two.data(), 1, &cursor, RealOf<T>(5e-3)), 1);

    const auto list = List<T>({0, 0, 1, 10, 2, 0, 4, 20, 5, 20});
    cursor = 0;
    // The times run forward to 4.5, back to 3.5 and 0.25, then forward again, all on one cursor.
    // At 3.5 the line from (2,0) to (4,20) gives 20 * 1.5 / 2 = 15.
    const std::vector<std::pair<double, double>> sweep = {{0.5, 5}, {1.5, 5},  {3, 10},  {4.5, 20},
                                                          {3.5, 15}, {0.25, 2.5}, {2, 0}, {6, 20}};
    for (const auto& [t, v] : sweep)
        EXPECT_NEAR(static_cast<double>(PWLvalueAt<T>(list.data(), 4, &cursor, RealOf<T>(t))), v, 1e-12) << t;
    // The cursor must still be a valid point index after the last time, which lies beyond the end.
    EXPECT_LE(cursor, 4u);
}

TYPED_TEST(PwlValues, BreakpointsLandOnTheCorners) {
    using T = TypeParam;
    const RealOf<T> tol = RealOf<T>(1e-12);
    const auto single = List<T>({1e-3, 5});
    std::size_t cursor = 0;
    RealOf<T> at = 0;
    ASSERT_TRUE(PWLnextBreakpoint<T>(single.data(), 0, &cursor, RealOf<T>(0), tol, &at));
    EXPECT_NEAR(static_cast<double>(at), 1e-3, 1e-18);
    // A breakpoint must lie after the present time, so standing on the only point posts nothing.
    EXPECT_FALSE(PWLnextBreakpoint<T>(single.data(), 0, &cursor, RealOf<T>(1e-3), tol, &at));
    EXPECT_FALSE(PWLnextBreakpoint<T>(single.data(), 0, &cursor, RealOf<T>(2e-3), tol, &at));

    const auto list = List<T>({0, 0, 1e-3, 1, 3e-3, 0});
    cursor = 0;
    // Between corners the next one is given; exactly on the corner at 1e-3 the answer moves on to
    // 3e-3.
    const std::vector<std::pair<double, double>> walk = {{0, 1e-3}, {0.5e-3, 1e-3}, {1e-3, 3e-3}, {2e-3, 3e-3}};
    for (const auto& [t, expected] : walk) {
        ASSERT_TRUE(PWLnextBreakpoint<T>(list.data(), 2, &cursor, RealOf<T>(t), tol, &at)) << t;
        EXPECT_NEAR(static_cast<double>(at), expected, 1e-18) << t;
    }
    EXPECT_FALSE(PWLnextBreakpoint<T>(list.data(), 2, &cursor, RealOf<T>(3e-3), tol, &at));
    // Back in time (a rejected step) the cursor moves back too.
    ASSERT_TRUE(PWLnextBreakpoint<T>(list.data(), 2, &cursor, RealOf<T>(0.2e-3), tol, &at));
    EXPECT_NEAR(static_cast<double>(at), 1e-3, 1e-18);
}

TYPED_TEST(PwlValues, StepCeilingIsThreePercentOfTheSpan) {
    using T = TypeParam;
    RealOf<T> h = 0;
    ASSERT_TRUE(PWLstepCeiling<T>(RealOf<T>(10e-3), RealOf<T>(5e-3), RealOf<T>(1e-15), &h));
    // 3 percent of the first argument, 10e-3, is 0.3e-3; the second, 5e-3, does not scale it.
    EXPECT_NEAR(static_cast<double>(h), 0.3e-3, 1e-18);
    // No ceiling is set when the second argument is zero or equals the first, nor when the third
    // rises to 1e-4.
    EXPECT_FALSE(PWLstepCeiling<T>(RealOf<T>(10e-3), RealOf<T>(0), RealOf<T>(1e-15), &h));
    EXPECT_FALSE(PWLstepCeiling<T>(RealOf<T>(10e-3), RealOf<T>(10e-3), RealOf<T>(1e-15), &h));
    EXPECT_FALSE(PWLstepCeiling<T>(RealOf<T>(10e-3), RealOf<T>(5e-3), RealOf<T>(1e-4), &h));
}

TYPED_TEST(PwlValues, SetupChecksNameTheSource) {
    using T = TypeParam;
    EXPECT_EQ(CheckMessage<T>({}), L"Missing time points in PWL source V1");
    // Three numbers leave the time 1e-3 without a value.
    EXPECT_EQ(CheckMessage<T>({0, 1, 1e-3}), L"Missing value for final PWL time in source V1");
    EXPECT_EQ(CheckMessage<T>({0, 1, 2e-3, 0, 1e-3, 1}),
              L"PWL time,value pairs out of chronological order in source V1\n    0.002 is not before 0.001");
    // Equal times are in order as far as the check goes; CleanPWLPoints merges them later.
    EXPECT_EQ(CheckMessage<T>({0, 1, 0, 2, 1e-3, 1}), L"");
}

TYPED_TEST(PwlValues, CleanUpMergesTimesAndThinsFlatRuns) {
    using T = TypeParam;
    LoggedState s;
    // The middle of three equal values goes and the ends of the run stay, so the waveform keeps
    // its shape.
    auto flat = List<T>({0, 1, 1e-3, 1, 2e-3, 1, 3e-3, 0});
    CleanPWLPoints<T>(s.common, L"V1", flat, false);
    EXPECT_EQ(flat, List<T>({0, 1, 2e-3, 1, 3e-3, 0}));
    EXPECT_EQ(s.TakeLog(), L"V1: Removing PWL point (0.001,1)\n");

    // Two points at time 0 with values 1 and 3 become one with their mean, 2.
    auto merged = List<T>({0, 1, 0, 3, 1e-3, 0});
    CleanPWLPoints<T>(s.common, L"V1", merged, false);
    EXPECT_EQ(merged, List<T>({0, 2, 1e-3, 0}));

    // Two runs, quiet: nothing logged.
    auto runs = List<T>({0, 5, 1, 5, 2, 5, 3, 5, 4, 7, 5, 7, 6, 7, 7, 0});
    CleanPWLPoints<T>(s.common, L"V1", runs, true);
    EXPECT_EQ(runs, List<T>({0, 5, 3, 5, 4, 7, 6, 7, 7, 0}));
    // The log was last taken before the merge, so this also shows that merging logs nothing, even
    // when not quiet.
    EXPECT_EQ(s.TakeLog(), L"");
}

TYPED_TEST(PwlValues, DropEqualTimesKeepsTheLast) {
    using T = TypeParam;
    // Unlike the merge above, the last value at a repeated time wins: 2 at time 0 and 6 at time 2.
    // The final 3, a time without a value, is kept.
    auto list = List<T>({0, 1, 0, 2, 1, 3, 2, 4, 2, 5, 2, 6, 3});
    DropEqualTimePoints<T>(list);
    EXPECT_EQ(list, List<T>({0, 2, 1, 3, 2, 6, 3}));
}
