// Checks, clean-up, evaluation, breakpoints and step ceiling of PWL lists.
// Times sit at even positions and values at odd ones; pair k is list[2k], list[2k+1].
#include "engine/devices/passive/pwl_values.h"

#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>

namespace tarvex {

namespace {

// Serves one flat list in two phases. At set-up CheckPWLPoints rejects an empty, odd or
// out-of-order list, and CleanPWLPoints merges and thins it in place, comparing neighbours alone
// and so relying on that order. During the run PWLvalueAt and PWLnextBreakpoint search from a
// cursor that the caller keeps, and write it back only for times inside the list. Both read the
// first pair unchecked, so the list must hold at least one.
template <class R> R TimeOf(const R* list, std::size_t k) {
    return list[2 * k];
}
template <class R> R ValueOf(const R* list, std::size_t k) {
    return list[2 * k + 1];
}

// Moves the cursor back while t is before it (not past the first pair).
template <class R> void MoveBack(const R* list, std::size_t* cursor, R t) {
    while (*cursor > 0 && t < TimeOf(list, *cursor))
        --*cursor;
}

} // namespace

template <class T>
RealOf<T> PWLvalueAt(const RealOf<T>* list, std::size_t lastPair, std::size_t* cursor, RealOf<T> t) {
    using R = RealOf<T>;
    if (t <= TimeOf(list, 0)) return ValueOf(list, 0);
    if (t >= TimeOf(list, lastPair)) return ValueOf(list, lastPair);
    // A cursor beyond the final pair is pulled back before it is used as an index.
    std::size_t c = std::min(*cursor, lastPair);
    if (t < TimeOf(list, c)) {
        MoveBack(list, &c, t);
    } else {
        // The test is strict, so a time exactly on a corner stays in the segment to its left,
        // whose right end gives the same value. For (0,0),(1,5),(3,1) and t = 2 the cursor goes
        // from 0 to 1, and the result is 5 + 1 * (1 - 5) / 2 = 3.
        while (c < lastPair && t > TimeOf(list, c + 1))
            ++c;
    }
    *cursor = c;
    // A NaN time fails every comparison above and can arrive here with the cursor on the final
    // pair; this keeps c + 1 inside the list.
    if (c >= lastPair) return ValueOf(list, lastPair);
    const R t0 = TimeOf(list, c);
    const R dt = TimeOf(list, c + 1) - t0;
    // Lists given through the programmatic interface are not cleaned and may
    // repeat a time; the later value then holds.
    if (!(dt > R(0))) return ValueOf(list, c + 1);
    return ValueOf(list, c) + (t - t0) * (ValueOf(list, c + 1) - ValueOf(list, c)) / dt;
}

template <class T>
bool PWLnextBreakpoint(const RealOf<T>* list, std::size_t lastPair, std::size_t* cursor, RealOf<T> t,
                       RealOf<T> minBreak, RealOf<T>* at) {
    if (t < TimeOf(list, 0)) {
        *at = TimeOf(list, 0);
        return true;
    }
    // On the first time itself the second corner is posted directly, without the minBreak test; a
    // list of one pair has no second corner.
    if (t == TimeOf(list, 0)) {
        if (lastPair == 0) return false;
        *at = TimeOf(list, 1);
        return true;
    }
    if (t >= TimeOf(list, lastPair)) return false;
    std::size_t c = std::min(*cursor, lastPair);
    if (t < TimeOf(list, c)) {
        MoveBack(list, &c, t);
    } else {
        // The walk passes corners closer to t than minBreak. With times 0, 1, 2, minBreak 0.1, t =
        // 0.95 and the cursor at 0, the sum 1.05 passes the corner at 1, and 2 is posted.
        while (c < lastPair && t + minBreak > TimeOf(list, c + 1))
            ++c;
    }
    *cursor = c;
    if (c >= lastPair) return false;
    const std::size_t next = c + 1;
    // After the forward walk this fails when t sits on the next corner and minBreak is zero or
    // lost in rounding; the cursor then steps onto that corner and the following one is tried.
    if (TimeOf(list, next) > t) {
        *at = TimeOf(list, next);
        return true;
    }
    *cursor = next;
    if (next == lastPair || !(TimeOf(list, next + 1) > t)) return false;
    *at = TimeOf(list, next + 1);
    return true;
}

// With lastTime 1 the ceiling is 0.03, and it applies while delmin is below 0.003. When the result
// is false, *ceiling is left untouched, so the caller must not read it.
template <class T> bool PWLstepCeiling(RealOf<T> lastTime, RealOf<T> t, RealOf<T> delmin, RealOf<T>* ceiling) {
    using R = RealOf<T>;
    if (!(R(0) < t && t < lastTime)) return false;
    const R h = R(0.03) * lastTime;
    if (!(h > R(10) * delmin)) return false;
    *ceiling = h;
    return true;
}

template <class T> void CheckPWLPoints(std::wstring_view displayName, const std::vector<RealOf<T>>& list) {
    if (list.empty()) RaiseTarvexErrorArgs(L"Missing time points in PWL source {:s}", displayName);
    if (list.size() % 2) RaiseTarvexErrorArgs(L"Missing value for final PWL time in source {:s}", displayName);
    // Equal neighbouring times pass, since CleanPWLPoints merges them later. The even count
    // checked above means each k here is the index of a time.
    for (std::size_t k = 2; k < list.size(); k += 2) {
        if (list[k - 2] > list[k])
            RaiseTarvexErrorArgs(L"PWL time,value pairs out of chronological order in source {:s}\n    {:g} is "
                                 L"not before {:g}",
                                 displayName, static_cast<double>(list[k - 2]), static_cast<double>(list[k]));
    }
}

template <class T>
void CleanPWLPoints(SolverGlobalsCommon& g, std::wstring_view displayName, std::vector<RealOf<T>>& list,
                    bool quiet) {
    using R = RealOf<T>;
    std::size_t pairs = list.size() / 2;
    if (pairs < 2) return;

    // Runs of equal times merge into one pair holding the mean value.
    std::size_t out = 0;
    // For example (1,2),(1,4),(2,5) becomes (1,3),(2,5). Since out never runs ahead of k, writing
    // in place destroys no pair that is still to be read.
    for (std::size_t k = 0; k < pairs;) {
        std::size_t end = k + 1;
        R sum = list[2 * k + 1];
        while (end < pairs && list[2 * end] == list[2 * k]) {
            sum += list[2 * end + 1];
            ++end;
        }
        list[2 * out] = list[2 * k];
        list[2 * out + 1] = end - k > 1 ? sum / static_cast<R>(end - k) : list[2 * k + 1];
        ++out;
        k = end;
    }
    list.resize(2 * out);
    pairs = out;
    if (pairs < 3) return;

    // Inside a run of equal values only its first and last pair matter.
    out = 0;
    for (std::size_t k = 0; k < pairs;) {
        std::size_t end = k + 1;
        while (end < pairs && list[2 * end + 1] == list[2 * k + 1])
            ++end;
        // Dropping the inner pairs leaves the waveform unchanged, as they lie on a flat line:
        // (0,1),(1,1),(2,1),(3,1),(4,0) becomes (0,1),(3,1),(4,0). The log names the first dropped
        // pair of the run, and must come before the writes, which may overwrite that pair when
        // nothing has been removed so far.
        if (end - k >= 3) {
            if (!quiet)
                LogWrite(g, FormatWide(L"{:s}: Removing PWL point ({:g},{:g})\n", displayName,
                                       static_cast<double>(list[2 * k + 2]), static_cast<double>(list[2 * k + 3])));
            list[2 * out] = list[2 * k];
            list[2 * out + 1] = list[2 * k + 1];
            list[2 * out + 2] = list[2 * (end - 1)];
            list[2 * out + 3] = list[2 * (end - 1) + 1];
            out += 2;
        } else {
            for (std::size_t j = k; j < end; ++j, ++out) {
                list[2 * out] = list[2 * j];
                list[2 * out + 1] = list[2 * j + 1];
            }
        }
        k = end;
    }
    list.resize(2 * out);
}

// The header only declares these templates, so another scalar type needs its own line below to
// link, and a changed signature must be repeated here.
#define TARVEX_PWL_VALUES_INSTANTIATE(T)                                                                     \
    template RealOf<T> PWLvalueAt<T>(const RealOf<T>*, std::size_t, std::size_t*, RealOf<T>);               \
    template bool PWLnextBreakpoint<T>(const RealOf<T>*, std::size_t, std::size_t*, RealOf<T>, RealOf<T>,    \
                                       RealOf<T>*);                                                         \
    template bool PWLstepCeiling<T>(RealOf<T>, RealOf<T>, RealOf<T>, RealOf<T>*);                            \
    template void CheckPWLPoints<T>(std::wstring_view, const std::vector<RealOf<T>>&);                       \
    template void CleanPWLPoints<T>(SolverGlobalsCommon&, std::wstring_view, std::vector<RealOf<T>>&, bool);

TARVEX_PWL_VALUES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_PWL_VALUES_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
