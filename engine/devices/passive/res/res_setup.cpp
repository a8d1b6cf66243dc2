// Resistor set-up: model defaults, the multiplier and the model's resistance
// scale, the four matrix elements, and the node pair for the floating-node check.
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

// REStemp divides by the resistance scaled here and multiplies by the m settled here, so both must
// be final when this returns.
template <class T> void RESsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    ChangeConstantLoads(); // new element pointers
    for (auto& entry : RESmodels(circuit)) {
        RESmodel<T>& model = entry.model;
        // A given scale of 0 also becomes 1, since the factor is multiplied into the instance
        // resistances below and would wipe them out.
        if (!model.scaleGiven || model.scale == R(0)) model.scale = 1;
        if (!model.noiseGiven) model.noise = 1;
        if (!model.afGiven) model.af = 2;
        if (!model.lfGiven) model.lf = 1;
        if (!model.wfGiven) model.wf = 1;
        if (!model.efGiven) model.ef = 1;
        for (RESinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // The field starts at 0, so without this default a resistor that gives no m would be
            // taken for one with m = 0 and skipped just below.
            if (!here.mGiven) here.m = 1;
            here.resistance *= model.scale;
            // With m = 0 the resistor carries no current: it takes no matrix elements and does not
            // count as a connection between its nodes. REStemp skips the same instances.
            if (here.m == R(0)) continue;
            const std::int32_t a = here.nodes[0];
            const std::int32_t b = here.nodes[1];
            CKTconnectNodes(OwnerOf(circuit), a, b);
            here.posPos = spGetElement(*matrix, a, a);
            here.negNeg = spGetElement(*matrix, b, b);
            here.posNeg = spGetElement(*matrix, a, b);
            here.negPos = spGetElement(*matrix, b, a);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, RESsetup)

} // namespace tarvex
