// Helpers shared by the matrix package's own files: magnitudes, Markowitz products,
// the pivot search and exchange of an ordering step, the direct refactorisation and
// substitution, and the checks of the compiled sequences. Not for use outside engine/sparse.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <cstddef>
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

// The choice among pivot candidates that passed the thresholds: a smaller Markowitz
// product wins outright; an equal one counts as a tie and wins by a smaller ratio of
// its column's largest magnitude to its own. A search stops after as many ties as
// five times the product, as more would seldom find a better pivot. `Handle` is what
// the caller names an element by (a pointer or a record number).
template <class Handle, class Real> struct PivotChoice {
    Handle chosen;
    std::int32_t minimum = kLargestProduct;
    Real acceptedRatio = 0;
    std::int64_t ties = 0;

    // Returns true when the search should stop with `chosen`.
    bool Offer(Handle candidate, std::int32_t product, Real ratio) {
        if (product < minimum) {
            chosen = candidate;
            minimum = product;
            acceptedRatio = ratio;
            ties = 0;
            return false;
        }
        ++ties;
        if (ratio < acceptedRatio) {
            chosen = candidate;
            acceptedRatio = ratio;
        }
        return ties >= std::int64_t(minimum) * 5;
    }
};

// The positions of MarkowitzProd per entry of ProductBlockLow. Every write of a
// product lowers its block's number to it; a number left below the products is safe
// (the block is read), one above them would hide a pivot.
inline constexpr std::int32_t kProductBlockShift = 6;
inline constexpr std::int32_t kProductBlock = 1 << kProductBlockShift;

template <class T> inline void LowerProductBound(MatrixFrame<T>& frame, std::int32_t i, std::int32_t p) {
    std::int32_t& low = frame.ProductBlockLow[static_cast<std::size_t>(i) >> kProductBlockShift];
    if (p < low) low = p;
}
template <class T> inline void SetProduct(MatrixFrame<T>& frame, std::int32_t i, std::int32_t p) {
    frame.MarkowitzProd[i] = p;
    LowerProductBound(frame, i, p);
}

// The downward scans of the pivot searches over the products: the highest position
// in (low, j] whose product is zero, below `bound` or not above it, or low when none
// is; the block bounds let them pass over the blocks that hold none.
enum class ProductTest { Zero, Below, AtMost };
template <ProductTest test, class T>
std::int32_t ScanProductBlocksDown(MatrixFrame<T>& frame, std::int32_t j, std::int32_t low, std::int32_t bound);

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

// The two forms of the Markowitz ordering, which make the same pivots, fill-ins,
// values and lists: on the element lists themselves, or on arrays of the active
// submatrix that the lists are rebuilt from once at the end (the form in use; the
// list form stays as its reference). Both order from `step` to Size and return 0
// or the error.
enum class OrderingForm { ActiveArrays, LinkedLists };

// Whether the absolute pivot threshold turns a candidate of magnitude m away,
// counting the nonzero ones it does.
template <class T> TARVEX_FORCE_INLINE inline bool BelowAbsThreshold(const MatrixFrame<T>& frame, typename T::Real m) {
    if (!(m <= frame.AbsThreshold)) return false;
    if (m > 0) ++frame.AbsThresholdTurnedAway;
    return true;
}
template <class T>
int OrderAndFactor(MatrixFrame<T>* frame, typename T::Real* rhs, std::int32_t diagPivoting,
                   typename T::Real relThreshold, typename T::Real absThreshold, OrderingForm form);
template <class T>
int OrderByLists(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step, std::int32_t diagPivoting);
template <class T>
int OrderByActiveArrays(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step,
                        std::int32_t diagPivoting);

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

// One step of the complex forward substitution on ComplexIntermediate: entry i is
// multiplied by its reciprocal pivot and eliminated from the rows below it; a zero
// entry is skipped. It needs only column i of the factors, so a refactorisation can
// run it as soon as that column is finished. Inlined: called once per step.
template <class T> TARVEX_FORCE_INLINE inline void ForwardStepComplex(MatrixFrame<T>& frame, std::int32_t i) {
    using Real = typename T::Real;
    auto* x = frame.ComplexIntermediate.data();
    Real tr = x[i][0], ti = x[i][1];
    if (tr == 0 && ti == 0) return;
    MatrixElement<T>* d = frame.Diag[i];
    Real r = tr * d->Real - ti * d->Imag;
    Real s = tr * d->Imag + ti * d->Real;
    x[i] = {r, s};
    for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
        x[e->Row][0] -= r * e->Real - s * e->Imag;
        x[e->Row][1] -= r * e->Imag + s * e->Real;
    }
}

// The real step alike, on Intermediate.
template <class T> TARVEX_FORCE_INLINE inline void ForwardStepReal(MatrixFrame<T>& frame, std::int32_t i) {
    auto* x = frame.Intermediate.data();
    typename T::Real t = x[i];
    if (t == 0) return;
    MatrixElement<T>* d = frame.Diag[i];
    t *= d->Real;
    x[i] = t;
    for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) x[e->Row] -= t * e->Real;
}

// The real right-hand side into Intermediate, by internal row.
template <class T> void LoadRealIntermediate(MatrixFrame<T>& frame, const typename T::Real* rhs);

// The complex right-hand side into ComplexIntermediate, by internal row.
template <class T>
void LoadComplexIntermediate(MatrixFrame<T>& frame, const typename T::Real* re, const typename T::Real* im);

// Direct refactorisation over the lists, after the first pivot has been inverted;
// 0 or 8 with the singular location set. With `forward`, each column's forward
// substitution step runs right after the column.
template <class T> int RefactorDirectReal(MatrixFrame<T>& frame, bool forward = false);
template <class T> int RefactorDirectComplex(MatrixFrame<T>& frame, bool forward);
// Marks a zero pivot at internal step s.
template <class T> int SingularAtStep(MatrixFrame<T>& frame, std::int32_t step);
// Direct forward and back substitution on the frame's Intermediate; the back
// substitution alone.
template <class T> void SolveDirectReal(MatrixFrame<T>& frame);
template <class T> void BackSubstituteDirectReal(MatrixFrame<T>& frame);

// Compiled sequences: whether the lists and code in the solver state belong to this
// frame's present order, and the method-choosing runs of spFactor and spSolve.
template <class T> bool CompiledFor(const SparseState<T>& g, const MatrixFrame<T>& frame);
template <class T> void MatrixCompilerPrepare(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> void MatrixCompilerCompile(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> int FactorRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> int FactorComplexByList(SparseState<T>& g, MatrixFrame<T>& frame, bool forward);
template <class T> void SolveRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame);
// Whether a real refactorisation may carry the forward substitution: the choice of
// methods is made (no trial is timing them alone) and neither the factor nor the
// solve runs as generated code or the factor on its packed copy, whose values reach
// the elements only at its end. Then the forms that run are the list or the direct
// ones, and the two parts below run the chosen forms.
template <class T> bool ForwardFitsFactor(const SparseState<T>& g, const MatrixFrame<T>& frame);
template <class T> int FactorRealWithForward(SparseState<T>& g, MatrixFrame<T>& frame);
template <class T> void BackSubstituteRealByForm(SparseState<T>& g, MatrixFrame<T>& frame);

} // namespace tarvex
