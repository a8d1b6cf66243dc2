// The companion update of one charge, inline for the loads that integrate a
// charge per instance in their inner loop (the out-of-line NIintegrate forms
// are built on it). A charge uses two consecutive state slots: q at qcap, its
// current at qcap + 1; state vector k holds the time point k steps back;
// method 1 is trapezoidal, 2 Gear.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"

#include <cstddef>
#include <vector>

namespace tarvex {

enum class IntegrateRule { Companion, StateOnly };

// The current of the charge at qcap from the charge history; the companion form
// and the state-only forms differ only where the method or order is unusual.
template <class T>
[[gnu::always_inline]] inline void IntegrateCharge(CKTcircuit<T>* circuit, int qcap, IntegrateRule rule) {
    using R = RealOf<T>;
    const auto q = static_cast<std::size_t>(qcap);
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const auto& ag = circuit->CKTag;
    const bool companion = rule == IntegrateRule::Companion;
    int method = circuit->method;
    if (method != 1 && method != 2) {
        if (companion) return;
        method = 2;
    }
    if (method == 1) {
        if (circuit->order == 1) {
            s0[q + 1] = R(ag[0]) * s0[q] + R(ag[1]) * s1[q];
        } else if (circuit->order == 2 || !companion) {
            s0[q + 1] = R(ag[0]) * (s0[q] - s1[q]) - R(ag[1]) * s1[q + 1];
        }
        return;
    }
    if (circuit->order == 1) {
        s0[q + 1] = R(ag[1]) * s1[q] + R(ag[0]) * s0[q];
    } else if (circuit->order == 2) {
        const std::vector<R>& s2 = circuit->states[2];
        s0[q + 1] = R(ag[2]) * s2[q] + R(ag[1]) * s1[q] + R(ag[0]) * s0[q];
    } else {
        s0[q + 1] = 0;
    }
}

// NIintegrate's body: the current of the charge at qcap into state 0 at qcap + 1,
// and the companion pair geq = ag[0]·capacitance, ceq.
template <class T>
[[gnu::always_inline]] inline void IntegrateCompanion(CKTcircuit<T>* circuit, RealOf<T>* geq, RealOf<T>* ceq,
                                                      RealOf<T> capacitance, int qcap) {
    using R = RealOf<T>;
    IntegrateCharge(circuit, qcap, IntegrateRule::Companion);
    const auto q = static_cast<std::size_t>(qcap);
    const R ag0 = R(circuit->CKTag[0]);
    const std::vector<R>& s0 = circuit->states[0];
    *ceq = s0[q + 1] - ag0 * s0[q];
    *geq = ag0 * capacitance;
}

// NIintegrateGeq's body: the state-only update of the charge at qcap, returning
// the companion conductance ag[0]·capacitance.
template <class T>
[[gnu::always_inline]] inline RealOf<T> IntegrateGeq(CKTcircuit<T>* circuit, int qcap, RealOf<T> capacitance) {
    IntegrateCharge(circuit, qcap, IntegrateRule::StateOnly);
    return RealOf<T>(circuit->CKTag[0]) * capacitance;
}

// DEVpred's body: the value of a state slot extrapolated linearly from the last
// two time points to the present step.
template <class T> [[gnu::always_inline]] inline RealOf<T> PredictState(const CKTcircuit<T>* circuit, int slot) {
    using R = RealOf<T>;
    const auto s = static_cast<std::size_t>(slot);
    const R x = R(circuit->CKTdelta) / R(circuit->CKTdeltaOld[1]);
    return (R(1) + x) * circuit->states[1][s] - x * circuit->states[2][s];
}

} // namespace tarvex
