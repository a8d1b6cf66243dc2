// The two number types the engine is instantiated for. Engine classes and
// functions are templates over one of these traits; `Real` is the type of every
// circuit quantity (node voltages, matrix values, device state).
#pragma once

namespace tarvex::solver_traits {

struct Binary64T {
    using Real = double;
    static constexpr bool kExtended = false;
};

// x87 80-bit extended precision (long double on x86-64 Linux).
struct Binary80T {
    using Real = long double;
    static constexpr bool kExtended = true;
};

} // namespace tarvex::solver_traits

namespace tarvex {
template <class T> using RealOf = typename T::Real;
} // namespace tarvex

// Explicit instantiation helpers for templates defined in .cpp files.
#define TARVEX_INSTANTIATE_CLASS(tmpl)                                                                       \
    template class tmpl<::tarvex::solver_traits::Binary64T>;                                                 \
    template class tmpl<::tarvex::solver_traits::Binary80T>;
