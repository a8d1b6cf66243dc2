// Tidying a pass's deck before expansion: library statements, comment cards and
// coupling cards over more than two inductors.
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include "engine/netlist/deck/step_deck_rewrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

// Marks cards [from, to] (0-based, title included) as read from a library file.
void MarkLibrary(Card* deck, int from, int to) {
    int i = 0;
    for (Card* c = deck; c; c = c->next, ++i)
        if (i >= from && i <= to) c->fromLibrary = 1;
}

TEST(LibraryStatements, OnlyModelsAndWholeSubcircuitsSurvive) {
    CardList deck = MakeDeck({L"title", L"r1 a 0 {x}", L".param x=1", L".model d1 d(is=1e-14)",
                              L".subckt amp in out", L"r1 in out 1k", L".subckt inner a", L".ends",
                              L".ends amp", L"c1 a 0 1p", L".ends", L".param y=2"});
    MarkLibrary(deck, 2, 10);
    CommentOutLibraryStatements(deck);
    // The deck's own cards and the card after the library are left alone; a
    // stray .ends at depth 0 is neither counted nor commented out.
    EXPECT_THAT(Texts(deck), ElementsAre(L"title", L"r1 a 0 {x}", L"*param x=1", L".model d1 d(is=1e-14)",
                                         L".subckt amp in out", L"r1 in out 1k", L".subckt inner a", L".ends",
                                         L".ends amp", L"*1 a 0 1p", L".ends", L".param y=2"));
    DeleteCommentCards(deck);
    EXPECT_THAT(Texts(deck), ElementsAre(L"title", L"r1 a 0 {x}", L".model d1 d(is=1e-14)",
                                         L".subckt amp in out", L"r1 in out 1k", L".subckt inner a", L".ends",
                                         L".ends amp", L".ends", L".param y=2"));
}

TEST(LibraryStatements, AnEmptyLibraryCardBecomesAComment) {
    CardList deck = MakeDeck({L"title", L"", L"r1 a 0 1"});
    MarkLibrary(deck, 1, 1);
    CommentOutLibraryStatements(deck);
    EXPECT_THAT(Texts(deck), ElementsAre(L"title", L"*", L"r1 a 0 1"));
}

TEST(CommentCards, RunsOfCommentsGoButTheHeadStays) {
    CardList deck = MakeDeck({L"* title", L"*a", L"*b", L"r1 a 0 1", L"*c", L"", L"*d"});
    DeleteCommentCards(deck);
    EXPECT_THAT(Texts(deck), ElementsAre(L"* title", L"r1 a 0 1", L""));
}

TEST(MutualInductances, FourInductorsGiveSixPairCards) {
    CardList deck = MakeDeck({L"title", L"k1 l1 l2 l3 l4 0.9", L"r1 a 0 1"});
    Card* k = deck->next;
    k->lineNumber = 7;
    k->origin = 0;
    k->fromLibrary = 1;
    k->message = L"old";
    ExpandMutualInductances(deck);
    // The coefficient keeps its leading blank.
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"title", L"k1_A0 l1 l2  0.9", L"k1_A1 l1 l3  0.9", L"k1_A2 l1 l4  0.9",
                            L"k1_A3 l2 l3  0.9", L"k1_A4 l2 l4  0.9", L"k1_A5 l3 l4  0.9", L"r1 a 0 1"));
    for (const Card* c = deck->next; c->next; c = c->next) {
        EXPECT_EQ(c->lineNumber, 7);
        EXPECT_EQ(c->fromLibrary, 1);
        EXPECT_EQ(c->message, L"");
    }
}

TEST(MutualInductances, TwoNamesStayAndSettingsGoWithEveryPair) {
    // A brace coefficient ends the names like a number does.
    CardList deck =
        MakeDeck({L"title", L"k1 l1 l2 0.9", L"k2 la lb {kc}", L"k3 l1 l2 l3 {kc} m=2", L"l1 a b 1u"});
    ExpandMutualInductances(deck);
    EXPECT_THAT(Texts(deck),
                ElementsAre(L"title", L"k1 l1 l2 0.9", L"k2 la lb {kc}", L"k3_A0 l1 l2  {kc} m=2",
                            L"k3_A1 l1 l3  {kc} m=2", L"k3_A2 l2 l3  {kc} m=2", L"l1 a b 1u"));
}

TEST(MutualInductances, MalformedCouplingCards) {
    const struct {
        const wchar_t* card;
        std::int32_t origin;
        const wchar_t* message;
    } cases[] = {
        {L"k1 l1 0.9", 0, L"Mutual Inductance card missing coupled inductor: k1 l1 0.9"},
        {L"k1 0.9", 0, L"Mutual Inductance card missing coupled inductor: k1 0.9"},
        {L"k1", 0, L"Mutual Inductance card missing coupled inductor: k1"},
        {L"k1 l1 l2 l1 1", 0, L"k1: Duplicate inductor, l1, mentioned on K-statement."},
        {L"k1 lb la lb la 1", 0, L"k1: Duplicate inductor, la, mentioned on K-statement."},
        // The text of a protected library card is never shown.
        {L"k1 l1 0.9", 1, L"Mutual Inductance card missing coupled inductor: <protected library text>"},
    };
    for (const auto& c : cases) {
        CardList deck = MakeDeck({L"title", L"k0 la lb 1", c.card});
        deck->next->next->origin = c.origin;
        EXPECT_EQ(RaisedBy([&] { ExpandMutualInductances(deck); }), c.message) << c.card;
    }
}

} // namespace
