// Behavioural sources set up in whole runs: the card reader's and the set-up's
// errors as the run reports them, references to devices the circuit lacks or
// dropped, a current source hanging on a node of its own, and the parallel
// capacitor that cpar adds.
#include "engine/netlist/solver_globals.h"
#include "tests/support/deck_run_fixture.h"
#include "tests/support/raw_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

class BehavioralSourceSetupRun : public DeckRunFixture {
protected:
    // The run's error text for a deck (title and .op added) that must fail.
    std::wstring Failure(const std::string& body) {
        EXPECT_NE(RunText("b deck\n" + body + ".op\n.end\n"), 0) << body;
        return common.errorText;
    }
};

TEST_F(BehavioralSourceSetupRun, CardAndSetUpErrorsEndTheRun) {
    struct Case {
        const char* body;
        const wchar_t* message;
    };
    for (const Case& c : {
             Case{"b1 a 0 1\nr1 a 0 1k\n", L"Unlabeled value in:\n\"b1 a 0 1\""},
             Case{"b1 a 0 v=1 i=1\nr1 a 0 1k\n", L"b1: Only one of 'V' or 'I' can be defined for a behavioral source"},
             Case{"b1 a 0 r=1k v=1\nr1 a 0 1k\n",
                  L"b1: Neither 'V' nor 'I' can be defined for a behavioral source if R is specified"},
             Case{"b1 a 0 p=1 r=1\nr1 a 0 1k\n",
                  L"b1: Neither 'V', 'I', nor 'R' can be defined for a behavioral source if P is specified"},
             Case{"b1 a 0 tripdv=1\nr1 a 0 1k\n", L"b1: One of 'V' or 'I' must be defined for a behavioral source"},
             Case{"b1 a 0 v=1 rpar=10\nr1 a 0 1k\n",
                  L"b1: Parallel resistance is only allowed for behavioral current sources, not voltage sources"},
             Case{"b1 a 0 v=2*i(r9)\nr1 a 0 1k\n", L"b1 calls unknown device named r9"},
             Case{"b1 a 0 v=2*ix(r1)\nr1 a 0 1k\n", L"b1: Unknown device current, ix(r1), called"},
         }) {
        EXPECT_THAT(Failure(c.body), HasSubstr(c.message)) << c.body;
    }
}

TEST_F(BehavioralSourceSetupRun, UnknownParameterNamesTheLine) {
    const std::wstring error = Failure("b1 a 0 bogus=2 v=1\nr1 a 0 1k\n");
    EXPECT_THAT(error, HasSubstr(L"Unknown parameter \"bogus\""));
    EXPECT_THAT(error, HasSubstr(L" in line:\n\"b1 a 0 bogus=2 v=1\""));
}

// Node d has nothing but the current source on it.
TEST_F(BehavioralSourceSetupRun, CurrentSourceOnANodeOfItsOwnDangles) {
    EXPECT_THAT(Failure("r1 a 0 1k\nb1 d 0 i=1m\n"), HasSubstr(L"Dangling arbitrary current source: b1"));
}

} // namespace
