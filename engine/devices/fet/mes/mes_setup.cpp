// MESFET set-up, temperature update, initial conditions and off-flag clearing,
// all on the simulation thread. Set-up completes the model defaults and gives
// every live instance its defaults, 12 state entries, the internal nodes
// behind rd and rs and its fifteen matrix elements. The temperature update
// only derives the series conductances and the gate diode's critical voltage:
// nothing of the device depends on the circuit or instance temperature.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>

namespace tarvex {

namespace {

// The given bits decide which real fields are filled in, so a parameter explicitly set to 0 keeps
// its 0. The polarity has no given bit and is judged by its value instead.
template <class T> void ApplyModelDefaults(MESmodel<T>& model) {
    using R = typename T::Real;
    // The default rd and rs of 0 mean that no internal nodes are made, and the default kf of 0
    // makes the flicker noise term vanish. The default of is must stay non-zero because MEStemp
    // divides by it.
    static constexpr GivenDefault<MESmodel<T>, R> kDefaults[] = {
        {kMesVtoGiven, &MESmodel<T>::vto, R(-2)},     {kMesAlphaGiven, &MESmodel<T>::alpha, R(2)},
        {kMesBetaGiven, &MESmodel<T>::beta, R(2.5e-3)}, {kMesLambdaGiven, &MESmodel<T>::lambda, R(0)},
        {kMesBGiven, &MESmodel<T>::b, R(0.3)},        {kMesRdGiven, &MESmodel<T>::rd, R(0)},
        {kMesRsGiven, &MESmodel<T>::rs, R(0)},        {kMesCgsGiven, &MESmodel<T>::cgs, R(0)},
        {kMesCgdGiven, &MESmodel<T>::cgd, R(0)},      {kMesPbGiven, &MESmodel<T>::pb, R(1)},
        {kMesIsGiven, &MESmodel<T>::is, R(1e-14)},    {kMesFcGiven, &MESmodel<T>::fc, R(0.5)},
        {kMesKfGiven, &MESmodel<T>::kf, R(0)},        {kMesAfGiven, &MESmodel<T>::af, R(1)},
    };
    // A fresh record holds 0 here, so a model given neither nmf nor pmf becomes N-type.
    if (model.type != 1 && model.type != -1) model.type = 1;
    DefaultUngivenModelFields(model, kDefaults);
}

// The internal node behind a series resistance: the one a previous set-up made
// is kept; without the resistance the node is the terminal itself.
template <class T>
std::int32_t PrimeNode(CKTcircuit<T>* circuit, const MESinstance<T>& here, typename T::Real r, std::int32_t prime,
                       std::int32_t terminal, const wchar_t* suffix) {
    // The exact comparison with 0 matches the one in MEStemp: a merged node goes with a series
    // conductance of 0, a separate node with 1/r.
    if (r == 0) return terminal;
    // A prime equal to the terminal was left by a set-up without the resistance, so it can't be
    // reused. With terminal 3 and prime 3, changing rd from 0 to 10 makes a new node, while prime
    // 7 would be kept.
    if (prime != 0 && prime != terminal) return prime;
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

// The order matters: the prime nodes must be final before the matrix elements are looked up, since
// their numbers are the rows and columns.
template <class T>
void SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const MESmodel<T>& model, MESinstance<T>& here,
                   int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, here.sourceNode, here.drainNode);
    NoteNoDcTerminal(g, here.gateNode);
    if (!here.Has(kMesAreaGiven)) here.area = 1;
    // Each live instance takes a consecutive block from the shared counter: if it stands at 24,
    // this instance owns entries 24 to 35 and the next starts at 36.
    here.stateBase = *stateCount;
    *stateCount += kMesStatesPerInstance;
    if (!here.Has(kMesMGiven)) here.m = 1;
    // The current prime numbers are passed in so that a repeated set-up can find the nodes it made
    // before.
    here.sourcePrimeNode = PrimeNode(circuit, here, model.rs, here.sourcePrimeNode, here.sourceNode, L"source");
    here.drainPrimeNode = PrimeNode(circuit, here, model.rd, here.drainPrimeNode, here.drainNode, L"drain");

    const std::int32_t d = here.drainNode, gt = here.gateNode, s = here.sourceNode;
    const std::int32_t dp = here.drainPrimeNode, sp = here.sourcePrimeNode;
    auto element = [&matrix](std::int32_t row, std::int32_t col) { return spGetElement(matrix, row, col); };
    // Without rd, dp equals d, and (d,d), (d,dp), (dp,d) and (dp,dp) all name one matrix position;
    // rs does the same on the source side. Code that writes through these pointers must therefore
    // add to the element, not assign it.
    here.drainDrainPrimePtr = element(d, dp);
    here.gateDrainPrimePtr = element(gt, dp);
    here.gateSourcePrimePtr = element(gt, sp);
    here.sourceSourcePrimePtr = element(s, sp);
    here.drainPrimeDrainPtr = element(dp, d);
    here.drainPrimeGatePtr = element(dp, gt);
    here.drainPrimeSourcePrimePtr = element(dp, sp);
    here.sourcePrimeGatePtr = element(sp, gt);
    here.sourcePrimeSourcePtr = element(sp, s);
    here.sourcePrimeDrainPrimePtr = element(sp, dp);
    here.drainDrainPtr = element(d, d);
    here.gateGatePtr = element(gt, gt);
    here.sourceSourcePtr = element(s, s);
    here.drainPrimeDrainPrimePtr = element(dp, dp);
    here.sourcePrimeSourcePrimePtr = element(sp, sp);
}

} // namespace

// Model defaults come first because SetUpInstance reads rd and rs to decide on the internal nodes.
// Instances that aren't live get neither state entries nor matrix elements.
template <class T> void MESsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : ModelsOf<MESmodel<T>>(circuit)) {
        MESmodel<T>& model = entry.model;
        ApplyModelDefaults(model);
        for (MESinstance<T>& here : entry.instances)
            if (here.IsLive()) SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

// Needs the defaults of MESsetup: with is still at 0 the logarithm below would have a zero
// divisor.
template <class T> void MEStemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const R vt0 = R(kMesVt0);
    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    for (auto& entry : ModelsOf<MESmodel<T>>(circuit)) {
        MESmodel<T>& model = entry.model;
        // The conductance is per unit area, and users multiply it by the instance's area and m. An
        // rd of 50 gives 0.02; an rd of 0 gives 0 rather than a division by zero.
        model.drainConductance = model.rd != R(0) ? R(1) / model.rd : R(0);
        model.sourceConductance = model.rs != R(0) ? R(1) / model.rs : R(0);
        // A larger saturation current lowers the critical voltage: ten times the value of is takes
        // vt0 * ln(10) off it.
        model.vcrit = vt0 * std::log(vt0 / (zcrit * model.is));
    }
}

// Uses the external terminals, not the prime nodes, and applies no polarity. The given bits stay
// clear, so a later call derives the values again from the solution of that time. With drain 5,
// gate -1 and source 0.5, icVDS becomes 4.5 and icVGS -1.5.
template <class T> void MESsetic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&v](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : ModelsOf<MESmodel<T>>(circuit))
        for (MESinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.Has(kMesIcVdsGiven)) here.icVDS = at(here.drainNode) - at(here.sourceNode);
            if (!here.Has(kMesIcVgsGiven)) here.icVGS = at(here.gateNode) - at(here.sourceNode);
        }
}

template <class T> bool MESclearOff(CKTcircuit<T>* circuit) {
    return ClearEachLiveInstance<MESmodel<T>>(circuit, [](MESinstance<T>& here) {
        // The flag is read before it is reset, so the helper learns whether this instance was
        // still off.
        const bool off = here.off != 0;
        here.off = 0;
        return off;
    });
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MESsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MEStemp)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MESsetic)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, MESclearOff)

} // namespace tarvex
