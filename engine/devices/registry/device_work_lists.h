// Building the gathered device work of a job and the list of requested probe
// quantities, and refreshing those quantities at the start of a matrix load.
#pragma once

#include "engine/devices/registry/registry_state.h"
#include "engine/devices/registry/registry_state_fwd.h"

namespace tarvex {

template <class T> class DeviceTable;

// Replaces the three lists: serial-load pairs, parallel-load records and the
// records of all types. Run after the last change to the store of the job.
template <class T> void GatherDeviceWork(RegistryState<T>& state, const DeviceTable<T>& devices);

// Replaces the probe list with every probe of the gathered pairs that has a
// slot, an accessor and the requested flag set.
template <class T> void ListRequestedProbes(RegistryState<T>& state);

// Stores each listed accessor's present value in its slot.
template <class T> void RefreshRequestedProbes(const RegistryState<T>& state, CKTcircuit<T>* circuit);

} // namespace tarvex
