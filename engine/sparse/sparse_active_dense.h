// The dense block of the active submatrix: once the active part has become
// dense its values sit in an array by row and column, and the last, densest
// steps update its rows without lists, by the same operations in the same
// order as the list form.
#pragma once

#include "engine/sparse/sparse_active.h"

namespace tarvex {
namespace {

template <class T> inline void ActiveSubmatrix<T>::MakeDense(std::int32_t step) {
    const std::int32_t n = m_f->Size;
    m_denseSide = static_cast<std::size_t>(n - step + 1);
    m_denseRow.assign(static_cast<std::size_t>(n) + 1, kNone);
    m_denseCol.assign(static_cast<std::size_t>(n) + 1, kNone);
    m_activeRows.assign(m_rowAt.begin() + step, m_rowAt.end());
    m_activeCols.assign(m_colAt.begin() + step, m_colAt.end());
    for (std::size_t k = 0; k < m_denseSide; ++k) {
        m_denseRow[static_cast<std::size_t>(m_activeRows[k])] = static_cast<std::int32_t>(k);
        m_denseCol[static_cast<std::size_t>(m_activeCols[k])] = static_cast<std::int32_t>(k);
    }
    m_denseRe.assign(m_denseSide * m_denseSide, Real(0));
    m_denseIm.assign(m_complex ? m_denseSide * m_denseSide : 0, Real(0));
    m_denseEntry.assign(m_denseSide * m_denseSide, kNone);
    m_denseWords = (m_denseSide + 63) / 64;
    m_denseHeld.assign(m_denseSide * m_denseWords, 0);
    m_denseCount.assign(m_denseSide, 0);
    for (const std::int32_t r : m_activeRows) {
        const std::size_t base = DenseBase(r);
        std::uint64_t* held = HeldBits(r);
        ForRow(r, [&](const Item& x, std::size_t from) {
            ++m_denseCount[static_cast<std::size_t>(m_denseRow[static_cast<std::size_t>(r)])];
            const auto j = static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(x.other)]);
            held[j >> 6] |= std::uint64_t(1) << (j & 63);
            const std::size_t at = base + j;
            m_denseRe[at] = m_rows.Re()[from];
            if (m_complex) m_denseIm[at] = m_rows.Im()[from];
            m_denseEntry[at] = x.entry;
            m_slot[static_cast<std::size_t>(x.entry)] = static_cast<std::uint32_t>(at);
        });
    }
    m_dense = true;
}

template <class T> inline void ActiveSubmatrix<T>::EndDense() {
    m_dense = false;
    // The block can be large: it is not kept for the next ordering.
    std::vector<Real>().swap(m_denseRe);
    std::vector<Real>().swap(m_denseIm);
    std::vector<std::int32_t>().swap(m_denseEntry);
    std::vector<std::uint64_t>().swap(m_denseHeld);
}

// The block's active columns stay its first ones, in the order of m_activeCols:
// the last takes the place of the one that leaves, in every active row (the
// values there of the one leaving are kept already).
template <class T> inline void ActiveSubmatrix<T>::TakeOffDenseColumn(std::int32_t col) {
    const auto j = static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(col)]);
    const std::size_t last = m_activeCols.size() - 1;
    const std::int32_t moved = m_activeCols[last];
    if (j != last) {
        for (const std::int32_t r : m_activeRows) {
            const std::size_t base = DenseBase(r);
            m_denseRe[base + j] = m_denseRe[base + last];
            if (m_complex) m_denseIm[base + j] = m_denseIm[base + last];
            const std::int32_t e = m_denseEntry[base + last];
            m_denseEntry[base + j] = e;
            std::uint64_t* held = HeldBits(r);
            const std::uint64_t bit = std::uint64_t(1) << (j & 63);
            held[j >> 6] = e != kNone ? held[j >> 6] | bit : held[j >> 6] & ~bit;
            if (e != kNone) m_slot[static_cast<std::size_t>(e)] = static_cast<std::uint32_t>(base + j);
        }
        m_activeCols[j] = moved;
        m_denseCol[static_cast<std::size_t>(moved)] = static_cast<std::int32_t>(j);
    }
    m_activeCols.pop_back();
}

// When the pivot row meets most active columns, its scaled values are spread
// over them, so that a row's update runs along the block's row without a
// gather: the other columns take the spare multiplier, one array with +0 and
// one with -0 (as UpdateRow's spare), which leaves their values as they were.
template <class T> inline void ActiveSubmatrix<T>::SpreadPivotRow() {
    const std::size_t width = m_activeCols.size(), nu = m_upperColumn.size();
    m_spread = 4 * nu >= width;
    if (!m_spread) return;
    m_spreadBits.assign(m_denseWords, 0);
    for (std::size_t k = 0; k < nu; ++k) {
        const auto j = static_cast<std::size_t>(m_upperColumn[k]);
        m_spreadBits[j >> 6] |= std::uint64_t(1) << (j & 63);
    }
    for (int sign = 0; sign < 2; ++sign) {
        const Real spare = sign ? -Real(0) : Real(0);
        m_spreadRe[sign].assign(width, spare);
        if (m_complex) m_spreadIm[sign].assign(width, spare);
        for (std::size_t k = 0; k < nu; ++k) {
            const auto at = static_cast<std::size_t>(m_upperColumn[k]);
            m_spreadRe[sign][at] = m_uRe[k + 1];
            if (m_complex) m_spreadIm[sign][at] = m_uIm[k + 1];
        }
    }
}

// The columns of the pivot row where a block's row holds no entry: a word of
// bits covers 64 columns, so that a row's count reads a few words instead of
// an entry number per column. Bits past the active columns are never set in
// `spread`.
template <class T>
inline std::size_t ActiveSubmatrix<T>::CountMissing(const std::uint64_t* held, const std::uint64_t* spread,
                                                    std::size_t words) {
    std::size_t missing = 0;
    for (std::size_t w = 0; w < words; ++w)
        missing += static_cast<std::size_t>(std::popcount(spread[w] & ~held[w]));
    return missing;
}

// re[k] -= u[k] * l along a row, each value by the same two operations as one
// at a time; whether a NaN came out.
template <class T>
inline bool ActiveSubmatrix<T>::SubtractProducts(Real* re, const Real* u, Real l, std::size_t n) {
    std::size_t k = 0;
    bool nan = false;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Real, double>) {
        const __m128d lv = _mm_set1_pd(l);
        __m128d any = _mm_setzero_pd();
        for (; k + 4 <= n; k += 4) {
            const __m128d a = _mm_sub_pd(_mm_loadu_pd(re + k), _mm_mul_pd(_mm_loadu_pd(u + k), lv));
            const __m128d b = _mm_sub_pd(_mm_loadu_pd(re + k + 2), _mm_mul_pd(_mm_loadu_pd(u + k + 2), lv));
            _mm_storeu_pd(re + k, a);
            _mm_storeu_pd(re + k + 2, b);
            any = _mm_or_pd(any, _mm_cmpunord_pd(a, b));
        }
        nan = _mm_movemask_pd(any) != 0;
    }
#endif
    for (; k < n; ++k) {
        re[k] -= u[k] * l;
        nan |= re[k] != re[k];
    }
    return nan;
}

// The dense form of UpdateRow: the entries at the pivot row's columns, made
// where missing first, in the order the list form makes them (a new element
// starts at zero and takes the update as the others do), then updated.
template <class T>
inline void ActiveSubmatrix<T>::UpdateDenseRow(const Placed& l, Real lr, Real lm,
                                               const std::vector<Placed>& upper) {
    const std::size_t base = DenseBase(l.id);
    const std::size_t nu = upper.size();
    const std::int32_t* column = m_upperColumn.data();
    std::int32_t* entry = m_denseEntry.data() + base;
    std::uint64_t* heldBits = HeldBits(l.id);
    Real* re = m_denseRe.data() + base;
    Real* im = m_complex ? m_denseIm.data() + base : nullptr;
    const Real* ure = m_uRe.data() + 1;
    const Real* uim = m_uIm.data() + 1;
    // A row of the pivot column holds an entry there and, once it is full, one
    // in every other active column: then none is missing.
    std::int32_t& held = m_denseCount[static_cast<std::size_t>(m_denseRow[static_cast<std::size_t>(l.id)])];
    std::size_t missing = 0;
    if (static_cast<std::size_t>(held) <= m_activeCols.size()) {
        if (m_spread)
            missing = CountMissing(heldBits, m_spreadBits.data(), (m_activeCols.size() + 63) / 64);
        else
            for (std::size_t k = 0; k < nu; ++k)
                missing += entry[column[k]] == kNone;
    }
    held += static_cast<std::int32_t>(missing) - 1; // and its entry in the pivot column leaves
    if (missing != 0) {
        MadeFill* notes;
        NoteFillRow(l.position);
        std::int32_t e = NewEntries(missing, notes);
        for (std::size_t k = 0; k < nu; ++k) {
            const auto at = static_cast<std::size_t>(column[k]);
            if (entry[at] != kNone) continue;
            const auto x = static_cast<std::size_t>(e);
            m_rowOf[x] = l.id;
            m_colOf[x] = upper[k].id;
            m_slot[x] = static_cast<std::uint32_t>(base + at);
            entry[at] = e;
            heldBits[at >> 6] |= std::uint64_t(1) << (at & 63);
            if (l.position == upper[k].position) m_diag[static_cast<std::size_t>(l.position)] = e;
            *notes++ = {static_cast<std::int32_t>(k), e++};
        }
    }
    using std::isfinite;
    if (m_spread && isfinite(lr) && isfinite(lm)) {
        const std::size_t width = m_activeCols.size();
        const int sign = std::signbit(lr) ? 1 : 0;
        const Real* sre = m_spreadRe[sign].data();
        if (im) {
            const Real* sim = m_spreadIm[sign].data();
            for (std::size_t k = 0; k < width; ++k) {
                re[k] -= sre[k] * lr - sim[k] * lm;
                im[k] -= sre[k] * lm + sim[k] * lr;
            }
            if (m_checkRow) m_nan |= HoldsNaN(re, width) || HoldsNaN(im, width);
        } else {
            m_nan |= SubtractProducts(re, sre, lr, width);
        }
        return;
    }
    bool nan = false;
    if (im) {
        for (std::size_t k = 0; k < nu; ++k) {
            const auto at = static_cast<std::size_t>(column[k]);
            re[at] -= ure[k] * lr - uim[k] * lm;
            im[at] -= ure[k] * lm + uim[k] * lr;
            nan |= re[at] != re[at] || im[at] != im[at];
        }
    } else {
        for (std::size_t k = 0; k < nu; ++k) {
            const auto at = static_cast<std::size_t>(column[k]);
            re[at] -= ure[k] * lr;
            nan |= re[at] != re[at];
        }
    }
    m_nan |= nan;
}

} // namespace
} // namespace tarvex
