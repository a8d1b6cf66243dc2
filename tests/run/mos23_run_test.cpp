// The level-2 and level-3 MOSFETs run end to end: the notices of their model
// cards and set-up, one severity for a substrate doping below the intrinsic
// density at every level, the four terminal currents summing to zero, and
// their columns in the "MOSFET Transistors" section beside level 1's.
#include "tests/support/deck_run_fixture.h"
#include "tests/support/mosfet_legs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

using Mos23Run = DeckRunFixture;

std::string Mos23Deck(const std::string& instance, const std::string& model) {
    return "mosfet\nVD d 0 2\nVG g 0 2\n" + instance + "\n.model NM NMOS(" + model + ")\n.op\n.end\n";
}

TEST_F(Mos23Run, NoticesOfTheModelCardsAndSetUp) {
    struct Case {
        const char* instance;
        const char* model;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {"M1 d g 0 0 NM", "level=2 utra=1", L"Ignoring MOS2 model parameter UTRA\n"},
        {"M1 d g 0 0 NM m=0", "level=2", L"m1: m-factor set to zero"},
        {"M1 d g 0 0 NM m=0", "level=3", L"m1: m-factor set to zero"},
        {"M1 d g 0 0 NM", "level=2 pbsw=0.7", L"MOSFET model nm: pbsw is specified different than pb(unsupported).\n"},
        {"M1 d g 0 0 NM", "level=2 tox=2e-8",
         L"Model \"nm\": Oxide thickness thinner than recommended for a level 2 MOSFET.\n"},
        {"M1 d g 0 0 NM", "level=3 tox=1e-8",
         L"Model \"nm\": Oxide thickness thinner than recommended for a level 3 MOSFET.\n"},
        {"M1 d g 0 0 NM l=1.5u", "level=2",
         L"Instance \"m1\": Length shorter than recommended for a level 2 MOSFET.\n"},
        {"M1 d g 0 0 NM l=0.5u", "level=3",
         L"Instance \"m1\": Length shorter than recommended for a level 3 MOSFET.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.instance) + " " + c.model);
        ASSERT_EQ(RunText(Mos23Deck(c.instance, c.model)), 0) << common.errorText;
        EXPECT_THAT(TakeLog(), HasSubstr(c.notice));
    }
}

// A doping below the intrinsic density leaves nothing to derive phi, gamma
// and the threshold from: at levels 2 and 3 the run stops; at level 1 the
// notice says so and the model's own values stand.
TEST_F(Mos23Run, SubstrateBelowTheIntrinsicDensityStopsTheRun) {
    for (const char* level : {"2", "3"}) {
        SCOPED_TRACE(level);
        EXPECT_NE(RunText(Mos23Deck("M1 d g 0 0 NM", std::string("level=") + level + " tox=1e-7 nsub=1e10")), 0);
        EXPECT_THAT(common.errorText, HasSubstr(L"nm: Nsub < Ni"));
    }
    ASSERT_EQ(RunText(Mos23Deck("M1 d g 0 0 NM", "level=1 tox=1e-7 nsub=1e10")), 0) << common.errorText;
    EXPECT_THAT(TakeLog(), HasSubstr(L"nm: Nsub < Ni"));
}

TEST_F(Mos23Run, TerminalCurrentsSumToZero) {
    for (const char* level : {"2", "3"}) {
        for (const char* extra : {"", " rd=50 rs=20 rg=10 rb=5 rds=1meg"}) {
            SCOPED_TRACE(std::string(level) + extra);
            const std::string deck = std::string("kcl\n.options numdgt=7\nVDD vdd 0 5\nVG g 0 2\nVB b 0 -1\nRL vdd d 10k\nRS s 0 1k\n") +
                                     "M1 d g s b NM l=5u w=20u m=2\n.model NM NMOS(level=" + level +
                                     " vto=0.8 kp=4e-5 gamma=0.5 phi=0.7 nsub=1e16 vmax=1e5 nfs=1e11" + extra +
                                     ")\n.op\n.end\n";
            const std::vector<double> v = OperatingPoint(deck, {L"Id(m1)", L"Ig(m1)", L"Ib(m1)", L"Is(m1)"});
            ExpectLegsClose(v, 1, 1e-6);
        }
    }
}

// One section for the family: the level 1, 2 and 3 instances each get a column.
TEST_F(Mos23Run, ListingColumnsOfEveryLevel) {
    ASSERT_EQ(RunText("listing\nVD d 0 3\nVG g 0 2\nM1 d g 0 0 N1 l=10u w=10u\nM2 d g 0 0 N2 l=10u w=10u\n"
                      "M3 d g 0 0 N3 l=10u w=10u\n.model N1 NMOS(level=1 vto=1 kp=4e-5)\n"
                      ".model N2 NMOS(level=2 vto=1 kp=4e-5)\n.model N3 NMOS(level=3 vto=1 kp=4e-5)\n.op\n.end\n"),
              0)
        << common.errorText;
    const std::wstring log = TakeLog();
    EXPECT_THAT(log, HasSubstr(L"--- MOSFET Transistors ---"));
    EXPECT_THAT(log, HasSubstr(L"Name:          m1          m2          m3"));
    // The long channels agree in saturation: 4e-5 (2 - 1)^2 / 2.
    EXPECT_THAT(log, HasSubstr(L"Id:          2.00e-05    2.00e-05    2.00e-05"));
}

} // namespace
