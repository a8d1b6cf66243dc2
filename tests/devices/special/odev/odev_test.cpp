// The ODEV element: the card (nodes with annotations, parameters, the shared
// default model, its errors), the parameter setter, the texts of the two
// behavioural source cards it becomes, and its voltage legs.
#include "engine/circuit/circuit.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/odev/odev_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "tests/support/error_text.h"
#include "tests/support/number_types.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

using namespace tarvex;
using tarvex::test_support::B64;
using tarvex::test_support::RaisedBy;
using tarvex::test_support::TestState;

namespace {

template <class T> using OdevTexts = test_support::EachNumberType<T>;
// Each text test runs once per number type against the same literals, so the printed digits must
// not depend on the type's precision.
TYPED_TEST_SUITE(OdevTexts, test_support::NumberTypes);

// Terminals: output out, supplies vp and vn, inputs inp and inm.
template <class T> std::array<std::wstring, 2> Texts(double gm1, double gm2, double ibias) {
    using R = typename T::Real;
    CKTnode<T> inp;
    inp.name = L"inp";
    CKTnode<T> inm;
    inm.name = L"inm";
    std::wstring c;
    std::wstring d;
    FormatVoltageRef(c, inp, inm);
    FormatVoltageRef(d, inm, inp);
    // c is v(inp,inm) and d is v(inm,inp). Their order matters: the biased first source is written
    // over c and its second over d, while both plain forms use d alone.
    return ODEVsourceCardTexts<T>(L"\u00f6pa1", {L"out", L"vp", L"vn"}, c, d, R(gm1), R(gm2), R(ibias));
}

// Fixture for one circuit whose cards go through the installed reader. The ground name is bound in
// the constructor, before any test body reads a card that may name node 0.
struct OdevCard : ::testing::Test, TestState<> {
    CKTcircuit<B64>* ckt = OpenParse();

    OdevCard() { BindGroundNodeName(ckt, L"0", Tables()); }

    // Reads one card; the card list frees it.
    void Read(const wchar_t* text) {
        Card* card = NewCard(SizedWcsdup(text), 1, 0, 0);
        // The card is stored before the reader runs because the reader may raise an error, as the
        // refusal tests provoke; the destructor then still frees it.
        cards.push_back(card);
        InstalledCardReaders<B64>().odevCard(ckt, Tables(), card);
    }
    // Looks up an instance by name; call it only after Read has made that instance, since the
    // check records a miss without ending the test.
    ODEVinstance<B64>& Instance(const wchar_t* name) {
        DeviceTable<B64>& store = CircuitDevices(ckt);
        const InstanceHandle h = store.FindInstance(name, std::wcslen(name), kOdevType);
        EXPECT_NE(h, kNoInstance);
        return static_cast<ODEVinstance<B64>&>(*store.InstanceAt(h));
    }
    std::int32_t NodeOf(const wchar_t* name) {
        return static_cast<std::int32_t>(CKTnodeNumberByName(ckt, name));
    }
    // This body runs before the TestState base is torn down, so the cards are freed while the run
    // state still exists.
    ~OdevCard() {
        for (Card* c : cards)
            FreeCardList(c);
    }
    std::vector<Card*> cards;
};

} // namespace

// Without a bias the sources are one-sided transconductances of v(inm,inp).
TYPED_TEST(OdevTexts, WithoutBias) {
    // The plain form is v*(gm1+gm2*v), and a gm2 of 0 is still printed as a term. The two
    // conditions split at zero, so one source conducts at a time; the second subtracts the gm2
    // term because its v is negative.
    const auto texts = Texts<TypeParam>(1e-3, 0, 0);
    EXPECT_EQ(texts[0], L"b1:\u00f6pa1 vp out i=if(v(inm,inp)>=0,v(inm,inp)*(0.001+0*v(inm,inp)),0)");
    EXPECT_EQ(texts[1], L"b2:\u00f6pa1 vn out i=if(v(inm,inp)< 0,v(inm,inp)*(0.001-0*v(inm,inp)),0)");
}

// With ibias = 1m: k = 0.000604126 and the limit width k * 10/3, to 15 digits.
TYPED_TEST(OdevTexts, WithBias) {
    const auto texts = Texts<TypeParam>(1e-3, 2e-3, 1e-3);
    // The limit width comes from the rounded k: 0.000604126 * 10/3 = 0.00201375333333333. The gm2
    // term is added only for v(inp,inm)<=0, the same half in which the plain first source
    // conducts.
    EXPECT_EQ(texts[0], L"b1:\u00f6pa1 vp out i=dnlim(v(inp,inm)*-0.001,-0.000604126,0.00201375333333333)"
                        L"+0.000604126+0.002*if(v(inp,inm)<=0,v(inp,inm)*v(inp,inm),0)");
    // Mirror of the first source: inputs swapped, signs turned, uplim in place of dnlim.
    EXPECT_EQ(texts[1], L"b2:\u00f6pa1 vn out i=uplim(v(inm,inp)*0.001,0.000604126,0.00201375333333333)"
                        L"-0.000604126-0.002*if(v(inm,inp)< 0,v(inm,inp)*v(inm,inp),0)");
}

// A negative bias is no bias: the plain forms.
TYPED_TEST(OdevTexts, NegativeBiasTakesThePlainForms) {
    // Both gains are non-zero here, so the quadratic part shows: at v(inm,inp) = 2 the first
    // source gives 2*(0.002+0.0005*2) = 0.006.
    const auto texts = Texts<TypeParam>(2e-3, 5e-4, -1e-3);
    EXPECT_EQ(texts[0], L"b1:\u00f6pa1 vp out i=if(v(inm,inp)>=0,v(inm,inp)*(0.002+0.0005*v(inm,inp)),0)");
}

TEST_F(OdevCard, ReadsNodesAnnotationsAndParameters) {
    Read(L"\u00f6pa1 out vp vn inp\u00abplus\u00bb inm gm1=1m gm2=2m ibias=3m");
    Read(L"\u00f6pa2 o2 vp vn inp inm");
    ODEVinstance<B64>& a = Instance(L"\u00f6pa1");
    EXPECT_EQ(a.nodes[0], NodeOf(L"out"));
    EXPECT_EQ(a.nodes[1], NodeOf(L"vp"));
    EXPECT_EQ(a.nodes[2], NodeOf(L"vn"));
    EXPECT_EQ(a.nodes[3], NodeOf(L"inp"));
    EXPECT_EQ(a.nodes[4], NodeOf(L"inm"));
    // Legs count from 1 while nodes count from 0, so Leg(4) belongs to nodes[3]. The annotation is
    // cut from the node name, which still resolves as inp.
    EXPECT_EQ(a.Leg(4), L"plus");
    EXPECT_EQ(a.gm1, 1e-3);
    EXPECT_EQ(a.gm2, 2e-3);
    EXPECT_EQ(a.ibias, 3e-3);
    EXPECT_EQ(a.given, kOdevGivenGm1 | kOdevGivenGm2 | kOdevGivenIbias);
    // Reading a card makes no sources; the handle stays empty until the element is expanded.
    EXPECT_EQ(a.b1Handle, kNoInstance);

    ODEVinstance<B64>& b = Instance(L"\u00f6pa2");
    EXPECT_EQ(b.gm1, 0);
    EXPECT_EQ(b.ibias, 0);
    EXPECT_EQ(b.given, 0u);
    EXPECT_EQ(b.owner, a.owner); // one default model for every card
    DeviceTable<B64>& store = CircuitDevices(ckt);
    EXPECT_EQ(store.ModelCount(kOdevType), 1u);
    EXPECT_EQ(store.ModelAt(a.owner)->name, L"ODEV");
}

TEST_F(OdevCard, RefusesMissingNodesAndUnknownParameters) {
    // The card has four of the five nodes it needs, and the error is compared whole. For the
    // unknown parameter only its name and the quoted line are pinned.
    EXPECT_EQ(RaisedBy([&] { Read(L"\u00f6pa1 out vp vn inp"); }), L"\u00f6pa1: Missing node(s).");
    const std::wstring unknown = RaisedBy([&] { Read(L"\u00f6pa2 out vp vn inp inm gm3=1"); });
    EXPECT_NE(unknown.find(L"gm3"), std::wstring::npos) << unknown;
    EXPECT_NE(unknown.find(L" in line:\n\"\u00f6pa2 out vp vn inp inm gm3=1\""), std::wstring::npos)
        << unknown;
}

TEST_F(OdevCard, SetterAcceptsItsThreeIdsOnly) {
    // The answer depends on the circuit's contents: false here, true in the leg voltage test once
    // a card has been read.
    EXPECT_FALSE(DeviceDescriptorTable<B64>()[kOdevType]->needsOperatingPoint(ckt)); // no ODEV yet
    Read(L"\u00f6pa1 out vp vn inp inm");
    ODEVinstance<B64>& a = Instance(L"\u00f6pa1");
    struct Case {
        std::uint32_t id;
        std::uint32_t answer;
    };
    // The three known ids answer 0 and store the value; id 4 lies outside them and answers 5.
    for (const Case& c :
         {Case{kOdevParamGm1, 0}, Case{kOdevParamGm2, 0}, Case{kOdevParamIbias, 0}, Case{4, 5}}) {
        ParamVariant<B64> value = 0.5;
        EXPECT_EQ(ODEVparam<B64>(g, c.id, &value, &a), c.answer) << c.id;
    }
    EXPECT_EQ(a.gm1, 0.5);
    EXPECT_EQ(a.gm2, 0.5);
    EXPECT_EQ(a.ibias, 0.5);
}

// Vpn = V(2) - V(3) and Von = V(1) - V(3); without its sources the currents are 0.
TEST_F(OdevCard, LegVoltagesAndCurrentsWithoutSources) {
    Read(L"\u00f6pa1 out vp vn inp inm");
    ODEVinstance<B64>& a = Instance(L"\u00f6pa1");
    // The solution vector is indexed by node number, so it needs one entry per node before the
    // values below are written.
    ckt->CKTrhsOld.assign(ckt->CKTnodes.size(), 0.0);
    ckt->CKTrhsOld[static_cast<std::size_t>(NodeOf(L"out"))] = 1.5;
    ckt->CKTrhsOld[static_cast<std::size_t>(NodeOf(L"vp"))] = 5;
    ckt->CKTrhsOld[static_cast<std::size_t>(NodeOf(L"vn"))] = -5;
    const DeviceDescriptor<B64>& d = *DeviceDescriptorTable<B64>()[kOdevType];
    // 5 - (-5) = 10 between the supplies, and 1.5 - (-5) = 6.5 from the output to vn. The null
    // third entry shows that only two legs have a voltage.
    EXPECT_EQ(d.legs[0].voltage(ckt, &a), 10);
    EXPECT_EQ(d.legs[1].voltage(ckt, &a), 6.5);
    EXPECT_EQ(d.legs[2].voltage, nullptr);
    for (const auto& probe : {d.probes[0], d.probes[1], d.probes[2]})
        EXPECT_EQ(probe.value(ckt, &a), 0);
    EXPECT_TRUE(d.needsOperatingPoint(ckt));
}

// A terminal whose node record is gone stops the expansion before any source is made.
TEST_F(OdevCard, ExpansionNeedsEveryTerminalsNode) {
    Read(L"\u00f6pa1 out vp vn inp inm ibias=1m");
    // Spoils the last terminal, so the four before it are still valid. An expansion that made a
    // source before checking all five would leave it behind and fail the count below.
    Instance(L"\u00f6pa1").nodes[4] = 9999;
    EXPECT_NE(RaisedBy([&] { ExpandODEV(ckt); }).find(L"--- Internal Error 155 ---"), std::wstring::npos);
    EXPECT_EQ(CircuitDevices(ckt).InstanceCount(1, 0), 0u);
}
