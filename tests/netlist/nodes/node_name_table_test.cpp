#include "engine/netlist/nodes/node_name_table.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/subckt/hier_names.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <cwchar>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct NodeNames : StateFixture<B64> {
    CKTcircuit<B64>* ckt = nullptr;
    void SetUp() override {
        StateFixture::SetUp();
        ckt = OpenParse();
        BindGroundNodeName(ckt, L"0", Tables());
    }
    CKTnode<B64>* Node(const wchar_t* name, bool hidden = false) {
        return FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), hidden, nullptr).first;
    }
};

TEST_F(NodeNames, GndAndZeroReachTheGroundRecord) {
    CKTnode<B64>* ground = &ckt->CKTnodes.front();
    EXPECT_EQ(Node(L"0"), ground);
    EXPECT_EQ(Node(L"gnd"), ground);
    CKTnode<B64>* upper = Node(L"GND");
    EXPECT_NE(upper, ground);
    EXPECT_EQ(upper->name, L"GND");
    EXPECT_EQ(ground->uses, 2u);
}

TEST_F(NodeNames, AnnotationIsIgnoredAndReturnedNameIsTheKey) {
    bool existed = true;
    auto [first, key] = FindOrCreateNode(ckt, L"out\u00ABpin 3\u00BB", 10, Tables(), false, &existed);
    EXPECT_FALSE(existed);
    EXPECT_EQ(key, L"out");
    EXPECT_EQ(key.data(), Tables().nodeNames.find(std::wstring_view(L"out"))->first.data());
    auto [second, key2] = FindOrCreateNode(ckt, L"out", 3, Tables(), false, &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->uses, 1u);
    EXPECT_EQ(first->name, L"out");
}

TEST_F(NodeNames, SplitAnnotatedNameKeepsTheNote) {
    std::wstring token = L"out\u00ABpin 3\u00BB";
    EXPECT_EQ(SplitAnnotatedName(token), L"pin 3");
    EXPECT_EQ(token, L"out");
    token = L"out\u00ABpin";
    EXPECT_EQ(SplitAnnotatedName(token), L"");
    EXPECT_EQ(token, L"out");
    token = L"plain";
    EXPECT_EQ(SplitAnnotatedName(token), L"");
    EXPECT_EQ(token, L"plain");
}

TEST_F(NodeNames, ExemptionHoldsOnlyWhileEveryReferenceAsksForIt) {
    CKTnode<B64>* hidden = Node(L"p", true);
    Node(L"p", true);
    EXPECT_FALSE(CKTnodeIsFloatChecked(ckt, hidden->number));
    CKTnode<B64>* shown = Node(L"q", true);
    Node(L"q", false);
    EXPECT_TRUE(CKTnodeIsFloatChecked(ckt, shown->number));
    Node(L"q", true); // never set again
    EXPECT_TRUE(CKTnodeIsFloatChecked(ckt, shown->number));
    EXPECT_TRUE(CKTnodeIsFloatChecked(ckt, 0));
}

TEST_F(NodeNames, EntryRegisteredWithoutRecordGetsOneWhenACardNamesIt) {
    InsertNodeName<B64>(L"x1#n", Tables(), nullptr);
    bool existed = true;
    CKTnode<B64>* node = FindOrCreateNode(ckt, L"x1#n", 4, Tables(), false, &existed).first;
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(node->uses, 0u);
    EXPECT_EQ(Tables().nodeNames.at(L"x1#n"), node);
    auto found = FindNode(ckt, L"x1#n", Tables());
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.node, node);
}

TEST_F(NodeNames, LookUpsNeverCreate) {
    const std::size_t before = ckt->CKTnodes.size();
    EXPECT_FALSE(FindNode(ckt, L"zz", Tables()).found);
    EXPECT_FALSE(FindNode(ckt, L"gnd", Tables()).found); // no ground mapping here
    auto [known, cut] = IsKnownNodeName(ckt, L"0\u00ABnote\u00BB", Tables());
    EXPECT_TRUE(known);
    EXPECT_EQ(cut, L"0");
    EXPECT_EQ(ckt->CKTnodes.size(), before);
    EXPECT_EQ(ckt->CKTnodes.front().uses, 0u);
}

TEST_F(NodeNames, InsertNodeNameNeverOverwrites) {
    CKTnode<B64>* a = Node(L"a");
    auto [previous, key] = InsertNodeName<B64>(L"a", Tables(), nullptr);
    EXPECT_EQ(previous, a);
    EXPECT_EQ(key, L"a");
    EXPECT_EQ(Tables().nodeNames.at(L"a"), a);
}

TEST_F(NodeNames, HierNamesJoinWithTheMark) {
    EXPECT_EQ(LookupHierName(g, L"x1", L"r5"), L"x1#r5");
    EXPECT_EQ(JoinHierName(L"", L"r5"), L"r5");
    EXPECT_EQ(JoinHierName(L"x1", L""), L"x1#");
}

TEST_F(NodeNames, RegisterHierNodeNameReportsWhatWasStored) {
    CKTnode<B64>* a = Node(L"a");
    auto [none, name] = RegisterHierNodeName<B64>(g, L"m1", L"gate", a);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(name, L"m1#gate");
    auto [stored, again] = RegisterHierNodeName<B64>(g, L"m1", L"gate", nullptr);
    EXPECT_EQ(stored, a);
    EXPECT_EQ(again, L"m1#gate");
}

// v1 a 0 1 / r1 a b 1k / r2 a b 1k / r3 a 0 1k, each node token read once.
struct NodeUsage : NodeNames {
    void SetUp() override {
        NodeNames::SetUp();
        for (const wchar_t* name : {L"a", L"0", L"a", L"b", L"a", L"b", L"a", L"0"})
            Node(name);
    }
};

TEST_F(NodeUsage, MostUsedNodeBecomesTheFrameOfReference) {
    CKTnode<B64>* a = &ckt->CKTnodes[1];
    CKTnode<B64>* ground = &ckt->CKTnodes[0];
    EXPECT_EQ(ReportNodeUsage(g, ckt), a);
    EXPECT_EQ(ckt->referenceRecord, a);
    EXPECT_EQ(a->number, 0u);
    EXPECT_EQ(ground->number, 1u);
    EXPECT_EQ(CKTnodeByNumber(ckt, 0), a);
    EXPECT_EQ(CKTnodeByNumber(ckt, 1), ground);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"0"), 1u);

    ReportNodeUsage<B64>(g, nullptr);
    EXPECT_EQ(LogText(), L" --- Top 10 Node Usage ---\n     4] a\n     3] 0\n     3] 0\n     2] b\n\n");
}

TEST_F(NodeUsage, ReferenceNodeOptionChoosesTheNode) {
    ckt->referenceNode = L"b";
    CKTnode<B64>* b = &ckt->CKTnodes[2];
    EXPECT_EQ(ReportNodeUsage(g, ckt), b);
    EXPECT_EQ(b->number, 0u);
    EXPECT_EQ(ckt->CKTnodes[0].number, 2u);
    EXPECT_EQ(g.topNodes[0], nullptr);
}

TEST_F(NodeUsage, ReferenceNodeGndKeepsGround) {
    ckt->referenceNode = L"gnd";
    EXPECT_EQ(ReportNodeUsage(g, ckt), &ckt->CKTnodes[0]);
    EXPECT_EQ(ckt->CKTnodes[0].number, 0u);
    EXPECT_EQ(ckt->referenceRecord, nullptr);
}

TEST_F(NodeUsage, UnknownReferenceNodeFailsTheStep) {
    ckt->referenceNode = L"foo";
    try {
        ReportNodeUsage(g, ckt);
        FAIL();
    } catch (const TarvexError& e) {
        EXPECT_EQ(e.message(), L"Unknown solver frame of reference choice: \"foo\"\n");
    }
    EXPECT_EQ(ckt->CKTnodes[0].number, 0u);
}

TEST_F(NodeNames, GroundWinsTiesAndFillsTwoSlots) {
    Node(L"a");
    Node(L"0");
    EXPECT_EQ(ReportNodeUsage(g, ckt), &ckt->CKTnodes[0]);
    ReportNodeUsage<B64>(g, nullptr);
    EXPECT_EQ(LogText(), L" --- Top 10 Node Usage ---\n     2] 0\n     2] 0\n     1] a\n\n");
}

TEST_F(NodeNames, EarlierNodeWinsATie) {
    Node(L"p");
    Node(L"q");
    for (int i = 0; i < 2; ++i) {
        Node(L"p");
        Node(L"q");
    }
    EXPECT_EQ(ReportNodeUsage(g, ckt)->name, L"p");
}

} // namespace
