// Diode set-up: model defaults, the reverse-recovery and leakage rules, the
// piecewise shape, instance defaults, internal nodes, state entries, the
// bidirectional split, the negative-area error and the refused zero divisors.
#include "engine/netlist/solver_globals.h"
#include "tests/devices/bipolar/dio/dio_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tarvex {
namespace {

using test_support::DiodeDeck;
using test_support::NumberTypes;
using test_support::RaisedBy;

// Small decks of model and instance cards are parsed, the diode's set-up is run on them, and the
// fields it leaves in models and instances are compared with values worked out by hand. The
// fixture owns one deck, and the typed suite repeats each test for both kinds of arithmetic the
// deck is built with. Parsing has to come first, then any parameter set by hand, then the set-up,
// because the split of a bidirectional part and the node allocation depend on what the model holds
// at that moment. Only the leakage test also runs the temperature update, and the refusal test
// builds a new deck for each case.
template <class T> class DioSetupTest : public ::testing::Test {
protected:
    DiodeDeck<T> deck;
    // Expected values take gmin from the circuit, so they follow the value the run uses instead of
    // repeating a number.
    double Gmin() const { return deck.g.circuitDeck->circuit->CKTgmin; }
};
TYPED_TEST_SUITE(DioSetupTest, NumberTypes);

TYPED_TEST(DioSetupTest, JunctionDefaultsAndRecoveryRules) {
    auto& d = this->deck;
    d.Parse({L"t", L".model plain d", L".model rec d(tt=1n vp=1)", L".model rec0 d(tt=1n vp=1 rs=0)",
             L".model ttonly d(tt=1n vp=-1)", L".model vponly d(vp=2)", L"d1 a 0 plain", L"d2 a 0 rec",
             L"d3 a 0 rec0", L"d4 a 0 ttonly", L"d5 a 0 vponly", L".end"});
    d.Setup();
    const auto& plain = d.ModelOf(L"d1");
    EXPECT_EQ(plain.is, RealOf<TypeParam>(1e-14));
    EXPECT_EQ(plain.ibv, RealOf<TypeParam>(1e-10));
    EXPECT_EQ(plain.n, 1);
    EXPECT_EQ(plain.m, RealOf<TypeParam>(0.5));
    // An absent ikf is stored as infinity, so a current divided by it gives zero and no separate
    // flag is needed.
    EXPECT_EQ(plain.ikf, std::numeric_limits<RealOf<TypeParam>>::infinity());
    EXPECT_EQ(plain.ns, 1);                           // takes n
    EXPECT_EQ(plain.mjsw, RealOf<TypeParam>(0.33));
    EXPECT_EQ(plain.fcs, RealOf<TypeParam>(0.5));     // takes fc
    EXPECT_FALSE(plain.Piecewise());

    const auto& rec = d.ModelOf(L"d2");
    // A recovery model without rs gets a small series resistance that is also marked as given, so
    // the series node exists. An explicit rs=0 is raised to 1e-6 instead (rec0 below).
    EXPECT_EQ(rec.rs, RealOf<TypeParam>(0.001));
    EXPECT_TRUE(rec.Given(kDioRsGiven));
    // With vp=1 the card's 1n is stored as 2n; with vp=-1, which is brought to 0, ttonly keeps its
    // 1n.
    EXPECT_NEAR(static_cast<double>(rec.tt), 2e-9, 1e-24);
    EXPECT_EQ(rec.vp, 1);
    EXPECT_EQ(d.ModelOf(L"d3").rs, RealOf<TypeParam>(1e-6));
    EXPECT_EQ(d.ModelOf(L"d4").vp, 0);
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"d4").tt), 1e-9, 1e-24);
    EXPECT_EQ(d.ModelOf(L"d5").vp, 0); // no transit time, no recovery
    EXPECT_EQ(d.ModelOf(L"d5").rs, 0);

    // Recovery: the series node int1 and the node Vp:d2 with their elements.
    const auto* d2 = d.Diode(L"d2");
    EXPECT_EQ(static_cast<std::uint32_t>(d2->PosPrimeNode()), d.NodeNumber(L"d2#int1"));
    EXPECT_EQ(static_cast<std::uint32_t>(d2->VpNode()), d.NodeNumber(L"Vp:d2"));
    EXPECT_NE(d2->vpVp, nullptr);
    const auto* d1 = d.Diode(L"d1");
    EXPECT_EQ(d1->PosPrimeNode(), d1->PosNode()); // no rs: no internal node
    EXPECT_EQ(d1->vpVp, nullptr);
    // With the internal node merged into the anode, the junction still needs its diagonal element,
    // so the pointer must be set.
    EXPECT_NE(d1->posPrimePosPrime, nullptr);
}

TYPED_TEST(DioSetupTest, LeakageComesOutOfTheBreakdownCurrentOnlyWithBv) {
    auto& d = this->deck;
    d.Parse({L"t", L".model zl d(bv=5 ibv=1m leakage=0.1m)", L".model nl d(ibv=1m leakage=0.1m)",
             L"d1 a 0 zl", L"d2 a 0 nl", L".end"});
    d.SetupAndTemp();
    // The 0.1 mA of leakage is taken out of ibv: 1 mA - 0.1 mA = 0.9 mA. The conductance is 0.1 mA
    // / 5 V = 2e-5 S, so at 5 V both parts add up to the card's 1 mA.
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"d1").ibv), 0.9e-3, 1e-15);
    // At -bv the breakdown current and the leakage conductance carry 1 mA together.
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"d1").ibv + d.Diode(L"d1")->gLeak * 5), 1e-3, 1e-15);
    // Without bv there is no voltage to turn the leakage into a conductance, so ibv stays whole
    // and gLeak is zero.
    EXPECT_NEAR(static_cast<double>(d.ModelOf(L"d2").ibv), 1e-3, 1e-18);
    EXPECT_EQ(d.Diode(L"d2")->gLeak, 0);
}

TYPED_TEST(DioSetupTest, PiecewiseSegmentsAndSharpOrQuadraticKnees) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model pf d(vfwd=0.7 epsilon=0.1 rs=5 tt=1n vp=1)",
             L".model pr d(vfwd=0.6 ron=0.5 roff=1e6 vrev=10 revepsilon=0.2)", L".model ps d(vrev=3 rrev=2)",
             L"d1 a 0 pf", L"d2 a 0 pr", L"d3 a 0 ps", L".end"});
    d.Setup();
    const double gmin = this->Gmin();
    const auto& pf = d.ModelOf(L"d1");
    EXPECT_TRUE(pf.Piecewise());
    // No ron was given, so the on conductance falls back to 1000; the card's rs=5 plays no part in
    // it. The off conductance falls back to gmin in the same way.
    EXPECT_EQ(pf.gOn, R(1000));
    EXPECT_EQ(pf.gOff, R(gmin));
    EXPECT_EQ(pf.gRev, 0);
    // An infinite vrev puts the reverse segment out of reach, which fits its zero conductance.
    EXPECT_EQ(pf.vrev, std::numeric_limits<R>::infinity());
    // Across the 0.1 V knee the slope must climb from gOff to gOn, so the coefficient is (gOn -
    // gOff) / (2 epsilon), about 5000. The parabola gains about 5000 * 0.1^2 = 50 A there, and 50
    // A / 1000 S gives the 0.05 V shift of the on line.
    EXPECT_NEAR(static_cast<double>(pf.fwdQuad), (1000 - gmin) / 0.2, 1e-9);
    EXPECT_NEAR(static_cast<double>(pf.fwdShift), (1000 - gmin) * 0.05 / 1000, 1e-15);
    EXPECT_EQ(pf.revQuad, 0);
    EXPECT_EQ(pf.revShift, 0);
    EXPECT_EQ(pf.rs, 0); // no series resistance, no recovery in the piecewise model
    EXPECT_EQ(pf.tt, 0);
    EXPECT_EQ(pf.vp, 0);
    EXPECT_NEAR(static_cast<double>(pf.fwdOffCurrent), 0.7 * gmin, 1e-25);
    EXPECT_EQ(d.Diode(L"d1")->PosPrimeNode(), d.Diode(L"d1")->PosNode());

    const auto& pr = d.ModelOf(L"d2");
    EXPECT_EQ(pr.gOn, R(2));
    EXPECT_NEAR(static_cast<double>(pr.gOff), 1e-6, 1e-21);
    EXPECT_EQ(pr.gRev, R(2)); // rrev not given: the on conductance
    EXPECT_EQ(pr.fwdQuad, 0);  // sharp forward knee
    // The same knee formulas hold in reverse with revepsilon = 0.2: the coefficient is about 2 /
    // 0.4 = 5 and the shift about 2 * 0.2 / 4 = 0.1 V.
    EXPECT_NEAR(static_cast<double>(pr.revQuad), (2 - 1e-6) / 0.4, 1e-12);
    EXPECT_NEAR(static_cast<double>(pr.revShift), (2 - 1e-6) * 0.2 / 4, 1e-12);
    EXPECT_NEAR(static_cast<double>(pr.revOffCurrent), 10 * 1e-6, 1e-18);

    EXPECT_EQ(d.ModelOf(L"d3").gRev, R(0.5));
    EXPECT_EQ(d.ModelOf(L"d3").gOn, R(1000));
}

// The knee of a current-limited segment: the quadratic piece q*(v-x)^2-style
// join is fixed by f(x) = 0; check the root and the slope it gives.
TYPED_TEST(DioSetupTest, LimitedKneeSolvesTheKneeEquation) {
    using R = RealOf<TypeParam>;
    struct Case {
        double eps, limit, g0, gOn;
    };
    // The first two cases have the same gOn / limit of 1000 and saturate sharply. The third has
    // 0.5, where tanh is almost a straight line and the shift comes out close to half of eps.
    const Case cases[] = {{0.1, 1.0, 1e-12, 1000}, {0.05, 0.01, 1e-6, 10}, {0.2, 2.0, 0, 1}};
    for (const Case& c : cases) {
        const R a = R(c.gOn) / R(c.limit);
        const R x = DIOpiecewiseKneeShift<R>(R(c.eps), R(c.limit), R(c.g0), a);
        ASSERT_GT(x, R(0));
        ASSERT_LT(x, R(c.eps));
        const R u = a * (R(c.eps) - x);
        const R ch = std::cosh(u);
        // The first two terms are the current gained over the knee, eps times the mean of the
        // start slope g0 and the limiter's slope a * limit / cosh^2(u). The last term is the
        // limiter's own current at that point, so f = 0 means the two pieces join without a step.
        const R f = a * R(c.limit) * R(c.eps) / (R(2) * ch * ch) + R(c.eps) * R(c.g0) / R(2) - R(c.limit) * std::tanh(u);
        // The residual is a current, so its bound scales with the limit; an absolute bound would
        // be too loose for the 0.01 case.
        EXPECT_LT(std::fabs(static_cast<double>(f)), 1e-12 * c.limit) << c.eps;
    }
    // Through set-up: the quadratic coefficient meets the limiter's slope at the knee's end.
    auto& d = this->deck;
    d.Parse({L"t", L".model pl d(vfwd=0.7 epsilon=0.1 ilimit=1)", L"d1 a 0 pl", L".end"});
    d.Setup();
    const auto& m = d.ModelOf(L"d1");
    // The scale is gOn / ilimit, here the default 1000 over 1.
    EXPECT_EQ(m.fwdTanhScale, R(1000));
    const R ch = std::cosh(m.fwdTanhScale * (m.epsilon - m.fwdShift));
    EXPECT_NEAR(static_cast<double>(m.fwdQuad),
                static_cast<double>((m.ilimit * m.fwdTanhScale / (ch * ch) - m.gOff) / (R(2) * m.epsilon)), 1e-9);
    EXPECT_GT(m.fwdShift, 0);
}

TYPED_TEST(DioSetupTest, InstancesStatesAndSidewall) {
    auto& d = this->deck;
    d.Parse({L"t", L".model ds d(rsw=1 isw=1e-15)", L"d1 a 0 ds", L"d2 a 0 ds 0", L"d3 a 0 ds perim=1e-6",
             L"d4 a 0 ds n=2", L".end"});
    // Starting from a count other than zero shows that set-up appends to states already reserved
    // by others.
    d.stateCount = 5;
    d.Setup();
    // Each of the four diodes takes 12 entries, the switched-off d2 included: they start at 5, 17,
    // 29 and 41, and the count ends at 53.
    EXPECT_EQ(d.stateCount, 5 + 4 * 12);
    const wchar_t* names[] = {L"d1", L"d2", L"d3", L"d4"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d.Diode(names[k])->state, 5u + 12u * k);

    const auto* d1 = d.Diode(L"d1"); // rsw but no perimeter: node int2, no sidewall elements
    EXPECT_EQ(d1->noSidewall, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(d1->SwNode()), d.NodeNumber(L"d1#int2"));
    EXPECT_EQ(d1->swSw, nullptr);
    EXPECT_EQ(d1->area, 1);
    EXPECT_EQ(d1->m, 1);
    EXPECT_EQ(d1->n, 1);

    const auto* d2 = d.Diode(L"d2"); // area 0: switched off, no nodes
    EXPECT_EQ(d2->m, 0);
    EXPECT_EQ(d2->posPos, nullptr);
    // The lookup's answer for an unknown name is obtained from a name that surely is absent, so
    // the test does not depend on which number that is.
    EXPECT_EQ(d.NodeNumber(L"d2#int2"), d.NodeNumber(L"no such node"));

    const auto* d3 = d.Diode(L"d3");
    EXPECT_EQ(d3->noSidewall, 0);
    EXPECT_NE(d3->swSw, nullptr);
    EXPECT_NE(d3->posSw, nullptr);
    EXPECT_EQ(d.Diode(L"d4")->n, 2);
}

TYPED_TEST(DioSetupTest, NegativeAreaStopsTheRun) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dx d", L"D1 a 0 dx -1", L".end"});
    EXPECT_EQ(RaisedBy([&] { d.Setup(); }), L"D1: Negative diode area is not allowed.");
}

// A zero divisor of the junction voltage is refused naming the instance that
// would divide by it; one that the instance does not use is accepted.
TYPED_TEST(DioSetupTest, ZeroSeriesCountOrEmissionCoefficientIsRefused) {
    struct Case {
        const wchar_t* model;
        const wchar_t* instance;
        const wchar_t* message; // empty: accepted
    };
    // Most coefficients come in pairs: the zero alone passes, and it is refused once a current
    // that uses it is given. For example nr=0 passes by itself but not with isr or ikf.
    const Case cases[] = {
        {L".model dx d", L"D1 a 0 dx n=0", L"D1: Diode series count n=0 is not allowed."},
        {L".model dx d(ron=1)", L"D1 a 0 dx n=0", L"D1: Diode series count n=0 is not allowed."},
        {L".model dx d", L"D1 a 0 dx 0 n=0", L""}, // area 0: switched off
        {L".model dx d(isr=1e-12 nr=0)", L"D1 a 0 dx",
         L"D1: Emission coefficient NR=0 of model dx is not allowed."},
        {L".model dx d(ikf=1m nr=0)", L"D1 a 0 dx",
         L"D1: Emission coefficient NR=0 of model dx is not allowed."},
        {L".model dx d(nr=0)", L"D1 a 0 dx", L""},
        {L".model dx d(bv=5 nbv=0)", L"D1 a 0 dx",
         L"D1: Emission coefficient NBV=0 of model dx is not allowed."},
        {L".model dx d(nbv=0)", L"D1 a 0 dx", L""},
        {L".model dx d(ibvl=1u nbvl=0)", L"D1 a 0 dx",
         L"D1: Emission coefficient NBVL=0 of model dx is not allowed."},
        {L".model dx d(nbvl=0)", L"D1 a 0 dx", L""},
        {L".model dx d(isw=1e-15 n=0)", L"D1 a 0 dx perim=1u",
         L"D1: Emission coefficient NS=0 of model dx is not allowed."},
        {L".model dx d(isw=1e-15 ns=0)", L"D1 a 0 dx perim=1u", L""}, // ns takes n
        {L".model dx d(n=0)", L"D1 a 0 dx", L""},                     // limited at the temperature update
    };
    for (const Case& c : cases) {
        // A new deck per case keeps whatever a refused set-up left behind away from the next one.
        DiodeDeck<TypeParam> d;
        d.Parse({L"t", c.model, c.instance, L".end"});
        const std::wstring expected = *c.message ? c.message : L"(no error)";
        EXPECT_EQ(RaisedBy([&] { d.Setup(); }), expected) << c.model << L" / " << c.instance;
    }
}

TYPED_TEST(DioSetupTest, BidirectionalZenerSplitsIntoAntiSeriesPair) {
    auto& d = this->deck;
    d.Parse({L"t", L".model dz d(bv=5)", L"d1 a b dz", L"d2 c 0 dz", L".end"});
    ParamVariant<TypeParam> kind(std::wstring(L"BidirectionalZener"));
    // The kind is set on the parsed model before set-up runs, since set-up does the splitting.
    // Both instances share this model, so one call affects d1 and d2.
    ASSERT_EQ(DIOmParam<TypeParam>(d.g, 140, &kind, &d.ModelOf(L"d1")), 0u);
    d.Setup();
    EXPECT_EQ(d.Store().InstanceCount(kDioType, 1), 4u); // each split once
    const std::uint32_t mid = d.NodeNumber(L"midpoint:d1");
    ASSERT_NE(mid, 0u);
    const auto* d1 = d.Diode(L"d1");
    const auto* aux = d.Diode(L"daux:d1");
    ASSERT_TRUE(d1 && aux);
    // The two negative terminals meet at the midpoint. d1 keeps its anode at a, and the added
    // diode has its anode at b, where d1's cathode was, so for either polarity one junction is
    // forward and the other reverse biased.
    EXPECT_EQ(static_cast<std::uint32_t>(d1->PosNode()), d.NodeNumber(L"a"));
    EXPECT_EQ(static_cast<std::uint32_t>(d1->NegNode()), mid);
    EXPECT_EQ(static_cast<std::uint32_t>(aux->PosNode()), d.NodeNumber(L"b"));
    EXPECT_EQ(static_cast<std::uint32_t>(aux->NegNode()), mid);
    // The cathode of d2 was ground, so its partner's anode is node 0.
    EXPECT_EQ(static_cast<std::uint32_t>(d.Diode(L"daux:d2")->PosNode()), 0u);
    EXPECT_TRUE(IsInSaveList(d.g, L"daux:d1", 7));
    EXPECT_NE(aux->state, d1->state);
}

} // namespace
} // namespace tarvex
