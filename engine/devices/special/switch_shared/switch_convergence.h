// How the switch loads report an iteration that must not end yet: the
// circuit's count goes up, and the instance whose report raised the count from
// zero is named (one writer even while several threads load).
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <cstdint>

namespace tarvex {

template <class T> void FlagSwitchNotConverged(CKTcircuit<T>* circuit, const void* instance, std::int32_t type) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(instance, type);
}

} // namespace tarvex
