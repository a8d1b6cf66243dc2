// A pass's copy of the deck and its .param table rewritten with the pass's
// .step values: stepped parameters, temperature, source and model cards.
#include "tests/control/step_fixture.h"

#include "engine/control/step_apply.h"
#include "engine/control/step_description.h"
#include "engine/netlist/params/param_collect.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

// Holds the .param table that Collect fills, StepApplyParams rewrites and Entry searches.
// GoogleTest builds a new fixture object for every test, so each one starts with an empty table.
struct StepApply : StepFixture {
    std::vector<ParamTableElement> table;

    // Moves the job on by `passes` passes.
    void Advance(int passes) {
        // ASSERT_TRUE in a void helper returns from Advance alone. The test is marked as failed
        // but its body goes on, so later failures in it may just follow from a job that ran out of
        // passes.
        for (int k = 0; k < passes; ++k)
            ASSERT_TRUE(StepAdvance(job.get()));
    }
    void Collect(const std::vector<std::wstring>& paramCards) {
        CardList cards = MakeDeck(paramCards);
        CollectParams(table, g, cards, nullptr);
    }
    // The result points into the vector and is null when the name is absent. Look the entry up
    // again after a call that may add elements.
    const ParamTableElement* Entry(const std::wstring& name) const {
        for (const ParamTableElement& e : table)
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(StepApply, ParameterAndSourceOfOnePass) {
    Setup(L".step param r list 1k 2k vin 0 1 1");
    // The first dimension runs fastest: (1000, 0), (2000, 0), (1000, 1), (2000, 1). Three advances
    // lead from the first pass to the last.
    Advance(3); // (r, vin) = (2000, 1)
    CardList deck = MakeDeck({L"* divider", L"vin in 0 5", L"r1 in out {r}", L".subckt buf a b", L"vin a b 1",
                              L".ends", L"r2 out 0 1k"});
    Collect({L".param r=1k"});

    StepApplyParams(g, job.get(), table);
    StepApplySources(g, job.get(), deck);
    StepDescribe(job.get(), g);

    // The dc value is appended to the top-level vin card. The vin inside the subcircuit is another
    // source and keeps its text, and {r} stays unexpanded because the pass's r is carried by the
    // table.
    EXPECT_THAT(Texts(deck), ElementsAre(L"* divider", L"vin in 0 5 dc=1", L"r1 in out {r}",
                                         L".subckt buf a b", L"vin a b 1", L".ends", L"r2 out 0 1k"));
    ASSERT_NE(Entry(L"r"), nullptr);
    EXPECT_EQ(Entry(L"r")->expression, L"2000");
    // ResolveParams has not run here, so StepApplyParams must set the number as well as the text
    // that replaces 1k.
    EXPECT_EQ(Entry(L"r")->value, 2000.0);
    EXPECT_EQ(g.stepDescription, L" r=2000 vin=1");
}

TEST_F(StepApply, SteppedParameterHoldsThePassValueAfterResolution) {
    // The deck defines r from other parameters and as a function argument
    // elsewhere; the pass's value wins. x is defined nowhere and still gets one.
    Setup(L".step param r list 0.1 0.333333333333333333 param x list 5 6");
    Advance(1);
    // Left alone, these definitions would give r = 6 and b = 7, so the values checked below show
    // that b is computed from the replaced r.
    Collect({L".param a=2 r={a*3} b={r+1}"});
    StepApplyParams(g, job.get(), table);
    ASSERT_NE(Entry(L"x"), nullptr);
    EXPECT_EQ(Entry(L"x")->expression, L"5");
    EXPECT_EQ(Entry(L"r")->expression, L"0.333333333333333"); // fifteen digits
    ResolveParams(g, table);
    // The card's longer number lies more than four ULPs from this one, which is the tolerance of
    // EXPECT_DOUBLE_EQ, so the check tells the rounded value from the unrounded one.
    EXPECT_DOUBLE_EQ(Entry(L"r")->value, 0.333333333333333);
    EXPECT_DOUBLE_EQ(Entry(L"b")->value, 1.333333333333333);
    EXPECT_EQ(Entry(L"x")->value, 5.0);
    EXPECT_EQ(Entry(L"a")->value, 2.0);
}

TEST_F(StepApply, FunctionOfTheSteppedNameBecomesAParameter) {
    Setup(L".step param f list 1 2");
    CardList funcs = MakeDeck({L".func f(y) {y*2}"});
    CollectParams(table, g, nullptr, funcs);
    StepApplyParams(g, job.get(), table);
    ASSERT_NE(Entry(L"f"), nullptr);
    // Stepping the name must clear the function mark and the argument y along with the old body
    // {y*2}.
    EXPECT_EQ(Entry(L"f")->isFunction, 0);
    EXPECT_TRUE(Entry(L"f")->arguments.empty());
    EXPECT_EQ(Entry(L"f")->expression, L"1");
}

TEST_F(StepApply, SteppedTemperatureCardFollowsTheTitle) {
    Setup(L".step temp list 0 50");
    Advance(1);
    CardList deck = MakeDeck({L"* title", L".temp 85", L"r1 a 0 1"});
    // The stepped 50 wins over .temp 85 in the returned value, though that card stays in the deck.
    // The new card goes second because the first card of a SPICE deck is its title.
    EXPECT_EQ(StepApplyTemperature(job.get(), deck.get()), 50.0);
    EXPECT_THAT(Texts(deck), ElementsAre(L"* title", L".options temp=50", L".temp 85", L"r1 a 0 1"));
    EXPECT_EQ(deck->next->lineNumber, 0);
    EXPECT_EQ(deck->next->origin, 0);
    EXPECT_EQ(deck->next->fromLibrary, 0);
}

TEST_F(StepApply, DeckTemperatureWithoutSteppedTemperature) {
    Setup(L".step param x list 1 2");
    CardList deck = MakeDeck({L"* title", L".temp 85", L"r1 a 0 1"});
    // With no stepped temperature the result falls back to the deck's own .temp card, and no card
    // is inserted.
    EXPECT_EQ(StepApplyTemperature(job.get(), deck.get()), 85.0);
    EXPECT_THAT(Texts(deck), ElementsAre(L"* title", L".temp 85", L"r1 a 0 1"));
}

TEST_F(StepApply, CurrentSourceAndValuesInFifteenDigits) {
    Setup(L".step iload list 1e-3 0.1234567890123456789");
    Advance(1);
    CardList deck = MakeDeck({L"* t", L"iload\tout 0 1m", L"iload2 out 0 1"});
    StepApplySources(g, job.get(), deck);
    // A tab ends the source name just as a blank does, while iload2 merely begins with the name
    // and must not match.
    EXPECT_THAT(Texts(deck), ElementsAre(L"* t", L"iload\tout 0 1m dc=0.123456789012346", L"iload2 out 0 1"));
}

TEST_F(StepApply, SourceMustBeATopLevelCardOfThatName) {
    Setup(L".step vin list 1 2");
    CardList longer = MakeDeck({L"* t", L"vin2 a 0 1"});
    EXPECT_EQ(RaisedBy([&] { StepApplySources(g, job.get(), longer); }), L"Couldn't find .STEP source: vin");
    CardList inSubckt = MakeDeck({L"* t", L".subckt s a", L"vin a 0 1", L".ends"});
    EXPECT_EQ(RaisedBy([&] { StepApplySources(g, job.get(), inSubckt); }),
              L"Couldn't find .STEP source: vin");
    CardList title = MakeDeck({L"* t"});
    EXPECT_EQ(RaisedBy([&] { StepApplySources(g, job.get(), title); }), L"Couldn't find .STEP source: vin");
}

TEST_F(StepApply, EveryTopLevelModelCardOfTheModelAndType) {
    Setup(L".step npn qn(bf) list 100 150");
    Advance(1);
    // The cards vary one point each: the ako form with the type after the base model, another
    // type, another name, a subcircuit, and a tab after .model. The new value is appended behind
    // the old bf=100 instead of replacing it.
    CardList deck =
        MakeDeck({L"* t", L".model qn npn(bf=100)", L".model qn ako:q0 npn(vaf=50)", L".model qn pnp(bf=1)",
                  L".model qx npn(bf=1)", L".subckt s a", L".model qn npn", L".ends", L".model\tqn npn"});
    StepApplyModelParams(g, job.get(), deck);
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"* t", L".model qn npn(bf=100) bf=150", L".model qn ako:q0 npn(vaf=50) bf=150",
                            L".model qn pnp(bf=1)", L".model qx npn(bf=1)", L".subckt s a", L".model qn npn",
                            L".ends", L".model\tqn npn bf=150"));
}

TEST_F(StepApply, ModelOfAnotherTypeIsNoSuchModel) {
    Setup(L".step nmos m1(vto) list 0.5 0.7");
    // The first model has the right name but the wrong type, and .models is a different keyword
    // from .model.
    CardList deck = MakeDeck({L"* t", L".model m1 pmos(vto=-1)", L".models m1 nmos"});
    EXPECT_EQ(RaisedBy([&] { StepApplyModelParams(g, job.get(), deck); }),
              L"Couldn't .STEP \".model nmos m1(vto)\"\n   No such model.");
    CardList title = MakeDeck({L"* t"});
    EXPECT_EQ(RaisedBy([&] { StepApplyModelParams(g, job.get(), title); }),
              L"Couldn't .STEP \".model nmos m1(vto)\"\n   No such model.");
}

TEST_F(StepApply, OtherKindsOfDimensionLeaveTheDeckAlone) {
    // The parameter shares its name with a source and a model, so matching by name without
    // checking the dimension's kind would change both cards.
    Setup(L".step param vin list 1 2 temp list 0 1");
    CardList deck = MakeDeck({L"* t", L"vin a 0 1", L".model vin d"});
    StepApplySources(g, job.get(), deck);
    StepApplyModelParams(g, job.get(), deck);
    EXPECT_THAT(Texts(deck), ElementsAre(L"* t", L"vin a 0 1", L".model vin d"));
}

} // namespace
