// What the circuit set-up asks of the voltage sources when it removes dangling
// devices: their trigger expressions may name nodes and other instances.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/registry_state_fwd.h"

#include <cstdint>

namespace tarvex {

// False when the trigger expression of a live source reads the node's voltage.
template <class T> bool VSRCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node);
// The trigger expressions of the live sources forget the removed instance.
template <class T> void VSRCdropInstanceRefs(CKTcircuit<T>* circuit, InstanceHandle instance);

} // namespace tarvex
