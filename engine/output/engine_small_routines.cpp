/*
 * Holds independent helpers: the noise solve works in place on the circuit's own right-hand sides,
 * overwriting what they held, while the trace name is built in strings and copied to a per-thread
 * buffer.
 */
#include "engine/output/engine_small_routines.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvex {

template <class T> void NoiseUnitExcitationSolve(CKTcircuit<T>* circuit, std::uint32_t p, std::uint32_t n) {
    using Real = typename T::Real;
    std::fill(circuit->rhs.begin(), circuit->rhs.end(), Real(0));
    std::fill(circuit->CKTirhs.begin(), circuit->CKTirhs.end(), Real(0));
    circuit->rhs.at(p) = Real(1);
    circuit->rhs.at(n) = Real(-1);
    spSolveTransposed(circuit->matrix, circuit->rhs.data(), circuit->CKTirhs.data());
    // Entry 0 took part in the solve and, if p or n is 0, was given a unit value above, so it is
    // cleared afterwards.
    circuit->rhs[0] = Real(0);
    if (!circuit->CKTirhs.empty()) circuit->CKTirhs[0] = Real(0);
}

bool IsFinite(double value) { return std::isfinite(value); }

const wchar_t* OpTraceName(const wchar_t* name) {
    thread_local std::array<wchar_t, 1024> buffer{};
    std::wstring lower(name ? name : L"");
    if (lower.size() > 1023) lower.resize(1023);
    for (wchar_t& c : lower) c = ToLowerLatin1(c);
    std::wstring out;
    const std::size_t hash = lower.rfind(L'#');
    // The text from the last # must be exactly #branch; a name such as a#b is wrapped as a
    // voltage, v(a#b).
    if (hash != std::wstring::npos && std::wstring_view(lower).substr(hash) == L"#branch")
        out = L"I(" + lower.substr(0, hash) + L")";
    else if ((!lower.empty() && lower[0] >= L'0' && lower[0] <= L'9') || lower.rfind(L"v(", 0) != 0)
        out = L"V(" + lower + L")";
    else
        out = lower;
    // Wrapping can lengthen the name again: 1023 characters become 1026 with V( and ), and the cut
    // back to 1023 drops the closing bracket.
    const std::size_t length = std::min<std::size_t>(out.size(), buffer.size() - 1);
    for (std::size_t i = 0; i < length; ++i) buffer[i] = ToLowerLatin1(out[i]);
    buffer[length] = 0;
    return buffer.data();
}

template void NoiseUnitExcitationSolve(CKTcircuit<solver_traits::Binary64T>*, std::uint32_t, std::uint32_t);
template void NoiseUnitExcitationSolve(CKTcircuit<solver_traits::Binary80T>*, std::uint32_t, std::uint32_t);

} // namespace tarvex
