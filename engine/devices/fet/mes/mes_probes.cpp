// The MESFET's terminal currents for probes and power legs, as the last load
// left them in the state (m and the polarity applied; the three sum to zero),
// their small-signal counterparts over the complex solution, and the two leg
// voltages between external nodes.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

namespace {

template <class T> const MESinstance<T>& AsMes(GENinstance* instance) {
    return static_cast<const MESinstance<T>&>(*instance);
}

template <class T>
typename T::Real StateAt(CKTcircuit<T>* circuit, const MESinstance<T>& here, MesState slot) {
    return FetState0(circuit, static_cast<std::size_t>(here.stateBase), slot);
}

// p m: what turns a stored per-unit value into a terminal quantity.
template <class T> typename T::Real Scale(CKTcircuit<T>* circuit, const MESinstance<T>& here) {
    using R = typename T::Real;
    return (FetModelOf<MESmodel<T>>(circuit, here).type == 1 ? R(1) : R(-1)) * here.m;
}

// The small-signal values of the instance, times m.
template <class R> struct SmallSignal { R gm, gds, ggs, ggd, capgs, capgd; };
template <class T>
SmallSignal<typename T::Real> SmallSignalOf(CKTcircuit<T>* circuit, const MESinstance<T>& here) {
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

namespace {

// The small-signal current into the drain or the source: across its series
// resistance, or from the intrinsic admittances.
template <class T>
std::complex<typename T::Real> MesAcTerminal(CKTcircuit<T>* circuit, GENinstance* instance, bool drain) {
    using C = std::complex<typename T::Real>;
    const auto& here = AsMes<T>(instance);
    const MESmodel<T>& model = FetModelOf<MESmodel<T>>(circuit, here);
    const auto g = drain ? model.drainConductance : model.sourceConductance;
    if (g != 0)
        return drain
                   ? FetAcSeriesCurrent(circuit, here.m * here.area * g, here.drainNode, here.drainPrimeNode)
                   : FetAcSeriesCurrent(circuit, here.m * here.area * g, here.sourceNode,
                                        here.sourcePrimeNode);
    const auto ss = SmallSignalOf(circuit, here);
    const auto omega = static_cast<typename T::Real>(circuit->CKTomega);
    const C vg = FetAcPhasor(circuit, here.gateNode), vdp = FetAcPhasor(circuit, here.drainPrimeNode);
    const C vsp = FetAcPhasor(circuit, here.sourcePrimeNode);
    if (drain) return ss.gm * (vg - vsp) + ss.gds * (vdp - vsp) + C(ss.ggd, omega * ss.capgd) * (vdp - vg);
    return ss.gm * (vsp - vg) + ss.gds * (vsp - vdp) + C(ss.ggs, omega * ss.capgs) * (vsp - vg);
}

} // namespace

template <class T> std::complex<typename T::Real> MESacId(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MesAcTerminal(circuit, instance, true);
}

template <class T> std::complex<typename T::Real> MESacIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MesAcTerminal(circuit, instance, false);
}

template <class T> std::complex<typename T::Real> MESacIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(MESacId<T>(circuit, instance) + MESacIs<T>(circuit, instance));
}

template <class T> typename T::Real MESvds(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return FetNodeDrop(circuit, here.drainNode, here.sourceNode);
}
template <class T> typename T::Real MESvgs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = AsMes<T>(instance);
    return FetNodeDrop(circuit, here.gateNode, here.sourceNode);
}

TARVEX_INSTANTIATE_FET_LEGS(MESprobeId, MESprobeIg, MESprobeIs, MESacId, MESacIg, MESacIs, MESvds, MESvgs)

} // namespace tarvex
