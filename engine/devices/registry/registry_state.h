// Solver-state fields owned by the device registry: the device work gathered
// once per analysis job and the list of requested probe quantities. Both belong
// to one number type (the load slots and probe accessors are per precision).
// RegistryCommonState is a base of SolverGlobalsCommon; RegistryState<T> is a
// base of SolverGlobals<T>.
#pragma once

#include "engine/devices/registry/device_work.h"

#include <vector>

namespace tarvex {

struct RegistryCommonState {};

template <class T> struct RegistryState {
    // Live pairs of SerialLoadTypes, in list order.
    std::vector<DevicePair> serialLoadPairs;
    // One record per type of ParallelLoadTypes that has live instances.
    std::vector<DeviceGather<T>> parallelLoadGathers;
    // One record per device type (type order) that has live instances.
    std::vector<DeviceGather<T>> allDeviceGathers;
    // Probe quantities that some expression reads, refreshed by every matrix load.
    std::vector<RequestedProbe<T>> requestedProbes;
};

} // namespace tarvex
