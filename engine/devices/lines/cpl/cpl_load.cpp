// The two passes the circuit load makes over the coupled lines before the device loads. In DC
// the line is its DC two-port (its series resistances without conductance). In a transient the branch row of conductor i at
// one end ties its current to the admittances Y(i,j) convolved with the end voltages of the
// same end, and to the other end's voltages and currents one modal delay earlier through the
// transfers V(i,j,k) and I(i,j,k) of mode k. Every convolution is recursive, one state per
// exponential term; the working state is rebuilt from the accepted one at each load, and the
// first load at a new time point accepts it, appends the solution to the history and advances
// the admittance states exactly over the accepted step. Times are whole picoseconds in 64
// bits, and the history is trimmed to the oldest delayed time at every load.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/registry/circuit_store.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

template <class R> using Vec16 = std::array<R, kCplMaxConductors>;

std::int64_t Picoseconds(double seconds) { return static_cast<std::int64_t>(seconds * 1e12); }

[[noreturn]] void RaiseStepTooLarge() {
    RaiseTarvexErrorArgs(
        L"Your maximum time step is too large for tau.\ndecrease max time step in .tran card and try again\n");
}

// Early and late values of the four end quantities of every conductor for one mode.
template <class R> struct Delayed {
    Vec16<R> v1{}, v2{}, i1{}, i2{};
};

template <class R> void SetBetween(Delayed<R>& out, const CplHistoryEntry<R>& p, const CplHistoryEntry<R>& q, R at, int n) {
    const R f = (at - R(p.time)) / R(q.time - p.time);
    for (int i = 0; i < n; ++i) {
        out.v1[i] = p.v1[i] + (q.v1[i] - p.v1[i]) * f;
        out.v2[i] = p.v2[i] + (q.v2[i] - p.v2[i]) * f;
        out.i1[i] = p.i1[i] + (q.i1[i] - p.i1[i]) * f;
        out.i2[i] = p.i2[i] + (q.i2[i] - p.i2[i]) * f;
    }
}

// (exp(x) - 1 - x) / x, summed as its series where forming it from exp(x) would cancel.
template <class R> R RampShare(R x) {
    if (!(std::fabs(x) < R(0.5))) return (std::expm1(x) - x) / x;
    R term = x / 2, sum = 0;
    for (int k = 3; term != 0 && k < 40; ++k) {
        const R next = sum + term;
        if (next == sum) break;
        sum = next;
        term *= x / R(k);
    }
    return sum;
}

template <class T> void AcceptWorking(CPLinstance<T>& here) {
    auto& a = *here.accepted;
    const std::size_t keep = here.working->historyHead;
    a = *here.working;
    if (keep < here.history.size()) here.history.erase(here.history.begin(), here.history.begin() + keep);
    a.historyHead = 0;
    here.working->historyHead = 0;
}

template <class T> void HistoryUpdate(CPLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const int n = here.dimension;
    const R gmin = R(0.01 * circuit->CKTgmin);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        *here.posPos[k] += gmin;
        *here.negNeg[k] += gmin;
        *here.negPos[k] += gmin;
        *here.posNeg[k] += gmin;
    }
    if ((circuit->mode & MODEDC) || here.history.empty()) return;
    const std::int64_t last = here.history.back().time;
    const std::int64_t prev = Picoseconds(circuit->CKTtime - circuit->CKTdelta);
    if (!(last < prev)) return;
    AcceptWorking(here);
    CplLine<R>& a = *here.accepted;
    const std::vector<R>& x = circuit->CKTrhsOld;
    const CplHistoryEntry<R> p = here.history.back();
    CplHistoryEntry<R> e;
    e.time = prev;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        e.v1[k] = x[static_cast<std::size_t>(here.posNumbers[k])];
        e.v2[k] = x[static_cast<std::size_t>(here.negNumbers[k])];
        e.i1[k] = x[static_cast<std::size_t>(here.branch1Numbers[k])];
        e.i2[k] = x[static_cast<std::size_t>(here.branch2Numbers[k])];
    }
    here.history.push_back(e);
    const R h = R(prev - last);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        here.end1[k]->voltage = e.v1[k];
        here.end1[k]->slope = (e.v1[k] - p.v1[k]) / h;
        here.end2[k]->voltage = e.v2[k];
        here.end2[k]->slope = (e.v2[k] - p.v2[k]) / h;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            CplResponse<R>& y = a.admittance[static_cast<std::size_t>(i * n + j)];
            if (!y.present) continue;
            const auto jj = static_cast<std::size_t>(j);
            const R u = here.end1[jj]->voltage, s = here.end1[jj]->slope;
            const R w = here.end2[jj]->voltage, s2 = here.end2[jj]->slope;
            // The ramp's share runs through every term up to this one (the slope carries the
            // ratios of the terms before).
            R sigma = s, sigma2 = s2;
            const int realTerms = y.complexPair ? 1 : 3;
            for (int m = 0; m < realTerms; ++m) {
                TxlTerm<R>& t = y.terms[m];
                if (t.pole == 0) continue;
                const R ratio = t.coefficient / t.pole;
                sigma *= ratio;
                sigma2 *= ratio;
                // (e - 1) (sigma / p + ratio u) + e (state - H sigma), regrouped so that no
                // difference of nearly equal terms is formed: the fitted poles are small beside
                // 1 / H, where e - 1 keeps few digits and sigma / p dwarfs the result.
                const R ef = y.factor[m];
                const R x = t.pole * h * R(1e-12);
                const R grow = std::expm1(x);
                const R ramp = h * (RampShare(x) - grow);
                t.end1State = ef * t.end1State + grow * ratio * u + ramp * sigma;
                t.end2State = ef * t.end2State + grow * ratio * w + ramp * sigma2;
            }
            if (!y.complexPair) continue;
            const std::complex<R> ef(y.factor[1], y.factor[2]), c(y.terms[1].coefficient, y.terms[2].coefficient);
            const R k = h * R(5e-13);
            const std::complex<R> y1 =
                ef * std::complex<R>(y.terms[1].end1State, y.terms[2].end1State) + k * (c * u + ef * c * (u - h * s));
            const std::complex<R> y2 =
                ef * std::complex<R>(y.terms[1].end2State, y.terms[2].end2State) + k * (c * w + ef * c * (w - h * s2));
            y.terms[1].end1State = y1.real(), y.terms[2].end1State = y1.imag();
            y.terms[1].end2State = y2.real(), y.terms[2].end2State = y2.imag();
        }
    if (!a.extrapolated) return;
    for (int k = 0; k < n; ++k) {
        const R r = a.extrapolationRatio[k];
        if (!(r > 0)) continue;
        const R q = h * R(5e-13) * r;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const auto at = static_cast<std::size_t>((i * n + j) * n + k);
                const auto jj = static_cast<std::size_t>(j);
                if (!a.voltageTransfer[at].present) continue;
                for (TxlTerm<R>& t : a.voltageTransfer[at].terms) {
                    t.end1State += t.coefficient * q * e.v1[jj];
                    t.end2State += t.coefficient * q * e.v2[jj];
                }
                for (TxlTerm<R>& t : a.currentTransfer[at].terms) {
                    t.end1State += t.coefficient * q * e.i1[jj];
                    t.end2State += t.coefficient * q * e.i2[jj];
                }
            }
    }
}

// -u C / P for a term c / (s - p), real or a complex pair in terms 1 and 2.
template <class R> void SteadyState(CplResponse<R>& y, R u, R w) {
    if (!y.present) return;
    const int realTerms = y.complexPair ? 1 : 3;
    for (int m = 0; m < realTerms; ++m) {
        TxlTerm<R>& t = y.terms[m];
        t.end1State = -u * t.coefficient / t.pole;
        t.end2State = -w * t.coefficient / t.pole;
    }
    if (!y.complexPair) return;
    const std::complex<R> ratio =
        std::complex<R>(y.terms[1].coefficient, y.terms[2].coefficient) / std::complex<R>(y.terms[1].pole, y.terms[2].pole);
    y.terms[1].end1State = -u * ratio.real(), y.terms[2].end1State = -u * ratio.imag();
    y.terms[1].end2State = -w * ratio.real(), y.terms[2].end2State = -w * ratio.imag();
}

// Advances one transfer's states over the step with inputs x (end 1) and y (end 2), late and
// early; the branch-1 row takes the end-2 states, the branch-2 row the end-1 states.
template <class R> void Convolve(CplResponse<R>& t, R delta, R x_l, R x_e, R y_l, R y_e, R& n, R& f) {
    if (!t.present) return;
    const int realTerms = t.complexPair ? 1 : 3;
    for (int m = 0; m < realTerms; ++m) {
        TxlTerm<R>& term = t.terms[m];
        const R e = std::exp(delta * term.pole);
        const R g = (delta / 2) * term.coefficient;
        term.end1State = g * (x_l + e * x_e) + e * term.end1State;
        term.end2State = g * (y_l + e * y_e) + e * term.end2State;
        n += term.end2State;
        f += term.end1State;
    }
    if (t.complexPair) {
        TxlTerm<R>& re = t.terms[1];
        TxlTerm<R>& im = t.terms[2];
        const R rho = std::exp(delta * re.pole);
        const std::complex<R> e(rho * std::cos(delta * im.pole), rho * std::sin(delta * im.pole));
        const std::complex<R> g = (delta / 2) * std::complex<R>(re.coefficient, im.coefficient);
        const std::complex<R> s1 = e * std::complex<R>(re.end1State, im.end1State) + g * (x_l + e * x_e);
        const std::complex<R> s2 = e * std::complex<R>(re.end2State, im.end2State) + g * (y_l + e * y_e);
        re.end1State = s1.real(), im.end1State = s1.imag();
        re.end2State = s2.real(), im.end2State = s2.imag();
        n += 2 * s2.real();
        f += 2 * s1.real();
    }
    n += y_l * t.direct;
    f += x_l * t.direct;
}

template <class T> void Load(CPLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const int n = here.dimension;
    const auto nn = static_cast<std::size_t>(n);
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](std::int32_t k) { return x[static_cast<std::size_t>(k)]; };
    if (circuit->mode & MODEDC) {
        // The DC two-port: I1 + returned I2 + leak V1 = 0 in the branch-1 row and
        // voltage V1 - V2 + drop I1 = 0 in the branch-2 row.
        const auto add = [](R* element, R value) {
            if (value != 0) *element += value;
        };
        for (std::size_t i = 0; i < nn; ++i) {
            *here.posB1[i] += 1;
            *here.negB2[i] += 1;
            *here.b1b1[i] += 1;
            *here.b2Neg[i * nn + i] -= 1;
            for (std::size_t j = 0; j < nn; ++j) {
                const std::size_t ij = i * nn + j;
                add(here.b1B2[ij], here.dcReturned[ij]);
                add(here.b1Pos[ij], here.dcLeak[ij]);
                add(here.b2Pos[ij], here.dcVoltage[ij]);
                add(here.b2B1[ij], here.dcDrop[ij]);
            }
        }
        return;
    }
    CplLine<R>& a = *here.accepted;
    CplLine<R>& w = *here.working;
    if (!(here.flags & kCplHistoryStarted)) {
        CplHistoryEntry<R> e;
        for (std::size_t i = 0; i < nn; ++i) {
            a.end1DcVoltage[i] = w.end1DcVoltage[i] = here.end1[i]->voltage = at(here.posNumbers[i]);
            a.end2DcVoltage[i] = w.end2DcVoltage[i] = here.end2[i]->voltage = at(here.negNumbers[i]);
            e.v1[i] = a.end1DcVoltage[i];
            e.v2[i] = a.end2DcVoltage[i];
        }
        here.flags |= kCplHistoryStarted;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const R u = a.end1DcVoltage[j], v = a.end2DcVoltage[j];
                SteadyState(a.admittance[static_cast<std::size_t>(i * n + j)], u, v);
                for (int k = 0; k < n; ++k) {
                    const auto ijk = static_cast<std::size_t>((i * n + j) * n + k);
                    SteadyState(a.voltageTransfer[ijk], u, v);
                    for (TxlTerm<R>& t : a.currentTransfer[ijk].terms) t.end1State = t.end2State = 0;
                }
            }
        here.history.clear();
        here.history.push_back(e);
        a.historyHead = w.historyHead = 0;
    }
    const R delta = static_cast<R>(circuit->CKTdelta);
    for (std::size_t i = 0; i < nn; ++i) {
        *here.b1b1[i] = -1;
        *here.b2b2[i] = -1;
        *here.posB1[i] = 1;
        *here.negB2[i] = 1;
        for (std::size_t j = 0; j < nn; ++j) {
            const CplResponse<R>& y = a.admittance[i * nn + j];
            const R v = (y.present ? y.direct : R(0)) + y.sum * delta / 2;
            *here.b1Pos[i * nn + j] = v;
            *here.b2Neg[i * nn + j] = v;
        }
    }
    {
        const std::size_t head = w.historyHead;
        w = a;
        w.historyHead = head;
    }

    Vec16<R> nrow{}, frow{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            CplResponse<R>& y = w.admittance[static_cast<std::size_t>(i * n + j)];
            if (!y.present) continue;
            const auto jj = static_cast<std::size_t>(j);
            const R u = here.end1[jj]->voltage, v = here.end2[jj]->voltage;
            if (!y.complexPair) {
                R s = 0;
                for (int m = 0; m < 3; ++m) {
                    const R e = std::exp(delta * y.terms[m].pole);
                    y.factor[m] = e;
                    s -= e * y.terms[m].coefficient;
                    nrow[i] -= e * y.terms[m].end1State;
                    frow[i] -= e * y.terms[m].end2State;
                }
                nrow[i] += u * (delta / 2) * s;
                frow[i] += v * (delta / 2) * s;
                continue;
            }
            const R e0 = std::exp(delta * y.terms[0].pole);
            const R rho = std::exp(delta * y.terms[1].pole);
            const R er = rho * std::cos(delta * y.terms[2].pole), ei = rho * std::sin(delta * y.terms[2].pole);
            y.factor = {e0, er, ei};
            const R g0 = (delta / 2) * e0 * -y.terms[0].coefficient;
            const R gp = (delta / 2) * (er * y.terms[1].coefficient - ei * y.terms[2].coefficient);
            nrow[i] += -e0 * y.terms[0].end1State + u * g0 -
                       2 * (er * y.terms[1].end1State - ei * y.terms[2].end1State + u * gp);
            frow[i] += -e0 * y.terms[0].end2State + v * g0 -
                       2 * (er * y.terms[1].end2State - ei * y.terms[2].end2State + v * gp);
        }

    const std::int64_t nowPs = Picoseconds(circuit->CKTtime);
    const std::int64_t prevPs = Picoseconds(circuit->CKTtime - circuit->CKTdelta);
    std::array<Delayed<R>, kCplMaxConductors> early{}, late{};
    Vec16<R> ratio{};
    bool extrapolate = false;
    // The mode reaching furthest back keeps the history from its early time on.
    int sel = 0;
    for (int k = 1; k < n; ++k)
        if (w.modeDelay[k] > w.modeDelay[sel]) sel = k;
    const auto& hist = here.history;
    std::size_t newHead = w.historyHead;
    for (int k = 0; k < n; ++k) {
        const R lateK = R(nowPs) - w.modeDelay[k], earlyK = R(prevPs) - w.modeDelay[k];
        Delayed<R>& ev = early[k];
        Delayed<R>& lv = late[k];
        if (lateK <= 0) {
            for (int i = 0; i < n; ++i) ev.v1[i] = lv.v1[i] = w.end1DcVoltage[i], ev.v2[i] = lv.v2[i] = w.end2DcVoltage[i];
            continue;
        }
        std::size_t p = w.historyHead;
        if (earlyK <= 0) {
            for (int i = 0; i < n; ++i) ev.v1[i] = w.end1DcVoltage[i], ev.v2[i] = w.end2DcVoltage[i];
        } else if (p + 1 < hist.size()) {
            std::size_t q = p + 1;
            while (R(hist[q].time) < earlyK) {
                p = q++;
                if (q >= hist.size()) RaiseStepTooLarge();
            }
            SetBetween(ev, hist[p], hist[q], earlyK, n);
            if (k == sel) newHead = p;
        }
        if (lateK > R(prevPs)) {
            ratio[k] = (lateK - R(prevPs)) / R(nowPs - prevPs);
            const CplHistoryEntry<R>& newest = hist.back();
            const R keep = 1 - ratio[k];
            for (int i = 0; i < n; ++i) {
                lv.v1[i] = keep * newest.v1[i], lv.v2[i] = keep * newest.v2[i];
                lv.i1[i] = keep * newest.i1[i], lv.i2[i] = keep * newest.i2[i];
            }
            extrapolate = true;
        } else if (p + 1 < hist.size()) {
            std::size_t q = p + 1;
            while (R(hist[q].time) < lateK) {
                p = q++;
                if (q >= hist.size()) RaiseStepTooLarge();
            }
            SetBetween(lv, hist[p], hist[q], lateK, n);
        }
    }
    w.historyHead = newHead;

    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                Convolve(w.voltageTransfer[static_cast<std::size_t>((i * n + j) * n + k)], delta, late[k].v1[j],
                         early[k].v1[j], late[k].v2[j], early[k].v2[j], nrow[i], frow[i]);
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                Convolve(w.currentTransfer[static_cast<std::size_t>((i * n + j) * n + k)], delta, late[k].i1[j],
                         early[k].i1[j], late[k].i2[j], early[k].i2[j], nrow[i], frow[i]);
    }
    for (std::size_t i = 0; i < nn; ++i) {
        circuit->rhs[static_cast<std::size_t>(here.branch1Numbers[i])] = nrow[i];
        circuit->rhs[static_cast<std::size_t>(here.branch2Numbers[i])] = frow[i];
    }
    if (!extrapolate) {
        a.extrapolated = false;
        return;
    }
    w.extrapolated = true;
    for (int k = 0; k < n; ++k) a.extrapolationRatio[k] = ratio[k];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R v = 0, c = 0;
            for (int k = 0; k < n; ++k) {
                if (!(ratio[k] > 0)) continue;
                const auto ijk = static_cast<std::size_t>((i * n + j) * n + k);
                const CplResponse<R>& vt = a.voltageTransfer[ijk];
                const CplResponse<R>& ct = a.currentTransfer[ijk];
                if (vt.present) v -= ratio[k] * (vt.direct + vt.sum * delta / 2);
                if (ct.present) c -= ratio[k] * (ct.direct + ct.sum * delta / 2);
            }
            const auto ij = static_cast<std::size_t>(i * n + j);
            *here.b1Neg[ij] = *here.b2Pos[ij] = v;
            *here.b1B2[ij] = *here.b2B1[ij] = c;
        }
}

} // namespace

template <class T> void CPLloadLines(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    for (auto& entry : CPLmodels(circuit))
        for (CPLinstance<T>& here : entry.instances)
            if (here.IsLive()) HistoryUpdate(here, circuit);
    for (auto& entry : CPLmodels(circuit))
        for (CPLinstance<T>& here : entry.instances)
            if (here.IsLive()) Load(here, circuit);
}

template void CPLloadLines(CKTcircuit<solver_traits::Binary64T>*, void*, solver_traits::Binary64T::Real*);
template void CPLloadLines(CKTcircuit<solver_traits::Binary80T>*, void*, solver_traits::Binary80T::Real*);

} // namespace tarvex
