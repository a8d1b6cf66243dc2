// .text string parameters: definitions, scopes, concatenation, |name| references
// and the unresolved-value question.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/params/text_params.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using TextParams = NetlistFixture;

TEST_F(TextParams, ConcatenationAndReferences) {
    CardList deck = MakeDeck({L"t", L".text a=\"x\" b=a+\"y\" c = b + \"-\" + a", L"r1 1 2 |b|",
                           L"r2 |a| and |c|", L"r3 |nosuch| |a|"});
    ResolveTextParams(deck, g);
    EXPECT_THAT(Texts(deck), ElementsAre(L"t", L"*text a=\"x\" b=a+\"y\" c = b + \"-\" + a", L"r1 1 2 xy",
                                         L"r2 x and xy-x", L"r3 |nosuch| |a|"));
    EXPECT_EQ(g.currentTextCard, nullptr);
    deck.reset();
}

TEST_F(TextParams, DefinitionsAreScopedToTheirSubcircuit) {
    CardList deck = MakeDeck(
        {L"t", L".text a=\"x\"", L".subckt s 1", L".text a=\"z\"", L"r1 1 0 |a|", L".ends", L"r2 1 0 |a|"});
    ResolveTextParams(deck, g);
    EXPECT_STREQ(deck->next->next->next->next->text, L"r1 1 0 z");
    EXPECT_STREQ(deck->next->next->next->next->next->next->text, L"r2 1 0 x");
    deck.reset();
}

TEST_F(TextParams, UnresolvedValuesAskTheFrontEnd) {
    // The default front end answers no: the run stops after the log line, with the
    // warning as its reason.
    CardList deck = MakeDeck({L"t", L".text a=a", L"r1 1 0 |a|"});
    EXPECT_EQ(RaisedBy([&] { ResolveTextParams(deck, g); }), L"Can't resolve .text a=a");
    EXPECT_EQ(LogText(), L"WARNING: Can't resolve .text a=a\n");
    deck.reset();

    AnswerYes yes;
    SetCallBacks(g, &yes);
    // A comma right after a value belongs to it, so a never resolves; b does.
    deck = MakeDeck({L"t", L".text a=\"x\", b=\"y\"", L"r1 |a| |b|"});
    ResolveTextParams(deck, g);
    EXPECT_EQ(yes.asked, 1);
    EXPECT_STREQ(deck->next->next->text, L"r1 |a| |b|");
    deck.reset();
    // Definitions that refer to each other grow without end; they end unresolved.
    deck = MakeDeck({L"t", L".text a=b+\"x\" b=a+\"y\"", L"r1 |a|"});
    ResolveTextParams(deck, g);
    EXPECT_EQ(yes.asked, 3);
    deck.reset();
    SetCallBacks(g, nullptr);
}

TEST_F(TextParams, Errors) {
    struct Case {
        std::vector<std::wstring> deck;
        const wchar_t* message;
    };
    const Case cases[] = {
        {{L"t", L".text a=\"x"}, L"Mismatched quotes in\n\n.text a=\"x\n"},
        {{L"t", L".text a=\"x\" a=\"y\""}, L".text \"a\" is multiply defined.\n"},
        {{L"t", L".text a=|x"}, L"Mismatched pipes in .text a=|x\n"},
        {{L"t", L".text a="}, L".text parsing problem in \".a=\"\nLine: \"text a=\""},
        {{L"t", L".subckt a|b 1", L".ends"},
         L"Subcircuit names can not include the character '|':\n   .subckt a|b 1\n"},
    };
    for (const Case& c : cases) {
        CardList deck = MakeDeck(c.deck);
        EXPECT_EQ(RaisedBy([&] { ResolveTextParams(deck, g); }), c.message);
        EXPECT_EQ(g.currentTextCard, nullptr);
        deck.reset();
    }
}

} // namespace
