// The charge-conserving intrinsic charge model of the MOSFET levels 1-3 and the
// companion conductances their transient stamps are built from. The charges
// are those of the channel under the gate, with a flat-band voltage fixed at
// -1 V; the capacitances are their exact derivatives inside each region, so
// the charges a transient integrates are the ones the matrix linearises.
#include "engine/devices/fet/mos_shared/mos_shared.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

template <class R> void MOSqcharge(R vds, R vbs, R vgs, R cox, R k, R phi, MosCharges<R>& out) {
    out = MosCharges<R>{};
    if (cox == R(0)) return;

    const R vgb1 = vgs - vbs + R(1); // gate-bulk voltage above flat band
    if (vgb1 < R(0)) {               // accumulation
        out.qg = cox * vgb1;
        out.qb = -out.qg;
        out.cggb = cox;
        out.cbgb = -cox;
        return;
    }

    // A forward-biased bulk junction keeps the threshold of vbs = 0.
    const R u = phi - std::min(vbs, R(0));
    const R s = std::sqrt(u);
    const R vth = R(-1) + phi + k * s;

    if (vth > vgs) { // depletion
        if (k <= R(0)) return;
        const R x = R(4) * vgb1 / (k * k);
        // Near flat band the series form avoids the cancellation of sqrt(1 + x) - 1.
        out.qg = x >= R(1e-5) ? cox * (k * k / R(2)) * (std::sqrt(R(1) + x) - R(1))
                              : cox * (k * k / R(4)) * x * (R(1) - x / R(4));
        out.qb = -out.qg;
        out.cggb = cox / std::sqrt(R(1) + x);
        out.cbgb = -out.cggb;
        return;
    }

    // Inversion: bulk-charge factor alpha and the vbs-derivatives of vth and alpha.
    const R r = R(1) / (R(1.744) + R(0.8364) * u);
    const R bodyA = R(1) - r;
    const R alpha = std::max(R(1), R(1) + k * bodyA / (R(2) * s));
    const R vgt = vgs - vth;
    const R vdsat = std::max(vgt / alpha, R(0));
    const R dvth = -k / (R(2) * s);
    const R dalpha = (k / (R(2) * s)) * (bodyA / (R(2) * u) - R(0.8364) * r * r);

    if (vdsat > vds) { // triode
        const R a = alpha * vds;
        const R g = std::max(vgt - a / R(2), R(1e-8)); // the floor keeps the quotients finite
        const R p = g > R(1e-8) ? a / g : R(2);
        const R w = -(dvth + vds * dalpha / R(2));
        const R d = R(12) * g * g;
        out.qg = cox * (vgs + R(1) - phi - vds / R(2) + vds * p / R(12));
        out.qb = cox * (phi - R(1) - vth + (R(1) - alpha) * vds * (R(0.5) - p / R(12)));
        out.qd = -cox * (vgt / R(2) - R(3) * a / R(4) + a * p / R(8));
        out.cggb = cox * (R(1) - a * vds / d);
        out.cgdb = cox * (a / (R(6) * g) - R(0.5) + alpha * a * vds / (R(2) * d));
        out.cgsb = -(out.cggb + out.cgdb) - cox * (vds * vds * dalpha * g - w * a * vds) / d;
        out.cbgb = cox * (R(1) - alpha) * a * vds / d;
        out.cbdb = cox * (R(1) - alpha) * (R(0.5) - a / (R(6) * g) - alpha * a * vds / (R(2) * d));
        out.cbsb = -(out.cbgb + out.cbdb) +
                   cox * (dvth + vds * dalpha / R(2) +
                          vds * vds * (dalpha * (R(1) - R(2) * alpha) * g - alpha * (R(1) - alpha) * w) / d);
        out.cdgb = -cox * (R(0.5) - p * p / R(8));
        out.cddb = cox * alpha * (R(0.75) - a / (R(4) * g) - p * p / R(16));
        out.cdsb = -(out.cdgb + out.cddb) - cox * (w * p * p / R(8) + dvth / R(2) + dalpha * vds * (R(0.75) - p / R(4)));
        return;
    }

    // Saturation: the channel charge goes wholly to the source.
    const R t = R(1) / (R(3) * alpha);
    out.qg = cox * (vgs + R(1) - phi - vgt * t);
    out.qb = cox * (phi - R(1) - vth + vgt * (R(1) - alpha) * t);
    out.cggb = cox * (R(1) - t);
    out.cgsb = -out.cggb - cox * t * (dvth + vgt * dalpha / alpha);
    out.cbgb = cox * (t - R(1) / R(3));
    out.cbsb = -out.cbgb + cox * ((t + R(2) / R(3)) * dvth + dalpha * vgt * t / alpha);
}

template <class R>
void MOScapCompanion(R ag0, const MosCapGroup<R>& c, MosCompanion<R>& g, R& qg, R& qb, R& qd, R& qs, R vgd, R vgs,
                     R vgb, R cbgb, R cbdb, R cbsb, R cdgb, R cddb, R cdsb) {
    g.ggg = ag0 * (c.cggb + c.cgdo + c.cgso + c.cgbo);
    g.ggd = ag0 * (c.cgdb - c.cgdo);
    g.ggs = ag0 * (c.cgsb - c.cgso);
    g.gbg = ag0 * (cbgb - c.cgbo);
    g.gbd = ag0 * (cbdb - c.cbd);
    g.gbs = ag0 * (cbsb - c.cbs);
    g.gdg = ag0 * (cdgb - c.cgdo);
    g.gdd = ag0 * (c.cbd + cddb + c.cgdo);
    g.gds = ag0 * cdsb;
    g.gsg = -ag0 * (c.cggb + cbgb + cdgb + c.cgso);
    g.gsd = -ag0 * (c.cgdb + cbdb + cddb);
    g.gss = ag0 * (c.cbs + c.cgso - (c.cgsb + cbsb + cdsb));
    qg += c.cgdo * vgd + c.cgso * vgs + c.cgbo * vgb;
    qb -= c.cgbo * vgb;
    qd -= c.cgdo * vgd;
    qs = -(qg + qb + qd);
}

#define TARVEX_MOS_QCHARGE(R)                                                                                  \
    template void MOSqcharge(R, R, R, R, R, R, MosCharges<R>&);                                                \
    template void MOScapCompanion(R, const MosCapGroup<R>&, MosCompanion<R>&, R&, R&, R&, R&, R, R, R, R, R, R, \
                                  R, R, R);
TARVEX_MOS_QCHARGE(double)
TARVEX_MOS_QCHARGE(long double)
#undef TARVEX_MOS_QCHARGE

} // namespace tarvex
