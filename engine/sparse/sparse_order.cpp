// Markowitz ordering: the row and column counts of the active submatrix (each one
// less than the element count), their products per diagonal position, the pivot
// searches (singletons, quick and careful diagonal, whole matrix), the exchange that
// brings a pivot to the diagonal, and the count updates after each elimination.
// MarkowitzProd has sentinel slots at step - 1 and Size + 1 so the downward scans
// need no bound checks; slot Size + 1 stands for the step itself.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"

#include <utility>

namespace tarvex {

namespace {

template <class T> bool PassesThresholds(const MatrixFrame<T>& frame, const MatrixElement<T>* e, std::int32_t step) {
    typename T::Real m = Magnitude(frame, e);
    return m > frame.AbsThreshold && m > frame.RelThreshold * LargestInColumnExcluding(frame, e, step);
}

template <class T> MatrixElement<T>* SearchForSingleton(MatrixFrame<T>& frame, std::int32_t step) {
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    prod[size + 1] = prod[step];
    prod[step - 1] = 0;
    std::int32_t tries = frame.Singletons--;
    std::int32_t j = size + 2;
    while (tries-- > 0) {
        --j;
        while (prod[j] != 0) --j;
        if (j < step) break;
        std::int32_t i = j > size ? step : j;
        if (MatrixElement<T>* d = frame.Diag[i]) {
            if (PassesThresholds(frame, d, step)) return d;
            continue;
        }
        if (frame.MarkowitzCol[i] == 0) {
            MatrixElement<T>* e = FirstInColFrom(frame, i, step);
            if (!e) break;
            if (PassesThresholds(frame, e, step)) return e;
            if (frame.MarkowitzRow[i] == 0) {
                e = FirstInRowFrom(frame, i, step);
                if (!e) break;
                if (PassesThresholds(frame, e, step)) return e;
            }
            continue;
        }
        MatrixElement<T>* e = FirstInRowFrom(frame, i, step);
        if (!e) break;
        if (PassesThresholds(frame, e, step)) return e;
    }
    ++frame.Singletons;
    return nullptr;
}

template <class T> MatrixElement<T>* QuickSearchDiagonal(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    prod[size + 1] = prod[step];
    prod[step - 1] = -1;
    std::int32_t minimum = kLargestProduct;
    MatrixElement<T>* chosen = nullptr;
    std::int32_t j = size + 2;
    for (;;) {
        --j;
        while (prod[j] >= minimum) --j;
        if (j < step) break;
        std::int32_t i = j > size ? step : j;
        MatrixElement<T>* d = frame.Diag[i];
        if (!d) continue;
        Real m = Magnitude(frame, d);
        if (m <= frame.AbsThreshold) continue;
        minimum = prod[j];
        chosen = d;
        if (minimum != 1) continue;
        // A product of 1 with a symmetric pair of neighbours that the diagonal
        // dominates cannot be bettered: take it at once.
        MatrixElement<T>* otherInRow = d->NextInRow;
        MatrixElement<T>* otherInCol = d->NextInCol;
        if (!otherInRow && !otherInCol) {
            for (otherInRow = FirstInRowFrom(frame, i, step); otherInRow && otherInRow->Col == i;)
                otherInRow = otherInRow->NextInRow;
            for (otherInCol = FirstInColFrom(frame, i, step); otherInCol && otherInCol->Row == i;)
                otherInCol = otherInCol->NextInCol;
        }
        if (otherInRow && otherInCol && otherInRow->Col == otherInCol->Row) {
            Real a = Magnitude(frame, otherInRow), b = Magnitude(frame, otherInCol);
            if (m >= (a > b ? a : b)) return d;
        }
    }
    if (chosen && Magnitude(frame, chosen) > frame.RelThreshold * LargestInColumnExcluding(frame, chosen, step))
        return chosen;
    return nullptr;
}

template <class T> MatrixElement<T>* SearchDiagonal(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    prod[size + 1] = prod[step];
    std::int32_t minimum = kLargestProduct;
    MatrixElement<T>* chosen = nullptr;
    std::int64_t ties = 0;
    Real acceptedRatio = 0;
    for (std::int32_t j = size + 1; j > step; --j) {
        if (prod[j] > minimum) continue;
        std::int32_t i = j > size ? step : j;
        MatrixElement<T>* d = frame.Diag[i];
        if (!d) continue;
        Real m = Magnitude(frame, d);
        if (m <= frame.AbsThreshold) continue;
        Real largest = LargestInColumnExcluding(frame, d, step);
        if (m <= frame.RelThreshold * largest) continue;
        Real ratio = largest / m;
        if (prod[j] < minimum) {
            chosen = d;
            minimum = prod[j];
            acceptedRatio = ratio;
            ties = 0;
            continue;
        }
        ++ties;
        if (ratio < acceptedRatio) {
            chosen = d;
            acceptedRatio = ratio;
        }
        if (ties >= std::int64_t(minimum) * 5) break;
    }
    return chosen;
}

template <class T> MatrixElement<T>* SearchEntireMatrix(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t minimum = kLargestProduct;
    MatrixElement<T>* chosen = nullptr;
    MatrixElement<T>* largestElement = nullptr;
    Real largestMagnitude = 0;
    Real acceptedRatio = 0;
    std::int64_t ties = 0;
    for (std::int32_t col = step; col <= frame.Size; ++col) {
        MatrixElement<T>* first = FirstInColFrom(frame, col, step);
        Real largest = 0;
        for (MatrixElement<T>* e = first; e; e = e->NextInCol) {
            Real m = Magnitude(frame, e);
            if (m > largest) largest = m;
        }
        if (largest == 0) continue;
        for (MatrixElement<T>* e = first; e; e = e->NextInCol) {
            Real m = Magnitude(frame, e);
            if (m > largestMagnitude) {
                largestElement = e;
                largestMagnitude = m;
            }
            std::int32_t product = MarkowitzProduct(frame.MarkowitzRow[e->Row], frame.MarkowitzCol[col]);
            if (product > minimum || m <= frame.RelThreshold * largest || m <= frame.AbsThreshold) continue;
            Real ratio = largest / m;
            if (product < minimum) {
                chosen = e;
                minimum = product;
                acceptedRatio = ratio;
                ties = 0;
                continue;
            }
            ++ties;
            if (ratio < acceptedRatio) {
                chosen = e;
                acceptedRatio = ratio;
            }
            if (ties >= std::int64_t(minimum) * 5) return chosen;
        }
    }
    if (chosen) return chosen;
    if (largestMagnitude == 0) {
        frame.Error = 8;
        return nullptr;
    }
    frame.Error = 0;
    return largestElement;
}

// Moves the element of `col` at row `from` (or none) and the one at row `to` (or
// none) so that they trade rows, keeping the column sorted; from < to.
template <class T>
void TradeRowsInColumn(MatrixFrame<T>& frame, std::int32_t col, MatrixElement<T>* atFrom, std::int32_t from,
                       MatrixElement<T>* atTo, std::int32_t to) {
    MatrixElement<T>** linkFrom = ColumnStartLink(frame, col, from);
    while (*linkFrom && (*linkFrom)->Row < from) linkFrom = &(*linkFrom)->NextInCol;
    if (atFrom && atTo) {
        MatrixElement<T>** linkTo = &atFrom->NextInCol;
        while (*linkTo != atTo) linkTo = &(*linkTo)->NextInCol;
        if (atFrom->NextInCol == atTo) {
            *linkFrom = atTo;
            atFrom->NextInCol = atTo->NextInCol;
            atTo->NextInCol = atFrom;
        } else {
            *linkFrom = atTo;
            *linkTo = atFrom;
            std::swap(atFrom->NextInCol, atTo->NextInCol);
        }
        atFrom->Row = to;
        atTo->Row = from;
    } else if (atFrom) {
        *linkFrom = atFrom->NextInCol;
        MatrixElement<T>** link = linkFrom;
        while (*link && (*link)->Row < to) link = &(*link)->NextInCol;
        atFrom->NextInCol = *link;
        *link = atFrom;
        atFrom->Row = to;
    } else {
        // *linkFrom is the first element below `from`; atTo lies at or after it.
        MatrixElement<T>** linkTo = linkFrom;
        while (*linkTo != atTo) linkTo = &(*linkTo)->NextInCol;
        if (linkTo != linkFrom) {
            *linkTo = atTo->NextInCol;
            atTo->NextInCol = *linkFrom;
            *linkFrom = atTo;
        }
        atTo->Row = from;
    }
}

// The same for the row lists: two elements of `row` trade columns from < to.
template <class T>
void TradeColsInRow(MatrixFrame<T>& frame, std::int32_t row, MatrixElement<T>* atFrom, std::int32_t from,
                    MatrixElement<T>* atTo, std::int32_t to) {
    MatrixElement<T>** linkFrom = RowStartLink(frame, row, from);
    while (*linkFrom && (*linkFrom)->Col < from) linkFrom = &(*linkFrom)->NextInRow;
    if (atFrom && atTo) {
        MatrixElement<T>** linkTo = &atFrom->NextInRow;
        while (*linkTo != atTo) linkTo = &(*linkTo)->NextInRow;
        if (atFrom->NextInRow == atTo) {
            *linkFrom = atTo;
            atFrom->NextInRow = atTo->NextInRow;
            atTo->NextInRow = atFrom;
        } else {
            *linkFrom = atTo;
            *linkTo = atFrom;
            std::swap(atFrom->NextInRow, atTo->NextInRow);
        }
        atFrom->Col = to;
        atTo->Col = from;
    } else if (atFrom) {
        *linkFrom = atFrom->NextInRow;
        MatrixElement<T>** link = linkFrom;
        while (*link && (*link)->Col < to) link = &(*link)->NextInRow;
        atFrom->NextInRow = *link;
        *link = atFrom;
        atFrom->Col = to;
    } else {
        MatrixElement<T>** linkTo = linkFrom;
        while (*linkTo != atTo) linkTo = &(*linkTo)->NextInRow;
        if (linkTo != linkFrom) {
            *linkTo = atTo->NextInRow;
            atTo->NextInRow = *linkFrom;
            *linkFrom = atTo;
        }
        atTo->Col = from;
    }
}

// Exchanges two entries of a head array together with their active-part links; a
// link that was the head slot itself follows its list to the other slot.
template <class T>
void SwapListsAndLinks(std::vector<MatrixElement<T>*>& heads, std::vector<MatrixElement<T>**>& links, std::int32_t a,
                       std::int32_t b, bool active) {
    std::swap(heads[a], heads[b]);
    if (!active) return;
    bool aAtHead = links[a] == &heads[a];
    bool bAtHead = links[b] == &heads[b];
    std::swap(links[a], links[b]);
    if (bAtHead) links[a] = &heads[a];
    if (aAtHead) links[b] = &heads[b];
}

// Counts a product's move between zero and non-zero in Singletons.
template <class T> void AdjustSingletons(MatrixFrame<T>& frame, std::int32_t oldProduct, std::int32_t newProduct) {
    if ((oldProduct == 0) == (newProduct == 0)) return;
    if (oldProduct == 0)
        --frame.Singletons;
    else
        ++frame.Singletons;
}

} // namespace

template <class T>
typename T::Real LargestInColumnExcluding(const MatrixFrame<T>& frame, const MatrixElement<T>* element,
                                          std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t row = element ? element->Row : 0;
    std::int32_t col = element ? element->Col : 0;
    const MatrixElement<T>* e = FirstInColFrom(frame, col, step);
    if (!e) return 0;
    Real largest = e->Row != row ? Magnitude(frame, e) : Real(0);
    for (e = e->NextInCol; e; e = e->NextInCol) {
        if (e->Row == row) continue;
        Real m = Magnitude(frame, e);
        if (m > largest) largest = m;
    }
    return largest;
}

template <class T> void CreateInternalVectors(MatrixFrame<T>& frame) {
    std::size_t slots = static_cast<std::size_t>(frame.Size) + 1;
    frame.MarkowitzRow.assign(slots, 0);
    frame.MarkowitzCol.assign(slots, 0);
    frame.MarkowitzProd.assign(slots + 2, 0);
    frame.Intermediate.Reset(slots);
    frame.ComplexIntermediate.assign(slots, {});
    frame.ScatterPointers.assign(slots, nullptr);
    frame.InternalVectorsAllocated = 1;
    frame.CompiledCurrent = 0; // the solve sequences addressed the old work vector
}

template <class T> void CountMarkowitz(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step) {
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t count = -1;
        for (MatrixElement<T>* e = FirstInRowFrom(frame, i, step); e; e = e->NextInRow) ++count;
        if (rhs && rhs[frame.IntToExtRowMap[i]] != 0) ++count;
        frame.MarkowitzRow[i] = count;
    }
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t count = -1;
        for (MatrixElement<T>* e = FirstInColFrom(frame, i, step); e; e = e->NextInCol) ++count;
        frame.MarkowitzCol[i] = count;
    }
}

template <class T> void MarkowitzProducts(MatrixFrame<T>& frame, std::int32_t step) {
    frame.Singletons = 0;
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t p = MarkowitzProduct(frame.MarkowitzRow[i], frame.MarkowitzCol[i]);
        frame.MarkowitzProd[i] = p;
        if (p == 0) ++frame.Singletons;
    }
}

template <class T>
MatrixElement<T>* SearchForPivot(MatrixFrame<T>& frame, std::int32_t step, std::int32_t diagPivoting) {
    if (frame.Singletons) {
        if (MatrixElement<T>* p = SearchForSingleton(frame, step)) return p;
    }
    if (diagPivoting) {
        if (MatrixElement<T>* p = QuickSearchDiagonal(frame, step)) return p;
        if (MatrixElement<T>* p = SearchDiagonal(frame, step)) return p;
    }
    return SearchEntireMatrix(frame, step);
}

template <class T> MatrixElement<T>* FindDiagonal(MatrixFrame<T>& frame, std::int32_t i) {
    MatrixElement<T>* e = FirstInColFrom(frame, i, i);
    return e && e->Row == i ? e : nullptr;
}

template <class T> void BeginActiveLinks(MatrixFrame<T>& frame, std::int32_t step) {
    std::size_t slots = static_cast<std::size_t>(frame.Size) + 1;
    frame.ActiveColLink.assign(slots, nullptr);
    frame.ActiveRowLink.assign(slots, nullptr);
    for (std::int32_t i = 1; i <= frame.Size; ++i) {
        MatrixElement<T>** link = &frame.FirstInCol[i];
        while (*link && (*link)->Row < step) link = &(*link)->NextInCol;
        frame.ActiveColLink[i] = link;
        link = &frame.FirstInRow[i];
        while (*link && (*link)->Col < step) link = &(*link)->NextInRow;
        frame.ActiveRowLink[i] = link;
    }
    frame.ActiveStep = step;
}

template <class T> void AdvanceActiveLinks(MatrixFrame<T>& frame, std::int32_t step) {
    for (MatrixElement<T>* e = frame.FirstInRow[step]; e; e = e->NextInRow) frame.ActiveColLink[e->Col] = &e->NextInCol;
    for (MatrixElement<T>* e = frame.FirstInCol[step]; e; e = e->NextInCol) frame.ActiveRowLink[e->Row] = &e->NextInRow;
    frame.ActiveStep = step + 1;
}

template <class T> void EndActiveLinks(MatrixFrame<T>& frame) { frame.ActiveStep = 0; }

template <class T> void ExchangeRows(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b) {
    if (a == b) return;
    if (a > b) std::swap(a, b);
    MatrixElement<T>* ra = frame.FirstInRow[a];
    MatrixElement<T>* rb = frame.FirstInRow[b];
    while (ra || rb) {
        std::int32_t col = !rb || (ra && ra->Col < rb->Col) ? ra->Col : rb->Col;
        MatrixElement<T>* ea = ra && ra->Col == col ? ra : nullptr;
        MatrixElement<T>* eb = rb && rb->Col == col ? rb : nullptr;
        if (ea) ra = ra->NextInRow;
        if (eb) rb = rb->NextInRow;
        TradeRowsInColumn(frame, col, ea, a, eb, b);
    }
    if (frame.InternalVectorsAllocated) std::swap(frame.MarkowitzRow[a], frame.MarkowitzRow[b]);
    SwapListsAndLinks<T>(frame.FirstInRow, frame.ActiveRowLink, a, b, frame.ActiveStep != 0);
    std::swap(frame.IntToExtRowMap[a], frame.IntToExtRowMap[b]);
    frame.ExtToIntRowMap[frame.IntToExtRowMap[a]] = a;
    frame.ExtToIntRowMap[frame.IntToExtRowMap[b]] = b;
}

template <class T> void ExchangeColumns(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b) {
    if (a == b) return;
    if (a > b) std::swap(a, b);
    MatrixElement<T>* ca = frame.FirstInCol[a];
    MatrixElement<T>* cb = frame.FirstInCol[b];
    while (ca || cb) {
        std::int32_t row = !cb || (ca && ca->Row < cb->Row) ? ca->Row : cb->Row;
        MatrixElement<T>* ea = ca && ca->Row == row ? ca : nullptr;
        MatrixElement<T>* eb = cb && cb->Row == row ? cb : nullptr;
        if (ea) ca = ca->NextInCol;
        if (eb) cb = cb->NextInCol;
        TradeColsInRow(frame, row, ea, a, eb, b);
    }
    if (frame.InternalVectorsAllocated) std::swap(frame.MarkowitzCol[a], frame.MarkowitzCol[b]);
    SwapListsAndLinks<T>(frame.FirstInCol, frame.ActiveColLink, a, b, frame.ActiveStep != 0);
    std::swap(frame.IntToExtColMap[a], frame.IntToExtColMap[b]);
    frame.ExtToIntColMap[frame.IntToExtColMap[a]] = a;
    frame.ExtToIntColMap[frame.IntToExtColMap[b]] = b;
}

template <class T> void ExchangeRowsAndCols(MatrixFrame<T>& frame, MatrixElement<T>* pivot, std::int32_t step) {
    std::int32_t r = pivot->Row, c = pivot->Col;
    frame.PivotsOriginalRow = r;
    frame.PivotsOriginalCol = c;
    if (r == step && c == step) return;
    std::int32_t* prod = frame.MarkowitzProd.data();
    if (r == c) {
        ExchangeRows(frame, step, r);
        ExchangeColumns(frame, step, r);
        std::swap(prod[step], prod[r]);
        std::swap(frame.Diag[r], frame.Diag[step]);
        return;
    }
    std::int32_t oldStep = prod[step], oldR = prod[r], oldC = prod[c];
    if (r != step) {
        ExchangeRows(frame, step, r);
        frame.NumberOfInterchangesIsOdd ^= 1;
        prod[r] = MarkowitzProduct(frame.MarkowitzRow[r], frame.MarkowitzCol[r]);
        AdjustSingletons(frame, oldR, prod[r]);
    }
    if (c != step) {
        ExchangeColumns(frame, step, c);
        frame.NumberOfInterchangesIsOdd ^= 1;
        prod[c] = MarkowitzProduct(frame.MarkowitzRow[c], frame.MarkowitzCol[c]);
        AdjustSingletons(frame, oldC, prod[c]);
        frame.Diag[c] = FindDiagonal(frame, c);
    }
    if (r != step) frame.Diag[r] = FindDiagonal(frame, r);
    frame.Diag[step] = FindDiagonal(frame, step);
    prod[step] = MarkowitzProduct(frame.MarkowitzRow[step], frame.MarkowitzCol[step]);
    AdjustSingletons(frame, oldStep, prod[step]);
}

template <class T> void UpdateMarkowitzNumbers(MatrixFrame<T>& frame, MatrixElement<T>* pivot) {
    for (MatrixElement<T>* e = pivot->NextInCol; e; e = e->NextInCol) {
        std::int32_t r = e->Row;
        --frame.MarkowitzRow[r];
        frame.MarkowitzProd[r] = MarkowitzProduct(frame.MarkowitzRow[r], frame.MarkowitzCol[r]);
        if (frame.MarkowitzRow[r] == 0) ++frame.Singletons;
    }
    for (MatrixElement<T>* e = pivot->NextInRow; e; e = e->NextInRow) {
        std::int32_t c = e->Col;
        --frame.MarkowitzCol[c];
        frame.MarkowitzProd[c] = MarkowitzProduct(frame.MarkowitzRow[c], frame.MarkowitzCol[c]);
        if (frame.MarkowitzCol[c] == 0 && frame.MarkowitzRow[c] != 0) ++frame.Singletons;
    }
}

template <class T>
MatrixElement<T>* InsertFillinAt(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col, MatrixElement<T>** link) {
    MatrixElement<T>* e = spcCreateElement(frame, row, col, link, true);
    ++frame.MarkowitzRow[row];
    frame.MarkowitzProd[row] = MarkowitzProduct(frame.MarkowitzRow[row], frame.MarkowitzCol[row]);
    if (frame.MarkowitzRow[row] == 1 && frame.MarkowitzCol[row] != 0) --frame.Singletons;
    ++frame.MarkowitzCol[col];
    frame.MarkowitzProd[col] = MarkowitzProduct(frame.MarkowitzRow[col], frame.MarkowitzCol[col]);
    if (frame.MarkowitzRow[col] != 0 && frame.MarkowitzCol[col] == 1) --frame.Singletons;
    return e;
}

template <class T> MatrixElement<T>* InsertMatrixElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    MatrixElement<T>** link = ColumnStartLink(frame, col, row);
    while (*link && (*link)->Row < row) link = &(*link)->NextInCol;
    return InsertFillinAt(frame, row, col, link);
}

#define TARVEX_SPARSE_ORDER(T)                                                                               \
    template typename T::Real LargestInColumnExcluding(const MatrixFrame<T>&, const MatrixElement<T>*,        \
                                                       std::int32_t);                                        \
    template void CreateInternalVectors(MatrixFrame<T>&);                                                    \
    template void CountMarkowitz(MatrixFrame<T>&, const typename T::Real*, std::int32_t);                    \
    template void MarkowitzProducts(MatrixFrame<T>&, std::int32_t);                                          \
    template MatrixElement<T>* SearchForPivot(MatrixFrame<T>&, std::int32_t, std::int32_t);                  \
    template MatrixElement<T>* FindDiagonal(MatrixFrame<T>&, std::int32_t);                                  \
    template void BeginActiveLinks(MatrixFrame<T>&, std::int32_t);                                          \
    template void AdvanceActiveLinks(MatrixFrame<T>&, std::int32_t);                                        \
    template void EndActiveLinks(MatrixFrame<T>&);                                                          \
    template void ExchangeRows(MatrixFrame<T>&, std::int32_t, std::int32_t);                                 \
    template void ExchangeColumns(MatrixFrame<T>&, std::int32_t, std::int32_t);                              \
    template void ExchangeRowsAndCols(MatrixFrame<T>&, MatrixElement<T>*, std::int32_t);                     \
    template void UpdateMarkowitzNumbers(MatrixFrame<T>&, MatrixElement<T>*);                                \
    template MatrixElement<T>* InsertFillinAt(MatrixFrame<T>&, std::int32_t, std::int32_t, MatrixElement<T>**); \
    template MatrixElement<T>* InsertMatrixElement(MatrixFrame<T>&, std::int32_t, std::int32_t);
TARVEX_SPARSE_ORDER(solver_traits::Binary64T)
TARVEX_SPARSE_ORDER(solver_traits::Binary80T)

} // namespace tarvex
