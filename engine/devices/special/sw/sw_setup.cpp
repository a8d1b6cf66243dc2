// Voltage-controlled switch set-up: the two zero-resistance checks, the
// defaults, the von/voff form (which always ends with vh <= 0: the smooth law,
// or a hysteresis switch without hysteresis), the smooth law's cubic and the
// hysteresis thresholds (kept 2 vntol off zero); per live instance its
// connections, its matrix elements (the control columns only under the smooth
// law) and 11 state slots.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/switch_shared/switch_law.h"
#include "engine/devices/special/switch_shared/switch_setup.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// Works in order: later steps read what earlier ones stored in the model. The given bits must be
// settled before the defaults for vt and vh, and the sign of vh picks the branch at the end.
template <class T> void SetUpSwModel(SWmodel<T>& model, double gmin, typename T::Real vntol) {
    using R = typename T::Real;
    CheckSwitchResistances(model, kVswRonGiven, kVswRoffGiven, kVoltageSwitchMessages);
    // Must come before the on/off form, which copies gon and goff into its law and may exchange
    // them.
    SwitchConductances(model, kVswRonGiven, kVswRoffGiven, gmin);
    // One of the three bits is enough; a missing voff counts as 0 and a missing von as 1.
    if (model.given & (kSwVswitchForm | kSwVonGiven | kSwVoffGiven)) {
        if (!model.Has(kSwVoffGiven)) model.voff = 0;
        if (!model.Has(kSwVonGiven)) model.von = 1;
        SwitchLaw<R> law{0, 0, model.ron, model.roff, model.gon, model.goff};
        // With voff = 0 and von = 1 this gives vt = 0.5 and vh = -0.5.
        SwitchLawFromOnOff(law, model.voff, model.von);
        model.vt = law.threshold;
        model.vh = law.hysteresis;
        // The resistances and conductances are copied back too, since an inverted switch comes out
        // with on and off exchanged.
        model.ron = law.ron;
        model.roff = law.roff;
        model.gon = law.gon;
        model.goff = law.goff;
        // Without these bits the defaults just below would reset the derived vt and vh to 0.
        model.given |= kVswVtGiven | kVswVhGiven;
    }
    if (!model.Has(kVswVtGiven)) model.vt = 0;
    if (!model.Has(kVswVhGiven)) model.vh = 0;
    const R h = model.vh;
    SwitchLaw<R> law{model.vt, h, model.ron, model.roff, model.gon, model.goff};
    SwitchCubic(law, model.cubicA, model.cubicB, model.cubicC);
    if (!model.Has(kSwVtolGiven)) model.vtol = R(0.05);
    if (!model.Has(kSwTtolGiven)) model.ttol = R(1e-7);
    if (h > R(0)) {
        model.vHigh = model.vt + h;
        model.vLow = model.vt - h;
        const R m = R(2) * vntol;
        // A threshold too near zero takes the sign of vt: vt = 1 and vh = 1 put vLow at 0, which
        // moves to +2 vntol.
        if (std::fabs(model.vHigh) < m) model.vHigh = model.vt > R(0) ? m : -m;
        if (std::fabs(model.vLow) < m) model.vLow = model.vt > R(0) ? m : -m;
    } else {
        // h is zero or negative here, so adding it gives the lower end: vt = 0.5 and h = -0.5 give
        // 0 and 1.
        model.vLow = model.vt + h;
        model.vHigh = model.vt - h;
    }
}

} // namespace

template <class T> void SWsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<SWmodel<T>>(circuit)) {
        SWmodel<T>& model = entry.model;
        // The model comes first because model.Smooth() is asked for each live instance below.
        SetUpSwModel<T>(model, circuit->CKTgmin, static_cast<typename T::Real>(circuit->CKTvoltTol));
        for (SWinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t p = here.PosNode();
            const std::int32_t n = here.NegNode();
            CKTconnectNodes(g, p, n);
            NoteNoDcTerminal(g, here.CtrlPosNode());
            NoteNoDcTerminal(g, here.CtrlNegNode());
            SwitchBranchElements(matrix, here);
            if (model.Smooth()) VoltageSwitchControlElements(matrix, here);
            // The base is the count before it grows: from 20, this instance owns slots 20 to 30
            // and the next live one starts at 31.
            here.stateBase = *stateCount;
            *stateCount += kSwStateCount;
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, SWsetup)

} // namespace tarvex
