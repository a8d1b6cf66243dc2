// Current-controlled voltage source stamps, written straight into the matrix on
// the simulation thread: the branch equation V(pos) - V(neg) - gain Ic = 0 with
// the branch current in the output rows, and the Thevenin resistance on the
// branch diagonal when one applies. Nothing depends on the solution or the
// frequency, so the same function is the AC load (its values go to the real
// parts). The gain follows the controlled-source gain factor of source
// stepping, which is 1 outside it.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void CCVSload(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<CCVSinstance<T>&>(*instance);
    *here.posBranch += R(1);
    *here.negBranch -= R(1);
    *here.branchPos += R(1);
    *here.branchNeg -= R(1);
    *here.branchCtrl -= static_cast<R>(circuit->CKTgainFact) * here.gain;
    if (here.branchBranch) {
        const SolverGlobals<T>& g = OwnerOf(circuit);
        const bool floating = here.nodes[0] != 0 && here.nodes[1] != 0;
        const double limit = g.floatthevlim != 0 && floating ? g.floatthevlim : g.thevlim;
        if (limit != 0) *here.branchBranch -= static_cast<R>(limit);
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, CCVSload)

} // namespace tarvex
