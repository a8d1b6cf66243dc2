// .ic and .nodeset cards: values on known nodes, by name for nodes no element
// used, node pairs, inductor currents, the flat element names, and the
// messages of items that cannot be read.
#include "engine/control/ic_nodeset_cards.h"

#include "tests/control/control_deck.h"
#include "tests/support/number_types.h"

#include <gmock/gmock.h>

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;

namespace {

template <class T> struct IcNodesetCards : ::testing::Test, ControlDeck<T> {};
TYPED_TEST_SUITE(IcNodesetCards, test_support::NumberTypes);

TYPED_TEST(IcNodesetCards, ValuesOnKnownNodesAndByName) {
    this->Parse(
        {L".nodeset v(out)=1.5 v(later)=2 v(in,out)=0.25", L".ic v(in)=3m v(far)=-1 v(in, out)=7", L".op"});
    CKTcircuit<TypeParam>* ckt = this->Ckt();
    const CKTnode<TypeParam>* out = this->Node(L"out");
    EXPECT_EQ(out->nodeset, RealOf<TypeParam>(1.5));
    EXPECT_TRUE(out->flags & kNodeNodesetGiven);
    const CKTnode<TypeParam>* in = this->Node(L"in");
    EXPECT_DOUBLE_EQ(static_cast<double>(in->ic), 3e-3);
    EXPECT_TRUE(in->flags & kNodeIcGiven);
    ASSERT_EQ(ckt->CKTnodesetByName.size(), 1u);
    EXPECT_EQ(ckt->CKTnodesetByName[0].name, L"later");
    EXPECT_EQ(ckt->CKTnodesetByName[0].value, 2.0);
    ASSERT_EQ(ckt->CKTicByName.size(), 1u);
    EXPECT_EQ(ckt->CKTicByName[0].name, L"far");
    EXPECT_EQ(ckt->CKTicByName[0].value, -1.0);
    ASSERT_EQ(ckt->nodesetPairs.size(), 1u);
    EXPECT_EQ(ckt->nodesetPairs[0].nameA, L"in");
    EXPECT_EQ(ckt->nodesetPairs[0].nameB, L"out");
    EXPECT_EQ(ckt->nodesetPairs[0].value, 0.25);
    ASSERT_EQ(ckt->icNodePairs.size(), 1u);
    EXPECT_EQ(ckt->icNodePairs[0].nameB, L"out");
    EXPECT_EQ(ckt->icNodePairs[0].value, 7.0);
    EXPECT_EQ(this->Node(L"later"), nullptr); // no node record is made for a name
    EXPECT_EQ(this->TakeLog().find(L"Error on line"), std::wstring::npos);
}

TYPED_TEST(IcNodesetCards, AnIcPairSetsNoNodeRecord) {
    this->Parse({L".ic v(in,out)=1", L".op"});
    EXPECT_FALSE(this->Node(L"in")->flags & kNodeIcGiven);
    EXPECT_FALSE(this->Node(L"out")->flags & kNodeIcGiven);
    EXPECT_EQ(this->Ckt()->icNodePairs.size(), 1u);
}

TYPED_TEST(IcNodesetCards, InductorCurrentsWithoutInductors) {
    this->Parse({L".ic i(x1:l1)=2m i(l2)=1", L".op"});
    const std::wstring log = this->TakeLog();
    EXPECT_THAT(log, HasSubstr(L".ic: Inductor \"l:x1:1\" not found -- ignoring\n"));
    EXPECT_THAT(log, HasSubstr(L".ic: Inductor \"l2\" not found -- ignoring\n"));
}

TYPED_TEST(IcNodesetCards, SyntaxErrorsEndTheCardAndKeepEarlierItems) {
    this->Parse(
        {L".ic v(in)=1 vx(out)=2 v(out)=3", L".nodeset v(out)=1 q(in)=2", L".nodeset i(v1) 5", L".op"});
    const std::wstring log = this->TakeLog();
    EXPECT_THAT(
        log, HasSubstr(L"Error on line 5 : .ic v(in)=1 vx(out)=2 v(out)=3\n\t Error: .ic syntax error.\n"));
    EXPECT_THAT(
        log, HasSubstr(L"Error on line 6 : .nodeset v(out)=1 q(in)=2\n\t Error: .nodeset syntax error.\n"));
    EXPECT_THAT(log, HasSubstr(L"Error on line 7 : .nodeset i(v1) 5\n\t Error: .nodeset syntax error.\n"));
    EXPECT_TRUE(this->Node(L"in")->flags & kNodeIcGiven);
    EXPECT_FALSE(this->Node(L"out")->flags & kNodeIcGiven);
    EXPECT_TRUE(this->Node(L"out")->flags & kNodeNodesetGiven);
}

TYPED_TEST(IcNodesetCards, ValuesThatCannotBeRead) {
    const struct {
        const wchar_t* card;
        const wchar_t* message;
    } cases[] = {
        {L".nodeset v(out)=x", L"Trouble parsing nodeset condition for V(out)"},
        {L".nodeset v(nowhere)=x", L"Trouble parsing nodeset condition for V(nowhere)"},
        {L".nodeset v(in,out)=", L"Trouble parsing nodeset condition for V(in,out)"},
        {L".ic v(out)", L"Trouble parsing initial condition value for V(out)"},
        {L".ic v(a,b)=z", L"Trouble parsing initial condition value for V(a,b)"},
        {L".ic i(l1)=x", L"Trouble parsing initial condition current for I(l1)"},
        {L".ic i(x1:l1)", L"Trouble parsing initial condition current for I(l:x1:1)"},
        {L".ic i(r1)=1", L"Only inductor currents or node voltages may be specified on a .ic line"},
        {L".ic i(x1:r1)=1", L"Only inductor currents or node voltages may be specified on a .ic line"},
    };
    for (const auto& c : cases) {
        ControlDeck<TypeParam> d;
        EXPECT_EQ(d.Error({c.card}), c.message) << c.card;
    }
}

TEST(FlatElementName, Forms) {
    EXPECT_EQ(FlatElementName(L"x1:l1"), L"l:x1:1");
    EXPECT_EQ(FlatElementName(L"x1:x2:l5"), L"l:x1:x2:5");
    EXPECT_EQ(FlatElementName(L"x1:l"), L"l:x1:");
    EXPECT_EQ(FlatElementName(L"l1"), L"");
    EXPECT_EQ(FlatElementName(L"x1:"), L"");
    EXPECT_EQ(FlatElementName(L""), L"");
}

} // namespace
