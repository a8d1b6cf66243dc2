// Row and column exchanges of the ordering. An exchange walks the two rows (or
// columns) together and relinks the elements concerned in each column (or row) so
// that every list stays sorted; elements keep their records, only Row or Col and
// the links change. While an ordering runs, the walks start past the factored part
// through the active-part links, which follow their lists when heads are swapped.
// The factored part of the two lists moves with them but is not walked: nothing
// the ordering does reads it, and a supply's long column, exchanged at every step,
// would make each ordering quadratic in its length. Its elements' places and the
// order of the factored lists are settled once, when the ordering ends.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

// The two kinds of list an exchange relinks: a column (elements placed by Row, linked
// by NextInCol) when rows trade, a row (placed by Col) when columns trade.
template <class T> struct ColumnList {
    static MatrixElement<T>*& Next(MatrixElement<T>* e) { return e->NextInCol; }
    static std::int32_t& Place(MatrixElement<T>* e) { return e->Row; }
    static MatrixElement<T>*& Finger(MatrixFrame<T>& frame, std::int32_t list) { return frame.ColFinger[list]; }
    static MatrixElement<T>** WalkLink(MatrixFrame<T>& frame, std::int32_t list, std::int32_t place) {
        return ColumnWalkLink(frame, list, place);
    }
};
template <class T> struct RowList {
    static MatrixElement<T>*& Next(MatrixElement<T>* e) { return e->NextInRow; }
    static std::int32_t& Place(MatrixElement<T>* e) { return e->Col; }
    static MatrixElement<T>*& Finger(MatrixFrame<T>& frame, std::int32_t list) { return frame.RowFinger[list]; }
    static MatrixElement<T>** WalkLink(MatrixFrame<T>& frame, std::int32_t list, std::int32_t place) {
        return RowWalkLink(frame, list, place);
    }
};

// One list's part of an exchange: the element at place `from` (or none) and the
// one at place `to` (or none) trade places, keeping the list sorted; from < to.
// Where that needs a walk down the list (to atTo, or with no target to the link
// before the first element at or past `to`), the walk is left to Advance, so that
// the walks of an exchange, each in a list of its own, can go by turns.
template <class T, class List> struct Trade {
    std::int32_t list;
    std::int32_t from, to;
    MatrixElement<T>* atFrom;
    MatrixElement<T>* atTo;
    MatrixElement<T>** linkFrom = nullptr; // the link before place `from`
    MatrixElement<T>** link = nullptr;     // where the walk stands
    const MatrixElement<T>* target = nullptr;
    MatrixElement<T>* before = nullptr; // the last element the walk passed
    std::int32_t steps = 0;
    bool fromFinger = false;

    // Does what needs no walk; false when the trade is complete.
    bool Begin(MatrixFrame<T>& frame) {
        if (to == from + 1 && !(atFrom && atTo)) {
            // Nothing can lie between two neighbouring places: a single element stays put.
            if (atFrom)
                List::Place(atFrom) = to;
            else
                List::Place(atTo) = from;
            return false;
        }
        linkFrom = List::WalkLink(frame, list, from);
        while (*linkFrom && List::Place(*linkFrom) < from) linkFrom = &List::Next(*linkFrom);
        if (atFrom && atTo) {
            if (List::Next(atFrom) == atTo) {
                *linkFrom = atTo;
                List::Next(atFrom) = List::Next(atTo);
                List::Next(atTo) = atFrom;
                List::Place(atFrom) = to;
                List::Place(atTo) = from;
                return false;
            }
            StartWalk(frame, &List::Next(atFrom), atTo);
        } else if (atFrom) {
            *linkFrom = List::Next(atFrom);
            StartWalk(frame, linkFrom, nullptr);
        } else {
            // *linkFrom is the first element past `from`; atTo lies at or after it.
            StartWalk(frame, linkFrom, atTo);
        }
        return true;
    }

    // The walk starts at the list's finger instead where that lies between the two
    // places; it moves the finger to the last element passed when it had to walk
    // far: long lists (a supply's) are reached at nearby places step after step.
    void StartWalk(MatrixFrame<T>& frame, MatrixElement<T>** start, const MatrixElement<T>* sought) {
        MatrixElement<T>* finger = List::Finger(frame, list);
        fromFinger = finger && List::Place(finger) > from && List::Place(finger) < to;
        link = fromFinger ? &List::Next(finger) : start;
        before = fromFinger ? finger : nullptr;
        target = sought;
    }

    // One element further; true when the walk has arrived.
    bool Advance() {
        MatrixElement<T>* e = *link;
        if (target ? e == target : !(e && List::Place(e) < to)) return true;
        before = e;
        link = &List::Next(e);
        ++steps;
        return false;
    }

    void Finish(MatrixFrame<T>& frame) {
        constexpr std::int32_t kFingerLag = 8;
        if (before && (!fromFinger || steps > kFingerLag)) List::Finger(frame, list) = before;
        if (atFrom && atTo) {
            *linkFrom = atTo;
            *link = atFrom;
            std::swap(List::Next(atFrom), List::Next(atTo));
            List::Place(atFrom) = to;
            List::Place(atTo) = from;
        } else if (atFrom) {
            List::Next(atFrom) = *link;
            *link = atFrom;
            List::Place(atFrom) = to;
        } else {
            if (link != linkFrom) {
                *link = List::Next(atTo);
                List::Next(atTo) = *linkFrom;
                *linkFrom = atTo;
            }
            List::Place(atTo) = from;
        }
    }
};

// The trades of one exchange, several walks at a time: a walk waits on every
// element it reaches, and walks down different lists by turns let the waits overlap.
template <class T, class List> class TradesByTurns {
public:
    // Short lists (a ladder's) are traded one at a time: there is little to overlap.
    TradesByTurns(MatrixFrame<T>& frame, bool byTurns) : m_frame(frame), m_ways(byTurns ? kWays : 1) {}
    TradesByTurns(const TradesByTurns&) = delete;
    TradesByTurns& operator=(const TradesByTurns&) = delete;
    ~TradesByTurns() {
        while (m_busy) Round();
    }

    void Add(std::int32_t list, MatrixElement<T>* atFrom, std::int32_t from, MatrixElement<T>* atTo, std::int32_t to) {
        Trade<T, List> t{list, from, to, atFrom, atTo};
        if (!t.Begin(m_frame)) return;
        if (m_ways == 1) {
            while (!t.Advance()) {
            }
            t.Finish(m_frame);
            return;
        }
        m_walks[m_busy] = t;
        if (++m_busy == kWays) {
            while (m_busy == kWays) Round();
        }
    }

private:
    static constexpr int kWays = 8;

    void Round() {
        for (int k = 0; k < m_busy; ++k) {
            if (!m_walks[k].Advance()) continue;
            m_walks[k].Finish(m_frame);
            m_walks[k] = m_walks[--m_busy];
            --k;
        }
    }

    MatrixFrame<T>& m_frame;
    const int m_ways;
    Trade<T, List> m_walks[kWays];
    int m_busy = 0;
};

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

// Whether the two lists an exchange walks hold enough active elements (by their
// Markowitz counts; outside an ordering, always) for their trades to go by turns.
template <class T>
bool LongLists(const MatrixFrame<T>& frame, const std::vector<std::int32_t>& counts, std::int32_t a, std::int32_t b) {
    constexpr std::int32_t kShortLists = 8;
    if (!frame.ActiveStep || !frame.InternalVectorsAllocated) return true;
    return counts[static_cast<std::size_t>(a)] + counts[static_cast<std::size_t>(b)] >= kShortLists;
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
    MatrixElement<T>* e = *ColumnWalkLink(frame, i, i);
    while (e && e->Row < i) e = e->NextInCol;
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

// Only the active parts of row and column `step` are walked: the links of the
// factored columns and rows are never asked for again.
template <class T> void AdvanceActiveLinks(MatrixFrame<T>& frame, std::int32_t step) {
    MatrixElement<T>* inRow = *frame.ActiveRowLink[step];
    MatrixElement<T>* inCol = *frame.ActiveColLink[step];
    for (MatrixElement<T>* e = inRow; e; e = e->NextInRow) frame.ActiveColLink[e->Col] = &e->NextInCol;
    for (MatrixElement<T>* e = inCol; e; e = e->NextInCol) frame.ActiveRowLink[e->Row] = &e->NextInRow;
    frame.ActiveStep = step + 1;
}

namespace {

// Visits every element of the lists heads[first..last], each list in its order
// and the element with the number of its list. A walk down one list waits on
// every element it reaches; several lists walked by turns let those waits overlap.
template <class T, class Next, class Visit>
void WalkListsByTurns(const std::vector<MatrixElement<T>*>& heads, std::int32_t first, std::int32_t last, Next next,
                      Visit visit) {
    constexpr int kWays = 8;
    MatrixElement<T>* at[kWays];
    std::int32_t list[kWays];
    int ways = 0;
    std::int32_t nextList = first;
    auto take = [&](int k) {
        for (; nextList <= last; ++nextList) {
            if (MatrixElement<T>* e = heads[static_cast<std::size_t>(nextList)]) {
                at[k] = e;
                list[k] = nextList++;
                return true;
            }
        }
        return false;
    };
    while (ways < kWays && take(ways)) ++ways;
    while (ways > 0) {
        for (int k = 0; k < ways; ++k) {
            MatrixElement<T>* e = at[k];
            visit(e, list[k]);
            if ((at[k] = next(e))) continue;
            if (take(k)) continue;
            --ways;
            at[k] = at[ways];
            list[k] = list[ways];
            --k;
        }
    }
}

// Whether the lists hold more than a few elements each on average (a mesh's, not a
// ladder's); and the walk above where they do, else one list after the other:
// there is little to overlap.
template <class T> bool LongLists(const MatrixFrame<T>& frame) {
    constexpr std::int64_t kShortLists = 8;
    return frame.Elements > kShortLists * frame.Size;
}
template <class T, class Next, class Visit>
void WalkLists(const MatrixFrame<T>& frame, const std::vector<MatrixElement<T>*>& heads, Next next, Visit visit) {
    if (LongLists(frame)) {
        WalkListsByTurns<T>(heads, 1, frame.Size, next, visit);
        return;
    }
    for (std::int32_t i = 1; i <= frame.Size; ++i)
        for (MatrixElement<T>* e = heads[static_cast<std::size_t>(i)]; e; e = next(e)) visit(e, i);
}

// The elements in ascending order of key (a row or column number from 1 to
// size), counted per key beforehand.
template <class T, class Key>
void SortByKey(const std::vector<MatrixElement<T>*>& elements, std::vector<std::int32_t>& counts, Key key,
               std::vector<MatrixElement<T>*>& sorted) {
    std::int32_t start = 0;
    for (std::int32_t& c : counts) {
        const std::int32_t n = c;
        c = start;
        start += n;
    }
    sorted.resize(elements.size());
    for (MatrixElement<T>* e : elements) sorted[static_cast<std::size_t>(counts[static_cast<std::size_t>(key(e))]++)] = e;
}

// Relinks a list in ascending order of place.
template <class T, class List>
void SortList(MatrixElement<T>*& head, std::vector<MatrixElement<T>*>& scratch) {
    scratch.clear();
    for (MatrixElement<T>* e = head; e; e = List::Next(e)) scratch.push_back(e);
    std::sort(scratch.begin(), scratch.end(),
              [](MatrixElement<T>* x, MatrixElement<T>* y) { return List::Place(x) < List::Place(y); });
    MatrixElement<T>** link = &head;
    for (MatrixElement<T>* e : scratch) {
        *link = e;
        link = &List::Next(e);
    }
    *link = nullptr;
}

// Elements collected by a walk of the row lists, with their number per row and
// per column. Kept per thread from one ordering to the next, so that the orderings
// of a run do not give back and take again arrays as large as the matrix.
template <class T> struct CollectedElements {
    std::vector<MatrixElement<T>*> elements, sorted;
    std::vector<std::int32_t> perRow, perCol;

    static CollectedElements& ForThisThread(std::size_t slots) {
        static thread_local CollectedElements c;
        c.elements.clear();
        c.perRow.assign(slots, 0);
        c.perCol.assign(slots, 0);
        return c;
    }
    void Add(MatrixElement<T>* e) {
        elements.push_back(e);
        ++perRow[static_cast<std::size_t>(e->Row)];
        ++perCol[static_cast<std::size_t>(e->Col)];
    }
};

// Relinks every list in ascending order of place, the places being right: pushing
// the elements, last row first, onto their columns leaves each column sorted by
// row, and last column first onto the rows sorts the rows. The pushes run over
// arrays, so their reads of the elements do not wait on each other.
template <class T> void RelinkAllLists(MatrixFrame<T>& frame, CollectedElements<T>& c) {
    const std::int32_t size = frame.Size;
    SortByKey<T>(c.elements, c.perRow, [](const MatrixElement<T>* e) { return e->Row; }, c.sorted);
    for (std::int32_t col = 1; col <= size; ++col) frame.FirstInCol[col] = nullptr;
    for (auto it = c.sorted.rbegin(); it != c.sorted.rend(); ++it) {
        MatrixElement<T>* e = *it;
        e->NextInCol = frame.FirstInCol[e->Col];
        frame.FirstInCol[e->Col] = e;
    }
    SortByKey<T>(c.elements, c.perCol, [](const MatrixElement<T>* e) { return e->Col; }, c.sorted);
    for (std::int32_t row = 1; row <= size; ++row) frame.FirstInRow[row] = nullptr;
    for (auto it = c.sorted.rbegin(); it != c.sorted.rend(); ++it) {
        MatrixElement<T>* e = *it;
        e->NextInRow = frame.FirstInRow[e->Row];
        frame.FirstInRow[e->Row] = e;
    }
}

// Gives every element the row and column of the lists that hold it, and sorts the
// lists in which a place changed. An element left behind in a factored row keeps
// a stale column, one in a factored column a stale row, never both: a row is
// factored for good before any later column exchange, and the reverse. Long lists
// are walked several at a time, and when most of them need sorting (after the
// ordering of a mesh), relinking them all is cheaper than sorting them one by one.
template <class T> void SettleFactoredPart(MatrixFrame<T>& frame) {
    const std::int32_t size = frame.Size;
    const std::size_t slots = static_cast<std::size_t>(size) + 1;
    std::vector<std::uint8_t> rowsToSort(slots, 0), colsToSort(slots, 0);
    std::int32_t toSort = 0;
    WalkLists<T>(
        frame, frame.FirstInCol, [](MatrixElement<T>* e) { return e->NextInCol; },
        [&](MatrixElement<T>* e, std::int32_t col) {
            if (e->Col == col) return;
            e->Col = col; // its row is right: only one of the two goes stale
            std::uint8_t& flag = rowsToSort[static_cast<std::size_t>(e->Row)];
            toSort += flag ^ 1;
            flag = 1;
        });
    const bool longLists = LongLists(frame);
    CollectedElements<T>* collected = longLists ? &CollectedElements<T>::ForThisThread(slots) : nullptr;
    WalkLists<T>(
        frame, frame.FirstInRow, [](MatrixElement<T>* e) { return e->NextInRow; },
        [&](MatrixElement<T>* e, std::int32_t row) {
            if (e->Row != row) {
                e->Row = row;
                std::uint8_t& flag = colsToSort[static_cast<std::size_t>(e->Col)];
                toSort += flag ^ 1;
                flag = 1;
            }
            if (collected) collected->Add(e);
        });
    if (collected && toSort > size / 4) {
        RelinkAllLists(frame, *collected);
        return;
    }
    std::vector<MatrixElement<T>*> scratch;
    for (std::int32_t i = 1; i <= size; ++i) {
        if (rowsToSort[static_cast<std::size_t>(i)]) SortList<T, RowList<T>>(frame.FirstInRow[i], scratch);
        if (colsToSort[static_cast<std::size_t>(i)]) SortList<T, ColumnList<T>>(frame.FirstInCol[i], scratch);
    }
}

} // namespace

template <class T> void EndActiveLinks(MatrixFrame<T>& frame) {
    frame.ActiveStep = 0;
    if (!frame.FactoredPartBehind) return;
    frame.FactoredPartBehind = 0;
    SettleFactoredPart(frame);
}

template <class T> void ExchangeRows(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b) {
    if (a == b) return;
    ++frame.RowListChanges;
    if (a > b) std::swap(a, b);
    // In an ordering both rows are active (a is its step); the factored columns are left behind.
    const bool behind = frame.ActiveStep != 0 && a >= frame.ActiveStep;
    MatrixElement<T>* ra = behind ? *frame.ActiveRowLink[a] : frame.FirstInRow[a];
    MatrixElement<T>* rb = behind ? *frame.ActiveRowLink[b] : frame.FirstInRow[b];
    if (behind && (ra != frame.FirstInRow[a] || rb != frame.FirstInRow[b])) frame.FactoredPartBehind = 1;
    {
        TradesByTurns<T, ColumnList<T>> trades(frame, LongLists(frame, frame.MarkowitzRow, a, b));
        while (ra || rb) {
            std::int32_t col = !rb || (ra && ra->Col < rb->Col) ? ra->Col : rb->Col;
            MatrixElement<T>* ea = ra && ra->Col == col ? ra : nullptr;
            MatrixElement<T>* eb = rb && rb->Col == col ? rb : nullptr;
            if (ea) ra = ra->NextInRow;
            if (eb) rb = rb->NextInRow;
            trades.Add(col, ea, a, eb, b);
        }
    }
    if (frame.InternalVectorsAllocated) std::swap(frame.MarkowitzRow[a], frame.MarkowitzRow[b]);
    SwapListsAndLinks<T>(frame.FirstInRow, frame.ActiveRowLink, a, b, frame.ActiveStep != 0);
    std::swap(frame.RowFinger[a], frame.RowFinger[b]);
    std::swap(frame.IntToExtRowMap[a], frame.IntToExtRowMap[b]);
    frame.ExtToIntRowMap[frame.IntToExtRowMap[a]] = a;
    frame.ExtToIntRowMap[frame.IntToExtRowMap[b]] = b;
}

template <class T> void ExchangeColumns(MatrixFrame<T>& frame, std::int32_t a, std::int32_t b) {
    if (a == b) return;
    ++frame.RowListChanges;
    if (a > b) std::swap(a, b);
    const bool behind = frame.ActiveStep != 0 && a >= frame.ActiveStep;
    MatrixElement<T>* ca = behind ? *frame.ActiveColLink[a] : frame.FirstInCol[a];
    MatrixElement<T>* cb = behind ? *frame.ActiveColLink[b] : frame.FirstInCol[b];
    if (behind && (ca != frame.FirstInCol[a] || cb != frame.FirstInCol[b])) frame.FactoredPartBehind = 1;
    {
        TradesByTurns<T, RowList<T>> trades(frame, LongLists(frame, frame.MarkowitzCol, a, b));
        while (ca || cb) {
            std::int32_t row = !cb || (ca && ca->Row < cb->Row) ? ca->Row : cb->Row;
            MatrixElement<T>* ea = ca && ca->Row == row ? ca : nullptr;
            MatrixElement<T>* eb = cb && cb->Row == row ? cb : nullptr;
            if (ea) ca = ca->NextInCol;
            if (eb) cb = cb->NextInCol;
            trades.Add(row, ea, a, eb, b);
        }
    }
    if (frame.InternalVectorsAllocated) std::swap(frame.MarkowitzCol[a], frame.MarkowitzCol[b]);
    SwapListsAndLinks<T>(frame.FirstInCol, frame.ActiveColLink, a, b, frame.ActiveStep != 0);
    std::swap(frame.ColFinger[a], frame.ColFinger[b]);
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
        LowerProductBound(frame, step, prod[step]);
        LowerProductBound(frame, r, prod[r]);
        std::swap(frame.Diag[r], frame.Diag[step]);
        return;
    }
    std::int32_t oldStep = prod[step], oldR = prod[r], oldC = prod[c];
    if (r != step) {
        ExchangeRows(frame, step, r);
        frame.NumberOfInterchangesIsOdd ^= 1;
        SetProduct(frame, r, MarkowitzProduct(frame.MarkowitzRow[r], frame.MarkowitzCol[r]));
        AdjustSingletons(frame, oldR, prod[r]);
    }
    if (c != step) {
        ExchangeColumns(frame, step, c);
        frame.NumberOfInterchangesIsOdd ^= 1;
        SetProduct(frame, c, MarkowitzProduct(frame.MarkowitzRow[c], frame.MarkowitzCol[c]));
        AdjustSingletons(frame, oldC, prod[c]);
        frame.Diag[c] = FindDiagonal(frame, c);
    }
    if (r != step) frame.Diag[r] = FindDiagonal(frame, r);
    frame.Diag[step] = FindDiagonal(frame, step);
    SetProduct(frame, step, MarkowitzProduct(frame.MarkowitzRow[step], frame.MarkowitzCol[step]));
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
