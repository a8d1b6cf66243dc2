// The text rules of subcircuit expansion: node counts of element cards, model
// type letters and levels, pin-annotation depth, probe rewriting and the
// unknown-device messages.
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "engine/netlist/subckt/subckt_models.h"
#include "engine/netlist/subckt/subckt_node_counts.h"
#include "engine/netlist/subckt/subckt_table.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/netlist/subckt/subckt_fixture.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

// Counts nodes on a one-card deck, returning the count or the message raised. The state g lasts
// for a whole test, so models, table entries and the mode set earlier affect later calls.
struct SubcktText : StateFixture<B64> {
    std::int32_t Nodes(const wchar_t* text) {
        CardList card = MakeDeck({text});
        const std::int32_t n = CountCardNodes(g, *card);
        card.reset();
        return n;
    }
    std::wstring NodesError(const wchar_t* text) {
        CardList card = MakeDeck({text});
        std::wstring message = RaisedBy([&] { CountCardNodes(g, *card); });
        card.reset();
        return message;
    }
};

TEST_F(SubcktText, ElementLetterNodeCounts) {
    struct Case {
        wchar_t letter;
        std::int32_t nodes;
    };
    // A result of -1 is distinct from the 0 that blanks and 'k' give. Lower case matters for 'R',
    // which gives -1 where 'r' gives 2, while 0xC5 and 0xE5 both give 32.
    const Case cases[] = {{L'a', 8}, {L'b', 2}, {L'c', 2},  {L'd', 2},  {L'f', 2},  {L'h', 2},
                          {L'i', 2}, {L'l', 2}, {L'r', 2},  {L'v', 2},  {L'w', 2},  {L'e', 4},
                          {L'g', 4}, {L'o', 4}, {L'q', 4},  {L's', 4},  {L't', 4},  {L'y', 4},
                          {L'j', 3}, {L'u', 3}, {L'z', 3},  {L'k', 0},  {L'x', 0},  {L'\t', 0},
                          {L' ', 0}, {L'*', 0}, {L'.', 0},  {L'm', 4},  {0xC5, 32}, {0xE5, 32},
                          {0xD6, 5}, {0xF6, 5}, {L'n', -1}, {L'p', -1}, {L'R', -1}, {L'@', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ElementNodeCount(g, c.letter), c.nodes) << static_cast<int>(c.letter);
    g.simulatorMode = 7;
    EXPECT_EQ(ElementNodeCount(g, L'm'), 7);
}

TEST_F(SubcktText, BipolarCardsTellModelFromSubstrate) {
    EXPECT_EQ(Nodes(L"q1 c b e qmod"), 3);
    EXPECT_EQ(Nodes(L"q1 c b e s qmod"), 4);
    // With area=2 at the end the count is 4 until a visible model named qmod with type letter 'q'
    // settles it as 3. A 'd' model of the same name does not.
    EXPECT_EQ(Nodes(L"q1 c b e qmod area=2"), 4);
    g.VisibleModels.push_back({L"qmod", L"", L'q'});
    EXPECT_EQ(Nodes(L"q1 c b e qmod area=2"), 3);
    g.VisibleModels.back().typeLetter = L'd';
    EXPECT_EQ(Nodes(L"q1 c b e qmod area=2"), 4);
    EXPECT_EQ(NodesError(L"q1 c b"), L"Too few nodes: q1 c b");
}

TEST_F(SubcktText, MosfetCardsFollowTheNodeCountSetting) {
    EXPECT_EQ(Nodes(L"m1 d g s nmos"), 3);
    EXPECT_EQ(Nodes(L"m1 d g s b nmos w=1u"), 4);
    // The setting is an upper limit, not the result: with 7 allowed, d g s b e f gives 6 and d g s
    // b still gives 4. The model name and the w= and l= words are not counted.
    g.simulatorMode = 7;
    EXPECT_EQ(Nodes(L"m1 d g s b e f nmos w=1u l=2u"), 6);
    EXPECT_EQ(Nodes(L"m1 d g s b nmos w=1u"), 4);
}

TEST_F(SubcktText, CoupledLinesAndNestedInstances) {
    EXPECT_EQ(Nodes(L"p1 a1 a2 b1 b2 cplmod length=1"), 4);
    EXPECT_EQ(CountCplNodes(L"p1"), -1);
    // The subcircuit name of an x card is looked up in this table, so the entry must exist before
    // the next two counts. Parameters after the name, with or without params:, leave the count at
    // 3.
    g.SubcktTable.push_back(SubcktDef{L"sub", L"a b c", 3, nullptr, {}, 0});
    EXPECT_EQ(Nodes(L"x5 a b c sub r=2"), 3);
    EXPECT_EQ(Nodes(L"x5 a b c sub params: r=2"), 3);
    EXPECT_EQ(NodesError(L"x5 a b other"), L"Undefined subcircuit: other");
}

// The message shows the first letter in upper case but quotes the card as written. The hint about
// a dot comes for noise, which is also a dot command, and not for n1.
TEST_F(SubcktText, UnknownDeviceMessages) {
    EXPECT_EQ(NodesError(L"n1 a b"), L"Unknown SPICE device type \"N\" in \"n1 a b\"");
    EXPECT_EQ(NodesError(L"noise v(out) vin dec 10 1 1k"),
              L"Unknown SPICE device type \"N\" in \"noise v(out) vin dec 10 1 1k\"\n  Did you forget the "
              L"dot(.) in "
              L"front of \"noise\"?");
    EXPECT_EQ(NodesError(L"\u00E9l a b"), L"Unknown SPICE device type \"\u00C9\" in \"\u00E9l a b\"");
}

// Counts the other devices a card names: two inductors for k, one controlling source for f, h and
// w. Leading blanks are skipped.
TEST(SubcktTextRules, DeviceReferences) {
    EXPECT_EQ(DeviceReferenceCount(L"k1 l1 l2 1"), 2);
    EXPECT_EQ(DeviceReferenceCount(L"  f1 a b v1 2"), 1);
    EXPECT_EQ(DeviceReferenceCount(L"h1 a b v1 2"), 1);
    EXPECT_EQ(DeviceReferenceCount(L"w1 a b v1 sw"), 1);
    EXPECT_EQ(DeviceReferenceCount(L"r1 a b 1"), 0);
    EXPECT_EQ(DeviceReferenceCount(L""), 0);
}

// Colons are filled in until their number reaches the depth. At depth 2 an empty outer text gives
// ::q, while :a already supplies one colon and needs one more.
TEST(SubcktTextRules, PortCombineDepths) {
    EXPECT_EQ(PortCombine(1, L"", L"in"), L":in");
    EXPECT_EQ(PortCombine(2, L":a", L"p"), L":a:p");
    EXPECT_EQ(PortCombine(2, L"", L"q"), L"::q");
    EXPECT_EQ(PortCombine(3, L"", L"q"), L":::q");
    // An outer annotation deeper than the element: no colons in front, never a negative count.
    EXPECT_EQ(PortCombine(0, L":a:b", L"p"), L":a:b:p");
    EXPECT_EQ(PortCombine(-5, L"", L"p"), L":p");
}

TEST(SubcktTextRules, InstanceCardSyntax) {
    EXPECT_EQ(InstancePath(L"x1"), L"1");
    EXPECT_EQ(InstancePath(L"xamp"), L"amp");
    EXPECT_EQ(InstancePath(L"x:1:5"), L"1:5");
    // The head ends where the first parameter name begins, so the blank before g=5 stays; with
    // params: that blank is cut too.
    EXPECT_EQ(InstanceHead(L"x1 a b amp g=5 h=2"), L"x1 a b amp ");
    EXPECT_EQ(InstanceHead(L"x1 a b amp params: g=5"), L"x1 a b amp");
    EXPECT_EQ(LastToken(L"x1 a b amp  \t"), L"amp");
    // The three calls advance one cursor, so each continues where the one before stopped.
    std::wstring_view cursor = L"  (a),[b] c";
    EXPECT_EQ(TakeNodeToken(cursor), L"a");
    EXPECT_EQ(TakeNodeToken(cursor), L"b");
    EXPECT_EQ(TakeCardToken(cursor), L"c");
}

TEST(SubcktTextRules, ModelTypeLetters) {
    struct Case {
        const wchar_t* text;
        std::int32_t letter;
    };
    // The type word ends at a blank or an opening parenthesis. Matching expects lower case: NPN
    // gives 0, just like an unknown word or empty text.
    const Case cases[] = {{L"npn(bf=100)", L'q'},
                          {L"nmos level=2", L'm'},
                          {L"d", L'd'},
                          {L"res", L'r'},
                          {L"vswitch", L's'},
                          {L"csw", L'w'},
                          {L"nigbt", L'z'},
                          {L"urc", L'u'},
                          {L"ltra", L'o'},
                          {L"pjf", L'j'},
                          {L"vdmos", L'm'},
                          {L"xyz", 0},
                          {L"NPN", 0},
                          {L"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ModelTypeLetter(std::wstring_view(c.text)), c.letter) << c.text;
}

// The level is the last parameter named "level"; a name that only holds the word
// ("nlevel", "xlevel", "mylevel") is another parameter.
TEST_F(SubcktText, ModelLevels) {
    struct Case {
        const wchar_t* text;
        std::int64_t level;
    };
    // Without a level parameter the result is 1. A fractional level is rounded, 2.5 giving 3, and
    // the equals sign may be missing, as in "level 2".
    const Case cases[] = {{L"nmos(level=3 vto=1)", 3},
                          {L"d(is=1e-14)", 1},
                          {L"pmos level = 2.5", 3},
                          {L"level=12 vto=0.5 kp=5e-5 nlevel=1", 12},
                          {L"nlevel=1 level=12 vto=0.5", 12},
                          {L"level=12 nlevel=2", 12},
                          {L"nmos level=1 xlevel=-1.5", 1},
                          {L"nmos xlevel=2", 1},
                          {L"nmos nlevel=2 levels=3 level_=4", 1},
                          {L"level=2 vto=1 level=3", 3},
                          {L"nmos vto=1,level=6", 6},
                          {L"nmos(vto=1 level 2)", 2},
                          {L"level=49", 49},
                          {L"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ModelLevelFromText(g, c.text), c.level) << c.text;
    EXPECT_THROW(ModelLevelFromText(g, L"nmos level=abc"), TarvexError);
}

TEST_F(SubcktText, ProbesAreRenamedButOtherWordsStay) {
    // Pairs the port in with the outer node a; the rewrites below read this map from g.
    BuildPortMap(g, L"in", L"a amp", L"amp");
    EXPECT_EQ(RewriteProbeReferences(g, L"v=idt(v(in))", L"1"), L"v=idt(v(a))");
    // The whole function name decides: vx(in) keeps its argument, but the v after the digit in
    // 2v(in) starts a probe.
    EXPECT_EQ(RewriteProbeReferences(g, L"i=dev(x)*vx(in)+2v(in)", L"1"), L"i=dev(x)*vx(in)+2v(a)");
    // The instance path goes between the device letter and the rest of the name, so r1 under 2:3
    // becomes r:2:3:1.
    EXPECT_EQ(RewriteProbeReferences(g, L"i=i (r1) + ic(q1)", L"2:3"), L"i=i(r:2:3:1) + ic(q:2:3:1)");
    // A node that is not a port gets the path as prefix. The comma inside f(1,2) is nested and so
    // does not separate two nodes.
    EXPECT_EQ(RewriteProbeReferences(g, L"v=v([n], :m)+v(f(1,2))", L"1"), L"v=v(1:n,1::m)+v(1:f(1,2))");
}

} // namespace
