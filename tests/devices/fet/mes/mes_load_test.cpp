// The MESFET load against closed forms and numerical derivatives: the Statz
// drain current in every region with its conductances, the gate charge with
// its two capacitances, the currents the stamped companion model gives back at
// its own operating point (N and P type, m, rd and rs), the starting voltages
// of the first passes, the held-off instance, the gate diodes at absurd bias
// and the small-signal pass.
#include "tests/devices/fet/mes/mes_test_deck.h"
#include "tests/support/number_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace tarvex {
namespace {

using test_support::MesDeck;

constexpr double kVt0 = 0.025864952917090102;

template <class T> using MesLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(MesLoadTest, test_support::NumberTypes);

struct ChannelModel {
    double beta = 2.5e-3, vto = -2, alpha = 2, lambda = 0.05, b = 0.3;
};

template <class R> MesChannel<R> Channel(const ChannelModel& k, double vgs, double vgd) {
    return MESdrainCurrent<R>(R(vgs), R(vgd), R(k.beta), R(k.vto), R(k.alpha), R(k.lambda), R(k.b));
}

// In every region gm is the slope of the current along vgs at fixed vds, and
// gds its slope along vds at fixed vgs.
TYPED_TEST(MesLoadTest, DrainCurrentSlopesInEveryRegion) {
    using R = RealOf<TypeParam>;
    const ChannelModel k;
    struct Case {
        const char* region;
        double vgs, vds;
    };
    const Case cases[] = {
        {"forward saturation", -0.5, 4}, {"forward triode", -0.5, 0.6}, {"forward cut off", -2.5, 3},
        {"reverse saturation", -3, -4},  {"reverse triode", 0.2, -0.7},  {"reverse cut off", -0.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        const MesChannel<R> at = Channel<R>(k, c.vgs, c.vgs - c.vds);
        const double h = 1e-6;
        const auto current = [&](double vgs, double vds) {
            return static_cast<double>(Channel<R>(k, vgs, vgs - vds).cdrain);
        };
        const double gm = (current(c.vgs + h, c.vds) - current(c.vgs - h, c.vds)) / (2 * h);
        const double gds = (current(c.vgs, c.vds + h) - current(c.vgs, c.vds - h)) / (2 * h);
        const double scale = 1e-3;
        EXPECT_NEAR(static_cast<double>(at.gm), gm, 1e-8 * scale);
        EXPECT_NEAR(static_cast<double>(at.gds), gds, 1e-8 * scale);
    }
    // Forward saturation in closed form, vgst = 1.5, vds = 4: beta (1 + lambda vds) vgst^2 / (1 + b vgst).
    const MesChannel<R> sat = Channel<R>(k, -0.5, -4.5);
    EXPECT_NEAR(static_cast<double>(sat.cdrain), 2.5e-3 * 1.2 * 2.25 / 1.45, 1e-15);
    // The reverse device is the forward one with drain and source exchanged.
    const MesChannel<R> rev = Channel<R>(k, -4.5, -0.5);
    EXPECT_NEAR(static_cast<double>(rev.cdrain), -static_cast<double>(sat.cdrain), 1e-15);
    // Cut off: nothing at all.
    const MesChannel<R> off = Channel<R>(k, -2.5, -5.5);
    EXPECT_EQ(off.cdrain + off.gm + off.gds, R(0));
}

TYPED_TEST(MesLoadTest, DrainCurrentEdges) {
    using R = RealOf<TypeParam>;
    const ChannelModel k;
    // vds = 0: the forward triode branch with lfact = 0.
    const MesChannel<R> zero = Channel<R>(k, -0.5, -0.5);
    EXPECT_EQ(zero.cdrain, R(0));
    EXPECT_EQ(zero.gm, R(0));
    EXPECT_NEAR(static_cast<double>(zero.gds), 2 * 2.5e-3 * 2.25 / 1.45, 1e-15);
    // vds = 3/alpha exactly: saturation, gds = lambda beta vgst^2 / denom; likewise reversed.
    const MesChannel<R> edge = Channel<R>(k, -0.5, -2);
    EXPECT_NEAR(static_cast<double>(edge.gds), 0.05 * 2.5e-3 * 2.25 / 1.45, 1e-16);
    const MesChannel<R> redge = Channel<R>(k, -2, -0.5);
    EXPECT_NEAR(static_cast<double>(redge.cdrain), -2.5e-3 * 1.075 * 2.25 / 1.45, 1e-15);
    // vgs = vto: cut off.
    const MesChannel<R> pinched = Channel<R>(k, -2, -5);
    EXPECT_EQ(pinched.cdrain + pinched.gm + pinched.gds, R(0));
}

// The two capacitances are the partial derivatives of the gate charge, on both
// sides of vnew = 0.5 and in both directions of vds.
TYPED_TEST(MesLoadTest, GateChargeCapacitancesAreItsSlopes) {
    using R = RealOf<TypeParam>;
    const double phi = 0.8, vcap = 0.5, vto = -1.5, czgs = 2e-12, czgd = 0.5e-12;
    const auto q = [&](double vgs, double vgd) {
        return MESgateCharge<R>(R(vgs), R(vgd), R(phi), R(vcap), R(vto), R(czgs), R(czgd));
    };
    for (const auto& [vgs, vgd] : {std::pair{-1.0, -3.0}, std::pair{0.3, -2.0}, std::pair{0.7, 0.6},
                                   std::pair{-2.0, -1.0}, std::pair{-3.0, -3.2}}) {
        SCOPED_TRACE(testing::Message() << vgs << " " << vgd);
        const double h = 1e-6;
        const double dgs = static_cast<double>(q(vgs + h, vgd).q - q(vgs - h, vgd).q) / (2 * h);
        const double dgd = static_cast<double>(q(vgs, vgd + h).q - q(vgs, vgd - h).q) / (2 * h);
        EXPECT_NEAR(static_cast<double>(q(vgs, vgd).cgs), dgs, 1e-8 * czgs);
        EXPECT_NEAR(static_cast<double>(q(vgs, vgd).cgd), dgd, 1e-8 * czgs);
    }
}

// The current into the device at `node` that the stamped row gives back: the
// row's elements times the voltages, less the right-hand side.
template <class T>
double RowCurrent(MesDeck<T>& d, const wchar_t* node, std::initializer_list<const wchar_t*> all) {
    double i = -static_cast<double>(d.Rhs(node));
    for (const wchar_t* col : all)
        i += static_cast<double>(d.Element(node, col)) *
             static_cast<double>(d.Ckt()->CKTrhsOld[static_cast<std::size_t>(d.Node(col))]);
    return i;
}

TYPED_TEST(MesLoadTest, CompanionModelGivesBackTheCurrents) {
    using T = TypeParam;
    struct Case {
        int type;
        double m;
        double vdp; // drain-prime in N polarity: saturation, triode and reverse operation
    };
    for (const Case k : {Case{1, 1, 2.9}, Case{-1, 1, 2.9}, Case{1, 2, 1.0}, Case{-1, 3, 1.0}, Case{1, 1, -0.6}}) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " m " << k.m << " vd' " << k.vdp);
        MesDeck<T> d;
        const std::wstring model = std::wstring(L".model zm ") + (k.type > 0 ? L"nmf" : L"pmf") +
                                   L"(vto=-2 beta=2e-3 lambda=0.05 alpha=2 b=0.3 rd=10 rs=5 is=1e-12)";
        const std::wstring card = L"z1 d g s zm 1.5 m=" + std::to_wstring(k.m);
        d.Parse({L"t", model.c_str(), card.c_str(), L".end"});
        d.Prepare();
        const double p = k.type;
        const double vd = 3, vg = -0.5, vs = 0.2, vdp = k.vdp, vsp = 0.25;
        d.SetVoltage(L"d", p * vd);
        d.SetVoltage(L"g", p * vg);
        d.SetVoltage(L"s", p * vs);
        d.SetVoltage(L"z1#drain", p * vdp);
        d.SetVoltage(L"z1#source", p * vsp);
        d.Settle();
        EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);

        const double area = 1.5, vgs = vg - vsp, vgd = vg - vdp, is = 1e-12 * area, gmin = 1e-12;
        const double cgs = is * (std::exp(vgs / kVt0) - 1) + gmin * vgs;
        const double cgd = is * (std::exp(vgd / kVt0) - 1) + gmin * vgd;
        ChannelModel cm;
        cm.beta = 2e-3 * area;
        const double cdrain = static_cast<double>(Channel<RealOf<T>>(cm, vgs, vgd).cdrain);
        const double id = p * k.m * (cdrain - cgd);
        const double ig = p * k.m * (cgs + cgd);
        const double ird = k.m * area / 10 * p * (vd - vdp);
        const double irs = k.m * area / 5 * p * (vs - vsp);
        const auto all = {L"d", L"g", L"s", L"z1#drain", L"z1#source"};
        const double tol = 1e-9 * std::fabs(id) + 1e-18;
        EXPECT_NEAR(RowCurrent(d, L"d", all), ird, 1e-9 * std::fabs(ird));
        EXPECT_NEAR(RowCurrent(d, L"z1#drain", all), id - ird, tol);
        EXPECT_NEAR(RowCurrent(d, L"g", all), ig, 1e-9 * std::fabs(ig) + 1e-20);
        EXPECT_NEAR(RowCurrent(d, L"z1#source", all), -(id + ig) - irs, tol);
        EXPECT_NEAR(RowCurrent(d, L"s", all), irs, 1e-9 * std::fabs(irs));

        // The state is per unit multiplicity; the probes carry m and the polarity.
        MESinstance<T>& z = *d.Z(L"z1");
        const auto& s0 = d.S0();
        EXPECT_NEAR(static_cast<double>(s0[z.stateBase + kMesCd]), cdrain - cgd, 1e-12 * std::fabs(cdrain) + 1e-20);
        EXPECT_NEAR(static_cast<double>(MESprobeId<T>(d.Ckt(), &z)), id, tol);
        EXPECT_NEAR(static_cast<double>(MESprobeIg<T>(d.Ckt(), &z)), ig, 1e-9 * std::fabs(ig) + 1e-20);
        EXPECT_NEAR(static_cast<double>(MESprobeIs<T>(d.Ckt(), &z)), -(id + ig), tol);
        EXPECT_NEAR(static_cast<double>(MESvds<T>(d.Ckt(), &z)), p * (vd - vs), 1e-12);
        EXPECT_NEAR(static_cast<double>(MESvgs<T>(d.Ckt(), &z)), p * (vg - vs), 1e-12);
    }
}

// First passes: vgs = vgd = -srcFact for an instance that is on, 0 for one
// that is off; off and fixed, its zero currents count as converged.
TYPED_TEST(MesLoadTest, StartingVoltagesAndTheHeldOffInstance) {
    using T = TypeParam;
    using R = RealOf<T>;
    MesDeck<T> d;
    d.Parse({L"t", L".model zm nmf", L"z1 d g 0 zm", L"z2 d g 0 zm off", L".end"});
    d.Prepare();
    d.Ckt()->sourceFactor = 0.5;
    d.Ckt()->CKTabstol = 1e-15;
    d.Ckt()->mode = MODEDCOP | MODEINITJCT;
    d.Load();
    const auto& s0 = d.S0();
    const MESinstance<T>& on = *d.Z(L"z1");
    const MESinstance<T>& off = *d.Z(L"z2");
    EXPECT_EQ(s0[on.stateBase + kMesVgs], R(-0.5));
    EXPECT_EQ(s0[on.stateBase + kMesVgd], R(-0.5));
    EXPECT_EQ(s0[off.stateBase + kMesVgs], R(0));
    EXPECT_EQ(s0[off.stateBase + kMesVgd], R(0));
    // The instance that is on has a gate current against a zero prediction.
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 1u);

    d.Ckt()->mode = MODEDCOP | MODEINITFIX;
    d.SetVoltage(L"g", 0.3);
    d.SetVoltage(L"d", 2);
    d.Load();
    EXPECT_EQ(s0[off.stateBase + kMesVgs], R(0));
    EXPECT_EQ(s0[off.stateBase + kMesCg], R(0));
    EXPECT_EQ(s0[off.stateBase + kMesCd], R(0));
}

// The initial conditions of a UIC transient skip limiting: below the knee the
// gate current is the exponential's, far above it (30 V) it stays finite.
TYPED_TEST(MesLoadTest, GateDiodeStaysFiniteAtAnyBias) {
    using T = TypeParam;
    using R = RealOf<T>;
    for (const double vgs : {0.7, 30.0}) {
        SCOPED_TRACE(vgs);
        MesDeck<T> d;
        const std::wstring card = L"z1 d g 0 zm icvds=0 icvgs=" + std::to_wstring(vgs);
        d.Parse({L"t", L".model zm nmf", card.c_str(), L".end"});
        d.Prepare();
        d.Ckt()->mode = MODETRANOP | MODEINITJCT | MODEUIC;
        d.Load();
        const MESinstance<T>& z = *d.Z(L"z1");
        const auto& s0 = d.S0();
        for (const MesState k : {kMesCg, kMesCd, kMesGgs, kMesGgd})
            EXPECT_TRUE(std::isfinite(s0[z.stateBase + k])) << k;
        for (const wchar_t* row : {L"d", L"g"}) {
            EXPECT_TRUE(std::isfinite(d.Rhs(row)));
            for (const wchar_t* col : {L"d", L"g"})
                EXPECT_TRUE(std::isfinite(d.Element(row, col)));
        }
        if (vgs < 1) {
            const R v = s0[z.stateBase + kMesVgs];
            EXPECT_NEAR(static_cast<double>(v), 0.7, 1e-15);
            const R e = std::exp(v / R(kVt0));
            EXPECT_EQ(s0[z.stateBase + kMesCg], R(2) * (R(1e-14) * (e - R(1)) + R(1e-12) * v));
        } else {
            EXPECT_GT(static_cast<double>(s0[z.stateBase + kMesCg]), 1e140);
        }
    }
}

// The small-signal pass stores the two capacitances and stamps nothing; the
// operating point's values stay.
TYPED_TEST(MesLoadTest, SmallSignalPassStoresTheCapacitances) {
    using T = TypeParam;
    using R = RealOf<T>;
    MesDeck<T> d;
    d.Parse({L"t", L".model zm nmf(cgs=2p cgd=0.5p pb=0.8)", L"z1 d g 0 zm 2", L".end"});
    d.Prepare();
    d.SetVoltage(L"d", 3);
    d.SetVoltage(L"g", -0.5);
    d.Settle();
    const MESinstance<T>& z = *d.Z(L"z1");
    const auto& s0 = d.S0();
    const R gm = s0[z.stateBase + kMesGm];
    d.Ckt()->mode = MODEDCOP | MODEINITSMSIG;
    d.Load();
    const MESmodel<T>& model = d.ModelOf(L"z1");
    const MesGateCharge<R> q =
        MESgateCharge<R>(R(-0.5), R(-3.5), model.pb, R(0.5), R(-2), R(2) * model.cgs, R(2) * model.cgd);
    EXPECT_EQ(s0[z.stateBase + kMesQgs], q.cgs);
    EXPECT_EQ(s0[z.stateBase + kMesQgd], q.cgd);
    EXPECT_GT(q.cgs, R(1e-12));
    EXPECT_EQ(s0[z.stateBase + kMesGm], gm);
    for (const wchar_t* row : {L"d", L"g"})
        for (const wchar_t* col : {L"d", L"g"})
            EXPECT_EQ(d.Element(row, col), R(0));
    EXPECT_EQ(d.Rhs(L"d"), R(0));
    EXPECT_EQ(d.Ckt()->nonConvergence.load(), 0u);
}

} // namespace
} // namespace tarvex
