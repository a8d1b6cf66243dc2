// Coefficient, PWL and table lists of a number type's reals written as doubles,
// as the waveform and source tests hand them to the engine.
#pragma once

#include "engine/core/solver_traits.h"

#include <vector>

namespace tarvex::test_support {

template <class T> std::vector<RealOf<T>> List(const std::vector<double>& c) {
    return std::vector<RealOf<T>>(c.begin(), c.end());
}

} // namespace tarvex::test_support
