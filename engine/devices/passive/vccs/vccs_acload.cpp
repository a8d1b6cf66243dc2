// G small-signal load and accept. The AC load stamps H(jw) of a Laplace
// expression (kept as gain and imagGain for the reported current), else the
// gain (in table and square-law mode the slope at the operating point), then
// the gmin shunt with gmincurrents; no source-stepping factor applies. The
// accept records the control voltage of every accepted time point for the
// convolution.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/expr/laplace_eval.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void VCCSacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<VCCSinstance<T>&>(*instance);
    if (here.transfer.laplace) {
        const ComplexValue<T> h = EvaluateLaplaceAt<T>(OwnerOf(circuit), *here.transfer.laplace,
                                                       static_cast<RealOf<T>>(circuit->CKTomega));
        here.posCtrlPos[0] += h.re;
        here.posCtrlPos[1] += h.im;
        here.posCtrlNeg[0] -= h.re;
        here.posCtrlNeg[1] -= h.im;
        here.negCtrlPos[0] -= h.re;
        here.negCtrlPos[1] -= h.im;
        here.negCtrlNeg[0] += h.re;
        here.negCtrlNeg[1] += h.im;
        here.gain = h.re;
        here.imagGain = h.im;
    } else {
        *here.posCtrlPos += here.gain;
        *here.posCtrlNeg -= here.gain;
        *here.negCtrlPos -= here.gain;
        *here.negCtrlNeg += here.gain;
    }
    if ((circuit->CKToptFlags & kCktGminCurrents) && here.posPos) {
        const R gmin = static_cast<R>(circuit->CKTgmin);
        *here.posPos += gmin;
        *here.negNeg += gmin;
        *here.posNeg -= gmin;
        *here.negPos -= gmin;
    }
}

template <class T> void VCCSaccept(CKTcircuit<T>* circuit) {
    const std::vector<RealOf<T>>& old = circuit->CKTrhsOld;
    for (auto& entry : ModelsOf<VCCSmodel<T>>(circuit)) {
        for (VCCSinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !here.transfer.laplace) continue;
            const double vc = static_cast<double>(old[static_cast<std::size_t>(here.nodes[2])] -
                                                  old[static_cast<std::size_t>(here.nodes[3])]);
            ConvolutionAccept(here.transfer.conv, here.transfer.window, circuit->CKTtime, vc,
                              circuit->CKTreltol, circuit->CKTvoltTol);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, VCCSacLoad)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VCCSaccept)

} // namespace tarvex
