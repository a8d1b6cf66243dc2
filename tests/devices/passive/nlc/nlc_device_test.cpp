// The charge-expression capacitor: its parameter setter (the ignored capacitor
// parameters and their notices), the set-up's checks on the charge expression,
// the loads that need no charge evaluation, the small-signal load and probe
// values, the initial conditions and the questions of the circuit checks; a card's
// compiled charge loaded in each mode that evaluates it.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace tarvex;
using tarvex::test_support::CardList;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::PassiveCircuit;
using tarvex::test_support::RaisedBy;

namespace {

// Adds charge-expression capacitors to the passive test circuit. They come either from Nlc, with
// elements and states placed by hand for checks that need no compiled charge, or from Read, which
// compiles a card and then needs the real set-up to build its derivatives.
template <class T> struct NlcCircuit : PassiveCircuit<T> {
    using R = RealOf<T>;
    using PassiveCircuit<T>::ckt;

    NLCinstance<T>& Nlc(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        return static_cast<NLCinstance<T>&>(*this->Element(kNLCDeviceType, L"!NLC", name, a, b));
    }

    // A charge expression with the given variables (no trees: nothing can evaluate it yet).
    static ExprOwner<T> Expression(std::initializer_list<std::pair<std::int32_t, ParamVariant<T>>> vars) {
        // The result has variables but no trees, enough for checks that look only at names, nodes
        // and device references.
        ExprOwner<T> e(new CompiledExpression<T>);
        for (const auto& [kind, value] : vars) {
            // Kinds and values are parallel lists: entry i of one describes entry i of the other,
            // so both must grow together.
            e->varKinds.push_back(kind);
            ParamVariant<T> copy;
            // Elements of an initializer list are const and cannot be moved from, so each value is
            // copied according to its kind. Nodes, text and device quantities are handled; a value
            // of another kind would arrive empty.
            if (HasNode(value)) copy = AsNode(value);
            if (HasText(value)) copy = AsText(value);
            if (HasDeviceQuantity(value)) copy = AsDeviceQuantity(value);
            e->vars.push_back(std::move(copy));
        }
        return e;
    }

    // What set-up does for an instance up to the expression: elements and three states.
    void Place(NLCinstance<T>& c) {
        // Takes the four elements of a two-terminal stamp, named by row and then column sign:
        // negPos is row b, column a.
        MatrixFrame<T>& m = *ckt->matrix;
        const std::int32_t a = c.nodes[0];
        const std::int32_t b = c.nodes[1];
        c.posPos = spGetElement(m, a, a);
        c.negPos = spGetElement(m, b, a);
        c.posNeg = spGetElement(m, a, b);
        c.negNeg = spGetElement(m, b, b);
        c.stateIndex = static_cast<std::uint32_t>(this->stateCount);
        // Three states for each capacitor: voltage, charge and current. The index above is taken
        // before this step, so it points at the first of them.
        this->stateCount += 3;
    }

    // The tests place their capacitors, or run the real set-up on them, before calling this.
    void Ready() { PassiveCircuit<T>::Setup(); }
    // c1 from a to b, placed, with the circuit ready.
    NLCinstance<T>& ReadyBetweenAAndB() {
        NLCinstance<T>& here = Nlc(L"c1", L"a", L"b");
        Place(here);
        Ready();
        return here;
    }

    // Reads a C card with a charge expression (compiled by the card reader).
    NLCinstance<T>& Read(const wchar_t* text) {
        // The list takes ownership before the card is read, because the card must still be there
        // while its instance is in use.
        cards.push_back(MakeDeck({text}));
        const InstanceHandle h = ReadCapacitorCard(ckt, this->Tables(), cards.back().get());
        return static_cast<NLCinstance<T>&>(*CircuitDevices(ckt).InstanceAt(h));
    }
    std::vector<CardList> cards; // the cards outlive their instances

    // The base load runs first and the capacitors stamp after it. Tests that load several times
    // expect the stamps of one pass alone and not a running sum.
    void LoadNlc() {
        PassiveCircuit<T>::Load();
        this->LoadSlot(kNLCDeviceType, &NLCload<T>);
    }

    // An element that is not in the matrix reads as zero and is not created by the look-up.
    R Imag(std::int32_t row, std::int32_t col) {
        MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
        return e ? e->Imag : R(0);
    }
};

// Each test object is itself the circuit, so the tests reach its members through this->, as a
// dependent base class requires.
template <class T> class NlcDevice : public ::testing::Test, public NlcCircuit<T> {};
TYPED_TEST_SUITE(NlcDevice, test_support::NumberTypes);

using B64 = solver_traits::Binary64T;
using NlcCircuit64 = NlcCircuit<B64>;

// Finds the table row by exact, case-sensitive name; null when there is none.
const ParameterRow* Row(const wchar_t* name) {
    for (const ParameterRow& row : NLCinstanceParams)
        if (std::wcscmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Goes from name to id through the table, so the row and the setter are tested together. An
// unknown name fails the expectation and returns 99, which matches neither of the codes 0 and 5
// that the tests expect.
std::uint32_t Set(NlcCircuit64& c, NLCinstance<B64>& here, const wchar_t* name, ParamVariant<B64> value) {
    const ParameterRow* row = Row(name);
    EXPECT_NE(row, nullptr) << std::wstring(name).size();
    return row ? NLCparam<B64>(c.g, row->id, &value, &here) : 99;
}

} // namespace

TEST(NlcParams, CapacitorOnlyParametersAreIgnoredWithTheirNotice) {
    NlcCircuit64 c;
    NLCinstance<B64>& here = c.Nlc(L"c1", L"a", L"0");
    struct Case {
        const wchar_t* name;
        const wchar_t* word;
    };
    // The notice does not always repeat the parameter name: w is reported as width, l as length,
    // and the names of series and parallel parts get a capital.
    const Case cases[] = {
        {L"capacitance", L"capacitance"},
        {L"w", L"width"},
        {L"l", L"length"},
        {L"rser", L"Rser"},
        {L"lser", L"Lser"},
        {L"rpar", L"Rpar"},
        {L"cpar", L"Cpar"},
        {L"rlshunt", L"Rlshunt"},
        {L"temp", L"temp"},
        {L"tc", L"tc"},
    };
    for (const Case& k : cases) {
        // Empties the log, so the comparison below sees this parameter's notice only.
        c.TakeLog();
        ParamVariant<B64> value = 2.0;
        // tc takes a list of reals where the others take a single number, so it needs a value of
        // another kind.
        if (std::wstring_view(k.name) == L"tc") value = std::vector<double>{1e-3, 1e-6};
        EXPECT_EQ(Set(c, here, k.name, std::move(value)), 0u);
        EXPECT_EQ(c.TakeLog(), L"Ignoring " + std::wstring(k.word) + L" for arbitrary capacitance device.\n");
    }
    // Ignored means that nothing is stored: multiplier, flags and initial voltage keep their
    // defaults.
    EXPECT_EQ(here.m, 1);
    EXPECT_EQ(here.flags, 0u);
    EXPECT_EQ(here.ic, 0);
}

TEST(NlcParams, AcceptedParametersAndUnknownIds) {
    NlcCircuit64 c;
    NLCinstance<B64>& here = c.Nlc(L"c1", L"a", L"0");
    // These ratings and part descriptions are accepted without a notice and without setting a
    // flag, unlike the ignored parameters above.
    for (const wchar_t* name : {L"v", L"irms", L"mtbf", L"pppkg"})
        EXPECT_EQ(Set(c, here, name, 3.0), 0u);
    for (const wchar_t* name : {L"mfg", L"pn", L"type"})
        EXPECT_EQ(Set(c, here, name, std::wstring(L"abc")), 0u);
    EXPECT_EQ(Set(c, here, L"noiseless", std::int64_t{1}), 0u);
    EXPECT_EQ(c.TakeLog(), L"");
    EXPECT_EQ(here.flags, 0u);

    // The ids are not row numbers: 22 is refused although the table has 23 rows.
    for (const std::uint32_t id : {0u, 22u, 23u, 101u}) {
        ParamVariant<B64> value = 1.0;
        EXPECT_EQ(NLCparam<B64>(c.g, id, &value, &here), 5u) << id;
    }
    EXPECT_EQ(sizeof(NLCinstanceParams) / sizeof(NLCinstanceParams[0]), 23u);
    EXPECT_EQ(Row(L"q")->valueType, kParamExpression);
    EXPECT_EQ(Row(L"tc")->valueType, kParamRealList);
    EXPECT_EQ(Row(L"noiseless")->valueType, kParamFlag);
}

TEST(NlcParams, MultiplierSynonymsAndInitialVoltage) {
    NlcCircuit64 c;
    NLCinstance<B64>& here = c.Nlc(L"c1", L"a", L"0");
    // The expected value grows from 2 to 4, so each synonym must overwrite the multiplier that the
    // previous one left.
    double expected = 2;
    for (const wchar_t* name : {L"m", L"mfact", L"mfactor"}) {
        EXPECT_EQ(Set(c, here, name, expected), 0u);
        EXPECT_EQ(here.m, expected) << expected;
        EXPECT_TRUE(here.MGiven());
        expected += 1;
    }
    // The flag, and not the value, tells a given initial voltage from the default of zero.
    EXPECT_FALSE(here.IcGiven());
    EXPECT_EQ(Set(c, here, L"ic", 1.5), 0u);
    EXPECT_TRUE(here.IcGiven());
    EXPECT_EQ(here.ic, 1.5);
}

TEST(NlcParams, ChargeTakesOverTheExpressionAndAnEmptyValueClearsIt) {
    NlcCircuit64 c;
    NLCinstance<B64>& here = c.Nlc(L"c1", L"a", L"0");
    ParamVariant<B64> value = NlcCircuit64::Expression({{VAR_NAME, std::wstring(L"x")}});
    // The raw address is kept to show that the setter moves the expression: the instance ends up
    // with the same object and the variant with none.
    CompiledExpression<B64>* raw = AsExpression(value).get();
    EXPECT_EQ(NLCparam<B64>(c.g, kNlcParamQ, &value, &here), 0u);
    EXPECT_EQ(here.charge.get(), raw);
    EXPECT_EQ(AsExpression(value), nullptr);

    // An empty variant is a valid value for q and drops the expression. The raw pointer must not
    // be followed after this.
    ParamVariant<B64> none;
    EXPECT_EQ(NLCparam<B64>(c.g, kNlcParamQ, &none, &here), 0u);
    EXPECT_EQ(here.charge, nullptr);
}

TYPED_TEST(NlcDevice, SetupNeedsAChargeExpression) {
    NLCinstance<TypeParam>& here = this->Nlc(L"cq", L"a", L"b");
    EXPECT_EQ(RaisedBy([&] { NLCsetup(this->ckt->matrix, this->ckt, &this->stateCount); }),
              L"cq: Trouble parsing charge expression");
    // The refusal comes before any state is claimed, so the count is untouched and set-up can be
    // run again below.
    EXPECT_EQ(this->stateCount, 0);

    // With an expression, set-up builds its derivative trees.
    here.charge = NlcCircuit<TypeParam>::Expression({{VAR_NAME, std::wstring(L"x")}});
    EXPECT_EQ(RaisedBy([&] { NLCsetup(this->ckt->matrix, this->ckt, &this->stateCount); }), L"(no error)");
    // One variable, one derivative tree.
    EXPECT_EQ(here.charge->derivatives.size(), 1u);
    // Without a given multiplier, set-up leaves the flag clear and the value at 1.
    EXPECT_FALSE(here.MGiven());
    EXPECT_EQ(here.m, 1);
}

TYPED_TEST(NlcDevice, DcLoadsRecordTheVoltageAndStampNothing) {
    using R = RealOf<TypeParam>;
    // The capacitor has no charge expression at all, so these modes must get by without evaluating
    // one.
    NLCinstance<TypeParam>& here = this->ReadyBetweenAAndB();
    const std::int32_t a = this->Node(L"a");
    const std::int32_t b = this->Node(L"b");
    const std::size_t s = here.stateIndex;
    this->SetVoltage(L"a", 3);
    this->SetVoltage(L"b", 0.5);
    // An initial voltage without the UIC mode must not show up: no case expects 7.
    here.ic = 7;

    struct Case {
        std::uint32_t mode;
        double x;
    };
    // The junction-start modes record 0 whatever the solution says; the floating ones record 3 -
    // 0.5 = 2.5.
    for (const Case k : {Case{MODEDCOP | MODEINITFLOAT, 2.5}, Case{MODEDCOP | MODEINITJCT, 0},
                         Case{MODETRANOP | MODEINITJCT, 0}, Case{MODEDCTRANCURVE | MODEINITFLOAT, 2.5}}) {
        this->ckt->mode = k.mode;
        this->LoadNlc();
        // The voltage is the first of the three states, so the base index is enough.
        EXPECT_EQ(this->ckt->states[0][s], R(k.x)) << k.mode;
        for (const auto& [row, col] : {std::pair{a, a}, std::pair{a, b}, std::pair{b, a}, std::pair{b, b}})
            EXPECT_EQ(this->At(row, col), 0) << k.mode;
        EXPECT_EQ(this->ckt->rhs[static_cast<std::size_t>(a)], 0);
        EXPECT_EQ(here.companionConductance, 0);
        EXPECT_EQ(here.companionCurrent, 0);
    }
}

// q = 1n x + 0.5n x^2 (C = 1n + 1n x) under a trapezoidal first-order step of
// 1 ns (ag0 = 1e9, ag1 = -1e9) from a charge of 2 nC at 1.5 V: each mode's
// voltage gives the charge, the current i = ag0 q + ag1 q1, the companion
// conductance geq = ag0 C and current ceq = i - geq x, stamped times m = 2. The
// small-signal load takes the capacitance alone, so its companion is not checked.
TYPED_TEST(NlcDevice, TransientAndUicLoadsEvaluateTheChargeAndItsCompanion) {
    using R = RealOf<TypeParam>;
    NLCinstance<TypeParam>& here = this->Read(L"c1 a b m=2 q=1n*x+0.5n*x*x");
    // The real set-up is needed here and not Place, because the capacitance comes from the
    // derivative trees it builds.
    NLCsetup(this->ckt->matrix, this->ckt, &this->stateCount);
    this->Ready();
    ASSERT_EQ(here.m, 2);
    const std::int32_t a = this->Node(L"a");
    const std::int32_t b = this->Node(L"b");
    const std::size_t s = here.stateIndex;
    this->SetVoltage(L"a", 3);
    this->SetVoltage(L"b", 0.5);
    here.ic = 1;
    this->ckt->method = 1;
    this->ckt->order = 1;
    this->ckt->CKTag[0] = 1e9;
    this->ckt->CKTag[1] = -1e9;

    struct Case {
        std::uint32_t mode;
        double x, charge, capacitance;
        bool companion;
        double current, geq, ceq;
    };
    // First case: q = 1n * 2.5 + 0.5n * 6.25 = 5.625n and C = 1n + 2.5n = 3.5n. The current is 1e9
    // * (5.625n - 2n) = 3.625, geq is 3.5, and ceq = 3.625 - 3.5 * 2.5 = -5.125.
    const Case cases[] = {
        // The solution's 2.5 V; the step's current from 2 nC to 5.625 nC.
        {MODETRAN | MODEINITFLOAT, 2.5, 5.625e-9, 3.5e-9, true, 3.625, 3.5, -5.125},
        // The last step's 1.5 V; its charge stands for the earlier one, so no current.
        {MODETRAN | MODEINITTRAN, 1.5, 2.625e-9, 2.5e-9, true, 0, 2.5, -3.75},
        // The initial condition's 1 V; no integration in the operating point.
        {MODETRANOP | MODEUIC | MODEINITJCT, 1, 1.5e-9, 2e-9, true, 0, 0, 0},
        // The operating point's 2 V kept in the state.
        {MODEAC | MODEINITSMSIG, 2, 4e-9, 3e-9, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        std::vector<R>& s0 = this->ckt->states[0];
        std::vector<R>& s1 = this->ckt->states[1];
        // Clears what the previous case left, so a state that the load fails to write shows up as
        // zero.
        std::fill(s0.begin(), s0.end(), R(0));
        // Only the small-signal case reads this 2 V; the other modes replace it with a voltage of
        // their own.
        s0[s + kNlcStateVoltage] = 2;
        s1[s + kNlcStateVoltage] = R(1.5);
        // The earlier charge is written again for each case, because the first transient step
        // overwrites it.
        s1[s + kNlcStateCharge] = R(2e-9);
        s1[s + kNlcStateCurrent] = 0;
        this->ckt->mode = k.mode;
        ASSERT_EQ(RaisedBy([&] { this->LoadNlc(); }), L"(no error)");
        // The scale fits the tolerance to the size of the quantity: 1e-9 for charges and
        // capacitances, 10 for source currents.
        const auto near = [](R got, double want, double scale) {
            EXPECT_NEAR(static_cast<double>(got), want, 1e-12 * scale);
        };
        near(s0[s + kNlcStateVoltage], k.x, 1);
        near(s0[s + kNlcStateCharge], k.charge, 1e-9);
        near(here.capacitance, k.capacitance, 1e-9);
        if (!k.companion) continue;
        near(here.companionConductance, k.geq, 1);
        near(here.companionCurrent, k.ceq, 10);
        // The first transient step copies its charge into the earlier state, so ag0 q + ag1 q1
        // cancels and the current is zero.
        if (k.mode & MODEINITTRAN) near(s1[s + kNlcStateCharge], k.charge, 1e-9);
        near(s0[s + kNlcStateCurrent], k.current, 1);
        near(this->At(a, a), 2 * k.geq, 1);
        near(this->At(b, b), 2 * k.geq, 1);
        near(this->At(a, b), -2 * k.geq, 1);
        near(this->At(b, a), -2 * k.geq, 1);
        // The companion current leaves a and enters b, hence the opposite signs. In the first case
        // row a gets -2 * -5.125 = 10.25.
        near(this->ckt->rhs[static_cast<std::size_t>(a)], -2 * k.ceq, 10);
        near(this->ckt->rhs[static_cast<std::size_t>(b)], 2 * k.ceq, 10);
    }
}

TYPED_TEST(NlcDevice, UnknownNameInTheChargeIsReported) {
    NLCinstance<TypeParam>& here = this->Nlc(L"c1", L"a", L"0");
    // A variable left as a bare name that the capacitor does not know. It is reported when the
    // load needs its value, with the instance and the name.
    here.charge = NlcCircuit<TypeParam>::Expression({{VAR_NAME, std::wstring(L"freq")}});
    this->Place(here);
    this->Ready();
    // A transient mode is needed, since the DC loads above do not evaluate the charge and would
    // not reach the name.
    this->ckt->mode = MODETRAN | MODEINITFLOAT;
    EXPECT_EQ(RaisedBy([&] { this->LoadNlc(); }), L"c1: Unknown quantity in non-linear capacitor: freq");
}

TYPED_TEST(NlcDevice, SmallSignalLoadAndProbeValues) {
    using R = RealOf<TypeParam>;
    NLCinstance<TypeParam>& here = this->ReadyBetweenAAndB();
    const std::int32_t a = this->Node(L"a");
    const std::int32_t b = this->Node(L"b");
    here.m = 2;
    // Set by hand in place of a small-signal pass of the capacitor's own load, which would work it
    // out from the charge.
    here.capacitance = R(1e-9);
    this->ckt->CKTomega = 1e6;
    // Calls the base load by its qualified name, so the capacitor's own load does not run and the
    // capacitance set above stays.
    this->PassiveCircuit<TypeParam>::Load();
    NLCacLoad<TypeParam>(nullptr, &here, this->ckt);
    // Y = j w m C = j 2e-3 S.
    EXPECT_NEAR(static_cast<double>(this->Imag(a, a)), 2e-3, 1e-15);
    EXPECT_NEAR(static_cast<double>(this->Imag(b, b)), 2e-3, 1e-15);
    EXPECT_NEAR(static_cast<double>(this->Imag(a, b)), -2e-3, 1e-15);
    EXPECT_NEAR(static_cast<double>(this->Imag(b, a)), -2e-3, 1e-15);
    // A pure capacitance adds nothing to the real part.
    EXPECT_EQ(this->At(a, a), 0);

    // V = (1 + 2j) - (0.5 - 1j) = 0.5 + 3j; I = j 2e-3 V = -6e-3 + 1e-3 j.
    this->SetVoltage(L"a", 1);
    this->SetVoltage(L"b", 0.5);
    this->ckt->CKTirhsOld[static_cast<std::size_t>(a)] = 2;
    this->ckt->CKTirhsOld[static_cast<std::size_t>(b)] = -1;
    // The probe needs both halves of the solution: the real one from SetVoltage and the imaginary
    // one from CKTirhsOld.
    const std::complex<R> i = NLCcurrentAC<TypeParam>(this->ckt, &here);
    EXPECT_NEAR(static_cast<double>(i.real()), -6e-3, 1e-15);
    EXPECT_NEAR(static_cast<double>(i.imag()), 1e-3, 1e-15);

    // Terminal current m (geq V + ceq) = 2 (0.1 * 0.5 - 0.02) = 0.06.
    here.companionConductance = R(0.1);
    here.companionCurrent = R(-0.02);
    EXPECT_NEAR(static_cast<double>(NLCcurrent<TypeParam>(this->ckt, &here)), 0.06, 1e-15);
    // The voltage is the real difference 1 - 0.5; the imaginary parts set above play no part in
    // it.
    EXPECT_EQ(NLCvoltage<TypeParam>(this->ckt, &here), R(0.5));
}

TYPED_TEST(NlcDevice, InitialConditionsComeFromTheSolutionUnlessGiven) {
    NLCinstance<TypeParam>& free = this->Nlc(L"c1", L"a", L"b");
    NLCinstance<TypeParam>& given = this->Nlc(L"c2", L"a", L"0");
    this->Place(free);
    this->Place(given);
    this->Ready();
    given.ic = 4;
    given.flags |= kNlcIcGiven;
    // The initial conditions are read from the right-hand side vector, which here holds the
    // solution: the free capacitor gets 3 - 1 = 2.
    this->ckt->rhs[static_cast<std::size_t>(this->Node(L"a"))] = 3;
    this->ckt->rhs[static_cast<std::size_t>(this->Node(L"b"))] = 1;
    NLCgetIc(this->ckt);
    EXPECT_EQ(free.ic, 2);
    // The flag protects the given value; without it this capacitor would get 3 - 0 = 3.
    EXPECT_EQ(given.ic, 4);
}

TEST(NlcCircuitChecks, InstancesReferencesAndTheOperatingPoint) {
    NlcCircuit64 c;
    NLCinstance<B64>& c1 = c.Nlc(L"c1", L"a", L"b");
    NLCinstance<B64>& c2 = c.Nlc(L"c2", L"b", L"0");
    const std::int32_t ctl = c.Node(L"ctl");
    // No device has this handle. It is only compared, so any number will do.
    const InstanceHandle other = 12345;
    // The order of the variables matters below, where index 2 is the device quantity.
    c1.charge = NlcCircuit64::Expression({{VAR_NAME, std::wstring(L"x")},
                                          {kTermNodeVoltage, static_cast<std::uint32_t>(ctl)},
                                          {kTermDeviceQuantity, DeviceQuantityRef{0, other}}});

    // The question is put in the negative: false means that the instance is one of these
    // capacitors. A null pointer and a resistor both answer true.
    EXPECT_FALSE(NLCisNotInstance<B64>(c.ckt, &c1));
    EXPECT_FALSE(NLCisNotInstance<B64>(c.ckt, &c2));
    EXPECT_TRUE(NLCisNotInstance<B64>(c.ckt, nullptr));
    RESinstance<B64>& r = c.Resistor(L"r1", L"a", L"0", 1e3);
    EXPECT_TRUE(NLCisNotInstance<B64>(c.ckt, &r));

    EXPECT_FALSE(NLCnodeUnreferenced<B64>(c.ckt, ctl));
    // Node a is a terminal of c1 but not a variable of its charge, so it counts as unreferenced;
    // only the expression's variables are asked about. The invalid node -1 is answered the same
    // way.
    EXPECT_TRUE(NLCnodeUnreferenced<B64>(c.ckt, c.Node(L"a")));
    EXPECT_TRUE(NLCnodeUnreferenced<B64>(c.ckt, -1));

    // A handle that matches nothing must leave the binding alone; only the exact handle unbinds
    // it.
    NLCdropInstanceRefs<B64>(c.ckt, other + 1);
    EXPECT_TRUE(AsDeviceQuantity(c1.charge->vars[2]).IsBound());
    NLCdropInstanceRefs<B64>(c.ckt, other);
    EXPECT_FALSE(AsDeviceQuantity(c1.charge->vars[2]).IsBound());

    // Every circuit computes an operating point before a small-signal analysis.
    const DeviceDescriptor<B64>* d = DeviceDescriptorTable<B64>()[kNLCDeviceType];
    // An assertion that ends the test, because the next line calls through this pointer.
    ASSERT_NE(d->needsOperatingPoint, nullptr);
    EXPECT_TRUE(d->needsOperatingPoint(c.ckt));
    EXPECT_EQ(d->instanceParamCount, 23u);
    // The device has no model parameters to set, so its descriptor carries no setter for them.
    EXPECT_EQ(d->setModelParam, nullptr);
}
