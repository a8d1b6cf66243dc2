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
// Here: the lists and arrays, and the class of the ordering with its small
// helpers; its steps are defined by their concerns in sparse_active_lists.h,
// sparse_active_dense.h, sparse_active_pivot.h and sparse_active_eliminate.h.
// These headers are sparse_active.cpp's alone: the class keeps internal
// linkage, so that the compiler may take each step into the ordering's loop.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_internal.h"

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
constexpr std::int32_t kGone = -2;    // the mark of a column that has left the active part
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
    // Room for `capacity` values in all, so that growing to it copies nothing more.
    void reserve(std::size_t capacity) {
        if (capacity <= m_capacity) return;
        const std::size_t size = m_size;
        resize(capacity);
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
// alone. Pointers into a list do not survive a MakeRoom.
template <class Real> class ListPool {
public:
    // Empties the pool, with room for `items` items before the first list moves.
    void Reset(std::size_t lists, bool values, bool complex, std::size_t items) {
        m_other.clear();
        m_entry.clear();
        m_re.clear();
        m_im.clear();
        m_values = values;
        m_complex = complex;
        m_lists.assign(lists, {});
        m_other.reserve(items);
        m_entry.reserve(items);
        if (m_values) m_re.reserve(items);
        if (m_complex) m_im.reserve(items);
    }
    void Reserve(std::int32_t list, std::int32_t capacity) {
        Segment& s = m_lists[static_cast<std::size_t>(list)];
        s.start = m_other.size();
        s.length = 0;
        s.capacity = capacity;
        Resize(m_other.size() + static_cast<std::size_t>(capacity));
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
    void PrefetchSegment(std::int32_t list) const {
        __builtin_prefetch(&m_lists[static_cast<std::size_t>(list)]);
    }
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
    void SetLength(std::int32_t list, std::int32_t length) {
        m_lists[static_cast<std::size_t>(list)].length = length;
    }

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
        while (capacity < least)
            capacity *= 2;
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
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(position)) << 32 |
           static_cast<std::uint32_t>(index);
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
    // Moving the active part between the element lists and the arrays (sparse_active_lists.h).
    void Load(const Real* rhs, std::int32_t step);
    void SlotsOfRow(std::int32_t row);
    std::int32_t NewEntries(std::size_t count, MadeFill*& notes);
    void Store();
    void LinkSorted(std::size_t count);
    void ReleaseIfLarge();

    // The dense block (sparse_active_dense.h).
    void MakeDense(std::int32_t step);
    void EndDense();
    void TakeOffDenseColumn(std::int32_t col);
    void SpreadPivotRow();
    static std::size_t CountMissing(const std::uint64_t* held, const std::uint64_t* spread,
                                    std::size_t words);
    static bool SubtractProducts(Real* re, const Real* u, Real l, std::size_t n);
    void UpdateDenseRow(const Placed& l, Real lr, Real lm, const std::vector<Placed>& upper);

    // The pivot search and the exchange (sparse_active_pivot.h).
    std::int32_t FirstInRow(std::int32_t i, std::int32_t skip = kNone, std::int32_t after = 0);
    std::int32_t FirstInCol(std::int32_t i, std::int32_t skip = kNone, std::int32_t after = 0);
    bool RuledOutInColumn(std::int32_t pivot, Real m, Real& largest);
    bool RuledOutInListOrder(std::int32_t row, std::int32_t col, Real m, Real& largest);
    bool ExceedsRelativeThreshold(std::int32_t pivot, Real m);
    bool PassesThresholds(std::int32_t e);
    std::int32_t SearchForPivot(std::int32_t step, std::int32_t diagPivoting);
    std::int32_t SearchForSingleton(std::int32_t step);
    std::int32_t QuickSearchDiagonal(std::int32_t step);
    std::int32_t SearchDiagonal(std::int32_t step);
    std::int32_t SearchEntireMatrix(std::int32_t step);
    static void SwapPositions(std::vector<std::int32_t>& at, std::vector<std::int32_t>& posOf,
                              std::vector<std::int32_t>& markowitz, std::vector<std::int32_t>& intToExt,
                              std::vector<std::int32_t>& extToInt, std::int32_t a, std::int32_t b);
    void SwapRows(std::int32_t a, std::int32_t b);
    void SwapCols(std::int32_t a, std::int32_t b);
    std::int32_t FindDiagonal(std::int32_t i);
    void AdjustSingletons(std::int32_t oldProduct, std::int32_t newProduct);
    void Exchange(std::int32_t pivot, std::int32_t step);

    // The elimination (sparse_active_eliminate.h).
    void Eliminate(std::int32_t pivot, std::int32_t step);
    bool InvertPivot(std::int32_t pivot, std::int32_t step, Real& pr, Real& pi);
    void GatherPivotLines(std::int32_t pivot, std::int32_t pivotRow, std::int32_t pivotCol);
    Real ScalePivotRow(Real pr, Real pi);
    void KeepPivotColumn();
    void UpdateRows(Real largestUpper);
    void OrderStepFills();
    void ListFillsOnColumns();
    void MoveCounts();
    void NoteFillRow(std::int32_t position);
    void SortByPosition(std::vector<Placed>& v);
    template <bool Complex> std::int32_t UpdateRow(std::int32_t row, Real lr, Real lm, std::int32_t stamp);
    template <bool Complex, bool BySpare>
    std::int32_t UpdateRowBy(std::int32_t row, Real lr, Real lm, std::int32_t stamp);
    static std::int32_t CountStamped(const std::int32_t* seen, std::size_t n, std::int32_t stamp);
    static bool HoldsNaN(const Real* v, std::size_t n);

    // Where the values are, and the visits of the active entries of a row or column.
    // Where an active entry's value is (on its row's list, or in the dense block),
    // the value there, and an entry's value kept as it leaves.
    std::size_t Value(std::int32_t e) const { return m_slot[static_cast<std::size_t>(e)]; }
    Real& Re(std::size_t at) { return m_dense ? m_denseRe[at] : m_rows.Re()[at]; }
    Real& Im(std::size_t at) { return m_dense ? m_denseIm[at] : m_rows.Im()[at]; }
    void Keep(std::int32_t e, std::size_t at) {
        m_re[static_cast<std::size_t>(e)] = Re(at);
        if (m_complex) m_im[static_cast<std::size_t>(e)] = Im(at);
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
                const std::size_t at =
                    base + static_cast<std::size_t>(m_denseCol[static_cast<std::size_t>(c)]);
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
    std::uint64_t* HeldBits(std::int32_t row) {
        return m_denseHeld.data() +
               static_cast<std::size_t>(m_denseRow[static_cast<std::size_t>(row)]) * m_denseWords;
    }
    bool DenseNow(std::int32_t step) const {
        constexpr std::int64_t kLeast = 32, kMost = 1200; // sides; the block's memory grows as the square
        const std::int64_t side = m_f->Size - step + 1;
        return side >= kLeast && side <= kMost && 5 * m_activeEntries >= 2 * side * side;
    }
    static void TakeOffList(std::vector<std::int32_t>& ids, std::int32_t id) {
        const auto at = std::find(ids.begin(), ids.end(), id);
        *at = ids.back();
        ids.pop_back();
    }
    // The larger magnitude of a value's parts.
    static Real Magnitude(Real re, Real im) {
        using std::fabs;
        const Real a = fabs(re), b = fabs(im);
        return a > b ? a : b;
    }

    MatrixFrame<T>* m_f = nullptr;
    std::int64_t m_activeEntries = 0;
    bool m_dense = false;
    std::size_t m_denseSide = 0;
    std::vector<std::int32_t> m_denseRow, m_denseCol; // per row (column) number, its index in the block
    std::vector<std::int32_t> m_activeRows, m_activeCols, m_upperColumn;
    std::vector<Real> m_denseRe, m_denseIm;
    std::vector<std::int32_t> m_denseEntry;         // per place of the block, its entry or kNone
    std::vector<std::int32_t> m_denseCount;         // per row of the block, its active entries
    bool m_spread = false;                          // the step's rows are updated along the block's rows
    std::vector<Real> m_spreadRe[2], m_spreadIm[2]; // the pivot row spread, with a spare of +0 and of -0
    std::vector<std::uint64_t> m_spreadBits;        // a bit per column of the block in the pivot row
    // Per row of the block, a bit per column of the block where it holds an entry
    // (m_denseWords words a row), kept with m_denseEntry for the active columns.
    std::vector<std::uint64_t> m_denseHeld;
    std::size_t m_denseWords = 0;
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
    Buffer<Real> m_allRe, m_allIm;       // their values, as the walk read them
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
} // namespace tarvex
