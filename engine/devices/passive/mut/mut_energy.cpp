// Stored energy of a coupled pair: (L1/m1) i1^2/2 + (L2/m2) i2^2/2 + M i1 i2.
// The inductors report their own terms; the coupling's M i1 i2 is booked half
// to each inductor's energy accumulator, so the pair's energy is counted where
// its power is, and the coupling itself reports none. The power statistics ask
// the inductors first (type order), then the couplings, in the same pass.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

template <class T> typename T::Real MUTenergy(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = RealOf<T>;
    const auto& here = static_cast<const MUTinstance<T>&>(*instance);
    DeviceTable<T>& devices = CircuitDevices(circuit);
    auto& first = static_cast<INDinstance<T>&>(*devices.InstanceAt(here.handle1));
    auto& second = static_cast<INDinstance<T>&>(*devices.InstanceAt(here.handle2));
    const R i1 = circuit->CKTrhsOld[static_cast<std::size_t>(first.branch)];
    const R i2 = circuit->CKTrhsOld[static_cast<std::size_t>(second.branch)];
    const double half = static_cast<double>(here.mutual * i1 * i2 / R(2));
    first.powerStats.Writable().windowEnergy += half;
    second.powerStats.Writable().windowEnergy += half;
    return R(0);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, MUTenergy)

} // namespace tarvex
