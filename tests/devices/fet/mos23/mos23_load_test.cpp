// The channels of the MOSFET levels 2 and 3 evaluated by their loads at chosen
// node voltages: weak inversion without a saturation voltage, which level 2
// evaluates afresh instead of keeping the last evaluation's conductances; the
// emission coefficient, which sets level 2's weak-inversion slope; both
// levels' long channels, which reduce to the square law; and level 3's
// conductances with a drift velocity limit, which are the slopes of its current;
// what an off flag given the value 0 leaves at each level; and level 3's drain
// junction limited in reverse operation as its mirror's source junction.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/devices/fet/mos_shared/mos_test_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;

template <class T> using Mos2Deck = MosDeck<MOS2instance<T>, &MOS2setup<T>, &MOS2temp<T>, &MOS2load<T>>;
template <class T> using Mos3Deck = MosDeck<MOS3instance<T>, &MOS3setup<T>, &MOS3temp<T>, &MOS3load<T>>;

template <class T> class Mos23LoadTest : public ::testing::Test {};
TYPED_TEST_SUITE(Mos23LoadTest, Mos1NumberTypes);

// A bulk 2 V above the source puts phi - vbs below zero: no saturation voltage
// exists, and a gate between the threshold (0.56 V) and the turn-on voltage
// (0.60 V) is in weak inversion. The device carries nothing there, whatever it
// carried at the evaluation before (strong inversion at 3 V).
TYPED_TEST(Mos23LoadTest, WeakInversionWithoutSaturationVoltageCarriesNothing) {
    Mos2Deck<TypeParam> d;
    d.Parse({L"t", L".model n2 nmos(level=2 vto=0.8 kp=4e-5 gamma=0.5 phi=0.6 nfs=1e11 is=0)",
             L"m1 d g 0 b n2 l=10u w=10u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    d.SetVoltages({{L"d", 1}, {L"g", 3}, {L"b", 0}});
    d.SettleState(m1);
    d.Load();
    ASSERT_GT(m1.gm, 1e-5);
    ASSERT_GT(m1.gmbs, 1e-6);
    for (const double vg : {0.58, 0.5}) {
        SCOPED_TRACE(vg);
        d.SetVoltages({{L"d", 1}, {L"g", vg}, {L"b", 2}});
        d.SettleState(m1);
        d.Load();
        EXPECT_EQ(m1.vdsat, 0);
        EXPECT_EQ(m1.gm, 0);
        EXPECT_EQ(m1.gmbs, 0);
        EXPECT_EQ(m1.gds, 0);
        EXPECT_EQ(m1.cd, 0);
    }
}

// Below the turn-on voltage the level-2 current falls as exp((vgs - von)/(n vt xn)):
// the ratio of the currents 50 mV apart shows the emission coefficient.
TYPED_TEST(Mos23LoadTest, EmissionCoefficientSetsTheWeakInversionSlope) {
    for (const double n : {1.0, 1.5}) {
        SCOPED_TRACE(n);
        Mos2Deck<TypeParam> d;
        const std::wstring model = L".model n2 nmos(level=2 vto=0.8 kp=4e-5 nfs=1e11 is=0 n=" + std::to_wstring(n) + L")";
        d.Parse({L"t", model.c_str(), L"m1 d g 0 0 n2 l=10u w=10u", L".end"});
        d.Prepare();
        auto& m1 = d.Mos(L"m1");
        double id[2];
        for (int k = 0; k < 2; ++k) {
            d.SetVoltages({{L"d", 1}, {L"g", 0.6 + 0.05 * k}});
            d.SettleState(m1);
            d.Load();
            id[k] = static_cast<double>(m1.cd);
        }
        // gamma = 0: xn = 1 + q nfs 1e4 / cox (tox 1e-7 m).
        const double xn = 1 + 1.602176462e-19 * 1e11 * 1e4 / 3.45314379969e-4;
        const double vt = 300.15 * 8.617342301212761e-5;
        EXPECT_NEAR(std::log(id[1] / id[0]), 0.05 / (n * vt * xn), 1e-9);
    }
}

// Without body effect, short-channel terms or modulation the long channels of
// levels 2 and 3 are level 1's square law, in saturation and in triode.
TYPED_TEST(Mos23LoadTest, LongChannelsAreTheSquareLaw) {
    using R = RealOf<TypeParam>;
    struct Case {
        double vd;
        double current; // beta = kp W/L = 4e-6, vgs - vto = 2
    };
    const Case cases[] = {{5, 4e-6 / 2 * 4}, {1, 4e-6 * (2 - 0.5)}};
    Mos1Deck<TypeParam> d1;
    Mos2Deck<TypeParam> d2;
    Mos3Deck<TypeParam> d3;
    d1.Parse({L"t", L".model m nmos(level=1 vto=1 kp=4e-5)", L"m1 d g 0 0 m l=100u w=10u", L".end"});
    d2.Parse({L"t", L".model m nmos(level=2 vto=1 kp=4e-5)", L"m1 d g 0 0 m l=100u w=10u", L".end"});
    d3.Parse({L"t", L".model m nmos(level=3 vto=1 kp=4e-5)", L"m1 d g 0 0 m l=100u w=10u", L".end"});
    d1.Prepare();
    d2.Prepare();
    d3.Prepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vd);
        R cd[3];
        const auto run = [&](auto& d, R& out) {
            auto& m = d.Mos(L"m1");
            d.SetVoltages({{L"d", c.vd}, {L"g", 3}});
            d.SettleState(m);
            d.Load();
            out = m.cd + m.cbd; // the channel alone
        };
        run(d1, cd[0]);
        run(d2, cd[1]);
        run(d3, cd[2]);
        for (const R i : cd)
            EXPECT_NEAR(static_cast<double>(i), c.current, 1e-12 * c.current);
    }
}

// gm, gds and gmbs of level 3 with a drift velocity limit against central
// differences of the channel current in the gate, drain and bulk voltages: in
// saturation the current is the triode form at the saturation voltage, which
// itself moves with all three, and so does the field that sets the
// channel-length modulation.
TYPED_TEST(Mos23LoadTest, Level3ConductancesAreTheSlopesOfItsCurrent) {
    const wchar_t* const model = L".model n3 nmos(level=3 vto=0.8 kp=4e-5 gamma=0.5 phi=0.65 nsub=1e16 tox=4e-8 "
                                 L"xj=0.3u ld=0.2u vmax=1.5e5 nfs=1e11 delta=0.5 theta=0.1 eta=0.2 kappa=0.5 is=0)";
    struct Case {
        const char* what;
        double vg, vd, vb;
        int region;
    };
    const Case cases[] = {
        {"saturation", 3, 3, -1, 3},
        {"just past vdsat", 3, 1.8, -1, 3},
        {"triode", 3, 0.8, -1, 2},
        {"weak inversion, saturated", 0.9, 2, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mos3Deck<TypeParam> d;
        d.Parse({L"t", model, L"m1 d g 0 b n3 l=4u w=20u", L".end"});
        d.Prepare();
        auto& m1 = d.Mos(L"m1");
        const auto channel = [&](double vg, double vd, double vb) {
            d.SetVoltages({{L"d", vd}, {L"g", vg}, {L"b", vb}});
            d.SettleState(m1);
            d.Load();
            return static_cast<double>(m1.cd + m1.cbd);
        };
        const double h = 1e-6;
        const double dg = (channel(c.vg + h, c.vd, c.vb) - channel(c.vg - h, c.vd, c.vb)) / (2 * h);
        const double dd = (channel(c.vg, c.vd + h, c.vb) - channel(c.vg, c.vd - h, c.vb)) / (2 * h);
        const double db = (channel(c.vg, c.vd, c.vb + h) - channel(c.vg, c.vd, c.vb - h)) / (2 * h);
        const double id = channel(c.vg, c.vd, c.vb);
        ASSERT_GT(id, 0);
        EXPECT_EQ(m1.region, c.region);
        EXPECT_NEAR(static_cast<double>(m1.gm), dg, 1e-6 * std::fabs(dg) + 1e-12 * id);
        EXPECT_NEAR(static_cast<double>(m1.gds), dd, 1e-6 * std::fabs(dd) + 1e-12 * id);
        EXPECT_NEAR(static_cast<double>(m1.gmbs), db, 1e-6 * std::fabs(db) + 1e-12 * id);
    }
}

// The off flags of m1 and m2 (both off on the card) after the setter is given
// off = 0 for m1, at one level.
template <class Deck> std::vector<bool> OffFlagsAfterZero(const wchar_t* model) {
    using I = std::remove_reference_t<decltype(std::declval<Deck&>().Mos(L""))>;
    Deck deck;
    deck.Parse({L"t", model, L"m1 d g 0 0 nm off", L"m2 d g 0 0 nm off", L".end"});
    ParamVariant<MosNumber<I>> zero = std::int64_t{0};
    EXPECT_EQ(MOSparam<I>(CircuitSolverState(deck.Ckt()), kMosParamOff, &zero, &deck.Mos(L"m1")), 0u);
    return {deck.Mos(L"m1").Off(), deck.Mos(L"m2").Off()};
}

// The off flag of levels 1 and 3 holds whatever value it is given; at level 2
// a zero value clears it again.
TYPED_TEST(Mos23LoadTest, OffFlagGivenZero) {
    EXPECT_EQ(OffFlagsAfterZero<Mos1Deck<TypeParam>>(L".model nm nmos(level=1)"),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(OffFlagsAfterZero<Mos2Deck<TypeParam>>(L".model nm nmos(level=2)"),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(OffFlagsAfterZero<Mos3Deck<TypeParam>>(L".model nm nmos(level=3)"),
              (std::vector<bool>{true, true}));
}

// A level-3 device limits its drain junction in reverse operation as the
// mirrored device limits its source junction in forward operation: from the
// junction voltage as read, whatever the drain voltage's own limiting makes of
// vds. Both start from a zero state with the junction 2 V forward.
TYPED_TEST(Mos23LoadTest, Level3DrainJunctionIsLimitedAsTheMirroredSourceJunction) {
    const wchar_t* const model = L".model n3 nmos(level=3 vto=0.8 kp=4e-5 gamma=0.5 phi=0.65 tox=4e-8)";
    const auto firstIterate = [&](const wchar_t* card, const std::map<std::wstring, double>& volts,
                                  std::size_t slot) {
        Mos3Deck<TypeParam> d;
        d.Parse({L"t", model, card, L".end"});
        d.Prepare();
        auto& m1 = d.Mos(L"m1");
        d.SetVoltages(volts);
        d.Load();
        return static_cast<double>(d.Ckt()->states[0][static_cast<std::size_t>(m1.states) + slot]);
    };
    const double forward =
        firstIterate(L"m1 d g 0 b n3 l=4u w=20u", {{L"d", 5}, {L"g", 3}, {L"b", 2}}, kMosVbs);
    const double reverse =
        firstIterate(L"m1 0 g s b n3 l=4u w=20u", {{L"s", 5}, {L"g", 3}, {L"b", 2}}, kMosVbd);
    EXPECT_GT(forward, 0.5);
    EXPECT_LT(forward, 2);
    EXPECT_EQ(reverse, forward);
}

} // namespace
