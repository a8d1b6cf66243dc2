// The JFET's terminal currents (into the device, in circuit polarity) for
// probes and power legs, from the state and the ionization currents the last
// load left; they sum to zero. The small-signal terminal currents come from the
// AC solution: across a series resistance when there is one, otherwise from the
// intrinsic admittances. The leg voltages are terminal differences.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

template <class T> const JFETmodel<T>& ModelOf(CKTcircuit<T>* circuit, const JFETinstance<T>& here) {
    return static_cast<const JFETmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

template <class T> const JFETinstance<T>& AsJfet(GENinstance* instance) {
    return static_cast<const JFETinstance<T>&>(*instance);
}

template <class T> typename T::Real State(CKTcircuit<T>* circuit, const JFETinstance<T>& here, std::size_t k) {
    return circuit->states[0][static_cast<std::size_t>(here.stateBase) + k];
}

template <class T> struct AcView {
    using R = typename T::Real;
    using C = std::complex<R>;
    CKTcircuit<T>* circuit;
    C V(std::int32_t n) const {
        return C(circuit->CKTrhsOld[static_cast<std::size_t>(n)], circuit->CKTirhsOld[static_cast<std::size_t>(n)]);
    }
};

} // namespace

template <class T> typename T::Real JFETdrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(ModelOf(circuit, here).type);
    return p * here.m * (State(circuit, here, 3) + here.iiDrain);
}

template <class T> typename T::Real JFETgateCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(ModelOf(circuit, here).type);
    return p * here.m * (State(circuit, here, 2) - here.iiDrain + here.iiSource);
}

template <class T> typename T::Real JFETsourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(ModelOf(circuit, here).type);
    return -p * here.m * (State(circuit, here, 3) + State(circuit, here, 2) + here.iiSource);
}

template <class T> std::complex<typename T::Real> JFETacDrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const JFETmodel<T>& model = ModelOf(circuit, here);
    const AcView<T> ac{circuit};
    const R m = here.m;
    if (model.drainConductance != R(0))
        return m * here.area * model.drainConductance * (ac.V(here.DrainNode()) - ac.V(here.DrainPrimeNode()));
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gm = State(circuit, here, 4);
    const R gds = State(circuit, here, 5);
    const R ggd = State(circuit, here, 7);
    const R xgd = State(circuit, here, 10) * omega;
    const C vg = ac.V(here.GateNode());
    const C vdp = ac.V(here.DrainPrimeNode());
    const C vsp = ac.V(here.SourcePrimeNode());
    return m * (gm * (vg - vsp) + gds * (vdp - vsp) + C(ggd, xgd) * (vdp - vg));
}

template <class T> std::complex<typename T::Real> JFETacSourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const JFETmodel<T>& model = ModelOf(circuit, here);
    const AcView<T> ac{circuit};
    const R m = here.m;
    if (model.sourceConductance != R(0))
        return m * here.area * model.sourceConductance * (ac.V(here.SourceNode()) - ac.V(here.SourcePrimeNode()));
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gm = State(circuit, here, 4);
    const R gds = State(circuit, here, 5);
    const R ggs = State(circuit, here, 6);
    const R xgs = State(circuit, here, 8) * omega;
    const C vg = ac.V(here.GateNode());
    const C vdp = ac.V(here.DrainPrimeNode());
    const C vsp = ac.V(here.SourcePrimeNode());
    return m * (C(gm + ggs, xgs) * (vsp - vg) + gds * (vsp - vdp));
}

template <class T> std::complex<typename T::Real> JFETacGateCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(JFETacDrainCurrent<T>(circuit, instance) + JFETacSourceCurrent<T>(circuit, instance));
}

template <class T> typename T::Real JFETvds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const JFETinstance<T>& here = AsJfet<T>(instance);
    return FetDrop(circuit, here.DrainNode(), here.SourceNode());
}

template <class T> typename T::Real JFETvgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const JFETinstance<T>& here = AsJfet<T>(instance);
    return FetDrop(circuit, here.GateNode(), here.SourceNode());
}

#define TARVEX_JFET_PROBES(T)                                                                                \
    template typename T::Real JFETdrainCurrent<T>(CKTcircuit<T>*, GENinstance*);                             \
    template typename T::Real JFETgateCurrent<T>(CKTcircuit<T>*, GENinstance*);                              \
    template typename T::Real JFETsourceCurrent<T>(CKTcircuit<T>*, GENinstance*);                            \
    template std::complex<typename T::Real> JFETacDrainCurrent<T>(CKTcircuit<T>*, GENinstance*);             \
    template std::complex<typename T::Real> JFETacGateCurrent<T>(CKTcircuit<T>*, GENinstance*);              \
    template std::complex<typename T::Real> JFETacSourceCurrent<T>(CKTcircuit<T>*, GENinstance*);            \
    template typename T::Real JFETvds<T>(CKTcircuit<T>*, GENinstance*);                                      \
    template typename T::Real JFETvgs<T>(CKTcircuit<T>*, GENinstance*);
TARVEX_JFET_PROBES(solver_traits::Binary64T)
TARVEX_JFET_PROBES(solver_traits::Binary80T)
#undef TARVEX_JFET_PROBES

} // namespace tarvex
