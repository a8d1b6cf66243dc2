// Device references held by the expressions of the TV element: whether one of
// them reads a node, and detaching them from an instance that goes away.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> class DeviceTable;

// 1 when no expression of a live TV instance reads the node, 0 when one does.
template <class T> std::uint32_t TVDevRefUsesNodeIn(const DeviceTable<T>& devices, std::uint32_t node);
template <class T> void TVDevRefDetachIn(const DeviceTable<T>& devices, InstanceHandle instance);
template <class T> std::uint32_t TVDevRefUsesNode(CKTcircuit<T>* circuit, std::uint32_t node);
template <class T> void TVDevRefDetach(CKTcircuit<T>* circuit, InstanceHandle instance);

} // namespace tarvex
