// Markowitz ordering: the row and column counts of the active submatrix (each one
// less than the element count), their products per diagonal position, the pivot
// searches (singletons, quick and careful diagonal, whole matrix) and the count
// updates after each elimination. MarkowitzProd has sentinel slots at step - 1 and
// Size + 1 so the downward scans need no bound checks; slot Size + 1 stands for the
// step itself. A lower bound per block of products lets the scans pass over the
// blocks that hold no candidate, which would otherwise be read at every step.
#include "engine/sparse/sparse_internal.h"

#include "engine/core/solver_traits.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

template <ProductTest test> inline bool ProductPasses(std::int32_t p, std::int32_t bound) {
    if constexpr (test == ProductTest::Zero)
        return p == 0;
    else if constexpr (test == ProductTest::Below)
        return p < bound;
    else
        return p <= bound;
}

#if defined(__SSE2__)
// Bit k set where lane k passes.
template <ProductTest test> inline unsigned ProductLanesPassing(__m128i p, __m128i bound) {
    if constexpr (test == ProductTest::Zero)
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p, bound))));
    else if constexpr (test == ProductTest::Below)
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(p, bound))));
    else
        return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(p, bound)))) & 0xFu;
}
#endif

// The plain downward scan over the products of the blocks that may hold a hit,
// eight products at a time where the processor has SSE2.
template <ProductTest test>
std::int32_t ScanProductsDown(const std::int32_t* prod, std::int32_t j, std::int32_t low, std::int32_t bound) {
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi32(test == ProductTest::Zero ? 0 : bound);
    for (; j - 8 >= low; j -= 8) {
        const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prod + j - 3));
        const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prod + j - 7));
        const unsigned lanes = ProductLanesPassing<test>(upper, b) << 4 | ProductLanesPassing<test>(lower, b);
        if (lanes) return j - 8 + std::bit_width(lanes);
    }
#endif
    for (; j > low; --j)
        if (ProductPasses<test>(prod[j], bound)) return j;
    return low;
}

// Whether a block whose products are all at least `low` may hold one that passes:
// a zero may sit in a block whose least product is below it.
template <ProductTest test> inline bool BlockMayPass(std::int32_t low, std::int32_t bound) {
    return test == ProductTest::Zero ? low <= 0 : ProductPasses<test>(low, bound);
}

// The highest block in [lowest, k] that may hold a product passing, or lowest - 1;
// most blocks of a search are passed over, so four bounds are compared at a time.
template <ProductTest test>
inline std::int32_t HighestBlockMayPass(const std::int32_t* blockLow, std::int32_t k, std::int32_t lowest,
                                        std::int32_t bound) {
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi32(test == ProductTest::Zero ? 0 : bound);
    for (; k - 3 >= lowest; k -= 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blockLow + k - 3));
        constexpr ProductTest lanesTest = test == ProductTest::Zero ? ProductTest::AtMost : test;
        if (const unsigned lanes = ProductLanesPassing<lanesTest>(x, b)) return k - 4 + std::bit_width(lanes);
    }
#endif
    for (; k >= lowest; --k)
        if (BlockMayPass<test>(blockLow[k], bound)) return k;
    return lowest - 1;
}

// The lowest product of the block that starts at `first`, whose positions end at
// `last` (Size + 1: the slot past it is never read).
inline std::int32_t BlockMinimum(const std::int32_t* prod, std::int32_t first, std::int32_t last) {
    std::int32_t i = first;
    const std::int32_t end = first + kProductBlock - 1 < last ? first + kProductBlock - 1 : last;
    std::int32_t low = prod[i];
#if defined(__SSE2__)
    if (end - first + 1 == kProductBlock) {
        // SSE2 has no 32-bit minimum: keep the lower lane by a compare and a select.
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prod + first));
        for (std::int32_t o = 4; o < kProductBlock; o += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prod + first + o));
            const __m128i greater = _mm_cmpgt_epi32(m, x);
            m = _mm_or_si128(_mm_and_si128(greater, x), _mm_andnot_si128(greater, m));
        }
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), m);
        low = lanes[0];
        for (std::int32_t lane = 1; lane < 4; ++lane)
            if (lanes[lane] < low) low = lanes[lane];
        return low;
    }
#endif
    for (++i; i <= end; ++i)
        if (prod[i] < low) low = prod[i];
    return low;
}

} // namespace

// A block whose lower bound cannot pass is passed over, and one read through
// without a hit gets its exact lowest product back.
template <ProductTest test, class T>
std::int32_t ScanProductBlocksDown(MatrixFrame<T>& frame, std::int32_t j, std::int32_t low, std::int32_t bound) {
    std::int32_t* blockLow = frame.ProductBlockLow.data();
    const std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t last = frame.Size + 1;
    const std::int32_t lowestBlock = (low + 1) >> kProductBlockShift;
    while (j > low) {
        std::int32_t k = j >> kProductBlockShift;
        if (!BlockMayPass<test>(blockLow[k], bound)) {
            k = HighestBlockMayPass<test>(blockLow, k - 1, lowestBlock, bound);
            if (k < lowestBlock) return low;
            j = (k << kProductBlockShift) + kProductBlock - 1;
        }
        const std::int32_t first = k << kProductBlockShift;
        const std::int32_t below = first - 1 > low ? first - 1 : low;
        const std::int32_t hit = ScanProductsDown<test>(prod, j, below, bound);
        if (hit > below) return hit;
        blockLow[k] = BlockMinimum(prod, first, last);
        j = first - 1;
    }
    return low;
}

namespace {

// Whether magnitude m of `pivot` is at most the relative threshold times the
// largest other magnitude of its active column; if not, `largest` is that largest
// one. The product grows with the magnitude, so the answer is known as soon as one
// element rules the pivot out: in a long column (a supply's) often one of the first.
template <class T>
bool RuledOutInColumn(const MatrixFrame<T>& frame, const MatrixElement<T>* pivot, typename T::Real m,
                      std::int32_t step, typename T::Real& largest) {
    using Real = typename T::Real;
    const Real rel = frame.RelThreshold;
    const std::int32_t row = pivot->Row;
    const MatrixElement<T>* e = FirstInColFrom(frame, pivot->Col, step);
    // The largest starts at the first element, or at zero when that is the pivot's
    // own row; a later element that is not a number is passed over, a first one
    // stays the largest.
    largest = e && e->Row != row ? Magnitude(frame, e) : Real(0);
    if (m <= rel * largest) return true;
    if (!e || largest != largest) return false;
    for (e = e->NextInCol; e; e = e->NextInCol) {
        if (e->Row == row) continue;
        Real x = Magnitude(frame, e);
        if (!(x > largest)) continue;
        largest = x;
        if (m <= rel * largest) return true;
    }
    return false;
}

template <class T>
bool ExceedsRelativeThreshold(const MatrixFrame<T>& frame, const MatrixElement<T>* pivot, typename T::Real m,
                              std::int32_t step) {
    typename T::Real largest;
    return !RuledOutInColumn(frame, pivot, m, step, largest) && m > frame.RelThreshold * largest;
}

template <class T> bool PassesThresholds(const MatrixFrame<T>& frame, const MatrixElement<T>* e, std::int32_t step) {
    typename T::Real m = Magnitude(frame, e);
    return !BelowAbsThreshold(frame, m) && ExceedsRelativeThreshold(frame, e, m, step);
}

template <class T> MatrixElement<T>* SearchForSingleton(MatrixFrame<T>& frame, std::int32_t step) {
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    SetProduct(frame, size + 1, prod[step]);
    SetProduct(frame, step - 1, 0);
    std::int32_t tries = frame.Singletons--;
    std::int32_t j = size + 2;
    while (tries-- > 0) {
        j = ScanProductBlocksDown<ProductTest::Zero>(frame, j - 1, step - 2, 0); // stops at the sentinel
        if (j < step) break;
        std::int32_t i = j > size ? step : j;
        if (MatrixElement<T>* d = frame.Diag[i]) {
            if (PassesThresholds(frame, d, step)) return d;
            continue;
        }
        if (frame.MarkowitzCol[i] == 0) {
            MatrixElement<T>* e = FirstInColFrom(frame, i, step);
            if (!e) break;
            if (PassesThresholds(frame, e, step)) return e;
            if (frame.MarkowitzRow[i] == 0) {
                e = FirstInRowFrom(frame, i, step);
                if (!e) break;
                if (PassesThresholds(frame, e, step)) return e;
            }
            continue;
        }
        MatrixElement<T>* e = FirstInRowFrom(frame, i, step);
        if (!e) break;
        if (PassesThresholds(frame, e, step)) return e;
    }
    ++frame.Singletons;
    return nullptr;
}

template <class T> MatrixElement<T>* QuickSearchDiagonal(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    SetProduct(frame, size + 1, prod[step]);
    SetProduct(frame, step - 1, -1);
    std::int32_t minimum = kLargestProduct;
    MatrixElement<T>* chosen = nullptr;
    std::int32_t j = size + 2;
    for (;;) {
        j = ScanProductBlocksDown<ProductTest::Below>(frame, j - 1, step - 2, minimum);
        if (j < step) break;
        std::int32_t i = j > size ? step : j;
        MatrixElement<T>* d = frame.Diag[i];
        if (!d) continue;
        Real m = Magnitude(frame, d);
        if (BelowAbsThreshold(frame, m)) continue;
        minimum = prod[j];
        chosen = d;
        if (minimum != 1) continue;
        // A product of 1 with a symmetric pair of neighbours that the diagonal
        // dominates cannot be bettered: take it at once.
        MatrixElement<T>* otherInRow = d->NextInRow;
        MatrixElement<T>* otherInCol = d->NextInCol;
        if (!otherInRow && !otherInCol) {
            for (otherInRow = FirstInRowFrom(frame, i, step); otherInRow && otherInRow->Col == i;)
                otherInRow = otherInRow->NextInRow;
            for (otherInCol = FirstInColFrom(frame, i, step); otherInCol && otherInCol->Row == i;)
                otherInCol = otherInCol->NextInCol;
        }
        if (otherInRow && otherInCol && otherInRow->Col == otherInCol->Row) {
            Real a = Magnitude(frame, otherInRow), b = Magnitude(frame, otherInCol);
            if (m >= (a > b ? a : b)) return d;
        }
    }
    if (chosen && ExceedsRelativeThreshold(frame, chosen, Magnitude(frame, chosen), step)) return chosen;
    return nullptr;
}

template <class T> MatrixElement<T>* SearchDiagonal(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t* prod = frame.MarkowitzProd.data();
    const std::int32_t size = frame.Size;
    SetProduct(frame, size + 1, prod[step]);
    PivotChoice<MatrixElement<T>*, Real> choice{nullptr};
    for (std::int32_t j = size + 1;
         (j = ScanProductBlocksDown<ProductTest::AtMost>(frame, j, step, choice.minimum)) > step; --j) {
        std::int32_t i = j > size ? step : j;
        MatrixElement<T>* d = frame.Diag[i];
        if (!d) continue;
        Real m = Magnitude(frame, d);
        if (BelowAbsThreshold(frame, m)) continue;
        Real largest;
        if (RuledOutInColumn(frame, d, m, step, largest)) continue;
        if (choice.Offer(d, prod[j], largest / m)) break;
    }
    return choice.chosen;
}

template <class T> MatrixElement<T>* SearchEntireMatrix(MatrixFrame<T>& frame, std::int32_t step) {
    using Real = typename T::Real;
    PivotChoice<MatrixElement<T>*, Real> choice{nullptr};
    MatrixElement<T>* largestElement = nullptr;
    Real largestMagnitude = 0;
    for (std::int32_t col = step; col <= frame.Size; ++col) {
        MatrixElement<T>* first = FirstInColFrom(frame, col, step);
        Real largest = 0;
        for (MatrixElement<T>* e = first; e; e = e->NextInCol) {
            Real m = Magnitude(frame, e);
            if (m > largest) largest = m;
        }
        if (largest == 0) continue;
        for (MatrixElement<T>* e = first; e; e = e->NextInCol) {
            Real m = Magnitude(frame, e);
            if (m > largestMagnitude) {
                largestElement = e;
                largestMagnitude = m;
            }
            std::int32_t product = MarkowitzProduct(frame.MarkowitzRow[e->Row], frame.MarkowitzCol[col]);
            if (product > choice.minimum || m <= frame.RelThreshold * largest || BelowAbsThreshold(frame, m)) continue;
            if (choice.Offer(e, product, largest / m)) return choice.chosen;
        }
    }
    if (choice.chosen) return choice.chosen;
    if (largestMagnitude == 0) {
        frame.Error = 8;
        return nullptr;
    }
    frame.Error = 0;
    return largestElement;
}

} // namespace

template <class T>
typename T::Real LargestInColumnExcluding(const MatrixFrame<T>& frame, const MatrixElement<T>* element,
                                          std::int32_t step) {
    using Real = typename T::Real;
    std::int32_t row = element ? element->Row : 0;
    std::int32_t col = element ? element->Col : 0;
    const MatrixElement<T>* e = FirstInColFrom(frame, col, step);
    if (!e) return 0;
    Real largest = e->Row != row ? Magnitude(frame, e) : Real(0);
    for (e = e->NextInCol; e; e = e->NextInCol) {
        if (e->Row == row) continue;
        Real m = Magnitude(frame, e);
        if (m > largest) largest = m;
    }
    return largest;
}

template <class T> void CreateInternalVectors(MatrixFrame<T>& frame) {
    std::size_t slots = static_cast<std::size_t>(frame.Size) + 1;
    frame.MarkowitzRow.assign(slots, 0);
    frame.MarkowitzCol.assign(slots, 0);
    frame.MarkowitzProd.assign(slots + 2, 0);
    frame.ProductBlockLow.assign(((slots + 1) >> kProductBlockShift) + 1, 0);
    frame.Intermediate.Reset(slots);
    frame.ComplexIntermediate.assign(slots, {});
    frame.ScatterPointers.assign(slots, nullptr);
    frame.InternalVectorsAllocated = 1;
    frame.CompiledCurrent = 0; // the solve sequences addressed the old work vector
}

template <class T> void CountMarkowitz(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step) {
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t count = -1;
        for (MatrixElement<T>* e = FirstInRowFrom(frame, i, step); e; e = e->NextInRow) ++count;
        if (rhs && rhs[frame.IntToExtRowMap[i]] != 0) ++count;
        frame.MarkowitzRow[i] = count;
    }
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t count = -1;
        for (MatrixElement<T>* e = FirstInColFrom(frame, i, step); e; e = e->NextInCol) ++count;
        frame.MarkowitzCol[i] = count;
    }
}

template <class T> void MarkowitzProducts(MatrixFrame<T>& frame, std::int32_t step) {
    frame.Singletons = 0;
    for (std::int32_t i = step; i <= frame.Size; ++i) {
        std::int32_t p = MarkowitzProduct(frame.MarkowitzRow[i], frame.MarkowitzCol[i]);
        frame.MarkowitzProd[i] = p;
        if (p == 0) ++frame.Singletons;
    }
    const std::int32_t last = frame.Size + 1;
    for (std::int32_t first = 0; first <= last; first += kProductBlock)
        frame.ProductBlockLow[static_cast<std::size_t>(first) >> kProductBlockShift] =
            BlockMinimum(frame.MarkowitzProd.data(), first, last);
}

template <class T>
MatrixElement<T>* SearchForPivot(MatrixFrame<T>& frame, std::int32_t step, std::int32_t diagPivoting) {
    if (frame.Singletons) {
        if (MatrixElement<T>* p = SearchForSingleton(frame, step)) return p;
    }
    if (diagPivoting) {
        if (MatrixElement<T>* p = QuickSearchDiagonal(frame, step)) return p;
        if (MatrixElement<T>* p = SearchDiagonal(frame, step)) return p;
    }
    return SearchEntireMatrix(frame, step);
}

template <class T> void UpdateMarkowitzNumbers(MatrixFrame<T>& frame, MatrixElement<T>* pivot) {
    for (MatrixElement<T>* e = pivot->NextInCol; e; e = e->NextInCol) {
        std::int32_t r = e->Row;
        --frame.MarkowitzRow[r];
        SetProduct(frame, r, MarkowitzProduct(frame.MarkowitzRow[r], frame.MarkowitzCol[r]));
        if (frame.MarkowitzRow[r] == 0) ++frame.Singletons;
    }
    for (MatrixElement<T>* e = pivot->NextInRow; e; e = e->NextInRow) {
        std::int32_t c = e->Col;
        --frame.MarkowitzCol[c];
        SetProduct(frame, c, MarkowitzProduct(frame.MarkowitzRow[c], frame.MarkowitzCol[c]));
        if (frame.MarkowitzCol[c] == 0 && frame.MarkowitzRow[c] != 0) ++frame.Singletons;
    }
}

template <class T>
MatrixElement<T>* InsertFillinAt(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col, MatrixElement<T>** link) {
    MatrixElement<T>* e = spcCreateElement(frame, row, col, link, true);
    ++frame.MarkowitzRow[row];
    SetProduct(frame, row, MarkowitzProduct(frame.MarkowitzRow[row], frame.MarkowitzCol[row]));
    if (frame.MarkowitzRow[row] == 1 && frame.MarkowitzCol[row] != 0) --frame.Singletons;
    ++frame.MarkowitzCol[col];
    SetProduct(frame, col, MarkowitzProduct(frame.MarkowitzRow[col], frame.MarkowitzCol[col]));
    if (frame.MarkowitzRow[col] != 0 && frame.MarkowitzCol[col] == 1) --frame.Singletons;
    return e;
}

template <class T> MatrixElement<T>* InsertMatrixElement(MatrixFrame<T>& frame, std::int32_t row, std::int32_t col) {
    MatrixElement<T>** link = ColumnWalkLink(frame, col, row);
    while (*link && (*link)->Row < row) link = &(*link)->NextInCol;
    return InsertFillinAt(frame, row, col, link);
}

#define TARVEX_SPARSE_ORDER(T)                                                                               \
    template std::int32_t ScanProductBlocksDown<ProductTest::Zero>(MatrixFrame<T>&, std::int32_t, std::int32_t,  \
                                                                   std::int32_t);                            \
    template std::int32_t ScanProductBlocksDown<ProductTest::Below>(MatrixFrame<T>&, std::int32_t, std::int32_t, \
                                                                    std::int32_t);                           \
    template std::int32_t ScanProductBlocksDown<ProductTest::AtMost>(MatrixFrame<T>&, std::int32_t,             \
                                                                     std::int32_t, std::int32_t);            \
    template typename T::Real LargestInColumnExcluding(const MatrixFrame<T>&, const MatrixElement<T>*,        \
                                                       std::int32_t);                                        \
    template void CreateInternalVectors(MatrixFrame<T>&);                                                    \
    template void CountMarkowitz(MatrixFrame<T>&, const typename T::Real*, std::int32_t);                    \
    template void MarkowitzProducts(MatrixFrame<T>&, std::int32_t);                                          \
    template MatrixElement<T>* SearchForPivot(MatrixFrame<T>&, std::int32_t, std::int32_t);                  \
    template void UpdateMarkowitzNumbers(MatrixFrame<T>&, MatrixElement<T>*);                                \
    template MatrixElement<T>* InsertFillinAt(MatrixFrame<T>&, std::int32_t, std::int32_t, MatrixElement<T>**); \
    template MatrixElement<T>* InsertMatrixElement(MatrixFrame<T>&, std::int32_t, std::int32_t);
TARVEX_SPARSE_ORDER(solver_traits::Binary64T)
TARVEX_SPARSE_ORDER(solver_traits::Binary80T)

} // namespace tarvex
