// The pair solve walks flat slot lists made once per order from the frame's
// column and row lists, in the order of the direct refactorisation (each
// column's multipliers top down, each multiplier's updates down the pivot's
// column, then the column's pivot and its forward step), and keeps the values
// of both lanes in one array of its own, so the frame's elements are only read.
#include "engine/sparse/complex_pairs.h"

#include "engine/core/force_inline.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

using Element = MatrixElement<solver_traits::Binary64T>;

} // namespace

// Builds the slot lists that Take, Solve and Solution walk. They depend on the frame's structure
// and not on its numbers, so one build serves many solves while the order stands. False means the
// pair solve cannot serve this frame, and the other methods must not be called on the strength of
// that call.
bool ComplexPairSolver::Prepare(Frame& frame) {
#if defined(__SSE2__)
    if (!frame.Complex || frame.NeedsOrdering || frame.Size < 1 || !frame.RowsLinked) return false;
    // An unchanged frame, serial, row-list change count and size mean the lists still fit. Element
    // values are no part of this test, because Take reads them afresh.
    if (m_frame == &frame && m_serial == frame.Serial && m_changes == frame.RowListChanges && m_size == frame.Size)
        return true;
    const std::int32_t n = frame.Size;
    // Slots in the records' address order, so that taking a lane's values reads
    // the pooled records straight through.
    m_elements.clear();
    for (std::int32_t col = 1; col <= n; ++col)
        for (const Element* e = frame.FirstInCol[static_cast<std::size_t>(col)]; e; e = e->NextInCol)
            m_elements.push_back(e);
    // std::less gives a total order even for pointers into separate allocations, which the
    // built-in < does not promise.
    std::sort(m_elements.begin(), m_elements.end(), std::less<const Element*>());
    m_runs.clear();
    // m_runs holds pairs of first slot and length. If slots 0 to 2 are adjacent records and slot 3
    // lies elsewhere, it becomes 0, 3, 3, 1.
    for (std::size_t j = 0; j < m_elements.size(); ++j) {
        if (j > 0 && m_elements[j] == m_elements[j - 1] + 1) {
            ++m_runs.back();
            continue;
        }
        m_runs.push_back(static_cast<std::int32_t>(j));
        m_runs.push_back(1);
    }
    std::unordered_map<const Element*, std::int32_t> slotOf;
    slotOf.reserve(m_elements.size());
    for (std::size_t j = 0; j < m_elements.size(); ++j) slotOf.emplace(m_elements[j], static_cast<std::int32_t>(j));
    // The lists hold byte offsets into the value and solution arrays, which the
    // solve adds to their bases without scaling.
    if (m_elements.size() > static_cast<std::size_t>(INT32_MAX / sizeof(Lanes)) ||
        static_cast<std::size_t>(n) >= static_cast<std::size_t>(INT32_MAX / sizeof(Lanes)))
        return false;
    constexpr auto kStride = static_cast<std::int32_t>(sizeof(Lanes));
    // Gives a byte offset, not an index; an element that no column list holds makes at() throw.
    const auto slot = [&slotOf](const Element* e) { return slotOf.at(e) * kStride; };
    m_diagonal.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t s = 1; s <= n; ++s) m_diagonal[static_cast<std::size_t>(s)] = slot(frame.Diag[static_cast<std::size_t>(s)]);

    // The stream per column from 2 on is a multiplier count, then for each multiplier its slot,
    // its pivot's slot, an update count and that many target and source pairs. A full 2 x 2 matrix
    // gives 1, (1,2), (1,1), 1, (2,2), (2,1), with each (row, column) standing for its slot. Solve
    // must read exactly this layout.
    m_factor.clear();
    // Maps a row to its slot in the current column. Entries are not cleared between columns, so
    // the structure must already hold all fill-in: each row below a pivot used here needs an
    // element in column s.
    std::vector<std::int32_t> scatter(static_cast<std::size_t>(n) + 1, -1);
    for (std::int32_t s = 2; s <= n; ++s) {
        for (const Element* e = frame.FirstInCol[static_cast<std::size_t>(s)]; e; e = e->NextInCol)
            scatter[static_cast<std::size_t>(e->Row)] = slot(e);
        // The count's position is kept as an index, since a later push_back may move the vector's
        // storage.
        const std::size_t countAt = m_factor.size();
        m_factor.push_back(0);
        // Stopping at the first row not above the diagonal relies on column lists sorted by
        // ascending row.
        for (const Element* c = frame.FirstInCol[static_cast<std::size_t>(s)]; c && c->Row < s; c = c->NextInCol) {
            const Element* d = frame.Diag[static_cast<std::size_t>(c->Row)];
            ++m_factor[countAt];
            m_factor.push_back(slot(c));
            m_factor.push_back(slot(d));
            const std::size_t updatesAt = m_factor.size();
            m_factor.push_back(0);
            for (const Element* e = d->NextInCol; e; e = e->NextInCol) {
                ++m_factor[updatesAt];
                m_factor.push_back(scatter[static_cast<std::size_t>(e->Row)]);
                m_factor.push_back(slot(e));
            }
        }
    }
    // Entries i and i + 1 bound column i's part of m_below, and likewise row i's part of m_right;
    // the extra entry at n + 1 closes the last part.
    m_belowStart.assign(static_cast<std::size_t>(n) + 2, 0);
    m_rightStart.assign(static_cast<std::size_t>(n) + 2, 0);
    m_below.clear();
    m_right.clear();
    for (std::int32_t i = 1; i <= n; ++i) {
        const Element* d = frame.Diag[static_cast<std::size_t>(i)];
        m_belowStart[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(m_below.size());
        for (const Element* e = d->NextInCol; e; e = e->NextInCol) {
            // The first offset of each pair goes into m_x, which is indexed by internal row or
            // column directly, and the second into m_values.
            m_below.push_back(e->Row * kStride);
            m_below.push_back(slot(e));
        }
        m_rightStart[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(m_right.size());
        for (const Element* e = d->NextInRow; e; e = e->NextInRow) {
            m_right.push_back(e->Col * kStride);
            m_right.push_back(slot(e));
        }
    }
    m_belowStart[static_cast<std::size_t>(n) + 1] = static_cast<std::int32_t>(m_below.size());
    m_rightStart[static_cast<std::size_t>(n) + 1] = static_cast<std::int32_t>(m_right.size());
    m_rowOf.assign(frame.IntToExtRowMap.begin(), frame.IntToExtRowMap.begin() + n + 1);
    m_colOf.assign(frame.IntToExtColMap.begin(), frame.IntToExtColMap.begin() + n + 1);
    // Zeroed lanes mean that a Solve before both lanes are taken meets a zero first pivot and
    // returns 8.
    m_values.assign(m_elements.size(), Lanes{});
    m_x.assign(static_cast<std::size_t>(n) + 1, Lanes{});
    m_kept.clear();
    // Length 0 makes the next Take work out the kept positions again, as they depend on the column
    // map just copied.
    m_length = 0;
    m_frame = &frame;
    m_serial = frame.Serial;
    m_changes = frame.RowListChanges;
    m_size = n;
    return true;
#else
    (void)frame;
    return false;
#endif
}

// Loads one lane, 0 or 1, with the frame's current element values and a right-hand side. Solve
// overwrites both arrays, so both lanes must be taken again before each Solve. The two lanes share
// m_kept, so their vectors must have the same length.
void ComplexPairSolver::Take(int lane, const std::vector<double>& re, const std::vector<double>& im) {
    const auto k = static_cast<std::size_t>(lane);
    for (std::size_t r = 0; r < m_runs.size(); r += 2) {
        const Element* e = m_elements[static_cast<std::size_t>(m_runs[r])];
        Lanes* to = m_values.data() + m_runs[r];
        for (const Lanes* end = to + m_runs[r + 1]; to != end; ++to, ++e) {
#if defined(__SSE2__)
            const __m128d value = _mm_loadu_pd(&e->Real); // Imag follows Real
            _mm_storel_pd(to->re + k, value);
            _mm_storeh_pd(to->im + k, value);
#else
            to->re[k] = e->Real;
            to->im[k] = e->Imag;
#endif
        }
    }
    if (m_length != re.size()) {
        // Every entry past the frame's columns, and slot 0, keeps its value.
        m_length = re.size();
        // With columns 1 and 2 mapped to 3 and 1 and a length of 5, entries 1 and 3 are solved and
        // 0, 2 and 4 are kept.
        std::vector<char> solved(m_length, 0);
        for (std::int32_t i = 1; i <= m_size; ++i)
            if (static_cast<std::size_t>(m_colOf[static_cast<std::size_t>(i)]) < m_length)
                solved[static_cast<std::size_t>(m_colOf[static_cast<std::size_t>(i)])] = 1;
        m_kept.clear();
        for (std::size_t j = 0; j < m_length; ++j)
            if (!solved[j]) m_kept.push_back(static_cast<std::int32_t>(j));
    }
    m_keptRe[k].resize(m_kept.size());
    m_keptIm[k].resize(m_kept.size());
    for (std::size_t j = 0; j < m_kept.size(); ++j) {
        m_keptRe[k][j] = re[static_cast<std::size_t>(m_kept[j])];
        m_keptIm[k][j] = im[static_cast<std::size_t>(m_kept[j])];
    }
    for (std::int32_t i = 1; i <= m_size; ++i) {
        // The right-hand side enters by the row map, while Solution leaves by the column map; the
        // two differ when pivoting has permuted rows and columns differently.
        const auto ext = static_cast<std::size_t>(m_rowOf[static_cast<std::size_t>(i)]);
        m_x[static_cast<std::size_t>(i)].re[k] = re[ext];
        m_x[static_cast<std::size_t>(i)].im[k] = im[ext];
    }
}

#if defined(__SSE2__)

namespace {

// The offset is in bytes and must be a multiple of the entry size, or the aligned loads in Solve
// would fault.
template <class L> inline L& At(L* base, std::int32_t offset) {
    return *reinterpret_cast<L*>(reinterpret_cast<char*>(base) + offset);
}

// Works bit by bit, so each mask lane must be all ones or all zeros, as the SSE2 comparisons
// deliver.
inline __m128d Select(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// Both lanes of 1 / (a + jb) in the scalar reciprocal's forms: per lane the
// form its comparisons choose, the other form's divisions computed and dropped.
inline void Reciprocal(__m128d a, __m128d b, __m128d& re, __m128d& im) {
    // Minus zero has just the sign bit set, so an exclusive or with it negates.
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d nb = _mm_xor_pd(b, sign);
    // Chooses the form that divides by the part of larger magnitude, which keeps r within 1 and
    // avoids squaring large values. For 3 + 4j the second form runs: r = 0.75, den = 6.25, q =
    // -0.16, giving 0.12 - 0.16j.
    const __m128d first = _mm_or_pd(_mm_and_pd(_mm_cmpge_pd(a, b), _mm_cmpgt_pd(a, nb)),
                                    _mm_and_pd(_mm_cmplt_pd(a, b), _mm_cmple_pd(a, nb)));
    // first: r = b / a, re = 1 / (a + r b), im = -r re
    // else:  r = a / b, im = -1 / (b + r a), re = -r im
    const __m128d r1 = _mm_div_pd(b, a);
    // With b = 0 this quotient is infinite or NaN, but the first form is then chosen and Select
    // drops it.
    const __m128d r2 = _mm_div_pd(a, b);
    const __m128d den = Select(first, _mm_add_pd(a, _mm_mul_pd(r1, b)), _mm_add_pd(b, _mm_mul_pd(r2, a)));
    const __m128d q = _mm_div_pd(Select(first, _mm_set1_pd(1.0), _mm_set1_pd(-1.0)), den);
    const __m128d other = _mm_mul_pd(_mm_xor_pd(Select(first, r1, r2), sign), q);
    re = Select(first, q, other);
    im = Select(first, other, q);
}

} // namespace

// Factors both lanes and solves them in place, running the forward substitution along with the
// factorisation. Returns 0, or 8 as soon as either lane has a zero pivot; m_x is then partly
// reduced and holds no solution for either lane.
int ComplexPairSolver::Solve() {
    Lanes* v = m_values.data();
    Lanes* x = m_x.data();
    const std::int32_t* f = m_factor.data();
    const __m128d zero = _mm_setzero_pd();
    // Replaces the pivot of column s by its reciprocal and runs that column's forward step. It
    // must follow all updates of column s and the forward steps of the columns before it.
    const auto pivot = [&](std::int32_t s) TARVEX_FORCE_INLINE {
        Lanes& d = At(v, m_diagonal[static_cast<std::size_t>(s)]);
        const __m128d a = _mm_load_pd(d.re), b = _mm_load_pd(d.im);
        // A pivot counts as zero when both its parts are; one such lane is enough to stop the
        // pair.
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmpeq_pd(a, zero), _mm_cmpeq_pd(b, zero))) != 0) return false;
        __m128d pr, pi;
        Reciprocal(a, b, pr, pi);
        _mm_store_pd(d.re, pr);
        _mm_store_pd(d.im, pi);
        // The forward step of column s, skipped per lane where its entry is zero.
        Lanes& xs = x[s];
        const __m128d tr = _mm_load_pd(xs.re), ti = _mm_load_pd(xs.im);
        const __m128d live = _mm_andnot_pd(_mm_and_pd(_mm_cmpeq_pd(tr, zero), _mm_cmpeq_pd(ti, zero)),
                                           _mm_castsi128_pd(_mm_set1_epi32(-1)));
        if (_mm_movemask_pd(live) == 0) return true;
        const __m128d r = _mm_sub_pd(_mm_mul_pd(tr, pr), _mm_mul_pd(ti, pi));
        const __m128d i = _mm_add_pd(_mm_mul_pd(tr, pi), _mm_mul_pd(ti, pr));
        // A lane whose entry is zero keeps its old bits, so a zero times an infinite factor cannot
        // bring in a NaN.
        _mm_store_pd(xs.re, Select(live, r, tr));
        _mm_store_pd(xs.im, Select(live, i, ti));
        const std::int32_t* e = m_below.data() + m_belowStart[static_cast<std::size_t>(s)];
        const std::int32_t* end = m_below.data() + m_belowStart[static_cast<std::size_t>(s) + 1];
        for (; e != end; e += 2) {
            Lanes& t = At(x, e[0]);
            const Lanes& l = At(v, e[1]);
            const __m128d lr = _mm_load_pd(l.re), li = _mm_load_pd(l.im);
            const __m128d xr = _mm_load_pd(t.re), xi = _mm_load_pd(t.im);
            _mm_store_pd(t.re, Select(live, _mm_sub_pd(xr, _mm_sub_pd(_mm_mul_pd(r, lr), _mm_mul_pd(i, li))), xr));
            _mm_store_pd(t.im, Select(live, _mm_sub_pd(xi, _mm_add_pd(_mm_mul_pd(r, li), _mm_mul_pd(i, lr))), xi));
        }
        return true;
    };

    // Column 1 has no multipliers and no record in the stream, so its pivot is handled before the
    // loop.
    if (!pivot(1)) return 8;
    for (std::int32_t s = 2; s <= m_size; ++s) {
        for (std::int32_t k = *f++; k > 0; --k) {
            Lanes& c = At(v, f[0]);
            const Lanes& d = At(v, f[1]);
            std::int32_t updates = f[2];
            f += 3;
            const __m128d cr = _mm_load_pd(c.re), ci = _mm_load_pd(c.im);
            const __m128d dr = _mm_load_pd(d.re), di = _mm_load_pd(d.im);
            // The slot at d already holds the reciprocal from pivot(), so the multiplier takes a
            // multiplication and no division.
            const __m128d mr = _mm_sub_pd(_mm_mul_pd(cr, dr), _mm_mul_pd(ci, di));
            const __m128d mi = _mm_add_pd(_mm_mul_pd(cr, di), _mm_mul_pd(ci, dr));
            _mm_store_pd(c.re, mr);
            _mm_store_pd(c.im, mi);
            // These updates reach the rows below the multiplier, including later multipliers of
            // this column, so the records must run top down.
            for (; updates > 0; --updates, f += 2) {
                Lanes& t = At(v, f[0]);
                const Lanes& e = At(v, f[1]);
                const __m128d er = _mm_load_pd(e.re), ei = _mm_load_pd(e.im);
                _mm_store_pd(t.re, _mm_sub_pd(_mm_load_pd(t.re), _mm_sub_pd(_mm_mul_pd(mr, er), _mm_mul_pd(mi, ei))));
                _mm_store_pd(t.im, _mm_sub_pd(_mm_load_pd(t.im), _mm_add_pd(_mm_mul_pd(mr, ei), _mm_mul_pd(mi, er))));
            }
        }
        if (!pivot(s)) return 8;
    }

    // Works upwards, so that the entries right of the diagonal meet finished solution values. The
    // stored multipliers form an upper triangle with a unit diagonal, hence no division here.
    for (std::int32_t i = m_size; i >= 1; --i) {
        __m128d tr = _mm_load_pd(x[i].re), ti = _mm_load_pd(x[i].im);
        const std::int32_t* e = m_right.data() + m_rightStart[static_cast<std::size_t>(i)];
        const std::int32_t* end = m_right.data() + m_rightStart[static_cast<std::size_t>(i) + 1];
        for (; e != end; e += 2) {
            const Lanes& u = At(v, e[1]);
            const Lanes& w = At(x, e[0]);
            const __m128d ur = _mm_load_pd(u.re), ui = _mm_load_pd(u.im);
            const __m128d wr = _mm_load_pd(w.re), wi = _mm_load_pd(w.im);
            tr = _mm_sub_pd(tr, _mm_sub_pd(_mm_mul_pd(ur, wr), _mm_mul_pd(ui, wi)));
            ti = _mm_sub_pd(ti, _mm_add_pd(_mm_mul_pd(ur, wi), _mm_mul_pd(ui, wr)));
        }
        _mm_store_pd(x[i].re, tr);
        _mm_store_pd(x[i].im, ti);
    }
    return 0;
}

#else

// Prepare returns false in this build, so this matches the failure code of the SSE2 form.
int ComplexPairSolver::Solve() { return 8; }

#endif

// Writes one lane's result after a Solve that returned 0. Both vectors must be at least as long as
// those given to Take; entries that belong to no column get back the values Take saved.
void ComplexPairSolver::Solution(int lane, std::vector<double>& re, std::vector<double>& im) const {
    const auto k = static_cast<std::size_t>(lane);
    for (std::size_t j = 0; j < m_kept.size(); ++j) {
        re[static_cast<std::size_t>(m_kept[j])] = m_keptRe[k][j];
        im[static_cast<std::size_t>(m_kept[j])] = m_keptIm[k][j];
    }
    for (std::int32_t i = 1; i <= m_size; ++i) {
        // If internal column 1 maps to 3, x[1] is written to entry 3.
        const auto ext = static_cast<std::size_t>(m_colOf[static_cast<std::size_t>(i)]);
        re[ext] = m_x[static_cast<std::size_t>(i)].re[k];
        im[ext] = m_x[static_cast<std::size_t>(i)].im[k];
    }
}

} // namespace tarvex
