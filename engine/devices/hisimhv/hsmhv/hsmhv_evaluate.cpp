// The HiSIM-HV evaluation of one instance at one bias point: the stages in
// order (device temperature, biases and resistances, threshold, surface
// potentials, drain current, channel charges, substrate and gate currents,
// overlap charges, junctions, noise coefficients), then the outputs the load
// reads, scaled by the instance multiplier, and the record the next call
// starts from.
#include "engine/circuit/circuit.h"
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"
#include "engine/netlist/solver_globals.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <cstddef>
#include <utility>

namespace tarvex {

namespace {

// A value with its slope in the device temperature only.
HsmhvDual TempQ(double v, double dT) {
    // The three bias slopes are zero, so a product with a bias-dependent quantity gains only a
    // temperature term from this factor.
    return {v, 0, 0, 0, dT};
}

// One output family: the value and its (Vds, Vgs, Vbs, T) derivatives, times k.
void Put(const HsmhvDual& q, double k, double& v, double& dVds, double& dVgs, double& dVbs, double& dT) {
    // The value and its slopes share the factor k, so they stay consistent with each other. The
    // factor may be negative: PutLeakage passes -M to turn the sign of Igb and all its slopes
    // together.
    v = k * q.v;
    dVds = k * q.d[kHsVds];
    dVgs = k * q.d[kHsVgs];
    dVbs = k * q.d[kHsVbs];
    dT = k * q.d[kHsT];
}
// A non-quasi-static record, derivatives in the order Vgs, Vds, Vbs, T.
void PutNqs(const HsmhvDual& q, double k, double& v, double& dVgs, double& dVds, double& dVbs, double& dT) {
    // Only the order of the output references differs from Put. They are all plain doubles, so the
    // compiler cannot catch a caller that lists Vds before Vgs.
    Put(q, k, v, dVds, dVgs, dVbs, dT);
}

// A drift resistance divided by m, its derivatives by the outer biases in the
// evaluation's frame; a swapped slot's drain derivative is that of its own
// source (minus the sum of the three).
void PutResistance(const HsmhvResistance& r, bool swapped, double m, double& v, double& dVdse, double& dVgse,
                   double& dVbse, double& dVsubs, double& dT) {
    // Instances in parallel divide the resistance: 200 ohm with m = 4 gives 50 ohm. The slopes are
    // divided by the same m.
    v = r.r.v / m;
    // Raising the evaluation's drain alone lowers all three of a swapped slot's own biases by the
    // same amount, hence the negated sum. With own slopes of 3, 2 and 1 the result is -6 / m.
    dVdse = (swapped ? -(r.r.d[kHsVds] + r.r.d[kHsVgs] + r.r.d[kHsVbs]) : r.r.d[kHsVds]) / m;
    dVgse = r.r.d[kHsVgs] / m;
    dVbse = r.r.d[kHsVbs] / m;
    dVsubs = r.dVsubs / m;
    dT = r.r.d[kHsT] / m;
    // The floor applies after the division by m, so 3e-4 ohm with m = 4 becomes 7.5e-5 and is
    // raised to 1e-4. It also catches zero and negative values. The slopes are cleared because the
    // value written is then a constant.
    if (v < 1e-4) {
        v = 1e-4;
        dVdse = dVgse = dVbse = dVsubs = dT = 0;
    }
}

// Logs a bias point at which a slope of the drain current is negative. It changes no output.
// PutChannel passes slopes that are not yet scaled by the multiplier, so the printed figures are
// for a single device.
template <class T>
void WarnNegativeConductance(InterfaceVars& log, const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                             double vds, double vgs, double vbs, double gds, double gm, double gmb) {
    const double modeFwd = here.mode == 1 ? 1 : 0;
    // In forward mode this is gds itself; otherwise it is the sum of the three slopes. With gds =
    // 1e-5, gm = 2e-3 and gmb = 4e-4 in reverse, t1 is 2.41e-3, and that is the figure printed as
    // Ids_dVds.
    const double t1 = modeFwd * gds + (1 - modeFwd) * (gds + gm + gmb);
    // Zero slopes stay quiet, and so does a NaN, since comparisons with it are false.
    if (!(gmb < 0 || t1 < 0 || gm < 0)) return;
    LogWrite(log, L"*** warning(HiSIM): Negative Conductance\n");
    LogWrite(log, fmt::format(L" type = {:d}  mode = {:d}\n", model.type, here.mode));
    LogWrite(log, fmt::format(L" Vbs = {:12.5e} Vds = {:12.5e} Vgse= {:12.5e}\n", vbs, vds, vgs));
    LogWrite(log, fmt::format(L" Ids_dVbs   = {:12.5e}\n", gmb));
    LogWrite(log, fmt::format(L" Ids_dVds   = {:12.5e}\n", t1));
    LogWrite(log, fmt::format(L" Ids_dVgs   = {:12.5e}\n", gm));
}

// Moves this call's record to the older generation and writes this call's.
template <class T>
void RecordCall(HSMHVinstance<T>& here, double vds, double vgs, double vbs, double ttemp,
                const HsmhvDual& ps0, const HsmhvDual& pds) {
    // The shift has to come before the writes below, or both generations would hold this call's
    // values. With callCount below 1 there is no earlier record to move, so the older generation
    // is left alone. The temperature and the temperature slopes are kept for one generation only.
    if (here.callCount >= 1) {
        here.mode_prv2 = here.mode_prv;
        here.vbs_prv2 = here.vbs_prv;
        here.vds_prv2 = here.vds_prv;
        here.vgs_prv2 = here.vgs_prv;
        here.ps0_prv2 = here.ps0_prv;
        here.ps0_dvbs_prv2 = here.ps0_dvbs_prv;
        here.ps0_dvds_prv2 = here.ps0_dvds_prv;
        here.ps0_dvgs_prv2 = here.ps0_dvgs_prv;
        here.pds_prv2 = here.pds_prv;
        here.pds_dvbs_prv2 = here.pds_dvbs_prv;
        here.pds_dvds_prv2 = here.pds_dvds_prv;
        here.pds_dvgs_prv2 = here.pds_dvgs_prv;
    }
    here.mode_prv = here.mode;
    here.vbs_prv = vbs;
    here.vds_prv = vds;
    here.vgs_prv = vgs;
    here.temp_prv = ttemp;
    // The potentials are stored as the stages computed them, without the instance multiplier.
    here.ps0_prv = ps0.v;
    here.ps0_dvbs_prv = ps0.d[kHsVbs];
    here.ps0_dvds_prv = ps0.d[kHsVds];
    here.ps0_dvgs_prv = ps0.d[kHsVgs];
    here.ps0_dT_prv = ps0.d[kHsT];
    here.pds_prv = pds.v;
    here.pds_dvbs_prv = pds.d[kHsVbs];
    here.pds_dvds_prv = pds.d[kHsVds];
    here.pds_dvgs_prv = pds.d[kHsVgs];
    here.pds_dT_prv = pds.d[kHsT];
}

// The temperature group's values with their temperature slopes.
struct HsmhvTempGroup {
    // These three feed several stages. Building them once gives every stage the same value and the
    // same temperature slope.
    HsmhvDual beta, beta_inv, cnst0;
};

// Gathers what the surface potential stage needs from the temperature, bias and threshold stages,
// so those three must have run. It computes nothing beyond pairing values with slopes.
template <class T>
HsmhvSurfaceInput SurfaceInputOf(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                 const HsmhvTemperature& temp, const HsmhvBias& bias,
                                 const HsmhvThreshold& th, const HsmhvTempGroup& tg,
                                 const HsmhvBiasInput& b) {
    HsmhvSurfaceInput si;
    si.Vgp = th.Vgp;
    si.fac1 = th.fac1;
    si.Cox = th.Cox;
    si.Cox_inv = th.Cox_inv;
    si.beta = tg.beta;
    si.beta_inv = tg.beta_inv;
    si.cnst0 = tg.cnst0;
    // The instance holds the value and the temperature stage's result holds its slope. TempQ joins
    // the two, here and in the next two lines.
    si.cnst1 = TempQ(here.cnst1, temp.cnst1);
    si.Eg = TempQ(here.Eg, temp.Eg);
    si.Pb2 = TempQ(here.Pb2, temp.Pb2);
    si.Vbsz = bias.Vbsz;
    si.Vbszd = bias.Vbszd;
    si.beta2 = here.beta2;
    // Only the value of von is handed on; its slopes are dropped.
    si.von = th.von.v;
    si.Vfbc = here.binned[kHbVfbc];
    si.Vgs = b.Vgs;
    si.Vds = b.Vds;
    si.qNsub_esi = here.qNsub_esi;
    si.Ddlt = here.Ddlt;
    si.Vbse = b.Vbse;
    si.Vdse = b.Vdse;
    si.Vgse = b.Vgse;
    si.info = model.info;
    si.prev = bias.prev;
    return si;
}

// Takes results of both the surface and the channel charge stages, which is why the charges are
// worked out before the drain current.
HsmhvMobilityInput MobilityInputOf(const HsmhvBias& bias, const HsmhvThreshold& th, const HsmhvTempGroup& tg,
                                   const HsmhvSurface& s, const HsmhvChannelCharge& cc,
                                   const HsmhvBiasInput& b) {
    HsmhvMobilityInput mi;
    mi.Qbu = cc.Qbu;
    mi.Qiu = cc.Qiu;
    mi.Ps0 = s.Ps0;
    mi.Qn0 = s.Qn0;
    mi.VgVt = s.VgVt;
    mi.Cox_inv = th.Cox_inv;
    mi.Pb2_pt = th.Pb2_pt;
    mi.Pb2_vbs = th.Pb2_vbs;
    mi.Vgsz = bias.Vgsz;
    mi.Vbszd = bias.Vbszd;
    mi.Vdsz = bias.Vdsz;
    mi.beta = tg.beta;
    mi.beta_inv = tg.beta_inv;
    mi.Vds = b.Vds;
    mi.Vdse = b.Vdse;
    mi.Vgse = b.Vgse;
    mi.Vbse = b.Vbse;
    mi.corsrd_eff = bias.corsrd_eff;
    // The flag needs both conditions. A point outside accumulation with VgVt = 1e-13 still counts
    // as having no channel, because it does not exceed 1e-12.
    mi.channel = !s.accumulation && s.VgVt.v > 1e-12;
    return mi;
}

// The substrate stage depends on the finished drain current and on the symmetry shift, so it can
// run only after both. Ps0 and the shifted Ps0z are both passed, and must not be confused.
HsmhvSubstrateInput SubstrateInputOf(const HsmhvBias& bias, const HsmhvThreshold& th,
                                     const HsmhvTempGroup& tg, const HsmhvSurface& s,
                                     const HsmhvDrainTerms& dt, const HsmhvDrainCurrent& dc,
                                     const HsmhvSymmetry& sym, const HsmhvBiasInput& b) {
    HsmhvSubstrateInput bi;
    bi.Ids = dc.Ids;
    bi.Mu = dc.Mu;
    bi.Psdl = dt.Psdl;
    bi.Lch = dt.Lch;
    bi.Ps0z = sym.Ps0z;
    bi.Ps0 = s.Ps0;
    bi.VgVt = s.VgVt;
    bi.Xi0 = s.Xi0;
    bi.Xi0p12 = s.Xi0p12;
    bi.Xi0p32 = s.Xi0p32;
    bi.Xil = s.Xil;
    bi.Xilp12 = s.Xilp12;
    bi.Xilp32 = s.Xilp32;
    bi.Vgp = th.Vgp;
    bi.dVth = th.dVth;
    bi.Vbszd = bias.Vbszd;
    bi.Vdsz = bias.Vdsz;
    bi.beta = tg.beta;
    bi.beta_inv = tg.beta_inv;
    bi.cnst0 = tg.cnst0;
    bi.Cox0 = th.Cox0;
    bi.Ldrift = bias.Ldrift;
    bi.Vdse = b.Vdse;
    bi.Ids_dRdi = dc.Ids_dRdi;
    bi.Rdi_dVdse = dc.Rdi_dVdse;
    bi.flg_noqi = s.flg_noqi;
    return bi;
}

template <class T>
HsmhvGateInput GateInputOf(const HSMHVinstance<T>& here, const HsmhvTemperature& temp, const HsmhvBias& bias,
                           const HsmhvThreshold& th, const HsmhvTempGroup& tg, const HsmhvSurface& s,
                           const HsmhvChannelCharge& cc, const HsmhvDrainCurrent& dc,
                           const HsmhvSymmetry& sym, const HsmhvBiasInput& b) {
    HsmhvGateInput gi;
    gi.Ps0z = sym.Ps0z;
    gi.Qiu = cc.Qiu;
    gi.Ey = dc.Ey;
    gi.cnst0 = tg.cnst0;
    gi.Vgsz = bias.Vgsz;
    gi.Vbszd = bias.Vbszd;
    gi.Vdsz = bias.Vdsz;
    gi.dVth = th.dVth;
    gi.dVthSC = th.dVthSC;
    gi.dVthLP = th.dVthLP;
    gi.Vpd = th.Vpd;
    gi.Vfbc = here.binned[kHbVfbc];
    gi.Cox0 = th.Cox0;
    // Only the temperature slope of Eg travels in this structure; SurfaceInputOf is the place that
    // pairs it with the value.
    gi.Eg_dT = temp.Eg;
    gi.Vds = b.Vds;
    gi.Vgs = b.Vgs;
    gi.Vbs = b.Vbs;
    gi.TTEMP = temp.TTEMP;
    gi.flg_noqi = s.flg_noqi;
    return gi;
}

// The pinch-off potential is a separate argument rather than dt.Psdl, because HSMHVevaluate
// replaces it when there is no channel. Passing dt.Psdl here would lose that replacement.
template <class T>
HsmhvNoiseInput NoiseInputOf(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                             std::uint32_t modeFlags, const HsmhvBias& bias, const HsmhvThreshold& th,
                             const HsmhvSurface& s, const HsmhvDrainTerms& dt, const HsmhvChannelCharge& cc,
                             const HsmhvDrainCurrent& dc, const HsmhvDual& psdl) {
    HsmhvNoiseInput ni;
    ni.flg_noqi = s.flg_noqi;
    ni.flg_ign = dc.flg_ign;
    ni.conqs = model.conqs;
    ni.coflick = model.coflick;
    ni.cothrml = model.cothrml;
    ni.coign = model.coign;
    ni.modeFlags = modeFlags;
    ni.Lch = dt.Lch;
    ni.Mu = dc.Mu;
    ni.VgVt = s.VgVt;
    ni.Cox = th.Cox;
    // From here many inputs are reduced to their values. Mu, VgVt and Cox above keep their slopes,
    // and the stage's tau and taub come back with slopes too.
    ni.Ps0 = s.Ps0.v;
    ni.Psdl = psdl.v;
    ni.Qn0 = s.Qn0.v;
    ni.Xi0p12 = s.Xi0p12.v;
    ni.Muun = dc.Muun.v;
    ni.Ey = dc.Ey.v;
    ni.Ys = cc.Ys.v;
    ni.Ids = dc.Ids.v;
    ni.fac1 = th.fac1.v;
    ni.Qiu = cc.Qiu.v;
    ni.kusaiL = dc.kusaiL;
    ni.kusai00L = dc.kusai00L;
    ni.kusai00 = dc.kusai00;
    ni.Vbsz = bias.Vbsz.v;
    ni.beta = here.beta;
    ni.beta_inv = here.beta_inv;
    ni.Pb2 = here.Pb2;
    ni.Weff_nf = here.Weff_nf;
    ni.Weffcv_nf = here.Weffcv_nf;
    ni.Leff = here.Leff;
    ni.dly1 = model.dly1;
    ni.dly2 = model.dly2;
    ni.dly3_si = model.dly3_si;
    ni.bb = model.bb;
    ni.cit_si = model.cit_si;
    ni.nfalp = here.binned[kHbNfalp];
    ni.nftrp = here.binned[kHbNftrp];
    return ni;
}

// The drain current with the raised-bulk share, and the intrinsic charges (per-area
// densities times the gate area), or with the charge relaxation their records.
template <class T>
void PutChannel(InterfaceVars& log, const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvDual& ids,
                const HsmhvChannelCharge& cc, const HsmhvNoise& noise, const HsmhvBiasInput& b) {
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    if (model.info >= 1)
        WarnNegativeConductance(log, model, here, b.Vds, b.Vgs, b.Vbs, ids.d[kHsVds], ids.d[kHsVgs],
                                ids.d[kHsVbs]);
    out.ids = M * ids.v;
    out.gds = M * ids.d[kHsVds];
    out.gm = M * ids.d[kHsVgs];
    out.gmbs = M * ids.d[kHsVbs];
    out.ids_dT = M * ids.d[kHsT];

    // The densities become charges of opposite sign. With Weffcv_nf = 1e-5 and Leff = 1e-7, f is
    // -1e-12, so a Qiu of 0.02 gives qi = -2e-14. The multiplier is left out here and enters
    // through Put.
    const double f = -here.Weffcv_nf * here.Leff;
    const HsmhvDual qi = f * cc.Qiu, qb = f * cc.Qbu;
    double qb_v = 0;
    // Without charge relaxation the four terminal charges sum to zero. Taking qi = -10, qb = -4
    // and Qdrat = 0.4, the drain gets -4, the source -6 and the gate +14, which balances the -4 of
    // the bulk.
    if (model.conqs == 0) {
        Put(qi * cc.Qdrat, M, out.qd, out.qd_dVds, out.qd_dVgs, out.qd_dVbs, out.qd_dT);
        Put(-(qb + qi), M, out.qg, out.qg_dVds, out.qg_dVgs, out.qg_dVbs, out.qg_dT);
        // Only the source charge's value is set in this branch. PutOverlap fills in its slopes
        // from the other three terminals, so it has to run even when the overlap model is off.
        out.qs = M * (qi.v - qi.v * cc.Qdrat.v);
        // The bulk value lands in a local and goes no further; the call is made for the slopes,
        // which the source slopes are later derived from.
        Put(qb, M, qb_v, out.qb_dVds, out.qb_dVgs, out.qb_dVbs, out.qb_dT);
    } else {
        // With charge relaxation the terminals start from zero, which clears what an earlier call
        // left in the outputs. The charges themselves go out as Qi_qs and Qb_qs, and PutOverlap
        // may still add overlap terms to the zeros.
        const HsmhvDual zero;
        Put(zero, M, out.qd, out.qd_dVds, out.qd_dVgs, out.qd_dVbs, out.qd_dT);
        Put(zero, M, out.qg, out.qg_dVds, out.qg_dVgs, out.qg_dVbs, out.qg_dT);
        Put(zero, M, out.qs, out.qs_dVds, out.qs_dVgs, out.qs_dVbs, out.qs_dT);
        Put(zero, M, qb_v, out.qb_dVds, out.qb_dVgs, out.qb_dVbs, out.qb_dT);
        // The factor is 1 for tau, taub and the ratio Xd, which do not grow with the number of
        // parallel devices. The two charges do grow and take M.
        PutNqs(noise.tau, 1, out.tau, out.tau_dVgs, out.tau_dVds, out.tau_dVbs, out.tau_dT);
        PutNqs(cc.Qdrat, 1, out.Xd, out.Xd_dVgs, out.Xd_dVds, out.Xd_dVbs, out.Xd_dT);
        PutNqs(qi, M, out.Qi_qs, out.Qi_qs_dVgs, out.Qi_qs_dVds, out.Qi_qs_dVbs, out.Qi_qs_dT);
        PutNqs(noise.taub, 1, out.taub, out.taub_dVgs, out.taub_dVds, out.taub_dVbs, out.taub_dT);
        PutNqs(qb, M, out.Qb_qs, out.Qb_qs_dVgs, out.Qb_qs_dVds, out.Qb_qs_dVbs, out.Qb_qs_dT);
    }
}

// The overlap charges added to the intrinsic ones and the external charges
// (with the overlap model), then the source charge's slopes from the others.
template <class T>
void PutOverlap(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvOverlap& ov,
                const HsmhvBiasInput& b) {
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    // The outputs outlive the call, so the external charges are cleared first. Otherwise values
    // from an earlier evaluation would remain when the overlap model is off.
    out.qdE = out.qdE_dVdse = out.qdE_dVgse = out.qdE_dVbse = out.qdE_dT = 0;
    out.qsE = out.qsE_dVdse = out.qsE_dVgse = out.qsE_dVbse = out.qsE_dT = 0;

    // The same test decides in HSMHVevaluate whether ov is filled, so the two conditions must
    // change together.
    if (model.coadov == 1) {
        // Each overlap term appears once with each sign across the four sums: Qy, for instance, is
        // added at the gate and taken off at the drain. The sums therefore cancel, which the
        // derivation of the source slopes below relies on.
        const HsmhvDual qgOv = ov.Qgos_slp + ov.Qgod_slp - ov.Qgbo + ov.Qy - ov.Qovd - ov.Qovs;
        const HsmhvDual qdOv = ov.Qbovd - ov.Qgod_slp - ov.Qy;
        const HsmhvDual qsOv = ov.Qbovs - ov.Qgos_slp;
        const HsmhvDual qbOv = (ov.Qovs - ov.Qbovs) + (ov.Qovd - ov.Qbovd) + ov.Qgbo;
        // These lines add to what PutChannel assigned, so running them before it would lose the
        // overlap part, and running them twice would count it double.
        out.qg += M * qgOv.v;
        out.qd += M * qdOv.v;
        out.qs += M * qsOv.v;
        out.cgdo = M * qgOv.d[kHsVds];
        out.cggo = M * qgOv.d[kHsVgs];
        out.cgbo = M * qgOv.d[kHsVbs];
        out.cddo = M * qdOv.d[kHsVds];
        out.cdgo = M * qdOv.d[kHsVgs];
        out.cdbo = M * qdOv.d[kHsVbs];
        out.cbdo = M * qbOv.d[kHsVds];
        out.cbgo = M * qbOv.d[kHsVgs];
        out.cbbo = M * qbOv.d[kHsVbs];
        // The capacitances already carry M from the assignments above and must not be scaled
        // again.
        out.qg_dVds += out.cgdo;
        out.qg_dVgs += out.cggo;
        out.qg_dVbs += out.cgbo;
        out.qd_dVds += out.cddo;
        out.qd_dVgs += out.cdgo;
        out.qd_dVbs += out.cdbo;
        out.qb_dVds += out.cbdo;
        out.qb_dVgs += out.cbgo;
        out.qb_dVbs += out.cbbo;
        out.qg_dT += M * qgOv.d[kHsT];
        out.qd_dT += M * qdOv.d[kHsT];
        out.qb_dT += M * qbOv.d[kHsT];
        // The external charges' slopes are by the outer biases.
        const double kd = here.Cfrng, cd = ov.Cgdo_c - kd, cs = ov.Cgso_c - kd;
        // A linear part across the outer gate-drain bias joins the stage's own charge. With cd =
        // 2e-15, Vgse = 3 and Vdse = 5 the linear part is -4e-15, and its slopes are -cd by Vdse
        // and +cd by Vgse. The slots named for the inner biases hold outer-bias slopes in Qovd_ext
        // and Qovs_ext.
        out.qdE = M * (cd * (b.Vgse - b.Vdse) + ov.Qovd_ext.v);
        out.qdE_dVdse = M * (-cd + ov.Qovd_ext.d[kHsVds]);
        out.qdE_dVgse = M * (cd + ov.Qovd_ext.d[kHsVgs]);
        out.qdE_dVbse = M * ov.Qovd_ext.d[kHsVbs];
        out.qdE_dT = M * ov.Qovd_ext.d[kHsT];
        // The outer biases are measured from the source, so the linear part here depends on Vgse
        // alone and adds nothing to the Vdse slope.
        out.qsE = M * (cs * b.Vgse + ov.Qovs_ext.v);
        out.qsE_dVdse = M * ov.Qovs_ext.d[kHsVds];
        out.qsE_dVgse = M * (cs + ov.Qovs_ext.d[kHsVgs]);
        out.qsE_dVbse = M * ov.Qovs_ext.d[kHsVbs];
        out.qsE_dT = M * ov.Qovs_ext.d[kHsT];
    }
    // Charge conservation gives the source slopes: the four must sum to zero for each bias and for
    // temperature. This must follow every change to the other three, and it overwrites the zeros
    // PutChannel writes with charge relaxation.
    out.qs_dVds = -(out.qd_dVds + out.qg_dVds + out.qb_dVds);
    out.qs_dVgs = -(out.qd_dVgs + out.qg_dVgs + out.qb_dVgs);
    out.qs_dVbs = -(out.qd_dVbs + out.qg_dVbs + out.qb_dVbs);
    out.qs_dT = -(out.qd_dT + out.qg_dT + out.qb_dT);
}

// Substrate and gate currents; the gate-channel current is split by glpart1.
template <class T>
void PutLeakage(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvSubstrate& sub,
                const HsmhvGate& gate) {
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    Put(sub.Isub, M, out.isub, out.isub_dVds, out.isub_dVgs, out.isub_dVbs, out.isub_dT);
    // The outer drain slope has its own field, because the four slots of the dual are taken by
    // Vds, Vgs, Vbs and temperature.
    out.isub_dVdse = M * sub.Isub_dVdse;
    Put(gate.Igidl, M, out.igidl, out.igidl_dVds, out.igidl_dVgs, out.igidl_dVbs, out.igidl_dT);
    Put(gate.Igisl, M, out.igisl, out.igisl_dVds, out.igisl_dVgs, out.igisl_dVbs, out.igisl_dT);
    Put(gate.Igb, -M, out.igb, out.igb_dVds, out.igb_dVgs, out.igb_dVbs, out.igb_dT);
    // With gl = 0.6, Igate = 10, Igd = 1 and Igs = 2, the drain share is 0.6 * 10 - 1 = 5 and the
    // source share 0.4 * 10 - 2 = 2.
    const double gl = model.glpart1;
    // The edge currents' temperature slopes stay out of the terminals' shares, as the model gives them.
    HsmhvDual toDrain = gl * gate.Igate - gate.Igd, toSource = (1 - gl) * gate.Igate - gate.Igs;
    // The subtraction above also subtracted the edge currents' temperature slopes, so that slot is
    // written again from the Igate share alone. The value and the bias slopes keep the edge
    // currents.
    toDrain.d[kHsT] = gl * gate.Igate.d[kHsT];
    toSource.d[kHsT] = (1 - gl) * gate.Igate.d[kHsT];
    Put(toDrain, M, out.igd, out.igd_dVds, out.igd_dVgs, out.igd_dVbs, out.igd_dT);
    Put(toSource, M, out.igs, out.igs_dVds, out.igs_dVgs, out.igs_dVbs, out.igs_dT);
    // Only the two values trade places; the slopes stay as written above, in the evaluation's
    // frame.
    if (here.mode != 1) std::swap(out.igd, out.igs);
}

// The junctions, their charges into the present state vector.
template <class T>
void PutJunctions(HSMHVinstance<T>& here, const HsmhvJunctions& jn, CKTcircuit<T>* circuit) {
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    out.ibd = M * jn.drain.I;
    out.gbd = M * jn.drain.G;
    out.ibd_dT = M * jn.drain.I_dT;
    out.ibs = M * jn.source.I;
    out.gbs = M * jn.source.G;
    out.ibs_dT = M * jn.source.I_dT;
    out.capbd = M * jn.drain.Cap;
    out.qbd_dT = M * jn.drain.Q_dT;
    out.capbs = M * jn.source.Cap;
    out.qbs_dT = M * jn.source.Q_dT;
    auto& state = circuit->states[0];
    const std::size_t base = static_cast<std::size_t>(here.stateBase);
    // A negative stateBase, or a drain slot beyond the end of the vector, means the charges are
    // not stored. The sign test comes first, so an index wrapped by the cast is never used. The
    // currents and capacitances above are set either way.
    if (here.stateBase >= 0 && base + kHsmhvStateQbd < state.size()) {
        state[base + kHsmhvStateQbs] = M * jn.source.Q;
        state[base + kHsmhvStateQbd] = M * jn.drain.Q;
    }
}

// The noise coefficients; the induced gate noise from the gate charge's
// capacitance, which the charge outputs carry by now.
template <class T>
void PutNoise(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvNoise& noise,
              const HsmhvSurface& s, const HsmhvDrainCurrent& dc, double cox, double Vds) {
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    out.S_flicker_noise = M * noise.Nflic;
    out.S_thermal_noise = M * noise.Nthrml;
    // Both start at zero, so a point that fails a test below does not keep the noise of an earlier
    // call.
    out.S_induced_gate_noise = 0;
    out.cross_correlation_coefficient = 0;
    if (model.coign != 0 && model.cothrml != 0 && s.flg_noqi == 0 && dc.flg_ign != 0) {
        // The slopes already carry M and the overlap part, so PutChannel and PutOverlap must have
        // run. Dividing by M returns to a single device: a sum of 8e-15 with M = 4 gives c =
        // 2e-15.
        const double c = (out.qg_dVds + out.qg_dVgs + out.qg_dVbs) / M;
        // Points whose capacitance is negligible or negative are skipped. With cox = 1e-2, Weff_nf
        // = 1e-5 and Leff = 1e-7 the limit is 1e-20.
        if (1e-6 * cox * here.Weff_nf * here.Leff < c) {
            const double pg = c * c * here.beta_inv * 1.898893985185185e-20 / noise.G;
            const double muun = dc.Muun.v, mu = dc.Mu.v, mud = noise.Mud, vgvt = s.VgVt.v;
            const double sk = noise.sqrtKusaiL;
            double sg = 0;
            // The full expression divides by Vds, so a vanishing Vds takes the other branch, which
            // uses the plain ratio muun / mud.
            if (Vds > kHsmhvTiny && dc.kusai00L > kHsmhvTiny) {
                sg = noise.Sgate_coef * M * pg *
                     (muun / mu + (muun / mud - muun / mu) / Vds * (2.0 / 3.0) *
                                      (dc.kusaiL + vgvt * sk + dc.kusai00) / (vgvt + sk));
            } else {
                sg = noise.Sgate_coef * M * pg * muun / mud;
            }
            // A negative result is cut to zero, while the correlation coefficient is still set.
            // The coefficient takes no M, since a ratio does not scale with parallel devices.
            out.S_induced_gate_noise = sg < 0 ? 0 : sg;
            out.cross_correlation_coefficient = noise.Sigid_coef;
        }
    }
}

} // namespace

// Runs the stages in dependency order, each result passed on as a constant, and leaves its results
// in here.out, the instance's record and the circuit's state vector. The circuit pointer must be
// valid, and here.m must not be zero, since the resistances and the gate capacitance are divided
// by it.
template <class T>
void HSMHVevaluate(HSMHVinstance<T>& here, const HSMHVmodel<T>& model, CKTcircuit<T>* circuit, double Vdse,
                   double Vgse, double Vbse, double Vds, double Vgs, double Vbs, double vbs_jct,
                   double vbd_jct, double Vsubs, double deltemp) {
    InterfaceVars& log = OwnerOf(circuit);
    const auto& p = here.binned;
    // The fields are filled by position and are all doubles, so the outer biases must come first,
    // then the inner ones, then Vsubs.
    const HsmhvBiasInput b{Vdse, Vgse, Vbse, Vds, Vgs, Vbs, Vsubs};

    // Device temperature, biases and resistances, threshold.
    const HsmhvTemperature temp = HsmhvDeviceTemperature(model, here, circuit->temp, deltemp);
    const HsmhvBias bias = HsmhvPrepareBiases(model, here, temp, b);
    const HsmhvThreshold th = HsmhvThresholdShifts(model, here, temp, bias, Vds, Vgs);
    const HsmhvTempGroup tg{TempQ(here.beta, temp.beta), TempQ(here.beta_inv, temp.beta_inv),
                            TempQ(here.cnst0, temp.cnst0)};

    // Surface potentials at both ends.
    const HsmhvSurface s = HsmhvSurfacePotentials(log, SurfaceInputOf(model, here, temp, bias, th, tg, b));

    // Drain current, channel charges and the symmetry shift.
    const HsmhvDrainTerms dt = HsmhvNormalisedCurrent(
        log, here, s, {th.Vgp, th.Cox, th.Wvds, tg.cnst0, tg.beta, tg.beta_inv, bias.Vbsz, Vds});
    const HsmhvChannelCharge cc =
        HsmhvChannelCharges(s, {dt.Pds, dt.Eta, dt.Eta1, dt.Eta1p32, dt.Xiint1, dt.Idd1, dt.Idd, th.Vgp,
                                th.Cox, th.fac1, tg.cnst0, tg.beta, tg.beta_inv});
    const HsmhvDrainCurrent dc =
        HsmhvDrainCurrentOf(model, here, temp, dt, MobilityInputOf(bias, th, tg, s, cc, b));
    // The shifted potential Ps0z goes to the substrate and gate stages; the drain current above
    // does not use it.
    const HsmhvSymmetry sym = HsmhvSymmetryShift(Vds, dt.Pds, model.pzadd0, s.Ps0);

    // Substrate and gate currents.
    const HsmhvSubstrate sub =
        HsmhvSubstrateCurrent(model, here, SubstrateInputOf(bias, th, tg, s, dt, dc, sym, b));
    const HsmhvGate gate =
        HsmhvGateCurrents(model, here, GateInputOf(here, temp, bias, th, tg, s, cc, dc, sym, b));

    // Without a channel the pinch-off point is set only now, from both ends, with no temperature slope.
    HsmhvDual psdl = dt.Psdl;
    // The replacement reaches the overlap and noise stages only. The substrate stage has already
    // run with dt.Psdl.
    if (s.flg_noqi == 1) {
        psdl = HsmhvPinchOffPotential(p[kHbClm1], Vds, s.Ps0, s.Psl);
        psdl.d[kHsT] = 0;
    }

    // Overlap charges (reach the outputs only with the overlap model), junctions, noise.
    HsmhvOverlap ov;
    // In any other case ov keeps its default state, and PutOverlap does not read it.
    if (model.coadov == 1) {
        const HsmhvDual eqy = HsmhvLateralField(s.flg_noqi, model.xqy, dt.Idd, s.Qn0, tg.beta_inv, here.Leff);
        const std::int32_t modeFwd = here.mode == 1 ? 1 : 0;
        ov = HsmhvOverlapCharges(model, here, temp,
                                 {modeFwd, Vds, Vgs, Vbs, Vdse, Vgse, Vbse, bias.Vbsz, bias.Vbs_bnd,
                                  bias.Vbs_max, s.Ps0, s.Psl, psdl, eqy});
    }
    // The diodes take their own junction biases, not the inner Vbs and Vds that the channel stages
    // use.
    const HsmhvJunctions jn =
        HsmhvJunctionDiodes(model, here, temp.junction, temp.TTEMP, circuit->CKTgmin, vbs_jct, vbd_jct);
    const HsmhvNoise noise =
        HsmhvNoiseCoefficients(NoiseInputOf(model, here, circuit->mode, bias, th, s, dt, cc, dc, psdl));

    // The outputs, each scaled by the instance multiplier.
    PutChannel(log, model, here, dc.Ids + sub.IdsIBPC, cc, noise, b);
    // The order matters: PutChannel assigns the charges, this call adds to them, and PutNoise
    // reads the sums.
    PutOverlap(model, here, ov, b);
    PutLeakage(model, here, sub, gate);
    here.out.von = th.von.v;
    here.out.vdsat = noise.vdsat;
    PutJunctions(here, jn, circuit);
    PutNoise(model, here, noise, s, dc, th.Cox.v, Vds);

    // The drain current's slopes through the internal drain resistance.
    const double M = here.m;
    HsmhvOutputs& out = here.out;
    // This is the chain rule through the internal resistance. With Ids_dRdi = -1e-6, Rdi_dVdse = 5
    // and M = 2 the slope is -1e-5. The Vgse slope is set to zero, and the Vbse slope is formed
    // the same way as this one.
    out.ids_dVdse = M * dc.Ids_dRdi * dc.Rdi_dVdse;
    out.ids_dVgse = 0;
    out.ids_dVbse = M * dc.Ids_dRdi * dc.Rdi_dVbse;

    // The record is written after the last stage, so the stored generations stay unchanged
    // throughout the evaluation.
    RecordCall(here, Vds, Vgs, Vbs, temp.TTEMP, s.Ps0, dt.Pds);

    const bool swapped = bias.Rswap == 1;
    // With the resistances swapped, the drain output takes bias.Rs and the source output below
    // takes bias.Rd. The same flag makes PutResistance convert the drain slope, so the choice of
    // slot and the flag must stay in step.
    PutResistance(swapped ? bias.Rs : bias.Rd, swapped, M, out.rd, out.rd_dVdse, out.rd_dVgse, out.rd_dVbse,
                  out.rd_dVsubs, out.rd_dT);
    PutResistance(swapped ? bias.Rd : bias.Rs, swapped, M, out.rs, out.rs_dVdse, out.rs_dVgse, out.rs_dVbse,
                  out.rs_dVsubs, out.rs_dT);
}

// The template's body is in this source file, so other files can link only to the instantiations
// made here. A further number type needs its own line below.
#define TARVEX_HSMHV_EVALUATE(T)                                                                             \
    template void HSMHVevaluate<T>(HSMHVinstance<T>&, const HSMHVmodel<T>&, CKTcircuit<T>*, double, double,  \
                                   double, double, double, double, double, double, double, double);
TARVEX_HSMHV_EVALUATE(solver_traits::Binary64T)
TARVEX_HSMHV_EVALUATE(solver_traits::Binary80T)
#undef TARVEX_HSMHV_EVALUATE

} // namespace tarvex
