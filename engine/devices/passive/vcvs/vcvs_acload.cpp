// E small-signal load and accept. The AC load stamps the branch row with H(jw)
// of a Laplace expression, else with the gain (in table mode the slope at the
// operating point); no source-stepping factor applies. The accept records the
// control voltage of every accepted time point for the convolution.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/expr/laplace_eval.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void VCVSacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<VCVSinstance<T>&>(*instance);
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::int32_t p = here.nodes[0];
    const std::int32_t n = here.nodes[1];
    *here.posBranch += R(1);
    *here.negBranch -= R(1);
    *here.branchPos += R(1);
    *here.branchNeg -= R(1);
    if (here.branchBranch) {
        const double limit = g.floatthevlim != 0 && p != 0 && n != 0 ? g.floatthevlim : g.thevlim;
        if (limit != 0) *here.branchBranch -= static_cast<R>(limit);
    }
    if (here.transfer.laplace) {
        const ComplexValue<T> h =
            EvaluateLaplaceAt<T>(g, *here.transfer.laplace, static_cast<RealOf<T>>(circuit->CKTomega));
        here.branchCtrlPos[0] -= h.re;
        here.branchCtrlPos[1] -= h.im;
        here.branchCtrlNeg[0] += h.re;
        here.branchCtrlNeg[1] += h.im;
    } else {
        *here.branchCtrlPos -= here.gain;
        *here.branchCtrlNeg += here.gain;
    }
}

template <class T> void VCVSaccept(CKTcircuit<T>* circuit) {
    const std::vector<RealOf<T>>& old = circuit->CKTrhsOld;
    for (auto& entry : ModelsOf<VCVSmodel<T>>(circuit)) {
        for (VCVSinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !here.transfer.laplace) continue;
            const double vc = static_cast<double>(old[static_cast<std::size_t>(here.nodes[2])] -
                                                  old[static_cast<std::size_t>(here.nodes[3])]);
            ConvolutionAccept(here.transfer.conv, here.transfer.window, circuit->CKTtime, vc,
                              circuit->CKTreltol, circuit->CKTvoltTol);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, VCVSacLoad)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VCVSaccept)

} // namespace tarvex
