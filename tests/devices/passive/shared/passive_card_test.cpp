// R and V cards through the flat-deck pass: the values and parameters they
// store, the errors that stop the parse, and the messages attached to a card
// (unknown parameters, a model of another type, also on the switch and line
// cards, which read their heads and models through the same pieces).
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/models/model_types.h"
#include "engine/run/run_reset.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/card_fixture.h"
#include "tests/support/run_state.h"
#include "tests/support/deck_folder.h"
#include "tests/support/error_text.h"
#include "tests/support/card_list.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>

using namespace tarvex;
using tarvex::test_support::LoggedState;
using tarvex::test_support::MakeDeck;
using tarvex::test_support::RaisedBy;

namespace {

using B64 = solver_traits::Binary64T;

// The fixture supplies parsing and lookup. These two helpers pair each instance type with its own
// device type id, and the two have to agree.
struct Cards : tarvex::test_support::CardFixture {
    RESinstance<B64>& R(const wchar_t* name) { return Get<RESinstance<B64>>(name, kResistorType); }
    VSRCinstance<B64>& V(const wchar_t* name) { return Get<VSRCinstance<B64>>(name, kVoltageSourceType); }
};

} // namespace

TEST_F(Cards, ResistorValuesAndParameters) {
    // The first entry is the title line of the deck and is not read as a card.
    Parse({L"t", L"r1 a 0 1k tc=1e-3,2e-6 temp=127", L"r2 a b 2k m=2 noiseless", L"r3 b 0 5 ac=7",
           L".model rm res rsh=100", L"r4 b 0 rm l=10u w=1u", L".end"});
    const RESinstance<B64>& r1 = R(L"r1");
    EXPECT_EQ(r1.resistance, 1000);
    EXPECT_EQ(r1.ReadSide().tcList, (std::vector<double>{1e-3, 2e-6}));
    EXPECT_DOUBLE_EQ(r1.temperature, 400.15);
    EXPECT_EQ(R(L"r2").m, 2);
    EXPECT_TRUE(R(L"r2").noiseless);
    EXPECT_EQ(R(L"r2").side.Get(), nullptr); // nothing given that is kept beside the record
    EXPECT_EQ(R(L"r3").resistance, 5);
    EXPECT_EQ(R(L"r3").ReadSide().ac, 7);
    const RESinstance<B64>& r4 = R(L"r4");
    // The model name stands where a value could be, so no resistance is given. The parse only
    // stores rsh, l and w and does not compute a resistance from them.
    EXPECT_FALSE(r4.resistanceGiven);
    // The owner is a key into the device store, which ModelAt turns into the model. The cast holds
    // because a resistor's owner is a resistor model.
    const auto& model = static_cast<const RESmodel<B64>&>(*CircuitDevices(Circuit()).ModelAt(r4.owner));
    EXPECT_EQ(model.name, L"rm");
    EXPECT_EQ(model.rsh, 100);
    EXPECT_EQ(r4.ReadSide().l, 10e-6);
    // Cards without a model share one default model.
    EXPECT_EQ(R(L"r1").owner, R(L"r2").owner);
}

TEST_F(Cards, ResistorWithoutValue) {
    // This message gives the name in upper case, unlike the missing node message, which keeps it
    // as written.
    EXPECT_EQ(ErrorOf({L"t", L"r1 a 0", L".end"}), L"R1: Missing resistance value.");
}

TEST_F(Cards, ResistorWithoutSecondNode) {
    EXPECT_EQ(ErrorOf({L"t", L"rload a", L".end"}), L"rload: Missing node(s).");
}

TEST_F(Cards, ResistorCardMessages) {
    // None of these cards stops the parse. An unknown parameter leaves a message and the rest of
    // the card still counts, so r1 keeps its 1000 ohms, while r3 with a diode model is not created
    // at all.
    Parse({L"t", L"r1 a 0 1k foo=1", L"r2 a 0 r=5", L".model dm d", L"r3 a 0 dm", L".end"});
    // Messages are looked up by the full card text, so these strings must match the parsed ones
    // exactly.
    EXPECT_NE(MessageOf(L"r1 a 0 1k foo=1").find(L" Unknown parameter \"foo\"\n"), std::wstring::npos);
    EXPECT_NE(MessageOf(L"r2 a 0 r=5").find(L" Unknown parameter \"r\"\n"), std::wstring::npos);
    EXPECT_NE(MessageOf(L"r3 a 0 dm").find(L"incorrect model type"), std::wstring::npos);
    DeviceTable<B64>& store = CircuitDevices(Circuit());
    EXPECT_EQ(store.FindInstance(L"r3", 2, kResistorType), kNoInstance);
    EXPECT_EQ(R(L"r1").resistance, 1000);
}

TEST_F(Cards, SwitchAndLineCardsRefuseAModelOfAnotherType) {
    // v1 is there so that w1 has a valid controlling source and the model is the only thing wrong
    // with its card.
    Parse({L"t", L".model dm d", L"v1 a 0 1", L"s1 a 0 b 0 dm", L"w1 a 0 v1 dm", L"o1 a 0 b 0 dm", L".end"});
    for (const wchar_t* card : {L"s1 a 0 b 0 dm", L"w1 a 0 v1 dm", L"o1 a 0 b 0 dm"})
        EXPECT_EQ(MessageOf(card), L"incorrect model type") << std::wstring(card);
    DeviceTable<B64>& store = CircuitDevices(Circuit());
    EXPECT_EQ(store.FindInstance(L"s1", 2, kSwType), kNoInstance);
    EXPECT_EQ(store.FindInstance(L"w1", 2, kCswType), kNoInstance);
    EXPECT_EQ(store.FindInstance(L"o1", 2, kLtraType), kNoInstance);
}

TEST_F(Cards, VoltageSourceForms) {
    Parse({L"t", L"v1 a 0 5 dc=3", L"v2 b 0 pulse(0 1 0 1u 1u 3u 10u) rser=2",
           L"v3 c 0 ac 1 90 sin(0 1 1k)", L"v4 d 0 pwl repeat for 3 (0 0) (1m 1) (2m 0) endrepeat",
           L"v5 e 0 wavefile=\"tone.wav\" chan=1 nobrkpnts", L"v6 f 0 7", L".end"});
    // The later dc=3 overrides the leading 5.
    EXPECT_EQ(V(L"v1").dc, 3);
    const VSRCinstance<B64>& v2 = V(L"v2");
    EXPECT_EQ(v2.waveKind, kWavePulse);
    // The seven pulse values are kept in card order with their suffixes resolved, so 1u becomes
    // 1e-6.
    EXPECT_EQ(v2.coefficients, (std::vector<double>{0, 1, 0, 1e-6, 1e-6, 3e-6, 10e-6}));
    EXPECT_EQ(v2.rser, 2);
    const VSRCinstance<B64>& v3 = V(L"v3");
    EXPECT_TRUE(v3.acGiven && v3.acMagGiven && v3.acPhaseGiven);
    EXPECT_EQ(v3.acPhase, 90);
    EXPECT_EQ(v3.waveKind, kWaveSine);
    // Three passes over three points give 7 points, not 9: each repeat starts at the time and
    // value where the previous pass ended, and that shared point is stored once. Two numbers for
    // each point make 14.
    EXPECT_EQ(V(L"v4").coefficients.size(), 14u);
    EXPECT_EQ(V(L"v5").wavefile, "tone.wav");
    EXPECT_EQ(V(L"v5").channel, 1);
    EXPECT_TRUE(V(L"v5").noBreakpoints);
    // A bare number counts as the DC value and sets its flag.
    EXPECT_TRUE(V(L"v6").dcGiven);
    EXPECT_EQ(V(L"v6").dc, 7);
    // Sources share one default model, as the resistors do.
    EXPECT_EQ(V(L"v1").owner, V(L"v6").owner);
}

TEST_F(Cards, VoltageSourceWithoutSecondNode) {
    EXPECT_EQ(ErrorOf({L"t", L"v1 a", L".end"}), L"v1: Missing node(s).");
}

TEST_F(Cards, VoltageSourceCardMessages) {
    Parse({L"t", L"v1 a 0 foo 2", L"v2 b 0 ac 1 2 3", L".end"});
    EXPECT_NE(MessageOf(L"v1 a 0 foo 2").find(L" Unknown parameter \"foo\"\n"), std::wstring::npos);
    // The setter refuses an ac list of three numbers, and on the card that refusal appears as this
    // message.
    EXPECT_NE(MessageOf(L"v2 b 0 ac 1 2 3").find(L"No such parameter on this device"), std::wstring::npos);
}

// The divider read from cards, set up, loaded and solved: V(out) = 7.5 V and
// the source current -2.5 mA (into its positive terminal).
TEST_F(Cards, DividerFromCards) {
    Parse({L"divider", L"v1 in 0 10", L"r1 in out 1k", L"r2 out 0 3k", L".end"});
    CKTcircuit<B64>* ckt = Circuit();
    // The matrix may not exist yet after the parse. It is created with size 0 and grows as the
    // setups add elements.
    if (!ckt->matrix) ckt->matrix = spCreate(s.g64, 0, 0);
    // With equal temperatures, no temperature correction enters the values.
    ckt->temp = ckt->tnom = 300.15;
    int states = 0;
    RESsetup(ckt->matrix, ckt, &states);
    VSRCsetup(ckt->matrix, ckt, &states);
    // Both setups add to the state count, so the state vectors can only be sized after the second
    // one.
    for (auto& v : ckt->states) v.assign(static_cast<std::size_t>(states), 0.0);
    NIreinit(*ckt);
    // The temperature step computes the conductance that the resistor load stamps, so it has to
    // come before the loads.
    REStemp(ckt);
    VSRCtemp(ckt);
    ckt->mode = MODEDCOP;
    DeviceTable<B64>& store = CircuitDevices(ckt);
    const std::int32_t res = kResistorType;
    for (const DevicePair& p : store.GatherPairs(&res, 1)) RESload<B64>(p.model, p.instance, ckt);
    const std::int32_t vs = kVoltageSourceType;
    const std::vector<DevicePair> sources = store.GatherPairs(&vs, 1);
    SolverWorker<B64> worker;
    worker.stride = 1;
    VSRCload<B64>(&sources, ckt, &worker);
    // A nonzero result means the factorisation failed. The test stops there, since the solve needs
    // the factors.
    ASSERT_EQ(spOrderAndFactor<B64>(ckt->matrix, ckt->rhs.data(), 1, 1e-3, 1e-13), 0);
    spSolve(s.g64, ckt->matrix, ckt->rhs.data());
    // The solve leaves its result in rhs, but the current probes read CKTrhsOld, so the solution
    // is copied over first.
    ckt->CKTrhsOld = ckt->rhs;
    EXPECT_NEAR(ckt->CKTrhsOld[CKTnodeNumberByName(ckt, L"out")], 7.5, 1e-12);
    EXPECT_NEAR(ckt->CKTrhsOld[CKTnodeNumberByName(ckt, L"in")], 10, 1e-12);
    // 10 V across 4k is 2.5 mA. The source delivers it, so the current into its positive terminal
    // is negative, while the same current through r2 is positive from out to ground.
    EXPECT_NEAR(VSRCcurrent<B64>(ckt, &V(L"v1")), -2.5e-3, 1e-15);
    EXPECT_NEAR(REScurrent<B64>(ckt, &R(L"r2")), 2.5e-3, 1e-15);
}
