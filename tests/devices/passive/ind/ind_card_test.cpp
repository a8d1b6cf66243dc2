// L cards through the flat-deck pass (leading value, parameters, errors), the
// flux-keyword test on the text after the nodes, the parameter table and its
// setter, and decks with inductors run end to end.
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/string_utils.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/elements/element_param_words.h"
#include "engine/run/run_reset.h"
#include "tests/support/analysis_probe.h"
#include "tests/support/card_fixture.h"
#include "tests/support/card_list.h"
#include "tests/support/number_types.h"
#include "tests/support/op_deck_fixture.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <map>
#include <set>
#include <variant>

using namespace tarvex;
using tarvex::test_support::OpDeckFixture;
using tarvex::test_support::LoggedState;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::RaisedBy;
using tarvex::test_support::TestState;
using tarvex::test_support::WithOpAnalysis;
using ::testing::HasSubstr;

namespace {

using B64 = solver_traits::Binary64T;

// Reads a deck's cards and hands back the stored instance by its lower-case card name, so a test
// can compare fields with the text it wrote. The returned reference is mutable, but the tests here
// only read through it.
struct IndCards : tarvex::test_support::CardFixture {
    INDinstance<B64>& L(const wchar_t* name) { return Get<INDinstance<B64>>(name, kInductorType); }
};

} // namespace

TEST_F(IndCards, LeadingValueAndParameters) {
    // Three cards share the work: l1 gives its value up front and sets many parameters, l2 uses
    // the long names and the temperature offsets, and l3 carries a word that is in no table.
    Parse({L"t", L"l1 a b 1u ic=2m rser=0.5 rpar=1k cpar=1p m=2 temp=50 tc1=0.01 noiseless",
           L"l2 a 0 inductance=3n mfactor=4 tref=25 t_rel_gobal=10", L"l3 b 0 1n bogus=3", L".end"});
    const INDinstance<B64>& l1 = L(L"l1");
    EXPECT_DOUBLE_EQ(l1.inductance, 1e-6);
    EXPECT_EQ(l1.ic, 2e-3);
    EXPECT_EQ(l1.rser, 0.5);
    EXPECT_EQ(l1.rpar, 1000);
    EXPECT_DOUBLE_EQ(l1.cpar, 1e-12);
    EXPECT_EQ(l1.m, 2);
    EXPECT_DOUBLE_EQ(l1.temp, 323.15);
    EXPECT_EQ(l1.tc1, 0.01);
    // The whole flag word is compared, not single bits. The card also gives cpar and tc1, yet
    // neither adds a bit, and a stray extra bit would fail the test just as a missing one would.
    const std::uint16_t want = kIndInductanceGiven | kIndIcGiven | kIndRserGiven | kIndRparGiven | kIndMGiven |
                               kIndNoiseless | kIndTempGiven;
    EXPECT_EQ(l1.flags, want);
    EXPECT_EQ(MessageOfCardStarting(L"l1 "), L"");
    EXPECT_NE(l1.nodes[0], l1.nodes[1]);

    const INDinstance<B64>& l2 = L(L"l2");
    EXPECT_DOUBLE_EQ(l2.inductance, 3e-9);
    EXPECT_EQ(l2.m, 4);
    // A reference temperature is written in Celsius and stored in kelvin, 25 + 273.15 = 298.15.
    // The relative temperature checked next is a difference, so its 10 is stored without the
    // shift.
    EXPECT_DOUBLE_EQ(l2.tnom, 298.15);
    EXPECT_EQ(l2.relTempGlobal, 10);
    EXPECT_EQ(l2.nodes[1], 0);

    // An unknown parameter is reported on the card; the instance stays.
    EXPECT_DOUBLE_EQ(L(L"l3").inductance, 1e-9);
    // The text is compared in full, with its leading blank and closing newline. The value 1n
    // before the bad word has still been taken.
    EXPECT_EQ(MessageOfCardStarting(L"l3 "), L" Unknown parameter \"bogus\"\n");
}

TEST_F(IndCards, MissingNodes) {
    // Too few nodes end in a raised error that starts with the instance name, unlike the unknown
    // parameter above, which only leaves a note on its card.
    EXPECT_EQ(ErrorOf({L"t", L"lonely a", L".end"}), L"lonely: Missing node(s).");
}

TEST(InductorParamName, FindsTheFluxThroughTableWords) {
    struct Case {
        const wchar_t* text;
        bool flux;
    };
    // The search gets past table words, with or without an equals sign, and past their values, as
    // in "t_rel_gobal 3 flux=1". It answers false when something else comes first: "bogus" is no
    // table word, and in "1u flux=1" the leading value stops it.
    for (const Case k : {Case{L"flux=2u*x", true}, Case{L"rser=1 flux = x*1u", true}, Case{L"noiseless flux=1", true},
                         Case{L"t_rel_gobal 3 flux=1", true}, Case{L"1u", false}, Case{L"rser=1", false},
                         Case{L"bogus=1 flux=1", false}, Case{L"", false}, Case{L"1u flux=1", false}})
        EXPECT_EQ(InductorParamName(k.text), k.flux) << std::string(k.text, k.text + std::wcslen(k.text));
}

TEST(InductorParamTable, NamesAgreeWithTheKeywordListAndAreUnique) {
    std::set<std::wstring> names;
    for (const ParameterRow& row : INDinstanceParams) {
        EXPECT_TRUE(InductorParamNameExact(row.name)) << std::wstring(row.name).size();
        names.insert(row.name);
    }
    // A set drops repeats, so a name used by two rows would leave fewer entries than the table has
    // rows.
    EXPECT_EQ(names.size(), std::size(INDinstanceParams));
}

namespace {

// Drives the parameter setter directly on a bare instance, without a deck or a circuit, once for
// each number type.
template <class T> class IndParam : public ::testing::Test {
protected:
    TestState<T> state;
    INDinstance<T> l;
    using R = typename T::Real;

    // Looks up the row by name and passes its id on, so the tests read like cards while the setter
    // still works by id. The 99 returned for a name without a row differs from the codes the tests
    // expect, 0 for success and 5 for an unknown id.
    std::uint32_t Set(const wchar_t* name, ParamVariant<T> value) {
        for (const ParameterRow& row : INDinstanceParams)
            if (std::wstring_view(row.name) == name) return INDparam<T>(state.g, row.id, &value, &l);
        ADD_FAILURE() << "no row";
        return 99;
    }
    // The cast puts the value into the variant as the number type's own Real, the kind the setter
    // is given for numeric parameters.
    std::uint32_t SetReal(const wchar_t* name, double v) { return Set(name, ParamVariant<T>(static_cast<R>(v))); }
};
TYPED_TEST_SUITE(IndParam, test_support::NumberTypes);

} // namespace

TYPED_TEST(IndParam, SynonymsAndGivenFlags) {
    EXPECT_EQ(this->SetReal(L"mfact", 3), 0u);
    EXPECT_EQ(this->l.m, 3);
    // Both spellings write the same field, so the later 5 replaces the earlier 3.
    EXPECT_EQ(this->SetReal(L"mfactor", 5), 0u);
    EXPECT_EQ(this->l.m, 5);
    EXPECT_TRUE(this->l.flags & kIndMGiven);
    this->SetReal(L"t_abs", 0);
    EXPECT_NEAR(static_cast<double>(this->l.temp), 273.15, 1e-12);
    EXPECT_TRUE(this->l.flags & kIndTempGiven);
    // The measuring temperature is the nominal one: 27 degrees are stored as 300.15 K in tnom,
    // while t_abs above went to temp.
    this->SetReal(L"t_measured", 27);
    EXPECT_NEAR(static_cast<double>(this->l.tnom), 300.15, 1e-12);
    EXPECT_TRUE(this->l.flags & kIndTnomGiven);
    this->SetReal(L"t_rel_local", -3);
    EXPECT_EQ(this->l.relTempLocal, -3);
    this->SetReal(L"tc2", 2e-5);
    this->SetReal(L"tbr", 1e-3);
    EXPECT_FALSE(this->l.Hysteretic()); // temperature coefficients alone make no core
    EXPECT_EQ(this->SetReal(L"ipk", 2), 0u);
    EXPECT_EQ(this->Set(L"mfg", ParamVariant<TypeParam>(std::wstring(L"acme"))), 0u);
    EXPECT_EQ(this->Set(L"noiseless", ParamVariant<TypeParam>(std::int64_t{1})), 0u);
    EXPECT_TRUE(this->l.flags & kIndNoiseless);
    // Comparing the whole word also shows that ipk, mfg, t_rel_local, tc2 and tbr were accepted
    // without setting a flag.
    EXPECT_EQ(this->l.flags, kIndMGiven | kIndTempGiven | kIndTnomGiven | kIndNoiseless);
}

TYPED_TEST(IndParam, CoreParametersAreMagnitudesAndMakeTheCore) {
    // A coercive force is enough to make the instance hysteretic. The other core values are not
    // needed until the core is set up.
    this->SetReal(L"hc", -16);
    EXPECT_EQ(this->l.hc, 16);
    EXPECT_TRUE(this->l.Hysteretic());
    this->SetReal(L"bs", -0.44);
    this->SetReal(L"br", -0.1);
    this->SetReal(L"a", -1e-4);
    this->SetReal(L"lm", -0.1);
    this->SetReal(L"lg", -1e-3);
    this->SetReal(L"n", -100);
    // Only the sign is dropped here, so 0.5 is stored as given. INDcoreSetup is what later raises
    // values below 1 to 1.
    this->SetReal(L"relmusat", -0.5);
    EXPECT_EQ(this->l.bs, static_cast<typename TypeParam::Real>(0.44));
    EXPECT_EQ(this->l.br, static_cast<typename TypeParam::Real>(0.1));
    EXPECT_EQ(this->l.core.A, static_cast<typename TypeParam::Real>(1e-4));
    EXPECT_EQ(this->l.core.Lm, static_cast<typename TypeParam::Real>(0.1));
    EXPECT_EQ(this->l.core.Lg, static_cast<typename TypeParam::Real>(1e-3));
    EXPECT_EQ(this->l.core.N, 100);
    EXPECT_EQ(this->l.relMuSat, static_cast<typename TypeParam::Real>(0.5));
}

TYPED_TEST(IndParam, ZeroParallelCapacitanceIsNotStored) {
    this->SetReal(L"cpar", 0);
    EXPECT_EQ(this->l.cpar, 0);
    // Writing 0 over a stored 1e-12 leaves 1e-12 in place, so a later zero cannot clear a
    // capacitance given earlier.
    this->SetReal(L"cpar", 1e-12);
    this->SetReal(L"cpar", 0);
    EXPECT_EQ(this->l.cpar, static_cast<typename TypeParam::Real>(1e-12));
}

TYPED_TEST(IndParam, UnknownIdsAndWrongKinds) {
    for (const std::uint32_t id : {0u, 3u, 4u, 5u, 6u, 33u, 401u}) {
        ParamVariant<TypeParam> v = static_cast<typename TypeParam::Real>(1);
        EXPECT_EQ(INDparam<TypeParam>(this->state.g, id, &v, &this->l), 5u) << id;
    }
    EXPECT_EQ(this->l.flags, 0);
    ParamVariant<TypeParam> text = std::wstring(L"1u");
    // A known id with text in place of a number throws, whereas an unknown id only returns a code.
    EXPECT_ANY_THROW(INDparam<TypeParam>(this->state.g, kIndParamInductance, &text, &this->l));
}

namespace {

// Runs a whole deck and picks up l1's branch number and current from the solved circuit. A branch
// still at -1 means that no instance was found, since 0 already stands for an inductor without a
// branch.
class InductorDeck : public OpDeckFixture {
protected:
    double current = 0;
    std::int32_t branch = -1;

    int RunOp(const std::string& text) {
        return OpDeckFixture::RunOp(text, [&](CKTcircuit<B64>* ckt) {
            DeviceTable<B64>& store = CircuitDevices(ckt);
            // The decks write L1, but the lookup uses the lower-case name under which the instance
            // is stored.
            const InstanceHandle h = store.FindInstance(L"l1", 2, kInductorType);
            if (h == kNoInstance) return;
            auto& l = static_cast<INDinstance<B64>&>(*store.InstanceAt(h));
            branch = l.branch;
            current = INDcurrent<B64>(ckt, &l);
        });
    }
};

} // namespace

TEST_F(InductorDeck, NortonFormShortsThroughOneMilliohm) {
    ASSERT_EQ(RunOp("ldc\nV1 a 0 1\nL1 a b 1m\nR1 b 0 1\n.op\n.end\n"), 0) << common.errorText;
    // The default series resistance of 1 milliohm and R1 form a divider: 1 / (1 + 0.001) =
    // 0.999000999 V, and the same number of amperes through 1 ohm.
    EXPECT_NEAR(volts[L"b"], 0.999000999001, 1e-12);
    EXPECT_EQ(branch, 0);
    EXPECT_NEAR(current, 0.999000999001, 1e-12);
}

TEST_F(InductorDeck, ZeroSeriesResistanceGivesABranchAndATrueShort) {
    // A given rser of 0 has no finite conductance to stamp between the nodes, so the current
    // becomes an unknown of its own and b sits at the full 1 V.
    ASSERT_EQ(RunOp("ldc\nV1 a 0 1\nL1 a b 1m rser=0\nR1 b 0 1\n.op\n.end\n"), 0) << common.errorText;
    EXPECT_NEAR(volts[L"b"], 1.0, 1e-12);
    EXPECT_GT(branch, 0);
    // The branch current flows from a through the inductor to b.
    EXPECT_NEAR(current, 1.0, 1e-12);
}

TEST_F(InductorDeck, IcForAMissingInductorIsNotedOnceAndTheRunGoesOn) {
    ASSERT_EQ(RunOp("ldc\nV1 a 0 1\nL1 a b 1m\nR1 b 0 1\n.ic i(lx)=1\n.op\n.end\n"), 0) << common.errorText;
    const std::wstring log = LogText();
    const std::wstring note = L".ic: Inductor \"lx\" not found -- ignoring\n";
    const auto at = log.find(note);
    ASSERT_NE(at, std::wstring::npos) << std::string(log.begin(), log.end());
    // Searching again from one character past the first hit proves that the note was written once.
    // The voltage below equals that of the deck without the .ic line.
    EXPECT_EQ(log.find(note, at + 1), std::wstring::npos);
    EXPECT_NEAR(volts[L"b"], 0.999000999001, 1e-12);
}
