// Building the matrix structure: translation of external to internal numbers (a new
// external number takes the next internal one in both maps), element lookup and
// creation in the sorted column (and, once linked, row) lists, growth of the arrays,
// the diagonal shift of the Newton iteration and the removal of fill-ins.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"

#include <algorithm>

namespace tarvex {

namespace {

// Grows the external maps to hold `number`: to the larger of it and twice the old capacity.
template <class T> void GrowExternalMaps(MatrixFrame<T>& frame, std::int32_t number) {
    std::int64_t capacity = std::max<std::int64_t>(number, std::int64_t(2) * frame.AllocatedExtSize);
    frame.AllocatedExtSize = static_cast<std::int32_t>(capacity);
    frame.ExtToIntRowMap.resize(static_cast<std::size_t>(capacity) + 1, -1);
    frame.ExtToIntColMap.resize(static_cast<std::size_t>(capacity) + 1, -1);
}

// Internal number of an external one; a number seen for the first time takes the
// next internal number in both directions of both maps.
template <class T> std::int32_t Translate(MatrixFrame<T>& frame, std::int32_t external, bool isRow) {
    std::int32_t internal = isRow ? frame.ExtToIntRowMap[external] : frame.ExtToIntColMap[external];
    if (internal != -1) return internal;
    internal = ++frame.CurrentSize;
    frame.ExtToIntRowMap[external] = frame.ExtToIntColMap[external] = internal;
    if (internal > frame.Size) EnlargeMatrix(frame, internal);
    frame.IntToExtRowMap[internal] = frame.IntToExtColMap[internal] = external;
    return internal;
}

} // namespace

template <class T> typename T::Real* spGetElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    if (row == 0 || col == 0) return &frame.TrashCan.Real;
    std::int32_t larger = std::max(row, col);
    if (larger > frame.AllocatedExtSize) {
        frame.ExtSize = std::max(frame.ExtSize, larger);
        GrowExternalMaps(frame, larger);
    }
    if (larger > frame.ExtSize) frame.ExtSize = larger;
    std::int32_t r = Translate(frame, row, true);
    std::int32_t c = Translate(frame, col, false);
    if (r == c && frame.Diag[r]) return &frame.Diag[r]->Real;
    // Devices ask for their elements node by node, so that a long column (a supply's)
    // is mostly searched just past the element asked for last.
    MatrixElement<T>* finger = frame.ColFinger[c];
    if (finger && finger->Row == r) return &finger->Real;
    MatrixElement<T>* e = spcFindElementInCol(frame, ColumnWalkLink(frame, c, r), r, c, true);
    frame.ColFinger[c] = e;
    return &e->Real;
}

template <class T>
MatrixElement<T>* spcFindElementInCol(MatrixFrame<T>& frame, MatrixElement<T>** link, std::int32_t row,
                                      std::int32_t col, bool create) {
    MatrixElement<T>* e = *link;
    while (e && e->Row < row) {
        link = &e->NextInCol;
        e = *link;
    }
    if (e && e->Row == row) return e;
    return create ? spcCreateElement(frame, row, col, link, false) : nullptr;
}

template <class T>
MatrixElement<T>* spcCreateElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col,
                                   MatrixElement<T>** link, bool fillin) {
    MatrixElement<T>* e;
    if (frame.RowsLinked && fillin) {
        e = GetFillinRecord(frame);
        ++frame.Fillins;
    } else {
        e = GetElementRecord(frame);
        if (frame.RowsLinked) frame.NeedsOrdering = 1;
    }
    ++frame.RowListChanges;
    if (row == col) frame.Diag[row] = e;
    e->Row = row;
    e->Real = 0;
    e->Imag = 0;
    e->NextInCol = *link;
    *link = e;
    if (frame.RowsLinked) {
        e->Col = col;
        MatrixElement<T>** rowLink = RowWalkLink(frame, row, col);
        while (*rowLink && (*rowLink)->Col < col) rowLink = &(*rowLink)->NextInRow;
        e->NextInRow = *rowLink;
        *rowLink = e;
        frame.RowFinger[row] = e;
    } else {
        e->NextInRow = nullptr;
    }
    ++frame.Elements;
    return e;
}

template <class T> void spcLinkRows(MatrixFrame<T>& frame) {
    ++frame.RowListChanges;
    for (std::int32_t col = frame.Size; col >= 1; --col) {
        for (MatrixElement<T>* e = frame.FirstInCol[col]; e; e = e->NextInCol) {
            e->Col = col;
            e->NextInRow = frame.FirstInRow[e->Row];
            frame.FirstInRow[e->Row] = e;
        }
    }
    frame.RowsLinked = 1;
}

template <class T> void EnlargeMatrix(MatrixFrame<T>& frame, std::int32_t newSize) {
    ++frame.RowListChanges;
    frame.Size = newSize;
    // The Markowitz and work arrays hold Size + 1 slots: a size that grows after they
    // were made (a new equation after an ordering) needs them made again, also when
    // the frame's own arrays have room.
    frame.InternalVectorsAllocated = 0;
    if (newSize <= frame.AllocatedSize) return;
    std::int64_t twice = std::int64_t(2) * frame.AllocatedSize;
    std::int64_t capacity = twice < newSize ? newSize : twice;
    std::int32_t old = frame.AllocatedSize;
    frame.AllocatedSize = static_cast<std::int32_t>(capacity);
    std::size_t slots = static_cast<std::size_t>(capacity) + 1;
    frame.IntToExtColMap.resize(slots);
    frame.IntToExtRowMap.resize(slots);
    for (std::size_t i = static_cast<std::size_t>(old) + 1; i < slots; ++i)
        frame.IntToExtColMap[i] = frame.IntToExtRowMap[i] = static_cast<std::int32_t>(i);
    frame.Diag.resize(slots, nullptr);
    frame.FirstInCol.resize(slots, nullptr);
    frame.FirstInRow.resize(slots, nullptr);
    frame.ColFinger.resize(slots, nullptr);
    frame.RowFinger.resize(slots, nullptr);
}

// Numbers without a row or column (never seen, deleted, beyond the maps) find nothing.
template <class T>
MatrixElement<T>* spFindElement(const MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    if (row <= 0 || col <= 0 || row > frame.AllocatedExtSize || col > frame.AllocatedExtSize) return nullptr;
    std::int32_t r = frame.ExtToIntRowMap[row];
    std::int32_t c = frame.ExtToIntColMap[col];
    if (r <= 0 || c <= 0 || r > frame.Size || c > frame.Size) return nullptr;
    MatrixElement<T>* e = frame.FirstInCol[c];
    while (e && e->Row < r) e = e->NextInCol;
    return e && e->Row == r ? e : nullptr;
}

template <class T> void spAddToDiagonal(MatrixFrame<T>& frame, typename T::Real g) {
    if (g == 0) return;
    for (std::int32_t i = frame.Size; i >= 1; --i)
        if (MatrixElement<T>* d = frame.Diag[i]) d->Real += g;
}

template <class T> void spStripFills(MatrixFrame<T>& frame) {
    if (frame.Fillins == 0) return;
    ++frame.RowListChanges;
    frame.NeedsOrdering = 1;
    frame.CompiledCurrent = 0;
    frame.Elements -= frame.Fillins;
    frame.Fillins = 0;
    std::fill(frame.ColFinger.begin(), frame.ColFinger.end(), nullptr);
    std::fill(frame.RowFinger.begin(), frame.RowFinger.end(), nullptr);

    FillinListNode<T>* first = frame.FirstFillinListNode;
    frame.LastFillinListNode = first;
    frame.FillinsRemaining = first->NumberOfFillinsInList;
    frame.NextAvailFillin = first->FillinList;
    for (FillinListNode<T>* node = first; node; node = node->Next)
        for (std::int32_t i = 0; i < node->NumberOfFillinsInList; ++i) node->FillinList[i].Row = 0;

    for (std::int32_t col = 1; col <= frame.Size; ++col) {
        MatrixElement<T>** link = &frame.FirstInCol[col];
        while (MatrixElement<T>* e = *link) {
            if (e->Row != 0) {
                link = &e->NextInCol;
                continue;
            }
            *link = e->NextInCol;
            if (frame.Diag[col] == e) frame.Diag[col] = nullptr;
        }
    }
    for (std::int32_t row = 1; row <= frame.Size; ++row) {
        MatrixElement<T>** link = &frame.FirstInRow[row];
        while (MatrixElement<T>* e = *link) {
            if (e->Row == 0)
                *link = e->NextInRow;
            else
                link = &e->NextInRow;
        }
    }
}

#define TARVEX_SPARSE_BUILD(T)                                                                               \
    template typename T::Real* spGetElement(MatrixFrame<T>&, std::int32_t, std::int32_t);                    \
    template MatrixElement<T>* spcFindElementInCol(MatrixFrame<T>&, MatrixElement<T>**, std::int32_t,         \
                                                   std::int32_t, bool);                                      \
    template MatrixElement<T>* spcCreateElement(MatrixFrame<T>&, std::int32_t, std::int32_t,                 \
                                                MatrixElement<T>**, bool);                                   \
    template void spcLinkRows(MatrixFrame<T>&);                                                              \
    template void EnlargeMatrix(MatrixFrame<T>&, std::int32_t);                                              \
    template MatrixElement<T>* spFindElement(const MatrixFrame<T>&, std::int32_t, std::int32_t);             \
    template void spAddToDiagonal(MatrixFrame<T>&, typename T::Real);                                        \
    template void spStripFills(MatrixFrame<T>&);
TARVEX_SPARSE_BUILD(solver_traits::Binary64T)
TARVEX_SPARSE_BUILD(solver_traits::Binary80T)

} // namespace tarvex
