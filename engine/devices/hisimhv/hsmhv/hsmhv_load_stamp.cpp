// The HiSIM-HV Newton companion over the instance's nodes: the conductance and
// capacitance matrices (what the load stamps and what the small-signal load
// keeps) and the equivalent current of every node, each branch's current at
// this bias minus its first-order part. Every slope in the matrices has its
// term in the equivalent current, so that the converged companion carries the
// branch currents themselves.
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"

namespace tarvex {

// A row is the node whose outgoing current is differentiated, a column the unknown. Slopes are by
// voltage differences, so a term in one column returns with opposite sign in its reference node's
// column, and the voltage entries of a row sum to zero. A changed entry needs its counterparts
// here and the matching term in HsmhvNodeCurrents.
void HsmhvConductances(const HsmhvLoadFrame& f, const HsmhvResistorVoltages& r, bool nqs, HsmhvYMatrix& y) {
    y.fill(0);
    const auto at = [&y](unsigned row, unsigned col) -> double& { return YAt(y, row, col); };
    const HsmhvConductance& Gd = f.Gd;
    const HsmhvConductance& Gs = f.Gs;
    const double vd = r.ddp, vs = r.ssp;

    // The drift current is G * vd with G itself dependent on the bias, hence the product rule.
    // With Gd.g = 0.01, vd = 0.2 and dVdse = 1e-3 the resistor's part is 0.0102.
    at(kYd, kXd) = f.gbd + Gd.g + vd * Gd.dVdse;
    at(kYd, kXdp) = -Gd.g;
    at(kYd, kXgp) = vd * Gd.dVgse;
    at(kYd, kXs) = -vd * (Gd.SumE() + Gd.dVsubs);
    at(kYd, kXbp) = vd * Gd.dVbse;
    at(kYd, kXdb) = -f.gbd;
    at(kYd, kXsub) = vd * Gd.dVsubs;
    // The junction current enters this node from the drain-side body node, so its temperature
    // slope is negative here and positive in row kYdb.
    at(kYd, kXT) = vd * Gd.dT - f.ibd_dT;

    const HsmhvD4 &Ids = f.Ids, &IsubD = f.IsubD, &IsubS = f.IsubS, &Igidl = f.Igidl, &Igisl = f.Igisl;
    const HsmhvD4 &Igb = f.Igb, &Igd = f.Igd, &Igs = f.Igs;
    // The resistor terms are those of row kYd with opposite sign, since what leaves one end enters
    // the other. Slopes by outer biases go to the outer columns kXd and kXs, slopes by intrinsic
    // biases to kXdp and kXsp.
    at(kYdp, kXd) = f.IsubD_dVdse + f.IdsE.dVdse - Gd.g - vd * Gd.dVdse;
    at(kYdp, kXdp) = Ids.dVds + IsubD.dVds + Igidl.dVds - Igd.dVds + Gd.g;
    at(kYdp, kXgp) = Ids.dVgs + IsubD.dVgs + Igidl.dVgs - Igd.dVgs + f.IdsE.dVgse - vd * Gd.dVgse;
    // The substrate current's slope in Vdse = V(d) - V(s) acts in the d and s columns alike.
    at(kYdp, kXs) = -f.IdsE.Sum() - f.IsubD_dVdse + vd * (Gd.SumE() + Gd.dVsubs);
    at(kYdp, kXsp) = Igd.Sum() - Ids.Sum() - IsubD.Sum() - Igidl.Sum();
    at(kYdp, kXbp) = Ids.dVbs + IsubD.dVbs + Igidl.dVbs - Igd.dVbs + f.IdsE.dVbse - vd * Gd.dVbse;
    at(kYdp, kXsub) = -vd * Gd.dVsubs;
    at(kYdp, kXT) = Ids.dT + IsubD.dT + Igidl.dT - Igd.dT - vd * Gd.dT;

    at(kYg, kXg) = f.Grg;
    at(kYg, kXgp) = -f.Grg;

    at(kYgp, kXg) = -f.Grg;
    at(kYgp, kXdp) = Igd.dVds + Igs.dVds + Igb.dVds;
    at(kYgp, kXgp) = Igd.dVgs + Igs.dVgs + Igb.dVgs + f.Grg;
    // The intrinsic source is the reference of Vds, Vgs and Vbs, so it takes minus the sum of
    // their slopes.
    at(kYgp, kXsp) = -(Igd.Sum() + Igs.Sum() + Igb.Sum());
    at(kYgp, kXbp) = Igd.dVbs + Igs.dVbs + Igb.dVbs;
    at(kYgp, kXT) = Igd.dT + Igs.dT + Igb.dT;

    at(kYs, kXd) = vs * Gs.dVdse;
    at(kYs, kXgp) = vs * Gs.dVgse;
    at(kYs, kXs) = f.gbs + Gs.g - vs * (Gs.SumE() + Gs.dVsubs);
    at(kYs, kXsp) = -Gs.g;
    at(kYs, kXbp) = vs * Gs.dVbse;
    at(kYs, kXsb) = -f.gbs;
    at(kYs, kXsub) = vs * Gs.dVsubs;
    at(kYs, kXT) = vs * Gs.dT - f.ibs_dT;

    // IsubS and Igisl leave this node, while Ids and Igs arrive, hence their minus signs; Ids thus
    // cancels against its entry in row kYdp.
    at(kYsp, kXd) = f.IsubS_dVdse - f.IdsE.dVdse - vs * Gs.dVdse;
    at(kYsp, kXdp) = IsubS.dVds + Igisl.dVds - Ids.dVds - Igs.dVds;
    at(kYsp, kXgp) = IsubS.dVgs + Igisl.dVgs - Ids.dVgs - Igs.dVgs - f.IdsE.dVgse - vs * Gs.dVgse;
    at(kYsp, kXs) = f.IdsE.Sum() - f.IsubS_dVdse - Gs.g + vs * (Gs.SumE() + Gs.dVsubs);
    at(kYsp, kXsp) = Gs.g + Igs.Sum() + Ids.Sum() - IsubS.Sum() - Igisl.Sum();
    at(kYsp, kXbp) = IsubS.dVbs + Igisl.dVbs - Ids.dVbs - Igs.dVbs - f.IdsE.dVbse - vs * Gs.dVbse;
    at(kYsp, kXsub) = -vs * Gs.dVsubs;
    at(kYsp, kXT) = IsubS.dT + Igisl.dT - Ids.dT - Igs.dT - vs * Gs.dT;

    // Substrate, gate-induced and gate-to-body currents all arrive at this node, so they enter
    // with the sign opposite to that in the rows they leave.
    at(kYbp, kXd) = -f.IsubD_dVdse - f.IsubS_dVdse;
    at(kYbp, kXdp) = -(IsubD.dVds + IsubS.dVds + Igidl.dVds + Igisl.dVds + Igb.dVds);
    at(kYbp, kXgp) = -(IsubD.dVgs + IsubS.dVgs + Igidl.dVgs + Igisl.dVgs + Igb.dVgs);
    at(kYbp, kXs) = f.IsubD_dVdse + f.IsubS_dVdse;
    at(kYbp, kXsp) = IsubD.Sum() + IsubS.Sum() + Igidl.Sum() + Igisl.Sum() + Igb.Sum();
    at(kYbp, kXbp) =
        f.Gbpb + f.Gbpd + f.Gbps - (IsubD.dVbs + IsubS.dVbs + Igidl.dVbs + Igisl.dVbs + Igb.dVbs);
    at(kYbp, kXb) = -f.Gbpb;
    at(kYbp, kXdb) = -f.Gbpd;
    at(kYbp, kXsb) = -f.Gbps;
    at(kYbp, kXT) = -(IsubD.dT + IsubS.dT + Igidl.dT + Igisl.dT + Igb.dT);

    at(kYb, kXbp) = -f.Gbpb;
    at(kYb, kXb) = f.Gbpb;

    at(kYdb, kXd) = -f.gbd;
    at(kYdb, kXbp) = -f.Gbpd;
    at(kYdb, kXdb) = f.gbd + f.Gbpd;
    at(kYdb, kXT) = f.ibd_dT;

    at(kYsb, kXs) = -f.gbs;
    at(kYsb, kXbp) = -f.Gbps;
    at(kYsb, kXsb) = f.gbs + f.Gbps;
    at(kYsb, kXT) = f.ibs_dT;

    const HsmhvD4& P = f.Pdiss;
    // Dissipated power feeds the temperature node, so its slopes are subtracted from the heat flow
    // Gth * deltemp that leaves it.
    at(kYT, kXd) = -f.PdissE.dVdse;
    at(kYT, kXdp) = -P.dVds;
    at(kYT, kXgp) = -(P.dVgs + f.PdissE.dVgse);
    at(kYT, kXs) = f.PdissE.Sum();
    at(kYT, kXsp) = P.Sum();
    at(kYT, kXbp) = -(P.dVbs + f.PdissE.dVbse);
    at(kYT, kXT) = f.Gth - P.dT;

    // Without the non-quasi-static charges their two rows stay at the zeros written by fill.
    if (!nqs) return;
    const auto relaxRow = [&](unsigned row, const HsmhvD4& R, unsigned self, double dself) {
        at(row, kXdp) = R.dVds;
        at(row, kXgp) = R.dVgs;
        at(row, kXsp) = -R.Sum();
        at(row, kXbp) = R.dVbs;
        at(row, kXT) = R.dT;
        at(row, self) = dself;
    };
    relaxRow(kYqi, f.Ri, kXqi, f.Ri_dqi);
    relaxRow(kYqb, f.Rb, kXqb, f.Rb_dqb);
}

// Entries are slopes of the charge held at the row's node, by the column's unknown, with the same
// sign and reference rules as the conductances. The matching charge currents come to
// HsmhvNodeCurrents in its argument q.
void HsmhvCapacitances(const HsmhvLoadFrame& f, bool nqs, HsmhvYMatrix& y) {
    y.fill(0);
    const auto at = [&y](unsigned row, unsigned col) -> double& { return YAt(y, row, col); };
    // The outer charges keep their derivatives by Vdse, Vgse, Vbse in the dVds, dVgs, dVbs places.
    const HsmhvD4 &QdE = f.QdE, &QsE = f.QsE;

    at(kYd, kXd) = f.capbd + QdE.dVds;
    at(kYd, kXgp) = QdE.dVgs;
    at(kYd, kXs) = -QdE.Sum();
    at(kYd, kXbp) = QdE.dVbs;
    at(kYd, kXdb) = -f.capbd;
    at(kYd, kXT) = QdE.dT - f.qbd_dT;

    // An intrinsic charge row: the charge's slopes plus (with the NQS charges) their drain or source share.
    const auto intrinsic = [&](unsigned row, const HsmhvD4& Q, const HsmhvD4& share) {
        at(row, kXdp) = Q.dVds + share.dVds;
        at(row, kXgp) = Q.dVgs + share.dVgs;
        at(row, kXsp) = -Q.Sum() - share.Sum();
        at(row, kXbp) = Q.dVbs + share.dVbs;
        at(row, kXT) = Q.dT + share.dT;
    };
    intrinsic(kYdp, f.Qd, f.qiXd);

    // The outer charges QdE and QsE have their counter-charge on the gate, so this row takes both
    // with a minus sign.
    at(kYgp, kXd) = -QdE.dVds - QsE.dVds;
    at(kYgp, kXdp) = f.Qg.dVds;
    at(kYgp, kXgp) = f.Qg.dVgs - QdE.dVgs - QsE.dVgs;
    at(kYgp, kXs) = QdE.Sum() + QsE.Sum();
    at(kYgp, kXsp) = -f.Qg.Sum();
    at(kYgp, kXbp) = f.Qg.dVbs - QdE.dVbs - QsE.dVbs;
    at(kYgp, kXT) = f.Qg.dT - QdE.dT - QsE.dT;

    at(kYs, kXd) = QsE.dVds;
    at(kYs, kXgp) = QsE.dVgs;
    at(kYs, kXs) = f.capbs - QsE.Sum();
    at(kYs, kXbp) = QsE.dVbs;
    at(kYs, kXsb) = -f.capbs;
    at(kYs, kXT) = QsE.dT - f.qbs_dT;

    intrinsic(kYsp, f.Qs, f.qiXs);
    // The body has no share to add: its relaxing charge is an unknown itself and enters below
    // through column kXqb.
    intrinsic(kYbp, f.Qb, HsmhvD4{});

    at(kYdb, kXd) = -f.capbd;
    at(kYdb, kXdb) = f.capbd;
    at(kYdb, kXT) = f.qbd_dT;

    at(kYsb, kXs) = -f.capbs;
    at(kYsb, kXsb) = f.capbs;
    at(kYsb, kXT) = f.qbs_dT;

    at(kYT, kXT) = f.Cth;

    if (!nqs) return;
    // Each charge column balances over the device nodes: XdC + XsC - 1 is zero, as in 0.6 + 0.4 -
    // 1, and so is 1 - 1 for the body charge. The ones in rows kYqi and kYqb are the charges' own
    // time derivatives.
    at(kYdp, kXqi) = f.XdC.v;
    at(kYsp, kXqi) = f.XsC;
    at(kYgp, kXqi) = -1;
    at(kYgp, kXqb) = -1;
    at(kYbp, kXqb) = 1;
    at(kYqi, kXqi) = 1;
    at(kYqb, kXqb) = 1;
}

namespace {

// A branch current minus its first-order part in the intrinsic biases.
double Equivalent(const HsmhvD4& x, const HsmhvLoadBias& b) {
    // The matrix times the solved voltages puts the subtracted part back. A current of 1e-3 with
    // dVds = 1e-4 at vds = 5 leaves 5e-4 when the other slopes are zero.
    return x.v - (x.dVds * b.vds + x.dVgs * b.vgs + x.dVbs * b.vbs + x.dT * b.deltemp);
}
// Returns only the first-order sum without a current value, because Equivalent already holds that
// value; callers subtract the result.
double EquivalentOuter(const HsmhvE3& x, const HsmhvLoadBias& b) {
    return x.dVdse * b.vdse + x.dVgse * b.vgse + x.dVbse * b.vbse;
}
// The current G·V of a resistance minus its first-order part.
double ResistorEquivalent(const HsmhvConductance& G, double v, const HsmhvLoadBias& b, double vsubs) {
    // The linear part G.g * v cancels, as the matrix carries it whole; what remains is the part
    // due to the conductance's own slopes.
    return G.g * v - G.g * v -
           v * (G.dVdse * b.vdse + G.dVgse * b.vgse + G.dVbse * b.vbse + G.dVsubs * vsubs + G.dT * b.deltemp);
}
double ConstantEquivalent(double g, double v) {
    // A constant conductance is linear, so its current lies entirely in the matrix and finite
    // inputs leave no remainder beyond rounding.
    return g * v - g * v;
}

} // namespace

// Builds the right-hand side that belongs to HsmhvConductances and HsmhvCapacitances; the biases
// in b and r must be those at which f was filled, or the first-order parts will not cancel at
// convergence.
void HsmhvNodeCurrents(const HsmhvLoadFrame& f, const HsmhvLoadBias& b, const HsmhvResistorVoltages& r,
                       const HsmhvChargeCurrents& q, bool hasSub, bool hasTemp,
                       std::array<double, kHsmhvYRows>& I) {
    const double ids = Equivalent(f.Ids, b) - EquivalentOuter(f.IdsE, b);
    const double isubD = Equivalent(f.IsubD, b) - f.IsubD_dVdse * b.vdse;
    const double isubS = Equivalent(f.IsubS, b) - f.IsubS_dVdse * b.vdse;
    const double igidl = Equivalent(f.Igidl, b), igisl = Equivalent(f.Igisl, b);
    const double igb = Equivalent(f.Igb, b), igd = Equivalent(f.Igd, b), igs = Equivalent(f.Igs, b);
    const double ibd = f.ibd - f.gbd * b.vdbd - f.ibd_dT * b.deltemp;
    const double ibs = f.ibs - f.gbs * b.vsbs - f.ibs_dT * b.deltemp;
    // Matches the mapping, which drops the slopes by Vsubs when there is no substrate node.
    const double vsubs = hasSub ? b.vsubs : 0.0;
    const double idR = ResistorEquivalent(f.Gd, r.ddp, b, vsubs);
    const double isR = ResistorEquivalent(f.Gs, r.ssp, b, vsubs);
    const double igR = ConstantEquivalent(f.Grg, r.ggp);
    const double ibpb = ConstantEquivalent(f.Gbpb, r.bpb);
    const double ibpd = ConstantEquivalent(f.Gbpd, r.bpdb);
    const double ibps = ConstantEquivalent(f.Gbps, r.bpsb);
    double ith = 0;
    if (hasTemp) {
        const double pdiss = Equivalent(f.Pdiss, b) - EquivalentOuter(f.PdissE, b);
        // The heat flow is linear in deltemp, so the power's remainder is in effect what is left
        // of this row's static part.
        ith = f.Ith - f.Gth * b.deltemp - pdiss;
    }
    // The rate also depends on its own charge unknown, which Equivalent does not cover, so that
    // term is taken off separately.
    const double ri = Equivalent(f.Ri, b) - f.Ri_dqi * b.qiN;
    const double rb = Equivalent(f.Rb, b) - f.Rb_dqb * b.qbN;

    // Every branch current appears in two rows with opposite signs, as idR does here and in
    // I[kYdp]; these signs must agree with the matrix rows.
    I[kYd] = idR - ibd + q.QdE - q.Qbd;
    I[kYdp] = ids + isubD + igidl - igd - idR + q.Qd;
    I[kYg] = igR;
    I[kYgp] = igd + igs + igb - igR + q.Qg - q.QdE - q.QsE;
    I[kYs] = isR - ibs + q.QsE - q.Qbs;
    I[kYsp] = isubS + igisl - ids - igs - isR + q.Qs;
    I[kYbp] = ibpd + ibps + ibpb - isubD - isubS - igidl - igisl - igb + q.Qb;
    I[kYb] = -ibpb;
    I[kYdb] = ibd - ibpd + q.Qbd;
    I[kYsb] = ibs - ibps + q.Qbs;
    I[kYT] = ith + q.Qth;
    I[kYqi] = ri + q.Qi;
    I[kYqb] = rb + q.QbN;
}

} // namespace tarvex
