// Extraction of dot cards, .dc-to-.step and .temp rewrites, .step merging.
#include "tests/netlist/netlist_fixture.h"

#include "engine/netlist/deck/dot_card_extract.h"
#include "engine/netlist/deck/netlist_reader.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using StepCards = NetlistFixture;

// Extraction matches by prefix, so ".par" takes both .param and .params cards but leaves .func. A
// card between .subckt and its .ends belongs to that subcircuit and stays in the deck.
TEST_F(StepCards, ExtractDotCardsTakesTopLevelCardsInReverseOrder) {
    CardList deck = MakeDeck({L"t", L".ends", L".param a=1", L".subckt s 1", L".param in=1", L".ends",
                           L".param b=2", L".params c=3", L".func f(x) x"});
    CardList params(ExtractDotCards(g, deck, L".par"));
    EXPECT_THAT(Texts(params), ElementsAre(L".params c=3", L".param b=2", L".param a=1"));
    // The first .ends closes no subcircuit, so it is turned into a comment and logged. It must not
    // upset the nesting count, or the cards after it would be taken for nested ones.
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"t", L"*ends", L".subckt s 1", L".param in=1", L".ends", L".func f(x) x"));
    EXPECT_EQ(LogText(), L"Stray \".ends\" card: .ends\n");
    params.reset();
    deck.reset();
}

TEST_F(StepCards, DcSweepsOfParametersBecomeSteps) {
    CardList deck = MakeDeck({L"t", L".dc lin param r 1 10 1", L".dc vin 0 5 0.1", L".dc npn(bf) 50 150 50",
                           L".dc dec param f 1 1k 10"});
    ConvertDcSweepToStep(deck);
    // Sweeps of a parameter or a model parameter such as npn(bf) turn into a .step followed by a
    // new .op. The sweep of the source vin remains a .dc card.
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"t", L".step lin param r 1 10 1", L".op", L".dc vin 0 5 0.1",
                            L".step npn(bf) 50 150 50", L".op", L".step dec param f 1 1k 10", L".op"));
    // The second card after the title is the inserted .op, which has no source line and so carries
    // number 0.
    EXPECT_EQ(deck->next->next->lineNumber, 0);
    deck.reset();
}

TEST_F(StepCards, TempCardsAndStepExtraction) {
    CardList deck = MakeDeck({L"t", L".temp 25 50", L".temp 25", L".temp 25 {t2}", L".temp=-10 0", L".temp",
                           L".step param a list 1 2", L".subckt s 1", L".step param in list 1", L".ends",
                           L".step param b list 3 4"});
    CardList steps(ExtractStepCards(deck));
    EXPECT_THAT(Texts(steps), ElementsAre(L".step param b list 3 4", L".step param a list 1 2",
                                          L".step temp list -10  0", L".step temp list 25  50"));
    // A single temperature becomes an option card, several become a temp step, and a bare .temp is
    // left alone.
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L".option temp=25", L".option temp=25", L".temp",
                                         L".subckt s 1", L".step param in list 1", L".ends"));
    // Merging reads the reversed list from its tail, so the sweeps regain deck order. The first
    // card receives the whole text; the others stay linked with a null text, which readers of the
    // list must expect.
    MergeStepCards(steps);
    EXPECT_THAT(Texts(steps),
                ElementsAre(L".step temp list 25  50 temp list -10  0 param a list 1 2 param b list 3 4",
                            L"<null>", L"<null>", L"<null>"));
    steps.reset();
    deck.reset();
}

TEST_F(StepCards, LibraryStepCardsStay) {
    CardList deck = MakeDeck({L"t", L".step param a list 1 2"});
    // A .step card flagged as coming from a library is not extracted, so the result is an empty
    // list.
    deck->next->fromLibrary = 1;
    EXPECT_EQ(ExtractStepCards(deck), nullptr);
    deck.reset();
}

} // namespace
