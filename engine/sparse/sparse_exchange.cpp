// Row and column exchanges of the ordering. An exchange walks the two rows (or
// columns) together and relinks the elements concerned in each column (or row) so
// that every list stays sorted; elements keep their records, only Row or Col and
// the links change. While an ordering runs, the walks start past the factored part
// through the active-part links, which follow their lists when heads are swapped.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"

#include <utility>

namespace tarvex {

namespace {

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

#define TARVEX_SPARSE_EXCHANGE(T)                                                                            \
    template MatrixElement<T>* FindDiagonal(MatrixFrame<T>&, std::int32_t);                                  \
    template void BeginActiveLinks(MatrixFrame<T>&, std::int32_t);                                          \
    template void AdvanceActiveLinks(MatrixFrame<T>&, std::int32_t);                                        \
    template void EndActiveLinks(MatrixFrame<T>&);                                                          \
    template void ExchangeRows(MatrixFrame<T>&, std::int32_t, std::int32_t);                                 \
    template void ExchangeColumns(MatrixFrame<T>&, std::int32_t, std::int32_t);                              \
    template void ExchangeRowsAndCols(MatrixFrame<T>&, MatrixElement<T>*, std::int32_t);
TARVEX_SPARSE_EXCHANGE(solver_traits::Binary64T)
TARVEX_SPARSE_EXCHANGE(solver_traits::Binary80T)

} // namespace tarvex
