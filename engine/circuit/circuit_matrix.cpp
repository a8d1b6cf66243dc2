// A circuit and its matrix: making it, sizing the solution vectors, and the
// complex solve of one AC point. A zero pivot met by a refactorisation at an AC
// point means the old pivot order no longer holds: the circuit is loaded again
// (the failed refactorisation overwrote the values) and reordered.
#include "engine/circuit/circuit_matrix.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/sparse/complex_pairs.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

constexpr std::uint32_t kNiUninitialized = 4;
constexpr std::uint32_t kNiReorder = 1;
constexpr std::uint32_t kNiAcReorder = 16;

// A value that is not a number in the matrix or the excitation makes the whole
// solution meaningless: it ends the run rather than being written as a result.
// Whether entries 1 .. n - 1 of both vectors are finite. For doubles the test
// reads the exponent bits: an exponent of all ones (infinity or not a number)
// carries into the top bit when one more is added to it, and the whole sweep
// is integer operations with no branch per entry, two entries of each vector
// at a time where the processor has 128-bit integer operations.
template <class R> bool AllFinite(const R* re, const R* im, std::size_t n) {
    if constexpr (std::is_same_v<R, double> && sizeof(double) == sizeof(std::uint64_t)) {
        constexpr std::uint64_t kExponent = 0x7ff0000000000000ull;
        constexpr std::uint64_t kExponentOne = 0x0010000000000000ull;
        std::uint64_t carried = 0;
        std::size_t i = 1;
#if defined(__SSE2__) && defined(__x86_64__)
        const __m128i exponent = _mm_set1_epi64x(static_cast<long long>(kExponent));
        const __m128i exponentOne = _mm_set1_epi64x(static_cast<long long>(kExponentOne));
        __m128i wide = _mm_setzero_si128();
        for (; i + 1 < n; i += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(re + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(im + i));
            wide = _mm_or_si128(wide, _mm_or_si128(_mm_add_epi64(_mm_and_si128(a, exponent), exponentOne),
                                                   _mm_add_epi64(_mm_and_si128(b, exponent), exponentOne)));
        }
        wide = _mm_or_si128(wide, _mm_unpackhi_epi64(wide, wide));
        carried = static_cast<std::uint64_t>(_mm_cvtsi128_si64(wide));
#endif
        for (; i < n; ++i) {
            std::uint64_t a, b;
            std::memcpy(&a, &re[i], sizeof a);
            std::memcpy(&b, &im[i], sizeof b);
            carried |= ((a & kExponent) + kExponentOne) | ((b & kExponent) + kExponentOne);
        }
        return (carried >> 63) == 0;
    } else {
        for (std::size_t i = 1; i < n; ++i)
            if (!std::isfinite(re[i]) || !std::isfinite(im[i])) return false;
        return true;
    }
}

template <class T> void RequireFiniteSolution(CKTcircuit<T>& circuit) {
    const std::size_t n = std::min(circuit.rhs.size(), circuit.CKTirhs.size());
    if (AllFinite(circuit.rhs.data(), circuit.CKTirhs.data(), n)) return;
    for (std::size_t i = 1; i < n; ++i) {
        if (std::isfinite(circuit.rhs[i]) && std::isfinite(circuit.CKTirhs[i])) continue;
        RaiseTarvexErrorArgs(L"The small-signal solution is not finite at {:s} (frequency {:g} Hz).",
                             CKTnodeNameRefByNumber(&circuit, static_cast<std::uint32_t>(i)),
                             circuit.CKTomega / kTwoPi);
    }
}

// A small-signal analysis without an operating point orders the matrix first. Left
// as stamped, a voltage source's branch row is a singleton whose pivot lies off the
// diagonal; that one exchange pairs every later diagonal position with a row and a
// column of two different nodes, and the pair left for the last steps can be two
// nodes that couple only weakly, say the two ends of a long RC ladder. Their
// coupling is an acceptable pivot at the first frequency and vanishes at the higher
// ones, where the refactorisations keep the order and the response far down the
// attenuation is lost. Moving the branch twins onto the diagonal first, as the
// Newton iteration does, keeps rows and columns together.
template <class T> void PreorderBeforeAcOrdering(CKTcircuit<T>& circuit) {
    if (circuit.CKTniState & NIDIDPREORDER) return;
    spMNA_Preorder(circuit.matrix);
    if (circuit.matrix->Error != 0) RaiseInternalError(143);
    circuit.CKTniState |= NIDIDPREORDER;
}

// The solution of one point in place as the one-point solve leaves it.
template <class T> void FinishAcSolution(CKTcircuit<T>& circuit) {
    circuit.rhs[0] = circuit.CKTrhsOld[0] = 0;
    circuit.CKTirhs[0] = circuit.CKTirhsOld[0] = 0;
    RequireFiniteSolution(circuit);
    std::swap(circuit.CKTirhs, circuit.CKTirhsOld);
    std::swap(circuit.rhs, circuit.CKTrhsOld);
}

} // namespace

template <class T> void CreateCircuitMatrix(CKTcircuit<T>& circuit) {
    circuit.CKTniState = kNiUninitialized;
    circuit.matrix = spCreate(*circuit.owner, 0, 1);
}

template <class T> void NIreinit(CKTcircuit<T>& circuit) {
    std::size_t n = static_cast<std::size_t>(circuit.matrix->ExtSize) + 1;
    circuit.rhs.assign(n, 0);
    circuit.CKTrhsOld.assign(n, 0);
    circuit.CKTirhs.assign(n, 0);
    circuit.CKTirhsOld.assign(n, 0);
    circuit.CKTniState = kNiReorder | kNiAcReorder;
}

template <class T> int NIacIterWithLoad(CKTcircuit<T>& circuit, const std::function<void()>& load) {
    MatrixFrame<T>* matrix = circuit.matrix;
    bool forwardDone = false;
    for (;;) {
        circuit.nonConvergence.store(0);
        load();
        matrix->Complex = 1;
        int error;
        if (circuit.CKTniState & kNiAcReorder) {
            PreorderBeforeAcOrdering(circuit);
            error = spOrderAndFactor<T>(matrix, nullptr, 1, circuit.CKTpivotRelTol, circuit.CKTpivotAbsTol);
            circuit.CKTniState &= ~kNiAcReorder;
        } else {
            // The refactorisation takes the forward substitution along.
            error = spFactorForwardComplex(*circuit.owner, matrix, circuit.rhs.data(), circuit.CKTirhs.data());
            if (error == 8) {
                circuit.CKTniState |= kNiAcReorder;
                continue;
            }
            forwardDone = true;
        }
        if (error != 0) return error;
        break;
    }
    if (forwardDone)
        spSolveComplexBackward(matrix, circuit.rhs.data(), circuit.CKTirhs.data());
    else
        spSolveComplex(matrix, circuit.rhs.data(), circuit.CKTirhs.data());
    FinishAcSolution(circuit);
    return 0;
}

template <class T>
bool NIacIterPair(CKTcircuit<T>& circuit, ComplexPairSolver& pair, const std::array<double, 2>& omega,
                  const std::function<void()>& load, const std::function<bool(int)>& finish) {
    if constexpr (!std::is_same_v<T, solver_traits::Binary64T>) {
        return false;
    } else {
        MatrixFrame<T>* matrix = circuit.matrix;
        if (!matrix || (circuit.CKTniState & kNiAcReorder) || !pair.Prepare(*matrix)) return false;
        for (int k = 0; k < 2; ++k) {
            circuit.CKTomega = omega[static_cast<std::size_t>(k)];
            circuit.nonConvergence.store(0);
            load();
            matrix->Complex = 1;
            pair.Take(k, circuit.rhs, circuit.CKTirhs);
        }
        if (pair.Solve() != 0) return false;
        for (int k = 0; k < 2; ++k) {
            circuit.CKTomega = omega[static_cast<std::size_t>(k)];
            pair.Solution(k, circuit.rhs, circuit.CKTirhs);
            FinishAcSolution(circuit);
            if (!finish(k)) break;
        }
        return true;
    }
}

#define TARVEX_CIRCUIT_MATRIX(T)                                                                                \
    template void CreateCircuitMatrix(CKTcircuit<T>&);                                                       \
    template void NIreinit(CKTcircuit<T>&);                                                                  \
    template int NIacIterWithLoad(CKTcircuit<T>&, const std::function<void()>&);                            \
    template bool NIacIterPair(CKTcircuit<T>&, ComplexPairSolver&, const std::array<double, 2>&,             \
                               const std::function<void()>&, const std::function<bool(int)>&);

TARVEX_CIRCUIT_MATRIX(solver_traits::Binary64T)
TARVEX_CIRCUIT_MATRIX(solver_traits::Binary80T)

} // namespace tarvex
