// The BSIM3 temperature pass: per model the thermal voltage, junction
// saturation currents, capacitances and potentials at the circuit
// temperature; per instance its size-dependent set, found among the model's
// sets by the exact drawn (l, w) or built (binning, temperature laws, the
// parameter check, then the threshold and charge quantities), the series
// conductances and the junction current limits. Sets are owned by the run's
// object registry; every pass builds them anew.
#include "engine/circuit/circuit.h"
#include "engine/core/owned_objects.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_eval.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/devices/scaffold/fet_param_check.h"
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/devices/scaffold/fet_temperature.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kB3EpsSi = 1.03594e-10;
constexpr double kB3EpsRatio = 3.000000289592089; // EPSSI / EPSOX
constexpr double kB3Charge = 1.60219e-19;
constexpr double kB3ThetaFloor = 1.7139084310000058e-15; // T (1 + 2 T) at T = MIN_EXP

// exp(x) (1 + 2 exp(x)), or its floor when x is at or below -34.
template <class R> R B3ShortChannelFactor(R x) {
    // At x = -34 the expression equals the floor, so the result has no jump there, and a very
    // negative x gives a small positive number instead of underflowing. For x = -1 it is 0.3679 *
    // 1.7358 = 0.6386.
    if (x <= R(-34)) return R(kB3ThetaFloor);
    const R e = std::exp(x);
    return e * (R(1) + R(2) * e);
}

// Each binned parameter's place in the set and value in the model (Bsim3Binned order).
template <class T, class P = bsim3SizeDependParam<T>, class M = BSIM3model<T>>
constexpr FetBinRow<P, M, typename T::Real> kBsim3BinRows[kB3binCount] = {
    {&P::cdsc, &M::cdsc},       {&P::cdscb, &M::cdscb},     {&P::cdscd, &M::cdscd},
    {&P::cit, &M::cit},         {&P::nfactor, &M::nfactor}, {&P::xj, &M::xj},
    {&P::vsat, &M::vsat},       {&P::at, &M::at},           {&P::a0, &M::a0},
    {&P::ags, &M::ags},         {&P::a1, &M::a1},           {&P::a2, &M::a2},
    {&P::keta, &M::keta},       {&P::nsub, &M::nsub},       {&P::npeak, &M::nch},
    {&P::ngate, &M::ngate},     {&P::gamma1, &M::gamma1},   {&P::gamma2, &M::gamma2},
    {&P::vbx, &M::vbx},         {&P::vbm, &M::vbm},         {&P::xt, &M::xt},
    {&P::k1, &M::k1},           {&P::kt1, &M::kt1},         {&P::kt1l, &M::kt1l},
    {&P::kt2, &M::kt2},         {&P::k2, &M::k2},           {&P::k3, &M::k3},
    {&P::k3b, &M::k3b},         {&P::w0, &M::w0},           {&P::nlx, &M::nlx},
    {&P::dvt0, &M::dvt0},       {&P::dvt1, &M::dvt1},       {&P::dvt2, &M::dvt2},
    {&P::dvt0w, &M::dvt0w},     {&P::dvt1w, &M::dvt1w},     {&P::dvt2w, &M::dvt2w},
    {&P::drout, &M::drout},     {&P::dsub, &M::dsub},       {&P::vth0, &M::vth0},
    {&P::ua, &M::ua},           {&P::ua1, &M::ua1},         {&P::ub, &M::ub},
    {&P::ub1, &M::ub1},         {&P::uc, &M::uc},           {&P::uc1, &M::uc1},
    {&P::u0, &M::u0},           {&P::ute, &M::ute},         {&P::voff, &M::voff},
    {&P::vfb, &M::vfb},         {&P::delta, &M::delta},     {&P::rdsw, &M::rdsw},
    {&P::prwg, &M::prwg},       {&P::prwb, &M::prwb},       {&P::prt, &M::prt},
    {&P::eta0, &M::eta0},       {&P::etab, &M::etab},       {&P::pclm, &M::pclm},
    {&P::pdiblc1, &M::pdiblc1}, {&P::pdiblc2, &M::pdiblc2}, {&P::pdiblcb, &M::pdiblcb},
    {&P::pscbe1, &M::pscbe1},   {&P::pscbe2, &M::pscbe2},   {&P::pvag, &M::pvag},
    {&P::wr, &M::wr},           {&P::dwg, &M::dwg},         {&P::dwb, &M::dwb},
    {&P::b0, &M::b0},           {&P::b1, &M::b1},           {&P::alpha0, &M::alpha0},
    {&P::alpha1, &M::alpha1},   {&P::beta0, &M::beta0},     {&P::elm, &M::elm},
    {&P::cgsl, &M::cgsl},       {&P::cgdl, &M::cgdl},       {&P::ckappa, &M::ckappa},
    {&P::cf, &M::cf},           {&P::clc, &M::clc},         {&P::cle, &M::cle},
    {&P::vfbcv, &M::vfbcv},     {&P::noff, &M::noff},       {&P::voffcv, &M::voffcv},
    {&P::acde, &M::acde},       {&P::moin, &M::moin},
};

template <class T>
void B3ModelTemperature(SolverGlobals<T>& g, CKTcircuit<T>* circuit, BSIM3model<T>& model) {
    using R = typename T::Real;
    FetFloorGivenPotential(g, model.pb, L"pb");
    FetFloorGivenPotential(g, model.pbsw, L"pbsw");
    FetFloorGivenPotential(g, model.pbswg, L"pbswg");
    // The old sets hold values for the previous pass. Dropping the list head makes BSIM3temp build
    // new ones; the registry still owns the old objects, so nothing is freed here.
    model.sizeSets = nullptr;

    const R temp = static_cast<R>(circuit->temp);
    const R tnom = model.tnom;
    const R ratio = temp / tnom;
    model.loadTempRatio = temp / tnom - R(1);
    model.vcrit = FetJunctionCriticalVoltage(circuit);
    model.factor1 = std::sqrt(R(kB3EpsRatio) * model.tox);
    const R vtm0 = R(kFetBoltzmannOverQ) * tnom;
    const R eg0 = FetSiliconBandGap(tnom);
    model.vtm = R(kFetBoltzmannOverQ) * temp;
    const R eg = FetSiliconBandGap(temp);
    // At temp == tnom the gap terms cancel and the logarithm is zero, so t1 would be 1; the else
    // branch takes the card's densities unscaled.
    if (temp != tnom) {
        const R t0 = eg0 / vtm0 - eg / model.vtm + model.xti * std::log(ratio);
        const R t1 = std::exp(t0 / model.nj);
        model.jctTempSatCurDensity = model.js * t1;
        model.jctSidewallTempSatCurDensity = model.jsw * t1;
    } else {
        model.jctTempSatCurDensity = model.js;
        model.jctSidewallTempSatCurDensity = model.jsw;
    }
    if (model.jctTempSatCurDensity < R(0)) model.jctTempSatCurDensity = 0;
    if (model.jctSidewallTempSatCurDensity < R(0)) model.jctSidewallTempSatCurDensity = 0;

    const R delTemp = temp - tnom;
    FetJunctionCapAtTemperature(g, model.unitAreaTempJctCap, model.tcj * delTemp, model.cj, L"cj");
    FetJunctionCapAtTemperature(g, model.unitLengthSidewallTempJctCap, model.tcjsw * delTemp, model.cjsw,
                                L"cjsw");
    FetJunctionCapAtTemperature(g, model.unitLengthGateSidewallTempJctCap, model.tcjswg * delTemp,
                                model.cjswg, L"cjswg");
    // Falls linearly with temperature: pb = 1.0, tpb = 0.001 and a rise of 50 give 0.95. Uses pb
    // after the floor applied at the top.
    FetJunctionPotentialAtTemperature(g, model.phiB, model.pb - model.tpb * delTemp, false, L"pb");
    FetJunctionPotentialAtTemperature(g, model.phiBSW, model.pbsw - model.tpbsw * delTemp, true, L"pbsw");
    FetJunctionPotentialAtTemperature(g, model.phiBSWG, model.pbswg - model.tpbswg * delTemp, true, L"pbswg");
}

// Builds the set of `here`'s (l, w): steps of binning, temperature, the check
// and the derived threshold and charge quantities.
template <class T>
void B3BuildSizeSet(SolverGlobals<T>& g, CKTcircuit<T>* circuit, BSIM3model<T>& model, BSIM3instance<T>& here,
                    bsim3SizeDependParam<T>& p, typename T::Real ni) {
    using R = typename T::Real;
    const R ldrn = here.l, wdrn = here.w;
    const R temp = static_cast<R>(circuit->temp);
    const R ratio = temp / model.tnom;
    const R vtm0 = R(kFetBoltzmannOverQ) * model.tnom;

    // The offset is lint plus terms in powers of the drawn size: ll = 1e-15, lln = 1 and l = 1e-6
    // add 1e-9. The same powers serve the capacitance offset dlc.
    R t0 = std::pow(ldrn, model.lln), t1 = std::pow(wdrn, model.lwn);
    R tmp1 = model.ll / t0 + model.lw / t1 + model.lwl / (t0 * t1);
    p.dl = model.lint + tmp1;
    tmp1 = model.llc / t0 + model.lwc / t1 + model.lwlc / (t0 * t1);
    p.dlc = model.dlc + tmp1;
    const R t2 = std::pow(ldrn, model.wln), t3 = std::pow(wdrn, model.wwn);
    R tmp2 = model.wl / t2 + model.ww / t3 + model.wwl / (t2 * t3);
    p.dw = model.wint + tmp2;
    tmp2 = model.wlc / t2 + model.wwc / t3 + model.wwlc / (t2 * t3);
    p.dwc = model.dwc + tmp2;

    // Needs the four offsets above and yields the effective sizes; binning is scaled by leff and
    // weff, so it cannot come earlier.
    FetEffectiveSizes(p, ldrn, wdrn, L"BSIM3", here.name, model.name);
    // From here on the binned values in p are the ones to read, not the model's; a binned field
    // written to p before this call would be overwritten.
    FetApplyBinning(p, model, kBsim3BinRows<T>, model, FetBinningScales(model.binunit, p.leff, p.weff));

    p.abulkCVfactor = R(1) + std::pow(p.clc / p.leffCV, p.cle);
    // t0 changes meaning here, from a power of the length to the relative temperature rise, 0.2
    // for a ratio of 1.2.
    t0 = ratio - R(1);
    p.ua = p.ua + p.ua1 * t0;
    p.ub = p.ub + p.ub1 * t0;
    p.uc = p.uc + p.uc1 * t0;
    // A mobility above 1 is taken to be in cm^2/Vs and converted to m^2/Vs: 670 becomes 0.067.
    // This has to precede u0temp.
    if (p.u0 > R(1)) p.u0 = p.u0 / R(1.0e4);
    p.u0temp = p.u0 * std::pow(ratio, p.ute);
    p.vsattemp = p.vsat - p.at * t0;
    p.rds0 = (p.rdsw + p.prt * t0) / std::pow(p.weff * R(1e6), p.wr);

    FetParamCheck check(OwnerOf(circuit));
    // The check gets the instance, not p, so it can reach this set only through here.pParam, which
    // BSIM3temp assigns before calling this function. A fatal finding ends the step before the
    // logarithms and roots below use the values.
    BSIM3checkModel(check, model, here);
    check.EndStepIfFatal(
        L"Fatal error(s) detected during BSIM3V3.2 parameter checking for {:s} in model {:s}", here.name,
        model.name);

    p.cgdo = (model.cgdo + p.cf) * p.weffCV;
    p.cgso = (model.cgso + p.cf) * p.weffCV;
    p.cgbo = model.cgbo * p.leffCV;
    p.tconst = p.u0temp * p.elm / (model.cox * p.weffCV * p.leffCV * p.leffCV * p.leffCV);

    // A given gamma1 replaces the default doping unless nch was given too. This must precede phi,
    // since the quantities below are built on npeak; gamma1 = 0.5 with cox = 2.302e-3 gives about
    // 4.0e16.
    if (model.Given(kB3pGamma1) && !model.Given(kB3pNch))
        p.npeak = R(3.021e22) * p.gamma1 * model.cox * p.gamma1 * model.cox;
    // ni and vtm0 both belong to tnom, so phi is a nominal-temperature value. npeak must exceed ni
    // or the root below has no positive argument: 1.7e17 over 1.45e10 gives about 0.84 V at 300.15
    // K.
    p.phi = R(2) * vtm0 * std::log(p.npeak / ni);
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.sqrtPhi * p.phi;
    // npeak is per cubic centimetre, hence the 1.0e6 to reach cubic metres. The literal
    // 2.07188e-10 is twice kB3EpsSi, and the one in cdep0 is kB3EpsSi times kB3Charge, so they
    // must change together.
    p.Xdep0 = std::sqrt(R(2.07188e-10) / (R(kB3Charge) * p.npeak * R(1.0e6))) * p.sqrtPhi;
    p.sqrtXdep0 = std::sqrt(p.Xdep0);
    p.litl = std::sqrt(R(3) * p.xj * model.tox);
    p.vbi = vtm0 * std::log(R(1.0e20) * p.npeak / (ni * ni));
    p.cdep0 = std::sqrt(R(1.6597727085999998e-29) * p.npeak * R(1.0e6) / R(2) / p.phi);
    p.ldeb = std::sqrt(R(kB3EpsSi) * vtm0 / (R(kB3Charge) * p.npeak * R(1.0e6))) / R(3);
    // Doping of 2.0e16 leaves acde as it is; 3.2e17 is 16 times more and halves it.
    p.acde = p.acde * std::pow(p.npeak / R(2.0e16), R(-0.25));

    const FetBodyEffectGiven given{model.Given(kB3pK1),     model.Given(kB3pK2),    model.Given(kB3pNsub),
                                   model.Given(kB3pXt),     model.Given(kB3pVbx),   false,
                                   model.Given(kB3pGamma1), model.Given(kB3pGamma2)};
    FetBodyEffect(g, p, given, p.npeak, model.cox);
    p.vbsc = FetBodyBiasLimit(p.k1, p.k2, p.phi, p.vbm);

    const R type = static_cast<R>(model.type);
    // vfb and vth0 are derived from each other. A given vfb stands; with just vth0 given, vfb
    // follows from it; with neither, vfb is -1 and vth0 is recomputed, so the 0.7 or -0.7 from
    // set-up does not survive. For phi = 0.84, k1 = 0.5 and type 1 that vth0 is -1 + 0.84 + 0.458
    // = 0.298.
    if (!model.Given(kB3pVfb)) {
        if (model.Given(kB3pVth0))
            p.vfb = type * p.vth0 - p.phi - p.k1 * p.sqrtPhi;
        else
            p.vfb = R(-1);
    }
    if (!model.Given(kB3pVth0)) p.vth0 = type * (p.vfb + p.phi + p.k1 * p.sqrtPhi);
    // An ungiven toxm equals tox, which leaves k1ox = k1 and k2ox = k2.
    p.k1ox = p.k1 * model.tox / model.toxm;
    p.k2ox = p.k2 * model.tox / model.toxm;

    t1 = std::sqrt(R(kB3EpsRatio) * model.tox * p.Xdep0);
    t0 = std::exp(R(-0.5) * p.dsub * p.leff / t1);
    p.theta0vb0 = t0 + R(2) * t0 * t0;
    t0 = std::exp(R(-0.5) * p.drout * p.leff / t1);
    p.thetaRout = p.pdiblc1 * (t0 + R(2) * t0 * t0) + p.pdiblc2;

    const R tmp = std::sqrt(p.Xdep0);
    const R vbiPhi = p.vbi - p.phi;
    const R lt = model.factor1 * tmp;
    const R widthTerm = p.dvt0w * B3ShortChannelFactor(R(-0.5) * p.dvt1w * p.weff * p.leff / lt) * vbiPhi;
    const R lengthTerm = p.dvt0 * B3ShortChannelFactor(R(-0.5) * p.dvt1 * p.leff / lt) * vbiPhi;
    const R t4 = (model.tox - model.dtoxcv) * p.phi / (p.weff + p.w0);
    const R t5 = p.k1ox * (std::sqrt(R(1) + p.nlx / p.leff) - R(1)) * p.sqrtPhi +
                 (p.kt1 + p.kt1l / p.leff) * (ratio - R(1));
    // Works back from the threshold at zero body bias, with its size and temperature corrections,
    // to a flat-band voltage, so vth0 must be final. Multiplying by type gives both polarities the
    // same sign.
    p.vfbzb = type * p.vth0 - widthTerm - lengthTerm + p.k3 * t4 + t5 - p.phi - p.k1 * p.sqrtPhi;
}

// Run for every live instance, including one that shares an existing set, because squares, areas
// and perimeters can differ between instances of equal size. here.pParam must point at a finished
// set.
template <class T> void B3InstanceValues(const BSIM3model<T>& model, BSIM3instance<T>& here) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    // The sheet value wins over the lumped one: 20 and 5 give 1/20, 0 and 5 give 1/5. Two zeros
    // give 0 instead of dividing by zero.
    const auto conductance = [](R sheet, R r) {
        const R total = sheet > R(0) ? sheet : r;
        return total > R(0) ? R(1) / total : R(0);
    };
    here.drainConductance = conductance(model.rsh * here.nrd, model.rd);
    here.sourceConductance = conductance(model.rsh * here.nrs, model.rs);
    here.cgso = p.cgso;
    here.cgdo = p.cgdo;
    const R nvtm = model.vtm * model.nj;
    // Finds the voltage at which the junction current reaches ijth, and the current there. A
    // junction with neither area nor perimeter gets 1e-14; with ijth = 0.1 and nvtm = 0.02586, vjm
    // is 0.02586 * ln(1e13 + 1) = 0.774 and isEvjm is 0.1. If is or ijth is not positive, both
    // outputs keep their old values.
    const auto limit = [&](R area, R perimeter, R& vjm, R& isEvjm) {
        const R is = area <= R(0) && perimeter <= R(0)
                         ? R(1e-14)
                         : area * model.jctTempSatCurDensity + perimeter * model.jctSidewallTempSatCurDensity;
        if (is > R(0) && model.ijth > R(0)) {
            vjm = nvtm * std::log(model.ijth / is + R(1));
            isEvjm = is * std::exp(vjm / nvtm);
        }
    };
    limit(here.as, here.ps, here.vjsm, here.IsEvjsm);
    limit(here.ad, here.pd, here.vjdm, here.IsEvjdm);

    // The load's fixed terms, with its operands and order of operations.
    const R leff = p.leff, cox = model.cox, vtm = model.vtm;
    here.xdepScale = p.Xdep0 / p.sqrtPhi;
    here.theta0Arg = R(-0.5) * p.dvt1 * leff;
    here.widthArg = R(-0.5) * p.dvt1w * p.weff * leff;
    here.nlxTerm = p.k1ox * (std::sqrt(R(1) + p.nlx / leff) - R(1)) * p.sqrtPhi;
    here.kt1Size = p.kt1 + p.kt1l / leff;
    here.narrow = model.tox * p.phi / (p.weff + p.w0);
    here.swingEps = p.nfactor * R(kB3EpsSi);
    here.polyA1 = R(kB3PolyFactor) * p.ngate / (cox * cox);
    here.subDrive = vtm * p.cdep0 / cox;
    here.subCoef = -cox / (vtm * p.cdep0);
    here.abulkB0 = p.b0 / (p.weff + p.b1);
    here.esatScale = R(2) * p.vsattemp * leff;
    here.scbeL = p.pscbe1 * p.litl;
    here.scbeLimit = p.pscbe1 * p.litl / R(kB3ExpThreshold);
    here.coxOverLeff = cox / leff;
    here.isubAlpha = p.alpha0 + p.alpha1 * leff;
    here.isubScale = here.isubAlpha / leff;
    here.beta0Limit = p.beta0 / R(kB3ExpThreshold);
    here.invCox = R(1) / cox;
    here.invTox = R(1) / model.tox;
    here.invThetaRout = R(1) / p.thetaRout;
    here.invPscbe2 = R(1) / p.pscbe2;
    // Scaled by 1e8: tox = 1.5e-8 gives 1.5, and with dtoxcv = 5e-10 it gives 1.45.
    const R tox = R(1e8) * (model.dtoxcv != R(0) ? model.tox - model.dtoxcv : model.tox);
    here.invCvTox = R(1) / tox;
    here.invCvTox2 = R(1) / (R(2) * tox);
    // A zero k1ox would make the divisor zero, so from zero down its square is replaced by 0.25,
    // as if k1ox were 0.5.
    here.invCvDenomi = R(1) / (p.k1ox <= R(0) ? R(0.25) * p.moin * vtm : p.moin * vtm * p.k1ox * p.k1ox);
}

} // namespace

template <class T> void BSIM3temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<BSIM3model<T>>(circuit)) {
        BSIM3model<T>& model = entry.model;
        B3ModelTemperature(g, circuit, model);
        // Tested after B3ModelTemperature, so a model without instances still has its temperature
        // values refreshed.
        if (entry.instances.empty()) continue;
        const R tnom = model.tnom;
        const R ni = FetSiliconIntrinsicDensity(tnom, FetSiliconBandGap(tnom), R(kFetBoltzmannOverQ) * tnom);
        for (BSIM3instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            bool created = false;
            // The match is on exact equality, so two instances share a set only if both l and w
            // compare equal, with no tolerance.
            bsim3SizeDependParam<T>* set = FetFindOrAddSizeSet(
                g.objectRegistry, model.sizeSets,
                [&](const bsim3SizeDependParam<T>& s) { return s.Length == here.l && s.Width == here.w; },
                created);
            here.pParam = set;
            if (created) {
                // The keys must be stored, or the next instance of this size would not find the
                // set.
                set->Width = here.w;
                set->Length = here.l;
                B3BuildSizeSet(g, circuit, model, here, *set, ni);
            }
            B3InstanceValues(model, here);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM3temp)

} // namespace tarvex
