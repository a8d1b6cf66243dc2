// The B3SOI equations of one instance in the oriented frame: device
// temperature, body potential of the fully depleted modes, threshold, drain
// current, junction, bipolar, GIDL, tunnelling, impact-ionisation and
// body-contact currents, written over dual numbers so that each terminal
// current carries its exact derivatives.
#include "engine/devices/b3soi/b3soi/b3soi_eval.h"

#include <cmath>

namespace tarvex {

// Turns one set of bias voltages into terminal currents and their slopes. Run seeds the voltages
// as dual variables, so the derivatives travel with the values through the temperature, gate, body
// bias, threshold and drain steps, and the later steps reuse those results for the body, gate and
// contact currents. Each step returns its results by value, and several also write plain operating
// values into the instance through the reference here, although the methods are const. The order
// in Run matters: FullyDepletedBody may replace the body voltage that later steps read, and
// ImpactIonisation needs both the drain and the bipolar current.
template <class T>
auto SoiEval<T>::Threshold(const Dr& vb, const Dr* vbsh, const Dr& phi, const Dr& sqrtPhi, const Dr& xdep0,
                           const Dr& vbi, const Dr& vds, const Dr& t3) const -> SoiThreshold<R> {
    // Equals 1 + x down to -0.5, then a rational curve that meets it there with value 0.5 and
    // slope 1 and levels off at 3/8. For x = -1 it gives (-2)/(-5) = 0.4 instead of 0, so the
    // lengths lt1 and ltw, which are divisors below, cannot reach zero through this factor.
    const auto lengthFactor = [](const Dr& x) {
        const Dr one = R(1) + x;
        return x < R(-0.5) ? (R(1) + R(3) * x) / (R(3) + R(8) * x) : one;
    };
    const Dr t1 = lengthFactor(p.dvt2 * vb);
    const Dr t1w = lengthFactor(p.dvt2w * vb);
    // Needs vb below phi. Both callers ensure it: FullyDepletedBody bounds its estimate below phi
    // - 0.02, and GateDrive bounds vbseff below 0.95 phi.
    const Dr sqrtPhis = sqrt(phi - vb);
    const Dr xdep = xdep0 * sqrtPhis / sqrtPhi;
    const Dr sqrtXdep = sqrt(xdep);
    const Dr lt1 = model.factor1 * sqrtXdep * t1;
    const Dr ltw = model.factor1 * sqrtXdep * t1w;
    const Dr theta0 = B3soiShortChannel(R(-0.5) * p.dvt1 * p.leff / lt1);
    const Dr thetavth = p.dvt0 * theta0;
    // Recorded only for the final call from GateDrive, which passes vbsh. The trial call from
    // FullyDepletedBody passes null and leaves the instance untouched.
    if (vbsh) here.thetavth = thetavth.v;
    const Dr deltVth = thetavth * (vbi - phi);
    const Dr t2 = B3soiShortChannel(R(-0.5) * p.dvt1w * p.weff * p.leff / ltw);
    const Dr deltVthw = p.dvt0w * t2 * (vbi - phi);
    const Dr lateral = p.k1eff * (std::sqrt(R(1) + p.nlx / p.leff) - R(1)) * sqrtPhi;
    const Dr tempTerm = (p.kt1 + p.kt1l / p.leff + p.kt2 * vb) * t3;
    const Dr narrow = (p.k3 + p.k3b * vb) * model.tox * phi / (p.weff + p.w0);
    Dr eta = p.eta0 + p.etab * vb;
    // Keeps the drain coupling positive: the curve meets 1e-4 with equal value and slope, gives
    // about 6.7e-5 at eta = 0 and tends to 5e-5 for very negative eta.
    if (eta < R(1e-4)) eta = (R(2e-4) - eta) / (R(3) - R(2e4) * eta);
    const Dr dibl = eta * p.theta0vb0 * vds;
    Dr bulk = sqrtPhis - sqrtPhi;
    // The factor 2.2361 / sqrtPhi is the size of the slope of sqrt(phi - vb) at vb = 0.95 phi,
    // since 1 / (2 sqrt(0.05)) = 2.2361. The square root is thereby extended along its tangent at
    // the clamp limit, and the threshold keeps responding to body bias above it.
    if (vbsh) bulk -= R(2.2361) / sqrtPhi * (*vbsh - vb);
    bulk = p.k1eff * bulk - p.k2 * vb;
    return {type * p.vth0 + bulk - deltVth - deltVthw + narrow + lateral + tempTerm - dibl, xdep, theta0};
}

// Starts from the stored values as constants with zero slopes and, only with self-heating,
// replaces them by functions of the dual temperature, which puts the temperature slope into
// everything computed from them.
template <class T>
auto SoiEval<T>::DeviceTemperature(const Dr& dT, R temperature) const -> SoiDeviceTemperature<R> {
    const R eps = R(kLdEpsSi), q = R(kLdCharge);
    const Dr temp = dT + temperature;
    const Dr tempRatio = temp / model.tnom;
    const Dr t3 = tempRatio - R(1);
    Dr vtm(model.vtm), vbi(p.vbi), vfbb(p.vfbb), phi(p.phi), sqrtPhi(p.sqrtPhi), xdep0(p.Xdep0);
    Dr jbjt(p.jbjt), jdif(p.jdif), jrec(p.jrec), jtun(p.jtun), ahli(p.ahli0);
    Dr u0temp(p.u0temp), vsattemp(p.vsattemp), rds0(p.rds0), ua(p.ua), ub(p.ub), uc(p.uc);
    if (heat) {
        vtm = R(kLdBoltzmann) * temp;
        const Dr eg = R(1.16) - R(7.02e-4) * temp * temp / (temp + R(1108));
        const Dr ni =
            R(1.45e10) * temp * sqrt(temp) * R(1.9230584e-4) * exp(R(21.5565981) - eg / (R(2) * vtm));
        vbi = vtm * log(R(1e20) * p.nch / (ni * ni));
        // The sign of nsub selects the formula. A positive nsub leaves a ratio of two constants
        // under the logarithm; otherwise -nch * nsub makes the argument positive and brings in ni,
        // which varies with temperature.
        vfbb = p.nsub > R(0) ? -type * vtm * std::log(p.nch / p.nsub)
                             : -type * vtm * log(-p.nch * p.nsub / (ni * ni));
        // The surface potential is taken from the instance as a plain value, so phi, sqrtPhi and
        // xdep0 carry no temperature slope even with self-heating.
        phi = Dr(here.phi);
        sqrtPhi = Dr(std::sqrt(here.phi));
        xdep0 = Dr(std::sqrt(R(2) * eps / (q * p.nch * R(1e6))) * std::sqrt(here.phi));
        here.vtm = vtm.v;
        here.ni = ni.v;
        const Dr t4 = R(1.115) / vtm * t3;
        const Dr ebjt = B3soiExp(p.xbjt * t4 / p.ndiode);
        jbjt = p.isbjt * ebjt;
        // When both exponents are equal the exponential already computed for jbjt is reused.
        jdif = p.xbjt == p.xdif ? p.isdif * ebjt : p.isdif * B3soiExp(p.xdif * t4 / p.ndiode);
        jrec = p.isrec * B3soiExp(p.xrec * t4 / p.nrecf0);
        jtun = p.istun * B3soiExp(p.xtun * t3);
        ahli = p.ahli * ebjt;
        u0temp = p.u0 * PowOverBase(tempRatio, p.ute);
        vsattemp = p.vsat - p.at * t3;
        rds0 = (p.rdsw + p.prt * t3) / p.rds0denom;
        ua = p.uatemp + p.ua1 * t3;
        ub = p.ubtemp + p.ub1 * t3;
        uc = p.uctemp + p.uc1 * t3;
    }
    return {temp, tempRatio, t3,   vtm,  vbi,    vfbb,     phi,  sqrtPhi, xdep0, jbjt,
            jdif, jrec,      jtun, ahli, u0temp, vsattemp, rds0, ua,      ub,    uc};
}

// Lowers the gate voltage by the drop across the depleted polysilicon. Outside the doping window,
// or at a gate voltage not above vfb + phi, the gate voltage is returned unchanged.
template <class T> auto SoiEval<T>::PolyDepletion(const Dr& Vgs, const Dr& phi) const -> Dr {
    Dr vgsEff = Vgs;
    if ((p.ngate > R(1e18)) && (p.ngate < R(1e25)) && Vgs.v > (p.vfb + phi.v)) {
        const R t1 = R(1.6597727086e-23) * p.ngate / (model.cox * model.cox);
        const Dr t4 = sqrt(R(1) + R(2) * (Vgs - p.vfb - phi) / t1);
        const Dr t2 = t1 * (t4 - R(1));
        const Dr vpoly = R(0.5) * t2 * t2 / t1;
        // Limits the drop smoothly below 1.12 V. At the onset vpoly = 0 gives t7 = 1.07 and t6 =
        // sqrt(1.1449 + 0.224) = 1.17, so half their sum is 1.12 and the drop is exactly zero:
        // vgsEff joins Vgs without a step.
        const Dr t7 = R(1.12) - vpoly - R(0.05);
        const Dr t6 = sqrt(t7 * t7 + R(0.224));
        vgsEff = Vgs - (R(1.12) - R(0.5) * (t7 + t6));
    }
    return vgsEff;
}

// Estimates the body potential set by the gate and the substrate in two passes: the first takes
// phi as surface potential and serves only to get a threshold, the second uses the gate-dependent
// surface potential that this threshold yields. With soimod 0 the given body voltage is returned
// as it is.
template <class T>
auto SoiEval<T>::FullyDepletedBody(const SoiDeviceTemperature<R>& t, const Dr& vgsEff, const Dr& Vds,
                                   const Dr& Ves, Dr& Vbs) const -> Dr {
    const Dr &phi = t.phi, &sqrtPhi = t.sqrtPhi, &xdep0 = t.xdep0, &vbi = t.vbi, &vfbb = t.vfbb, &t3 = t.t3;
    const Dr& vtm = t.vtm;
    Dr vbsmos = Vbs;
    if (here.soimod != 0) {
        // Together with the square root two lines below this is e + 2e² with e = exp(-dvbd1 leff /
        // (2 litl)), the shape B3soiShortChannel has. For positive dvbd1 it fades with channel
        // length; ldk2b works the same way.
        const R ldvbd = std::exp(-model.dvbd1 * p.leff / p.litl);
        const R ldk2b = std::exp(-model.dk2b * p.leff / p.litl);
        const R dvbd = model.dvbd0 * (std::sqrt(ldvbd) + R(2) * ldvbd);
        const R k =
            (model.k1b - model.k2b * (std::sqrt(ldk2b) + R(2) * ldk2b)) / (R(1) + model.csi / model.cbox);
        const R qsiOverCsi = p.qsi / model.csi;
        // Lowers vb by a term quadratic in h, where h is a smooth, always positive version of
        // vbs0t - vb - 0.005. When vb lies well above vbs0t, h is close to zero and vb is nearly
        // unchanged.
        const auto zeroField = [&](const Dr& vbs0t, const Dr& vb) {
            const Dr d = vbs0t - vb - R(0.005);
            const Dr h = R(0.5) * (d + sqrt(d * d + R(2.5e-5)));
            return vb - R(0.5) * h * (h * model.csi / p.qsi);
        };
        Dr vbs0t = phi - R(0.5) * qsiOverCsi + model.vbsa + dvbd * (vbi - phi);
        Dr vbs0 = vbs0t / (R(1) + model.cbox / model.csi) + k * (Ves - vfbb);
        vbs0 = zeroField(vbs0t, vbs0);
        // Bounds the first estimate strictly below phi - 0.02, because Threshold takes the square
        // root of phi minus this value.
        const Dr dd = (phi - R(0.02)) - vbs0 - R(0.005);
        vbs0 = (phi - R(0.02)) - R(0.5) * (dd + sqrt(dd * dd + R(0.02)));
        const Dr vthfd = Threshold(vbs0, nullptr, phi, sqrtPhi, xdep0, vbi, Vds, t3).vth;
        const Dr nv = model.nofffd * vtm;
        // s1 and vgfd are smooth one-sided voltages: s1 grows when the gate is below the threshold
        // and vgfd when it is above, and each fades to nearly zero on the other side. vgfd then
        // raises the surface potential and s1 lowers the second estimate.
        const Dr s1 = nv * log(R(1) + B3soiExp((vthfd - vgsEff - model.vofffd) / nv));
        const Dr vgfd = nv * log(R(1) + B3soiExp((vgsEff - vthfd - model.vofffd) / nv));
        const Dr phifd = phi + vtm * log(R(1) + vgfd * (vgfd + R(2) * p.k1eff * sqrt(phi)) /
                                                    (model.moinfd * p.k1eff * vtm * vtm));
        const R cs = R(1) / (R(1) / model.cbox + R(1) / model.csi);
        vbs0t =
            phifd - model.cox / (model.cox + cs) * s1 - R(0.5) * qsiOverCsi + model.vbsa + dvbd * (vbi - phi);
        vbs0 = vbs0t / (R(1) + model.cbox / model.csi) + k * (Ves - vfbb);
        const Dr vb0 = vbs0 + R(0.02);
        // In this mode the caller's Vbs is overwritten too, slopes included. The new value does
        // not depend on the body variable, so later steps that take Vbs get a zero slope for it.
        if (here.soimod == 2) {
            Vbs = vb0;
            vbsmos = vb0;
        } else {
            // A smooth maximum of the applied body voltage and vb0. At Vbs = vb0 it gives vb0 +
            // 0.5 * (-0.01 + 0.01414), about 2 mV above; far to either side it follows the larger
            // of the two.
            const Dr d = Vbs - vb0 - R(0.01);
            vbsmos = vb0 + R(0.5) * (d + sqrt(d * d + R(1e-4)));
        }
        vbsmos = zeroField(vbs0t, vbsmos);
    }
    return vbsmos;
}

template <class T>
auto SoiEval<T>::GateDrive(const SoiDeviceTemperature<R>& t, const Dr& vbsmos, const Dr& vgsEff,
                           const Dr& Vds) const -> SoiGateDrive<R> {
    const R eps = R(kLdEpsSi), q = R(kLdCharge);
    const Dr &phi = t.phi, &sqrtPhi = t.sqrtPhi, &xdep0 = t.xdep0, &vbi = t.vbi, &t3 = t.t3, &vtm = t.vtm;
    // Three smooth clamps in turn: below at -5, above at 1.5, then above at 0.95 phi. The constant
    // under each root is four times the offset times the limit, so zero bias stays exactly zero:
    // c0 = 4.999 gives sqrt(24.990001 + 0.02) = 5.001, and -5 + 0.5 * 10 = 0. vbseff always stays
    // under 0.95 phi, which the later square roots of phi - vbseff rely on.
    const Dr c0 = vbsmos + R(5) - R(0.001);
    const Dr vbsc = R(-5) + R(0.5) * (c0 + sqrt(c0 * c0 + R(0.02)));
    const Dr c1 = R(1.5) - vbsc - R(0.002);
    const Dr vbsh = R(1.5) - R(0.5) * (c1 + sqrt(c1 * c1 + R(0.012)));
    const Dr e0 = R(0.95) * phi;
    const Dr e1 = e0 - vbsh - R(0.002);
    const Dr vbseff = e0 - R(0.5) * (e1 + sqrt(e1 * e1 + R(0.008) * e0));
    here.vbseff = vbseff.v;

    const SoiThreshold<R> th = Threshold(vbseff, &vbsh, phi, sqrtPhi, xdep0, vbi, Vds, t3);
    const Dr& vth = th.vth;
    here.von = vth.v;
    here.nstar = model.vtm / q * (model.cox + eps / th.xdep.v + p.cit);

    // Subthreshold swing and effective gate drive.
    const Dr tmp4 =
        (p.nfactor * eps / th.xdep + (p.cdsc + p.cdscb * vbseff + p.cdscd * Vds) * th.theta0 + p.cit) /
        model.cox;
    // The same bend as lengthFactor in Threshold: n stays above 3/8, so t10, by which the gate
    // drive is divided, cannot vanish through it.
    const Dr n = tmp4 >= R(-0.5) ? R(1) + tmp4 : (R(1) + R(3) * tmp4) / (R(3) + R(8) * tmp4);
    const Dr vgst = vgsEff - vth;
    const Dr t10 = R(2) * n * vtm;
    const Dr vgstNVt = vgst / t10;
    const Dr expArg = (R(2) * p.voff - vgst) / t10;
    Dr vgsteff;
    // One formula covers all gate drives; the first two branches are its limits where an
    // exponential would grow too large. Far above threshold log(1 + exp(x)) is x. Far below, the 1
    // in the divisor is negligible and the exponents combine to (vgst - voff) / (n vtm), half of
    // what division by t10 alone would suggest.
    if (vgstNVt > R(100))
        vgsteff = vgst;
    else if (expArg > R(100))
        vgsteff = vtm * p.cdep0 / model.cox * exp((vgst - p.voff) / (n * vtm));
    else
        vgsteff = t10 * log(R(1) + exp(vgstNVt)) / (R(1) + t10 * model.cox / (vtm * p.cdep0) * exp(expArg));
    here.vgsteff = vgsteff.v;
    return {vbsh, vbseff, th, n, vgst, t10, vgstNVt, expArg, vgsteff};
}

template <class T>
auto SoiEval<T>::BulkCharge(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g) const -> SoiBulk<R> {
    const Dr &phi = t.phi, &sqrtPhi = t.sqrtPhi, &rds0 = t.rds0;
    const Dr &vbsh = g.vbsh, &vbseff = g.vbseff, &vgsteff = g.vgsteff;
    const SoiThreshold<R>& th = g.th;
    const Dr sqrtPhis = sqrt(phi - vbseff);
    Dr weff = p.weff - (R(2) - here.nbc) * (p.dwg * vgsteff + p.dwb * (sqrtPhis - sqrtPhi));
    // Holds the width positive: the curve leaves at 2e-8 with slope 1, gives about 1.33e-8 at a
    // computed width of zero and tends to 1e-8.
    if (weff < R(2e-8)) weff = R(2e-8) * (R(4e-8) - weff) / (R(6e-8) - R(2) * weff);
    const Dr r0 = p.prwg * vgsteff + p.prwb * (sqrtPhis - sqrtPhi);
    // Below r0 = -0.9 the factor bends from 0.1 towards 0.05 instead of crossing zero, so gate and
    // body bias cannot turn a positive rds0 into a negative resistance.
    const Dr rds = r0 >= R(-0.9) ? rds0 * (R(1) + r0) : rds0 * (R(0.8) + r0) / (R(17) + R(20) * r0);
    here.rds = rds.v;
    Dr abulk0(R(1)), abulk(R(1));
    if (p.a0 != R(0)) {
        const Dr k10 = p.keta * vbsh;
        // The reciprocal of 1 + k10 with the same bend: 10 at the break point, tending to 20, so a
        // strongly negative keta * vbsh cannot cause a division by zero.
        const Dr t11 = k10 >= R(-0.9) ? R(1) / (R(1) + k10) : (R(17) + R(20) * k10) / (R(0.8) + k10);
        const Dr t13 = vbsh * t11 / (phi + p.ketas);
        // From 0.96 on a rational curve replaces the inverse square root, which has a pole at 1.
        // Both are about 5 at the joint, and the curve levels off near 6.
        const Dr t14 = t13 < R(0.96) ? R(1) / sqrt(R(1) - t13)
                                     : (R(6.00167) - R(6.26044) * t13) / (R(1) - R(1.043406) * t13);
        const Dr t1 = R(0.5) * p.k1eff / sqrt(phi + p.ketas) * t14;
        const Dr t9 = sqrt(p.xj * th.xdep);
        const Dr t5 = p.leff / (p.leff + R(2) * t9);
        const Dr t2 = p.a0 * t5;
        const R t4 = p.b0 / (p.weff + p.b1);
        abulk0 = R(1) + t1 * (t2 + t4);
        abulk = abulk0 - t1 * p.ags * p.a0 * t5 * t5 * t5 * vgsteff;
        // Both factors are kept positive, meeting the straight part at 0.01 and tending to 0.005.
        // DrainCurrent divides by abulk, so zero or a sign change there would break the saturation
        // and output resistance terms.
        if (abulk0 < R(0.01)) abulk0 = (R(0.02) - abulk0) / (R(3) - R(200) * abulk0);
        if (abulk < R(0.01)) abulk = (R(0.02) - abulk) / (R(3) - R(200) * abulk);
    }
    here.abulk = abulk.v;
    return {weff, rds, abulk0, abulk};
}

template <class T>
auto SoiEval<T>::DrainCurrent(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g, const SoiBulk<R>& b,
                              const Dr& Vds) const -> SoiDrain<R> {
    const Dr &vtm = t.vtm, &u0temp = t.u0temp, &vsattemp = t.vsattemp, &ua = t.ua, &ub = t.ub, &uc = t.uc;
    const Dr &vbseff = g.vbseff, &vgsteff = g.vgsteff, &vth = g.th.vth;
    const Dr &weff = b.weff, &rds = b.rds, &abulk = b.abulk;
    const Dr m0 = vgsteff + R(2) * vth;
    Dr m5;
    // The modes differ in the drive that enters the mobility degradation: mode 2 uses vgsteff
    // alone, the others add twice the threshold. Every mode but 1 and 2 takes the last form, where
    // the body bias multiplies the whole term.
    if (model.mobmod == 1)
        m5 = m0 / model.tox * (ua + uc * vbseff + ub * m0 / model.tox);
    else if (model.mobmod == 2)
        m5 = vgsteff / model.tox * (ua + uc * vbseff + ub * vgsteff / model.tox);
    else
        m5 = m0 / model.tox * (ua + ub * m0 / model.tox) * (R(1) + uc * vbseff);
    // The divisor bends at 0.2 and tends to 0.1, so ueff stays below ten times u0temp however
    // negative m5 becomes.
    const Dr denomi = m5 >= R(-0.8) ? R(1) + m5 : (R(0.6) + m5) / (R(7) + R(10) * m5);
    const Dr ueff = u0temp / denomi;
    here.ueff = ueff.v;
    const Dr esat = R(2) * vsattemp / ueff;
    const Dr esatL = esat * p.leff;

    // Saturation parameter and voltage.
    Dr lambda(p.a2);
    // lambda starts at a2 for zero gate drive. A positive a1 raises it smoothly towards 1, a
    // negative a1 lowers it towards 0 while it stays positive for a positive a2; it is a divisor
    // below.
    if (p.a1 > R(0)) {
        const R l0 = R(1) - p.a2;
        const Dr l1 = l0 - p.a1 * vgsteff - R(0.0001);
        lambda = p.a2 + l0 - R(0.5) * (l1 + sqrt(l1 * l1 + R(0.0004) * l0));
    } else if (p.a1 < R(0)) {
        const Dr l1 = p.a2 + p.a1 * vgsteff - R(0.0001);
        lambda = R(0.5) * (l1 + sqrt(l1 * l1 + R(0.0004) * p.a2));
    }
    const Dr vgst2Vtm = vgsteff + R(2) * vtm;
    here.AbovVgst2Vtm = abulk.v / vgst2Vtm.v;
    const Dr wvCoxRds = weff * vsattemp * model.cox * rds;
    Dr vdsat;
    // With no series resistance and lambda = 1 the quadratic's leading coefficient s0 is zero, so
    // the general root would divide by zero. The equation is then linear and its solution is s2 /
    // s1.
    if (rds.v == R(0) && lambda.v == R(1)) {
        vdsat = esatL * vgst2Vtm / (abulk * esatL + vgst2Vtm);
    } else {
        const Dr s9 = abulk * wvCoxRds;
        const Dr s7 = vgst2Vtm * s9;
        const Dr s6 = vgst2Vtm * wvCoxRds;
        const Dr s0 = R(2) * abulk * (s9 - R(1) + R(1) / lambda);
        const Dr s1 = vgst2Vtm * (R(2) / lambda - R(1)) + abulk * esatL + R(3) * s7;
        const Dr s2 = vgst2Vtm * (esatL + R(2) * s6);
        const Dr s3 = sqrt(s1 * s1 - R(2) * s0 * s2);
        vdsat = (s1 - s3) / s0;
    }
    here.vdsat = vdsat.v;
    // Passes smoothly from Vds to vdsat. At Vds = 0 the root is vdsat + delta, so vdseff is
    // exactly zero on paper; the cap after it stops rounding from making diffVds negative.
    const Dr v1 = vdsat - Vds - p.delta;
    const Dr v2 = sqrt(v1 * v1 + R(4) * p.delta * vdsat);
    Dr vdseff = vdsat - R(0.5) * (v1 + v2);
    if (vdseff.v > Vds.v) vdseff = Vds;
    here.vdseff = vdseff.v;
    const Dr diffVds = Vds - vdseff;

    // Output resistance.
    const Dr vaclm = p.pclm > R(0) && diffVds.v > R(1e-10)
                         ? p.leff * (abulk + vgsteff / esatL) * diffVds / (p.pclm * abulk * p.litl)
                         : Dr(R(kLdMaxExp));
    Dr vadibl{R(kLdMaxExp)};
    if (p.thetaRout > R(0)) {
        vadibl = (vgst2Vtm - vgst2Vtm * abulk * vdsat / (vgst2Vtm + abulk * vdsat)) / p.thetaRout;
        const Dr t7 = p.pdiblcb * vbseff;
        vadibl = t7 >= R(-0.9) ? vadibl / (R(1) + t7) : vadibl * (R(17) + R(20) * t7) / (R(0.8) + t7);
    }
    const Dr t9 = p.pvag / esatL * vgsteff;
    const Dr tv = t9 > R(-0.9) ? R(1) + t9 : (R(0.8) + t9) / (R(17) + R(20) * t9);
    const Dr a4 = R(1) - R(0.5) * abulk * vdsat / vgst2Vtm;
    const Dr vasat =
        (esatL + vdsat + R(2) * wvCoxRds * vgsteff * a4) / (R(2) / lambda - R(1) + wvCoxRds * abulk);
    // vaclm and vadibl combine like parallel resistors, so the smaller one dominates and a huge
    // one drops out.
    const Dr va = vasat + tv * vaclm * vadibl / (vaclm + vadibl);

    // Drain current.
    const Dr beta = ueff * model.cox * weff / p.leff;
    const Dr fgche1 = vgsteff * (R(1) - R(0.5) * vdseff * abulk / vgst2Vtm);
    const Dr fgche2 = R(1) + vdseff / esatL;
    const Dr gche = beta * fgche1 / fgche2;
    // The series resistance is folded in closed form: with gche * rds = 1 the current is halved.
    // No inner node or iteration is needed.
    const Dr idl = gche * vdseff / (R(1) + gche * rds);
    const Dr ids = idl * (R(1) + diffVds / va) / here.nseg;
    here.ids = ids.v;
    here.qinv = -model.cox * p.weff * p.leff * vgsteff.v * (R(1) - R(0.5) * abulk.v * vdseff.v / vgst2Vtm.v);
    return {beta, ids};
}

template <class T>
auto SoiEval<T>::BodyCurrents(const SoiDeviceTemperature<R>& t, const Dr& vgsEff, const Dr& Vds,
                              const Dr& Vbs, bool reverse) const -> SoiBodyCurrents<R> {
    const Dr &vtm = t.vtm, &tempRatio = t.tempRatio, &jbjt = t.jbjt, &jdif = t.jdif, &jrec = t.jrec,
             &jtun = t.jtun;
    const Dr& ahli = t.ahli;
    // In the oriented frame a reversed device has its physical drain acting as source, so the
    // junction widths change places.
    const R wdios = reverse ? p.wdiod : p.wdios;
    const R wdiod = reverse ? p.wdios : p.wdiod;
    const Dr Vbd = Vbs - Vds;
    // With soimod 2 the body has no junction currents, and every current returned stays at its
    // zero default.
    const bool body = here.soimod != 2;
    Dr idgidl, isgidl, ibs, ibd, ic;
    Dr e2ns, e2nd, diffS, diffD;
    if (body) {
        if (p.agidl > R(0) && p.bgidl > R(0)) {
            const R g0 = R(3) * model.tox;
            const auto gidl = [&](const Dr& t1, R w) {
                // No tunnelling without a positive field, which also keeps the quotient bgidl / t1
                // away from zero. For a quotient of 100 or more the exponential is replaced by its
                // floor.
                if (t1.v <= R(0)) return Dr();
                const Dr t2 = p.bgidl / t1;
                return t2.v < R(100) ? w * p.agidl * t1 * exp(-t2) : w * p.agidl * R(kLdMinExp) * t1;
            };
            idgidl = gidl((Vds - vgsEff - p.ngidl) / g0, wdiod);
            isgidl = gidl((-vgsEff - p.ngidl) / g0, wdios);
        }
        const R wsTsi = wdios * model.tsi, wdTsi = wdiod * model.tsi;
        const Dr expVbs = B3soiExp(Vbs / (vtm * p.ndiode));
        const Dr expVbd = B3soiExp(Vbd / (vtm * p.ndiode));
        if (jdif.v != R(0)) {
            ibs += wsTsi * jdif * (expVbs - R(1));
            ibd += wdTsi * jdif * (expVbd - R(1));
        }
        if (jrec.v != R(0)) {
            const Dr nvtmf = R(0.026) * p.nrecf0 * (R(1) + p.ntrecf * (tempRatio - R(1)));
            const Dr nvtmr = R(0.026) * p.nrecr0 * (R(1) + p.ntrecr * (tempRatio - R(1)));
            const auto rec = [&](const Dr& v) {
                const Dr fwd = B3soiExp(v / nvtmf);
                // The exponent has a pole where v reaches vrec0. From 1 mV before it the factor 1
                // / (vrec0 - v) is frozen at 1000, its value at that point, so both forms agree
                // there. At v = 0 the forward and reverse parts are 1 and -1 and cancel.
                const Dr rev = p.vrec0 - v.v < R(1e-3) ? -exp(R(-1000) * p.vrec0 * v / nvtmr)
                                                       : -B3soiExp(-v / nvtmr * p.vrec0 / (p.vrec0 - v));
                return jrec * (fwd + rev);
            };
            ibs += wsTsi * rec(Vbs);
            ibd += wdTsi * rec(Vbd);
        }
        const R wTsi = p.weff / here.nseg * model.tsi;
        const Dr ien = wTsi * jbjt * p.lratio;
        // Returns the high-injection reduction 1 / sqrt(1 + e2) and hands e2 back for the
        // collector current. Below 1e-5, reverse bias included, e2 is reset to zero and the
        // reduction is 1.
        const auto hli = [&](const Dr& ex, Dr& e2) {
            e2 = ahli * (ex - R(1));
            if (e2.v >= R(1e-5)) return R(1) / sqrt(R(1) + e2);
            e2 = Dr();
            return Dr(R(1));
        };
        const Dr ehlis = hli(expVbs, e2ns);
        const Dr ehlid = hli(expVbd, e2nd);
        Dr itunD;
        if (jbjt.v != R(0)) {
            // These diffusion currents use their own length ratio and are not added to ibs or ibd;
            // they are returned for the junction charges.
            const Dr wDif = wTsi * jbjt * p.lratiodif;
            diffS = wDif * (expVbs - R(1)) * ehlis;
            diffD = wDif * (expVbd - R(1)) * ehlid;
            ibs += ien * (R(1) - p.arfabjt) * (expVbs - R(1)) * ehlis;
            const Dr ibd3 = ien * (R(1) - p.arfabjt) * (expVbd - R(1)) * ehlid;
            ibd += ibd3;
            itunD += ibd3;
            if (here.bjtoff != 1 && Vds.v != R(0)) {
                const Dr k0 = R(1) + (Vbs + Vbd) / p.vearly;
                // The base charge factor, from the Early term k0 and the injection levels: k0 = 1
                // with e2ns + e2nd = 2 gives 0.5 * (1 + 3) = 2 and halves the collector current.
                // The reciprocal is capped at 10, where its slopes are dropped.
                const Dr kbjt = R(0.5) * (k0 + sqrt(k0 * k0 + R(4) * (e2ns + e2nd)));
                const Dr invK = kbjt < R(0.1) ? Dr(R(10)) : R(1) / kbjt;
                ic = p.arfabjt * ien * (expVbs - expVbd) * invK;
            }
        }
        if (jtun.v != R(0)) {
            const R nvtm2 = R(0.026) * p.ntun;
            const auto tun = [&](const Dr& v) {
                // The same guard as in the recombination current, with the pole at vtun0. The
                // current is zero at v = 0.
                return p.vtun0 - v.v < R(1e-3)
                           ? jtun * (R(1) - exp(R(-1000) * p.vtun0 * v / nvtm2))
                           : jtun * (R(1) - B3soiExp(-v / nvtm2 * p.vtun0 / (p.vtun0 - v)));
            };
            ibs += wsTsi * tun(Vbs);
            const Dr ibd4 = wdTsi * tun(Vbd);
            ibd += ibd4;
            itunD += ibd4;
        }
        here.itun = -itunD.v;
    } else {
        here.itun = 0;
    }
    return {idgidl, isgidl, ibs, ibd, ic, diffS, diffD};
}

template <class T>
auto SoiEval<T>::GateCurrents(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g, const Dr& vgsEff,
                              const Dr& Vgs, const Dr& Vds, const Dr& Vbs) const -> SoiGateCurrents<R> {
    const Dr &phi = t.phi, &sqrtPhi = t.sqrtPhi, &vtm = t.vtm;
    const Dr &vbseff = g.vbseff, &vgsteff = g.vgsteff;
    const bool body = here.soimod != 2;
    Dr igb;
    const Dr vgb = vgsEff - Vbs;
    const R vfbG = type * p.vth0 - phi.v - p.k1eff * sqrtPhi.v;
    Dr vox, voxacc;
    if (model.igbmod != 0 || model.igcmod != 0) {
        const Dr vfb = type * p.vth0 - phi - p.k1eff * sqrtPhi;
        const Dr w3 = vfb - vgsEff + Vbs - R(0.02);
        // The sign of vfb decides which way the small term enters, so the argument of the root
        // never becomes negative. vfbeff is then a smooth minimum of vfb and the gate-to-body
        // voltage, and voxacc is what lies between vfb and it.
        const Dr w0 = vfb.v <= R(0) ? sqrt(w3 * w3 - R(0.08) * vfb) : sqrt(w3 * w3 + R(0.08) * vfb);
        const Dr vfbeff = vfb - R(0.5) * (w3 + w0);
        voxacc = vfb - vfbeff;
        if (voxacc.v < R(0)) voxacc = Dr();
        if (p.k1eff != R(0)) {
            const Dr w = vgsEff - vfbeff - vbseff - vgsteff;
            // For w at or above zero this is the positive root of td² + k1eff td = w. Below zero
            // the tangent w / k1eff continues it with the same slope and avoids the square root of
            // a negative number.
            const Dr td = w.v < R(0)
                              ? w / p.k1eff
                              : R(0.5) * p.k1eff * (sqrt(R(1) + R(4) * w / (p.k1eff * p.k1eff)) - R(1));
            vox = vgsEff - td * td - Vbs - vfb;
        }
    }
    Dr igcs, igcd, igs, igd;
    if (model.igcmod != 0) {
        const Dr c0v = vtm * p.nigc;
        const Dr vxNVt = (vgsEff - type * p.vth0) / c0v;
        Dr vaux;
        // log(1 + exp(x)) without overflow: linear above 100, and below -100 vaux keeps its zero
        // default.
        if (vxNVt > R(100))
            vaux = vgsEff - type * p.vth0;
        else if (!(vxNVt < R(-100)))
            vaux = c0v * log(R(1) + exp(vxNVt));
        const Dr c5 = B3soiGuardedExp(
            p.Bechvb * (p.aigc + (p.aigc * p.cigc - p.bigc) * vox - p.bigc * p.cigc * vox * vox));
        const Dr igc = p.Aechvb * vgsEff * vaux * c5;
        const Dr c7 = -p.pigcd * Vds;
        const Dr c8 = c7 * c7 + R(2e-4);
        const Dr c9 = B3soiGuardedExp(c7);
        // Splits the channel tunnelling between the source and drain ends. At Vds = 0, c7 = 0 and
        // c9 = 1, so each end gets 1e-4 / 2e-4 = one half; the small constants prevent 0 / 0
        // there.
        igcs = igc * (c9 - R(1) + R(1e-4) - c7) / c8;
        igcd = igc * (c7 * c9 - c9 + R(1) + R(1e-4)) / c8;
        const auto edge = [&](const Dr& v) {
            // A smooth absolute value of v - vfbsd that never falls below 0.01. The current still
            // changes sign with v through the separate factor v.
            const Dr ve = sqrt((v - p.vfbsd) * (v - p.vfbsd) + R(1e-4));
            return p.AechvbEdge * v * ve *
                   B3soiGuardedExp(p.BechvbEdge * (p.aigsd + (p.aigsd * p.cigsd - p.bigsd) * ve -
                                                   p.bigsd * p.cigsd * ve * ve));
        };
        igs = edge(Vgs);
        igd = edge(Vgs - Vds);
    }
    if (model.igbmod != 0 && body) {
        const R pre = p.weff * p.leff * p.oxideRatio / here.nseg;
        const auto soft = [&](const Dr& v) {
            const Dr s1 = model.voxh - v - model.deltavox;
            return model.voxh - R(0.5) * (s1 + sqrt(s1 * s1 + R(4) * model.deltavox * model.voxh));
        };
        // A reference voltage of zero switches the correction off. Otherwise the floor of 0.01
        // keeps the divisor in the exponent positive when voxeff reaches or passes vgbx.
        const auto ratio = [&](const Dr& voxeff, R vgbx) {
            if (vgbx == R(0)) return Dr(R(1));
            const Dr r = R(1) - voxeff / vgbx;
            return r < R(0.01) ? Dr(R(0.01)) : r;
        };
        // Each polarity has its own oxide voltage and constants. Both currents contain the factor
        // vgb, so they meet at zero where the branch changes.
        if (vgb.v >= R(0)) {
            const Dr voxeff = soft(vox);
            const Dr vaux = model.vevb * log(R(1) + B3soiExp((voxeff - model.ebg) / model.vevb));
            igb = R(3.7622e-7) * pre * vgb * vaux *
                  B3soiExp(R(-3.1051e10) * model.toxqm * (p.alphagb1 - p.betagb1 * voxeff) /
                           ratio(voxeff, model.vgb1));
        } else {
            const Dr voxeff = soft(voxacc);
            const Dr vaux = model.vecb * log(R(1) + B3soiExp((vfbG - vgb) / model.vecb));
            igb = R(4.9758e-7) * pre * vgb * vaux *
                  B3soiExp(R(-2.357e10) * model.toxqm * (p.alphagb2 - p.betagb2 * voxeff) /
                           ratio(voxeff, model.vgb2));
        }
    }
    return {igcs, igcd, igs, igd, igb};
}

template <class T>
auto SoiEval<T>::ImpactIonisation(const SoiDeviceTemperature<R>& t, const Dr& vgsteff, const Dr& Vds,
                                  const Dr& ids, const Dr& ic) const -> Dr {
    const Dr& tempRatio = t.tempRatio;
    const bool body = here.soimod != 2;
    Dr iii;
    if (p.alpha0 > R(0) && body) {
        const Dr vdsatii0 = p.vdsatii0 * (R(1) + model.tii * (tempRatio - R(1))) - p.lii / p.leff;
        const R i1 = p.sii0 * p.esatii * p.leff / (R(1) + p.esatii * p.leff);
        const Dr step = i1 * (p.sii2 + R(1) / (R(1) + p.sii1 * vgsteff)) / (R(1) + p.siid * Vds);
        const Dr vdiff = Vds - (vdsatii0 + step);
        Dr i0 = p.beta2 + p.beta1 * vdiff + p.beta0 * vdiff * vdiff;
        // i0 divides vdiff in the exponent and the quadratic may reach zero or below, hence the
        // floor.
        if (i0 < R(1e-5)) i0 = Dr(R(1e-5));
        Dr ratio;
        // Avoids evaluating an exponent beyond 100 in size by substituting the limits of the
        // exponential. The cap of 10 afterwards bounds the multiplication factor; a replaced ratio
        // is a constant, so only the slopes of ids and ic remain in iii.
        if (vdiff.v > R(0) && i0.v < vdiff.v / R(100))
            ratio = Dr(p.alpha0 * R(kLdMaxExp));
        else if (vdiff.v < R(0) && i0.v < -vdiff.v / R(100))
            ratio = Dr(p.alpha0 * R(kLdMinExp));
        else
            ratio = p.alpha0 * exp(vdiff / i0);
        if (ratio > R(10)) ratio = Dr(R(10));
        iii = ratio * (ids + p.fbjtii * ic);
    }
    return iii;
}

template <class T> auto SoiEval<T>::BodyContact(const Dr& Vbs, const Dr& Vps) const -> Dr {
    const bool body = here.soimod != 2;
    Dr ibp;
    if (body && here.bodyMod == 1) {
        R g;
        // With both resistances at or below 1e-3 the conductance is held at 1000 instead of
        // growing without bound. In the ordinary case they add: 50 and 50 give 0.01.
        if (p.rbody < R(1e-3))
            g = here.rbodyext <= R(1e-3) ? R(1000) : R(1) / here.rbodyext;
        else
            g = R(1) / (p.rbody + here.rbodyext);
        ibp = g * (Vbs - Vps);
    }
    return ibp;
}

template <class T>
auto SoiEval<T>::Run(R vgsIn, R vdsIn, R vbsIn, R vesIn, R vpsIn, R vgmsIn, R deltemp, R temperature,
                     bool reverse, bool charges) const -> SoiCurrents<R> {
    const Dr Vgs = Dr::Variable(vgsIn, kSoiVg), Vds = Dr::Variable(vdsIn, kSoiVd);
    Dr Vbs = Dr::Variable(vbsIn, kSoiVb);
    const Dr Ves = Dr::Variable(vesIn, kSoiVe), Vps = Dr::Variable(vpsIn, kSoiVp);
    // Without self-heating the rise is a constant, so all temperature slopes stay zero.
    const Dr dT = heat ? Dr::Variable(deltemp, kSoiVt) : Dr(deltemp);

    const SoiDeviceTemperature<R> t = DeviceTemperature(dT, temperature);
    const Dr vgsEff = PolyDepletion(Vgs, t.phi);
    // Must come before every step that takes Vbs, since it can replace that variable.
    const Dr vbsmos = FullyDepletedBody(t, vgsEff, Vds, Ves, Vbs);
    const SoiGateDrive<R> g = GateDrive(t, vbsmos, vgsEff, Vds);
    const SoiBulk<R> bulk = BulkCharge(t, g);
    const SoiDrain<R> drain = DrainCurrent(t, g, bulk, Vds);
    const SoiBodyCurrents<R> bc = BodyCurrents(t, vgsEff, Vds, Vbs, reverse);
    const SoiGateCurrents<R> gc = GateCurrents(t, g, vgsEff, Vgs, Vds, Vbs);
    const Dr iii = ImpactIonisation(t, g.vgsteff, Vds, drain.ids, bc.ic);
    const Dr ibp = BodyContact(Vbs, Vps);

    const Dr &ids = drain.ids, &beta = drain.beta;
    const Dr &idgidl = bc.idgidl, &isgidl = bc.isgidl, &ibs = bc.ibs, &ibd = bc.ibd, &ic = bc.ic;
    const Dr &igcs = gc.igcs, &igcd = gc.igcd, &igs = gc.igs, &igd = gc.igd, &igb = gc.igb;
    here.igidl = idgidl.v;
    here.igs = igs.v;
    here.igcs = igcs.v;
    here.igd = igd.v;
    here.igcd = igcd.v;
    here.ic = ic.v;
    here.ibs = ibs.v;
    here.ibd = ibd.v;
    here.iii = iii.v;
    here.ig = igb.v;
    here.gigg = igb.d[kSoiVg];
    here.gigd = igb.d[kSoiVd];
    here.gigb = igb.d[kSoiVb];
    here.ibp = ibp.v;

    // What the convergence test predicts from.
    const Dr cdrain = ids + ic;
    const Dr jd = ibd - iii - idgidl;
    const Dr js = ibs - isgidl;
    // The current left at zero bias when the tangent is extended back: a current of 1e-3 with a
    // slope of 2e-3 at Vds = 0.4 and no other slopes gives 1e-3 - 8e-4 = 2e-4. It uses the input
    // voltages because the slopes are taken with respect to them.
    const auto equivalent = [&](const Dr& x) {
        R c = x.v - x.d[kSoiVg] * vgsIn - x.d[kSoiVd] * vdsIn - x.d[kSoiVb] * vbsIn - x.d[kSoiVe] * vesIn -
              x.d[kSoiVp] * vpsIn;
        if (heat) c -= x.d[kSoiVt] * deltemp;
        return c;
    };
    here.cdrain = cdrain.v;
    here.gm = cdrain.d[kSoiVg];
    here.gds = cdrain.d[kSoiVd];
    here.gmbs = cdrain.d[kSoiVb];
    here.cd = cdrain.v - ibd.v + iii.v + idgidl.v;
    here.cb = ibs.v + ibd.v + ibp.v - iii.v - idgidl.v - isgidl.v - igb.v;
    here.gjdb = jd.d[kSoiVb];
    here.gjsb = js.d[kSoiVb];
    here.cjd = equivalent(jd);
    here.cjs = equivalent(js);

    SoiCurrents<R> out;
    if (here.rgatemod >= 2) {
        const Dr g = p.xrcrg1 * (p.xrcrg2 * model.vtm * beta + ids);
        // Mode 2 puts it in series with the electrode's own conductance;
        // mode 3 has the electrode's between the external and the mid gate.
        out.gcrg = here.rgatemod == 2 ? here.grgeltd * g / (here.grgeltd + g) : g;
    }
    if (charges) {
        const SoiChargeInputs<R> in{Vgs,      Vds,         Vbs,       Ves,       vgsEff,    g.vbseff,
                                    g.th.vth, g.vgst,      g.vgstNVt, g.expArg,  g.vgsteff, g.n,
                                    t.vtm,    bulk.abulk0, t.phi,     t.sqrtPhi, t.vfbb,    t.xdep0,
                                    t.vbi,    t.t3,        t.temp,    bc.diffS,  bc.diffD};
        // The mid gate is seeded in the gate's slot, so no seventh derivative is needed, but
        // slopes in that slot must not be mixed with those taken against Vgs.
        const Dr vgm = Dr::Variable(vgmsIn, kSoiVg);
        Charges(in, reverse, here.rgatemod == 3 ? &vgm : nullptr, out);
    }
    // Currents between two of these nodes enter with opposite signs: ibd, iii and idgidl cancel
    // between drain and body, igb between gate and body, igcd and igd between gate and drain. A
    // new current needs both entries, or the oriented source, which takes the rest, absorbs the
    // error.
    out.drain = cdrain - ibd + iii + idgidl - igcd - igd;
    out.gate = igb + igcs + igcd + igs + igd;
    out.body = ibs + ibd + ibp - iii - idgidl - isgidl - igb;
    out.contact = -ibp;
    if (heat) out.heat = ids * Vds;
    return out;
}

// Threshold and Run are instantiated explicitly so that other sources can link to them although
// their bodies stand here. The steps that Run calls are instantiated through it. A further
// arithmetic type needs its own line below.
#define TARVEX_B3SOI_EVAL(T)                                                                                 \
    template SoiThreshold<T::Real> SoiEval<T>::Threshold(                                                    \
        const B3soiDual<T::Real>&, const B3soiDual<T::Real>*, const B3soiDual<T::Real>&,                     \
        const B3soiDual<T::Real>&, const B3soiDual<T::Real>&, const B3soiDual<T::Real>&,                     \
        const B3soiDual<T::Real>&, const B3soiDual<T::Real>&) const;                                         \
    template SoiCurrents<T::Real> SoiEval<T>::Run(T::Real, T::Real, T::Real, T::Real, T::Real, T::Real,      \
                                                  T::Real, T::Real, bool, bool) const;
TARVEX_B3SOI_EVAL(solver_traits::Binary64T)
TARVEX_B3SOI_EVAL(solver_traits::Binary80T)
#undef TARVEX_B3SOI_EVAL

} // namespace tarvex
