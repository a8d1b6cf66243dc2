// The HiSIM-HV load's view of one evaluation: the results, which the
// evaluation leaves oriented by the instance's mode and differentiated by the
// oriented biases, taken to the circuit's drain and source and to the circuit
// -frame biases; with them the conductances of the drift, gate and body
// resistances, the dissipated power and heat flow of self-heating, and the
// relaxation of the non-quasi-static charges.
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"

namespace tarvex {

namespace {

HsmhvD4 D4(double v, double dVds, double dVgs, double dVbs, double dT) {
    return {v, dVds, dVgs, dVbs, dT};
}

// The value unchanged, its derivatives by rule K (kept sign).
HsmhvD4 KeepDerivatives(const HsmhvD4& x) {
    HsmhvD4 k = HsmhvKeep(x);
    // Puts the value back after HsmhvKeep, so that only the slopes are taken to the circuit's
    // frame.
    k.v = x.v;
    return k;
}

// The conductance of a resistance with its derivatives; 0 where the resistance is not positive.
HsmhvConductance ConductanceOf(double r, double dVdse, double dVgse, double dVbse, double dVsubs, double dT) {
    // Written as a negated test so that a NaN resistance also gives zero conductance.
    if (!(r > 0)) return {};
    // The slope of 1 / r is -x / r^2. Dividing twice avoids forming r * r, which could overflow or
    // underflow. With r = 100 and x = 2 the conductance is 0.01 and its slope -2e-4.
    const auto d = [r](double x) { return -(x / r) / r; };
    return {1 / r, d(dVdse), d(dVgse), d(dVbse), d(dVsubs), d(dT)};
}

} // namespace

// Assigns the fields it handles on every path, zeros included, so nothing from an earlier bias
// remains in them. The capacitance, conductance and current routines then read f without looking
// at the mode again.
template <class T>
void HsmhvMapOutputs(const HSMHVmodel<T>& model, const HSMHVinstance<T>& h, const HsmhvLoadBias& bias,
                     HsmhvLoadFrame& f) {
    const bool reverse = h.mode < 0;
    const bool hasTemp = h.nodes[kHnTemp] >= 1;
    const bool hasSub = h.nodes[kHnSub] >= 1;
    const double t = hasTemp ? 1.0 : 0.0; // the temperature derivatives count only with a temperature node

    const HsmhvD4 ids = D4(h.out.ids, h.out.gds, h.out.gm, h.out.gmbs, t * h.out.ids_dT);
    // Slopes by the outer biases stay apart from those by the intrinsic ones, because they belong
    // to the columns of the outer drain and source nodes.
    const HsmhvE3 idsE = {h.out.ids_dVdse, h.out.ids_dVgse, h.out.ids_dVbse};
    const HsmhvD4 isub = D4(h.out.isub, h.out.isub_dVds, h.out.isub_dVgs, h.out.isub_dVbs, t * h.out.isub_dT);
    const HsmhvD4 igidl = D4(h.out.igidl, h.out.igidl_dVds, h.out.igidl_dVgs, h.out.igidl_dVbs, t * h.out.igidl_dT);
    const HsmhvD4 igisl = D4(h.out.igisl, h.out.igisl_dVds, h.out.igisl_dVgs, h.out.igisl_dVbs, t * h.out.igisl_dT);
    const HsmhvD4 igb = D4(h.out.igb, h.out.igb_dVds, h.out.igb_dVgs, h.out.igb_dVbs, t * h.out.igb_dT);
    const HsmhvD4 igd = D4(h.out.igd, h.out.igd_dVds, h.out.igd_dVgs, h.out.igd_dVbs, t * h.out.igd_dT);
    const HsmhvD4 igs = D4(h.out.igs, h.out.igs_dVds, h.out.igs_dVgs, h.out.igs_dVbs, t * h.out.igs_dT);
    const HsmhvD4 qg = D4(h.out.qg, h.out.qg_dVds, h.out.qg_dVgs, h.out.qg_dVbs, t * h.out.qg_dT);
    const HsmhvD4 qd = D4(h.out.qd, h.out.qd_dVds, h.out.qd_dVgs, h.out.qd_dVbs, t * h.out.qd_dT);
    const HsmhvD4 qs = D4(h.out.qs, h.out.qs_dVds, h.out.qs_dVgs, h.out.qs_dVbs, t * h.out.qs_dT);
    // The value 0 is a placeholder; the body charge is set from neutrality once the other three
    // have their final sides.
    const HsmhvD4 qb = D4(0, h.out.qb_dVds, h.out.qb_dVgs, h.out.qb_dVbs, t * h.out.qb_dT);
    const HsmhvD4 qdE = D4(h.out.qdE, h.out.qdE_dVdse, h.out.qdE_dVgse, h.out.qdE_dVbse, t * h.out.qdE_dT);
    const HsmhvD4 qsE = D4(h.out.qsE, h.out.qsE_dVdse, h.out.qsE_dVgse, h.out.qsE_dVbse, t * h.out.qsE_dT);

    if (!reverse) {
        f.Ids = ids;
        f.IdsE = idsE;
        f.IsubD = isub;
        f.IsubD_dVdse = h.out.isub_dVdse;
        f.IsubS = {};
        f.IsubS_dVdse = 0;
        f.Igidl = igidl;
        f.Igisl = igisl;
        f.Igb = igb;
        f.Igd = igd;
        f.Igs = igs;
        f.Qg = qg;
        f.Qd = qd;
        f.Qs = qs;
        f.Qb = qb;
        f.QdE = qdE;
        f.QsE = qsE;
    } else {
        // The channel current is counted from drain to source, so exchanging the two flips its
        // sign. Currents into the body keep their sign and change sides instead: isub moves to the
        // source, and igidl and igisl trade places.
        f.Ids = HsmhvNegate(ids);
        f.IdsE = HsmhvNegate(idsE);
        f.IsubD = {};
        f.IsubD_dVdse = 0;
        f.IsubS = HsmhvKeep(isub);
        // The current keeps its sign but Vdse changes its own with the orientation, so an oriented
        // slope of 3e-6 becomes -3e-6.
        f.IsubS_dVdse = -h.out.isub_dVdse;
        f.Igidl = HsmhvKeep(igisl);
        f.Igisl = HsmhvKeep(igidl);
        f.Igb = HsmhvKeep(igb);
        // The evaluation delivers the drain-side and source-side values; only their slopes change sides.
        f.Igd = HsmhvKeep(igs);
        f.Igd.v = igd.v;
        f.Igs = HsmhvKeep(igd);
        f.Igs.v = igs.v;
        f.Qg = HsmhvKeep(qg);
        f.Qd = HsmhvKeep(qs);
        f.Qs = HsmhvKeep(qd);
        f.Qb = HsmhvKeep(qb);
        // The outer charges change sides too; their slopes are by the outer biases.
        f.QdE = HsmhvKeep(qsE);
        f.QsE = HsmhvKeep(qdE);
    }
    // Has to follow both branches, since it sums the mapped charges. With Qd = -1, Qg = 5 and Qs =
    // -2 the body holds -2, and the four add up to zero.
    f.Qb.v = -(f.Qd.v + f.Qg.v + f.Qs.v);

    f.ibd = h.out.ibd;
    f.gbd = h.out.gbd;
    f.ibd_dT = t * h.out.ibd_dT;
    f.ibs = h.out.ibs;
    f.gbs = h.out.gbs;
    f.ibs_dT = t * h.out.ibs_dT;
    f.capbd = h.out.capbd;
    f.qbd_dT = t * h.out.qbd_dT;
    f.capbs = h.out.capbs;
    f.qbs_dT = t * h.out.qbs_dT;

    // Drift resistances: rd and rs come as the circuit's drain and source already.
    const double sub = hasSub ? 1.0 : 0.0;
    // For other values of corsrd both conductances are zero and the matrices get no drift
    // resistance term. Without a substrate node the slopes by Vsubs are dropped as well.
    if (model.corsrd == 1 || model.corsrd == 3) {
        f.Gd = ConductanceOf(h.out.rd, h.out.rd_dVdse, h.out.rd_dVgse, h.out.rd_dVbse, sub * h.out.rd_dVsubs, t * h.out.rd_dT);
        f.Gs = ConductanceOf(h.out.rs, h.out.rs_dVdse, h.out.rs_dVgse, h.out.rs_dVbse, sub * h.out.rs_dVsubs, t * h.out.rs_dT);
    } else {
        f.Gd = {};
        f.Gs = {};
    }

    f.Grg = model.corg >= 1 ? h.grg : 0.0;
    const bool bodyNet = model.corbnet == 1;
    f.Gbpb = bodyNet && h.rbpb > 0 ? h.grbpb : 0.0;
    f.Gbpd = bodyNet && h.rbpd > 0 ? h.grbpd : 0.0;
    f.Gbps = bodyNet && h.rbps > 0 ? h.grbps : 0.0;

    // Without a temperature node these zeros stand, so self-heating adds neither power nor heat
    // flow to the temperature row.
    f.Gth = f.Ith = f.Qth = f.Cth = 0;
    f.Pdiss = {};
    f.PdissE = {};
    if (hasTemp) {
        // Caps the conductance at 1e4, which is also 1 / 1e-4, so the value does not jump at the
        // threshold. Rth = 50 gives 0.02, Rth = 0 gives 1e4.
        f.Gth = h.Rth > 1e-4 ? 1 / h.Rth : 1e4;
        f.Cth = h.Cth;
        f.Ith = bias.deltemp * f.Gth;
        f.Qth = bias.deltemp * f.Cth;
        double vpow, vpow_dVds, vpow_dVdse;
        // Chooses the voltage that multiplies Ids for the power. Where the outer drop beyond vds
        // opposes vds, as with vds = 5 and vdse = 4, vds alone counts. Otherwise Powrat_T sets the
        // part of that drop included: vds = 2, vdse = 10 and 0.5 give 6, with slopes 0.5 and 0.5.
        if (bias.vds * (bias.vdse - bias.vds) < 0) {
            vpow = bias.vds;
            vpow_dVds = 1;
            vpow_dVdse = 0;
        } else if (h.binned[kHbPowrat] == 1) {
            vpow = bias.vdse;
            vpow_dVds = 0;
            vpow_dVdse = 1;
        } else {
            vpow = bias.vds + h.Powrat_T * (bias.vdse - bias.vds);
            vpow_dVds = 1 - h.Powrat_T;
            vpow_dVdse = h.Powrat_T;
        }
        const HsmhvD4& I = f.Ids;
        // Product rule; vpow depends on vds and vdse only, so the other slopes have a single term.
        // In reverse mode both factors are negative, so -1 mA at -5 V still heats with 5 mW.
        f.Pdiss = {I.v * vpow, I.v * vpow_dVds + I.dVds * vpow, I.dVgs * vpow, I.dVbs * vpow, I.dT * vpow};
        f.PdissE = {I.v * vpow_dVdse + f.IdsE.dVdse * vpow, f.IdsE.dVgse * vpow, f.IdsE.dVbse * vpow};
    }

    f.tau = f.Qi_qs = f.taub = f.Qb_qs = f.XdC = f.Ri = f.Rb = f.qiXd = f.qiXs = HsmhvD4{};
    f.XsC = f.Ri_dqi = f.Rb_dqb = f.qgN = 0;
    if (model.conqs != 0) {
        HsmhvD4 tau = D4(h.out.tau, h.out.tau_dVds, h.out.tau_dVgs, h.out.tau_dVbs, h.out.tau_dT);
        HsmhvD4 taub = D4(h.out.taub, h.out.taub_dVds, h.out.taub_dVgs, h.out.taub_dVbs, h.out.taub_dT);
        HsmhvD4 qiqs = D4(h.out.Qi_qs, h.out.Qi_qs_dVds, h.out.Qi_qs_dVgs, h.out.Qi_qs_dVbs, h.out.Qi_qs_dT);
        HsmhvD4 qbqs = D4(h.out.Qb_qs, h.out.Qb_qs_dVds, h.out.Qb_qs_dVgs, h.out.Qb_qs_dVbs, h.out.Qb_qs_dT);
        HsmhvD4 xd = D4(h.out.Xd, h.out.Xd_dVds, h.out.Xd_dVgs, h.out.Xd_dVbs, h.out.Xd_dT);
        if (reverse) {
            tau = KeepDerivatives(tau);
            taub = KeepDerivatives(taub);
            qiqs = KeepDerivatives(qiqs);
            qbqs = KeepDerivatives(qbqs);
            xd = HsmhvNegate(xd);
            // The drain's share in reverse mode is what the evaluation gave the other side: Xd =
            // 0.4 becomes 0.6. The slopes of 1 - Xd are those of Xd negated, which is why
            // HsmhvNegate comes first.
            xd.v = 1 - h.out.Xd;
        }
        // Must precede the divisions by tau below. The floor is a constant, so its slopes are zero
        // too; a tau of 0 yields Ri_dqi = 1e18 instead of infinity.
        if (tau.v < 1e-18) tau = {1e-18, 0, 0, 0, 0};
        if (taub.v < 1e-18) taub = {1e-18, 0, 0, 0, 0};
        f.tau = tau;
        f.taub = taub;
        f.Qi_qs = qiqs;
        f.Qb_qs = qbqs;
        f.XdC = xd;
        // The relaxation rate and its quotient-rule slopes, with q held fixed because it is an
        // unknown of its own; its slope is 1 / tau. For q = 3e-15, qs = 1e-15 and tau = 1e-12 the
        // rate is 2e-3, and dqs = 1e-15 with dtau = 1e-13 gives the slope -1.2e-3.
        const auto relax = [](double q, const HsmhvD4& qs, const HsmhvD4& tc) {
            const double r = (q - qs.v) / tc.v;
            const auto d = [&](double dtc, double dqs) { return (-r * dtc - dqs) / tc.v; };
            return HsmhvD4{r, d(tc.dVds, qs.dVds), d(tc.dVgs, qs.dVgs), d(tc.dVbs, qs.dVbs), d(tc.dT, qs.dT)};
        };
        f.Ri = relax(bias.qiN, qiqs, tau);
        f.Ri_dqi = 1 / tau.v;
        f.Rb = relax(bias.qbN, qbqs, taub);
        f.Rb_dqb = 1 / taub.v;
        f.XsC = 1 - xd.v;
        const double q = bias.qiN;
        f.qiXd = {q * xd.v, q * xd.dVds, q * xd.dVgs, q * xd.dVbs, q * xd.dT};
        f.qiXs = {q * f.XsC, -q * xd.dVds, -q * xd.dVgs, -q * xd.dVbs, -q * xd.dT};
        // The gate balances both relaxing charges. As the shares XdC and XsC add up to one, drain,
        // source, body and gate parts sum to zero.
        f.qgN = -(bias.qiN + bias.qbN);
    }
}

#define TARVEX_HSMHV_MAP(T)                                                                                  \
    template void HsmhvMapOutputs<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&, const HsmhvLoadBias&,        \
                                     HsmhvLoadFrame&);
TARVEX_HSMHV_MAP(solver_traits::Binary64T)
TARVEX_HSMHV_MAP(solver_traits::Binary80T)
#undef TARVEX_HSMHV_MAP

} // namespace tarvex
