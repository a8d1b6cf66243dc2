// The ".mach" block read through the flat-deck pass beside the element cards
// that share the parse state's default models with it: every block hangs its
// instance under the deck's one "Machine" model, whatever other default
// models the deck's cards have made before it.
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/special/machine/machine_device.h"
#include "tests/support/device_test_deck.h"
#include "tests/support/error_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using test_support::AcceptMissingModels;
using test_support::B64;

using MachineDeck = test_support::DeviceTestDeck<B64, Machinemodel<B64>, Machineinstance<B64>, kMachineType>;

// A front end that accepts a missing model lets the U card fall back to the
// default model "U"; the block that follows must still get a Machine model.
TEST(MachineBlock, TheMachineModelIsNotAnotherCardsDefaultModel) {
    MachineDeck d;
    AcceptMissingModels front;
    SetCallBacks(d.g, &front);
    d.Parse({L"t", L"v1 in 0 1", L"u1 in out 0 nosuch l=1", L"r1 out 0 1k", L"rm mo 0 1k", L".mach tripdt=1n",
             L".state a 1", L".state b 2", L".rule a b time>1u", L".output mo state", L".endmach", L".end"});
    SetCallBacks(d.g, nullptr);
    Machineinstance<B64>* machine = d.Find(L"Machine");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(d.ModelOf(L"Machine").name, L"Machine");
    EXPECT_EQ(machine->states.size(), 2u);
    EXPECT_EQ(d.Store().ModelCount(kMachineType), 1u);
    const InstanceHandle line = d.Store().FindInstance(L"u1", 2, kUrcType);
    ASSERT_NE(line, kNoInstance);
    EXPECT_EQ(d.Store().ModelAt(InstanceHandleModel(line))->name, L"U");
}

} // namespace
} // namespace tarvex
