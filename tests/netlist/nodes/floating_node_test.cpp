/*
 * Checks how DC connections between nodes are recorded, merged into groups and reported when a
 * group has no path to ground. A record holds the larger node number first, with -1 as second
 * entry for a terminal that gives no DC path. The first tests run the labelling on bare lists,
 * with a slow pairwise version as reference. The others fill g.DcConnections through the recording
 * calls and then read the count and the log that CKTcheckFloatingNodes leaves.
 */
#include "engine/netlist/nodes/floating_node.h"

#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// The pairwise relabelling of the whole list, record after record.
std::vector<DcConnection> RelabelQuadratic(std::vector<DcConnection> list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Both labels are copied before the inner loop, which also rewrites record i itself. They
        // are the labels left by the earlier records, not the original node numbers, so record
        // order matters.
        const std::int32_t a = list[i].first;
        const std::int32_t b = list[i].second;
        // A -1 entry joins nothing, but the node beside it can still be relabelled by other
        // records.
        if (a == -1 || b == -1) continue;
        std::int32_t from, to;
        // The second label is replaced by the first, except that ground always wins: a label of 0
        // is never the one replaced, so a group that has reached ground stays at 0.
        if (b != 0) {
            from = b;
            to = a;
        } else if (a != 0) {
            from = a;
            to = 0;
        } else {
            continue;
        }
        for (DcConnection& r : list) {
            if (r.first == from) r.first = to;
            if (r.second == from) r.second = to;
        }
    }
    return list;
}

TEST(FloatingNodeGroups, UnionFindGivesTheLabelsOfThePairwiseRelabelling) {
    // The fixed seed repeats the same 400 lists on each run, so a reported round and record can be
    // reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        const int nodes = 2 + static_cast<int>(random() % 30);
        const int count = 1 + static_cast<int>(random() % 40);
        std::vector<DcConnection> list;
        for (int i = 0; i < count; ++i) {
            std::int32_t a = static_cast<std::int32_t>(random() % nodes);
            // About one record in five is a terminal without a DC path.
            std::int32_t b = random() % 5 == 0 ? -1 : static_cast<std::int32_t>(random() % nodes);
            if (a == b) continue;
            // This is the form the recording calls produce. As a is never negative, a -1 always
            // ends up second. Equal numbers were skipped above, so a list may be shorter than
            // count or even empty.
            list.push_back({std::max(a, b), std::min(a, b)});
        }
        std::vector<DcConnection> labelled;
        LabelDcGroups(list, labelled);
        const std::vector<DcConnection> expected = RelabelQuadratic(list);
        ASSERT_EQ(labelled.size(), expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(labelled[i].first, expected[i].first) << "round " << round << " record " << i;
            ASSERT_EQ(labelled[i].second, expected[i].second) << "round " << round << " record " << i;
        }
    }
}

TEST(FloatingNodeGroups, ChainOrderDecidesTheLabel) {
    // (3,2) then (2,1): 2 becomes 3, then (3,1) makes 1 into 3: the group reads 3.
    std::vector<DcConnection> labelled;
    LabelDcGroups(std::vector<DcConnection>{{3, 2}, {2, 1}}, labelled);
    EXPECT_EQ(labelled[1].first, 3);
    EXPECT_EQ(labelled[1].second, 3);
    // A group joined to ground reads 0 everywhere.
    LabelDcGroups(std::vector<DcConnection>{{3, 2}, {5, -1}, {2, 0}}, labelled);
    // The last record reads (3,0) by the time it is reached, since 2 has become 3; then 3 becomes
    // 0 in the first record too. The record (5,-1) shares no node with them and stays as it is.
    EXPECT_EQ(labelled[0].first, 0);
    EXPECT_EQ(labelled[0].second, 0);
    EXPECT_EQ(labelled[1].first, 5);
    EXPECT_EQ(labelled[1].second, -1);
}

struct FloatingNodes : StateFixture<B64> {
    CKTcircuit<B64>* ckt = nullptr;
    void SetUp() override {
        StateFixture::SetUp();
        ckt = OpenParse();
        // Ground has to be bound before other nodes are made, so that "0" is node 0 and the names
        // made by Node count up from 1 in order of first use.
        BindGroundNodeName(ckt, L"0", Tables());
    }
    std::int32_t Node(const wchar_t* name, bool hidden = false) {
        return static_cast<std::int32_t>(
            FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), hidden, nullptr).first->number);
    }
    // Plain pairs let EXPECT_EQ compare and print the whole list at once.
    std::vector<std::pair<int, int>> Records() {
        std::vector<std::pair<int, int>> out;
        for (const DcConnection& r : g.DcConnections)
            out.emplace_back(r.first, r.second);
        return out;
    }
};

TEST_F(FloatingNodes, RecordingRules) {
    CKTconnectNodes(g, 2, 5);
    CKTconnectNodes(g, 5, 2); // the same connection
    CKTconnectNodes(g, 0, 0);
    CKTconnectNodes(g, 3, 3);
    CKTconnectNodes(g, 0, 4);
    NoteNoDcTerminal(g, 0);
    NoteNoDcTerminal(g, 6);
    NoteNoDcTerminal(g, 6);
    // The pair (2,5) is stored as (5,2) and its repeat is dropped. A node joined to itself becomes
    // (3,-1), as it gains no path, while ground alone needs no record.
    EXPECT_EQ(Records(), (std::vector<std::pair<int, int>>{{5, 2}, {3, -1}, {4, 0}, {6, -1}}));
    // The check for repeats must follow the list: once it is emptied, the same pair has to be
    // accepted again, or a later set-up would lose connections.
    g.DcConnections.resize(0);
    CKTconnectNodes(g, 2, 5); // recorded again after the list was emptied
    EXPECT_EQ(Records(), (std::vector<std::pair<int, int>>{{5, 2}}));
}

TEST_F(FloatingNodes, NothingIsRecordedWithTheCheckOff) {
    g.topologyCheck = 0;
    CKTconnectNodes(g, 2, 1);
    NoteNoDcTerminal(g, 3);
    EXPECT_TRUE(g.DcConnections.empty());
    CKTcheckFloatingNodes(ckt);
    EXPECT_EQ(ckt->floatingNodeCount, 0u);
    EXPECT_EQ(LogText(), L"");
}

TEST_F(FloatingNodes, CircuitTiedToGroundWritesNothing) {
    const std::int32_t a = Node(L"a"), b = Node(L"b");
    CKTconnectNodes(g, a, 0);
    CKTconnectNodes(g, a, b);
    // A stale count shows that the check sets the number afresh and does not add to it.
    ckt->floatingNodeCount = 7;
    CKTcheckFloatingNodes(ckt);
    EXPECT_EQ(ckt->floatingNodeCount, 0u);
    EXPECT_EQ(LogText(), L"");
}

TEST_F(FloatingNodes, NodeReachedOnlyThroughCapacitorsFloats) {
    // v1 in 0 1 / r1 in 0 1k / c1 in n1 1p / c2 n1 0 1p
    const std::int32_t in = Node(L"in"), n1 = Node(L"N1");
    CKTconnectNodes(g, in, 0);
    CKTconnectNodes(g, in, 0);
    NoteNoDcTerminal(g, in);
    NoteNoDcTerminal(g, n1);
    NoteNoDcTerminal(g, n1);
    NoteNoDcTerminal(g, 0);
    CKTcheckFloatingNodes(ckt);
    // The node in also has a record without a DC path, but its connection to 0 grounds its group;
    // n1 has nothing else. The name was given as "N1" and is printed in lower case.
    EXPECT_EQ(ckt->floatingNodeCount, 1u);
    EXPECT_EQ(LogText(), L"WARNING: Node n1 is floating.\n\n");
}

TEST_F(FloatingNodes, ResistorPairNamesTheLargerNumber) {
    const std::int32_t p = Node(L"p"), q = Node(L"q");
    CKTconnectNodes(g, p, q);
    CKTcheckFloatingNodes(ckt);
    EXPECT_EQ(ckt->floatingNodeCount, 1u);
    // p is 1 and q is 2, so the record is (2,1) and the group takes the label 2, which is q.
    EXPECT_EQ(LogText(), L"WARNING: Node q is floating.\n\n");
}

TEST_F(FloatingNodes, GroupsAreListedInAscendingLabelOrder) {
    const std::int32_t a = Node(L"a"), b = Node(L"b"), c = Node(L"c"), d = Node(L"d");
    // This gives label 4 (d) and the next call label 2 (b), so the log order differs from the
    // recording order. The extra record for a falls into group 2 and adds no third group.
    CKTconnectNodes(g, c, d);
    CKTconnectNodes(g, a, b);
    NoteNoDcTerminal(g, a);
    CKTcheckFloatingNodes(ckt);
    EXPECT_EQ(ckt->floatingNodeCount, 2u);
    EXPECT_EQ(LogText(), L"WARNING: Node b is floating.\nWARNING: Node d is floating.\n\n");
}

TEST_F(FloatingNodes, HiddenGroupCountsWithoutALine) {
    const std::int32_t h = Node(L"h", true), v = Node(L"v");
    NoteNoDcTerminal(g, h);
    NoteNoDcTerminal(g, v);
    CKTcheckFloatingNodes(ckt);
    // The group of the hidden node is counted like the other, but its name must not be printed, so
    // the count can exceed the number of warning lines.
    EXPECT_EQ(ckt->floatingNodeCount, 2u);
    EXPECT_EQ(LogText(), L"WARNING: Node v is floating.\n\n");
}

TEST_F(FloatingNodes, NodeWithIcFlagOrTwoNodeIcIsKnown) {
    const std::int32_t a = Node(L"a"), b = Node(L"b"), c = Node(L"c");
    ckt->CKTnodes[static_cast<std::size_t>(a)].flags |= kNodeIcGiven;
    // This is an initial condition between c and ground; it makes c known without any flag on the
    // node. Ground itself counts as known with neither.
    ckt->icNodePairs.push_back({static_cast<std::uint32_t>(c), 0, 1.0, {}, {}});
    EXPECT_TRUE(CKTnodeHasIc(ckt, static_cast<std::uint32_t>(a)));
    EXPECT_FALSE(CKTnodeHasIc(ckt, static_cast<std::uint32_t>(b)));
    EXPECT_TRUE(CKTnodeHasIc(ckt, static_cast<std::uint32_t>(c)));
    EXPECT_TRUE(CKTnodeHasIc(ckt, 0));
}

TEST_F(FloatingNodes, SetUpStartAndCircuitEndEmptyTheStamps) {
    double element = 0;
    // The stamps hold addresses of elements, so they must not outlive what they point to: both a
    // new set-up and the end of the circuit have to empty the list.
    g.FloatingNodeStamps.push_back({&element, &element, &element});
    CKTconnectNodes(g, 2, 1);
    CKTbeginConnections(g);
    EXPECT_TRUE(g.FloatingNodeStamps.empty());
    EXPECT_TRUE(g.DcConnections.empty());
    g.FloatingNodeStamps.push_back({&element, &element, &element});
    g.circuitDeck.reset();
    EXPECT_TRUE(g.FloatingNodeStamps.empty());
}

} // namespace
