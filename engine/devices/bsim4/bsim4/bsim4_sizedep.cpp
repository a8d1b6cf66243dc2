// The BSIM4 size-dependent parameter sets: one per model and drawn (l, w, nf),
// found by exact equality or built: offsets and effective sizes (a size that
// is not positive ends the run step), binning, temperature laws of mobility,
// velocity and resistances, and the threshold, body-effect, short-channel,
// tunnelling and layout-stress quantities derived from them. Sets are owned by
// the run's object registry; the model's list only finds them.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/owned_objects.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// The binned parameters' model value and their place in the set.
template <class T> struct Bsim4BinPair {
    typename T::Real BSIM4model<T>::*model;
    typename T::Real bsim4SizeDependParam<T>::*set;
};

template <class T> const Bsim4BinPair<T>* Bsim4BinPairs() {
    using M = BSIM4model<T>;
    using S = bsim4SizeDependParam<T>;
    static constexpr Bsim4BinPair<T> kPairs[kB4binCount] = {
        {&M::cdsc, &S::cdsc},
        {&M::cdscb, &S::cdscb},
        {&M::cdscd, &S::cdscd},
        {&M::cit, &S::cit},
        {&M::nfactor, &S::nfactor},
        {&M::xj, &S::xj},
        {&M::vsat, &S::vsat},
        {&M::at, &S::at},
        {&M::a0, &S::a0},
        {&M::ags, &S::ags},
        {&M::a1, &S::a1},
        {&M::a2, &S::a2},
        {&M::keta, &S::keta},
        {&M::nsub, &S::nsub},
        {&M::ndep, &S::ndep},
        {&M::nsd, &S::nsd},
        {&M::phin, &S::phin},
        {&M::ngate, &S::ngate},
        {&M::gamma1, &S::gamma1},
        {&M::gamma2, &S::gamma2},
        {&M::vbx, &S::vbx},
        {&M::vbm, &S::vbm},
        {&M::xt, &S::xt},
        {&M::k1, &S::k1},
        {&M::kt1, &S::kt1},
        {&M::kt1l, &S::kt1l},
        {&M::kt2, &S::kt2},
        {&M::k2, &S::k2},
        {&M::k3, &S::k3},
        {&M::k3b, &S::k3b},
        {&M::w0, &S::w0},
        {&M::dvtp0, &S::dvtp0},
        {&M::dvtp1, &S::dvtp1},
        {&M::lpe0, &S::lpe0},
        {&M::lpeb, &S::lpeb},
        {&M::dvt0, &S::dvt0},
        {&M::dvt1, &S::dvt1},
        {&M::dvt2, &S::dvt2},
        {&M::dvt0w, &S::dvt0w},
        {&M::dvt1w, &S::dvt1w},
        {&M::dvt2w, &S::dvt2w},
        {&M::drout, &S::drout},
        {&M::dsub, &S::dsub},
        {&M::vth0, &S::vth0},
        {&M::ua, &S::ua},
        {&M::ua1, &S::ua1},
        {&M::ub, &S::ub},
        {&M::ub1, &S::ub1},
        {&M::uc, &S::uc},
        {&M::uc1, &S::uc1},
        {&M::ud, &S::ud},
        {&M::ud1, &S::ud1},
        {&M::up, &S::up},
        {&M::lp, &S::lp},
        {&M::u0, &S::u0},
        {&M::ute, &S::ute},
        {&M::voff, &S::voff},
        {&M::minv, &S::minv},
        {&M::minvcv, &S::minvcv},
        {&M::delta, &S::delta},
        {&M::rdsw, &S::rdsw},
        {&M::rsw, &S::rsw},
        {&M::rdw, &S::rdw},
        {&M::prwg, &S::prwg},
        {&M::prwb, &S::prwb},
        {&M::prt, &S::prt},
        {&M::eta0, &S::eta0},
        {&M::etab, &S::etab},
        {&M::pclm, &S::pclm},
        {&M::pdiblc1, &S::pdiblc1},
        {&M::pdiblc2, &S::pdiblc2},
        {&M::pdiblcb, &S::pdiblcb},
        {&M::fprout, &S::fprout},
        {&M::pdits, &S::pdits},
        {&M::pditsd, &S::pditsd},
        {&M::pscbe1, &S::pscbe1},
        {&M::pscbe2, &S::pscbe2},
        {&M::pvag, &S::pvag},
        {&M::wr, &S::wr},
        {&M::dwg, &S::dwg},
        {&M::dwb, &S::dwb},
        {&M::b0, &S::b0},
        {&M::b1, &S::b1},
        {&M::cgsl, &S::cgsl},
        {&M::cgdl, &S::cgdl},
        {&M::ckappas, &S::ckappas},
        {&M::ckappad, &S::ckappad},
        {&M::cf, &S::cf},
        {&M::clc, &S::clc},
        {&M::cle, &S::cle},
        {&M::alpha0, &S::alpha0},
        {&M::alpha1, &S::alpha1},
        {&M::beta0, &S::beta0},
        {&M::agidl, &S::agidl},
        {&M::bgidl, &S::bgidl},
        {&M::cgidl, &S::cgidl},
        {&M::egidl, &S::egidl},
        {&M::agisl, &S::agisl},
        {&M::bgisl, &S::bgisl},
        {&M::cgisl, &S::cgisl},
        {&M::egisl, &S::egisl},
        {&M::aigc, &S::aigc},
        {&M::bigc, &S::bigc},
        {&M::cigc, &S::cigc},
        {&M::aigsd, &S::aigsd},
        {&M::bigsd, &S::bigsd},
        {&M::cigsd, &S::cigsd},
        {&M::aigs, &S::aigs},
        {&M::bigs, &S::bigs},
        {&M::cigs, &S::cigs},
        {&M::aigd, &S::aigd},
        {&M::bigd, &S::bigd},
        {&M::cigd, &S::cigd},
        {&M::aigbacc, &S::aigbacc},
        {&M::bigbacc, &S::bigbacc},
        {&M::cigbacc, &S::cigbacc},
        {&M::aigbinv, &S::aigbinv},
        {&M::bigbinv, &S::bigbinv},
        {&M::cigbinv, &S::cigbinv},
        {&M::nigc, &S::nigc},
        {&M::nigbinv, &S::nigbinv},
        {&M::nigbacc, &S::nigbacc},
        {&M::ntox, &S::ntox},
        {&M::eigbinv, &S::eigbinv},
        {&M::pigcd, &S::pigcd},
        {&M::poxedge, &S::poxedge},
        {&M::vfbcv, &S::vfbcv},
        {&M::vfb, &S::vfb},
        {&M::acde, &S::acde},
        {&M::moin, &S::moin},
        {&M::noff, &S::noff},
        {&M::voffcv, &S::voffcv},
        {&M::xrcrg1, &S::xrcrg1},
        {&M::xrcrg2, &S::xrcrg2},
        {&M::lambda, &S::lambda},
        {&M::vtl, &S::vtl},
        {&M::xn, &S::xn},
        {&M::eu, &S::eu},
        {&M::vfbsdoff, &S::vfbsdoff},
        {&M::tvfbsdoff, &S::tvfbsdoff},
        {&M::tvoff, &S::tvoff},
    };
    return kPairs;
}

// exp(x) / ((exp(x) - 1)^2 + 2 exp(x) MIN_EXP), or its floor at and above the bound.
template <class R> R B4ShortChannel(R x) {
    if (x < R(kB4ExpThreshold)) {
        const R e = std::exp(x);
        return e / ((e - R(1)) * (e - R(1)) + R(2) * e * R(kB4MinExp));
    }
    return R(1) / (R(kB4MaxExp) - R(2));
}

template <class T>
[[noreturn]] void B4SizeFatal(const BSIM4model<T>& model, const BSIM4instance<T>& here, const wchar_t* what) {
    std::wstring shown;
    HierVarNameCap(shown, here.name);
    RaiseTarvexErrorStrStr(std::wstring(L"BSIM4: mosfet {:s}, model {:s}: ") + what, shown, model.name);
}

template <class T>
void B4BuildSizeDep(SolverGlobals<T>& g, const BSIM4model<T>& model, const BSIM4instance<T>& here,
                    bsim4SizeDependParam<T>& p, const Bsim4TempContext<typename T::Real>& c) {
    using R = typename T::Real;
    const R nf = here.nf;
    const R Lnew = here.l + model.xl;
    const R Wnew = here.w / nf + model.xw;
    R t0 = std::pow(Lnew, model.lln), t1 = std::pow(Wnew, model.lwn);
    p.dl = model.lint + model.ll / t0 + model.lw / t1 + model.lwl / (t0 * t1);
    p.dlc = model.dlc + model.llc / t0 + model.lwc / t1 + model.lwlc / (t0 * t1);
    const R t2 = std::pow(Lnew, model.wln), t3 = std::pow(Wnew, model.wwn);
    p.dw = model.wint + model.wl / t2 + model.ww / t3 + model.wwl / (t2 * t3);
    const R sw = model.wlc / t2 + model.wwc / t3 + model.wwlc / (t2 * t3);
    p.dwc = model.dwc + sw;
    p.dwj = model.dwj + sw;
    p.leff = Lnew - R(2) * p.dl;
    if (p.leff <= R(0)) B4SizeFatal(model, here, L"Effective channel length <= 0");
    p.weff = Wnew - R(2) * p.dw;
    if (p.weff <= R(0)) B4SizeFatal(model, here, L"Effective channel width <= 0");
    p.leffCV = Lnew - R(2) * p.dlc;
    if (p.leffCV <= R(0)) B4SizeFatal(model, here, L"Effective channel length for C-V <= 0");
    p.weffCV = Wnew - R(2) * p.dwc;
    if (p.weffCV <= R(0)) B4SizeFatal(model, here, L"Effective channel width for C-V <= 0");
    p.weffCJ = Wnew - R(2) * p.dwj;
    if (p.weffCJ <= R(0)) B4SizeFatal(model, here, L"Effective channel width for S/D junctions <= 0");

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
    const Bsim4BinPair<T>* pairs = Bsim4BinPairs<T>();
    for (std::uint32_t i = 0; i < kB4binCount; ++i)
        p.*pairs[i].set =
            model.*pairs[i].model + model.lbin[i] * invL + model.wbin[i] * invW + model.pbin[i] * invLW;
    p.kvth0we = model.kvth0we + model.lkvth0we * invL + model.wkvth0we * invW + model.pkvth0we * invLW;
    p.k2we = model.k2we + model.lk2we * invL + model.wk2we * invW + model.pk2we * invLW;
    p.ku0we = model.ku0we + model.lku0we * invL + model.wku0we * invW + model.pku0we * invLW;

    p.abulkCVfactor = R(1) + std::pow(p.clc / p.leffCV, p.cle);
    const R powWeffWr = std::pow(p.weffCJ * R(1e6), p.wr) * nf;
    R rdw, rdwmin, rsw, rswmin;
    const bool rds = model.rdsmod != 0;
    if (model.tempmod == 0) {
        const R d = c.tRatio - R(1);
        p.ua += p.ua1 * d;
        p.ub += p.ub1 * d;
        p.uc += p.uc1 * d;
        p.ud += p.ud1 * d;
        p.vsattemp = p.vsat - p.at * d;
        const R t10 = p.prt * d;
        rdw = rds ? p.rdw + t10 : R(0);
        rdwmin = rds ? model.rdwmin + t10 : R(0);
        rsw = rds ? p.rsw + t10 : R(0);
        rswmin = rds ? model.rswmin + t10 : R(0);
        p.rds0 = (p.rdsw + t10) * nf / powWeffWr;
        p.rdswmin = (model.rdswmin + t10) * nf / powWeffWr;
    } else {
        const R d = c.delTemp;
        p.ua *= R(1) + p.ua1 * d;
        p.ub *= R(1) + p.ub1 * d;
        p.uc *= R(1) + p.uc1 * d;
        p.ud *= R(1) + p.ud1 * d;
        p.vsattemp = p.vsat * (R(1) - p.at * d);
        const R t10 = R(1) + p.prt * d;
        rdw = rds ? p.rdw * t10 : R(0);
        rdwmin = rds ? model.rdwmin * t10 : R(0);
        rsw = rds ? p.rsw * t10 : R(0);
        rswmin = rds ? model.rswmin * t10 : R(0);
        p.rds0 = p.rdsw * t10 * nf / powWeffWr;
        p.rdswmin = model.rdswmin * t10 * nf / powWeffWr;
    }
    const auto clamp = [&](R& v, const wchar_t* text) {
        if (v < R(0)) {
            v = 0;
            LogWrite(g, text);
        }
    };
    clamp(rdw, L"Warning: Rdw at current temperature was negative.  Setting to 0.\n");
    clamp(rdwmin, L"Warning: Rdwmin at current temperature was negative.  Setting to 0.\n");
    p.rd0 = rdw / powWeffWr;
    p.rdwmin = rdwmin / powWeffWr;
    clamp(rsw, L"Warning: Rsw at current temperature was negative.  Setting to 0.\n");
    clamp(rswmin, L"Warning: Rswmin at current temperature was negative.  Setting to 0.\n");
    p.rs0 = rsw / powWeffWr;
    p.rswmin = rswmin / powWeffWr;

    if (p.u0 > R(1)) p.u0 /= R(1e4);
    p.u0temp = p.u0 * (R(1) - p.up * std::exp(-p.leff / p.lp)) * std::pow(c.tRatio, p.ute);
    if (p.eu < R(0)) {
        p.eu = 0;
        LogWrite(g, L"Warning: eu was negative.  Setting to 0.\n");
    }
    p.vfbsdoff *= R(1) + p.tvfbsdoff * c.delTemp;
    p.voff *= R(1) + p.tvoff * c.delTemp;
    if (model.Given(kB4pVtl) && model.vtl > R(0)) {
        p.lcEff = model.lc > R(0) ? model.lc : R(0);
        const R t = p.leff / (p.xn * p.leff + p.lcEff);
        p.tfactor = (R(1) - t) / (R(1) + t);
    }
    p.cgso = (model.cgso + p.cf) * p.weffCV;
    p.cgdo = (model.cgdo + p.cf) * p.weffCV;
    p.cgbo = model.cgbo * p.leffCV * nf;

    if (!model.Given(kB4pNdep) && model.Given(kB4pGamma1))
        p.ndep = R(3.01248e22) * (p.gamma1 * model.coxe) * (p.gamma1 * model.coxe);
    p.phi = model.vtm0 * std::log(p.ndep / c.ni) + p.phin + R(0.4);
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.phi * p.sqrtPhi;
    p.Xdep0 = std::sqrt(R(2) * c.epssub / (R(kB4Q) * p.ndep * R(1e6))) * p.sqrtPhi;
    p.sqrtXdep0 = std::sqrt(p.Xdep0);
    p.litl = model.mtrlmod == 0 ? std::sqrt(R(3) * p.xj * c.toxe)
                                : std::sqrt(model.epsrsub / R(3.9) * p.xj * c.toxe);
    p.vbi = model.vtm0 * std::log(p.nsd * p.ndep / (c.ni * c.ni));
    const R type = static_cast<R>(model.type);
    if (model.mtrlmod == 0) {
        p.vfbsd = p.ngate > R(0) ? model.vtm0 * std::log(p.ngate / p.nsd) : R(0);
    } else {
        const R t = std::min(model.vtm0 * std::log(p.nsd / c.ni), R(0.5) * model.Eg0);
        p.vfbsd = model.phig - (model.easub + R(0.5) * model.Eg0 - type * t);
    }
    p.cdep0 = std::sqrt(R(kB4Q) * c.epssub * p.ndep * R(1e6) * R(0.5) / p.phi);

    p.ToxRatio = std::exp(p.ntox * std::log(model.toxref / c.toxe)) / (c.toxe * c.toxe);
    p.ToxRatioEdge = std::exp(p.ntox * std::log(model.toxref / (c.toxe * p.poxedge))) / (c.toxe * c.toxe) /
                     (p.poxedge * p.poxedge);
    const R a = model.type == 1 ? R(4.97232e-7) : R(3.42537e-7);
    const R b = model.type == 1 ? R(7.45669e11) : R(1.16645e12);
    p.AechvbEdgeS = a * p.weff * model.dlcig * p.ToxRatioEdge;
    p.AechvbEdgeD = a * p.weff * model.dlcigd * p.ToxRatioEdge;
    p.BechvbEdge = -b * c.toxe * p.poxedge;
    p.Aechvb = a * p.weff * p.leff * p.ToxRatio;
    p.Bechvb = -b * c.toxe;
    const R pi = R(3.141592654);
    p.mstar = R(0.5) + std::atan(p.minv) / pi;
    p.mstarcv = R(0.5) + std::atan(p.minvcv) / pi;
    p.voffcbn = p.voff + model.voffl / p.leff;
    p.voffcbncv = p.voffcv + model.voffcvl / p.leff;
    p.ldeb = std::sqrt(c.epssub * model.vtm0 / (R(kB4Q) * p.ndep * R(1e6))) / R(3);
    p.acde *= std::pow(p.ndep / R(2e16), R(-0.25));

    if (model.Given(kB4pK1) || model.Given(kB4pK2)) {
        if (!model.Given(kB4pK1)) {
            LogWrite(g, L"Warning: k1 should be specified with k2.\n");
            p.k1 = R(0.53);
        }
        if (!model.Given(kB4pK2)) {
            LogWrite(g, L"Warning: k2 should be specified with k1.\n");
            p.k2 = R(-0.0186);
        }
        if (model.Given(kB4pNsub)) LogWrite(g, L"Warning: nsub is ignored because k1 or k2 is given.\n");
        if (model.Given(kB4pXt)) LogWrite(g, L"Warning: xt is ignored because k1 or k2 is given.\n");
        if (model.Given(kB4pVbx)) LogWrite(g, L"Warning: vbx is ignored because k1 or k2 is given.\n");
        if (model.Given(kB4pGamma1)) LogWrite(g, L"Warning: gamma1 is ignored because k1 or k2 is given.\n");
        if (model.Given(kB4pGamma2)) LogWrite(g, L"Warning: gamma2 is ignored because k1 or k2 is given.\n");
    } else {
        if (!model.Given(kB4pVbx)) p.vbx = p.phi - R(7.7348e-4) * p.ndep * p.xt * p.xt;
        if (p.vbx > R(0)) p.vbx = -p.vbx;
        if (p.vbm > R(0)) p.vbm = -p.vbm;
        if (!model.Given(kB4pGamma1)) p.gamma1 = R(5.753e-12) * std::sqrt(p.ndep) / model.coxe;
        if (!model.Given(kB4pGamma2)) p.gamma2 = R(5.753e-12) * std::sqrt(p.nsub) / model.coxe;
        const R d0 = p.gamma1 - p.gamma2;
        const R d1 = std::sqrt(p.phi - p.vbx) - p.sqrtPhi;
        const R d2 = std::sqrt(p.phi * (p.phi - p.vbm)) - p.phi;
        p.k2 = d0 * d1 / (R(2) * d2 + p.vbm);
        p.k1 = p.gamma2 - R(2) * p.k2 * std::sqrt(p.phi - p.vbm);
    }
    if (!model.Given(kB4pVfb)) {
        if (model.Given(kB4pVth0)) {
            p.vfb = type * p.vth0 - p.phi - p.k1 * p.sqrtPhi;
        } else if (model.mtrlmod != 0 && model.Given(kB4pPhig) && model.Given(kB4pNsub)) {
            const R t = std::min(model.vtm0 * std::log(p.nsub / c.ni), R(0.5) * model.Eg0);
            p.vfb = model.phig - (model.easub + R(0.5) * model.Eg0 + type * t);
        } else {
            p.vfb = R(-1);
        }
    }
    if (!model.Given(kB4pVth0)) p.vth0 = type * (p.vfb + p.phi + p.k1 * p.sqrtPhi);
    p.k1ox = p.k1 * c.toxe / model.toxm;

    const R tmp = std::sqrt(c.epssub / (c.epsrox * R(kB4Eps0)) * c.toxe * p.Xdep0);
    p.theta0vb0 = B4ShortChannel(p.dsub * p.leff / tmp);
    p.thetaRout = p.pdiblc1 * B4ShortChannel(p.drout * p.leff / tmp) + p.pdiblc2;

    const R tmp2 = model.factor1 * std::sqrt(p.Xdep0);
    const R tmp1 = p.vbi - p.phi;
    const R t8 = p.dvt0w * B4ShortChannel(p.dvt1w * p.weff * p.leff / tmp2) * tmp1;
    const R t9 = p.dvt0 * B4ShortChannel(p.dvt1 * p.leff / tmp2) * tmp1;
    const R t4 = c.toxe * p.phi / (p.weff + p.w0);
    const R lpe = std::sqrt(R(1) + p.lpe0 / p.leff);
    const R tt =
        model.tempmod < 2 ? (p.kt1 + p.kt1l / p.leff) * (c.tRatio - R(1)) : -p.kt1 * (c.tRatio - R(1));
    const R t5 = p.k1ox * (lpe - R(1)) * p.sqrtPhi + tt;
    p.vfbzbfactor = -t8 - t9 + p.k3 * t4 + t5 - p.phi - p.k1 * p.sqrtPhi;

    R wlod = model.wlod;
    if (wlod < R(0)) {
        LogWrite(
            g, FormatWide(L"Warning: WLOD = {:g} is less than 0. 0.0 is used\n", static_cast<double>(wlod)));
        wlod = 0;
    }
    const R w2 = Wnew + wlod;
    const R lu = std::pow(Lnew, model.llodku0), wu = std::pow(w2, model.wlodku0);
    p.ku0Size = R(1) + model.lku0 / lu + model.wku0 / wu + model.pku0 / (lu * wu);
    const R lv = std::pow(Lnew, model.llodvth), wv = std::pow(w2, model.wlodvth);
    const R k = R(1) + model.lkvth0 / lv + model.wkvth0 / wv + model.pkvth0 / (lv * wv);
    p.kvth0Size = std::sqrt(k * k + R(1e-9));
    p.ku0temp = p.ku0Size * (R(1) + model.tku0 * (c.tRatio - R(1))) + R(1e-9);
    p.inv_od_ref = R(1) / (model.saref + R(0.5) * here.l) + R(1) / (model.sbref + R(0.5) * here.l);
    p.rho_ref = model.ku0 / p.ku0temp * p.inv_od_ref;
}

} // namespace

template <class T>
void Bsim4AttachSizeDep(SolverGlobals<T>& g, BSIM4model<T>& model, BSIM4instance<T>& here,
                        const Bsim4TempContext<typename T::Real>& c) {
    bsim4SizeDependParam<T>* last = nullptr;
    for (bsim4SizeDependParam<T>* s = model.sizeSets; s; s = s->next) {
        last = s;
        if (s->keyL == here.l && s->keyW == here.w && s->keyNF == here.nf) {
            here.pParam = s;
            return;
        }
    }
    auto* set = new bsim4SizeDependParam<T>();
    RegisterObject(g.objectRegistry, set);
    if (last)
        last->next = set;
    else
        model.sizeSets = set;
    set->keyW = here.w;
    set->keyL = here.l;
    set->keyNF = here.nf;
    here.pParam = set;
    B4BuildSizeDep(g, model, here, *set, c);
}

#define TARVEX_BSIM4_SIZEDEP(T)                                                                              \
    template void Bsim4AttachSizeDep<T>(SolverGlobals<T>&, BSIM4model<T>&, BSIM4instance<T>&,                \
                                        const Bsim4TempContext<typename T::Real>&);
TARVEX_BSIM4_SIZEDEP(solver_traits::Binary64T)
TARVEX_BSIM4_SIZEDEP(solver_traits::Binary80T)
#undef TARVEX_BSIM4_SIZEDEP

} // namespace tarvex
