// E set-up: the branch equation (made here unless a current-controlled source
// or an expression asked for it first through VCVSfindBranch), the matrix
// elements of the branch row and column, the Thevenin limit element, the
// topology records, the gain check, and the DC gain or impulse response of a
// Laplace expression. Also the questions the operating point asks: whether the
// source is nonlinear and whether zero control gives a non-zero output.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/vcvs/source_table_eval.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

// Prepares the E sources for the matrix load and answers queries about them by walking the live
// instances of each model. VCVSsetup and VCVSfindBranch can each be the first to need a source's
// branch equation; both make it only while branch is 0, so whichever runs later reuses the stored
// number. Set-up turns that number and the four node cells into element pointers kept in the
// instance. VCVShasOffset is more than a query: it also overwrites gain.
template <class T> void VCVSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<VCVSmodel<T>>(circuit)) {
        for (VCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // A second equation here would leave whoever got its number from VCVSfindBranch
            // pointing at a different unknown.
            if (here.branch == 0)
                here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            const std::int32_t cp = here.nodes[2];
            const std::int32_t cn = here.nodes[3];
            const std::int32_t b = here.branch;
            here.MakeBranchElements(*matrix, p, n);
            // Control nodes get elements in the branch row only: their voltages enter the
            // equation, but no current flows into them.
            here.branchCtrlPos = spGetElement(*matrix, b, cp);
            here.branchCtrlNeg = spGetElement(*matrix, b, cn);
            // A nonzero floatthevlim alone counts only when neither output node is ground: with
            // thevlim 0, nodes 3 and 0 give no diagonal element, nodes 3 and 4 do.
            const bool limited = g.thevlim != 0 || (g.floatthevlim != 0 && p != 0 && n != 0);
            here.branchBranch = limited ? spGetElement(*matrix, b, b) : nullptr;

            RecordSourceBranch(g, here.name, p, n);
            CKTconnectNodes(g, p, n);
            // The control pins carry no current, so they are recorded apart from the output pair
            // joined above.
            NoteNoDcTerminal(g, cp);
            NoteNoDcTerminal(g, cn);

            if (!here.transfer.laplace) {
                // The bit is tested, not the value, so an explicit gain of 0 passes; an empty
                // table does not replace a gain.
                if (here.table.empty() && !(here.given & kControlledGainGiven)) {
                    std::wstring display;
                    HierVarNameCap(display, here.name);
                    RaiseTarvexErrorArgs(L"{:s}: Missing gain value", display);
                }
            } else {
                SetUpTransferFunction(circuit, here.name, here.transfer);
            }
        }
    }
}

// Returns 0 when no live source has the name, which cannot be mistaken for a branch because 0
// means not made yet.
template <class T>
std::uint32_t VCVSfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length) {
    for (auto& entry : ModelsOf<VCVSmodel<T>>(circuit)) {
        for (VCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !NamesEqual(here.name.c_str(), here.name.size(), name, length)) continue;
            if (here.branch == 0)
                here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
            return static_cast<std::uint32_t>(here.branch);
        }
    }
    return 0;
}

template <class T> bool VCVSnonlinear(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<VCVSmodel<T>>(circuit))
        for (const VCVSinstance<T>& here : entry.instances)
            if (here.IsLive() && (here.given & kControlledTableGiven)) return true;
    return false;
}

// Evaluates each table at zero control and stops at the first non-zero output, so sources after
// that one keep their old gain. A table with the point (0, 1) yields 1 and answers true.
template <class T> bool VCVShasOffset(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<VCVSmodel<T>>(circuit)) {
        for (VCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.transfer.laplace || here.table.empty()) continue;
            RealOf<T> slope = 0;
            const RealOf<T> y = SourceTableEval<T>(here.table, here.tableCursor, RealOf<T>(0), slope);
            here.gain = slope;
            if (y != RealOf<T>(0)) return true;
        }
    }
    return false;
}

// The template bodies live in this .cpp, so each number type needs its own instantiation here.
#define TARVEX_VCVS_SETUP_INSTANTIATE(T)                                                                     \
    template std::uint32_t VCVSfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);

TARVEX_VCVS_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VCVS_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, VCVSsetup)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VCVSnonlinear)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VCVShasOffset)

} // namespace tarvex
