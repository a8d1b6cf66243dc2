// The B3SOI terminal charges of one evaluation: the intrinsic charges of the
// charge models 2 and 3 with the back gate's, the junction sidewall and
// diffusion charges, the source and drain plates against the substrate and
// the overlap charges, which follow the mid gate with the gate resistance's mode 3.
#include "engine/devices/b3soi/b3soi/b3soi_eval.h"

#include <cmath>
#include <type_traits>

namespace tarvex {

// Computes the charges as duals, which carry their derivatives along with the value. A negative
// xpart, or a capmod other than 2 or 3, skips the whole computation and returns the charges as
// they were declared. With soimod 2 there is no body share: the depletion, bulk and back-gate
// terms are left out.
template <class T>
auto SoiEval<T>::IntrinsicCharges(const SoiChargeInputs<R>& in) const -> SoiIntrinsicCharge<R> {
    const R eps = R(kLdEpsSi);
    const bool body = here.soimod != 2;
    Dr qgate, qbody, qdrn, qsub;
    Dr qbf;
    R cbb = 0, cbd = 0, cbg = 0;
    if (model.xpart >= R(0) && (model.capmod == 2 || model.capmod == 3)) {
        const R wl = p.weffCV / here.nseg;
        const R coxWL = model.cox * (wl * p.leffCV + here.agbcp);
        const R coxWLb = model.fbody * model.cox * (wl * p.leffCVb + here.agbcp);
        Dr vgsteffCV = in.vgsteff;
        // Outside this range the exponentials would overflow or vanish, so the gate drive of the
        // current model is kept.
        if (in.vgstNVt.v > R(-100) && in.vgstNVt.v < R(100)) {
            const Dr t10 = in.n * p.noff * in.vtm;
            const Dr e = in.expArg > R(100) ? exp((in.vgst - p.voff) / (in.n * in.vtm)) : exp(in.vgstNVt);
            vgsteffCV = t10 * log(R(1) + e * e * exp(-p.delvt / t10));
        }
        Dr qe1;
        if (body) {
            const R cboxWL = p.kb1 * model.fbody * model.cbox * (wl * p.leffCVbg + here.aebcp);
            qe1 = cboxWL * (in.Ves - in.vfbb - in.Vbs);
        }
        const auto depletion = [&](const Dr& vfbeff, const Dr& vfb, const Dr& c, Dr& qac0, Dr& qsub0) {
            // The two forms of t1 meet at t3 = 0 with the same value, t0, and the same slope, 1 /
            // k1eff, because t0 is half of k1eff.
            const Dr t3 = in.vgsEff - vfbeff - in.vbseff - vgsteffCV;
            const R t0 = R(0.5) * p.k1eff;
            // Without a body effect there is no depletion charge, and the divisions by k1eff must
            // not be reached.
            if (p.k1eff != R(0)) {
                const Dr t1 = t3.v < R(0) ? t0 + t3 / p.k1eff : sqrt(t0 * t0 + t3);
                qsub0 = c * p.k1eff * (t1 - t0);
            }
            qac0 = c * (vfbeff - vfb);
        };
        // A smooth minimum of vfb and the gate-to-body voltage, so that qac0 fades out above the
        // flat band. For vfb = -1, k = 0.02 and a gate-to-body voltage of 1, v3 = -2.02, the root
        // is about 2.040 and the result about -1.01.
        const auto flatBand = [&](const Dr& vfb, R k) {
            const Dr v3 = vfb - in.vgsEff + in.vbseff - R(k);
            // The sign in front of 4 k vfb follows the sign of vfb, which keeps the radicand from
            // going negative.
            const Dr t0 = vfb.v > R(0) ? sqrt(v3 * v3 + R(4) * k * vfb) : sqrt(v3 * v3 - R(4) * k * vfb);
            return vfb - R(0.5) * (v3 + t0);
        };
        // The partition of the inversion charge for a gate drive vg.
        struct Inversion {
            Dr qinv, qbulk, qsrc;
        };
        const auto invert = [&](const Dr& vg, R ci, const Dr& ciD, const Dr& cb, bool model3) {
            const Dr abulkCV = in.abulk0 * p.abulkCVfactor;
            const Dr vdsatCV = vg / abulkCV;
            const Dr v4 = vdsatCV - in.Vds - R(0.02);
            // A smooth minimum of vdsatCV and Vds that is exactly 0 at Vds = 0: there the radicand
            // equals (vdsatCV + 0.02) squared, so the bracket adds up to 2 vdsatCV.
            const Dr vdseffCV = vdsatCV - R(0.5) * (v4 + sqrt(v4 * v4 + R(0.08) * vdsatCV));
            const Dr t0 = abulkCV * vdseffCV;
            // The 1e-20 keeps t1 from being zero when gate drive and drain voltage both vanish, as
            // t1 is a divisor below.
            const Dr t1 = R(12) * (vg - R(0.5) * t0 + R(1e-20));
            Inversion r;
            const Dr c = model3 ? ciD : Dr(ci);
            // In saturation t0 equals vg, so with vg = 1 the divisor t1 is 6 and the charge is c *
            // (1 - 0.5 + 1/6), two thirds of c.
            r.qinv = c * (vg - R(0.5) * t0 + t0 * t0 / t1);
            if (body) r.qbulk = cb * (R(1) - abulkCV) * (R(0.5) * vdseffCV - t0 * vdseffCV / t1);
            // For a type other than double the equal split covers a narrow band around 0.5 instead
            // of that exact value.
            const bool wide = std::is_same_v<R, double>;
            const R above = wide ? R(0.5) : R(0.500000000000001);
            const R below = wide ? R(0.5) : R(0.499999999999999);
            // The source's share by xpart. In saturation with vg = 1, where qinv is 2/3 c, a value
            // above 0.5 gives the source all of it (-0.667 c), a value below gives -0.4 c, which
            // is 60 percent, and 0.5 gives half.
            if (model.xpart > above) {
                r.qsrc = -c * (R(0.5) * vg + R(0.25) * t0 - t0 * t0 / (R(2) * t1));
            } else if (model.xpart < below) {
                const Dr t1s = t1 / R(12);
                r.qsrc = -(R(0.5) * c / (t1s * t1s)) *
                         (vg * (R(2) * t0 * t0 / R(3) + vg * (vg - R(4) * t0 / R(3))) -
                          R(2) * t0 * t0 * t0 / R(15));
            } else {
                // Model 3 takes qbulk out of the gate charge, so source and drain together hold
                // only -qinv; in model 2 they hold -(qinv + qbulk).
                r.qsrc = model3 ? R(-0.5) * r.qinv : R(-0.5) * (r.qinv + r.qbulk);
            }
            return r;
        };
        Dr qac0, qsub0;
        Inversion inv;
        if (model.capmod == 2) {
            if (body) {
                const Dr vfb = in.vth - in.phi - p.k1eff * sqrt(in.phi - in.vbseff) + p.delvt;
                depletion(flatBand(vfb, R(0.08)), vfb, Dr(coxWLb), qac0, qsub0);
            }
            inv = invert(vgsteffCV, coxWL, Dr(coxWL), Dr(coxWLb), false);
            qgate = inv.qinv + qac0 + qsub0;
        } else {
            const R toxe = model.tox - model.dtoxcv;
            const R coxe = R(3.453133e-11) / toxe;
            const R coxWL3 = coxWL * model.tox / toxe, coxWLb3 = coxWLb * model.tox / toxe;
            Dr vfbzb(p.vfbzb);
            // Self-heating moves the flat band with the temperature, so it is derived again from
            // the threshold without the bias-dependent inputs. Otherwise the precomputed value
            // serves.
            if (heat)
                vfbzb = Threshold(Dr(), nullptr, in.phi, in.sqrtPhi, in.xdep0, in.vbi, Dr(), in.t3).vth -
                        in.phi - p.k1eff * in.sqrtPhi;
            const Dr vfb = vfbzb + p.delvt;
            const auto effective = [&](const Dr& tcen) {
                // The charge layer's capacitance in series with the oxide's, relative to the
                // oxide's alone: equal capacitances give 0.5.
                const Dr ccen = eps / tcen;
                return ccen * coxe / (ccen + coxe) / coxe;
            };
            if (body) {
                const Dr x = p.acde * (in.vgsEff - in.vbseff - vfb) / (R(1e8) * toxe);
                Dr tcen;
                // The exponential is replaced by fixed end values where its argument leaves the
                // range.
                if (x.v > R(-100) && x.v < R(100))
                    tcen = p.ldeb * exp(x);
                else
                    tcen = Dr(p.ldeb * (x.v < R(0) ? R(kLdMinExp) : R(kLdMaxExp)));
                const Dr t1 = p.ldeb - tcen - R(0.001) * toxe;
                // Smoothly holds tcen below ldeb; a tcen of 0 stays 0, since the radicand is then
                // (ldeb + 0.001 toxe) squared.
                tcen = p.ldeb - R(0.5) * (t1 + sqrt(t1 * t1 + R(0.004) * toxe * p.ldeb));
                depletion(flatBand(vfb, R(0.02)), vfb, coxWLb3 * effective(tcen), qac0, qsub0);
            }
            // The rise of the surface potential in inversion, taken off the gate drive below. It
            // is 0 at zero drive, and the second form avoids dividing by k1eff when that is not
            // positive.
            const Dr deltaPhi =
                p.k1eff > R(0)
                    ? in.vtm * log(R(1) + vgsteffCV * (vgsteffCV + R(2) * p.k1eff * p.sqrtPhi) /
                                              (p.moin * p.k1eff * p.k1eff * in.vtm))
                    : in.vtm * log(R(1) + vgsteffCV * (vgsteffCV + p.sqrtPhi) / (R(0.25) * p.moin * in.vtm));
            const Dr t3 = R(4) * (in.vth - vfb - in.phi);
            // A smooth maximum of t3 and 0, so the base of the power below does not turn negative.
            const Dr t3s = R(0.5) * (t3 + sqrt(t3 * t3 + R(1e-4)));
            const Dr tcen = R(1.9e-9) / (R(1) + PowOverBase((vgsteffCV + t3s) / (R(2e8) * toxe), R(0.7)));
            const Dr ratio = effective(tcen);
            // The plain capacitance is passed as 0 because model 3 uses the dual one, which
            // depends on the bias through ratio.
            inv = invert(vgsteffCV - deltaPhi, 0, coxWL3 * ratio, coxWLb3 * ratio, true);
            qgate = inv.qinv + qac0 + qsub0 - inv.qbulk;
        }
        qbody = inv.qbulk - qac0 - qsub0 - qe1;
        qsub = qe1;
        // The drain takes what brings the sum of all five charges to zero, so charge is conserved
        // whichever partition was chosen.
        qdrn = -(qgate + inv.qsrc + qbody + qsub);
        here.qinv = -inv.qinv.v;
        qbf = -(qac0 + qsub0);
        // Read before JunctionCharges adds to qbody, so these derivatives cover the intrinsic body
        // charge only.
        cbb = qbody.d[kSoiVb];
        cbd = qbody.d[kSoiVd];
        cbg = qbody.d[kSoiVg];
    }

    return {qgate, qbody, qdrn, qsub, qbf, cbb, cbd, cbg};
}

template <class T>
void SoiEval<T>::JunctionCharges(const SoiChargeInputs<R>& in, bool reverse, Dr& qbody, Dr& qdrn) const {
    // Cleared before the early return, so that soimod 2 does not keep values of an earlier
    // evaluation.
    here.qjs = 0;
    here.qjd = 0;
    if (here.soimod == 2) return;
    const Dr dT = in.temp - model.tnom;
    const Dr pb = model.pbswg - model.tpbswg * dT;
    // In reverse mode the oriented source is the terminal drain, so the two widths trade places.
    const R wsCV = reverse ? p.wdiodCV : p.wdiosCV, wdCV = reverse ? p.wdiosCV : p.wdiodCV;
    const Dr scale = model.cjswg * model.tsi / R(1e-7) * (R(1) + model.tcjswg * dT);
    const R mj = model.mjswg;
    // The junction charge for a bias v. The power law is followed only up to 0.9 pb, which holds
    // its base t at 0.1 or more; beyond that the charge goes on as a straight line whose added
    // term starts at 0, so there is no jump.
    const auto shape = [&](const Dr& v) {
        const Dr vc = v.v < R(0.9) * pb.v ? v : R(0.9) * pb;
        const Dr t = R(1) - vc / pb;
        Dr q = pb * (R(1) - PowOverBase(t, R(1) - mj)) / (R(1) - mj);
        if (v.v > R(0.9) * pb.v) q += PowOverBase(t, -mj) * (v - R(0.9) * pb);
        return q;
    };
    const Dr qjs = wsCV * scale * shape(in.Vbs) + model.tt * in.diffS;
    const Dr qjd = wdCV * scale * shape(in.Vbs - in.Vds) + model.tt * in.diffD;
    // The body gains both charges and the drain gives up its own; the source's part is implied, as
    // the source is the remainder of all the others.
    qbody += qjs + qjd;
    qdrn -= qjd;
    here.qjs = qjs.v;
    here.qjd = qjd.v;
}

template <class T>
void SoiEval<T>::OverlapCharges(const SoiChargeInputs<R>& in, bool reverse, const Dr* vgm,
                                const SoiIntrinsicCharge<R>& c, SoiCurrents<R>& out) const {
    const Dr &qgate = c.qgate, &qbody = c.qbody, &qdrn = c.qdrn, &qsub = c.qsub;
    // Undoes the exchange of source and drain in reverse mode. With terminals vd = 0, vs = 1 and
    // vg = 2 the oriented Vgs is 2 and Vds is 1, which gives vgsT = 1 and vdsT = -1.
    const Dr vgsT = reverse ? in.Vgs - in.Vds : in.Vgs;
    const Dr vdsT = reverse ? -in.Vds : in.Vds;
    const Dr vesT = reverse ? in.Ves - in.Vds : in.Ves;
    // The charge of one overlap. A constant part is linear in v, and the cgxl part weakens as v
    // goes negative, through t2, a smooth minimum of v + 0.02 and 0. The matching capacitance, the
    // derivative of the charge, goes out through cap.
    const auto overlap = [&](const Dr& v, R cgxo, R w, R cgxl, R& cap) {
        const Dr t0 = v + R(0.02);
        const Dr t1 = sqrt(t0 * t0 + R(0.08));
        const Dr t2 = R(0.5) * (t0 - t1);
        const R t3 = w * cgxl;
        const Dr t4 = sqrt(R(1) - R(4) * t2 / p.ckappa);
        cap = (cgxo + t3 - t3 * (R(1) - R(1) / t4) * (R(0.5) - R(0.5) * t0 / t1)).v;
        return (cgxo + t3) * v - t3 * (t2 + R(0.5) * p.ckappa * (t4 - R(1)));
    };
    const Dr vovT = vgm ? (reverse ? *vgm - in.Vds : *vgm) : vgsT;
    const Dr qgdo = overlap(vovT - vdsT, p.cgdo, p.wdiodCV, p.cgdl, here.cgdo);
    const Dr qgso = overlap(vovT, p.cgso, p.wdiosCV, p.cgsl, here.cgso);
    const Dr qgeo = p.cgeo * (vovT - vesT);
    // Source and drain plates against the substrate, in node voltages. The
    // capacitance runs from its low-voltage plateau to its high-voltage one
    // through two parabolas that meet at sdt1, the charge and its slope
    // continuous throughout. Where the substrate is doped like the channel the
    // substrate accumulates below the flat band (the oxide's capacitance) and
    // depletes above the threshold (the minimum); otherwise the other way round.
    const bool sameType = (p.nsub > R(0) && type > R(0)) || (p.nsub < R(0) && type < R(0));
    const auto plate = [&](const Dr& vx, R cbox, R cmin, R c2, R c3, R c4, R csw) {
        Dr q;
        // Without a minimum capacitance there is no depletion to follow and the plate is a plain
        // oxide capacitor.
        if (model.csdmin == R(0)) {
            q = cbox * vx;
        } else {
            const R lowEdge = sameType ? p.vsdfb : p.vsdth, highEdge = sameType ? p.vsdth : p.vsdfb;
            const R lowCap = sameType ? cbox : cmin, highCap = sameType ? cmin : cbox;
            if (vx.v < lowEdge) {
                q = (vx - lowEdge) * lowCap;
            } else if (vx.v < p.sdt1) {
                const Dr x = vx - lowEdge;
                q = x * (lowCap - c2 * x * x / R(3));
            } else if (vx.v < highEdge) {
                const Dr x = vx - highEdge;
                q = highCap * vx + c4 + c3 * x * x * x / R(3);
            } else {
                q = highCap * vx + c4;
            }
        }
        return q + csw * vx;
    };
    // Node-voltage differences from the n-channel ones: vs - ve = -type ves.
    const Dr vse = -type * vesT, vde = type * (vdsT - vesT);
    // The plate curve is laid out in node voltages, so its argument is converted with type and the
    // resulting charge converted back the same way.
    const Dr qse = type * plate(vse, here.csbox, here.csmin, here.st2, here.st3, here.st4, here.csesw);
    const Dr qde = type * plate(vde, here.cdbox, here.cdmin, here.dt2, here.dt3, here.dt4, here.cdesw);

    // Onto the oriented nodes: the terminal drain is the oriented drain in
    // forward mode, the oriented source (the rest) in reverse mode.
    const Dr og = qgdo + qgso + qgeo, od = reverse ? -qgso : -qgdo, oe = -qgeo;
    // No source charge is written: it is the negative sum of the others. The plate of the terminal
    // that acts as the oriented source therefore appears only in qe.
    out.qg = qgate;
    out.qb = qbody;
    out.qe = qsub - qse - qde;
    out.qd = qdrn + (reverse ? qse : qde);
    // With a mid gate the overlap charges belong to that node and stay separate from the intrinsic
    // gate's; otherwise both sit on the same gate and are added together.
    if (vgm) {
        out.og = og;
        out.od = od;
        out.oe = oe;
    } else {
        out.qg += og;
        out.qd += od;
        out.qe += oe;
    }
}

// The order matters: JunctionCharges changes the body and drain charges in c, and OverlapCharges
// then reads them to form the totals in out.
template <class T>
void SoiEval<T>::Charges(const SoiChargeInputs<R>& in, bool reverse, const Dr* vgm,
                         SoiCurrents<R>& out) const {
    SoiIntrinsicCharge<R> c = IntrinsicCharges(in);
    JunctionCharges(in, reverse, c.qbody, c.qdrn);
    OverlapCharges(in, reverse, vgm, c, out);
    here.qbf = c.qbf.v;
    here.cbb = c.cbb;
    here.cbd = c.cbd;
    here.cbg = c.cbg;
}

#define TARVEX_B3SOI_CHARGE(T)                                                                               \
    template void SoiEval<T>::Charges(const SoiChargeInputs<T::Real>&, bool, const B3soiDual<T::Real>*,      \
                                      SoiCurrents<T::Real>&) const;
// Only Charges needs an explicit instantiation, as the three helpers are called from it within
// this source file.
TARVEX_B3SOI_CHARGE(solver_traits::Binary64T)
TARVEX_B3SOI_CHARGE(solver_traits::Binary80T)
#undef TARVEX_B3SOI_CHARGE

} // namespace tarvex
