// The FRA source in AC analysis: the conductance of rpar, and for an enabled
// source its AC excitation, a current taken out of the positive node (left out
// while the two-port analysis excites its ports itself); its current for
// probes and its power leg: the current through rpar less the injected one.
#include "engine/circuit/circuit.h"
#include "engine/devices/special/spect/spect_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void SPECTacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& here = static_cast<SPECTinstance<T>&>(*instance);
    const auto p = static_cast<std::size_t>(here.PosNode());
    const auto n = static_cast<std::size_t>(here.NegNode());
    if (here.enabled && OwnerOf(circuit).netSolving == 0) {
        circuit->rhs[p] -= here.acReal;
        circuit->rhs[n] += here.acReal;
        circuit->CKTirhs[p] -= here.acImag;
        circuit->CKTirhs[n] += here.acImag;
    }
    *here.posPos += here.conductance;
    *here.negNeg += here.conductance;
    *here.posNeg -= here.conductance;
    *here.negPos -= here.conductance;
}

template <class T> typename T::Real SPECTcurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const SPECTinstance<T>&>(*instance);
    const auto& v = circuit->CKTrhsOld;
    return here.conductance * (v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())]) -
           here.injected;
}

template <class T> std::complex<typename T::Real> SPECTacCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = static_cast<const SPECTinstance<T>&>(*instance);
    const auto v = [&](std::int32_t node) {
        return C(circuit->CKTrhsOld[static_cast<std::size_t>(node)], circuit->CKTirhsOld[static_cast<std::size_t>(node)]);
    };
    return here.conductance * (v(here.PosNode()) - v(here.NegNode())) - C(here.acReal, here.acImag);
}

template <class T> typename T::Real SPECTvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const SPECTinstance<T>&>(*instance);
    const auto& v = circuit->CKTrhsOld;
    return v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, SPECTacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SPECTcurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, SPECTacCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SPECTvoltage)

} // namespace tarvex
