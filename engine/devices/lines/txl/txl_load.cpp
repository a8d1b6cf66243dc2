// The two passes the circuit load makes over the TXL lines before the device loads. In DC
// a line is its series resistance, or with leakage its exact DC two-port. In a transient each end's branch
// equation ties the end current to the admittance response convolved with the end's own voltage and to the
// other end's voltage and current one delay earlier, through the voltage- and current-transfer responses.
// Every convolution is recursive, one state per exponential term, and exact for an input linear over the
// step, so a term keeps its DC gain at any step length: the working state is rebuilt from the accepted one at
// each load, and the first load at a new time point accepts it, appends the solution to the history and
// advances the admittance states over the accepted step. Times are whole picoseconds in 64 bits, so a run may
// go far past 2^31 ps.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/scaffold/device_load.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

template <class R> struct EndValues { R v1 = 0, v2 = 0, i1 = 0, i2 = 0; };

template <class R> EndValues<R> ValuesOf(const TxlHistoryEntry<R>& e) {
    return {e.v1, e.v2, e.i1, e.i2};
}

template <class R> EndValues<R> Between(const TxlHistoryEntry<R>& p, const TxlHistoryEntry<R>& q, R at) {
    const R f = (at - R(p.time)) / R(q.time - p.time);
    return {p.v1 + (q.v1 - p.v1) * f, p.v2 + (q.v2 - p.v2) * f, p.i1 + (q.i1 - p.i1) * f,
            p.i2 + (q.i2 - p.i2) * f};
}

// A term c / (s - p) over a step of d seconds whose input runs linearly from x_old to x_new:
// state' = decay state + c (newest x_new + oldest x_old), the exact convolution of the ramp.
// Near p d = 0 the closed forms cancel, so their series are summed there.
template <class Z> struct RampWeights { Z decay, newest, oldest; };

template <class Z, class R> RampWeights<Z> RampWeightsOf(Z pole, R d) {
    const Z z = pole * d;
    const Z decay = std::exp(z);
    Z rise, late; // (e^z - 1) / z and (z e^z - e^z + 1) / z^2
    if (std::abs(z) < R(0.05)) {
        rise = 0, late = 0;
        Z power = 1;
        R factorial = 1; // (n + 1)!
        for (int n = 0; n <= 9; ++n) {
            factorial *= R(n + 1);
            rise += power / factorial;
            late += power * R(n + 1) / (factorial * R(n + 2));
            power *= z;
        }
    } else {
        rise = (decay - R(1)) / z;
        late = (z * decay - decay + R(1)) / (z * z);
    }
    return {decay, d * (rise - late), d * late};
}

template <class T> std::int64_t Picoseconds(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e12);
}

// The convolution states and the extrapolation of `from` in `to`. The two line states differ in
// nothing else but their history heads once the first transient load has copied the accepted
// state whole.
template <class R> void TakeStates(const TxlLine<R>& from, TxlLine<R>& to) {
    const auto copy = [](const auto& f, auto& t) {
        for (std::size_t k = 0; k < f.size(); ++k) {
            t[k].end1State = f[k].end1State;
            t[k].end2State = f[k].end2State;
        }
    };
    copy(from.admittanceTerms, to.admittanceTerms);
    copy(from.voltageTransferTerms, to.voltageTransferTerms);
    copy(from.currentTransferTerms, to.currentTransferTerms);
    to.extrapolated = from.extrapolated;
    to.extrapolationRatio = from.extrapolationRatio;
}

// The working state's history head stays where it is; the accepted state's head is the
// oldest entry kept, so taking over the working state drops the entries before its head. The
// two states change places: the next load makes the working state anew from the accepted one.
template <class T> void AcceptWorking(TXLinstance<T>& here) {
    const std::size_t keep = here.working->historyHead;
    here.accepted.swap(here.working);
    if (keep < here.history.size()) here.history.erase(here.history.begin(), here.history.begin() + keep);
    here.accepted->historyHead = 0;
    here.working->historyHead = 0;
}

// Calls f(k, complex coefficient, complex pole) for each real term or complex pair of a
// response; `pair` is the first of the two terms holding a pair (-1: none).
template <class R, class F> void EachTerm(TxlTerm<R>* terms, int count, int pair, F&& f) {
    for (int k = 0; k < count; ++k) {
        if (k == pair) {
            f(k, std::complex<R>(terms[k].coefficient, terms[k + 1].coefficient),
              std::complex<R>(terms[k].pole, terms[k + 1].pole), true);
            ++k;
            continue;
        }
        f(k, std::complex<R>(terms[k].coefficient), std::complex<R>(terms[k].pole), false);
    }
}

// A step's weights of the terms, by pole (see TxlWeightTables): {decay, newest, oldest}.
template <class R> using RealWeights = std::array<R, 3>;
template <class R> using ComplexWeights = std::array<std::complex<R>, 3>;

template <class R> struct TermWeights {
    const RealWeights<R>* admittance;
    const ComplexWeights<R>* transfer;
};

template <class R> TermWeights<R> WeightsOfStep(TxlWeightTables<R>& tables, R d) {
    const auto realWeights = [](R p, R step) {
        const RampWeights<R> w = RampWeightsOf(p, step);
        return RealWeights<R>{w.decay, w.newest, w.oldest};
    };
    const auto complexWeights = [](std::complex<R> p, R step) {
        const RampWeights<std::complex<R>> w = RampWeightsOf(p, step);
        return ComplexWeights<R>{w.decay, w.newest, w.oldest};
    };
    return {tables.admittance.For(d, realWeights), tables.transfer.For(d, complexWeights)};
}

// The offsets of the voltage- and current-transfer terms in TXLinstance::weightIndex.
constexpr std::size_t kVoltageWeights = 3;
constexpr std::size_t kCurrentWeights = 9;

template <class R>
void AddNewestShare(TxlTerm<R>* terms, int count, int pair, const ComplexWeights<R>* weights,
                    const std::uint32_t* index, R x, R y) {
    EachTerm(terms, count, pair, [&](int k, std::complex<R> c, std::complex<R>, bool isPair) {
        const std::complex<R> w = c * weights[index[k]][1];
        terms[k].end1State += w.real() * x;
        terms[k].end2State += w.real() * y;
        if (isPair) {
            terms[k + 1].end1State += w.imag() * x;
            terms[k + 1].end2State += w.imag() * y;
        }
    });
}

// The weight of the newest input in the new states, summed over the terms (a pair twice its real part).
template <class R>
R NewestSum(TxlTerm<R>* terms, int count, int pair, const ComplexWeights<R>* weights,
            const std::uint32_t* index) {
    R sum = 0;
    EachTerm(terms, count, pair, [&](int k, std::complex<R> c, std::complex<R>, bool isPair) {
        sum += (isPair ? R(2) : R(1)) * (c * weights[index[k]][1]).real();
    });
    return sum;
}

template <class T> void HistoryUpdate(TXLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if ((circuit->mode & MODEDC) || here.history.empty()) return;
    const std::int64_t last = here.history.back().time;
    const std::int64_t prev = Picoseconds<T>(circuit->CKTtime - circuit->CKTdelta);
    if (!(last < prev)) return;
    AcceptWorking(here);
    here.loadedTime = -1;
    TxlLine<R>& a = *here.accepted;
    const std::vector<R>& x = circuit->CKTrhsOld;
    const TxlHistoryEntry<R> p = here.history.back();
    const TxlHistoryEntry<R> e{
        prev, x[static_cast<std::size_t>(here.nodes[0])], x[static_cast<std::size_t>(here.nodes[1])],
        x[static_cast<std::size_t>(here.branch1)], x[static_cast<std::size_t>(here.branch2)]};
    here.history.push_back(e);
    const R h = R(prev - last);
    here.end1->voltage = e.v1;
    here.end1->slope = (e.v1 - p.v1) / h;
    here.end2->voltage = e.v2;
    here.end2->slope = (e.v2 - p.v2) / h;
    if (a.lossless) return;
    // The end voltages ramped over the accepted step: advance each admittance state over it.
    const R d = h * R(1e-12);
    const TermWeights<R> weights = WeightsOfStep(*here.weights, d);
    for (std::size_t m = 0; m < 3; ++m) {
        TxlTerm<R>& t = a.admittanceTerms[m];
        const RealWeights<R>& k = weights.admittance[here.weightIndex[m]];
        t.end1State = k[0] * t.end1State + t.coefficient * (k[1] * e.v1 + k[2] * p.v1);
        t.end2State = k[0] * t.end2State + t.coefficient * (k[1] * e.v2 + k[2] * p.v2);
    }
    if (!a.extrapolated || !(a.extrapolationRatio > 0)) return;
    // The delayed point lay inside the step: the share r of the newest value, which the load
    // took from the matrix, is added to the transfer states now that it is known.
    const R r = a.extrapolationRatio;
    AddNewestShare(a.voltageTransferTerms.data(), 6, a.complexPair ? 4 : -1, weights.transfer,
                   &here.weightIndex[kVoltageWeights], r * e.v1, r * e.v2);
    AddNewestShare(a.currentTransferTerms.data(), 3, a.complexPair ? 1 : -1, weights.transfer,
                   &here.weightIndex[kCurrentWeights], r * e.i1, r * e.i2);
}

// The recursive convolution of one response's terms over the step with inputs x (end 1) and
// y (end 2), late and early; `pair` is the first of two terms holding a complex pair (-1: none).
template <class R>
void Convolve(TxlTerm<R>* terms, int count, int pair, const ComplexWeights<R>* weights,
              const std::uint32_t* index, R x_l, R x_e, R y_l, R y_e, R& n, R& f) {
    EachTerm(terms, count, pair, [&](int k, std::complex<R> c, std::complex<R>, bool isPair) {
        const RampWeights<std::complex<R>> w{weights[index[k]][0], weights[index[k]][1],
                                             weights[index[k]][2]};
        const std::complex<R> cn = c * w.newest, co = c * w.oldest;
        TxlTerm<R>& t = terms[k];
        if (isPair) {
            TxlTerm<R>& im = terms[k + 1];
            const std::complex<R> s1 =
                w.decay * std::complex<R>(t.end1State, im.end1State) + cn * x_l + co * x_e;
            const std::complex<R> s2 =
                w.decay * std::complex<R>(t.end2State, im.end2State) + cn * y_l + co * y_e;
            t.end1State = s1.real(), im.end1State = s1.imag();
            t.end2State = s2.real(), im.end2State = s2.imag();
            n += 2 * s2.real();
            f += 2 * s1.real();
            return;
        }
        t.end1State = w.decay.real() * t.end1State + cn.real() * x_l + co.real() * x_e;
        t.end2State = w.decay.real() * t.end2State + cn.real() * y_l + co.real() * y_e;
        n += t.end2State;
        f += t.end1State;
    });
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

// Finds each term's pole in the circuit's weight tables.
template <class T> void IndexPoles(TXLinstance<T>& here) {
    using R = typename T::Real;
    TxlLine<R>& a = *here.accepted;
    TxlWeightTables<R>& tables = *here.weights;
    for (std::size_t m = 0; m < 3; ++m)
        here.weightIndex[m] = tables.admittance.Add(a.admittanceTerms[m].pole);
    const auto transfer = [&](TxlTerm<R>* terms, int count, int pair, std::size_t offset) {
        EachTerm(terms, count, pair, [&](int k, std::complex<R>, std::complex<R> p, bool) {
            here.weightIndex[offset + static_cast<std::size_t>(k)] = tables.transfer.Add(p);
        });
    };
    transfer(a.voltageTransferTerms.data(), 6, a.complexPair ? 4 : -1, kVoltageWeights);
    transfer(a.currentTransferTerms.data(), 3, a.complexPair ? 1 : -1, kCurrentWeights);
}

// The transient load's matrix entries and right-hand sides as the last full load worked them out.
template <class T> void StampTransient(TXLinstance<T>& here, CKTcircuit<T>* circuit) {
    const auto& stamps = here.loadStamps;
    *here.b1b1 = -1;
    *here.b2b2 = -1;
    *here.posB1 = 1;
    *here.negB2 = 1;
    *here.b1Pos = *here.b2Neg = stamps[0];
    circuit->rhs[static_cast<std::size_t>(here.branch1)] = stamps[1];
    circuit->rhs[static_cast<std::size_t>(here.branch2)] = stamps[2];
    if (!here.loadedCross) return;
    *here.b1Neg = *here.b2Pos = stamps[3];
    *here.b1B2 = *here.b2B1 = stamps[4];
}

template <class T> void Load(TXLmodel<T>& model, TXLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](std::int32_t k) { return x[static_cast<std::size_t>(k)]; };
    if (circuit->mode & MODEDC) {
        here.loadedTime = -1;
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
        w = a;
        if (!a.lossless) IndexPoles(here);
    }
    if (here.loadedTime == circuit->CKTtime && here.loadedDelta == circuit->CKTdelta) {
        StampTransient(here, circuit);
        return;
    }
    here.loadedTime = circuit->CKTtime;
    here.loadedDelta = circuit->CKTdelta;
    here.loadedCross = false;
    const R delta = static_cast<R>(circuit->CKTdelta);
    TakeStates(a, w);

    R n = 0, f = 0, own = a.admittanceDirect;
    TermWeights<R> weights{};
    if (!w.lossless) {
        weights = WeightsOfStep(*here.weights, delta);
        for (std::size_t m = 0; m < 3; ++m) {
            const TxlTerm<R>& t = w.admittanceTerms[m];
            const RealWeights<R>& k = weights.admittance[here.weightIndex[m]];
            w.admittanceFactor[m] = k[0];
            own += t.coefficient * k[1];
            n -= k[0] * t.end1State + t.coefficient * k[2] * here.end1->voltage;
            f -= k[0] * t.end2State + t.coefficient * k[2] * here.end2->voltage;
        }
    }
    std::array<R, 5>& stamps = here.loadStamps;
    stamps[0] = own;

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
            while (q < hist.size() && R(hist[q].time) < early)
                p = q++;
            if (q < hist.size())
                earlyV = Between(hist[p], hist[q], early);
            else
                earlyV = ValuesOf(hist[p]);
            w.historyHead = p;
        }
        if (late > R(prevPs)) {
            ratio = (late - R(prevPs)) / R(nowPs - prevPs);
            std::size_t k = q < hist.size() ? q : p;
            while (k + 1 < hist.size() && hist[k].time != prevPs)
                ++k;
            const EndValues<R> v = ValuesOf(hist[k]);
            const R keep = 1 - ratio;
            lateV = {keep * v.v1, keep * v.v2, keep * v.i1, keep * v.i2};
            extrapolate = true;
        } else if (q >= hist.size()) {
            lateV = {};
        } else {
            while (q < hist.size() && R(hist[q].time) < late)
                p = q++;
            lateV = q < hist.size() ? Between(hist[p], hist[q], late) : ValuesOf(hist[p]);
        }
    }

    if (w.lossless) {
        n = w.currentTransferDirect * lateV.i2 + w.voltageTransferDirect * lateV.v2;
        f = w.currentTransferDirect * lateV.i1 + w.voltageTransferDirect * lateV.v1;
    } else {
        Convolve(w.voltageTransferTerms.data(), 6, w.complexPair ? 4 : -1, weights.transfer,
                 &here.weightIndex[kVoltageWeights], lateV.v1, earlyV.v1, lateV.v2, earlyV.v2, n, f);
        n += lateV.v2 * w.voltageTransferDirect;
        f += lateV.v1 * w.voltageTransferDirect;
        Convolve(w.currentTransferTerms.data(), 3, w.complexPair ? 1 : -1, weights.transfer,
                 &here.weightIndex[kCurrentWeights], lateV.i1, earlyV.i1, lateV.i2, earlyV.i2, n, f);
        n += lateV.i2 * w.currentTransferDirect;
        f += lateV.i1 * w.currentTransferDirect;
    }
    stamps[1] = n;
    stamps[2] = f;

    // The update over the step, once it is accepted, takes over the working state: the
    // extrapolation of this load goes into both states.
    if (!extrapolate) {
        a.extrapolated = w.extrapolated = false;
        StampTransient(here, circuit);
        return;
    }
    if (a.lossless) {
        stamps[3] = -ratio * a.voltageTransferDirect;
        stamps[4] = -ratio * a.currentTransferDirect;
        here.loadedCross = true;
        StampTransient(here, circuit);
        return;
    }
    a.extrapolated = w.extrapolated = true;
    a.extrapolationRatio = w.extrapolationRatio = ratio;
    if (!(ratio > 0)) {
        StampTransient(here, circuit);
        return;
    }
    const R sumV = NewestSum(a.voltageTransferTerms.data(), 6, a.complexPair ? 4 : -1, weights.transfer,
                             &here.weightIndex[kVoltageWeights]);
    const R sumI = NewestSum(a.currentTransferTerms.data(), 3, a.complexPair ? 1 : -1, weights.transfer,
                             &here.weightIndex[kCurrentWeights]);
    stamps[3] = -ratio * (a.voltageTransferDirect + sumV);
    stamps[4] = -ratio * (a.currentTransferDirect + sumI);
    here.loadedCross = true;
    StampTransient(here, circuit);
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
