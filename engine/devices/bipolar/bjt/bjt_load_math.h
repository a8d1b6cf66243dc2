// The Gummel-Poon load's closed forms, kept apart so that they read as the
// equations and can be checked one by one: diode currents that continue as a
// straight line above the circuit's largest conductance, the base-emitter
// breakdown current, the normalised base charge, the Kull epi current and the
// depletion charges. Volts, amperes, siemens, coulombs and farads; junction
// voltages in NPN polarity.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvex {

// {current, conductance} of a diode with saturation current i0 and emission
// voltage nv at v. Above the voltage where its conductance reaches gmax it goes
// on as a straight line of slope gmax. `clamp709` limits the exponent as the
// two ideal junctions do; the substrate diode has no such limit.
template <class R> std::pair<R, R> BJTclampedDiode(R i0, R nv, R v, R gmax, bool clamp709) {
    const R arg = v / nv;
    const R e = std::exp(clamp709 ? std::min(arg, R(709)) : arg);
    const R g = i0 * e / nv;
    if (g <= gmax) return {i0 * (e - R(1)), g};
    const R vl = nv * std::log(nv * gmax / i0);
    return {i0 * (std::exp(vl / nv) - R(1)) + gmax * (v - vl), gmax};
}

// {current, conductance} of the base-emitter reverse breakdown at vbe: ibv at
// -bv, growing by exp(a) per volt further down; above gmax a straight line.
template <class R> std::pair<R, R> BJTbreakdownCurrent(R bv, R ibv, R a, R vbe, R gmax) {
    R ib = ibv * std::exp(-a * (vbe + bv));
    R gb = a * ib;
    if (gb > gmax) {
        const R vl = -std::log(gmax / (ibv * a)) / a - bv;
        ib = ibv * std::exp(-a * (bv + vl)) + gmax * (vl - vbe);
        gb = gmax;
    }
    return {ib, gb};
}

template <class R> struct BJTbaseCharge {
    R qb;
    R dqbdve;
    R dqbdvc;
};

// The normalised base charge qb with the Early effect (q1) and high injection
// with knee exponent nk (0.5 is the classical square root); oik, oikr are the
// reciprocal knee currents per area (0: none).
template <class R>
BJTbaseCharge<R> BJTbaseChargeOf(R oik, R oikr, R invVaf, R invVar, R nk, R cbe, R gbe, R cbc, R gbc, R vbe,
                                 R vbc) {
    const R q1 = R(1) / (R(1) - vbc * invVaf - vbe * invVar);
    if (oik == R(0) && oikr == R(0)) return {q1, q1 * q1 * invVar, q1 * q1 * invVaf};
    const R arg = std::max(R(1) + R(4) * (oik * cbe + oikr * cbc), R(0));
    if (nk == R(0.5)) {
        const R s = arg == R(0) ? R(1) : std::sqrt(arg);
        const R qb = q1 * (R(1) + s) / R(2);
        return {qb, q1 * (qb * invVar + oik * gbe / s), q1 * (qb * invVaf + oikr * gbc / s)};
    }
    R qb = q1;
    R h = 1;
    if (arg != R(0)) {
        qb = q1 * (R(1) + std::pow(arg, nk)) / R(2);
        h = R(2) * nk * std::pow(arg, nk - R(1));
    }
    return {qb, q1 * (qb * invVar + gbe * oik * h), q1 * (qb * invVaf + gbc * oikr * h)};
}

template <class R> struct BJTepi {
    R iepi = 0, giepi = 0, giepix = 0;
    R pbc = 0, pbcx = 0, kbc = 1, kbcx = 1;
};

// Kull's epi-layer current from the intrinsic collector (vbc) to the collector
// behind rc (vbcx) and its two partial derivatives.
template <class R> BJTepi<R> BJTepiOf(R gamma, R qOverKT, R rco, R vo, R quasiFactor, R area, R vbc, R vbcx) {
    BJTepi<R> r;
    r.pbc = gamma * std::exp(vbc * qOverKT);
    r.pbcx = gamma * std::exp(vbcx * qOverKT);
    r.kbc = std::sqrt(R(1) + r.pbc);
    r.kbcx = std::sqrt(R(1) + r.pbcx);
    const R dv = vbc - vbcx;
    const R num = r.kbc - r.kbcx - std::log((r.kbc + R(1)) / (r.kbcx + R(1))) + dv * qOverKT;
    const R den = qOverKT * rco * (R(1) + std::fabs(dv) / vo);
    r.iepi = area * num / den;
    const R s = vbc >= vbcx ? R(1) : R(-1);
    const R dNdvbc = qOverKT * (R(1) + r.pbc * (R(1) - R(1) / (r.kbc + R(1))) / (R(2) * r.kbc));
    const R dNdvbcx = -qOverKT * (R(1) + r.pbcx * (R(1) - R(1) / (r.kbcx + R(1))) / (R(2) * r.kbcx));
    const R dDdvbc = s * quasiFactor;
    r.giepi = area * (dNdvbc - num * dDdvbc / den) / den;
    r.giepix = area * (dNdvbcx + num * dDdvbc / den) / den;
    return r;
}

// {charge, capacitance} of a depletion junction with zero-bias capacitance cz,
// potential p and grading m; from vf on it continues with the linearised form
// (f1 the integral constant, f2 and f3 the model's forward-bias constants).
template <class R> std::pair<R, R> BJTdepletion(R cz, R p, R m, R vf, R f1, R f2, R f3, R v) {
    if (v < vf) {
        const R a = R(1) - v / p;
        const R sa = std::exp(-m * std::log(a));
        const R f = std::fabs(R(1) - m) <= R(1e-5) ? -std::log(a) : (R(1) - a * sa) / (R(1) - m);
        return {p * cz * f, cz * sa};
    }
    return {cz * f1 + (cz / f2) * (f3 * (v - vf) + (m / (R(2) * p)) * (v * v - vf * vf)),
            (cz / f2) * (f3 + m * v / p)};
}

// {charge, capacitance} of the substrate junction: the depletion form in
// reverse bias, a straight continuation of its slope in forward bias.
template <class R> std::pair<R, R> BJTsubstrateCharge(R cz, R p, R m, R v) {
    if (v < R(0)) {
        const R a = R(1) - v / p;
        const R sa = std::exp(-m * std::log(a));
        const R f = std::fabs(R(1) - m) <= R(1e-5) ? -std::log(a) : (R(1) - a * sa) / (R(1) - m);
        return {p * cz * f, cz * sa};
    }
    return {v * cz * (R(1) + m * v / (R(2) * p)), cz * (R(1) + m * v / p)};
}

} // namespace tarvex
