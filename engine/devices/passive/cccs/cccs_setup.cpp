// Current-controlled current source set-up: the gain must be given and the
// controlling element must own a branch equation (asked by name, which may
// make it now); then the matrix elements of the output columns. The output
// offers no DC path, so both nodes go to the floating-node check as such.
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>

namespace tarvex {

template <class T> void CCCSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    const bool gminCurrents = (circuit->CKToptFlags & kCktGminCurrents) != 0;
    for (auto& entry : ModelsOf<CCCSmodel<T>>(circuit)) {
        for (CCCSinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            NoteNoDcTerminal(g, n);
            NoteNoDcTerminal(g, p);
            std::wstring display;
            HierVarNameCap(display, here.name);
            // The gain is checked before the controlling element is looked for.
            if (!here.gainGiven) RaiseTarvexErrorArgs(L"{:s}: Missing gain value", display);
            here.ctrlBranch = CKTfndBranch(circuit, here.control);
            if (here.ctrlBranch == 0)
                RaiseTarvexErrorArgs(L"{:s}: Unknown controlling source {:s}", display, here.control);
            here.posCtrl = spGetElement(*matrix, p, here.ctrlBranch);
            here.negCtrl = spGetElement(*matrix, n, here.ctrlBranch);
            here.MakeShunt(*matrix, p, n, gminCurrents);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, CCCSsetup)

} // namespace tarvex
