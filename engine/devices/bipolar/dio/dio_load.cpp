// The diode's parallel load. Each worker evaluates its block of instances at the
// present iterate and queues the linearised companion model in its deferred
// stamp list; elements in a ground row or column are left out. A junction
// instance of series count n sees 1/n of the terminal voltage per junction; the
// state keeps totals. Above the circuit's largest conductance every exponential
// branch continues as a straight line so that no iterate overflows. The load
// allocates nothing, takes no lock of its own and writes nothing but its own
// instances, their states and the worker's list (and the shared non-convergence
// count, atomically).
#include "engine/core/force_inline.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/core/cpu_clones.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/libm_quiet.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <type_traits>

namespace tarvex {

namespace {

// Worst case of one instance: junction with sidewall and recovery node.
constexpr std::size_t kMostStampsPerDiode = 19;

// Reports the instance as not converged; only the thread that raises the count
// from zero names it, so the record has one writer.
template <class T> void MarkNotConverged(CKTcircuit<T>* circuit, const DIOinstance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kDioType);
}

// Adds a conductance g between nodes a and b (both diagonals positive, the two
// off-diagonals negative), leaving out ground rows and columns.
template <class T>
TARVEX_FORCE_INLINE inline void StampConductance(DeferredStamps<T>& s, std::int32_t a, std::int32_t b,
                                                 RealOf<T>* aa, RealOf<T>* ab, RealOf<T>* ba, RealOf<T>* bb,
                                                 RealOf<T> g) {
    s.AddIf(a != 0, aa, g, b != 0, bb, g);
    s.AddIf(a != 0 && b != 0, ab, -g, a != 0 && b != 0, ba, -g);
}

// An equivalent current i flowing from `from` to `to` through the device:
// it leaves `from` and enters `to`.
template <class T>
TARVEX_FORCE_INLINE inline void StampCurrent(DeferredStamps<T>& s, std::vector<RealOf<T>>& rhs,
                                             std::int32_t to, std::int32_t from, RealOf<T> i) {
    s.AddIf(to != 0, &rhs[static_cast<std::size_t>(to)], i, from != 0, &rhs[static_cast<std::size_t>(from)], -i);
}

} // namespace

template <class T>
std::pair<typename T::Real, typename T::Real> DIOpiecewiseCurrent(const DIOmodel<T>& model, typename T::Real v) {
    using R = typename T::Real;
    const R gOff = model.gOff;
    if (v >= model.vfwd) {
        const R d = v - model.vfwd;
        const R base = model.vfwd * gOff;
        const R eps = model.epsilon;
        if (eps > R(0) && d <= eps) {
            const R c = model.fwdQuad;
            return {base + gOff * d + c * d * d, gOff + R(2) * c * d};
        }
        const R shifted = eps > R(0) ? d - model.fwdShift : d;
        if (model.ilimit > R(0)) {
            const R u = model.fwdTanhScale * shifted;
            const R ch = std::cosh(u);
            return {base + model.ilimit * std::tanh(u), model.ilimit * model.fwdTanhScale / (ch * ch)};
        }
        return {base + model.gOn * shifted, model.gOn};
    }
    if (v > -model.vrev) return {gOff * v, gOff};
    const R d = v + model.vrev;
    const R base = -model.vrev * gOff;
    const R eps = model.revepsilon;
    if (eps > R(0) && d >= -eps) {
        const R c = model.revQuad;
        return {gOff * d + base - c * d * d, gOff - R(2) * c * d};
    }
    const R shifted = eps > R(0) ? d + model.revShift : d;
    if (model.revilimit > R(0)) {
        const R u = model.revTanhScale * shifted;
        const R ch = std::cosh(u);
        return {model.revilimit * std::tanh(u) + base, model.revilimit * model.revTanhScale / (ch * ch)};
    }
    return {model.gRev * shifted + base, model.gRev};
}

namespace {

template <class T>
void LoadPiecewise(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const DIOmodel<T>& model, DIOinstance<T>& here) {
    using R = typename T::Real;
    const std::int32_t pos = here.PosNode();
    const std::int32_t neg = here.NegNode();
    const std::int32_t pp = here.PosPrimeNode();
    const std::vector<R>& old = circuit->CKTrhsOld;
    const R v = (old[static_cast<std::size_t>(pos)] - old[static_cast<std::size_t>(neg)]) / here.n;
    const auto [current, g] = DIOpiecewiseCurrent<T>(model, v);
    circuit->states[0][here.state + 1] = -here.m * current;
    const R G = (here.m * g + R(0.001) * static_cast<R>(circuit->CKTgmin)) / here.n;
    here.gLin = G;
    here.iLin = -here.m * current + here.m * g * v;
    StampConductance(s, pp, neg, here.posPrimePosPrime, here.posPrimeNeg, here.negPosPrime, here.negNeg, G);
    StampCurrent(s, circuit->rhs, neg, pp, here.m * current - here.m * g * v);
}

// Whether the diffusion term k e^x (k > 0) leaves both sums it enters as they
// would be at e^x = 0: e^x - 1 rounds to -1 below x = -37.4, and a term under
// half an ulp of gu leaves gu + k e^x at gu. The exponential is bounded by a
// power of two, twice the exact value at least, so that the routine's error of
// under an ulp stays below it; so no exponential is taken. Only double precision
// takes the shortcut; a value that is not a number never does.
template <class R> TARVEX_FORCE_INLINE inline bool DiffusionNegligible(R x, R k, R gu) {
    if constexpr (std::is_same_v<R, double>) {
        if (!(x < -40.0)) return false;
        if (x < kExpZeroBelow<double>) return true; // the exponential is 0 itself
        // x log2(e) lies in (-1077, -57]; its truncation is at or above it, one
        // more doubles the bound, and the smallest normal power caps it from below.
        const int power = std::max(static_cast<int>(x * std::numbers::log2e) + 1, -1022);
        const double bound = std::bit_cast<double>(static_cast<std::uint64_t>(power + 1023) << 52);
        return k * bound < gu * 0x1p-55;
    } else {
        return false;
    }
}

// Junction DC per unit of areaM at the per-junction voltage vd: {current, conductance}.
// kPlain: the parameters pass DIOplainParameters.
template <bool kPlain = false, class T>
TARVEX_FORCE_INLINE inline std::pair<RealOf<T>, RealOf<T>>
JunctionCurrent(const CKTcircuit<T>* circuit, const DIOmodel<T>& model, const DIOinstance<T>& here,
                RealOf<T> vd) {
    using R = RealOf<T>;
    const R gmax = static_cast<R>(circuit->CKTgmax);
    // A quotient by 1 is its dividend to the bit: the usual unit area and
    // multiplier spare the division.
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gu = kPlain || here.areaM == R(1) ? gmin : gmin / here.areaM;
    const bool extended =
        !kPlain && (model.isr > R(0) || (model.ikf > R(0) && model.ikf < std::numeric_limits<R>::infinity()));
    R e;
    R gdiff;
    if (!(here.tIs > R(0))) {
        e = 0;
        gdiff = here.tIs * here.invNVt * e;
    } else if (!extended && DiffusionNegligible(vd * here.invNVt, here.tIs * here.invNVt, gu)) {
        // Deep in reverse bias e - 1 is -1 and gu + gdiff is gu, whatever the
        // exponential's bits: the current and conductance are those of e = 0.
        e = 0;
        gdiff = 0;
    } else {
        e = ExpQuiet(vd * here.invNVt);
        gdiff = here.tIs * here.invNVt * e;
    }
    const R id = here.tIs * (e - R(1));
    R current;
    R g;
    if (extended) {
        if (vd < here.kneeV || here.kneeV <= R(0)) {
            R kinj = 1;
            R dkinj = 0;
            if (here.tIkf > R(0) && id / here.tIkf > R(1e-16)) {
                const R sum = id + here.tIkf;
                kinj = std::sqrt(here.tIkf / sum);
                dkinj = gdiff * here.tIkf * (R(-0.5) / kinj) / (sum * sum);
            }
            const R er = ExpQuiet(vd * here.invNrVt);
            const R t = R(1) - vd / here.tVj;
            const R sq = t * t + R(0.005);
            const R half = model.m / R(2);
            const R kgen = std::pow(sq, half);
            const R dkgen = t * std::pow(sq, half - R(1)) * (-model.m) / here.tVj;
            const R irec = here.tIsr * (er - R(1));
            g = gu + gdiff * kinj + id * dkinj + irec * dkgen + here.invNrVt * here.tIsr * er * kgen;
            current = irec * kgen + id * kinj + gu * vd;
        } else {
            g = here.kneeG;
            current = here.kneeI + (gu + here.kneeG) * (vd - here.kneeV);
        }
    } else {
        g = gu + gdiff;
        if (g <= gmax) {
            current = id + gu * vd;
        } else {
            const R vk = LogQuiet((gmax - gu) / (here.tIs * here.invNVt)) / here.invNVt;
            current = gu * vd + here.tIs * (ExpQuiet(here.invNVt * vk) - R(1)) + gmax * (vd - vk);
            g = gmax;
        }
    }
    if (here.tBV != R(0)) {
        const R b = here.invNbvVt;
        R ib = model.ibv * ExpQuiet(-b * (vd + here.tBV));
        R gb = b * ib;
        if (gb > gmax) {
            const R vk = -LogQuiet(gmax / (model.ibv * b)) / b - here.tBV;
            ib = gmax * (vk - vd) + model.ibv * ExpQuiet(-b * (here.tBV + vk));
            gb = gmax;
        }
        current -= ib;
        g += gb;
    }
    if (!kPlain && here.tIbvl != R(0)) {
        const R bl = here.invNbvlVt;
        R ibl = here.tIbvl * ExpQuiet(-bl * (vd + here.tBV)) - here.tIbvlOffset;
        R gbl = bl * ibl;
        if (gbl > gmax) {
            const R vk = -LogQuiet((here.tIbvlOffset + gmax) / (here.tIbvl * bl)) / bl - here.tBV;
            ibl = here.tIbvl * ExpQuiet(-bl * (here.tBV + vk)) - here.tIbvlOffset + gmax * (vk - vd);
            gbl = gmax;
        }
        current -= ibl;
        g += gbl;
    }
    return {current, g};
}

// The mode bits the junction load tests that stay the same through a
// transient's Newton iterations: there the mode has MODETRAN and none of the
// others, only the predictor and start-from-initial-conditions bits vary.
inline constexpr std::uint32_t kTranIterationFixedBits =
    MODETRAN | MODEAC | MODEDC | MODEINITJCT | MODEINITFIX | MODEINITSMSIG | MODEINITTRAN;

// What the first half of a junction's load leaves for the second: the
// per-junction voltages, whether the limiter moved them, the depletion
// charge's power and the junction's DC current per unit of areaM.
template <class R> struct JunctionStart {
    R vd, vsw, a, sarg, iUnit, gUnit;
    std::uint8_t limited;
    bool depleted;
};

// The mode as the junction load sees it.
template <bool kTranIteration, class T>
TARVEX_FORCE_INLINE inline std::uint32_t JunctionMode(const CKTcircuit<T>* c) {
    return kTranIteration ? MODETRAN | (c->mode & (MODEINITPRED | MODEUIC)) : c->mode;
}

// Steps 1-4 of the first half: the junction voltages, limited and taken per
// junction, and the depletion charge's base.
template <bool kSidewall, bool kTranIteration, bool kPlain, class T>
TARVEX_FORCE_INLINE inline JunctionStart<RealOf<T>>
DiodeJunctionVoltages(CKTcircuit<T>* circuit, RealOf<T> predictorQuotient, const DIOmodel<T>& model,
                      DIOinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = JunctionMode<kTranIteration>(circuit);
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = here.state;
    const std::int32_t neg = here.NegNode();
    const std::int32_t pp = here.PosPrimeNode();
    const std::int32_t sw = here.SwNode();
    constexpr bool sidewall = kSidewall;
    const auto at = [](const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    // Per junction of the series count n; a single junction (the usual case)
    // divides by 1, which gives the dividend to the bit, so it divides not at all.
    const bool single = kPlain || here.n == R(1);
    const auto perJunction = [&](R x) { return single ? x : x / here.n; };

    // 1-2: the junction voltages (totals over the series junctions).
    R vd;
    R vsw;
    std::uint8_t limited = 0;
    if (mode & MODEINITSMSIG) {
        vd = s0[st];
        vsw = s0[st + 6];
    } else if (mode & MODEINITTRAN) {
        vd = s1[st];
        vsw = s1[st + 6];
    } else if ((mode & MODEINITJCT) && (mode & MODETRANOP) && (mode & MODEUIC)) {
        vd = vsw = here.ic;
    } else if (mode & MODEINITJCT) {
        if (here.Off()) {
            vd = vsw = 0;
        } else {
            const R factor = static_cast<R>(circuit->sourceFactor);
            vd = here.tVcrit * factor;
            vsw = here.vcritSw * factor;
        }
    } else if ((mode & MODEINITFIX) && here.Off()) {
        vd = vsw = 0;
    } else {
        if (mode & MODEINITPRED) {
            s0[st] = s1[st];
            s0[st + 6] = s1[st + 6];
            vd = PredictState(circuit, predictorQuotient, static_cast<int>(st));
            vsw = PredictState(circuit, predictorQuotient, static_cast<int>(st + 6));
            s0[st + 1] = s1[st + 1];
            s0[st + 9] = s1[st + 9];
            s0[st + 2] = s1[st + 2];
        } else {
            vd = at(old, pp) - at(old, neg);
            vsw = at(old, sw) - at(old, neg);
        }
        if (model.Given(kDioBvGiven) && vd < std::min(R(0), R(10) * here.nVt - here.tBV)) {
            const R vold = s0[st];
            vd = std::max(vd, R(-1e308));
            if (vd < vold && vd - vold < R(-2) * here.tBV) {
                vd = vold - R(2) * here.tBV;
                limited = 1;
            }
            vd = -(DEVpnjlim<T>(&limited, -(vd + here.tBV), -(vold + here.tBV), here.nbvVt, here.tBvVcrit) +
                   here.tBV);
        } else {
            if (here.tIs > R(0)) vd = DEVpnjlim<T>(&limited, vd, s0[st], here.nVt, here.tVcrit);
            if (sidewall && here.tIsw > R(0)) {
                const R vt = here.temp * R(junction_temperature::kBoltzmannOverCharge);
                vsw = DEVpnjlim<T>(&limited, vsw, s0[st + 6], model.ns * vt, here.vcritSw);
            }
        }
    }

    // 4: per-junction voltages.
    vd = perJunction(vd);
    vsw = perJunction(vsw);

    const R a = R(1) - vd / here.tVj;
    const bool depleted = vd < here.tDepCap && a > R(0);
    return {vd, vsw, a, R(0), R(0), R(0), limited, depleted};
}

// Whether the pass integrates charges.
inline bool ChargesWanted(std::uint32_t mode) {
    const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
    return (mode & (MODETRAN | MODEAC | MODEINITSMSIG)) || uicOp;
}

// The first half: it reads the solution and the instance's own states (and
// writes those of a predicting pass), stamps nothing and takes the library
// calls of the junction, so that a load may start the next junction before
// it finishes this one. The depletion charge's power of the junction voltage
// comes before the DC current: it depends on nothing that follows, and fewer
// values are live across its calls.
template <bool kSidewall, bool kTranIteration, bool kPlain, class T>
TARVEX_FORCE_INLINE inline JunctionStart<RealOf<T>> StartJunction(CKTcircuit<T>* circuit, RealOf<T> predictorQuotient,
                                                                   const DIOmodel<T>& model, DIOinstance<T>& here) {
    using R = RealOf<T>;
    JunctionStart<R> j =
        DiodeJunctionVoltages<kSidewall, kTranIteration, kPlain>(circuit, predictorQuotient, model, here);
    const bool charges = ChargesWanted(JunctionMode<kTranIteration>(circuit));
    j.sarg = charges && j.depleted ? ExpQuiet(-model.m * LogQuiet(j.a)) : R(0);
    // 6: the junction's DC current.
    std::tie(j.iUnit, j.gUnit) = JunctionCurrent<kPlain>(circuit, model, here, j.vd);
    return j;
}

// The first halves of kCount plain junctions of a transient's Newton
// iteration (instances first, first + 1, ...), their library calls side by
// side so that the chains overlap: each call takes the argument it takes in
// StartJunction. Junction k's half goes to started[k % kRing].
template <std::size_t kCount, std::size_t kRing, class T>
TARVEX_FORCE_INLINE inline void StartPlainGroup(CKTcircuit<T>* circuit, RealOf<T> predictorQuotient,
                                                const InstanceShare<DIOmodel<T>>& share, std::size_t first,
                                                JunctionStart<RealOf<T>>* started) {
    using R = RealOf<T>;
    // The group's records, looked up once: the stores between the steps would
    // otherwise have the pair list read again for every use.
    const DIOmodel<T>* model[kCount];
    DIOinstance<T>* here[kCount];
    JunctionStart<R>* j[kCount];
    for (std::size_t n = 0; n < kCount; ++n) {
        model[n] = &share.Model(first + n);
        here[n] = &share.At(first + n);
        j[n] = &started[(first + n) % kRing];
    }
    for (std::size_t n = 0; n < kCount; ++n)
        *j[n] = DiodeJunctionVoltages<false, true, true>(circuit, predictorQuotient, *model[n], *here[n]);
    const bool charges = ChargesWanted(JunctionMode<true>(circuit));
    R l[kCount];
    for (std::size_t n = 0; n < kCount; ++n) l[n] = charges && j[n]->depleted ? LogQuiet(j[n]->a) : R(0);
    for (std::size_t n = 0; n < kCount; ++n)
        j[n]->sarg = charges && j[n]->depleted ? ExpQuiet(-model[n]->m * l[n]) : R(0);
    for (std::size_t n = 0; n < kCount; ++n)
        std::tie(j[n]->iUnit, j[n]->gUnit) = JunctionCurrent<true>(circuit, *model[n], *here[n], j[n]->vd);
}

// The second half: the sidewall junction, the charges, the states and every
// stamp, in the order of the whole load.
template <bool kSidewall, bool kRecovery, bool kTranIteration, bool kPlain, class T>
TARVEX_FORCE_INLINE inline void FinishJunction(DeferredStamps<T>& s, CKTcircuit<T>* circuit,
                                               const ChargeHistory<RealOf<T>>& history, const DIOmodel<T>& model,
                                               DIOinstance<T>& here, const JunctionStart<RealOf<T>>& start) {
    using R = typename T::Real;
    const std::uint32_t mode = JunctionMode<kTranIteration>(circuit);
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    std::vector<R>& rhs = circuit->rhs;
    const std::vector<R>& old = circuit->CKTrhsOld;
    const std::size_t st = here.state;
    const std::int32_t pos = here.PosNode();
    const std::int32_t neg = here.NegNode();
    const std::int32_t pp = here.PosPrimeNode();
    const std::int32_t sw = here.SwNode();
    constexpr bool sidewall = kSidewall;
    const R gmax = static_cast<R>(circuit->CKTgmax);
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const auto at = [](const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const bool single = kPlain || here.n == R(1);
    const auto perJunction = [&](R x) { return single ? x : x / here.n; };
    const R vd = start.vd;
    const R vsw = start.vsw;
    const R a = start.a;
    const R sarg = start.sarg;
    const bool depleted = start.depleted;
    const std::uint8_t limited = start.limited;
    const bool uicOp = (mode & MODETRANOP) && (mode & MODEUIC);
    const bool charges = ChargesWanted(mode);

    // 3: the sidewall's own series resistance.
    if (sidewall && here.gSw > R(0) && (here.tIsw > R(0) || here.tCjsw > R(0)))
        StampConductance(s, sw, pos, here.swSw, here.swPos, here.posSw, here.posPos, here.gSw);

    // 5: the sidewall current.
    R isw = 0;
    R gdsw = 0;
    if (sidewall && here.tIsw > R(0)) {
        const R as = R(1) / (model.ns * here.temp * R(junction_temperature::kBoltzmannOverCharge));
        const R e = ExpQuiet(as * vsw);
        gdsw = here.tIsw * as * e;
        if (gdsw <= gmax) {
            isw = here.tIsw * (e - R(1));
        } else {
            const R vk = LogQuiet(gmax / (here.tIsw * as)) / as;
            isw = gmax * (vsw - vk) + here.tIsw * (ExpQuiet(as * vk) - R(1));
            gdsw = gmax;
        }
        const R ceqsw = isw - gdsw * vsw;
        const R gsw = gmin + perJunction(gdsw);
        StampConductance(s, sw, neg, here.swSw, here.swNeg, here.negSw, here.negNeg, gsw);
        StampCurrent(s, rhs, neg, sw, ceqsw);
        here.gSwDc = gsw;
        here.ceqSw = ceqsw;
    }

    const R iUnit = start.iUnit;
    const R gUnit = start.gUnit;
    R gd = kPlain ? gUnit : here.areaM * gUnit;
    R cd = kPlain ? iUnit : here.areaM * iUnit;
    here.gd = gd;
    here.cd = cd;

    // 7: charges and their currents.
    if (charges) {
        const R cj0 = kPlain ? here.tCj : here.areaM * here.tCj;
        const R grading = model.m;
        R qj;
        R c;
        if (depleted) {
            qj = std::fabs(R(1) - grading) > R(1e-5) ? here.tVj * cj0 * (R(1) - a * sarg) / (R(1) - grading)
                                                     : -here.tVj * cj0 * LogQuiet(a);
            c = cj0 * sarg + model.tt * gd;
        } else {
            const R k = cj0 / model.f2;
            qj = k * ((vd * vd - here.tDepCap * here.tDepCap) * grading / (R(2) * here.tVj) +
                      (vd - here.tDepCap) * model.f3) +
                 here.tF1 * cj0;
            c = k * (model.f3 + vd * grading / here.tVj) + model.tt * gd;
        }
        s0[st + 5] = qj;
        s0[st + 3] = qj + model.tt * cd;
        R cs = 0;
        if (!kPlain && here.tCjsw > R(0)) {
            const R fs = model.fcs * here.tVjsw;
            R csw;
            R qsw;
            if (vsw >= fs) {
                csw = (here.tCjsw / model.f2sw) * (model.f3sw + vsw * model.mjsw / here.tVjsw);
                qsw = here.tCjsw * (here.tF1sw + ((vsw * vsw - fs * fs) * model.mjsw / (R(2) * here.tVjsw) +
                                                  (vsw - fs) * model.f3sw) /
                                                     model.f2sw);
            } else {
                const R as = R(1) - vsw / here.tVjsw;
                csw = here.tCjsw * std::pow(as, -model.mjsw);
                qsw = std::fabs(R(1) - model.mjsw) >= R(1e-5)
                          ? here.tCjsw * here.tVjsw * (R(1) - std::pow(as, R(1) - model.mjsw)) / (R(1) - model.mjsw)
                          : -here.tCjsw * here.tVjsw * LogQuiet(as);
            }
            s0[st + 7] = qsw + model.tt * isw;
            cs = csw + model.tt * gdsw;
        }
        here.cap = c;
        if (!uicOp) {
            if (mode & MODEINITSMSIG) {
                // Only the capacitances are wanted: the small-signal pass stamps nothing more.
                s0[st + 4] = c;
                s0[st + 8] = cs;
                return;
            }
            if (mode & MODEINITTRAN) {
                s1[st + 3] = s0[st + 3];
                s1[st + 5] = s0[st + 5];
                s1[st + 7] = s0[st + 7];
            }
            const R geq = IntegrateGeq(history, st + 3, c);
            const R icap = s0[st + 4];
            if (!kPlain && here.tCjsw > R(0)) {
                const R geqs = IntegrateGeq(history, st + 7, cs);
                const R ceq = s0[st + 8] - vsw * geqs;
                const R g = perJunction(geqs);
                StampConductance(s, sw, neg, here.swSw, here.swNeg, here.negSw, here.negNeg, g);
                StampCurrent(s, rhs, neg, sw, ceq);
                here.gSwCap = g;
                here.ceqSw += ceq;
            }
            gd += geq;
            cd += icap;
            if (mode & MODEINITTRAN) {
                s1[st + 4] = s0[st + 4];
                s1[st + 8] = s0[st + 8];
            }
        }
    }

    // 8: a limited step is not converged, except for an instance held off.
    if (limited && !((mode & MODEINITFIX) && here.Off())) MarkNotConverged(circuit, here);

    // 9-11: state and the junction's companion model.
    s0[st] = single ? vd : vd * here.n;
    s0[st + 6] = single ? vsw : vsw * here.n;
    s0[st + 1] = cd;
    s0[st + 2] = gd;
    s0[st + 9] = isw;
    const R cdeq = cd - vd * gd;
    const R G = perJunction(gd) + here.gLeak;
    const R gt = G + here.gPar;
    if (here.gSpr == R(0) && !(mode & MODEINITPRED)) {
        here.gLin = gt;
        here.iLin = cdeq;
    }
    const bool livePos = pos != 0;
    const bool liveNeg = neg != 0;
    const bool livePp = pp != 0;
    StampCurrent(s, rhs, neg, pp, cdeq);
    s.AddIf(livePos, here.posPos, here.gSpr, liveNeg, here.negNeg, gt);
    s.AddIf(livePp, here.posPrimePosPrime, G + here.gSpr + here.gPar, livePos && livePp, here.posPosPrime,
            -here.gSpr);
    s.AddIf(liveNeg && livePp, here.negPosPrime, -gt, livePp && livePos, here.posPrimePos, -here.gSpr);
    s.AddIf(livePp && liveNeg, here.posPrimeNeg, -gt, false, nullptr, R(0));

    // 12: the reverse-recovery node.
    if constexpr (kRecovery) {
        const std::int32_t vp = here.VpNode();
        const bool liveVp = vp != 0;
        const R k1 = R(0.001) * here.m * model.gS / here.n;
        const R k2 = here.m * model.gS / here.n;
        s.AddIf(liveVp, here.vpVp, R(0.001) * here.m, liveVp && livePos, here.vpPos, -k1);
        s.AddIf(liveVp && livePp, here.vpPosPrime, k1, livePos, here.posPos, -k2);
        s.AddIf(liveNeg && livePos, here.negPos, k2, livePos && livePp, here.posPosPrime, k2);
        s.AddIf(liveNeg && livePp, here.negPosPrime, -k2, liveNeg && liveVp, here.negVp, -here.m);
        if (mode & (MODETRAN | MODEAC | MODETRANOP)) {
            const R cvp = model.vp * R(0.001) * model.tt / (model.vp + R(1));
            const bool zeroStart =
                ((mode & MODEDC) && (mode & MODEINITJCT)) || ((mode & MODEUIC) && (mode & MODEINITTRAN));
            const R vvp = zeroStart ? R(0) : at(old, vp);
            if (!(mode & (MODETRAN | MODEAC))) {
                s0[st + 10] = cvp * vvp;
                s.AddIf(livePos && liveVp, here.posVp, here.m, false, nullptr, R(0));
            } else {
                if (mode & MODEINITPRED) {
                    s0[st + 10] = s1[st + 10];
                } else {
                    s0[st + 10] = cvp * vvp;
                    if (mode & MODEINITTRAN) s1[st + 10] = s0[st + 10];
                }
                R geq;
                R ceq;
                IntegrateCompanion(history, &geq, &ceq, cvp, st + 10);
                if (mode & MODEINITTRAN) s1[st + 11] = s0[st + 11];
                s.AddIf(livePos && liveVp, here.posVp, here.m, liveVp, here.vpVp, here.m * geq);
                s.AddIf(liveVp, &rhs[static_cast<std::size_t>(vp)], -here.m * ceq, false, nullptr, R(0));
            }
        } else {
            s.AddIf(livePos && liveVp, here.posVp, here.m, false, nullptr, R(0));
        }
    }
}

// Inlined into the load's processor builds, once for each kind of junction:
// kSidewall for an instance with a sidewall junction, kRecovery for a model
// with a reverse-recovery node. A kind leaves out only what the other kinds'
// tests would skip, so every kind computes what the general form would.
// kTranIteration (a plain junction in a transient's Newton iteration) knows
// the fixed bits, so that the mode's tests take no time; every test reads
// what it would read of the whole mode. The charges integrate over the pass's
// history, and a predicting pass extrapolates with its quotient of the steps,
// both taken once per pass. kPlain (with kTranIteration) knows what
// DIOplainParameters tests: the unit products and quotients it spares give
// their operand to the bit.
template <bool kSidewall, bool kRecovery, bool kTranIteration = false, bool kPlain = false, class T>
TARVEX_FORCE_INLINE inline void
LoadJunction(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const ChargeHistory<RealOf<T>>& history,
             RealOf<T> predictorQuotient, const DIOmodel<T>& model, DIOinstance<T>& here) {
    FinishJunction<kSidewall, kRecovery, kTranIteration, kPlain>(
        s, circuit, history, model, here,
        StartJunction<kSidewall, kTranIteration, kPlain>(circuit, predictorQuotient, model, here));
}

} // namespace

template <class T>
[[TARVEX_CPU_CLONES]] void DIOload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit,
                                   SolverWorker<T>* worker) {
    using R = typename T::Real;
    const bool tranIteration = (circuit->mode & kTranIterationFixedBits) == MODETRAN;
    const ChargeHistory<R> history = ChargeHistoryOf(circuit);
    const R predictorQuotient = (circuit->mode & MODEINITPRED) ? PredictorQuotient(circuit) : R(0);
    // Each kind begins with its worst case: 5 stamps, 8 more with a sidewall
    // junction, 6 more with a recovery node; a piecewise junction 3.
    const auto load = [&](const InstanceBegin<T>& begin, const DIOmodel<T>& model,
                          DIOinstance<T>& here) TARVEX_FORCE_INLINE {
        if (model.Piecewise()) {
            LoadPiecewise(begin(3), circuit, model, here);
            return;
        }
        const bool sidewall = here.noSidewall == 0;
        const bool recovery = model.vp > R(0);
        if (sidewall && recovery) {
            LoadJunction<true, true>(begin(kMostStampsPerDiode), circuit, history, predictorQuotient, model,
                                     here);
        } else if (sidewall) {
            LoadJunction<true, false>(begin(13), circuit, history, predictorQuotient, model, here);
        } else if (recovery) {
            LoadJunction<false, true>(begin(11), circuit, history, predictorQuotient, model, here);
        } else {
            DeferredStamps<T>& stamps = begin(5);
            if (tranIteration)
                LoadJunction<false, false, true>(stamps, circuit, history, predictorQuotient, model, here);
            else
                LoadJunction<false, false>(stamps, circuit, history, predictorQuotient, model, here);
        }
    };
    // A plain junction of a transient's Newton iteration (its kind and
    // parameters are kept by the temperature update) is started ahead: the
    // next group's voltages and library calls are issued before this group's
    // charges and stamps (which wait on this group's calls), so that the
    // chains overlap. Each half computes what it would in turn: the first reads
    // nothing that another instance writes, and the stamps keep their order.
    const auto plain = [&](const DIOinstance<T>& h) TARVEX_FORCE_INLINE {
        return tranIteration && h.m > R(0) && h.plainParameters != 0;
    };
    const auto startGroup = [&](auto count, const InstanceShare<DIOmodel<T>>& share, std::size_t first,
                                JunctionStart<R>* started) TARVEX_FORCE_INLINE {
        StartPlainGroup<decltype(count)::value, kStartedAheadRing>(circuit, predictorQuotient, share, first,
                                                                   started);
    };
    const auto finish = [&](DeferredStamps<T>& stamps, const DIOmodel<T>& model, DIOinstance<T>& here,
                            const JunctionStart<R>& started) TARVEX_FORCE_INLINE {
        FinishJunction<false, false, true, true>(stamps, circuit, history, model, here, started);
    };
    StampEachInstanceAhead<DIOmodel<T>, JunctionStart<R>>(
        pairs, circuit, worker, StampRoomNamed{kMostStampsPerDiode}, load,
        [](const DIOinstance<T>& here) TARVEX_FORCE_INLINE { return !(here.m > R(0)); }, plain, startGroup, 5,
        finish);
}

#define TARVEX_DIO_LOAD(T)                                                                                   \
    template std::pair<typename T::Real, typename T::Real> DIOpiecewiseCurrent<T>(const DIOmodel<T>&,        \
                                                                                  typename T::Real);
TARVEX_DIO_LOAD(solver_traits::Binary64T)
TARVEX_DIO_LOAD(solver_traits::Binary80T)
#undef TARVEX_DIO_LOAD
TARVEX_INSTANTIATE_SLOT(PairsSlot, DIOload)

} // namespace tarvex
