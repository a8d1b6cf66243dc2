// A complex number of the engine's number type, as the AC evaluation of
// expressions and the code around it pass it: real and imaginary part.
#pragma once

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> struct ComplexValue {
    RealOf<T> re = 0;
    RealOf<T> im = 0;
};

template <class T> using ComplexFunctionPtr = ComplexValue<T> (*)(const ComplexValue<T>&);

} // namespace tarvex
