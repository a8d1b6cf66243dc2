// The circuit of one deck pass together with its device store: making and
// destroying it, and what the device registry reaches through it (the store, the
// solver state of its run, branch equations by device name, terminal counts).
#pragma once

#include "engine/devices/registry/registry_state_fwd.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

template <class T> class DeviceTable;
class GENinstance;

// Allocates and constructs a circuit with an empty device store and node table.
template <class T> CKTcircuit<T>* CKTcreate();
// Destroys the circuit with its matrix, node table and device records, then
// empties the owner's per-circuit name list; null is accepted.
template <class T> void CKTdestroy(CKTcircuit<T>* ckt);

template <class T> DeviceTable<T>& CircuitDevices(CKTcircuit<T>* circuit);
template <class T> RegistryState<T>& CircuitSolverState(CKTcircuit<T>* circuit);

// Branch equation of the device named `name`; 0 when there is none.
template <class T> int CKTfndBranch(CKTcircuit<T>* ckt, std::wstring_view name);

// Terminal count of a device type; 0 for a negative type or one past the list.
template <class T> std::uint32_t DeviceNodeCount(std::int32_t type);
// Whether the instances of the type tell their own terminal count, and that count
// of one instance (the type's count where they do not).
template <class T> bool DeviceCountsOwnNodes(std::int32_t type);
template <class T> std::uint32_t InstanceNodeCount(std::int32_t type, const GENinstance& instance);

} // namespace tarvex
