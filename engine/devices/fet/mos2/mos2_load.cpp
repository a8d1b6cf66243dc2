// The level 2 MOSFET's parallel load: the family's load (mos_load_impl.h) with
// the analytical channel. The current is that of a bulk-charge (three-halves
// power) long-channel model with a short-channel correction of the body effect
// from the junction depth, a narrow-width threshold term, a critical-field
// mobility reduction, a saturation voltage from the square-root law or, with a
// drift velocity limit, the real positive root of a quartic, channel-length
// modulation (lambda, or computed from the depletion width), a punch-through
// limit on the shortened channel, and weak inversion when a fast surface-state
// density is given. The cubes of the square-root terms and the currents and
// conductances are held finite so that a runaway iterate stamps large finite
// values.
#include "engine/core/force_inline.h"
#include "engine/core/math_constants.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos_shared/mos_load_impl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

namespace {

constexpr double kMos2EpsSi = 1.0359431399069999e-10; // 11.7 eps0

// x^3, continued as a straight line above 1e90 and held at 1e125 so that no
// bias overflows it.
template <class R> R Mos2Cube(R x) {
    if (x <= R(1e90)) return x * x * x;
    return R(9.999999999999998e+269) + R(2.9999999999999996e+180) * (std::min(x, R(1e125)) - R(1e90));
}

// The saturation voltage that limits the carriers' drift velocity: the square
// of the smallest positive root x of x^4 + a1 x^3 + b1 x^2 + c1 x + d1 (within
// 1e-6) minus phiMinVbs, found through the quartic's resolvent cubic in closed
// form. False, leaving vdsat, when no root qualifies.
template <class R> bool Mos2VelocityLimitedVdsat(R a1, R b1, R c1, R d1, R phiMinVbs, R& vdsat) {
    const R a = -b1;
    const R b = a1 * c1 - R(4) * d1;
    const R c = -d1 * (a1 * a1 - R(4) * b1) - c1 * c1;
    const R r = b - a * a / R(3);
    const R s = R(2) * a * a * a / R(27) - a * b / R(3) + c;
    const R p = s * s / R(4) + r * r * r / R(27);
    const R p2 = std::sqrt(std::fabs(p));
    R y3;
    if (p < R(0)) {
        const R ro = std::exp(std::log(std::sqrt(s * s / R(4) + std::fabs(p))) / R(3));
        const R fi = std::atan(-R(2) * p2 / s);
        y3 = R(2) * ro * std::cos(fi / R(3)) - a / R(3);
    } else {
        const R p3 = std::exp(std::log(std::fabs(-s / R(2) + p2)) / R(3));
        const R p4 = std::exp(std::log(std::fabs(-s / R(2) - p2)) / R(3));
        y3 = p3 + p4 - a / R(3);
    }
    const R a3 = std::sqrt(a1 * a1 / R(4) - b1 + y3);
    const R b3 = std::sqrt(y3 * y3 / R(4) - d1);
    static constexpr std::array<int, 4> kSig1{1, -1, 1, -1};
    static constexpr std::array<int, 4> kSig2{1, 1, -1, -1};
    bool found = false;
    R xvalid = 0;
    const auto consider = [&](R x) {
        // A root that is not a number never qualifies.
        if (!(x > R(0))) return;
        const R poly = (((x + a1) * x + b1) * x + c1) * x + d1;
        if (!(std::fabs(poly) <= R(1e-6))) return;
        if (!found || x <= xvalid) xvalid = x;
        found = true;
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const R a4 = a1 / R(2) + R(kSig1[i]) * a3;
        const R b4 = y3 / R(2) + R(kSig2[i]) * b3;
        const R delta4 = a4 * a4 / R(4) - b4;
        if (delta4 < R(0)) continue;
        const R root = std::sqrt(delta4);
        consider(-a4 / R(2) + root);
        consider(-a4 / R(2) - root);
    }
    if (found) vdsat = xvalid * xvalid - phiMinVbs;
    return found;
}

// Square-root terms of the source and drain ends: sarg and barg with their first
// and second slopes in vbs, beside phi - vbs, sqrt(phi) and phi^1.5.
template <class R> struct Mos2Roots { R phiMinVbs, sphi, sphi3, sarg, dsrgdb, d2sdb2, barg, dbrgdb, d2bdb2; };

// The body coefficient with the short-channel correction of the junction depth,
// with its slopes in vbs (first and second) and in vds.
template <class R> struct Mos2Body { R gamasd, dgddvb, dgdvds, dgddb2; };

// Channel-length modulation: lambda with its slopes, and the square-root and
// bulk-charge terms at the saturation end of the channel.
template <class R> struct Mos2Modulation {
    R xlamda, dldvgs = 0, dldvds = 0, dldvbs = 0, bsarg = 0, dbsrdb = 0, bodys = 0, gdbdvs = 0;
};

template <class T>
TARVEX_FORCE_INLINE inline void Mos2RootTerms(const MOS2instance<T>& here, RealOf<T> lvbs, RealOf<T> lvds,
                                              Mos2Roots<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R tPhi = here.tPhi;
    R &sarg = out.sarg, &dsrgdb = out.dsrgdb, &d2sdb2 = out.d2sdb2;
    R &barg = out.barg, &dbrgdb = out.dbrgdb, &d2bdb2 = out.d2bdb2;
    const R phiMinVbs = tPhi - lvbs;
    const R sphi = std::sqrt(tPhi);
    const R sphi3 = tPhi * sphi;
    out.phiMinVbs = phiMinVbs;
    out.sphi = sphi;
    out.sphi3 = sphi3;
    if (lvbs <= R(0)) {
        sarg = std::sqrt(phiMinVbs);
        dsrgdb = R(-0.5) / sarg;
        d2sdb2 = R(0.5) * dsrgdb / phiMinVbs;
    } else {
        sarg = sphi / (R(1) + R(0.5) * lvbs / tPhi);
        const R t = sarg / sphi3;
        dsrgdb = R(-0.5) * sarg * t;
        d2sdb2 = -dsrgdb * t;
    }
    if (lvds - lvbs >= R(0)) {
        barg = std::sqrt(phiMinVbs + lvds);
        dbrgdb = R(-0.5) / barg;
        d2bdb2 = R(0.5) * dbrgdb / (phiMinVbs + lvds);
    } else {
        barg = sphi / (R(1) + R(0.5) * (lvbs - lvds) / tPhi);
        const R t = barg / sphi3;
        dbrgdb = R(-0.5) * barg * t;
        d2bdb2 = -dbrgdb * t;
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void Mos2BodyCoefficient(const MOS2model<T>& model, const MOS2instance<T>& here,
                                                    const Mos2Roots<RealOf<T>>& r, Mos2Body<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R leff = here.leff;
    const R xd = model.xd;
    const R xj = model.xj;
    const R gamma = model.gamma;
    const R sarg = r.sarg, barg = r.barg, dsrgdb = r.dsrgdb, dbrgdb = r.dbrgdb;
    out = {gamma, 0, 0, 0};
    if ((gamma > R(0) || model.nsub > R(0)) && xj > R(0)) {
        const R argxs = R(1) + R(2) * xd * sarg / xj;
        const R argxd = R(1) + R(2) * xd * barg / xj;
        const R args = std::sqrt(argxs);
        const R argd = std::sqrt(argxd);
        const R argss = R(0.5) * (xj / leff) * (args - R(1));
        const R argsd = R(0.5) * (xj / leff) * (argd - R(1));
        out.gamasd = gamma * (R(1) - argss - argsd);
        const R dbargs = R(0.5) * xd * dsrgdb / (leff * args);
        const R dbargd = R(0.5) * xd * dbrgdb / (leff * argd);
        const R dasdb2 = -xd * (r.d2sdb2 + dsrgdb * dsrgdb * xd / (xj * argxs)) / (leff * args);
        const R daddb2 = -xd * (r.d2bdb2 + dbrgdb * dbrgdb * xd / (xj * argxd)) / (leff * argd);
        out.dgddb2 = R(-0.5) * gamma * (dasdb2 + daddb2);
        out.dgddvb = -gamma * (dbargs + dbargd);
        out.dgdvds = R(0.5) * gamma * xd * dbrgdb / (leff * argd);
    }
}

// The saturation voltage with its slopes in vgs and vbs, and its velocity-saturation limit.
template <class T>
TARVEX_FORCE_INLINE inline void
Mos2SaturationVoltage(const MOS2model<T>& model, const MOS2instance<T>& here, RealOf<T> vgsx, RealOf<T> vbin,
                      RealOf<T> eta, RealOf<T> factor, RealOf<T> ueff, RealOf<T> sarg3,
                      const Mos2Roots<RealOf<T>>& r, const Mos2Body<RealOf<T>>& bd, RealOf<T>& vdsat,
                      RealOf<T>& dsdvgs, RealOf<T>& dsdvbs) {
    using R = RealOf<T>;
    const R phiMinVbs = r.phiMinVbs;
    const R gammad = bd.gamasd / eta;
    if (gammad > R(0)) {
        const R argv = (vgsx - vbin) / eta + phiMinVbs;
        if (argv <= R(0)) {
            vdsat = 0;
            dsdvgs = 0;
            dsdvbs = 0;
        } else {
            const R a = std::sqrt(R(1) + R(4) * argv / (gammad * gammad));
            vdsat = std::max((vgsx - vbin) / eta + gammad * gammad * (R(1) - a) / R(2), R(0));
            dsdvgs = (R(1) - R(1) / a) / eta;
            dsdvbs = (gammad * (R(1) - a) + R(2) * argv / (gammad * a)) / eta * bd.dgddvb + R(1) / a +
                     factor * dsdvgs;
        }
    } else {
        vdsat = std::max((vgsx - vbin) / eta, R(0));
        dsdvgs = 1;
        dsdvbs = 0;
    }

    // Velocity saturation.
    if (model.vmax > R(0)) {
        const R vm1 = (vgsx - vbin) / eta + phiMinVbs;
        const R vm2 = phiMinVbs;
        const R xv = model.vmax * here.leff / ueff;
        const R a1 = gammad / R(0.75);
        const R b1 = R(-2) * (vm1 + xv);
        const R c1 = R(-2) * gammad * xv;
        const R d1 = R(2) * vm1 * (vm2 + xv) - vm2 * vm2 - R(4) / R(3) * gammad * sarg3;
        Mos2VelocityLimitedVdsat(a1, b1, c1, d1, phiMinVbs, vdsat);
    }
}

// Channel-length modulation; with velocity saturation the saturation voltage's
// slopes become those of the drift-limited form.
template <class T>
TARVEX_FORCE_INLINE inline void
Mos2LengthModulation(const MOS2model<T>& model, const MOS2instance<T>& here, RealOf<T> lvbs, RealOf<T> lvds,
                     RealOf<T> vgsx, RealOf<T> vbin, RealOf<T> eta, RealOf<T> factor, RealOf<T> ueff,
                     RealOf<T> vdsat, RealOf<T> sarg3, const Mos2Roots<RealOf<T>>& r,
                     const Mos2Body<RealOf<T>>& bd, RealOf<T>& dsdvgs, RealOf<T>& dsdvbs,
                     Mos2Modulation<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R tPhi = here.tPhi;
    const R leff = here.leff;
    const R xd = model.xd;
    const R phiMinVbs = r.phiMinVbs, sarg = r.sarg, dsrgdb = r.dsrgdb;
    const R gamasd = bd.gamasd, dgddvb = bd.dgddvb;
    R &xlamda = out.xlamda, &bsarg = out.bsarg, &dbsrdb = out.dbsrdb, &bodys = out.bodys,
      &gdbdvs = out.gdbdvs;
    xlamda = model.lambda;
    if (lvds != R(0)) {
        if (lvbs - vdsat <= R(0)) {
            bsarg = std::sqrt(vdsat + phiMinVbs);
            dbsrdb = R(-0.5) / bsarg;
        } else {
            bsarg = r.sphi / (R(1) + R(0.5) * (lvbs - vdsat) / tPhi);
            dbsrdb = R(-0.5) * bsarg * bsarg / r.sphi3;
        }
        bodys = Mos2Cube(bsarg) - sarg3;
        gdbdvs = R(2) * gamasd * (bsarg * bsarg * dbsrdb - sarg * sarg * dsrgdb);
        const bool fromDepletion = model.nsub != R(0) && model.lambda <= R(0);
        bool computed = false;
        R dldsat = 0;
        if (model.vmax <= R(0)) {
            if (fromDepletion) {
                const R argv = (lvds - vdsat) / R(4);
                const R sargv = std::sqrt(R(1) + argv * argv);
                const R arg = std::sqrt(argv + sargv);
                xlamda = xd * arg / (leff * lvds);
                dldsat = lvds * xlamda / (R(8) * sargv);
                computed = true;
            }
        } else {
            const R argv = (vgsx - vbin) / eta - vdsat;
            const R vqchan = argv - gamasd * bsarg;
            const R dqdsat = R(-1) + gamasd * dbsrdb;
            const R vl = model.vmax * leff;
            const R dfunds = vl * dqdsat - ueff * vqchan;
            const R dfundg = (vl - ueff * vdsat) / eta;
            const R dfundb =
                -vl * (R(1) + dqdsat - factor / eta) + ueff * (gdbdvs - dgddvb * bodys / R(1.5)) / eta;
            dsdvgs = -dfundg / dfunds;
            dsdvbs = -dfundb / dfunds;
            if (fromDepletion) {
                const R xdv = xd / std::sqrt(model.neff);
                const R xlv = model.vmax * xdv / (R(2) * ueff);
                const R xls = std::sqrt(xlv * xlv + std::max(lvds - vdsat, R(0)));
                xlamda = xdv * (xls - xlv) / (leff * lvds);
                dldsat = xdv / (R(2) * xls * leff);
                computed = true;
            }
        }
        if (computed) {
            out.dldvgs = dldsat * dsdvgs;
            out.dldvds = dldsat - xlamda;
            out.dldvbs = dldsat * dsdvbs;
        }
    }
}

} // namespace

struct Mos2Channel {
    static constexpr bool kJunctionsAtNvt = true;
    static constexpr bool kClamped = true;
    static constexpr bool kDrainJunctionFromReadVds = false;
    template <class T>
    static RealOf<T> Current(const MOS2model<T>& model, MOS2instance<T>& here, RealOf<T> lvbs, RealOf<T> lvgs,
                             RealOf<T> lvds, RealOf<T> vt, RealOf<T> nvt);
};

template <class T>
RealOf<T> Mos2Channel::Current(const MOS2model<T>& model, MOS2instance<T>& here, RealOf<T> lvbs, RealOf<T> lvgs,
                               RealOf<T> lvds, RealOf<T>, RealOf<T> nvt) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R leff = here.leff;
    const R xd = model.xd;

    // Square-root terms of the source and drain ends.
    Mos2Roots<R> r;
    Mos2RootTerms(here, lvbs, lvds, r);
    const R phiMinVbs = r.phiMinVbs, sarg = r.sarg, dsrgdb = r.dsrgdb, d2sdb2 = r.d2sdb2;
    R barg = r.barg;
    const R dbrgdb = r.dbrgdb;

    // Body coefficient with the short-channel correction of the junction depth.
    Mos2Body<R> bd;
    Mos2BodyCoefficient(model, here, r, bd);
    const R gamasd = bd.gamasd, dgddvb = bd.dgddvb, dgdvds = bd.dgdvds, dgddb2 = bd.dgddb2;

    // Threshold with the narrow-width term.
    const R factor = R(0.125) * model.delta * R(kTwoPi) * R(kMos2EpsSi) * leff / here.oxideCap;
    const R eta = R(1) + factor;
    const R vbin = type * here.tVbi + factor * phiMinVbs;
    const R vth = vbin + gamasd * sarg;
    R von = vth;

    const bool weak = model.nfs != R(0) && here.oxideCap != R(0);
    R xn = 1, argg = 0;
    R gm = 0, gds = 0, gmbs = 0, cdrain = 0, vdsat = 0;
    const auto finish = [&]() {
        here.gm = gm;
        here.gds = gds;
        here.gmbs = gmbs;
        here.von = type * von;
        here.vdsat = MosClamp(type * vdsat);
        return cdrain;
    };
    if (weak) {
        const R cdonco = factor - (gamasd * dsrgdb + dgddvb * sarg);
        xn = R(1) + R(physical::kCharge) * model.nfs * R(1e4) * here.weff * leff / here.oxideCap + cdonco;
        von = vth + nvt * xn;
        argg = R(1) / (nvt * xn);
    } else if (lvgs <= von) {
        here.region = 1;
        return finish();
    }
    const R vgst = lvgs - von;

    // Bulk-charge terms.
    const R sarg3 = Mos2Cube(sarg);
    R body = Mos2Cube(barg) - sarg3;
    R gdbdv = R(2) * gamasd * (barg * barg * dbrgdb - sarg * sarg * dsrgdb);
    R dodvbs = gamasd * dsrgdb + dgddvb * sarg - factor;
    R dxndvb = 0, dxndvd = 0, dodvds = 0;
    if (weak) {
        dxndvb = R(2) * dgddvb * dsrgdb + gamasd * d2sdb2 + dgddb2 * sarg;
        dodvbs += nvt * dxndvb;
        dxndvd = dgdvds * dsrgdb;
        dodvds = dgdvds * sarg + nvt * dxndvd;
    }

    // Effective mobility (of the model's u0) under the critical field.
    const R tcrit = model.ucrit * R(100) * R(kMos2EpsSi) / model.cox;
    R ufact = 1, dudvgs = 0, dudvbs = 0;
    if (here.oxideCap > R(0) && vgst > tcrit) {
        ufact = std::exp(model.uexp * std::log(tcrit / vgst));
        dudvgs = -ufact * model.uexp / vgst;
        dudvbs = model.uexp * ufact * dodvbs / vgst;
    }
    const R ueff = model.u0 * R(1e-4) * ufact;

    // Saturation voltage.
    const R vgsx = weak ? std::max(lvgs, von) : lvgs;
    R dsdvgs, dsdvbs;
    Mos2SaturationVoltage(model, here, vgsx, vbin, eta, factor, ueff, sarg3, r, bd, vdsat, dsdvgs, dsdvbs);

    // Channel-length modulation.
    Mos2Modulation<R> lm;
    Mos2LengthModulation(model, here, lvbs, lvds, vgsx, vbin, eta, factor, ueff, vdsat, sarg3, r, bd, dsdvgs,
                         dsdvbs, lm);
    const R xlamda = lm.xlamda, bsarg = lm.bsarg, bodys = lm.bodys, gdbdvs = lm.gdbdvs;
    R dldvgs = lm.dldvgs, dldvds = lm.dldvds, dldvbs = lm.dldvbs;

    // Punch-through limit on the shortened channel.
    R xwb = xd * std::sqrt(here.tBulkPot);
    const R xld = leff - xwb;
    R clfact = R(1) - xlamda * lvds;
    dldvds = -xlamda - dldvds;
    R xleff = leff * clfact;
    const R deltal = xlamda * lvds * leff;
    if (model.nsub == R(0)) xwb = R(2.5e-7);
    R ipt = 0;
    if (xleff < xwb) {
        // Without modulation (xlamda = 0) the divisor's limit xwb / leff stands.
        const R divisor = xlamda != R(0) ? R(1) - xlamda * ((R(1) - xwb / leff) / xlamda) : xwb / leff;
        ipt = here.beta * ufact * ((lvgs - vbin - eta * vdsat / R(2)) * vdsat - gamasd * bodys / R(1.5)) / divisor;
        xleff = xwb / (R(1) + (deltal - xld) / xwb);
        clfact = xleff / leff;
        const R dfact = xleff * xleff / (xwb * xwb);
        dldvgs *= dfact;
        dldvds *= dfact;
        dldvbs *= dfact;
    }
    const R beta1 = here.beta * ufact / clfact;

    // The operating region.
    if (lvds <= R(1e-10)) {
        // No drain voltage: no current, only the channel's conductance.
        if (lvgs > von)
            gds = beta1 * (lvgs - vbin - gamasd * sarg);
        else if (weak)
            gds = beta1 * (von - vbin - gamasd * sarg) * std::exp(argg * (lvgs - von));
        return finish();
    }
    if (lvgs <= von) {
        // Weak inversion. With no saturation voltage there is no channel charge:
        // no current and no conductances, whatever the instance held before.
        if (vdsat <= R(0)) return finish();
        const R vdson = std::min(vdsat, lvds);
        if (lvds > vdsat) {
            barg = bsarg;
            body = bodys;
            gdbdv = gdbdvs;
        }
        const R cdson = beta1 * ((von - vbin - eta * vdson / R(2)) * vdson - gamasd * body / R(1.5));
        const R didvds = beta1 * (von - vbin - eta * vdson - gamasd * barg);
        R gdson = -cdson * dldvds / clfact - beta1 * dgdvds * body / R(1.5);
        if (lvds < vdsat) gdson += didvds;
        R gbson = -cdson * dldvbs / clfact +
                  beta1 * (dodvbs * vdson + factor * vdson - dgddvb * body / R(1.5) - gdbdv);
        if (lvds > vdsat) gbson += didvds * dsdvbs;
        const R expg = std::exp(argg * vgst);
        cdrain = MosClamp(cdson * expg);
        const R gmw = MosClamp(cdrain * argg);
        gm = lvds > vdsat ? MosClamp(gmw + didvds * dsdvgs * expg) : gmw;
        const R t = gmw * vgst / xn;
        gds = MosClamp(gdson * expg - gm * dodvds - t * dxndvd);
        gmbs = MosClamp(gbson * expg - gm * dodvbs - t * dxndvb);
        return finish();
    }
    if (lvds <= vdsat) {
        here.region = 2;
        cdrain = MosClamp(ipt + beta1 * ((lvgs - vbin - eta * lvds / R(2)) * lvds - gamasd * body / R(1.5)));
        gm = MosClamp(cdrain * (dudvgs / ufact - dldvgs / clfact) + beta1 * lvds);
        gds = MosClamp(-cdrain * dldvds / clfact +
                       beta1 * (lvgs - vbin - eta * lvds - gamasd * barg - dgdvds * body / R(1.5)));
        gmbs = MosClamp(cdrain * (dudvbs / ufact - dldvbs / clfact) -
                        beta1 * (gdbdv + dgddvb * body / R(1.5) - factor * lvds));
        return finish();
    }
    here.region = 3;
    const R s0 = lvgs - vbin - eta * vdsat - gamasd * bsarg;
    cdrain = MosClamp(ipt + beta1 * ((lvgs - vbin - eta * vdsat / R(2)) * vdsat - gamasd * bodys / R(1.5)));
    gm = MosClamp(cdrain * (dudvgs / ufact - dldvgs / clfact) + beta1 * vdsat + beta1 * s0 * dsdvgs);
    gds = MosClamp(-cdrain * dldvds / clfact - beta1 * dgdvds * bodys / R(1.5));
    gmbs = MosClamp(cdrain * (dudvbs / ufact - dldvbs / clfact) -
                    beta1 * (gdbdvs + dgddvb * bodys / R(1.5) - factor * vdsat) + beta1 * s0 * dsdvbs);
    return finish();
}

template <class T>
void MOS2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    mos_load::Load<Mos2Channel, MOS2instance<T>>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, MOS2load)

} // namespace tarvex
