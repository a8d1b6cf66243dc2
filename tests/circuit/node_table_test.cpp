/*
 * Builds small circuits and checks how their node records are numbered, named and found. Records
 * come from card names, from internal nodes of devices and from branch equations, and by each
 * route a record's number is its position in CKTnodes, with ground at 0. A name map shared through
 * the parse tables decides whether a request returns an existing record or adds one. The last
 * tests cover which nodes take the gshunt conductance and the suffix rule for internal names.
 */
#include "engine/circuit/node_table.h"

#include "engine/netlist/nodes/named_nodes.h"
#include "engine/output/plot_output.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct NodeTable : StateFixture<B64> {};

TEST_F(NodeTable, EmptyTableAnswersAbsent) {
    CKTcircuit<B64>* ckt = OpenParse();
    // Ground is absent too until something creates the first record, so even number 0 yields null.
    EXPECT_EQ(CKTnodeByNumber(ckt, 0), nullptr);
    EXPECT_EQ(CKTnodeNameRefByNumber(ckt, 0), L"");
    EXPECT_TRUE(CKTnodeNameViewByNumber(ckt, 3).empty());
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"0"), kNoNodeNumber);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"a"), kNoNodeNumber);
    EXPECT_FALSE(CKTnodeIsFloatChecked(ckt, 0));
}

TEST_F(NodeTable, FirstCardNodeBringsTheGroundRecord) {
    CKTcircuit<B64>* ckt = OpenParse();
    // Adding the first node puts an unnamed ground record at position 0 ahead of it, which is why
    // a is number 1.
    CKTnode<B64>* a = CKTmkNode(ckt, L"a");
    ASSERT_EQ(ckt->CKTnodes.size(), 2u);
    EXPECT_EQ(a->number, 1u);
    EXPECT_EQ(a->Kind(), kNodeKindVoltage);
    const CKTnode<B64>& ground = ckt->CKTnodes.front();
    EXPECT_TRUE(ground.name.empty());
    EXPECT_EQ(ground.number, 0u);
    EXPECT_EQ(ground.Kind(), kNodeKindVoltage);
}

TEST_F(NodeTable, GroundIsNamedOnce) {
    CKTcircuit<B64>* ckt = OpenParse();
    auto [named, ground] = CKTsetGroundName(ckt, L"0");
    EXPECT_FALSE(named);
    EXPECT_EQ(ground->name, L"0");
    // The flag reports that ground already had a name. The new one is then ignored and the same
    // record comes back.
    auto [again, same] = CKTsetGroundName(ckt, L"gnd");
    EXPECT_TRUE(again);
    EXPECT_EQ(same, ground);
    EXPECT_EQ(ground->name, L"0");
}

TEST_F(NodeTable, GroundRecordMadeByACardNodeGetsItsNameLater) {
    CKTcircuit<B64>* ckt = OpenParse();
    CKTmkNode(ckt, L"a");
    auto [named, ground] = CKTsetGroundName(ckt, L"0");
    EXPECT_FALSE(named);
    EXPECT_EQ(ground, &ckt->CKTnodes.front());
    EXPECT_EQ(ground->name, L"0");
}

TEST_F(NodeTable, NameLookupReadsGndAsZeroOnly) {
    CKTcircuit<B64>* ckt = OpenParse();
    CKTsetGroundName(ckt, L"0");
    // Upper-case GND becomes an ordinary node, because just the lower-case spelling is read as 0
    // and names are compared with case.
    CKTmkNode(ckt, L"GND");
    CKTmkNode(ckt, L"out");
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"gnd"), CKTnodeNumberByName(ckt, L"0"));
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"0"), 0u);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"GND"), 1u);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"out"), 2u);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L"Out"), kNoNodeNumber);
    EXPECT_EQ(CKTnodeNumberByName(ckt, L""), kNoNodeNumber);
}

TEST_F(NodeTable, InternalNodeSharesACardNodeOfItsName) {
    CKTcircuit<B64>* ckt = OpenParse();
    // Starts as true so that the false checked below must have been written by the call.
    bool existed = true;
    CKTnode<B64>* card = FindOrCreateNode(ckt, L"m1#drain", 8, Tables(), false, &existed).first;
    EXPECT_FALSE(existed);
    const std::size_t before = ckt->CKTnodes.size();
    // Owner and suffix are joined with a hash into m1#drain. That name already belongs to a card
    // node, so its record is returned and the table does not grow.
    EXPECT_EQ(CKTmkVolt(ckt, L"m1", L"drain"), card);
    EXPECT_EQ(ckt->CKTnodes.size(), before);
}

TEST_F(NodeTable, InternalNodeNamedLikeGroundGetsARecordOfItsOwn) {
    CKTcircuit<B64>* ckt = OpenParse();
    // Ground carries the very name the device will ask for. Sharing the record here would tie the
    // device's internal node to ground.
    BindGroundNodeName(ckt, L"m1#drain", Tables());
    CKTnode<B64>* inner = CKTmkVolt(ckt, L"m1", L"drain");
    EXPECT_NE(inner->number, 0u);
    EXPECT_EQ(inner->name, L"m1#drain");
}

TEST_F(NodeTable, RepeatedInternalNodesAreSeparateRecords) {
    CKTcircuit<B64>* ckt = OpenParse();
    CKTsetGroundName(ckt, L"0");
    CKTnode<B64>* first = CKTmkVolt(ckt, L"q1", L"base");
    CKTnode<B64>* second = CKTmkVolt(ckt, L"q1", L"base");
    // The first record is still read after the second was added, so adding a node must not move
    // existing records.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name, second->name);
    EXPECT_EQ(second->number, first->number + 1);
    // The name stays registered without a record.
    const auto it = Tables().nodeNames.find(std::wstring_view(L"q1#base"));
    ASSERT_NE(it, Tables().nodeNames.end());
    // The null entry marks the name as known without pointing to either of the two records.
    EXPECT_EQ(it->second, nullptr);
}

TEST_F(NodeTable, BranchEquationsAreNamedAfterTheirOwner) {
    CKTcircuit<B64>* ckt = OpenParse();
    CKTnode<B64>* branch = CKTnewNode(ckt, L"v1", L"branch");
    EXPECT_EQ(branch->name, L"v1#branch");
    EXPECT_EQ(branch->Kind(), kNodeKindCurrent);
    // Ground is brought in by a branch equation as well, so the first branch gets number 1 and not
    // 0.
    EXPECT_EQ(branch->number, 1u);
    EXPECT_EQ(Tables().nodeNames.at(L"v1#branch"), branch);
    // With an empty owner the name is the suffix alone, without a hash.
    EXPECT_EQ(CKTnewNode(ckt, L"", L"x")->name, L"x");
}

TEST_F(NodeTable, NumbersStayPositionsUnderAnyMix) {
    CKTcircuit<B64>* ckt = OpenParse();
    // The calls give 0 for ground, 1 for a, 2 for v1#branch, 3 for q1#collector, 4 for b and 5 for
    // l1#branch.
    BindGroundNodeName(ckt, L"0", Tables());
    FindOrCreateNode(ckt, L"a", 1, Tables(), false, nullptr);
    CKTnewNode(ckt, L"v1", L"branch");
    CKTmkVolt(ckt, L"q1", L"collector");
    FindOrCreateNode(ckt, L"b", 1, Tables(), false, nullptr);
    CKTnewNode(ckt, L"l1", L"branch");
    for (std::size_t i = 0; i < ckt->CKTnodes.size(); ++i) {
        EXPECT_EQ(ckt->CKTnodes[i].number, i);
        EXPECT_EQ(CKTnodeByNumber(ckt, static_cast<std::uint32_t>(i)), &ckt->CKTnodes[i]);
    }
    EXPECT_EQ(CKTnodeNameViewByNumber(ckt, 2), L"v1#branch");
}

TEST_F(NodeTable, GshuntGoesToOrdinaryVoltageNodesOnly) {
    CKTcircuit<B64>* ckt = OpenParse();
    BindGroundNodeName(ckt, L"0", Tables());
    for (const wchar_t* name : {L"a", L"b", L"m1#drain", L"m1#dbody"})
        FindOrCreateNode(ckt, name, std::wcslen(name), Tables(), false, nullptr);
    CKTnewNode(ckt, L"v1", L"branch");
    std::vector<bool> takes;
    for (const auto& node : ckt->CKTnodes)
        takes.push_back(CKTnodeTakesGshunt(node));
    // The answers follow table order: ground, a, b, m1#drain, m1#dbody, v1#branch. The drain is
    // refused for its internal suffix and the branch for its kind, while #dbody is not on the
    // suffix list and so passes.
    EXPECT_EQ(takes, (std::vector<bool>{true, true, true, false, true, false}));
}

TEST(DeviceInternalSuffix, Rule) {
    struct Case {
        const wchar_t* text;
        bool internal;
    };
    // The suffix must start with a hash and match with case. After #hi, digits have to follow up
    // to the end: #hi12 counts, #hi and #hix do not, and #lo1a fails on its last letter.
    const Case cases[] = {{L"#drain", true}, {L"#charge", true}, {L"#e1", true},      {L"#hi12", true},
                          {L"#lo0", true},   {L"#hi", false},    {L"#hix", false},    {L"#lo1a", false},
                          {L"drain", false}, {L"#Drain", false}, {L"#dbody", false},  {L"", false},
                          {L"#", false},     {L"#c5", false},    {L"#internal", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDeviceInternalNodeSuffix(c.text, std::wcslen(c.text)), c.internal)
            << std::wstring(c.text).size();
}

} // namespace
