// The active submatrix's way in and out: the active part of the element lists
// loaded into the arrays with the list form's counts, the new entries and
// fill-ins, and at the end the values, fill-ins and places stored back and the
// lists rebuilt, sorted, from the places.
#pragma once

#include "engine/sparse/sparse_active.h"

namespace tarvex {
namespace {

// The active part of the lists, from `step` on, into the arrays; the counts and
// products as the list form counts them.
template <class T> inline void ActiveSubmatrix<T>::Load(const Real* rhs, std::int32_t step) {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t n = f.Size;
    const std::size_t slots = static_cast<std::size_t>(n) + 1;
    m_complex = f.Complex != 0;
    m_nan = false;
    m_mayMakeNaN = false;
    for (std::vector<std::int32_t>* v : {&m_rowAt, &m_colAt, &m_posOfRow, &m_posOfCol}) {
        v->resize(slots);
        std::iota(v->begin(), v->end(), 0);
    }
    m_rowGone.assign(slots, 0);
    m_mark.assign(slots, kUnmarked);
    for (std::int32_t i = 1; i < step; ++i) {
        m_rowGone[static_cast<std::size_t>(i)] = 1;
        m_mark[static_cast<std::size_t>(i)] = kGone;
    }
    m_diag.assign(slots, kNone);
    m_seen.clear();
    m_stamp = 0;
    m_re.clear();
    m_im.clear();
    m_slot.clear();
    m_rowOf.clear();
    m_colOf.clear();
    m_fills.clear();
    m_all.clear();
    m_allRow.clear();
    m_allRe.clear();
    m_allIm.clear();
    std::vector<std::int32_t>& rowCount = m_count;
    rowCount.assign(slots, 0);
    m_colStart.resize(slots + 1);
    const auto elements = static_cast<std::size_t>(f.Elements);
    m_all.reserve(elements);
    m_allRow.reserve(elements);
    m_allRe.reserve(elements);
    if (m_complex) m_allIm.reserve(elements);
    // One walk along the lists reads every record: the entries are made from
    // these arrays, in the order of the walk, without reading a record again.
    std::size_t active = 0;
    for (std::int32_t c = 1; c <= n; ++c) {
        m_colStart[static_cast<std::size_t>(c)] = m_all.size();
        for (Element* e = f.FirstInCol[c]; e; e = e->NextInCol) {
            m_all.push_back(e);
            m_allRow.push_back(e->Row);
            m_allRe.push_back(e->Real);
            if (m_complex) m_allIm.push_back(e->Imag);
            if (c >= step && e->Row >= step) {
                ++rowCount[static_cast<std::size_t>(e->Row)];
                ++active;
            }
        }
    }
    m_colStart[slots] = m_all.size();
    m_entryOfAll.assign(m_all.size(), kNone);
    // An active entry's kept value starts at zero; its value lives on its row's list.
    m_re.resize(active);
    std::fill_n(m_re.data(), active, Real(0));
    if (m_complex) {
        m_im.resize(active);
        std::fill_n(m_im.data(), active, Real(0));
    }
    m_rowOf.resize(active);
    m_colOf.resize(active);
    m_slot.resize(active);
    // Each active row and column reserves twice its entries and two more.
    const std::size_t room = 2 * active + 2 * static_cast<std::size_t>(n - step + 1);
    m_rows.Reset(slots, true, m_complex, room);
    m_cols.Reset(slots, false, false, room);
    for (std::int32_t i = step; i <= n; ++i)
        m_rows.Reserve(i, 2 * rowCount[static_cast<std::size_t>(i)] + 2);
    std::int32_t entry = 0;
    for (std::int32_t c = step; c <= n; ++c) {
        const std::size_t first = m_colStart[static_cast<std::size_t>(c)];
        const std::size_t end = m_colStart[static_cast<std::size_t>(c) + 1];
        std::int32_t count = 0;
        for (std::size_t k = first; k < end; ++k)
            count += m_allRow[k] >= step;
        m_cols.Reserve(c, 2 * count + 2);
        // The room reserved holds every entry of the row and of the column.
        for (std::size_t k = first; k < end; ++k) {
            const std::int32_t row = m_allRow[k];
            if (row < step) continue;
            const Real re = m_allRe[k], im = m_complex ? m_allIm[k] : Real(0);
            m_nan |= re != re || im != im;
            m_mayMakeNaN |= !(Magnitude(re, im) <= kSafe);
            const auto x = static_cast<std::size_t>(entry);
            m_rowOf[x] = row;
            m_colOf[x] = c;
            m_slot[x] = static_cast<std::uint32_t>(m_rows.Put(row, {c, entry}, re, im));
            m_cols.Put(c, {row, entry}, 0, 0);
            m_entryOfAll[k] = entry;
            if (row == c) m_diag[static_cast<std::size_t>(c)] = entry;
            ++entry;
        }
    }
    m_activeEntries = static_cast<std::int64_t>(m_re.size());
    for (std::int32_t i = step; i <= n; ++i) {
        std::int32_t count = m_rows.Length(i) - 1;
        if (rhs && rhs[f.IntToExtRowMap[i]] != 0) ++count;
        f.MarkowitzRow[i] = count;
        f.MarkowitzCol[i] = m_cols.Length(i) - 1;
    }
    MarkowitzProducts(f, step);
    f.MaxRowCountInLowerTri = -1;
}

// The places of a row's entries, after its list moved.
template <class T> inline void ActiveSubmatrix<T>::SlotsOfRow(std::int32_t row) {
    const std::int32_t* entry = m_rows.Entry();
    const std::size_t start = m_rows.Start(row);
    for (std::size_t k = start; k < start + static_cast<std::size_t>(m_rows.Length(row)); ++k)
        m_slot[static_cast<std::size_t>(entry[k])] = static_cast<std::uint32_t>(k);
}

// Room for `count` new entries at once, numbered on from the one returned; their
// kept values start at zero. Their fill-in notes go at the end of the step's.
template <class T> inline std::int32_t ActiveSubmatrix<T>::NewEntries(std::size_t count, MadeFill*& notes) {
    const std::size_t first = m_re.size();
    m_re.resize(first + count);
    std::fill_n(m_re.data() + first, count, Real(0));
    if (m_complex) {
        m_im.resize(first + count);
        std::fill_n(m_im.data() + first, count, Real(0));
    }
    m_rowOf.resize(first + count);
    m_colOf.resize(first + count);
    m_slot.resize(first + count);
    const std::size_t made = m_stepFills.size();
    m_stepFills.resize(made + count);
    notes = m_stepFills.data() + made;
    return static_cast<std::int32_t>(first);
}

// The values, the fill-ins (made now, in the order the list form makes them) and
// the places back into the elements, and the lists rebuilt from the places.
template <class T> inline void ActiveSubmatrix<T>::Store() {
    MatrixFrame<T>& f = *m_f;
    const std::int32_t n = f.Size;
    // After a singular step the active entries still hold their values on the rows.
    for (std::int32_t row = 1; row <= n; ++row)
        if (!m_rowGone[static_cast<std::size_t>(row)])
            ForRow(row, [&](const Item& x, std::size_t at) { Keep(x.entry, at); });
    const std::size_t originals = m_all.size();
    m_all.resize(originals + m_fills.size());
    GetFillinRecords(f, m_fills.size(), m_all.data() + originals);
    f.Fillins += static_cast<std::int32_t>(m_fills.size());
    f.Elements += static_cast<std::int32_t>(m_fills.size());
    // The place of every element: by its column's range for the elements that were
    // on the lists, by its entry for the fill-ins; and the elements per row and
    // per column place, counted one place on for the sorts.
    const std::size_t count = m_all.size();
    m_placeRow.resize(count);
    m_placeCol.resize(count);
    m_count.assign(static_cast<std::size_t>(n) + 2, 0);
    m_colCount.assign(static_cast<std::size_t>(n) + 2, 0);
    std::int32_t* rowCount = m_count.data();
    std::int32_t* colCount = m_colCount.data();
    for (std::int32_t c = 1; c <= n; ++c) {
        const std::int32_t col = m_posOfCol[static_cast<std::size_t>(c)];
        const std::size_t first = m_colStart[static_cast<std::size_t>(c)];
        const std::size_t end = m_colStart[static_cast<std::size_t>(c) + 1];
        colCount[col + 1] += static_cast<std::int32_t>(end - first);
        for (std::size_t k = first; k < end; ++k) {
            const std::int32_t row = m_posOfRow[static_cast<std::size_t>(m_allRow[k])];
            m_placeRow[k] = row;
            m_placeCol[k] = col;
            ++rowCount[row + 1];
        }
    }
    for (std::size_t k = originals; k < count; ++k) {
        const auto e = static_cast<std::size_t>(m_fills[k - originals]);
        const std::int32_t row = m_posOfRow[static_cast<std::size_t>(m_rowOf[e])];
        const std::int32_t col = m_posOfCol[static_cast<std::size_t>(m_colOf[e])];
        m_placeRow[k] = row;
        m_placeCol[k] = col;
        ++rowCount[row + 1];
        ++colCount[col + 1];
    }
    LinkSorted(count);
    // One pass over the records sets everything: the fill-ins' records lie in the
    // order they are visited. A fill-in's record came zeroed, and a real matrix's
    // imaginary parts stay as they were.
    for (std::int32_t i = 1; i <= n; ++i)
        f.Diag[i] = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        Element* x = m_all[k];
        x->Row = m_placeRow[k];
        x->Col = m_placeCol[k];
        x->NextInCol = m_nextInCol[k];
        x->NextInRow = m_nextInRow[k];
        if (x->Row == x->Col) f.Diag[x->Row] = x;
        const std::int32_t e = k < originals ? m_entryOfAll[k] : m_fills[k - originals];
        if (e == kNone) continue;
        x->Real = m_re[static_cast<std::size_t>(e)];
        if (m_complex) x->Imag = m_im[static_cast<std::size_t>(e)];
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        f.FirstInCol[i] = m_headCol[static_cast<std::size_t>(i)];
        f.FirstInRow[i] = m_headRow[static_cast<std::size_t>(i)];
    }
    std::fill(f.ColFinger.begin(), f.ColFinger.end(), nullptr);
    std::fill(f.RowFinger.begin(), f.RowFinger.end(), nullptr);
}

// The successors of each element in its sorted column and row, and the heads,
// by a counting sort by row and one by column over the counts per place. The
// sorted copies carry each element's record and the number of the list it goes
// on, so that linking reads them in order and writes one successor at random,
// and the pass over the records reads the successors in the order the records lie.
template <class T> inline void ActiveSubmatrix<T>::LinkSorted(std::size_t count) {
    const auto n = static_cast<std::size_t>(m_f->Size);
    auto sortAndLink = [&](std::vector<std::int32_t>& start, const std::vector<std::int32_t>& key,
                           const std::vector<std::int32_t>& list, std::vector<Element*>& next,
                           std::vector<Element*>& head) {
        for (std::size_t i = 1; i <= n + 1; ++i)
            start[i] += start[i - 1];
        m_linkOrder.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            m_linkOrder[static_cast<std::size_t>(start[static_cast<std::size_t>(key[k])]++)] = {
                m_all[k], static_cast<std::int32_t>(k), list[k]};
        next.resize(count);
        head.assign(n + 1, nullptr);
        for (std::size_t q = count; q-- > 0;) {
            const Linked& x = m_linkOrder[q];
            next[static_cast<std::size_t>(x.index)] = head[static_cast<std::size_t>(x.list)];
            head[static_cast<std::size_t>(x.list)] = x.element;
        }
    };
    // Pushed last first onto its list, an order sorted by row leaves every column
    // sorted by row, one sorted by column every row sorted by column.
    sortAndLink(m_count, m_placeRow, m_placeCol, m_nextInCol, m_headCol);
    sortAndLink(m_colCount, m_placeCol, m_placeRow, m_nextInRow, m_headRow);
}

// What a large matrix made the arrays grow to is given back: a thread keeps
// these arrays for its next ordering, and a desktop run keeps its threads.
template <class T> inline void ActiveSubmatrix<T>::ReleaseIfLarge() {
    constexpr std::size_t kKept = std::size_t(64) << 20;
    const std::size_t bytes =
        m_rows.Bytes() + m_cols.Bytes() + (m_re.capacity() + m_im.capacity()) * sizeof(Real) +
        (m_rowOf.capacity() + m_colOf.capacity() + m_slot.capacity()) * 4 +
        (m_allRe.capacity() + m_allIm.capacity()) * sizeof(Real) +
        (m_placeRow.capacity() + m_placeCol.capacity()) * 4 +
        (m_all.capacity() + m_nextInCol.capacity() + m_nextInRow.capacity()) * sizeof(Element*) +
        m_linkOrder.capacity() * sizeof(Linked);
    if (bytes > kKept) *this = ActiveSubmatrix();
}

} // namespace
} // namespace tarvex
