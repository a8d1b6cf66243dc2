// Preordering for modified nodal analysis and removal of one row and column. A
// branch equation leaves a structural zero on the diagonal; when its column holds a
// +-1 whose mirror entry is +-1 too (a twin pair), swapping the two columns puts
// both on the diagonal. Columns with two or more pairs wait for a later pass that
// takes the first pair of the first such column.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

#include <cmath>
#include <utility>

namespace tarvex {

namespace {

// The comparison is exact and reads the real part only, so an entry of 0.9999999 does not count.
template <class T> bool IsUnitMagnitude(const MatrixElement<T>* e) {
    using std::fabs;
    return fabs(e->Real) == 1;
}

} // namespace

// Counts up to two pairs and leaves the first one in twin1 and twin2; with no pair they keep the
// caller's values. A unit element on the diagonal would match itself, so the column must have no
// diagonal element.
template <class T>
int CountSymmetricTwins(MatrixFrame<T>& frame, std::int32_t col, MatrixElement<T>** twin1, MatrixElement<T>** twin2) {
    int twins = 0;
    for (MatrixElement<T>* t1 = frame.FirstInCol[col]; t1; t1 = t1->NextInCol) {
        if (!IsUnitMagnitude(t1)) continue;
        std::int32_t row = t1->Row;
        // The mirror of (row, col) is sought in column `row`; the walk may stop at the first row
        // not below col because column lists ascend by row.
        MatrixElement<T>* t2 = frame.FirstInCol[row];
        while (t2 && t2->Row < col) t2 = t2->NextInCol;
        if (!t2 || t2->Row != col || !IsUnitMagnitude(t2)) continue;
        if (++twins == 2) return 2;
        // SwapTwinColumns takes its column numbers from these fields and does not renumber the
        // elements it moves, so both are set afresh here.
        t1->Col = col;
        t2->Col = row;
        *twin1 = t1;
        *twin2 = t2;
    }
    return twins;
}

// With twin1 at row 5, column 2 and twin2 at row 2, column 5, the swap brings twin2 to (2, 2) and
// twin1 to (5, 5). Only list heads, fingers and maps move.
template <class T> void SwapTwinColumns(MatrixFrame<T>& frame, MatrixElement<T>* twin1, MatrixElement<T>* twin2) {
    std::int32_t j = twin1->Col, r = twin2->Col;
    std::swap(frame.FirstInCol[j], frame.FirstInCol[r]);
    std::swap(frame.ColFinger[j], frame.ColFinger[r]);
    std::swap(frame.IntToExtColMap[j], frame.IntToExtColMap[r]);
    // The inverse maps are rebuilt from the entries just swapped, so this must follow the swap.
    frame.ExtToIntColMap[frame.IntToExtColMap[j]] = j;
    frame.ExtToIntColMap[frame.IntToExtColMap[r]] = r;
    frame.Diag[j] = twin2;
    frame.Diag[r] = twin1;
    // Each column exchange flips the sign of the determinant.
    frame.NumberOfInterchangesIsOdd ^= 1;
}

template <class T> void spMNA_Preorder(MatrixFrame<T>* frame) {
    // The unsigned cast makes a negative Error large, so only 0 to 6 pass.
    if (!frame || static_cast<std::uint32_t>(frame->Error) > 6 || frame->Factored) RaiseInternalError(kInvalidFrameError);
    MatrixFrame<T>& m = *frame;
    // The swap exchanges column lists alone and would leave linked rows out of step.
    if (m.RowsLinked) return;
    m.Reordered = 1;
    std::int32_t start = 1;
    bool anotherPass;
    do {
        anotherPass = false;
        bool swapped = false;
        for (std::int32_t j = start; j <= m.Size; ++j) {
            if (m.Diag[j]) continue;
            MatrixElement<T>* t1 = nullptr;
            MatrixElement<T>* t2 = nullptr;
            int twins = CountSymmetricTwins(m, j, &t1, &t2);
            if (twins == 1) {
                SwapTwinColumns(m, t1, t2);
                swapped = true;
            } else if (twins >= 2 && !anotherPass) {
                anotherPass = true;
                start = j;
            }
        }
        // A swap elsewhere can change a column's pair count, so a choice is forced only after a
        // pass without swaps. Every repeated round thus makes a swap, which fills an empty
        // diagonal and empties none, so the loop ends.
        if (anotherPass && !swapped) {
            for (std::int32_t j = start; j <= m.Size; ++j) {
                if (m.Diag[j]) continue;
                MatrixElement<T>* t1 = nullptr;
                MatrixElement<T>* t2 = nullptr;
                CountSymmetricTwins(m, j, &t1, &t2);
                if (t1) SwapTwinColumns(m, t1, t2);
                break;
            }
        }
    } while (anotherPass);
}

// Takes external numbers, moves the row and column to the last internal position and cuts them off
// there. Numbers out of range or already deleted change no entries, though the rows are linked by
// then.
template <class T> void spDeleteRowAndCol(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    if (!frame.RowsLinked) spcLinkRows(frame);
    if (row <= 0 || col <= 0 || row > frame.AllocatedExtSize || col > frame.AllocatedExtSize) return;
    std::int32_t r = frame.ExtToIntRowMap[row];
    std::int32_t c = frame.ExtToIntColMap[col];
    std::int32_t n = frame.Size;
    if (r <= 0 || c <= 0 || r > n || c > n) return;

    if (r != n) ExchangeRows(frame, r, n);
    if (c != n) ExchangeColumns(frame, c, n);
    if (r == c) {
        std::swap(frame.Diag[r], frame.Diag[n]);
    } else {
        // With r = 2, c = 4 and n = 6, old row 6 now lies in row 2 and old column 6 in column 4,
        // so both diagonals must be looked up again.
        frame.Diag[r] = FindDiagonal(frame, r);
        frame.Diag[c] = FindDiagonal(frame, c);
    }
    // Row n is the last in any column, so ending the list before its element is enough. This also
    // takes the corner element out of column n, and the next loop does not meet it.
    for (MatrixElement<T>* e = frame.FirstInRow[n]; e; e = e->NextInRow) {
        MatrixElement<T>** link = &frame.FirstInCol[e->Col];
        while (*link != e) link = &(*link)->NextInCol;
        *link = nullptr;
        // A finger left on the cut element would point outside the list.
        if (frame.ColFinger[e->Col] == e) frame.ColFinger[e->Col] = nullptr;
    }
    for (MatrixElement<T>* e = frame.FirstInCol[n]; e; e = e->NextInCol) {
        MatrixElement<T>** link = &frame.FirstInRow[e->Row];
        while (*link != e) link = &(*link)->NextInRow;
        *link = nullptr;
        if (frame.RowFinger[e->Row] == e) frame.RowFinger[e->Row] = nullptr;
    }
    frame.ColFinger[n] = frame.RowFinger[n] = nullptr;
    frame.Size = n - 1;
    frame.Diag[n] = nullptr;
    frame.FirstInRow[n] = nullptr;
    frame.FirstInCol[n] = nullptr;
    --frame.CurrentSize;
    // The -1 makes a second deletion of the same number return early.
    frame.ExtToIntRowMap[row] = -1;
    frame.ExtToIntColMap[col] = -1;
    frame.NeedsOrdering = 1;
    frame.CompiledCurrent = 0;
    ++frame.RowListChanges;
}

#define TARVEX_SPARSE_PREORDER(T)                                                                            \
    template int CountSymmetricTwins(MatrixFrame<T>&, std::int32_t, MatrixElement<T>**, MatrixElement<T>**);  \
    template void SwapTwinColumns(MatrixFrame<T>&, MatrixElement<T>*, MatrixElement<T>*);                    \
    template void spMNA_Preorder(MatrixFrame<T>*);                                                           \
    template void spDeleteRowAndCol(MatrixFrame<T>&, std::int32_t, std::int32_t);
TARVEX_SPARSE_PREORDER(solver_traits::Binary64T)
TARVEX_SPARSE_PREORDER(solver_traits::Binary80T)

} // namespace tarvex
