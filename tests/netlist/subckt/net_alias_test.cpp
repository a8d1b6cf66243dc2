// Node aliases from .nodealias cards: the table, resolution through chains,
// the listing line, and their use by the node table and the shorted-element check.
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/nodes/shorted_elements.h"
#include "engine/netlist/subckt/net_alias.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"
#include "tests/support/utf16_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <memory>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct NetAliases : StateFixture<B64> {
    // Reads the alias cards (a list with no title) into the table.
    void Apply(std::initializer_list<const wchar_t*> cards) {
        // The list is local to this call, so the names in the table have to stay valid without it.
        CardList list = MakeDeck(cards);
        ApplyNetAliases(list, g);
    }
    std::wstring Resolve(const wchar_t* name) { return std::wstring(ResolveNetAlias(name, g)); }
};

TEST_F(NetAliases, PairsAfterTheKeywordWithEqualsSignsAsBlanks) {
    // The keyword is skipped and the remaining words are taken two at a time, so one card can
    // define several pairs.
    Apply({L".nodealias out = vout", L".nodealias a b c", L".nodealias (p,q)"});
    ASSERT_EQ(g.netAliases.size(), 3u);
    EXPECT_EQ(g.netAliases[0].name, L"out");
    EXPECT_EQ(g.netAliases[0].alias, L"vout");
    // The unpaired "c" is ignored; parentheses and commas separate words.
    EXPECT_EQ(g.netAliases[1].name, L"a");
    EXPECT_EQ(g.netAliases[1].alias, L"b");
    EXPECT_EQ(g.netAliases[2].name, L"p");
    EXPECT_EQ(g.netAliases[2].alias, L"q");
    // A new table replaces the old one.
    Apply({L".nodealias x y"});
    ASSERT_EQ(g.netAliases.size(), 1u);
    EXPECT_EQ(Resolve(L"out"), L"out");
    EXPECT_EQ(Resolve(L"x"), L"y");
}

TEST_F(NetAliases, GroundCannotBeRenamed) {
    // The check ignores case and reports the name in capitals. The second case shows that later
    // pairs on a card are tested as well as the first.
    const struct {
        const wchar_t* card;
        const wchar_t* message;
    } cases[] = {
        {L".nodealias gnd x", L"Attempt to rename global node \"GND\"\n"},
        {L".nodealias a b GnD x", L"Attempt to rename global node \"GND\"\n"},
        {L".nodealias 0=x", L"Attempt to rename global node \"0\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { Apply({c.card}); }), c.message) << c.card;
    // Renaming another node to ground is allowed, and "00" is not ground.
    Apply({L".nodealias x 0 00 y"});
    EXPECT_EQ(Resolve(L"x"), L"0");
    EXPECT_EQ(Resolve(L"00"), L"y");
}

TEST_F(NetAliases, ChainsResolveToTheirLastNameAndCyclesRaise) {
    // LookupNetAlias takes one step, from a to b, while ResolveNetAlias follows the chain until a
    // name has no further alias, from a through b to c.
    Apply({L".nodealias a b", L".nodealias b c", L".nodealias d d"});
    EXPECT_EQ(Resolve(L"a"), L"c");
    EXPECT_EQ(Resolve(L"b"), L"c");
    EXPECT_EQ(Resolve(L"c"), L"c");
    EXPECT_EQ(Resolve(L"d"), L"d"); // an alias to itself ends at once
    EXPECT_EQ(std::wstring(LookupNetAlias(L"a", g)), L"b");

    Apply({L".nodealias a b", L".nodealias b a"});
    // Reading the cards accepts the cycle; the error comes when a name on it is resolved. Names
    // off the cycle, such as z, still resolve.
    EXPECT_EQ(RaisedBy([&] { Resolve(L"a"); }), L"Recursive .netalias situation detected.");
    EXPECT_EQ(Resolve(L"z"), L"z");
}

TEST_F(NetAliases, FirstEntryWinsAndAnnotationsOfEntryNamesAreIgnored) {
    // For a the first pair gives b and the later pair with c has no effect. The annotation is
    // dropped from the table's name, so plain p matches, but not from the name being looked up: an
    // annotated p matches nothing and comes back unchanged.
    Apply({L".nodealias a b a c", L".nodealias p\u00abpin1\u00bb q"});
    EXPECT_EQ(Resolve(L"a"), L"b");
    EXPECT_EQ(Resolve(L"p"), L"q");
    EXPECT_EQ(Resolve(L"p\u00abpin1\u00bb"), L"p\u00abpin1\u00bb");
}

TEST_F(NetAliases, ListingLineInSixteenBitUnits) {
    // The file is closed by its owner even when an assertion leaves the test early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    ASSERT_TRUE(file);
    PrintNetAliases(file.get(), g); // empty table: nothing
    PrintNetAliases(nullptr, g);
    EXPECT_EQ(ReadUtf16Log(file.get()), L"");

    Apply({L".nodealias out=vout", L".nodealias a b"});
    PrintNetAliases(file.get(), g);
    // The pairs are listed on one line under the keyword .netalias, although the cards read were
    // .nodealias.
    EXPECT_EQ(ReadUtf16Log(file.get()), L".netalias out=vout a=b\n");
}

TEST_F(NetAliases, ClearReleasesTheTable) {
    Apply({L".nodealias a b"});
    ClearNetAliases(g);
    EXPECT_TRUE(g.netAliases.empty());
    // Clearing a vector keeps its storage, so a capacity of zero shows that the memory was given
    // back too.
    EXPECT_EQ(g.netAliases.capacity(), 0u);
    EXPECT_EQ(Resolve(L"a"), L"a");
}

TEST_F(NetAliases, NodeTableMapsAliasesToOneRecord) {
    Apply({L".nodealias out vout", L".nodealias g2 gnd"});
    CKTcircuit<B64>* ckt = OpenParse();
    // Ground is bound before other nodes are looked up, because g2 has to end at the existing
    // first record of the circuit rather than at a new one.
    BindGroundNodeName(ckt, L"0", Tables());
    auto node = [&](const wchar_t* name) {
        return FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), false, nullptr);
    };
    // The lookup gives the record and the name it is stored under. Since vout exists first, out
    // must return the same record and the resolved name, not the name asked for.
    const auto [vout, voutName] = node(L"vout");
    const auto [out, outName] = node(L"out");
    EXPECT_EQ(out, vout);
    EXPECT_EQ(outName, L"vout");
    // An alias of "gnd" reaches the ground record.
    EXPECT_EQ(node(L"g2").first, &ckt->CKTnodes.front());
}

TEST_F(NetAliases, ShortedElementCheckSeesAliasedNodes) {
    Apply({L".nodealias a b"});
    std::wstring shorted = L"r1 a b 1k", kept = L"r2 a c 1k";
    // Both nodes of r1 resolve to b, so the element is shorted and its first character is
    // overwritten with '*' in the caller's buffer, which is why writable data is passed. For r2
    // the nodes are b and c, and the card is kept.
    CheckShortedElement(g, shorted.data());
    CheckShortedElement(g, kept.data());
    EXPECT_EQ(shorted[0], L'*');
    EXPECT_EQ(kept[0], L'r');
}

} // namespace
