// The B3SOI probes: the drain, gate, substrate and source terminal currents
// of the last evaluation, charge currents included, times the multiplier (the
// body contact's current is the rest of their sum); the leg voltages drain to
// source, internal gate to source and body to source.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"

namespace tarvex {

template <class T> typename T::Real B3SOIprobeId(CKTcircuit<T>*, GENinstance* instance) {
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    return here.m * here.idTerm;
}
template <class T> typename T::Real B3SOIprobeIg(CKTcircuit<T>*, GENinstance* instance) {
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    return here.m * here.igTerm;
}
template <class T> typename T::Real B3SOIprobeIb(CKTcircuit<T>*, GENinstance* instance) {
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    return here.m * here.ieTerm;
}
template <class T> typename T::Real B3SOIprobeIs(CKTcircuit<T>*, GENinstance* instance) {
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    return here.m * here.isTerm;
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, B3SOIprobeId)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, B3SOIprobeIg)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, B3SOIprobeIb)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, B3SOIprobeIs)

} // namespace tarvex
