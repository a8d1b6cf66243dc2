#include "engine/devices/registry/circuit_temperature.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

// Boltzmann's constant over the electron charge, volts per kelvin.
inline constexpr double kBoltzmannOverCharge = 8.617342301212761e-5;

template <class T> void CKTtemp(CKTcircuit<T>* ckt) {
    ckt->CKTvt = ckt->temp * kBoltzmannOverCharge;
    for (const DeviceDescriptor<T>* d : DeviceDescriptorTable<T>())
        if (d && d->temperature) d->temperature(ckt);
}

template void CKTtemp(CKTcircuit<solver_traits::Binary64T>*);
template void CKTtemp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
