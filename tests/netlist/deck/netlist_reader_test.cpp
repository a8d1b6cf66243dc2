// Reading a netlist: lower case, special card forms, bare values, .dc and .temp
// rewrites, and the extracted .param, .func, .step and .nodealias lists.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/netlist_reader.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

// Keeps the four lists that ReadNetlist splits off from the deck, so that a test can inspect them
// and TearDown can free them. The deck itself belongs to the test.
struct NetlistReader : NetlistFixture {
    Card* params = nullptr;
    Card* funcs = nullptr;
    Card* steps = nullptr;
    Card* aliases = nullptr;

    // Passes the text through a temporary file because the reader works on a FILE; without the
    // rewind it would start at the end and see nothing. Read does not free the lists of an earlier
    // call, so a second call in one test is meant for decks that left them empty.
    CardList Read(const std::string& bytes) {
        std::FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        CardList deck(ReadNetlist(g, f, L"deck.cir", &params, &funcs, &steps, &aliases));
        std::fclose(f);
        return deck;
    }
    void TearDown() override {
        // The lists must go before the base fixture takes down the state they were read with.
        for (Card* l : {params, funcs, steps, aliases})
            FreeCardList(l);
        NetlistFixture::TearDown();
    }
    // Rewrites a single card in place and returns a copy of its text, since the card is freed on
    // return.
    std::wstring Rewritten(const std::wstring& text) {
        CardList c(MakeDeck({text}));
        RewriteNetlistCard(g, c.get());
        return c.get()->text;
    }
};

TEST_F(NetlistReader, WholeDeck) {
    CardList deck = Read("Mixed Case Title\n"
                      ".PARAM Rv=2K\n"
                      ".text unit=\"k\"\n"
                      "R1 N1 0 {Rv}\n"
                      "R2 N1 0 3|unit|\n"
                      "L1 N1 0 lser=L0\n"
                      ".func F(x) {x*2}\n"
                      ".NodeAlias a b\n"
                      ".dc lin param Rv 1k 2k 1k\n"
                      ".temp 25 50\n"
                      ".step param q list 1 2\n"
                      ".end\n");
    // All but the title is put in lower case. The .text card supplies "k" for |unit|, giving 3k,
    // and then stays as a comment. The bare value l0 gains braces so that it is later evaluated as
    // an expression.
    EXPECT_THAT(Texts(deck), ElementsAre(L"Mixed Case Title", L"*text unit=\"k\"", L"r1 n1 0 {rv}",
                                         L"r2 n1 0 3k", L"l1 n1 0 lser={l0}", L".op"));
    EXPECT_THAT(Texts(params), ElementsAre(L".param rv=2k"));
    EXPECT_THAT(Texts(funcs), ElementsAre(L".func f(x) {x*2}"));
    EXPECT_THAT(Texts(aliases), ElementsAre(L".nodealias a b"));
    // Three sweeps, from .dc, .temp and .step, are merged into the first card in deck order, which
    // leaves two cards with null text. The .op in the deck is what remains of the .dc card.
    EXPECT_THAT(Texts(steps), ElementsAre(L".step lin param rv 1k 2k 1k temp list 25  50 param q list 1 2",
                                          L"<null>", L"<null>"));
    deck.reset();
}

TEST_F(NetlistReader, TitleOnlyAndEmptyDecks) {
    CardList deck = Read("Just A Title\n");
    EXPECT_THAT(Texts(deck), ElementsAre(L"Just A Title"));
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(steps, nullptr);
    deck.reset();
    // Input without even a title gives a null deck, not an error.
    EXPECT_EQ(Read("").get(), nullptr);
}

TEST_F(NetlistReader, ReaderErrorsBecomeEngineErrors) {
    try {
        Read("t\n.inc nothere.inc\n");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Could not open include file \"nothere.inc\"");
    }
}

TEST_F(NetlistReader, SpecialFormsBecomeBehaviouralCards) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Controlled sources with an expression become b cards, with v= for an e source and i= for a g
    // source, and ^ becomes **. In the later rows a bare name in a value gains braces, while
    // numbers, functions and the reserved names x and s do not: q=x*cq becomes q=x*{cq}. Option
    // and .param cards, a double equals sign, and a value followed by a comma or parenthesis are
    // left as they are.
    const Case cases[] = {
        {L"e1 out 0 value={2*time}", L"b\u00A7e1 out 0 v=2*time "},
        {L"g1 out 0 value = { 2 ^ time }", L"b\u00A7g1 out 0 i=2**time "},
        {L"e1 o 0 table {time} = (0,0) (1,2)", L"b\u00A7e1 o 0 v=table(time,0,0,1,2)"},
        {L"e1 o 0 laplace {1} = {1/(1+s)}", L"b\u00A7e1 o 0 v=1 laplace=1/(1+s) "},
        {L"g1 o 0 freq {1} = db (1,0,0) (2,-3,10)", L"b\u00A7g1 o 0 i=1 db freq= (1,0,0) (2,-3,10)"},
        {L"r1 a b r=2*time", L"b\u00A7r1 a b r=2*time"},
        {L"r1 a b 1k", L"r1 a b 1k"},
        {L"c1 a b rser=1 q=x*cq", L"c1 a b rser=1 q=x*cq"},
        {L"c1 a b q=x*cq", L"c1 a b  q=x*{cq}"},
        {L"l1 a b flux=x*lk", L"l1 a b  flux=x*{lk}"},
        {L"b1 a b v=k*2", L"b1 a b  v={k}*2"},
        {L"e1 o 0 a b laplace=1/(1+s*tau)", L"e1 o 0 a b  laplace=1/(1+s*{tau})"},
        {L"l1 a b lser=l0", L"l1 a b lser={l0}"},
        {L".options method=gear foo=bar", L".options method=gear foo=bar"},
        {L"x a==b", L"x a==b"},
        {L"x a=f (1)", L"x a=f (1)"},
        {L"x a=b,c", L"x a=b,c"},
        {L".param a=b", L".param a=b"},
        {L"v1 a 0 pulse(0 1) r=x c=1 d=y", L"v1 a 0 pulse(0 1) r={x} c=1 d={y}"},
        {L"r1 a b {x \u00B7 2}", L"r1 a b {x2}"},
    };
    // Each row starts from a fresh card, so the rows do not depend on their order.
    for (const Case& c : cases)
        EXPECT_EQ(Rewritten(c.in), c.out) << WideToUtf8(c.in);
}

TEST_F(NetlistReader, RuleErrors) {
    try {
        // The transfer function must follow an equals sign; the error quotes the whole card,
        // whereas the table error names only the source.
        Rewritten(L"e1 o 0 laplace {v(a)} x");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Bad Laplace syntax in: e1 o 0 laplace {v(a)} x");
    }
    try {
        Rewritten(L"e1 o 0 table {time}");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Missing table entry points in source e1");
    }
    try {
        // The quoted text starts at the brace that was left open, not at the start of the card.
        Rewritten(L"r1 a b {x");
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Missing closing '}' in \"{x\"");
    }
}

} // namespace
