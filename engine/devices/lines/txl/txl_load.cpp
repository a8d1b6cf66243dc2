// The two passes the circuit load makes over the TXL lines before the device loads. In DC
// a line is its series resistance, or with leakage its exact DC two-port. In a transient each end's branch equation ties the end
// current to the admittance response convolved with the end's own voltage and to the other
// end's voltage and current one delay earlier, through the voltage- and current-transfer
// responses. Every convolution is recursive, one state per exponential term: the working
// state is rebuilt from the accepted one at each load, and the first load at a new time
// point accepts it, appends the solution to the history and advances the admittance states
// exactly over the accepted step. Times are whole picoseconds in 64 bits, so a run may go
// far past 2^31 ps.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/scaffold/device_load.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

template <class R> struct EndValues {
    R v1 = 0, v2 = 0, i1 = 0, i2 = 0;
};

template <class R> EndValues<R> ValuesOf(const TxlHistoryEntry<R>& e) { return {e.v1, e.v2, e.i1, e.i2}; }

template <class R> EndValues<R> Between(const TxlHistoryEntry<R>& p, const TxlHistoryEntry<R>& q, R at) {
    const R f = (at - R(p.time)) / R(q.time - p.time);
    return {p.v1 + (q.v1 - p.v1) * f, p.v2 + (q.v2 - p.v2) * f, p.i1 + (q.i1 - p.i1) * f, p.i2 + (q.i2 - p.i2) * f};
}

template <class T> std::int64_t Picoseconds(double seconds) { return static_cast<std::int64_t>(seconds * 1e12); }

// The working state's history head stays where it is; the accepted state's head is the
// oldest entry kept, so taking over the working state drops the entries before its head.
template <class T> void AcceptWorking(TXLinstance<T>& here) {
    auto& a = *here.accepted;
    auto& w = *here.working;
    const std::size_t keep = w.historyHead;
    a = w;
    if (keep < here.history.size()) here.history.erase(here.history.begin(), here.history.begin() + keep);
    a.historyHead = 0;
    w.historyHead = 0;
}

template <class T> void HistoryUpdate(TXLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if ((circuit->mode & MODEDC) || here.history.empty()) return;
    const std::int64_t last = here.history.back().time;
    const std::int64_t prev = Picoseconds<T>(circuit->CKTtime - circuit->CKTdelta);
    if (!(last < prev)) return;
    AcceptWorking(here);
    TxlLine<R>& a = *here.accepted;
    const std::vector<R>& x = circuit->CKTrhsOld;
    const TxlHistoryEntry<R> p = here.history.back();
    const TxlHistoryEntry<R> e{prev, x[static_cast<std::size_t>(here.nodes[0])], x[static_cast<std::size_t>(here.nodes[1])],
                               x[static_cast<std::size_t>(here.branch1)], x[static_cast<std::size_t>(here.branch2)]};
    here.history.push_back(e);
    const R h = R(prev - last);
    here.end1->voltage = e.v1;
    here.end1->slope = (e.v1 - p.v1) / h;
    here.end2->voltage = e.v2;
    here.end2->slope = (e.v2 - p.v2) / h;
    if (a.lossless) return;
    // The end voltages ramp over the step; the ramp's share runs through every term up
    // to this one (the slope carries the ratios of the terms before).
    const R u = here.end1->voltage, w = here.end2->voltage;
    R sigma = here.end1->slope, sigma2 = here.end2->slope;
    for (int m = 0; m < 3; ++m) {
        TxlTerm<R>& t = a.admittanceTerms[m];
        const R ef = a.admittanceFactor[m];
        const R ratio = t.coefficient / t.pole;
        sigma *= ratio;
        sigma2 *= ratio;
        t.end1State = (ef - 1) * (sigma * R(1e12) / t.pole + ratio * u) + ef * (t.end1State - h * sigma);
        t.end2State = (ef - 1) * (sigma2 * R(1e12) / t.pole + ratio * w) + ef * (t.end2State - h * sigma2);
    }
    if (!a.extrapolated || !(a.extrapolationRatio > 0)) return;
    const R q = h * R(5e-13) * a.extrapolationRatio;
    for (TxlTerm<R>& t : a.voltageTransferTerms) {
        t.end1State += t.coefficient * q * e.v1;
        t.end2State += t.coefficient * q * e.v2;
    }
    for (TxlTerm<R>& t : a.currentTransferTerms) {
        t.end1State += t.coefficient * q * e.i1;
        t.end2State += t.coefficient * q * e.i2;
    }
}

// The recursive convolution of one response's terms over the step with inputs x (end 1) and
// y (end 2), late and early; `pair` is the first of two terms holding a complex pair (-1: none).
template <class R>
void Convolve(TxlTerm<R>* terms, int count, int pair, R delta, R x_l, R x_e, R y_l, R y_e, R& n, R& f) {
    for (int k = 0; k < count; ++k) {
        TxlTerm<R>& t = terms[k];
        if (k == pair) {
            TxlTerm<R>& im = terms[k + 1];
            const R decay = std::exp(delta * t.pole);
            const std::complex<R> e(decay * std::cos(delta * im.pole), decay * std::sin(delta * im.pole));
            const std::complex<R> g = (delta / 2) * std::complex<R>(t.coefficient, im.coefficient);
            const std::complex<R> s1 = e * std::complex<R>(t.end1State, im.end1State) + g * (x_l + e * x_e);
            const std::complex<R> s2 = e * std::complex<R>(t.end2State, im.end2State) + g * (y_l + e * y_e);
            t.end1State = s1.real(), im.end1State = s1.imag();
            t.end2State = s2.real(), im.end2State = s2.imag();
            n += 2 * s2.real();
            f += 2 * s1.real();
            ++k;
            continue;
        }
        const R e = std::exp(delta * t.pole);
        const R g = (delta / 2) * t.coefficient;
        t.end1State = g * (x_l + e * x_e) + e * t.end1State;
        t.end2State = g * (y_l + e * y_e) + e * t.end2State;
        n += t.end2State;
        f += t.end1State;
    }
}

// The steady state under constant inputs x (end 1) and y (end 2) of `count` terms, of
// which `pair` is the first of two holding a complex pair (-1: none).
template <class R> void SteadyTerms(TxlTerm<R>* terms, int count, int pair, R x, R y) {
    for (int k = 0; k < count; ++k) {
        TxlTerm<R>& t = terms[k];
        if (k == pair) {
            TxlTerm<R>& im = terms[k + 1];
            const R d = t.pole * t.pole + im.pole * im.pole;
            const R cr = (t.coefficient * t.pole + im.coefficient * im.pole) / d;
            const R ci = (im.coefficient * t.pole - t.coefficient * im.pole) / d;
            t.end1State = -x * cr, im.end1State = -x * ci;
            t.end2State = -y * cr, im.end2State = -y * ci;
            ++k;
            continue;
        }
        t.end1State = -x * t.coefficient / t.pole;
        t.end2State = -y * t.coefficient / t.pole;
    }
}

// The DC steady state of the accepted state: before the transient the line has carried
// its DC end voltages and currents for all time, so every convolution holds its constant
// input's steady value and a line started from a bias stays there.
template <class R> void SteadyState(TxlLine<R>& a) {
    SteadyTerms(a.admittanceTerms.data(), 3, -1, a.end1DcVoltage, a.end2DcVoltage);
    SteadyTerms(a.voltageTransferTerms.data(), 6, a.complexPair ? 4 : -1, a.end1DcVoltage, a.end2DcVoltage);
    SteadyTerms(a.currentTransferTerms.data(), 3, a.complexPair ? 1 : -1, a.end1DcCurrent, a.end2DcCurrent);
}

template <class T> void Load(TXLmodel<T>& model, TXLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](std::int32_t k) { return x[static_cast<std::size_t>(k)]; };
    if (circuit->mode & MODEDC) {
        const R len = (here.flags & kTxlLengthGiven) ? here.length : model.length;
        if (model.g > 0) {
            // A leaky line is its exact DC two-port, the one its transient settles to:
            // u1 = cosh(x) u2 - r len S i2 and i1 = g len S u2 - cosh(x) i2, with
            // x = sqrt(r g) len and S = sinh(x) / x.
            const R x = std::sqrt(model.r * model.g) * len;
            const R ch = std::cosh(x);
            const R sh = x > 0 ? std::sinh(x) / x : R(1);
            *here.posB1 += 1;
            *here.negB2 += 1;
            *here.b1b1 += 1;
            *here.b1B2 += ch;
            *here.b1Neg -= model.g * len * sh;
            *here.b2Pos += 1;
            *here.b2Neg -= ch;
            *here.b2b2 += model.r * len * sh;
            return;
        }
        *here.posB1 += 1;
        *here.negB2 += 1;
        *here.b1b1 += 1;
        *here.b1B2 += 1;
        *here.b2Pos += 1;
        *here.b2Neg -= 1;
        *here.b2B1 -= model.r * len;
        return;
    }
    TxlLine<R>& a = *here.accepted;
    TxlLine<R>& w = *here.working;
    if (!(here.flags & kTxlHistoryStarted)) {
        a.end1DcVoltage = w.end1DcVoltage = here.end1->voltage = at(here.nodes[0]);
        a.end2DcVoltage = w.end2DcVoltage = here.end2->voltage = at(here.nodes[1]);
        a.end1DcCurrent = w.end1DcCurrent = at(here.branch1);
        a.end2DcCurrent = w.end2DcCurrent = at(here.branch2);
        here.flags |= kTxlHistoryStarted;
        here.history.clear();
        here.history.push_back({0, a.end1DcVoltage, a.end2DcVoltage, a.end1DcCurrent, a.end2DcCurrent});
        a.historyHead = w.historyHead = 0;
        SteadyState(a);
    }
    const R delta = static_cast<R>(circuit->CKTdelta);
    *here.b1b1 = -1;
    *here.b2b2 = -1;
    *here.posB1 = 1;
    *here.negB2 = 1;
    *here.b1Pos = *here.b2Neg = a.admittanceDirect + a.admittanceSum * delta / 2;
    {
        const std::size_t head = w.historyHead;
        w = a;
        w.historyHead = head;
    }

    R n = 0, f = 0;
    if (!w.lossless) {
        R s = 0, n1 = 0, f1 = 0;
        for (int m = 0; m < 3; ++m) {
            const TxlTerm<R>& t = w.admittanceTerms[m];
            const R e = std::exp(delta * t.pole);
            w.admittanceFactor[m] = e;
            s -= e * t.coefficient;
            n1 -= e * t.end1State;
            f1 -= e * t.end2State;
        }
        n = n1 + here.end1->voltage * (delta / 2) * s;
        f = f1 + here.end2->voltage * (delta / 2) * s;
    }

    const std::int64_t nowPs = Picoseconds<T>(circuit->CKTtime);
    const std::int64_t prevPs = Picoseconds<T>(circuit->CKTtime - circuit->CKTdelta);
    const R late = R(nowPs) - w.delay;
    const R early = R(prevPs) - w.delay;
    const EndValues<R> dc{w.end1DcVoltage, w.end2DcVoltage, w.end1DcCurrent, w.end2DcCurrent};
    EndValues<R> lateV = dc, earlyV = dc;
    bool extrapolate = false;
    R ratio = 0;
    const auto& hist = here.history;
    if (late > 0) {
        std::size_t p = w.historyHead, q = p + 1;
        if (early > 0) {
            while (q < hist.size() && R(hist[q].time) < early) p = q++;
            if (q < hist.size()) earlyV = Between(hist[p], hist[q], early);
            else earlyV = ValuesOf(hist[p]);
            w.historyHead = p;
        }
        if (late > R(prevPs)) {
            ratio = (late - R(prevPs)) / R(nowPs - prevPs);
            std::size_t k = q < hist.size() ? q : p;
            while (k + 1 < hist.size() && hist[k].time != prevPs) ++k;
            const EndValues<R> v = ValuesOf(hist[k]);
            const R keep = 1 - ratio;
            lateV = {keep * v.v1, keep * v.v2, keep * v.i1, keep * v.i2};
            extrapolate = true;
        } else if (q >= hist.size()) {
            lateV = {};
        } else {
            while (q < hist.size() && R(hist[q].time) < late) p = q++;
            lateV = q < hist.size() ? Between(hist[p], hist[q], late) : ValuesOf(hist[p]);
        }
    }

    if (w.lossless) {
        n = w.currentTransferDirect * lateV.i2 + w.voltageTransferDirect * lateV.v2;
        f = w.currentTransferDirect * lateV.i1 + w.voltageTransferDirect * lateV.v1;
    } else {
        Convolve(w.voltageTransferTerms.data(), 6, w.complexPair ? 4 : -1, delta, lateV.v1, earlyV.v1, lateV.v2,
                 earlyV.v2, n, f);
        n += lateV.v2 * w.voltageTransferDirect;
        f += lateV.v1 * w.voltageTransferDirect;
        Convolve(w.currentTransferTerms.data(), 3, w.complexPair ? 1 : -1, delta, lateV.i1, earlyV.i1, lateV.i2,
                 earlyV.i2, n, f);
        n += lateV.i2 * w.currentTransferDirect;
        f += lateV.i1 * w.currentTransferDirect;
    }
    circuit->rhs[static_cast<std::size_t>(here.branch1)] = n;
    circuit->rhs[static_cast<std::size_t>(here.branch2)] = f;

    if (!extrapolate) {
        a.extrapolated = false;
        return;
    }
    if (a.lossless) {
        *here.b1Neg = *here.b2Pos = -ratio * a.voltageTransferDirect;
        *here.b1B2 = *here.b2B1 = -ratio * a.currentTransferDirect;
        return;
    }
    a.extrapolated = true;
    a.extrapolationRatio = ratio;
    if (!(ratio > 0)) return;
    R sumV = 0, sumI = 0;
    for (int k = 0; k < 6; ++k)
        sumV += (a.complexPair && k == 5) ? R(0) : a.voltageTransferTerms[k].coefficient * (a.complexPair && k == 4 ? 2 : 1);
    for (int k = 0; k < 3; ++k)
        sumI += (a.complexPair && k == 2) ? R(0) : a.currentTransferTerms[k].coefficient * (a.complexPair && k == 1 ? 2 : 1);
    *here.b1Neg = *here.b2Pos = -ratio * (a.voltageTransferDirect + sumV * delta / 2);
    *here.b1B2 = *here.b2B1 = -ratio * (a.currentTransferDirect + sumI * delta / 2);
}

} // namespace

template <class T> void TXLloadLines(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    StampEachLiveInstance<TXLmodel<T>>(
        circuit, [circuit](const TXLmodel<T>&, TXLinstance<T>& here) { HistoryUpdate(here, circuit); });
    StampEachLiveInstance<TXLmodel<T>>(
        circuit, [circuit](TXLmodel<T>& model, TXLinstance<T>& here) { Load(model, here, circuit); });
}

template void TXLloadLines(CKTcircuit<solver_traits::Binary64T>*, void*, solver_traits::Binary64T::Real*);
template void TXLloadLines(CKTcircuit<solver_traits::Binary80T>*, void*, solver_traits::Binary80T::Real*);

} // namespace tarvex
