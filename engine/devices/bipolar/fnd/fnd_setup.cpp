// F-N diode set-up and temperature update. Set-up completes the model, makes the four
// matrix elements of every live instance with m != 0 and gives every instance 2 state
// entries; the temperature update fixes the geometry (l = w = 1 when either is 0) and
// derives the tunnelling scale m area/tox^2 and the oxide capacitance m area eps/tox.
// Nothing in the device depends on the temperature itself.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

template <class T> void CompleteModel(FNDmodel<T>& model) {
    using R = typename T::Real;
    auto fill = [&](R& field, unsigned bit, R value) {
        if (!model.Given(bit)) field = value;
    };
    fill(model.ef, kFndEfGiven, R(1e10));
    fill(model.er, kFndErGiven, model.ef);
    fill(model.jf, kFndJfGiven, R(1e-10));
    fill(model.jr, kFndJrGiven, model.jf);
    fill(model.l, kFndLGiven, R(0));
    fill(model.tox, kFndToxGiven, R(1e-8));
    fill(model.w, kFndWGiven, R(0));
    fill(model.xw, kFndXwGiven, R(0));
    fill(model.kf, kFndKfGiven, R(0));
    fill(model.af, kFndAfGiven, R(1));
}

} // namespace

template <class T> void FNDsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : FNDmodels(circuit)) {
        FNDmodel<T>& model = entry.model;
        CompleteModel(model);
        for (FNDinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.Has(kFndWGivenFlag)) here.w = model.w;
            if (!here.Has(kFndMGivenFlag)) here.m = 1;
            if (!here.Has(kFndNGivenFlag)) here.n = 1;
            if (here.m != 0) {
                const std::int32_t p = here.PosNode();
                const std::int32_t n = here.NegNode();
                CKTconnectNodes(g, p, n);
                here.posPos = spGetElement(*matrix, p, p);
                here.negPos = spGetElement(*matrix, n, p);
                here.posNeg = spGetElement(*matrix, p, n);
                here.negNeg = spGetElement(*matrix, n, n);
            }
            here.stateBase = static_cast<std::uint32_t>(*stateCount);
            *stateCount += 2;
        }
    }
}

template <class T> void FNDtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : FNDmodels(circuit)) {
        FNDmodel<T>& model = entry.model;
        if (!model.Given(kFndTnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
        for (FNDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == 0) continue;
            if (!here.Has(kFndTempGiven))
                here.temp = model.Given(kFndTabsGiven) ? model.tAbs + model.tRelLocal
                                                       : static_cast<R>(circuit->temp) + model.tRelGlobal;
            if (!here.Has(kFndLGivenFlag)) here.l = model.l;
            if (!here.Has(kFndWGivenFlag)) here.w = model.w;
            if (here.l == 0 || here.w == 0) here.l = here.w = 1;
            const R area = (here.l + model.xw) * (here.w + model.xw);
            here.fnScale = here.m * area / (model.tox * model.tox);
            here.capOx = here.m * area * R(kFndOxidePermittivity) / model.tox;
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, FNDsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, FNDtemp)

} // namespace tarvex
