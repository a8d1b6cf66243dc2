#include "engine/netlist/subckt/subckt_expand.h"

#include "engine/core/callbacks.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/subckt_table.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/netlist/subckt/subckt_fixture.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Expander is a base class, so tests call Flatten and ErrorOf and reach g directly. It can also be
// created on its own inside a test, with a g that earlier runs have not touched.
struct Expansion : ::testing::Test, Expander {};

TEST_F(Expansion, ResistorESourceAndBSourceGetHierarchicalNames) {
    // Names inside the v() and i() probes of the B source are rewritten along with the node
    // fields: without that, the expression would read a node and a resistor of the top level.
    // Inside the probes the names carry no annotation.
    EXPECT_THAT(Flatten(ReadFixtureDeck("amp_sources.cir")),
                ElementsAre(L"r:1:1 a\u00AB:in\u00BB 1:mid 1k",
                            L"e:1:1 b\u00AB:out\u00BB 0\u00AB:0\u00BB 1:mid 0\u00AB:0\u00BB 2",
                            L"b:1:1 1:mid 0\u00AB:0\u00BB i=v(1:mid)/1k+i(r:1:1)"));
    EXPECT_THAT(g.InstanceNames, ElementsAre(L"1"));
    ASSERT_EQ(g.PinAnnotations.size(), 1u);
    EXPECT_EQ(g.PinAnnotations[0].portText, L"in out");
    EXPECT_EQ(g.PinAnnotations[0].subcircuitName, L"amp");
    EXPECT_EQ(g.PinAnnotations[0].instancePath, L"1");
    // The table of definitions serves the expansion itself and is empty once the run ends.
    EXPECT_TRUE(g.SubcktTable.empty());
}

TEST_F(Expansion, NestedSubcircuitsWithParametersAndDefaults) {
    EXPECT_THAT(Flatten(ReadFixtureDeck("nested_params.cir")),
                ElementsAre(L".param rr=50", L"r:1:5:1 in\u00AB:a:p\u00BB 1:n\u00AB::q\u00BB 150 ",
                            L"r:1:2 1:n out\u00AB:b\u00BB 3 ", L"c:1:3 1:n 0\u00AB:0\u00BB 50 ",
                            L".param rr=50", L"r:2:5:1 in\u00AB:a:p\u00BB 2:n\u00AB::q\u00BB 100 ",
                            L"r:2:2 2:n out\u00AB:b\u00BB 2 ", L"c:2:3 2:n 0\u00AB:0\u00BB 50 ",
                            L"r9 in 0  7 "));
    // The order shows that expansion goes level by level: both outer instances are recorded before
    // the instances nested in them, which appear as x cards in the deck only after their parents
    // have been expanded.
    EXPECT_THAT(g.InstanceNames, ElementsAre(L"1", L"2", L"1:5", L"2:5"));
    EXPECT_TRUE(FindPinAnnotation(g, L":1:5"));
    EXPECT_EQ(FindHierarchyName(g, L"q", nullptr), L"1:n");
}

TEST_F(Expansion, WorkedNestedExample) {
    // Expanding x1 maps a to in and b to out and turns the local n into 1:n, so the nested call
    // becomes an instance 1:5 between in and 1:n. Expanding that maps p to in and q to 1:n, and c1
    // becomes c:1:5:1. The annotation lists the ports from the outside in: ":a:p" for in, while
    // 1:n matched no port of outer, so that part is empty in "::q".
    EXPECT_THAT(
        Flatten(MakeDeck({L"t", L".subckt inner p q", L"c1 p q 1p", L".ends", L".subckt outer a b",
                               L"x5 a n inner", L"r2 n b 10", L".ends", L"x1 in out outer"})),
        ElementsAre(L"c:1:5:1 in\u00AB:a:p\u00BB 1:n\u00AB::q\u00BB 1p", L"r:1:2 1:n out\u00AB:b\u00BB 10"));
    EXPECT_THAT(g.InstanceNames, ElementsAre(L"1", L"1:5"));
}

TEST_F(Expansion, UnknownSubcircuitStopsTheRun) {
    EXPECT_EQ(ErrorOf(ReadFixtureDeck("unknown_subckt.cir")),
              L"Unknown subcircuit called in:\n   x1 a b foo");
}

TEST_F(Expansion, LocalModelsArePrefixedPerInstance) {
    // A model defined in the body gets the instance prefix, and so do the references to it,
    // including the one after "ako:". The local rmod is used by r:1:1 even though its card follows
    // the resistor, so local models have to be known before the elements are rewritten. The
    // top-level r2 keeps the global rmod.
    EXPECT_THAT(Flatten(ReadFixtureDeck("local_models.cir")),
                ElementsAre(L".model rmod r(tc1=0)", L".model 1:dm d(is=1e-14)",
                            L".model 1:dm2 ako:1:dm d(n=2)", L"d:1:1 n1\u00AB:a\u00BB 0\u00AB:k\u00BB 1:dm ",
                            L"d:1:2 n1\u00AB:a\u00BB 0\u00AB:k\u00BB 1:dm2 ",
                            L"r:1:1 n1\u00AB:a\u00BB 0\u00AB:k\u00BB 1:rmod 1k ", L".model 1:rmod r(tc1=1m)",
                            L"r2 n1 0 rmod 2k"));
}

TEST_F(Expansion, InitialConditionsInsideASubcircuit) {
    // On .ic and .nodeset cards a port becomes the bare outer node, v(o), and an inner node
    // becomes v(1:x), both without annotation. The inductor is written 1:l1 here, unlike the l:1:1
    // on its own card.
    EXPECT_THAT(Flatten(ReadFixtureDeck("ic_subckt.cir")),
                ElementsAre(L"l:1:1 o\u00AB:out\u00BB 0\u00AB:0\u00BB 1u",
                            L"c:1:1 o\u00AB:out\u00BB 0\u00AB:0\u00BB 1n", L".ic v(o)=1 i(1:l1)=1m",
                            L".nodeset v(1:x)=0.5"));
}

TEST_F(Expansion, SelfInstantiationStopsAtOnce) {
    EXPECT_EQ(ErrorOf(ReadFixtureDeck("self_recursion.cir")),
              L"Infinite subckt recursion.\nMaximum allowed nest level is 64 levels.");
    // Stopped at the first repeat, long before the deck could double 64 times.
    EXPECT_LE(g.InstanceNames.size(), 3u);
}

TEST_F(Expansion, IndirectRecursionThroughAnotherDefinitionStops) {
    // Neither definition calls itself, so comparing a call with the definition it stands in would
    // find nothing. The repeat shows up only along the chain of enclosing instances: a, b, then a
    // again.
    EXPECT_EQ(ErrorOf(MakeDeck({L"t", L".subckt a p", L"xb p b", L".ends", L".subckt b p", L"xa p a",
                                     L"r1 p 0 1", L".ends", L"x1 n a"})),
              L"Infinite subckt recursion.\nMaximum allowed nest level is 64 levels.");
}

// A deck whose one instance expands to 10^levels resistors: each level holds ten
// instances of the level below.
std::vector<std::wstring> FanOutDeck(int levels) {
    std::vector<std::wstring> texts{L"t", L".subckt l0 a", L"r1 a 0 1", L".ends"};
    for (int level = 1; level <= levels; ++level) {
        texts.push_back(L".subckt l" + std::to_wstring(level) + L" a");
        for (int k = 0; k < 10; ++k)
            texts.push_back(L"x" + std::to_wstring(k) + L" a l" + std::to_wstring(level - 1));
        texts.push_back(L".ends");
    }
    texts.push_back(L"x1 n l" + std::to_wstring(levels));
    return texts;
}

TEST_F(Expansion, DeckGrowthWithoutRecursionIsBounded) {
    // Nesting is only a few levels deep here, so the recursion check does not apply and the number
    // of cards needs its own limit. The budget counts cards added: one x card replaced by 1000
    // resistors adds 999, which is why 999 is enough below.
    g.ExpansionCardBudget = 500;
    const std::vector<std::wstring> texts = FanOutDeck(3);
    EXPECT_EQ(ErrorOf(MakeDeck(texts)),
              L"Subcircuit expansion stopped: it would add more than 500 cards to the deck.");
    Expander enough;
    enough.g.ExpansionCardBudget = 999; // one card became a thousand
    EXPECT_EQ(enough.Flatten(MakeDeck(texts)).size(), 1000u);
}

// The memory the expanded cards take is bounded too; the message names the
// subcircuit whose instance grew, not the small one expanded last.
TEST_F(Expansion, DeckGrowthIsBoundedByTheMemoryOfItsCards) {
    // The budget is in bytes, and 1 << 20 of them are reported as 1 MB. Eight times as much is
    // enough for the 10000 resistors. The overflow arises while nested instances are expanded, yet
    // the message names l4, the definition called from the top.
    g.expansionMemoryBudget = 1 << 20;
    const std::vector<std::wstring> texts = FanOutDeck(4);
    EXPECT_EQ(ErrorOf(MakeDeck(texts)),
              L"Subcircuit expansion stopped: the cards of subcircuit \"l4\" would take more than 1 MB of memory.");
    Expander enough;
    enough.g.expansionMemoryBudget = 8 << 20;
    EXPECT_EQ(enough.Flatten(MakeDeck(texts)).size(), 10000u);
}

TEST_F(Expansion, ParamsKeywordGivesTheSameCardsOnePassLater) {
    // The two decks differ only in the word "params:". The results are compared with each other
    // and then one with literal text, so that both being wrong in the same way would still be
    // noticed.
    const auto plain = Flatten(
        MakeDeck({L"t", L".subckt amp in out g=2", L"r1 in out {g}", L".ends", L"x1 a b amp g=5"}));
    Expander other;
    const auto keyword = other.Flatten(MakeDeck(
        {L"t", L".subckt amp in out g=2", L"r1 in out {g}", L".ends", L"x1 a b amp params: g=5"}));
    EXPECT_EQ(plain, keyword);
    EXPECT_THAT(plain, ElementsAre(L"r:1:1 a\u00AB:in\u00BB b\u00AB:out\u00BB 5 "));
}

TEST_F(Expansion, DefaultsHideGlobalsAndInstancesHideDefaults) {
    // The values show the order of precedence for g: x1 gives 5 itself, x2 falls back to the
    // default 2 although the global is 7, and x3 calls a definition without a default and so gets
    // 7.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".param g=7", L".subckt amp in out g=2", L"r1 in out {g}",
                                       L".ends", L"x1 a b amp g=5", L"x2 a b amp", L".subckt plain in",
                                       L"r1 in 0 {g}", L".ends", L"x3 c plain"})),
                ElementsAre(L"r:1:1 a\u00AB:in\u00BB b\u00AB:out\u00BB 5 ",
                            L"r:2:1 a\u00AB:in\u00BB b\u00AB:out\u00BB 2 ",
                            L"r:3:1 c\u00AB:in\u00BB 0\u00AB:0\u00BB 7 "));
}

TEST_F(Expansion, PortListInParenthesesAndDefaultsOnTheSubcktLine) {
    // The ports are in, out and vdd, matching the three nodes a, b and c: the list goes on after
    // the closing parenthesis and ends at the first assignment. The parentheses in rr's value must
    // not be read as a port list.
    Flatten(MakeDeck({L"t", L".subckt amp (in out) vdd gain=2 rr={(1+1)}", L"r1 in out {gain}", L".ends",
                           L"x1 a b c amp"}));
    EXPECT_THAT(Texts(deck->next), ElementsAre(L"r:1:1 a\u00AB:in\u00BB b\u00AB:out\u00BB 2 "));
}

TEST_F(Expansion, FirstOfTwoDefinitionsWins) {
    // The second definition is dropped with its whole body, so r2 does not appear in the deck, and
    // no error is raised.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt s a", L"r1 a 0 1", L".ends", L".subckt s a",
                                       L"r2 a 0 2", L".ends", L"x1 n s"})),
                ElementsAre(L"r:1:1 n\u00AB:a\u00BB 0\u00AB:0\u00BB 1"));
}

TEST_F(Expansion, BodyOfOnlyANestedDefinitionWarns) {
    // Once the nested definition is taken out, nothing is left in the body of outer. The warning
    // comes although no card calls outer.
    Flatten(MakeDeck(
        {L"t", L".subckt outer a", L".subckt inner b", L"r1 b 0 1", L".ends", L".ends", L"r9 a 0 1"}));
    EXPECT_THAT(LogText(), HasSubstr(L"WARNING: Trouble expanding subcircuit \"outer\"\n"));
}

TEST_F(Expansion, EmptySubcircuit) {
    // With r1 ahead of the call, the instance disappears and a log line is left. The deck below
    // has no card between the title and the call once the definition is taken out, and there the
    // run stops.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt e a", L".ends", L"r1 a 0 1", L"x1 a e"})),
                ElementsAre(L"r1 a 0 1"));
    EXPECT_THAT(LogText(), HasSubstr(L"Expanding empty subcircuit: e\n"));
    Expander first;
    EXPECT_EQ(first.ErrorOf(MakeDeck({L"t", L".subckt e a", L".ends", L"x1 a e"})),
              L"Can't expand empty subcircuit: e");
}

TEST_F(Expansion, DefinitionErrors) {
    // A closing line without an open definition and a definition still open at the end of the deck
    // are told apart by their messages; the first one quotes the line.
    EXPECT_EQ(ErrorOf(MakeDeck({L"t", L"r1 a 0 1", L".ends"})), L"Misplaced \".ends\" in line: .ends");
    Expander open;
    EXPECT_EQ(open.ErrorOf(MakeDeck({L"t", L".subckt s a", L"r1 a 0 1"})), L"No \".ENDS\" line.");
}

TEST_F(Expansion, PortCountMismatch) {
    EXPECT_EQ(
        ErrorOf(MakeDeck({L"t", L".subckt amp in out", L"r1 in out 1k", L".ends", L"x1 a amp"})),
        L"Port(pin) count mismatch between the definition of subcircuit \"amp\" and instance: \"x1\"\nThe "
        L"instance has fewer connection terminals than the definition.");
    // The first instance joins one node to two ports and this one three. Both directions stop the
    // run, since the nodes are matched to the ports by position.
    Expander more;
    EXPECT_THAT(more.ErrorOf(
                    MakeDeck({L"t", L".subckt amp in out", L"r1 in out 1k", L".ends", L"x1 a b c amp"})),
                HasSubstr(L"The instance has more connection terminals than the definition."));
}

// The flat cards without the pin notes after their node names (which depend
// on the level at which each instance was expanded).
std::vector<std::wstring> WithoutPinNotes(std::vector<std::wstring> cards) {
    for (std::wstring& card : cards) {
        // After an erase the search goes on from the same position, because the following text has
        // moved up. When the note ends the card, no blank is found and the count runs past the
        // end, which erase limits to the rest of the string. Anything between the closing mark and
        // the next blank is removed too.
        for (std::size_t at = card.find(L'\u00AB'); at != std::wstring::npos; at = card.find(L'\u00AB', at))
            card.erase(at, card.find(L' ', at) - at);
    }
    return cards;
}

// A nested definition's body may name a subcircuit defined around its
// enclosing definition, up to the top of the deck, as libraries do.
TEST_F(Expansion, NestedDefinitionFindsADefinitionAroundItsEnclosingOne) {
    // The path in the name reads from the top: x9, then x2 in outer, x1 in inner and r1 in leaf.
    // The call of leaf stands two definitions deep, while leaf itself is defined at the top.
    EXPECT_THAT(WithoutPinNotes(Flatten(MakeDeck({L"t", L".subckt leaf a", L"r1 a 0 1", L".ends",
                                                  L".subckt outer p", L".subckt inner q", L"x1 q leaf",
                                                  L".ends", L"x2 p inner", L".ends", L"x9 n outer"}))),
                ElementsAre(L"r:9:2:1:1 n 0 1"));
}

TEST_F(Expansion, LibraryCellsNestedTwoDeepUseTheDecksOwnDefinitions) {
    // Each cell is two unit resistors in series through its own m, and the two halves meet at
    // 1:mid. The cell is used twice, so its m has to appear as 1:1:1:m and as 1:2:1:m; one shared
    // name would join the two halves. An .ends line may repeat the name of its definition.
    EXPECT_THAT(WithoutPinNotes(Flatten(
                    MakeDeck({L"t", L".subckt unit a b", L"r1 a b 2", L".ends unit", L".subckt pkg in out",
                              L".subckt half x y", L".subckt cell p q", L"x1 p m unit", L"x2 m q unit",
                              L".ends cell", L"x1 x y cell", L".ends half", L"x1 in mid half",
                              L"x2 mid out half", L".ends pkg", L"x1 a 0 pkg", L"x2 b c unit"}))),
                ElementsAre(L"r:1:1:1:1:1 a 1:1:1:m 2", L"r:1:1:1:2:1 1:1:1:m 1:mid 2",
                            L"r:1:2:1:1:1 1:mid 1:2:1:m 2", L"r:1:2:1:2:1 1:2:1:m 0 2", L"r:2:1 b c 2"));
}

// The nearest definition of the name wins: the one nested beside the calling
// definition over the deck's, the calling definition's own over both; an
// instance at the top keeps the deck's.
TEST_F(Expansion, NameDefinedAtSeveralLevelsTakesTheNearestDefinition) {
    // The three leaf definitions differ in the resistor value alone, so the last field tells which
    // one was used: 2 through inner, 3 through own and 1 for the call at the top. The matchers
    // skip the annotations in between.
    EXPECT_THAT(Flatten(MakeDeck({L"t",
                                  L".subckt leaf a",
                                  L"r1 a 0 1",
                                  L".ends",
                                  L".subckt outer p",
                                  L".subckt leaf a",
                                  L"r1 a 0 2",
                                  L".ends",
                                  L".subckt inner q",
                                  L"x1 q leaf",
                                  L".ends",
                                  L".subckt own q",
                                  L".subckt leaf a",
                                  L"r1 a 0 3",
                                  L".ends",
                                  L"x1 q leaf",
                                  L".ends",
                                  L"x2 p inner",
                                  L"x3 p own",
                                  L".ends",
                                  L"x9 n outer",
                                  L"x8 m leaf"})),
                ElementsAre(AllOf(StartsWith(L"r:9:2:1:1 n"), EndsWith(L" 2")),
                            AllOf(StartsWith(L"r:9:3:1:1 n"), EndsWith(L" 3")),
                            AllOf(StartsWith(L"r:8:1 m"), EndsWith(L" 1"))));
}

// Only the definitions around the calling one are searched, not those nested
// in another definition.
TEST_F(Expansion, DefinitionNestedInAnotherDefinitionStaysHidden) {
    // The definitions around inner are outer and the deck itself, and neither holds a leaf. That
    // other comes earlier in the deck does not help.
    EXPECT_EQ(ErrorOf(MakeDeck({L"t", L".subckt other p", L".subckt leaf a", L"r1 a 0 1", L".ends", L".ends",
                                L".subckt outer p", L".subckt inner q", L"x1 q leaf", L".ends", L"x2 p inner",
                                L".ends", L"x9 n outer"})),
              L"Undefined subcircuit: leaf");
}

// The nested instance's braces are the enclosing instance's: each instance of
// the enclosing definition gives its own value, and neither the nested
// definition's default nor a global of the same name takes its place. A model of
// the enclosing body stays the nested element's model.
TEST_F(Expansion, NestedInstanceTakesItsValuesFromTheEnclosingInstance) {
    // In "foo={3*foo}" the left name belongs to the nested instance and the right one to the
    // enclosing instance, so it is not a reference to itself. The default 5k gives 3*5000 = 15000,
    // and foo=1k gives 3000. The model dm belongs to the enclosing body, so the nested diode uses
    // 1:dm, without the nested instance in the prefix.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".param foo=1", L".subckt sub1 n1 n2 foo=5k", L".model dm d",
                                  L".subckt sub n1 n2 foo=10k", L"r1 n1 n2 {foo}", L"d1 n1 n2 dm",
                                  L".ends sub", L"x1 n1 n2 sub foo={3*foo}", L".ends sub1", L"x1 a 0 sub1",
                                  L"x2 b 0 sub1 foo=1k"})),
                ElementsAre(L".model 1:dm d", AllOf(StartsWith(L"r:1:1:1 a\u00AB"), EndsWith(L" 15000 ")),
                            AllOf(StartsWith(L"d:1:1:1 a\u00AB"), EndsWith(L" 1:dm ")), L".model 2:dm d",
                            AllOf(StartsWith(L"r:2:1:1 b\u00AB"), EndsWith(L" 3000 ")),
                            AllOf(StartsWith(L"d:2:1:1 b\u00AB"), EndsWith(L" 2:dm "))));
    EXPECT_THAT(LogText(), Not(HasSubstr(L"Can't resolve")));
}

// Each level's braces take the values of the level around it: k=4 gives m=5,
// which gives r=50.
TEST_F(Expansion, ScopesOfThreeNestedDefinitionsChain) {
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt a1 p q k=2", L".subckt a2 p q m=1", L".subckt a3 p q r=1",
                                  L"r1 p q {r}", L".ends", L"x1 p q a3 r={m*10}", L".ends",
                                  L"x1 p q a2 m={k+1}", L".ends", L"x1 n 0 a1 k=4"})),
                ElementsAre(AllOf(StartsWith(L"r:1:1:1:1 n\u00AB"), EndsWith(L" 50 "))));
}

TEST_F(Expansion, ForgottenDotInABodyAsksAboutIt) {
    // Without its dot the card looks like an element, and its first letter is taken for the device
    // type. The message adds the question about the dot because the first word is a known card
    // name.
    EXPECT_EQ(
        ErrorOf(MakeDeck({L"t", L".subckt s a", L"nodeset v(a)=2", L".ends", L"x1 n s"})),
        L"Unknown SPICE device type \"N\" in \"nodeset v(a)=2\"\n  Did you forget the dot(.) in front of "
        L"\"nodeset\"?");
}

TEST_F(Expansion, ProtectedBodyTextNeverAppearsInMessages) {
    CardList d = MakeDeck(
        {L"t", L".subckt s a", L"nodeset v(secret)=2", L"q1 a secretnode", L".ends", L"x1 n s"});
    // The loop marks the whole deck after the title as protected, and the line below it opens the
    // fifth card after the title again. The message may still name the device type, but not the
    // text of the card.
    for (Card* c = d->next; c; c = c->next)
        c->origin = 1;
    d->next->next->next->next->next->origin = 0; // the instance card is the user's
    const std::wstring message = ErrorOf(std::move(d));
    EXPECT_THAT(message, HasSubstr(L"Unknown SPICE device type \"N\""));
    EXPECT_THAT(message, Not(HasSubstr(L"secret")));
}

TEST_F(Expansion, BracketedNodesAndBareElementNames) {
    // The element name is a lone r, so nothing follows the instance prefix and the result ends in
    // a colon. Brackets stay around the nodes, with the prefix and the annotation placed inside
    // them.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt s in", L"r [n] [in] 1", L".ends", L"x1 a s"})),
                ElementsAre(L"r:1: [1:n] [a\u00AB:in\u00BB] 1"));
}

TEST_F(Expansion, DeviceReferencesAndProbesArePrefixed) {
    // References to other elements get the same form as the element names themselves, or they
    // would point at the top level: v1 on the F card becomes v:1:1 and l1 on the K card l:1:1,
    // even though the body has no such inductor. In v(a, ref) both nodes are translated and the
    // blank goes, while gnd stays global. The function idt is left alone and its argument is
    // searched for probes.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt s a", L"v1 a 0 1", L"f1 x 0 v1 2", L"k1 l1 l2 0.9",
                                       L"b1 x 0 v=idt(v(a))", L"b2 x 0 i=ib(q1)+v(a, ref)+v(a,gnd)", L".ends",
                                       L"x1 n s"})),
                ElementsAre(L"v:1:1 n\u00AB:a\u00BB 0\u00AB:0\u00BB 1", L"f:1:1 1:x 0\u00AB:0\u00BB v:1:1 2",
                            L"k:1:1 l:1:1 l:1:2 0.9", L"b:1:1 1:x 0\u00AB:0\u00BB v=idt(v(n))",
                            L"b:1:2 1:x 0\u00AB:0\u00BB i=ib(q:1:1)+v(n,1:ref)+v(n,gnd)"));
}

TEST_F(Expansion, StateMachineLinesAndDoubleDotCards) {
    // The node in parentheses and the probe of the .rule card are translated like any other, while
    // the state names s0 and s1 stay as written. The "..end" line is turned into a comment.
    EXPECT_THAT(Flatten(MakeDeck({L"t", L".subckt m in", L".output (q) state*2", L".output q",
                                       L".rule s0 s1 v(in)>1", L"..end", L".ends", L"x1 a m"})),
                ElementsAre(L".output (1:q) state*2", L".output ", L".rule s0 s1 v(a)>1", L"* ..end"));
}

TEST_F(Expansion, BackAnnotationRecordsPortTexts) {
    // The flag has to be set before the run. What is recorded is the port list of the definition,
    // "in out", not the nodes a and b of the call.
    g.backAnnotate = 1;
    Flatten(MakeDeck({L"t", L".subckt amp in out", L"r1 in out 1", L".ends", L"x1 a b amp"}));
    ASSERT_EQ(g.BackAnnotations.size(), 1u);
    EXPECT_EQ(g.BackAnnotations[0].instancePath, L"1");
    EXPECT_EQ(g.BackAnnotations[0].portText, L"in out");
}

TEST_F(Expansion, TimeDomainSubcircuitIsNoted) {
    Flatten(MakeDeck({L"t", L".subckt td a", L".timedomain", L"r1 a 0 1", L".ends", L"x1 n td"}));
    // The name noted is that of the definition, not the path of the instance.
    EXPECT_EQ(g.TimeDomainSubckt, L"td");
}

// Counts the notifications, so a test can tell how often the status text changed and not just what
// it says at the end.
struct CountingCallBacks : CallBacks {
    int statusChanges = 0;
    void StatusChanged() override { ++statusChanges; }
};

TEST_F(Expansion, StatusIsNamedForTheFirstInstanceAndThenEvery26th) {
    CountingCallBacks counting;
    SetCallBacks(g, &counting);
    std::vector<std::wstring> texts{L"t", L".subckt amp a", L"r1 a 0 1", L".ends"};
    // The status is set at instances 1, 27 and 53; the next would be 79, past the 60 here. That
    // gives three changes, with x53 as the last text.
    for (int i = 1; i <= 60; ++i)
        texts.push_back(L"x" + std::to_wstring(i) + L" n amp");
    Flatten(MakeDeck(texts));
    EXPECT_EQ(counting.statusChanges, 3);
    EXPECT_EQ(ReadStatusText(g), L"Expanding subcircuit x53");
    SetCallBacks(g, nullptr);
}

TEST_F(Expansion, CopiesKeepLineOriginAndMessage) {
    CardList list = MakeDeck({L"a", L"b"});
    list->origin = 2;
    list->fromLibrary = 1;
    list->message = L"note";
    list->next->lineNumber = 9;
    CardList copy(CopyCardList(list));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), list.get());
    // This compares addresses, not contents: the copy needs text of its own, because a card's text
    // can be rewritten in place or released with its list.
    EXPECT_NE(copy->text, list->text);
    EXPECT_THAT(Texts(copy), ElementsAre(L"a", L"b"));
    EXPECT_EQ(copy->origin, 2);
    EXPECT_EQ(copy->fromLibrary, 1);
    EXPECT_EQ(copy->message, L"note");
    EXPECT_EQ(copy->next->lineNumber, 9);
    // An empty list is a valid input and gives an empty copy.
    EXPECT_EQ(CopyCardList(nullptr), nullptr);
    copy.reset();
    list.reset();
}

TEST_F(Expansion, ProgressNameIsShortened) {
    // A name of 120 characters is cut to its first 100 and followed by three dots. An empty name,
    // below, brings back the general text without a subcircuit name.
    SetExpansionProgressName(g, std::wstring(120, L'x'));
    EXPECT_EQ(ExpansionStatusText(g), L"Expanding subcircuit " + std::wstring(100, L'x') + L"...");
    SetExpansionProgressName(g, L"");
    EXPECT_EQ(ExpansionStatusText(g), L"Expanding subcircuits......");
}

} // namespace
