// Current-controlled switch set-up: the zero-resistance checks, the defaults,
// the ion/ioff form and the smooth law's cubic; per live instance its
// connection, the controlling element's branch equation, four matrix elements
// (and under the smooth law two in the control branch's column) and 2 state
// slots.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/csw/csw_device.h"
#include "engine/devices/special/switch_shared/switch_law.h"
#include "engine/devices/special/switch_shared/switch_setup.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>

namespace tarvex {

namespace {

// Settles each model's conductances, threshold, hysteresis and cubic, then connects its instances.
// CSWsetup runs SetUpCswModel before the instance loop because Smooth() reads the ih settled
// there, and that decides whether the control column's elements are fetched. Instances draw their
// state slots from the running stateCount, so their slots do not overlap.
template <class T> void SetUpCswModel(CSWmodel<T>& model, double gmin) {
    using R = typename T::Real;
    CheckSwitchResistances(model, kCswRonGiven, kCswRoffGiven, kCurrentSwitchMessages);
    SwitchConductances(model, kCswRonGiven, kCswRoffGiven, gmin);
    SwitchLaw<R> law{0, 0, model.ron, model.roff, model.gon, model.goff};
    // Any one of the three bits selects this form, so a given ion or ioff does so even when the
    // word csw cleared the form bit. With ioff = 0.002 alone, ion becomes 0.001 and lies below
    // ioff.
    if (model.given & (kCswIswitchForm | kCswIoffGiven | kCswIonGiven)) {
        if (!model.Has(kCswIoffGiven)) model.ioff = 0;
        if (!model.Has(kCswIonGiven)) model.ion = R(0.001);
        SwitchLawFromOnOff(law, model.ioff, model.ion);
        model.it = law.threshold;
        model.ih = law.hysteresis;
        model.ron = law.ron;
        model.roff = law.roff;
        model.gon = law.gon;
        model.goff = law.goff;
        // Without these marks the defaults below would reset the derived it and ih to 0.
        model.given |= kCswItGiven | kCswIhGiven;
    }
    if (!model.Has(kCswItGiven)) model.it = 0;
    if (!model.Has(kCswIhGiven)) model.ih = 0;
    // In the it and ih form the branch above was skipped and law.hysteresis is still 0, so it must
    // be filled before the cubic is made.
    law.hysteresis = model.ih;
    SwitchCubic(law, model.cubicA, model.cubicB, model.cubicC);
}

} // namespace

template <class T> void CSWsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<CSWmodel<T>>(circuit)) {
        SetUpCswModel(entry.model, circuit->CKTgmin);
        for (CSWinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            CKTconnectNodes(g, p, n);
            here.ctrlBranch = CKTfndBranch(circuit, here.controlName);
            // Branch 0 means that no element of that name has a branch equation.
            if (here.ctrlBranch == 0) {
                std::wstring display;
                std::wstring control;
                HierVarNameCap(display, here.name);
                HierVarNameCap(control, here.controlName);
                RaiseTarvexErrorArgs(L"{:s}: Unknown controlling source {:s}", display, control);
            }
            SwitchBranchElements(matrix, here);
            if (entry.model.Smooth()) {
                here.posCtrl = spGetElement(*matrix, p, here.ctrlBranch);
                here.negCtrl = spGetElement(*matrix, n, here.ctrlBranch);
            }
            // With a count of 10, this instance's state is slot 10, its conductance slot 11, and
            // the next instance starts at 12.
            here.stateBase = *stateCount;
            *stateCount += kCswStateCount;
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, CSWsetup)

} // namespace tarvex
