// Whether a voltage source drives the circuit at the operating point: its DC
// value, or its waveform at time 0 where the load takes the waveform, as the mode
// of the operating point decides.
#include "engine/devices/passive/vsrc/vsrc_op_hooks.h"

#include "engine/devices/passive/source_waveforms.h"
#include "tests/support/number_types.h"
#include "tests/support/passive_circuit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarvex;
using tarvex::test_support::PassiveCircuit;

namespace {

// A table of cases is run against two independent answers: the prediction of VSRCnonzeroAtOp and
// the value the source holds after a real load. Every case builds its own circuit, fills in the
// source, runs Setup and only then sets the mode, so nothing carries over between cases. Both
// answers must equal the same expected flag, which ties the prediction to the load.
template <class T> using VoltageSourceAtOp = test_support::EachNumberType<T>;
TYPED_TEST_SUITE(VoltageSourceAtOp, test_support::NumberTypes);

// The coefficients and m are plain doubles, so one table serves all number types; they are
// converted when the source is filled in.
struct Case {
    const char* what;
    std::uint32_t mode;
    bool dcGiven;
    double dc;
    int waveKind;
    std::vector<double> coefficients;
    double m;
    bool nonzero;
};

} // namespace

TYPED_TEST(VoltageSourceAtOp, ValueTheLoadStampsWithAllNodesAtZero) {
    using R = RealOf<TypeParam>;
    // The two modes differ in which value wins. A sine of offset 1 with a given DC value of 0 is
    // zero under the first and nonzero under the second.
    constexpr std::uint32_t op = MODEDCOP | MODEINITJCT;
    constexpr std::uint32_t tranOp = MODETRANOP | MODEINITJCT;
    // In the ramp case the factor is 0 at time 0, so a 5 V source counts as zero.
    const Case cases[] = {
        {"dc 0", op, true, 0, kWaveNone, {}, 1, false},
        {"dc 5", op, true, 5, kWaveNone, {}, 1, true},
        {"dc 5, m=0 stamps nothing", op, true, 5, kWaveNone, {}, 0, false},
        {"pulse from 0", op, false, 0, kWavePulse, {0, 1, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6}, 1, false},
        {"pulse from 1", op, false, 0, kWavePulse, {1, 0, 1e-6, 1e-6, 1e-6, 3e-6, 10e-6}, 1, true},
        {"sine offset 0", op, false, 0, kWaveSine, {0, 1, 1e3}, 1, false},
        {"dc 0 wins over the sine", op, true, 0, kWaveSine, {1, 1, 1e3}, 1, false},
        {"the sine at time 0 before a transient", tranOp, true, 0, kWaveSine, {1, 1, 1e3}, 1, true},
        {"dc 5 at the start of the start-up ramp", tranOp | MODESTARTUP, true, 5, kWaveNone, {}, 1, false},
        {"dc 5 before a transient", tranOp, true, 5, kWaveNone, {}, 1, true},
        {"pwl from 0", op, false, 0, kWavePwl, {0, 0, 1e-3, 1}, 1, false},
        {"pwl from 2", op, false, 0, kWavePwl, {0, 2, 1e-3, 0}, 1, true},
    };
    for (const Case& c : cases) {
        PassiveCircuit<TypeParam> circuit;
        // A zero source stands beside the tested one in every case: it must not turn the answer
        // true, nor hide a nonzero v1.
        auto& quiet = circuit.Source(L"v0", L"b", L"0", 0);
        auto& v = circuit.Source(L"v1", L"a", L"0", c.dc);
        circuit.Resistor(L"r1", L"a", L"b", 1000);
        v.dcGiven = c.dcGiven;
        v.waveKind = c.waveKind;
        v.waveGiven = c.waveKind != kWaveNone;
        v.coefficients.assign(c.coefficients.begin(), c.coefficients.end());
        v.m = static_cast<R>(c.m);
        v.mGiven = true;
        circuit.Setup();
        circuit.ckt->mode = c.mode;
        // The prediction is asked before the load, so it cannot lean on a value the load has
        // stored.
        EXPECT_EQ(VSRCnonzeroAtOp(circuit.ckt), c.nonzero) << c.what;
        // What the load stamps agrees: the source's value after one load.
        circuit.Load();
        EXPECT_EQ(v.value != R(0), c.nonzero) << c.what;
        EXPECT_EQ(quiet.value, R(0));
    }
}
