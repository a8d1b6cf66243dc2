// A flat deck turned into nodes the way element-card readers do (one
// FindOrCreateNode per node token), and the floating-node check over the
// connections that resistor, source and capacitor set-ups record.
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "tests/netlist/subckt/subckt_fixture.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::ElementsAre;

namespace {

struct DeckNodes : ::testing::Test, Expander {
    CKTcircuit<B64>* ckt = nullptr;

    // Reads the two nodes of every card and records what its set-up would:
    // r and v cards join their nodes, c cards note both as without DC path.
    void ParseTwoTerminalCards() {
        ckt = OpenParse();
        BindGroundNodeName(ckt, L"0", Tables());
        for (const Card* card = deck->next; card; card = card->next) {
            std::wstring_view cursor(card->text);
            TakeCardToken(cursor);
            std::int32_t nodes[2];
            for (std::int32_t& number : nodes) {
                std::wstring token(TakeCardToken(cursor));
                SplitAnnotatedName(token);
                number = static_cast<std::int32_t>(
                    FindOrCreateNode(ckt, token.data(), token.size(), Tables(), card->origin != 0, nullptr)
                        .first->number);
            }
            if (card->text[0] == L'c') {
                NoteNoDcTerminal(g, nodes[0]);
                NoteNoDcTerminal(g, nodes[1]);
            } else {
                CKTconnectNodes(g, nodes[0], nodes[1]);
            }
        }
    }
};

TEST_F(DeckNodes, NodeReachedOnlyThroughCapacitorsIsReportedFloating) {
    EXPECT_THAT(Flatten(ReadFixtureDeck("floating_caps.cir")),
                ElementsAre(L"v1 in 0 1", L"r1 in 0 1k", L"c:1:1 in\u00AB:p\u00BB 1:mid 1p",
                            L"c:1:2 1:mid 0\u00AB:0\u00BB 1p"));
    ParseTwoTerminalCards();
    CKTcheckFloatingNodes(ckt);
    EXPECT_EQ(ckt->floatingNodeCount, 1u);
    EXPECT_EQ(LogText(), L"WARNING: Node 1:mid is floating.\n\n");
}

TEST_F(DeckNodes, NodeNumberingAndLookups) {
    Flatten(ReadFixtureDeck("floating_caps.cir"));
    ParseTwoTerminalCards();
    ASSERT_EQ(ckt->CKTnodes.size(), 3u);
    EXPECT_EQ(CKTnodeNameRefByNumber(ckt, 0), L"0");
    EXPECT_EQ(CKTnodeNameRefByNumber(ckt, 1), L"in");
    EXPECT_EQ(CKTnodeNameRefByNumber(ckt, 2), L"1:mid");
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"gnd"), 0u);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"1:mid"), 2u);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"mid"), kNoNodeNumber);
    // "in" was made by v1 and named again by r1 and c:1:1; ground by every "0".
    EXPECT_EQ(CKTnodeByNumber(ckt, 1)->uses, 2u);
    EXPECT_EQ(CKTnodeByNumber(ckt, 0)->uses, 3u);
    EXPECT_EQ(CKTnodeByNumber(ckt, 2)->uses, 1u);
    const auto lookup = FindNode(ckt, L"in\u00ABpin\u00BB", Tables());
    EXPECT_TRUE(lookup.found);
    EXPECT_EQ(lookup.node, CKTnodeByNumber(ckt, 1));
}

} // namespace
