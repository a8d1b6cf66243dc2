// The parasitic substrate transistor's DC load and its terminal currents over a
// solution vector. It is a reduced transport model of the opposite polarity to
// its owner (all voltages times -type): emitter at B or Ep, base at C',
// collector at S; forward Early effect and high-injection knee, a reverse beta
// of 1 and a base-collector leakage diode; no charges. The load runs on the
// solver thread that loads the owner and adds its contributions through that
// thread's stamp list.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bipolar/bjt/bjt_circuit_values.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Pairs single additions into two-target stamp entries and leaves out every
// addition whose element lies in a ground row or column (the matrix's trash
// element is shared by all threads).
template <class T> class PairedAdds {
public:
    using R = typename T::Real;
    explicit PairedAdds(DeferredStamps<T>& s) : m_s(s) {}
    // Hands over the addition still waiting when the count is odd. Copying is deleted below
    // because two copies would each flush the same pending addition and it would be counted twice.
    ~PairedAdds() { Flush(); }
    PairedAdds(const PairedAdds&) = delete;
    PairedAdds& operator=(const PairedAdds&) = delete;

    void M(std::int32_t row, std::int32_t col, R* element, R value) { Put(row != 0 && col != 0, element, value); }
    // The address is formed before the ground test, so the vector needs an element 0 even though
    // nothing is added to it. A pending entry points into the vector, which must not be resized
    // before the next pairing or Flush().
    void Rhs(std::vector<R>& rhs, std::int32_t node, R value) {
        Put(node != 0, &rhs[static_cast<std::size_t>(node)], value);
    }
    void Flush() {
        if (m_pending) m_s.Add(m_pending, m_value);
        m_pending = nullptr;
    }

private:
    // Every second live addition goes out with the one waiting before it. A skipped addition
    // leaves the waiting one in place, so pairs can form across skipped entries.
    void Put(bool live, R* target, R value) {
        if (!live || !target) return;
        if (m_pending) {
            m_s.Add(m_pending, m_value, target, value);
            m_pending = nullptr;
        } else {
            m_pending = target;
            m_value = value;
        }
    }
    DeferredStamps<T>& m_s;
    R* m_pending = nullptr;
    R m_value = 0;
};

// Emitter junction current and conductance, continued linearly above gLimit so
// that a large forward bias cannot overflow the exponential.
template <class R> void EmitterJunction(R isat, R nvt, R v, R gLimit, R& c, R& g) {
    const R e = std::exp(v / nvt);
    c = isat * (e - R(1));
    g = isat * e / nvt;
    if (g > gLimit) {
        // vk is the voltage at which the exponential's slope equals gLimit, so current and slope
        // both stay continuous there. With isat 1e-16, nvt 0.025 and gLimit 1, vk is about 0.829
        // and c there is 0.025; at v = 1 the line gives about 0.196. If e has overflowed to
        // infinity, g exceeds the limit too and both results are replaced by finite ones.
        const R vk = nvt * std::log(nvt * gLimit / isat);
        c = isat * (std::exp(vk / nvt) - R(1)) + gLimit * (v - vk);
        g = gLimit;
    }
}

} // namespace

template <class T>
void BJTparasiticLoad(CKTcircuit<T>* circuit, const BJTmodel<T>& model, BJTparasiticPNPinstance<T>& pnp,
                      DeferredStamps<T>& stamps) {
    using R = typename T::Real;
    const BJTinstance<T>& here = *pnp.owner;
    const BJTparasiticPNPmodel<T>& p = *model.parasitic;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::size_t st = pnp.stateBase;
    const R type = static_cast<R>(model.type);
    const R area = here.area;
    const R m = here.m;
    const R vt = here.temp * R(junction_temperature::kBoltzmannOverCharge);
    const R nvt = p.p_nf * vt;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R gmax = static_cast<R>(circuit->CKTgmax);
    const std::int32_t s = pnp.pnpCollector, cp = pnp.pnpBase, b = pnp.pnpBaseTerminal, ep = pnp.pnpEmitter;

    // 1: junction voltages by mode.
    R vbe = 0, vbc = 0;
    std::uint8_t limited = 0;
    // A device held off keeps both junctions at 0 V, skips the limiting and does not report
    // non-convergence.
    const bool heldOff = (mode & MODEINITFIX) && here.Off();
    if (mode & MODEINITSMSIG) {
        vbe = s0[st];
        vbc = s0[st + 1];
    } else if (mode & MODEINITTRAN) {
        vbe = s1[st];
        vbc = s1[st + 1];
    } else if ((mode & MODEINITJCT) && (mode & MODETRANOP) && (mode & MODEUIC)) {
        // The initial conditions belong to the owner, and S is taken to sit at the owner's emitter
        // potential. With type 1, icVCE 5 and icVBE 0.7, vbc is -5 and vbe -4.3, so both junctions
        // start reverse biased.
        vbc = -type * here.icVCE;
        vbe = -type * (here.icVCE - here.icVBE);
    } else if (mode & MODEINITJCT) {
        // Only the emitter junction gets a starting bias; vbc stays 0 from its initialisation.
        vbe = here.Off() ? R(0) : pnp.vcritBE * static_cast<R>(circuit->sourceFactor);
    } else if (!heldOff) {
        if (mode & MODEINITPRED) {
            // Linear extrapolation over the last two time points. With x = 2 and stored values 0.6
            // and 0.5, the prediction is 3 * 0.6 - 2 * 0.5 = 0.8. The previous point is first
            // copied into s0 because the limiting below measures the step from s0.
            const R x = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
            s0[st] = s1[st];
            s0[st + 1] = s1[st + 1];
            vbe = (R(1) + x) * s1[st] - x * s2[st];
            vbc = (R(1) + x) * s1[st + 1] - x * s2[st + 1];
        } else {
            const std::vector<R>& old = circuit->CKTrhsOld;
            vbe = -type * BJTdrop(old, cp, ep);
            vbc = -type * BJTdrop(old, cp, s);
        }
        vbe = DEVpnjlim<T>(&limited, vbe, s0[st], vt, pnp.vcritBE);
        vbc = DEVpnjlim<T>(&limited, vbc, s0[st + 1], vt, pnp.vcritBC);
        // The leakage diode has its own thermal voltage and critical voltage, so vbc is limited a
        // second time, starting from the result of the first.
        if (pnp.tIsLeak > R(0)) vbc = DEVpnjlim<T>(&limited, vbc, s0[st + 1], pnp.ncVt, pnp.vcritLeak);
    }

    // 2-4: junction currents of one device.
    R cbe, gbe, cbc, gbc;
    EmitterJunction(area * pnp.tIsBE, nvt, vbe, pnp.gLimit, cbe, gbe);
    EmitterJunction(area * pnp.tIsBC, vt, vbc, gmax, cbc, gbc);
    R cbcn = 0, gbcn = 0;
    if (area * pnp.tIsLeak != R(0)) {
        const R ncvt = p.p_nc * vt;
        const R e = std::exp(vbc / ncvt);
        cbcn = area * pnp.tIsLeak * (e - R(1));
        gbcn = area * pnp.tIsLeak * e / ncvt;
    }

    // 5: base charge (Early effect and high injection).
    const R q1 = R(1) / (R(1) - p.invVaf * vbc);
    R qb = q1, dqbdve = 0, dqbdvc = p.invVaf * q1 * q1;
    if (pnp.invIkf != R(0)) {
        // cbe already contains the area, so the knee current must grow with it too. With k * cbe =
        // 2, arg is 9, sqarg 3 and qb twice q1.
        const R k = pnp.invIkf / area;
        const R arg = std::max(R(1) + R(4) * k * cbe, R(0));
        // An arg clamped to 0 uses 1 as its root, which keeps the division in dqbdve finite.
        const R sqarg = arg == R(0) ? R(1) : std::sqrt(arg);
        qb = q1 * (R(1) + sqarg) / R(2);
        dqbdve = q1 * k * gbe / sqarg;
        dqbdvc = q1 * p.invVaf * qb;
    }

    // 6: currents and conductances of one device.
    const R cc = (cbe - cbc) / qb - cbc - cbcn;
    const R cb = cbe / pnp.tBetaF + cbc + cbcn;
    const R gpi0 = gbe / pnp.tBetaF;
    const R gmu0 = gbc + gbcn;
    // go0 is minus the derivative of the transport term (cbe - cbc) / qb by vbc. The derivative by
    // vbe is gm0 + go0, hence the subtraction in the next line: the pair describes the current as
    // gm * vbe + go * (vbe - vbc).
    const R go0 = (gbc + (cbe - cbc) * dqbdvc / qb) / qb;
    const R gm0 = (gbe - (cbe - cbc) * dqbdve / qb) / qb - go0;

    // 7-8: non-convergence, state.
    if (limited && !heldOff) {
        // fetch_add returns the count before the addition, so only the device that finds 0 records
        // its owner as the trouble element.
        if (circuit->nonConvergence.fetch_add(1) == 0)
            circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kBjtType);
    }
    // The limited voltages are stored, not the raw ones, because the next iteration limits its
    // step against them.
    s0[st] = vbe;
    s0[st + 1] = vbc;

    // 9: what the AC load, the currents and the noise read.
    pnp.iC = cc;
    pnp.iB = cb;
    // gmin is added once, outside m, and left out of ceqE and ceqC. It therefore acts as a plain
    // resistor across each junction, with no offset current.
    pnp.gpi = m * gpi0 + gmin;
    pnp.gmu = m * gmu0 + gmin;
    pnp.gm = m * gm0;
    pnp.go = m * go0;
    // Each source is the current at the bias point less its linearised part, turned back to
    // circuit polarity by -type. The base row gets minus the sum of both, so the three right-hand
    // sides cancel and charge is conserved.
    pnp.ceqE = -type * m * (cb + cc - vbe * (gpi0 + gm0 + go0) + vbc * go0);
    pnp.ceqC = -type * m * (vbe * (gm0 + go0) - vbc * (gmu0 + go0) - cc);
    const R gr = m * area * pnp.tGbase;

    // 10: contributions.
    std::vector<R>& rhs = circuit->rhs;
    PairedAdds<T> a(stamps);
    a.M(ep, cp, pnp.emitBasePtr, -(pnp.gm + pnp.gpi));
    a.Rhs(rhs, s, pnp.ceqC);
    a.Rhs(rhs, cp, -(pnp.ceqE + pnp.ceqC));
    a.Rhs(rhs, ep, pnp.ceqE);
    a.M(s, ep, pnp.collEmitPtr, -(pnp.gm + pnp.go));
    // The four gr entries form a resistor between B and Ep. When Ep is B they all fall on one
    // matrix element as +gr, +gr, -gr and -gr and cancel, so that case needs no branch.
    a.M(b, b, pnp.termTermPtr, gr);
    a.M(ep, ep, pnp.emitEmitPtr, pnp.gpi + pnp.gm + pnp.go + gr);
    a.M(s, s, pnp.collCollPtr, pnp.go + pnp.gmu);
    a.M(cp, cp, pnp.baseBasePtr, pnp.gpi + pnp.gmu);
    a.M(b, ep, pnp.termEmitPtr, -gr);
    a.M(s, cp, pnp.collBasePtr, pnp.gm - pnp.gmu);
    a.M(cp, s, pnp.baseCollPtr, -pnp.gmu);
    a.M(cp, ep, pnp.baseEmitPtr, -pnp.gpi);
    a.M(ep, b, pnp.emitTermPtr, -gr);
    a.M(ep, s, pnp.emitCollPtr, -pnp.go);
}

// The current is positive into the transistor. With a separate Ep it is the current through the
// base resistance; otherwise it is rebuilt from the conductances and source left by the last load,
// so BJTparasiticLoad must have run first.
template <class T>
typename T::Real BJTparasiticEmitterCurrent(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>& pnp,
                                            const std::vector<typename T::Real>& v) {
    const std::int32_t s = pnp.pnpCollector, cp = pnp.pnpBase, b = pnp.pnpBaseTerminal, ep = pnp.pnpEmitter;
    if (ep != b) return pnp.owner->m * pnp.owner->area * pnp.tGbase * BJTdrop(v, b, ep);
    return -(pnp.ceqE + (pnp.gpi + pnp.gm) * BJTdrop(v, cp, b) + pnp.go * BJTdrop(v, s, b));
}

template <class T>
typename T::Real BJTparasiticBaseCurrent(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>& pnp,
                                         const std::vector<typename T::Real>& v) {
    const std::int32_t s = pnp.pnpCollector, cp = pnp.pnpBase, ep = pnp.pnpEmitter;
    // This is the C' matrix row evaluated at v, again positive into the transistor. It includes
    // the gmin currents because gmu and gpi contain gmin.
    return pnp.ceqC + pnp.ceqE + pnp.gmu * BJTdrop(v, cp, s) + pnp.gpi * BJTdrop(v, cp, ep);
}

template <class T>
typename T::Real BJTparasiticCollectorCurrent(CKTcircuit<T>* circuit, const BJTparasiticPNPinstance<T>& pnp,
                                              const std::vector<typename T::Real>& v) {
    // Taken from the current balance, so the three terminal currents sum to zero up to rounding.
    return -(BJTparasiticEmitterCurrent(circuit, pnp, v) + BJTparasiticBaseCurrent(circuit, pnp, v));
}

#define TARVEX_BJT_PARASITIC_LOAD(T)                                                                         \
    template void BJTparasiticLoad<T>(CKTcircuit<T>*, const BJTmodel<T>&, BJTparasiticPNPinstance<T>&,       \
                                      DeferredStamps<T>&);                                                   \
    template typename T::Real BJTparasiticEmitterCurrent<T>(                                                 \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&, const std::vector<typename T::Real>&);            \
    template typename T::Real BJTparasiticBaseCurrent<T>(CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&,  \
                                                         const std::vector<typename T::Real>&);              \
    template typename T::Real BJTparasiticCollectorCurrent<T>(                                               \
        CKTcircuit<T>*, const BJTparasiticPNPinstance<T>&, const std::vector<typename T::Real>&);
TARVEX_BJT_PARASITIC_LOAD(solver_traits::Binary64T)
TARVEX_BJT_PARASITIC_LOAD(solver_traits::Binary80T)
#undef TARVEX_BJT_PARASITIC_LOAD

} // namespace tarvex
