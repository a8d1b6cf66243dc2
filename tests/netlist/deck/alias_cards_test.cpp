// The preparation of a pass's deck before expansion: .global names, .aliases
// blocks, "ako" spacing in .model cards, POLY sources and .backanno.
#include "engine/netlist/deck/alias_cards.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

// The suite runs every test once per number type. Because the base class depends on T, its members
// have to be reached through this->.
template <class T> struct AliasCards : StateFixture<T> {
    // Runs the pass over the cards after the title and returns all texts.
    std::vector<std::wstring> Process(std::initializer_list<const wchar_t*> cards) {
        // The first string is the title, which the pass never receives. Cards are rewritten in
        // place, so the texts are read from the same deck afterwards.
        CardList deck = MakeDeck(cards);
        ProcessAliasCards(this->g, deck->next);
        return Texts(deck);
    }
};
TYPED_TEST_SUITE(AliasCards, test_support::NumberTypes);

TYPED_TEST(AliasCards, GlobalNodesAreCollectedAndTheCardsCommentedOut) {
    // A name left from an earlier deck must vanish: the pass starts the list anew, even when the
    // deck has no .global card, as the second run shows.
    this->g.globalNodes = {L"left over"};
    EXPECT_THAT(this->Process({L"t", L".global vcc vee", L"r1 vcc 0 1", L".global\t(x) y"}),
                ElementsAre(L"t", L"*global vcc vee", L"r1 vcc 0 1", L"*global\t(x) y"));
    EXPECT_THAT(this->g.globalNodes, ElementsAre(L"vcc", L"vee", L"(x)", L"y"));
    this->Process({L"t", L"r1 a 0 1"});
    EXPECT_TRUE(this->g.globalNodes.empty());
}

// The first character is overwritten, not preceded, by the asterisk: "r2 b 0 1" becomes "*2 b 0
// 1", and an empty card becomes "*". A block without .endaliases runs to the end of the deck.
TYPED_TEST(AliasCards, AliasBlocksBecomeComments) {
    EXPECT_THAT(this->Process({L"t", L"r1 a 0 1", L".aliases", L"x=y", L".other", L"r2 b 0 1", L".endaliases",
                               L"r3 c 0 1", L".aliases", L"", L"r4 d 0 1"}),
                ElementsAre(L"t", L"r1 a 0 1", L"*aliases", L"*=y", L"*other", L"*2 b 0 1", L"*endaliases",
                            L"r3 c 0 1", L"*aliases", L"*", L"*4 d 0 1"));
}

// Blanks and tabs around the colon go, and without a colon the blank after "ako" goes too, giving
// "akoq1". Longer words, an "ako" inside parentheses and one with nothing after it stay as they
// are.
TYPED_TEST(AliasCards, AkoSpacingInModelCards) {
    EXPECT_THAT(this->Process({L"t", L".model q2 ako : q1 npn", L".model q3 ako q1", L".model q4 ako:\t q1",
                               L".model q5   ako\t:q1", L".model q6 akos q1", L".model q7 npn(ako 1)",
                               L".model q8 ako"}),
                ElementsAre(L"t", L".model q2 ako:q1 npn", L".model q3 akoq1", L".model q4 ako:q1",
                            L".model q5   ako:q1", L".model q6 akos q1", L".model q7 npn(ako 1)",
                            L".model q8 ako"));
}

// For g1, poly(2) reads two node pairs, p 0 and q 0, and then the coefficients 0, 1, 1 and 0.5:
// the zero constant is dropped, the next two scale v(p) and v(q), and 0.5 scales v(p) squared. An
// e source becomes a voltage expression and a g source a current one. Cards behind .end stay
// untouched.
TYPED_TEST(AliasCards, PolySourcesAndBackAnnotationBeforeTheEndCard) {
    EXPECT_THAT(
        this->Process({L"t", L"e1 out 0 poly(1) in 0 0 2", L"g1 a b poly(2) p 0 q 0 0 1 1 0.5",
                       L"f1 a b vx 2", L".backanno", L".end", L"h1 a b poly(1) vx 0 5", L".backanno"}),
        ElementsAre(L"t", L"b\u00a7e1 out 0 v=2*v(in)", L"b\u00a7g1 a b i=v(p)+v(q)+0.5*v(p)*v(p)",
                    L"f1 a b vx 2", L"*backanno", L".end", L"h1 a b poly(1) vx 0 5", L".backanno"));
    EXPECT_EQ(this->g.backAnnotate, 1);
}

TYPED_TEST(AliasCards, NoBackAnnotationWithoutItsCard) {
    // Cleared by hand so that a 1 afterwards could come only from the pass; the .backanno behind
    // .end must not count.
    this->g.backAnnotate = 0;
    this->Process({L"t", L"r1 a 0 1", L".end", L".backanno"});
    EXPECT_EQ(this->g.backAnnotate, 0);
}

TYPED_TEST(AliasCards, PolyErrorsPassThrough) {
    EXPECT_EQ(RaisedBy([&] {
                  this->Process({L"t", L"e1 a 0 poly(1) b 0 0 }2"});
              }),
              L"Miss-matched curly braces");
    // A card of a protected library keeps its text out of the message.
    CardList deck = MakeDeck({L"t", L"e1 a 0 poly(1) (b,c 0 2"}, 1);
    // Calls the pass directly because Process has no parameter for the protection mark given to
    // MakeDeck.
    EXPECT_EQ(RaisedBy([&] { ProcessAliasCards(this->g, deck->next); }),
              L"Missing closing ')' in \"<protected library text>\"");
}

} // namespace
