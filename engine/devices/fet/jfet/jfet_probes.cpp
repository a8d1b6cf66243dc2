// The JFET's terminal currents (into the device, in circuit polarity) for
// probes and power legs, from the state and the ionization currents the last
// load left; they sum to zero. The small-signal terminal currents come from the
// AC solution: across a series resistance when there is one, otherwise from the
// intrinsic admittances. The leg voltages are terminal differences.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

namespace {

template <class T> const JFETinstance<T>& AsJfet(GENinstance* instance) {
    return static_cast<const JFETinstance<T>&>(*instance);
}

template <class T>
typename T::Real State(CKTcircuit<T>* circuit, const JFETinstance<T>& here, std::size_t k) {
    return FetState0(circuit, static_cast<std::size_t>(here.stateBase), k);
}

// The small-signal values the last load stored (per device): gm, gds, the gate
// conductances and susceptances at the present angular frequency, and the
// intrinsic node phasors.
template <class T> struct JfetSmallSignal {
    using R = typename T::Real;
    using C = std::complex<R>;
    R gm, gds, ggs, ggd, xgs, xgd;
    C vg, vdp, vsp;

    JfetSmallSignal(CKTcircuit<T>* circuit, const JFETinstance<T>& here)
        : gm(State(circuit, here, 4)), gds(State(circuit, here, 5)), ggs(State(circuit, here, 6)),
          ggd(State(circuit, here, 7)), xgs(State(circuit, here, 8) * static_cast<R>(circuit->CKTomega)),
          xgd(State(circuit, here, 10) * static_cast<R>(circuit->CKTomega)),
          vg(FetAcPhasor(circuit, here.GateNode())), vdp(FetAcPhasor(circuit, here.DrainPrimeNode())),
          vsp(FetAcPhasor(circuit, here.SourcePrimeNode())) {}
};

} // namespace

template <class T> typename T::Real JFETdrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(FetModelOf<JFETmodel<T>>(circuit, here).type);
    return p * here.m * (State(circuit, here, 3) + here.iiDrain);
}

template <class T> typename T::Real JFETgateCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(FetModelOf<JFETmodel<T>>(circuit, here).type);
    return p * here.m * (State(circuit, here, 2) - here.iiDrain + here.iiSource);
}

template <class T> typename T::Real JFETsourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const R p = R(FetModelOf<JFETmodel<T>>(circuit, here).type);
    return -p * here.m * (State(circuit, here, 3) + State(circuit, here, 2) + here.iiSource);
}

namespace {

// The small-signal current into the drain or the source: across its series
// resistance, or from the intrinsic admittances.
template <class T>
std::complex<typename T::Real> JfetAcTerminal(CKTcircuit<T>* circuit, GENinstance* instance, bool drain) {
    using C = std::complex<typename T::Real>;
    const JFETinstance<T>& here = AsJfet<T>(instance);
    const JFETmodel<T>& model = FetModelOf<JFETmodel<T>>(circuit, here);
    const auto g = drain ? model.drainConductance : model.sourceConductance;
    if (g != 0)
        return drain ? FetAcSeriesCurrent(circuit, here.m * here.area * g, here.DrainNode(),
                                          here.DrainPrimeNode())
                     : FetAcSeriesCurrent(circuit, here.m * here.area * g, here.SourceNode(),
                                          here.SourcePrimeNode());
    const JfetSmallSignal<T> s(circuit, here);
    if (drain)
        return here.m * (s.gm * (s.vg - s.vsp) + s.gds * (s.vdp - s.vsp) + C(s.ggd, s.xgd) * (s.vdp - s.vg));
    return here.m * (C(s.gm + s.ggs, s.xgs) * (s.vsp - s.vg) + s.gds * (s.vsp - s.vdp));
}

} // namespace

template <class T>
std::complex<typename T::Real> JFETacDrainCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return JfetAcTerminal(circuit, instance, true);
}

template <class T>
std::complex<typename T::Real> JFETacSourceCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return JfetAcTerminal(circuit, instance, false);
}

template <class T>
std::complex<typename T::Real> JFETacGateCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(JFETacDrainCurrent<T>(circuit, instance) + JFETacSourceCurrent<T>(circuit, instance));
}

template <class T> typename T::Real JFETvds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const JFETinstance<T>& here = AsJfet<T>(instance);
    return FetNodeDrop(circuit, here.DrainNode(), here.SourceNode());
}

template <class T> typename T::Real JFETvgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const JFETinstance<T>& here = AsJfet<T>(instance);
    return FetNodeDrop(circuit, here.GateNode(), here.SourceNode());
}

TARVEX_INSTANTIATE_FET_LEGS(JFETdrainCurrent, JFETgateCurrent, JFETsourceCurrent, JFETacDrainCurrent,
                            JFETacGateCurrent, JFETacSourceCurrent, JFETvds, JFETvgs)

} // namespace tarvex
