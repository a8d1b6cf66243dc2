// The VBIC terminal currents for probes and power legs, from the state the last
// load left (area * m included, transient charge currents and gmin too), and
// the three leg voltages against the emitter. The currents are taken in NPN
// polarity: a forward-active PNP reports a positive collector current, as an
// NPN does. The collector current leaves out the substrate junction's current,
// so in DC the four sum to it.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"

#include <cstddef>

namespace tarvex {

namespace {

template <class T> const typename T::Real* VbicState0(CKTcircuit<T>* circuit, GENinstance* instance) {
    return circuit->states[0].data() + static_cast<const VBICinstance<T>&>(*instance).state;
}

template <class T> typename T::Real VbicLegDrop(CKTcircuit<T>* circuit, GENinstance* instance, VbicNode a) {
    const auto& here = static_cast<const VBICinstance<T>&>(*instance);
    const auto& v = circuit->rhs;
    return v[static_cast<std::size_t>(here.Node(a))] - v[static_cast<std::size_t>(here.Node(kVbE))];
}

} // namespace

template <class T> typename T::Real VBICprobeIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto* s = VbicState0(circuit, instance);
    return s[kVbicItzf] - s[kVbicItzr] - s[kVbicIbc] - s[kVbicIbep];
}
template <class T> typename T::Real VBICprobeIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto* s = VbicState0(circuit, instance);
    return s[kVbicIbe] + s[kVbicIbc] + s[kVbicIbep] + s[kVbicIbex] + s[kVbicIccp];
}
template <class T> typename T::Real VBICprobeIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto* s = VbicState0(circuit, instance);
    return -s[kVbicIbe] - s[kVbicIbex] - s[kVbicItzf] + s[kVbicItzr];
}
template <class T> typename T::Real VBICprobeIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto* s = VbicState0(circuit, instance);
    return s[kVbicIbcp] - s[kVbicIccp];
}
template <class T> typename T::Real VBIClegVce(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicLegDrop(circuit, instance, kVbC);
}
template <class T> typename T::Real VBIClegVbe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicLegDrop(circuit, instance, kVbB);
}
template <class T> typename T::Real VBIClegVse(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicLegDrop(circuit, instance, kVbS);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBICprobeIc)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBICprobeIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBICprobeIs)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBICprobeIe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBIClegVce)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBIClegVbe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VBIClegVse)

} // namespace tarvex
