// The drain and bulk terminal currents of the MOSFET levels 1-3 over a
// solution vector, split into what the last load left in the instance and in
// state 0 (taken once) and what the vector adds, so that the convergence test
// weighs two solutions at the cost of one look at the instance. The probes'
// terminal currents are built from the same pieces.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos_shared/mos_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class R> struct MosLegTerms {
    R m = 0, gmin = 0, gminBd = 0, gminBs = 0, gds0 = 0, gD = 0, gB = 0;
    R channel = 0;    // type x (cd + the drain charge's current)
    R bulkCharge = 0; // type x (cbd + cbs + the bulk charge's current)
    std::int32_t d = 0, b = 0, bx = 0, dp = 0, sp = 0;
};

template <class I, class T = typename I::Number>
TARVEX_FORCE_INLINE inline MosLegTerms<typename T::Real>
MosLegTermsOf(const CKTcircuit<T>* circuit, const typename I::Model& model, const I& here) {
    using R = typename T::Real;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R type = static_cast<R>(model.type);
    MosLegTerms<R> t;
    t.m = here.m;
    t.gmin = static_cast<R>(circuit->CKTgmin);
    // gmin conducts across a junction only when it has a saturation current (as in the load).
    t.gminBd = here.drainSatCur > R(0) ? t.gmin : R(0);
    t.gminBs = here.sourceSatCur > R(0) ? t.gmin : R(0);
    t.gds0 = model.gds0;
    t.gD = here.drainConductance;
    t.gB = here.bulkConductance;
    t.channel = type * (here.cd + s0[st + kMosCqd]);
    t.bulkCharge = type * (here.cbd + here.cbs + s0[st + kMosCqb]);
    t.d = here.DNode();
    t.b = here.BNode();
    t.bx = here.BNodeExt();
    t.dp = here.DNodePrime();
    t.sp = here.SNodePrime();
    return t;
}

// With a drain resistance the current across it; without one the channel,
// shunt and gmin currents rebuilt at v.
template <class R>
TARVEX_FORCE_INLINE inline R MosDrainLeg(const MosLegTerms<R>& t, const std::vector<R>& v) {
    const R vdp = v[static_cast<std::size_t>(t.dp)];
    if (t.dp != t.d) return t.m * t.gD * (v[static_cast<std::size_t>(t.d)] - vdp);
    const R vsp = v[static_cast<std::size_t>(t.sp)], vb = v[static_cast<std::size_t>(t.b)];
    return t.m * (t.gds0 * (vdp - vsp) + t.channel + t.gminBd * (vdp - vb) + t.gmin * (vdp - vsp));
}

template <class R> TARVEX_FORCE_INLINE inline R MosBulkLeg(const MosLegTerms<R>& t, const std::vector<R>& v) {
    const R vb = v[static_cast<std::size_t>(t.b)];
    if (t.bx != t.b) return t.m * t.gB * (v[static_cast<std::size_t>(t.bx)] - vb);
    const R vdp = v[static_cast<std::size_t>(t.dp)], vsp = v[static_cast<std::size_t>(t.sp)];
    return t.m * (t.bulkCharge + t.gminBd * (vb - vdp) + t.gminBs * (vb - vsp));
}

} // namespace tarvex
