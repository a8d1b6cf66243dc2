// The level 3 MOSFET's parallel load: the family's load (mos_load_impl.h) with
// the semi-empirical short-channel channel: a threshold with drain-voltage
// feedback (eta), the junction-depth short-channel factor (xj), the
// narrow-width term (delta), mobility modulation (theta), velocity saturation
// (vmax), channel-length modulation (kappa) and subthreshold conduction (nfs).
// Its bulk junctions take the plain thermal voltage; the emission coefficient
// enters only their limiting.
#include "engine/core/force_inline.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/fet/mos_shared/mos_load_impl.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

struct Mos3Channel {
    static constexpr bool kJunctionsAtNvt = false;
    static constexpr bool kClamped = false;
    static constexpr bool kDrainJunctionFromReadVds = true;
    template <class T>
    static RealOf<T> Current(const MOS3model<T>& model, MOS3instance<T>& here, RealOf<T> lvbs, RealOf<T> lvgs,
                             RealOf<T> lvds, RealOf<T> vt, RealOf<T> nvt);
};

namespace {

// Body terms and the short-channel factor of the junction depth: the surface
// potential phibs with its root sqphbs and slope dsqdvb, and the factor fshort
// with its slope in vbs.
template <class R> struct Mos3Body { R phibs, sqphbs, dsqdvb, fshort, dfsdvb; };

// The threshold: the drain feedback sigma, the body coefficients gammas and fbodys,
// the bulk charge over the oxide capacitance qbonco with its slope in vbs, and vth.
template <class R> struct Mos3Threshold { R sigma, gammas, fbodys, qbonco, dqbdvb, vth; };

// The turn-on voltage's terms: xn with its slope in vbs and von's slopes in vds and vbs.
template <class R> struct Mos3TurnOn { R xn = 0, dxndvb = 0, dvodvd = 0, dvodvb = 0; };

// The saturation voltage's terms: the body factors, the overdrive vgst, the gate
// factor fgate with its slopes, the saturation voltage's slopes and, with velocity
// saturation, 1 / vdsc.
template <class R> struct Mos3Saturation {
    R fbody, dfbdvb, vgst, onfg, fgate, dfgdvg, dfgdvd, dfgdvb, dvsdvg, dvsdvb, dvsdvd, onvdsc;
};

// The velocity-saturation factor of the drain current with its slopes.
template <class R> struct Mos3DrainFactor { R fdrain = 0, dfddvg = 0, dfddvd = 0, dfddvb = 0; };

// The drain current with its conductances, as the steps after the saturation voltage change them.
template <class R> struct Mos3Current { R gm = 0, gds = 0, gmbs = 0, cdrain = 0; };

template <class T>
TARVEX_FORCE_INLINE inline void Mos3BodyTerms(const MOS3model<T>& model, const MOS3instance<T>& here,
                                              RealOf<T> vbsx, Mos3Body<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R phi = here.tPhi;
    const R leff = here.leff;
    const R xd = model.xd;
    const R xj = model.xj;
    R &phibs = out.phibs, &sqphbs = out.sqphbs, &dsqdvb = out.dsqdvb;
    // Body terms.
    if (vbsx <= R(0)) {
        phibs = phi - vbsx;
        sqphbs = std::sqrt(phibs);
        dsqdvb = R(-0.5) / sqphbs;
    } else {
        const R sqphis = std::sqrt(phi);
        sqphbs = sqphis / (R(1) + vbsx / (phi + phi));
        phibs = sqphbs * sqphbs;
        dsqdvb = -phibs / (phi * sqphis + phi * sqphis);
    }

    // Short-channel factor of the junction depth.
    out.fshort = 1;
    out.dfsdvb = 0;
    if (xj != R(0) && xd != R(0)) {
        const R wps = xd * sqphbs;
        const R xjonxl = xj / leff;
        const R djonxj = model.ld / xj;
        const R wponxj = wps / xj;
        const R arga = R(0.0631353) + R(0.8013292) * wponxj - R(0.01110777) * wponxj * wponxj + djonxj;
        const R argc = wponxj / (R(1) + wponxj);
        const R argb = std::sqrt(R(1) - argc * argc);
        out.fshort = R(1) - xjonxl * (arga * argb - djonxj);
        const R dwpdvb = xd * dsqdvb;
        const R dadvb = (R(0.8013292) - R(0.01110777) * R(2) * wponxj) * dwpdvb / xj;
        const R dbdvb = -argc * argc * (R(1) - argc) * dwpdvb / (argb * wps);
        out.dfsdvb = -xjonxl * (dadvb * argb + dbdvb * arga);
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void Mos3ThresholdOf(const MOS3model<T>& model, const MOS3instance<T>& here,
                                                RealOf<T> vdsx, const Mos3Body<RealOf<T>>& b,
                                                Mos3Threshold<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R leff = here.leff;
    const R sigma = model.eta * R(8.15e-22) / (model.cox * leff * leff * leff);
    const R gammas = model.gamma * b.fshort;
    const R fbodys = model.narrowFactor / here.w;
    const R qbonco = gammas * b.sqphbs + fbodys * b.phibs;
    const R dqbdvb = gammas * b.dsqdvb + model.gamma * b.dfsdvb * b.sqphbs - fbodys;
    out = {sigma, gammas, fbodys, qbonco, dqbdvb, type * here.tVbi - sigma * vdsx + qbonco};
}

// The saturation voltage (to vdsat) with its slopes, von given.
template <class T>
TARVEX_FORCE_INLINE inline void
Mos3SaturationVoltage(const MOS3model<T>& model, const MOS3instance<T>& here, RealOf<T> vgsx, RealOf<T> von,
                      const Mos3Body<RealOf<T>>& b, const Mos3Threshold<RealOf<T>>& th, RealOf<T>& vdsat,
                      Mos3Saturation<RealOf<T>>& out) {
    using R = RealOf<T>;
    const R leff = here.leff;
    const R sigma = th.sigma, dqbdvb = th.dqbdvb;
    R &dvsdvg = out.dvsdvg, &dvsdvb = out.dvsdvb, &onvdsc = out.onvdsc;
    const R fbody = th.gammas / (R(4) * b.sqphbs);
    const R onfbdy = R(1) / (R(1) + fbody + th.fbodys);
    const R dfbdvb = fbody * b.dfsdvb / b.fshort - fbody * b.dsqdvb / b.sqphbs;
    const R vgst = std::max(vgsx, von) - th.vth;
    const R onfg = R(1) + model.theta * vgst;
    const R fgate = R(1) / onfg;
    const R dfgdvg = -model.theta * fgate * fgate;
    const R dfgdvd = sigma * dfgdvg;
    const R dfgdvb = -dqbdvb * dfgdvg;
    const R vdsat0 = vgst * onfbdy;
    onvdsc = 0;
    if (model.vmax <= R(0)) {
        vdsat = vdsat0;
        dvsdvg = onfbdy;
        dvsdvb = -dvsdvg * dqbdvb - vdsat0 * dfbdvb * onfbdy;
    } else {
        const R us = here.tU0 * R(1e-4) * fgate;
        const R vdsc = leff * model.vmax / us;
        onvdsc = R(1) / vdsc;
        const R argb = std::sqrt(vdsat0 * vdsat0 + vdsc * vdsc);
        vdsat = vdsat0 + vdsc - argb;
        const R dvsdga = (R(1) - vdsat0 / argb) * onfbdy;
        dvsdvg = dvsdga - (R(1) - vdsc / argb) * vdsc * dfgdvg * onfg;
        dvsdvb = -dvsdvg * dqbdvb - vdsat0 * dvsdga * dfbdvb;
    }
    out.dvsdvd = sigma * dvsdvg;
    out.fbody = fbody;
    out.dfbdvb = dfbdvb;
    out.vgst = vgst;
    out.onfg = onfg;
    out.fgate = fgate;
    out.dfgdvg = dfgdvg;
    out.dfgdvd = dfgdvd;
    out.dfgdvb = dfgdvb;
}

// Channel-length modulation: the shortening delxl with its slopes in vdsx
// (dldvd), in vdsat (dldvs) and, with velocity saturation, in emax (through
// demdv*); ddldv* are its whole derivatives. Without velocity saturation the
// slope in vdsat is taken as -dldvd, the classic form: its conductances stay
// within about 1e-3 of the current's slopes and keep the small-signal
// response the model is known by. Gives the classic form's vdsat term, which
// its weak-inversion gm also takes.
template <class T>
TARVEX_FORCE_INLINE inline RealOf<T>
Mos3LengthModulation(const MOS3model<T>& model, MOS3instance<T>& here, RealOf<T> vdsx, RealOf<T> vdsat,
                     bool saturated, const Mos3Saturation<RealOf<T>>& s, const Mos3DrainFactor<RealOf<T>>& f,
                     Mos3Current<RealOf<T>>& c) {
    using R = RealOf<T>;
    const R leff = here.leff;
    const R onvdsc = s.onvdsc, onfg = s.onfg, dfgdvg = s.dfgdvg, dfgdvd = s.dfgdvd, dfgdvb = s.dfgdvb;
    const R dvsdvg = s.dvsdvg, dvsdvd = s.dvsdvd, dvsdvb = s.dvsdvb;
    const R fdrain = f.fdrain, dfddvg = f.dfddvg, dfddvd = f.dfddvd, dfddvb = f.dfddvb;
    R &gm = c.gm, &gds = c.gds, &gmbs = c.gmbs, &cdrain = c.cdrain;
    const R alpha = model.alpha;
    const R kappa = model.kappa;
    bool modulated = false;
    R delxl = 0, dldvd = 0, dldvs = 0, ddldvg = 0, ddldvd = 0, ddldvb = 0;
    if (!saturated) {
        here.region = 2;
        if (model.vmax <= R(0) && alpha != R(0)) {
            const R a = vdsx / vdsat;
            const R d0 = std::sqrt(kappa * alpha * vdsat / R(8));
            dldvd = R(4) * d0 * a * a * a / vdsat;
            delxl = a * a * a * a * d0;
            dldvs = -dldvd;
            modulated = true;
        }
    } else {
        here.region = 3;
        if (model.vmax <= R(0)) {
            const R u = vdsx - vdsat + vdsat / R(8);
            delxl = std::sqrt(kappa * alpha * u);
            dldvd = R(0.5) * delxl / u;
            dldvs = -dldvd;
            modulated = true;
        } else if (alpha != R(0)) {
            const R cdsat = cdrain;
            const R gdsat = std::max(cdsat * (R(1) - fdrain) * onvdsc, R(1e-12));
            const R gdoncd = gdsat / cdsat;
            const R gdonfd = gdsat / (R(1) - fdrain);
            const R gdonfg = gdsat * onfg;
            const R dgdvg = gdoncd * gm - gdonfd * dfddvg + gdonfg * dfgdvg;
            const R dgdvd = gdoncd * gds - gdonfd * dfddvd + gdonfg * dfgdvd;
            const R dgdvb = gdoncd * gmbs - gdonfd * dfddvb + gdonfg * dfgdvb;
            const R emax = kappa * cdsat / (leff * gdsat);
            const R emoncd = emax / cdsat;
            const R emongd = emax / gdsat;
            const R demdvg = emoncd * gm - emongd * dgdvg;
            const R demdvd = emoncd * gds - emongd * dgdvd;
            const R demdvb = emoncd * gmbs - emongd * dgdvb;
            const R arga = R(0.5) * emax * alpha;
            const R argc = kappa * alpha;
            const R argb = std::sqrt(arga * arga + argc * (vdsx - vdsat));
            delxl = argb - arga;
            R dldem = 0;
            if (argb > R(0)) {
                dldvd = argc / (argb + argb);
                dldem = R(0.5) * (arga / argb - R(1)) * alpha;
            }
            dldvs = -dldvd;
            ddldvg = dldem * demdvg;
            ddldvd = dldem * demdvd;
            ddldvb = dldem * demdvb;
            modulated = true;
        }
    }
    R gds0 = 0;
    if (modulated) {
        ddldvg += dldvs * dvsdvg;
        ddldvd += dldvd + dldvs * dvsdvd;
        ddldvb += dldvs * dvsdvb;
        // Punch-through: the shortening stays below the channel's length.
        if (delxl > R(0.5) * leff) {
            delxl = leff - leff * leff / (R(4) * delxl);
            const R k = R(4) * (leff - delxl) * (leff - delxl) / (leff * leff);
            ddldvg *= k;
            ddldvd *= k;
            ddldvb *= k;
            dldvs *= k;
        }
        const R xlfact = R(1) / (R(1) - delxl / leff);
        cdrain *= xlfact;
        const R diddl = cdrain / (leff - delxl);
        if (model.vmax <= R(0)) gds0 = diddl * dldvs;
        gm = gm * xlfact + diddl * ddldvg;
        gmbs = gmbs * xlfact + diddl * ddldvb;
        gds = gds * xlfact + diddl * ddldvd;
    }
    return gds0;
}

} // namespace

template <class T>
RealOf<T> Mos3Channel::Current(const MOS3model<T>& model, MOS3instance<T>& here, RealOf<T> vbsx, RealOf<T> vgsx,
                               RealOf<T> vdsx, RealOf<T> vt, RealOf<T>) {
    using R = RealOf<T>;
    const R type = static_cast<R>(model.type);
    const R leff = here.leff;
    const R w = here.w;
    const R beta = here.beta;

    Mos3Body<R> bd;
    Mos3BodyTerms(model, here, vbsx, bd);
    const R phibs = bd.phibs, sqphbs = bd.sqphbs, dsqdvb = bd.dsqdvb;

    // Threshold.
    Mos3Threshold<R> th;
    Mos3ThresholdOf(model, here, vdsx, bd, th);
    const R sigma = th.sigma, qbonco = th.qbonco, dqbdvb = th.dqbdvb, vth = th.vth;

    R vdsat = 0;
    Mos3Current<R> c;
    R &gm = c.gm, &gds = c.gds, &gmbs = c.gmbs, &cdrain = c.cdrain;
    R von = vth;
    const auto finish = [&]() {
        here.gm = gm;
        here.gds = gds;
        here.gmbs = gmbs;
        here.von = type * von;
        here.vdsat = type * vdsat;
        return cdrain;
    };

    // Turn-on voltage.
    Mos3TurnOn<R> on;
    R &xn = on.xn, &dxndvb = on.dxndvb;
    if (model.nfs != R(0)) {
        xn = R(1) + R(physical::kCharge) * model.nfs * R(1e4) * leff * w / here.oxideCap + qbonco / (phibs + phibs);
        von = vth + vt * xn;
        dxndvb = dqbdvb / (phibs + phibs) - qbonco * dsqdvb / (phibs * sqphbs);
        on.dvodvd = -sigma;
        on.dvodvb = dqbdvb + vt * dxndvb;
    } else if (vgsx <= vth) {
        here.region = 1;
        return finish();
    }

    // Saturation voltage.
    Mos3Saturation<R> s;
    Mos3SaturationVoltage(model, here, vgsx, von, bd, th, vdsat, s);
    const R fbody = s.fbody, dfbdvb = s.dfbdvb, vgst = s.vgst, onfg = s.onfg, fgate = s.fgate;
    const R dfgdvg = s.dfgdvg, dfgdvd = s.dfgdvd, dfgdvb = s.dfgdvb, onvdsc = s.onvdsc;

    // The current in the triode form, at most at vdsat. In saturation the current
    // is that form at vdsx = vdsat, so the conductances add its slope in vdsxm
    // times the saturation voltage's own derivatives (dvx*).
    const bool saturated = vdsx > vdsat;
    const R vdsxm = saturated ? vdsat : vdsx;
    const R dvxdvg = saturated ? s.dvsdvg : R(0);
    const R dvxdvd = saturated ? s.dvsdvd : R(1);
    const R dvxdvb = saturated ? s.dvsdvb : R(0);
    if (vdsxm == R(0)) {
        gds = beta * fgate * vgst;
        if (model.nfs != R(0) && vgsx < von) gds *= std::exp((vgsx - von) / (vt * xn));
        return finish();
    }
    const R fsum = R(1) + fbody + th.fbodys;
    const R cdo = vgst - R(0.5) * fsum * vdsxm;
    const R dcodvb = -dqbdvb - R(0.5) * dfbdvb * vdsxm;
    const R cdnorm = cdo * vdsxm;
    const R cd1 = beta * cdnorm;
    const R b = beta * fgate;
    const R gvx = b * (vgst - fsum * vdsxm); // the slope in vdsxm
    cdrain = b * cdnorm;
    gm = b * vdsxm + dfgdvg * cd1 + gvx * dvxdvg;
    gds = b * sigma * vdsxm + dfgdvd * cd1 + gvx * dvxdvd;
    gmbs = b * dcodvb * vdsxm + dfgdvb * cd1 + gvx * dvxdvb;
    Mos3DrainFactor<R> f;
    if (model.vmax > R(0)) {
        R& fdrain = f.fdrain;
        fdrain = R(1) / (R(1) + vdsxm * onvdsc);
        const R fd2 = fdrain * fdrain;
        const R a = fd2 * vdsxm * onvdsc * onfg;
        const R dfdvx = -fd2 * onvdsc;
        f.dfddvg = -dfgdvg * a + dfdvx * dvxdvg;
        f.dfddvd = -dfgdvd * a + dfdvx * dvxdvd;
        f.dfddvb = -dfgdvb * a + dfdvx * dvxdvb;
        gm = fdrain * gm + f.dfddvg * cdrain;
        gds = fdrain * gds + f.dfddvd * cdrain;
        gmbs = fdrain * gmbs + f.dfddvb * cdrain;
        cdrain = fdrain * cdrain;
    }

    const R gds0 = Mos3LengthModulation(model, here, vdsx, vdsat, saturated, s, f, c);

    // Weak inversion below the turn-on voltage: the strong-inversion current is
    // taken at vgs = von, so its slopes (gm being the one in vgst) follow von.
    if (vgsx < von) {
        const R onxn = R(1) / xn;
        const R ondvt = onxn / vt;
        const R wfact = std::exp((vgsx - von) * ondvt);
        cdrain *= wfact;
        const R gms = gm * wfact;
        const R gmw = cdrain * ondvt;
        gm = gmw;
        if (saturated) gm += gds0 * s.dvsdvg * wfact;
        gds = gds * wfact + (gms - gmw) * on.dvodvd;
        gmbs = gmbs * wfact + (gms - gmw) * on.dvodvb - gmw * (vgsx - von) * onxn * dxndvb;
    }
    return finish();
}

template <class T>
void MOS3load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    mos_load::Load<Mos3Channel, MOS3instance<T>>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, MOS3load)

} // namespace tarvex
