// Lossy line history after each accepted point, its compaction, and the step limits. Every
// accepted point stores the four port values at the index of its time point. With the
// trytocompact option, runs of points on which every line's port values lie on a straight line
// (within the tolerances) are dropped from the time points and the histories alike, so that the
// convolutions stay short; the last three points always stay.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/lines/ltra/ltra_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Keeps the past of the lossy lines and limits the next step from it. The accept pass writes the
// port values of the live lines at the index of the newest time point and may then compact; the
// limit pass compares the present solution with the last two stored points. Time points and
// histories share one index, so a removal must be made in both. Histories may be longer than the
// points in use, whose count is the size of the time points.
template <class R> void LtraGrowTo(std::vector<R>& v, std::size_t need) {
    if (v.size() >= need) return;
    std::size_t size = std::max<std::size_t>(v.size(), 16);
    while (size < need)
        size *= 2;
    v.resize(size);
}

template <class R>
bool LtraStraightLine(const std::vector<double>& x, const std::vector<R>& y, int i, int j, R abs, R rel) {
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    const R x0 = static_cast<R>(x[at(i)]), x1 = static_cast<R>(x[at(j)]);
    const R slope = (y[at(j)] - y[at(i)]) / (x1 - x0);
    // Only points strictly between i and j are tested. With x of 0, 1, 2 and y of 0, 1.1, 2 the
    // chord gives 1 at the middle; the gap of 0.1 fails for rel 1e-3 and abs 1e-6, where about
    // 0.0011 is allowed.
    for (int k = i + 1; k < j; ++k) {
        const R p = y[at(i)] + slope * (static_cast<R>(x[at(k)]) - x0);
        if (std::abs(y[at(k)] - p) > rel * std::max(std::abs(y[at(k)]), std::abs(p)) + abs) return false;
    }
    return true;
}

// Voltages are held to the voltage tolerance and currents to the current one. One bent history of
// one live line is enough to keep the points, because all lines share the time points.
template <class T> bool LtraAllStraight(CKTcircuit<T>* circuit, int s, int j) {
    using R = typename T::Real;
    const R vntol = static_cast<R>(circuit->CKTvoltTol), abstol = static_cast<R>(circuit->CKTabstol),
            reltol = static_cast<R>(circuit->CKTreltol);
    const std::vector<double>& tp = circuit->CKTtimePoints;
    for (auto& entry : LTRAmodels(circuit))
        for (LTRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!LtraStraightLine(tp, here.v1History, s, j, vntol, reltol) ||
                !LtraStraightLine(tp, here.v2History, s, j, vntol, reltol) ||
                !LtraStraightLine(tp, here.i1History, s, j, abstol, reltol) ||
                !LtraStraightLine(tp, here.i2History, s, j, abstol, reltol))
                return false;
        }
    return true;
}

template <class T> void LtraCompact(CKTcircuit<T>* circuit) {
    std::vector<double>& tp = circuit->CKTtimePoints;
    int s = circuit->CKTcompactFrom;
    int m = static_cast<int>(tp.size());
    // Work starts only once at least 101 points follow the start index: with s = 0 that means 102
    // points.
    if (m - s - 1 < 101 || s >= m - 3) return;
    while (s < m - 3) {
        // e becomes the last point of the unbroken straight run from s, and the points between
        // them go. With s = 0 and e = 4, points 1 to 3 are removed and old point 4 moves to index
        // 1.
        int e = s + 1;
        for (int j = s + 2; j < m && LtraAllStraight(circuit, s, j); ++j)
            e = j;
        const int removed = e - s - 1;
        if (removed >= 1) {
            const auto shift = [&](auto& v) { std::copy(v.begin() + e, v.begin() + m, v.begin() + s + 1); };
            shift(tp);
            // m keeps the old count until the end of the pass, so the histories move the same
            // range as the time points did.
            tp.resize(static_cast<std::size_t>(m - removed));
            for (auto& entry : LTRAmodels(circuit))
                for (LTRAinstance<T>& here : entry.instances) {
                    if (!here.IsLive()) continue;
                    shift(here.v1History);
                    shift(here.i1History);
                    shift(here.v2History);
                    shift(here.i2History);
                }
        }
        // The next run starts at the end point of this one, now at s + 1, and the index is stored
        // so that the next call resumes there.
        s += 1;
        circuit->CKTcompactFrom = s;
        m = static_cast<int>(tp.size());
    }
}

} // namespace

template <class T> void LTRAaccept(CKTcircuit<T>* circuit) {
    const std::vector<typename T::Real>& old = circuit->CKTrhsOld;
    const std::size_t points = circuit->CKTtimePoints.size();
    if (points == 0) return;
    const bool first = (circuit->mode & MODEINITTRAN) != 0;
    const auto value = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
    for (auto& entry : LTRAmodels(circuit)) {
        LTRAmodel<T>& m = entry.model;
        for (auto* v : {&m.h1dashCoeffs, &m.h2Coeffs, &m.h3dashCoeffs}) {
            if (first) v->assign(16, 0);
            LtraGrowTo(*v, points);
        }
        for (LTRAinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            for (auto* v : {&here.v1History, &here.i1History, &here.v2History, &here.i2History}) {
                if (first) v->assign(16, 0);
                LtraGrowTo(*v, points);
            }
            const std::size_t k = points - 1;
            here.v1History[k] = value(here.nodes[0]) - value(here.nodes[1]);
            here.v2History[k] = value(here.nodes[2]) - value(here.nodes[3]);
            here.i1History[k] = value(here.branch1);
            here.i2History[k] = value(here.branch2);
        }
    }
    if (circuit->CKToptFlags & kCktTryToCompact) LtraCompact(circuit);
}

// Can only lower the worker's step limit, as each rule takes a minimum with it. RC and RG lines
// add no limit, the others may add the delay td, and an RLC line also its cutoff time unless its
// option forbids it.
template <class T>
void LTRAtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    if (circuit->CKTpseudoTransientActive != 0) return;
    auto& m = static_cast<LTRAmodel<T>&>(*model);
    auto& here = static_cast<LTRAinstance<T>&>(*instance);
    switch (m.lineCase) {
    case kLtraRc:
    case kLtraRg:
        return;
    case kLtraRlc:
    case kLtraLc:
        break;
    default:
        RaiseInternalError(102);
    }
    double limit = worker->truncationStep;
    const std::vector<double>& tp = circuit->CKTtimePoints;
    const int n = static_cast<int>(tp.size()) - 1;
    if (m.stepLimit == kLtraStepLimit) {
        limit = std::min(limit, static_cast<double>(m.td));
    } else if (n >= 1) {
        const std::vector<R>& old = circuit->CKTrhsOld;
        const auto value = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
        const auto at = [](int k) { return static_cast<std::size_t>(k); };
        const R h1 = static_cast<R>(circuit->CKTtime - tp[at(n)]);
        const R h2 = static_cast<R>(tp[at(n)] - tp[at(n - 1)]);
        // Compares the slopes of the attenuated wave y0 * v + i over the latest two intervals.
        // With both steps 1 and waves of 1, 2 and 4 the slopes are 1 and 2, and their gap of 1
        // passes only if 2 * relTol + absTol exceeds it.
        const auto smooth = [&](R now, const std::vector<R>& v, const std::vector<R>& i) {
            const R wn = m.atten * (m.y0 * v[at(n)] + i[at(n)]);
            const R wp = m.atten * (m.y0 * v[at(n - 1)] + i[at(n - 1)]);
            const R a = (now - wn) / h1;
            const R b = (wn - wp) / h2;
            return std::abs(a - b) < m.relTol * std::max(std::abs(a), std::abs(b)) + m.absTol;
        };
        const R w2 = m.atten * (m.y0 * (value(here.nodes[2]) - value(here.nodes[3])) + value(here.branch2));
        const R w1 = m.atten * (m.y0 * (value(here.nodes[0]) - value(here.nodes[1])) + value(here.branch1));
        // The step tests come first because smooth divides by both steps. One port with a kink is
        // enough to bring in td.
        const bool both = h1 > 0 && h2 > 0 && smooth(w2, here.v2History, here.i2History) &&
                          smooth(w1, here.v1History, here.i1History);
        if (!both) limit = std::min(limit, static_cast<double>(m.td));
    }
    if (m.lineCase == kLtraRlc && !(m.options & kLtraTruncDontCut))
        limit = std::min(limit, static_cast<double>(m.cutoffTime));
    worker->truncationStep = limit;
}

#define TARVEX_LTRA_ACCEPT_INSTANTIATE(T)                                                                    \
    template void LTRAaccept<T>(CKTcircuit<T>*);                                                             \
    template void LTRAtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);

TARVEX_LTRA_ACCEPT_INSTANTIATE(solver_traits::Binary64T)
TARVEX_LTRA_ACCEPT_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
