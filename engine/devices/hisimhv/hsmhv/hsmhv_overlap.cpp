// HiSIM-HV overlap and extrinsic charges: per side of the channel (in its
// current orientation) a constant capacitance, a bias-sloped charge or the
// surface-potential charge of the doped overlap region, at the internal and,
// for the share the model puts outside, at the outer biases; then the
// lateral-field charge and the gate-bulk overlap charge.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The values one side takes from the model and instance, chosen by the orientation.
struct Side {
    int model;
    double lov, nov, cov;
    bool covGiven;
    HsmhvQ cnst, psover;
};

// The gate-side and depletion-side charges per area of the overlap region at gate drive vgmt.
struct PerArea {
    HsmhvQ gate, depletion;
};

PerArea SurfacePotentialCharge(const HsmhvQ& vgmt, const HsmhvQ& vx, const HsmhvQ& vbsz, const Side& s,
                               const HsmhvQ& beta, const HsmhvQ& beta_inv, const HsmhvQ& eg,
                               const HsmhvQ& nin, double beta2, double cox0, double qovsm) {
    const HsmhvQ fac1 = s.cnst / cox0;
    PerArea out;
    if (vgmt.v < 0) {
        const HsmhvQ pb2ov = 2 * Log(HsmhvConst(s.nov) / nin) / beta;
        const HsmhvQ xmax = eg - pb2ov;
        const HsmhvQ u = HsmhvAccumulationPotential(cox0 / (beta * s.cnst), beta * vgmt - 2, beta_inv, xmax);
        out.gate = cox0 * (vgmt - u);
        out.depletion = out.gate;
        return out;
    }
    const double bv = beta.v, f1 = fac1.v, g0 = vgmt.v;
    double u0 = HsmhvDepletionSquare(bv, beta2, f1, g0, g0);
    if (bv * u0 < 3) u0 = HsmhvDepletionCubic(bv, beta_inv.v, f1, g0);
    HsmhvQ u;
    const double chi = bv * std::max(u0, 5e-13);
    double xd = 0, dxd = 0;
    if (chi < 5) {
        const HsmhvSlope series = HsmhvDepletionSeries(chi);
        xd = series.y;
        dxd = series.dydx;
    } else {
        xd = std::sqrt(chi - 1);
        dxd = 0.5 / xd;
    }
    if (u0 > 5e-13) {
        // The slope of Vgmt - u = fac1*Xd(beta*u) at the solution, whichever formula gave it.
        const double uv = u0;
        const double den = 1 + f1 * bv * dxd;
        const auto slope = [&](double dg, double df, double db) {
            return (dg - df * xd - f1 * dxd * uv * db) / den;
        };
        u = {uv, slope(vgmt.dVbs, fac1.dVbs, beta.dVbs), slope(vgmt.dVds, fac1.dVds, beta.dVds),
             slope(vgmt.dVgs, fac1.dVgs, beta.dVgs), slope(vgmt.dT, fac1.dT, beta.dT)};
    } else {
        u = HsmhvConst(5e-13);
    }
    HsmhvQ xdq;
    if (chi < 5) {
        xdq = HsmhvChain(beta * u, xd, dxd);
    } else {
        // The potential from the side's terminal is limited from above near the overlap's surface potential.
        const HsmhvQ pt = u + vbsz - vx;
        const HsmhvQ a = 5 * beta_inv / qovsm;
        const HsmhvQ psmax = a + SmoothPositive(s.psover - a, 0.0004);
        const HsmhvQ t = (psmax - pt) - 0.05 * qovsm;
        const HsmhvQ limited = psmax - 0.5 * (t + Sqrt(t * t + 4 * 0.05 * qovsm * psmax));
        u = limited - vbsz + vx;
        const HsmhvQ arg = beta * u - 1;
        xdq = arg.v > 0 ? Sqrt(arg) : HsmhvConst(1e-50);
    }
    out.gate = cox0 * (vgmt - u);
    out.depletion = s.cnst * xdq;
    return out;
}

HsmhvQ Bias(double v, double HsmhvQ::*slope) {
    HsmhvQ q = HsmhvConst(v);
    q.*slope = 1;
    return q;
}

} // namespace

template <class T>
HsmhvOverlap HsmhvOverlapCharges(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                 const HsmhvTemperature& slopes, const HsmhvOverlapBias& b) {
    HsmhvOverlap out;
    const auto& p = here.binned;
    const int fwd = b.mode_fwd, rev = 1 - fwd;
    const double cox0 = here.Eps_ox / model.tox, w = here.Weffcv_nf;
    const HsmhvQ beta{here.beta, 0, 0, 0, slopes.beta}, beta_inv{here.beta_inv, 0, 0, 0, slopes.beta_inv};
    const HsmhvQ eg{here.Eg, 0, 0, 0, slopes.Eg}, nin{here.Nin, 0, 0, 0, slopes.Nin};
    const bool gs = model.Given(kHgCgso), gd = model.Given(kHgCgdo);
    const HsmhvQ novers{here.Novers_cnst, 0, 0, 0, slopes.Novers_cnst},
        nover{here.Nover_cnst, 0, 0, 0, slopes.Nover_cnst};
    const HsmhvQ pss{here.Psover_s, 0, 0, 0, slopes.Psover_s}, psd{here.Psover_d, 0, 0, 0, slopes.Psover_d};
    const Side source{fwd * model.coovlps + rev * model.coovlp,
                      fwd * here.lovers + rev * here.loverld,
                      fwd * p[kHbNovers] + rev * p[kHbNover],
                      fwd * p[kHbCgso] + rev * p[kHbCgdo],
                      (fwd * gs + rev * gd) != 0,
                      novers * fwd + nover * rev,
                      pss * fwd + psd * rev};
    const Side drain{fwd * model.coovlp + rev * model.coovlps,
                     fwd * here.loverld + rev * here.lovers,
                     fwd * p[kHbNover] + rev * p[kHbNovers],
                     fwd * p[kHbCgdo] + rev * p[kHbCgso],
                     (fwd * gd + rev * gs) != 0,
                     nover * fwd + novers * rev,
                     psd * fwd + pss * rev};
    const HsmhvQ vgs = Bias(b.Vgs, &HsmhvQ::dVgs), vds = Bias(b.Vds, &HsmhvQ::dVds);
    const double cvdsover = p[kHbCvdsover];
    const HsmhvSlope clamp = HsmhvPolyClamp4(b.Vbse, b.Vbs_bnd, b.Vbs_max);
    const HsmhvQ vbsez{clamp.y, clamp.dydx, 0, 0, 0};
    const HsmhvQ vgse = Bias(b.Vgse, &HsmhvQ::dVgs), vdse = Bias(b.Vdse, &HsmhvQ::dVds);

    // One side: the constant coefficient and, by its model, the sloped or surface-potential charges.
    const auto side = [&](const Side& s, bool isDrain, double& coefficient, HsmhvQ& slp, HsmhvQ& qov,
                          HsmhvQ& qbov, HsmhvQ& qext) {
        if (s.model == 0) {
            coefficient = s.covGiven ? -w * s.cov : -w * s.lov * cox0;
            return;
        }
        coefficient = s.covGiven ? -w * s.cov : 0;
        if (s.lov <= 0 || s.nov < 0) return;
        const HsmhvQ vx = isDrain ? vds : HsmhvQ{};
        if (s.nov == 0) {
            const HsmhvQ vgx = vgs - vx;
            const HsmhvQ t4 = cox0 * w * model.ovslp_si * (model.ovmag + vgx);
            const double t5 = cox0 * w * s.lov;
            const HsmhvQ pe = isDrain ? b.Psl - vds : b.Ps0;
            slp = vgx * t5 - t4 * (1.2 - pe);
            return;
        }
        const PerArea in = SurfacePotentialCharge(vx - vgs - p[kHbVfbover], vx, b.Vbsz, s, beta, beta_inv, eg,
                                                  nin, here.beta2, cox0, model.qovsm);
        const double scale = w * s.lov * (1 - cvdsover);
        qov = in.gate * scale;
        qbov = in.depletion * scale;
        if (cvdsover != 0) {
            const HsmhvQ vxe = isDrain ? vdse : HsmhvQ{};
            const PerArea ex = SurfacePotentialCharge(vxe - vgse - p[kHbVfbover], vxe, vbsez, s, beta,
                                                      beta_inv, eg, nin, here.beta2, cox0, model.qovsm);
            qext = ex.gate * (w * s.lov * cvdsover);
        }
    };
    side(source, false, out.Cgso_c, out.Qgos_slp, out.Qovs, out.Qbovs, out.Qovs_ext);
    side(drain, true, out.Cgdo_c, out.Qgod_slp, out.Qovd, out.Qbovd, out.Qovd_ext);
    // The source side's internal charges do not follow Vds.
    out.Qgos_slp.dVds = 0;
    out.Qovs.dVds = 0;
    out.Qbovs.dVds = 0;

    if (model.xqy != 0) {
        const HsmhvQ reach = b.Ps0 + b.Eqy * here.Leff;
        const HsmhvQ pk = b.Psdl.v < reach.v ? b.Psdl : reach;
        const HsmhvQ end = b.Ps0 + vds;
        const HsmhvQ pslk = p[kHbClm1] * end + (1 - p[kHbClm1]) * pk;
        out.Qy = -(end - pslk) / model.xqy * (1.3 * w * kHsmhvEsi * here.Wdpl_coef);
        out.Qy.dVds = std::max(out.Qy.dVds, 0.0);
    }
    if (model.xqy1 != 0) {
        out.Qy.v += here.Xqy1 * b.Vbs;
        out.Qy.dVbs += here.Xqy1;
    }
    const double cgbo = p[kHbCgbo] * here.Lgate;
    out.Qgbo = {-cgbo * (b.Vgs - b.Vbs), cgbo, 0, -cgbo, 0};
    return out;
}

#define TARVEX_HSMHV_OVERLAP(T)                                                                              \
    template HsmhvOverlap HsmhvOverlapCharges<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,              \
                                                 const HsmhvTemperature&, const HsmhvOverlapBias&);
TARVEX_HSMHV_OVERLAP(solver_traits::Binary64T)
TARVEX_HSMHV_OVERLAP(solver_traits::Binary80T)
#undef TARVEX_HSMHV_OVERLAP

} // namespace tarvex
