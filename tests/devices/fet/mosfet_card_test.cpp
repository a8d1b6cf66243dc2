// The M card through the flat-deck pass: node forms, binned and VDMOS models,
// the stops for missing fields and for MOSFET types without a device, the
// missing-model question and the default model.
#include "engine/circuit/circuit.h"
#include "engine/core/callbacks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

struct Deck : TestState<B64> {
    void Parse(std::initializer_list<const wchar_t*> lines) {
        ParseFlatDeck<B64>(g, MakeDeck(lines).release(), L"t", nullptr, nullptr, L"");
    }
    DeviceTable<B64>& Store() { return CircuitDevices(g.circuitDeck->circuit); }
    GENinstance* Instance(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), -1);
        return h == kNoInstance ? nullptr : Store().InstanceAt(h);
    }
    std::wstring ModelOf(const wchar_t* name) {
        const InstanceHandle h = Store().FindInstance(name, std::wcslen(name), -1);
        return Store().ModelAt(InstanceHandleModel(h))->name;
    }
    std::uint32_t NodeNumber(const wchar_t* node) {
        return CKTnodeNumberByName(g.circuitDeck->circuit, node);
    }
};

struct Answering : CallBacks {
    bool answer = true;
    std::vector<std::wstring> questions;
    bool HasWindow() override { return true; }
    bool AskMissingModel(std::wstring_view title, std::wstring_view) override {
        questions.emplace_back(title);
        return answer;
    }
};

} // namespace

TEST(MosfetCard, MissingFieldsStopTheParse) {
    Deck d;
    EXPECT_EQ(RaisedBy([&] {
                  d.Parse({L"t", L"m8 d g s", L".end"});
              }),
              L"Missing bulk node or model value for M8");
    Deck e;
    EXPECT_EQ(RaisedBy([&] { e.Parse({L"t", L"m2 d", L".end"}); }), L"Missing Gate node for M2");
    Deck f;
    EXPECT_EQ(RaisedBy([&] {
                  f.Parse({L"t", L".model nch nmos", L"m1 d g s nch l=1u", L".end"});
              }),
              L" Unable to find definition of model \"l\"\n");
    Deck v;
    EXPECT_EQ(RaisedBy([&] {
                  v.Parse({L"t", L".model vd vdmos", L"m4 d g s b vd", L".end"});
              }),
              L"MOSFET m4: the Vertical DMOS FET requires the source and bulk to be the same node.");
}

TEST(MosfetCard, NodeFormsAndTerminals) {
    Deck d;
    d.Parse({L"t", L".model nch nmos", L"m1 d g s b nch", L"m6 d g s nch", L".end"});
    GENinstance* m1 = d.Instance(L"m1");
    ASSERT_TRUE(m1);
    EXPECT_EQ(d.ModelOf(L"m1"), L"nch");
    EXPECT_EQ(std::uint32_t(*m1->Terminal(1)), d.NodeNumber(L"d"));
    EXPECT_EQ(std::uint32_t(*m1->Terminal(2)), d.NodeNumber(L"g"));
    EXPECT_EQ(std::uint32_t(*m1->Terminal(3)), d.NodeNumber(L"s"));
    EXPECT_EQ(std::uint32_t(*m1->Terminal(4)), d.NodeNumber(L"b"));
    EXPECT_TRUE(d.Instance(L"m6")); // three nodes with a four-terminal model
}

// Every MOSFET level reads its card into an instance of its model. The node
// forms of the extra-node SOI model reach their model (else the message would
// name a missing model), and both of the VDMOS's make its instance.
TEST(MosfetCard, EveryLevelMakesItsInstance) {
    const struct {
        const wchar_t* model;
        const wchar_t* card;
    } cases[] = {
        {L".model x nmos level=4", L"m1 d g s b x"},  {L".model x nmos level=5", L"m1 d g s b x"},
        {L".model x nmos level=6", L"m1 d g s b x"},  {L".model x nmos level=12", L"m1 d g s b x"},
        {L".model x nmos level=73", L"m1 d g s b x"},
    };
    for (const auto& c : cases) {
        Deck d;
        d.Parse({L"t", c.model, c.card, L".end"});
        EXPECT_EQ(d.ModelOf(L"m1"), L"x") << c.model;
    }
    // Five to seven nodes before a B3SOI model make its instance.
    for (const wchar_t* card : {L"m5 d g s b e x", L"m5 d g s b e f x", L"m5 d g s b e f h x"}) {
        Deck d;
        d.Parse({L"t", L".model x nmos level=9", card, L".end"});
        EXPECT_EQ(d.ModelOf(L"m5"), L"x") << card;
    }
    // Both node forms of a VDMOS make an instance of its model.
    for (const wchar_t* card : {L"m2 d g s x", L"m2 d g s s x"}) {
        Deck d;
        d.Parse({L"t", L".model x vdmos", card, L".end"});
        EXPECT_EQ(d.ModelOf(L"m2"), L"x") << card;
    }
    // Extra nodes before a level-1 model are still refused by their own rule.
    Deck e;
    EXPECT_EQ(RaisedBy([&] { e.Parse({L"t", L".model x nmos", L"m1 d g s b e x", L".end"}); }),
              L"m1: Only a level 9 B3SOI can have 5 nodes");
}

TEST(MosfetCard, BinsChosenByTheCardsSize) {
    Deck d;
    d.Parse({L"t", L".model n.1 nmos lmin=0 lmax=1u wmin=0 wmax=1",
             L".model n.2 nmos lmin=1u lmax=2u wmin=0 wmax=1", L"m1 d g s b n l=0.5u w=10u",
             L"m2 d g s b n l=1.5u w=10u", L".end"});
    EXPECT_EQ(d.ModelOf(L"m1"), L"n.1");
    EXPECT_EQ(d.ModelOf(L"m2"), L"n.2");
}

TEST(MosfetCard, CardMessagesAreListed) {
    Deck d;
    d.Parse({L"t", L".model nch nmos", L"m7 d g s b nch 3", L".end"});
    EXPECT_TRUE(d.Instance(L"m7"));
    const std::wstring log = d.LogText();
    EXPECT_NE(
        log.find(
            L"Error on line 3 : m7 d g s b nch 3\n\tError:  No unlabeled parameter permitted for MOSFET's\n"),
        std::wstring::npos)
        << std::string(log.begin(), log.end());
}

TEST(MosfetCard, MissingModelQuestionAndDefaultModel) {
    Deck d;
    Answering answers;
    SetCallBacks(d.g, &answers);
    d.Parse(
        {L"t", L".model nch.1 nmos lmin=0 lmax=1u", L"m1 d g s b nch l=20u", L"m2 a b c d other", L".end"});
    ASSERT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(answers.questions[0], L"m1: Can't find definition of model \"nch\" L=20\u00b5 W=100\u00b5");
    EXPECT_EQ(answers.questions[1], L"m2: Can't find definition of model \"other\"");
    EXPECT_EQ(d.ModelOf(L"m1"), L"M");
    EXPECT_EQ(d.ModelOf(L"m2"), L"M");
    EXPECT_EQ(d.Store().ModelCount(11), 1u); // the one default model; nch.1 was never used
    SetCallBacks(d.g, nullptr);

    Deck no;
    Answering refuse;
    refuse.answer = false;
    SetCallBacks(no.g, &refuse);
    EXPECT_EQ(RaisedBy([&] { no.Parse({L"t", L"m1 d g s b nch", L".end"}); }),
              L"Canceled during second pass through deck.");
    EXPECT_EQ(no.g.cancelRequested.load() & 1, 1); // "no" stops the run as a cancel
    SetCallBacks(no.g, nullptr);
}
