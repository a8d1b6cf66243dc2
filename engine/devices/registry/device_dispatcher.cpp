// The table of per-type store operations, filled once by the run of a deck.
#include "engine/devices/registry/device_dispatcher.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> std::array<const ModelFunctionsBase*, kDeviceTypeCount> DeviceBases<T>::table{};

template <class T> void InstallDeviceStoreOps(const std::array<const ModelFunctionsBase*, kDeviceTypeCount>& ops) {
    DeviceBases<T>::table = ops;
}

template struct DeviceBases<solver_traits::Binary64T>;
template struct DeviceBases<solver_traits::Binary80T>;
template void InstallDeviceStoreOps<solver_traits::Binary64T>(
    const std::array<const ModelFunctionsBase*, kDeviceTypeCount>&);
template void InstallDeviceStoreOps<solver_traits::Binary80T>(
    const std::array<const ModelFunctionsBase*, kDeviceTypeCount>&);

} // namespace tarvex
