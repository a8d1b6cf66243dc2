// JFET set-up: model defaults and series conductances, then per live instance
// its defaults, the floating-node check's connections, 12 state slots, the
// drain-prime and source-prime nodes (only behind a series resistance) and the
// fifteen matrix elements.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

// Prepares each JFET model and its live instances for loading. JFETsetup fills in a model's
// defaults first, because SetUpInstance decides from the finished rd and rs whether an instance
// gets prime nodes of its own. SetUpInstance then fixes the node numbers, takes the instance's
// state slots from the running counter and asks the matrix for its elements. The elements come
// last, as their rows and columns are those node numbers.
template <class T> void ApplyModelDefaults(JFETmodel<T>& model) {
    using R = typename T::Real;
    using M = JFETmodel<T>;
    static const GivenDefault<M, R> kDefaults[] = {
        {kJfetVtoGiven, &M::vto, -2},    {kJfetBetaGiven, &M::beta, 1e-4}, {kJfetLambdaGiven, &M::lambda, 0},
        {kJfetRdGiven, &M::rd, 0},       {kJfetRsGiven, &M::rs, 0},        {kJfetCgsGiven, &M::cgs, 0},
        {kJfetCgdGiven, &M::cgd, 0},     {kJfetPbGiven, &M::pb, 1},        {kJfetIsGiven, &M::is, 1e-14},
        {kJfetFcGiven, &M::fc, 0.5},     {kJfetKfGiven, &M::kf, 0},        {kJfetAfGiven, &M::af, 1},
        {kJfetBetatceGiven, &M::betatce, 0}, {kJfetVtotcGiven, &M::vtotc, 0}, {kJfetIsrGiven, &M::isr, 0},
        {kJfetNGiven, &M::n, 1},         {kJfetNrGiven, &M::nr, 2},        {kJfetAlphaGiven, &M::alpha, 0},
        {kJfetVkGiven, &M::vk, 0},       {kJfetMjGiven, &M::mj, 0.5},      {kJfetXtiGiven, &M::xti, 3},
        {kJfetBGiven, &M::b, 1},         {kJfetGdsnoiGiven, &M::gdsnoi, 1},
    };
    // Any type other than -1, including an unset 0, becomes 1, so later code can multiply by it as
    // a sign.
    if (model.type != -1) model.type = 1;
    DefaultUngivenModelFields(model, kDefaults);
    // A zero resistance gives conductance 0 instead of a division by zero; rd = 50 gives 0.02.
    model.drainConductance = model.rd != R(0) ? R(1) / model.rd : R(0);
    model.sourceConductance = model.rs != R(0) ? R(1) / model.rs : R(0);
}

template <class T>
void SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const JFETmodel<T>& model, JFETinstance<T>& here,
                   int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (!here.Has(kJfetAreaGiven)) here.area = 1;
    if (!here.Has(kJfetMGiven)) here.m = 1;

    const std::int32_t d = here.DrainNode();
    const std::int32_t gate = here.GateNode();
    const std::int32_t s = here.SourceNode();
    CKTconnectNodes(g, s, d);
    NoteNoDcTerminal(g, gate);

    // Instances take consecutive blocks: with the counter at 24 this one gets base 24 and leaves
    // 36 for the next.
    here.stateBase = *stateCount;
    *stateCount += kJfetStateCount;

    // A prime node made by an earlier set-up of this circuit is kept.
    if (model.rs != R(0)) {
        // A value of 0 means not yet assigned, and s means an earlier set-up ran with rs at zero.
        // Either way a node must be made now; any other number is kept, so repeated set-ups add no
        // further nodes.
        if (here.nodes[4] == 0 || here.nodes[4] == s)
            here.nodes[4] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"source")->number);
    } else {
        // Without a series resistance the prime node is the terminal itself, even if an earlier
        // set-up had made a separate one.
        here.nodes[4] = s;
    }
    if (model.rd != R(0)) {
        if (here.nodes[3] == 0 || here.nodes[3] == d)
            here.nodes[3] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"drain")->number);
    } else {
        here.nodes[3] = d;
    }
    const std::int32_t dp = here.DrainPrimeNode();
    const std::int32_t sp = here.SourcePrimeNode();

    // When rd is zero, dp equals d, so the drain, drain-prime and mixed pointers name the same
    // matrix position. Their stamps then add up there, with a series conductance of 0.
    here.drainDrainPrime = spGetElement(matrix, d, dp);
    here.gateDrainPrime = spGetElement(matrix, gate, dp);
    here.gateSourcePrime = spGetElement(matrix, gate, sp);
    here.sourceSourcePrime = spGetElement(matrix, s, sp);
    here.drainPrimeDrain = spGetElement(matrix, dp, d);
    here.drainPrimeGate = spGetElement(matrix, dp, gate);
    here.drainPrimeSourcePrime = spGetElement(matrix, dp, sp);
    here.sourcePrimeGate = spGetElement(matrix, sp, gate);
    here.sourcePrimeSource = spGetElement(matrix, sp, s);
    here.sourcePrimeDrainPrime = spGetElement(matrix, sp, dp);
    here.drainDrain = spGetElement(matrix, d, d);
    here.gateGate = spGetElement(matrix, gate, gate);
    here.sourceSource = spGetElement(matrix, s, s);
    here.drainPrimeDrainPrime = spGetElement(matrix, dp, dp);
    here.sourcePrimeSourcePrime = spGetElement(matrix, sp, sp);
}

} // namespace

template <class T> void JFETsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : ModelsOf<JFETmodel<T>>(circuit)) {
        JFETmodel<T>& model = entry.model;
        ApplyModelDefaults(model);
        for (JFETinstance<T>& here : entry.instances)
            if (here.IsLive()) SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, JFETsetup)

} // namespace tarvex
