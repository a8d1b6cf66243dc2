// The BSIM3 temperature pass: per model the thermal voltage, junction
// saturation currents, capacitances and potentials at the circuit
// temperature; per instance its size-dependent set, found among the model's
// sets by the exact drawn (l, w) or built (binning, temperature laws, the
// parameter check, then the threshold and charge quantities), the series
// conductances and the junction current limits. Sets are owned by the run's
// object registry; every pass builds them anew.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/owned_objects.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kB3KboQ = 8.617087e-5;
constexpr double kB3Vt0 = 0.025864952917090102;
constexpr double kB3EpsSi = 1.03594e-10;
constexpr double kB3EpsRatio = 3.000000289592089; // EPSSI / EPSOX
constexpr double kB3Charge = 1.60219e-19;
constexpr double kB3ThetaFloor = 1.7139084310000058e-15; // T (1 + 2 T) at T = MIN_EXP

template <class R> R B3BandGap(R t) {
    return R(1.16) - R(7.02e-4) * t * t / (t + R(1108.0));
}

// exp(x) (1 + 2 exp(x)), or its floor when x is at or below -34.
template <class R> R B3ShortChannelFactor(R x) {
    if (x <= R(-34)) return R(kB3ThetaFloor);
    const R e = std::exp(x);
    return e * (R(1) + R(2) * e);
}

template <class T> struct Bsim3BinRow {
    typename T::Real bsim3SizeDependParam<T>::*out;
    typename T::Real BSIM3model<T>::*base;
};

template <class T> const Bsim3BinRow<T>* B3BinRows() {
    using P = bsim3SizeDependParam<T>;
    using M = BSIM3model<T>;
    static constexpr Bsim3BinRow<T> kRows[kB3binCount] = {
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
    return kRows;
}

template <class T>
void B3ModelTemperature(SolverGlobals<T>& g, CKTcircuit<T>* circuit, BSIM3model<T>& model) {
    using R = typename T::Real;
    const auto clampLow = [&](R& v, const wchar_t* text) {
        if (v < R(0.1)) {
            v = R(0.1);
            LogWrite(g, text);
        }
    };
    clampLow(model.pb, L"Given pb is less than 0.1. Pb is set to 0.1.\n");
    clampLow(model.pbsw, L"Given pbsw is less than 0.1. Pbsw is set to 0.1.\n");
    clampLow(model.pbswg, L"Given pbswg is less than 0.1. Pbswg is set to 0.1.\n");
    model.sizeSets = nullptr;

    const R temp = static_cast<R>(circuit->temp);
    const R tnom = model.tnom;
    const R ratio = temp / tnom;
    model.vcrit = R(kB3Vt0) * std::log(R(kB3Vt0) / (static_cast<R>(circuit->CKTzcrit) * R(1e-14)));
    model.factor1 = std::sqrt(R(kB3EpsRatio) * model.tox);
    const R vtm0 = R(kB3KboQ) * tnom;
    const R eg0 = B3BandGap(tnom);
    model.vtm = R(kB3KboQ) * temp;
    const R eg = B3BandGap(temp);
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
    const auto capacitance = [&](R& out, R coefficient, R zeroBias, const wchar_t* text) {
        const R t0 = coefficient * delTemp;
        if (t0 >= R(-1)) {
            out = zeroBias * (R(1) + t0);
        } else if (zeroBias > R(0)) {
            out = 0;
            LogWrite(g, text);
        }
    };
    capacitance(model.unitAreaTempJctCap, model.tcj, model.cj,
                L"Temperature effect has caused cj to be negative. Cj is clamped to zero.\n");
    capacitance(model.unitLengthSidewallTempJctCap, model.tcjsw, model.cjsw,
                L"Temperature effect has caused cjsw to be negative. Cjsw is clamped to zero.\n");
    capacitance(model.unitLengthGateSidewallTempJctCap, model.tcjswg, model.cjswg,
                L"Temperature effect has caused cjswg to be negative. Cjswg is clamped to zero.\n");
    model.phiB = model.pb - model.tpb * delTemp;
    if (model.phiB < R(0.01)) {
        model.phiB = R(0.01);
        LogWrite(g, L"Temperature effect has caused pb to be less than 0.01. Pb is clamped to 0.01.\n");
    }
    model.phiBSW = model.pbsw - model.tpbsw * delTemp;
    if (model.phiBSW <= R(0.01)) {
        model.phiBSW = R(0.01);
        LogWrite(g, L"Temperature effect has caused pbsw to be less than 0.01. Pbsw is clamped to 0.01.\n");
    }
    model.phiBSWG = model.pbswg - model.tpbswg * delTemp;
    if (model.phiBSWG <= R(0.01)) {
        model.phiBSWG = R(0.01);
        LogWrite(g, L"Temperature effect has caused pbswg to be less than 0.01. Pbswg is clamped to 0.01.\n");
    }
}

template <class T>
[[noreturn]] void B3RaiseGeometry(const BSIM3model<T>& model, const BSIM3instance<T>& here,
                                  const wchar_t* what) {
    std::wstring shown;
    HierVarNameCap(shown, here.name);
    RaiseTarvexErrorArgs(L"BSIM3: mosfet {:s}, model {:s}: {:s}", shown, model.name, what);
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
    const R vtm0 = R(kB3KboQ) * model.tnom;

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

    p.leff = ldrn - R(2) * p.dl;
    if (p.leff <= R(0)) B3RaiseGeometry(model, here, L"Effective channel length <= 0");
    p.weff = wdrn - R(2) * p.dw;
    if (p.weff <= R(0)) B3RaiseGeometry(model, here, L"Effective channel width <= 0");
    p.leffCV = ldrn - R(2) * p.dlc;
    if (p.leffCV <= R(0)) B3RaiseGeometry(model, here, L"Effective channel length for C-V <= 0");
    p.weffCV = wdrn - R(2) * p.dwc;
    if (p.weffCV <= R(0)) B3RaiseGeometry(model, here, L"Effective channel width for C-V <= 0");

    R invL, invW, invLW;
    if (model.binunit == 1) {
        invL = R(1e-6) / p.leff;
        invW = R(1e-6) / p.weff;
        invLW = R(1e-12) / (p.leff * p.weff);
    } else {
        invL = R(1) / p.leff;
        invW = R(1) / p.weff;
        invLW = R(1) / (p.leff * p.weff);
    }
    const Bsim3BinRow<T>* rows = B3BinRows<T>();
    for (std::uint32_t k = 0; k < kB3binCount; ++k)
        p.*(rows[k].out) =
            model.*(rows[k].base) + model.lbin[k] * invL + model.wbin[k] * invW + model.pbin[k] * invLW;

    p.abulkCVfactor = R(1) + std::pow(p.clc / p.leffCV, p.cle);
    t0 = ratio - R(1);
    p.ua = p.ua + p.ua1 * t0;
    p.ub = p.ub + p.ub1 * t0;
    p.uc = p.uc + p.uc1 * t0;
    if (p.u0 > R(1)) p.u0 = p.u0 / R(1.0e4);
    p.u0temp = p.u0 * std::pow(ratio, p.ute);
    p.vsattemp = p.vsat - p.at * t0;
    p.rds0 = (p.rdsw + p.prt * t0) / std::pow(p.weff * R(1e6), p.wr);

    if (BSIM3checkModel(model, here, circuit)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        RaiseTarvexErrorStrStr(
            L"Fatal error(s) detected during BSIM3V3.3 parameter checking for {:s} in model {:s}", shown,
            model.name);
    }

    p.cgdo = (model.cgdo + p.cf) * p.weffCV;
    p.cgso = (model.cgso + p.cf) * p.weffCV;
    p.cgbo = model.cgbo * p.leffCV;
    p.tconst = p.u0temp * p.elm / (model.cox * p.weffCV * p.leffCV * p.leffCV * p.leffCV);

    if (model.Given(kB3pGamma1) && !model.Given(kB3pNch))
        p.npeak = R(3.021e22) * p.gamma1 * model.cox * p.gamma1 * model.cox;
    p.phi = R(2) * vtm0 * std::log(p.npeak / ni);
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.sqrtPhi * p.phi;
    p.Xdep0 = std::sqrt(R(2.07188e-10) / (R(kB3Charge) * p.npeak * R(1.0e6))) * p.sqrtPhi;
    p.sqrtXdep0 = std::sqrt(p.Xdep0);
    p.litl = std::sqrt(R(3) * p.xj * model.tox);
    p.vbi = vtm0 * std::log(R(1.0e20) * p.npeak / (ni * ni));
    p.cdep0 = std::sqrt(R(1.6597727085999998e-29) * p.npeak * R(1.0e6) / R(2) / p.phi);
    p.ldeb = std::sqrt(R(kB3EpsSi) * vtm0 / (R(kB3Charge) * p.npeak * R(1.0e6))) / R(3);
    p.acde = p.acde * std::pow(p.npeak / R(2.0e16), R(-0.25));

    const bool k1Given = model.Given(kB3pK1), k2Given = model.Given(kB3pK2);
    if (k1Given || k2Given) {
        if (!k1Given) {
            LogWrite(g, L"Warning: k1 should be specified with k2.\n");
            p.k1 = R(0.53);
        }
        if (!k2Given) {
            LogWrite(g, L"Warning: k2 should be specified with k1.\n");
            p.k2 = R(-0.0186);
        }
        if (model.Given(kB3pNsub)) LogWrite(g, L"Warning: nsub is ignored because k1 or k2 is given.\n");
        if (model.Given(kB3pXt)) LogWrite(g, L"Warning: xt is ignored because k1 or k2 is given.\n");
        if (model.Given(kB3pVbx)) LogWrite(g, L"Warning: vbx is ignored because k1 or k2 is given.\n");
        if (model.Given(kB3pGamma1)) LogWrite(g, L"Warning: gamma1 is ignored because k1 or k2 is given.\n");
        if (model.Given(kB3pGamma2)) LogWrite(g, L"Warning: gamma2 is ignored because k1 or k2 is given.\n");
    } else {
        if (!model.Given(kB3pVbx)) p.vbx = p.phi - R(7.7348e-4) * p.npeak * p.xt * p.xt;
        if (p.vbx > R(0)) p.vbx = -p.vbx;
        if (p.vbm > R(0)) p.vbm = -p.vbm;
        if (!model.Given(kB3pGamma1)) p.gamma1 = R(5.753e-12) * std::sqrt(p.npeak) / model.cox;
        if (!model.Given(kB3pGamma2)) p.gamma2 = R(5.753e-12) * std::sqrt(p.nsub) / model.cox;
        t0 = p.gamma1 - p.gamma2;
        t1 = std::sqrt(p.phi - p.vbx) - p.sqrtPhi;
        const R t2b = std::sqrt(p.phi * (p.phi - p.vbm)) - p.phi;
        p.k2 = t0 * t1 / (R(2) * t2b + p.vbm);
        p.k1 = p.gamma2 - R(2) * p.k2 * std::sqrt(p.phi - p.vbm);
    }
    if (p.k2 < R(0)) {
        t0 = R(0.5) * p.k1 / p.k2;
        p.vbsc = R(0.9) * (p.phi - t0 * t0);
        if (p.vbsc > R(-3))
            p.vbsc = R(-3);
        else if (p.vbsc < R(-30))
            p.vbsc = R(-30);
    } else {
        p.vbsc = R(-30);
    }
    if (p.vbsc > p.vbm) p.vbsc = p.vbm;

    const R type = static_cast<R>(model.type);
    if (!model.Given(kB3pVfb)) {
        if (model.Given(kB3pVth0))
            p.vfb = type * p.vth0 - p.phi - p.k1 * p.sqrtPhi;
        else
            p.vfb = R(-1);
    }
    if (!model.Given(kB3pVth0)) p.vth0 = type * (p.vfb + p.phi + p.k1 * p.sqrtPhi);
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
    p.vfbzb = type * p.vth0 - widthTerm - lengthTerm + p.k3 * t4 + t5 - p.phi - p.k1 * p.sqrtPhi;
}

template <class T> void B3InstanceValues(const BSIM3model<T>& model, BSIM3instance<T>& here) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const auto conductance = [](R sheet, R r) {
        const R total = sheet > R(0) ? sheet : r;
        return total > R(0) ? R(1) / total : R(0);
    };
    here.drainConductance = conductance(model.rsh * here.nrd, model.rd);
    here.sourceConductance = conductance(model.rsh * here.nrs, model.rs);
    here.cgso = p.cgso;
    here.cgdo = p.cgdo;
    const R nvtm = model.vtm * model.nj;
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
}

} // namespace

template <class T> void BSIM3temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : BSIM3models(circuit)) {
        BSIM3model<T>& model = entry.model;
        B3ModelTemperature(g, circuit, model);
        if (entry.instances.empty()) continue;
        const R tnom = model.tnom;
        const R eg0 = B3BandGap(tnom);
        const R vtm0 = R(kB3KboQ) * tnom;
        const R ni = R(1.45e10) * (tnom / R(300.15)) * std::sqrt(tnom / R(300.15)) *
                     std::exp(R(21.5565981) - eg0 / (R(2) * vtm0));
        bsim3SizeDependParam<T>* last = nullptr;
        for (BSIM3instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            bsim3SizeDependParam<T>* found = nullptr;
            for (bsim3SizeDependParam<T>* s = model.sizeSets; s; s = s->next) {
                last = s;
                if (s->Length == here.l && s->Width == here.w) {
                    found = s;
                    break;
                }
            }
            if (!found) {
                found = new bsim3SizeDependParam<T>();
                RegisterObject(g.objectRegistry, found);
                if (last)
                    last->next = found;
                else
                    model.sizeSets = found;
                last = found;
                found->Width = here.w;
                found->Length = here.l;
                here.pParam = found;
                B3BuildSizeSet(g, circuit, model, here, *found, ni);
            }
            here.pParam = found;
            B3InstanceValues(model, here);
        }
    }
}

#define TARVEX_BSIM3_TEMP(T) template void BSIM3temp<T>(CKTcircuit<T>*);
TARVEX_BSIM3_TEMP(solver_traits::Binary64T)
TARVEX_BSIM3_TEMP(solver_traits::Binary80T)
#undef TARVEX_BSIM3_TEMP

} // namespace tarvex
