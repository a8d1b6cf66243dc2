// Helpers shared by the matrix package's own files: magnitudes, Markowitz products,
// the pivot search and exchange of an ordering step, the direct refactorisation and
// substitution, and the checks of the compiled sequences. Not for use outside engine/sparse.
#pragma once

#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <cstdint>

namespace tarvex {

inline constexpr std::int32_t kLargestProduct = 2147483647;

// Raised instead of stopping the program when an ordering is asked of an invalid
// or already factored frame.
inline constexpr int kInvalidFrameError = 146;

// A Markowitz product formed in 64 bits and clamped to the largest product.
inline std::int32_t MarkowitzProduct(std::int32_t rowCount, std::int32_t colCount) {
    std::int64_t p = std::int64_t(rowCount) * colCount;
    return p > kLargestProduct ? kLargestProduct : static_cast<std::int32_t>(p);
}

// |Real| + |Imag|; a real matrix keeps Imag at zero, so |Real| is the same there.
template <class T> inline typename T::Real Magnitude(const MatrixFrame<T>& frame, const MatrixElement<T>* e) {
    using std::fabs;
    return frame.Complex ? fabs(e->Real) + fabs(e->Imag) : fabs(e->Real);
}

// 1 / (a + jb), scaled so that no intermediate overflows.
template <class Real> inline void ComplexReciprocal(Real a, Real b, Real& re, Real& im) {
    if ((a >= b && a > -b) || (a < b && a <= -b)) {
        Real r = b / a;
        re = 1 / (a + r * b);
        im = -r * re;
    } else {
        Real r = a / b;
        im = -1 / (b + r * a);
        re = -r * im;
    }
}

// The first element of a column at or below `row` / of a row at or right of `col`,
// starting past the factored part while an ordering runs.
template <class T>
inline MatrixElement<T>* FirstInColFrom(const MatrixFrame<T>& frame, std::int32_t col, std::int32_t row) {
    MatrixElement<T>* e =
        frame.ActiveStep && row >= frame.ActiveStep ? *frame.ActiveColLink[col] : frame.FirstInCol[col];
    while (e && e->Row < row) e = e->NextInCol;
    return e;
}
template <class T>
inline MatrixElement<T>* FirstInRowFrom(const MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    MatrixElement<T>* e =
        frame.ActiveStep && col >= frame.ActiveStep ? *frame.ActiveRowLink[row] : frame.FirstInRow[row];
    while (e && e->Col < col) e = e->NextInRow;
    return e;
}
// The link to start a walk down column `col` that looks for `row` or below.
template <class T> inline MatrixElement<T>** ColumnStartLink(MatrixFrame<T>& frame, std::int32_t col, std::int32_t row) {
    return frame.ActiveStep && row >= frame.ActiveStep ? frame.ActiveColLink[col] : &frame.FirstInCol[col];
}
template <class T> inline MatrixElement<T>** RowStartLink(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    return frame.ActiveStep && col >= frame.ActiveStep ? frame.ActiveRowLink[row] : &frame.FirstInRow[row];
}
// The same, started past the list's finger instead where that lies before the
// position sought and not before the start link.
template <class T> inline MatrixElement<T>** ColumnWalkLink(MatrixFrame<T>& frame, std::int32_t col, std::int32_t row) {
    const bool active = frame.ActiveStep && row >= frame.ActiveStep;
    MatrixElement<T>* f = frame.ColFinger[col];
    if (f && f->Row < row && (!active || f->Row >= frame.ActiveStep)) return &f->NextInCol;
    return active ? frame.ActiveColLink[col] : &frame.FirstInCol[col];
}
template <class T> inline MatrixElement<T>** RowWalkLink(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    const bool active = frame.ActiveStep && col >= frame.ActiveStep;
    MatrixElement<T>* f = frame.RowFinger[row];
    if (f && f->Col < col && (!active || f->Col >= frame.ActiveStep)) return &f->NextInRow;
    return active ? frame.ActiveRowLink[row] : &frame.FirstInRow[row];
}

// Active-part links of an ordering: set up at its first step, moved past row and
// column `step` once that step is eliminated, dropped when the ordering ends.
template <class T> void BeginActiveLinks(MatrixFrame<T>& frame, std::int32_t step);
template <class T> void AdvanceActiveLinks(MatrixFrame<T>& frame, std::int32_t step);
template <class T> void EndActiveLinks(MatrixFrame<T>& frame);

// Ordering internals.
template <class T> void CountMarkowitz(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step);
template <class T> void MarkowitzProducts(MatrixFrame<T>& frame, std::int32_t step);
template <class T> MatrixElement<T>* SearchForPivot(MatrixFrame<T>& frame, std::int32_t step, std::int32_t diagPivoting);
template <class T> void ExchangeRowsAndCols(MatrixFrame<T>& frame, MatrixElement<T>* pivot, std::int32_t step);
template <class T> void UpdateMarkowitzNumbers(MatrixFrame<T>& frame, MatrixElement<T>* pivot);
// Creates the fill-in (row, col) after `link` in column col and updates the counts.
template <class T>
MatrixElement<T>* InsertFillinAt(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col, MatrixElement<T>** link);
// The element (i, i) found again in column i, or null.
template <class T> MatrixElement<T>* FindDiagonal(MatrixFrame<T>& frame, std::int32_t i);

// Direct refactorisation over the lists, after the first pivot has been inverted;
// 0 or 8 with the singular location set.
template <class T> int RefactorDirectReal(MatrixFrame<T>& frame);
template <class T> int RefactorDirectComplex(MatrixFrame<T>& frame);
// Marks a zero pivot at internal step s.
template <class T> int SingularAtStep(MatrixFrame<T>& frame, std::int32_t step);
// Direct forward and back substitution on the frame's Intermediate.
template <class T> void SolveDirectReal(MatrixFrame<T>& frame);

// Compiled sequences: whether the lists and code in the solver state belong to this
// frame's present order, and the method-choosing runs of spFactor and spSolve.
template <class T> bool CompiledFor(const SparseState<T>& g, const MatrixFrame<T>& frame);
template <class T> void MatrixCompilerPrepare(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> void MatrixCompilerCompile(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> int FactorRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> int FactorComplexByList(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> void SolveRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame);

} // namespace tarvex
