// Set-up of the second switch model: the zero-resistance checks and defaults
// (1 mOhm, 10 MOhm, 10 A), vh without its sign and never 0, the two constants
// of the conductance law; per live instance its connections, eight matrix
// elements, 2 state slots and a first evaluation at rest (conductance factor
// and knee).
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/sw2/sw2_device.h"
#include "engine/devices/special/switch_shared/switch_setup.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

template <class T> void SetUpSw2Model(SW2model<T>& model) {
    using R = typename T::Real;
    CheckSwitchResistances(model, kVswRonGiven, kVswRoffGiven, kVoltageSwitchMessages);
    if (!model.Has(kVswRonGiven)) model.ron = R(0.001);
    if (!model.Has(kVswRoffGiven)) model.roff = R(1e7);
    if (model.vh < R(0)) model.vh = -model.vh;
    if (model.vh == R(0)) RaiseTarvexErrorArgs(L"Missing negative hysteresis in model {:s}\n", model.name);
    if (model.ilimit <= R(0)) model.ilimit = 10;
    const R gOn = std::log(R(1) / (model.ilimit * model.ron));
    const R gOff = std::log(R(1) / (model.ilimit * model.roff));
    model.logSlope = (gOn - gOff) / std::numbers::pi_v<R>;
    model.logMid = (gOff + gOn) / R(2);
}

} // namespace

template <class T> void SW2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<SW2model<T>>(circuit)) {
        SW2model<T>& model = entry.model;
        SetUpSw2Model(model);
        for (SW2instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t p = here.PosNode();
            const std::int32_t n = here.NegNode();
            const std::int32_t cp = here.CtrlPosNode();
            const std::int32_t cn = here.CtrlNegNode();
            CKTconnectNodes(g, p, n);
            NoteNoDcTerminal(g, cp);
            NoteNoDcTerminal(g, cn);
            SwitchBranchElements(matrix, here);
            VoltageSwitchControlElements(matrix, here);
            here.stateBase = *stateCount;
            *stateCount += kSw2StateCount;
            SW2current(model, here, typename T::Real(0), typename T::Real(0));
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, SW2setup)

} // namespace tarvex
