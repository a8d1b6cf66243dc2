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
    // At 0 the side has just a constant capacitance. Otherwise nov decides: 0 selects the
    // bias-sloped charge, a positive value the surface-potential charge, and a negative one adds
    // no charge.
    int model;
    double lov, nov, cov;
    // Tells an entered capacitance of zero from one not entered; in the second case model 0
    // derives it from lov and the oxide capacitance.
    bool covGiven;
    HsmhvDual cnst, psover;
};

// The gate-side and depletion-side charges per area of the overlap region at gate drive vgmt.
struct PerArea {
    // The two agree where the depletion equation holds unaltered and part once the surface
    // potential is limited, since the gate charge then goes on growing with the drive.
    HsmhvDual gate, depletion;
};

// Finds the potential u across the overlap region for one drive and turns it into charges. A
// negative drive goes to the accumulation formula. Otherwise u solves vgmt - u = fac1 * Xd(beta *
// u), and is limited afterwards if beta * u is 5 or more. The caller must pass a positive nov,
// because the accumulation branch takes its logarithm.
PerArea SurfacePotentialCharge(const HsmhvDual& vgmt, const HsmhvDual& vx, const HsmhvDual& vbsz,
                               const Side& s, const HsmhvDual& beta, const HsmhvDual& beta_inv,
                               const HsmhvDual& eg, const HsmhvDual& nin, double beta2, double cox0,
                               double qovsm) {
    const HsmhvDual fac1 = s.cnst / cox0;
    PerArea out;
    if (vgmt.v < 0) {
        const HsmhvDual pb2ov = 2 * log(HsmhvDual(s.nov) / nin) / beta;
        const HsmhvDual xmax = eg - pb2ov;
        const HsmhvDual u =
            HsmhvAccumulationPotential(cox0 / (beta * s.cnst), beta * vgmt - 2, beta_inv, xmax);
        out.gate = cox0 * (vgmt - u);
        out.depletion = out.gate;
        return out;
    }
    const double bv = beta.v, f1 = fac1.v, g0 = vgmt.v;
    double u0 = HsmhvDepletionSquare(bv, beta2, f1, g0, g0);
    // The square-root solution neglects terms that matter at small potentials, so below three
    // thermal voltages the cubic solution replaces it.
    if (bv * u0 < 3) u0 = HsmhvDepletionCubic(bv, beta_inv.v, f1, g0);
    HsmhvDual u;
    const double chi = bv * std::max(u0, 5e-13);
    double xd = 0, dxd = 0;
    // Below 5 the series stands in for sqrt(chi - 1), which has no real value under 1 and an
    // unbounded slope at 1. At chi = 5 the root form gives 2 with slope 0.25.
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
        // Differentiating the equation gives du * (1 + f1 * beta * Xd') = dVgmt - dfac1 * Xd - f1
        // * Xd' * u * dbeta. The lambda applies this to one bias or the temperature at a time, so
        // the solvers need to return no slopes.
        const double den = 1 + f1 * bv * dxd;
        const auto slope = [&](double dg, double df, double db) {
            return (dg - df * xd - f1 * dxd * uv * db) / den;
        };
        u = {uv, slope(vgmt.d[kHsVbs], fac1.d[kHsVbs], beta.d[kHsVbs]),
             slope(vgmt.d[kHsVds], fac1.d[kHsVds], beta.d[kHsVds]),
             slope(vgmt.d[kHsVgs], fac1.d[kHsVgs], beta.d[kHsVgs]),
             slope(vgmt.d[kHsT], fac1.d[kHsT], beta.d[kHsT])};
    } else {
        // At the floor the potential is a constant, so its slopes are zero.
        u = HsmhvDual(5e-13);
    }
    HsmhvDual xdq;
    if (chi < 5) {
        xdq = (beta * u).Chain(xd, dxd);
    } else {
        // The potential from the side's terminal is limited from above near the overlap's surface potential.
        const HsmhvDual pt = u + vbsz - vx;
        // The upper limit is psover, but not less than a, which is five thermal voltages over
        // qovsm. qovsm also sets the width of the transition.
        const HsmhvDual a = 5 * beta_inv / qovsm;
        const HsmhvDual psmax = a + SmoothPositive(s.psover - a, 0.0004);
        const HsmhvDual t = (psmax - pt) - 0.05 * qovsm;
        // A smooth minimum of pt and psmax that returns 0 exactly at pt = 0. With qovsm = 0.2,
        // psmax = 1 and pt = 2, t is -1.01 and the result is about 0.990.
        const HsmhvDual limited = psmax - 0.5 * (t + sqrt(t * t + 4 * 0.05 * qovsm * psmax));
        u = limited - vbsz + vx;
        const HsmhvDual arg = beta * u - 1;
        // Limiting can push beta * u below 1 even though chi was at least 5, so the root needs its
        // own guard.
        xdq = arg.v > 0 ? sqrt(arg) : HsmhvDual(1e-50);
    }
    out.gate = cox0 * (vgmt - u);
    out.depletion = s.cnst * xdq;
    return out;
}

} // namespace

template <class T>
HsmhvOverlap HsmhvOverlapCharges(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                 const HsmhvTemperature& slopes, const HsmhvOverlapBias& b) {
    HsmhvOverlap out;
    const auto& p = here.binned;
    // Used as multipliers of 1 and 0 that pick between the source and drain parameters, so
    // mode_fwd has to be 0 or 1. In reverse mode the channel's source end is the physical drain,
    // and source below takes loverld, nover and cgdo.
    const int fwd = b.mode_fwd, rev = 1 - fwd;
    const double cox0 = here.Eps_ox / model.tox, w = here.Weffcv_nf;
    const HsmhvDual beta{here.beta, 0, 0, 0, slopes.beta}, beta_inv{here.beta_inv, 0, 0, 0, slopes.beta_inv};
    const HsmhvDual eg{here.Eg, 0, 0, 0, slopes.Eg}, nin{here.Nin, 0, 0, 0, slopes.Nin};
    const bool gs = model.Given(kHgCgso), gd = model.Given(kHgCgdo);
    const HsmhvDual novers{here.Novers_cnst, 0, 0, 0, slopes.Novers_cnst},
        nover{here.Nover_cnst, 0, 0, 0, slopes.Nover_cnst};
    const HsmhvDual pss{here.Psover_s, 0, 0, 0, slopes.Psover_s},
        psd{here.Psover_d, 0, 0, 0, slopes.Psover_d};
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
    const HsmhvDual vgs = HsmhvDual::Variable(b.Vgs, kHsVgs), vds = HsmhvDual::Variable(b.Vds, kHsVds);
    const double cvdsover = p[kHbCvdsover];
    // The outer bulk bias is clamped before use, and the clamp's slope goes into the Vbs place, so
    // that the external charges follow the clamp in their derivatives too.
    const HsmhvSlope clamp = HsmhvPolyClamp4(b.Vbse, b.Vbs_bnd, b.Vbs_max);
    const HsmhvDual vbsez{clamp.y, clamp.dydx, 0, 0, 0};
    // The outer biases occupy the same derivative places as the inner ones. The external charges'
    // slopes therefore mean Vgse, Vdse and Vbse, and such a dual must not be added to one of the
    // internal charges.
    const HsmhvDual vgse = HsmhvDual::Variable(b.Vgse, kHsVgs), vdse = HsmhvDual::Variable(b.Vdse, kHsVds);

    // One side: the constant coefficient and, by its model, the sloped or surface-potential charges.
    const auto side = [&](const Side& s, bool isDrain, double& coefficient, HsmhvDual& slp, HsmhvDual& qov,
                          HsmhvDual& qbov, HsmhvDual& qext) {
        if (s.model == 0) {
            coefficient = s.covGiven ? -w * s.cov : -w * s.lov * cox0;
            return;
        }
        // With a charge model on, the constant capacitance counts only when it was entered, since
        // the oxide capacitance is already part of the charge.
        coefficient = s.covGiven ? -w * s.cov : 0;
        if (s.lov <= 0 || s.nov < 0) return;
        const HsmhvDual vx = isDrain ? vds : HsmhvDual{};
        if (s.nov == 0) {
            const HsmhvDual vgx = vgs - vx;
            const HsmhvDual t4 = cox0 * w * model.ovslp_si * (model.ovmag + vgx);
            const double t5 = cox0 * w * s.lov;
            const HsmhvDual pe = isDrain ? b.Psl - vds : b.Ps0;
            // The plain oxide charge of the overlap less a correction that shrinks as the surface
            // potential at that end, measured from its terminal, approaches 1.2.
            slp = vgx * t5 - t4 * (1.2 - pe);
            return;
        }
        const PerArea in = SurfacePotentialCharge(vx - vgs - p[kHbVfbover], vx, b.Vbsz, s, beta, beta_inv, eg,
                                                  nin, here.beta2, cox0, model.qovsm);
        // cvdsover splits the charge between inner and outer biases: at 0.3, 70 percent is
        // evaluated here and 30 percent of the gate charge goes to qext. At 0 the second solution
        // is skipped.
        const double scale = w * s.lov * (1 - cvdsover);
        qov = in.gate * scale;
        qbov = in.depletion * scale;
        if (cvdsover != 0) {
            const HsmhvDual vxe = isDrain ? vdse : HsmhvDual{};
            const PerArea ex = SurfacePotentialCharge(vxe - vgse - p[kHbVfbover], vxe, vbsez, s, beta,
                                                      beta_inv, eg, nin, here.beta2, cox0, model.qovsm);
            qext = ex.gate * (w * s.lov * cvdsover);
        }
    };
    side(source, false, out.Cgso_c, out.Qgos_slp, out.Qovs, out.Qbovs, out.Qovs_ext);
    side(drain, true, out.Cgdo_c, out.Qgod_slp, out.Qovd, out.Qbovd, out.Qovd_ext);
    // The source side's internal charges do not follow Vds.
    out.Qgos_slp.d[kHsVds] = 0;
    out.Qovs.d[kHsVds] = 0;
    // Qovs_ext needs no such reset: its drive, its clamped bulk bias and its coefficients have no
    // Vds slope on the source side.
    out.Qbovs.d[kHsVds] = 0;

    if (model.xqy != 0) {
        const HsmhvDual reach = b.Ps0 + b.Eqy * here.Leff;
        // Takes the smaller of the two potentials together with its derivatives, so the slopes
        // switch where the two cross.
        const HsmhvDual pk = b.Psdl.v < reach.v ? b.Psdl : reach;
        const HsmhvDual end = b.Ps0 + vds;
        // end - pslk equals (1 - clm1) * (end - pk). With clm1 = 0.7, end = 2.0 and pk = 1.5, pslk
        // is 1.85 and the remaining drop 0.15; clm1 = 1 removes the charge.
        const HsmhvDual pslk = p[kHbClm1] * end + (1 - p[kHbClm1]) * pk;
        out.Qy = -(end - pslk) / model.xqy * (1.3 * w * kHsmhvEsi * here.Wdpl_coef);
        out.Qy.d[kHsVds] = std::max(out.Qy.d[kHsVds], 0.0); // the model keeps its Vds slope non-negative
    }
    if (model.xqy1 != 0) {
        // Added to whatever the lateral-field part left, so both parts may be active; the value
        // and its slope must change together.
        out.Qy.v += here.Xqy1 * b.Vbs;
        out.Qy.d[kHsVbs] += here.Xqy1;
    }
    const double cgbo = p[kHbCgbo] * here.Lgate;
    // The places are value, Vbs, Vds, Vgs and temperature, which is why +cgbo comes before -cgbo.
    out.Qgbo = {-cgbo * (b.Vgs - b.Vbs), cgbo, 0, -cgbo, 0};
    return out;
}

// The template's body is in this source file, so both number types are instantiated here for
// callers elsewhere.
#define TARVEX_HSMHV_OVERLAP(T)                                                                              \
    template HsmhvOverlap HsmhvOverlapCharges<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,              \
                                                 const HsmhvTemperature&, const HsmhvOverlapBias&);
TARVEX_HSMHV_OVERLAP(solver_traits::Binary64T)
TARVEX_HSMHV_OVERLAP(solver_traits::Binary80T)
#undef TARVEX_HSMHV_OVERLAP

} // namespace tarvex
