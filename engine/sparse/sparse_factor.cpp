// Factorisation in place. spOrderAndFactor first tries the existing pivot order and
// reorders by Markowitz from the first step whose pivot fails the relative test;
// elimination stores the reciprocal pivot, scales the pivot row into U and updates
// the active submatrix, creating fill-ins. spFactor refactors a matrix of unchanged
// structure with the last order, by the method the Matrix Compiler chose.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/sparse/sparse_state.h"

namespace tarvex {

namespace {

template <class T> void Eliminate(MatrixFrame<T>& frame, MatrixElement<T>* pivot) {
    if (frame.Complex)
        EliminateComplex(frame, pivot);
    else
        EliminateReal(frame, pivot);
}

// The element (row, col) below `above` in its column, created as a fill-in when missing.
template <class T>
MatrixElement<T>* FindOrFillBelow(MatrixFrame<T>& frame, MatrixElement<T>* above, std::int32_t row, std::int32_t col) {
    MatrixElement<T>** link = &above->NextInCol;
    while (*link && (*link)->Row < row) link = &(*link)->NextInCol;
    return *link && (*link)->Row == row ? *link : InsertFillinAt(frame, row, col, link);
}

// Lists longer than this (a supply's row or column) are not walked to reach a
// short list's element: the target is looked up from the other side instead.
constexpr std::int32_t kLongList = 16;

// The target (l->Row, col) of an elimination whose column `col` is long: reached
// along the row of `l`, which starts at the pivot's column, when that row is short
// (or through the diagonal), else by walking the column on from `previous`, the
// target of the row above. Either way the same element, or the same fill-in at the
// same place, as the walk down the column would find.
template <class T>
MatrixElement<T>* FindOrFillAcross(MatrixFrame<T>& frame, MatrixElement<T>* previous, const MatrixElement<T>* l,
                                   std::int32_t col) {
    const std::int32_t row = l->Row;
    if (row == col) {
        if (MatrixElement<T>* d = frame.Diag[row]) return d;
    } else if (frame.MarkowitzRow[row] <= kLongList) {
        MatrixElement<T>* e = l->NextInRow;
        while (e && e->Col < col) e = e->NextInRow;
        if (e && e->Col == col) return e;
    }
    return FindOrFillBelow(frame, previous, row, col);
}

template <class T> void SingularAtPivotRow(MatrixFrame<T>& frame, const MatrixElement<T>* pivot) {
    frame.SingularRow = frame.IntToExtRowMap[pivot->Row];
    frame.SingularCol = frame.IntToExtColMap[pivot->Row];
    frame.Error = 8;
}

} // namespace

template <class T>
int OrderByLists(MatrixFrame<T>& m, const typename T::Real* rhs, std::int32_t step, std::int32_t diagPivoting) {
    struct ActiveLinksScope {
        MatrixFrame<T>& frame;
        ~ActiveLinksScope() { EndActiveLinks(frame); }
    } scope{m};
    BeginActiveLinks(m, step);
    CountMarkowitz(m, rhs, step);
    MarkowitzProducts(m, step);
    m.MaxRowCountInLowerTri = -1;
    for (; step <= m.Size; ++step) {
        MatrixElement<T>* pivot = SearchForPivot(m, step, diagPivoting);
        if (!pivot) return SingularAtStep(m, step);
        ExchangeRowsAndCols(m, pivot, step);
        Eliminate(m, pivot);
        if (m.Error > 6) return m.Error;
        UpdateMarkowitzNumbers(m, pivot);
        AdvanceActiveLinks(m, step);
    }
    return 0;
}

namespace {

// Ordering (or factoring as an ordering does) needs a valid frame that is not factored yet.
template <class T> void RequireOrderableFrame(const MatrixFrame<T>* frame) {
    if (!frame || static_cast<std::uint32_t>(frame->Error) > 6 || frame->Factored) RaiseInternalError(kInvalidFrameError);
}

// The thresholds an ordering takes: a relative one outside (0, 1] and a negative
// absolute one keep the frame's.
template <class T>
void TakeThresholds(MatrixFrame<T>& m, typename T::Real& relThreshold, typename T::Real& absThreshold) {
    if (relThreshold <= 0 || relThreshold > 1) relThreshold = m.RelThreshold;
    m.RelThreshold = relThreshold;
    if (absThreshold < 0) absThreshold = m.AbsThreshold;
    m.AbsThreshold = absThreshold;
}

} // namespace

template <class T>
int OrderAndFactor(MatrixFrame<T>* frame, typename T::Real* rhs, std::int32_t diagPivoting,
                   typename T::Real relThreshold, typename T::Real absThreshold, OrderingForm form) {
    RequireOrderableFrame(frame);
    MatrixFrame<T>& m = *frame;
    ++m.RowListChanges; // either form of ordering relinks the lists
    m.Error = 0;
    TakeThresholds(m, relThreshold, absThreshold);
    m.AbsThresholdTurnedAway = 0;

    std::int32_t step = 1;
    if (!m.NeedsOrdering) {
        for (; step <= m.Size; ++step) {
            MatrixElement<T>* d = m.Diag[step];
            if (!d) break;
            typename T::Real largest = 0;
            for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
                typename T::Real mag = Magnitude(m, e);
                if (mag > largest) largest = mag;
            }
            if (!(Magnitude(m, d) > relThreshold * largest)) break;
            Eliminate(m, d);
        }
        if (step <= m.Size && !m.InternalVectorsAllocated) CreateInternalVectors(m);
    } else {
        if (!m.RowsLinked) spcLinkRows(m);
        if (!m.InternalVectorsAllocated) CreateInternalVectors(m);
        if (m.Error > 6) return m.Error;
    }

    if (step <= m.Size) {
        const int result = form == OrderingForm::LinkedLists ? OrderByLists(m, rhs, step, diagPivoting)
                                                             : OrderByActiveArrays(m, rhs, step, diagPivoting);
        if (result != 0) return result;
    }
    m.NeedsOrdering = 0;
    m.Reordered = 1;
    m.Factored = 1;
    m.CompiledCurrent = 0;
    return m.Error;
}

template <class T>
int spOrderAndFactor(MatrixFrame<T>* frame, typename T::Real* rhs, std::int32_t diagPivoting,
                     typename T::Real relThreshold, typename T::Real absThreshold) {
    // The array form pays for loading the active part and for rebuilding every list;
    // a chain (about three elements a row: a ladder's) keeps its lists short and makes
    // few fill-ins, so that the list form orders it in less time.
    const bool chain = frame && 2 * std::int64_t(frame->Elements) <= 7 * std::int64_t(frame->Size);
    return OrderAndFactor(frame, rhs, diagPivoting, relThreshold, absThreshold,
                          chain ? OrderingForm::LinkedLists : OrderingForm::ActiveArrays);
}

namespace {

// The elimination of one pivot whose reciprocal is in place: each element u of
// the pivot row is scaled, and every element l of the pivot column updates the
// target at (l's row, u's column), created as a fill-in when missing. The
// Markowitz counts tell the long columns apart while an ordering runs.
template <class T, class ScaleUpper, class Update>
void UpdateActivePart(MatrixFrame<T>& frame, MatrixElement<T>* pivot, ScaleUpper scale, Update update) {
    const bool counted = frame.ActiveStep != 0 && frame.InternalVectorsAllocated;
    // A long column is reached across only where that walks less than the column:
    // along short rows alone (a long row would send the lookup down the column after
    // all), unless the long row meets the column on the diagonal, as a supply's does.
    // The front of a mesh, whose rows are as long as its columns, is walked down.
    struct RowsReach {
        std::int64_t shortRows = -1; // what the walks along the short rows may cover; -1 until asked
        std::int32_t longRows = 0;
        std::int32_t longRow = 0; // the long row when there is one
    } reach;
    for (MatrixElement<T>* u = pivot->NextInRow; u; u = u->NextInRow) {
        scale(*u);
        MatrixElement<T>* previous = u;
        const std::int32_t columnReach = counted ? frame.MarkowitzCol[u->Col] : 0;
        if (columnReach > kLongList && reach.shortRows < 0) {
            reach.shortRows = 0;
            for (const MatrixElement<T>* l = pivot->NextInCol; l; l = l->NextInCol) {
                const std::int32_t count = frame.MarkowitzRow[l->Row];
                if (count <= kLongList) {
                    reach.shortRows += count + 1;
                } else {
                    ++reach.longRows;
                    reach.longRow = l->Row;
                }
            }
        }
        const bool across = columnReach > kLongList && columnReach > reach.shortRows &&
                            (reach.longRows == 0 || (reach.longRows == 1 && reach.longRow == u->Col));
        if (across) {
            for (MatrixElement<T>* l = pivot->NextInCol; l; l = l->NextInCol) {
                MatrixElement<T>* target = FindOrFillAcross(frame, previous, l, u->Col);
                update(*target, *u, *l);
                previous = target;
            }
            continue;
        }
        for (MatrixElement<T>* l = pivot->NextInCol; l; l = l->NextInCol) {
            MatrixElement<T>* target = FindOrFillBelow(frame, previous, l->Row, u->Col);
            update(*target, *u, *l);
            previous = target;
        }
    }
}

} // namespace

template <class T> void EliminateReal(MatrixFrame<T>& frame, MatrixElement<T>* pivot) {
    if (pivot->Real == 0) {
        SingularAtPivotRow(frame, pivot);
        return;
    }
    const typename T::Real p = pivot->Real = 1 / pivot->Real;
    UpdateActivePart(
        frame, pivot, [p](MatrixElement<T>& u) { u.Real *= p; },
        [](MatrixElement<T>& target, const MatrixElement<T>& u, const MatrixElement<T>& l) {
            target.Real -= u.Real * l.Real;
        });
}

template <class T> void EliminateComplex(MatrixFrame<T>& frame, MatrixElement<T>* pivot) {
    using Real = typename T::Real;
    if (pivot->Real == 0 && pivot->Imag == 0) {
        SingularAtPivotRow(frame, pivot);
        return;
    }
    Real pr, pi;
    ComplexReciprocal(pivot->Real, pivot->Imag, pr, pi);
    pivot->Real = pr;
    pivot->Imag = pi;
    UpdateActivePart(
        frame, pivot,
        [pr, pi](MatrixElement<T>& u) {
            const Real ur = u.Real * pr - u.Imag * pi;
            const Real ui = u.Real * pi + u.Imag * pr;
            u.Real = ur;
            u.Imag = ui;
        },
        [](MatrixElement<T>& target, const MatrixElement<T>& u, const MatrixElement<T>& l) {
            target.Real -= u.Real * l.Real - u.Imag * l.Imag;
            target.Imag -= u.Real * l.Imag + u.Imag * l.Real;
        });
}

template <class T> int SingularAtStep(MatrixFrame<T>& frame, std::int32_t step) {
    frame.SingularRow = frame.IntToExtRowMap[step];
    frame.SingularCol = frame.IntToExtColMap[step];
    frame.Error = 8;
    return 8;
}

namespace {

// The pivot chain of a step runs through memory twice: the last update of the
// column stores the diagonal that its reciprocal reads at once, and the
// reciprocal stores the pivot that the next column's multiplier reads. Both
// values are kept in registers as well and read from there, so that a ladder,
// whose factorisation is that chain alone, does not wait on the stores'
// forwarding. Every value is still stored as before.
template <class T, bool Forward> int RefactorDirectRealSteps(MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    MatrixElement<T>** scatter = frame.ScatterPointers.data();
    const MatrixElement<T>* pivotAt = frame.Size >= 1 ? frame.Diag[1] : nullptr;
    Real pivot = pivotAt ? pivotAt->Real : Real(0);
    for (std::int32_t s = 2; s <= frame.Size; ++s) {
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) scatter[e->Row] = e;
        const MatrixElement<T>* updatedAt = nullptr; // the column's last update target, and its value
        Real updated = 0;
        for (MatrixElement<T>* c = frame.FirstInCol[s]; c && c->Row < s; c = c->NextInCol) {
            MatrixElement<T>* d = frame.Diag[c->Row];
            const Real a = c == updatedAt ? updated : c->Real;
            const Real m = a * (d == pivotAt ? pivot : d->Real);
            c->Real = m;
            if (c == updatedAt) updatedAt = nullptr;
            for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
                MatrixElement<T>* t = scatter[e->Row];
                const Real v = t->Real - m * e->Real;
                t->Real = v;
                updated = v;
                updatedAt = t;
            }
        }
        MatrixElement<T>* d = frame.Diag[s];
        const Real a = d == updatedAt ? updated : d->Real;
        if (a == 0) return SingularAtStep(frame, s);
        pivot = 1 / a;
        d->Real = pivot;
        pivotAt = d;
        if constexpr (Forward) ForwardStepReal(frame, s);
    }
    return 0;
}

} // namespace

template <class T> int RefactorDirectReal(MatrixFrame<T>& frame, bool forward) {
    return forward ? RefactorDirectRealSteps<T, true>(frame) : RefactorDirectRealSteps<T, false>(frame);
}

namespace {

template <class T, bool Forward> int RefactorDirectComplexSteps(MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    MatrixElement<T>** scatter = frame.ScatterPointers.data();
    for (std::int32_t s = 2; s <= frame.Size; ++s) {
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) scatter[e->Row] = e;
        for (MatrixElement<T>* c = frame.FirstInCol[s]; c && c->Row < s; c = c->NextInCol) {
            MatrixElement<T>* d = frame.Diag[c->Row];
            Real mr = c->Real * d->Real - c->Imag * d->Imag;
            Real mi = c->Real * d->Imag + c->Imag * d->Real;
            c->Real = mr;
            c->Imag = mi;
            for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
                MatrixElement<T>* t = scatter[e->Row];
                t->Real -= mr * e->Real - mi * e->Imag;
                t->Imag -= mr * e->Imag + mi * e->Real;
            }
        }
        MatrixElement<T>* d = frame.Diag[s];
        if (d->Real == 0 && d->Imag == 0) return SingularAtStep(frame, s);
        ComplexReciprocal(d->Real, d->Imag, d->Real, d->Imag);
        if constexpr (Forward) ForwardStepComplex(frame, s);
    }
    return 0;
}

} // namespace

template <class T> int RefactorDirectComplex(MatrixFrame<T>& frame, bool forward) {
    return forward ? RefactorDirectComplexSteps<T, true>(frame) : RefactorDirectComplexSteps<T, false>(frame);
}

namespace {

// The refactorisation of a frame whose order stands; with `forward`, Intermediate
// (ComplexIntermediate) takes the forward substitution as the columns are finished.
template <class T> int RefactorInOrder(SparseState<T>& g, MatrixFrame<T>& m, bool forward) {
    if ((g.compileMatrix1 != 0 || g.compileMatrix2 != 0) && !CompiledFor(g, m)) MatrixCompilerPrepare(g, m);

    int result = 0;
    if (m.Size >= 1) {
        MatrixElement<T>* first = m.Diag[1];
        if (m.Complex) {
            if (!first || (first->Real == 0 && first->Imag == 0)) return SingularAtStep(m, 1);
            ComplexReciprocal(first->Real, first->Imag, first->Real, first->Imag);
            if (forward) ForwardStepComplex(m, 1);
            result = FactorComplexByList(g, m, forward);
        } else {
            if (!first || first->Real == 0) return SingularAtStep(m, 1);
            first->Real = 1 / first->Real;
            if (forward) ForwardStepReal(m, 1);
            result = forward ? FactorRealWithForward(g, m) : FactorRealByMethod(g, m);
        }
    }
    if (result != 0) {
        m.Error = 8;
        return 8;
    }
    m.Factored = 1;
    m.Error = 0;
    return 0;
}

} // namespace

// The direct refactorisation makes each value with the elimination's operations in
// the elimination's order (a target takes its updates by ascending step), so that
// the factors are the ordering's own, and no Matrix Compiler sequence is made for
// an order that the caller's next ordering may change.
template <class T>
int spFactorAsOrdered(MatrixFrame<T>* frame, typename T::Real relThreshold, typename T::Real absThreshold) {
    RequireOrderableFrame(frame);
    MatrixFrame<T>& m = *frame;
    if (m.NeedsOrdering || m.Complex || !m.InternalVectorsAllocated)
        return spOrderAndFactor<T>(frame, nullptr, 1, relThreshold, absThreshold);
    TakeThresholds(m, relThreshold, absThreshold);
    m.Error = 0;
    if (m.Size >= 1) {
        MatrixElement<T>* first = m.Diag[1];
        if (!first || first->Real == 0) return SingularAtStep(m, 1);
        first->Real = 1 / first->Real;
        if (RefactorDirectReal(m, false) != 0) return m.Error;
    }
    m.Reordered = 1;
    m.Factored = 1;
    m.CompiledCurrent = 0;
    return 0;
}

template <class T> int spFactor(SparseState<T>& g, MatrixFrame<T>* frame) {
    MatrixFrame<T>& m = *frame;
    if (m.NeedsOrdering) return spOrderAndFactor<T>(frame, nullptr, 1, 0.0, 0.0);
    return RefactorInOrder(g, m, false);
}

// Running each column's forward step while the next columns factor lets the two
// dependency chains overlap, and reads each finished column while it is still in
// cache.
template <class T>
int spFactorForwardComplex(SparseState<T>& g, MatrixFrame<T>* frame, const typename T::Real* re,
                           const typename T::Real* im) {
    MatrixFrame<T>& m = *frame;
    if (m.NeedsOrdering || !m.Complex) {
        const int result = spFactor(g, frame);
        if (result == 0) {
            LoadComplexIntermediate(m, re, im);
            for (std::int32_t i = 1; i <= m.Size; ++i) ForwardStepComplex(m, i);
        }
        return result;
    }
    LoadComplexIntermediate(m, re, im);
    return RefactorInOrder(g, m, true);
}

template <class T>
int spFactorForwardReal(SparseState<T>& g, MatrixFrame<T>* frame, const typename T::Real* rhs, bool& forwardDone) {
    MatrixFrame<T>& m = *frame;
    forwardDone = false;
    if (m.NeedsOrdering || m.Complex) return spFactor(g, frame);
    if ((g.compileMatrix1 != 0 || g.compileMatrix2 != 0) && !CompiledFor(g, m)) MatrixCompilerPrepare(g, m);
    if (!ForwardFitsFactor(g, m)) return RefactorInOrder(g, m, false);
    LoadRealIntermediate(m, rhs);
    forwardDone = true;
    return RefactorInOrder(g, m, true);
}

#define TARVEX_SPARSE_FACTOR(T)                                                                              \
    template int spOrderAndFactor(MatrixFrame<T>*, typename T::Real*, std::int32_t, typename T::Real,         \
                                  typename T::Real);                                                         \
    template int OrderAndFactor(MatrixFrame<T>*, typename T::Real*, std::int32_t, typename T::Real,           \
                                typename T::Real, OrderingForm);                                             \
    template int OrderByLists(MatrixFrame<T>&, const typename T::Real*, std::int32_t, std::int32_t);          \
    template void EliminateReal(MatrixFrame<T>&, MatrixElement<T>*);                                         \
    template void EliminateComplex(MatrixFrame<T>&, MatrixElement<T>*);                                      \
    template int SingularAtStep(MatrixFrame<T>&, std::int32_t);                                              \
    template int RefactorDirectReal(MatrixFrame<T>&, bool);                                                  \
    template int spFactorForwardReal(SparseState<T>&, MatrixFrame<T>*, const typename T::Real*, bool&);       \
    template int RefactorDirectComplex(MatrixFrame<T>&, bool);                                               \
    template int spFactor(SparseState<T>&, MatrixFrame<T>*);                                                 \
    template int spFactorAsOrdered(MatrixFrame<T>*, typename T::Real, typename T::Real);                     \
    template int spFactorForwardComplex(SparseState<T>&, MatrixFrame<T>*, const typename T::Real*,             \
                                        const typename T::Real*);
TARVEX_SPARSE_FACTOR(solver_traits::Binary64T)
TARVEX_SPARSE_FACTOR(solver_traits::Binary80T)

} // namespace tarvex
