// The behavioural source from card to set-up: the parameter setter, the card
// reader's errors, the set-up's form checks and rewrites, the matrix elements
// in the order the load walks them, device-current references, the parallel
// capacitor, the change-limit defaults and the circuit-wide questions.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/cards/card_word_lists.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tarvex;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// Joins the passive test circuit with the behavioural source's reader and the device set-ups.
// Tests read their cards first and then call SetupAll, because branches, matrix elements and
// rewritten expressions exist only from then on.
template <class T> struct AsrcSetupCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;
    using PassiveCircuit<T>::g;

    // Keeps the parsed cards alive for as long as the circuit, since the card reader is handed
    // just a bare pointer to them.
    std::vector<tarvex::test_support::CardList> cards;

    // The reference comes from looking up the handle in the circuit's device table. Tests hold it
    // across later reads and the set-up, so an instance must stay at its address when further
    // devices are added.
    ASRCinstance<T>& Read(const wchar_t* text) {
        cards.push_back(MakeDeck({text}));
        const InstanceHandle h = ReadBSourceCard(ckt, this->Tables(), cards.back().get());
        return static_cast<ASRCinstance<T>&>(*CircuitDevices(ckt).InstanceAt(h));
    }
    // The device set-ups in type order (B first), as the circuit set-up runs them.
    void SetupAll() {
        // The order matters. The B set-up creates the parallel capacitors and asks voltage sources
        // for their branches, so the CAP and VSRC set-ups must come after it to handle what it
        // added. All four advance the same stateCount.
        ASRCsetup(ckt->matrix, ckt, &this->stateCount);
        CAPsetup(ckt->matrix, ckt, &this->stateCount);
        RESsetup(ckt->matrix, ckt, &this->stateCount);
        VSRCsetup(ckt->matrix, ckt, &this->stateCount);
    }
    // Gives the text of the error that stopped the set-up. The circuit is then only partly set up,
    // which is why the error tests build a new one for each case.
    std::wstring SetupError() {
        return RaisedBy([&] { SetupAll(); });
    }
    // Tests compare these addresses with the ones a source stored, so a match proves which matrix
    // position the source will load and not merely how many elements it has. Index 0 is ground.
    R* Element(std::int32_t row, std::int32_t col) { return spGetElement(*ckt->matrix, row, col); }
    // The expression's value with the given variable values.
    R Evaluate(ASRCinstance<T>& b, const std::vector<R>& values) {
        // Values are passed without a length, so the caller must supply one per entry of the
        // expression's vars, in that order. An empty list is fine for an expression that has no
        // variables.
        return EvaluateParseTree<T>(g, b.expression->root, values.data());
    }
};

// Finds the first variable of the given kind. A miss records a failure but does not stop the test,
// so the caller carries on with index 0.
template <class T> std::size_t IndexOfKind(const CompiledExpression<T>& e, std::int32_t kind) {
    for (std::size_t k = 0; k < e.varKinds.size(); ++k)
        if (e.varKinds[k] == kind) return k;
    ADD_FAILURE() << "no variable of kind " << kind;
    return 0;
}

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

template <class T> struct AsrcSetup : ::testing::Test { AsrcSetupCircuit<T> c; };
TYPED_TEST_SUITE(AsrcSetup, test_support::NumberTypes);

} // namespace

TEST(AsrcParams, TableNamesAgreeWithTheCardRewritersWordList) {
    // Pins the table's size, so adding or removing a row fails here until the count is updated
    // along with the rewriter's word list.
    ASSERT_EQ(std::size(ASRCinstanceParams), 25u);
    for (const ParameterRow& row : ASRCinstanceParams) {
        EXPECT_TRUE(IsBSourceParamWord(row.name));
        EXPECT_TRUE(ASRCisInstanceParam(row.name));
    }
    // Near misses must not match: a capital V although the cards use v, a shortened vprxover, and
    // an empty word. Matching is therefore by exact, lower-case, whole name.
    for (const wchar_t* word : {L"V", L"gain", L"vprx", L"", L"ic2"})
        EXPECT_FALSE(ASRCmatchInstanceParam(word)) << std::wstring(word).size();
}

TYPED_TEST(AsrcSetup, SetterKeepsTheLastFormAndEveryGivenBit) {
    using T = TypeParam;
    // Both v and i are given on purpose. The later one decides the kind and the expression, while
    // both given bits stay set; the set-up relies on those bits to reject such a card, so the
    // setter must not clear the earlier one.
    auto& b = this->c.Read(L"b1 a 0 v=1 i=2 nfft=1000 mag deg freq=1 2 3 4 5 6 rpar=5");
    EXPECT_EQ(b.kind, kAsrcCurrent);
    EXPECT_EQ(b.given & (kAsrcGivenV | kAsrcGivenI | kAsrcGivenR | kAsrcGivenP), kAsrcGivenV | kAsrcGivenI);
    EXPECT_TRUE(b.given & kAsrcGivenNfft);
    EXPECT_TRUE(b.given & kAsrcGivenRpar);
    // The requested 1000 is stored as 1024, the power of two above it.
    EXPECT_EQ(b.nfft, 1024);
    EXPECT_EQ(b.magUnit, kAsrcMag);
    EXPECT_EQ(b.phaseUnit, kAsrcDeg);
    EXPECT_EQ(b.freqCount, 6);
    EXPECT_EQ(b.freq, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    ASSERT_NE(b.expression, nullptr);
    EXPECT_EQ(this->c.Evaluate(b, {}), RealOf<T>(2)); // the expression of i

    ParamVariant<T> value = RealOf<T>(1);
    // Ids that the setter does not accept return 5, whatever the value passed; an accepted id
    // returns 0, as the next call shows.
    for (std::uint32_t id : {0u, 6u, 10u, 31u})
        EXPECT_EQ(ASRCparam<T>(this->c.g, id, &value, &b), 5u) << id;
    ParamVariant<T> flag = std::int64_t{1};
    // The card had chosen mag, so this also shows that a later unit flag replaces the earlier one.
    EXPECT_EQ(ASRCparam<T>(this->c.g, kAsrcParamReIm, &flag, &b), 0u);
    EXPECT_EQ(b.magUnit, kAsrcReIm);
}

TYPED_TEST(AsrcSetup, CardErrorsNameTheCard) {
    auto& c = this->c;
    // These errors are raised while the card is read, before any set-up. The first two quote the
    // whole card, the last names just the device.
    EXPECT_EQ(RaisedBy([&] { c.Read(L"b1 a 0 1"); }), L"Unlabeled value in:\n\"b1 a 0 1\"");
    EXPECT_EQ(RaisedBy([&] { c.Read(L"b2 a 0 foo=2 v=1"); }),
              L" Unknown parameter \"foo\"\n in line:\n\"b2 a 0 foo=2 v=1\"");
    EXPECT_EQ(RaisedBy([&] { c.Read(L"b3 a"); }), L"b3: Missing node(s).");
}

TYPED_TEST(AsrcSetup, FormChecksStopTheSetUp) {
    struct Case {
        const wchar_t* card;
        const wchar_t* message;
    };
    // The cases also fix which complaint wins. With p and r together the message is the one for P,
    // and a lone rpar is reported as a missing form, not as a misplaced resistance. The cards read
    // without error, so the checks belong to the set-up.
    for (const Case& k : {
             Case{L"b1 a 0 v=1 i=1", L"b1: Only one of 'V' or 'I' can be defined for a behavioral source"},
             Case{L"b1 a 0 r=1 v=1",
                  L"b1: Neither 'V' nor 'I' can be defined for a behavioral source if R is specified"},
             Case{L"b1 a 0 p=1 r=1",
                  L"b1: Neither 'V', 'I', nor 'R' can be defined for a behavioral source if P is specified"},
             Case{L"b1 a 0 rpar=1", L"b1: One of 'V' or 'I' must be defined for a behavioral source"},
             Case{L"b1 a 0 v=1 rpar=1k", L"b1: Parallel resistance is only allowed for behavioral current "
                                         L"sources, not voltage sources"},
             Case{L"b1 a 0 p=1 rpar=1k", L"b1: Parallel resistance is only allowed for behavioral current "
                                         L"sources, not voltage sources"},
         }) {
        // A new circuit per case, so that a set-up stopped halfway cannot affect the next card.
        AsrcSetupCircuit<TypeParam> c;
        c.Read(k.card);
        EXPECT_EQ(c.SetupError(), k.message) << k.card;
    }
}

// Variables in list order: v(c,d) (two node variables), then i(v1) (a branch),
// then i(r1) (read from the resistor's probe, no element). A voltage-type
// source places its incidence before its first element, then one element in
// its branch row per variable; a current-type source two elements per variable
// and the equations in ctrlEquations.
TYPED_TEST(AsrcSetup, ElementsFollowTheVariableOrder) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    c.Source(L"v1", L"c", L"0", 1);
    c.Resistor(L"r1", L"c", L"0", 1000);
    c.Resistor(L"r2", L"d", L"0", 1000);
    auto& bv = c.Read(L"b1 a 0 v=v(c,d)*i(v1)+i(r1)");
    auto& bi = c.Read(L"b2 a c i=v(c,d)+i(v1)+i(r1)");
    c.SetupAll();
    const std::int32_t a = c.Node(L"a");
    const std::int32_t n = c.Node(L"c");
    const std::int32_t d = c.Node(L"d");
    const auto& v1 = static_cast<VSRCinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(CircuitDevices(c.ckt).FindInstance(L"v1", 2, -1)));
    // The B sources are set up before the voltage sources, yet their elements already use this
    // number. The branch was thus made at their request, and v1's own set-up must keep it instead
    // of making a second one.
    const std::int32_t vb = v1.branch;
    const std::int32_t b = bv.branch;
    ASSERT_NE(vb, 0);
    ASSERT_NE(b, 0);

    // i(v1) now reads the branch; i(r1) the resistor's probe, which is asked to keep its value.
    const CompiledExpression<TypeParam>& e = *bi.expression;
    // The reader cannot know what i(x) refers to until all devices are present, so the final kinds
    // are checked after the set-up: a branch current for v1, a device quantity for r1.
    ASSERT_EQ(e.varKinds, (std::vector<std::int32_t>{VAR_NODE, VAR_NODE, VAR_CURRENT, kTermDeviceQuantity}));
    EXPECT_EQ(AsNode(e.vars[0]), static_cast<std::uint32_t>(n));
    EXPECT_EQ(AsNode(e.vars[1]), static_cast<std::uint32_t>(d));
    EXPECT_EQ(AsInteger(e.vars[2]), vb);
    // Quantity 0 is the index of the resistor's probe, the same number that ASRCmatchProbeName
    // returns for i(r1).
    EXPECT_EQ(AsDeviceQuantity(e.vars[3]).quantity, 0);
    const auto& r1 = static_cast<RESinstance<TypeParam>&>(
        *CircuitDevices(c.ckt).InstanceAt(AsDeviceQuantity(e.vars[3]).instance));
    EXPECT_EQ(r1.name, L"r1");
    EXPECT_TRUE(r1.probes[0].requested);
    EXPECT_EQ(bv.expression->varKinds, e.varKinds);
    // The probe-read current is a constant within an iteration: its derivative is 0.
    ASSERT_EQ(e.derivatives.size(), 4u);
    // Compares with the shared constant nodes by address, so a derivative that merely evaluates to
    // 0 or 1 would not pass.
    EXPECT_EQ(e.derivatives[3], ZERO_NODE<TypeParam>);
    EXPECT_EQ(e.derivatives[2], ONE_NODE<TypeParam>);

    // Four incidence elements, then one each for v(c), v(d) and i(v1), makes seven; i(r1) adds
    // none. The load walks this list by position, so a changed order would put values in the wrong
    // places.
    EXPECT_EQ(bv.elements,
              (std::vector<R*>{c.Element(a, b), c.Element(0, b), c.Element(b, 0), c.Element(b, a),
                               c.Element(b, n), c.Element(b, d), c.Element(b, vb)}));
    EXPECT_TRUE(bv.ctrlEquations.empty());
    // Two rows, a and c, for three variables give six elements. Node c is both an output and a
    // controlling node, hence the diagonal element (n, n).
    EXPECT_EQ(bi.elements, (std::vector<R*>{c.Element(a, n), c.Element(n, n), c.Element(a, d),
                                            c.Element(n, d), c.Element(a, vb), c.Element(n, vb)}));
    EXPECT_EQ(bi.ctrlEquations,
              (std::vector<std::uint32_t>{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(d),
                                          static_cast<std::uint32_t>(vb)}));
    EXPECT_EQ(bi.branch, 0);
    // The two sources were read one after the other and take adjacent states, so one behavioural
    // source uses a single state slot.
    EXPECT_EQ(bv.state + 1, bi.state);
}

// Without node or branch variables a voltage-type source gets its incidence
// after the walk; a current-type source gets no element at all.
TYPED_TEST(AsrcSetup, ConstantSourcesPlaceOnlyTheirIncidence) {
    auto& c = this->c;
    auto& bv = c.Read(L"b1 a c v=time+temp");
    auto& bi = c.Read(L"b2 a 0 i=2*time");
    c.SetupAll();
    const std::int32_t a = c.Node(L"a");
    const std::int32_t n = c.Node(L"c");
    const std::int32_t b = bv.branch;
    // time and temp are variables too, but have no equation of their own and so no column. The
    // four incidence elements are all that remains.
    EXPECT_EQ(bv.elements, (std::vector<RealOf<TypeParam>*>{c.Element(a, b), c.Element(n, b), c.Element(b, n),
                                                            c.Element(b, a)}));
    EXPECT_EQ(bv.branchDiagElement, nullptr);
    EXPECT_TRUE(bi.elements.empty());
    EXPECT_EQ(bi.gPar, 0);
}

// A voltage-type source may read its own branch; another B's branch is made on request.
TYPED_TEST(AsrcSetup, VoltageTypeSourcesAnswerBranchRequests) {
    auto& c = this->c;
    // b1 is set up first and refers to b2, whose branch does not exist yet. The request creates
    // it, and b2's own set-up must then reuse the number, or b1 would read the wrong equation.
    auto& b1 = c.Read(L"b1 a 0 v=2*i(b2)+i(b1)");
    auto& b2 = c.Read(L"b2 d 0 v=1");
    auto& b3 = c.Read(L"b3 e 0 i=i(b1)");
    c.SetupAll();
    ASSERT_NE(b1.branch, 0);
    ASSERT_NE(b2.branch, 0);
    EXPECT_NE(b1.branch, b2.branch);
    const CompiledExpression<TypeParam>& e = *b1.expression;
    EXPECT_EQ(AsInteger(e.vars[0]), b2.branch);
    EXPECT_EQ(AsInteger(e.vars[1]), b1.branch);
    EXPECT_EQ(AsInteger(b3.expression->vars[0]), b1.branch);
    // 0 means that the source has no branch, as for the current-type b3. The last argument is the
    // length of the name.
    EXPECT_EQ(ASRCfindBranch(c.ckt, L"b3", 2), 0u);
    EXPECT_EQ(ASRCfindBranch(c.ckt, L"b2", 2), static_cast<std::uint32_t>(b2.branch));
}

TYPED_TEST(AsrcSetup, ReferencesToUnknownDevicesAndQuantities) {
    {
        // Two different failures: r9 does not exist at all, while r1 exists but offers no current
        // called ix.
        AsrcSetupCircuit<TypeParam> c;
        c.Read(L"b1 a 0 v=i(r9)");
        EXPECT_EQ(c.SetupError(), L"b1 calls unknown device named r9");
    }
    {
        AsrcSetupCircuit<TypeParam> c;
        c.Resistor(L"r1", L"a", L"0", 1000);
        c.Read(L"b1 a 0 v=ix(r1)");
        EXPECT_EQ(c.SetupError(), L"b1: Unknown device current, ix(r1), called");
    }
    // The probe prefix compares with the format's letters lowered, up to the parenthesis.
    EXPECT_EQ(ASRCmatchProbeName<TypeParam>(kResistorType, L"i(r1)", L"b1"), 0);
    // Without a parenthesis there is no complete prefix to compare, so a bare i is refused. ir(r1)
    // fails as well, so a name that merely begins with the right letter is not enough.
    EXPECT_EQ(RaisedBy([] { ASRCmatchProbeName<TypeParam>(kResistorType, L"i", L"b1"); }),
              L"b1: Unknown device current, i, called");
    EXPECT_EQ(RaisedBy([] { ASRCmatchProbeName<TypeParam>(kResistorType, L"ir(r1)", L"b1"); }),
              L"b1: Unknown device current, ir(r1), called");
}

// R form: i = V(a,c) / R with rpar = 1/gmin; P form: P / V above the crossover,
// V P (3 - 2|V|/x) / x^2 below it.
TYPED_TEST(AsrcSetup, ResistanceAndPowerFormsBecomeCurrents) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    c.ckt->CKTgmin = 1e-9;
    c.Node(L"d");
    auto& br = c.Read(L"b1 a n r=2*v(d,a)");
    auto& bp = c.Read(L"b2 a n p=4");
    auto& bx = c.Read(L"b3 a 0 p=4 vprxover=2");
    c.SetupAll();
    // The R form is rewritten into an ordinary current source, whereas the P form keeps its own
    // kind although its expression also yields a current. Later checks can therefore still tell a
    // power source apart.
    EXPECT_EQ(br.kind, kAsrcCurrent);
    EXPECT_EQ(bp.kind, kAsrcPower);
    // With gmin at 1e-9 the R form gets a parallel resistance of 1e9 ohms, and its conductance is
    // gmin again. The P form gets none.
    EXPECT_NEAR(static_cast<double>(br.rpar), 1e9, 1e-3);
    EXPECT_NEAR(static_cast<double>(br.gPar), 1e-9, 1e-24);
    EXPECT_EQ(bp.gPar, 0);

    // b1's variables: v(d), v(a), then n appended (a is there already).
    // R = 2 (5 - 3) = 4 and i = (3 - 1) / 4.
    const CompiledExpression<TypeParam>& e = *br.expression;
    ASSERT_EQ(e.vars.size(), 3u);
    EXPECT_EQ(AsNode(e.vars[1]), static_cast<std::uint32_t>(c.Node(L"a")));
    EXPECT_EQ(AsNode(e.vars[2]), static_cast<std::uint32_t>(c.Node(L"n")));
    EXPECT_NEAR(static_cast<double>(c.Evaluate(br, {R(5), R(3), R(1)})), 0.5, 1e-15);

    struct Point {
        double va, vn, current;
    };
    // b2 has no vprxover, and the points show a crossover of 1 V. At 2 V the current is 4 / 2 = 2;
    // at 0.5 V it is 0.5 * 4 * (3 - 1) = 4; at -0.25 V it is -0.25 * 4 * 2.5 = -2.5. Both branches
    // give 4 at 1 V, so the curve has no step, and 0 V gives 0 without a division by zero.
    for (const Point& p : {Point{3, 1, 2}, Point{1, 3, -2}, Point{0.5, 0, 4 * 0.5 * 2},
                           Point{0, 0.25, -4 * 0.25 * 2.5}, Point{0, 0, 0}, Point{1, 0, 4}})
        EXPECT_NEAR(static_cast<double>(c.Evaluate(bp, {R(p.va), R(p.vn)})), p.current, 1e-14)
            << p.va << " " << p.vn;
    // Crossover 2 V: below it 1 V gives 1 * 4 * (3 - 1) / 4 = 2, as 4 / 2 does at 2 V.
    EXPECT_NEAR(static_cast<double>(c.Evaluate(bx, {R(1)})), 2, 1e-14);
    EXPECT_NEAR(static_cast<double>(c.Evaluate(bx, {R(2)})), 2, 1e-14);
    EXPECT_NEAR(static_cast<double>(c.Evaluate(bx, {R(4)})), 1, 1e-14);
}

TYPED_TEST(AsrcSetup, ParallelConductanceAndCapacitor) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    c.ckt->CKToptFlags |= kCktGminCurrents;
    auto& b1 = c.Read(L"b1 a 0 i=1 rpar=0 cpar=2p");
    auto& b2 = c.Read(L"b2 a 0 i=1 rpar=4k");
    auto& b3 = c.Read(L"b3 a 0 v=1 cpar=2p");
    auto& b4 = c.Read(L"b4 a 0 p=1");
    c.SetupAll();
    // rpar=0 does not become an infinite conductance; with the gmin option set, the source gets
    // the circuit's gmin. The P form below stays at 0 under the same option.
    EXPECT_EQ(b1.gPar, R(c.ckt->CKTgmin));
    EXPECT_EQ(b2.gPar, R(1) / R(4000));
    EXPECT_EQ(b4.gPar, 0);
    const std::int32_t a = c.Node(L"a");
    // The order is the two diagonals first and then the two couplings, so the load can add the
    // conductance to the first pair and subtract it from the second.
    EXPECT_EQ(b2.gParElements,
              (std::array<R*, 4>{c.Element(a, a), c.Element(0, 0), c.Element(a, 0), c.Element(0, a)}));

    // The capacitor made for cpar is a real device named after its source with a c: prefix, four
    // characters in all. It sits on the source's own nodes and is found by name like a device from
    // a card.
    const InstanceHandle cap = CircuitDevices(c.ckt).FindInstance(L"c:b1", 4, kCapacitorDeviceType);
    ASSERT_NE(cap, kNoInstance);
    EXPECT_EQ(b1.cparHandle, cap);
    const auto& capacitor = static_cast<CAPinstance<TypeParam>&>(*CircuitDevices(c.ckt).InstanceAt(cap));
    EXPECT_NEAR(static_cast<double>(capacitor.nominal), 2e-12, 1e-27);
    EXPECT_EQ(capacitor.nodes[0], a);
    EXPECT_EQ(capacitor.nodes[1], 0);
    // On a voltage-type source cpar is dropped without an error, unlike rpar, which stops the
    // set-up.
    EXPECT_EQ(b3.cparHandle, kNoInstance);
    EXPECT_EQ(CircuitDevices(c.ckt).FindInstance(L"c:b3", 4, kCapacitorDeviceType), kNoInstance);
}

TYPED_TEST(AsrcSetup, ChangeLimitDefaultsAndSwitchOff) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    auto& b1 = c.Read(L"b1 a 0 i=1");
    auto& b2 = c.Read(L"b2 a 0 i=1 tripdv=0.1 tripdt=1n");
    auto& b3 = c.Read(L"b3 a 0 i=1 tripdv=0");
    auto& b4 = c.Read(L"b4 a 0 i=1 tripdt=0 tripdv=5");
    c.SetupAll();
    // Defaults when neither limit is on the card: 1 for tripdv and one microsecond for tripdt.
    EXPECT_EQ(b1.tripdv, R(1));
    EXPECT_EQ(b1.tripdt, R(1e-6));
    EXPECT_NEAR(static_cast<double>(b2.tripdv), 0.1, 1e-16);
    EXPECT_NEAR(static_cast<double>(b2.tripdt), 1e-9, 1e-24);
    // A zero in either limit switches off both. b4 asks for tripdv=5, but its tripdt=0 overrides
    // that. Off is stored as infinity, which no finite change can exceed, and not as 0, which
    // would be the tightest limit.
    for (const ASRCinstance<TypeParam>* b : {&b3, &b4}) {
        EXPECT_EQ(b->tripdv, std::numeric_limits<R>::infinity());
        EXPECT_EQ(b->tripdt, std::numeric_limits<R>::infinity());
    }
}

TYPED_TEST(AsrcSetup, TheveninLimitReservesTheBranchDiagonal) {
    auto& c = this->c;
    // Must be set before the set-up, which is where the diagonal element is reserved.
    c.g.floatthevlim = 10;
    auto& grounded = c.Read(L"b1 a 0 v=1");
    auto& floating = c.Read(L"b2 a d v=1");
    c.SetupAll();
    // A source with one end at ground gets no diagonal element even with the limit set; just the
    // one between two nodes does.
    EXPECT_EQ(grounded.branchDiagElement, nullptr);
    EXPECT_EQ(floating.branchDiagElement, c.Element(floating.branch, floating.branch));
}

TYPED_TEST(AsrcSetup, CircuitQuestions) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    c.ckt->temp = 300.15;
    c.Resistor(L"r1", L"a", L"0", 1000);
    auto& b1 = c.Read(L"b1 a 0 v=2*v(a)*time+i(r1)");
    c.Read(L"b2 d 0 i=time");
    c.SetupAll();
    // At rest v(a), time and i(r1) are all 0, so b1 gives 0, and so does b2.
    EXPECT_FALSE(ASRChasOffset(c.ckt));
    // Referenced means read by an expression. b2 is connected to d, but no expression uses v(d);
    // b1 reads v(a).
    EXPECT_TRUE(ASRCnodeUnreferenced(c.ckt, c.Node(L"d")));
    EXPECT_FALSE(ASRCnodeUnreferenced(c.ckt, c.Node(L"a")));
    ASRCmaxTerms(c.ckt);
    // The largest variable count over the sources is kept, so one buffer of that size fits them
    // all. b1 has three: v(a), time and i(r1).
    EXPECT_EQ(c.g.maxExpressionTerms, static_cast<std::int32_t>(b1.expression->vars.size()));
    EXPECT_GE(c.g.maxExpressionTerms, 3);
    EXPECT_EQ(ASRCcurrentSourceAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"d"))), L"b2");
    // Node a has a voltage-type source on it, which does not count, so the answer is an empty
    // name.
    EXPECT_EQ(ASRCcurrentSourceAtNode(c.ckt, static_cast<std::uint32_t>(c.Node(L"a"))), L"");

    // Removing r1 unbinds i(r1), which then reads 0.
    const InstanceHandle r1 = CircuitDevices(c.ckt).FindInstance(L"r1", 2, kResistorType);
    ASRCdetachDevice(c.ckt, r1);
    // The variable keeps its place in the list and is only unbound, so the positions of the others
    // and the compiled expression stay valid.
    const auto& quantity = b1.expression->vars[IndexOfKind(*b1.expression, kTermDeviceQuantity)];
    EXPECT_FALSE(AsDeviceQuantity(quantity).IsBound());
    EXPECT_EQ(DevQuantityValue<TypeParam>(quantity, c.ckt), R(0));
}

// A current-type source on a node that no element gave a matrix row (here the
// last node, with one row in use) dangles; the P form and a source whose own
// conductance gives the node a row do not.
TYPED_TEST(AsrcSetup, DanglingCurrentSources) {
    struct Case {
        const wchar_t* card;
        const wchar_t* message;
    };
    for (const Case& k : {Case{L"b2 d 0 i=1", L"Dangling arbitrary current source: b2\n"},
                          Case{L"b2 d 0 p=1", L"(no error)"}, Case{L"b2 d 0 i=1 rpar=1k", L"(no error)"}}) {
        AsrcSetupCircuit<TypeParam> c;
        c.Resistor(L"r1", L"a", L"0", 1000);
        c.Read(k.card);
        c.SetupAll();
        // Runs after the set-up because the check depends on which nodes have received matrix rows
        // by then.
        EXPECT_EQ(RaisedBy([&] { ASRCcheckDangling(c.ckt); }), k.message) << std::wstring(k.card).size();
    }
}

TYPED_TEST(AsrcSetup, OffsetAtRestSeesOnlyTheTemperature) {
    struct Case {
        const wchar_t* card;
        bool offset;
    };
    // The expression is evaluated with voltages, currents and time at 0 but the real temperature,
    // here 300.15 - 273.15 = 27 degrees. So temp-27 gives 0 while temp alone gives 27, and
    // cos(time)-1 gives 1 - 1 = 0.
    for (const Case& k : {Case{L"b1 a 0 v=v(a)*3", false}, Case{L"b1 a 0 v=v(a)+1", true},
                          Case{L"b1 a 0 i=temp-27", false}, Case{L"b1 a 0 i=temp", true},
                          Case{L"b1 a 0 v=cos(time)-1", false}, Case{L"b1 a 0 v=2*i(v1)", false}}) {
        AsrcSetupCircuit<TypeParam> c;
        c.ckt->temp = 300.15;
        c.Source(L"v1", L"a", L"0", 1);
        c.Read(k.card);
        c.SetupAll();
        EXPECT_EQ(ASRChasOffset(c.ckt), k.offset) << std::wstring(k.card).size();
    }
}

TYPED_TEST(AsrcSetup, VariableValuesOfAnEvaluation) {
    using R = RealOf<TypeParam>;
    auto& c = this->c;
    c.Source(L"v1", L"a", L"0", 1);
    auto& b = c.Read(L"b1 d 0 i=v(a,d)+i(v1)+time+temp");
    c.SetupAll();
    // The solution vector is indexed by equation number, for nodes and branches alike. It is sized
    // by hand because no solve runs here, and it must reach past v1's branch.
    c.ckt->CKTrhsOld.assign(8, R(0));
    const std::int32_t a = c.Node(L"a");
    const std::int32_t d = c.Node(L"d");
    const CompiledExpression<TypeParam>& e = *b.expression;
    ASSERT_EQ(e.varKinds, (std::vector<std::int32_t>{VAR_NODE, VAR_NODE, VAR_CURRENT, VAR_NAME, VAR_NAME}));
    // This holds a branch number only after the set-up has resolved i(v1).
    const auto branch = static_cast<std::size_t>(AsInteger(e.vars[2]));
    c.ckt->CKTrhsOld[static_cast<std::size_t>(a)] = R(3);
    c.ckt->CKTrhsOld[static_cast<std::size_t>(d)] = R(0.5);
    c.ckt->CKTrhsOld[branch] = R(-2);
    c.ckt->CKTtime = 1e-3;
    c.ckt->temp = 310.15;
    std::vector<R> values(e.vars.size());
    ASRCvariableValues(c.ckt, b, values.data());
    EXPECT_EQ(values[0], R(3));
    EXPECT_EQ(values[1], R(0.5));
    EXPECT_EQ(values[2], R(-2));
    EXPECT_EQ(values[3], R(1e-3));
    // Expressions see the temperature in degrees Celsius although the circuit stores kelvin:
    // 310.15 - 273.15 = 37.
    EXPECT_NEAR(static_cast<double>(values[4]), 37, 1e-12);
    c.ckt->CKTpseudoTransientActive = 1;
    ASRCvariableValues(c.ckt, b, values.data());
    // During a pseudo-transient time reads as 0 even though CKTtime is still 1e-3, so
    // time-dependent sources hold their starting value.
    EXPECT_EQ(values[3], R(0));
}

TYPED_TEST(AsrcSetup, DisplayNamesOfHierarchicalInstances) {
    auto& c = this->c;
    auto& plain = c.Read(L"b1 a 0 v=1");
    // The section sign separates the levels of a hierarchical name, and the part after it is what
    // remains for display.
    auto& nested = c.Read(L"x1\u00a7b2 a 0 v=1");
    ASRCdisplayNames(c.ckt);
    EXPECT_EQ(plain.name, L"b1");
    EXPECT_EQ(nested.name, L"b2");
}

// With the optimize option repeated sub-expressions become shared entries,
// except for a small-signal analysis; the value stays the same.
TYPED_TEST(AsrcSetup, OptimizeSharesRepeatedSubexpressionsOutsideSmallSignalRuns) {
    using R = RealOf<TypeParam>;
    for (const wchar_t* analysis : {L".op", L".ac"}) {
        AsrcSetupCircuit<TypeParam> c;
        c.ckt->CKToptimize = 1;
        // Set before the set-up, since the choice whether to share sub-expressions is made there.
        c.ckt->analysisName = analysis;
        auto& b = c.Read(L"b1 a c i=exp(v(a,c)*2)+exp(v(a,c)*2)*3");
        c.SetupAll();
        CompiledExpression<TypeParam>* e = b.expression.get();
        EXPECT_EQ(e->cachedNodes.empty(), std::wstring(analysis) == L".ac") << analysis;
        const std::vector<R> values{R(0.5), R(0.25)};
        // Shared entries hold values for one set of variables, so they must be refreshed before
        // the evaluation reads them. With v(a,c) = 0.25 both terms contain exp(0.5), once and
        // three times, giving 4 exp(0.5).
        RefreshCachedNodes(c.g, e, values.data());
        EXPECT_NEAR(static_cast<double>(c.Evaluate(b, values)), 4 * std::exp(0.5), 1e-13) << analysis;
    }
}

// A form given without an expression (a value the parser could not make one of)
// reaches the set-up without one.
TYPED_TEST(AsrcSetup, SourceWithoutExpressionIsAnInternalError) {
    auto& c = this->c;
    auto& b = c.Read(L"b1 a 0 v=1");
    ParamVariant<TypeParam> none;
    // An empty value is accepted with 0 and replaces the expression read from the card. The V bit
    // stays set, so the form checks pass and the set-up gets as far as finding no expression.
    EXPECT_EQ(ASRCparam<TypeParam>(c.g, kAsrcParamV, &none, &b), 0u);
    EXPECT_EQ(b.expression, nullptr);
    EXPECT_NE(c.SetupError().find(L"Internal Error 87"), std::wstring::npos);
}
