// Current-controlled voltage source set-up: its own branch equation (unless a
// controlled element asked for it first), the controlling element's branch
// (asked by name, which may make it now), the gain, and the matrix elements.
// The branch-to-branch element exists only when a Thevenin resistance applies.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string>
#include <string_view>

namespace tarvex {

namespace {

template <class T> std::int32_t NewBranch(CKTcircuit<T>* circuit, std::wstring_view name) {
    return static_cast<std::int32_t>(CKTnewNode(circuit, name, L"branch")->number);
}

} // namespace

template <class T> void CCVSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<CCVSmodel<T>>(circuit)) {
        for (CCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (here.branch == 0) here.branch = NewBranch(circuit, here.name);
            std::wstring display;
            HierVarNameCap(display, here.name);
            // The controlling element is looked for before the gain is checked.
            here.ctrlBranch = CKTfndBranch(circuit, here.control);
            if (here.ctrlBranch == 0)
                RaiseTarvexErrorArgs(L"{:s}: Unknown controlling source {:s}", display, here.control);
            if (!here.gainGiven) RaiseTarvexErrorArgs(L"{:s}: Missing transresistance value", display);

            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            const std::int32_t b = here.branch;
            here.MakeBranchElements(*matrix, p, n);
            here.branchCtrl = spGetElement(*matrix, b, here.ctrlBranch);
            const bool limited = g.thevlim != 0 || (g.floatthevlim != 0 && p != 0 && n != 0);
            here.branchBranch = limited ? spGetElement(*matrix, b, b) : nullptr;
            RecordSourceBranch(g, here.name, p, n);
            CKTconnectNodes(g, p, n);
        }
    }
}

template <class T> std::uint32_t CCVSfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length) {
    for (auto& entry : ModelsOf<CCVSmodel<T>>(circuit)) {
        for (CCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !NamesEqual(here.name.c_str(), here.name.size(), name, length)) continue;
            // Named as asked, which may differ from the instance name by its generated prefix.
            if (here.branch == 0) here.branch = NewBranch(circuit, std::wstring_view(name, length));
            return static_cast<std::uint32_t>(here.branch);
        }
    }
    return 0;
}

#define TARVEX_CCVS_SETUP_INSTANTIATE(T)                                                                     \
    template std::uint32_t CCVSfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);

TARVEX_CCVS_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CCVS_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, CCVSsetup)

} // namespace tarvex
