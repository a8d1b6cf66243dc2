// HiSIM-HV set-up: per model the defaults of every parameter the card did not
// give (a default never sets a given bit, but for cgso's copy of cgdo's), the
// one version, the switches held to their values, the aliases and the copies
// of a symmetric device; per live instance its state slots, its parameters'
// defaults (most of them the model's), the internal nodes its switches need,
// its matrix elements (the trash element where a row or column is ground) and
// its binned set with the checks and the unit scaling; then the model checks
// and the model's SI copies. The checks only warn.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_elements.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tarvex {

// A value equal to either bound raises no warning: for XLD with the range 0 to 5e-8, 5e-8 passes
// and 6e-8 is reported. The value itself is not changed.
void HSMHVcheckRange(InterfaceVars& log, const wchar_t* name, double value, double low, double high) {
    // Only a value below or above the range warns; NaN compares false with both bounds.
    if (!(value < low || value > high)) return;
    LogWrite(log, FormatWide(L"warning(HiSIMHV): The model/instance parameter {:s} (= {:e}) must be in the "
                             L"range [{:e} , {:e}].\n",
                             name, value, low, high));
}

// The one-sided form, for parameters with no upper bound. A value equal to the minimum passes, and
// so does NaN, because the comparison is then false.
void HSMHVcheckMin(InterfaceVars& log, const wchar_t* name, double value, double minimum) {
    if (!(value < minimum)) return;
    LogWrite(log, FormatWide(L"warning(HiSIMHV): The model/instance parameter {:s} (= {:e}) must be greater "
                             L"than {:e}.\n",
                             name, value, minimum));
}

namespace {

// One row of the default table: the model field, the bit that tells whether the card gave it, and
// the value to use if not. Values are in the units of the card, since HsmhvBin and HsmhvSiCopies
// do their scaling later.
template <class T> struct HsmhvDefault {
    double HSMHVmodel<T>::*field;
    std::uint32_t bit;
    double value;
};

// The real parameters whose default is a constant; the binning coefficients
// not given are 0 as the new record has them.
template <class T, class M = HSMHVmodel<T>>
constexpr HsmhvDefault<T> kHsmhvDefaults[] = {
    {&M::vbsmin, kHgVbsmin, -10.5},
    {&M::vmax, kHgVmax, 1e7},
    {&M::vmaxt1, kHgVmaxt1, 0},
    {&M::vmaxt2, kHgVmaxt2, 0},
    {&M::bgtmp1, kHgBgtmp1, 9.025e-5},
    {&M::bgtmp2, kHgBgtmp2, 1e-7},
    {&M::eg0, kHgEg0, 1.1785},
    {&M::tox, kHgTox, 3e-8},
    {&M::xld, kHgXld, 3e-8},
    {&M::xldld, kHgXldld, 1e-6},
    {&M::rdov11, kHgRdov11, 0},
    {&M::rdov12, kHgRdov12, 1},
    {&M::rdov13, kHgRdov13, 1},
    {&M::rdslp1, kHgRdslp1, 0},
    {&M::rdict1, kHgRdict1, 1},
    {&M::rdslp2, kHgRdslp2, 1},
    {&M::rdict2, kHgRdict2, 0},
    {&M::loverld, kHgLoverld, 1e-6},
    {&M::ldrift1, kHgLdrift1, 1e-6},
    {&M::ldrift1s, kHgLdrift1s, 0},
    {&M::ldrift2s, kHgLdrift2s, 1e-6},
    {&M::subld1, kHgSubld1, 0},
    {&M::subld2, kHgSubld2, 0},
    {&M::ddltmax, kHgDdltmax, 1},
    {&M::ddltslp, kHgDdltslp, 0},
    {&M::ddltict, kHgDdltict, 10},
    {&M::vfbover, kHgVfbover, -0.5},
    {&M::nover, kHgNover, 3e16},
    {&M::novers, kHgNovers, 0},
    {&M::xwd, kHgXwd, 0},
    {&M::xl, kHgXl, 0},
    {&M::xw, kHgXw, 0},
    {&M::saref, kHgSaref, 1e-6},
    {&M::sbref, kHgSbref, 1e-6},
    {&M::ll, kHgLl, 0},
    {&M::lld, kHgLld, 0},
    {&M::lln, kHgLln, 0},
    {&M::wl, kHgWl, 0},
    {&M::wl1, kHgWl1, 0},
    {&M::wl1p, kHgWl1p, 1},
    {&M::wl2, kHgWl2, 0},
    {&M::wl2p, kHgWl2p, 1},
    {&M::wld, kHgWld, 0},
    {&M::wln, kHgWln, 0},
    {&M::xqy, kHgXqy, 0},
    {&M::xqy1, kHgXqy1, 0},
    {&M::xqy2, kHgXqy2, 2},
    {&M::rs, kHgRs, 0},
    {&M::rd, kHgRd, 0.005},
    {&M::rsh, kHgRsh, 0},
    {&M::rshg, kHgRshg, 0},
    {&M::vfbc, kHgVfbc, -1},
    {&M::vbi, kHgVbi, 1.1},
    {&M::nsubc, kHgNsubc, 1e17},
    {&M::parl2, kHgParl2, 1e-8},
    {&M::lp, kHgLp, 0},
    {&M::nsubp, kHgNsubp, 1e17},
    {&M::nsubp0, kHgNsubp0, 0},
    {&M::nsubwp, kHgNsubwp, 1},
    {&M::scp1, kHgScp1, 1},
    {&M::scp2, kHgScp2, 0.1},
    {&M::scp3, kHgScp3, 0},
    {&M::sc1, kHgSc1, 1},
    {&M::sc2, kHgSc2, 1},
    {&M::sc3, kHgSc3, 0},
    {&M::sc4, kHgSc4, 0},
    {&M::pgd1, kHgPgd1, 0},
    {&M::pgd2, kHgPgd2, 1},
    {&M::pgd3, kHgPgd3, 0.8},
    {&M::pgd4, kHgPgd4, 0},
    {&M::ndep, kHgNdep, 1},
    {&M::ndepl, kHgNdepl, 0},
    {&M::ndeplp, kHgNdeplp, 1},
    {&M::ninv, kHgNinv, 0.5},
    {&M::ninvd, kHgNinvd, 0},
    {&M::ninvdw, kHgNinvdw, 0},
    {&M::ninvdwp, kHgNinvdwp, 1},
    {&M::ninvdt1, kHgNinvdt1, 0},
    {&M::ninvdt2, kHgNinvdt2, 0},
    {&M::muecb0, kHgMuecb0, 1000},
    {&M::muecb1, kHgMuecb1, 100},
    {&M::mueph0, kHgMueph0, 0.3},
    {&M::muephw, kHgMuephw, 0},
    {&M::muepwp, kHgMuepwp, 1},
    {&M::muephl, kHgMuephl, 0},
    {&M::mueplp, kHgMueplp, 1},
    {&M::muephs, kHgMuephs, 0},
    {&M::muepsp, kHgMuepsp, 1},
    {&M::vtmp, kHgVtmp, 0},
    {&M::wvth0, kHgWvth0, 0},
    {&M::muesr0, kHgMuesr0, 2},
    {&M::muesr1, kHgMuesr1, 1e16},
    {&M::muesrl, kHgMuesrl, 0},
    {&M::muesrw, kHgMuesrw, 0},
    {&M::mueswp, kHgMueswp, 1},
    {&M::mueslp, kHgMueslp, 1},
    {&M::muetmp, kHgMuetmp, 1.7},
    {&M::sub1, kHgSub1, 0.05},
    {&M::sub2, kHgSub2, 100},
    {&M::svgs, kHgSvgs, 0.8},
    {&M::svbs, kHgSvbs, 0.5},
    {&M::svbsl, kHgSvbsl, 0},
    {&M::svds, kHgSvds, 0.8},
    {&M::slg, kHgSlg, 3e-8},
    {&M::sub1l, kHgSub1l, 0.0025},
    {&M::sub2l, kHgSub2l, 2e-6},
    {&M::fn1, kHgFn1, 50},
    {&M::fn2, kHgFn2, 0.00017},
    {&M::fn3, kHgFn3, 0},
    {&M::fvbs, kHgFvbs, 0.012},
    {&M::svgsl, kHgSvgsl, 0},
    {&M::svgslp, kHgSvgslp, 1},
    {&M::svgswp, kHgSvgswp, 1},
    {&M::svgsw, kHgSvgsw, 0},
    {&M::svbslp, kHgSvbslp, 1},
    {&M::slgl, kHgSlgl, 0},
    {&M::slglp, kHgSlglp, 1},
    {&M::sub1lp, kHgSub1lp, 1},
    {&M::nsti, kHgNsti, 1e17},
    {&M::wsti, kHgWsti, 0},
    {&M::wstil, kHgWstil, 0},
    {&M::wstilp, kHgWstilp, 1},
    {&M::wstiw, kHgWstiw, 0},
    {&M::wstiwp, kHgWstiwp, 1},
    {&M::scsti1, kHgScsti1, 0},
    {&M::scsti2, kHgScsti2, 0},
    {&M::vthsti, kHgVthsti, 0},
    {&M::vdsti, kHgVdsti, 0},
    {&M::muesti1, kHgMuesti1, 0},
    {&M::muesti2, kHgMuesti2, 0},
    {&M::muesti3, kHgMuesti3, 1},
    {&M::nsubpsti1, kHgNsubpsti1, 0},
    {&M::nsubpsti2, kHgNsubpsti2, 0},
    {&M::nsubpsti3, kHgNsubpsti3, 1},
    {&M::lpext, kHgLpext, 1e-50},
    {&M::npext, kHgNpext, 1e17},
    {&M::scp22, kHgScp22, 0},
    {&M::scp21, kHgScp21, 0},
    {&M::bs1, kHgBs1, 0},
    {&M::bs2, kHgBs2, 0.9},
    {&M::cgso, kHgCgso, 0},
    {&M::cgdo, kHgCgdo, 0},
    {&M::cgbo, kHgCgbo, 0},
    {&M::tpoly, kHgTpoly, 2e-7},
    {&M::js0, kHgJs0, 5e-7},
    {&M::js0sw, kHgJs0sw, 0},
    {&M::nj, kHgNj, 1},
    {&M::njsw, kHgNjsw, 1},
    {&M::xti, kHgXti, 2},
    {&M::cj, kHgCj, 0.0005},
    {&M::cjsw, kHgCjsw, 5e-10},
    {&M::cjswg, kHgCjswg, 5e-10},
    {&M::mj, kHgMj, 0.5},
    {&M::mjsw, kHgMjsw, 0.33},
    {&M::mjswg, kHgMjswg, 0.33},
    {&M::pb, kHgPb, 1},
    {&M::pbsw, kHgPbsw, 1},
    {&M::pbswg, kHgPbswg, 1},
    {&M::xti2, kHgXti2, 0},
    {&M::cisb, kHgCisb, 0},
    {&M::cvb, kHgCvb, 0},
    {&M::ctemp, kHgCtemp, 0},
    {&M::cisbk, kHgCisbk, 0},
    {&M::cvbk, kHgCvbk, 0},
    {&M::divx, kHgDivx, 0},
    {&M::clm1, kHgClm1, 0.05},
    {&M::clm2, kHgClm2, 2},
    {&M::clm3, kHgClm3, 1},
    {&M::clm5, kHgClm5, 1},
    {&M::clm6, kHgClm6, 0},
    {&M::vover, kHgVover, 0.3},
    {&M::voverp, kHgVoverp, 0.3},
    {&M::vovers, kHgVovers, 0},
    {&M::voversp, kHgVoversp, 0},
    {&M::wfc, kHgWfc, 0},
    {&M::nsubcw, kHgNsubcw, 0},
    {&M::nsubcwp, kHgNsubcwp, 1},
    {&M::qme1, kHgQme1, 0},
    {&M::qme2, kHgQme2, 1},
    {&M::qme3, kHgQme3, 0},
    {&M::gidl1, kHgGidl1, 2},
    {&M::gidl2, kHgGidl2, 3e7},
    {&M::gidl3, kHgGidl3, 0.9},
    {&M::gidl4, kHgGidl4, 0.9},
    {&M::gidl5, kHgGidl5, 0.2},
    {&M::glpart1, kHgGlpart1, 0.5},
    {&M::gleak1, kHgGleak1, 50},
    {&M::gleak2, kHgGleak2, 1e7},
    {&M::gleak3, kHgGleak3, 0.06},
    {&M::gleak4, kHgGleak4, 4},
    {&M::gleak5, kHgGleak5, 7500},
    {&M::gleak6, kHgGleak6, 0.25},
    {&M::gleak7, kHgGleak7, 1e-6},
    {&M::glksd1, kHgGlksd1, 1e-15},
    {&M::glksd2, kHgGlksd2, 5e6},
    {&M::glksd3, kHgGlksd3, -5e6},
    {&M::glkb1, kHgGlkb1, 5e-16},
    {&M::glkb2, kHgGlkb2, 1},
    {&M::glkb3, kHgGlkb3, 0},
    {&M::egig, kHgEgig, 0},
    {&M::igtemp2, kHgIgtemp2, 0},
    {&M::igtemp3, kHgIgtemp3, 0},
    {&M::vzadd0, kHgVzadd0, 0.01},
    {&M::pzadd0, kHgPzadd0, 0.005},
    {&M::nftrp, kHgNftrp, 1e10},
    {&M::nfalp, kHgNfalp, 1e-19},
    {&M::cit, kHgCit, 0},
    {&M::falph, kHgFalph, 1},
    {&M::kappa, kHgKappa, 3.9},
    {&M::pthrou, kHgPthrou, 0},
    {&M::vdiffj, kHgVdiffj, 0.0006},
    {&M::dly1, kHgDly1, 1e-10},
    {&M::dly2, kHgDly2, 0.7},
    {&M::dly3, kHgDly3, 8e-7},
    {&M::tnom, kHgTnom, 27},
    {&M::ovslp, kHgOvslp, 2e-8},
    {&M::ovmag, kHgOvmag, 500},
    {&M::gbmin, kHgGbmin, 1e-12},
    {&M::rbpb, kHgRbpb, 50},
    {&M::rbpd, kHgRbpd, 50},
    {&M::rbps, kHgRbps, 50},
    {&M::rbdb, kHgRbdb, 50},
    {&M::rbsb, kHgRbsb, 50},
    {&M::ibpc1, kHgIbpc1, 0},
    {&M::ibpc2, kHgIbpc2, 0},
    {&M::mphdfm, kHgMphdfm, -0.3},
    {&M::rdvg11, kHgRdvg11, 0},
    {&M::rdvg12, kHgRdvg12, 100},
    {&M::rth0, kHgRth0, 0.1},
    {&M::cth0, kHgCth0, 1e-7},
    {&M::powrat, kHgPowrat, 1},
    {&M::rthtemp1, kHgRthtemp1, 0},
    {&M::rthtemp2, kHgRthtemp2, 0},
    {&M::prattemp1, kHgPrattemp1, 0},
    {&M::prattemp2, kHgPrattemp2, 0},
    {&M::tcjbd, kHgTcjbd, 0},
    {&M::tcjbs, kHgTcjbs, 0},
    {&M::tcjbdsw, kHgTcjbdsw, 0},
    {&M::tcjbssw, kHgTcjbssw, 0},
    {&M::tcjbdswg, kHgTcjbdswg, 0},
    {&M::tcjbsswg, kHgTcjbsswg, 0},
    {&M::qdftvd, kHgQdftvd, 1},
    {&M::rdvd, kHgRdvd, 0.07},
    {&M::rdvb, kHgRdvb, 0},
    {&M::rd20, kHgRd20, 0},
    {&M::rd21, kHgRd21, 1},
    {&M::rd22, kHgRd22, 0},
    {&M::rd22d, kHgRd22d, 0},
    {&M::rd23, kHgRd23, 0.005},
    {&M::rd24, kHgRd24, 0},
    {&M::rd25, kHgRd25, 0},
    {&M::rdvdl, kHgRdvdl, 0},
    {&M::rdvdlp, kHgRdvdlp, 1},
    {&M::rdvds, kHgRdvds, 0},
    {&M::rdvdsp, kHgRdvdsp, 1},
    {&M::rd23l, kHgRd23l, 0},
    {&M::rd23lp, kHgRd23lp, 1},
    {&M::rd23s, kHgRd23s, 0},
    {&M::rd23sp, kHgRd23sp, 1},
    {&M::rds, kHgRds, 0},
    {&M::rdsp, kHgRdsp, 1},
    {&M::rdtemp1, kHgRdtemp1, 0},
    {&M::rdtemp2, kHgRdtemp2, 0},
    {&M::rdvdtemp1, kHgRdvdtemp1, 0},
    {&M::rdvdtemp2, kHgRdvdtemp2, 0},
    {&M::rth0w, kHgRth0w, 0},
    {&M::rth0wp, kHgRth0wp, 1},
    {&M::rth0nf, kHgRth0nf, 0},
    {&M::cvdsover, kHgCvdsover, 0},
    {&M::rdvsub, kHgRdvsub, 1},
    {&M::rdvdsub, kHgRdvdsub, 0.3},
    {&M::ddrift, kHgDdrift, 1e-6},
    {&M::vbisub, kHgVbisub, 0.7},
    {&M::nsubsub, kHgNsubsub, 1e15},
    {&M::lmin, kHgLmin, 0},
    {&M::lmax, kHgLmax, 1},
    {&M::wmin, kHgWmin, 0},
    {&M::wmax, kHgWmax, 1},
    {&M::lbinn, kHgLbinn, 1},
    {&M::wbinn, kHgWbinn, 1},
};

// The same kind of row for the integer switches; they need a type of their own because a pointer
// to an integer member cannot be held as a pointer to a double member.
template <class T> struct HsmhvSwitchDefault {
    std::int32_t HSMHVmodel<T>::*field;
    std::uint32_t bit;
    std::int32_t value;
};

// The defaults of corg and corbnet also reach instances, which take the model's value when they
// give none. corsrd defaults to 3, one of the two values that allow internal drain and source
// nodes.
template <class T, class M = HSMHVmodel<T>>
constexpr HsmhvSwitchDefault<T> kHsmhvSwitchDefaults[] = {
    {&M::corsrd, kHgCorsrd, 3},       {&M::corg, kHgCorg, 0},       {&M::coiprv, kHgCoiprv, 1},
    {&M::copprv, kHgCopprv, 1},       {&M::coadov, kHgCoadov, 1},   {&M::coisub, kHgCoisub, 0},
    {&M::coiigs, kHgCoiigs, 0},       {&M::cogidl, kHgCogidl, 0},   {&M::coovlp, kHgCoovlp, 1},
    {&M::coovlps, kHgCoovlps, 0},     {&M::coflick, kHgCoflick, 0}, {&M::coisti, kHgCoisti, 0},
    {&M::conqs, kHgConqs, 0},         {&M::corbnet, kHgCorbnet, 0}, {&M::cothrml, kHgCothrml, 0},
    {&M::coign, kHgCoign, 0},         {&M::codfm, kHgCodfm, 0},     {&M::coselfheat, kHgCoselfheat, 0},
    {&M::cosubnode, kHgCosubnode, 0}, {&M::cosym, kHgCosym, 0},     {&M::cotemp, kHgCotemp, 0},
    {&M::coldrift, kHgColdrift, 0},
};

// A switch that is only 0 or 1 (compared unsigned, so negative values are out too).
bool IsZeroOrOne(std::int32_t v) {
    // As an unsigned number, -1 becomes 4294967295 and so fails the same single comparison as 2
    // does.
    return static_cast<std::uint32_t>(v) <= 1u;
}

// The value passed is the one now in force, not the rejected one: 0 for a model switch, the
// model's setting for an instance switch.
void WarnSwitchReset(InterfaceVars& log, const wchar_t* name, std::int32_t value) {
    LogWrite(log,
             FormatWide(L"warning(HiSIMHV): {:s} has been set to its default value: {:d}.\n", name, value));
}

// The order of the steps matters. Constants come first, then defaults that depend on other
// parameters, then the aliases, and last the copies for a symmetric device, because each stage
// reads what the earlier ones have settled.
template <class T> void HsmhvCompleteModel(InterfaceVars& log, HSMHVmodel<T>& model) {
    using M = HSMHVmodel<T>;
    // The polarity must be known before the defaults of mueph1 and bb further down, which differ
    // between n-channel and p-channel.
    if (!model.Given(kHgType)) model.type = 1;
    if (!model.Given(kHgInfo)) model.info = 0;
    // Set whether or not the card gave a value.
    model.noise = 1;

    // Another version only causes the message; the field is overwritten in either case and the
    // set-up goes on.
    if (model.Given(kHgVersion) && model.version != kHsmhvVersion)
        LogWrite(log, L"          1.20 is only available for VERSION. \n");
    model.version = kHsmhvVersion;

    for (const auto& d : kHsmhvSwitchDefaults<T>)
        if (!model.Given(d.bit)) model.*d.field = d.value;
    // Of the switches, only corbnet is held to 0 or 1 at model level. It has to be corrected here,
    // before instances take it over as their fallback.
    if (model.Given(kHgCorbnet) && !IsZeroOrOne(model.corbnet)) {
        model.corbnet = 0;
        WarnSwitchReset(log, L"CORBNET", 0);
    }

    for (const auto& d : kHsmhvDefaults<T>)
        if (!model.Given(d.bit)) model.*d.field = d.value;
    // Leaves the given bit clear, so later tests can still tell a value from the card from a
    // default, and a later fill of the same field can replace the default.
    const auto fill = [&model](std::uint32_t bit, double M::*field, double value) {
        if (!model.Given(bit)) model.*field = value;
    };
    fill(kHgMueph1, &M::mueph1, model.type == 1 ? 25000 : 9000);
    fill(kHgBb, &M::bb, model.type == 1 ? 2.0 : 1.0);
    // Reads xwd after the table loop, so these two follow xwd whether it was given or defaulted.
    fill(kHgXwdc, &M::xwdc, model.xwd);
    fill(kHgXwdld, &M::xwdld, model.xwd);
    fill(kHgLdrift2, &M::ldrift2, 1e-6);
    fill(kHgQovsm, &M::qovsm, 0.2);
    fill(kHgLovers, &M::lovers, 3e-8);
    // A given lover takes precedence even over a given lovers: with lover = 5e-8 and lovers = 2e-8
    // on the card, lovers becomes 5e-8 here.
    if (model.Given(kHgLover)) model.lovers = model.lover;
    // dlyov and rth0r are forced to 0, so a value on the card has no effect.
    model.dlyov = 0;
    model.rth0r = 0;

    // Two parameters have a second name, and the second name wins when given. ldrift2 must be
    // final here because the symmetric block below copies it to ldrift2s.
    if (model.Given(kHgRd26)) model.qovsm = model.rd26;
    if (model.Given(kHgLdrift)) model.ldrift2 = model.ldrift;

    // A symmetric device takes the drain's values for the source wherever the card gave none. As
    // fill looks only at the given bit, this replaces defaults set above: with nothing on the
    // card, rs goes from 0 to the 0.005 of rd, and novers from 0 to the 3e16 of nover.
    if (model.cosym != 0) {
        fill(kHgRs, &M::rs, model.rd);
        if (!model.Given(kHgCoovlps)) model.coovlps = model.coovlp;
        fill(kHgNovers, &M::novers, model.nover);
        fill(kHgLover, &M::lover, model.loverld);
        fill(kHgLovers, &M::lovers, model.loverld);
        fill(kHgLdrift1s, &M::ldrift1s, model.ldrift1);
        fill(kHgLdrift2s, &M::ldrift2s, model.ldrift2);
        if (!model.Given(kHgCgso)) {
            model.cgso = model.cgdo;
            // The bit is copied along with the value, so a test of whether cgso was given has the
            // same answer as for cgdo.
            model.SetBit(kHgCgso, model.Given(kHgCgdo));
        }
    }
}

// Most fallbacks are the model's fields, so HsmhvCompleteModel must have finished first; otherwise
// an instance would inherit values that are not yet settled.
template <class T>
void HsmhvCompleteInstance(InterfaceVars& log, const HSMHVmodel<T>& model, HSMHVinstance<T>& here) {
    using I = HSMHVinstance<T>;
    // Same rule as in the model: an absent parameter gets its value but its bit stays clear, and
    // the tests for a symmetric device below depend on that.
    const auto fill = [&here](std::uint32_t bit, double I::*field, double value) {
        if (!here.Has(bit)) here.*field = value;
    };
    if (!here.Has(kHiCoselfheat)) here.coselfheat = model.coselfheat;
    if (!here.Has(kHiCosubnode)) here.cosubnode = model.cosubnode;
    // Lengths are in metres: the default device is 2 micrometres long and 5 wide.
    fill(kHiL, &I::l, 2e-6);
    fill(kHiW, &I::w, 5e-6);
    fill(kHiAd, &I::ad, 0);
    fill(kHiAs, &I::as, 0);
    fill(kHiPd, &I::pd, 0);
    fill(kHiPs, &I::ps, 0);
    fill(kHiNrd, &I::nrd, 1);
    fill(kHiNrs, &I::nrs, 1);
    fill(kHiNgcon, &I::ngcon, 1);
    fill(kHiXgw, &I::xgw, 0);
    fill(kHiXgl, &I::xgl, 0);
    // The default of one finger also keeps the width per finger defined, since HsmhvBin divides w
    // by nf.
    fill(kHiNf, &I::nf, 1);
    fill(kHiSa, &I::sa, 0);
    fill(kHiSb, &I::sb, 0);
    fill(kHiSd, &I::sd, 0);
    fill(kHiDtemp, &I::dtemp, 0);
    fill(kHiIcvbs, &I::icvbs, 0);
    fill(kHiIcvds, &I::icvds, 0);
    fill(kHiIcvgs, &I::icvgs, 0);
    // The body resistances, and below them the drift and overlap geometry, come from the model
    // unless the instance overrides them.
    fill(kHiRbdb, &I::rbdb, model.rbdb);
    fill(kHiRbsb, &I::rbsb, model.rbsb);
    fill(kHiRbpb, &I::rbpb, model.rbpb);
    fill(kHiRbps, &I::rbps, model.rbps);
    fill(kHiRbpd, &I::rbpd, model.rbpd);
    fill(kHiM, &I::m, 1);
    fill(kHiSubld1, &I::subld1, model.subld1);
    fill(kHiSubld2, &I::subld2, model.subld2);
    fill(kHiLoverld, &I::loverld, model.loverld);
    fill(kHiLdrift1, &I::ldrift1, model.ldrift1);
    fill(kHiLdrift2, &I::ldrift2, model.ldrift2);
    fill(kHiLdrift1s, &I::ldrift1s, model.ldrift1s);
    fill(kHiLdrift2s, &I::ldrift2s, model.ldrift2s);

    // An instance switch out of 0 and 1 takes the model's.
    const auto settle = [&log](bool given, std::int32_t& field, std::int32_t global, const wchar_t* name) {
        // Three outcomes: absent takes the model's value silently, 0 or 1 is kept, and anything
        // else takes the model's value with a warning. An instance corbnet of 3 under a model
        // value of 1 becomes 1, and the warning names 1.
        if (!given) {
            field = global;
        } else if (!IsZeroOrOne(field)) {
            field = global;
            WarnSwitchReset(log, name, global);
        }
    };
    settle(here.Has(kHiCorbnet), here.corbnet, model.corbnet, L"CORBNET");
    settle(here.Has(kHiCorg), here.corg, model.corg, L"CORG");

    fill(kHiLovers, &I::lovers, model.lovers);
    // As in the model, a given lover replaces lovers, even when the instance gave both.
    if (here.Has(kHiLover)) here.lovers = here.lover;

    if (model.cosym != 0) {
        // The source overlap follows the drain's only if neither the instance nor the model gave
        // lovers.
        if (!here.Has(kHiLovers) && !model.Given(kHgLovers)) here.lovers = here.loverld;
        // Not conditional: in a symmetric device lover always ends up equal to lovers, whatever
        // the instance gave for it.
        here.lover = here.lovers;
        // The fill above took the model's ldrift1s, which knows nothing of an instance's own
        // ldrift1. With 1e-6 in the model and 2e-6 on the instance, ldrift1s would stay 1e-6; this
        // line makes it 2e-6, so both sides match.
        if (!here.Has(kHiLdrift1s) && !model.Given(kHgLdrift1s)) here.ldrift1s = here.ldrift1;
        if (!here.Has(kHiLdrift2s) && !model.Given(kHgLdrift2s)) here.ldrift2s = here.ldrift2;
    }
}


// Internal node `cell`, made named after the instance when it holds none yet.
template <class T>
void HsmhvMakeNode(CKTcircuit<T>* circuit, HSMHVinstance<T>& here, HsmhvNode cell, const wchar_t* suffix) {
    if (here.nodes[cell] == 0)
        here.nodes[cell] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

// Works in two stages. First every node cell gets its final number: a new internal node, the
// number of the outer terminal when no separate node is needed, or -1 for a node that is absent.
// Only then are matrix elements obtained, because their rows and columns are read from these
// cells.
template <class T>
void HsmhvMakeNodesAndElements(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, HSMHVmodel<T>& model,
                               HSMHVinstance<T>& here) {
    auto& n = here.nodes;
    // Only corsrd values 1 and 3 permit internal drain and source nodes; for any other value d'
    // and s' are the outer terminals.
    const bool seriesResistances = model.corsrd == 1 || model.corsrd == 3;
    // Only the sign of this estimate is used, so the model's unbinned values in card units are
    // enough; the binned set does not exist yet. With the defaults it is 0 + (0 + 1) * (1 + 0) *
    // (0.005 + 0.07) = 0.075, so the device gets an internal drain node.
    const double rdEstimate =
        model.rsh * here.nrd * here.nf + (here.ldrift1 * model.rdslp1 * 1e6 + model.rdict1) *
                                             (here.ldrift2 * model.rdslp2 * 1e6 + model.rdict2) *
                                             (model.rd + model.rdvd);
    if (seriesResistances && rdEstimate > 0 && n[kHnDp] < 1) {
        // DriftResistances treats a base of 0 as no resistance at all, and this tiny value avoids
        // that. It is written to the model, so later instances see it too, and the binning of this
        // instance, which runs afterwards, starts from it.
        if (model.rd == 0) model.rd = 1e-50; // the drift resistance needs a non-zero base
        HsmhvMakeNode(circuit, here, kHnDp, L"drain");
    } else {
        // Sharing the number joins d' with the drain terminal, so no separate equation arises.
        n[kHnDp] = n[kHnD];
    }
    here.Gdrain_noise = 0;

    // The source counterpart has no rdvd term. With the defaults rs = 0 and rsh = 0 the estimate
    // is 0, so a device that is not symmetric has no internal source node.
    const double rsEstimate =
        model.rsh * here.nrs * here.nf + (here.ldrift1s * model.rdslp1 * 1e6 + model.rdict1) *
                                             (here.ldrift2s * model.rdslp2 * 1e6 + model.rdict2) * model.rs;
    if (seriesResistances && rsEstimate > 0 && n[kHnSp] == 0)
        HsmhvMakeNode(circuit, here, kHnSp, L"source");
    else
        n[kHnSp] = n[kHnS];
    here.Gsource_noise = 0;

    // The gate gets its own node only if the switch is on and there is a sheet resistance to put
    // between the two nodes.
    if (here.corg == 1 && model.rshg > 0 && n[kHnGp] == 0)
        HsmhvMakeNode(circuit, here, kHnGp, L"gate");
    else
        n[kHnGp] = n[kHnG];

    // The body network needs three nodes of its own; without it, all three cells share the number
    // of the body terminal.
    if (here.corbnet == 1) {
        HsmhvMakeNode(circuit, here, kHnDb, L"dbody");
        HsmhvMakeNode(circuit, here, kHnBp, L"body");
        HsmhvMakeNode(circuit, here, kHnSb, L"sbody");
    } else {
        n[kHnDb] = n[kHnBp] = n[kHnSb] = n[kHnB];
    }

    // A lone fifth terminal is the temperature node unless the instance asks for a substrate node.
    if (here.cosubnode == 0 && n[kHnSub] >= 1 && n[kHnTemp] < 1) {
        // The fifth terminal arrives in the substrate cell. Its number moves to the temperature
        // cell, and -1 marks the substrate as absent, which makes the test below skip the
        // substrate elements.
        n[kHnTemp] = n[kHnSub];
        n[kHnSub] = -1;
    }
    // With the switch off, the cell becomes -1 even when a terminal was connected, and
    // HsmhvDeviceTemperature reads that as no self-heating. With it on, a connected terminal is
    // kept and an internal node is made only when there is none.
    if (here.coselfheat < 1)
        n[kHnTemp] = -1;
    else if (n[kHnTemp] <= 0)
        n[kHnTemp] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"temp")->number);

    // The non-quasi-static option adds two unknowns to the circuit, the charge nodes qi and qb.
    if (model.conqs != 0) {
        n[kHnQi] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"qi_nqs")->number);
        n[kHnQb] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"qb_nqs")->number);
    }

    // The call table is laid out in consecutive segments, and each constant is the end of one
    // segment and the start of the next. A segment that does not apply is left out, so its element
    // pointers keep the value they had.
    const auto obtain = [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const HsmhvElementCall& call = kHsmhvElementCalls[k];
            // For a given row and column spGetElement returns the same element each time, so when
            // two cells share a node number several entries point to one element and their
            // contributions add up there.
            here.elements[call.element] = spGetElement(matrix, n[call.row], n[call.col]);
        }
    };
    const bool selfHeating = here.coselfheat >= 1;
    // This segment depends on no switch; the calls after it depend on the substrate node, the
    // self-heating and the charge nodes.
    obtain(0, kHsmhvCallsAlways);
    if (n[kHnSub] >= 1) obtain(kHsmhvCallsAlways, kHsmhvCallsSub);
    if (selfHeating) obtain(kHsmhvCallsSub, kHsmhvCallsSelfHeat);
    if (model.conqs != 0) {
        obtain(kHsmhvCallsSelfHeat, kHsmhvCallsNqs);
        // The couplings between the charge nodes and the temperature exist only when both options
        // are on.
        if (selfHeating) obtain(kHsmhvCallsNqs, kHsmhvElementCount);
    }
}

// Position is the only link between this list, the HsmhvBinned indices and the model's lbin, wbin
// and pbin arrays. A new binned parameter must take the same position in all of them; two entries
// swapped here would still compile and would give each parameter the other's base value.
template <class T, class M = HSMHVmodel<T>>
constexpr double M::*kHsmhvBinnedBase[kHsmhvBinnedCount] = {
    &M::vmax,    &M::bgtmp1,  &M::bgtmp2,  &M::eg0,       &M::vfbover,   &M::nover,     &M::novers,
    &M::wl2,     &M::vfbc,    &M::nsubc,   &M::nsubp,     &M::scp1,      &M::scp2,      &M::scp3,
    &M::sc1,     &M::sc2,     &M::sc3,     &M::pgd1,      &M::pgd3,      &M::ndep,      &M::ninv,
    &M::muecb0,  &M::muecb1,  &M::mueph1,  &M::vtmp,      &M::wvth0,     &M::muesr1,    &M::muetmp,
    &M::sub1,    &M::sub2,    &M::svds,    &M::svbs,      &M::svgs,      &M::fn1,       &M::fn2,
    &M::fn3,     &M::fvbs,    &M::nsti,    &M::wsti,      &M::scsti1,    &M::scsti2,    &M::vthsti,
    &M::muesti1, &M::muesti2, &M::muesti3, &M::nsubpsti1, &M::nsubpsti2, &M::nsubpsti3, &M::cgso,
    &M::cgdo,    &M::js0,     &M::js0sw,   &M::nj,        &M::cisbk,     &M::clm1,      &M::clm2,
    &M::clm3,    &M::wfc,     &M::gidl1,   &M::gidl2,     &M::gleak1,    &M::gleak2,    &M::gleak3,
    &M::gleak6,  &M::glksd1,  &M::glksd2,  &M::glkb1,     &M::glkb2,     &M::nftrp,     &M::nfalp,
    &M::pthrou,  &M::vdiffj,  &M::ibpc1,   &M::ibpc2,     &M::cgbo,      &M::cvdsover,  &M::falph,
    &M::npext,   &M::powrat,  &M::rd,      &M::rd22,      &M::rd23,      &M::rd24,      &M::rdict1,
    &M::rdov13,  &M::rdslp1,  &M::rdvb,    &M::rdvd,      &M::rdvg11,    &M::rs,        &M::rth0,
    &M::vover,
};

// A range test on one entry of the binned set. It sees the value after the length and width terms,
// so a base inside its range can still be reported for a particular geometry.
struct HsmhvBinnedCheck {
    const wchar_t* name;
    HsmhvBinned entry;
    double low, high; // a minimum check when high is NaN
};

// Cmax stands for the upper bound of the overlap capacitances (below).
constexpr double kCmax = -1;
// NaN cannot be confused with a real bound. It has to be found with std::isnan, because it
// compares unequal even to itself.
constexpr double kMinimumOnly = std::numeric_limits<double>::quiet_NaN();
// Warnings appear in table order. The checks are split over two tables so that the CGBO test,
// which has its own wording, runs between them.
constexpr HsmhvBinnedCheck kHsmhvBinnedChecks[] = {
    {L"VMAX", kHbVmax, 1e6, 2e7},     {L"BGTMP1", kHbBgtmp1, 5e-5, 1e-4}, {L"BGTMP2", kHbBgtmp2, -1e-6, 1e-6},
    {L"EG0", kHbEg0, 1.0, 1.3},       {L"VFBOVER", kHbVfbover, -1, 1},    {L"VFBC", kHbVfbc, -1.2, -0.8},
    {L"NSUBC", kHbNsubc, 1e16, 1e19}, {L"NSUBP", kHbNsubp, 1e16, 1e19},   {L"SCP1", kHbScp1, 0, 50},
    {L"SCP2", kHbScp2, 0, 50},        {L"SCP3", kHbScp3, 0, 1e-3},        {L"SC1", kHbSc1, 0, 200},
    {L"SC2", kHbSc2, 0, 50},          {L"SC3", kHbSc3, 0, 1e-3},          {L"PGD1", kHbPgd1, 0, 0.05},
    {L"PGD3", kHbPgd3, 0, 1},         {L"NDEP", kHbNdep, 0, 1},           {L"NINV", kHbNinv, 0, 1},
    {L"MUECB0", kHbMuecb0, 100, 1e5}, {L"MUECB1", kHbMuecb1, 15, 1e4},    {L"MUEPH1", kHbMueph1, 2000, 3e4},
    {L"VTMP", kHbVtmp, -2, 1},        {L"MUESR1", kHbMuesr1, 1e14, 1e16}, {L"MUETMP", kHbMuetmp, 0.5, 2},
    {L"CLM1", kHbClm1, 0.01, 1},      {L"CLM2", kHbClm2, 1, 2},           {L"CLM3", kHbClm3, 1, 5},
    {L"WFC", kHbWfc, -5e-15, 1e-6},   {L"CGSO", kHbCgso, 0, kCmax},       {L"CGDO", kHbCgdo, 0, kCmax},
    {L"PTHROU", kHbPthrou, 0, 0.05},  {L"IBPC1", kHbIbpc1, 0, 1e12},      {L"IBPC2", kHbIbpc2, 0, 1e12},
    {L"CVDSOVER", kHbCvdsover, 0, 1}, {L"NSTI", kHbNsti, 1e16, 1e19},
};
// After the CGBO test.
constexpr HsmhvBinnedCheck kHsmhvBinnedChecksAfterCgbo[] = {
    {L"NPEXT", kHbNpext, 1e16, 1e18},
    {L"RD", kHbRd, 0, 0.1},
    {L"RD22", kHbRd22, -5, 0},
    {L"RD23", kHbRd23, 0, 2},
    {L"RD24", kHbRd24, 0, 0.1},
    {L"RDICT1", kHbRdict1, -10, 10},
    {L"RDOV13", kHbRdov13, 0, 1},
    {L"RDSLP1", kHbRdslp1, -10, 10},
    {L"RDVB", kHbRdvb, 0, 2},
    {L"RDVD", kHbRdvd, 0, 2},
    {L"RDVG11", kHbRdvg11, 0, kMinimumOnly},
    {L"RS", kHbRs, 0, 0.01},
    {L"RTH0", kHbRth0, 0, 10},
    {L"VOVER", kHbVover, 0, 1},
};

// The array length is deduced, so both check tables go through the same loop. The entries must
// still be in card units, as the bounds are.
template <std::size_t N>
void HsmhvRunChecks(InterfaceVars& log, const HsmhvBinnedCheck (&checks)[N],
                    const std::array<double, kHsmhvBinnedCount>& p, double cmax) {
    for (const HsmhvBinnedCheck& c : checks) {
        // The isnan test has to come first: passed on as an upper bound, NaN would never be
        // exceeded, and the warning for a low value would show it as part of the range.
        if (std::isnan(c.high))
            HSMHVcheckMin(log, c.name, p[c.entry], c.low);
        else
            HSMHVcheckRange(log, c.name, p[c.entry], c.low, c.high == kCmax ? cmax : c.high);
    }
}

// Three steps in a fixed order: combine, check, scale. The checks use bounds in card units, so
// scaling first would upset them: an NSUBC of 1e17 lies within 1e16 to 1e19, but after scaling it
// is 1e23 and would be reported.
template <class T> void HsmhvBin(InterfaceVars& log, const HSMHVmodel<T>& model, HSMHVinstance<T>& here) {
    HSMHVcheckRange(log, L"L", here.l, model.lmin, model.lmax);
    HSMHVcheckRange(log, L"W", here.w, model.wmin, model.wmax);
    // The size in micrometres, raised to the binning exponent. With l = 2e-6, xl = 0 and lbinn = 1
    // this is 2, so a length coefficient of 0.4 adds 0.2 to its parameter.
    const double lbin = std::pow((here.l + model.xl) * 1e6, model.lbinn);
    // Uses the width of one finger: w = 1e-5 with nf = 2 counts as 5 micrometres.
    const double wbin = std::pow((here.w / here.nf + model.xw) * 1e6, model.wbinn);
    const double lwbin = lbin * wbin;
    auto& p = here.binned;
    // Base value plus the length, width and product terms. Coefficients that were not given are 0
    // and leave the base unchanged.
    for (std::size_t k = 0; k < kHsmhvBinnedCount; ++k)
        p[k] = ((model.*kHsmhvBinnedBase<T>[k] + model.lbin[k] / lbin) + model.wbin[k] / wbin) +
               model.pbin[k] / lwbin;

    // Upper bound for CGSO and CGDO, proportional to kappa over tox. With the defaults 3.9 and
    // 3e-8 it is about 1.15e-6, and half the oxide thickness doubles it.
    const double cmax = (model.kappa * 8.854187799999998e-17) / model.tox * 100;
    HsmhvRunChecks(log, kHsmhvBinnedChecks, p, cmax);
    if (p[kHbCgbo] < 0) {
        LogWrite(log, FormatWide(L"warning(HiSIMHV): CGBO = {:e}\n", p[kHbCgbo]));
        LogWrite(log, L"warning(HiSIMHV): The model parameter CGBO must not be less than 0.0.\n");
    }
    HsmhvRunChecks(log, kHsmhvBinnedChecksAfterCgbo, p, cmax);

    // The scaled values go into fields of their own, so the instance's parameters keep the units
    // they were given in.
    here.nsubcdfm_si = here.nsubcdfm / 1e-6;
    here.subld2_si = here.subld2 * 100;
    // Densities per cubic centimetre become densities per cubic metre, so 1e17 turns into 1e23.
    // The scaling is done in place, but p is rebuilt from the model on every call, so a repeated
    // set-up does not apply a factor twice.
    for (HsmhvBinned k : {kHbNsubc, kHbNsubp, kHbNsti, kHbNover, kHbNovers, kHbNpext})
        p[k] /= 1e-6;
    // Entries that also have an SI copy in the model, among them vmax, glksd1 and nfalp here and
    // gidl1, fn2 and wfc below, use the same factor in HsmhvSiCopies; a change to one needs the
    // same change to the other.
    for (HsmhvBinned k : {kHbNsubpsti1, kHbMuesti1, kHbNdep, kHbNinv, kHbVmax, kHbGlksd1, kHbNfalp, kHbRd22,
                          kHbRd23, kHbRd24, kHbRdvd, kHbRth0})
        p[k] /= 100;
    p[kHbGidl1] /= 10;
    for (HsmhvBinned k : {kHbGlksd2, kHbGleak2, kHbFn2, kHbGidl2, kHbGlkb2})
        p[k] *= 100;
    for (HsmhvBinned k : {kHbWfc, kHbNftrp})
        p[k] *= 1e4;
    // Taken after the scaling, so these are SI values. The temperature pass changes the three
    // binned entries and starts from these copies; without them a second pass would adjust values
    // that were already adjusted.
    here.setupNsubc = p[kHbNsubc];
    here.setupNsubp = p[kHbNsubp];
    here.setupMueph1 = p[kHbMueph1];
}

// A range test on a model field that is not binned, so one test per model is enough. The field is
// named by a member pointer and is read in card units.
template <class T> struct HsmhvModelCheck {
    const wchar_t* name;
    double HSMHVmodel<T>::*field;
    double low, high; // a minimum check when high is NaN
};

// The _si copies are separate fields, so these bounds always meet the value as the card or the
// default gave it.
template <class T, class M = HSMHVmodel<T>>
constexpr HsmhvModelCheck<T> kHsmhvModelChecks[] = {
    {L"XLD", &M::xld, 0, 5e-8},
    {L"XWD", &M::xwd, -1e-8, 1e-7},
    {L"XWDC", &M::xwdc, -1e-8, 1e-7},
    {L"RSH", &M::rsh, 0, 1e-3},
    {L"RSHG", &M::rshg, 0, 100},
    {L"XQY", &M::xqy, 0, 5e-8},
    {L"VBI", &M::vbi, 1.0, 1.2},
    {L"PARL2", &M::parl2, 0, 5e-8},
    {L"LP", &M::lp, 0, 3e-7},
    {L"PGD2", &M::pgd2, 0, 1.5},
    {L"PGD4", &M::pgd4, 0, 3},
    {L"MUEPH0", &M::mueph0, 0.25, 0.35},
    {L"MUESR0", &M::muesr0, 1.8, 2.2},
    {L"LPEXT", &M::lpext, 1e-50, 1e-5},
    {L"SCP21", &M::scp21, 0, 5},
    {L"SCP22", &M::scp22, 0, 0.05},
    {L"BS1", &M::bs1, 0, 0.1},
    {L"BS2", &M::bs2, 0.5, 1},
    {L"CLM5", &M::clm5, 0, 5},
    {L"CLM6", &M::clm6, 0, 5},
    {L"VOVERP", &M::voverp, 0, 2},
    {L"QME1", &M::qme1, 0, 3e-7},
    {L"QME2", &M::qme2, 0, 3},
    {L"QME3", &M::qme3, 0, 8e-10},
    {L"GLPART1", &M::glpart1, 0, 1},
    {L"TNOM", &M::tnom, 22, 32},
    {L"DDLTMAX", &M::ddltmax, 1, 10},
    {L"DDLTICT", &M::ddltict, -3, 20},
    {L"DDLTSLP", &M::ddltslp, 0, 20},
    {L"MPHDFM", &M::mphdfm, -3, 3},
    {L"CVB", &M::cvb, -0.1, 0.2},
    {L"CVBK", &M::cvbk, -0.1, 0.2},
    {L"RD20", &M::rd20, 0, 30},
    {L"RD21", &M::rd21, 0, 1},
    {L"RD22D", &M::rd22d, 0, 2},
    {L"RD25", &M::rd25, 0, kMinimumOnly},
    {L"RDTEMP1", &M::rdtemp1, -1e-3, 1e-2},
    {L"RDTEMP2", &M::rdtemp2, -1e-5, 1e-5},
    {L"RDVDTEMP1", &M::rdvdtemp1, -1e-3, 1e-2},
    {L"RDVDTEMP2", &M::rdvdtemp2, -1e-5, 1e-5},
    {L"RDVG12", &M::rdvg12, 0, kMinimumOnly},
    {L"RTHTEMP1", &M::rthtemp1, -1, 1},
    {L"RTHTEMP2", &M::rthtemp2, -1, 1},
    {L"RTH0W", &M::rth0w, -100, 100},
    {L"RTH0WP", &M::rth0wp, -10, 10},
    {L"RTH0NF", &M::rth0nf, -5, 5},
    {L"PRATTEMP1", &M::prattemp1, -1, 1},
    {L"PRATTEMP2", &M::prattemp2, -1, 1},
    {L"XLDLD", &M::xldld, 0, kMinimumOnly},
    {L"LOVERLD", &M::loverld, 0, kMinimumOnly},
    {L"LOVERS", &M::lovers, 0, kMinimumOnly},
    {L"LOVER", &M::lover, 0, kMinimumOnly},
    {L"QOVSM", &M::qovsm, 0.01, 1},
    {L"LDRIFT1", &M::ldrift1, 0, kMinimumOnly},
    {L"LDRIFT1S", &M::ldrift1s, 0, kMinimumOnly},
    {L"LDRIFT2", &M::ldrift2, 0, kMinimumOnly},
    {L"LDRIFT2S", &M::ldrift2s, 0, kMinimumOnly},
    {L"LDRIFT", &M::ldrift, 0, kMinimumOnly},
    {L"RDS", &M::rds, -100, 100},
    {L"RDSP", &M::rdsp, -10, 10},
    {L"RDVDL", &M::rdvdl, -100, 100},
    {L"RDVDLP", &M::rdvdlp, -10, 10},
    {L"RDVDS", &M::rdvds, -100, 100},
    {L"RDVDSP", &M::rdvdsp, -10, 10},
    {L"RD23L", &M::rd23l, -100, 100},
    {L"RD23LP", &M::rd23lp, -10, 10},
    {L"RD23S", &M::rd23s, -100, 100},
    {L"RD23SP", &M::rd23sp, -10, 10},
    {L"RDOV11", &M::rdov11, 0, 10},
    {L"RDOV12", &M::rdov12, 0, 2},
    {L"RDSLP2", &M::rdslp2, -10, 10},
    {L"RDICT2", &M::rdict2, -10, 10},
};

template <class T> void HsmhvCheckModel(InterfaceVars& log, const HSMHVmodel<T>& model) {
    // Tested apart from the table because 0 itself must be reported, while a minimum check lets a
    // value equal to its bound pass.
    if (model.tox <= 0) {
        LogWrite(log, FormatWide(L"warning(HiSIMHV): TOX = {:e}\n", model.tox));
        LogWrite(log, L"warning(HiSIMHV): The model parameter TOX must be positive.\n");
    }
    for (const auto& c : kHsmhvModelChecks<T>) {
        if (std::isnan(c.high))
            HSMHVcheckMin(log, c.name, model.*c.field, c.low);
        else
            HSMHVcheckRange(log, c.name, model.*c.field, c.low, c.high);
    }
}

// The model's values in SI units, each the division or product as written.
template <class T> void HsmhvSiCopies(HSMHVmodel<T>& m) {
    // Nominal temperature in kelvin: the default 27 gives 300.15. HsmhvDeviceTemperature uses it
    // as the reference of its ratios and offsets.
    m.ktnom = m.tnom + 273.15;
    m.vmax_si = m.vmax / 100;
    // A coefficient that goes with a length raised to a fitted power must have its unit factor
    // raised to that same power. With the default exponent lln = 0 the divisor is 1; for sub1l
    // further down, 0.0025 with an exponent of 1 becomes 2.5e-5.
    m.ll_si = m.ll / std::pow(100.0, m.lln);
    m.wl_si = m.wl / std::pow(100.0, m.wln);
    m.svgsl_si = m.svgsl / std::pow(100.0, m.svgslp);
    m.svgsw_si = m.svgsw / std::pow(100.0, m.svgswp);
    m.svbsl_si = m.svbsl / std::pow(100.0, m.svbslp);
    m.slgl_si = m.slgl / std::pow(100.0, m.slglp);
    m.sub1l_si = m.sub1l / std::pow(100.0, m.sub1lp);
    m.slg_si = m.slg / 100;
    m.sub2l_si = m.sub2l / 100;
    m.subld2_si = m.subld2 * 100;
    m.rdtemp1_si = m.rdtemp1 / 100;
    m.rdtemp2_si = m.rdtemp2 / 100;
    m.rdvdtemp1_si = m.rdvdtemp1 / 100;
    m.rdvdtemp2_si = m.rdvdtemp2 / 100;
    // A density like those scaled in HsmhvBin, so it takes the same factor: the default 1e15
    // becomes 1e21.
    m.nsubsub_si = m.nsubsub / 1e-6;
    m.nsubpsti1_si = m.nsubpsti1 / 100;
    m.muesti1_si = m.muesti1 / 100;
    m.wfc_si = m.wfc * 1e4;
    m.glksd1_si = m.glksd1 / 100;
    m.glksd2_si = m.glksd2 * 100;
    m.glksd3_si = m.glksd3 * 100;
    m.gleak2_si = m.gleak2 * 100;
    m.gleak4_si = m.gleak4 * 100;
    m.gleak5_si = m.gleak5 * 100;
    m.gleak7_si = m.gleak7 / 1e4;
    m.glkb2_si = m.glkb2 * 100;
    m.fn2_si = m.fn2 * 100;
    m.gidl1_si = m.gidl1 / 10;
    m.gidl2_si = m.gidl2 * 100;
    m.nfalp_si = m.nfalp / 100;
    m.nftrp_si = m.nftrp * 1e4;
    m.cit_si = m.cit * 1e4;
    m.ovslp_si = m.ovslp / 100;
    m.dly3_si = m.dly3 / 1e4;
    m.cth0_si = m.cth0 * 100;
}

} // namespace

// Drives the whole sequence. The model is completed before its instances because they inherit from
// it, and for each instance the nodes and elements come before the binning, since the node step
// may still adjust the model's rd.
template <class T> void HSMHVsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    auto& models = ModelsOf<HSMHVmodel<T>>(circuit);
    if (models.empty()) return;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : models) {
        HSMHVmodel<T>& model = entry.model;
        HsmhvCompleteModel(g, model);
        for (auto& here : entry.instances) {
            // An instance that is not live takes no state slots, no nodes and no matrix elements.
            if (!here.IsLive()) continue;
            // Each instance gets a consecutive block of the shared state, and its base is the
            // count before the block is added. The charge nodes need five more slots: without
            // them, two instances starting at 100 have the bases 100 and 129, and the count ends
            // at 158.
            here.stateBase = *stateCount;
            *stateCount += model.conqs != 0 ? 34 : 29;
            HsmhvCompleteInstance(g, model, here);
            HsmhvMakeNodesAndElements(*matrix, circuit, model, here);
            HsmhvBin(g, model, here);
        }
        // Runs once per model, so a parameter out of range is reported once and not again for each
        // instance.
        HsmhvCheckModel(g, model);
        // None of the steps for instances above reads a model field ending in _si, so it is enough
        // to fill these last.
        HsmhvSiCopies(model);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, HSMHVsetup)

} // namespace tarvex
