// The level 1 load: the square law in each region against closed forms, the
// companion model's conductances against numerical derivatives of the currents
// it makes (forward, reverse, body effect, series and shunt resistances, both
// polarities), Newton-step limiting, the initialisation modes, the small-signal
// pass and a junction without saturation current.
#include "tests/devices/fet/mos1/mos1_test_deck.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::ExpectConductancesAreCurrentDerivatives;
using test_support::kVt;
using test_support::Mos1Deck;
using test_support::Mos1NumberTypes;
using test_support::StartFirstTransientStep;

template <class T> class Mos1LoadTest : public ::testing::Test {
protected:
    Mos1Deck<T> deck;
};
TYPED_TEST_SUITE(Mos1LoadTest, Mos1NumberTypes);

// beta = kp W/L = 2e-5; von = vto = 1 (no body effect); lambda 0.02.
TYPED_TEST(Mos1LoadTest, SquareLawInEachRegion) {
    auto& d = this->deck;
    d.Parse(
        {L"t", L".model nm nmos(level=1 vto=1 kp=2e-5 lambda=0.02)", L"m1 d g s 0 nm l=20u w=20u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    const double beta = 2e-5, lambda = 0.02, is = 1e-14, gmin = 1e-12;
    struct Case {
        const char* what;
        double vd, vg, vs;
        int region, mode;
        double cdrain, gm, gds, vdsat;
    };
    const Case cases[] = {
        {"cut off", 2, 0.5, 0, 1, 1, 0, 0, 0, 0},
        {"saturation", 5, 3, 0, 3, 1, beta * (1 + lambda * 5) * 2, beta * (1 + lambda * 5) * 2,
         lambda * beta * 2, 2},
        {"triode", 1, 3, 0, 2, 1, beta * 1.02 * 1 * 1.5, beta * 1.02, beta * 1.02 * 1 + lambda * beta * 1.5,
         2},
        // Drain below source: the channel sees vgd = 4 and |vds| = 1.
        {"reverse triode", 0, 4, 1, 2, -1, beta * 1.02 * 2.5, beta * 1.02,
         beta * 1.02 * 2 + lambda * beta * 2.5, 3},
        {"vgst exactly 0", 2, 1, 0, 1, 1, 0, 0, 0, 0},
        {"vds 0 in triode", 0, 3, 0, 2, 1, 0, 0, beta * 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.SetVoltages({{L"d", c.vd}, {L"g", c.vg}, {L"s", c.vs}});
        d.SettleState(m1);
        d.Load();
        EXPECT_EQ(m1.region, c.region);
        EXPECT_EQ(m1.mode, c.mode);
        EXPECT_NEAR(static_cast<double>(m1.gm), c.gm, 1e-15);
        EXPECT_NEAR(static_cast<double>(m1.gds), c.gds, 1e-15);
        const double vbd = -c.vd;
        const double cbd = is * (std::exp(vbd / kVt) - 1);
        EXPECT_NEAR(static_cast<double>(m1.cd), c.mode * c.cdrain - cbd, 1e-15);
        // The drain current the stamps carry: channel, junction and the gmin across
        // the junction and the channel.
        const double drain = c.mode * c.cdrain - cbd + gmin * c.vd + gmin * (c.vd - c.vs);
        EXPECT_NEAR(static_cast<double>(d.NodeCurrent(d.Node(L"d"))), drain,
                    1e-15 + 1e-12 * std::fabs(drain));
        EXPECT_NEAR(static_cast<double>(m1.von), 1.0, 1e-12);
        EXPECT_NEAR(static_cast<double>(m1.vdsat), c.vdsat, 1e-12);
    }
}

// Central differences of the node currents against the stamped conductances,
// over every node of each instance (terminals and internal nodes).
constexpr test_support::JacobianTolerance kMos1Jacobian{1e-6, 1e-10, false};

struct Mos1Bias {
    const char* what;
    double vd, vg, vs, vb;
};

// At each bias m1 (n-channel) at it and m2 (p-channel) at its mirror, every
// stamped conductance of both the derivative of a current. m1's internal drain
// and source sit a little inside its terminals, so that the channel sees the
// bias (and not vds = 0, where forward and reverse mode meet); its internal gate
// and bulk, where `gateAndBulk`, at the terminals.
template <class T, std::size_t N>
void ExpectMirroredConductances(Mos1Deck<T>& d, const Mos1Bias (&biases)[N], bool gateAndBulk) {
    for (const Mos1Bias& b : biases) {
        SCOPED_TRACE(b.what);
        std::map<std::wstring, double> volts = {{L"d", b.vd},
                                                {L"g", b.vg},
                                                {L"s", b.vs},
                                                {L"b", b.vb},
                                                {L"m1#drain", 0.99 * b.vd},
                                                {L"m1#source", 0.99 * b.vs},
                                                {L"d2", -b.vd},
                                                {L"g2", -b.vg},
                                                {L"s2", -b.vs},
                                                {L"b2", -b.vb}};
        if (gateAndBulk) {
            volts[L"m1#gate"] = b.vg;
            volts[L"m1#bulk"] = b.vb;
        }
        d.SetVoltages(volts);
        ExpectConductancesAreCurrentDerivatives(d, d.Mos(L"m1"), kMos1Jacobian);
        ExpectConductancesAreCurrentDerivatives(d, d.Mos(L"m2"), kMos1Jacobian);
    }
}

TYPED_TEST(Mos1LoadTest, ConductancesAreTheDerivativesOfTheCurrents) {
    auto& d = this->deck;
    d.Parse({L"t",
             L".model nm nmos(level=1 vto=0.8 kp=5e-5 gamma=0.5 phi=0.7 lambda=0.05 is=1e-12 rd=10 rs=5 rg=3 "
             L"rb=2 "
             L"rds=1e5)",
             L".model pm pmos(level=1 vto=-0.8 kp=2e-5 gamma=0.4 phi=0.65 lambda=0.03 is=1e-13 n=1.5)",
             L"m1 d g s b nm l=4u w=40u", L"m2 d2 g2 s2 b2 pm l=4u w=20u m=3", L".end"});
    d.Prepare();
    const Mos1Bias biases[] = {
        {"saturation", 3, 2, 0.2, -0.5},
        {"triode", 0.4, 2.5, 0.1, -1},
        {"reverse saturation", -2, 1.5, 0.3, -2.5},
        {"reverse triode", -0.2, 3, 0.1, -0.5},
        {"cut off", 2, 0.3, 0, -1},
        {"bulk near source", 2, 2, 0.1, 0},
    };
    ExpectMirroredConductances(d, biases, true);
}

// In a transient step (backward Euler, 1 ns, no charge at the last time point)
// the stamps carry the charge currents q / h as well: their conductances are
// the derivatives of the intrinsic, overlap and junction charges over h, in
// forward and reverse mode, in every region of the intrinsic charge model.
TYPED_TEST(Mos1LoadTest, TransientConductancesAreTheDerivativesOfTheCharges) {
    auto& d = this->deck;
    d.Parse(
        {L"t",
         L".model nm nmos(level=1 vto=0.8 kp=5e-5 gamma=0.5 phi=0.7 lambda=0.05 tox=2e-8 cgso=0.4n cgdo=0.5n "
         L"cgbo=0.2n cbd=20f cbs=30f mj=0.4 tt=1n rd=10 rs=5)",
         L".model pm pmos(level=1 vto=-0.8 kp=2e-5 gamma=0.4 phi=0.65 tox=3e-8 cj=2e-4 cjsw=1e-10 cgso=0.3n)",
         L"m1 d g s b nm l=4u w=40u", L"m2 d2 g2 s2 b2 pm l=4u w=20u ad=40p as=40p pd=30u ps=30u m=2",
         L".end"});
    d.Prepare();
    StartFirstTransientStep(d.Ckt());
    const Mos1Bias biases[] = {
        {"saturation", 3, 2, 0.2, -0.5},
        {"triode", 0.4, 2.5, 0.1, -1},
        {"reverse saturation", -2, 1.5, 0.3, -2.5},
        {"reverse triode", -0.2, 3, 0.1, -0.5},
        {"depletion", 2, 0.3, 0, -1},
        {"accumulation", 2, -2.5, 0, -0.2},
    };
    ExpectMirroredConductances(d, biases, false);
}

// With the bulk above the source the threshold's square root is continued by
// its tangent at vbs = 0, and the body transconductance keeps the form
// gamma / (2 sarg) gm of the reverse-biased side.
// The bulk junctions' memo of their last transcendentals is keyed on the
// junction voltage alone: a new temperature pass clears it, so that a load at
// the last load's voltages after a change of temperature gives the bits of a
// deck prepared at the new temperature.
TYPED_TEST(Mos1LoadTest, NewTemperatureKeepsNothingOfTheLastJunctionLoad) {
    using R = RealOf<TypeParam>;
    const auto parse = [](Mos1Deck<TypeParam>& d) {
        d.Parse({L"t", L".model nm nmos(level=1 vto=1 kp=2e-5 cj=2e-4 cjsw=2e-10 mj=0.5 mjsw=0.33 pb=0.8)",
                 L"m1 d g s b nm l=20u w=20u ad=8p as=8p pd=12u ps=12u", L".end"});
    };
    // vbs 0.3 (forward, below the depletion limit) and vbd -0.3.
    const auto load = [](Mos1Deck<TypeParam>& d) {
        d.Ckt()->mode = MODETRANOP | MODEINITFLOAT;
        d.SetVoltages({{L"d", 0.5}, {L"g", 3}, {L"s", -0.1}, {L"b", 0.2}});
        d.SettleState(d.Mos(L"m1"));
        d.Load();
    };
    auto& d = this->deck;
    parse(d);
    d.Prepare();
    load(d);
    d.Ckt()->temp = 360.15;
    MOS1temp<TypeParam>(d.Ckt());
    load(d);
    Mos1Deck<TypeParam> fresh;
    parse(fresh);
    fresh.Ckt()->temp = 360.15;
    fresh.Prepare();
    load(fresh);
    const auto& a = d.Mos(L"m1");
    const auto& b = fresh.Mos(L"m1");
    EXPECT_EQ(a.cbs, b.cbs);
    EXPECT_EQ(a.gbs, b.gbs);
    EXPECT_EQ(a.cbd, b.cbd);
    EXPECT_EQ(a.gbd, b.gbd);
    for (const std::size_t k : {kMosQbs, kMosQbd, kMosCapbs, kMosCapbd}) {
        SCOPED_TRACE(k);
        const R stateA = d.Ckt()->states[0][static_cast<std::size_t>(a.states) + k];
        const R stateB = fresh.Ckt()->states[0][static_cast<std::size_t>(b.states) + k];
        EXPECT_EQ(stateA, stateB);
    }
}

TYPED_TEST(Mos1LoadTest, BulkAboveSourceUsesTheTangentOfTheThreshold) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.8 kp=5e-5 gamma=0.5 phi=0.64)",
             L"m1 d g 0 b nm l=10u w=10u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    d.SetVoltages({{L"d", 3}, {L"g", 2}, {L"b", 0.2}});
    d.SettleState(m1);
    d.Load();
    const double sarg = 0.8 - 0.2 / 1.6;
    const double von = 0.8 - 0.5 * 0.8 + 0.5 * sarg;
    EXPECT_NEAR(static_cast<double>(m1.von), von, 1e-12);
    EXPECT_NEAR(static_cast<double>(m1.gm), 5e-5 * (2 - von), 1e-15);
    EXPECT_NEAR(static_cast<double>(m1.gmbs), 0.5 / (2 * sarg) * static_cast<double>(m1.gm), 1e-15);
}

// Mirrored bias gives the mirrored currents: a p-channel device with every
// voltage and parameter negated carries the negated terminal currents.
TYPED_TEST(Mos1LoadTest, PChannelMirrorsNChannel) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=0.7 kp=3e-5 gamma=0.3 lambda=0.01)",
             L".model pm pmos(level=1 vto=-0.7 kp=3e-5 gamma=0.3 lambda=0.01)", L"m1 d g 0 b nm l=5u w=10u",
             L"m2 dp gp 0 bp pm l=5u w=10u", L".end"});
    d.Prepare();
    d.SetVoltages({{L"d", 2}, {L"g", 1.5}, {L"b", -1}, {L"dp", -2}, {L"gp", -1.5}, {L"bp", 1}});
    d.SettleState(d.Mos(L"m1"));
    d.SettleState(d.Mos(L"m2"));
    d.Load();
    for (const auto& [n, p] : {std::pair{L"d", L"dp"}, {L"g", L"gp"}, {L"b", L"bp"}}) {
        const double in = static_cast<double>(d.NodeCurrent(d.Node(n)));
        EXPECT_NEAR(static_cast<double>(d.NodeCurrent(d.Node(p))), -in, 1e-9 * std::fabs(in) + 1e-18) << n;
    }
    EXPECT_GT(static_cast<double>(d.NodeCurrent(d.Node(L"d"))), 1e-6);
}

TYPED_TEST(Mos1LoadTest, LimitingCapsTheStepAndReportsNonConvergence) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=1 kp=2e-5)", L"m1 d g 0 0 nm l=20u w=20u", L".end"});
    d.Prepare();
    auto& m1 = d.Mos(L"m1");
    d.SetVoltages({{L"d", 2}, {L"g", 3}});
    d.SettleState(m1);
    d.Load();
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
    // A drain step from 2 V to 10 V is cut at 4 V (old vds below 3.5 V).
    d.SetVoltages({{L"d", 10}, {L"g", 3}});
    d.Load();
    const auto& s0 = d.Ckt()->states[0];
    EXPECT_NEAR(static_cast<double>(s0[static_cast<std::size_t>(m1.states + kMosVds)]), 4.0, 1e-12);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);
}

TYPED_TEST(Mos1LoadTest, InitialisationModes) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=1 kp=2e-5)", L".model pm pmos(level=1 vto=-0.8 kp=2e-5)",
             L"m1 d g 0 0 nm l=20u w=20u", L"m2 d g 0 0 pm l=20u w=20u", L"m3 d g 0 0 nm l=20u w=20u off",
             L"m4 d g 0 0 nm l=20u w=20u ic=1,2,0.5", L".end"});
    d.Prepare();
    const auto state = [&](const wchar_t* name, std::uint32_t k) {
        return static_cast<double>(d.Ckt()->states[0][static_cast<std::size_t>(d.Mos(name).states) + k]);
    };
    d.Ckt()->mode = MODEDCOP | MODEINITJCT;
    d.Ckt()->sourceFactor = 0.5;
    d.SetVoltages({{L"d", 3}, {L"g", 3}});
    d.Load();
    EXPECT_DOUBLE_EQ(state(L"m1", kMosVbs), -0.5);
    EXPECT_NEAR(state(L"m1", kMosVgs), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(state(L"m1", kMosVds), 0.0);
    // A p-channel device: polarity times its threshold (-0.8) times the factor.
    EXPECT_NEAR(state(L"m2", kMosVgs), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(state(L"m3", kMosVbs), 0.0); // off: from zero
    EXPECT_DOUBLE_EQ(state(L"m3", kMosVgs), 0.0);
    EXPECT_DOUBLE_EQ(state(L"m4", kMosVds), 1.0); // initial conditions
    EXPECT_DOUBLE_EQ(state(L"m4", kMosVgs), 2.0);
    EXPECT_DOUBLE_EQ(state(L"m4", kMosVbs), 0.5);
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);

    // The start load of a transient without operating point (the first pass of
    // a transient operating point with uic) takes the initial conditions, zeros
    // included.
    d.Ckt()->mode = MODEUIC | MODETRANOP | MODEINITJCT;
    d.Load();
    EXPECT_DOUBLE_EQ(state(L"m4", kMosVds), 1.0);
    EXPECT_DOUBLE_EQ(state(L"m4", kMosVgs), 2.0);
    EXPECT_DOUBLE_EQ(state(L"m1", kMosVbs), 0.0);
    EXPECT_DOUBLE_EQ(state(L"m1", kMosVgs), 0.0);

    // An off instance in the fixing pass: zero voltages, no limiting, no report.
    d.Ckt()->mode = MODEDCOP | MODEINITFIX;
    d.Load();
    EXPECT_DOUBLE_EQ(state(L"m3", kMosVgs), 0.0);
    EXPECT_DOUBLE_EQ(state(L"m3", kMosVds), 0.0);

    // The small-signal pass refreshes the state and stamps nothing.
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    for (std::int32_t r = 1; r <= d.Ckt()->matrix->Size; ++r) {
        EXPECT_EQ(d.Ckt()->rhs[static_cast<std::size_t>(r)], R(0));
        for (std::int32_t c = 1; c <= d.Ckt()->matrix->Size; ++c)
            EXPECT_EQ(d.Element(r, c), R(0));
    }
}

TYPED_TEST(Mos1LoadTest, JunctionWithoutSaturationCurrentCarriesNothing) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=1 kp=2e-5 is=0)", L".model sh nmos(level=1 vto=1 rds=1e6)",
             L"m1 d g s b nm l=20u w=20u", L"m2 d2 g2 s2 0 sh l=20u w=20u", L".end"});
    d.Prepare();
    d.SetVoltages({{L"d", 2}, {L"g", 0}, {L"s", 0.5}, {L"b", -1}, {L"d2", 2}, {L"s2", 0.5}});
    d.SettleState(d.Mos(L"m1"));
    d.SettleState(d.Mos(L"m2"));
    d.Load();
    EXPECT_EQ(static_cast<double>(d.NodeCurrent(d.Node(L"b"))), 0.0);
    EXPECT_EQ(static_cast<double>(d.Element(d.Node(L"b"), d.Node(L"b"))), 0.0);
    // Cut off with a shunt: vds (1/rds + gmin) flows from drain to source, plus the
    // drain junction's reverse current.
    const double cbd = 1e-14 * (std::exp(-2 / kVt) - 1);
    EXPECT_NEAR(static_cast<double>(d.NodeCurrent(d.Node(L"d2"))), 1.5 * (1e-6 + 1e-12) - cbd + 1e-12 * 2,
                1e-18);
}

// A forward junction past the knee where its slope would exceed gmax goes on as
// a straight line of slope gmax from the knee.
TYPED_TEST(Mos1LoadTest, ForwardJunctionContinuesWithSlopeGmax) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nm nmos(level=1 vto=1 is=1e-14)", L"m1 0 0 0 b nm l=20u w=20u", L".end"});
    d.Prepare();
    d.Ckt()->CKTgmax = 1e3;
    auto& m1 = d.Mos(L"m1");
    const double is = 1e-14, gmin = 1e-12, gmax = 1e3;
    const double vlim = kVt * std::log(kVt * (gmax - gmin) / is);
    const double line = is * (std::exp(vlim / kVt) - 1);
    for (double vb : {vlim + 0.1, vlim + 0.3}) {
        d.SetVoltages({{L"b", vb}});
        d.SettleState(m1);
        d.Load();
        EXPECT_EQ(static_cast<double>(m1.gbs), gmax);
        // Both junctions: the bulk current is twice the line plus gmin on each.
        const double expected = 2 * (line + (gmax - gmin) * (vb - vlim) + gmin * vb);
        EXPECT_NEAR(static_cast<double>(d.NodeCurrent(d.Node(L"b"))), expected, 1e-9 * expected);
    }
}

} // namespace
} // namespace tarvex
