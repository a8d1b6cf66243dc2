// The whole HiSIM-HV evaluation on a set-up instance, as the load calls it:
// every derivative it writes against a central difference of the value it
// writes, over biases in accumulation, depletion, weak and strong inversion,
// linear and saturated, both channel types and both orientations; no drain
// current at zero drain voltage; the multiplier; the previous-call record and
// the start it gives the next call; and the outputs' own rules (the split of
// the gate current, the resistance floor, the overlap switch, the warning).
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/hisimhv/hsmhv_test_deck.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::HsmhvDeck;

// The load's arguments of one call.
struct EvalPoint {
    double vdse = 0, vgse = 0, vbse = 0, vds = 0, vgs = 0, vbs = 0, vbsj = 0, vbdj = 0, vsubs = 0, dtemp = 0;
};
EvalPoint EvalAt(double vds, double vgs, double vbs) {
    return {vds, vgs, vbs, vds, vgs, vbs, vbs, vbs - vds, 0, 0};
}

using EvalOut = double HsmhvOutputs::*;
// A value and the outputs that hold its slopes in the intrinsic Vds, Vgs, Vbs and the temperature.
struct EvalFamily {
    const char* name;
    EvalOut value, dVds, dVgs, dVbs, dT;
};
const EvalFamily kFamilies[] = {
    {"ids", &HsmhvOutputs::ids, &HsmhvOutputs::gds, &HsmhvOutputs::gm, &HsmhvOutputs::gmbs,
     &HsmhvOutputs::ids_dT},
    {"isub", &HsmhvOutputs::isub, &HsmhvOutputs::isub_dVds, &HsmhvOutputs::isub_dVgs,
     &HsmhvOutputs::isub_dVbs, &HsmhvOutputs::isub_dT},
    {"igidl", &HsmhvOutputs::igidl, &HsmhvOutputs::igidl_dVds, &HsmhvOutputs::igidl_dVgs,
     &HsmhvOutputs::igidl_dVbs, &HsmhvOutputs::igidl_dT},
    {"igisl", &HsmhvOutputs::igisl, &HsmhvOutputs::igisl_dVds, &HsmhvOutputs::igisl_dVgs,
     &HsmhvOutputs::igisl_dVbs, &HsmhvOutputs::igisl_dT},
    {"igb", &HsmhvOutputs::igb, &HsmhvOutputs::igb_dVds, &HsmhvOutputs::igb_dVgs, &HsmhvOutputs::igb_dVbs,
     &HsmhvOutputs::igb_dT},
    // In reverse mode the values of igd and igs are exchanged, their slopes are not.
    {"igd", &HsmhvOutputs::igd, &HsmhvOutputs::igd_dVds, &HsmhvOutputs::igd_dVgs, &HsmhvOutputs::igd_dVbs,
     &HsmhvOutputs::igd_dT},
    {"igs", &HsmhvOutputs::igs, &HsmhvOutputs::igs_dVds, &HsmhvOutputs::igs_dVgs, &HsmhvOutputs::igs_dVbs,
     &HsmhvOutputs::igs_dT},
    {"qd", &HsmhvOutputs::qd, &HsmhvOutputs::qd_dVds, &HsmhvOutputs::qd_dVgs, &HsmhvOutputs::qd_dVbs,
     &HsmhvOutputs::qd_dT},
    {"qg", &HsmhvOutputs::qg, &HsmhvOutputs::qg_dVds, &HsmhvOutputs::qg_dVgs, &HsmhvOutputs::qg_dVbs,
     &HsmhvOutputs::qg_dT},
    {"qs", &HsmhvOutputs::qs, &HsmhvOutputs::qs_dVds, &HsmhvOutputs::qs_dVgs, &HsmhvOutputs::qs_dVbs,
     &HsmhvOutputs::qs_dT},
    {"qb", nullptr, &HsmhvOutputs::qb_dVds, &HsmhvOutputs::qb_dVgs, &HsmhvOutputs::qb_dVbs,
     &HsmhvOutputs::qb_dT},
};

// The bulk charge is what the three others leave.
double ValueOf(const HsmhvOutputs& o, const EvalFamily& f, bool reverse) {
    if (!f.value) return -(o.qd + o.qg + o.qs);
    if (reverse && f.value == &HsmhvOutputs::igd) return o.igs;
    if (reverse && f.value == &HsmhvOutputs::igs) return o.igd;
    return o.*f.value;
}

template <class T> class HsmhvEvaluateTest : public ::testing::Test {
protected:
    HsmhvDeck<T> d;
    void Load(const std::wstring& card, const std::wstring& instance = L"m1 d g s b h l=2u w=10u") {
        d.Read(L".model h " + card + L" level=73", {instance});
        d.SetupAndTemp();
        d.ZeroVectors();
    }
    HSMHVinstance<T>& Mos() { return d.Mos(L"m1"); }
    HSMHVmodel<T>& Model() { return d.ModelOf(L"m1"); }
    // One fresh call (no previous record to start from).
    HsmhvOutputs Eval(const EvalPoint& p) {
        Mos().callCount = 0;
        return Call(p);
    }
    HsmhvOutputs Call(const EvalPoint& p) {
        HSMHVevaluate(Mos(), Model(), d.Ckt(), p.vdse, p.vgse, p.vbse, p.vds, p.vgs, p.vbs, p.vbsj, p.vbdj,
                      p.vsubs, p.dtemp);
        return Mos().out;
    }
    double StateAt(int entry) { return d.Ckt()->states[0].at(Mos().stateBase + entry); }
};
TYPED_TEST_SUITE(HsmhvEvaluateTest, test_support::HsmhvNumberTypes);

// Checks a slope against the central difference of `value` over `move` (which shifts the point by a
// step), extrapolated from steps h and 2h so that h can be large against the noise of the solved
// potentials: below threshold the drain current is the drop between two potentials each solved to about
// 1e-12 V, a drop of a few nV there.
template <class F, class M>
void ExpectSlope(const char* what, double slope, F value, M move, double h, double scale, double largest) {
    const double v0 = value(move(0)), up = value(move(h)), down = value(move(-h));
    const double fd = (4 * (up - down) / (2 * h) - (value(move(2 * h)) - value(move(-2 * h))) / (4 * h)) / 3;
    // A slope that is a near cancellation (orders below the family's largest) is measured against 1e-2 of
    // that.
    const double tolerance = 1e-4 * std::max(std::fabs(fd), 1e-2 * largest) + 1e-11 * scale / h;
    if (v0 == 0 && std::fabs(slope - fd) > tolerance) {
        // A current switching on here: the slope lies between the two one-sided differences.
        const double a = (up - v0) / h, b = (v0 - down) / h;
        EXPECT_GE(slope, std::min(a, b) - tolerance) << what;
        EXPECT_LE(slope, std::max(a, b) + tolerance) << what;
        return;
    }
    EXPECT_NEAR(slope, fd, tolerance) << what;
}

// The overlap charges are constant capacitances (coovlp = coovlps = 0) except in the last card, whose drain
// side takes the sloped model in the normal orientation only: the model defines the source side's internal
// overlap charges without a Vds slope although they follow Ps0, and in the depletion branch of the
// surface-potential model the slopes are those of the series the cubic's root approximates (a few per cent
// apart; the overlap stage's own test bounds them).
struct EvalCard {
    const wchar_t* text;
    bool heated;     // a temperature node: the temperature slopes are checked too
    bool normalOnly; // the overlap's source side would take the sloped model in reverse
};
const EvalCard kEvalCards[] = {
    {L"nmos", false, false},
    {L"pmos", false, false},
    {L"nmos corsrd=1 rd=50 rs=40 rdvd=100 rdvg11=0.5 rdvg12=10 rdvb=0.1", false, false},
    {L"nmos corsrd=3 rd=50 rs=40 rdvd=100 rd23=100 rd21=0.5 rd22=1e-3 rd24=10", false, false},
    {L"nmos coisub=1 sub1=10 sub2=20 subld1=1e-3 subld2=1e-3 ibpc1=1e4 ibpc2=0.1 coiigs=1 cogidl=1 gidl2=1e6 "
     L"glkb2=0.1 corsrd=0",
     false, false},
    {L"pmos coselfheat=1 rth0=0.1 bgtmp1=9e-5 bgtmp2=1e-7 coiigs=1 cogidl=1 gidl2=1e6 igtemp2=50 coisub=1 "
     L"sub1=10 sub2=20 corsrd=0",
     true, false},
    {L"nmos conqs=1 coovlp=1 nover=0 cgso=1e-10 cgdo=1e-10 xqy1=1e-3", false, true},
};

struct EvalBias {
    double vds, vgs, vbs;
};
// Accumulation, depletion, weak and strong inversion; linear and saturated.
const EvalBias kEvalGrid[] = {{0.05, -1.5, 0}, {0.5, 0.25, -1}, {0.1, 0.65, 0}, {0.3, 1.0, -0.5},
                              {0.05, 2, 0},    {0.5, 3, -1},    {5, 2, 0},      {10, 4, -2}};

TYPED_TEST(HsmhvEvaluateTest, EverySlopeMatchesADifference) {
    for (const EvalCard& card : kEvalCards) {
        this->Load(std::wstring(card.text) + (card.normalOnly ? L"" : L" coovlp=0 coovlps=0"));
        for (const int mode : {1, -1}) {
            if (mode == -1 && card.normalOnly) continue;
            this->Mos().mode = mode;
            const bool reverse = mode == -1;
            for (const EvalBias& b : kEvalGrid) {
                SCOPED_TRACE(testing::Message()
                             << std::string(card.text, card.text + std::wcslen(card.text)) << " mode " << mode
                             << " at " << b.vds << " " << b.vgs << " " << b.vbs);
                const EvalPoint p0 = EvalAt(b.vds, b.vgs, b.vbs);
                const HsmhvOutputs o = this->Eval(p0);
                const double h = 5e-4;
                for (const EvalFamily& f : kFamilies) {
                    const auto value = [&](const EvalPoint& p) { return ValueOf(this->Eval(p), f, reverse); };
                    double scale = std::fabs(ValueOf(o, f, reverse));
                    if (!f.value) scale = std::fabs(o.qd) + std::fabs(o.qg) + std::fabs(o.qs);
                    SCOPED_TRACE(f.name);
                    const double largest =
                        std::max({std::fabs(o.*f.dVds), std::fabs(o.*f.dVgs), std::fabs(o.*f.dVbs)});
                    // The temperature only where the card has its node, in a larger step and
                    // without the near-cancellation floor.
                    const struct {
                        const char* name;
                        EvalOut EvalFamily::*slope;
                        double EvalPoint::*by;
                    } directions[] = {{"Vds", &EvalFamily::dVds, &EvalPoint::vds},
                                      {"Vgs", &EvalFamily::dVgs, &EvalPoint::vgs},
                                      {"Vbs", &EvalFamily::dVbs, &EvalPoint::vbs},
                                      {"T", &EvalFamily::dT, &EvalPoint::dtemp}};
                    for (const auto& d : directions) {
                        const bool temperature = d.by == &EvalPoint::dtemp;
                        if (temperature && !card.heated) continue;
                        ExpectSlope(
                            d.name, o.*(f.*d.slope), value,
                            [&](double s) {
                                EvalPoint p = p0;
                                p.*d.by += s;
                                return p;
                            },
                            temperature ? 1e-3 : h, scale, temperature ? 0 : largest);
                    }
                }
            }
        }
    }
}

// A slope held as `slope` against a plain central difference (steps where no potential drop is involved).
template <class F> void ExpectOuterSlope(const char* what, double slope, F value, double h) {
    const double fd = (value(h) - value(-h)) / (2 * h);
    EXPECT_NEAR(slope, fd, 1e-4 * std::fabs(fd) + 1e-9 * std::fabs(value(0))) << what;
}

TYPED_TEST(HsmhvEvaluateTest, OuterAndJunctionSlopesMatchDifferences) {
    struct Case {
        const wchar_t* card;
        const wchar_t* instance;
        double vds, vgs, vbs, vdse; // the outer biases start at the intrinsic ones, the drain at vdse
        bool heated;
    };
    const Case cases[] = {
        // Drift resistances with every bias term, the internal drain resistance, the drain-extension
        // substrate current, the external overlap charge in accumulation.
        {L"nmos corsrd=3 rd=50 rs=40 rdvd=30 rdvg11=0.5 rdvg12=10 rdvb=0.05 rd23=100 rd21=0.5 rd22=1e-3 "
         L"rd24=10 coisub=1 sub1=0 subld1=1e-3 subld2=1e-3 coovlp=1 nover=1e17 cvdsover=0.5",
         L"m1 d g s b h l=2u w=10u ldrift1=1e-6 ldrift2=1e-6", 0.5, 2, -0.5, 0.6, false},
        // The outer drain voltage below the source's: the slots are exchanged (both bias dependent).
        {L"nmos corsrd=1 rd=50 rs=40 rdvd=30 rdvg11=0.5 rdvg12=10 rdvb=0.05 cosym=1",
         L"m1 d g s b h l=2u w=10u", 0.05, 1.5, -0.5, -0.2, false},
        // The substrate term of the physical drain's resistance, with self-heating and both junctions.
        {L"pmos corsrd=1 rd=50 rs=40 rdvd=30 nover=3e16 rdvsub=0.5 rdvdsub=0.3 ddrift=1e-6 vbisub=0.7 "
         L"nsubsub=1e15 rdtemp1=1e-3 coselfheat=1 rth0=0.1 js0=1e-4 js0sw=1e-9 cj=1e-3 cjsw=1e-10",
         L"m1 d g s b sub h l=2u w=10u ldrift1=1e-6 ldrift2=1e-6 cosubnode=1 ad=2e-11 as=3e-11 pd=3e-6 "
         L"ps=2e-5",
         1, 2, -0.3, 1.2, true},
    };
    std::vector<std::string> idle; // slopes that were 0 in every case
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card, c.card + std::wcslen(c.card)));
        this->Load(c.card, c.instance);
        EvalPoint p0 = EvalAt(c.vds, c.vgs, c.vbs);
        p0.vdse = c.vdse;
        p0.vsubs = -1;
        p0.vbdj = -0.4;
        p0.vbsj = -0.3;
        const HsmhvOutputs o = this->Eval(p0);
        const auto moved = [&](double EvalPoint::*v, double s) {
            EvalPoint p = p0;
            p.*v += s;
            return this->Eval(p);
        };
        struct Slope {
            const char* name;
            EvalOut value, slope;
            double EvalPoint::*by;
        };
        const Slope slopes[] = {
            {"ids_dVdse", &HsmhvOutputs::ids, &HsmhvOutputs::ids_dVdse, &EvalPoint::vdse},
            {"ids_dVbse", &HsmhvOutputs::ids, &HsmhvOutputs::ids_dVbse, &EvalPoint::vbse},
            {"isub_dVdse", &HsmhvOutputs::isub, &HsmhvOutputs::isub_dVdse, &EvalPoint::vdse},
            {"rd_dVdse", &HsmhvOutputs::rd, &HsmhvOutputs::rd_dVdse, &EvalPoint::vdse},
            {"rd_dVgse", &HsmhvOutputs::rd, &HsmhvOutputs::rd_dVgse, &EvalPoint::vgse},
            {"rd_dVbse", &HsmhvOutputs::rd, &HsmhvOutputs::rd_dVbse, &EvalPoint::vbse},
            {"rd_dVsubs", &HsmhvOutputs::rd, &HsmhvOutputs::rd_dVsubs, &EvalPoint::vsubs},
            {"rs_dVdse", &HsmhvOutputs::rs, &HsmhvOutputs::rs_dVdse, &EvalPoint::vdse},
            {"rs_dVgse", &HsmhvOutputs::rs, &HsmhvOutputs::rs_dVgse, &EvalPoint::vgse},
            {"rs_dVbse", &HsmhvOutputs::rs, &HsmhvOutputs::rs_dVbse, &EvalPoint::vbse},
            {"qdE_dVdse", &HsmhvOutputs::qdE, &HsmhvOutputs::qdE_dVdse, &EvalPoint::vdse},
            {"qdE_dVgse", &HsmhvOutputs::qdE, &HsmhvOutputs::qdE_dVgse, &EvalPoint::vgse},
            {"qsE_dVgse", &HsmhvOutputs::qsE, &HsmhvOutputs::qsE_dVgse, &EvalPoint::vgse},
            {"gbd", &HsmhvOutputs::ibd, &HsmhvOutputs::gbd, &EvalPoint::vbdj},
            {"gbs", &HsmhvOutputs::ibs, &HsmhvOutputs::gbs, &EvalPoint::vbsj},
            {"rd_dT", &HsmhvOutputs::rd, &HsmhvOutputs::rd_dT, &EvalPoint::dtemp},
            {"ibd_dT", &HsmhvOutputs::ibd, &HsmhvOutputs::ibd_dT, &EvalPoint::dtemp},
            {"ibs_dT", &HsmhvOutputs::ibs, &HsmhvOutputs::ibs_dT, &EvalPoint::dtemp},
        };
        std::vector<std::string> zero;
        for (const Slope& s : slopes) {
            if (o.*s.slope == 0 && (first || std::find(idle.begin(), idle.end(), s.name) != idle.end()))
                zero.push_back(s.name);
            if (s.by == &EvalPoint::dtemp && !c.heated) continue;
            const double h = s.by == &EvalPoint::dtemp ? 1e-3 : 1e-5;
            ExpectOuterSlope(
                s.name, o.*s.slope, [&](double d) { return moved(s.by, d).*s.value; }, h);
        }
        const auto charge = [&](double EvalPoint::*v, int entry) {
            return [&, v, entry](double d) {
                moved(v, d);
                return this->StateAt(entry);
            };
        };
        idle = zero;
        first = false;
        ExpectOuterSlope("capbd", o.capbd, charge(&EvalPoint::vbdj, kHsmhvStateQbd), 1e-5);
        ExpectOuterSlope("capbs", o.capbs, charge(&EvalPoint::vbsj, kHsmhvStateQbs), 1e-5);
        if (c.heated) {
            ExpectOuterSlope("qbd_dT", o.qbd_dT, charge(&EvalPoint::dtemp, kHsmhvStateQbd), 1e-3);
            ExpectOuterSlope("qbs_dT", o.qbs_dT, charge(&EvalPoint::dtemp, kHsmhvStateQbs), 1e-3);
        }
    }
    for (const std::string& name : idle)
        ADD_FAILURE() << name << " was 0 in every case"; // each slope is measured somewhere
}

TYPED_TEST(HsmhvEvaluateTest, NoDrainCurrentAtZeroDrainVoltage) {
    for (const wchar_t* card : {L"nmos", L"pmos", L"nmos corsrd=3 rd=50 rs=40 rd23=100 rd21=0.5",
                                L"nmos coisub=1 sub1=10 sub2=20 subld1=1e-3 subld2=1e-3 ibpc1=1e4",
                                L"pmos coisti=1 nsti=1e17 wsti=1e-7"}) {
        this->Load(card);
        for (const int mode : {1, -1}) {
            this->Mos().mode = mode;
            for (const double vgs : {-1.0, 0.5, 2.0})
                for (const double vbs : {-1.0, 0.0}) {
                    SCOPED_TRACE(testing::Message() << mode << " " << vgs << " " << vbs);
                    const HsmhvOutputs o = this->Eval(EvalAt(0, vgs, vbs));
                    EXPECT_EQ(o.ids, 0);
                }
        }
    }
}

TYPED_TEST(HsmhvEvaluateTest, TheMultiplierScalesCurrentsChargesAndResistances) {
    const wchar_t* card = L"nmos corsrd=1 rd=50 rs=40 coiigs=1 cogidl=1 gidl2=1e6 coisub=1 sub1=10 sub2=20 "
                          L"js0=1e-4 cj=1e-3 coflick=1 cothrml=1";
    for (const EvalBias& b : {EvalBias{3, 2, -0.5}, EvalBias{0.1, 0.65, 0}}) {
        this->Load(card, L"m1 d g s b h l=2u w=10u ad=2e-11 as=3e-11");
        const HsmhvOutputs one = this->Eval(EvalAt(b.vds, b.vgs, b.vbs));
        const double qbd1 = this->StateAt(kHsmhvStateQbd);
        this->Load(card, L"m1 d g s b h l=2u w=10u ad=2e-11 as=3e-11 m=2");
        const HsmhvOutputs two = this->Eval(EvalAt(b.vds, b.vgs, b.vbs));
        EXPECT_GT(one.ids, 0);
        for (const EvalOut f :
             {&HsmhvOutputs::ids, &HsmhvOutputs::gds, &HsmhvOutputs::gm, &HsmhvOutputs::isub,
              &HsmhvOutputs::igidl, &HsmhvOutputs::igb, &HsmhvOutputs::igd, &HsmhvOutputs::qg,
              &HsmhvOutputs::qd, &HsmhvOutputs::qs, &HsmhvOutputs::qb_dVgs, &HsmhvOutputs::ibd,
              &HsmhvOutputs::capbd, &HsmhvOutputs::cggo, &HsmhvOutputs::S_thermal_noise})
            EXPECT_EQ(two.*f, 2 * (one.*f));
        EXPECT_EQ(this->StateAt(kHsmhvStateQbd), 2 * qbd1);
        EXPECT_GT(one.rd, 2e-4);
        EXPECT_EQ(two.rd, one.rd / 2);
        EXPECT_EQ(two.rs, one.rs / 2);
        EXPECT_EQ(two.vdsat, one.vdsat);
        EXPECT_EQ(two.von, one.von);
    }
}

// A start from the previous call's potentials ends on the same solution: the iteration still takes its
// converging step, so Ps0 may move by its last place, and below threshold the drain current (the nV drop
// between two such potentials) by up to about 1e-8 of itself.
TYPED_TEST(HsmhvEvaluateTest, ThePreviousCallSeedsTheNextToTheSameSolution) {
    for (const wchar_t* card : {L"nmos", L"pmos coselfheat=1 rth0=0.1"}) {
        this->Load(card);
        for (const EvalBias& b : kEvalGrid) {
            SCOPED_TRACE(testing::Message() << b.vds << " " << b.vgs << " " << b.vbs);
            this->Mos().vds_prv2 = 123;
            const HsmhvOutputs fresh = this->Eval(EvalAt(b.vds, b.vgs, b.vbs));
            const double ps0 = this->Mos().ps0_prv, ps0_dvgs = this->Mos().ps0_dvgs_prv;
            EXPECT_EQ(this->Mos().vds_prv, b.vds);
            EXPECT_EQ(this->Mos().mode_prv, 1);
            EXPECT_EQ(this->Mos().vds_prv2, 123); // a first call leaves the older generation alone
            // The load counts the calls: the same point again, and the point from a neighbour.
            for (const double from : {0.0, 0.02}) {
                this->Eval(EvalAt(b.vds, b.vgs + from, b.vbs));
                this->Mos().callCount = 1;
                const HsmhvOutputs again = this->Call(EvalAt(b.vds, b.vgs, b.vbs));
                EXPECT_NEAR(this->Mos().ps0_prv, ps0, 1e-12);
                EXPECT_NEAR(again.ids, fresh.ids, 2e-8 * std::fabs(fresh.ids));
                EXPECT_NEAR(again.gm, fresh.gm, 2e-8 * std::fabs(fresh.gm));
                EXPECT_NEAR(again.qg, fresh.qg, 1e-12 * std::fabs(fresh.qg));
                EXPECT_NEAR(again.qd, fresh.qd, 1e-10 * std::fabs(fresh.qg));
                EXPECT_EQ(this->Mos().vgs_prv2, b.vgs + from);
                if (from == 0) {
                    EXPECT_EQ(this->Mos().ps0_dvgs_prv2, ps0_dvgs);
                }
            }
        }
    }
}

TYPED_TEST(HsmhvEvaluateTest, GateCurrentSplitFloorAndOverlapSwitch) {
    this->Load(L"nmos coiigs=1 glpart1=0.3 corsrd=0 coovlp=0 coovlps=0");
    const HsmhvOutputs fwd = this->Eval(EvalAt(1, 2, -0.5));
    EXPECT_NE(fwd.igd, fwd.igs);
    EXPECT_EQ(fwd.rd, 1e-4); // no resistance: the floor, with no slope
    EXPECT_EQ(fwd.rd_dVdse, 0);
    EXPECT_EQ(fwd.rs, 1e-4);
    this->Mos().mode = -1;
    const HsmhvOutputs rev = this->Eval(EvalAt(1, 2, -0.5));
    EXPECT_EQ(rev.igd, fwd.igs);
    EXPECT_EQ(rev.igs, fwd.igd);
    EXPECT_EQ(rev.igd_dVgs, fwd.igd_dVgs);
    EXPECT_EQ(rev.igs_dVds, fwd.igs_dVds);

    // Without the overlap model its capacitances keep what was there and no overlap charge is added.
    this->Load(L"nmos coadov=0");
    this->Mos().out.cggo = 123;
    const HsmhvOutputs o = this->Eval(EvalAt(1, 2, -0.5));
    EXPECT_EQ(o.cggo, 123);
    EXPECT_EQ(o.qdE, 0);
    EXPECT_EQ(o.qsE, 0);
}

// The substrate current's slope in the outer drain voltage is that of its drain-extension share; the
// impact-ionization share follows Vdse too, through the internal drain resistance, without that slope.
TYPED_TEST(HsmhvEvaluateTest, SubstrateOuterSlopeIsTheExtensionShare) {
    this->Load(L"nmos corsrd=2 rd=50 rd23=100 rd21=0.5 coisub=1 sub1=10 sub2=20");
    EvalPoint p = EvalAt(3, 2, 0);
    const HsmhvOutputs o = this->Eval(p);
    EXPECT_GT(o.isub, 0);
    EXPECT_NE(o.ids_dVdse, 0);
    EXPECT_EQ(o.isub_dVdse, 0);
    p.vdse += 1e-3;
    EXPECT_NE(this->Eval(p).isub, o.isub);
}

TYPED_TEST(HsmhvEvaluateTest, NonQuasiStaticRecordsReplaceTheChannelCharges) {
    const EvalPoint p = EvalAt(1, 2, -0.5);
    this->Load(L"nmos coadov=0");
    const HsmhvOutputs qs = this->Eval(p);
    this->Load(L"nmos coadov=0 conqs=1 dly1=1e-10 dly2=0.7 dly3=1e-6");
    this->d.Ckt()->mode = kHsmhvModeDcOp;
    const HsmhvOutputs nqs = this->Eval(p);
    EXPECT_EQ(nqs.qg, 0);
    EXPECT_EQ(nqs.qd, 0);
    EXPECT_EQ(nqs.qb_dVgs, 0);
    EXPECT_NEAR(nqs.Qi_qs, qs.qd + qs.qs, 1e-14 * std::fabs(qs.qg));
    EXPECT_NEAR(nqs.Xd * nqs.Qi_qs, qs.qd, 1e-14 * std::fabs(qs.qg));
    EXPECT_NEAR(nqs.Qb_qs, -qs.qg - nqs.Qi_qs, 1e-14 * std::fabs(qs.qg));
    EXPECT_NEAR(nqs.Qi_qs_dVgs, qs.qd_dVgs + qs.qs_dVgs, 1e-12 * std::fabs(qs.qg_dVgs));
    EXPECT_GT(nqs.tau, 0);
    EXPECT_GT(nqs.taub, 0);
    EXPECT_EQ(nqs.taub_dT, 0);
}

TYPED_TEST(HsmhvEvaluateTest, NegativeConductanceWarnsWithInfo) {
    // The raised-bulk share of a negative coefficient turns the gate slope negative.
    for (const int info : {0, 1}) {
        this->Load(L"nmos coisub=1 sub1=10 sub2=20 ibpc1=-1e9 info=" + std::to_wstring(info));
        this->d.TakeLog();
        const HsmhvOutputs o = this->Eval(EvalAt(5, 1.5, 0));
        ASSERT_LT(std::min({o.gm, o.gds, o.gmbs}), 0);
        const std::wstring log = this->d.TakeLog();
        if (info == 0) {
            EXPECT_EQ(log.find(L"Negative Conductance"), std::wstring::npos);
            continue;
        }
        const auto e = [](double v) { return fmt::format(L"{:12.5e}", v); };
        EXPECT_EQ(log, L"*** warning(HiSIM): Negative Conductance\n"
                       L" type = 1  mode = 1\n"
                       L" Vbs = " +
                           e(0) + L" Vds = " + e(5) + L" Vgse= " + e(1.5) +
                           L"\n"
                           L" Ids_dVbs   = " +
                           e(o.gmbs) +
                           L"\n"
                           L" Ids_dVds   = " +
                           e(o.gds) +
                           L"\n"
                           L" Ids_dVgs   = " +
                           e(o.gm) + L"\n");
    }
}

// Against Debian's ngspice run as a black box (reference/make_reference.py, its numbers in
// reference/reference.txt): its HiSIM-HV is of version 1.24, this one of 1.20, so the currents agree to a
// few per cent in every region (measured at most 2.7 % for ids, 3.7 % for gm); the output conductance,
// where the versions' length modulation differs, is not compared.
TYPED_TEST(HsmhvEvaluateTest, DrainCurrentNearNgspiceOfTheNextVersion) {
    struct Ref {
        double vds, vgs, vbs, ids, gm;
    };
    const Ref refs[] = {{0.1, 2, 0, 2.449160e-05, 4.648274e-05},
                        {1, 3, 0, 3.370159e-04, 3.915685e-04},
                        {5, 5, 0, 1.464888e-03, 6.334710e-04},
                        {0.5, 4, -1, 3.375386e-04, 2.287961e-04},
                        {3, 1.5, 0, 5.198809e-06, 4.155768e-05}};
    this->Load(L"nmos corsrd=0");
    for (const Ref& r : refs) {
        SCOPED_TRACE(testing::Message() << r.vds << " " << r.vgs << " " << r.vbs);
        const HsmhvOutputs o = this->Eval(EvalAt(r.vds, r.vgs, r.vbs));
        EXPECT_NEAR(o.ids, r.ids, 0.03 * r.ids);
        EXPECT_NEAR(o.gm, r.gm, 0.05 * r.gm);
    }
}

// The substrate and gate-current paths against the same ngspice (reference/paths.txt, made by
// reference/make_reference.py), with the parameters whose defaults the versions do not share given on
// the cards. Impact ionization, gate tunnelling and the gate-induced leakages follow the same formulas
// in both: the substrate current per unit of drain current within 1 % (measured 0.6 %; the drain
// currents themselves are up to 2.7 % apart), the gate currents within 3 % (measured 2.9 %) and the
// gate-induced leakages within 2 % (measured 1.5 %). The drain extension's share (subld1, here without
// its exponential: subld2 = 0) is subld1 ids T1 in both, but ngspice's T1 = Ps0 + Vdse - Psdl is
// 1/sqrt(10) of this one's at every bias, width, length and subld1 tried (the ratio 3.162 within
// 0.1 %; with subld2 given, its exponent shows the same factor). This model keeps T1 as it is, whose
// slope in the outer drain voltage is one (SubstrateCurrentOfTheDrainExtension checks it without
// ngspice), and the test holds the measured ratio so that a change of either shows.
TYPED_TEST(HsmhvEvaluateTest, SubstrateAndGateCurrentsNearNgspiceOfTheNextVersion) {
    enum Path { kImpact, kDrainExtension, kGate, kLeakage };
    struct Ref {
        Path path;
        double vds, vgs, vbs, ids, isub, igidl, igisl, igd, igs, igb;
    };
    const wchar_t* const cards[] = {
        L"nmos corsrd=0 coisub=1 sub1=0.05 sub2=20 svgs=0.8 svbs=0.5 svds=0.8 slg=3e-8 sub1l=0.0025 sub1lp=1 "
        L"sub2l=2e-6 svgsl=0 svgslp=1 svgsw=0 svgswp=1 svbsl=0 svbslp=1",
        L"nmos corsrd=0 coisub=1 sub1=0 subld1=0.1 subld2=0",
        L"nmos corsrd=0 coiigs=1",
        L"nmos corsrd=0 cogidl=1 gidl1=2 gidl2=3e6 gidl3=0.9 gidl4=0.9 gidl5=0.2",
    };
    const Ref refs[] = {
        {kImpact, 5, 5, 0, 1.464888e-03, 7.791519e-06, 0, 0, 0, 0, 0},
        {kImpact, 10, 3, 0, 3.670500e-04, 1.653899e-04, 0, 0, 0, 0, 0},
        {kImpact, 20, 5, 0, 1.524936e-03, 4.231031e-03, 0, 0, 0, 0, 0},
        {kImpact, 10, 3, -1, 1.349342e-04, 6.786121e-05, 0, 0, 0, 0, 0},
        {kImpact, 3, 1.5, 0, 5.198809e-06, 8.733741e-09, 0, 0, 0, 0, 0},
        {kDrainExtension, 5, 5, 0, 1.464888e-03, 1.228513e-04, 0, 0, 0, 0, 0},
        {kDrainExtension, 10, 3, 0, 3.670500e-04, 1.001347e-04, 0, 0, 0, 0, 0},
        {kDrainExtension, 20, 5, 0, 1.524936e-03, 8.141082e-04, 0, 0, 0, 0, 0},
        {kDrainExtension, 10, 3, -1, 1.349342e-04, 3.818489e-05, 0, 0, 0, 0, 0},
        {kGate, 1, 3, 0, 3.370159e-04, 0, 0, 0, 2.414272e-12, 2.414272e-12, 1.497748e-12},
        {kGate, 5, 5, 0, 1.464888e-03, 0, 0, 0, 2.286944e-11, 2.286944e-11, 4.161815e-12},
        {kGate, 0.5, 4, -1, 3.375386e-04, 0, 0, 0, 1.844489e-11, 1.844489e-11, 2.678416e-12},
        {kGate, 3, 1.5, 0, 5.198809e-06, 0, 0, 0, -4.52010e-10, 4.696760e-16, 3.741213e-13},
        {kLeakage, 5, 0, 0, 1.121699e-16, 0, 1.181235e-09, 0, 0, 0, 0},
        {kLeakage, 10, 0, 0, 1.172063e-16, 0, 1.045308e-08, 0, 0, 0, 0},
        {kLeakage, 10, -1, 0, 0, 0, 1.407856e-08, 0, 0, 0, 0},
        {kLeakage, 5, -2, -1, 0, 0, 3.950153e-09, 8.801250e-11, 0, 0, 0},
        {kLeakage, 3, 0, -2, 0, 0, 1.786704e-10, 1.947318e-14, 0, 0, 0},
    };
    const auto near = [](double ours, double theirs, double share) {
        EXPECT_NEAR(ours, theirs, share * std::fabs(theirs)) << "ngspice " << theirs;
    };
    for (const Ref& r : refs) {
        SCOPED_TRACE(testing::Message()
                     << "path " << r.path << " at " << r.vds << " " << r.vgs << " " << r.vbs);
        this->Load(cards[r.path]);
        const HsmhvOutputs o = this->Eval(EvalAt(r.vds, r.vgs, r.vbs));
        switch (r.path) {
        case kImpact:
            near(o.isub / o.ids, r.isub / r.ids, 0.01);
            break;
        case kDrainExtension:
            near(o.isub / o.ids, std::sqrt(10.0) * r.isub / r.ids, 0.002);
            break;
        case kGate:
            near(o.igd, r.igd, 0.03);
            near(o.igs, r.igs, 0.03);
            near(o.igb, r.igb, 0.03);
            break;
        case kLeakage:
            near(o.igidl, r.igidl, 0.02);
            near(o.igisl, r.igisl, 0.02);
            break;
        }
    }
}

// The drain extension's share of the substrate current without its exponential (subld2 = 0) is
// subld1 ids T1 with T1 = Ps0 + Vdse - Psdl: at a fixed intrinsic bias, without drift resistances (so
// that the channel current stays), it rises with the outer drain voltage at subld1 ids per volt, and
// its slope in that voltage is what the evaluation reports.
TYPED_TEST(HsmhvEvaluateTest, SubstrateCurrentOfTheDrainExtension) {
    this->Load(L"nmos corsrd=0 coisub=1 sub1=0 subld1=0.1 subld2=0");
    for (const double vds : {5.0, 10.0}) {
        SCOPED_TRACE(vds);
        EvalPoint p = EvalAt(vds, 3, 0);
        const HsmhvOutputs at = this->Eval(p);
        p.vdse = vds + 2;
        const HsmhvOutputs above = this->Eval(p);
        ASSERT_GT(at.isub, 0);
        EXPECT_NEAR(above.ids, at.ids, 1e-12 * at.ids);
        EXPECT_NEAR(above.isub - at.isub, 0.1 * at.ids * 2, 1e-9 * at.isub);
        EXPECT_NEAR(at.isub_dVdse, 0.1 * at.ids, 1e-9 * at.isub_dVdse);
    }
}

// Without inversion charge the pinch-off point is set from both channel ends after the leakage stage
// (here, with clm1 = 0, at Psl = Ps0): the lateral-field charge then spans just the drain voltage.
TYPED_TEST(HsmhvEvaluateTest, NoChannelPinchOffSetsTheLateralFieldCharge) {
    const wchar_t* card = L"nmos coovlp=0 coovlps=0 clm1=0";
    for (const double vgs : {-0.9, -0.8}) {
        SCOPED_TRACE(vgs);
        const EvalPoint p = EvalAt(0.5, vgs, 0);
        this->Load(card);
        const HsmhvOutputs plain = this->Eval(p);
        this->Load(std::wstring(card) + L" xqy=1e-8");
        const HsmhvOutputs o = this->Eval(p);
        ASSERT_EQ(o.ids, 0);               // no channel
        ASSERT_GT(this->Mos().ps0_prv, 0); // in depletion
        const double k = 1.3 * this->Mos().Weffcv_nf * kHsmhvEsi * this->Mos().Wdpl_coef;
        EXPECT_NEAR(o.qd - plain.qd, 0.5 / 1e-8 * k, 1e-12 * std::fabs(o.qd));
    }
}

} // namespace
} // namespace tarvex
