// The waves a lossless line's ports send into it, from a solution vector: the port voltage
// plus z0 times the port's branch current. Port 1's wave drives the source of port 2.
#pragma once

#include "engine/devices/lines/tra/tra_records.h"

#include <cstddef>
#include <vector>

namespace tarvex {

template <class T>
typename T::Real TraWaveFromPort1(const TRAinstance<T>& here, const std::vector<typename T::Real>& x) {
    return x[static_cast<std::size_t>(here.nodes[0])] - x[static_cast<std::size_t>(here.nodes[1])] +
           here.z0 * x[static_cast<std::size_t>(here.branch1)];
}

template <class T>
typename T::Real TraWaveFromPort2(const TRAinstance<T>& here, const std::vector<typename T::Real>& x) {
    return x[static_cast<std::size_t>(here.nodes[2])] - x[static_cast<std::size_t>(here.nodes[3])] +
           here.z0 * x[static_cast<std::size_t>(here.branch2)];
}

} // namespace tarvex
