// Brace substitution: values written as text, clamping, questionable braces,
// subcircuit bodies left alone, .func calls expanded in behavioural cards.
#include "tests/netlist/netlist_fixture.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct ParamSubstitute : NetlistFixture {
    std::vector<ParamTableElement> table;
    // Substitutes over the cards after the title with the given .param and .func cards.
    std::vector<std::wstring> Run(const std::vector<std::wstring>& deck,
                                  const std::vector<std::wstring>& params = {},
                                  const std::vector<std::wstring>& funcs = {}) {
        CardList p(params.empty() ? CardList() : MakeDeck(params));
        CardList f(funcs.empty() ? CardList() : MakeDeck(funcs));
        CollectParams(table, g, p.get(), f.get());
        // Substitution writes values into the cards, so the table has to be resolved first.
        ResolveParams(g, table);
        CardList d(MakeDeck(deck));
        // Work starts at the card after the title; the title stays in the returned texts
        // unchanged.
        SubstituteParams(g, d.get()->next, table);
        return Texts(d.get());
    }
};

TEST_F(ParamSubstitute, BracesBecomeValues) {
    // A value is written with a blank on both sides, so "{k}k" becomes " 2 k". Braces after the
    // semicolon, inside the .subckt body and on the .func card stay as they are, and nothing is
    // logged for them.
    EXPECT_THAT(Run({L"t", L"r1 a b {2*3}", L"r2 a b {k*2} ; {x}", L".subckt s 1", L"r3 1 0 {k}", L".ends",
                     L".func g(x) {x}", L"r4 a b {k}k {k/4}"},
                    {L".param k=2"}),
                ElementsAre(L"t", L"r1 a b  6 ", L"r2 a b  4  ; {x}", L".subckt s 1", L"r3 1 0 {k}", L".ends",
                            L".func g(x) {x}", L"r4 a b  2 k  0.5 "));
    EXPECT_EQ(LogText(), L"");
}

TEST_F(ParamSubstitute, HugeValuesAreClamped) {
    // 1e300*1e300 overflows a double to infinity. The card gets 1e+308 with the sign kept, while
    // the log shows the expression and the infinite result.
    EXPECT_THAT(Run({L"t", L"r1 a b {1e300*1e300}", L"r2 a b {-1e300*1e300}"}),
                ElementsAre(L"t", L"r1 a b  1e+308 ", L"r2 a b  -1e+308 "));
    EXPECT_EQ(
        LogText(),
        L"Singular deck expression: \"1e300*1e300\"=inf\nSingular deck expression: \"-1e300*1e300\"=-inf\n");
}

TEST_F(ParamSubstitute, QuestionableBraces) {
    // An unknown name may be meant for a later reader, so it is logged and its braces become
    // parentheses. A malformed expression such as "{*2}" below stops the run instead.
    EXPECT_THAT(Run({L"t", L"r1 a b {nosuch}"}), ElementsAre(L"t", L"r1 a b (nosuch)"));
    EXPECT_THAT(LogText(),
                ::testing::StartsWith(L"Questionable use of curly braces in \"r1 a b {nosuch}\"\n    Error: "
                                      L"undefined symbol in: \""));
    try {
        Run({L"t", L"r1 a b {*2}"});
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_THAT(e.message(),
                    ::testing::StartsWith(L"Incorrect use of curly braces in \"r1 a b {*2}\"\n    Error: "
                                          L"unexpected token"));
    }
}

TEST_F(ParamSubstitute, ProtectedCardsAreNotQuoted) {
    CardList d = MakeDeck({L"t", L"r1 a b {secretname}"});
    // A nonzero origin marks the card as protected: the replacement is the same as for an open
    // card, but the log leaves out both the card text and the "in:" part that would quote the
    // expression. The table is empty here, so secretname is undefined.
    d->next->origin = 1;
    SubstituteParams(g, d->next, table);
    EXPECT_STREQ(d->next->text, L"r1 a b (secretname)");
    EXPECT_EQ(LogText(), L"Questionable braces in binary object code\n    Error: undefined symbol\n");
    d.reset();
}

TEST_F(ParamSubstitute, SoftStartAndUserFunctions) {
    // In b1, a is time and b is 3, so the body a*b+1 becomes (time*(3)+1). The call in b2 lacks an
    // argument, so its text is kept, the error is logged and the run goes on. The .softstart card
    // also stays in the deck after its value has been stored in g.
    EXPECT_THAT(Run({L"t", L".softstart 0.5", L"b1 o 0 v=2*f(time,3)", L"b2 o 0 v=f(1)"}, {},
                    {L".func f(a,b) {a*b+1}"}),
                ElementsAre(L"t", L".softstart 0.5", L"b1 o 0 v= 2*(time*(3)+1)", L"b2 o 0 v=f(1)"));
    EXPECT_DOUBLE_EQ(g.softStart, 0.5);
    EXPECT_EQ(LogText(), L"Error: bad call of user defined func., not enough arguments in: \"[f(1)]\"\n");
}

} // namespace
