// The breakpoint table: ordered insertion with merging of near times, the
// refusal of times in the past, consumption of the first entry with the table
// kept at two entries, and the list of reached breakpoints with its queries.
#include "engine/circuit/breakpoint_table.h"

#include "engine/circuit/circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

template <class T> class BreakpointTable : public ::testing::Test, public TestState<T> {
protected:
    CKTcircuit<T>* ckt = this->OpenParse();

    BreakpointTable() {
        ckt->CKTminBreak = 1e-12;
        ckt->CKTfinalTime = 1e-3;
        ckt->CKTbreaks = {0, 1e-3};
    }
    std::vector<double>& Breaks() { return ckt->CKTbreaks; }
};

TYPED_TEST_SUITE(BreakpointTable, test_support::NumberTypes);

TYPED_TEST(BreakpointTable, InsertsInOrderAndKeepsTheEarlierOfTwoCloseTimes) {
    AddBreakpoint(this->ckt, 5e-4);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 5e-4, 1e-3));
    // Just before the last entry: the earlier time replaces it.
    AddBreakpoint(this->ckt, 1e-3 - 1e-13);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 5e-4, 1e-3 - 1e-13));
    // Just after an entry, with a later one far away: dropped.
    AddBreakpoint(this->ckt, 5e-4 + 1e-13);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 5e-4, 1e-3 - 1e-13));
    // Between two entries, far from both.
    AddBreakpoint(this->ckt, 2e-4);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 2e-4, 5e-4, 1e-3 - 1e-13));
}

TYPED_TEST(BreakpointTable, ATimeBeforeTheFirstEntryGoesInFront) {
    this->Breaks() = {1e-6, 1e-3};
    AddBreakpoint(this->ckt, 5e-7);
    EXPECT_THAT(this->Breaks(), ElementsAre(5e-7, 1e-6, 1e-3));
    // Within CKTminBreak before the first entry: it takes that entry's place.
    AddBreakpoint(this->ckt, 5e-7 - 5e-13);
    EXPECT_THAT(this->Breaks(), ElementsAre(5e-7 - 5e-13, 1e-6, 1e-3));
}

TYPED_TEST(BreakpointTable, ATimeAfterTheLastEntryIsAppendedUnlessItIsTooClose) {
    AddBreakpoint(this->ckt, 1e-3 + 1e-12);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 1e-3));
    AddBreakpoint(this->ckt, 2e-3);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 1e-3, 2e-3));
    // An equal time is no later than the entry: dropped as too close.
    AddBreakpoint(this->ckt, 2e-3);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 1e-3, 2e-3));
}

TYPED_TEST(BreakpointTable, ATimeInThePastIsLoggedAndIgnored) {
    this->ckt->CKTtime = 4e-4;
    AddBreakpoint(this->ckt, 3e-4);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 1e-3));
    EXPECT_THAT(this->TakeLog(), HasSubstr(L"Breakpoint in the past!\n"));
    // The present time itself is accepted.
    AddBreakpoint(this->ckt, 4e-4);
    EXPECT_THAT(this->Breaks(), ElementsAre(0, 4e-4, 1e-3));
    EXPECT_THAT(this->LogText(), Not(HasSubstr(L"Breakpoint in the past!")));
}

TYPED_TEST(BreakpointTable, ClearingRemovesTheFirstEntryAndKeepsTwo) {
    this->Breaks() = {1e-4, 2e-3, 5e-3};
    this->ckt->CKTfinalTime = 5e-3;
    CKTclrBreak(this->ckt);
    EXPECT_THAT(this->Breaks(), ElementsAre(2e-3, 5e-3));
    CKTclrBreak(this->ckt);
    EXPECT_THAT(this->Breaks(), ElementsAre(5e-3, 5e-3));
    CKTclrBreak(this->ckt);
    EXPECT_THAT(this->Breaks(), ElementsAre(5e-3, 5e-3));
}

TYPED_TEST(BreakpointTable, ClearingAShortTableFillsItWithTheStopTime) {
    // Never the case while the transient runs; the table must not be read past its end.
    this->Breaks() = {7e-4};
    CKTclrBreak(this->ckt);
    EXPECT_THAT(this->Breaks(), ElementsAre(1e-3, 1e-3));
    this->Breaks().clear();
    CKTclrBreak(this->ckt);
    EXPECT_THAT(this->Breaks(), ElementsAre(1e-3, 1e-3));
}

TYPED_TEST(BreakpointTable, AReachedBreakpointIsRecordedOnce) {
    this->Breaks() = {2e-6, 1e-3};
    RecordPassedBreak(this->ckt);
    RecordPassedBreak(this->ckt);
    EXPECT_THAT(this->ckt->CKTpassedBreaks, ElementsAre(2e-6));
    CKTclrBreak(this->ckt);
    RecordPassedBreak(this->ckt);
    EXPECT_THAT(this->ckt->CKTpassedBreaks, ElementsAre(2e-6, 1e-3));
}

TYPED_TEST(BreakpointTable, NearnessQueriesMoveForwardThroughTheReachedBreakpoints) {
    std::vector<double>& passed = this->ckt->CKTpassedBreaks;
    this->ckt->CKTdelmin = 1e-15;
    EXPECT_FALSE(IsNearBreakpoint(this->ckt, 1e-6)); // nothing reached yet

    passed = {1e-6, 2e-6, 3e-6};
    EXPECT_TRUE(IsNearBreakpoint(this->ckt, 2e-6));
    EXPECT_THAT(passed, ElementsAre(2e-6, 3e-6));

    passed = {1e-6, 2e-6, 3e-6};
    EXPECT_FALSE(IsNearBreakpoint(this->ckt, 2.5e-6));
    EXPECT_THAT(passed, ElementsAre(3e-6));

    passed = {1e-6, 2e-6, 3e-6};
    EXPECT_FALSE(IsNearBreakpoint(this->ckt, 4e-6));
    EXPECT_THAT(passed, ElementsAre(1e-6, 2e-6, 3e-6));
}

TYPED_TEST(BreakpointTable, NearnessIsStrictlyWithinTwiceTheSmallestStep) {
    std::vector<double>& passed = this->ckt->CKTpassedBreaks;
    this->ckt->CKTdelmin = 1e-9;
    passed = {1e-6};
    EXPECT_TRUE(IsNearBreakpoint(this->ckt, 1e-6 - 1.5e-9));
    EXPECT_TRUE(IsNearBreakpoint(this->ckt, 1e-6 + 1.5e-9));
    // 2.5 x delmin before it: not near, and the breakpoint is still ahead.
    EXPECT_FALSE(IsNearBreakpoint(this->ckt, 1e-6 - 2.5e-9));
    EXPECT_THAT(passed, ElementsAre(1e-6));
    // 2.5 x delmin after it: not near, and it stays for later queries.
    EXPECT_FALSE(IsNearBreakpoint(this->ckt, 1e-6 + 2.5e-9));
    EXPECT_THAT(passed, ElementsAre(1e-6));
}

} // namespace
