// The JFET's static equations, shared by the load and its tests: a gate
// junction's current and conductance, the channel current with its
// transconductance and output conductance, and the impact-ionization current
// with its derivatives. Everything is per instance (area applied, m not) and
// in the device's polarity; voltages are gate-source, gate-drain and
// drain-source = vgs - vgd.
#pragma once

#include <cmath>

namespace tarvex {

template <class R> struct JfetOperating {
    R nvt = 0, nrvt = 0;   // n vt, nr vt
    R isA = 0, isrA = 0;   // saturation and recombination currents times the area
    R betaA = 0, vto = 0;  // beta times the area; threshold at the device temperature
    R pb = 0, mj = 0;      // junction potential (device temperature) and grading
    R b = 0, bF = 0;       // doping-tail parameter and (1 - b)/(pb - vto)
    R lambda = 0, alpha = 0, vk = 0;
    R gmin = 0;
};

template <class R> struct JfetJunction {
    R i = 0; // current into the gate through the junction
    R g = 0; // its conductance
};

// Saturation current with gmin, plus the recombination current times the
// generation factor ((1 - v/pb)^2 + 0.005)^(mj/2) when isr is present.
template <class R> JfetJunction<R> JfetGateJunction(const JfetOperating<R>& op, R v) {
    const R e = std::exp(v / op.nvt);
    JfetJunction<R> j{op.isA * (e - R(1)) + op.gmin * v, op.isA * e / op.nvt + op.gmin};
    if (op.isrA != R(0)) {
        const R u = R(1) - v / op.pb;
        const R s = u * u + R(0.005);
        const R fac = std::pow(s, op.mj / R(2));
        const R dfac = -(op.mj / op.pb) * u * std::pow(s, op.mj / R(2) - R(1));
        const R er = std::exp(v / op.nrvt);
        const R irec = op.isrA * (er - R(1));
        j.i += fac * irec;
        j.g += fac * op.isrA * er / op.nrvt + irec * dfac;
    }
    return j;
}

enum class JfetRegion { Off, NormalLinear, NormalSaturation, InverseLinear, InverseSaturation };

template <class R> struct JfetChannel {
    JfetRegion region = JfetRegion::Off;
    R cdrain = 0; // drain to source through the channel
    R gm = 0;     // d cdrain / d vgs at fixed vds
    R gds = 0;    // d cdrain / d vds at fixed vgs
    R betap = 0;  // beta times the area and the channel-length factor
    R vgt = 0;    // vgs - vto (normal) or vgd - vto (inverse)
};

template <class R> JfetChannel<R> JfetChannelCurrent(const JfetOperating<R>& op, R vgs, R vgd) {
    const R vds = vgs - vgd;
    const R b = op.b;
    const R bF = op.bF;
    JfetChannel<R> c;
    if (vds >= R(0)) {
        const R vgst = vgs - op.vto;
        c.vgt = vgst;
        if (vgst <= R(0)) return c;
        const R betap = op.betaA * (R(1) + op.lambda * vds);
        c.betap = betap;
        if (vgst >= vds) {
            c.region = JfetRegion::NormalLinear;
            const R P = vds * (bF * vds - b) + vgst * (R(2) * b + R(3) * bF * (vgst - vds));
            c.cdrain = betap * vds * P;
            c.gm = betap * vds * (R(2) * b + R(3) * bF * (R(2) * vgst - vds));
            c.gds = betap * (vgst - vds) * (R(2) * b + R(3) * bF * (vgst - vds)) + op.lambda * op.betaA * vds * P;
        } else {
            c.region = JfetRegion::NormalSaturation;
            c.cdrain = betap * vgst * vgst * (b + bF * vgst);
            c.gm = betap * vgst * (R(2) * b + R(3) * bF * vgst);
            c.gds = op.lambda * op.betaA * vgst * vgst * (b + bF * vgst);
        }
        return c;
    }
    const R vgdt = vgd - op.vto;
    c.vgt = vgdt;
    if (vgdt <= R(0)) return c;
    const R betap = op.betaA * (R(1) - op.lambda * vds);
    c.betap = betap;
    if (vgdt + vds >= R(0)) {
        c.region = JfetRegion::InverseLinear;
        const R P = vds * (b + bF * vds) + vgdt * (R(2) * b + R(3) * bF * (vds + vgdt));
        c.cdrain = betap * vds * P;
        c.gm = betap * vds * (R(2) * b + R(3) * bF * (R(2) * vgdt + vds));
        c.gds = betap * (vds + vgdt) * (R(2) * b + R(3) * bF * (vds + vgdt)) - op.lambda * op.betaA * vds * P - c.gm;
    } else {
        c.region = JfetRegion::InverseSaturation;
        c.cdrain = -betap * vgdt * vgdt * (b + bF * vgdt);
        c.gm = -betap * vgdt * (R(2) * b + R(3) * bF * vgdt);
        c.gds = op.lambda * op.betaA * vgdt * vgdt * (b + bF * vgdt) - c.gm;
    }
    return c;
}

template <class R> struct JfetIonization {
    bool present = false;
    R current = 0; // alpha cdrain w exp(-vk/w): drain to gate (normal), negative from the source (inverse)
    R dIdvgs = 0;  // at fixed vds
    R dIdvds = 0;  // at fixed vgs
};

// Impact ionization in saturation with w = vds - vgst (normal) or
// -vds - vgdt (inverse): the drain-side voltage beyond pinch-off. The
// derivatives are the exact ones of the current, channel-length modulation
// included, so that the Newton step of either polarity and direction follows
// the current.
template <class R> JfetIonization<R> JfetImpactIonization(const JfetOperating<R>& op, const JfetChannel<R>& c, R vgs, R vgd) {
    JfetIonization<R> ii;
    if (op.alpha == R(0)) return ii;
    const R vds = vgs - vgd;
    R w;
    R dwdvds;
    if (c.region == JfetRegion::NormalSaturation) {
        w = vds - c.vgt;
        dwdvds = 1;
    } else if (c.region == JfetRegion::InverseSaturation) {
        w = -vds - c.vgt; // = vto - vgs
        dwdvds = 0;
    } else {
        return ii;
    }
    const R E = std::exp(-op.vk / w);
    const R slope = c.cdrain * E * (R(1) + op.vk / w); // d(cdrain w E)/dw at fixed cdrain
    ii.present = true;
    ii.current = op.alpha * c.cdrain * w * E;
    ii.dIdvgs = op.alpha * (c.gm * w * E - slope);
    ii.dIdvds = op.alpha * (c.gds * w * E + slope * dwdvds);
    return ii;
}

} // namespace tarvex
