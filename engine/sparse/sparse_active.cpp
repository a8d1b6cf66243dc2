// The Markowitz ordering on arrays of the active submatrix. The element lists are
// sorted by internal number, so every exchange of the list form relinks the two
// rows' (columns') elements in each column (row) they meet; here a row or column
// is known by its number at the ordering's start, an exchange only swaps entries
// of the two permutations, and each row and column holds its active entries in an
// unsorted array. Where the list form's choice depends on the order of a list (the
// whole-matrix search, the first element of a row or column, the neighbours of a
// diagonal, a NaN met first in a column) the order is rebuilt from the positions.
// Every value gets the same operations in the same order, the fill-ins are made
// in the same order as the list form makes them (so they take the same records)
// and the counts move through the same steps: the pivots, values and counts come
// out as the list form's, and the lists are rebuilt once, sorted, at the end.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/force_inline.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

constexpr std::int32_t kNone = -1;
constexpr std::int32_t kGone = -2; // the mark of a column that has left the active part
constexpr std::int32_t kUnmarked = 0; // the mark of a column not in the pivot row: the spare multiplier's

// An entry on a row's list (its column) or a column's (its row).
struct Item {
    std::int32_t other;
    std::int32_t entry;
};

// A growing array whose new room is not filled: what is read of it was written.
template <class V> class Buffer {
public:
    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    void resize(std::size_t size) {
        if (size > m_capacity) {
            const std::size_t capacity = size > 2 * m_capacity ? size : 2 * m_capacity;
            std::unique_ptr<V[]> data = std::make_unique_for_overwrite<V[]>(capacity);
            std::copy_n(m_data.get(), m_size, data.get());
            m_data = std::move(data);
            m_capacity = capacity;
        }
        m_size = size;
    }
    void push_back(const V& v) {
        resize(m_size + 1);
        m_data[m_size - 1] = v;
    }
    V* data() { return m_data.get(); }
    V& operator[](std::size_t k) { return m_data[k]; }
    const V& operator[](std::size_t k) const { return m_data[k]; }
    V* begin() { return m_data.get(); }
    V* end() { return m_data.get() + m_size; }

private:
    std::unique_ptr<V[]> m_data;
    std::size_t m_size = 0, m_capacity = 0;
};

// Lists as segments of one array; a full list moves to the array's end with twice
// the room. The items' other numbers, entries and (in a pool of rows) values lie
// in arrays of their own, so that an elimination streams the columns and values
// alone. Pointers into a list do not survive an Append.
template <class Real> class ListPool {
public:
    void Reset(std::size_t lists, bool values, bool complex) {
        m_other.clear();
        m_entry.clear();
        m_re.clear();
        m_im.clear();
        m_values = values;
        m_complex = complex;
        m_lists.assign(lists, {});
    }
    void Reserve(std::int32_t list, std::int32_t capacity) {
        Segment& s = m_lists[static_cast<std::size_t>(list)];
        s.start = m_other.size();
        s.length = 0;
        s.capacity = capacity;
        Resize(m_other.size() + static_cast<std::size_t>(capacity));
    }
    // Appends x and returns where it went; `moved` tells that the list moved.
    std::size_t Append(std::int32_t list, const Item& x, Real re, Real im, bool& moved) {
        moved = MakeRoom(list, 1);
        return Put(list, x, re, im);
    }
    // Room for `count` more items on a list at once; whether the list moved.
    TARVEX_FORCE_INLINE bool MakeRoom(std::int32_t list, std::int32_t count) {
        Segment& s = m_lists[static_cast<std::size_t>(list)];
        if (s.capacity - s.length >= count) return false;
        Grow(s, s.length + count);
        return true;
    }
    // Appends x where MakeRoom made room, and returns where it went.
    TARVEX_FORCE_INLINE std::size_t Put(std::int32_t list, const Item& x, Real re, Real im) {
        Segment& s = m_lists[static_cast<std::size_t>(list)];
        const std::size_t at = s.start + static_cast<std::size_t>(s.length++);
        m_other[at] = x.other;
        m_entry[at] = x.entry;
        if (m_values) m_re[at] = re;
        if (m_complex) m_im[at] = im;
        return at;
    }
    // Takes the item at `at` off its list `list`: the list's last one takes its place.
    // Returns whether one moved.
    TARVEX_FORCE_INLINE bool TakeOff(std::int32_t list, std::size_t at) {
        Segment& s = m_lists[static_cast<std::size_t>(list)];
        const std::size_t last = s.start + static_cast<std::size_t>(--s.length);
        if (at == last) return false;
        m_other[at] = m_other[last];
        m_entry[at] = m_entry[last];
        if (m_values) m_re[at] = m_re[last];
        if (m_complex) m_im[at] = m_im[last];
        return true;
    }
    Item At(std::size_t at) { return {m_other[at], m_entry[at]}; }
    // Asks for a list's first items and its last, which a TakeOff moves.
    void Prefetch(std::int32_t list) {
        const Segment& s = m_lists[static_cast<std::size_t>(list)];
        const std::size_t last = s.start + static_cast<std::size_t>(s.length) - 1;
        __builtin_prefetch(m_other.data() + s.start);
        __builtin_prefetch(m_other.data() + last);
        __builtin_prefetch(m_entry.data() + last);
        if (m_values) {
            __builtin_prefetch(m_re.data() + s.start);
            __builtin_prefetch(m_re.data() + last);
        }
    }
    void PrefetchSegment(std::int32_t list) const { __builtin_prefetch(&m_lists[static_cast<std::size_t>(list)]); }
    std::int32_t* Other() { return m_other.data(); }
    std::int32_t* Entry() { return m_entry.data(); }
    Real* Re() { return m_re.data(); }
    Real* Im() { return m_im.data(); }
    std::size_t Start(std::int32_t list) const { return m_lists[static_cast<std::size_t>(list)].start; }
    std::int32_t Length(std::int32_t list) const { return m_lists[static_cast<std::size_t>(list)].length; }
    std::size_t Bytes() const {
        return (m_other.capacity() + m_entry.capacity()) * sizeof(std::int32_t) +
               (m_re.capacity() + m_im.capacity()) * sizeof(Real);
    }
    void SetLength(std::int32_t list, std::int32_t length) { m_lists[static_cast<std::size_t>(list)].length = length; }

private:
    struct Segment {
        std::size_t start = 0;
        std::int32_t length = 0;
        std::int32_t capacity = 0;
    };
    void Resize(std::size_t size) {
        m_other.resize(size);
        m_entry.resize(size);
        if (m_values) m_re.resize(size);
        if (m_complex) m_im.resize(size);
    }
    void Grow(Segment& s, std::int32_t least) {
        std::int32_t capacity = s.capacity < 4 ? 8 : 2 * s.capacity;
        while (capacity < least) capacity *= 2;
        const std::size_t start = m_other.size();
        Resize(start + static_cast<std::size_t>(capacity));
        const auto n = static_cast<std::size_t>(s.length);
        std::copy_n(m_other.data() + s.start, n, m_other.data() + start);
        std::copy_n(m_entry.data() + s.start, n, m_entry.data() + start);
        if (m_values) std::copy_n(m_re.data() + s.start, n, m_re.data() + start);
        if (m_complex) std::copy_n(m_im.data() + s.start, n, m_im.data() + start);
        s.start = start;
        s.capacity = capacity;
    }
    Buffer<std::int32_t> m_other, m_entry;
    Buffer<Real> m_re, m_im;
    bool m_values = false, m_complex = false;
    std::vector<Segment> m_lists;
};

// An entry of the pivot's row or column with its position, for the elimination.
struct Placed {
    std::int32_t position;
    std::int32_t id; // its column (row) number at the ordering's start
    std::int32_t entry;
};

struct PlacedFill {
    std::int32_t row, col; // positions
    std::int32_t entry;
};

struct MadeFill {
    std::int32_t upper; // index of its column's entry in the pivot row
    std::int32_t entry;
};

// A position above an index, so that sorting the keys sorts the indices by position.
inline std::uint64_t PositionKey(std::int32_t position, std::size_t index) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(position)) << 32 | static_cast<std::uint32_t>(index);
}

template <class T> class ActiveSubmatrix {
public:
    using Real = typename T::Real;
    using Element = MatrixElement<T>;

    // Kept per thread from one ordering to the next, so that the orderings of a run
    // do not give back and take again arrays as large as the matrix.
    static ActiveSubmatrix& ForThisThread() {
        static thread_local ActiveSubmatrix a;
        return a;
    }

    int Order(MatrixFrame<T>& frame, const Real* rhs, std::int32_t step, std::int32_t diagPivoting) {
        m_f = &frame;
        Load(rhs, step);
        int result = 0;
        for (; step <= frame.Size; ++step) {
            if (!m_dense && DenseNow(step)) MakeDense(step);
            const std::int32_t pivot = SearchForPivot(step, diagPivoting);
            if (pivot == kNone) {
                result = SingularAtStep(frame, step);
                break;
            }
            Exchange(pivot, step);
            Eliminate(pivot, step);
            if (frame.Error > 6) {
                result = frame.Error;
                break;
            }
        }
        Store();
        if (m_dense) EndDense();
        ReleaseIfLarge();
        return result;
    }

private:
    // The active part of the lists, from `step` on, into the arrays; the counts and
    // products as the list form counts them.
    void Load(const Real* rhs, std::int32_t step) {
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
        std::vector<std::int32_t>& rowCount = m_count;
        rowCount.assign(slots, 0);
        m_colStart.resize(slots + 1);
        for (std::int32_t c = 1; c <= n; ++c) {
            m_colStart[static_cast<std::size_t>(c)] = m_all.size();
            for (Element* e = f.FirstInCol[c]; e; e = e->NextInCol) {
                m_all.push_back(e);
                m_allRow.push_back(e->Row);
                if (c >= step && e->Row >= step) ++rowCount[static_cast<std::size_t>(e->Row)];
            }
        }
        m_colStart[slots] = m_all.size();
        m_entryOfAll.assign(m_all.size(), kNone);
        m_rows.Reset(slots, true, m_complex);
        m_cols.Reset(slots, false, false);
        for (std::int32_t i = step; i <= n; ++i) m_rows.Reserve(i, 2 * rowCount[static_cast<std::size_t>(i)] + 2);
        for (std::int32_t c = step; c <= n; ++c) {
            const std::size_t first = m_colStart[static_cast<std::size_t>(c)];
            const std::size_t end = m_colStart[static_cast<std::size_t>(c) + 1];
            std::int32_t count = 0;
            for (std::size_t k = first; k < end; ++k) count += m_allRow[k] >= step;
            m_cols.Reserve(c, 2 * count + 2);
            for (std::size_t k = first; k < end; ++k) {
                const std::int32_t row = m_allRow[k];
                if (row < step) continue;
                const Element* e = m_all[k];
                const std::int32_t entry = AddEntry(row, c, e->Real, m_complex ? e->Imag : Real(0));
                m_entryOfAll[k] = entry;
                if (row == c) m_diag[static_cast<std::size_t>(c)] = entry;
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

    // A new active entry on its row and column; its value lives on the row's list
    // while it is active and is kept per entry once it leaves.
    std::int32_t AddEntry(std::int32_t row, std::int32_t col, Real re, Real im) {
        const auto entry = static_cast<std::int32_t>(m_re.size());
        m_re.push_back(0);
        if (m_complex) m_im.push_back(0);
        m_nan |= re != re || im != im;
        m_mayMakeNaN |= !(Magnitude(re, im) <= kSafe);
        m_rowOf.push_back(row);
        m_colOf.push_back(col);
        m_slot.push_back(0);
        bool moved;
        const std::size_t at = m_rows.Append(row, {col, entry}, re, im, moved);
        if (moved)
            SlotsOfRow(row);
        else
            m_slot[static_cast<std::size_t>(entry)] = static_cast<std::uint32_t>(at);
        m_cols.Append(col, {row, entry}, 0, 0, moved);
        return entry;
    }
    // The places of a row's entries, after its list moved.
    void SlotsOfRow(std::int32_t row) {
        const std::int32_t* entry = m_rows.Entry();
        const std::size_t start = m_rows.Start(row);
        for (std::size_t k = start; k < start + static_cast<std::size_t>(m_rows.Length(row)); ++k)
            m_slot[static_cast<std::size_t>(entry[k])] = static_cast<std::uint32_t>(k);
    }
    // Room for `count` new entries at once, numbered on from the one returned; their
    // kept values start at zero. Their fill-in notes go at the end of the step's.
    std::int32_t NewEntries(std::size_t count, MadeFill*& notes) {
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

    // Where an active entry's value is (on its row's list, or in the dense block),
    // the value there, and an entry's value kept as it leaves.
    std::size_t Value(std::int32_t e) const { return m_slot[static_cast<std::size_t>(e)]; }
    Real& Re(std::size_t at) { return m_dense ? m_denseRe[at] : m_rows.Re()[at]; }
    Real& Im(std::size_t at) { return m_dense ? m_denseIm[at] : m_rows.Im()[at]; }
    void Keep(std::int32_t e, std::size_t at) {
        m_re[static_cast<std::size_t>(e)] = Re(at);
        if (m_complex) m_im[static_cast<std::size_t>(e)] = Im(at);
    }

    // The values, the fill-ins (made now, in the order the list form makes them) and
    // the places back into the elements, and the lists rebuilt from the places.
    void Store() {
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
        for (std::int32_t i = 1; i <= n; ++i) f.Diag[i] = nullptr;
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
    void LinkSorted(std::size_t count) {
        const auto n = static_cast<std::size_t>(m_f->Size);
        auto sortAndLink = [&](std::vector<std::int32_t>& start, const std::vector<std::int32_t>& key,
                               const std::vector<std::int32_t>& list, std::vector<Element*>& next,
                               std::vector<Element*>& head) {
            for (std::size_t i = 1; i <= n + 1; ++i) start[i] += start[i - 1];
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

    TARVEX_FORCE_INLINE Real Mag(std::int32_t e) {
        using std::fabs;
        const std::size_t at = Value(e);
        return m_complex ? fabs(Re(at)) + fabs(Im(at)) : fabs(Re(at));
    }
    std::int32_t RowPos(std::int32_t e) const {
        return m_posOfRow[static_cast<std::size_t>(m_rowOf[static_cast<std::size_t>(e)])];
    }
    std::int32_t ColPos(std::int32_t e) const {
        return m_posOfCol[static_cast<std::size_t>(m_colOf[static_cast<std::size_t>(e)])];
    }

    // Visits the active entries of a row (column), taking off the list those whose
    // column (row) has left the active part: the last entry takes the place of one
    // taken off, so the lists are in no order. In the dense block, the entries there.
    template <class Visit> void ForRow(std::int32_t row, Visit visit) {
        if (m_dense) {
            const std::size_t base = DenseBase(row);
            for (const std::int32_t c : m_activeCols) {
                const std::size_t at = base + static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(c)]);
                if (const std::int32_t e = m_denseEntry[at]; e != kNone) visit(Item{c, e}, at);
            }
            return;
        }
        const std::size_t start = m_rows.Start(row);
        for (std::size_t at = start; at < start + static_cast<std::size_t>(m_rows.Length(row));) {
            const Item x = m_rows.At(at);
            if (m_mark[static_cast<std::size_t>(x.other)] != kGone) {
                visit(x, at);
                ++at;
            } else if (m_rows.TakeOff(row, at)) {
                m_slot[static_cast<std::size_t>(m_rows.Entry()[at])] = static_cast<std::uint32_t>(at);
            }
        }
    }
    template <class Visit> void ForCol(std::int32_t col, Visit visit) {
        if (m_dense) {
            const auto c = static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(col)]);
            for (const std::int32_t r : m_activeRows)
                if (const std::int32_t e = m_denseEntry[DenseBase(r) + c]; e != kNone) visit(Item{r, e});
            return;
        }
        const std::size_t start = m_cols.Start(col);
        for (std::size_t at = start; at < start + static_cast<std::size_t>(m_cols.Length(col));) {
            const Item x = m_cols.At(at);
            if (!m_rowGone[static_cast<std::size_t>(x.other)]) {
                visit(x);
                ++at;
            } else {
                m_cols.TakeOff(col, at);
            }
        }
    }

    // The dense block: once the active part has become dense, its values sit in an
    // array by row and column, so that the last, densest steps run without lists.
    std::size_t DenseBase(std::int32_t row) const {
        return static_cast<std::size_t>(m_denseRow[static_cast<std::size_t>(row)]) * m_denseSide;
    }
    bool DenseNow(std::int32_t step) const {
        constexpr std::int64_t kLeast = 32, kMost = 1200; // sides; the block's memory grows as the square
        const std::int64_t side = m_f->Size - step + 1;
        return side >= kLeast && side <= kMost && 5 * m_activeEntries >= 2 * side * side;
    }
    void MakeDense(std::int32_t step) {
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
        m_denseCount.assign(m_denseSide, 0);
        for (const std::int32_t r : m_activeRows) {
            const std::size_t base = DenseBase(r);
            ForRow(r, [&](const Item& x, std::size_t from) {
                ++m_denseCount[static_cast<std::size_t>(m_denseRow[static_cast<std::size_t>(r)])];
                const std::size_t at = base + static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(x.other)]);
                m_denseRe[at] = m_rows.Re()[from];
                if (m_complex) m_denseIm[at] = m_rows.Im()[from];
                m_denseEntry[at] = x.entry;
                m_slot[static_cast<std::size_t>(x.entry)] = static_cast<std::uint32_t>(at);
            });
        }
        m_dense = true;
    }
    // What a large matrix made the arrays grow to is given back: a thread keeps
    // these arrays for its next ordering, and a desktop run keeps its threads.
    void ReleaseIfLarge() {
        constexpr std::size_t kKept = std::size_t(64) << 20;
        const std::size_t bytes = m_rows.Bytes() + m_cols.Bytes() + (m_re.capacity() + m_im.capacity()) * sizeof(Real) +
                                  (m_rowOf.capacity() + m_colOf.capacity() + m_slot.capacity()) * 4 +
                                  (m_placeRow.capacity() + m_placeCol.capacity()) * 4 +
                                  (m_all.capacity() + m_nextInCol.capacity() + m_nextInRow.capacity()) * sizeof(Element*) +
                                  m_linkOrder.capacity() * sizeof(Linked);
        if (bytes > kKept) *this = ActiveSubmatrix();
    }
    void EndDense() {
        m_dense = false;
        // The block can be large: it is not kept for the next ordering.
        std::vector<Real>().swap(m_denseRe);
        std::vector<Real>().swap(m_denseIm);
        std::vector<std::int32_t>().swap(m_denseEntry);
    }
    static void TakeOffList(std::vector<std::int32_t>& ids, std::int32_t id) {
        const auto at = std::find(ids.begin(), ids.end(), id);
        *at = ids.back();
        ids.pop_back();
    }
    // The block's active columns stay its first ones, in the order of m_activeCols:
    // the last takes the place of the one that leaves, in every active row (the
    // values there of the one leaving are kept already).
    void TakeOffDenseColumn(std::int32_t col) {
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
    void SpreadPivotRow() {
        const std::size_t width = m_activeCols.size(), nu = m_upperColumn.size();
        m_spread = 4 * nu >= width;
        if (!m_spread) return;
        m_spreadIndex.assign(width, 0);
        for (std::size_t k = 0; k < nu; ++k)
            m_spreadIndex[static_cast<std::size_t>(m_upperColumn[k])] = static_cast<std::int32_t>(k) + 1;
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
    // The places of a block's row with no entry where `index` is not zero.
    static std::size_t CountMissing(const std::int32_t* entry, const std::int32_t* index, std::size_t n) {
        std::size_t k = 0, missing = 0;
#if defined(__SSE2__)
        // Each lane counts down by one per place missing (a true compare is -1).
        const __m128i none = _mm_set1_epi32(kNone), zero = _mm_setzero_si128();
        __m128i count = zero;
        for (; k + 4 <= n; k += 4) {
            const __m128i empty = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + k)), none);
            const __m128i outside =
                _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(index + k)), zero);
            count = _mm_add_epi32(count, _mm_andnot_si128(outside, empty));
        }
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), count);
        missing = static_cast<std::size_t>(-(lanes[0] + lanes[1] + lanes[2] + lanes[3]));
#endif
        for (; k < n; ++k) missing += (entry[k] == kNone) & (index[k] != 0);
        return missing;
    }
    // re[k] -= u[k] * l along a row, each value by the same two operations as one
    // at a time; whether a NaN came out.
    static bool SubtractProducts(Real* re, const Real* u, Real l, std::size_t n) {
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
    void UpdateDenseRow(const Placed& l, Real lr, Real lm, const std::vector<Placed>& upper) {
        const std::size_t base = DenseBase(l.id);
        const std::size_t nu = upper.size();
        const std::int32_t* column = m_upperColumn.data();
        std::int32_t* entry = m_denseEntry.data() + base;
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
                missing = CountMissing(entry, m_spreadIndex.data(), m_activeCols.size());
            else
                for (std::size_t k = 0; k < nu; ++k) missing += entry[column[k]] == kNone;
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

    // The first active element of the row (column) at position i in the list
    // form's order, leaving out `skip`; with `after`, the first past position after.
    std::int32_t FirstInRow(std::int32_t i, std::int32_t skip = kNone, std::int32_t after = 0) {
        std::int32_t best = kNone, bestPos = 0;
        ForRow(m_rowAt[static_cast<std::size_t>(i)], [&](const Item& x, std::size_t) {
            const std::int32_t p = m_posOfCol[static_cast<std::size_t>(x.other)];
            if (x.entry == skip || p <= after) return;
            if (best == kNone || p < bestPos) {
                best = x.entry;
                bestPos = p;
            }
        });
        return best;
    }
    std::int32_t FirstInCol(std::int32_t i, std::int32_t skip = kNone, std::int32_t after = 0) {
        std::int32_t best = kNone, bestPos = 0;
        ForCol(m_colAt[static_cast<std::size_t>(i)], [&](const Item& x) {
            const std::int32_t p = m_posOfRow[static_cast<std::size_t>(x.other)];
            if (x.entry == skip || p <= after) return;
            if (best == kNone || p < bestPos) {
                best = x.entry;
                bestPos = p;
            }
        });
        return best;
    }

    // Whether magnitude m of `pivot` is at most the relative threshold times the
    // largest other magnitude of its active column, and that largest one. Without a
    // NaN in the active part neither answer depends on the column's order.
    bool RuledOutInColumn(std::int32_t pivot, Real m, Real& largest) {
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
    bool RuledOutInListOrder(std::int32_t row, std::int32_t col, Real m, Real& largest) {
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
    bool ExceedsRelativeThreshold(std::int32_t pivot, Real m) {
        Real largest;
        return !RuledOutInColumn(pivot, m, largest) && m > m_f->RelThreshold * largest;
    }
    bool PassesThresholds(std::int32_t e) {
        const Real m = Mag(e);
        return m > m_f->AbsThreshold && ExceedsRelativeThreshold(e, m);
    }

    std::int32_t SearchForPivot(std::int32_t step, std::int32_t diagPivoting) {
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

    std::int32_t SearchForSingleton(std::int32_t step) {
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

    std::int32_t QuickSearchDiagonal(std::int32_t step) {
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
            if (m <= f.AbsThreshold) continue;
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

    std::int32_t SearchDiagonal(std::int32_t step) {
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
            if (m <= f.AbsThreshold) continue;
            Real largest;
            if (RuledOutInColumn(d, m, largest)) continue;
            if (choice.Offer(d, f.MarkowitzProd[j], largest / m)) break;
        }
        return choice.chosen;
    }

    // Rarely reached, and it walks every column in the list form's order.
    std::int32_t SearchEntireMatrix(std::int32_t step) {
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
                if (product > choice.minimum || m <= f.RelThreshold * largest || m <= f.AbsThreshold) continue;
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
    static void SwapPositions(std::vector<std::int32_t>& at, std::vector<std::int32_t>& posOf,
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
    void SwapRows(std::int32_t a, std::int32_t b) {
        MatrixFrame<T>& f = *m_f;
        SwapPositions(m_rowAt, m_posOfRow, f.MarkowitzRow, f.IntToExtRowMap, f.ExtToIntRowMap, a, b);
    }
    void SwapCols(std::int32_t a, std::int32_t b) {
        MatrixFrame<T>& f = *m_f;
        SwapPositions(m_colAt, m_posOfCol, f.MarkowitzCol, f.IntToExtColMap, f.ExtToIntColMap, a, b);
    }

    // The entry at (i, i), looked for in the shorter of its row and column.
    std::int32_t FindDiagonal(std::int32_t i) {
        MatrixFrame<T>& f = *m_f;
        const std::int32_t row = m_rowAt[static_cast<std::size_t>(i)], col = m_colAt[static_cast<std::size_t>(i)];
        if (m_dense)
            return m_denseEntry[DenseBase(row) + static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(col)])];
        const bool alongRow = f.MarkowitzRow[i] <= f.MarkowitzCol[i];
        ListPool<Real>& lists = alongRow ? m_rows : m_cols;
        const std::int32_t list = alongRow ? row : col, sought = alongRow ? col : row;
        const std::int32_t* other = lists.Other();
        for (std::size_t k = lists.Start(list), end = k + static_cast<std::size_t>(lists.Length(list)); k < end; ++k)
            if (other[k] == sought) return lists.Entry()[k];
        return kNone;
    }

    void AdjustSingletons(std::int32_t oldProduct, std::int32_t newProduct) {
        if ((oldProduct == 0) == (newProduct == 0)) return;
        if (oldProduct == 0)
            --m_f->Singletons;
        else
            ++m_f->Singletons;
    }

    void Exchange(std::int32_t pivot, std::int32_t step) {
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

    // One elimination step with the pivot at (step, step): the reciprocal pivot,
    // the scaled pivot row, the updates of the rows of the pivot column (each row
    // walked once against a mark of the pivot row's columns), the fill-ins, then
    // the counts as the list form moves them.
    void Eliminate(std::int32_t pivot, std::int32_t step) {
        MatrixFrame<T>& f = *m_f;
        const std::size_t pat = Value(pivot);
        Real& pvRe = Re(pat);
        Real pvImZero = 0;
        Real& pvIm = m_complex ? Im(pat) : pvImZero;
        if (pvRe == 0 && pvIm == 0) {
            f.SingularRow = f.IntToExtRowMap[step];
            f.SingularCol = f.IntToExtColMap[step];
            f.Error = 8;
            return;
        }
        Real pr, pi = 0;
        if (m_complex) {
            ComplexReciprocal(pvRe, pvIm, pr, pi);
            pvIm = pi;
        } else {
            pr = 1 / pvRe;
        }
        pvRe = pr;
        Keep(pivot, pat);
        m_nan |= pr != pr || pi != pi;
        const auto p = static_cast<std::size_t>(pivot);
        const std::int32_t pivotRow = m_rowOf[p], pivotCol = m_colOf[p];
        std::vector<Placed>& upper = m_upper;
        std::vector<Placed>& lower = m_lower;
        // Room for the row's and the column's whole lists first (the visits below
        // meet no more), filled in place and cut to what was met.
        upper.resize(m_dense ? m_activeCols.size() : static_cast<std::size_t>(m_rows.Length(pivotRow)));
        lower.resize(m_dense ? m_activeRows.size() : static_cast<std::size_t>(m_cols.Length(pivotCol)));
        std::size_t inRow = 0, inCol = 0;
        ForRow(pivotRow, [&](const Item& x, std::size_t) {
            if (x.entry != pivot) upper[inRow++] = {m_posOfCol[static_cast<std::size_t>(x.other)], x.other, x.entry};
        });
        ForCol(pivotCol, [&](const Item& x) {
            if (x.entry != pivot) lower[inCol++] = {m_posOfRow[static_cast<std::size_t>(x.other)], x.other, x.entry};
        });
        upper.resize(inRow);
        lower.resize(inCol);
        // The pivot row is sorted by position; the rows of the pivot column are
        // updated in any order, and the step's fill-ins brought into the list form's
        // order afterwards.
        SortByPosition(upper);
        const auto nu = static_cast<std::int32_t>(upper.size());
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
        // The pivot column's values are kept first, where their places are known:
        // these loads do not wait on one another, as they would behind each row's
        // update. A place stays valid until its row's turn, the only one that moves
        // that row's list.
        m_lowerAt.resize(lower.size());
        for (std::size_t li = 0; li < lower.size(); ++li) {
            const std::size_t at = Value(lower[li].entry);
            m_lowerAt[li] = static_cast<std::uint32_t>(at);
            Keep(lower[li].entry, at);
        }
        m_mark[static_cast<std::size_t>(pivotCol)] = kGone;
        m_rowGone[static_cast<std::size_t>(pivotRow)] = 1;
        if (m_dense) {
            TakeOffList(m_activeRows, pivotRow);
            TakeOffDenseColumn(pivotCol);
            m_upperColumn.resize(upper.size());
            for (std::size_t k = 0; k < upper.size(); ++k)
                m_upperColumn[k] = m_denseCol[static_cast<std::size_t>(upper[k].id)];
            SpreadPivotRow();
        }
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
            const std::int32_t met = m_complex ? UpdateRow<true>(l.id, lr, lm, stamp) : UpdateRow<false>(l.id, lr, lm, stamp);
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
        // The list form makes the fill-ins column by column of the pivot row, each
        // column from the top: their records and the count steps follow that order,
        // into which a counting sort by column brings them, visiting the rows that
        // made fill-ins by position (a row's notes lie together, by column).
        std::sort(m_fillRows.begin(), m_fillRows.end());
        m_fillStart.assign(upper.size() + 1, 0);
        for (const MadeFill& fill : m_stepFills) ++m_fillStart[static_cast<std::size_t>(fill.upper) + 1];
        for (std::size_t k = 1; k <= upper.size(); ++k) m_fillStart[k] += m_fillStart[k - 1];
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
        // Each column of the pivot row takes its fill-ins onto its list at once (the
        // dense block keeps no column lists). A column's fill-ins lie together, and
        // the place where the one after the last was to go is where the next begins.
        if (!m_dense) {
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
        m_activeEntries += static_cast<std::int64_t>(m_stepFills.size()) -
                           static_cast<std::int64_t>(upper.size() + lower.size() + 1);
        // A fill-in's row is one of the pivot column's and its column one of the pivot
        // row's: their products are set once, by the steps below, from the final
        // counts (the singletons follow every count step, as the list form's do).
        for (const PlacedFill& fill : m_ordered) {
            m_fills.push_back(fill.entry);
            const std::int32_t row = fill.row, col = fill.col;
            ++f.MarkowitzRow[row];
            if (f.MarkowitzRow[row] == 1 && f.MarkowitzCol[row] != 0) --f.Singletons;
            ++f.MarkowitzCol[col];
            if (f.MarkowitzRow[col] != 0 && f.MarkowitzCol[col] == 1) --f.Singletons;
        }
        for (const Placed& u : upper) m_mark[static_cast<std::size_t>(u.id)] = kUnmarked;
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
    void NoteFillRow(std::int32_t position) {
        m_fillRows.push_back(PositionKey(position, m_fillRowStart.size()));
        m_fillRowStart.push_back(m_stepFills.size());
    }
    // Sorts the entries of one row (column) by position: their positions differ, so
    // each sets its bit in a map of the positions and notes its index there, and a
    // scan over the map's words between the least and the largest reads them out in
    // order, without a compare sort's branches (about every other one mispredicts).
    // The map's words are cleared as they are read, for the next call.
    void SortByPosition(std::vector<Placed>& v) {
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
                *out++ = v[static_cast<std::size_t>(indexAt[(w << 6) + static_cast<std::uint32_t>(std::countr_zero(word))])];
        }
        v.swap(m_sorted);
    }
    // The update of one row of the pivot column, whose entries are all in active
    // columns: each entry in a column of the pivot row takes its product and is
    // marked as met. The number of entries met.
    template <bool Complex> std::int32_t UpdateRow(std::int32_t row, Real lr, Real lm, std::int32_t stamp) {
        using std::isfinite;
        // Whether an entry is in a column of the pivot row follows no pattern, so the
        // loop does not branch on it: every entry takes an update, the others one by
        // a spare multiplier of zero signed so that the product is +0, which leaves
        // every value as it was. A multiplier that is not finite would not do that.
        if (isfinite(lr) && isfinite(lm)) return UpdateRowBy<Complex, true>(row, lr, lm, stamp);
        return UpdateRowBy<Complex, false>(row, lr, lm, stamp);
    }
    template <bool Complex, bool BySpare>
    std::int32_t UpdateRowBy(std::int32_t row, Real lr, Real lm, std::int32_t stamp) {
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
        if (m_checkRow) m_nan |= HoldsNaN(re + start, end - start) || (Complex && HoldsNaN(im + start, end - start));
        return met;
    }

    // The places of `seen` that hold `stamp`.
    static std::int32_t CountStamped(const std::int32_t* seen, std::size_t n, std::int32_t stamp) {
        std::size_t k = 0;
        std::int32_t count = 0;
#if defined(__SSE2__)
        // Each lane counts down by one per place stamped (a true compare is -1).
        const __m128i s = _mm_set1_epi32(stamp);
        __m128i lanes = _mm_setzero_si128();
        for (; k + 4 <= n; k += 4)
            lanes = _mm_add_epi32(lanes, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + k)), s));
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        count = -(sums[0] + sums[1] + sums[2] + sums[3]);
#endif
        for (; k < n; ++k) count += seen[k] == stamp;
        return count;
    }

    // The larger magnitude of a value's parts.
    static Real Magnitude(Real re, Real im) {
        using std::fabs;
        const Real a = fabs(re), b = fabs(im);
        return a > b ? a : b;
    }
    static bool HoldsNaN(const Real* v, std::size_t n) {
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
        for (; k < n; ++k) nan |= v[k] != v[k];
        return nan;
    }

    MatrixFrame<T>* m_f = nullptr;
    std::int64_t m_activeEntries = 0;
    bool m_dense = false;
    std::size_t m_denseSide = 0;
    std::vector<std::int32_t> m_denseRow, m_denseCol; // per row (column) number, its index in the block
    std::vector<std::int32_t> m_activeRows, m_activeCols, m_upperColumn;
    std::vector<Real> m_denseRe, m_denseIm;
    std::vector<std::int32_t> m_denseEntry; // per place of the block, its entry or kNone
    std::vector<std::int32_t> m_denseCount; // per row of the block, its active entries
    bool m_spread = false; // the step's rows are updated along the block's rows
    std::vector<Real> m_spreadRe[2], m_spreadIm[2]; // the pivot row spread, with a spare of +0 and of -0
    std::vector<std::int32_t> m_spreadIndex; // per active column of the block, one past its pivot row index, or 0
    bool m_complex = false;
    bool m_nan = false; // a NaN has reached the active part: order-dependent rules apply
    // Whether a row's update may make a NaN. While every value loaded is at most
    // kSafe and every product an update subtracts is, a value after m updates is at
    // most (2m + 1) kSafe, far from overflow: every value stays finite, and a NaN
    // can come only from one that was there already. Until a larger value or
    // product shows up, the updated rows need not be searched for a NaN.
    static constexpr Real kSafe = 1e280;
    bool m_mayMakeNaN = false, m_checkRow = false;
    // Per row (column) number at the start: its position, and per position the number.
    std::vector<std::int32_t> m_rowAt, m_colAt, m_posOfRow, m_posOfCol;
    std::vector<std::uint8_t> m_rowGone;
    // Per column number: kGone once eliminated; during an elimination one past the
    // index of its entry in the pivot row; else kUnmarked.
    std::vector<std::int32_t> m_mark;
    std::vector<std::int32_t> m_diag; // per position, the entry there or kNone
    // Per entry: the value it left the active part with, its row and column numbers.
    Buffer<Real> m_re, m_im;
    Buffer<std::int32_t> m_rowOf, m_colOf;
    std::vector<std::int32_t> m_fills; // the fill-in entries in the order the list form makes them
    // Every element of the matrix (those on the lists, by column, then the fill-ins),
    // the row of each on the lists and its entry (kNone in the part factored before).
    Buffer<Element*> m_all; // the fill-ins' room is written by GetFillinRecords, not cleared first
    std::vector<std::int32_t> m_allRow, m_entryOfAll;
    std::vector<std::size_t> m_colStart; // per column, where its elements start in m_all
    ListPool<Real> m_rows, m_cols;
    Buffer<std::uint32_t> m_slot; // per active entry, where its row's list holds it
    std::vector<Placed> m_upper, m_lower;
    std::vector<std::uint32_t> m_lowerAt; // per entry of the pivot column, its place
    std::vector<Real> m_uRe, m_uIm;
    std::vector<std::int32_t> m_seen, m_count, m_colCount, m_fillStart;
    std::int32_t m_stamp = 0; // the last row update's mark in m_seen
    // The rows of the step that made fill-ins, by position and the order they made
    // them in, where each one's notes start, and the step's fill-ins in order.
    std::vector<std::uint64_t> m_fillRows;
    std::vector<std::size_t> m_fillRowStart;
    std::vector<PlacedFill> m_ordered;
    // The rebuilding of the lists: per element its place, the orders sorted by place,
    // its successors and the heads.
    struct Linked {
        Element* element;
        std::int32_t index, list;
    };
    std::vector<std::int32_t> m_placeRow, m_placeCol;
    std::vector<Linked> m_linkOrder;
    std::vector<Element*> m_nextInCol, m_nextInRow, m_headCol, m_headRow;
    Buffer<MadeFill> m_stepFills;
    std::vector<std::uint64_t> m_positionBits; // all zero between sorts
    std::vector<std::int32_t> m_indexAt;
    std::vector<Placed> m_sorted;
};

} // namespace

template <class T>
int OrderByActiveArrays(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step,
                        std::int32_t diagPivoting) {
    return ActiveSubmatrix<T>::ForThisThread().Order(frame, rhs, step, diagPivoting);
}

#define TARVEX_SPARSE_ACTIVE(T)                                                                              \
    template int OrderByActiveArrays(MatrixFrame<T>&, const typename T::Real*, std::int32_t, std::int32_t);
TARVEX_SPARSE_ACTIVE(solver_traits::Binary64T)
TARVEX_SPARSE_ACTIVE(solver_traits::Binary80T)

} // namespace tarvex
