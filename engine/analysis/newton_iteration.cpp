// The Newton-Raphson iteration. Each iteration loads the linearised circuit,
// factors the matrix (reusing the pivot order unless a reorder is due), solves in
// place, tests convergence and steps the devices' initialisation state forward
// (junction -> fix -> float; small-signal, transient start and prediction ->
// float). The two solution vectors are swapped at the end of every iteration that
// goes on, so that every return leaves the last solve in `rhs`. Nothing here
// allocates once the matrix is built (but for the record of the last order while
// the operating point reorders every iteration): the vectors are swapped, never
// copied.
#include "engine/analysis/newton_iteration.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/output/plot_writer.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
           1e9;
}

// The times of the iteration's stages feed only what the loginternals option
// shows (the run's timing totals and the plot's internal vectors); without it
// the clock is left alone: in a small circuit its eight readings per iteration
// would take about a third of the run.
class StageClock {
public:
    explicit StageClock(bool on) : m_on(on) {}
    void Start() {
        if (m_on) m_start = Clock::now();
    }
    // Seconds since Start, 0 while the clock is off.
    double Seconds() const { return m_on ? SecondsSince(m_start) : 0.0; }

private:
    bool m_on;
    Clock::time_point m_start{};
};

// The diagonal conductance of one iteration: Gmin stepping's alone. The gshunt
// option is the load's, on the voltage nodes only, in both number types; adding it
// here as well put it on every branch row too (a source then no longer held its
// voltage) and twice on every node.
template <class T> RealOf<T> DiagonalConductance(const CKTcircuit<T>* ckt) {
    return static_cast<RealOf<T>>(ckt->CKTdiagGmin);
}

void SetInitState(std::uint32_t& mode, std::uint32_t bit) { mode = (mode & ~MODEINITMASK) | bit; }

// Logs where the reordering factorisation found the matrix singular, then raises
// or, when singular matrices are tolerated, marks it and hands the code back.
template <class T> int SingularMatrix(CKTcircuit<T>* ckt, CircuitCommonState& g, int code, unsigned k) {
    std::int32_t row = 0;
    std::int32_t col = 0;
    spSingularLocation(*ckt->matrix, &row, &col);
    const std::wstring& rowName = CKTnodeNameRefByNumber(ckt, static_cast<std::uint32_t>(row));
    const std::wstring& colName = CKTnodeNameRefByNumber(ckt, static_cast<std::uint32_t>(col));
    const int iteration = static_cast<int>(k + 1);
    if (row == col)
        LogWrite(g, FormatWide(L"Singular matrix:  Check node {:s}\n   Iteration No. {:d}\n", rowName, iteration));
    else
        LogWrite(g, FormatWide(L"Singular matrix:  Check nodes {:s} and {:s}\n   Iteration No. {:d}\n", rowName,
                               colName, iteration));
    LogWrite(g, std::wstring());
    ckt->iterationCounts[0] += k + 1;
    g.callBacks->StatusChanged();
    if (!g.tolerateSingular) {
        const wchar_t* hint = ckt->floatingNodeCount != 0
                                  ? L"\nThis circuit has floating nodes.\nTry menu command View=>SPICE Error Log."
                                  : L"";
        if (row == col)
            RaiseTarvexErrorArgs(L"Singular matrix:  check node {:s}\n   Iteration No. {:d}\n{:s}", rowName,
                                 iteration, hint);
        RaiseTarvexErrorArgs(L"Singular matrix:  check nodes {:s} and {:s}\n   Iteration No. {:d}\n{:s}", rowName,
                             colName, iteration, hint);
    }
    g.singularSeen = 1;
    return code;
}

// Under debugop each iterate of the direct Newton stage becomes a point of the
// debug plot, numbered from 1. The plot writes the previous solution and the
// devices' current probes read the new one, so both hold the new solve for the
// write, and the previous solution is put back for the convergence test.
template <class T> void DumpIteration(CKTcircuit<T>* ckt, CircuitCommonState& g, unsigned k) {
    const std::vector<RealOf<T>> previous = ckt->CKTrhsOld;
    const std::size_t n = std::min(ckt->rhs.size(), ckt->CKTrhsOld.size());
    std::copy_n(ckt->rhs.begin(), n, ckt->CKTrhsOld.begin());
    try {
        CKTdump(ckt, static_cast<RunDesc<T>*>(g.debugPlot), static_cast<double>(k + 1));
    } catch (...) {
        ckt->CKTrhsOld = previous;
        throw;
    }
    ckt->CKTrhsOld = previous;
}

// The check's flat copy of the row lists, made afresh for a new frame or after
// any change of its lists (the frame counts them). Rows go in pairs (1 and 2, 3
// and 4, ...; an odd last row has no partner), their entries interleaved, each
// row's in its list's order; the shorter row of a pair is padded to the longer's
// length with a zero entry in column 0, whose iterate and weight are zero too. A
// padding term is +0, which leaves the row's sums as they were, but for a sum of
// -0 becoming +0, whose difference from the right-hand side has the same
// magnitude: the row's test comes out the same.
template <class T> void MakeRowWalk(CKTcircuit<T>* ckt, const MatrixFrame<T>& m) {
    if (ckt->checkedFrameSerial == m.Serial && ckt->checkedRowListChanges == m.RowListChanges) return;
    static const RealOf<T> kPadding = 0;
    auto& values = ckt->checkedValues;
    auto& columns = ckt->checkedColumns;
    auto& start = ckt->checkedRowStart;
    values.clear();
    columns.clear();
    const std::int32_t pairs = (m.Size + 1) / 2;
    start.assign(static_cast<std::size_t>(pairs) + 1, 0);
    for (std::int32_t p = 0; p < pairs; ++p) {
        start[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(values.size());
        const std::int32_t second = 2 * p + 2;
        const MatrixElement<T>* a = m.FirstInRow[2 * p + 1];
        const MatrixElement<T>* b = second <= m.Size ? m.FirstInRow[second] : nullptr;
        for (; a || b; a = a ? a->NextInRow : nullptr, b = b ? b->NextInRow : nullptr) {
            values.push_back(a ? &a->Real : &kPadding);
            columns.push_back(a ? a->Col : 0);
            values.push_back(b ? &b->Real : &kPadding);
            columns.push_back(b ? b->Col : 0);
        }
    }
    start[static_cast<std::size_t>(pairs)] = static_cast<std::int32_t>(values.size());
    ckt->checkedFrameSerial = m.Serial;
    ckt->checkedRowListChanges = m.RowListChanges;
}

// What the row test reads besides the walk: the iterate and weight by internal
// column, the right-hand side and the row map, and the test's constants.
template <class R> struct RowCheck {
    const R* const* values;
    const std::int32_t* columns;
    const std::int32_t* pairStart;
    const R* xc;
    const R* wc;
    const R* given;
    const std::int32_t* rowToExternal;
    std::int32_t size;
    R widen;
    R rounding;
};

// The right-hand side of internal row r, 0 for the missing partner of an odd last row.
template <class R> R RowRhs(const RowCheck<R>& k, std::int32_t r) {
    return r <= k.size ? k.given[static_cast<std::size_t>(k.rowToExternal[r])] : R(0);
}

// Whether every row's residual |J x - b| lies within its bound, one row at a time.
template <class R> bool RowsWithinBounds(const RowCheck<R>& k) {
    const std::int32_t pairs = (k.size + 1) / 2;
    for (std::int32_t p = 0; p < pairs; ++p) {
        for (std::int32_t lane = 0; lane < 2; ++lane) {
            R sum = 0, bound = 0, magnitude = 0;
            const std::int32_t end = k.pairStart[p + 1];
            for (std::int32_t e = k.pairStart[p] + lane; e < end; e += 2) {
                const R value = *k.values[e];
                const auto c = static_cast<std::size_t>(k.columns[e]);
                const R term = value * k.xc[c];
                sum += term;
                magnitude += std::fabs(term);
                bound += std::fabs(value) * k.wc[c];
            }
            const R rhs = RowRhs(k, 2 * p + 1 + lane);
            if (!(std::fabs(sum - rhs) <= k.widen * bound + k.rounding * (magnitude + std::fabs(rhs)))) return false;
        }
    }
    return true;
}

#if defined(__SSE2__)
// The same in double precision, the two rows of a pair in the two lanes of one
// SSE2 register: each lane makes the very operations of the row test above, in
// the same order.
template <> bool RowsWithinBounds<double>(const RowCheck<double>& k) {
    const std::int32_t pairs = (k.size + 1) / 2;
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d widen = _mm_set1_pd(k.widen);
    const __m128d rounding = _mm_set1_pd(k.rounding);
    for (std::int32_t p = 0; p < pairs; ++p) {
        __m128d sum = _mm_setzero_pd(), bound = _mm_setzero_pd(), magnitude = _mm_setzero_pd();
        const std::int32_t end = k.pairStart[p + 1];
        for (std::int32_t e = k.pairStart[p]; e < end; e += 2) {
            const __m128d value = _mm_set_pd(*k.values[e + 1], *k.values[e]);
            const auto c0 = static_cast<std::size_t>(k.columns[e]);
            const auto c1 = static_cast<std::size_t>(k.columns[e + 1]);
            const __m128d term = _mm_mul_pd(value, _mm_set_pd(k.xc[c1], k.xc[c0]));
            sum = _mm_add_pd(sum, term);
            magnitude = _mm_add_pd(magnitude, _mm_andnot_pd(signBit, term));
            bound = _mm_add_pd(bound, _mm_mul_pd(_mm_andnot_pd(signBit, value), _mm_set_pd(k.wc[c1], k.wc[c0])));
        }
        const __m128d rhs = _mm_set_pd(RowRhs(k, 2 * p + 2), RowRhs(k, 2 * p + 1));
        const __m128d residual = _mm_andnot_pd(signBit, _mm_sub_pd(sum, rhs));
        const __m128d limit = _mm_add_pd(_mm_mul_pd(widen, bound),
                                         _mm_mul_pd(rounding, _mm_add_pd(magnitude, _mm_andnot_pd(signBit, rhs))));
        // False on a NaN, as the scalar test's negated comparison.
        if (_mm_movemask_pd(_mm_cmple_pd(residual, limit)) != 3) return false;
    }
    return true;
}
#endif

// The iteration solves for the new iterate itself, not for its change, so the
// rounding of an inaccurate solve lands in the iterate at the scale of the node
// voltages, and the iteration can settle on a point that the change test accepts
// but that is no solution. An accurate solve gives J (new - old) = b - J old, so
// whenever the change test passes, each row's residual |J old - b| stays within
// |J| times the change test's tolerances (the relative part taken on the old
// iterate, widened by 1 / (1 - reltol) since the test takes the larger of the two
// iterates). Computed before the factorisation, which overwrites J; a row beyond
// its bound shows that the solve, not the circuit, is at fault.
template <class T> bool ResidualWithinChangeTolerance(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    const MatrixFrame<T>& m = *ckt->matrix;
    if (!m.RowsLinked) return true;
    const std::size_t size = ckt->CKTrhsOld.size() - 1; // the equations, ground left out
    // Slot 0 (ground, no column) keeps the tolerances the entries were made from.
    std::vector<R>& absolute = ckt->changeTolerance;
    const R made = static_cast<R>(ckt->CKTvoltTol) + static_cast<R>(ckt->CKTabstol);
    if (absolute.size() != size + 1 || absolute[0] != made) {
        absolute.assign(size + 1, static_cast<R>(ckt->CKTabstol));
        absolute[0] = made;
        for (std::size_t i = 1; i <= size; ++i) {
            const CKTnode<T>* node = CKTnodeByNumber(ckt, static_cast<std::uint32_t>(i));
            if (node && node->Kind() == kNodeKindVoltage) absolute[i] = static_cast<R>(ckt->CKTvoltTol);
        }
    }
    const R reltol = static_cast<R>(ckt->CKTreltol);
    const std::vector<R>& x = ckt->CKTrhsOld;
    // Each column's iterate and its tolerance weight, made once per column rather
    // than once per entry, and laid out by internal column so that the row walk
    // reads them without the column map; column 0 serves the walk's padding.
    std::vector<R>& xs = ckt->checkedIterate;
    std::vector<R>& ws = ckt->checkedWeight;
    const auto columns = static_cast<std::size_t>(m.Size) + 1;
    xs.resize(columns);
    ws.resize(columns);
    // Through plain pointers and a size taken once: the stores into the two
    // tables could otherwise, for all the compiler knows, move the vectors.
    const std::size_t known = std::min(x.size(), absolute.size());
    const R* iterate = x.data();
    const R* tolerance = absolute.data();
    const std::int32_t* toExternal = m.IntToExtColMap.data();
    R* xc = xs.data();
    R* wc = ws.data();
    xc[0] = R(0);
    wc[0] = R(0);
    for (std::size_t c = 1; c < columns; ++c) {
        const auto j = static_cast<std::size_t>(toExternal[c]);
        if (j < known) {
            xc[c] = iterate[j];
            wc[c] = reltol * std::fabs(iterate[j]) + tolerance[j];
        } else {
            xc[c] = R(0);
            wc[c] = R(0);
        }
    }
    // The rows through the flat walk: its loads do not wait on one another, as a
    // walk along the links would.
    MakeRowWalk(ckt, m);
    const RowCheck<R> check{ckt->checkedValues.data(),
                            ckt->checkedColumns.data(),
                            ckt->checkedRowStart.data(),
                            xc,
                            wc,
                            ckt->rhs.data(),
                            m.IntToExtRowMap.data(),
                            m.Size,
                            1 / (1 - std::min(reltol, R(0.5))),
                            16 * std::numeric_limits<R>::epsilon()};
    return RowsWithinBounds(check);
}

// The largest magnitude of the matrix, taken before a factorisation; with `values`,
// every value is kept there too, in column order.
template <class T> RealOf<T> LargestElement(const MatrixFrame<T>& m, std::vector<RealOf<T>>* values) {
    RealOf<T> largest = 0;
    if (values) values->clear();
    for (std::int32_t c = 1; c <= m.Size; ++c)
        for (const MatrixElement<T>* e = m.FirstInCol[c]; e; e = e->NextInCol) {
            largest = std::max(largest, std::fabs(e->Real));
            if (values) values->push_back(e->Real);
        }
    return largest;
}

// Whether the factorisation let the entries grow past 1/sqrt(eps) times the
// largest element of the matrix. The relative pivot threshold bounds each
// multiplier of a column, not the rows that the eliminations build: round a loop
// of high-gain stages whose pivots stay on the diagonal, the entries of the last
// column grow by the stage gain at every step, and the solve then carries that
// many lost digits. The pivot rows (U times the pivot, the diagonal holding the
// pivot's reciprocal) hold every entry the eliminations made.
template <class T> bool GrowthExceeded(const MatrixFrame<T>& m, RealOf<T> largest) {
    using R = RealOf<T>;
    if (!m.RowsLinked || !(largest > 0)) return false;
    const R limit = largest / std::sqrt(std::numeric_limits<R>::epsilon());
    for (std::int32_t s = 1; s <= m.Size; ++s) {
        const MatrixElement<T>* d = m.Diag[s];
        if (!d || d->Real == 0) continue;
        // Written so that a value that is not a number counts as no growth: it
        // is the circuit's, and no ordering mends it.
        const R reciprocal = std::fabs(d->Real);
        if (1 > limit * reciprocal) return true;
        for (const MatrixElement<T>* e = d->NextInRow; e; e = e->NextInRow)
            if (std::fabs(e->Real) > limit * reciprocal) return true;
    }
    return false;
}

// A solve shown to be inaccurate: the circuit's later orderings take a stricter
// relative pivot threshold (0.1 at first, the customary threshold for stable
// sparse pivoting, then tenfold up to 1), and the next factorisation orders
// afresh. False once the threshold is 1 already: nothing stricter is left.
template <class T> bool TightenPivoting(CKTcircuit<T>* ckt) {
    if (!(ckt->CKTpivotRelTol < 1)) return false;
    ckt->CKTpivotRelTol = std::min(1.0, std::max(0.1, 10 * ckt->CKTpivotRelTol));
    ckt->CKTniState |= NISHOULDREORDER;
    ckt->matrix->NeedsOrdering = 1;
    return true;
}

// While the operating point reorders before every factorisation: the matrix as
// loaded for the last ordering, and whether that ordering kept the order it
// started from (no exchange, no fill-in). Loaded again with the very same values,
// under thresholds that choose alike, the matrix would be ordered into that same
// order once more, with the same pivots, fill-ins and values; so the
// factorisation keeps the order and makes the ordering's values in it. The
// iterations of a linear circuit all load one matrix: after its second ordering
// (its first has made the fill-ins, which the second counts) none is needed.
template <class T> class RepeatedOrder {
public:
    using R = RealOf<T>;

    // The direct factorisation walks the element lists; past some 2^18 elements (10
    // MB of records; a 100x100 mesh's factor has 390,000) its cache misses cost more
    // than the ordering's elimination on its compact arrays, and the order is made
    // again.
    static bool Pays(const MatrixFrame<T>& m) { return m.Elements <= (std::int32_t(1) << 18); }

    // The values go into Values() first, in the matrix's column order.
    std::vector<R>& Values() { return m_values; }
    void Enter(const MatrixFrame<T>& m) {
        m_rows = m.IntToExtRowMap;
        m_cols = m.IntToExtColMap;
        m_elements = m.Elements;
        m_fillins = m.Fillins;
        m_kept = false;
    }
    void Leave(const MatrixFrame<T>& m, bool factored) {
        m_kept = factored && SameOrder(m);
        m_rel = m.RelThreshold;
        m_abs = m.AbsThreshold;
        m_turnedAway = m.AbsThresholdTurnedAway;
        m_listChanges = m.RowListChanges;
    }
    // After the ordering took the kept order in place (its pivots all passing):
    // still kept unless it moved the order; the thresholds stay those of the search.
    void Retake(const MatrixFrame<T>& m, bool factored) {
        m_kept = m_kept && factored && SameOrder(m);
        m_listChanges = m.RowListChanges;
    }
    // Whether an ordering under these thresholds would come back to the order in
    // place: a lower absolute threshold chooses alike when the one used turned no
    // nonzero candidate away. Any other ordering since (or new element, or stripped
    // fill-in) has changed the lists, and the order in place is not the one kept.
    bool Repeats(const MatrixFrame<T>& m, R rel, R abs) const {
        if (!m_kept || m.NeedsOrdering || m.Complex || m.RowListChanges != m_listChanges) return false;
        if (!SameOrder(m)) return false;
        if (!(rel == m_rel) || !(abs == m_abs || (abs < m_abs && m_turnedAway == 0))) return false;
        std::size_t k = 0;
        for (std::int32_t c = 1; c <= m.Size; ++c)
            for (const MatrixElement<T>* e = m.FirstInCol[c]; e; e = e->NextInCol) {
                if (k == m_values.size()) return false;
                const R was = m_values[k++];
                if (!(e->Real == was && std::signbit(e->Real) == std::signbit(was))) return false;
            }
        return k == m_values.size();
    }

private:
    // The matrix holds the elements, fill-ins and permutation of the recorded order.
    bool SameOrder(const MatrixFrame<T>& m) const {
        return m.Elements == m_elements && m.Fillins == m_fillins && m.IntToExtRowMap == m_rows &&
               m.IntToExtColMap == m_cols;
    }

    std::vector<R> m_values;
    std::vector<std::int32_t> m_rows, m_cols;
    std::int32_t m_elements = 0, m_fillins = 0, m_turnedAway = 0;
    std::uint64_t m_listChanges = 0;
    R m_rel = 0, m_abs = 0;
    bool m_kept = false;
};

} // namespace

template <class T> int NIiter(CKTcircuit<T>* ckt, unsigned maxIter) {
    using R = RealOf<T>;
    RegistryState<T>& g = CircuitSolverState(ckt);
    if (ckt->CKTniState & NIUNINITIALIZED) NIreinit(*ckt);
    int ipass = 0;
    MatrixFrame<T>* matrix = ckt->matrix;
    // Fill-ins of an order given up for its growth stay in the matrix as zeros;
    // they are not what the order in use costs, so the early termination leaves
    // them out.
    std::int32_t discardedFillins = 0;
    RepeatedOrder<T> lastOrder;
    StageClock stage(g.logInternals != 0);
    for (unsigned k = 0;; ++k) {
        ckt->nonConvergence.store(0);
        ckt->CKTgainFact = g.srcStepMethod ? ckt->sourceFactor : 1.0;

        stage.Start();
        CKTload(ckt);
        const double loadTime = stage.Seconds();
        g.statLoadTime += loadTime;
        g.statLoadTimeTotal += loadTime;

        matrix->OrderServesOneSolve = g.reorderEachIter;
        g.niIterCount = k;
        g.fillIns = matrix->Fillins;

        if (!(ckt->CKTniState & NIDIDPREORDER)) {
            spMNA_Preorder(matrix);
            if (matrix->Error != 0) {
                ckt->iterationCounts[0] += k + 1;
                RaiseInternalError(143);
            }
            ckt->CKTniState |= NIDIDPREORDER;
        }
        if ((ckt->mode & MODEINITJCT) || ((ckt->mode & MODEINITTRAN) && k == 0))
            ckt->CKTniState |= NISHOULDREORDER;

        matrix->Complex = 0;
        spAddToDiagonal(*matrix, DiagonalConductance(ckt));

        // The thresholds of the coming ordering: the circuit's, or those spFactor
        // orders with (the matrix's relative one, no absolute one).
        const bool explicitOrder = (ckt->CKTniState & NISHOULDREORDER) != 0;
        const R relTol = static_cast<R>(explicitOrder ? ckt->CKTpivotRelTol : 0.0);
        const R absTol = static_cast<R>(explicitOrder ? ckt->CKTpivotAbsTol : 0.0);
        bool repeatOrder = false;
        if (g.reorderEachIter) {
            repeatOrder = lastOrder.Repeats(*matrix, relTol > 0 && relTol <= 1 ? relTol : matrix->RelThreshold,
                                            absTol < 0 ? matrix->AbsThreshold : absTol);
            if (!repeatOrder) matrix->NeedsOrdering = 1;
        }

        // Only an iteration whose change test will run needs its solve checked.
        const bool solveChecked =
            k >= 1 && ckt->nonConvergence.load() == 0 && ResidualWithinChangeTolerance(ckt);

        stage.Start();
        // A refactorisation may carry the forward substitution along (the pivot
        // chain and the forward chain then overlap); the solve only completes it.
        bool forwardDone = false;
        if (explicitOrder) {
            const bool records = g.reorderEachIter && matrix->NeedsOrdering && RepeatedOrder<T>::Pays(*matrix);
            const R largest = LargestElement(*matrix, records ? &lastOrder.Values() : nullptr);
            if (records) lastOrder.Enter(*matrix);
            const int r = spOrderAndFactor<T>(matrix, nullptr, 1, relTol, absTol);
            g.statFactorTime += stage.Seconds();
            if (records)
                lastOrder.Leave(*matrix, r == 0);
            else if (repeatOrder)
                lastOrder.Retake(*matrix, r == 0);
            if (r != 0) return SingularMatrix(ckt, g, r, k);
            ckt->CKTniState &= ~NISHOULDREORDER;
            // Factors that lost too many digits would only give noise: reload and
            // order again under the stricter threshold.
            if (GrowthExceeded(*matrix, largest) && TightenPivoting(ckt)) {
                discardedFillins = matrix->Fillins;
                continue;
            }
        } else {
            // A repeated order stands for the ordering spFactor would make.
            const int r = repeatOrder ? spFactorAsOrdered<T>(matrix, relTol, absTol)
                                      : spFactorForwardReal(g, matrix, ckt->rhs.data(), forwardDone);
            g.statFactorTime += stage.Seconds();
            if (r == 8) {
                // A zero pivot under the old order: reload and reorder.
                ckt->CKTniState |= NISHOULDREORDER;
                continue;
            }
            if (r != 0) {
                ckt->iterationCounts[0] += k + 1;
                return r;
            }
        }

        stage.Start();
        if (forwardDone)
            spSolveBackward(g, matrix, ckt->rhs.data());
        else
            spSolve(g, matrix, ckt->rhs.data());
        g.statSolveTime += stage.Seconds();

        if (g.debugOp && g.debugPlot && g.dumpIterations) DumpIteration(ckt, g, k);

        ckt->rhs[0] = 0;
        ckt->CKTrhsOld[0] = 0;

        if ((g.cancelRequested.load() & 1) || (g.escapePressed.load() & 1) ||
            static_cast<int>(k) >= static_cast<int>(maxIter)) {
            ckt->iterationCounts[0] += k + 1;
            return 9;
        }
        stage.Start();
        int conv = (ckt->nonConvergence.load() == 0 && k >= 1) ? NIconvTest(ckt) : 1;
        if (conv == 0 && !solveChecked) {
            conv = 1;
            if (TightenPivoting(ckt)) discardedFillins = matrix->Fillins;
        }
        ckt->nonConvergence.store(static_cast<std::uint32_t>(conv));
        g.statConvTestTime += stage.Seconds();

        // Much fill-in makes each further iteration dear, so a direct iteration that
        // has failed to converge gives up early. One that converges (any linear
        // circuit, however much fill its matrix has) is never cut short: the first
        // iteration has no test and so cannot have failed one.
        if (k >= 1 && conv != 0 && matrix->Fillins - discardedFillins > g.fillinLimit) {
            LogWrite(g, L"Early termination of direct N-R iteration.\n");
            return 9;
        }

        std::uint32_t& mode = ckt->mode;
        if (mode & MODEINITFLOAT) {
            if ((mode & MODEDC) && (ckt->CKToptFlags & 0x10)) {
                if (ipass == 1) ckt->nonConvergence.store(1);
                ipass = 0;
            }
            if (ckt->nonConvergence.load() == 0) {
                ckt->iterationCounts[0] += k + 1;
                g.statLoadTime /= static_cast<double>(k + 1);
                return 0;
            }
        } else if (mode & MODEINITJCT) {
            SetInitState(mode, MODEINITFIX);
            ckt->CKTniState |= NISHOULDREORDER;
        } else if (mode & MODEINITFIX) {
            if (ckt->nonConvergence.load() == 0) SetInitState(mode, MODEINITFLOAT);
            ipass = 1;
        } else if (mode & MODEINITSMSIG) {
            SetInitState(mode, MODEINITFLOAT);
        } else if (mode & MODEINITTRAN) {
            if (k == 0) ckt->CKTniState |= NISHOULDREORDER;
            SetInitState(mode, MODEINITFLOAT);
        } else if (mode & MODEINITPRED) {
            SetInitState(mode, MODEINITFLOAT);
        } else {
            ckt->iterationCounts[0] += k + 1;
            RaiseInternalError(144);
        }

        std::swap(ckt->rhs, ckt->CKTrhsOld);
    }
}

template <class T> int NIconvTest(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    const std::int32_t size = ckt->matrix->Size;
    const R reltol = static_cast<R>(ckt->CKTreltol);
    const R vntol = static_cast<R>(ckt->CKTvoltTol);
    const R abstol = static_cast<R>(ckt->CKTabstol);
    // Most entries pass the tighter of the two tolerances; only the others need
    // their node's kind (a lookup that touches the node record). The tests are
    // written so that a value that is not finite never passes: its change, or
    // its change less its (infinite) relative tolerance, is not a number.
    const R tighter = std::min(vntol, abstol);
    const R* present = ckt->rhs.data();
    const R* previous = ckt->CKTrhsOld.data();
    // Entry i's test; true when it fails, with the trouble node set.
    const auto fails = [&](std::int32_t i) {
        const auto n = static_cast<std::uint32_t>(i);
        const R now = present[n];
        const R old = previous[n];
        const R change = std::fabs(now - old);
        const R relative = reltol * std::max(std::fabs(old), std::fabs(now));
        if (change - relative <= tighter) return false;
        CKTnode<T>* node = CKTnodeByNumber(ckt, n);
        const bool voltage = node && node->Kind() == kNodeKindVoltage;
        if (change - relative <= (voltage ? vntol : abstol)) return false;
        ckt->troubleNode = node;
        ckt->CKTtroubleElt = 0;
        return true;
    };
    std::int32_t i = 1;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<R, double>) {
        // Two entries at a time, each lane the very operations of the test above
        // (std::max(a, b), which keeps a unless a < b, is _mm_max_pd(b, a)); a
        // pair that does not pass both goes through that test entry by entry.
        const __m128d signBit = _mm_set1_pd(-0.0);
        const __m128d scale = _mm_set1_pd(reltol);
        const __m128d limit = _mm_set1_pd(tighter);
        for (; i < size; i += 2) {
            const __m128d now = _mm_loadu_pd(present + i);
            const __m128d old = _mm_loadu_pd(previous + i);
            const __m128d change = _mm_andnot_pd(signBit, _mm_sub_pd(now, old));
            const __m128d relative =
                _mm_mul_pd(scale, _mm_max_pd(_mm_andnot_pd(signBit, now), _mm_andnot_pd(signBit, old)));
            if (_mm_movemask_pd(_mm_cmple_pd(_mm_sub_pd(change, relative), limit)) == 3) continue;
            if (fails(i) || fails(i + 1)) return 1;
        }
    }
#endif
    for (; i <= size; ++i)
        if (fails(i)) return 1;
    CKTconvTestParallel(ckt);
    if (ckt->CKTtroubleElt != 0) ckt->troubleNode = nullptr;
    return static_cast<int>(ckt->nonConvergence.load());
}

template <class T> void CKTconvTestParallel(CKTcircuit<T>* ckt) {
    RegistryState<T>& g = CircuitSolverState(ckt);
    RunSolverPass<T>(g, 4, ckt, ckt->matrix, &DevicePassShare<T>, true);
}

template <class T> void NIsolutionToRhs(CKTcircuit<T>* ckt) {
    const std::size_t n = std::min(ckt->CKTrhsOld.size(), ckt->rhs.size());
    std::copy_n(ckt->CKTrhsOld.begin(), n, ckt->rhs.begin());
}

#define TARVEX_NEWTON_ITERATION(T)                                                                           \
    template int NIiter(CKTcircuit<T>*, unsigned);                                                           \
    template void NIsolutionToRhs(CKTcircuit<T>*);                                                           \
    template int NIconvTest(CKTcircuit<T>*);                                                                 \
    template void CKTconvTestParallel(CKTcircuit<T>*);
TARVEX_NEWTON_ITERATION(solver_traits::Binary64T)
TARVEX_NEWTON_ITERATION(solver_traits::Binary80T)
#undef TARVEX_NEWTON_ITERATION

} // namespace tarvex
