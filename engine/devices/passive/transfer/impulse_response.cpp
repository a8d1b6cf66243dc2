// Stand-in until the impulse-response computation lands: a transient run with a
// transfer function stops with a clear error.
#include "engine/devices/passive/transfer/impulse_response.h"

#include "engine/core/raise_format.h"

namespace tarvex {

template <class T>
ImpulseResponse ComputeImpulseResponseShowing(CKTcircuit<T>*, const CompiledExpression<T>*, std::int64_t, double&,
                                              double&, double&, std::int64_t&, double, std::wstring_view,
                                              std::wstring_view, const std::vector<double>*, std::int32_t) {
    RaiseTarvexError(L"The impulse response of a transfer function is not available in this build.");
}

std::int64_t NextPow2Clamped(std::int64_t n) {
    const std::uint64_t wanted = static_cast<std::uint64_t>(n);
    std::uint64_t p = 4;
    while (p < wanted && p < 131072)
        p <<= 1;
    return static_cast<std::int64_t>(p);
}

#define TARVEX_IMPULSE_INSTANTIATE(T)                                                                        \
    template ImpulseResponse ComputeImpulseResponseShowing<T>(                                               \
        CKTcircuit<T>*, const CompiledExpression<T>*, std::int64_t, double&, double&, double&, std::int64_t&, \
        double, std::wstring_view, std::wstring_view, const std::vector<double>*, std::int32_t);
TARVEX_IMPULSE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_IMPULSE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
