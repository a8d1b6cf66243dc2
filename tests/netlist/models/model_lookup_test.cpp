// Building models on first use: bins chosen by size, AKO models made as copies
// of their base (the base first), messages on the .model card, missing models,
// and the AKO depth limit without deep recursion.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/models/model_card.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "tests/netlist/models/mos_model_types.h"
#include "tests/support/run_state.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"

using namespace tarvex;
using namespace tarvex::test_support;

namespace {

// Model cards recorded as definitions (without the model pass, so "ako:" stays on the cards).
struct Models : TestState<B64> {
    Card* deck;
    explicit Models(std::initializer_list<const wchar_t*> lines) : deck(MakeDeck(lines).release()) { // owned by the circuit deck
        g.circuitDeck = std::make_unique<CircuitDeck<B64>>();
        g.circuitDeck->cards = deck;
        g.circuitDeck->parseTables = std::make_unique<ParseTables<B64>>();
        g.circuitDeck->circuit = CKTcreate<B64>();
        g.circuitDeck->circuit->owner = &g;
        for (Card* c = deck->next; c; c = c->next)
            ParseModelCard(Ckt(), c, Tables());
    }
    CKTcircuit<B64>* Ckt() { return g.circuitDeck->circuit; }
    ParseTables<B64>& Tables() { return *g.circuitDeck->parseTables; }
    ModelLookupResult Find(const wchar_t* name, double L = 0, double W = 0,
                           const std::int32_t* types = nullptr) {
        return LookupInstanceModelQuiet(Ckt(), name, Tables(), types, L, W);
    }
    std::wstring ModelName(const ModelLookupResult& r) {
        return CircuitDevices(Ckt()).ModelAt(static_cast<ModelHandle>(r.definition->modelHandle))->name;
    }
};

} // namespace

TEST(ModelLookup, BinsWithAkoBase) {
    Models m({L"t", L".model core nmos vto=0.5", L".model n.1 ako:core nmos lmin=0 lmax=1u wmin=0 wmax=1",
              L".model n.2 ako:core nmos lmin=1u lmax=2u wmin=0 wmax=1"});
    const ModelLookupResult small = m.Find(L"n", 0.5e-6, 1e-5, kMosTypes);
    ASSERT_TRUE(small.definition) << small.Message();
    EXPECT_EQ(small.definition->name, L"n.1");
    const ModelLookupResult large = m.Find(L"n", 1.5e-6, 1e-5, kMosTypes);
    ASSERT_TRUE(large.definition);
    EXPECT_EQ(large.definition->name, L"n.2");
    EXPECT_EQ(m.ModelName(large), L"n.2");
    EXPECT_EQ(m.Find(L"n", 3e-6, 1e-5, kMosTypes).Message(), L" Unable to find definition of model \"n\"\n");

    // The base was built first, once, and each bin is a copy of it in the same type.
    DeviceTable<B64>& store = CircuitDevices(m.Ckt());
    EXPECT_EQ(store.ModelCount(11), 3u);
    EXPECT_NE(store.FindModel(11, L"core", 4), kNoModel);
    // A second use returns the same built definition.
    EXPECT_EQ(m.Find(L"n", 1.2e-6, 1e-5, kMosTypes).definition, large.definition);
    EXPECT_EQ(store.ModelCount(11), 3u);
    EXPECT_TRUE(IsModelUsed(m.g, L"n"));
    EXPECT_TRUE(IsModelUsed(m.g, L"CORE"));
}

TEST(ModelLookup, MessagesGoToTheModelCard) {
    Models m({L"t", L".model m1 nmos vto=1 lot/5% dev/gauss 2% tox", L".model d1 d"});
    const ModelLookupResult r = m.Find(L"m1");
    ASSERT_TRUE(r.definition);
    // Stray values and tolerance words are passed over quietly; a real
    // parameter without its value is refused.
    EXPECT_EQ(r.definition->card->message, L"model \"m1\", no such input parameter \"tox\"");
    const std::int32_t diodes[] = {21, 22, -1};
    EXPECT_FALSE(m.Find(L"m1", 0, 0, diodes).definition);
    EXPECT_TRUE(m.Find(L"d1", 0, 0, diodes).definition);
}

TEST(ModelLookup, AkoOfAnotherTypeIsRefused) {
    Models m({L"t", L".model q1 npn", L".model m2 ako:q1 nmos"});
    EXPECT_EQ(RaisedBy([&] { m.Find(L"m2"); }),
              L"AKO syntax error: different types referenced between \"m2\" and \"q1\"");
}

TEST(ModelLookup, AkoDepthIsBoundedWithoutDeepRecursion) {
    Models cycle({L"t", L".model a ako:b npn", L".model b ako:a npn"});
    EXPECT_EQ(RaisedBy([&] { cycle.Find(L"a"); }), L"Infinite recursion in \"AKO:\" model processing.");

    // A chain of 9000 AKO steps: deeper than the limit, refused with the same message.
    Models chain({L"t"});
    std::vector<std::wstring> texts;
    for (int i = 0; i < 9000; ++i)
        texts.push_back(L".model c" + std::to_wstring(i) + L" ako:c" + std::to_wstring(i + 1) + L" npn");
    texts.push_back(L".model c9000 npn");
    Card* last = chain.deck;
    for (const std::wstring& t : texts) {
        last->next = MakeDeck({t.c_str()}).release();
        last = last->next;
        ParseModelCard(chain.Ckt(), last, chain.Tables());
    }
    EXPECT_EQ(RaisedBy([&] { chain.Find(L"c0"); }), L"Infinite recursion in \"AKO:\" model processing.");
    // 8000 steps are within the limit: the whole chain is built, base first.
    const ModelLookupResult r = chain.Find(L"c1000");
    ASSERT_TRUE(r.definition);
    EXPECT_EQ(CircuitDevices(chain.Ckt()).ModelCount(2), 8001u);
}

TEST(ModelLookup, MissingModelWithoutWindowStops) {
    Models m({L"t"});
    EXPECT_EQ(RaisedBy([&] { LookupInstanceModel(m.Ckt(), L"nosuchmodel", m.Tables(), nullptr, 0, 0); }),
              L" Unable to find definition of model \"nosuchmodel\"\n");
}
