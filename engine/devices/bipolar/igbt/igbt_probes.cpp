// The IGBT terminal currents (into the device) for the probes and power legs,
// their small-signal phasors, and the leg voltages. The collector current is
// rebuilt from what the last load left: the base resistance's companion, its
// gmin and the bb-collector capacitor. The gate current adds those of the
// generated VDMOS and gate-drain capacitor, read through their own probes; the
// emitter current closes the sum. The legs report the collector-emitter and
// gate-emitter voltages, so that the device's power is that of its terminals.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"
#include "engine/devices/scaffold/fet_probes.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

template <class T> typename T::Real IgbtNodeV(CKTcircuit<T>* circuit, const IGBTinstance<T>& here, unsigned slot) {
    return circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(slot))];
}

template <class T> std::complex<typename T::Real> IgbtNodeAc(CKTcircuit<T>* circuit, const IGBTinstance<T>& here,
                                                             unsigned slot) {
    return FetAcPhasor(circuit, here.Node(slot));
}

// A generated part's value through its own descriptor: probe `probe`, or the
// small-signal current of leg `leg`.
template <class T> typename T::Real IgbtPartProbe(CKTcircuit<T>* circuit, InstanceHandle part, std::size_t probe) {
    GENinstance* instance = CircuitDevices(circuit).InstanceAt(part);
    return DeviceDescriptorTable<T>()[static_cast<std::size_t>(InstanceHandleType(part))]->probes[probe].value(circuit,
                                                                                                              instance);
}
template <class T>
std::complex<typename T::Real> IgbtPartAc(CKTcircuit<T>* circuit, InstanceHandle part, std::size_t leg) {
    GENinstance* instance = CircuitDevices(circuit).InstanceAt(part);
    return DeviceDescriptorTable<T>()[static_cast<std::size_t>(InstanceHandleType(part))]->legs[leg].acCurrent(
        circuit, instance);
}

// Probe 1 of the VDMOS is its gate current, probe 0 of the capacitor its current.
constexpr std::size_t kIgbtMosGate = 1;
constexpr std::size_t kIgbtCapCurrent = 0;

} // namespace

template <class T> typename T::Real IGBTprobeId(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (!here.Active()) return 0;
    const R t = static_cast<R>(FetModelOf<IGBTmodel<T>>(circuit, here).type);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R vc = IgbtNodeV(circuit, here, kIgbtNodeC), vee = IgbtNodeV(circuit, here, kIgbtNodeEe);
    const R vbb = IgbtNodeV(circuit, here, kIgbtNodeBb), vcrb = IgbtNodeV(circuit, here, kIgbtNodeCrb);
    const auto& g = here.partials; // element A: crb, ee, C
    return here.m * ((vc - vbb) * here.geqBbCol - here.ceqBbCol -
                     (gmin * (vee - vc) + t * here.IeqA + g[0] * vcrb + g[1] * vee + g[2] * vc));
}

template <class T> typename T::Real IGBTprobeIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (!here.Active()) return 0;
    const R gfarad = static_cast<R>(circuit->CKTgfarad);
    const R vgbb = IgbtNodeV(circuit, here, kIgbtNodeG) - IgbtNodeV(circuit, here, kIgbtNodeBb);
    return IgbtPartProbe(circuit, here.mosHandle, kIgbtMosGate) -
           IgbtPartProbe(circuit, here.cdgHandle, kIgbtCapCurrent) +
           here.m * (vgbb * (gfarad * here.cgbb + here.geqGbb) + here.ceqGbb);
}

template <class T> typename T::Real IGBTprobeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -IGBTprobeIg(circuit, instance) - IGBTprobeId(circuit, instance);
}

template <class T> std::complex<typename T::Real> IGBTacId(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (!here.Active()) return {};
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const C vc = IgbtNodeAc(circuit, here, kIgbtNodeC), vee = IgbtNodeAc(circuit, here, kIgbtNodeEe);
    const C vbb = IgbtNodeAc(circuit, here, kIgbtNodeBb), vcrb = IgbtNodeAc(circuit, here, kIgbtNodeCrb);
    const auto& g = here.partials;
    return here.m * (C(0, omega * here.cbbCol) * (vc - vbb) - (gmin * (vee - vc) + g[0] * vcrb + g[1] * vee + g[2] * vc));
}

template <class T> std::complex<typename T::Real> IGBTacIg(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (!here.Active()) return {};
    const R omega = static_cast<R>(circuit->CKTomega);
    const C vgbb = IgbtNodeAc(circuit, here, kIgbtNodeG) - IgbtNodeAc(circuit, here, kIgbtNodeBb);
    return IgbtPartAc(circuit, here.mosHandle, kIgbtMosGate) - IgbtPartAc(circuit, here.cdgHandle, kIgbtCapCurrent) +
           here.m * C(0, omega * here.cgbb) * vgbb;
}

template <class T> std::complex<typename T::Real> IGBTacIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -IGBTacId(circuit, instance) - IGBTacIg(circuit, instance);
}

template <class T> typename T::Real IGBTvce(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    return IgbtNodeV(circuit, here, kIgbtNodeC) - IgbtNodeV(circuit, here, kIgbtNodeE);
}

template <class T> typename T::Real IGBTvge(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    return IgbtNodeV(circuit, here, kIgbtNodeG) - IgbtNodeV(circuit, here, kIgbtNodeE);
}

TARVEX_INSTANTIATE_FET_LEGS(IGBTprobeId, IGBTprobeIg, IGBTprobeIs, IGBTacId, IGBTacIg, IGBTacIs, IGBTvce,
                            IGBTvge)

} // namespace tarvex
