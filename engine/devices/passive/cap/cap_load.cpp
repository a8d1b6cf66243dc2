// The capacitor's load, truncation test and small-signal load, with its probe,
// leg and power-pair values. The series branch (rser, lser with its optional
// shunt) is reduced at every load to a Norton pair i = Gb v + Ib kept in the
// states, so the stamp is that of a plain capacitor. Nothing is allocated per call.
#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/circuit/truncation_shortcut.h"
#include "engine/core/cpu_clones.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/ac_sweep_records.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tarvex {

namespace {

template <class T> typename T::Real Drop(const std::vector<typename T::Real>& v, const CAPinstance<T>& here) {
    return v[static_cast<std::size_t>(here.nodes[0])] - v[static_cast<std::size_t>(here.nodes[1])];
}

// The conductance that holds the terminals at `ic`: through rser, or 1 milliohm.
template <class R> R HoldingConductance(R rser) { return rser > R(0) ? R(1) / rser : R(1000); }

// Instances ahead whose records the load asks the cache for.
constexpr std::size_t kCapPrefetchDistance = 16;

// The most stamps of one instance.
constexpr std::size_t kMostStampsPerCapacitor = 10;

// The load's view of the pass: mode bits and state vectors, the same for every instance.
template <class T> struct CapLoadPass {
    using R = typename T::Real;
    CKTcircuit<T>* circuit;
    std::uint32_t mode;
    std::vector<R>& rhs;
    std::vector<R>& s0;
    std::vector<R>& s1;
    bool pred;
    bool initTran;
    bool dynamic;
    // What the plain capacitors' loop reads for every instance, taken once.
    ChargeHistory<R> history;
    const R* rhsOld;
    R* rhsOut; // rhs's values, which the load never moves
};

// Transient points after the first: the load then never starts from `ic` and
// never copies the states into the previous point's.
inline bool SteadyTransient(std::uint32_t mode) {
    return (mode & MODETRAN) && !(mode & (MODEDC | MODEINITTRAN));
}

template <class T>
TARVEX_FORCE_INLINE inline void StampCapacitor(DeferredStamps<T>& stamps, CAPinstance<T>& here,
                                               std::vector<typename T::Real>& rhs, typename T::Real gt,
                                               typename T::Real j) {
    stamps.Add(here.posPos, gt, here.negNeg, gt);
    stamps.Add(here.negPos, -gt, here.posNeg, -gt);
    stamps.Add(&rhs[static_cast<std::size_t>(here.nodes[0])], -j, &rhs[static_cast<std::size_t>(here.nodes[1])], j);
    here.companionCurrent = j;
    here.companionConductance = gt;
}

// The general load of one instance with m != 0, for every mode.
template <class T>
void LoadCapacitor(const CapLoadPass<T>& p, DeferredStamps<T>& stamps, CAPinstance<T>& here,
                   const CAPmodel<T>& model) {
    using R = typename T::Real;
    CKTcircuit<T>* circuit = p.circuit;
    const std::uint32_t mode = p.mode;
    std::vector<R>& s0 = p.s0;
    std::vector<R>& s1 = p.s1;
    const bool pred = p.pred;
    const bool initTran = p.initTran;
    const bool dynamic = p.dynamic;
    const std::size_t s = here.stateIndex;
    const std::vector<R>& prior = pred ? s1 : s0;
    R e = prior[s + 6];
    R rs = prior[s + 7];
    R gb = prior[s + 8];
    R ib = prior[s + 9];
    R g = here.rparConductance;
    R j = 0;

    if (!(mode & (MODETRAN | MODEAC | MODETRANOP))) {
        if ((mode & (MODEDCOP | MODEINITTRAN)) && here.IcGiven()) {
            g = HoldingConductance(here.rser);
            j = -g * here.ic;
        }
    } else {
        R vc;
        R i;
        R vt;
        const bool fromIc = ((mode & MODEDC) && (mode & MODEINITJCT)) || ((mode & MODEUIC) && initTran) ||
                            ((initTran || (mode & MODEDC)) && here.IcGiven());
        if (fromIc) {
            vc = here.ic;
            i = 0;
            vt = here.ic;
        } else {
            const R v = Drop(circuit->CKTrhsOld, here);
            i = gb * v + ib;
            vc = v + e - i * rs;
            vt = v;
        }
        const R c = here.m * here.capacitance;
        if (!dynamic) {
            s0[s] = c * vc;
            if ((initTran || (mode & MODEDC)) && here.IcGiven()) {
                g = HoldingConductance(here.rser);
                j = -g * vc;
            }
        } else {
            if (pred) {
                s0[s] = s1[s];
            } else {
                R q = c * vc;
                if (model.voltageDependent) q *= R(1) + vc * (model.vc1 / R(2) + vc * model.vc2 / R(3));
                s0[s] = q;
                if (initTran)
                    for (std::size_t n = s; n < s + 10; ++n)
                        s1[n] = s0[n];
            }
            R geq = 0;
            R ceq = 0;
            if (model.voltageDependent) {
                IntegrateCompanion(circuit, &geq, &ceq, c * (R(1) + model.vc1 * vc + model.vc2 * vc * vc),
                                   static_cast<int>(s));
                ceq = s0[s + 1] - geq * vc;
            } else {
                IntegrateCompanion(circuit, &geq, &ceq, c, static_cast<int>(s));
            }
            if (initTran) s1[s + 1] = s0[s + 1];

            const R rser = here.rser / here.m;
            const R lser = here.lser / here.m;
            if (lser == R(0)) {
                // The capacitor's own voltage is v - i rser; the branch's series
                // resistance must be kept for the next load to recover it.
                e = 0;
                rs = rser;
                if (rser == R(0)) {
                    gb = geq;
                    ib = ceq;
                } else {
                    gb = geq / (R(1) + geq * rser);
                    ib = ceq / (R(1) + geq * rser);
                }
            } else {
                const R gs = here.shuntConductance;
                const R iL = gs == R(0) ? -i : -i - gs * (e + (-i) * (rs - rser));
                if (pred) {
                    s0[s + 4] = s1[s + 4];
                } else {
                    s0[s + 4] = lser * iL;
                    if (initTran) s1[s + 4] = s0[s + 4];
                }
                R req = 0;
                R veq = 0;
                IntegrateCompanion(circuit, &req, &veq, lser, static_cast<int>(s + 4));
                if (gs != R(0)) {
                    const R d = R(1) + req * gs;
                    req /= d;
                    veq /= d;
                }
                if (initTran) s1[s + 5] = s0[s + 5];
                e = veq;
                rs = rser + req;
                gb = geq / (R(1) + geq * rs);
                ib = (geq * e + ceq) / (R(1) + geq * rs);
            }
            g += gb;
            j = ib;
        }

        if (here.cparGiven) {
            const R cp = here.cpar * here.m;
            if (dynamic) {
                if (pred) {
                    s0[s + 2] = s1[s + 2];
                } else {
                    s0[s + 2] = vt * cp;
                    if (initTran) s1[s + 2] = s0[s + 2];
                }
                R gp = 0;
                R ip = 0;
                IntegrateCompanion(circuit, &gp, &ip, cp, static_cast<int>(s + 2));
                if (initTran) s1[s + 3] = s0[s + 3];
                g += gp;
                j += ip;
            } else {
                s0[s + 2] = vt * cp;
            }
        }
    }

    s0[s + 6] = e;
    s0[s + 7] = rs;
    s0[s + 8] = gb;
    s0[s + 9] = ib;
    StampCapacitor(stamps, here, p.rhs, g + here.gfaradConductance, j);
}

// What the plain load reads of a kCapacitorPlain instance with positive m: its
// fields as the temperature update left them, c being m times the capacitance.
template <class T> struct PlainCapacitor {
    using R = typename T::Real;
    CAPinstance<T>* here;
    std::size_t state;
    std::size_t a, b;
    R c, rparConductance, gfaradConductance, rser;
    R* posPos;
    R* negNeg;
    R* negPos;
    R* posNeg;
};

template <class T> TARVEX_FORCE_INLINE inline PlainCapacitor<T> PlainOf(CAPinstance<T>& here) {
    return {&here,
            here.stateIndex,
            static_cast<std::size_t>(here.nodes[0]),
            static_cast<std::size_t>(here.nodes[1]),
            here.m * here.capacitance,
            here.rparConductance,
            here.gfaradConductance,
            here.rser,
            here.posPos,
            here.negNeg,
            here.negPos,
            here.posNeg};
}

// LoadCapacitor's arithmetic for a kCapacitorPlain instance with positive m at
// a SteadyTransient point: the branch carries no series terms, so gb, ib are
// the companion pair itself.
// `Pred` is the pass's prediction bit, fixed for the loop that calls it.
template <class T, bool Pred, class Stamps>
TARVEX_FORCE_INLINE inline void LoadPlainCapacitor(const CapLoadPass<T>& p,
                                                   const ChargeHistory<typename T::Real>& h, Stamps& stamps,
                                                   const PlainCapacitor<T>& here) {
    using R = typename T::Real;
    R* s0 = h.s0;
    const std::size_t s = here.state;
    const R* prior = Pred ? h.s1 : s0;
    const R e = prior[s + 6];
    const R rs = prior[s + 7];
    const std::size_t a = here.a;
    const std::size_t b = here.b;
    const R v = p.rhsOld[a] - p.rhsOld[b];
    const R i = prior[s + 8] * v + prior[s + 9];
    const R c = here.c;
    s0[s] = Pred ? h.s1[s] : c * (v + e - i * rs);
    R geq;
    R ceq;
    IntegrateCompanion(h, &geq, &ceq, c, s);
    s0[s + 6] = 0;
    s0[s + 7] = here.rser;
    s0[s + 8] = geq;
    s0[s + 9] = ceq;
    const R gt = (here.rparConductance + geq) + here.gfaradConductance;
    here.here->companionCurrent = ceq;
    here.here->companionConductance = gt;
    // A grounded terminal's entries are the trash element and the ground row of
    // the right-hand side, which nothing reads before the solve clears it: left
    // out, so that a ladder of grounded capacitors does not chain its additions
    // through the one trash cell.
    R* rhs = p.rhsOut;
    if (a != 0 && b != 0) {
        stamps.Add(here.posPos, gt, here.negNeg, gt);
        stamps.Add(here.negPos, -gt, here.posNeg, -gt);
        stamps.Add(&rhs[a], -ceq, &rhs[b], ceq);
    } else if (a != 0) {
        stamps.Add(here.posPos, gt, &rhs[a], -ceq);
    } else if (b != 0) {
        stamps.Add(here.negNeg, gt, &rhs[b], ceq);
    }
}

// The truncation test of one instance: its charge, its parallel charge and the
// series inductor's flux lower *step to their bounds.
template <class T>
TARVEX_FORCE_INLINE inline void TruncateCapacitor(const CAPinstance<T>& here, CKTcircuit<T>* circuit,
                                                  double* step) {
    using R = typename T::Real;
    if (here.m == R(0)) return;
    const int s = static_cast<int>(here.stateIndex);
    CKTterrInline(s, circuit, step);
    if (here.cparGiven) CKTterrInline(s + 2, circuit, step);
    if (here.lser != R(0)) CKTterrFloor(s + 4, circuit, step, static_cast<double>(here.stepFloor));
}

// Asks for the fields that the load reads first of the instance
// kCapPrefetchDistance places ahead in the share.
struct CapLookAhead {
    template <class M>
    TARVEX_FORCE_INLINE void operator()(const InstanceShare<M>& share, std::size_t k) const {
        if (k + kCapPrefetchDistance >= share.last) return;
        const auto& ahead = share.At(k + kCapPrefetchDistance);
        __builtin_prefetch(&ahead.stateIndex);
        __builtin_prefetch(&ahead.rser);
        __builtin_prefetch(&ahead.cparGiven);
    }
};

// The load of one instance, the plain capacitors at steady points integrating
// through `h`, which is the pass's history.
template <class T>
TARVEX_FORCE_INLINE inline void LoadOne(const CapLoadPass<T>& pass, const ChargeHistory<typename T::Real>& h,
                                        bool steady, DeferredStamps<T>& stamps, const CAPmodel<T>& model,
                                        CAPinstance<T>& here) {
    using R = typename T::Real;
    if (here.m == R(0)) return;
    if (steady && (here.flags & kCapacitorPlain) && here.m > R(0)) {
        if (pass.pred)
            LoadPlainCapacitor<T, true>(pass, h, stamps, PlainOf(here));
        else
            LoadPlainCapacitor<T, false>(pass, h, stamps, PlainOf(here));
    } else {
        LoadCapacitor(pass, stamps, here, model);
    }
}

// A load on one thread writes every stamp at once, in the order the list would
// apply them: this stands in for the list then, so that the loop below makes no
// test of it per addition.
template <class T> struct DirectStamps {
    using R = typename T::Real;
    TARVEX_FORCE_INLINE void Add(R* a, R va, R* b, R vb) {
        *a += va;
        *b += vb;
    }
};

// Records that a loop over a block of pairs reads instead of the instances,
// kept per thread (a load or truncation on one thread runs on the thread that
// drives the run) and made again whenever the block or the circuit differ, or
// anything that the records copy may have changed since (the count of such
// changes that the constant loads keep: the capacitors' set-up, temperature
// update and parameters move it too).
template <class Entry, class T> struct KeptEntries {
    const DevicePair* list = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;
    const CKTcircuit<T>* circuit = nullptr;
    std::uint64_t epoch = 0;
    std::vector<Entry> entries;

    // The records of the pairs [from, to) of `pairs`, `make` adding those of one pair.
    template <class Make>
    const std::vector<Entry>& Of(const CKTcircuit<T>* c, const DevicePair* pairs, std::size_t from,
                                 std::size_t to, Make make) {
        const std::uint64_t now = ConstantLoadEpoch();
        if (list == pairs && first == from && last == to && circuit == c && epoch == now) return entries;
        entries.clear();
        for (std::size_t k = from; k < to; ++k)
            make(pairs[k], entries);
        list = pairs;
        first = from;
        last = to;
        circuit = c;
        epoch = now;
        return entries;
    }
};

// A record of the direct loop: a plain capacitor's fields beside its
// neighbours', any other instance by its instance and model.
template <class T> struct CapacitorEntry {
    PlainCapacitor<T> plain;
    const CAPmodel<T>* model; // null for a plain capacitor
};

// The pairs [first, last) of a load on one thread as the direct loop reads them,
// one with m 0 left out.
template <class T>
const std::vector<CapacitorEntry<T>>& BlockEntries(const CKTcircuit<T>* circuit, const DevicePair* list,
                                                   std::size_t first, std::size_t last) {
    using R = typename T::Real;
    thread_local KeptEntries<CapacitorEntry<T>, T> block;
    return block.Of(circuit, list, first, last,
                    [](const DevicePair& pair, std::vector<CapacitorEntry<T>>& out) {
                        auto& here = static_cast<CAPinstance<T>&>(*pair.instance);
                        if (here.m == R(0)) return;
                        if ((here.flags & kCapacitorPlain) && here.m > R(0))
                            out.push_back({PlainOf(here), nullptr});
                        else
                            out.push_back({PlainCapacitor<T>{&here, 0, 0, 0, R(0), R(0), R(0), R(0), nullptr,
                                                             nullptr, nullptr, nullptr},
                                           static_cast<const CAPmodel<T>*>(pair.model)});
                    });
}

// The load of a share at a steady point of the trapezoidal rule of order 2
// whose stamps all go to the matrix at once, with the prediction bit known to
// the loop, over the block's records in the order of the pairs.
template <class T, bool Pred>
TARVEX_FORCE_INLINE inline void
LoadPairsDirect(const CapLoadPass<T>& pass, const ChargeHistory<typename T::Real>& h,
                DeferredStamps<T>& stamps, const InstanceShare<CAPmodel<T>>& share) {
    DirectStamps<T> direct;
    for (const auto& entry : BlockEntries(pass.circuit, share.pairs, share.first, share.last)) {
        if (!entry.model)
            LoadPlainCapacitor<T, Pred>(pass, h, direct, entry.plain);
        else
            LoadCapacitor(pass, stamps, *entry.plain.here, *entry.model);
    }
}

// The load of the worker's share; in the anonymous namespace, as the
// pass's records are.
template <class T>
TARVEX_FORCE_INLINE inline void LoadShare(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                          SolverWorker<T>* worker) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const CapLoadPass<T> pass{circuit,
                              mode,
                              circuit->rhs,
                              circuit->states[0],
                              circuit->states[1],
                              (mode & MODEINITPRED) != 0,
                              (mode & MODEINITTRAN) != 0,
                              (mode & (MODETRAN | MODEAC)) != 0,
                              ChargeHistoryOf(circuit),
                              circuit->CKTrhsOld.data(),
                              circuit->rhs.data()};
    const bool steady = SteadyTransient(mode);
    constexpr StampRoom room{kMostStampsPerCapacitor, kMostStampsPerCapacitor};
    // The load of each instance through the history `h`, steady points known or not.
    const auto loadThrough = [&pass](const ChargeHistory<R>& h, auto steadyPoint) TARVEX_FORCE_INLINE {
        return [&pass, &h, steadyPoint](DeferredStamps<T>& stamps, const CAPmodel<T>& model,
                                        CAPinstance<T>& here)
                   TARVEX_FORCE_INLINE { LoadOne(pass, h, bool(steadyPoint), stamps, model, here); };
    };
    // The trapezoidal rule of order 2, the usual steady one, with the method and
    // order known in the loop, so that the plain load makes no tests of them.
    if (steady && pass.history.method == 1 && pass.history.order == 2) {
        ChargeHistory<R> trap2 = pass.history;
        trap2.method = 1;
        trap2.order = 2;
        StampEachInstanceOrAtOnce<CAPmodel<T>>(
            pairs, circuit, worker, room, loadThrough(trap2, std::true_type{}),
            [&](DeferredStamps<T>& stamps, const InstanceShare<CAPmodel<T>>& share) TARVEX_FORCE_INLINE {
                if (pass.pred)
                    LoadPairsDirect<T, true>(pass, trap2, stamps, share);
                else
                    LoadPairsDirect<T, false>(pass, trap2, stamps, share);
            },
            &SkipNone<CAPinstance<T>>, CapLookAhead{});
    } else {
        StampEachInstance<CAPmodel<T>>(pairs, circuit, worker, room, loadThrough(pass.history, steady),
                                       &SkipNone<CAPinstance<T>>, CapLookAhead{});
    }
}

} // namespace

template <class T>
[[TARVEX_CPU_CLONES]] void CAPload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                   SolverWorker<T>* worker) {
    LoadShare(pairs, circuit, worker);
}

template <class T>
void CAPtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    TruncateCapacitor(static_cast<const CAPinstance<T>&>(*instance), circuit, &worker->truncationStep);
}

namespace {

// A block of the truncation pass as its loop reads it: each instance's first
// state slot and whether it holds the one charge (with m not 0) or is to be
// tested whole, in the order of the block.
template <class T> struct TruncationEntry {
    std::int32_t state;
    bool single;
    const CAPinstance<T>* here;
};

template <class T>
const std::vector<TruncationEntry<T>>& TruncationEntries(const CKTcircuit<T>* circuit, const DevicePair* pairs,
                                                         std::size_t count) {
    thread_local KeptEntries<TruncationEntry<T>, T> block;
    return block.Of(circuit, pairs, 0, count,
                    [](const DevicePair& pair, std::vector<TruncationEntry<T>>& out) {
                        const auto& here = *static_cast<const CAPinstance<T>*>(pair.instance);
                        out.push_back({static_cast<std::int32_t>(here.stateIndex),
                                       (here.flags & kCapacitorChargeOnly) != 0 && here.m != 0, &here});
                    });
}

} // namespace

// Where two neighbours both hold one charge, their charges are tested together,
// the earlier one first; the others are tested one by one, in the order of the
// block (as TruncateBlockPaired does over the pairs themselves).
template <class T>
[[TARVEX_CPU_CLONES]] void CAPtruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit,
                                         SolverWorker<T>* worker) {
    const std::vector<TruncationEntry<T>>& entries = TruncationEntries(circuit, pairs, count);
    const TruncationEntry<T>* entry = entries.data();
    const std::size_t n = entries.size();
    double step = worker->truncationStep;
    std::size_t k = 0;
    while (k < n) {
        if (entry[k].single && k + 1 < n && entry[k + 1].single) {
            CKTterrInlineBoth(entry[k].state, entry[k + 1].state, circuit, &step);
            k += 2;
            continue;
        }
        TruncateCapacitor(*entry[k].here, circuit, &step);
        ++k;
    }
    worker->truncationStep = step;
}

namespace {

// The admittance of the whole element at omega, from the fields of `here` (the
// instance or a sweep's copy of them).
template <class R, class Values> std::complex<R> AdmittanceOf(const Values& here, double omegaIn) {
    using C = std::complex<R>;
    const R omega = static_cast<R>(omegaIn);
    C yb = 0;
    if (omega * here.capacitance == R(0)) {
        // No capacitance at this frequency: the series branch is open.
    } else if (here.rser == R(0) && here.lser == R(0)) {
        // Nothing in series: the branch is jwC itself, without two complex divisions.
        yb = C(0, omega * here.capacitance);
    } else {
        const R wl = omega * here.lser;
        const R gs = here.shuntConductance;
        const C zl = C(gs * wl * wl, wl) / (R(1) + (wl * gs) * (wl * gs));
        const C z = C(here.rser) + zl + R(1) / C(0, omega * here.capacitance);
        yb = R(1) / z;
    }
    C y = yb + C(0, omega * here.cpar);
    if (here.rpar != R(0)) y += R(1) / here.rpar;
    return here.m * y;
}

// As in the transient load, a grounded terminal's entries (the trash element)
// are left out: a ladder of grounded capacitors would otherwise chain its
// additions through that one cell.
template <class R>
void StampAdmittance(std::complex<R> y, bool a, bool b, R* posPos, R* negNeg, R* negPos, R* posNeg) {
    if (a) {
        posPos[0] += y.real();
        posPos[1] += y.imag();
    }
    if (b) {
        negNeg[0] += y.real();
        negNeg[1] += y.imag();
    }
    if (a && b) {
        negPos[0] -= y.real();
        negPos[1] -= y.imag();
        posNeg[0] -= y.real();
        posNeg[1] -= y.imag();
    }
}

// The sweep's record: what the admittance and the stamps of each loaded
// capacitor read.
template <class R> struct CapacitorStamp {
    R m, capacitance, rser, lser, shuntConductance, cpar, rpar;
    R* posPos;
    R* negNeg;
    R* negPos;
    R* posNeg;
    bool a, b;
};

// The same for a sweep whose capacitors have nothing in series (a ladder's):
// the series parts are known zeros, so the admittance takes the branch it would
// take for them without reading them, and the record is a quarter smaller.
template <class R> struct PlainCapacitorStamp {
    static constexpr R rser = 0, lser = 0, shuntConductance = 0;
    R m, capacitance, cpar, rpar;
    R* posPos;
    R* negNeg;
    R* negPos;
    R* posNeg;
    bool a, b;
};

template <class T, class Stamp> void LoadCapacitorStamp(const Stamp& s, const CKTcircuit<T>& circuit) {
    StampAdmittance(AdmittanceOf<typename T::Real>(s, circuit.CKTomega), s.a, s.b, s.posPos, s.negNeg, s.negPos,
                    s.posNeg);
}

// With nothing in series the real part is the parallel conductance at every
// frequency: only the imaginary parts change from one point to the next. The
// susceptance is the admittance's imaginary part, the same operations in the
// same order without the real part.
template <class T> void LoadPlainCapacitorImaginary(const PlainCapacitorStamp<typename T::Real>& s,
                                                    const CKTcircuit<T>& circuit) {
    using R = typename T::Real;
    const R omega = static_cast<R>(circuit.CKTomega);
    const R branch = omega * s.capacitance;
    const R b = s.m * ((branch == R(0) ? R(0) : branch) + omega * s.cpar);
    if (s.a) s.posPos[1] += b;
    if (s.b) s.negNeg[1] += b;
    if (s.a && s.b) {
        s.negPos[1] -= b;
        s.posNeg[1] -= b;
    }
}

} // namespace

template <class T> std::complex<typename T::Real> CAPadmittance(const CAPinstance<T>& here, double omega) {
    return AdmittanceOf<typename T::Real>(here, omega);
}

template <class T> void CAPacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<CAPinstance<T>&>(*instance);
    if (here.m == R(0)) return;
    StampAdmittance(CAPadmittance(here, circuit->CKTomega), here.nodes[0] != 0, here.nodes[1] != 0, here.posPos,
                    here.negNeg, here.negPos, here.posNeg);
}

namespace {

// The sweep's records of the loaded capacitors, one made from each by `make`.
template <class T, class Stamp, AcStampLoad<T, Stamp> LoadImaginaryOne, class Make>
std::unique_ptr<AcSweepLoad<T>> SweepRecords(const std::vector<DevicePair>& pairs, Make make) {
    return MakeAcSweepRecords<T, CAPinstance<T>, Stamp, LoadCapacitorStamp<T, Stamp>, LoadImaginaryOne>(
        pairs, [&make](std::vector<Stamp>& stamps, const CAPinstance<T>& h, const DevicePair&) {
            stamps.push_back(make(h));
        });
}

} // namespace

template <class T> std::unique_ptr<AcSweepLoad<T>> CAPacSweepLoad(const std::vector<DevicePair>& pairs) {
    using R = typename T::Real;
    bool plain = true;
    for (const DevicePair& pair : pairs) {
        const auto& h = static_cast<const CAPinstance<T>&>(*pair.instance);
        plain = plain && h.rser == R(0) && h.lser == R(0);
    }
    if (plain)
        return SweepRecords<T, PlainCapacitorStamp<R>, LoadPlainCapacitorImaginary<T>>(pairs, [](const CAPinstance<T>& h) {
            return PlainCapacitorStamp<R>{h.m,      h.capacitance, h.cpar,          h.rpar,         h.posPos,
                                          h.negNeg, h.negPos,      h.posNeg,        h.nodes[0] != 0, h.nodes[1] != 0};
        });
    return SweepRecords<T, CapacitorStamp<R>, nullptr>(pairs, [](const CAPinstance<T>& h) {
        return CapacitorStamp<R>{h.m,      h.capacitance, h.rser,   h.lser,   h.shuntConductance, h.cpar,
                                 h.rpar,   h.posPos,      h.negNeg, h.negPos, h.posNeg,           h.nodes[0] != 0,
                                 h.nodes[1] != 0};
    });
}

template <class T> typename T::Real CAPcurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    return here.companionConductance * Drop(circuit->CKTrhsOld, here) + here.companionCurrent;
}

template <class T> typename T::Real CAPlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    return here.companionConductance * Drop(circuit->rhs, here) + here.companionCurrent;
}

template <class T>
void CAPlegCurrents(CKTcircuit<T>* circuit, GENinstance* const* instances, std::size_t count, typename T::Real* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = CAPlegCurrent(circuit, instances[k]);
}

template <class T> std::complex<typename T::Real> CAPcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    const std::complex<R> v(Drop(circuit->CKTrhsOld, here), Drop(circuit->CKTirhsOld, here));
    return CAPadmittance(here, circuit->CKTomega) * v;
}

template <class T> typename T::Real CAPvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    if (here.m == 0) return 0;
    return Drop(circuit->CKTrhsOld, here);
}

template <class T> typename T::Real CAPbranchCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    return circuit->states[0][here.stateIndex + 1];
}

template <class T> typename T::Real CAPseriesDrop(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    if (here.m <= 0) return 0;
    return circuit->states[0][here.stateIndex + 1] * here.rser / here.m;
}

template <class T> typename T::Real CAPparallelCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    return here.rparConductance * Drop(circuit->CKTrhsOld, here);
}

template <class T> typename T::Real CAPenergy(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const CAPinstance<T>&>(*instance);
    const R c = here.m * here.capacitance;
    if (c == R(0)) return 0;
    const R q = circuit->states[0][here.stateIndex];
    const R i = circuit->states[0][here.stateIndex + 1];
    const R v = Drop(circuit->CKTrhsOld, here);
    return R(0.5) * (here.lser / here.m) * i * i + R(0.5) * q * q / c + R(0.5) * (here.m * here.cpar) * v * v;
}

#define TARVEX_CAP_LOAD_INSTANTIATE(T)                                                                       \
    template std::complex<typename T::Real> CAPadmittance<T>(const CAPinstance<T>&, double);                 \
    template std::unique_ptr<AcSweepLoad<T>> CAPacSweepLoad<T>(const std::vector<DevicePair>&);              \
    template void CAPlegCurrents<T>(CKTcircuit<T>*, GENinstance* const*, std::size_t, typename T::Real*);

TARVEX_CAP_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CAP_LOAD_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(PairsSlot, CAPload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, CAPtrunc)
TARVEX_INSTANTIATE_SLOT(TruncationBlockSlot, CAPtruncBlock)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, CAPacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPcurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, CAPcurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPvoltage)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPbranchCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPseriesDrop)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPparallelCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CAPenergy)

} // namespace tarvex
