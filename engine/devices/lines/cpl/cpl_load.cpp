// The two passes the circuit load makes over the coupled lines before the device loads. In DC
// the line is its DC two-port (its series resistances without conductance). In a transient the
// branch row of conductor i at one end ties its current to the admittances Y(i,j), the sum of
// their modes' parts Y(i,j,k), convolved with the end voltages of the same end, and to the
// other end's voltages and currents one modal delay earlier through the transfers V(i,j,k)
// and I(i,j,k) of mode k. Every convolution
// is recursive, one state per exponential term, exact for an input that is linear over each
// step: a term's state then follows its pole at any step (the trapezoid's weights would not
// once the step passes the term's time constant) and rests at the term's own value at DC,
// where a line without conductance keeps its resistance. The working state is rebuilt from the
// accepted one at each load, and the first load at a new time point accepts it, appends the
// solution to the history and advances the admittance states over the accepted step. The first
// transient load starts every state, and the history before time 0, from the DC solution,
// currents included. Times are whole picoseconds in 64 bits, and the history is trimmed to the
// oldest delayed time at every load.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/devices/lines/cpl/cpl_device.h"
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

template <class R> using Vec16 = std::array<R, kCplMaxConductors>;

std::int64_t Picoseconds(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e12);
}

[[noreturn]] void RaiseStepTooLarge() {
    RaiseTarvexErrorArgs(L"Your maximum time step is too large for tau.\ndecrease max time step in .tran "
                         L"card and try again\n");
}

// Early and late values of the four end quantities of every conductor for one mode.
template <class R> struct Delayed { Vec16<R> v1{}, v2{}, i1{}, i2{}; };

template <class R>
void SetBetween(Delayed<R>& out, const CplHistoryEntry<R>& p, const CplHistoryEntry<R>& q, R at, int n) {
    const R f = (at - R(p.time)) / R(q.time - p.time);
    for (int i = 0; i < n; ++i) {
        out.v1[i] = p.v1[i] + (q.v1[i] - p.v1[i]) * f;
        out.v2[i] = p.v2[i] + (q.v2[i] - p.v2[i]) * f;
        out.i1[i] = p.i1[i] + (q.i1[i] - p.i1[i]) * f;
        out.i2[i] = p.i2[i] + (q.i2[i] - p.i2[i]) * f;
    }
}

// The end values before the transient began: those of the DC solution it starts from.
template <class R> void SetDc(Delayed<R>& out, const CplLine<R>& line, int n) {
    for (int i = 0; i < n; ++i) {
        out.v1[i] = line.end1DcVoltage[i];
        out.v2[i] = line.end2DcVoltage[i];
        out.i1[i] = line.end1DcCurrent[i];
        out.i2[i] = line.end2DcCurrent[i];
    }
}

// One step h (seconds) of a term c / (s - p) whose input runs linearly from `early` to
// `late`: the state moves to decay state + c (early weight x early + late weight x late). With
// z = p h: decay e^z, late weight h (e^z - 1 - z) / z^2, early weight h (1 + (z - 1) e^z) / z^2;
// near z = 0 their series, which tend to the trapezoid's h / 2.
template <class X> struct StepWeights { X decay, early, late; };

template <class X, class R> StepWeights<X> Weights(X p, R h) {
    const X z = p * h;
    StepWeights<X> w{std::exp(z), X(0), X(0)};
    if (std::abs(z) < R(0.25)) {
        X power = 1;
        R factorial = 2; // (k + 2)!
        for (int k = 0; k < 14; ++k) {
            w.late += power / factorial;
            w.early += R(k + 1) * power / factorial;
            power *= z;
            factorial *= R(k + 3);
        }
        w.late *= h;
        w.early *= h;
        return w;
    }
    w.late = h * (w.decay - R(1) - z) / (z * z);
    w.early = h * (R(1) + (z - R(1)) * w.decay) / (z * z);
    return w;
}

// The terms of a response as complex numbers: its real terms, and a complex pair as one term
// whose part in the response is twice its real part. A real term's coefficient and state have
// no imaginary part, so its steps are worked out in real numbers: the same real parts, to the bit.
template <class R> struct Term {
    std::complex<R> coefficient, pole;
    R* state1Real;
    R* state1Imaginary; // null for a real term
    R* state2Real;
    R* state2Imaginary;
    R share; // 1 for a real term, 2 for a pair
    std::size_t ordinal; // the first of its terms in the response
};

template <class R, class F> void ForEachTerm(CplResponse<R>& y, F visit) {
    const int realTerms = y.complexPair ? 1 : 3;
    for (int m = 0; m < realTerms; ++m) {
        TxlTerm<R>& t = y.terms[m];
        visit(Term<R>{t.coefficient, t.pole, &t.end1State, nullptr, &t.end2State, nullptr, R(1),
                      static_cast<std::size_t>(m)});
    }
    if (!y.complexPair) return;
    TxlTerm<R>& re = y.terms[1];
    TxlTerm<R>& im = y.terms[2];
    visit(Term<R>{{re.coefficient, im.coefficient},
                  {re.pole, im.pole},
                  &re.end1State,
                  &im.end1State,
                  &re.end2State,
                  &im.end2State,
                  R(2),
                  1});
}

template <class R> std::complex<R> Get(const R* re, const R* im) {
    return {*re, im ? *im : R(0)};
}
template <class R> void Set(R* re, R* im, std::complex<R> v) {
    *re = v.real();
    if (im) *im = v.imag();
}

// A step's weights of the terms by pole (CPLinstance::weights): {decay, early, late}.
template <class R> using PoleWeights = std::array<std::complex<R>, 3>;

template <class T>
const PoleWeights<typename T::Real>* WeightsOfStep(CPLinstance<T>& here, typename T::Real h) {
    using R = typename T::Real;
    return here.weights->For(h, [](std::complex<R> p, R step) {
        const StepWeights<std::complex<R>> w = Weights(p, step);
        return PoleWeights<R>{w.decay, w.early, w.late};
    });
}

enum CplResponseArray : std::size_t { kAdmittanceArray = 0, kVoltageArray = 1, kCurrentArray = 2 };

// The pole indices of the terms of response r of one array.
template <class T>
const std::uint32_t* PolesOf(const CPLinstance<T>& here, CplResponseArray array, std::size_t r) {
    const auto n = static_cast<std::size_t>(here.dimension);
    return &here.weightIndex[(array * n * n * n + r) * 3];
}

// Finds the pole of every term in the circuit's weight table.
template <class T> void IndexPoles(CPLinstance<T>& here) {
    using R = typename T::Real;
    CplLine<R>& a = *here.accepted;
    const std::size_t count = a.admittance.size();
    here.weightIndex.assign(3 * count * 3, 0);
    std::vector<CplResponse<R>>* arrays[] = {&a.admittance, &a.voltageTransfer, &a.currentTransfer};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t r = 0; r < count; ++r) {
            CplResponse<R>& y = (*arrays[k])[r];
            if (!y.present) continue;
            ForEachTerm(y, [&](const Term<R>& t) {
                here.weightIndex[(k * count + r) * 3 + t.ordinal] = here.weights->Add(t.pole);
            });
        }
}

// The response's weight on its input now, over a step: its direct term and its terms' late
// weights.
template <class R>
R LateWeight(CplResponse<R>& y, const PoleWeights<R>* weights, const std::uint32_t* poles) {
    if (!y.present) return 0;
    R v = y.direct;
    ForEachTerm(y, [&](const Term<R>& t) {
        if (t.coefficient != std::complex<R>(0))
            v += t.share * (t.coefficient * weights[poles[t.ordinal]][2]).real();
    });
    return v;
}

// The two states differ only in the transfers' convolution states, the extrapolation and the
// history head: the working state is a whole copy of the accepted one from the first transient
// load on, each load convolves the accepted transfer states into the working ones, and the
// admittance states change in the accepted state alone. Taking over the working state swaps
// the transfers (the working ones are all made anew by the next load).
template <class T> void AcceptWorking(CPLinstance<T>& here) {
    auto& a = *here.accepted;
    auto& w = *here.working;
    const std::size_t keep = w.historyHead;
    a.voltageTransfer.swap(w.voltageTransfer);
    a.currentTransfer.swap(w.currentTransfer);
    a.extrapolated = w.extrapolated;
    a.extrapolationRatio = w.extrapolationRatio;
    if (keep < here.history.size()) here.history.erase(here.history.begin(), here.history.begin() + keep);
    a.historyHead = 0;
    here.working->historyHead = 0;
}

template <class T> void HistoryUpdate(CPLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using C = std::complex<R>;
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
    here.loadedTime = -1;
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
        here.end1[k]->voltage = e.v1[k];
        here.end2[k]->voltage = e.v2[k];
    }
    here.history.push_back(e);
    // The admittance states over the accepted step, the end voltages linear across it.
    const R h = R(prev - last) * R(1e-12);
    const PoleWeights<R>* weights = WeightsOfStep(here, h);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < n; ++c) {
                const auto r = static_cast<std::size_t>((i * n + j) * n + c);
                CplResponse<R>& y = a.admittance[r];
                if (!y.present) continue;
                const auto jj = static_cast<std::size_t>(j);
                const std::uint32_t* poles = PolesOf(here, kAdmittanceArray, r);
                ForEachTerm(y, [&](const Term<R>& t) {
                    const PoleWeights<R>& tw = weights[poles[t.ordinal]];
                    if (!t.state1Imaginary) {
                        const R c = t.coefficient.real();
                        *t.state1Real = tw[0].real() * *t.state1Real +
                                        c * (tw[1].real() * p.v1[jj] + tw[2].real() * e.v1[jj]);
                        *t.state2Real = tw[0].real() * *t.state2Real +
                                        c * (tw[1].real() * p.v2[jj] + tw[2].real() * e.v2[jj]);
                        return;
                    }
                    const StepWeights<C> w{tw[0], tw[1], tw[2]};
                    const C s1 = w.decay * Get(t.state1Real, t.state1Imaginary) +
                                 t.coefficient * (w.early * p.v1[jj] + w.late * e.v1[jj]);
                    const C s2 = w.decay * Get(t.state2Real, t.state2Imaginary) +
                                 t.coefficient * (w.early * p.v2[jj] + w.late * e.v2[jj]);
                    Set(t.state1Real, t.state1Imaginary, s1);
                    Set(t.state2Real, t.state2Imaginary, s2);
                });
            }
    if (!a.extrapolated) return;
    // The share r of the accepted solution that the last load placed in the matrix instead of
    // the right-hand side joins the transfer states.
    for (int k = 0; k < n; ++k) {
        const R r = a.extrapolationRatio[k];
        if (!(r > 0)) continue;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const auto at = static_cast<std::size_t>((i * n + j) * n + k);
                const auto jj = static_cast<std::size_t>(j);
                const auto add = [&](CplResponse<R>& y, CplResponseArray array, R x1, R x2) {
                    if (!y.present) return;
                    const std::uint32_t* poles = PolesOf(here, array, at);
                    ForEachTerm(y, [&](const Term<R>& t) {
                        const C late = t.coefficient * weights[poles[t.ordinal]][2] * r;
                        Set(t.state1Real, t.state1Imaginary,
                            Get(t.state1Real, t.state1Imaginary) + late * x1);
                        Set(t.state2Real, t.state2Imaginary,
                            Get(t.state2Real, t.state2Imaginary) + late * x2);
                    });
                };
                add(a.voltageTransfer[at], kVoltageArray, e.v1[jj], e.v2[jj]);
                add(a.currentTransfer[at], kCurrentArray, e.i1[jj], e.i2[jj]);
            }
    }
}

// Each term at rest with constant inputs u (end 1) and w (end 2): -u c / p.
template <class R> void SteadyState(CplResponse<R>& y, R u, R w) {
    if (!y.present) return;
    ForEachTerm(y, [&](const Term<R>& t) {
        const std::complex<R> ratio =
            t.coefficient == std::complex<R>(0) ? std::complex<R>(0) : t.coefficient / t.pole;
        Set(t.state1Real, t.state1Imaginary, -u * ratio);
        Set(t.state2Real, t.state2Imaginary, -w * ratio);
    });
}

// Advances one transfer's states in `from` over the step with inputs x (end 1) and y (end 2),
// late and early, into the same response `t` of the working state; the branch-1 row takes the
// end-2 states, the branch-2 row the end-1 states.
template <class R>
void Convolve(const CplResponse<R>& from, CplResponse<R>& t, const PoleWeights<R>* weights,
              const std::uint32_t* poles, R x_l, R x_e, R y_l, R y_e, R& n, R& f) {
    if (!t.present) return;
    ForEachTerm(t, [&](const Term<R>& term) {
        const PoleWeights<R>& tw = weights[poles[term.ordinal]];
        const TxlTerm<R>& re = from.terms[term.ordinal];
        if (!term.state1Imaginary) {
            const R c = term.coefficient.real();
            const R s1 = tw[0].real() * re.end1State + c * (tw[1].real() * x_e + tw[2].real() * x_l);
            const R s2 = tw[0].real() * re.end2State + c * (tw[1].real() * y_e + tw[2].real() * y_l);
            *term.state1Real = s1;
            *term.state2Real = s2;
            n += s2;
            f += s1;
            return;
        }
        const StepWeights<std::complex<R>> w{tw[0], tw[1], tw[2]};
        const R* im1 = term.state1Imaginary ? &from.terms[term.ordinal + 1].end1State : nullptr;
        const R* im2 = term.state2Imaginary ? &from.terms[term.ordinal + 1].end2State : nullptr;
        const std::complex<R> s1 =
            w.decay * Get(&re.end1State, im1) + term.coefficient * (w.early * x_e + w.late * x_l);
        const std::complex<R> s2 =
            w.decay * Get(&re.end2State, im2) + term.coefficient * (w.early * y_e + w.late * y_l);
        Set(term.state1Real, term.state1Imaginary, s1);
        Set(term.state2Real, term.state2Imaginary, s2);
        n += term.share * s2.real();
        f += term.share * s1.real();
    });
    n += y_l * t.direct;
    f += x_l * t.direct;
}

// The transient load's matrix entries and right-hand sides as the last full load worked them out.
template <class T> void StampTransient(CPLinstance<T>& here, CKTcircuit<T>* circuit) {
    const auto nn = static_cast<std::size_t>(here.dimension);
    const typename T::Real* admittance = here.loadStamps.data();
    const typename T::Real* voltage = admittance + nn * nn;
    const typename T::Real* current = voltage + nn * nn;
    for (std::size_t i = 0; i < nn; ++i) {
        *here.b1b1[i] = -1;
        *here.b2b2[i] = -1;
        *here.posB1[i] = 1;
        *here.negB2[i] = 1;
        for (std::size_t j = 0; j < nn; ++j) {
            *here.b1Pos[i * nn + j] = admittance[i * nn + j];
            *here.b2Neg[i * nn + j] = admittance[i * nn + j];
        }
        circuit->rhs[static_cast<std::size_t>(here.branch1Numbers[i])] = current[nn * nn + i];
        circuit->rhs[static_cast<std::size_t>(here.branch2Numbers[i])] = current[nn * nn + nn + i];
    }
    if (!here.loadedExtrapolated) return;
    for (std::size_t ij = 0; ij < nn * nn; ++ij) {
        *here.b1Neg[ij] = *here.b2Pos[ij] = voltage[ij];
        *here.b1B2[ij] = *here.b2B1[ij] = current[ij];
    }
}

template <class T> void Load(CPLinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const int n = here.dimension;
    const auto nn = static_cast<std::size_t>(n);
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](std::int32_t k) { return x[static_cast<std::size_t>(k)]; };
    if (circuit->mode & MODEDC) {
        here.loadedTime = -1;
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
            a.end1DcCurrent[i] = w.end1DcCurrent[i] = at(here.branch1Numbers[i]);
            a.end2DcCurrent[i] = w.end2DcCurrent[i] = at(here.branch2Numbers[i]);
            e.v1[i] = a.end1DcVoltage[i];
            e.v2[i] = a.end2DcVoltage[i];
            e.i1[i] = a.end1DcCurrent[i];
            e.i2[i] = a.end2DcCurrent[i];
        }
        here.flags |= kCplHistoryStarted;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const R u = a.end1DcVoltage[j], v = a.end2DcVoltage[j];
                for (int k = 0; k < n; ++k) {
                    const auto ijk = static_cast<std::size_t>((i * n + j) * n + k);
                    SteadyState(a.admittance[ijk], u, v);
                    SteadyState(a.voltageTransfer[ijk], u, v);
                    SteadyState(a.currentTransfer[ijk], a.end1DcCurrent[j], a.end2DcCurrent[j]);
                }
            }
        here.history.clear();
        here.history.push_back(e);
        a.historyHead = 0;
        w = a;
        IndexPoles(here);
    }
    if (here.loadedTime == circuit->CKTtime && here.loadedDelta == circuit->CKTdelta) {
        StampTransient(here, circuit);
        return;
    }
    if (here.loadStamps.size() != 3 * nn * nn + 2 * nn) {
        here.loadStamps.assign(3 * nn * nn + 2 * nn, R(0));
        here.admittanceDelta = -1;
    }
    R* const admittanceStamps = here.loadStamps.data();
    R* const voltageStamps = admittanceStamps + nn * nn;
    R* const currentStamps = voltageStamps + nn * nn;
    const R delta = static_cast<R>(circuit->CKTdelta);
    const PoleWeights<R>* weights = WeightsOfStep(here, delta);
    // The admittance entries depend on the step alone.
    for (std::size_t i = 0; i < nn && here.admittanceDelta != circuit->CKTdelta; ++i)
        for (std::size_t j = 0; j < nn; ++j) {
            R v = 0;
            for (std::size_t c = 0; c < nn; ++c) {
                const std::size_t r = (i * nn + j) * nn + c;
                v += LateWeight(a.admittance[r], weights, PolesOf(here, kAdmittanceArray, r));
            }
            admittanceStamps[i * nn + j] = v;
        }
    here.admittanceDelta = circuit->CKTdelta;

    // The admittances' states and early inputs (the end voltages of the last accepted point)
    // go to the right-hand side; their late inputs are the matrix entries above.
    Vec16<R> nrow{}, frow{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < n; ++c) {
                const auto r = static_cast<std::size_t>((i * n + j) * n + c);
                CplResponse<R>& y = a.admittance[r];
                if (!y.present) continue;
                const auto jj = static_cast<std::size_t>(j);
                const R u = here.end1[jj]->voltage, v = here.end2[jj]->voltage;
                const std::uint32_t* poles = PolesOf(here, kAdmittanceArray, r);
                ForEachTerm(y, [&](const Term<R>& t) {
                    const PoleWeights<R>& tw = weights[poles[t.ordinal]];
                    if (!t.state1Imaginary) {
                        const R ce = t.coefficient.real() * tw[1].real();
                        nrow[i] -= tw[0].real() * *t.state1Real + ce * u;
                        frow[i] -= tw[0].real() * *t.state2Real + ce * v;
                        return;
                    }
                    const StepWeights<C> wt{tw[0], tw[1], tw[2]};
                    nrow[i] -= t.share * (wt.decay * Get(t.state1Real, t.state1Imaginary) +
                                          t.coefficient * wt.early * u)
                                             .real();
                    frow[i] -= t.share * (wt.decay * Get(t.state2Real, t.state2Imaginary) +
                                          t.coefficient * wt.early * v)
                                             .real();
                });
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
            SetDc(ev, w, n);
            SetDc(lv, w, n);
            continue;
        }
        std::size_t p = w.historyHead;
        if (earlyK <= 0) {
            SetDc(ev, w, n);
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
            for (int k = 0; k < n; ++k) {
                const auto r = static_cast<std::size_t>((i * n + j) * n + k);
                Convolve(a.voltageTransfer[r], w.voltageTransfer[r], weights, PolesOf(here, kVoltageArray, r),
                         late[k].v1[j], early[k].v1[j], late[k].v2[j], early[k].v2[j], nrow[i], frow[i]);
            }
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const auto r = static_cast<std::size_t>((i * n + j) * n + k);
                Convolve(a.currentTransfer[r], w.currentTransfer[r], weights, PolesOf(here, kCurrentArray, r),
                         late[k].i1[j], early[k].i1[j], late[k].i2[j], early[k].i2[j], nrow[i], frow[i]);
            }
    }
    for (std::size_t i = 0; i < nn; ++i) {
        currentStamps[nn * nn + i] = nrow[i];
        currentStamps[nn * nn + nn + i] = frow[i];
    }
    here.loadedTime = circuit->CKTtime;
    here.loadedDelta = circuit->CKTdelta;
    here.loadedExtrapolated = extrapolate;
    // The update over the step, once it is accepted, takes over the working state: the
    // extrapolation of this load goes into both states.
    if (!extrapolate) {
        a.extrapolated = w.extrapolated = false;
        StampTransient(here, circuit);
        return;
    }
    w.extrapolated = true;
    for (int k = 0; k < n; ++k)
        a.extrapolationRatio[k] = w.extrapolationRatio[k] = ratio[k];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R v = 0, c = 0;
            for (int k = 0; k < n; ++k) {
                if (!(ratio[k] > 0)) continue;
                const auto ijk = static_cast<std::size_t>((i * n + j) * n + k);
                v -=
                    ratio[k] * LateWeight(a.voltageTransfer[ijk], weights, PolesOf(here, kVoltageArray, ijk));
                c -=
                    ratio[k] * LateWeight(a.currentTransfer[ijk], weights, PolesOf(here, kCurrentArray, ijk));
            }
            const auto ij = static_cast<std::size_t>(i * n + j);
            voltageStamps[ij] = v;
            currentStamps[ij] = c;
        }
    StampTransient(here, circuit);
}

} // namespace

template <class T> void CPLloadLines(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    StampEachLiveInstance<CPLmodel<T>>(
        circuit, [circuit](const CPLmodel<T>&, CPLinstance<T>& here) { HistoryUpdate(here, circuit); });
    StampEachLiveInstance<CPLmodel<T>>(
        circuit, [circuit](const CPLmodel<T>&, CPLinstance<T>& here) { Load(here, circuit); });
}

template void CPLloadLines(CKTcircuit<solver_traits::Binary64T>*, void*, solver_traits::Binary64T::Real*);
template void CPLloadLines(CKTcircuit<solver_traits::Binary80T>*, void*, solver_traits::Binary80T::Real*);

} // namespace tarvex
