// Bipolar transistor set-up: model defaults and fatal checks, the substrate
// connection and xcjs/xcjc2 rules, excess phase in a transient, internal nodes,
// matrix elements and state entries, disabled instances, the parasitic
// transistor's set-up, initial conditions and the substrate-current query.
#include "engine/netlist/solver_globals.h"
#include "tests/devices/bipolar/bjt/bjt_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::BjtDeck;
using test_support::NumberTypes;
using test_support::RaisedBy;

// Each test runs once per entry of NumberTypes, so its expectations must hold for all of them. The
// base class depends on the type, which is why tests reach members through this->.
template <class T> class BjtSetupTest : public ::testing::Test {
protected:
    BjtDeck<T> deck;
    static double D(RealOf<T> v) { return static_cast<double>(v); }
};
TYPED_TEST_SUITE(BjtSetupTest, NumberTypes);

// The npn model gives no parameters, so q1 shows pure defaults. The pnp model overrides four, so
// q2 shows which values follow the polarity and which follow is.
TYPED_TEST(BjtSetupTest, DefaultsFollowThePolarity) {
    auto& d = this->deck;
    d.Parse({L"t", L".model qn npn", L".model qp pnp(is=1e-15 ise=2 isc=1e-14 ibe=3e-15)", L"q1 c b e qn",
             L"q2 c b e qp", L".end"});
    d.Setup();
    const auto& n = d.ModelOf(L"q1");
    EXPECT_EQ(n.type, 1);
    EXPECT_DOUBLE_EQ(this->D(n.is), 1e-16);
    EXPECT_DOUBLE_EQ(this->D(n.ibc), 1e-16);
    EXPECT_DOUBLE_EQ(this->D(n.ibe), 1e-16);
    EXPECT_EQ(n.bf, 100);
    EXPECT_DOUBLE_EQ(this->D(n.ne), 1.5);
    EXPECT_EQ(n.nc, 2);
    EXPECT_DOUBLE_EQ(this->D(n.vje), 0.75);
    EXPECT_DOUBLE_EQ(this->D(n.mjc), 0.33);
    EXPECT_EQ(n.xcjc, 1);
    EXPECT_DOUBLE_EQ(this->D(n.eg), 1.11);
    EXPECT_EQ(n.xti, 3);
    EXPECT_DOUBLE_EQ(this->D(n.nk), 0.5);
    EXPECT_DOUBLE_EQ(this->D(n.cn), 2.42);
    EXPECT_DOUBLE_EQ(this->D(n.d), 0.87);
    EXPECT_DOUBLE_EQ(this->D(n.gamma), 1e-11);
    EXPECT_DOUBLE_EQ(this->D(n.vg), 1.206);
    EXPECT_EQ(n.vo, 10);
    EXPECT_EQ(n.nbvcbo, 5);
    EXPECT_EQ(n.nbvbe, 1);
    EXPECT_DOUBLE_EQ(this->D(n.ibvbe), 1e-10);
    EXPECT_EQ(n.xcjs, 1);

    const auto& p = d.ModelOf(L"q2");
    EXPECT_EQ(p.type, -1);
    // cn and d default by polarity: 2.42 and 0.87 for npn, 2.2 and 0.52 for pnp.
    EXPECT_DOUBLE_EQ(this->D(p.cn), 2.2);
    EXPECT_DOUBLE_EQ(this->D(p.d), 0.52);
    EXPECT_NEAR(this->D(p.ise), 2e-15, 1e-30);  // 2 or more: a multiple of is
    EXPECT_NEAR(this->D(p.isc), 1e-14, 1e-30);  // below: itself
    EXPECT_DOUBLE_EQ(this->D(p.ibc), 1e-15);
    EXPECT_DOUBLE_EQ(this->D(p.ibe), 3e-15);
}

// The raised text is compared whole: the model messages end with a newline, the instance message
// does not. bf=0 is refused like br=-1, so zero itself is outside the allowed range.
TYPED_TEST(BjtSetupTest, FatalModelAndInstanceChecks) {
    struct Case {
        const wchar_t* model;
        const wchar_t* card;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L".model QN npn(bf=0)", L"q1 c b e QN", L"BJT QN: BF must be positive definite.\n"},
        {L".model QN npn(br=-1)", L"q1 c b e QN", L"BJT QN: BR must be positive definite.\n"},
        {L".model QN npn", L"q1 c b e QN area=-1", L"q1: Negative BJT area is not allowed."},
        {L".model QN npn(p_bf=0)", L"q1 c b e QN", L"PP QN: P_BF must be positive definite.\n"},
    };
    for (const Case& c : cases) {
        BjtDeck<TypeParam> d;
        d.Parse({L"t", c.model, c.card, L".end"});
        EXPECT_EQ(RaisedBy([&] { d.Setup(); }), c.error);
    }
}

// The three models run from no resistance to all four. An internal node is made only where a
// resistance separates it from its neighbour; otherwise the field repeats the neighbour's number,
// and matrix entries between the two fall on one element.
TYPED_TEST(BjtSetupTest, InternalNodesElementsAndStates) {
    auto& d = this->deck;
    d.Parse({L"t", L".model plain npn", L".model rconly npn(rc=10)", L".model all npn(rc=10 rco=50 rb=100 re=1)",
             L"q1 c b e plain", L"q2 c2 b2 e2 rconly", L"q3 c3 b3 e3 all", L".end"});
    d.Setup();
    EXPECT_EQ(d.stateCount, 3 * kBjtStatesPerInstance);
    const auto* q1 = d.Q(L"q1");
    EXPECT_EQ(q1->colPrimeNode, q1->colNode);
    EXPECT_EQ(q1->quasiNode, q1->colNode);
    EXPECT_EQ(q1->basePrimeNode, q1->baseNode);
    EXPECT_EQ(q1->emitPrimeNode, q1->emitNode);
    EXPECT_EQ(q1->stateBase, 0u);
    // Entries between equal nodes address the same element.
    EXPECT_EQ(q1->colPrimeColPtr, q1->colColPtr);
    EXPECT_EQ(q1->basePrimeBasePtr, q1->baseBasePtr);
    EXPECT_EQ(q1->substConSubstPtr, d.Element(q1->colNode, 0)); // extsub 0: Cq, here C
    EXPECT_EQ(q1->baseColPtr, nullptr);
    EXPECT_EQ(q1->parasitic, nullptr);

    const auto* q2 = d.Q(L"q2");
    EXPECT_EQ(q2->colPrimeNode, d.Node(L"q2#collector"));
    // rc lies between the collector and the quasi node, rco between the quasi node and the inner
    // collector. Without rco the last two merge, so quasiNode is q2#collector and not c2.
    EXPECT_EQ(q2->quasiNode, q2->colPrimeNode);
    EXPECT_EQ(q2->stateBase, static_cast<std::uint32_t>(kBjtStatesPerInstance));

    const auto* q3 = d.Q(L"q3");
    EXPECT_EQ(q3->colPrimeNode, d.Node(L"q3#collector"));
    EXPECT_EQ(q3->quasiNode, d.Node(L"q3#quasi"));
    EXPECT_EQ(q3->basePrimeNode, d.Node(L"q3#base"));
    EXPECT_EQ(q3->emitPrimeNode, d.Node(L"q3#emitter"));
    EXPECT_NE(q3->quasiNode, q3->colPrimeNode);
    EXPECT_EQ(q3->quasiBasePrimePtr, d.Element(q3->quasiNode, q3->basePrimeNode));
    EXPECT_EQ(q3->colQuasiPtr, d.Element(q3->colNode, q3->quasiNode));
    EXPECT_EQ(q3->emitPrimeEmitPtr, d.Element(q3->emitPrimeNode, q3->emitNode));
    // This is extsub 0 as for q1, but here the quasi node is a node of its own. Column 0 is
    // ground, where a three-node card leaves the substrate.
    EXPECT_EQ(q3->substConSubstPtr, d.Element(q3->quasiNode, 0));

    // A second set-up keeps the internal nodes it made.
    const std::int32_t quasi = q3->quasiNode;
    d.Setup();
    EXPECT_EQ(d.Q(L"q3")->quasiNode, quasi);
}

// The models for extsub 0, 1 and 2 give both rc and rco, which keeps the quasi node, inner
// collector and collector terminal apart. Without them the nodes would coincide and the settings
// could not be told apart.
TYPED_TEST(BjtSetupTest, SubstrateConnectionPoint) {
    auto& d = this->deck;
    d.Parse({L"t", L".model v0 npn(rc=10 rco=10)", L".model v1 npn(rc=10 rco=10 extsub=1)",
             L".model v2 npn(rc=10 rco=10 extsub=2)", L".model lat lnpn(rb=10 extsub=2)",
             L".model pp npn(rc=10 rco=10 p_bf=50)", L".model sub npn(subs=-1)", L"q0 c b e s v0",
             L"q1 c b e s v1", L"q2 c b e s v2", L"q3 c b e s lat", L"q4 c b e s pp", L"q5 c b e s sub", L".end"});
    d.Setup();
    const std::int32_t s = d.Node(L"s");
    // The pointer to member selects the row: at(L"q0", &I::quasiNode) is the element in row
    // q0#quasi, column s.
    const auto at = [&](const wchar_t* name, std::int32_t BJTinstance<TypeParam>::*node) {
        const auto* q = d.Q(name);
        return d.Element(q->*node, s);
    };
    using I = BJTinstance<TypeParam>;
    EXPECT_EQ(d.Q(L"q0")->substConSubstPtr, at(L"q0", &I::quasiNode));
    EXPECT_EQ(d.Q(L"q1")->substConSubstPtr, at(L"q1", &I::colPrimeNode));
    EXPECT_EQ(d.Q(L"q2")->substConSubstPtr, at(L"q2", &I::colNode));
    // A lateral device's substrate junction faces the base, whatever extsub says.
    EXPECT_EQ(d.Q(L"q3")->substConSubstPtr, at(L"q3", &I::basePrimeNode));
    // For a lateral device this is the same element as substConSubstPtr; the next expectation
    // covers its transpose.
    EXPECT_EQ(d.Q(L"q3")->basePrimeSubstPtr, at(L"q3", &I::basePrimeNode));
    EXPECT_EQ(d.Q(L"q3")->substBasePrimePtr, d.Element(s, d.Q(L"q3")->basePrimeNode));
    // A parasitic transistor raises extsub 0 to 1.
    EXPECT_EQ(d.ModelOf(L"q4").extsub, 1);
    EXPECT_EQ(d.Q(L"q4")->substConSubstPtr, at(L"q4", &I::colPrimeNode));
    EXPECT_EQ(d.ModelOf(L"q5").lateral, 1); // subs = -1
}

TYPED_TEST(BjtSetupTest, TolvifixRaisesExtsub) {
    auto& d = this->deck;
    d.Parse({L"t", L".model v0 npn", L".model v2 npn(extsub=2)", L"q0 c b e v0", L"q2 c b e v2", L".end"});
    // Set before Setup, which reads it when it settles extsub: 0 becomes 1, while 2 is already
    // larger and stays.
    d.Ckt()->CKTtolviFix = 1;
    d.Setup();
    EXPECT_EQ(d.ModelOf(L"q0").extsub, 1);
    EXPECT_EQ(d.ModelOf(L"q2").extsub, 2);
}

// xcjs is dropped without cjs or with extsub 2. xcjc2 replaces xcjc when it lies in range and is
// ignored above 1. The Given flags record the outcome, and the outer matrix entries follow them.
TYPED_TEST(BjtSetupTest, XcjsAndXcjc2Rules) {
    auto& d = this->deck;
    d.Parse({L"t", L".model nocap npn(xcjs=0.3)", L".model neg npn(xcjs=-0.5 cjs=1p)",
             L".model ext2 npn(xcjs=0.3 cjs=1p extsub=2)", L".model low npn(xcjc2=0.4)",
             L".model high npn(xcjc2=1.2 xcjc=0.7)", L".model below npn(xcjc2=-2)", L"q1 c b e s nocap",
             L"q2 c b e s neg", L"q3 c b e s ext2", L"q4 c b e s low", L"q5 c b e s high", L"q6 c b e s below",
             L".end"});
    d.Setup();
    const auto& nocap = d.ModelOf(L"q1");
    // Without cjs there is no capacitance to divide, so the flag is cleared and the 0.3 returns to
    // the default 1.
    EXPECT_FALSE(nocap.Given(kBjtXcjsGiven));
    EXPECT_EQ(nocap.xcjs, 1);
    EXPECT_EQ(d.Q(L"q1")->colSubstPtr, nullptr);
    const auto& neg = d.ModelOf(L"q2");
    EXPECT_TRUE(neg.Given(kBjtXcjsGiven));
    // Clamped from -0.5 to 0 with the flag still set, so the collector-substrate entries below are
    // made all the same.
    EXPECT_EQ(neg.xcjs, 0);
    EXPECT_EQ(d.Q(L"q2")->colSubstPtr, d.Element(d.Node(L"c"), d.Node(L"s")));
    EXPECT_EQ(d.Q(L"q2")->substColPtr, d.Element(d.Node(L"s"), d.Node(L"c")));
    EXPECT_FALSE(d.ModelOf(L"q3").Given(kBjtXcjsGiven)); // extsub 2 takes the whole capacitance outside

    EXPECT_DOUBLE_EQ(this->D(d.ModelOf(L"q4").xcjc), 0.4);
    EXPECT_TRUE(d.ModelOf(L"q4").Given(kBjtXcjc2Given));
    EXPECT_EQ(d.Q(L"q4")->baseColPtr, d.Element(d.Node(L"b"), d.Node(L"c")));
    EXPECT_DOUBLE_EQ(this->D(d.ModelOf(L"q5").xcjc), 0.7);
    EXPECT_FALSE(d.ModelOf(L"q5").Given(kBjtXcjc2Given));
    EXPECT_EQ(d.Q(L"q5")->baseColPtr, nullptr);
    // A negative value is clamped, not ignored: -2 ends as 0 instead of leaving xcjc at its
    // default 1.
    EXPECT_EQ(d.ModelOf(L"q6").xcjc, 0);
}

TYPED_TEST(BjtSetupTest, NegativeExcessPhaseIsClearedOnlyInATransient) {
    struct Case {
        const wchar_t* analysis;
        double ptf;
        bool notice;
    };
    // ".tra" is a proper prefix of ".tran" and must leave ptf alone, so a match on the first four
    // characters is not enough.
    const Case cases[] = {{L".tran", 0, true}, {L".ac", -30, false}, {L".tra", -30, false}};
    for (const Case& c : cases) {
        BjtDeck<TypeParam> d;
        d.Parse({L"t", L".model QN npn(ptf=-30)", L"q1 c b e QN", L".end"});
        d.Ckt()->analysisName = c.analysis;
        // Takes out what the parse logged, so the search below meets only messages from Setup.
        d.TakeLog();
        d.Setup();
        EXPECT_EQ(this->D(d.ModelOf(L"q1").ptf), c.ptf);
        const std::wstring log = d.TakeLog();
        const std::wstring notice =
            L"BJT model QN: PTF(excess phase)=-30 Negative values aren't allowed in .tran analysis.  Clearing to zero.";
        EXPECT_EQ(log.find(notice) != std::wstring::npos, c.notice) << std::string(log.begin(), log.end());
    }
}

// A lateral device has no vertical substrate transistor: its p_ parameters are
// ignored with a notice and the run goes on, as for a model without them.
TYPED_TEST(BjtSetupTest, LateralDeviceIgnoresParasiticParameters) {
    BjtDeck<TypeParam> d;
    d.Parse({L"t", L".model QN lpnp(p_is=1e-15)", L"q1 c b e QN", L".end"});
    d.TakeLog();
    d.Setup();
    const std::wstring log = d.TakeLog();
    EXPECT_NE(log.find(L"The parasitic PNP device of NPN transistors (The \"p_...\" parameters) are only supported "
                       L"for vertical devices -- ignoring.\n"),
              std::wstring::npos);
    EXPECT_EQ(d.ModelOf(L"q1").parasitic, nullptr);
    // A kept parasitic transistor would raise extsub to 1 and add its own states, so this 0 and
    // the plain state count below show that nothing of it remains.
    EXPECT_EQ(d.ModelOf(L"q1").extsub, 0);
    EXPECT_EQ(d.Q(L"q1")->parasitic, nullptr);
    EXPECT_EQ(d.stateCount, kBjtStatesPerInstance);
}

// Whether the device is lateral is what subs leaves of lpnp and lnpn: subs = -1
// makes an npn lateral, so its p_ parameters go; subs = 1 makes an lpnp vertical,
// so they stay and the instance gets its substrate transistor.
TYPED_TEST(BjtSetupTest, SubsDecidesWhetherParasiticParametersApply) {
    const std::wstring notice = L"The parasitic PNP device of NPN transistors (The \"p_...\" parameters) are only "
                                L"supported for vertical devices -- ignoring.\n";
    struct Case {
        const wchar_t* model;
        bool kept;
    };
    for (const Case& c : {Case{L".model QN npn(subs=-1 p_is=1e-15)", false},
                          Case{L".model QN lpnp(subs=1 p_is=1e-15)", true}}) {
        SCOPED_TRACE(c.model);
        BjtDeck<TypeParam> d;
        d.Parse({L"t", c.model, L"q1 c b e s QN", L".end"});
        d.TakeLog();
        d.Setup();
        const std::wstring log = d.TakeLog();
        // The results move together: kept parameters mean no notice, a parasitic part in model and
        // instance, and lateral 0.
        EXPECT_EQ(log.find(notice) == std::wstring::npos, c.kept);
        EXPECT_EQ(d.ModelOf(L"q1").parasitic != nullptr, c.kept);
        EXPECT_EQ(d.Q(L"q1")->parasitic != nullptr, c.kept);
        EXPECT_EQ(d.ModelOf(L"q1").lateral, c.kept ? 0 : 1);
    }
}

// The trailing 0 on q1's card is its area. With rb=10 it would otherwise get an internal base
// node, but basePrimeNode stays 0 and it takes no matrix elements or states, so q2 starts at state
// 0.
TYPED_TEST(BjtSetupTest, AreaZeroDisablesTheInstance) {
    auto& d = this->deck;
    d.Parse({L"t", L".model QN npn(rb=10 cjs=1p)", L"q1 c b e QN 0", L"q2 c b e QN", L".end"});
    d.Setup();
    const auto* q1 = d.Q(L"q1");
    EXPECT_EQ(q1->m, 0);
    EXPECT_EQ(q1->basePrimeNode, 0);
    EXPECT_EQ(q1->colColPtr, nullptr);
    EXPECT_EQ(d.stateCount, kBjtStatesPerInstance);
    EXPECT_EQ(d.Q(L"q2")->stateBase, 0u);
    EXPECT_EQ(d.Q(L"q2")->m, 1);
    EXPECT_EQ(d.Q(L"q2")->area, 1);
}

// An enabled instance answers true when its model has cjs, iss or a parasitic transistor. Names
// that are not in the circuit, q9 and q, also answer true, so true does not prove that the
// instance exists.
TYPED_TEST(BjtSetupTest, SubstrateCurrentQuery) {
    auto& d = this->deck;
    d.Parse({L"t", L".model none npn", L".model cap npn(cjs=1p)", L".model dio npn(iss=1e-16)",
             L".model pnp npn(p_is=1e-16)", L"q1 c b e none", L"q2 c b e cap", L"q3 c b e dio", L"q4 c b e pnp",
             L"q5 c b e cap 0", L".end"});
    d.Setup();
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"q1", false}, {L"q2", true}, {L"q3", true}, {L"q4", true}, {L"q5", false}, {L"q9", true}, {L"q", true},
    };
    // name[1] labels a failing case by its character code, 49 for q1; for the one-letter name q it
    // is the terminating zero.
    for (auto [name, answer] : cases) EXPECT_EQ(BJThasSubstrateCurrent(d.Ckt(), name), answer) << static_cast<int>(name[1]);
}

// With p_renode=1 and an rb, the parasitic emitter gets a node of its own, q1#internal. With
// p_renode=1 but no rb, as in q2, no such node is made.
TYPED_TEST(BjtSetupTest, ParasiticTransistorNodesAndStates) {
    auto& d = this->deck;
    d.Parse({L"t", L".model renode npn(rc=5 rb=100 p_renode=1 p_isc=5 p_is=1e-16 eg=1.2)",
             L".model nores npn(p_renode=1 p_vaf=10)", L"q1 c b e s renode", L"q2 c2 b2 e2 s nores", L".end"});
    d.Setup();
    EXPECT_EQ(d.stateCount, 2 * (kBjtStatesPerInstance + kBjtParasiticStates));
    const auto* q1 = d.Q(L"q1");
    ASSERT_NE(q1->parasitic, nullptr);
    const auto& p1 = *q1->parasitic;
    EXPECT_EQ(p1.owner, q1);
    // The parasitic transistor hangs on its owner's nodes: its collector is the substrate and its
    // base the owner's inner collector.
    EXPECT_EQ(p1.pnpCollector, q1->substNode);
    EXPECT_EQ(p1.pnpBase, q1->colPrimeNode);
    EXPECT_EQ(p1.pnpBaseTerminal, q1->baseNode);
    EXPECT_EQ(p1.pnpEmitter, d.Node(L"q1#internal"));
    EXPECT_EQ(p1.stateBase, static_cast<std::uint32_t>(kBjtStatesPerInstance));
    EXPECT_EQ(p1.emitBasePtr, d.Element(p1.pnpEmitter, q1->colPrimeNode));
    const auto& pm = *d.ModelOf(L"q1").parasitic;
    // p_isc=5 is 2 or more, so it multiplies p_is: 5 * 1e-16 = 5e-16.
    EXPECT_NEAR(this->D(pm.p_isc), 5e-16, 1e-31);
    EXPECT_DOUBLE_EQ(this->D(pm.isBC), 1e-16);
    EXPECT_DOUBLE_EQ(this->D(pm.isBE), 1e-16);
    EXPECT_EQ(pm.p_bf, 100);
    EXPECT_EQ(pm.p_nc, 2);
    EXPECT_DOUBLE_EQ(this->D(pm.p_eg), 1.2); // follows eg
    EXPECT_EQ(pm.p_xti, 3);
    EXPECT_EQ(pm.rbase, 100);   // rbm not given: rb
    // Without base resistance the emitter is the base terminal.
    EXPECT_EQ(d.Q(L"q2")->parasitic->pnpEmitter, d.Q(L"q2")->baseNode);
}

TYPED_TEST(BjtSetupTest, InitialConditionsFromTheNodeVoltages) {
    using R = RealOf<TypeParam>;
    auto& d = this->deck;
    d.Parse({L"t", L".model QN npn", L"q1 c b e QN icvbe=0.65", L"q2 c b e QN", L".end"});
    d.Setup();
    auto& rhs = d.Ckt()->rhs;
    // Entries are indexed by node number, with 0 for ground, so the vector must be longer than the
    // highest number used below.
    rhs.assign(8, R(0));
    rhs[static_cast<std::size_t>(d.Node(L"c"))] = R(5);
    rhs[static_cast<std::size_t>(d.Node(L"b"))] = R(1.5);
    rhs[static_cast<std::size_t>(d.Node(L"e"))] = R(0.75);
    BJTic(d.Ckt());
    EXPECT_DOUBLE_EQ(this->D(d.Q(L"q1")->icVBE), 0.65);
    EXPECT_DOUBLE_EQ(this->D(d.Q(L"q1")->icVCE), 4.25);
    EXPECT_DOUBLE_EQ(this->D(d.Q(L"q2")->icVBE), 0.75);
    EXPECT_DOUBLE_EQ(this->D(d.Q(L"q2")->icVCE), 4.25);
}

} // namespace
} // namespace tarvex
