// K cards through the flat-deck pass: the two inductor names, the coefficient as
// a leading value or by name, its clamp, and the card's errors.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/run/run_reset.h"
#include "tests/support/card_fixture.h"
#include "tests/support/card_list.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>

using namespace tarvex;
using tarvex::test_support::LoggedState;
using tarvex::test_support::MakeDeck;

namespace {

using B64 = solver_traits::Binary64T;

// Decks here hold only K cards and no inductors, so these tests check what the card reader stores
// in the instance and not whether the named inductors exist.
struct MutCards : tarvex::test_support::CardFixture {
    // Looks the instance up by its lower-case card name and returns it by reference, so a test
    // reads the very fields that parsing filled.
    MUTinstance<B64>& K(const wchar_t* name) { return Get<MUTinstance<B64>>(name, kMutualInductanceType); }
};

} // namespace

TEST_F(MutCards, CoefficientByValueOrByName) {
    Parse({L"t", L"k1 l1 l2 0.5", L"k2 la lb k=0.5", L"k3 lc ld coefficient=-0.25", L".end"});
    struct Case {
        const wchar_t* name;
        const wchar_t* first;
        const wchar_t* second;
        double k;
    };
    for (const Case c : {Case{L"k1", L"l1", L"l2", 0.5}, Case{L"k2", L"la", L"lb", 0.5},
                         Case{L"k3", L"lc", L"ld", -0.25}}) {
        const MUTinstance<B64>& k = K(c.name);
        EXPECT_EQ(k.k, c.k);
        EXPECT_NE(k.flags & kMutCoefficientGiven, 0);
        // The names are kept as text at this stage; turning them into handles is left to the
        // resolution step.
        EXPECT_EQ(k.inductor1, c.first);
        EXPECT_EQ(k.inductor2, c.second);
        EXPECT_EQ(MessageOfCardStarting(c.name), L"");
    }
    // All couplings share the one default model "K".
    EXPECT_EQ(K(L"k1").owner, K(L"k3").owner);
    // The cards name no model, so the owner handle must lead to one shared entry called "K".
    EXPECT_EQ(CircuitDevices(Circuit()).ModelAt(K(L"k1").owner)->name, L"K");
}

TEST_F(MutCards, ClampedCoefficientAndMissingCoefficient) {
    // 1.5 is above the limit and is stored as 0.999999999. The card without a coefficient still
    // parses, with its names stored and the given flag clear.
    Parse({L"t", L"k1 l1 l2 1.5", L"k2 l3 l4", L".end"});
    EXPECT_EQ(K(L"k1").k, 0.999999999);
    EXPECT_EQ(K(L"k2").flags & kMutCoefficientGiven, 0);
    EXPECT_EQ(K(L"k2").inductor2, L"l4");
}

TEST_F(MutCards, UnknownParameterIsReportedOnTheCard) {
    Parse({L"t", L"k1 l1 l2 0.5 bogus=3", L".end"});
    EXPECT_EQ(K(L"k1").k, 0.5);
    // The unknown name becomes a message on the card, and the coefficient read before it stays at
    // 0.5.
    EXPECT_EQ(MessageOfCardStarting(L"k1"), L" Unknown parameter \"bogus\"\n");
}
