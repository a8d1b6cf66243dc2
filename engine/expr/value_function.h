// How a function-table row's value function is stored and called. Rows have
// three shapes: plain T f(T...), context T f(ExprState<T>&, T...) and state
// T f(ExprState<T>&, StateRecord<T>&, T...). The pointer is kept in one
// erased type (so rows and nodes compare functions by address) and is cast back
// to its own shape, chosen by a switch on argument count and flags, at the call.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> struct StateRecord;

using ValueFunctionPtr = void (*)();

template <class F> ValueFunctionPtr EraseValueFunction(F f) {
    return reinterpret_cast<ValueFunctionPtr>(f);
}

template <class T> struct ValueFunctionShapes {
    using R = RealOf<T>;
    using G = ExprState<T>&;
    using S = StateRecord<T>&;
    using P0 = R (*)();
    using P1 = R (*)(R);
    using P2 = R (*)(R, R);
    using P3 = R (*)(R, R, R);
    using P4 = R (*)(R, R, R, R);
    using P5 = R (*)(R, R, R, R, R);
    using P6 = R (*)(R, R, R, R, R, R);
    using C0 = R (*)(G);
    using C1 = R (*)(G, R);
    using C2 = R (*)(G, R, R);
    using C3 = R (*)(G, R, R, R);
    using C4 = R (*)(G, R, R, R, R);
    using C5 = R (*)(G, R, R, R, R, R);
    using C6 = R (*)(G, R, R, R, R, R, R);
    using S1 = R (*)(G, S, R);
    using S2 = R (*)(G, S, R, R);
    using S3 = R (*)(G, S, R, R, R);
    using S4 = R (*)(G, S, R, R, R, R);
};

// The shape of a typed value function: its argument count (context and state
// record not counted) and whether it takes the context, or also a state record.
template <class T, class F> struct ValueFunctionShape;
template <class T, class... A> struct ValueFunctionShape<T, RealOf<T> (*)(A...)> {
    static constexpr std::int32_t nargs = sizeof...(A);
    static constexpr bool context = false;
    static constexpr bool state = false;
};
template <class T, class... A> struct ValueFunctionShape<T, RealOf<T> (*)(ExprState<T>&, A...)> {
    static constexpr std::int32_t nargs = sizeof...(A);
    static constexpr bool context = true;
    static constexpr bool state = false;
};
template <class T, class... A>
struct ValueFunctionShape<T, RealOf<T> (*)(ExprState<T>&, StateRecord<T>&, A...)> {
    static constexpr std::int32_t nargs = sizeof...(A);
    static constexpr bool context = true;
    static constexpr bool state = true;
};

// Calls f with the first nargs values of a. With a state record the state shape
// is used (1 to 4 arguments, internal error 120 otherwise); else the context or
// plain shape (0 to 6 arguments, internal error 119 otherwise).
template <class T>
inline RealOf<T> CallValueFunction(ValueFunctionPtr f, std::int32_t nargs, bool needsContext,
                                   ExprState<T>& g, StateRecord<T>* state, const RealOf<T>* a) {
    using Sh = ValueFunctionShapes<T>;
    if (state) {
        switch (nargs) {
        case 1:
            return reinterpret_cast<typename Sh::S1>(f)(g, *state, a[0]);
        case 2:
            return reinterpret_cast<typename Sh::S2>(f)(g, *state, a[0], a[1]);
        case 3:
            return reinterpret_cast<typename Sh::S3>(f)(g, *state, a[0], a[1], a[2]);
        case 4:
            return reinterpret_cast<typename Sh::S4>(f)(g, *state, a[0], a[1], a[2], a[3]);
        default:
            RaiseInternalError(120);
        }
    }
    if (needsContext) {
        switch (nargs) {
        case 0:
            return reinterpret_cast<typename Sh::C0>(f)(g);
        case 1:
            return reinterpret_cast<typename Sh::C1>(f)(g, a[0]);
        case 2:
            return reinterpret_cast<typename Sh::C2>(f)(g, a[0], a[1]);
        case 3:
            return reinterpret_cast<typename Sh::C3>(f)(g, a[0], a[1], a[2]);
        case 4:
            return reinterpret_cast<typename Sh::C4>(f)(g, a[0], a[1], a[2], a[3]);
        case 5:
            return reinterpret_cast<typename Sh::C5>(f)(g, a[0], a[1], a[2], a[3], a[4]);
        case 6:
            return reinterpret_cast<typename Sh::C6>(f)(g, a[0], a[1], a[2], a[3], a[4], a[5]);
        default:
            RaiseInternalError(119);
        }
    }
    switch (nargs) {
    case 0:
        return reinterpret_cast<typename Sh::P0>(f)();
    case 1:
        return reinterpret_cast<typename Sh::P1>(f)(a[0]);
    case 2:
        return reinterpret_cast<typename Sh::P2>(f)(a[0], a[1]);
    case 3:
        return reinterpret_cast<typename Sh::P3>(f)(a[0], a[1], a[2]);
    case 4:
        return reinterpret_cast<typename Sh::P4>(f)(a[0], a[1], a[2], a[3]);
    case 5:
        return reinterpret_cast<typename Sh::P5>(f)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return reinterpret_cast<typename Sh::P6>(f)(a[0], a[1], a[2], a[3], a[4], a[5]);
    default:
        RaiseInternalError(119);
    }
}

} // namespace tarvex
