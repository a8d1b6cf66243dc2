// The MESFET's terminal currents for probes and power legs, as the last load
// left them in the state (m and the polarity applied; the three sum to zero),
// their small-signal counterparts over the complex solution, and the two leg
// voltages between external nodes.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

template <class T> const MESmodel<T>& ModelOf(CKTcircuit<T>* circuit, const MESinstance<T>& here) {
    return static_cast<const MESmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

template <class T> const MESinstance<T>& AsMes(GENinstance* instance) {
    return static_cast<const MESinstance<T>&>(*instance);
}

template <class T> typename T::Real StateAt(CKTcircuit<T>* circuit, const MESinstance<T>& here, MesState slot) {
    return circuit->states[0][static_cast<std::size_t>(here.stateBase) + slot];
}

// p m: what turns a stored per-unit value into a terminal quantity.
template <class T> typename T::Real Scale(CKTcircuit<T>* circuit, const MESinstance<T>& here) {
    using R = typename T::Real;
    return (ModelOf(circuit, here).type == 1 ? R(1) : R(-1)) * here.m;
}

template <class T>
std::complex<typename T::Real> NodeVoltage(CKTcircuit<T>* circuit, std::int32_t node) {
    const std::size_t n = static_cast<std::size_t>(node);
    return {circuit->CKTrhsOld[n], circuit->CKTirhsOld[n]};
}

// The small-signal values of the instance, times m.
template <class R> struct SmallSignal {
    R gm, gds, ggs, ggd, capgs, capgd;
};
template <class T> SmallSignal<typename T::Real> SmallSignalOf(CKTcircuit<T>* circuit, const MESinstance<T>& here) {
    const auto m = here.m;
    return {m * StateAt(circuit, here, kMesGm),  m * StateAt(circuit, here, kMesGds),
            m * StateAt(circuit, here, kMesGgs), m * StateAt(circuit, here, kMesGgd),
            m * StateAt(circuit, here, kMesQgs), m * StateAt(circuit, here, kMesQgd)};
}

} // namespace

template <class T> typename T::Real MESprobeId(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return Scale(circuit, here) * StateAt(circuit, here, kMesCd);
}
template <class T> typename T::Real MESprobeIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return Scale(circuit, here) * StateAt(circuit, here, kMesCg);
}
template <class T> typename T::Real MESprobeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return -Scale(circuit, here) * (StateAt(circuit, here, kMesCd) + StateAt(circuit, here, kMesCg));
}

template <class T> std::complex<typename T::Real> MESacId(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = AsMes<T>(instance);
    const MESmodel<T>& model = ModelOf(circuit, here);
    const C vdp = NodeVoltage(circuit, here.drainPrimeNode);
    if (model.drainConductance != 0)
        return here.m * here.area * model.drainConductance * (NodeVoltage(circuit, here.drainNode) - vdp);
    const auto ss = SmallSignalOf(circuit, here);
    const auto omega = static_cast<typename T::Real>(circuit->CKTomega);
    const C vg = NodeVoltage(circuit, here.gateNode);
    const C vsp = NodeVoltage(circuit, here.sourcePrimeNode);
    return ss.gm * (vg - vsp) + ss.gds * (vdp - vsp) + C(ss.ggd, omega * ss.capgd) * (vdp - vg);
}

template <class T> std::complex<typename T::Real> MESacIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = AsMes<T>(instance);
    const MESmodel<T>& model = ModelOf(circuit, here);
    const C vsp = NodeVoltage(circuit, here.sourcePrimeNode);
    if (model.sourceConductance != 0)
        return here.m * here.area * model.sourceConductance * (NodeVoltage(circuit, here.sourceNode) - vsp);
    const auto ss = SmallSignalOf(circuit, here);
    const auto omega = static_cast<typename T::Real>(circuit->CKTomega);
    const C vg = NodeVoltage(circuit, here.gateNode);
    const C vdp = NodeVoltage(circuit, here.drainPrimeNode);
    return ss.gm * (vsp - vg) + ss.gds * (vsp - vdp) + C(ss.ggs, omega * ss.capgs) * (vsp - vg);
}

template <class T> std::complex<typename T::Real> MESacIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(MESacId<T>(circuit, instance) + MESacIs<T>(circuit, instance));
}

template <class T> typename T::Real MESvds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return FetDrop(circuit, here.drainNode, here.sourceNode);
}
template <class T> typename T::Real MESvgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return FetDrop(circuit, here.gateNode, here.sourceNode);
}

#define TARVEX_MES_PROBES(T)                                                                                 \
    template typename T::Real MESprobeId<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real MESprobeIg<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template typename T::Real MESprobeIs<T>(CKTcircuit<T>*, GENinstance*);                                   \
    template std::complex<typename T::Real> MESacId<T>(CKTcircuit<T>*, GENinstance*);                        \
    template std::complex<typename T::Real> MESacIg<T>(CKTcircuit<T>*, GENinstance*);                        \
    template std::complex<typename T::Real> MESacIs<T>(CKTcircuit<T>*, GENinstance*);                        \
    template typename T::Real MESvds<T>(CKTcircuit<T>*, GENinstance*);                                       \
    template typename T::Real MESvgs<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_MES_PROBES(solver_traits::Binary64T)
TARVEX_MES_PROBES(solver_traits::Binary80T)
#undef TARVEX_MES_PROBES

} // namespace tarvex
