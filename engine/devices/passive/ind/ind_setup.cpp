// Inductor form choice, set-up and temperature update, the branch lookup, the
// initial currents of .ic cards, and the questions of the circuit checks.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/ind/ind_core.h"
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>

namespace tarvex {

namespace {

template <class T> std::wstring DisplayName(const INDinstance<T>& here) {
    std::wstring text;
    HierVarNameCap(text, here.name);
    return text;
}

// Every instance that takes part in the circuit (live, m not given as 0).
template <class T, class Fn> void ForEachActive(CKTcircuit<T>* circuit, Fn fn) {
    // Removed() looks at the given bit as well as the value, because m is still 0 in the record
    // until INDsetup fills in the default of 1.
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances)
            if (here.IsLive() && !here.Removed()) fn(here);
}

// Branch number 0 stands for none, so the node is created at most once: a branch made early by
// INDfindBranch is the one INDsetup gets back.
template <class T> std::int32_t MakeBranch(CKTcircuit<T>* circuit, INDinstance<T>& here) {
    if (here.branch == 0) here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
    return here.branch;
}

} // namespace

// Has to run before INDsetup, which reads the form to decide between a branch node and node
// elements alone. The flag is both set and cleared, so the choice can be repeated after options or
// parameters change.
template <class T> void INDchooseForm(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const bool thevenin = (circuit->CKToptFlags & kCktThevInduc) != 0;
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // Only an explicit 0 counts. With rser = 0 the instance takes the branch form and
            // stays free of resistance; with rser left out it may take the Norton form, where
            // INDsetup puts in 0.001 ohm.
            const bool zeroRser = (here.flags & kIndRserGiven) != 0 && here.rser == R(0);
            // An existing branch rules out the Norton form, so a branch that INDfindBranch handed
            // out stays in use.
            if (!here.Nonlinear() && !thevenin && here.branch == 0 && !zeroRser)
                here.flags |= kIndNorton;
            else
                here.flags &= static_cast<std::uint16_t>(~kIndNorton);
        }
}

// Reads only flags and the expression pointer, so the answer does not depend on set-up having run.
template <class T> bool INDnonlinear(CKTcircuit<T>* circuit) {
    for (auto& entry : INDmodels(circuit))
        for (const INDinstance<T>& here : entry.instances)
            if (here.IsLive() && here.Nonlinear()) return true;
    return false;
}

// Runs after INDchooseForm and before INDtemp, which divides by the m and uses the rser that are
// defaulted here.
template <class T> void INDsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    // Damping gives a linear inductor without rpar a conductance of 1e-12 m/L: 1 mH with m = 2
    // gets 2e-9 S. A negative inductance would give a negative value, which the max with 0
    // discards.
    const bool damp = (circuit->CKToptFlags & kCktDampInductors) != 0 && !CKTisSmallSignal(circuit);
    bool branchForm = false;
    for (auto& entry : INDmodels(circuit)) {
        // Cleared first because the loop only ever ORs into it; otherwise a core from an earlier
        // set-up would still count.
        entry.model.hysteretic = false;
        for (INDinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if ((here.flags & kIndInductanceGiven) == 0 && !here.Nonlinear())
                RaiseTarvexErrorArgs(L"Missing inductance value for \"{:s}\"", DisplayName(here));
            // The given bit stays clear, so the default is written again at each set-up.
            if ((here.flags & kIndMGiven) == 0) here.m = 1;
            // An instance with m = 0 gets no branch, matrix elements or states, and skipping it
            // here also keeps m out of the divisions below as a zero.
            if (here.m == R(0)) continue;

            // A flux expression wins over core parameters when both are given; INDtemp tests in
            // the same order.
            if (here.Behavioural())
                INDprepareFluxExpression(circuit, here);
            else if (here.Hysteretic())
                INDcoreSetup(here, DisplayName(here));

            // m parts in parallel multiply the conductance: rpar = 1000 with m = 2 gives 0.002 S.
            // An rpar of 0 means no parallel conductance, not a short.
            here.gpar = (here.flags & kIndRparGiven) != 0 && here.rpar != R(0) ? here.m / here.rpar : R(0);
            // A zero inductance has no ringing to damp (and 1e-12 m/L would be infinite).
            if (damp && !here.Nonlinear() && (here.flags & kIndRparGiven) == 0 && here.inductance != R(0))
                here.gpar = std::max(here.gpar, R(1e-12) / (here.inductance / here.m));

            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            CKTconnectNodes(g, p, n);
            const auto nodeElements = [&]() {
                here.posPos = spGetElement(*matrix, p, p);
                here.negNeg = spGetElement(*matrix, n, n);
                here.posNeg = spGetElement(*matrix, p, n);
                here.negPos = spGetElement(*matrix, n, p);
            };
            if (here.Norton()) {
                // kIndRserGiven is left clear, which is how the noise code knows that this
                // resistance is not a real one.
                if ((here.flags & kIndRserGiven) == 0 || here.rser == R(0)) here.rser = R(0.001);
                nodeElements();
            } else {
                const std::int32_t b = MakeBranch(circuit, here);
                here.posBranch = spGetElement(*matrix, p, b);
                here.negBranch = spGetElement(*matrix, n, b);
                here.branchNeg = spGetElement(*matrix, b, n);
                here.branchPos = spGetElement(*matrix, b, p);
                here.branchBranch = spGetElement(*matrix, b, b);
                // Depends on gpar being final, damping included. Without a parallel conductance or
                // capacitance the branch form touches only the branch row and column, so no node
                // elements are requested.
                if (here.gpar != R(0) || here.cpar != R(0)) nodeElements();
                if (here.rser == R(0)) RecordSourceBranch(g, here.name, p, n);
            }
            // Each instance takes a block of 11 states whatever its form: if the count is 22 on
            // entry, this one starts at 22 and the next at 33.
            here.state = *stateCount;
            *stateCount += kIndStateCount;
            branchForm = branchForm || !here.Norton();
            entry.model.hysteretic = entry.model.hysteretic || here.Hysteretic();
        }
    }
    if (branchForm) {
        // The flux states of the branch form (and the couplings' terms, whose
        // inductors all have that form) are computed once per load, after the
        // matrix clear and before the device loads; the Norton form's load
        // takes its own.
        for (const auto& e : g.preLoadEvaluations)
            if (e.function == &INDfluxUpdate<T>) return;
        // Reached only if the function is not in the list yet, so repeated set-ups leave a single
        // entry. The early return above skips whatever follows, so further set-up work belongs
        // before that search.
        g.preLoadEvaluations.push_back({&INDfluxUpdate<T>, nullptr, nullptr});
    }
}

template <class T> void INDtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ForEachActive(circuit, [&](INDinstance<T>& here) {
        // 300.15 K is 27 degrees Celsius.
        if ((here.flags & kIndTnomGiven) == 0) here.tnom = R(300.15);
        // The offsets are exclusive: an instance temperature takes only the local one, the circuit
        // temperature only the global one. A circuit at 300.15 K with a global offset of 10 gives
        // 310.15 K.
        here.tempActual = (here.flags & kIndTempGiven) != 0 ? here.temp + here.relTempLocal
                                                             : static_cast<R>(circuit->temp) + here.relTempGlobal;
        // Comes before the early returns because the nonlinear kinds need it too.
        here.seriesPerPart = here.rser / here.m;
        if (here.Behavioural()) return;
        if (here.Hysteretic()) {
            INDcoreTemperature(here, DisplayName(here));
            return;
        }
        // With d = 100, tc1 = 1e-3 and tc2 = 1e-6 the factor is 1 + 0.1 + 0.01 = 1.11, so 1 mH
        // becomes 1.11 mH, or 0.555 mH per part with m = 2.
        const R d = here.tempActual - here.tnom;
        here.inductanceEff = here.inductance * (R(1) + here.tc1 * d + here.tc2 * d * d);
        here.inductancePerPart = here.inductanceEff / here.m;
    });
}

// More than a lookup: asking for the branch switches the inductor to the branch form and creates
// the node if needed. It must come before INDsetup, which requests the matrix elements for the
// form it finds. Returns 0 if no live inductor has the name.
template <class T> std::uint32_t INDfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length) {
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !NamesEqual(here.name.c_str(), here.name.size(), name, length)) continue;
            here.flags &= static_cast<std::uint16_t>(~kIndNorton);
            return static_cast<std::uint32_t>(MakeBranch(circuit, here));
        }
    return 0;
}

// The value is kept apart from the ic parameter, so it can be stored in any order;
// InitialCurrent() prefers ic. False means that no live inductor has exactly this name.
template <class T> bool INDsetIC(CKTcircuit<T>* circuit, std::wstring_view name, double value) {
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.name != name) continue;
            here.icCard = static_cast<typename T::Real>(value);
            here.flags |= kIndCardIcGiven;
            return true;
        }
    return false;
}

// A given current of 0 does not count here, unlike in HasInitialCurrent(), which asks only whether
// one was given.
template <class T> bool INDhasInitialCurrent(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    bool found = false;
    ForEachActive(circuit, [&](const INDinstance<T>& here) {
        if (((here.flags & kIndIcGiven) != 0 && here.ic != R(0)) ||
            ((here.flags & kIndCardIcGiven) != 0 && here.icCard != R(0)))
            found = true;
    });
    return found;
}

// The result is true when no live flux expression refers to the node and false as soon as one
// does.
template <class T> bool INDexprUsesNode(CKTcircuit<T>* circuit, std::int32_t node) {
    // Negative numbers are answered before the cast below would turn them into large unsigned
    // ones.
    if (node < 0) return true;
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances)
            if (here.IsLive() && here.fluxExpr && DevRefUsesNode(here.fluxExpr.get(), static_cast<std::uint32_t>(node)))
                return false;
    return true;
}

// Goes through every instance that has an expression, live or not, so that none keeps a reference
// to the detached device.
template <class T> void INDdetachDevice(CKTcircuit<T>* circuit, InstanceHandle instance) {
    for (auto& entry : INDmodels(circuit))
        for (INDinstance<T>& here : entry.instances)
            if (here.fluxExpr) DevRefDetach(here.fluxExpr.get(), instance);
}

template <class T> bool INDcanRemove(CKTcircuit<T>* circuit, const GENinstance* instance) {
    if (instance == nullptr) return false;
    // The lookup by type has to succeed before the cast below, which is valid only for an inductor
    // record.
    const InstanceHandle handle = CircuitDevices(circuit).FindInstanceByPtr(instance, kInductorType);
    if (handle == kNoInstance) return false;
    if (static_cast<const INDinstance<T>&>(*instance).Nonlinear()) return false;
    // An inductor named by a coupling has to stay, since the coupling refers to it.
    return !MUTnamesInductor(circuit, handle);
}

// The templates are defined only in this file, so a new one called from elsewhere needs a line
// here or a slot line below for both number types, or it will not link.
#define TARVEX_IND_SETUP_INSTANTIATE(T)                                                                      \
    template std::uint32_t INDfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);                    \
    template bool INDsetIC<T>(CKTcircuit<T>*, std::wstring_view, double);                                    \
    template bool INDexprUsesNode<T>(CKTcircuit<T>*, std::int32_t);                                          \
    template void INDdetachDevice<T>(CKTcircuit<T>*, InstanceHandle);                                        \
    template bool INDcanRemove<T>(CKTcircuit<T>*, const GENinstance*);

TARVEX_IND_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_IND_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, INDchooseForm)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, INDnonlinear)
TARVEX_INSTANTIATE_SLOT(SetupSlot, INDsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, INDtemp)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, INDhasInitialCurrent)

} // namespace tarvex
