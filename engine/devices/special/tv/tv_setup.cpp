// Special-function set-up: each model's function code, then per live instance
// the table check, the output stage (Norton form of each level, or the levels
// of a rise and fall time), the function's defaults, the swings, the matrix
// elements, 17 state slots, the expressions' device references and the
// conducting paths the floating-node check needs.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <limits>
#include <string>

namespace tarvex {

// Works out a Norton pair from whichever two of voltage, current and resistance are given; a null
// pointer means not given. With one value, the missing one comes from defaultLevel volts or from 1
// ohm. For level 1 and only a resistance of 50, r is 50 and i is 1/50, so the pair is 0.02 S and
// 0.02 A. If all three arrive, the first branch wins and the resistance is ignored, which is why
// ResolveLevel handles that case before calling.
template <class R>
TvNorton<R> TVresolveOhmsLaw(int defaultLevel, const R* voltage, const R* current, const R* resistance) {
    const R v0 = R(defaultLevel);
    R r = 1;
    R i = v0;
    if (voltage && current) {
        r = *voltage / *current;
        i = *current;
    } else if (voltage && resistance) {
        r = *resistance;
        i = *voltage / r;
    } else if (current && resistance) {
        r = *resistance;
        i = *current;
    } else if (voltage) {
        i = *voltage;
    } else if (current) {
        // At level 0 this gives r = 0, which the return turns into zero conductance: a pure
        // current source.
        r = v0 / *current;
        i = *current;
    } else if (resistance) {
        r = *resistance;
        i = v0 / r;
    }
    return {r == R(0) ? R(0) : R(1) / r, i};
}

namespace {

// One output level without a rise time.
template <class T>
void ResolveLevel(TVinstance<T>& here, int level, typename T::Real& r, unsigned rBit, typename T::Real& i,
                  unsigned iBit, typename T::Real& v, unsigned vBit, typename T::Real& g,
                  typename T::Real& norton) {
    using R = typename T::Real;
    // With all three given nothing is derived: i and r form the Norton source and v stays an
    // independent level, reached through a clamp resistance that defaults to 1 ohm. Only this path
    // sets the clamp when there is no rise time.
    if (here.Has(rBit) && here.Has(iBit) && here.Has(vBit)) {
        g = R(1) / r;
        norton = i;
        if (!here.Has(kTvRclampGiven) || here.rclamp == R(0)) here.rclamp = 1;
        here.gClamp = R(1) / here.rclamp;
        return;
    }
    const TvNorton<R> n = TVresolveOhmsLaw<R>(level, here.Has(vBit) ? &v : nullptr,
                                              here.Has(iBit) ? &i : nullptr, here.Has(rBit) ? &r : nullptr);
    g = n.conductance;
    norton = n.current;
    // Fills in the open-circuit voltage of the level, so that later readers of vlow and vhigh find
    // a value even when the user gave none.
    if (!here.Has(vBit)) v = norton / g;
}

// Without a rise time each level is resolved by itself from its given bits. With one, the levels
// become currents that charge or discharge cout across the swing in the requested time.
template <class T> void OutputStage(TVinstance<T>& here) {
    using R = typename T::Real;
    if (here.trise == R(0)) {
        ResolveLevel<T>(here, 0, here.rlow, kTvRlowGiven, here.isink, kTvIsinkGiven, here.vlow, kTvVlowGiven,
                        here.gLow, here.iLow);
        ResolveLevel<T>(here, 1, here.rhigh, kTvRhighGiven, here.isource, kTvIsourceGiven, here.vhigh,
                        kTvVhighGiven, here.gHigh, here.iHigh);
        return;
    }
    // An explicit tfall of 0 asks for a fall with no time of its own: a millionth
    // of the rise time, so that the sink current stays finite.
    if (here.tfall == R(0)) here.tfall = here.trise * R(1e-6);
    if (!here.Has(kTvVlowGiven)) here.vlow = 0;
    if (!here.Has(kTvVhighGiven)) here.vhigh = 1;
    // In this mode the edge time comes from charging cout, so a missing or zero capacitance must
    // be replaced before q is formed.
    if (!here.Has(kTvCoutGiven) || here.cout == R(0)) here.cout = R(1e-7);
    if (!here.Has(kTvRlowGiven) || here.rlow == R(0)) here.rlow = R(1e12);
    if (!here.Has(kTvRhighGiven) || here.rhigh == R(0)) here.rhigh = R(1e12);
    // The charge of one full swing, taken before the levels are shifted below. With levels 0 and
    // 1, cout 1e-7 and both times 1e-6, q is 1e-7, the source current 0.1 and the sink current
    // -0.1.
    const R q = (here.vhigh - here.vlow) * here.cout;
    here.gLow = R(1) / here.rlow;
    here.isink = here.iLow = -q / here.tfall;
    here.gHigh = R(1) / here.rhigh;
    here.isource = here.iHigh = q / here.trise;
    if (!here.Has(kTvRclampGiven) || here.rclamp == R(0))
        here.rclamp = R(0.1) * (here.vhigh - here.vlow) / (here.isource - here.isink);
    here.gClamp = R(1) / here.rclamp;
    // The levels move inward by the clamp's drop at full current, so that the output settles at
    // the requested voltage. In the example above rclamp is 0.1 * 1 / 0.2 = 0.5, giving 0.95 and
    // 0.05. This has to come last, since q and rclamp need the unshifted levels.
    here.vhigh -= here.rclamp * here.isource;
    here.vlow -= here.rclamp * here.isink;
}

// Brings one instance to its final parameters. The order matters: zero resistances are dropped,
// rout is spread, the edge times are paired, then the output stage is resolved, and the swings are
// taken from its result.
template <class T> void CompleteInstance(TVinstance<T>& here, std::uint32_t code, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    // Two messages for two faults: three numbers fail as an incomplete pair, while none or two
    // fail as too few. Four numbers, two pairs, is the least that passes.
    if (here.Has(kTvTableGiven) && code != kTvDac5) {
        if (here.table.size() % 2 != 0)
            RaiseTarvexErrorArgs(L"{:s}: a table needs to be followed by pairs of numbers", TVdisplayName(here));
        if (here.table.size() < 4)
            RaiseTarvexErrorArgs(L"{:s}: a table needs to be followed by at least two pairs of numbers",
                                 TVdisplayName(here));
    }
    here.poweredUp = !here.expressions[kTvPowerUp];
    // A zero rmux counts as no path at all, not as an infinite conductance.
    here.gMux = here.Has(kTvRmuxGiven) && here.rmux != R(0) ? R(1) / here.rmux : R(0);
    // 1e308 stands for no limit: TVtrunc skips its mid-swing rule at this value, and no step in
    // TVconvTest exceeds it.
    if (!here.Has(kTvTripdtGiven) || here.tripdt == R(0)) here.tripdt = R(1e308);

    // A resistance of zero counts as not given. The bit has to be cleared before rout is spread:
    // with rout 50 and rlow 0, rlow becomes 50.
    if (here.Has(kTvRoutGiven) && here.rout == R(0)) here.Mark(kTvRoutGiven, false);
    if (here.Has(kTvRlowGiven) && here.rlow == R(0)) here.Mark(kTvRlowGiven, false);
    if (here.Has(kTvRhighGiven) && here.rhigh == R(0)) here.Mark(kTvRhighGiven, false);
    if (here.Has(kTvRoutGiven)) {
        if (!here.Has(kTvRlowGiven)) {
            here.rlow = here.rout;
            // ResolveLevel looks at the given bit and not at the value, so a copied resistance
            // must be marked as well.
            here.Mark(kTvRlowGiven);
        }
        if (!here.Has(kTvRhighGiven)) {
            here.rhigh = here.rout;
            here.Mark(kTvRhighGiven);
        }
    }
    // One edge time stands in for the other only if that other was not given. An explicit trise of
    // 0 beside a nonzero tfall therefore stays 0, and OutputStage takes the path without a rise
    // time.
    if (here.Has(kTvTriseGiven) && here.trise != R(0) && !here.Has(kTvTfallGiven))
        here.tfall = here.trise;
    else if (here.Has(kTvTfallGiven) && here.tfall != R(0) && !here.Has(kTvTriseGiven))
        here.trise = here.tfall;
    OutputStage(here);

    if (code == kTvOnTime || code == kTvExtOsc) here.Mark(kTvTimingFunction);
    if (code == kTvExtOsc && !here.Connected(1))
        RaiseTarvexErrorArgs(L"{:s}: Missing connection on the Ct pin on the external oscillator device",
                             TVdisplayName(here));
    here.loadCounter = 0;
    TVfirstDefaults(here, code, circuit);

    // Taken after TVfirstDefaults, so that any change it makes to the output stage is included.
    // TVtrunc scales its charge test by vSwing and qSwing.
    here.iSwing = here.iHigh - here.iLow;
    here.gSwing = here.gHigh - here.gLow;
    here.vSwing = std::fabs(here.iHigh / here.gHigh - here.iLow / here.gLow);
    here.qSwing = here.cout * here.vSwing;
}

// Reserves the matrix elements by terminal number and function. Terminal 8 is the return of
// outputs 6 and 7, so it gets a diagonal without a connection test.
template <class T> void GetElements(MatrixFrame<T>& m, TVinstance<T>& here, std::uint32_t code) {
    const auto n = [&](int k) { return here.Node(k); };
    const auto diag = [&](int k) {
        // Terminals are numbered from 1 and the array from 0. The null test lets the closing loop
        // pass over diagonals already fetched.
        if (!here.diag[static_cast<std::size_t>(k - 1)])
            here.diag[static_cast<std::size_t>(k - 1)] = spGetElement(m, n(k), n(k));
    };
    diag(8);
    if (here.Connected(6)) {
        diag(6);
        here.n8n6 = spGetElement(m, n(8), n(6));
        here.n6n8 = spGetElement(m, n(6), n(8));
    }
    if (here.Connected(7)) {
        diag(7);
        here.n8n7 = spGetElement(m, n(8), n(7));
        here.n7n8 = spGetElement(m, n(7), n(8));
    }
    // One-way control: terminals 1 and 2 appear as columns in the rows of 7 and 8, with no
    // elements in their own rows.
    if (code == kTvOta || code == kTvVaristor) {
        here.n7n1 = spGetElement(m, n(7), n(1));
        here.n8n1 = spGetElement(m, n(8), n(1));
        here.n7n2 = spGetElement(m, n(7), n(2));
        here.n8n2 = spGetElement(m, n(8), n(2));
        // With 3 and 4 on the same node these four pointers are not assigned here, so code that
        // uses them must make the same test.
        if (code == kTvOta && n(3) != n(4)) {
            here.n7n4 = spGetElement(m, n(7), n(4));
            here.n8n4 = spGetElement(m, n(8), n(4));
            here.n7n3 = spGetElement(m, n(7), n(3));
            here.n8n3 = spGetElement(m, n(8), n(3));
        }
    }
    // Unlike the inputs above, terminals 1 and 2 conduct to 8 here, so elements are needed in both
    // directions.
    if (code == kTvExtOsc) {
        for (int k = 1; k <= 2; ++k)
            if (here.Connected(k)) {
                diag(k);
                (k == 1 ? here.n8n1 : here.n8n2) = spGetElement(m, n(8), n(k));
                (k == 1 ? here.n1n8 : here.n2n8) = spGetElement(m, n(k), n(8));
            }
    }
    for (int k = 1; k <= 7; ++k)
        if (here.Connected(k)) diag(k);
}

// Declares which nodes hang together for the floating-node check. Terminals 1 to 6 are tied to
// node 0 when connected; terminal 7 is tied directly only for the varistor and phase detector, and
// otherwise depends on what it is joined to.
template <class T> void ConnectPaths(SolverGlobals<T>& g, const TVinstance<T>& here, std::uint32_t code) {
    const auto join = [&](int a, int b) {
        if (here.Node(a) != here.Node(b)) CKTconnectNodes(g, here.Node(a), here.Node(b));
    };
    const auto toReference = [&](std::int32_t node) { CKTconnectNodes(g, node, 0); };
    if (code == kTvVaristor || code == kTvPhaseDet) {
        if (here.Connected(7)) {
            toReference(here.Node(7));
            toReference(here.Node(8));
            join(7, 8);
        }
    } else {
        if (code == kTvExtOsc) {
            join(1, 8);
            join(2, 8);
        }
        join(6, 8);
        join(7, 8);
    }
    for (int k = 1; k <= 6; ++k)
        if (here.Connected(k)) toReference(here.Node(k));
}

} // namespace

// The function code is settled per model before any instance is touched, as each later step
// branches on it.
template <class T> void TVsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : TVmodels(circuit)) {
        TVmodel<T>& model = entry.model;
        model.functionType = TVfunctionCode(model.name);
        if (model.functionType == 0)
            RaiseTarvexErrorArgs(L"Unknown special function name: \"{:s}\"", model.name);
        const std::uint32_t code = model.functionType;
        for (TVinstance<T>& here : entry.instances) {
            // A skipped instance also takes no state slots.
            if (!here.IsLive()) continue;
            CompleteInstance(here, code, circuit);
            GetElements(*matrix, here, code);
            // An infinite tolerance makes the ttol comparison in TVconvTest false for every finite
            // change.
            if (!here.Has(kTvTtolGiven) || here.ttol == 0)
                here.ttol = std::numeric_limits<typename T::Real>::infinity();
            // The instance owns a contiguous block starting here; the step control addresses its
            // slots as stateBase plus an offset, so the count must advance by the full block.
            here.stateBase = *stateCount;
            *stateCount += kTvStateCount;
            for (auto& expression : here.expressions)
                if (expression) DevRefResolve(expression.get(), here.name.data(), here.name.size(), circuit);
            TVsecondDefaults(here, code);
            ConnectPaths(g, here, code);
        }
    }
}

// Asks about models, not instances: a model whose instances are all dead still counts.
template <class T> bool TVmodelPresent(CKTcircuit<T>* circuit) {
    return !TVmodels(circuit).empty();
}

#define TARVEX_TV_SETUP(T)                                                                                   \
    template TvNorton<typename T::Real> TVresolveOhmsLaw<typename T::Real>(                                  \
        int, const typename T::Real*, const typename T::Real*, const typename T::Real*);
TARVEX_TV_SETUP(solver_traits::Binary64T)
TARVEX_TV_SETUP(solver_traits::Binary80T)
#undef TARVEX_TV_SETUP
TARVEX_INSTANTIATE_SLOT(SetupSlot, TVsetup)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, TVmodelPresent)

} // namespace tarvex
