// What the bipolar transistor's small-signal, probe and parasitic code reads
// back from the circuit: an instance's model, the drop between two nodes of a
// solution vector and a node's complex voltage of the last AC solution.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bjt/bjt_records.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> const BJTmodel<T>& BJTmodelOf(CKTcircuit<T>* circuit, const BJTinstance<T>& here) {
    return static_cast<const BJTmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

template <class R> R BJTdrop(const std::vector<R>& v, std::int32_t a, std::int32_t b) {
    return v[static_cast<std::size_t>(a)] - v[static_cast<std::size_t>(b)];
}

template <class T> std::complex<typename T::Real> BJTacVoltage(CKTcircuit<T>* circuit, std::int32_t node) {
    const auto k = static_cast<std::size_t>(node);
    return {circuit->CKTrhsOld[k], circuit->CKTirhsOld[k]};
}

} // namespace tarvex
