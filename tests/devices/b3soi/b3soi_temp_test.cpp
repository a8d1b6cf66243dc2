// The B3SOI temperature pass: which instances share a size-dependent set, the
// effective sizes and their fatal limits, hand-computed binned and temperature
// values, the k1/k2 rules, the per-instance capacitance constants and
// conductances, and the parameter check's fatal findings and repairs.
#include "engine/devices/b3soi/b3soi/b3soi_param_ids.h"
#include "tests/devices/b3soi/b3soi_test_deck.h"
#include "tests/support/error_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvex {
namespace {

using test_support::B3soiDeck;
using test_support::B3soiNumberTypes;
using test_support::RaisedBy;
using ::testing::HasSubstr;
using ::testing::Not;

template <class T> class B3soiTempTest : public ::testing::Test {
protected:
    B3soiDeck<T> deck;
};
TYPED_TEST_SUITE(B3soiTempTest, B3soiNumberTypes);

// Every instance value a set holds a result of keeps instances apart.
TYPED_TEST(B3soiTempTest, SetsAreSharedOnlyWhereEveryInputIsEqual) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model sn nmos level=9 dwbc=1e-7 wint=2e-8 rbody=1", L"m1 d g s e sn l=1u w=2u",
             L"m2 d g s e sn l=1u w=2u as=1e-12", L"m3 d g s e sn l=1u w=2u nbc=1",
             L"m4 d g s e sn l=1u w=2u nseg=2", L"m5 d g s e sn l=1u w=2u pdbcp=1e-7",
             L"m6 d g s e sn l=1u w=2u psbcp=1e-7", L"m7 d g s e sn l=1u w=2u frbody=0.5",
             L"m8 d g s e sn l=1u w=2u rth0=1", L"m9 d g s e sn l=1u w=2u cth0=1", L".end"});
    d.SetupAndTemp();
    const auto* shared = d.Soi(L"m1").pParam;
    EXPECT_EQ(d.Soi(L"m2").pParam, shared);
    int sets = 0;
    for (auto* s = B3SOImodels(d.Ckt()).front().model.pSizeDependParamKnot; s; s = s->next)
        ++sets;
    EXPECT_EQ(sets, 8);
    for (const wchar_t* other : {L"m3", L"m4", L"m5", L"m6", L"m7", L"m8", L"m9"})
        EXPECT_NE(d.Soi(other).pParam, shared) << other;
    // weff = W - nbc dwbc - (2 - nbc) dw, diode widths per segment.
    EXPECT_DOUBLE_EQ(static_cast<double>(shared->weff), 2e-6 - 2 * 2e-8);
    EXPECT_DOUBLE_EQ(static_cast<double>(d.Soi(L"m3").pParam->weff), 2e-6 - 1e-7 - 2e-8);
    EXPECT_EQ(d.Soi(L"m4").pParam->wdiod, shared->weff / R(2));
    EXPECT_DOUBLE_EQ(static_cast<double>(d.Soi(L"m5").pParam->wdiod), 2e-6 - 2 * 2e-8 + 1e-7);
    EXPECT_EQ(d.Soi(L"m7").pParam->rbody, R(0.5) * shared->rbody);
    // The capacitance constants of the buried oxide follow each instance's own area.
    EXPECT_EQ(d.Soi(L"m1").st2, R(0));
    EXPECT_GT(d.Soi(L"m2").st2, R(0));
    EXPECT_DOUBLE_EQ(static_cast<double>(d.Soi(L"m2").csbox), 3.453133e-11 / 3e-7 * 1e-12);
}

TYPED_TEST(B3soiTempTest, BinnedAndTemperatureValuesByHand) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t",
             L".model sn nmos level=9 u0=670 lvsat=1e4 wvsat=2e4 pvsat=3e4 k2=-0.02 xt=1e-7 rsh=5 rgatemod=1",
             L".model b0 nmos level=9 binunit=0 lvsat=1e-2 vbx=0.5",
             L"m1 d g s e sn l=2u w=4u nrd=2 nrs=0 pd=1 ps=1", L"m2 d g s e b0 l=2u w=4u pd=1 ps=1",
             L".end"});
    d.SetupAndTemp();
    const auto& p = *d.Soi(L"m1").pParam;
    EXPECT_EQ(p.u0, R(670) / R(1e4));
    EXPECT_EQ(p.u0temp, p.u0); // at the nominal temperature
    // Micrometre coefficients with binunit 1, metres otherwise.
    EXPECT_DOUBLE_EQ(static_cast<double>(p.vsat), 8e4 + 1e4 / 2 + 2e4 / 4 + 3e4 / 8);
    EXPECT_DOUBLE_EQ(static_cast<double>(d.Soi(L"m2").pParam->vsat), 8e4 + 1e-2 / 2e-6);
    // k2 without k1: k1 takes its default, and the doping parameters are ignored.
    EXPECT_EQ(d.TakeLog(), L"Warning: k1 should be specified with k2.\n"
                           L"Warning: xt is ignored because k1 or k2 is given.\n");
    EXPECT_EQ(p.k1, R(0.53));
    EXPECT_EQ(p.k2, d.ModelOf(L"m1").k2); // tox = toxm: the scaling keeps it
    // k2 < 0 and vbm = -3: vbsc within [-30, -3].
    EXPECT_LE(p.vbsc, R(-3));
    EXPECT_GE(p.vbsc, R(-30));
    // From the doping: a positive vbx is stored negated.
    EXPECT_LT(d.Soi(L"m2").pParam->vbx, R(0));
    EXPECT_EQ(d.Soi(L"m2").pParam->vbx, R(-0.5));
    const auto& m1 = d.Soi(L"m1");
    EXPECT_EQ(m1.drainConductance, R(1) / (R(5) * R(2)));
    EXPECT_EQ(m1.sourceConductance, R(0));
    EXPECT_EQ(m1.phi, p.phi);
    // rgatemod 1 with the default rshg 0.1: R = rshg (xgw + weff / 3) / l.
    EXPECT_DOUBLE_EQ(static_cast<double>(m1.grgeltd), 1 / (0.1 * (4e-6 / 3) / 2e-6));
}

// The gate-tunnelling constants follow the polarity; the body-bias limit
// follows the sign of k2 and never exceeds vbm.
TYPED_TEST(B3soiTempTest, PolarityConstantsAndBodyBiasLimit) {
    auto& d = this->deck;
    d.Parse({L"t", L".model n nmos level=9 k1=0.5 k2=0.01",
             L".model p nmos level=9 pmos k1=0.5 k2=0.01 vbm=-40", L"m1 d g s e n pd=1 ps=1",
             L"m2 d g s e p pd=1 ps=1", L".end"});
    d.SetupAndTemp();
    const auto& n = *d.Soi(L"m1").pParam;
    const auto& p = *d.Soi(L"m2").pParam;
    EXPECT_DOUBLE_EQ(static_cast<double>(n.Bechvb), -7.45669e11 * 1e-8);
    EXPECT_DOUBLE_EQ(static_cast<double>(p.Bechvb), -1.16645e12 * 1e-8);
    EXPECT_DOUBLE_EQ(static_cast<double>(p.BechvbEdge), -1.16645e12 * 1e-8);
    EXPECT_DOUBLE_EQ(static_cast<double>(p.Aechvb / n.Aechvb), 3.42537e-7 / 4.97232e-7);
    EXPECT_EQ(static_cast<double>(n.vbsc), -30.0);
    EXPECT_EQ(static_cast<double>(p.vbsc), -40.0);
    // k1 and k2 given together: only the given vbm of the second model is reported ignored.
    EXPECT_EQ(d.TakeLog(), L"Warning: vbm is ignored because k1 or k2 is given.\n");
}

// With k1 or k2 given, every given one of xt, vbx, vbm, gamma1 and gamma2 is
// reported ignored, in that order, once per new set; nsub is no part of it.
TYPED_TEST(B3soiTempTest, BodyEffectParametersIgnoredBesideK1K2) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model a nmos level=9 k1=0.6 gamma2=0.2 gamma1=0.3 vbm=-4 vbx=-1 xt=2e-7 nsub=1e16",
             L"m1 d g s e a l=1u pd=1 ps=1", L"m2 d g s e a l=1u pd=1 ps=1", L"m3 d g s e a l=2u pd=1 ps=1",
             L".end"});
    d.SetupAndTemp();
    const std::wstring once = L"Warning: k2 should be specified with k1.\n"
                              L"Warning: xt is ignored because k1 or k2 is given.\n"
                              L"Warning: vbx is ignored because k1 or k2 is given.\n"
                              L"Warning: vbm is ignored because k1 or k2 is given.\n"
                              L"Warning: gamma1 is ignored because k1 or k2 is given.\n"
                              L"Warning: gamma2 is ignored because k1 or k2 is given.\n";
    EXPECT_EQ(d.TakeLog(), once + once); // two sets: l = 1u (shared by m1 and m2) and l = 2u
    const auto& p = *d.Soi(L"m1").pParam;
    EXPECT_EQ(p.k2, R(-0.0186));
    EXPECT_EQ(p.vbm, R(-4)); // kept with its sign
    EXPECT_EQ(p.vbx, R(-1));
}

// The minimum plate capacitance that a new set derives from its own binned
// substrate doping is the one its instances take, also an instance that comes
// back to the set after another size's set was made.
TYPED_TEST(B3soiTempTest, MinimumPlateCapacitanceFollowsTheInstancesOwnSet) {
    auto& d = this->deck;
    d.Parse({L"t", L".model a nmos level=9 nsub=1e16 lnsub=1e16", L"m1 d g s e a l=1u as=1e-12 pd=1 ps=1",
             L"m2 d g s e a l=2u as=1e-12 pd=1 ps=1", L"m3 d g s e a l=1u as=1e-12 pd=1 ps=1", L".end"});
    d.SetupAndTemp();
    EXPECT_EQ(d.Soi(L"m3").pParam, d.Soi(L"m1").pParam);
    EXPECT_NE(d.Soi(L"m2").csmin, d.Soi(L"m1").csmin); // nsub 2e16 against 1.5e16
    EXPECT_EQ(d.Soi(L"m3").csmin, d.Soi(L"m1").csmin);
    EXPECT_EQ(d.Soi(L"m3").st4, d.Soi(L"m1").st4);
    // The set's own value: cbox cdep / (cbox + cdep), cdep = EPSSI / the depletion width of 2 vtm ln(nsub /
    // ni).
    const auto& p = *d.Soi(L"m1").pParam;
    const auto& model = d.ModelOf(L"m1");
    const double ni = 1.45e10 * std::exp(21.5565981 - (1.16 - 7.02e-4 * 300.15 * 300.15 / (300.15 + 1108)) /
                                                          (2 * 8.617087e-5 * 300.15));
    const double sdPhi = 2 * 8.617087e-5 * 300.15 * std::log(static_cast<double>(p.nsub) / ni);
    const double cdep =
        1.03594e-10 / std::sqrt(2.07188e-10 * sdPhi / (1.60219e-19 * static_cast<double>(p.nsub) * 1e6));
    const double cbox = static_cast<double>(model.cbox);
    EXPECT_NEAR(static_cast<double>(d.Soi(L"m3").csmin), cbox * cdep / (cbox + cdep) * 1e-12,
                1e-9 * 1e-12 * cbox);
}

TYPED_TEST(B3soiTempTest, GateConductanceFloor) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model a nmos level=9 rshg=0", L".model b nmos level=9 rshg=0 rgatemod=1",
             L"m1 d g s e a", L"m2 d g s e b", L".end"});
    d.SetupAndTemp();
    EXPECT_EQ(d.Soi(L"m1").grgeltd, R(1e3));
    EXPECT_EQ(d.Soi(L"m2").grgeltd, R(1e3));
    const std::wstring log = d.TakeLog();
    EXPECT_THAT(log, HasSubstr(L"Warning: The gate conductance reset to 1.0e3 mho.\n"));
    EXPECT_EQ(log.find(L"reset to"), log.rfind(L"reset to")); // once, for the instance with a gate resistance
}

// Each effective size that is not positive ends the run with its own message.
TYPED_TEST(B3soiTempTest, EffectiveSizesMustBePositive) {
    const struct {
        const wchar_t* model;
        const wchar_t* card;
        const wchar_t* message;
    } cases[] = {
        {L"lint=0.5u", L"l=1u w=10u", L"MOSFET m1, model sn: Effective channel length <= 0"},
        {L"lint=0.5u wint=5u", L"l=1u w=10u", L"MOSFET m1, model sn: Effective channel length <= 0"},
        {L"wint=5u", L"l=1u w=10u", L"MOSFET m1, model sn: Effective channel width <= 0"},
        {L"dlc=0.5u", L"l=1u w=10u", L"B3SOI: mosfet m1, model sn: Effective channel length for C-V <= 0"},
        {L"dwc=5u", L"l=1u w=10u", L"B3SOI: mosfet m1, model sn: Effective channel width for C-V <= 0"},
        {L"dlcb=2u", L"l=1u w=10u",
         L"B3SOI: mosfet m1, model sn: Effective channel length for C-V (body) <= 0"},
        {L"dlbg=-1u", L"l=1u w=10u",
         L"B3SOI: mosfet m1, model sn: Effective channel length for C-V (backgate) <= 0"},
    };
    for (const auto& c : cases) {
        B3soiDeck<TypeParam> d;
        const std::wstring model = std::wstring(L".model sn nmos level=9 ") + c.model;
        const std::wstring card = std::wstring(L"m1 d g s e sn ") + c.card;
        d.Parse({L"t", model.c_str(), card.c_str(), L".end"});
        d.Setup();
        EXPECT_EQ(RaisedBy([&] { B3SOItemp<TypeParam>(d.Ckt()); }), c.message) << c.model;
    }
}

TYPED_TEST(B3soiTempTest, ParameterCheckFindingsAndRepairs) {
    const std::wstring fatal =
        L"Fatal error(s) detected during B3SOIV3 parameter checking for m1 in model sn";
    const struct {
        const wchar_t* model;
        bool fatal;
        const wchar_t* line; // a line the log holds
    } cases[] = {
        {L"paramchk=1 toxref=-1", true, L"Warning:  Toxref = -1 is negative.\n"},
        {L"paramchk=1 deltavox=0", true, L"Fatal: Deltavox = 0 is not positive.\n"},
        {L"ngate=2e31", true, L"Fatal: Ngate = 2e+25 is too high.\n"}, // read per m^3, kept per cm^3
        {L"ngate=1e18", false, L""},
        {L"paramchk=1 ngate=1e18", false, L"Warning: Ngate = 1e+18 is less than 1.E18cm^-3.\n"},
        {L"nigc=0 poxedge=0 pigcd=0", false, L""},
        {L"paramchk=1 nigc=0", true, L"Fatal: nigc = 0 is non-positive.\n"},
        {L"paramchk=1 asd=1", false, L"Warning: Asd = 1 should be within (0, 1).\n"},
        {L"paramchk=1 capmod=1", false, L"Warning: capMod < 2 is not supported by BSIM3SOI.\n"},
        {L"paramchk=1 xj=2e-7", false, L"Warning: Xj = 2e-07 is thicker than Tsi = 1e-07.\n"},
        {L"tox=-1e-9 dtoxcv=-2e-9", true, L"Fatal: Tox = -1e-09 is not positive.\n"},
        {L"moinfd=1", false, L"Warning: MoinFD = 1 is too small.\n"},
    };
    for (const auto& c : cases) {
        B3soiDeck<TypeParam> d;
        const std::wstring model = std::wstring(L".model sn nmos level=9 ") + c.model;
        d.Parse({L"t", model.c_str(), L"m1 d g s e sn pd=1 ps=1", L".end"});
        d.Setup();
        d.TakeLog();
        EXPECT_EQ(RaisedBy([&] { B3SOItemp<TypeParam>(d.Ckt()); }), c.fatal ? fatal : L"(no error)")
            << c.model;
        const std::wstring log = d.TakeLog();
        if (*c.line)
            EXPECT_THAT(log, HasSubstr(c.line)) << c.model;
        else
            EXPECT_EQ(log, L"") << c.model;
    }
}

TYPED_TEST(B3soiTempTest, CheckRepairsSetAndModelValues) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model lo nmos level=9 paramchk=1 a2=0.005 rdsw=-1 cgdo=-1e-10",
             L".model hi nmos level=9 paramchk=1 a2=1.5 a1=3", L".model one nmos level=9 paramchk=1 a2=1",
             L"m1 d g s e lo pd=1 ps=1", L"m2 d g s e hi pd=1 ps=1", L"m3 d g s e one pd=1 ps=1", L".end"});
    d.SetupAndTemp();
    const auto& lo = *d.Soi(L"m1").pParam;
    EXPECT_EQ(lo.a2, R(0.01));
    EXPECT_EQ(lo.rdsw, R(0));
    EXPECT_EQ(lo.rds0, R(0));
    EXPECT_EQ(d.ModelOf(L"m1").cgdo, R(0));
    EXPECT_EQ(d.Soi(L"m2").pParam->a2, R(1));
    EXPECT_EQ(d.Soi(L"m2").pParam->a1, R(0));
    EXPECT_EQ(d.Soi(L"m3").pParam->a2, R(1));
    const std::wstring log = d.TakeLog();
    EXPECT_THAT(log, HasSubstr(L"Warning: A2 = 0.005 is too small. Setting to 0.01.\n"));
    EXPECT_THAT(log, HasSubstr(L"Warning: A2 = 1.5 is larger than 1.  Setting A2 to 1 and A1 to 0.\n"));
    EXPECT_THAT(log, HasSubstr(L"Warning: Rdsw = -1 is negative. Setting to zero.\n"));
    EXPECT_THAT(log, Not(HasSubstr(L"Rds at current temperature")));
    EXPECT_THAT(log, HasSubstr(L"Warning: cgdo = -1e-10 is negative. Setting to zero.\n"));
}

// Perimeters shorter than the width are raised for every instance, also for
// one that finds its set made.
TYPED_TEST(B3soiTempTest, PerimetersRepairedForEveryInstance) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model sn nmos level=9", L".model nosw nmos level=9 cjswg=0", L"m1 d g s e sn w=2u",
             L"m2 d g s e sn w=2u", L"m3 d g s e nosw w=2u", L".end"});
    d.SetupAndTemp();
    EXPECT_EQ(d.Soi(L"m1").pParam, d.Soi(L"m2").pParam);
    const R weff = d.Soi(L"m1").pParam->weff;
    for (const wchar_t* name : {L"m1", L"m2"}) {
        EXPECT_EQ(d.Soi(name).pd, weff) << name;
        EXPECT_EQ(d.Soi(name).ps, weff) << name;
    }
    EXPECT_EQ(d.Soi(L"m3").pd, R(0));
    const std::wstring log = d.TakeLog();
    EXPECT_THAT(log,
                HasSubstr(L"m1: Warning: Pd = 0 is less than W.\nm1: Warning: Ps = 0 is less than W.\n"));
    EXPECT_THAT(log,
                HasSubstr(L"m2: Warning: Pd = 0 is less than W.\nm2: Warning: Ps = 0 is less than W.\n"));
}

} // namespace
} // namespace tarvex
