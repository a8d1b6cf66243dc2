// HiSIM-HV decks as a batch run reads and sets them up: the set-up's warnings
// reach the log, impossible geometry stops the run with its message, the
// drain current of an instance is refused by name, and a deck without a
// finding runs.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class HsmhvRun : public DeckRunFixture {
protected:
    static std::string Deck(const std::string& card, const std::string& instance = "m1 d g 0 0 h1",
                            const std::string& more = "") {
        return "hisim-hv\nvd d 0 1\nvg g 0 1\n" + instance + "\n" + more + ".model h1 nmos level=73 " + card +
               "\n.op\n.end\n";
    }
};

struct HsmhvRunCase {
    const char* card;
    const char* instance;
    const char* more;
    const wchar_t* text; // in the log or the error text
    bool fails;
};

TEST_F(HsmhvRun, SetUpMessages) {
    const HsmhvRunCase cases[] = {
        {"version=1.2 tnom=40", "m1 d g 0 0 h1", "", L"          1.20 is only available for VERSION. \n", false},
        {"version=1.2 tnom=40", "m1 d g 0 0 h1", "",
         L"warning(HiSIMHV): The model/instance parameter TNOM (= 4.000000e+01) must be in the range "
         L"[2.200000e+01 , 3.200000e+01].\n", false},
        {"rd25=-1", "m1 d g 0 0 h1", "",
         L"warning(HiSIMHV): The model/instance parameter RD25 (= -1.000000e+00) must be greater than "
         L"0.000000e+00.\n", false},
        {"", "m1 d g 0 0 h1 w=2", "",
         L"warning(HiSIMHV): The model/instance parameter W (= 2.000000e+00) must be in the range "
         L"[0.000000e+00 , 1.000000e+00].\n", false},
        {"coselfheat=1 cosubnode=1", "m1 d g 0 0 e t h1", "re e 0 1k\nrt t 0 1k\n", L"", false},
        {"xldld=3u", "m1 d g 0 0 h1", "",
         L"HiSIM_HV: MOSFET(m1) MODEL(h1): effective channel length is negative or 0", true},
        {"", "m1 d g 0 0 h1", "b1 x 0 v=id(m1)\n", L"id(m1): device current not available", true},
    };
    for (const HsmhvRunCase& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " / " + c.instance);
        EXPECT_EQ(RunText(Deck(c.card, c.instance, c.more)) != 0, c.fails);
        EXPECT_THAT(TakeLog() + common.errorText, HasSubstr(c.text));
    }
    // A deck set up without a finding runs and logs nothing of the device's.
    EXPECT_EQ(RunText(Deck("")), 0) << common.errorText;
    EXPECT_THAT(TakeLog(), Not(HasSubstr(L"warning")));
}

TEST_F(HsmhvRun, SevenNodesAreRefused) {
    EXPECT_NE(RunText(Deck("", "m1 d g 0 0 e f k h1")), 0);
    EXPECT_THAT(TakeLog() + common.errorText, HasSubstr(L"m1: Only a level 9 B3SOI can have 7 nodes"));
}

} // namespace
