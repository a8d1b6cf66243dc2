// The companion update of one charge, inline for the loads that integrate a
// charge per instance in their inner loop (the out-of-line NIintegrate forms
// are built on it). A charge uses two consecutive state slots: q at qcap, its
// current at qcap + 1; state vector k holds the time point k steps back;
// method 1 is trapezoidal, 2 Gear.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"

#include <cstddef>
#include <vector>

namespace tarvex {

enum class IntegrateRule { Companion, StateOnly };

// What the companion update of a charge reads besides the charge's own slots:
// the pass's method, order and coefficients and the first three state vectors.
// A load that integrates many charges takes them once (ChargeHistoryOf), so
// that its loop does not fetch them again after every state it writes.
template <class R> struct ChargeHistory {
    R* s0;
    const R* s1;
    const R* s2;
    R ag0, ag1, ag2;
    int method, order;
};

template <class T>
TARVEX_FORCE_INLINE inline ChargeHistory<RealOf<T>> ChargeHistoryOf(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    const auto& ag = circuit->CKTag;
    return {circuit->states[0].data(), circuit->states[1].data(), circuit->states[2].data(),
            R(ag[0]),                  R(ag[1]),                  R(ag[2]),
            circuit->method,           circuit->order};
}

// The current of the charge at q from the charge history; the companion form
// and the state-only forms differ only where the method or order is unusual.
template <class R>
TARVEX_FORCE_INLINE inline void IntegrateCharge(const ChargeHistory<R>& h, std::size_t q,
                                                IntegrateRule rule) {
    R* s0 = h.s0;
    const R* s1 = h.s1;
    const bool companion = rule == IntegrateRule::Companion;
    int method = h.method;
    if (method != 1 && method != 2) {
        if (companion) return;
        method = 2;
    }
    if (method == 1) {
        if (h.order == 1) {
            s0[q + 1] = h.ag0 * s0[q] + h.ag1 * s1[q];
        } else if (h.order == 2 || !companion) {
            s0[q + 1] = h.ag0 * (s0[q] - s1[q]) - h.ag1 * s1[q + 1];
        }
        return;
    }
    if (h.order == 1) {
        s0[q + 1] = h.ag1 * s1[q] + h.ag0 * s0[q];
    } else if (h.order == 2) {
        s0[q + 1] = h.ag2 * h.s2[q] + h.ag1 * s1[q] + h.ag0 * s0[q];
    } else {
        s0[q + 1] = 0;
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void IntegrateCharge(CKTcircuit<T>* circuit, int qcap, IntegrateRule rule) {
    IntegrateCharge(ChargeHistoryOf(circuit), static_cast<std::size_t>(qcap), rule);
}

// NIintegrate's body: the current of the charge at q into state 0 at q + 1, and
// the companion pair geq = ag[0]·capacitance, ceq.
template <class R>
TARVEX_FORCE_INLINE inline void IntegrateCompanion(const ChargeHistory<R>& h, R* geq, R* ceq, R capacitance,
                                                   std::size_t q) {
    IntegrateCharge(h, q, IntegrateRule::Companion);
    *ceq = h.s0[q + 1] - h.ag0 * h.s0[q];
    *geq = h.ag0 * capacitance;
}

template <class T>
TARVEX_FORCE_INLINE inline void IntegrateCompanion(CKTcircuit<T>* circuit, RealOf<T>* geq, RealOf<T>* ceq,
                                                   RealOf<T> capacitance, int qcap) {
    IntegrateCompanion(ChargeHistoryOf(circuit), geq, ceq, capacitance, static_cast<std::size_t>(qcap));
}

// NIintegrateGeq's body: the state-only update of the charge at q, returning
// the companion conductance ag[0]·capacitance.
template <class R>
TARVEX_FORCE_INLINE inline R IntegrateGeq(const ChargeHistory<R>& h, std::size_t q, R capacitance) {
    IntegrateCharge(h, q, IntegrateRule::StateOnly);
    return h.ag0 * capacitance;
}

template <class T>
TARVEX_FORCE_INLINE inline RealOf<T> IntegrateGeq(CKTcircuit<T>* circuit, int qcap, RealOf<T> capacitance) {
    return IntegrateGeq(ChargeHistoryOf(circuit), static_cast<std::size_t>(qcap), capacitance);
}

// The predictor's quotient of the present step by the last one; a load that
// predicts many slots takes it once per pass.
template <class T> TARVEX_FORCE_INLINE inline RealOf<T> PredictorQuotient(const CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    return R(circuit->CKTdelta) / R(circuit->CKTdeltaOld[1]);
}

// DEVpred's body: the value of a state slot extrapolated linearly from the last
// two time points to the present step, x being the predictor's quotient.
template <class T>
TARVEX_FORCE_INLINE inline RealOf<T> PredictState(const CKTcircuit<T>* circuit, RealOf<T> x, int slot) {
    using R = RealOf<T>;
    const auto s = static_cast<std::size_t>(slot);
    return (R(1) + x) * circuit->states[1][s] - x * circuit->states[2][s];
}

template <class T> TARVEX_FORCE_INLINE inline RealOf<T> PredictState(const CKTcircuit<T>* circuit, int slot) {
    return PredictState(circuit, PredictorQuotient(circuit), slot);
}

} // namespace tarvex
