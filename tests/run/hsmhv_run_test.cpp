// HiSIM-HV decks as a batch run reads and sets them up: the set-up's warnings
// reach the log, impossible geometry stops the run with its message, the
// drain current of an instance is refused by name, and a deck without a
// finding runs.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

namespace {

// The operating point of an n-channel and a mirrored p-channel device, each
// terminal on its own source: no drain current at zero drain voltage (the
// body there too, so that the junctions carry none) and twice the currents
// with m=2. (The p-channel device is no mirror of the n-channel one: the
// reference runs compare it with ngspice.)
TEST_F(HsmhvRun, OperatingPointCurrents) {
    const std::string card = "level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 rdvd=3e-2";
    const auto deck = [&](double vd, double vb, const std::string& instance) {
        const std::string v = std::to_string(vd), b = std::to_string(vb);
        return "mirror\nvdn dn 0 " + v + "\nvgn gn 0 3\nvsn sn 0 0.2\nvbn bn 0 " + b +
               "\nmn dn gn sn bn hn l=2u w=100u " + instance + "\nvdp dp 0 -" + v +
               "\nvgp gp 0 -3\nvsp sp 0 -0.2\nvbp bp 0 -" + b + "\nmp dp gp sp bp hp l=2u w=100u " + instance +
               "\n.model hn nmos " + card + "\n.model hp pmos " + card + "\n.op\n.end\n";
    };
    const auto currents = [&](double vd, double vb, const std::string& instance) {
        return OperatingPoint(deck(vd, vb, instance), {L"I(vdn)", L"I(vgn)", L"I(vsn)", L"I(vbn)", L"I(vdp)",
                                                       L"I(vgp)", L"I(vsp)", L"I(vbp)"});
    };
    const std::vector<double> zero = currents(0.2, 0.2, "");
    EXPECT_EQ(zero[0], 0) << "no drain current at vds = 0";
    EXPECT_LT(std::fabs(zero[4]), 1e-18); // the mirror's rounding
    const std::vector<double> one = currents(8, -1, ""), two = currents(8, -1, "m=2");
    ASSERT_GT(std::fabs(one[0]), 1e-4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(two[k], 2 * one[k], 1e-12 * std::fabs(one[k]) + 1e-18);
        EXPECT_NEAR(two[k + 4], 2 * one[k + 4], 1e-12 * std::fabs(one[k + 4]) + 1e-18);
    }
}

// The model's info level selects the load's listings in the run log: the
// results from 4, the evaluation's inputs from 5, the model's switches from 6.
TEST_F(HsmhvRun, DiagnosticDumpFollowsInfo) {
    const struct {
        const char* info;
        bool results, inputs, switches;
    } levels[] = {{"3", false, false, false}, {"4", true, false, false}, {"5", true, true, false},
                  {"6", true, true, true}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.info);
        EXPECT_EQ(RunText(Deck(std::string("info=") + l.info)), 0) << common.errorText;
        const std::wstring log = TakeLog();
        EXPECT_EQ(log.find(L"--- variables returned from HSMHVevaluate() ----\n") != std::wstring::npos, l.results);
        EXPECT_EQ(log.find(L"S_thermal_noise / ( gain * 4kT )  = ") != std::wstring::npos, l.results);
        EXPECT_EQ(log.find(L"--- variables given to HSMHVevaluate() ----\ntype   = NMOS\nmode   = NORMAL\n") !=
                      std::wstring::npos,
                  l.inputs);
        EXPECT_EQ(log.find(L"coselfheat = false\n") != std::wstring::npos, l.switches);
    }
}

// A model with `show` given lists its characteristic in the run log after the
// column header: a line for every load of the sweep that did not limit, at the
// intrinsic drain voltage (below the drain's behind the default drift
// resistance).
TEST_F(HsmhvRun, CharacteristicListing) {
    const std::string deck = "hisim-hv\nvd d 0 1\nvg g 0 3\nm1 d g 0 0 h1\n.model h1 nmos level=73 show=1\n"
                             ".dc vd 0 2 1\n.end\n";
    EXPECT_EQ(RunText(deck), 0) << common.errorText;
    const std::wstring log = TakeLog();
    const std::size_t header = log.find(L"Vds        Ids\n");
    ASSERT_NE(header, std::wstring::npos);
    EXPECT_EQ(log.find(L"0.000000e+00 0.000000e+00\n", header), header + 15);
    std::size_t lines = 0;
    for (std::size_t at = header; (at = log.find(L"e-04\n", at + 1)) != std::wstring::npos;) ++lines;
    EXPECT_GE(lines, 2u); // the points at 1 V and 2 V, each with its last iterations
}

} // namespace
