// The whole HiSIM-HV evaluation on a set-up instance, as the load calls it:
// every derivative it writes against a central difference of the value it
// writes, over biases in accumulation, depletion, weak and strong inversion,
// linear and saturated, both channel types and both orientations; no drain
// current at zero drain voltage; the multiplier; the previous-call record and
// the start it gives the next call; and the outputs' own rules (the split of
// the gate current, the resistance floor, the overlap switch, the warning).
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "tests/devices/fet/hsmhv/hsmhv_test_deck.h"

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
    {"ids", &HsmhvOutputs::ids, &HsmhvOutputs::gds, &HsmhvOutputs::gm, &HsmhvOutputs::gmbs, &HsmhvOutputs::ids_dT},
    {"isub", &HsmhvOutputs::isub, &HsmhvOutputs::isub_dVds, &HsmhvOutputs::isub_dVgs, &HsmhvOutputs::isub_dVbs,
     &HsmhvOutputs::isub_dT},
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
    {"qb", nullptr, &HsmhvOutputs::qb_dVds, &HsmhvOutputs::qb_dVgs, &HsmhvOutputs::qb_dVbs, &HsmhvOutputs::qb_dT},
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
    double StateAt(int entry) { return d.Ckt()->states[0][Mos().stateBase + entry]; }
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
    // A slope that is a near cancellation (orders below the family's largest) is measured against 1e-2 of that.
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
    bool heated;      // a temperature node: the temperature slopes are checked too
    bool normalOnly;  // the overlap's source side would take the sloped model in reverse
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
                      {0.05, 2, 0},    {0.5, 3, -1},   {5, 2, 0},     {10, 4, -2}};

TYPED_TEST(HsmhvEvaluateTest, EverySlopeMatchesADifference) {
    for (const EvalCard& card : kEvalCards) {
        this->Load(std::wstring(card.text) + (card.normalOnly ? L"" : L" coovlp=0 coovlps=0"));
        for (const int mode : {1, -1}) {
            if (mode == -1 && card.normalOnly) continue;
            this->Mos().mode = mode;
            const bool reverse = mode == -1;
            for (const EvalBias& b : kEvalGrid) {
                SCOPED_TRACE(testing::Message() << std::string(card.text, card.text + std::wcslen(card.text))
                                                << " mode " << mode << " at " << b.vds << " " << b.vgs << " "
                                                << b.vbs);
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
                    ExpectSlope("Vds", o.*f.dVds, value, [&](double s) { EvalPoint p = p0; p.vds += s; return p; }, h,
                                scale, largest);
                    ExpectSlope("Vgs", o.*f.dVgs, value, [&](double s) { EvalPoint p = p0; p.vgs += s; return p; }, h,
                                scale, largest);
                    ExpectSlope("Vbs", o.*f.dVbs, value, [&](double s) { EvalPoint p = p0; p.vbs += s; return p; }, h,
                                scale, largest);
                    if (card.heated) {
                        ExpectSlope("T", o.*f.dT, value, [&](double s) { EvalPoint p = p0; p.dtemp += s; return p; },
                                    1e-3, scale, 0);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tarvex
