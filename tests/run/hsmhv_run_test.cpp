// HiSIM-HV decks as a batch run reads and sets them up: the set-up's warnings
// reach the log, impossible geometry stops the run with its message, the
// drain current of an instance is refused by name, and a deck without a
// finding runs.
#include "tests/support/deck_run_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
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

// The last value the load's listing gives for a quantity ("isub   = ..."), NaN without one.
double LastListed(const std::wstring& log, const std::wstring& name) {
    const std::wstring key = L"\n" + name;
    const std::size_t at = log.rfind(key);
    if (at == std::wstring::npos) return std::nan("");
    const std::size_t value = log.find(L'=', at) + 1;
    return std::wcstod(log.c_str() + value, nullptr);
}

// The substrate current of the drain extension depends on the outer drain
// voltage; at the operating point the bulk terminal carries the substrate
// current the device evaluates there (plus junction leakage of 1e-12 A) and
// the drain terminal the channel's and the substrate's current, also with the
// source off ground and with drift resistances, where the outer and the
// intrinsic drain voltages differ. With the card's drain and source exchanged
// (the instance runs reversed) the card's source carries them.
TEST_F(HsmhvRun, TerminalsCarryTheEvaluatedSubstrateCurrent) {
    struct Case {
        const char* card;
        double vd, lift;
        bool reversed;
    };
    const Case cases[] = {{"corsrd=0", 2, 0, false}, {"corsrd=0", 20, 0, false}, {"corsrd=0", 20, 1.5, false},
                          {"", 2, 0, false},         {"", 20, 0, false},         {"", 20, -3, false},
                          {"corsrd=0", 20, 0, true}, {"cosym=1", 20, 0, true},   {"cosym=1", 20, -3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << " vd " << c.vd << " lift " << c.lift << " reversed "
                                        << c.reversed);
        const auto v = [&](double value) { return std::to_string(value + c.lift); };
        const std::string terminals = c.reversed ? "m1 s g d b h1" : "m1 d g s b h1";
        const std::string deck =
            "hisim-hv substrate\nvd d 0 " + v(c.vd) + "\nvg g 0 " + v(5) + "\nvs s 0 " + v(0) + "\nvb b 0 " +
            v(0) + "\n" + terminals + " l=2u w=10u\n" +
            ".model h1 nmos level=73 version=1.2 nsubc=1e17 coisub=1 sub1=0 subld1=0.1 info=5 " + c.card +
            "\n.op\n.end\n";
        const std::vector<double> i = OperatingPoint(deck, {L"I(vd)", L"I(vb)"});
        const std::wstring log = TakeLog();
        if (c.reversed) EXPECT_THAT(log, HasSubstr(L"mode   = REVERSE")) << "the run did not reverse";
        const double isub = LastListed(log, L"isub   "), ids = LastListed(log, L"ids    ");
        ASSERT_GT(isub, 1e-6);
        EXPECT_NEAR(i[1], isub, 1e-5 * isub + 2e-12);
        EXPECT_NEAR(i[0], -(ids + isub), 1e-5 * (ids + isub) + 2e-12);
    }
}

// The terminal currents of a drain sweep against ngspice's (sweep.txt of
// tests/devices/hisimhv/reference, made by its make_reference.py): impact
// ionization gives the same substrate current per unit of drain current
// within 1 % (measured 0.5 %; the versions' drain currents are 2 % apart).
// The drain extension's share keeps, in saturation, the ratio sqrt(10) of
// the evaluation's comparison (SubstrateAndGateCurrentsNearNgspiceOfTheNextVersion)
// at the terminals. The point at 2 V is not compared: impact ionization has
// not set in there, and below saturation the versions' drain-end potentials
// part further.
TEST_F(HsmhvRun, DrainSweepSubstrateCurrentsNearNgspice) {
    struct Sweep {
        const char* card;
        double ratio;        // ours over ngspice's, of the substrate over the channel current
        double id[4], ib[4]; // ngspice's I(vd) and I(vb) at vd = 2, 8, 14, 20 V
    };
    const Sweep sweeps[] = {
        {"coisub=1 sub1=0.05 sub2=20 svgs=0.8 svbs=0.5 svds=0.8 slg=3e-8 sub1l=0.0025 sub1lp=1 sub2l=2e-6 "
         "svgsl=0 svgslp=1 svgsw=0 svgswp=1 svbsl=0 svbslp=1",
         1,
         {-1.41818e-03, -1.65337e-03, -3.08437e-03, -5.75597e-03},
         {2.411124e-12, 1.701460e-04, 1.577207e-03, 4.231031e-03}},
        {"coisub=1 sub1=0 subld1=0.1 subld2=0",
         std::sqrt(10.0),
         {-1.42151e-03, -1.74110e-03, -2.04049e-03, -2.33904e-03},
         {3.322054e-06, 2.578788e-04, 5.333304e-04, 8.141082e-04}},
    };
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.card);
        const std::string deck =
            std::string("hisim-hv drain sweep\n.model h1 nmos level=73 version=1.2 corsrd=0 "
                        "nsubc=1e17 ") +
            s.card + "\nvd d 0 2\nvg g 0 5\nvb b 0 0\nm1 d g 0 b h1 l=2u w=10u\n" + ".dc vd 2 20 6\n.end\n";
        ASSERT_EQ(RunText(deck), 0) << common.errorText;
        test_support::RawPlot plot;
        std::string error;
        ASSERT_TRUE(test_support::ReadRawFile(folder.path() / "deck.raw", plot, &error)) << error;
        const std::vector<double>* id = plot.Column(L"I(vd)");
        const std::vector<double>* ib = plot.Column(L"I(vb)");
        ASSERT_TRUE(id && ib && id->size() == 4 && ib->size() == 4);
        for (int k = 1; k < 4; ++k) {
            SCOPED_TRACE(k);
            // The channel current is what the drain carries beyond the substrate current.
            const double ours = (*ib)[k] / (-(*id)[k] - (*ib)[k]);
            const double theirs = s.ib[k] / (-s.id[k] - s.ib[k]);
            EXPECT_NEAR(ours, s.ratio * theirs, 0.01 * s.ratio * theirs);
        }
    }
}

} // namespace
