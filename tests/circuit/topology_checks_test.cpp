// The branch list and the search for an over-defined circuit (shorted,
// paralleled, loops of voltage sources and inductors) with its messages, the
// small-signal test of a circuit, and the node operations behind .ic and
// .nodeset.
#include "engine/circuit/topology_checks.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "tests/support/device_store.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

const std::wstring kAdvice = L"You will need to correct the circuit or add some series resistance.";

// Puts the smaller node in lo, the order RecordSourceBranch stores. A case can thus be written
// either way round: {v2, 2, 1} becomes 1, 2 and is the twin of {v1, 1, 2}.
std::vector<SourceBranch> Branches(std::initializer_list<SourceBranch> list) {
    std::vector<SourceBranch> out;
    for (SourceBranch b : list) {
        if (b.lo > b.hi) std::swap(b.lo, b.hi);
        out.push_back(b);
    }
    return out;
}

// The finding holds indexes into branches, so the search and the message must be given the same
// list.
std::wstring MessageOf(const std::vector<SourceBranch>& branches) {
    return OverDefinedMessage(branches, FindOverDefinedBranch(branches));
}

// The loop search as a literal contraction of node numbers, for comparison.
OverDefinedBranch LiteralSearch(const std::vector<SourceBranch>& b) {
    // Faults are sought in a fixed order over the whole list: a short anywhere comes before a
    // pair, and a pair before a loop. The result gives the kind, then the branch reported, then
    // the other one involved.
    const std::size_t n = b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (b[i].lo == b[i].hi) return {OverDefinition::Shorted, i, i};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && b[j].lo == b[i].lo && b[j].hi == b[i].hi) return {OverDefinition::Paralleled, j, i};
    // Two branches could close a loop only by joining the same two nodes, and such a pair was
    // already returned above.
    if (n < 3) return {};
    // Takes branch i out and asks whether the others still connect its ends a and c. The remaining
    // branches are contracted one by one, merging nodes but never renaming a or c; if one of them
    // ends up between a and c, there is a second path and so a loop.
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t a = b[i].lo;
        const std::int32_t c = b[i].hi;
        std::vector<std::pair<std::int32_t, std::int32_t>> work;
        std::vector<std::size_t> from;
        for (std::size_t k = 0; k < n; ++k)
            if (k != i) {
                work.emplace_back(b[k].lo, b[k].hi);
                // Leaving out i shifts the later positions in work, so from keeps the index in the
                // full list.
                from.push_back(k);
            }
        // Both arguments are copies, because the loop rewrites the entries of work they came from.
        const auto replace = [&work](std::int32_t old, std::int32_t with) {
            for (auto& [x, y] : work) {
                if (x == old) x = with;
                if (y == old) y = with;
            }
        };
        for (std::size_t m = 0; m < work.size(); ++m) {
            // For branches 1-2, 2-3 and 1-3 with i = 0, a is 1 and c is 2. Entry 2-3 renames node
            // 3 to 2, which turns 1-3 into 1-2; that joins a and c, so the result reports branch 2
            // with branch 0 as the other.
            const auto [x, y] = work[m];
            if (x != a && x != c) replace(x, y);
            else if (y != a && y != c) replace(y, x);
        }
        for (std::size_t m = 0; m < work.size(); ++m)
            if ((work[m].first == a && work[m].second == c) || (work[m].first == c && work[m].second == a))
                return {OverDefinition::Loop, from[m], i};
    }
    return {};
}

} // namespace

TEST(SourceBranches, RecordingKeepsTheSmallerNodeFirstAndStopsWhenSwitchedOff) {
    TestState<B64> state;
    CircuitCommonState& g = state.g;
    g.sourceBranches.clear();
    RecordSourceBranch(g, L"V1", 7, 3);
    RecordSourceBranch(g, L"e2", -1, 4); // signed comparison
    ASSERT_EQ(g.sourceBranches.size(), 2u);
    EXPECT_EQ(g.sourceBranches[0].name, L"V1");
    EXPECT_EQ(g.sourceBranches[0].lo, 3);
    EXPECT_EQ(g.sourceBranches[0].hi, 7);
    EXPECT_EQ(g.sourceBranches[1].lo, -1);
    EXPECT_EQ(g.sourceBranches[1].hi, 4);
    g.topologyCheck = 0;
    RecordSourceBranch(g, L"V3", 1, 2);
    EXPECT_EQ(g.sourceBranches.size(), 2u);
}

// The first letter of the whole name decides the kind, so x1#lout counts as a voltage source
// although its last part begins with l. The flag chooses the capital for the start of a sentence.
TEST(SourceBranches, ElementsAreDescribedByTheirUpperCasedName) {
    struct Case {
        const wchar_t* name;
        bool start;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"v1", true, L"Voltage source V1"},   {L"v1", false, L"voltage source V1"},
        {L"l1", true, L"Inductor L1"},         {L"l1", false, L"inductor L1"},
        {L"e3", true, L"Voltage source E3"},   {L"x1#lout", false, L"voltage source X1#LOUT"},
        {L"l\u00e0\u00f7\u00ff", true, L"Inductor L\u00c0\u00f7\u00ff"}, // ÷ and ÿ have no capital here
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeSourceBranch(c.name, c.start), c.text) << c.name;
}

TEST(SourceBranches, EachFaultHasItsMessage) {
    struct Case {
        const char* what;
        std::vector<SourceBranch> branches;
        std::wstring message;
    };
    // The reported branch opens the message and the other follows. In the list of five, v1 is the
    // first with a twin and l4 its first twin, so that pair wins over v2 and l3, which stand
    // closer together.
    const Case cases[] = {
        {"shorted, whatever its nodes", Branches({{L"V1", 3, 3}}),
         L"Voltage source V1 is shorted making an over-defined circuit matrix...\n" + kAdvice},
        {"the first shorted one, before a pair earlier in the list",
         Branches({{L"v1", 1, 2}, {L"v2", 2, 1}, {L"l7", 4, 4}, {L"v3", 5, 5}}),
         L"Inductor L7 is shorted making an over-defined circuit matrix...\n" + kAdvice},
        {"paralleled in either node order", Branches({{L"v1", 1, 2}, {L"v2", 2, 1}}),
         L"Voltage source V2 and voltage source V1 are paralleled making an over-defined circuit matrix.\n" +
             kAdvice},
        {"paralleled: the first branch that has a twin, with its twin",
         Branches({{L"v1", 1, 2}, {L"v2", 3, 4}, {L"l3", 4, 3}, {L"l4", 1, 2}, {L"v5", 1, 2}}),
         L"Inductor L4 and voltage source V1 are paralleled making an over-defined circuit matrix.\n" + kAdvice},
        {"a loop of three", Branches({{L"v1", 1, 2}, {L"v2", 2, 3}, {L"v3", 1, 3}}),
         L"Voltage source V3 is in a loop involving voltage source V1 and other\n"
         L"voltage sources and/or inductors making an over-defined circuit matrix.\n\n" +
             kAdvice},
        {"a loop behind a branch that is on none",
         Branches({{L"v1", 0, 5}, {L"l2", 1, 2}, {L"v3", 2, 3}, {L"e4", 1, 3}}),
         L"Voltage source E4 is in a loop involving inductor L2 and other\n"
         L"voltage sources and/or inductors making an over-defined circuit matrix.\n\n" +
             kAdvice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.branches), c.message) << c.what;
}

// In the last list the first four branches form a tree over nodes 0 to 4 and v5 stands apart on 7
// and 8, so no two nodes are joined by two paths.
TEST(SourceBranches, HealthyListsHaveNoFault) {
    const std::vector<SourceBranch> lists[] = {
        {},
        Branches({{L"v1", 1, 0}}),
        Branches({{L"v1", 1, 0}, {L"v2", 2, 1}}), // two never make a loop
        Branches({{L"v1", 1, 0}, {L"v2", 2, 1}, {L"v3", 3, 2}, {L"v4", 4, 2}, {L"v5", 7, 8}}),
    };
    for (const auto& list : lists) {
        EXPECT_EQ(FindOverDefinedBranch(list).kind, OverDefinition::None) << list.size();
        EXPECT_EQ(OverDefinedMessage(list, FindOverDefinedBranch(list)), L"");
    }
}

TEST(SourceBranches, AgreesWithTheLiteralContraction) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Two to seven nodes and one to nine branches: small enough for the slow search and
        // crowded enough for faults to be common, since a list with at least as many branches as
        // nodes must contain one.
        const int nodes = 2 + static_cast<int>(random() % 6);
        const int count = 1 + static_cast<int>(random() % 9);
        std::vector<SourceBranch> list;
        for (int k = 0; k < count; ++k) {
            std::int32_t a = static_cast<std::int32_t>(random() % nodes);
            std::int32_t b = static_cast<std::int32_t>(random() % nodes);
            // (a + 1) % nodes differs from a because there are at least two nodes; with five
            // nodes, 4 becomes 0.
            if (round % 3 != 0 && a == b) b = (a + 1) % nodes; // mostly without shorts
            list.push_back({L"v" + std::to_wstring(k), std::min(a, b), std::max(a, b)});
        }
        const OverDefinedBranch want = LiteralSearch(list);
        const OverDefinedBranch got = FindOverDefinedBranch(list);
        ASSERT_EQ(got.kind, want.kind) << "round " << round;
        if (want.kind == OverDefinition::None) continue;
        ASSERT_EQ(got.reported, want.reported) << "round " << round;
        if (want.kind != OverDefinition::Shorted) {
            ASSERT_EQ(got.other, want.other) << "round " << round;
        }
    }
}

TEST(SourceBranches, LargeListsAreSearchedQuickly) {
    // A ladder of 60000 sources from node k to node k+1: no loop until the last
    // one returns to node 0 (a cubic search would not finish).
    std::vector<SourceBranch> list;
    const std::int32_t count = 60000;
    for (std::int32_t k = 0; k < count; ++k)
        list.push_back({L"v" + std::to_wstring(k), k, k + 1});
    EXPECT_EQ(FindOverDefinedBranch(list).kind, OverDefinition::None);
    // This source takes index 60000, and the loop runs through the entire list; the first branch
    // on it, index 0, is the other one.
    list.push_back({L"vclose", 0, count});
    const OverDefinedBranch finding = FindOverDefinedBranch(list);
    EXPECT_EQ(finding.kind, OverDefinition::Loop);
    EXPECT_EQ(finding.other, 0u);
    EXPECT_EQ(finding.reported, static_cast<std::size_t>(count));
}

template <class T> class NodeInitials : public ::testing::Test {
protected:
    // Members are initialized in the order declared: state has to exist before OpenParse is
    // called, and ckt before the nodes.
    TestState<T> state;
    CKTcircuit<T>* ckt = state.OpenParse();
    CKTnode<T>* a = CKTmkNode(ckt, L"a");
    CKTnode<T>* b = CKTmkNode(ckt, L"b");
    CKTnode<T>* c = CKTmkNode(ckt, L"c");
};
TYPED_TEST_SUITE(NodeInitials, NumberTypes);

TYPED_TEST(NodeInitials, KindChoosesTheFieldAndItsFlag) {
    using R = RealOf<TypeParam>;
    CKTnode<TypeParam>& a = *this->a;
    EXPECT_EQ(CKTsetNodeInitial(42, a, kNodeInitialNodeset, R(1.25)), 42);
    EXPECT_EQ(a.nodeset, R(1.25));
    EXPECT_EQ(a.flags, kNodeKindVoltage | kNodeNodesetGiven);
    EXPECT_EQ(a.ic, R(0));
    EXPECT_EQ(CKTsetNodeInitial(-3, a, kNodeInitialIc, R(-2.5)), -3);
    EXPECT_EQ(a.ic, R(-2.5));
    EXPECT_EQ(a.flags, kNodeKindVoltage | kNodeNodesetGiven | kNodeIcGiven);
    CKTnode<TypeParam>& b = *this->b;
    for (int kind : {0, 3, -1}) {
        EXPECT_EQ(CKTsetNodeInitial(kind, b, kind, R(9)), kind);
        EXPECT_EQ(b.flags, kNodeKindVoltage);
        EXPECT_EQ(b.ic, R(0));
        EXPECT_EQ(b.nodeset, R(0));
    }
}

TYPED_TEST(NodeInitials, AnIcCountsWhenGivenAndNotZero) {
    using R = RealOf<TypeParam>;
    CKTcircuit<TypeParam>* ckt = this->ckt;
    EXPECT_FALSE(CKTanyIcGiven(ckt));
    this->a->ic = R(1); // a value without its flag
    EXPECT_FALSE(CKTanyIcGiven(ckt));
    CKTsetNodeInitial(0, *this->b, kNodeInitialIc, R(0));
    CKTsetNodeInitial(0, *this->c, kNodeInitialNodeset, R(3));
    EXPECT_FALSE(CKTanyIcGiven(ckt));
    ckt->icNodePairs.push_back({1, 2, 0.0, {}, {}});
    EXPECT_FALSE(CKTanyIcGiven(ckt));
    ckt->icNodePairs.push_back({2, 3, -0.5, {}, {}});
    EXPECT_TRUE(CKTanyIcGiven(ckt));
    // With the pairs gone, only a node's own .ic can make the next answer true; 1e-9 shows that a
    // tiny value still counts.
    ckt->icNodePairs.clear();
    CKTsetNodeInitial(0, *this->c, kNodeInitialIc, R(1e-9));
    EXPECT_TRUE(CKTanyIcGiven(ckt));
}

TYPED_TEST(NodeInitials, NodePairQuestionCoversBothNodesAndPairs) {
    using R = RealOf<TypeParam>;
    CKTcircuit<TypeParam>* ckt = this->ckt;
    const std::uint32_t a = this->a->number, b = this->b->number, c = this->c->number;
    EXPECT_FALSE(CKTnodePairHasIc(ckt, a, b));
    // Sharing one node with a stored pair is enough: a and b match through b, while a and 0 share
    // nothing with c and b.
    ckt->icNodePairs.push_back({c, b, 0.0, {}, {}}); // names b in the second position, any value
    EXPECT_TRUE(CKTnodePairHasIc(ckt, a, b));
    EXPECT_TRUE(CKTnodePairHasIc(ckt, b, a));
    EXPECT_TRUE(CKTnodePairHasIc(ckt, c, 0));
    EXPECT_FALSE(CKTnodePairHasIc(ckt, a, 0));
    ckt->icNodePairs.clear();
    // A given .ic of 0 counts here, unlike in CKTanyIcGiven: this question looks at the flag and
    // not at the value.
    CKTsetNodeInitial(0, *this->c, kNodeInitialIc, R(0));
    EXPECT_TRUE(CKTnodePairHasIc(ckt, a, c));
    EXPECT_TRUE(CKTnodePairHasIc(ckt, c, c));
    CKTsetNodeInitial(0, *this->b, kNodeInitialNodeset, R(1)); // a nodeset is not an .ic
    EXPECT_FALSE(CKTnodePairHasIc(ckt, a, b));
    EXPECT_FALSE(CKTnodePairHasIc(ckt, a, 99));
}

TYPED_TEST(NodeInitials, NodeScanEndsOnceBothNodesWereMet) {
    using R = RealOf<TypeParam>;
    CKTcircuit<TypeParam>* ckt = this->ckt;
    // A later record that carries a's number again is not looked at.
    CKTnode<TypeParam>* late = CKTmkNode(ckt, L"late");
    late->number = this->a->number;
    CKTsetNodeInitial(0, *late, kNodeInitialIc, R(1));
    // Both numbers are met before late is reached, so its .ic goes unseen.
    EXPECT_FALSE(CKTnodePairHasIc(ckt, this->a->number, this->b->number));
    // No node has number 99, so the scan runs on to late, whose number equals a's and whose .ic is
    // given.
    EXPECT_TRUE(CKTnodePairHasIc(ckt, this->a->number, 99));
}

TEST(SmallSignal, AnalysisNamesThatStartAsAcOrNoise) {
    TestState<B64> state;
    CKTcircuit<B64>* ckt = state.OpenParse();
    // The name is compared from its first character with case and dot included, so .AC and ac are
    // refused, while the arguments after .ac do not matter.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L".ac", true},     {L".ac dec 10 1 1k", true}, {L".noise", true}, {L".tran", false},
        {L".op", false},    {L"", false},                {L".AC", false},  {L"ac", false},
    };
    for (const auto& [name, small] : cases) {
        ckt->analysisName = name;
        EXPECT_EQ(CKTisSmallSignal(ckt), small) << name;
    }
}
