// G set-up: the matrix elements from the output nodes to the control nodes
// (and across the output with gmincurrents), the floating-node records, the
// gain check, the DC gain or impulse response of a Laplace expression, and the
// square law's coefficient. Also the questions the operating point and the
// circuit checks ask of the G sources.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

// Takes each live instance through its node records, matrix elements, the gain check or transfer
// function, and last the square law's table. The slot's int pointer is not used.
template <class T> void VCCSsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    const bool gminCurrents = (circuit->CKToptFlags & kCktGminCurrents) != 0;
    for (auto& entry : ModelsOf<VCCSmodel<T>>(circuit)) {
        for (VCCSinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            const std::int32_t cp = here.nodes[2];
            const std::int32_t cn = here.nodes[3];
            NoteNoDcTerminal(g, n);
            NoteNoDcTerminal(g, p);
            NoteNoDcTerminal(g, cp);
            NoteNoDcTerminal(g, cn);
            here.MakeShunt(*matrix, p, n, gminCurrents);
            // The output current adds to the rows of n+ and n- and depends on the voltages of nc+
            // and nc-, which gives these four row-by-column positions. The pointers stay in the
            // instance.
            here.posCtrlPos = spGetElement(*matrix, p, cp);
            here.posCtrlNeg = spGetElement(*matrix, p, cn);
            here.negCtrlPos = spGetElement(*matrix, n, cp);
            here.negCtrlNeg = spGetElement(*matrix, n, cn);

            if (!here.transfer.laplace) {
                // A table brings its own slopes, so it needs no gain. A square-law source whose
                // table is still empty here must give its gain, which becomes the coefficient
                // below.
                if (here.table.empty() && !(here.given & kControlledGainGiven)) {
                    std::wstring display;
                    HierVarNameCap(display, here.name);
                    RaiseTarvexErrorArgs(L"Missing value of transconductance for \"{:s}\"", display);
                }
            } else {
                SetUpTransferFunction(circuit, here.name, here.transfer);
            }
            // This has to follow the gain check: once the table holds one value it is no longer
            // empty, and a source without a gain would pass.
            if (here.dir != 0) here.table.assign(1, here.gain);
        }
    }
}

// True as soon as one live source has a current that is not proportional to its control voltage,
// by table or by square law. A plain gain or a Laplace expression does not count.
template <class T> bool VCCSnonlinear(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<VCCSmodel<T>>(circuit))
        for (const VCCSinstance<T>& here : entry.instances)
            if (here.IsLive() && ((here.given & kControlledTableGiven) || here.dir != 0)) return true;
    return false;
}

template <class T> bool VCCShasOffset(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<VCCSmodel<T>>(circuit)) {
        for (VCCSinstance<T>& here : entry.instances) {
            // At zero control voltage a plain gain drives no current and neither does a DC gain,
            // so both are passed over. Square-law sources are examined only because VCCSsetup has
            // put their coefficient in the table.
            if (!here.IsLive() || here.transfer.laplace || here.table.empty()) continue;
            RealOf<T> gm = 0;
            const RealOf<T> current = VCCStableCurrent(here, RealOf<T>(0), gm);
            // The query also changes state: the slope at zero becomes the gain. The return on the
            // first non-zero current leaves the gains of later instances as they were.
            here.gain = gm;
            if (current != RealOf<T>(0)) return true;
        }
    }
    return false;
}

// Only the output nodes n+ and n- are compared, so a source that merely senses the node is not
// reported. The first match in store order wins, and an empty name means none.
template <class T> std::wstring VCCSnameAtNode(CKTcircuit<T>* circuit, std::uint32_t node) {
    const auto at = static_cast<std::int32_t>(node);
    for (auto& entry : ModelsOf<VCCSmodel<T>>(circuit))
        for (const VCCSinstance<T>& here : entry.instances)
            if (here.IsLive() && (here.nodes[0] == at || here.nodes[1] == at)) return here.name;
    return {};
}

#define TARVEX_VCCS_SETUP_INSTANTIATE(T)                                                                     \
    template std::wstring VCCSnameAtNode<T>(CKTcircuit<T>*, std::uint32_t);

TARVEX_VCCS_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VCCS_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, VCCSsetup)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VCCSnonlinear)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VCCShasOffset)

} // namespace tarvex
