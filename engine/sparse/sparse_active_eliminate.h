// One elimination step of the active submatrix: the reciprocal pivot, the
// scaled pivot row, the update of each row of the pivot column (with the
// fill-ins made in the list form's order), and the counts moved as the list
// form moves them.
#pragma once

#include "engine/sparse/sparse_active.h"

namespace tarvex {
namespace {

// One elimination step with the pivot at (step, step): the reciprocal pivot,
// the scaled pivot row, the updates of the rows of the pivot column (each row
// walked once against a mark of the pivot row's columns), the fill-ins, then
// the counts as the list form moves them.
template <class T> inline void ActiveSubmatrix<T>::Eliminate(std::int32_t pivot, std::int32_t step) {
    Real pr, pi = 0;
    if (!InvertPivot(pivot, step, pr, pi)) return;
    const auto p = static_cast<std::size_t>(pivot);
    const std::int32_t pivotRow = m_rowOf[p], pivotCol = m_colOf[p];
    GatherPivotLines(pivot, pivotRow, pivotCol);
    const Real largestUpper = ScalePivotRow(pr, pi);
    KeepPivotColumn();
    m_mark[static_cast<std::size_t>(pivotCol)] = kGone;
    m_rowGone[static_cast<std::size_t>(pivotRow)] = 1;
    if (m_dense) {
        TakeOffList(m_activeRows, pivotRow);
        TakeOffDenseColumn(pivotCol);
        m_upperColumn.resize(m_upper.size());
        for (std::size_t k = 0; k < m_upper.size(); ++k)
            m_upperColumn[k] = m_denseCol[static_cast<std::size_t>(m_upper[k].id)];
        SpreadPivotRow();
    }
    UpdateRows(largestUpper);
    OrderStepFills();
    if (!m_dense) ListFillsOnColumns();
    MoveCounts();
}

// The pivot's value becomes its reciprocal (kept as it leaves); false, with the
// frame's error 8 and the singular place, for a pivot of zero.
template <class T>
inline bool ActiveSubmatrix<T>::InvertPivot(std::int32_t pivot, std::int32_t step, Real& pr, Real& pi) {
    MatrixFrame<T>& f = *m_f;
    const std::size_t pat = Value(pivot);
    Real& pvRe = Re(pat);
    Real pvImZero = 0;
    Real& pvIm = m_complex ? Im(pat) : pvImZero;
    if (pvRe == 0 && pvIm == 0) {
        f.SingularRow = f.IntToExtRowMap[step];
        f.SingularCol = f.IntToExtColMap[step];
        f.Error = 8;
        return false;
    }
    if (m_complex) {
        ComplexReciprocal(pvRe, pvIm, pr, pi);
        pvIm = pi;
    } else {
        pr = 1 / pvRe;
    }
    pvRe = pr;
    Keep(pivot, pat);
    m_nan |= pr != pr || pi != pi;
    return true;
}

// The pivot row's other entries into m_upper, sorted by position, and the pivot
// column's into m_lower; the rows of the pivot column are updated in any order,
// and the step's fill-ins brought into the list form's order afterwards.
template <class T>
inline void ActiveSubmatrix<T>::GatherPivotLines(std::int32_t pivot, std::int32_t pivotRow,
                                                 std::int32_t pivotCol) {
    std::vector<Placed>& upper = m_upper;
    std::vector<Placed>& lower = m_lower;
    // Room for the row's and the column's whole lists first (the visits below
    // meet no more), filled in place and cut to what was met.
    upper.resize(m_dense ? m_activeCols.size() : static_cast<std::size_t>(m_rows.Length(pivotRow)));
    lower.resize(m_dense ? m_activeRows.size() : static_cast<std::size_t>(m_cols.Length(pivotCol)));
    std::size_t inRow = 0, inCol = 0;
    ForRow(pivotRow, [&](const Item& x, std::size_t) {
        if (x.entry != pivot)
            upper[inRow++] = {m_posOfCol[static_cast<std::size_t>(x.other)], x.other, x.entry};
    });
    ForCol(pivotCol, [&](const Item& x) {
        if (x.entry != pivot)
            lower[inCol++] = {m_posOfRow[static_cast<std::size_t>(x.other)], x.other, x.entry};
    });
    upper.resize(inRow);
    lower.resize(inCol);
    SortByPosition(upper);
}

// The pivot row times the reciprocal pivot (pr, pi), kept as it leaves and as the
// multipliers of the rows' updates (after the spare of UpdateRow), its columns
// marked; the largest magnitude among them.
template <class T>
inline typename ActiveSubmatrix<T>::Real ActiveSubmatrix<T>::ScalePivotRow(Real pr, Real pi) {
    const std::vector<Placed>& upper = m_upper;
    m_uRe.resize(upper.size() + 1); // the spare of UpdateRow first, then the pivot row's
    m_uIm.resize(upper.size() + 1);
    m_uRe[0] = m_uIm[0] = 0;
    Real largestUpper = 0;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const std::size_t at = Value(upper[k].entry);
        Real& ur = Re(at);
        if (m_complex) {
            Real& ui = Im(at);
            const Real r = ur * pr - ui * pi;
            const Real i = ur * pi + ui * pr;
            ur = r;
            ui = i;
            m_uIm[k + 1] = i;
            m_nan |= i != i;
        } else {
            ur *= pr;
            m_uIm[k + 1] = 0;
        }
        m_nan |= ur != ur;
        if (const Real m = Magnitude(ur, m_uIm[k + 1]); m > largestUpper) largestUpper = m;
        Keep(upper[k].entry, at);
        m_uRe[k + 1] = ur;
        m_mark[static_cast<std::size_t>(upper[k].id)] = static_cast<std::int32_t>(k) + 1;
    }
    return largestUpper;
}

// The pivot column's values are kept first, where their places are known:
// these loads do not wait on one another, as they would behind each row's
// update. A place stays valid until its row's turn, the only one that moves
// that row's list.
template <class T> inline void ActiveSubmatrix<T>::KeepPivotColumn() {
    const std::vector<Placed>& lower = m_lower;
    m_lowerAt.resize(lower.size());
    for (std::size_t li = 0; li < lower.size(); ++li) {
        const std::size_t at = Value(lower[li].entry);
        m_lowerAt[li] = static_cast<std::uint32_t>(at);
        Keep(lower[li].entry, at);
    }
}

// The update of every row of the pivot column, each with its fill-ins made
// together (their entries, the room on the row's list, their notes).
template <class T> inline void ActiveSubmatrix<T>::UpdateRows(Real largestUpper) {
    const std::vector<Placed>& upper = m_upper;
    const std::vector<Placed>& lower = m_lower;
    const auto nu = static_cast<std::int32_t>(upper.size());
    // The stamps of the rows' updates run on through the ordering, so that no
    // step needs to clear the marks the steps before left.
    if (m_seen.size() < upper.size() + 1) m_seen.resize(upper.size() + 1);
    m_stepFills.clear();
    m_fillRows.clear();
    m_fillRowStart.clear();
    for (std::size_t li = 0; li < lower.size(); ++li) {
        const Placed& l = lower[li];
        const std::int32_t stamp = ++m_stamp;
        if (!m_dense) {
            // The next rows are asked for while this one is updated.
            if (li + 1 < lower.size()) m_rows.Prefetch(lower[li + 1].id);
            if (li + 2 < lower.size()) m_rows.PrefetchSegment(lower[li + 2].id);
            // The pivot column's entry leaves its row now, so that the row's
            // update meets only active columns.
            const std::size_t at = m_lowerAt[li];
            if (m_rows.TakeOff(l.id, at))
                m_slot[static_cast<std::size_t>(m_rows.Entry()[at])] = static_cast<std::uint32_t>(at);
        }
        const Real lr = m_re[static_cast<std::size_t>(l.entry)];
        const Real lm = m_complex ? m_im[static_cast<std::size_t>(l.entry)] : Real(0);
        m_mayMakeNaN |= !(largestUpper * Magnitude(lr, lm) <= kSafe);
        m_checkRow = m_mayMakeNaN && !m_nan;
        if (m_dense) {
            UpdateDenseRow(l, lr, lm, upper);
            continue;
        }
        const std::int32_t met =
            m_complex ? UpdateRow<true>(l.id, lr, lm, stamp) : UpdateRow<false>(l.id, lr, lm, stamp);
        if (met == nu) continue;
        // The row's fill-ins are made together: their entries and the room on the
        // row's list at once.
        MadeFill* notes;
        NoteFillRow(l.position);
        std::int32_t entry = NewEntries(static_cast<std::size_t>(nu - met), notes);
        if (m_rows.MakeRoom(l.id, nu - met)) SlotsOfRow(l.id);
        for (std::int32_t k = 0; k < nu; ++k) {
            const auto u = static_cast<std::size_t>(k) + 1;
            if (m_seen[u] == stamp) continue;
            // A new element starts at zero and takes the update as the others do.
            Real re = 0, im = 0;
            if (m_complex) {
                re -= m_uRe[u] * lr - m_uIm[u] * lm;
                im -= m_uRe[u] * lm + m_uIm[u] * lr;
            } else {
                re -= m_uRe[u] * lr;
            }
            if (m_checkRow) m_nan |= (re != re) | (im != im);
            const Placed& up = upper[u - 1];
            const auto x = static_cast<std::size_t>(entry);
            m_rowOf[x] = l.id;
            m_colOf[x] = up.id;
            m_slot[x] = static_cast<std::uint32_t>(m_rows.Put(l.id, {up.id, entry}, re, im));
            if (l.position == up.position) m_diag[static_cast<std::size_t>(l.position)] = entry;
            *notes++ = {k, entry++};
        }
    }
}

// The list form makes the fill-ins column by column of the pivot row, each
// column from the top: their records and the count steps follow that order,
// into which a counting sort by column brings them (m_ordered), visiting the
// rows that made fill-ins by position (a row's notes lie together, by column).
template <class T> inline void ActiveSubmatrix<T>::OrderStepFills() {
    const std::vector<Placed>& upper = m_upper;
    std::sort(m_fillRows.begin(), m_fillRows.end());
    m_fillStart.assign(upper.size() + 1, 0);
    for (const MadeFill& fill : m_stepFills)
        ++m_fillStart[static_cast<std::size_t>(fill.upper) + 1];
    for (std::size_t k = 1; k <= upper.size(); ++k)
        m_fillStart[k] += m_fillStart[k - 1];
    m_ordered.resize(m_stepFills.size());
    m_fillRowStart.push_back(m_stepFills.size());
    for (const std::uint64_t key : m_fillRows) {
        const auto rowPos = static_cast<std::int32_t>(key >> 32);
        const std::size_t i = key & 0xFFFFFFFFu;
        for (std::size_t q = m_fillRowStart[i]; q < m_fillRowStart[i + 1]; ++q) {
            const MadeFill& note = m_stepFills[q];
            const auto k = static_cast<std::size_t>(note.upper);
            m_ordered[static_cast<std::size_t>(m_fillStart[k]++)] = {rowPos, upper[k].position, note.entry};
        }
    }
}

// Each column of the pivot row takes its fill-ins onto its list at once (the
// dense block keeps no column lists). A column's fill-ins lie together, and
// the place where the one after the last was to go is where the next begins.
template <class T> inline void ActiveSubmatrix<T>::ListFillsOnColumns() {
    const std::vector<Placed>& upper = m_upper;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        const auto end = static_cast<std::size_t>(m_fillStart[k]);
        if (end == begin) continue;
        const std::int32_t col = upper[k].id;
        m_cols.MakeRoom(col, static_cast<std::int32_t>(end - begin));
        for (; begin < end; ++begin) {
            const std::int32_t e = m_ordered[begin].entry;
            m_cols.Put(col, {m_rowOf[static_cast<std::size_t>(e)], e}, 0, 0);
        }
    }
}

// The counts as the list form moves them. A fill-in's row is one of the pivot
// column's and its column one of the pivot row's: their products are set once,
// by the steps below, from the final counts (the singletons follow every count
// step, as the list form's do).
template <class T> inline void ActiveSubmatrix<T>::MoveCounts() {
    MatrixFrame<T>& f = *m_f;
    const std::vector<Placed>& upper = m_upper;
    const std::vector<Placed>& lower = m_lower;
    m_activeEntries += static_cast<std::int64_t>(m_stepFills.size()) -
                       static_cast<std::int64_t>(upper.size() + lower.size() + 1);
    for (const PlacedFill& fill : m_ordered) {
        m_fills.push_back(fill.entry);
        const std::int32_t row = fill.row, col = fill.col;
        ++f.MarkowitzRow[row];
        if (f.MarkowitzRow[row] == 1 && f.MarkowitzCol[row] != 0) --f.Singletons;
        ++f.MarkowitzCol[col];
        if (f.MarkowitzRow[col] != 0 && f.MarkowitzCol[col] == 1) --f.Singletons;
    }
    for (const Placed& u : upper)
        m_mark[static_cast<std::size_t>(u.id)] = kUnmarked;
    for (const Placed& l : lower) {
        const std::int32_t r = l.position;
        --f.MarkowitzRow[r];
        SetProduct(f, r, MarkowitzProduct(f.MarkowitzRow[r], f.MarkowitzCol[r]));
        if (f.MarkowitzRow[r] == 0) ++f.Singletons;
    }
    for (const Placed& u : upper) {
        const std::int32_t c = u.position;
        --f.MarkowitzCol[c];
        SetProduct(f, c, MarkowitzProduct(f.MarkowitzRow[c], f.MarkowitzCol[c]));
        if (f.MarkowitzCol[c] == 0 && f.MarkowitzRow[c] != 0) ++f.Singletons;
    }
}

// A row of the pivot column starts its fill-ins' notes.
template <class T> inline void ActiveSubmatrix<T>::NoteFillRow(std::int32_t position) {
    m_fillRows.push_back(PositionKey(position, m_fillRowStart.size()));
    m_fillRowStart.push_back(m_stepFills.size());
}

// Sorts the entries of one row (column) by position: their positions differ, so
// each sets its bit in a map of the positions and notes its index there, and a
// scan over the map's words between the least and the largest reads them out in
// order, without a compare sort's branches (about every other one mispredicts).
// The map's words are cleared as they are read, for the next call.
template <class T> inline void ActiveSubmatrix<T>::SortByPosition(std::vector<Placed>& v) {
    const std::size_t n = v.size();
    if (n < 2) return;
    const auto words = static_cast<std::size_t>(m_f->Size) / 64 + 1;
    if (m_positionBits.size() < words) m_positionBits.assign(words, 0);
    const auto slots = static_cast<std::size_t>(m_f->Size) + 1;
    if (m_indexAt.size() < slots) m_indexAt.resize(slots);
    std::uint64_t* bits = m_positionBits.data();
    std::int32_t* indexAt = m_indexAt.data();
    auto least = static_cast<std::uint32_t>(v[0].position), most = least;
    for (std::size_t k = 0; k < n; ++k) {
        const auto p = static_cast<std::uint32_t>(v[k].position);
        bits[p >> 6] |= std::uint64_t(1) << (p & 63);
        indexAt[p] = static_cast<std::int32_t>(k);
        least = p < least ? p : least;
        most = p > most ? p : most;
    }
    m_sorted.resize(n);
    Placed* out = m_sorted.data();
    for (std::uint32_t w = least >> 6; w <= most >> 6; ++w) {
        std::uint64_t word = bits[w];
        bits[w] = 0;
        for (; word != 0; word &= word - 1)
            *out++ = v[static_cast<std::size_t>(
                indexAt[(w << 6) + static_cast<std::uint32_t>(std::countr_zero(word))])];
    }
    v.swap(m_sorted);
}

// The update of one row of the pivot column, whose entries are all in active
// columns: each entry in a column of the pivot row takes its product and is
// marked as met. The number of entries met.
template <class T>
template <bool Complex>
inline std::int32_t ActiveSubmatrix<T>::UpdateRow(std::int32_t row, Real lr, Real lm, std::int32_t stamp) {
    using std::isfinite;
    // Whether an entry is in a column of the pivot row follows no pattern, so the
    // loop does not branch on it: every entry takes an update, the others one by
    // a spare multiplier of zero signed so that the product is +0, which leaves
    // every value as it was. A multiplier that is not finite would not do that.
    if (isfinite(lr) && isfinite(lm)) return UpdateRowBy<Complex, true>(row, lr, lm, stamp);
    return UpdateRowBy<Complex, false>(row, lr, lm, stamp);
}

template <class T>
template <bool Complex, bool BySpare>
inline std::int32_t ActiveSubmatrix<T>::UpdateRowBy(std::int32_t row, Real lr, Real lm, std::int32_t stamp) {
    const std::size_t start = m_rows.Start(row);
    const std::size_t end = start + static_cast<std::size_t>(m_rows.Length(row));
    const std::int32_t* other = m_rows.Other();
    Real* re = m_rows.Re();
    Real* im = m_rows.Im();
    const std::int32_t* mark = m_mark.data();
    Real* ure = m_uRe.data();
    Real* uim = m_uIm.data();
    std::int32_t* seen = m_seen.data();
    ure[0] = uim[0] = std::signbit(lr) ? -Real(0) : Real(0); // the spare

    std::int32_t met = 0;
    std::size_t at = start;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Real, double> && !Complex && BySpare) {
        // Two entries at a time: their multipliers gathered into a pair, each value
        // by the same two operations as one at a time. The entries met are counted
        // afterwards, from the pivot row's marks of the row (a row meets each of its
        // columns at most once): fewer operations than a test per entry, since a row
        // is longer than the part of the pivot row it meets.
        const __m128d l = _mm_set1_pd(lr);
        for (; at + 2 <= end; at += 2) {
            const std::int32_t m0 = mark[other[at]], m1 = mark[other[at + 1]];
            const __m128d u = _mm_loadh_pd(_mm_load_sd(ure + m0), ure + m1);
            _mm_storeu_pd(re + at, _mm_sub_pd(_mm_loadu_pd(re + at), _mm_mul_pd(u, l)));
            seen[m0] = stamp;
            seen[m1] = stamp;
        }
        if (at < end) {
            const std::int32_t m0 = mark[other[at]];
            re[at] -= ure[m0] * lr;
            seen[m0] = stamp;
        }
        if (m_checkRow) m_nan |= HoldsNaN(re + start, end - start);
        return CountStamped(seen + 1, m_upper.size(), stamp);
    }
#endif
#pragma GCC unroll 2
    for (; at < end; ++at) {
        const std::int32_t mk = mark[other[at]];
        // A column not in the pivot row is marked with the spare's index.
        met += mk != kUnmarked;
        const std::int32_t u = mk;
        if constexpr (!BySpare) {
            if (mk == kUnmarked) continue;
        }
        if constexpr (Complex) {
            re[at] -= ure[u] * lr - uim[u] * lm;
            im[at] -= ure[u] * lm + uim[u] * lr;
        } else {
            re[at] -= ure[u] * lr;
        }
        seen[u] = stamp;
    }
    // A NaN is looked for afterwards, in values that are in cache.
    if (m_checkRow)
        m_nan |= HoldsNaN(re + start, end - start) || (Complex && HoldsNaN(im + start, end - start));
    return met;
}

// The places of `seen` that hold `stamp`.
template <class T>
inline std::int32_t ActiveSubmatrix<T>::CountStamped(const std::int32_t* seen, std::size_t n,
                                                     std::int32_t stamp) {
    std::size_t k = 0;
    std::int32_t count = 0;
#if defined(__SSE2__)
    // Each lane counts down by one per place stamped (a true compare is -1).
    const __m128i s = _mm_set1_epi32(stamp);
    __m128i lanes = _mm_setzero_si128();
    for (; k + 4 <= n; k += 4)
        lanes = _mm_add_epi32(
            lanes, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + k)), s));
    alignas(16) std::int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
    count = -(sums[0] + sums[1] + sums[2] + sums[3]);
#endif
    for (; k < n; ++k)
        count += seen[k] == stamp;
    return count;
}

template <class T> inline bool ActiveSubmatrix<T>::HoldsNaN(const Real* v, std::size_t n) {
    std::size_t k = 0;
    bool nan = false;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Real, double>) {
        // One unordered compare finds a NaN in either of two pairs.
        __m128d any = _mm_setzero_pd();
        for (; k + 4 <= n; k += 4)
            any = _mm_or_pd(any, _mm_cmpunord_pd(_mm_loadu_pd(v + k), _mm_loadu_pd(v + k + 2)));
        if (k + 2 <= n) {
            const __m128d x = _mm_loadu_pd(v + k);
            any = _mm_or_pd(any, _mm_cmpunord_pd(x, x));
            k += 2;
        }
        nan = _mm_movemask_pd(any) != 0;
    }
#endif
    for (; k < n; ++k)
        nan |= v[k] != v[k];
    return nan;
}

} // namespace
} // namespace tarvex
