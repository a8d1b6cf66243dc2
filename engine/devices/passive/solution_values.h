// Reading a device's quantities from a solution vector, for the probes, legs
// and power pairs of the passive devices.
#pragma once

#include "engine/circuit/circuit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

class GENinstance;

// The solution's entry of a node or branch equation.
template <class R> R SolutionAt(const std::vector<R>& x, std::int32_t equation) {
    return x[static_cast<std::size_t>(equation)];
}

// V(n+) - V(n-) of the present solution for a record whose first two node cells
// are its terminals n+ and n-.
template <class T, class Instance>
typename T::Real TerminalVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const Instance&>(*instance);
    return SolutionAt(circuit->CKTrhsOld, here.nodes[0]) - SolutionAt(circuit->CKTrhsOld, here.nodes[1]);
}

} // namespace tarvex
