// Capacitor set-up and temperature update, the initial conditions taken from
// .ic, and the initial-condition questions of the circuit checks.
#include "engine/circuit/circuit.h"
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Serves the log line and the error text only; nothing looks an instance up by this name.
template <class T> std::wstring DisplayName(const CAPinstance<T>& here) {
    std::wstring text;
    HierVarNameCap(text, here.name);
    return text;
}

} // namespace

// For each model the defaults are settled first, since the instances below it use the multiplier.
// Live instances then get their scaled nominal value, matrix elements and state slots. CAPtemp
// needs the nominal value left here.
template <class T> void CAPsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    ChangeConstantLoads(); // the load's records hold element pointers and state slots
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const R ratio = static_cast<R>(g.MinCapRatio);
    for (auto& entry : CAPmodels(circuit)) {
        CAPmodel<T>& model = entry.model;
        if (!model.scaleGiven) model.scale = 1;
        if (!model.cjGiven) model.cj = 0;
        if (!model.cjswGiven) model.cjsw = 0;
        if (!model.defwGiven) model.defw = R(1e-5);
        if (!model.narrowGiven) model.narrow = 0;
        // A multiplier of 0 counts as not given, so it cannot wipe out the capacitances. The scale
        // is folded in only after both defaults are settled.
        if (!model.multiplierGiven || model.multiplier == R(0)) model.multiplier = 1;
        model.multiplier *= model.scale;
        for (CAPinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.mGiven) here.m = 1;
            // An instance without a given capacitance normally has 0 here and stays 0; CAPtemp
            // computes its value from the geometry instead.
            here.nominal *= model.multiplier;
            here.capacitance = here.nominal;
            // With m at 0 no matrix elements are fetched and the nodes are not reported. The
            // instance still takes its state slots below.
            if (here.m != R(0)) {
                const std::int32_t a = here.nodes[0];
                const std::int32_t b = here.nodes[1];
                // Without a parallel resistance the capacitor carries no direct current, so both
                // nodes go to the floating-node check as lacking a DC path. A given initial
                // condition counts as a connection, even when its value is 0.
                if (here.rpar == R(0) && !here.IcGiven()) {
                    NoteNoDcTerminal(g, a);
                    NoteNoDcTerminal(g, b);
                } else {
                    CKTconnectNodes(g, a, b);
                }
                // A cpar given on the card, even as 0, is left alone. With a ratio of 0.01, a
                // nominal value of 1e-6 and no cpar, 1e-8 moves across: nominal becomes 9.9e-7 and
                // cpar 1e-8, so the sum is unchanged.
                if (ratio > R(0) && here.lser != R(0) && here.cpar < ratio * here.nominal && !here.cparGiven) {
                    // A series inductance with no parallel capacitance rings at an
                    // arbitrarily high frequency; a small share of C moves across.
                    const R delta = ratio * here.nominal - here.cpar;
                    here.nominal -= delta;
                    here.capacitance = here.nominal;
                    here.cpar += delta;
                    // From here on the moved share counts as a given cpar: CAPtemp keeps the
                    // instance off the short paths, and a later set-up does not move a share
                    // again.
                    here.cparGiven = true;
                    LogWrite(g, FormatWide(L"{:s}: Increased Cpar to {:g}\n", DisplayName(here),
                                           static_cast<double>(here.cpar)));
                }
                if (!here.lGiven) here.l = 0;
                here.posPos = spGetElement(*matrix, a, a);
                here.negPos = spGetElement(*matrix, b, a);
                here.posNeg = spGetElement(*matrix, a, b);
                here.negNeg = spGetElement(*matrix, b, b);
            }
            // The index is taken before the count grows: with 30 slots in use, this instance owns
            // 30 to 39 and the next begins at 40.
            here.stateIndex = static_cast<std::uint32_t>(*stateCount);
            *stateCount += 10;
            // Uses the nominal value after any share has moved to cpar, so it has to follow that
            // step.
            if (here.lser != R(0)) here.stepFloor = std::sqrt(here.lser * here.nominal) * R(0.06283185307179587);
            // A given cpar of 0 is dropped only now, because the flag had to shield it from the
            // transfer above. Dropping it lets CAPtemp choose the short paths.
            if (here.cparGiven && here.cpar == R(0)) here.cparGiven = false;
        }
    }
}

// Two passes per model: the first derives the electrical values of live instances with m not 0,
// the second sets the short-path bits.
template <class T> void CAPtemp(CKTcircuit<T>* circuit) {
    ChangeConstantLoads(); // the load's records hold the values made here
    using R = typename T::Real;
    const R gfarad = static_cast<R>(circuit->CKTgfarad);
    for (auto& entry : CAPmodels(circuit)) {
        CAPmodel<T>& model = entry.model;
        // This has to come before the instances, which measure their temperature from `tnom`.
        model.SettleTemperatureDefaults(static_cast<R>(circuit->tnom));
        if (!model.vc1Given) model.vc1 = 0;
        if (!model.vc2Given) model.vc2 = 0;
        model.voltageDependent = model.vc1 != R(0) || model.vc2 != R(0);
        for (CAPinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            // The given flag stays false, so the next update takes the circuit's temperature of
            // that moment again.
            if (!here.temperatureGiven) here.temperature = model.InstanceTemperature(static_cast<R>(circuit->temp));
            const R d = here.temperature - model.tnom;

            // Every factor applies to the nominal value, so repeated updates (a
            // temperature sweep) give the value of the present temperature alone.
            R value = here.nominal;
            if (here.tcListGiven && here.capacitanceGiven) {
                R factor = 1;
                R power = 1;
                for (const R c : here.tcList) {
                    // The power is raised before it is used, so the first coefficient goes with d
                    // itself. For d = 10 and the list 0.01, 0.001 the factor goes from 1 to 1.1
                    // and then to 1.2.
                    power *= d;
                    factor += power * c;
                }
                value *= factor;
            }
            if (!here.wGiven) here.w = model.defw;
            const R fm = model.CoefficientFactor(d);
            if (here.capacitanceGiven) {
                here.capacitance = fm * value;
            } else {
                const R w = here.w - model.narrow;
                const R l = here.l - model.narrow;
                here.capacitance = fm * model.cj * w * l + R(2) * model.cjsw * (w + l);
                // Written as a negated comparison so that a NaN is refused as well as zero and
                // negative results. A capacitance given on the card does not pass through this
                // test.
                if (!(here.capacitance > R(0)))
                    RaiseTarvexErrorArgs(L"Missing capacitance value for \"{:s}\"", DisplayName(here));
            }
            // The value is tested besides the flag, so a given rpar of 0 yields no conductance
            // instead of a division by zero. With m = 2 and rpar = 1000 the result is 0.002.
            here.rparConductance = here.rparGiven && here.rpar != R(0) ? here.m / here.rpar : R(0);
            here.shuntConductance = here.rlshuntGiven && here.rlshunt != R(0) ? R(1) / here.rlshunt : R(0);
            // A given rpar, even 0, replaces this leakage. The maximum keeps a negative
            // capacitance from producing a negative conductance. It needs the capacitance just
            // computed.
            here.gfaradConductance = here.rparGiven ? R(0) : std::max(R(0), here.m * here.capacitance * gfarad);
        }
        // This pass does not skip instances with m at 0, since the paths that use the bits test m
        // themselves.
        for (CAPinstance<T>& here : entry.instances) {
            // Both bits are cleared first, so a changed parameter cannot leave a stale one behind;
            // the initial-condition bit in the same word survives.
            here.flags &= ~(kCapacitorChargeOnly | kCapacitorPlain);
            // Leaving here keeps both bits clear, so the plain bit is never set without the
            // charge-only bit.
            if (here.cparGiven || here.lser != R(0)) continue;
            here.flags |= kCapacitorChargeOnly;
            // A signed zero rser over a positive m keeps its sign, so that the
            // stored series resistance is rser itself.
            if (here.rser == R(0) && !model.voltageDependent) here.flags |= kCapacitorPlain;
        }
    }
}

// Fills `ic` from the node voltages, for example 5 and 2 give 3, but leaves the given bit clear. A
// value given on the card therefore wins, and a repeated call takes the voltages anew.
template <class T> void CAPgetIc(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<R>& rhs = circuit->rhs;
    for (auto& entry : CAPmodels(circuit))
        for (CAPinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0) || here.IcGiven()) continue;
            here.ic = rhs[static_cast<std::size_t>(here.nodes[0])] - rhs[static_cast<std::size_t>(here.nodes[1])];
        }
}

// An explicit initial condition of 0 does not count here, although CAPhasNoInitialCondition does
// treat it as given.
template <class T> bool CAPhasInitialCondition(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : CAPmodels(circuit))
        for (const CAPinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0) && here.IcGiven() && here.ic != R(0)) return true;
    return false;
}

template <class T> bool CAPhasNoInitialCondition(CKTcircuit<T>* circuit, const GENinstance* instance) {
    if (instance == nullptr || !instance->IsLive()) return true;
    // The cast below is valid only for a capacitor record, so the store is asked first whether the
    // pointer is one. Anything else is answered with true, like a null or dead instance.
    if (CircuitDevices(circuit).FindInstanceByPtr(instance, kCapacitorDeviceType) == kNoInstance) return true;
    return !static_cast<const CAPinstance<T>&>(*instance).IcGiven();
}

#define TARVEX_CAP_SETUP_INSTANTIATE(T)                                                                      \
    template bool CAPhasNoInitialCondition<T>(CKTcircuit<T>*, const GENinstance*);

TARVEX_CAP_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CAP_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, CAPsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, CAPtemp)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, CAPgetIc)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, CAPhasInitialCondition)

} // namespace tarvex
