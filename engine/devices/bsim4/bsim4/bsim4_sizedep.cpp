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
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Each binned parameter's place in the set and value in the model (Bsim4Binned order).
template <class T, class S = bsim4SizeDependParam<T>, class M = BSIM4model<T>>
constexpr FetBinRow<S, M, typename T::Real> kBsim4BinRows[kB4binCount] = {
    {&S::cdsc, &M::cdsc},
    {&S::cdscb, &M::cdscb},
    {&S::cdscd, &M::cdscd},
    {&S::cit, &M::cit},
    {&S::nfactor, &M::nfactor},
    {&S::xj, &M::xj},
    {&S::vsat, &M::vsat},
    {&S::at, &M::at},
    {&S::a0, &M::a0},
    {&S::ags, &M::ags},
    {&S::a1, &M::a1},
    {&S::a2, &M::a2},
    {&S::keta, &M::keta},
    {&S::nsub, &M::nsub},
    {&S::ndep, &M::ndep},
    {&S::nsd, &M::nsd},
    {&S::phin, &M::phin},
    {&S::ngate, &M::ngate},
    {&S::gamma1, &M::gamma1},
    {&S::gamma2, &M::gamma2},
    {&S::vbx, &M::vbx},
    {&S::vbm, &M::vbm},
    {&S::xt, &M::xt},
    {&S::k1, &M::k1},
    {&S::kt1, &M::kt1},
    {&S::kt1l, &M::kt1l},
    {&S::kt2, &M::kt2},
    {&S::k2, &M::k2},
    {&S::k3, &M::k3},
    {&S::k3b, &M::k3b},
    {&S::w0, &M::w0},
    {&S::dvtp0, &M::dvtp0},
    {&S::dvtp1, &M::dvtp1},
    {&S::lpe0, &M::lpe0},
    {&S::lpeb, &M::lpeb},
    {&S::dvt0, &M::dvt0},
    {&S::dvt1, &M::dvt1},
    {&S::dvt2, &M::dvt2},
    {&S::dvt0w, &M::dvt0w},
    {&S::dvt1w, &M::dvt1w},
    {&S::dvt2w, &M::dvt2w},
    {&S::drout, &M::drout},
    {&S::dsub, &M::dsub},
    {&S::vth0, &M::vth0},
    {&S::ua, &M::ua},
    {&S::ua1, &M::ua1},
    {&S::ub, &M::ub},
    {&S::ub1, &M::ub1},
    {&S::uc, &M::uc},
    {&S::uc1, &M::uc1},
    {&S::ud, &M::ud},
    {&S::ud1, &M::ud1},
    {&S::up, &M::up},
    {&S::lp, &M::lp},
    {&S::u0, &M::u0},
    {&S::ute, &M::ute},
    {&S::voff, &M::voff},
    {&S::minv, &M::minv},
    {&S::minvcv, &M::minvcv},
    {&S::delta, &M::delta},
    {&S::rdsw, &M::rdsw},
    {&S::rsw, &M::rsw},
    {&S::rdw, &M::rdw},
    {&S::prwg, &M::prwg},
    {&S::prwb, &M::prwb},
    {&S::prt, &M::prt},
    {&S::eta0, &M::eta0},
    {&S::etab, &M::etab},
    {&S::pclm, &M::pclm},
    {&S::pdiblc1, &M::pdiblc1},
    {&S::pdiblc2, &M::pdiblc2},
    {&S::pdiblcb, &M::pdiblcb},
    {&S::fprout, &M::fprout},
    {&S::pdits, &M::pdits},
    {&S::pditsd, &M::pditsd},
    {&S::pscbe1, &M::pscbe1},
    {&S::pscbe2, &M::pscbe2},
    {&S::pvag, &M::pvag},
    {&S::wr, &M::wr},
    {&S::dwg, &M::dwg},
    {&S::dwb, &M::dwb},
    {&S::b0, &M::b0},
    {&S::b1, &M::b1},
    {&S::cgsl, &M::cgsl},
    {&S::cgdl, &M::cgdl},
    {&S::ckappas, &M::ckappas},
    {&S::ckappad, &M::ckappad},
    {&S::cf, &M::cf},
    {&S::clc, &M::clc},
    {&S::cle, &M::cle},
    {&S::alpha0, &M::alpha0},
    {&S::alpha1, &M::alpha1},
    {&S::beta0, &M::beta0},
    {&S::agidl, &M::agidl},
    {&S::bgidl, &M::bgidl},
    {&S::cgidl, &M::cgidl},
    {&S::egidl, &M::egidl},
    {&S::agisl, &M::agisl},
    {&S::bgisl, &M::bgisl},
    {&S::cgisl, &M::cgisl},
    {&S::egisl, &M::egisl},
    {&S::aigc, &M::aigc},
    {&S::bigc, &M::bigc},
    {&S::cigc, &M::cigc},
    {&S::aigsd, &M::aigsd},
    {&S::bigsd, &M::bigsd},
    {&S::cigsd, &M::cigsd},
    {&S::aigs, &M::aigs},
    {&S::bigs, &M::bigs},
    {&S::cigs, &M::cigs},
    {&S::aigd, &M::aigd},
    {&S::bigd, &M::bigd},
    {&S::cigd, &M::cigd},
    {&S::aigbacc, &M::aigbacc},
    {&S::bigbacc, &M::bigbacc},
    {&S::cigbacc, &M::cigbacc},
    {&S::aigbinv, &M::aigbinv},
    {&S::bigbinv, &M::bigbinv},
    {&S::cigbinv, &M::cigbinv},
    {&S::nigc, &M::nigc},
    {&S::nigbinv, &M::nigbinv},
    {&S::nigbacc, &M::nigbacc},
    {&S::ntox, &M::ntox},
    {&S::eigbinv, &M::eigbinv},
    {&S::pigcd, &M::pigcd},
    {&S::poxedge, &M::poxedge},
    {&S::vfbcv, &M::vfbcv},
    {&S::vfb, &M::vfb},
    {&S::acde, &M::acde},
    {&S::moin, &M::moin},
    {&S::noff, &M::noff},
    {&S::voffcv, &M::voffcv},
    {&S::xrcrg1, &M::xrcrg1},
    {&S::xrcrg2, &M::xrcrg2},
    {&S::lambda, &M::lambda},
    {&S::vtl, &M::vtl},
    {&S::xn, &M::xn},
    {&S::eu, &M::eu},
    {&S::vfbsdoff, &M::vfbsdoff},
    {&S::tvfbsdoff, &M::tvfbsdoff},
    {&S::tvoff, &M::tvoff},
};

// exp(x) / ((exp(x) - 1)^2 + 2 exp(x) MIN_EXP), or its floor at and above the bound.
template <class R> R B4ShortChannel(R x) {
    // The argument grows with channel length, so the result falls roughly as exp(-x): x = 1 gives
    // about 0.92 and x = 5 about 0.0068. At x = 0 the squared term vanishes and the kB4MinExp term
    // alone keeps the divisor above zero.
    if (x < R(kB4ExpThreshold)) {
        const R e = std::exp(x);
        return e / ((e - R(1)) * (e - R(1)) + R(2) * e * R(kB4MinExp));
    }
    // Past the bound exp(x) is not evaluated, so it cannot overflow. The form follows from (e -
    // 1)^2 / e = e - 2 + 1/e, with the last term dropped as negligible.
    return R(1) / (R(kB4MaxExp) - R(2));
}

// Fills one set from top to bottom; most steps read fields that earlier ones wrote, and several
// fields (ua, voff, acde, ndep) are overwritten in place, so the order matters. From the instance
// it takes only l, w, nf and the name for messages. Keep it so: the set is shared by instances
// with equal l, w and nf, and a value peculiar to one of them would leak into the others.
template <class T>
void B4BuildSizeDep(SolverGlobals<T>& g, const BSIM4model<T>& model, const BSIM4instance<T>& here,
                    bsim4SizeDependParam<T>& p, const Bsim4TempContext<typename T::Real>& c) {
    using R = typename T::Real;
    // The width is taken per finger: w = 8 um with nf = 4 gives 2 um before xw is added.
    const R nf = here.nf;
    const R Lnew = here.l + model.xl;
    const R Wnew = here.w / nf + model.xw;
    // The length offsets dl and dlc share these two powers and differ only in their coefficients.
    // With lln = 1 the term ll / t0 is simply ll / Lnew.
    R t0 = std::pow(Lnew, model.lln), t1 = std::pow(Wnew, model.lwn);
    p.dl = model.lint + model.ll / t0 + model.lw / t1 + model.lwl / (t0 * t1);
    p.dlc = model.dlc + model.llc / t0 + model.lwc / t1 + model.lwlc / (t0 * t1);
    // The width offsets use their own exponents, wln and wwn, on the same Lnew and Wnew.
    const R t2 = std::pow(Lnew, model.wln), t3 = std::pow(Wnew, model.wwn);
    p.dw = model.wint + model.wl / t2 + model.ww / t3 + model.wwl / (t2 * t3);
    // The size-dependent part is common to dwc and dwj; only their constant parts differ.
    const R sw = model.wlc / t2 + model.wwc / t3 + model.wwlc / (t2 * t3);
    p.dwc = model.dwc + sw;
    p.dwj = model.dwj + sw;
    // Has to come after the offsets and before the first use of leff, weff, leffCV and weffCV
    // below.
    FetEffectiveSizes(p, Lnew, Wnew, L"BSIM4", here.name, model.name);
    // The offset counts once for each edge: Wnew = 1 um with dwj = 0.05 um leaves 0.9 um.
    p.weffCJ = Wnew - R(2) * p.dwj;
    // Written as a negated comparison so that a NaN width is refused as well as zero or a negative
    // one. powWeffWr below raises this width to a power and then serves as a divisor.
    if (!(p.weffCJ > R(0)))
        FetRaiseSizeError(L"BSIM4", here.name, model.name, L"Effective channel width for S/D junctions <= 0");
    // The scales come from the effective sizes, not the drawn ones, so binning cannot move above
    // the size step.
    const FetBinScales<R> scales = FetBinningScales(model.binunit, p.leff, p.weff);
    const R invL = scales.invL, invW = scales.invW, invLW = scales.invLW;
    // From here on p holds the binned parameters, and later steps read p rather than the model for
    // them.
    FetApplyBinning(p, model, kBsim4BinRows<T>, model, scales);
    // These three are outside the bin table and are binned by hand with the same scales. A base of
    // 1 with a length coefficient of 0.2 and invL = 2 gives 1.4 when the other coefficients are
    // zero.
    p.kvth0we = model.kvth0we + model.lkvth0we * invL + model.wkvth0we * invW + model.pkvth0we * invLW;
    p.k2we = model.k2we + model.lk2we * invL + model.wk2we * invW + model.pk2we * invLW;
    p.ku0we = model.ku0we + model.lku0we * invL + model.wku0we * invW + model.pku0we * invLW;

    // When clc equals leffCV the factor is 2, whatever cle is.
    p.abulkCVfactor = R(1) + std::pow(p.clc / p.leffCV, p.cle);
    // 1e6 turns metres into microns. With weffCJ = 2 um, wr = 1 and nf = 4 this is 8. Since nf is
    // already inside, rds0 and rdswmin multiply by nf again to cancel it, while rd0 and rs0 keep
    // the division by the finger count.
    const R powWeffWr = std::pow(p.weffCJ * R(1e6), p.wr) * nf;
    R rdw, rdwmin, rsw, rswmin;
    // With rdsmod zero the separate drain and source resistances are all zero, but rds0 and
    // rdswmin are still computed.
    const bool rds = model.rdsmod != 0;
    // This law adds coefficient times relative temperature rise: tnom = 300 and temp = 330 give d
    // = 0.1, so ua grows by 0.1 * ua1. The resistances all receive the same absolute shift t10.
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
        // Here d is the difference in degrees, 30 in the same case, and the coefficients act as
        // relative changes per degree: ua1 = 0.001 raises ua by 3 percent. A coefficient therefore
        // does not carry over from one tempmod law to the other.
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
    // Only values strictly below zero are changed and logged. With rdsmod zero the four values are
    // exactly zero, so no warning appears.
    const auto clamp = [&](R& v, const wchar_t* text) {
        if (v < R(0)) {
            v = 0;
            LogWrite(g, text);
        }
    };
    clamp(rdw, L"Warning: Rdw at current temperature was negative.  Setting to 0.\n");
    clamp(rdwmin, L"Warning: Rdwmin at current temperature was negative.  Setting to 0.\n");
    // Division follows the clamp, so the stored resistance starts from the floored value. With
    // powWeffWr = 8, an rdw of 100 becomes 12.5.
    p.rd0 = rdw / powWeffWr;
    p.rdwmin = rdwmin / powWeffWr;
    clamp(rsw, L"Warning: Rsw at current temperature was negative.  Setting to 0.\n");
    clamp(rswmin, L"Warning: Rswmin at current temperature was negative.  Setting to 0.\n");
    p.rs0 = rsw / powWeffWr;
    p.rswmin = rswmin / powWeffWr;

    // A mobility above 1 is taken to be in cm^2/Vs and converted to m^2/Vs: 670 becomes 0.067. A
    // value of 1 or less is kept as it is.
    if (p.u0 > R(1)) p.u0 /= R(1e4);
    // The up term fades as leff grows well past a positive lp. With tRatio = 1.1 and ute = -1.5
    // the temperature factor is about 0.867.
    p.u0temp = p.u0 * (R(1) - p.up * std::exp(-p.leff / p.lp)) * std::pow(c.tRatio, p.ute);
    if (p.eu < R(0)) {
        p.eu = 0;
        LogWrite(g, L"Warning: eu was negative.  Setting to 0.\n");
    }
    // Scaled in place, so voffcbn further down is built from the temperature-adjusted voff.
    p.vfbsdoff *= R(1) + p.tvfbsdoff * c.delTemp;
    p.voff *= R(1) + p.tvoff * c.delTemp;
    // Without a given, positive vtl, neither lcEff nor tfactor is written here, so a reader of
    // them has to test the same condition. With xn = 3 and lc = 0, t is 1/3 and tfactor is 0.5.
    if (model.Given(kB4pVtl) && model.vtl > R(0)) {
        p.lcEff = model.lc > R(0) ? model.lc : R(0);
        const R t = p.leff / (p.xn * p.leff + p.lcEff);
        p.tfactor = (R(1) - t) / (R(1) + t);
    }
    // weffCV stems from the per-finger width and these two products carry no nf, unlike cgbo
    // below, which already covers all the fingers.
    p.cgso = (model.cgso + p.cf) * p.weffCV;
    p.cgdo = (model.cgdo + p.cf) * p.weffCV;
    p.cgbo = model.cgbo * p.leffCV * nf;

    // A given gamma1 replaces the binned ndep only when ndep itself was not given. It must happen
    // before phi, because the surface potential, depletion width, built-in voltage and Debye
    // length all use ndep. model.coxe has to be set by the model pass beforehand.
    if (!model.Given(kB4pNdep) && model.Given(kB4pGamma1))
        p.ndep = R(3.01248e22) * (p.gamma1 * model.coxe) * (p.gamma1 * model.coxe);
    // vtm0 and ni both belong to tnom, so phi is a reference-temperature value. With vtm0 =
    // 0.02585, ndep = 1.7e17, ni = 1.45e10 and phin = 0 the log is about 16.28 and phi about
    // 0.821. The roots here and the division in cdep0 need phi above zero.
    p.phi = model.vtm0 * std::log(p.ndep / c.ni) + p.phin + R(0.4);
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.phi * p.sqrtPhi;
    // 1e6 turns the doping from per cm^3 into per m^3 to match the SI permittivity.
    p.Xdep0 = std::sqrt(R(2) * c.epssub / (R(kB4Q) * p.ndep * R(1e6))) * p.sqrtPhi;
    p.sqrtXdep0 = std::sqrt(p.Xdep0);
    // The 3 is the silicon-to-oxide permittivity ratio, 11.7 / 3.9; the other branch forms that
    // ratio from epsrsub, so epsrsub = 11.7 gives the same length.
    p.litl = model.mtrlmod == 0 ? std::sqrt(R(3) * p.xj * c.toxe)
                                : std::sqrt(model.epsrsub / R(3.9) * p.xj * c.toxe);
    p.vbi = model.vtm0 * std::log(p.nsd * p.ndep / (c.ni * c.ni));
    const R type = static_cast<R>(model.type);
    if (model.mtrlmod == 0) {
        // A gate doping of zero or less gives zero here, which also keeps it out of the logarithm.
        p.vfbsd = p.ngate > R(0) ? model.vtm0 * std::log(p.ngate / p.nsd) : R(0);
    } else {
        // The Fermi-level offset is capped at half the band gap. With Eg0 = 1.12, nsd = 1e20 and
        // the vtm0 and ni of the phi example, the log term is about 0.586, so 0.56 is used.
        const R t = std::min(model.vtm0 * std::log(p.nsd / c.ni), R(0.5) * model.Eg0);
        p.vfbsd = model.phig - (model.easub + R(0.5) * model.Eg0 - type * t);
    }
    p.cdep0 = std::sqrt(R(kB4Q) * c.epssub * p.ndep * R(1e6) * R(0.5) / p.phi);

    // The exponential of a log is (toxref / toxe)^ntox, which is 1 when the two thicknesses agree.
    // The edge version puts toxe * poxedge in place of toxe, so poxedge = 1 makes both ratios
    // equal.
    p.ToxRatio = std::exp(p.ntox * std::log(model.toxref / c.toxe)) / (c.toxe * c.toxe);
    p.ToxRatioEdge = std::exp(p.ntox * std::log(model.toxref / (c.toxe * p.poxedge))) / (c.toxe * c.toxe) /
                     (p.poxedge * p.poxedge);
    // The pair is picked by channel type; a scales the tunnelling prefactors and b, negated, the
    // exponents.
    const R a = model.type == 1 ? R(4.97232e-7) : R(3.42537e-7);
    const R b = model.type == 1 ? R(7.45669e11) : R(1.16645e12);
    p.AechvbEdgeS = a * p.weff * model.dlcig * p.ToxRatioEdge;
    p.AechvbEdgeD = a * p.weff * model.dlcigd * p.ToxRatioEdge;
    p.BechvbEdge = -b * c.toxe * p.poxedge;
    p.Aechvb = a * p.weff * p.leff * p.ToxRatio;
    p.Bechvb = -b * c.toxe;
    const R pi = R(3.141592654);
    // The arctangent keeps mstar between 0 and 1: minv = 0 gives 0.5 and minv = 1 gives 0.75.
    p.mstar = R(0.5) + std::atan(p.minv) / pi;
    p.mstarcv = R(0.5) + std::atan(p.minvcv) / pi;
    p.voffcbn = p.voff + model.voffl / p.leff;
    p.voffcbncv = p.voffcv + model.voffcvl / p.leff;
    p.ldeb = std::sqrt(c.epssub * model.vtm0 / (R(kB4Q) * p.ndep * R(1e6))) / R(3);
    // Normalised to a doping of 2e16: ndep = 3.2e17 is 16 times that, so acde is halved.
    p.acde *= std::pow(p.ndep / R(2e16), R(-0.25));

    // The sixth flag is fixed at false, whatever the model was given.
    const FetBodyEffectGiven given{model.Given(kB4pK1),     model.Given(kB4pK2),    model.Given(kB4pNsub),
                                   model.Given(kB4pXt),     model.Given(kB4pVbx),   false,
                                   model.Given(kB4pGamma1), model.Given(kB4pGamma2)};
    // k1 is first read below this call, by vfb, vth0, k1ox and vfbzbfactor, so those steps have to
    // stay after it.
    FetBodyEffect(g, p, given, p.ndep, model.coxe);
    // A missing vfb is solved from a given vth0, else from the work function when phig and nsub
    // are given in the non-silicon mode, else it is -1. For type 1, vth0 = 0.7, phi = 0.82 and k1
    // * sqrtPhi = 0.45 give -0.57. When both voltages are given, neither is changed here.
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
    // Inverts the relation above, so vfb has to be settled first. The fallback vfb = -1 with phi =
    // 0.82 and k1 * sqrtPhi = 0.45 gives 0.27 for type 1 and -0.27 for type -1.
    if (!model.Given(kB4pVth0)) p.vth0 = type * (p.vfb + p.phi + p.k1 * p.sqrtPhi);
    p.k1ox = p.k1 * c.toxe / model.toxm;

    // The characteristic length of the short-channel terms; a leff much longer than it drives
    // theta0vb0 towards zero and leaves thetaRout near pdiblc2.
    const R tmp = std::sqrt(c.epssub / (c.epsrox * R(kB4Eps0)) * c.toxe * p.Xdep0);
    p.theta0vb0 = B4ShortChannel(p.dsub * p.leff / tmp);
    p.thetaRout = p.pdiblc1 * B4ShortChannel(p.drout * p.leff / tmp) + p.pdiblc2;

    // factor1 is the same root without Xdep0, stored by the model pass, so tmp2 equals tmp apart
    // from rounding.
    const R tmp2 = model.factor1 * std::sqrt(p.Xdep0);
    const R tmp1 = p.vbi - p.phi;
    // The narrow-width term t8 depends on the product of weff and leff, while t9 depends on leff
    // alone; both scale with vbi - phi.
    const R t8 = p.dvt0w * B4ShortChannel(p.dvt1w * p.weff * p.leff / tmp2) * tmp1;
    const R t9 = p.dvt0 * B4ShortChannel(p.dvt1 * p.leff / tmp2) * tmp1;
    const R t4 = c.toxe * p.phi / (p.weff + p.w0);
    const R lpe = std::sqrt(R(1) + p.lpe0 / p.leff);
    // For tempmod 2 and above the kt1 shift changes sign and kt1l drops out. With kt1 = -0.11,
    // kt1l = 0 and tRatio = 1.1 the two forms give -0.011 and +0.011.
    const R tt =
        model.tempmod < 2 ? (p.kt1 + p.kt1l / p.leff) * (c.tRatio - R(1)) : -p.kt1 * (c.tRatio - R(1));
    const R t5 = p.k1ox * (lpe - R(1)) * p.sqrtPhi + tt;
    p.vfbzbfactor = -t8 - t9 + p.k3 * t4 + t5 - p.phi - p.k1 * p.sqrtPhi;

    // The floor acts on a local copy and leaves model.wlod alone, so the warning appears again for
    // every new set of the model.
    R wlod = model.wlod;
    if (wlod < R(0)) {
        LogWrite(
            g, FormatWide(L"Warning: WLOD = {:g} is less than 0. 0.0 is used\n", static_cast<double>(wlod)));
        wlod = 0;
    }
    // The stress terms use the drawn sizes with xl and xw, not leff and weff. When the l, w and p
    // coefficients are zero, ku0Size and k are both 1.
    const R w2 = Wnew + wlod;
    const R lu = std::pow(Lnew, model.llodku0), wu = std::pow(w2, model.wlodku0);
    p.ku0Size = R(1) + model.lku0 / lu + model.wku0 / wu + model.pku0 / (lu * wu);
    const R lv = std::pow(Lnew, model.llodvth), wv = std::pow(w2, model.wlodvth);
    const R k = R(1) + model.lkvth0 / lv + model.wkvth0 / wv + model.pkvth0 / (lv * wv);
    // A smooth absolute value: k = 1 stays practically 1, while k = 0 gives about 3.2e-5, so
    // kvth0Size cannot reach zero.
    p.kvth0Size = std::sqrt(k * k + R(1e-9));
    // The added 1e-9 keeps the divisor of rho_ref off zero when the product itself is zero.
    p.ku0temp = p.ku0Size * (R(1) + model.tku0 * (c.tRatio - R(1))) + R(1e-9);
    // Half the drawn length is added to each reference distance. With saref = sbref = 1 um and l =
    // 0.1 um, each term is 1 / 1.05 um and the sum about 1.9e6 per metre.
    p.inv_od_ref = R(1) / (model.saref + R(0.5) * here.l) + R(1) / (model.sbref + R(0.5) * here.l);
    p.rho_ref = model.ku0 / p.ku0temp * p.inv_od_ref;
}

} // namespace

// Points the instance at the set for its size, building that set on first demand. The model pass
// must have run first, since the build reads coxe, vtm0, Eg0 and factor1 from the model.
template <class T>
void Bsim4AttachSizeDep(SolverGlobals<T>& g, BSIM4model<T>& model, BSIM4instance<T>& here,
                        const Bsim4TempContext<typename T::Real>& c) {
    bool created = false;
    bsim4SizeDependParam<T>* set = FetFindOrAddSizeSet(
        g.objectRegistry, model.sizeSets,
        [&](const bsim4SizeDependParam<T>& s) {
            // Exact comparison is enough because the keys are plain copies of the instance values;
            // sizes that differ in the last bit simply get separate sets.
            return s.keyL == here.l && s.keyW == here.w && s.keyNF == here.nf;
        },
        created);
    here.pParam = set;
    // A set that was found has already been built from the same model, sizes and temperature, so
    // it is used as it stands.
    if (!created) return;
    // The search above matches against these keys, so a new set needs them before the next
    // instance of the model is attached.
    set->keyW = here.w;
    set->keyL = here.l;
    set->keyNF = here.nf;
    B4BuildSizeDep(g, model, here, *set, c);
}

// The template body lives in this source file, so each number type that other sources use needs an
// explicit instantiation here.
#define TARVEX_BSIM4_SIZEDEP(T)                                                                              \
    template void Bsim4AttachSizeDep<T>(SolverGlobals<T>&, BSIM4model<T>&, BSIM4instance<T>&,                \
                                        const Bsim4TempContext<typename T::Real>&);
TARVEX_BSIM4_SIZEDEP(solver_traits::Binary64T)
TARVEX_BSIM4_SIZEDEP(solver_traits::Binary80T)
#undef TARVEX_BSIM4_SIZEDEP

} // namespace tarvex
