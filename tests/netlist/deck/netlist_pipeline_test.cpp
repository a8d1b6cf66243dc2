// One small deck through the stages of a pass that this reader provides:
// reading, parameter collection and resolution, substitution, and the
// collection of its .save names.
#include "tests/netlist/netlist_fixture.h"

#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/netlist/deck/output_requests.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"

#include <gmock/gmock.h>

#include <cwchar>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

using NetlistPipeline = NetlistFixture;

TEST_F(NetlistPipeline, ParamProbeDeck) {
    std::FILE* f = std::fopen("param_probe.cir", "rb");
    ASSERT_NE(f, nullptr);
    Card *params = nullptr, *funcs = nullptr, *steps = nullptr, *aliases = nullptr;
    CardList deck(ReadNetlist(g, f, L"param_probe.cir", &params, &funcs, &steps, &aliases));
    std::fclose(f);
    CardList ownParams(params), ownFuncs(funcs), ownSteps(steps), ownAliases(aliases);

    std::vector<ParamTableElement> table;
    CollectParams(table, g, params, funcs);
    ResolveParams(g, table);
    SubstituteParams(g, deck.get()->next, table);
    // The .func body reads a parameter: it is expanded, braced and substituted.
    EXPECT_THAT(Texts(deck.get()),
                ElementsAre(L"Param Probe", L"*text rv=\"2k\"", L"v1 n1 0 1", L"r1 n1 0  6 ", L"r2 n1 0 2k",
                            L"b1 n1 0 i=(time* 6 )", L".save v(n2) v(n10) i(r1) v(n1)", L".op"));
    EXPECT_EQ(LogText(), L"");

    const Card* save = deck.get();
    while (save && std::wcsncmp(save->text, L".save", 5) != 0)
        save = save->next;
    ASSERT_NE(save, nullptr);
    WordNode* requests = PushWord(nullptr, save->text, std::wcslen(save->text));
    CollectSaveRequests(g, requests);
    FreeStringList(requests);
    EXPECT_THAT(g.saveList, ElementsAre(L"n1", L"n2", L"n10", L"i(r1)"));
}

} // namespace
