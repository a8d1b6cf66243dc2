// The Gummel-Poon load against hand calculations: the currents that the stamped
// companion model gives back at its own operating point (NPN and PNP, m and
// area), starting voltages by mode, limiting, disabled instances, the gmax
// continuation, avalanche, where the substrate junction and the extrinsic
// base-collector charge attach, and the small-signal pass.
#include "tests/devices/bipolar/bjt/bjt_hand_circuit.h"
#include "tests/support/number_types.h"
#include "tests/support/physical_constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using test_support::BjtHandCircuit;
using test_support::kVt;

template <class T> using BjtLoadTest = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(BjtLoadTest, test_support::NumberTypes);

// The current into the device at `node` that the stamped rows give back:
// sum over the row of element times voltage, less the right-hand side.
template <class T>
double RowCurrent(BjtHandCircuit<T>& c, const wchar_t* node, std::initializer_list<const wchar_t*> all) {
    double i = -static_cast<double>(c.Rhs(node));
    for (const wchar_t* col : all)
        i += static_cast<double>(c.Element(node, col) *
                                 c.ckt->CKTrhsOld[static_cast<std::size_t>(c.Node(col))]);
    return i;
}

// Forward active, vbe = 0.7 V, vbc = -4.3 V (NPN polarity): the rows of the
// matrix give back m times the Gummel-Poon currents plus the gmin conductances,
// and the probes read the same.
TYPED_TEST(BjtLoadTest, CompanionModelGivesBackTheCurrents) {
    using T = TypeParam;
    struct Case {
        int type;
        double m;
        double area;
    };
    for (const Case k : {Case{1, 1, 1}, Case{-1, 1, 1}, Case{1, 3, 1}, Case{-1, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " m " << k.m << " area " << k.area);
        BjtHandCircuit<T> c(k.type);
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"e"});
        c.At(h).m = k.m;
        c.At(h).area = k.area;
        c.Finish();
        const double vb = 0.7 * k.type, vc = 5.0 * k.type, ve = 0;
        c.SetVoltage(L"b", vb);
        c.SetVoltage(L"c", vc);
        c.SetVoltage(L"e", ve);
        c.Settle(h, 0.7, -4.3);
        c.Load();
        EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);

        const double is = 1e-16 * k.area, gmin = c.ckt->CKTgmin;
        const double ebe = std::exp(0.7 / kVt), ebc = std::exp(-4.3 / kVt);
        const double cbe = is * (ebe - 1), cbc = is * (ebc - 1);
        const double gbe = is * ebe / kVt, gbc = is * ebc / kVt;
        const double cc = cbe - cbc - cbc / 1.0, cb = cbe / 100 + cbc / 1.0;
        const double ic = k.type * k.m * cc + gmin * (vc - vb);
        const double ib = k.type * k.m * cb + gmin * (vb - ve) + gmin * (vb - vc);
        const auto all = {L"c", L"b", L"e"};
        EXPECT_NEAR(RowCurrent(c, L"c", all), ic, 1e-9 * std::fabs(ic));
        EXPECT_NEAR(RowCurrent(c, L"b", all), ib, 1e-9 * std::fabs(ib));
        EXPECT_NEAR(RowCurrent(c, L"e", all), -(ic + ib), 1e-9 * std::fabs(ic));

        const BJTinstance<T>& q = c.At(h);
        EXPECT_NEAR(static_cast<double>(q.cc), cc, 1e-12 * cc);
        EXPECT_NEAR(static_cast<double>(q.cb), cb, 1e-12 * cb);
        EXPECT_NEAR(static_cast<double>(q.gm), k.m * (gbe - gbc), 1e-12 * k.m * gbe);
        EXPECT_NEAR(static_cast<double>(q.gpi), k.m * gbe / 100 + gmin, 1e-12 * k.m * gbe);
        EXPECT_NEAR(static_cast<double>(q.gmu), k.m * gbc + gmin, 1e-12 * gmin);
        EXPECT_EQ(q.gx, 0);

        // The probes rebuild the same currents from the instance over CKTrhsOld.
        const auto generic = const_cast<BJTinstance<T>*>(&q);
        EXPECT_NEAR(static_cast<double>(BJTprobeIc<T>(c.ckt, generic)), ic, 1e-9 * std::fabs(ic));
        EXPECT_NEAR(static_cast<double>(BJTprobeIb<T>(c.ckt, generic)), ib, 1e-9 * std::fabs(ib));
        EXPECT_NEAR(static_cast<double>(BJTprobeIe<T>(c.ckt, generic)), -(ic + ib), 1e-9 * std::fabs(ic));
        EXPECT_EQ(BJTprobeIs<T>(c.ckt, generic), 0);
    }
}

// First iteration: junction starting values scaled by the source factor, zero
// for an instance that is off, and no limiting.
TYPED_TEST(BjtLoadTest, JunctionStartingValues) {
    using T = TypeParam;
    using R = RealOf<T>;
    BjtHandCircuit<T> c;
    const InstanceHandle on = c.Add(L"q1", {L"c", L"b", L"0"});
    const InstanceHandle off = c.Add(L"q2", {L"c", L"b", L"0"});
    c.At(off).Mark(kBjtOff);
    c.Finish();
    c.ckt->mode = MODEDCOP | MODEINITJCT;
    c.ckt->sourceFactor = 0.5;
    c.Load();
    EXPECT_EQ(c.ckt->nonConvergence.load(), 0u);
    const auto& s0 = c.ckt->states[0];
    const BJTinstance<T>& q = c.At(on);
    EXPECT_EQ(s0[q.stateBase + kBjtVbe], q.tVcritBE * R(0.5));
    EXPECT_EQ(s0[q.stateBase + kBjtVbc], R(0));
    EXPECT_EQ(s0[q.stateBase + kBjtVbcx], R(-0.5) * q.tVcritBC * R(0.5));
    const BJTinstance<T>& p = c.At(off);
    for (const std::size_t k : {kBjtVbe, kBjtVbc, kBjtVbcx})
        EXPECT_EQ(s0[p.stateBase + k], R(0));

    // Clearing the off flags: true while one was set.
    EXPECT_TRUE(BJTclearOff(c.ckt));
    EXPECT_FALSE(c.At(off).Off());
    EXPECT_FALSE(BJTclearOff(c.ckt));
}

// A step from 0 V to 3 V across the base-emitter junction is limited and names
// the instance; an instance with m = 0 is skipped and keeps its zero fields.
TYPED_TEST(BjtLoadTest, LimitedStepAndDisabledInstance) {
    using T = TypeParam;
    BjtHandCircuit<T> c;
    const InstanceHandle dead = c.Add(L"q0", {L"c", L"b", L"0"});
    const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0"});
    c.At(dead).m = 0;
    c.Finish();
    c.SetVoltage(L"b", 3);
    c.SetVoltage(L"c", 3);
    c.Load();
    EXPECT_EQ(c.ckt->nonConvergence.load(), 1u);
    EXPECT_EQ(c.ckt->CKTtroubleElt, h);
    const BJTinstance<T>& q = c.At(h);
    const auto vbe = static_cast<double>(c.ckt->states[0][q.stateBase + kBjtVbe]);
    EXPECT_GT(vbe, 0.5);
    EXPECT_LT(vbe, 1.2);
    EXPECT_EQ(c.At(dead).cc, 0);
    EXPECT_EQ(c.At(dead).gpi, 0);
}

// Above the circuit's largest conductance the base-emitter diode is a straight
// line of slope gmax: gpi = gmax/bf + gmin.
TYPED_TEST(BjtLoadTest, ForwardDiodeContinuesAtTheLargestConductance) {
    using T = TypeParam;
    BjtHandCircuit<T> c;
    const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0"});
    c.Finish();
    c.ckt->CKTgmax = 1e-3;
    c.SetVoltage(L"b", 0.7);
    c.SetVoltage(L"c", 5);
    c.Settle(h, 0.7, -4.3);
    c.Load();
    const BJTinstance<T>& q = c.At(h);
    EXPECT_NEAR(static_cast<double>(q.gpi), 1e-3 / 100 + c.ckt->CKTgmin, 1e-15);
    const double vl = kVt * std::log(kVt * 1e-3 / 1e-16);
    const double cbe = 1e-16 * (std::exp(vl / kVt) - 1) + 1e-3 * (0.7 - vl);
    EXPECT_NEAR(static_cast<double>(q.cb), cbe / 100 - 1e-16, 1e-12 * cbe); // the reverse junction: -is
}

// Avalanche multiplication: fields from the closed form in reverse bias, zero
// (and nothing stamped) in forward bias.
TYPED_TEST(BjtLoadTest, AvalancheMultiplication) {
    using T = TypeParam;
    // The avalanche current cc (M - 1) of one device at (vbe, vbc), read from a load there.
    const auto avalanche = [](double vbe, double vbc) {
        BjtHandCircuit<T> c;
        c.Model().bvcbo = 10;
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0"});
        c.At(h).m = 2;
        c.Finish();
        c.SetVoltage(L"b", vbe);
        c.SetVoltage(L"c", vbe - vbc);
        c.Settle(h, vbe, vbc);
        c.Load();
        const BJTinstance<T>& q = c.At(h);
        const double x = -vbc / 10, mult = 1 / (1 - std::pow(x, 5));
        struct Result {
            double iav, gmav, gbcav, ceqav;
        };
        return Result{static_cast<double>(q.cc) * (mult - 1), static_cast<double>(q.gmav),
                      static_cast<double>(q.gbcav), static_cast<double>(q.ceqav)};
    };
    for (const double vc : {5.0, 0.3}) {
        const double vbc = 0.7 - vc;
        const auto a = avalanche(0.7, vbc);
        if (vbc >= 0) {
            EXPECT_EQ(a.ceqav, 0);
            EXPECT_EQ(a.gmav, 0);
            EXPECT_EQ(a.gbcav, 0);
            continue;
        }
        // The stamped slopes (of m = 2 devices) are those of cc (M - 1) itself, by central differences.
        const double h = 1e-6;
        const double g1 = (avalanche(0.7 + h, vbc).iav - avalanche(0.7 - h, vbc).iav) / (2 * h);
        const double g2 = -(avalanche(0.7, vbc + h).iav - avalanche(0.7, vbc - h).iav) / (2 * h);
        EXPECT_NEAR(a.gmav, 2 * g1, 1e-6 * std::fabs(g1));
        EXPECT_NEAR(a.gbcav, 2 * g2, 1e-6 * std::fabs(g2));
        // The companion current: I - g1 vbe + g2 vbc, per device times m.
        const double iav = a.iav + (a.gbcav / 2) * vbc - (a.gmav / 2) * 0.7;
        EXPECT_NEAR(a.ceqav, 2 * iav, 1e-9 * std::fabs(iav));
    }
}

// The substrate diode of a vertical device attaches to Cq, C' or C by extsub;
// a lateral device's attaches to B'.
TYPED_TEST(BjtLoadTest, SubstrateJunctionAttachment) {
    using T = TypeParam;
    struct Case {
        int extsub;
        bool lateral;
        const wchar_t* x;
    };
    for (const Case k :
         {Case{0, false, L"cq"}, Case{1, false, L"cp"}, Case{2, false, L"c"}, Case{2, true, L"b"}}) {
        SCOPED_TRACE(testing::Message() << "extsub " << k.extsub << " lateral " << k.lateral);
        BjtHandCircuit<T> c;
        BJTmodel<T>& m = c.Model();
        m.extsub = k.extsub;
        m.lateral = k.lateral;
        m.iss = 1e-15;
        m.rc = 10;
        m.rco = 100;
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0", L"s", L"cp", L"cq"});
        c.Finish();
        for (const auto* n : {L"c", L"cp", L"cq"})
            c.SetVoltage(n, 5);
        c.SetVoltage(L"b", 0.7);
        const double vs = k.lateral ? 6 : -1; // the junction in reverse
        c.SetVoltage(L"s", vs);
        c.Settle(h, 0.7, -4.3);
        c.Load();
        const BJTinstance<T>& q = c.At(h);
        EXPECT_GT(q.gsub, 0);
        int column = 0;
        for (const auto* n : {L"c", L"cp", L"cq", L"b"}) {
            SCOPED_TRACE(testing::Message() << "column " << column++);
            const bool attached = std::wcscmp(n, k.x) == 0;
            EXPECT_EQ(c.Element(L"s", n), attached ? -q.gsub : RealOf<T>(0));
        }
        // The probe reads the diode's saturation current and the gmin current.
        const double is = static_cast<double>(BJTprobeIs<T>(c.ckt, &c.At(h)));
        const double expected = (k.lateral ? 1e-15 : -1e-15) + c.ckt->CKTgmin * (vs - (k.lateral ? 0.7 : 5));
        EXPECT_NEAR(is, expected, 1e-9 * std::fabs(expected));
    }
}

// With xcjc2 in force the extrinsic base-collector charge sits between B and C;
// its integration conductance is capbx * ag0 on the first time point.
TYPED_TEST(BjtLoadTest, ExtrinsicChargeAttachment) {
    using T = TypeParam;
    double bToCq[2] = {};
    for (const bool xcjc2 : {false, true}) {
        BjtHandCircuit<T> c;
        BJTmodel<T>& m = c.Model();
        m.cjc = 1e-12;
        m.xcjc = 0.4;
        m.rco = 100;
        m.fcBC1 = 1;
        if (xcjc2) m.SetGiven(kBjtXcjc2Given);
        const InstanceHandle h = c.Add(L"q1", {L"c", L"b", L"0", L"0", nullptr, L"cq"});
        c.Finish();
        c.ckt->mode = MODETRAN | MODEINITTRAN;
        c.ckt->order = 1;
        c.ckt->method = 1;
        c.ckt->CKTag[0] = 1e9;
        c.ckt->CKTag[1] = -1e9;
        c.Load();
        const BJTinstance<T>& q = c.At(h);
        // At zero bias the extrinsic capacitance is its zero-bias value.
        EXPECT_NEAR(static_cast<double>(q.capbx), 0.6e-12, 1e-24);
        const double geqbx = 0.6e-12 * 1e9;
        EXPECT_NEAR(static_cast<double>(q.geqbx), geqbx, 1e-12 * geqbx);
        const RealOf<T> toC = c.Element(L"b", L"c");
        bToCq[xcjc2] = static_cast<double>(c.Element(L"b", L"cq"));
        EXPECT_NEAR(static_cast<double>(toC), xcjc2 ? -geqbx : 0.0, 1e-9 * geqbx) << "xcjc2 " << xcjc2;
        EXPECT_EQ(c.Element(L"c", L"b"), toC);
    }
    // Without xcjc2 the same conductance lies between B and Cq.
    EXPECT_NEAR(bToCq[0] - bToCq[1], -0.6e-3, 1e-12);
}

// The small-signal pass stores the capacitances of every instance and stamps nothing.
TYPED_TEST(BjtLoadTest, SmallSignalPassStoresCapacitances) {
    using T = TypeParam;
    BjtHandCircuit<T> c;
    BJTmodel<T>& m = c.Model();
    m.cje = 2e-12;
    m.cjc = 1e-12;
    const InstanceHandle a = c.Add(L"q1", {L"c", L"b", L"0"});
    const InstanceHandle b = c.Add(L"q2", {L"c", L"b", L"0"});
    c.Finish();
    c.ckt->mode = MODEDCOP | MODEINITSMSIG;
    for (const InstanceHandle h : {a, b}) {
        auto& s0 = c.ckt->states[0];
        s0[c.At(h).stateBase + kBjtVbe] = RealOf<T>(0.3);
        s0[c.At(h).stateBase + kBjtVbc] = RealOf<T>(-2);
    }
    c.Load();
    const double capbe = 2e-12 * std::pow(1 - 0.3 / 0.75, -0.33);
    const double capbc = 1e-12 * std::pow(1 + 2 / 0.75, -0.33);
    for (const InstanceHandle h : {a, b}) {
        const auto& s0 = c.ckt->states[0];
        EXPECT_NEAR(static_cast<double>(s0[c.At(h).stateBase + kBjtCqbe]), capbe, 1e-12 * capbe);
        EXPECT_NEAR(static_cast<double>(s0[c.At(h).stateBase + kBjtCqbc]), capbc, 1e-12 * capbc);
    }
    EXPECT_EQ(c.Element(L"b", L"b"), 0);
    EXPECT_EQ(c.Rhs(L"b"), 0);
}

} // namespace
} // namespace tarvex
