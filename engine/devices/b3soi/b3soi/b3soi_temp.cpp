// The B3SOI temperature pass: per model the thermal voltage, band gap and
// intrinsic density at the circuit temperature; per instance its
// size-dependent set, found among the model's sets by every instance value it
// depends on or built (effective sizes, binning, the temperature laws, the
// parameter check, then the threshold, body-effect, back-gate and tunnelling
// quantities); then the instance's own buried-oxide and sidewall
// capacitances, series and gate conductances and parasitic bipolar factors.
// Sets are owned by the run's object registry; every pass builds them anew.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/owned_objects.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/b3soi/b3soi/b3soi_param_ids.h"
#include "engine/devices/scaffold/fet_param_check.h"
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/devices/scaffold/fet_temperature.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kSoiEpsSi = 1.03594e-10;
constexpr double kSoiEpsRatio = 3.000000289592089; // EPSSI / EPSOX
constexpr double kSoiCharge = 1.60219e-19;
// These are exp(100) and exp(-100), so both outer pieces of SoiDexp join the exponential at x =
// 100 and x = -100 without a step.
constexpr double kSoiMaxExp = 2.688117142e43;
constexpr double kSoiMinExp = 3.720075976e-44;

// exp(x), continued linearly above 100 and held at its floor below -100.
template <class R> R SoiDexp(R x) {
    // The straight line also has the slope exp(100), so the join is smooth. At x = 110 the result
    // is 11 exp(100), where the true exponential would be some 2000 times larger.
    if (x > R(100)) return R(kSoiMaxExp) * (R(1) + x - R(100));
    if (x < R(-100)) return R(kSoiMinExp);
    return std::exp(x);
}

// exp(x) (1 + 2 exp(x)), or the floor of the exponential below -100.
template <class R> R SoiShortChannelFactor(R x) {
    // The negated test sends a NaN to the floor as well, where SoiDexp would pass it through.
    if (!(x > R(-100))) return R(kSoiMinExp);
    const R e = std::exp(x);
    return e * (R(1) + R(2) * e);
}

// Each binned parameter's place in the set and value in the model (B3soiBinned order).
template <class T, class P = b3soiSizeDependParam<T>, class M = B3SOImodel<T>>
constexpr FetBinRow<P, M, typename T::Real> kB3soiBinRows[kSoiBinCount] = {
    {&P::xj, &M::xj},
    {&P::alphagb1, &M::alphagb1},
    {&P::betagb1, &M::betagb1},
    {&P::alphagb2, &M::alphagb2},
    {&P::betagb2, &M::betagb2},
    {&P::ndif, &M::ndif},
    {&P::ntrecf, &M::ntrecf},
    {&P::ntrecr, &M::ntrecr},
    {&P::xbjt, &M::xbjt},
    {&P::xdif, &M::xdif},
    {&P::xrec, &M::xrec},
    {&P::xtun, &M::xtun},
    {&P::cgsl, &M::cgsl},
    {&P::cgdl, &M::cgdl},
    {&P::ckappa, &M::ckappa},
    {&P::ua1, &M::ua1},
    {&P::ub1, &M::ub1},
    {&P::uc1, &M::uc1},
    {&P::ute, &M::ute},
    {&P::kt1, &M::kt1},
    {&P::kt1l, &M::kt1l},
    {&P::kt2, &M::kt2},
    {&P::at, &M::at},
    {&P::prt, &M::prt},
    {&P::aigc, &M::aigc},
    {&P::bigc, &M::bigc},
    {&P::cigc, &M::cigc},
    {&P::aigsd, &M::aigsd},
    {&P::bigsd, &M::bigsd},
    {&P::cigsd, &M::cigsd},
    {&P::nigc, &M::nigc},
    {&P::pigcd, &M::pigcd},
    {&P::poxedge, &M::poxedge},
    {&P::nch, &M::nch},
    {&P::nsub, &M::nsub},
    {&P::ngate, &M::ngate},
    {&P::vth0, &M::vth0},
    {&P::k1, &M::k1},
    {&P::k1w1, &M::k1w1},
    {&P::k1w2, &M::k1w2},
    {&P::k2, &M::k2},
    {&P::k3, &M::k3},
    {&P::k3b, &M::k3b},
    {&P::kb1, &M::kb1},
    {&P::w0, &M::w0},
    {&P::nlx, &M::nlx},
    {&P::dvt0, &M::dvt0},
    {&P::dvt1, &M::dvt1},
    {&P::dvt2, &M::dvt2},
    {&P::dvt0w, &M::dvt0w},
    {&P::dvt1w, &M::dvt1w},
    {&P::dvt2w, &M::dvt2w},
    {&P::u0, &M::u0},
    {&P::ua, &M::ua},
    {&P::ub, &M::ub},
    {&P::uc, &M::uc},
    {&P::vsat, &M::vsat},
    {&P::a0, &M::a0},
    {&P::ags, &M::ags},
    {&P::b0, &M::b0},
    {&P::b1, &M::b1},
    {&P::keta, &M::keta},
    {&P::ketas, &M::ketas},
    {&P::a1, &M::a1},
    {&P::a2, &M::a2},
    {&P::rdsw, &M::rdsw},
    {&P::prwb, &M::prwb},
    {&P::prwg, &M::prwg},
    {&P::wr, &M::wr},
    {&P::nfactor, &M::nfactor},
    {&P::dwg, &M::dwg},
    {&P::dwb, &M::dwb},
    {&P::voff, &M::voff},
    {&P::eta0, &M::eta0},
    {&P::etab, &M::etab},
    {&P::dsub, &M::dsub},
    {&P::cit, &M::cit},
    {&P::cdsc, &M::cdsc},
    {&P::cdscb, &M::cdscb},
    {&P::cdscd, &M::cdscd},
    {&P::pclm, &M::pclm},
    {&P::pdiblc1, &M::pdiblc1},
    {&P::pdiblc2, &M::pdiblc2},
    {&P::pdiblcb, &M::pdiblcb},
    {&P::drout, &M::drout},
    {&P::pvag, &M::pvag},
    {&P::delta, &M::delta},
    {&P::alpha0, &M::alpha0},
    {&P::fbjtii, &M::fbjtii},
    {&P::beta0, &M::beta0},
    {&P::beta1, &M::beta1},
    {&P::beta2, &M::beta2},
    {&P::vdsatii0, &M::vdsatii0},
    {&P::lii, &M::lii},
    {&P::esatii, &M::esatii},
    {&P::sii0, &M::sii0},
    {&P::sii1, &M::sii1},
    {&P::sii2, &M::sii2},
    {&P::siid, &M::siid},
    {&P::agidl, &M::agidl},
    {&P::bgidl, &M::bgidl},
    {&P::ngidl, &M::ngidl},
    {&P::ntun, &M::ntun},
    {&P::ndiode, &M::ndiode},
    {&P::nrecf0, &M::nrecf0},
    {&P::nrecr0, &M::nrecr0},
    {&P::isbjt, &M::isbjt},
    {&P::isdif, &M::isdif},
    {&P::isrec, &M::isrec},
    {&P::istun, &M::istun},
    {&P::vrec0, &M::vrec0},
    {&P::vtun0, &M::vtun0},
    {&P::nbjt, &M::nbjt},
    {&P::lbjt0, &M::lbjt0},
    {&P::vabjt, &M::vabjt},
    {&P::aely, &M::aely},
    {&P::ahli, &M::ahli},
    {&P::xrcrg1, &M::xrcrg1},
    {&P::xrcrg2, &M::xrcrg2},
    {&P::vsdfb, &M::vsdfb},
    {&P::vsdth, &M::vsdth},
    {&P::delvt, &M::delvt},
    {&P::acde, &M::acde},
    {&P::moin, &M::moin},
    {&P::noff, &M::noff},
};

// A set is right for an instance when every instance value it holds a result of is the instance's.
template <class T> bool SoiSetFits(const b3soiSizeDependParam<T>& s, const B3SOIinstance<T>& here) {
    // The comparison is exact, against the raw values SoiBuildSet copies at its start. Areas,
    // perimeters and square counts are not compared, because SoiInstanceValues keeps their results
    // in the instance. If SoiBuildSet comes to read another instance value, it must be stored in
    // the set and compared here, or instances differing in it would share one set.
    return s.Length == here.l && s.Width == here.w && s.Rth0 == here.rth0 && s.Cth0 == here.cth0 &&
           s.Nbc == here.nbc && s.Nseg == here.nseg && s.Pdbcp == here.pdbcp && s.Psbcp == here.psbcp &&
           s.Frbody == here.frbody;
}

[[noreturn]] void SoiRaiseChannelSize(const std::wstring& instance, const std::wstring& model,
                                      const wchar_t* what) {
    std::wstring shown;
    HierVarNameCap(shown, instance);
    RaiseTarvexErrorArgs(L"MOSFET {:s}, model {:s}: {:s}", shown, model, what);
}

// The offsets, effective sizes (none may be zero or negative; a size that is
// not a number counts as not positive), diode widths and binned parameters of a new set.
template <class T>
void SoiSizeGeometry(const B3SOImodel<T>& model, const B3SOIinstance<T>& here, b3soiSizeDependParam<T>& p) {
    using R = typename T::Real;
    const R L = here.l, W = here.w;
    const auto positive = [](R v) { return v > R(0); };
    // The length offsets use the powers L^lln and W^lwn, the width offsets further down their own
    // pair with wln and wwn. A zero L with a positive lln divides by zero here, and the resulting
    // infinity or NaN spreads through dl into leff. Testing for "greater than zero" instead of
    // "not less or equal" catches the NaN.
    const R t0 = std::pow(L, model.lln), t1 = std::pow(W, model.lwn);
    p.dl = model.lint + model.ll / t0 + model.lw / t1 + model.lwl / (t0 * t1);
    // The current and the C-V offsets share the powers but not the coefficients; dlc and dlcig
    // differ just in their constant part.
    const R lengthCV = model.llc / t0 + model.lwc / t1 + model.lwlc / (t0 * t1);
    p.dlc = model.dlc + lengthCV;
    p.dlcig = model.dlcig + lengthCV;
    const R t2 = std::pow(L, model.wln), t3 = std::pow(W, model.wwn);
    p.dw = model.wint + model.wl / t2 + model.ww / t3 + model.wwl / (t2 * t3);
    p.dwc = model.dwc + model.wlc / t2 + model.wwc / t3 + model.wwlc / (t2 * t3);

    // dl is the offset of one end, so it is taken off twice: L = 1 um with dl = 0.02 um leaves
    // 0.96 um.
    p.leff = L - R(2) * p.dl;
    if (!positive(p.leff)) SoiRaiseChannelSize(here.name, model.name, L"Effective channel length <= 0");
    // Of the two width edges, nbc take dwbc and the rest take dw. With nbc = 0 the width loses 2
    // dw, with nbc = 1 it loses dw + dwbc, with nbc = 2 it loses 2 dwbc.
    p.weff = W - here.nbc * model.dwbc - (R(2) - here.nbc) * p.dw;
    if (!positive(p.weff)) SoiRaiseChannelSize(here.name, model.name, L"Effective channel width <= 0");
    // The width is that of one of nseg segments plus the instance's own addition: weff = 10 um,
    // nseg = 5 and pdbcp = 0.5 um give 2.5 um.
    p.wdiod = p.weff / here.nseg + here.pdbcp;
    p.wdios = p.weff / here.nseg + here.psbcp;
    p.leffCV = L - R(2) * p.dlc;
    if (!positive(p.leffCV))
        FetRaiseSizeError(L"B3SOI", here.name, model.name, L"Effective channel length for C-V <= 0");
    p.weffCV = W - here.nbc * model.dwbc - (R(2) - here.nbc) * p.dwc;
    if (!positive(p.weffCV))
        FetRaiseSizeError(L"B3SOI", here.name, model.name, L"Effective channel width for C-V <= 0");
    p.wdiodCV = p.weffCV / here.nseg + here.pdbcp;
    p.wdiosCV = p.weffCV / here.nseg + here.psbcp;
    // The body length derives from the C-V length and the back-gate length from the body length,
    // so the checks follow that order and the message names the first length that fails.
    p.leffCVb = p.leffCV - model.dlcb;
    if (!positive(p.leffCVb))
        FetRaiseSizeError(L"B3SOI", here.name, model.name, L"Effective channel length for C-V (body) <= 0");
    p.leffCVbg = p.leffCVb + R(2) * model.dlbg;
    if (!positive(p.leffCVbg))
        FetRaiseSizeError(L"B3SOI", here.name, model.name,
                          L"Effective channel length for C-V (backgate) <= 0");

    // These values have no row in the bin table, so they are copied unbinned. SoiBuildSet and
    // FetBodyEffect then work from the set alone.
    p.gamma1 = model.gamma1;
    p.gamma2 = model.gamma2;
    p.vbx = model.vbx;
    p.vbm = model.vbm;
    p.xt = model.xt;
    p.cf = model.cf;
    p.clc = model.clc;
    p.cle = model.cle;
    p.abulkCVfactor = R(1) + std::pow(p.clc / p.leff, p.cle);

    // Binning needs the final leff and weff for its scales. It also writes the parameters the next
    // line and SoiBuildSet go on to modify, so it has to come before them.
    FetApplyBinning(p, model, kB3soiBinRows<T>, model, FetBinningScales(model.binunit, p.leff, p.weff));
    // A binned nch of 3.2e17 is 16 times the reference, and 16^-0.25 halves acde.
    p.acde = p.acde * std::pow(p.nch / R(2e16), R(-0.25));
}

// The circuit-temperature values every instance of the set reads.
template <class R> struct SoiTemperature { R ratio, dT, vtm0, ni; };

// Builds the set of `here`: geometry and binning, the temperature laws, the
// check, then what follows from the checked parameters.
template <class T>
void SoiBuildSet(SolverGlobals<T>& g, CKTcircuit<T>* circuit, B3SOImodel<T>& model, B3SOIinstance<T>& here,
                 b3soiSizeDependParam<T>& p, const SoiTemperature<typename T::Real>& t) {
    using R = typename T::Real;
    // The nine values SoiSetFits compares are stored as the instance gives them, before any size
    // is derived.
    p.Width = here.w;
    p.Length = here.l;
    p.Rth0 = here.rth0;
    p.Cth0 = here.cth0;
    p.Nbc = here.nbc;
    p.Nseg = here.nseg;
    p.Pdbcp = here.pdbcp;
    p.Psbcp = here.psbcp;
    p.Frbody = here.frbody;
    SoiSizeGeometry(model, here, p);

    // dT is the relative rise over the nominal temperature, not a difference in kelvin: 330 K
    // against 300 K gives ratio = 1.1 and dT = 0.1. The coefficients multiplied by dT below are
    // therefore changes per nominal temperature.
    const R ratio = t.ratio, dT = t.dT, vtm0 = t.vtm0, ni = t.ni;
    // The mobility coefficients are kept here as binned, because ua, ub and uc are overwritten
    // with their values at temperature a few lines down.
    p.uatemp = p.ua;
    p.ubtemp = p.ub;
    p.uctemp = p.uc;
    // The width enters in micrometres: weff = 2 um gives 2^wr, the divisor of rds0 below.
    p.rds0denom = std::pow(p.weff * R(1e6), p.wr);
    // The thermal resistance falls with width just as the capacitance rises, so rth * cth stays
    // rth0 * cth0 for any width and segment count.
    p.rth = here.rth0 / (p.weff + model.wth0) * here.nseg;
    p.cth = here.cth0 * (p.weff + model.wth0) / here.nseg;
    // For a long channel, where rhalo * leff outweighs 2 rbody, the bracket tends to frbody *
    // rbody / leff. For a short one it tends to frbody * rhalo / 2.
    p.rbody = p.weff *
              (here.frbody * model.rbody * model.rhalo / (R(2) * model.rbody + model.rhalo * p.leff)) /
              here.nseg;
    p.oxideRatio = std::pow(model.toxref / model.toxqm, model.ntox) / model.toxqm / model.toxqm;
    p.ua = p.ua + p.ua1 * dT;
    p.ub = p.ub + p.ub1 * dT;
    p.uc = p.uc + p.uc1 * dT;
    // The conversion must precede u0temp. An entry of 450 becomes 0.045, while 0.045 is below the
    // threshold and stays as it is.
    if (p.u0 > R(1)) p.u0 = p.u0 / R(1e4); // a value in cm^2/Vs
    p.u0temp = p.u0 * std::pow(ratio, p.ute);
    p.vsattemp = p.vsat - p.at * dT;
    p.rds0 = (p.rdsw + p.prt * dT) / p.rds0denom;

    // The check receives the instance, not the set; B3SOItemp has already pointed here.pParam at
    // this set. Fatal findings are raised before the logarithms and roots below use the
    // parameters.
    FetParamCheck check(OwnerOf(circuit));
    B3SOIcheckModel(check, model, here);
    check.EndStepIfFatal(L"Fatal error(s) detected during B3SOIV3 parameter checking for {:s} in model {:s}",
                         here.name, model.name);

    p.cgso = (model.cgso + p.cf) * p.wdiosCV;
    p.cgdo = (model.cgdo + p.cf) * p.wdiodCV;
    p.cgeo = model.cgeo * p.leffCV;
    // When gamma1 is given without nch, the doping is worked back from it. This has to stay ahead
    // of the flat-band, phi, Xdep0 and vbi formulas, which all read nch.
    if (!model.Given(kSoiNch) && model.Given(kSoiGamma1)) {
        const R gammaCox = p.gamma1 * model.cox;
        p.nch = R(3.021e22) * (gammaCox * gammaCox);
    }

    const R vtm = model.vtm;
    // At the nominal temperature dT is zero, so every factor below is 1 and the current densities
    // keep their binned values. At 330 K against 300 K, t4 is about 3.9, which with xbjt = ndiode
    // = 1 raises jbjt about fiftyfold. The tunnelling current takes dT itself, without the thermal
    // voltage.
    const R t4 = R(1.115) / vtm * dT;
    p.jbjt = p.isbjt * SoiDexp(p.xbjt * t4 / p.ndiode);
    p.jdif = p.isdif * SoiDexp(p.xdif * t4 / p.ndiode);
    p.jrec = p.isrec * SoiDexp(p.xrec * t4 / p.nrecf0);
    p.ahli0 = p.ahli * SoiDexp(p.xbjt * t4 / p.ndiode);
    p.jtun = p.istun * SoiDexp(p.xtun * dT);

    // The back gate: flat band and threshold of the substrate under the buried oxide.
    const R type = static_cast<R>(model.type);
    const R ni2 = ni * ni;
    // The sign of nsub carries the substrate's doping type and its magnitude the density. Choosing
    // the formula by sign keeps the logarithm's argument positive for either type.
    if (p.nsub > R(0)) {
        p.vfbb = -type * vtm * std::log(p.nch / p.nsub);
        if (!model.Given(kSoiVsdfb)) p.vsdfb = -type * (vtm * std::log(R(1e20) * p.nsub / ni2) - R(0.3));
    } else {
        p.vfbb = -type * vtm * std::log(-p.nch * p.nsub / ni2);
        if (!model.Given(kSoiVsdfb) && p.nsub < R(0))
            p.vsdfb = -type * (vtm * std::log(R(-1e20) / p.nsub) + R(0.3));
    }
    const R sdPhi = R(2) * vtm * std::log(std::fabs(p.nsub) / ni);
    const R sdGamma = R(5.753e-12) * std::sqrt(std::fabs(p.nsub)) / model.cbox;
    // This compares the signed doping with the channel type. When they agree, the derived
    // threshold lies above the flat band by sdPhi plus the body term, otherwise below it by the
    // same amount. SoiInstanceValues repeats the test, and the two must stay alike.
    const bool sameType = (p.nsub > R(0) && model.type > 0) || (p.nsub < R(0) && model.type < 0);
    if (!model.Given(kSoiVsdth))
        p.vsdth = sameType ? p.vsdfb + sdPhi + sdGamma * std::sqrt(sdPhi)
                           : p.vsdfb - sdPhi - sdGamma * std::sqrt(sdPhi);
    if (!model.Given(kSoiCsdmin)) {
        // Written by every new set: the model keeps the value of the set made last.
        const R depletion = std::sqrt(R(2.07188e-10) * sdPhi / (R(kSoiCharge) * std::fabs(p.nsub) * R(1e6)));
        const R cdep = R(kSoiEpsSi) / depletion;
        // The buried oxide and the depletion layer are in series, so the minimum is below either
        // one: equal capacitances give half.
        model.csdmin = model.cbox * cdep / (model.cbox + cdep);
    }
    // The set takes its own copy, so a later set overwriting the model's value leaves this one's
    // unchanged.
    p.csdmin = model.csdmin;

    // For nch = 1.7e17, ni = 1.45e10 and vtm = 0.02585 V the logarithm is about 16.3 and phi about
    // 0.84 V.
    p.phi = R(2) * vtm * std::log(p.nch / ni);
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.phi * p.sqrtPhi;
    // The factor 1e6 turns nch from per cubic centimetre into per cubic metre, to match the
    // permittivity in F/m.
    p.Xdep0 = p.sqrtPhi * std::sqrt(R(2.07188e-10) / (p.nch * R(kSoiCharge) * R(1e6)));
    p.sqrtXdep0 = std::sqrt(p.Xdep0);
    p.litl = std::sqrt(R(3) * p.xj * model.tox);
    p.vbi = vtm * std::log(R(1e20) * p.nch / ni2);
    p.cdep0 = std::sqrt(p.nch * R(1.6597727085999998e-29) * R(1e6) * R(0.5) / p.phi);
    // This uses the thermal voltage at the nominal temperature, unlike vbi and phi. A zero ngate
    // gives zero rather than the logarithm of zero.
    p.vfbsd = p.ngate > R(0) ? vtm0 * std::log(p.ngate / R(1e20)) : R(0);

    // Gate tunnelling through the oxide and its edges.
    p.ToxRatio = std::exp(model.ntox * std::log(model.toxref / model.toxqm)) / model.toxqm / model.toxqm;
    p.ToxRatioEdge = std::exp(model.ntox * std::log(model.toxref / (model.toxqm * p.poxedge))) / model.toxqm /
                     model.toxqm / p.poxedge / p.poxedge;
    const bool nChannel = model.type == 1;
    const R a = nChannel ? R(4.97232e-7) : R(3.42537e-7);
    const R b = nChannel ? R(7.45669e11) : R(1.16645e12);
    // The edge prefactor covers the strip of length dlcig, and Aechvb the whole leff, both over
    // the width of one segment.
    p.AechvbEdge = a * p.weff / here.nseg * p.dlcig * p.ToxRatioEdge;
    p.BechvbEdge = -b * model.toxqm * p.poxedge;
    p.Aechvb = a * (p.weff / here.nseg * p.leff * p.ToxRatio);
    p.Bechvb = -b * model.toxqm;

    // The flags are positional, so their order has to follow the members of FetBodyEffectGiven.
    const FetBodyEffectGiven given{model.Given(kSoiK1),     model.Given(kSoiK2),    false,
                                   model.Given(kSoiXt),     model.Given(kSoiVbx),   model.Given(kSoiVbm),
                                   model.Given(kSoiGamma1), model.Given(kSoiGamma2)};
    // k1 and k2 are first read after this call, which is also given nch as possibly replaced from
    // gamma1 above.
    FetBodyEffect(g, p, given, p.nch, model.cox);
    p.vbsc = FetBodyBiasLimit(p.k1, p.k2, p.phi, p.vbm);
    // The floor of 1e-8 keeps the division finite and positive when a negative k1w2 cancels the
    // width.
    p.k1eff = p.k1 * (R(1) + p.k1w1 / std::max(p.weff + p.k1w2, R(1e-8)));
    // Either branch leaves type * vth0 = vfb + phi + k1eff * sqrtPhi. A given vth0 fixes vfb;
    // otherwise vfb is -1 and vth0 follows, for example 0.3 V for an n-channel device with phi =
    // 0.8 and a body term of 0.5.
    if (model.Given(kSoiVth0)) {
        p.vfb = type * p.vth0 - p.phi - p.k1eff * p.sqrtPhi;
    } else {
        p.vfb = R(-1);
        p.vth0 = type * (p.vfb + p.phi + p.k1eff * p.sqrtPhi);
    }
    // The load reads the oxide-scaled coefficients.
    p.k1eff = p.k1eff * model.tox / model.toxm;
    p.k2 = p.k2 * model.tox / model.toxm;

    const R t1 = std::sqrt(R(kSoiEpsRatio) * model.tox * p.Xdep0);
    // The short-channel factor is e + 2e^2 and fades as the channel grows. With dsub = 0.5 and
    // leff = 10 t1, e = exp(-2.5) = 0.082 and theta0vb0 is about 0.096. For thetaRout, pdiblc2 is
    // what remains at long channels.
    R t0 = std::exp(R(-0.5) * p.dsub * p.leff / t1);
    p.theta0vb0 = t0 + R(2) * t0 * t0;
    t0 = std::exp(R(-0.5) * p.drout * p.leff / t1);
    p.thetaRout = p.pdiblc1 * (t0 + R(2) * t0 * t0) + p.pdiblc2;
}

// The instance's own values, from its set and its own areas and perimeters.
template <class T>
void SoiInstanceValues(SolverGlobals<T>& g, B3SOImodel<T>& model, B3SOIinstance<T>& here,
                       const SoiTemperature<typename T::Real>& t) {
    using R = typename T::Real;
    // pParam must already point at a finished set. The fields written to the set below depend on
    // the set, the model and the temperature, not on the instance, so instances sharing it write
    // the same numbers again. A result that depends on the instance's areas or perimeters belongs
    // in `here`.
    b3soiSizeDependParam<T>& p = *here.pParam;
    const R asd = model.asd;
    here.csbox = model.cbox * here.as;
    here.csmin = p.csdmin * here.as;
    here.cdbox = model.cbox * here.ad;
    here.cdmin = p.csdmin * here.ad;
    // The source/drain-substrate capacitance between its flat-band and threshold voltages.
    const bool sameType = (p.nsub > R(0) && model.type > 0) || (p.nsub < R(0) && model.type < 0);
    // With the derived voltages, t0 is the positive distance from the lower one to the higher.
    // sdt1 lies the fraction asd along it: vsdfb = 0, vsdth = 2 and asd = 0.3 put it at 0.6.
    const R t0 = sameType ? p.vsdth - p.vsdfb : p.vsdfb - p.vsdth;
    p.sdt1 = (sameType ? p.vsdfb : p.vsdth) + asd * t0;
    // These are the coefficients for the two sides of sdt1. With box - min = 4 and t0 = 2, t2 is
    // 1, and asd = 0.3 gives c2 = 3.33 and c3 = 1.43. The divisions need asd strictly between 0
    // and 1 and the two voltages apart.
    const auto constants = [&](R box, R min, R& c2, R& c3, R& c4) {
        const R t1 = sameType ? box - min : min - box;
        const R t2 = t1 / t0 / t0;
        c2 = t2 / asd;
        c3 = t2 / (R(1) - asd);
        c4 = sameType ? t0 * t1 * (R(1) + asd) / R(3) - min * p.vsdfb
                      : t0 * t1 * (R(1) + asd) / R(3) - box * p.vsdth;
    };
    constants(here.csbox, here.csmin, here.st2, here.st3, here.st4);
    constants(here.cdbox, here.cdmin, here.dt2, here.dt3, here.dt4);

    const R sidewall = model.csdesw * std::log(R(1) + model.tsi / model.tbox);
    // Just the perimeter beyond the width w counts: ps = 12 um with w = 10 um leaves 2 um, and a
    // perimeter no longer than w gives zero instead of a negative capacitance.
    here.csesw = here.ps > here.w ? sidewall * (here.ps - here.w) : R(0);
    here.cdesw = here.pd > here.w ? sidewall * (here.pd - here.w) : R(0);
    here.phi = p.phi;
    // Zero resistance yields zero conductance, which SoiFixedConductances takes to mean that no
    // series element is stamped.
    const auto conductance = [](R r) { return r > R(0) ? R(1) / r : R(0); };
    here.drainConductance = conductance(model.rsh * here.nrd);
    here.sourceConductance = conductance(model.rsh * here.nrs);
    here.cgso = p.cgso;
    here.cgdo = p.cgdo;

    // The floor is written back to the model and keeps the divisions by ln below finite.
    if (model.ln < R(1e-15)) model.ln = R(1e-15);
    // This is exp(-(leff/ln)^2 / 2): a channel twice as long as ln gives exp(-2), about 0.135.
    p.arfabjt = SoiDexp(R(-0.5) * p.leff * p.leff / model.ln / model.ln);
    const R base = p.lbjt0 * (R(1) / p.leff + R(1) / model.ln);
    p.lratio = std::pow(base, p.nbjt);
    p.lratiodif = R(1) + model.ldif0 * std::pow(base, p.ndif);
    p.vearly = std::max(p.vabjt + p.aely * p.leff, R(1));

    // This is the same length as t1 in SoiBuildSet, with the oxide part taken from factor1, which
    // B3SOItemp must have set for the model first.
    const R lt = model.factor1 * std::sqrt(p.Xdep0);
    const R vbiPhi = p.vbi - p.phi;
    const R widthTerm = p.dvt0w * SoiShortChannelFactor(R(-0.5) * p.dvt1w * p.weff * p.leff / lt) * vbiPhi;
    const R lengthTerm = p.dvt0 * SoiShortChannelFactor(R(-0.5) * p.dvt1 * p.leff / lt) * vbiPhi;
    const R t4 = (model.tox - model.dtoxcv) * p.phi / (p.weff + p.w0);
    const R t5 =
        p.k1eff * (std::sqrt(R(1) + p.nlx / p.leff) - R(1)) * p.sqrtPhi + (p.kt1 + p.kt1l / p.leff) * t.dT;
    // The flat band is worked back from the threshold at zero body bias: the narrow-width and
    // short-channel reductions come off, the k3, nlx and temperature terms are added, then phi and
    // the body term are removed. The kt1 terms vanish at the nominal temperature.
    p.vfbzb = static_cast<R>(model.type) * p.vth0 - widthTerm - lengthTerm + p.k3 * t4 + t5 - p.phi -
              p.k1eff * p.sqrtPhi;
    p.qsi = R(kSoiCharge) * model.nch * (R(1) + p.nlx / p.leff) * R(1e6) * model.tsi;

    // A third of the segment width counts, shared among ngcon contacts. With rshg = 5, xgw = 0, a
    // 3 um segment, one contact and a gate length of 0.1 um, this is 5 * 1 / 0.1 = 50 ohm, a
    // conductance of 0.02.
    const R gate = model.rshg * (model.xgw + p.weff / here.nseg / R(3) / model.ngcon) /
                   (model.ngcon * (here.l - model.xgl));
    if (gate > R(0)) {
        here.grgeltd = R(1) / gate;
    } else {
        // A zero, negative or NaN resistance ends here. The warning is limited to instances with a
        // gate resistance mode, as SoiFixedConductances reads grgeltd in modes 1 and 3 alone.
        here.grgeltd = R(1e3);
        if (here.rgatemod != 0) LogWrite(g, L"Warning: The gate conductance reset to 1.0e3 mho.\n");
    }
    p.ldeb = std::sqrt(R(kSoiEpsSi) * t.vtm0 / (p.nch * R(kSoiCharge) * R(1e6))) / R(3);
}

} // namespace

// Per model, the temperature values come first, since both instance steps read them. Per live
// instance, a set is found or built, and then the instance's own values are derived from it.
template <class T> void B3SOItemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const R temp = static_cast<R>(circuit->temp);
    for (auto& entry : B3SOImodels(circuit)) {
        B3SOImodel<T>& model = entry.model;
        // The floor is written to the model itself, so it persists after this pass.
        if (model.pbswg < R(0.1)) model.pbswg = R(0.1);
        // Emptying the list makes the first live instance miss, so a set built at an earlier
        // temperature or with earlier parameters cannot be matched again.
        model.pSizeDependParamKnot = nullptr;
        const R tnom = model.tnom;
        model.vcrit = FetJunctionCriticalVoltage(circuit);
        model.factor1 = std::sqrt(R(kSoiEpsRatio) * model.tox);
        model.eg0 = FetSiliconBandGap(tnom);
        model.vtm = R(kFetBoltzmannOverQ) * temp;
        const R ni = FetSiliconIntrinsicDensity(temp, FetSiliconBandGap(temp), model.vtm);
        // The skip comes after the model's own values, so a model without instances still has them
        // set.
        if (entry.instances.empty()) continue;
        const R ratio = temp / tnom;
        // The members are positional: vtm0 belongs to the nominal temperature and ni to the
        // circuit temperature.
        const SoiTemperature<R> t{ratio, ratio - R(1), R(kFetBoltzmannOverQ) * tnom, ni};
        for (B3SOIinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            here.rbodyext = here.nrb * model.rbsh;
            bool created = false;
            b3soiSizeDependParam<T>* set = FetFindOrAddSizeSet(
                g.objectRegistry, model.pSizeDependParamKnot,
                [&](const b3soiSizeDependParam<T>& s) { return SoiSetFits(s, here); }, created);
            // This must precede SoiBuildSet, whose parameter check is handed the instance and not
            // the set.
            here.pParam = set;
            // An instance that finds an existing set bypasses SoiBuildSet and the check inside it,
            // so B3soiRepairPerimeters is called for it separately, before SoiInstanceValues reads
            // the perimeters.
            if (created)
                SoiBuildSet(g, circuit, model, here, *set, t);
            else
                B3soiRepairPerimeters<T>(g, model, here);
            SoiInstanceValues(g, model, here, t);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, B3SOItemp)

} // namespace tarvex
