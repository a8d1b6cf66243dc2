// Reading .step cards: the four kinds of quantity, the sweep keywords, up to
// three dimensions on one merged card, and the messages of cards that cannot be read.
#include "tests/control/step_fixture.h"

#include "engine/control/step_params.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using StepCommand = StepFixture;

TEST_F(StepCommand, ParameterRangeWithIncrement) {
    StepJob<B64>* j = Parse(L".step param r 1k 10k 1k");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->type, 7);
    EXPECT_EQ(j->name, L".STEP Command");
    EXPECT_EQ(j->next, nullptr);
    EXPECT_EQ(j->STEPname[0], L"param");
    // STEPname holds the kind of quantity, here the keyword param, and the parameter's own name
    // goes to STEPparam. For sources and temperature STEPname holds the source name or temp
    // itself.
    EXPECT_EQ(j->STEPparam[0], L"r");
    EXPECT_EQ(j->STEPmodel[0], L"");
    EXPECT_EQ(j->STEPstart[0], 1000.0);
    EXPECT_EQ(j->STEPstop[0], 10000.0);
    EXPECT_EQ(j->STEPstep[0], 1000.0);
    EXPECT_EQ(j->STEPsweepType[0], 0u);
    // The nest level is the index of the last dimension, not a count, so a single dimension gives
    // 0.
    EXPECT_EQ(j->STEPnestLevel, 0);
    EXPECT_TRUE(j->STEPvalues[1].empty());
    EXPECT_EQ(card->message, L"");
}

TEST_F(StepCommand, SweepKeywordBeforeTheQuantity) {
    StepJob<B64>* j = Parse(L".step oct vin 1 16 3");
    ASSERT_NE(j, nullptr);
    // The third number always lands in STEPstep, but its meaning follows the sweep type: an
    // increment for a plain range, points per octave for oct.
    EXPECT_EQ(j->STEPsweepType[0], static_cast<std::uint32_t>(SWEEP_OCT));
    EXPECT_EQ(j->STEPname[0], L"vin");
    EXPECT_EQ(j->STEPstart[0], 1.0);
    EXPECT_EQ(j->STEPstop[0], 16.0);
    EXPECT_EQ(j->STEPstep[0], 3.0);

    j = Parse(L".step lin temp -10 10");
    EXPECT_EQ(j->STEPsweepType[0], static_cast<std::uint32_t>(SWEEP_LIN));
    EXPECT_EQ(j->STEPname[0], L"temp");
    EXPECT_EQ(j->STEPstart[0], -10.0);
    EXPECT_EQ(j->STEPstep[0], 0.0); // not given
}

TEST_F(StepCommand, ModelParameterWithAndWithoutParentheses) {
    // Both spellings must give the same job. The model name starts with a digit and still has to
    // be read as a name, not as the first number of the range.
    for (const wchar_t* text :
         {L".step npn 2n2222(bf) list 50 100 150", L".step npn 2n2222 bf list 50 100 150"}) {
        StepJob<B64>* j = Parse(text);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->STEPname[0], L"npn");
        EXPECT_EQ(j->STEPmodel[0], L"2n2222");
        EXPECT_EQ(j->STEPparam[0], L"bf");
        EXPECT_EQ(j->STEPsweepType[0], static_cast<std::uint32_t>(SWEEP_LIST));
        EXPECT_THAT(j->STEPvalues[0], ElementsAre(50.0, 100.0, 150.0));
    }
}

TEST_F(StepCommand, MergedCardsBecomeDimensionsInOrder) {
    // What the netlist reader makes of ".step param a 1 2 1" and ".step temp list 0 50".
    StepJob<B64>* j = Parse(L".step param a 1 2 1 temp list 0 50");
    ASSERT_NE(j, nullptr);
    // The first dimension ends after its third number, so temp opens the second one and the level
    // rises to 1.
    EXPECT_EQ(j->STEPnestLevel, 1);
    EXPECT_EQ(j->STEPparam[0], L"a");
    EXPECT_EQ(j->STEPname[1], L"temp");
    EXPECT_THAT(j->STEPvalues[1], ElementsAre(0.0, 50.0));

    // A value list ends at the first word that is no number. Here that is dec, which already
    // belongs to the second dimension as its sweep keyword, placed before the source name.
    j = Parse(L".step param a list 1 2 dec ibias 1u 1m 2 pnp qp(is) 1f 5f 1f");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->STEPnestLevel, 2);
    EXPECT_EQ(j->STEPname[1], L"ibias");
    EXPECT_EQ(j->STEPsweepType[1], static_cast<std::uint32_t>(SWEEP_DEC));
    // Values with a scale suffix are compared with a tolerance, since scaling 1u need not give
    // exactly the double nearest to 1e-6.
    EXPECT_DOUBLE_EQ(j->STEPstart[1], 1e-6);
    EXPECT_DOUBLE_EQ(j->STEPstop[1], 1e-3);
    EXPECT_EQ(j->STEPstep[1], 2.0);
    EXPECT_EQ(j->STEPname[2], L"pnp");
    EXPECT_EQ(j->STEPmodel[2], L"qp");
    EXPECT_EQ(j->STEPparam[2], L"is");
    EXPECT_DOUBLE_EQ(j->STEPstep[2], 1e-15);
}

TEST_F(StepCommand, CardsThatAreNoStepCards) {
    // A null result without an error means that the card is not a .step card. A .step card that
    // cannot be read raises a message instead, as the cases below show.
    EXPECT_EQ(ParseStepCommand(g, static_cast<Card*>(nullptr)), nullptr);
    // The keyword must end right after .step, so longer words that begin with it are refused.
    EXPECT_EQ(Parse(L".steps param a 1 2"), nullptr);
    EXPECT_EQ(Parse(L".stepx"), nullptr);
}

// One unreadable card and the whole message expected for it, line breaks included.
struct BadCard {
    const wchar_t* text;
    const wchar_t* message;
};

class StepCommandErrors : public StepFixture, public ::testing::WithParamInterface<BadCard> {};

TEST_P(StepCommandErrors, MessageOfTheCard) {
    EXPECT_EQ(ParseError(GetParam().text), GetParam().message) << WideToUtf8(GetParam().text);
    // A card that raises an error must leave the fixture without a job.
    EXPECT_EQ(job, nullptr);
}

// The quantity is checked before its range: r1 is no known kind, and in "dec 1 10" the 1 stands
// where a quantity should. Messages from the second dimension on carry a suffix with its position,
// except for the two about sweep values, which name the quantity instead. For a model that name is
// the parameter, so "npn qn(bf) 1 x" reports "bf".
INSTANTIATE_TEST_SUITE_P(
    Cards, StepCommandErrors,
    ::testing::Values(
        BadCard{L".step", L"Empty .step command"}, BadCard{L".step   ", L"Empty .step command"},
        BadCard{L".step r1 1 2", L"Syntax error in .STEP command."},
        BadCard{L".step dec 1 10", L"Syntax error in .STEP command."},
        BadCard{L".step param r 1 2 r1 1 2", L"Syntax error in .STEP command(2nd dimension)."},
        BadCard{L".step param a 1 2 param b 1 2 x 1 2", L"Syntax error in .STEP command(3rd dimension)."},
        // A fourth number is read as the next dimension.
        BadCard{L".step vin 1 2 3 4", L"Syntax error in .STEP command(2nd dimension)."},
        BadCard{L".step param r", L"Missing step range in .STEP command."},
        BadCard{L".step temp list 1 2 param b", L"Missing step range in .STEP command(2nd dimension)."},
        BadCard{L".step temp list 1 2 vin 0 1 iin", L"Missing step range in .STEP command(3rd dimension)."},
        BadCard{L".step param", L"Missing parameter name in .step command"},
        BadCard{L".step temp list 0 1 param", L"Missing parameter name in .step command(2nd dimension)"},
        BadCard{L".step npn", L"Missing model name in .step command"},
        BadCard{L".step npn qn", L"Missing model parameter in .step command"},
        BadCard{L".step temp list 0 1 vin 0 1 nmos m1",
                L"Missing model parameter in .step command(3rd dimension)"},
        BadCard{L".step param r x 2",
                L"Syntax error in .STEP command.\nExpected sweep starting value of source \"r\""},
        BadCard{L".step param r {a} 2",
                L"Syntax error in .STEP command.\nExpected sweep starting value of source \"r\""},
        // "list" counts only when white space follows it.
        BadCard{L".step param r list",
                L"Syntax error in .STEP command.\nExpected sweep starting value of source \"r\""},
        BadCard{L".step param r 1",
                L"Syntax error in .STEP command.\nExpected sweep last value of source \"r\""},
        // The first line of these two messages is the same in every dimension.
        BadCard{L".step temp 1 2 1 vin x",
                L"Syntax error in .STEP command.\nExpected sweep starting value of source \"vin\""},
        BadCard{L".step temp 1 2 1 npn qn(bf) 1 x",
                L"Syntax error in .STEP command.\nExpected sweep last value of source \"bf\""},
        BadCard{L".step param a list 1 2 param b list 1 2 temp list 1 2 vin list 1 2",
                L"Only three dimensions can be .STEP'ed"}));

TEST_F(StepCommand, SetterTakesTheThreeDimensionsRows) {
    StepJob<B64> j;
    ParamVariant<B64> name(std::wstring(L"vin"));
    // Setting a name in the third row raises the nest level to 2 at once, even though the first
    // two rows are still unset. The setter returns 0 on success.
    EXPECT_EQ(STEPsetParm<B64>(nullptr, &j, kStepParamName3, &name), 0u);
    EXPECT_EQ(j.STEPname[2], L"vin");
    EXPECT_EQ(j.STEPnestLevel, 2);
    ParamVariant<B64> start(2.5);
    EXPECT_EQ(STEPsetParm<B64>(nullptr, &j, kStepParamStart1, &start), 0u);
    EXPECT_EQ(j.STEPstart[0], 2.5);
    EXPECT_EQ(j.STEPnestLevel, 2); // never lowered
    // Sweep keywords are passed as flags: a 1 for the dec row of the second dimension stores
    // SWEEP_DEC as that dimension's type.
    ParamVariant<B64> flag(std::int64_t{1});
    EXPECT_EQ(STEPsetParm<B64>(nullptr, &j, kStepParamDec2, &flag), 0u);
    EXPECT_EQ(j.STEPsweepType[1], static_cast<std::uint32_t>(SWEEP_DEC));

    // Ids that match no parameter of the setter give a result with all bits set.
    for (std::int32_t id : {0, 11, 32, -1})
        EXPECT_EQ(STEPsetParm<B64>(nullptr, &j, id, &flag), ~std::uint32_t{0}) << id;
    // A job of another kind is not written.
    OP op;
    // The kind of job has to be checked before the write, because an OP job has no STEP fields to
    // receive the name.
    EXPECT_EQ(STEPsetParm<B64>(nullptr, &op, kStepParamName1, &name), ~std::uint32_t{0});
}

TEST(StepModelTypes, KeywordsAndTheirPositions) {
    EXPECT_TRUE(IsStepModelType(L"npn", 3));
    EXPECT_TRUE(IsStepModelType(L"pigbt", 5));
    // The whole word must match within the given length, and case counts, so text has to be in
    // lower case before it gets here.
    EXPECT_FALSE(IsStepModelType(L"npnx", 4));
    EXPECT_FALSE(IsStepModelType(L"NPN", 3));
    EXPECT_FALSE(IsStepModelType(nullptr, 0));
    // Positions start at 1, which leaves 0 free to mean that the word is no model type. The diode
    // keyword is d, so "diode" gives 0.
    EXPECT_EQ(StepModelTypeIndex(L"npn"), 1);
    EXPECT_EQ(StepModelTypeIndex(L"d"), 17);
    EXPECT_EQ(StepModelTypeIndex(L"pigbt"), 25);
    EXPECT_EQ(StepModelTypeIndex(L"diode"), 0);
    EXPECT_EQ(StepModelTypeIndex(nullptr), 0);
}

} // namespace
