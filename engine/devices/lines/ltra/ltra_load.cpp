// Lossy line load. At DC the line is its series resistance between the ports (an RG line its
// cosh/sinh two-port). In a transient each port's branch equation weighs its own voltage and
// current now against the history: the wave that left the other port one delay earlier, read
// from the stored samples by interpolation, and the convolutions of the stored port values with
// the line's impulse responses. The model's weights are shared by its instances and made once
// per time point by whichever worker meets the model first; the history terms are each
// instance's own. Rows of the two branches are the instance's own and are written at once.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/lines/ltra/ltra_coeffs.h"
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace tarvex {

namespace {

// The most stamps of one instance; its branch rows are its own, written at once.
constexpr std::size_t kMostStampsPerLtra = 2;

std::mutex& LtraPrepareMutex() {
    static std::mutex m;
    return m;
}

template <class R> void LtraGrow(std::vector<R>& v, std::size_t need) {
    if (v.size() >= need) return;
    std::size_t size = std::max<std::size_t>(v.size(), 16);
    while (size < need)
        size *= 2;
    v.resize(size);
}

// The model's weights and delayed-time reading for the present time point.
template <class T> void LtraPrepare(LTRAmodel<T>& m, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<double>& tp = circuit->CKTtimePoints;
    const double now = circuit->CKTtime;
    const auto points = static_cast<std::int64_t>(tp.size());
    std::lock_guard<std::mutex> lock(LtraPrepareMutex());
    if (m.preparedTime == now && m.preparedPoints == points) return;
    m.preparedTime = now;
    m.preparedPoints = points;
    m.afterTd = false;
    if (points == 0) return;
    const int n = static_cast<int>(points - 1);
    if (m.lineCase == kLtraRlc || m.lineCase == kLtraRc) {
        LtraGrow(m.h1dashCoeffs, tp.size());
        LtraGrow(m.h2Coeffs, tp.size());
        LtraGrow(m.h3dashCoeffs, tp.size());
        if (m.lineCase == kLtraRlc)
            LtraRlcCoefficients(m, tp, n, now);
        else
            LtraRcCoefficients(m, tp, n, now);
    }
    if (m.lineCase != kLtraRlc && m.lineCase != kLtraLc) return;
    const R delayed = static_cast<R>(now) - m.td;
    m.afterTd = static_cast<R>(now) > m.td && n >= 1;
    if (!m.afterTd) return;
    int j = -1;
    for (int k = n; k >= 0; --k)
        if (static_cast<R>(tp[static_cast<std::size_t>(k)]) < delayed) {
            j = k;
            break;
        }
    if (j == n) j = n - 1;
    const int i = std::max(j, 0);
    m.interpIndex = i;
    const auto at = [&](int k) { return static_cast<R>(tp[static_cast<std::size_t>(k)]); };
    m.useQuadratic = j >= 1 && m.interpolation != kLtraLinear;
    if (m.useQuadratic) LtraQuadCoeffs(delayed, at(i - 1), at(i), at(i + 1), m.quad[0], m.quad[1], m.quad[2]);
    if (j < 1 || m.interpolation != kLtraQuadratic)
        LtraLinCoeffs(delayed, at(i), at(i + 1), m.lin[0], m.lin[1]);
}

// A stored port quantity at the delayed time.
template <class T>
typename T::Real LtraDelayed(const LTRAmodel<T>& m, const std::vector<typename T::Real>& x) {
    using R = typename T::Real;
    const auto i = static_cast<std::size_t>(m.interpIndex);
    const R linear = m.lin[0] * x[i] + m.lin[1] * x[i + 1];
    if (!m.useQuadratic) return linear;
    const R quadratic = m.quad[0] * x[i - 1] + m.quad[1] * x[i] + m.quad[2] * x[i + 1];
    if (m.interpolation == kLtraQuadratic) return quadratic;
    const R lo = std::min({x[i - 1], x[i], x[i + 1]});
    const R hi = std::max({x[i - 1], x[i], x[i + 1]});
    return quadratic < lo || quadratic > hi ? linear : quadratic;
}

// sum over k = last..1 of w[k] (x[k] - base), over nonzero weights.
template <class R> R LtraSum(const std::vector<R>& w, const std::vector<R>& x, R base, int last) {
    R sum = 0;
    for (int k = last; k >= 1; --k) {
        const auto at = static_cast<std::size_t>(k);
        if (w[at] != 0) sum += w[at] * (x[at] - base);
    }
    return sum;
}

// The history term of one port's branch equation; "own" is the port itself, "far" the other.
template <class T>
typename T::Real LtraHistoryTerm(const LTRAmodel<T>& m, int n, const std::vector<typename T::Real>& ownV,
                                 typename T::Real ownVic, const std::vector<typename T::Real>& farV,
                                 typename T::Real farVic, const std::vector<typename T::Real>& farI,
                                 typename T::Real farIic) {
    using R = typename T::Real;
    const R farVd = m.afterTd ? LtraDelayed(m, farV) : farVic;
    const R farId = m.afterTd ? LtraDelayed(m, farI) : farIic;
    if (m.lineCase == kLtraLc) return m.atten * (m.y0 * farVd + farId);
    R a = ownVic * m.intH1dash - ownVic * m.h1dashFirst;
    if (n >= 1) a += LtraSum(m.h1dashCoeffs, ownV, ownVic, n);
    if (m.lineCase == kLtraRc) {
        R b = farIic * m.intH2 - farIic * m.h2First;
        R c = farVic * m.intH3dash - farVic * m.h3dashFirst;
        if (n >= 1) {
            b += LtraSum(m.h2Coeffs, farI, farIic, n);
            c += LtraSum(m.h3dashCoeffs, farV, farVic, n);
        }
        return -a + b + c;
    }
    R b = farIic * m.intH2 + LtraSum(m.h2Coeffs, farI, farIic, m.auxIndex);
    R c = farVic * m.intH3dash + LtraSum(m.h3dashCoeffs, farV, farVic, m.auxIndex);
    if (m.afterTd) {
        b += (farId - farIic) * m.h2First;
        c += (farVd - farVic) * m.h3dashFirst;
    }
    return -m.y0 * a + b + m.y0 * c + m.atten * (m.y0 * farVd + farId);
}

} // namespace

template <class T>
void LTRAload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    using S = DeferredStamps<T>;
    const std::uint32_t mode = circuit->mode;
    const bool dc = (mode & MODEDC) != 0;
    const bool pseudo = circuit->CKTpseudoTransientActive != 0;
    const bool newPoint = (mode & (MODEINITTRAN | MODEINITPRED)) != 0;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& rhs = circuit->rhs;
    const auto value = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };
    const auto stamp = [&](const InstanceBegin<T>& begin, LTRAmodel<T>& m, LTRAinstance<T>& here) {
        if (!dc && !pseudo && newPoint && m.lineCase != kLtraRg) LtraPrepare(m, circuit);
        DeferredStamps<T>& stamps = begin(kMostStampsPerLtra);
        const bool l1 = here.nodes[0] != 0, l2 = here.nodes[1] != 0, l3 = here.nodes[2] != 0,
                   l4 = here.nodes[3] != 0;
        stamps.AddIf(l1, here.pos1Br1, R(1), l2, here.neg1Br1, R(-1));
        stamps.AddIf(l3, here.pos2Br2, R(1), l4, here.neg2Br2, R(-1));
        if (m.lineCase == kLtraRg) {
            S::Own(l1, here.br1Pos1, R(1));
            S::Own(l2, here.br1Neg1, R(-1));
            S::Own(l3, here.br1Pos2, -m.rgCosh);
            S::Own(l4, here.br1Neg2, m.rgCosh);
            S::Own(here.br1Br2, (1 + gmin) * m.rgSeries);
            S::Own(here.br2Br2, m.rgCosh);
            S::Own(l3, here.br2Pos2, -(1 + gmin) * m.rgShunt);
            S::Own(l4, here.br2Neg2, (1 + gmin) * m.rgShunt);
            S::Own(here.br2Br1, R(1));
            here.input1 = here.input2 = 0;
            return;
        }
        // The pseudo-transient looks for the DC solution, and the line keeps no
        // history there: it is the DC line, whose state the pseudo-time settles to.
        if (dc || pseudo) {
            S::Own(here.br1Br1, R(1));
            S::Own(here.br1Br2, R(1));
            S::Own(l1, here.br2Pos1, R(1));
            S::Own(l3, here.br2Pos2, R(-1));
            S::Own(here.br2Br1, -m.r * m.len);
            here.input1 = here.input2 = 0;
            return;
        }
        if ((mode & MODEINITTRAN) && !(mode & MODEUIC)) {
            here.v1ic = value(here.nodes[0]) - value(here.nodes[1]);
            here.v2ic = value(here.nodes[2]) - value(here.nodes[3]);
            here.i1ic = value(here.branch1);
            here.i2ic = value(here.branch2);
        }
        S::Own(here.br1Br1, R(-1));
        S::Own(here.br2Br2, R(-1));
        if (m.lineCase == kLtraRc) {
            const R h1 = m.h1dashFirst;
            S::Own(l1, here.br1Pos1, h1);
            S::Own(l3, here.br2Pos2, h1);
            S::Own(l2, here.br1Neg1, -h1);
            S::Own(l4, here.br2Neg2, -h1);
            S::Own(here.br1Br2, -m.h2First);
            S::Own(here.br2Br1, -m.h2First);
            S::Own(l3, here.br1Pos2, -m.h3dashFirst);
            S::Own(l1, here.br2Pos1, -m.h3dashFirst);
            S::Own(l4, here.br1Neg2, m.h3dashFirst);
            S::Own(l2, here.br2Neg1, m.h3dashFirst);
        } else {
            const R y = m.lineCase == kLtraRlc ? m.y0 + m.y0 * m.h1dashFirst : m.y0;
            S::Own(l1, here.br1Pos1, y);
            S::Own(l2, here.br1Neg1, -y);
            S::Own(l3, here.br2Pos2, y);
            S::Own(l4, here.br2Neg2, -y);
        }
        if (newPoint) {
            const int n = static_cast<int>(circuit->CKTtimePoints.size()) - 1;
            here.input1 = LtraHistoryTerm(m, n, here.v1History, here.v1ic, here.v2History, here.v2ic,
                                          here.i2History, here.i2ic);
            here.input2 = LtraHistoryTerm(m, n, here.v2History, here.v2ic, here.v1History, here.v1ic,
                                          here.i1History, here.i1ic);
        }
        if (here.input1 >= R(-1e308) && here.input1 <= R(1e308) && here.input2 >= R(-1e308) &&
            here.input2 <= R(1e308)) {
            rhs[static_cast<std::size_t>(here.branch1)] += here.input1;
            rhs[static_cast<std::size_t>(here.branch2)] += here.input2;
        }
    };
    StampEachInstance<LTRAmodel<T>>(pairs, circuit, worker, StampRoomNamed{kMostStampsPerLtra}, stamp);
}

#define TARVEX_LTRA_LOAD_INSTANTIATE(T)                                                                      \
    template void LTRAload<T>(const std::vector<DevicePair>*, CKTcircuit<T>*, SolverWorker<T>*);

TARVEX_LTRA_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_LTRA_LOAD_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
