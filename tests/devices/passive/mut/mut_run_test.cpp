// Coupled and core inductors in whole decks run end to end: the coupling's
// clamp notice and its refusal of a second coupling of the same pair, and the
// operating point of a hysteretic-core inductor (a short through its branch).
#include "engine/analysis/operating_point.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "tests/support/op_deck_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tarvex;
using tarvex::test_support::OpDeckFixture;
using ::testing::HasSubstr;

namespace {

using B64 = solver_traits::Binary64T;

// Runs a deck and, through a callback on the circuit, copies the inductor currents and the values
// of k1 into plain members for the tests to compare.
class CoupledDeck : public OpDeckFixture {
protected:
    std::map<std::wstring, double> currents; // inductor currents by name
    // Both values stay at zero when the deck has no k1.
    double k = 0;
    double mutual = 0;

    // Hides the base class's function of the same name and calls it with the reading callback, so
    // the tests here need pass only the deck text.
    int RunOp(const std::string& text) {
        return OpDeckFixture::RunOp(text, [&](CKTcircuit<B64>* ckt) {
            DeviceTable<B64>& store = CircuitDevices(ckt);
            for (const wchar_t* name : {L"l1", L"l2"}) {
                // The decks write L1 and L2 in capitals, but instances are found under lower-case
                // names; the 2 is the name's length.
                const InstanceHandle h = store.FindInstance(name, 2, kInductorType);
                // A missing inductor gets no map entry. Reading currents[...] for it later would
                // insert and return 0, which looks like a real zero current.
                if (h == kNoInstance) continue;
                auto& l = static_cast<INDinstance<B64>&>(*store.InstanceAt(h));
                currents[name] = INDcurrent<B64>(ckt, &l);
            }
            const InstanceHandle hk = store.FindInstance(L"k1", 2, kMutualInductanceType);
            // Leaves only the callback; the currents gathered above are kept.
            if (hk == kNoInstance) return;
            auto& m = static_cast<MUTinstance<B64>&>(*store.InstanceAt(hk));
            k = static_cast<double>(m.k);
            mutual = static_cast<double>(m.mutual);
        });
    }
};

constexpr const char* kCoupledPair = "kclamp\nV1 in 0 1\nR1 in a 1\nL1 a 0 1u\nL2 b 0 4u\nR2 b 0 1k\n";

} // namespace

TEST_F(CoupledDeck, CoefficientAboveOneIsClampedWithANoticeAndTheInductorsShortAtDc) {
    ASSERT_EQ(RunOp(std::string(kCoupledPair) + "K1 L1 L2 1.5\n.op\n.end\n"), 0) << common.errorText;
    EXPECT_THAT(LogText(), HasSubstr(L"Reducing mutual coupling coefficient from 1.5 to 1.\n"));
    EXPECT_DOUBLE_EQ(k, 0.999999999);
    // sqrt(1u * 4u) = 2u, times the clamped coefficient and not the 1.5 on the card.
    EXPECT_DOUBLE_EQ(mutual, 0.999999999 * 2e-6);
    // Coupled inductors take branches and are shorts at DC.
    EXPECT_NEAR(volts[L"a"], 0.0, 1e-12);
    // With node a held at ground by the short, the full 1 V lies across the 1 ohm of R1, giving 1
    // A.
    EXPECT_NEAR(currents[L"l1"], 1.0, 1e-12);
    EXPECT_NEAR(volts[L"b"], 0.0, 1e-12);
    // The second loop has no source, and coupling carries nothing over at DC.
    EXPECT_NEAR(currents[L"l2"], 0.0, 1e-12);
}

TEST_F(CoupledDeck, SecondCouplingOfTheSamePairInReverseOrderStopsTheRun) {
    // The pair counts as the same in either order. The message gives the names in the order of K1,
    // the coupling that came first.
    EXPECT_EQ(RunOp(std::string(kCoupledPair) + "K1 L1 L2 0.5\nK2 L2 L1 0.5\n.op\n.end\n"), -1);
    EXPECT_THAT(LogText(),
                HasSubstr(L"Fatal Error: Mutual inductance between Inductors \"L1\" and \"L2\" is multiply defined."));
}

TEST_F(CoupledDeck, CouplingToAMissingInductorStopsTheRun) {
    EXPECT_EQ(RunOp(std::string(kCoupledPair) + "K1 L1 L3 0.5\n.op\n.end\n"), -1);
    // L3 is not in the deck. Only the fixed part of the message is compared, which leaves out the
    // names.
    EXPECT_THAT(LogText(), HasSubstr(L"coupling to non-existent inductor"));
}

TEST_F(CoupledDeck, HystereticCoreIsAShortThroughItsBranchAtTheOperatingPoint) {
    ASSERT_EQ(RunOp("core\nV1 a 0 1\nR1 a b 10\nL1 b 0 100 hc=16 bs=0.44 br=0.1 a=1e-4 lm=0.1\n.op\n.end\n"), 0)
        << common.errorText;
    EXPECT_NEAR(volts[L"b"], 0.0, 1e-12);
    // The core inductor drops no voltage, so 1 V across 10 ohms gives 0.1 A.
    EXPECT_NEAR(currents[L"l1"], 0.1, 1e-12);
}

TEST_F(CoupledDeck, CoreWithRemanenceAboveSaturationIsRefusedAtSetUp) {
    // The same deck with bs and br exchanged: 0.44 now exceeds 0.1, and the run stops with -1.
    EXPECT_EQ(RunOp("core\nV1 a 0 1\nR1 a b 10\nL1 b 0 100 hc=16 bs=0.1 br=0.44 a=1e-4 lm=0.1\n.op\n.end\n"), -1);
    EXPECT_THAT(LogText(), HasSubstr(L"Remnant flux density(Br) must be less than saturation flux density(Bs) for "
                                     L"non-linear inductor."));
}
