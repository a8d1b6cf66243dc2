/*
 * Sets the circuit's thermal voltage and then runs the temperature slots of the device types,
 * which receive the same circuit.
 */
#include "engine/devices/registry/circuit_temperature.h"

#include "engine/circuit/circuit.h"
#include "engine/core/physical_constants.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> void CKTtemp(CKTcircuit<T>* ckt) {
    // Set before the loop so that the slots find the new value; 300 K gives about 0.02585 V.
    ckt->CKTvt = ckt->temp * physical::kBoltzmannOverCharge;
    for (const DeviceDescriptor<T>* d : DeviceDescriptorTable<T>())
        if (d && d->temperature) d->temperature(ckt);
}

template void CKTtemp(CKTcircuit<solver_traits::Binary64T>*);
template void CKTtemp(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
