// The pivot search of the active submatrix (singletons, the diagonal, the whole
// matrix, with the list form's thresholds and, where its choice depends on the
// order of a list, that order rebuilt from the positions) and the exchange that
// moves the pivot to the step's place by swapping entries of the permutations.
#pragma once

#include "engine/sparse/sparse_active.h"

namespace tarvex {
namespace {

// Of the entries offered with their positions, the one of smallest position past
// `after`, leaving out `skip`: the choice of a walk along a row or a column.
struct FirstPastPosition {
    std::int32_t skip;
    std::int32_t after;
    std::int32_t best = kNone;
    std::int32_t bestPos = 0;

    void Offer(std::int32_t entry, std::int32_t p) {
        if (entry == skip || p <= after) return;
        if (best == kNone || p < bestPos) {
            best = entry;
            bestPos = p;
        }
    }
};

// The first active element of the row (column) at position i in the list
// form's order, leaving out `skip`; with `after`, the first past position after.
template <class T>
inline std::int32_t ActiveSubmatrix<T>::FirstInRow(std::int32_t i, std::int32_t skip, std::int32_t after) {
    FirstPastPosition pick{skip, after};
    ForRow(m_rowAt[static_cast<std::size_t>(i)], [&](const Item& x, std::size_t) {
        pick.Offer(x.entry, m_posOfCol[static_cast<std::size_t>(x.other)]);
    });
    return pick.best;
}

template <class T>
inline std::int32_t ActiveSubmatrix<T>::FirstInCol(std::int32_t i, std::int32_t skip, std::int32_t after) {
    FirstPastPosition pick{skip, after};
    ForCol(m_colAt[static_cast<std::size_t>(i)],
           [&](const Item& x) { pick.Offer(x.entry, m_posOfRow[static_cast<std::size_t>(x.other)]); });
    return pick.best;
}

// Whether magnitude m of `pivot` is at most the relative threshold times the
// largest other magnitude of its active column, and that largest one. Without a
// NaN in the active part neither answer depends on the column's order.
template <class T>
inline bool ActiveSubmatrix<T>::RuledOutInColumn(std::int32_t pivot, Real m, Real& largest) {
    const Real rel = m_f->RelThreshold;
    const std::int32_t row = m_rowOf[static_cast<std::size_t>(pivot)];
    const std::int32_t col = m_colOf[static_cast<std::size_t>(pivot)];
    if (m_nan) return RuledOutInListOrder(row, col, m, largest);
    largest = 0;
    bool out = m <= rel * largest;
    ForCol(col, [&](const Item& x) {
        if (out || x.other == row) return;
        const Real v = Mag(x.entry);
        if (!(v > largest)) return;
        largest = v;
        out = m <= rel * largest;
    });
    return out;
}

// The list form's walk: the first element (by position) starts the largest,
// and a NaN there stays the largest; a later NaN is passed over.
template <class T>
inline bool ActiveSubmatrix<T>::RuledOutInListOrder(std::int32_t row, std::int32_t col, Real m,
                                                    Real& largest) {
    const Real rel = m_f->RelThreshold;
    const std::int32_t first = FirstInCol(m_posOfCol[static_cast<std::size_t>(col)]);
    largest = first != kNone && m_rowOf[static_cast<std::size_t>(first)] != row ? Mag(first) : Real(0);
    if (m <= rel * largest) return true;
    if (first == kNone || largest != largest) return false;
    bool out = false;
    ForCol(col, [&](const Item& x) {
        if (out || x.other == row || x.entry == first) return;
        const Real v = Mag(x.entry);
        if (!(v > largest)) return;
        largest = v;
        out = m <= rel * largest;
    });
    return out;
}

template <class T> inline bool ActiveSubmatrix<T>::ExceedsRelativeThreshold(std::int32_t pivot, Real m) {
    Real largest;
    return !RuledOutInColumn(pivot, m, largest) && m > m_f->RelThreshold * largest;
}

template <class T> inline bool ActiveSubmatrix<T>::PassesThresholds(std::int32_t e) {
    const Real m = Mag(e);
    return !BelowAbsThreshold(*m_f, m) && ExceedsRelativeThreshold(e, m);
}

template <class T>
inline std::int32_t ActiveSubmatrix<T>::SearchForPivot(std::int32_t step, std::int32_t diagPivoting) {
    if (m_f->Singletons) {
        const std::int32_t p = SearchForSingleton(step);
        if (p != kNone) return p;
    }
    if (diagPivoting) {
        std::int32_t p = QuickSearchDiagonal(step);
        if (p != kNone) return p;
        p = SearchDiagonal(step);
        if (p != kNone) return p;
    }
    return SearchEntireMatrix(step);
}

template <class T> inline std::int32_t ActiveSubmatrix<T>::SearchForSingleton(std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t size = f.Size;
    SetProduct(f, size + 1, f.MarkowitzProd[step]);
    SetProduct(f, step - 1, 0);
    std::int32_t tries = f.Singletons--;
    std::int32_t j = size + 2;
    while (tries-- > 0) {
        j = ScanProductBlocksDown<ProductTest::Zero>(f, j - 1, step - 2, 0); // stops at the sentinel
        if (j < step) break;
        const std::int32_t i = j > size ? step : j;
        if (const std::int32_t d = m_diag[static_cast<std::size_t>(i)]; d != kNone) {
            if (PassesThresholds(d)) return d;
            continue;
        }
        if (f.MarkowitzCol[i] == 0) {
            std::int32_t e = FirstInCol(i);
            if (e == kNone) break;
            if (PassesThresholds(e)) return e;
            if (f.MarkowitzRow[i] == 0) {
                e = FirstInRow(i);
                if (e == kNone) break;
                if (PassesThresholds(e)) return e;
            }
            continue;
        }
        const std::int32_t e = FirstInRow(i);
        if (e == kNone) break;
        if (PassesThresholds(e)) return e;
    }
    ++f.Singletons;
    return kNone;
}

template <class T> inline std::int32_t ActiveSubmatrix<T>::QuickSearchDiagonal(std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t size = f.Size;
    SetProduct(f, size + 1, f.MarkowitzProd[step]);
    SetProduct(f, step - 1, -1);
    std::int32_t minimum = kLargestProduct;
    std::int32_t chosen = kNone;
    std::int32_t j = size + 2;
    for (;;) {
        j = ScanProductBlocksDown<ProductTest::Below>(f, j - 1, step - 2, minimum);
        if (j < step) break;
        const std::int32_t i = j > size ? step : j;
        const std::int32_t d = m_diag[static_cast<std::size_t>(i)];
        if (d == kNone) continue;
        const Real m = Mag(d);
        if (BelowAbsThreshold(f, m)) continue;
        minimum = f.MarkowitzProd[j];
        chosen = d;
        if (minimum != 1) continue;
        // The list form's neighbours: the next elements after the diagonal in its
        // row and column, or when it ends both, the first others of each.
        std::int32_t otherInRow = FirstInRow(i, d, i);
        std::int32_t otherInCol = FirstInCol(i, d, i);
        if (otherInRow == kNone && otherInCol == kNone) {
            otherInRow = FirstInRow(i, d);
            otherInCol = FirstInCol(i, d);
        }
        if (otherInRow != kNone && otherInCol != kNone && ColPos(otherInRow) == RowPos(otherInCol)) {
            const Real a = Mag(otherInRow), b = Mag(otherInCol);
            if (m >= (a > b ? a : b)) return d;
        }
    }
    if (chosen != kNone && ExceedsRelativeThreshold(chosen, Mag(chosen))) return chosen;
    return kNone;
}

template <class T> inline std::int32_t ActiveSubmatrix<T>::SearchDiagonal(std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t size = f.Size;
    SetProduct(f, size + 1, f.MarkowitzProd[step]);
    PivotChoice<std::int32_t, Real> choice{kNone};
    for (std::int32_t j = size + 1;
         (j = ScanProductBlocksDown<ProductTest::AtMost>(f, j, step, choice.minimum)) > step; --j) {
        const std::int32_t i = j > size ? step : j;
        const std::int32_t d = m_diag[static_cast<std::size_t>(i)];
        if (d == kNone) continue;
        const Real m = Mag(d);
        if (BelowAbsThreshold(f, m)) continue;
        Real largest;
        if (RuledOutInColumn(d, m, largest)) continue;
        if (choice.Offer(d, f.MarkowitzProd[j], largest / m)) break;
    }
    return choice.chosen;
}

// Rarely reached, and it walks every column in the list form's order.
template <class T> inline std::int32_t ActiveSubmatrix<T>::SearchEntireMatrix(std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    PivotChoice<std::int32_t, Real> choice{kNone};
    std::int32_t largestElement = kNone;
    Real largestMagnitude = 0;
    std::vector<Placed>& column = m_lower;
    for (std::int32_t pos = step; pos <= f.Size; ++pos) {
        column.clear();
        ForCol(m_colAt[static_cast<std::size_t>(pos)], [&](const Item& x) {
            column.push_back({m_posOfRow[static_cast<std::size_t>(x.other)], x.other, x.entry});
        });
        std::sort(column.begin(), column.end(),
                  [](const Placed& a, const Placed& b) { return a.position < b.position; });
        Real largest = 0;
        for (const Placed& x : column) {
            const Real m = Mag(x.entry);
            if (m > largest) largest = m;
        }
        if (largest == 0) continue;
        for (const Placed& x : column) {
            const Real m = Mag(x.entry);
            if (m > largestMagnitude) {
                largestElement = x.entry;
                largestMagnitude = m;
            }
            const std::int32_t product = MarkowitzProduct(f.MarkowitzRow[x.position], f.MarkowitzCol[pos]);
            if (product > choice.minimum || m <= f.RelThreshold * largest || BelowAbsThreshold(f, m)) continue;
            if (choice.Offer(x.entry, product, largest / m)) return choice.chosen;
        }
    }
    if (choice.chosen != kNone) return choice.chosen;
    if (largestMagnitude == 0) {
        f.Error = 8;
        return kNone;
    }
    f.Error = 0;
    return largestElement;
}

// Two positions of the rows (or of the columns) trade places in every map that
// numbers them; nothing in the entries moves.
template <class T>
inline void
ActiveSubmatrix<T>::SwapPositions(std::vector<std::int32_t>& at, std::vector<std::int32_t>& posOf,
                                  std::vector<std::int32_t>& markowitz, std::vector<std::int32_t>& intToExt,
                                  std::vector<std::int32_t>& extToInt, std::int32_t a, std::int32_t b) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    std::swap(at[ua], at[ub]);
    posOf[static_cast<std::size_t>(at[ua])] = a;
    posOf[static_cast<std::size_t>(at[ub])] = b;
    std::swap(markowitz[ua], markowitz[ub]);
    std::swap(intToExt[ua], intToExt[ub]);
    extToInt[static_cast<std::size_t>(intToExt[ua])] = a;
    extToInt[static_cast<std::size_t>(intToExt[ub])] = b;
}

template <class T> inline void ActiveSubmatrix<T>::SwapRows(std::int32_t a, std::int32_t b) {
    MatrixFrame<T>& f = *m_f;
    SwapPositions(m_rowAt, m_posOfRow, f.MarkowitzRow, f.IntToExtRowMap, f.ExtToIntRowMap, a, b);
}

template <class T> inline void ActiveSubmatrix<T>::SwapCols(std::int32_t a, std::int32_t b) {
    MatrixFrame<T>& f = *m_f;
    SwapPositions(m_colAt, m_posOfCol, f.MarkowitzCol, f.IntToExtColMap, f.ExtToIntColMap, a, b);
}

// The entry at (i, i), looked for in the shorter of its row and column.
template <class T> inline std::int32_t ActiveSubmatrix<T>::FindDiagonal(std::int32_t i) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t row = m_rowAt[static_cast<std::size_t>(i)], col = m_colAt[static_cast<std::size_t>(i)];
    if (m_dense)
        return m_denseEntry[DenseBase(row) +
                            static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(col)])];
    const bool alongRow = f.MarkowitzRow[i] <= f.MarkowitzCol[i];
    ListPool<Real>& lists = alongRow ? m_rows : m_cols;
    const std::int32_t list = alongRow ? row : col, sought = alongRow ? col : row;
    const std::int32_t* other = lists.Other();
    for (std::size_t k = lists.Start(list), end = k + static_cast<std::size_t>(lists.Length(list)); k < end;
         ++k)
        if (other[k] == sought) return lists.Entry()[k];
    return kNone;
}

template <class T>
inline void ActiveSubmatrix<T>::AdjustSingletons(std::int32_t oldProduct, std::int32_t newProduct) {
    if ((oldProduct == 0) == (newProduct == 0)) return;
    if (oldProduct == 0)
        --m_f->Singletons;
    else
        ++m_f->Singletons;
}

template <class T> inline void ActiveSubmatrix<T>::Exchange(std::int32_t pivot, std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t r = RowPos(pivot), c = ColPos(pivot);
    f.PivotsOriginalRow = r;
    f.PivotsOriginalCol = c;
    if (r == step && c == step) return;
    std::int32_t* prod = f.MarkowitzProd.data();
    if (r == c) {
        SwapRows(step, r);
        SwapCols(step, r);
        std::swap(prod[step], prod[r]);
        LowerProductBound(f, step, prod[step]);
        LowerProductBound(f, r, prod[r]);
        std::swap(m_diag[static_cast<std::size_t>(r)], m_diag[static_cast<std::size_t>(step)]);
        return;
    }
    const std::int32_t oldStep = prod[step], oldR = prod[r], oldC = prod[c];
    if (r != step) {
        SwapRows(step, r);
        f.NumberOfInterchangesIsOdd ^= 1;
        SetProduct(f, r, MarkowitzProduct(f.MarkowitzRow[r], f.MarkowitzCol[r]));
        AdjustSingletons(oldR, prod[r]);
    }
    if (c != step) {
        SwapCols(step, c);
        f.NumberOfInterchangesIsOdd ^= 1;
        SetProduct(f, c, MarkowitzProduct(f.MarkowitzRow[c], f.MarkowitzCol[c]));
        AdjustSingletons(oldC, prod[c]);
        m_diag[static_cast<std::size_t>(c)] = FindDiagonal(c);
    }
    if (r != step) m_diag[static_cast<std::size_t>(r)] = FindDiagonal(r);
    m_diag[static_cast<std::size_t>(step)] = FindDiagonal(step);
    SetProduct(f, step, MarkowitzProduct(f.MarkowitzRow[step], f.MarkowitzCol[step]));
    AdjustSingletons(oldStep, prod[step]);
}

} // namespace
} // namespace tarvex
