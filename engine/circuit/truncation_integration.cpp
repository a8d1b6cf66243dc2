// Charge integration, truncation-error step bounds and the state predictor.
// The circuit's coefficients, steps and tolerances are doubles; the arithmetic
// runs in the number type's own precision (long double for extended precision).
#include "engine/circuit/truncation_integration.h"

#include "engine/circuit/charge_integration.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/truncation_shortcut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace tarvex {

namespace {

// Error constants of the methods, indexed by order - 1. The double form's
// trapezoidal order-2 constant is the 16-digit decimal, slightly below 1/12;
// the extended form uses 1/12 rounded to a double.
constexpr std::array<double, 6> kGearFactor{0.5,   0.2222222222222222, 0.1363636363636364,
                                            0.096, 0.07299270073,      0.0583090379};
template <class T>
constexpr std::array<double, 2> kTrapFactor{0.5, T::kExtended ? 1.0 / 12.0 : 0.0833333333333333};

// The error constant of the circuit's method at `order`.
template <class T> double ErrorConstant(const CKTcircuit<T>* circuit, int order) {
    return circuit->method == 2 ? kGearFactor[order - 1] : kTrapFactor<T>[order - 1];
}

// The early exit's margin of a few roundings: a numerator at or above limit
// (squared at order 2) times the denominator times this gives a bound at or
// above the limit whatever the rounding. The armed pass's shortcut builds on it.
template <class R> constexpr R kExitMargin = R(1) + 8 * std::numeric_limits<R>::epsilon();

// The highest divided difference of the charge history at slot q, over the
// steps deltaOld[0..order]: each level divides the differences of the level
// below by the span of steps they cover. Orders 1 and 2, nearly every call,
// are written out so that the differences stay in registers; they perform the
// same operations in the same order as the general loop, so every order gives
// the same bits either way.
template <class T, std::size_t N, class States, class Steps>
RealOf<T> LeadingDifference(std::size_t q, const States& states, const Steps& deltaOld, int order) {
    using R = RealOf<T>;
    if (order == 1) {
        const R t0 = R(deltaOld[0]), t1 = R(deltaOld[1]);
        const R d0 = (states[0][q] - states[1][q]) / t0;
        const R d1 = (states[1][q] - states[2][q]) / t1;
        return (d0 - d1) / (t1 + t0);
    }
    if (order == 2) {
        const R t0 = R(deltaOld[0]), t1 = R(deltaOld[1]), t2 = R(deltaOld[2]);
        const R x1 = states[1][q], x2 = states[2][q];
        R d0 = (states[0][q] - x1) / t0;
        R d1 = (x1 - x2) / t1;
        const R d2 = (x2 - states[3][q]) / t2;
        const R s0 = t1 + t0, s1 = t2 + t1;
        d0 = (d0 - d1) / s0;
        d1 = (d1 - d2) / s1;
        return (d0 - d1) / (s1 + t0);
    }
    std::array<R, N> diff;
    std::array<R, N> deltmp;
    for (int i = order + 1; i >= 0; --i)
        diff[i] = states[i][q];
    for (int i = 0; i <= order; ++i)
        deltmp[i] = R(deltaOld[i]);
    for (int j = order;;) {
        for (int i = 0; i <= j; ++i)
            diff[i] = (diff[i] - diff[i + 1]) / deltmp[i];
        if (j == 0) break;
        --j;
        for (int i = 0; i <= j; ++i)
            deltmp[i] = deltmp[i + 1] + R(deltaOld[i]);
    }
    return diff[0];
}

// The step that keeps the local truncation error of the charge at qcap within
// tolerance, from divided differences of its history. N is the room for
// differences: order + 2 of them. Only a bound below `limit` matters to the
// callers: one that cannot come out below it is not finished and `limit` is
// returned in its place.
template <class T, std::size_t N>
RealOf<T> TruncationBound(int qcap, const CKTcircuit<T>* circuit, double reltol, double abstol, double chgtol,
                          RealOf<T> limit) {
    using R = RealOf<T>;
    const auto q = static_cast<std::size_t>(qcap);
    const std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const R rel = R(reltol);
    const R abs = R(abstol);
    const R volttol = abs + rel * std::max(std::abs(s0[q + 1]), std::abs(s1[q + 1]));
    const R chargetol =
        rel * std::max(std::max(std::abs(s0[q]), std::abs(s1[q])), R(chgtol)) / R(circuit->CKTdelta);
    const R tol = std::max(volttol, chargetol);

    const int order = circuit->order;
    const auto& deltaOld = circuit->CKTdeltaOld;
    const R leading = LeadingDifference<T, N>(q, circuit->states, deltaOld, order);
    const double factor = ErrorConstant(circuit, order);
    const R numerator = R(circuit->CKTtrtol) * tol;
    const R denominator = std::max(abs, R(factor) * std::abs(leading));
    // The division and the root are taken only where the bound can fall below the
    // limit; every other case computes the bound as it was.
    const R reach = order == 2 ? limit * limit : limit;
    if (numerator >= reach * denominator * kExitMargin<R>) return limit;
    R del = numerator / denominator;
    if (order == 2) del = std::sqrt(del);
    return del;
}

} // namespace

template <class T>
void NIintegrate(CKTcircuit<T>* circuit, RealOf<T>* geq, RealOf<T>* ceq, RealOf<T> capacitance, int qcap) {
    IntegrateCompanion(circuit, geq, ceq, capacitance, qcap);
}

template <class T>
void NIintegrateGeq(CKTcircuit<T>* circuit, RealOf<T>* geq, int qcap, RealOf<T> capacitance) {
    *geq = IntegrateGeq(circuit, qcap, capacitance);
}

template <class T> void NIintegrateState(CKTcircuit<T>* circuit, int qcap) {
    IntegrateCharge(circuit, qcap, IntegrateRule::StateOnly);
}

template <class T> void CKTterr(int qcap, CKTcircuit<T>* circuit, double* timestep) {
    CKTterrInline(qcap, circuit, timestep);
}

template <class T> void CKTterrExact(int qcap, CKTcircuit<T>* circuit, double* timestep) {
    const RealOf<T> limit = RealOf<T>(*timestep);
    const RealOf<T> del =
        TruncationBound<T, 4>(qcap, circuit, circuit->CKTreltol, circuit->CKTabstol, circuit->CKTchgtol, limit);
    if (del < limit) *timestep = static_cast<double>(del);
}

template <class T> void CKTterrFloor(int qcap, CKTcircuit<T>* circuit, double* timestep, double floor) {
    using R = RealOf<T>;
    const R limit = R(*timestep);
    if (SurelyAtLimit(static_cast<std::size_t>(qcap), circuit, limit)) return;
    const R del = std::max(
        TruncationBound<T, 4>(qcap, circuit, circuit->CKTreltol, circuit->CKTabstol, circuit->CKTchgtol, limit),
        R(floor));
    if (del < limit) *timestep = static_cast<double>(del);
}

template <class T>
void StateTruncErrorStep(int qcap, CKTcircuit<T>* circuit, double* timestep, double reltol, double abstol,
                         double chgtol) {
    const RealOf<T> limit = RealOf<T>(*timestep);
    const RealOf<T> del = TruncationBound<T, 8>(qcap, circuit, reltol, abstol, chgtol, limit);
    if (del < limit) *timestep = static_cast<double>(del);
}

template <class T> void ArmTruncationPass(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    TruncationSteps<R>& k = circuit->truncationSteps;
    k.armed = false;
    if (circuit->order != 2) return;
    const auto& deltaOld = circuit->CKTdeltaOld;
    // The sums as the divided differences take them.
    const R t0 = R(deltaOld[0]), t1 = R(deltaOld[1]), t2 = R(deltaOld[2]), delta = R(circuit->CKTdelta);
    // Steps of at most a second keep every difference the divisions form within
    // a few times the spread; steps far from underflow keep the reciprocals
    // finite. Anything else is left to the exact bound.
    for (const R t : {t0, t1, t2, delta})
        if (!(t >= R(0x1p-900) && t <= R(1))) return;
    const R s1 = t2 + t1;
    k.step0 = R(1) / t0;
    k.step1 = R(1) / t1;
    k.step2 = R(1) / t2;
    k.span0 = R(1) / (t1 + t0);
    k.span1 = R(1) / s1;
    k.span2 = R(1) / (s1 + t0);
    // Each operation that underflows is off by at most the smallest subnormal;
    // carried through the two levels of spans, in both ways of taking the
    // differences, with room to spare.
    k.underflow = 32 * std::numeric_limits<R>::denorm_min() * (R(1) + (R(1) + k.span0 + k.span1) * k.span2);
    // Sixteen roundings low and high: more than the few that the exact test and
    // these products round by, in either direction.
    constexpr R kLow = R(1) - 8 * std::numeric_limits<R>::epsilon();
    constexpr R kHigh = R(1) + 8 * std::numeric_limits<R>::epsilon();
    const R trtol = R(circuit->CKTtrtol), rel = R(circuit->CKTreltol), abs = R(circuit->CKTabstol);
    k.currentScale = trtol * rel * kLow;
    k.currentFloor = trtol * abs * kLow;
    k.chargeScale = trtol * rel / delta * kLow;
    // The charge is never taken below chgtol; a lower bound that leaves chgtol
    // out stays a lower bound.
    const R factor = R(ErrorConstant(circuit, 2));
    k.floorReach = abs * kExitMargin<R> * kHigh;
    k.leadReach = factor * kExitMargin<R> * kHigh;
    if (!(k.currentScale >= R(0) && k.currentFloor >= R(0) && k.chargeScale >= R(0) && k.floorReach >= R(0) &&
          k.leadReach >= R(0)))
        return;
    const R once[] = {k.step0,        k.step1,        k.step2,       k.span0,      k.span1,     k.span2,
                      k.underflow,    k.currentScale, k.currentFloor, k.chargeScale, k.floorReach, k.leadReach};
    static_assert(std::size(once) == TruncationSteps<R>::kTwiceCount);
    for (std::size_t i = 0; i < std::size(once); ++i) k.twice[i][0] = k.twice[i][1] = once[i];
    k.armed = true;
}

template <class T> void DisarmTruncationPass(CKTcircuit<T>* circuit) { circuit->truncationSteps.armed = false; }

template <class T> RealOf<T> DEVpred(CKTcircuit<T>* circuit, int slot) { return PredictState(circuit, slot); }

#define TARVEX_TRUNCATION_INTEGRATION(T)                                                                     \
    template void NIintegrate<T>(CKTcircuit<T>*, RealOf<T>*, RealOf<T>*, RealOf<T>, int);                    \
    template void NIintegrateGeq<T>(CKTcircuit<T>*, RealOf<T>*, int, RealOf<T>);                             \
    template void NIintegrateState<T>(CKTcircuit<T>*, int);                                                  \
    template void CKTterr<T>(int, CKTcircuit<T>*, double*);                                                  \
    template void CKTterrExact<T>(int, CKTcircuit<T>*, double*);                                             \
    template void CKTterrFloor<T>(int, CKTcircuit<T>*, double*, double);                                     \
    template void StateTruncErrorStep<T>(int, CKTcircuit<T>*, double*, double, double, double);              \
    template void ArmTruncationPass<T>(CKTcircuit<T>*);                                                      \
    template void DisarmTruncationPass<T>(CKTcircuit<T>*);                                                   \
    template RealOf<T> DEVpred<T>(CKTcircuit<T>*, int);
TARVEX_TRUNCATION_INTEGRATION(solver_traits::Binary64T)
TARVEX_TRUNCATION_INTEGRATION(solver_traits::Binary80T)

} // namespace tarvex
