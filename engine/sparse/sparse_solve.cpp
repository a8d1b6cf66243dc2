// Forward and back substitution on a factored frame. Right-hand sides come in by
// external row (IntToExtRowMap) and solutions leave by external column
// (IntToExtColMap); the transposed solve uses the maps the other way round. The
// forward pass skips a column whose current value is zero.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"
#include "engine/sparse/packed_complex.h"
#include "engine/sparse/sparse_state.h"

#include <type_traits>

namespace tarvex {

// Each row reads the value the row below it has just stored when it holds an
// element in the next column, the first after its diagonal: that value is
// taken from a register, so that a ladder's substitution, one chain through
// every row, does not wait on the store's forwarding.
template <class T> void BackSubstituteDirectReal(MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    Real* x = frame.Intermediate.data();
    Real below = 0; // x[i + 1] as just stored
    for (std::int32_t i = frame.Size; i >= 1; --i) {
        Real t = x[i];
        MatrixElement<T>* e = frame.Diag[i]->NextInRow;
        if (e) {
            t -= e->Real * (e->Col == i + 1 ? below : x[e->Col]);
            for (e = e->NextInRow; e; e = e->NextInRow) t -= e->Real * x[e->Col];
        }
        x[i] = t;
        below = t;
    }
}

template <class T> void SolveDirectReal(MatrixFrame<T>& frame) {
    for (std::int32_t i = 1; i <= frame.Size; ++i) ForwardStepReal(frame, i);
    BackSubstituteDirectReal(frame);
}

template <class T> void LoadRealIntermediate(MatrixFrame<T>& frame, const typename T::Real* rhs) {
    typename T::Real* x = frame.Intermediate.data();
    for (std::int32_t i = frame.Size; i >= 1; --i) x[i] = rhs[frame.IntToExtRowMap[i]];
}

namespace {

// The solution in Intermediate back into rhs, by external column.
template <class T> void StoreRealSolution(MatrixFrame<T>& frame, typename T::Real* rhs) {
    const typename T::Real* x = frame.Intermediate.data();
    for (std::int32_t i = frame.Size; i >= 1; --i) rhs[frame.IntToExtColMap[i]] = x[i];
}

} // namespace

template <class T> void spSolve(SparseState<T>& g, MatrixFrame<T>* frame, typename T::Real* rhs) {
    MatrixFrame<T>& m = *frame;
    const bool compiled = CompiledFor(g, m);
    // An order that the next factorisation replaces gets no sequences, and its
    // solve does not count in the timed choice between them.
    const bool oneSolve = m.OrderServesOneSolve && !compiled;
    if ((g.compileMatrix1 != 0 || g.compileMatrix2 != 0) && !compiled && !oneSolve) MatrixCompilerPrepare(g, m);
    LoadRealIntermediate(m, rhs);
    if (m.Size >= 1) {
        if (oneSolve)
            SolveDirectReal(m);
        else
            SolveRealByMethod(g, m);
    }
    StoreRealSolution(m, rhs);
}

template <class T> void spSolveBackward(SparseState<T>& g, MatrixFrame<T>* frame, typename T::Real* rhs) {
    MatrixFrame<T>& m = *frame;
    if (m.Size >= 1) BackSubstituteRealByForm(g, m);
    StoreRealSolution(m, rhs);
}

template <class T>
void LoadComplexIntermediate(MatrixFrame<T>& frame, const typename T::Real* re, const typename T::Real* im) {
    auto* x = frame.ComplexIntermediate.data();
    for (std::int32_t i = frame.Size; i >= 1; --i) {
        std::int32_t ext = frame.IntToExtRowMap[i];
        x[i] = {re[ext], im[ext]};
    }
}

template <class T> void spSolveComplexBackward(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im) {
    using Real = typename T::Real;
    MatrixFrame<T>& m = *frame;
    auto* x = m.ComplexIntermediate.data();
    // The entry just solved is the one the next row most often needs: it is taken
    // from registers rather than through memory. Each entry is final once its row
    // is done, so it goes to its external column at once, in the same pass.
#if defined(TARVEX_PACKED_COMPLEX)
    if constexpr (std::is_same_v<Real, double>) {
        __m128d last = _mm_setzero_pd();
        for (std::int32_t i = m.Size; i >= 1; --i) {
            __m128d t = LoadPair(x[i].data());
            for (MatrixElement<T>* e = m.Diag[i]->NextInRow; e; e = e->NextInRow) {
                const __m128d v = e->Col == i + 1 ? last : LoadPair(x[e->Col].data());
                t = _mm_sub_pd(t, PackedMultiply(PrepareFactor(LoadPair(&e->Real)), v));
            }
            StorePair(x[i].data(), t);
            const std::int32_t ext = m.IntToExtColMap[i];
            _mm_storel_pd(&re[ext], t);
            _mm_storeh_pd(&im[ext], t);
            last = t;
        }
        return;
    }
#endif
    Real lastR = 0, lastI = 0;
    for (std::int32_t i = m.Size; i >= 1; --i) {
        Real tr = x[i][0], ti = x[i][1];
        for (MatrixElement<T>* e = m.Diag[i]->NextInRow; e; e = e->NextInRow) {
            const bool last = e->Col == i + 1;
            const Real v0 = last ? lastR : x[e->Col][0];
            const Real v1 = last ? lastI : x[e->Col][1];
            tr -= e->Real * v0 - e->Imag * v1;
            ti -= e->Real * v1 + e->Imag * v0;
        }
        x[i] = {tr, ti};
        const std::int32_t ext = m.IntToExtColMap[i];
        re[ext] = tr;
        im[ext] = ti;
        lastR = tr;
        lastI = ti;
    }
}

template <class T> void spSolveComplex(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im) {
    MatrixFrame<T>& m = *frame;
    LoadComplexIntermediate(m, re, im);
    for (std::int32_t i = 1; i <= m.Size; ++i) ForwardStepComplex(m, i);
    spSolveComplexBackward(frame, re, im);
}

template <class T> void spSolveTransposed(MatrixFrame<T>* frame, typename T::Real* re, typename T::Real* im) {
    using Real = typename T::Real;
    MatrixFrame<T>& m = *frame;
    auto* x = m.ComplexIntermediate.data();
    for (std::int32_t i = m.Size; i >= 1; --i) {
        std::int32_t ext = m.IntToExtColMap[i];
        x[i] = {re[ext], im[ext]};
    }
    for (std::int32_t i = 1; i <= m.Size; ++i) {
        Real tr = x[i][0], ti = x[i][1];
        if (tr == 0 && ti == 0) continue;
        for (MatrixElement<T>* e = m.Diag[i]->NextInRow; e; e = e->NextInRow) {
            x[e->Col][0] -= tr * e->Real - ti * e->Imag;
            x[e->Col][1] -= tr * e->Imag + ti * e->Real;
        }
    }
    for (std::int32_t i = m.Size; i >= 1; --i) {
        Real tr = x[i][0], ti = x[i][1];
        MatrixElement<T>* d = m.Diag[i];
        for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
            const auto& v = x[e->Row];
            tr -= v[0] * e->Real - v[1] * e->Imag;
            ti -= v[0] * e->Imag + v[1] * e->Real;
        }
        x[i] = {tr * d->Real - ti * d->Imag, tr * d->Imag + ti * d->Real};
    }
    for (std::int32_t i = m.Size; i >= 1; --i) {
        std::int32_t ext = m.IntToExtRowMap[i];
        re[ext] = x[i][0];
        im[ext] = x[i][1];
    }
}

#define TARVEX_SPARSE_SOLVE(T)                                                                               \
    template void SolveDirectReal(MatrixFrame<T>&);                                                          \
    template void BackSubstituteDirectReal(MatrixFrame<T>&);                                                 \
    template void LoadRealIntermediate(MatrixFrame<T>&, const typename T::Real*);                            \
    template void spSolveBackward(SparseState<T>&, MatrixFrame<T>*, typename T::Real*);                      \
    template void spSolve(SparseState<T>&, MatrixFrame<T>*, typename T::Real*);                            \
    template void LoadComplexIntermediate(MatrixFrame<T>&, const typename T::Real*, const typename T::Real*); \
    template void spSolveComplexBackward(MatrixFrame<T>*, typename T::Real*, typename T::Real*);             \
    template void spSolveComplex(MatrixFrame<T>*, typename T::Real*, typename T::Real*);                     \
    template void spSolveTransposed(MatrixFrame<T>*, typename T::Real*, typename T::Real*);
TARVEX_SPARSE_SOLVE(solver_traits::Binary64T)
TARVEX_SPARSE_SOLVE(solver_traits::Binary80T)

} // namespace tarvex
