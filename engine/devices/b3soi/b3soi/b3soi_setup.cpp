// B3SOI set-up: per model the selectors' ranges and the default of every
// parameter the card did not give (the polarity- and mobility-dependent ones
// after the polarity and mobmod), with the oxide and overlap capacitances; per
// live instance, directly after its model, the floating-node report, 31 state
// slots, instance defaults, the instance's own soimod (3 chooses partial or
// full depletion from the film) and rgatemod, the body contact (floating, tied
// through the body resistance or tied directly), the temperature node of self
// heating, the internal drain, source, gate and mid-gate nodes, the debug
// nodes and the matrix elements.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/b3soi/b3soi/b3soi_param_ids.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tarvex {

namespace {

// A selector of the noise model given outside 0..1 takes its default with the warning.
void B3soiSettleNoiseSelector(InterfaceVars& log, bool given, std::int32_t& field, std::int32_t fallback,
                              const wchar_t* warning) {
    // The cast to unsigned makes one comparison cover both ends of the range: a field of -1
    // becomes 4294967295 and fails the test just as 2 does. An ungiven selector also takes the
    // fallback, but without a log line, since the user asked for nothing.
    if (given && static_cast<std::uint32_t>(field) < 2) return;
    field = fallback;
    if (given) LogWrite(log, warning);
}

// Runs once for a model before its instances are set up, because they copy its values. The order
// of the steps matters: a default computed from another parameter has to come after that parameter
// has its own value, whether from the card or from a default.
template <class T>
void B3soiCompleteModel(SolverGlobals<T>& g, CKTcircuit<T>* circuit, B3SOImodel<T>& model) {
    using R = typename T::Real;
    using M = B3SOImodel<T>;
    // Writes the field only when the given bit of this id is clear, and leaves the bit as it is. A
    // defaulted parameter therefore still counts as not given in later tests, which the overlap
    // capacitances rely on.
    const auto fill = [&model](std::uint32_t id, R M::*field, R value) {
        if (!model.Given(id)) model.*field = value;
    };
    const auto fillInt = [&model](std::uint32_t id, std::int32_t M::*field, std::int32_t value) {
        if (!model.Given(id)) model.*field = value;
    };
    // The polarity has to be settled first, because the tables below choose their n-channel or
    // p-channel values by it. A card that names no polarity gets 1, n-channel.
    fillInt(kSoiNmos, &M::type, 1);
    fillInt(kSoiMobmod, &M::mobmod, 1);
    fillInt(kSoiBinunit, &M::binunit, 1);
    fillInt(kSoiParamchk, &M::paramchk, 0);
    fillInt(kSoiCapmod, &M::capmod, 2);
    fillInt(kSoiShmod, &M::shmod, 0);
    fill(kSoiVersion, &M::version, R(2.0));
    fill(kSoiTox, &M::tox, R(1e-8));
    // Needs tox in its final form, and is recomputed whether or not other oxide parameters were
    // given. The default tox of 1e-8 gives 3.453133e-3 per unit area; the overlap capacitances
    // below use this value.
    model.cox = R(3.453133e-11) / model.tox;
    fill(kSoiToxm, &M::toxm, model.tox);

    // soimod 0-3 and rgatemod 0-3 are the body and gate models there are.
    FetSettleSelector(g, model.Given(kSoiSoimod), model.soimod, 4, 0, L"soiMod");
    // The model's settled soimod and rgatemod are also what each instance is handed as its
    // fallback, so they must be in range before the first instance is set up.
    FetSettleSelector(g, model.Given(kSoiRgatemod), model.rgatemod, 4, 0, L"rgateMod");
    // The two noise selectors fall back to different values: a given fnoimod of 5 becomes 1, while
    // a given tnoimod of 5 becomes 0.
    B3soiSettleNoiseSelector(g, model.Given(kSoiFnoimod), model.fnoimod, 1,
                             L"Warning: fnoiMod has been set to default value:1.\n");
    B3soiSettleNoiseSelector(g, model.Given(kSoiTnoimod), model.tnoimod, 0,
                             L"Warning: tnoiMod has been set to default value:0.\n");

    // Both flags are read from the settled fields, so they hold for given and defaulted cards
    // alike. They are computed once here and stay valid because nothing below changes type or
    // mobmod.
    const bool n = model.type == 1;
    const bool mob3 = model.mobmod == 3;
    using Default = GivenDefault<M, R, std::uint32_t>;
    // The rows of such a table are evaluated when the array is built, before any field is filled.
    // A default that copies another parameter thus cannot sit in the table that fills that
    // parameter; it needs its own fill call afterwards, as dsub does after drout.
    const Default defaults[] = {
        {kSoiTnoia, &M::tnoia, R(1.5)},  {kSoiTnoib, &M::tnoib, R(3.5)},   {kSoiRnoia, &M::rnoia, R(0.577)},
        {kSoiRnoib, &M::rnoib, R(0.37)}, {kSoiNtnoi, &M::ntnoi, R(1.0)},   {kSoiDtoxcv, &M::dtoxcv, R(0)},
        {kSoiCdsc, &M::cdsc, R(2.4e-4)}, {kSoiCdscb, &M::cdscb, R(0)},     {kSoiCdscd, &M::cdscd, R(0)},
        {kSoiCit, &M::cit, R(0)},        {kSoiNfactor, &M::nfactor, R(1)}, {kSoiVsat, &M::vsat, R(8.0e4)},
        {kSoiAt, &M::at, R(3.3e4)},      {kSoiA0, &M::a0, R(1.0)},         {kSoiAgs, &M::ags, R(0)},
        {kSoiA1, &M::a1, R(0)},          {kSoiA2, &M::a2, R(1.0)},         {kSoiKeta, &M::keta, R(-0.6)},
        {kSoiNsub, &M::nsub, R(6.0e16)}, {kSoiNch, &M::nch, R(1.7e17)},    {kSoiNgate, &M::ngate, R(0)},
        {kSoiVbm, &M::vbm, R(-3.0)},     {kSoiXt, &M::xt, R(1.55e-7)},     {kSoiKt1, &M::kt1, R(-0.11)},
        {kSoiKt1l, &M::kt1l, R(0)},      {kSoiKt2, &M::kt2, R(0.022)},     {kSoiK3, &M::k3, R(0)},
        {kSoiK3b, &M::k3b, R(0)},        {kSoiW0, &M::w0, R(2.5e-6)},      {kSoiNlx, &M::nlx, R(1.74e-7)},
        {kSoiDvt0, &M::dvt0, R(2.2)},    {kSoiDvt1, &M::dvt1, R(0.53)},    {kSoiDvt2, &M::dvt2, R(-0.032)},
        {kSoiDvt0w, &M::dvt0w, R(0)},    {kSoiDvt1w, &M::dvt1w, R(5.3e6)}, {kSoiDvt2w, &M::dvt2w, R(-0.032)},
        {kSoiDrout, &M::drout, R(0.56)},
    };
    DefaultUngivenModelFields(model, defaults);
    // Defaults that are other parameters' values follow those parameters' own.
    fill(kSoiDsub, &M::dsub, model.drout);
    // The rows that depend on flags: vth0 changes sign with the polarity, u0 is 0.067 for
    // n-channel and 0.025 for p-channel, and uc and uc1 take much larger magnitudes under mobmod 3
    // than under the other mobility models.
    const Default channel[] = {
        {kSoiVth0, &M::vth0, n ? R(0.7) : R(-0.7)},
        {kSoiUa, &M::ua, R(2.25e-9)},
        {kSoiUa1, &M::ua1, R(4.31e-9)},
        {kSoiUb, &M::ub, R(5.87e-19)},
        {kSoiUb1, &M::ub1, R(-7.61e-18)},
        {kSoiUc, &M::uc, mob3 ? R(-0.0465) : R(-4.65e-11)},
        {kSoiUc1, &M::uc1, mob3 ? R(-0.056) : R(-5.6e-11)},
        {kSoiU0, &M::u0, n ? R(0.067) : R(0.025)},
        {kSoiUte, &M::ute, R(-1.5)},
        {kSoiVoff, &M::voff, R(-0.08)},
        {kSoiDelta, &M::delta, R(0.01)},
        {kSoiRdsw, &M::rdsw, R(100)},
        {kSoiPrwg, &M::prwg, R(0)},
        {kSoiPrwb, &M::prwb, R(0)},
        {kSoiPrt, &M::prt, R(0)},
        {kSoiEta0, &M::eta0, R(0.08)},
        {kSoiEtab, &M::etab, R(-0.07)},
        {kSoiPclm, &M::pclm, R(1.3)},
        {kSoiPdiblc1, &M::pdiblc1, R(0.39)},
        {kSoiPdiblc2, &M::pdiblc2, R(0.0086)},
        {kSoiPdiblcb, &M::pdiblcb, R(0)},
        {kSoiPvag, &M::pvag, R(0)},
        {kSoiWr, &M::wr, R(1.0)},
        {kSoiDwg, &M::dwg, R(0)},
        {kSoiDwb, &M::dwb, R(0)},
        {kSoiB0, &M::b0, R(0)},
        {kSoiB1, &M::b1, R(0)},
        {kSoiAlpha0, &M::alpha0, R(0)},
        {kSoiCgsl, &M::cgsl, R(0)},
        {kSoiCgdl, &M::cgdl, R(0)},
        {kSoiCkappa, &M::ckappa, R(0.6)},
        {kSoiClc, &M::clc, R(0.1e-7)},
        {kSoiCle, &M::cle, R(0)},
        {kSoiTbox, &M::tbox, R(3e-7)},
        {kSoiTsi, &M::tsi, R(1e-7)},
    };
    DefaultUngivenModelFields(model, channel);
    // The junction depth follows the film thickness, so this must come after the table above has
    // settled tsi. With neither given both are 1e-7. The overlap capacitances below read xj in
    // turn.
    fill(kSoiXj, &M::xj, model.tsi);
    const Default junction[] = {
        {kSoiRbody, &M::rbody, R(0)},     {kSoiRbsh, &M::rbsh, R(0)},        {kSoiRth0, &M::rth0, R(0)},
        {kSoiCth0, &M::cth0, R(1e-5)},    {kSoiAgidl, &M::agidl, R(0)},      {kSoiBgidl, &M::bgidl, R(0)},
        {kSoiNgidl, &M::ngidl, R(1.2)},   {kSoiNdiode, &M::ndiode, R(1.0)},  {kSoiNtun, &M::ntun, R(10.0)},
        {kSoiNrecf0, &M::nrecf0, R(2.0)}, {kSoiNrecr0, &M::nrecr0, R(10.0)}, {kSoiIsbjt, &M::isbjt, R(1e-6)},
        {kSoiIsdif, &M::isdif, R(0)},     {kSoiIsrec, &M::isrec, R(1e-5)},   {kSoiIstun, &M::istun, R(0)},
        {kSoiXbjt, &M::xbjt, R(1)},
    };
    DefaultUngivenModelFields(model, junction);
    // Follows xbjt and so waits for the junction table: a card that gives only xbjt = 2 also gets
    // xdif = 2.
    fill(kSoiXdif, &M::xdif, model.xbjt);
    // The reference temperature tnom comes from the circuit when the card has none; the other rows
    // are constants. The length and width corrections default to 0 with exponents of 1, so an
    // ungiven correction adds nothing.
    const Default geometry[] = {
        {kSoiXrec, &M::xrec, R(1)},
        {kSoiXtun, &M::xtun, R(0)},
        {kSoiTt, &M::tt, R(1e-12)},
        {kSoiAsd, &M::asd, R(0.3)},
        {kSoiTnom, &M::tnom, static_cast<R>(circuit->tnom)},
        {kSoiLint, &M::lint, R(0)},
        {kSoiLl, &M::ll, R(0)},
        {kSoiLlc, &M::llc, R(0)},
        {kSoiLln, &M::lln, R(1)},
        {kSoiLw, &M::lw, R(0)},
        {kSoiLwc, &M::lwc, R(0)},
        {kSoiLwn, &M::lwn, R(1)},
        {kSoiLwl, &M::lwl, R(0)},
        {kSoiLwlc, &M::lwlc, R(0)},
        {kSoiLmin, &M::lmin, R(0)},
        {kSoiLmax, &M::lmax, R(1)},
        {kSoiWint, &M::wint, R(0)},
        {kSoiWl, &M::wl, R(0)},
        {kSoiWlc, &M::wlc, R(0)},
        {kSoiWln, &M::wln, R(1)},
        {kSoiWw, &M::ww, R(0)},
        {kSoiWwc, &M::wwc, R(0)},
        {kSoiWwn, &M::wwn, R(1)},
        {kSoiWwl, &M::wwl, R(0)},
        {kSoiWwlc, &M::wwlc, R(0)},
        {kSoiWmin, &M::wmin, R(0)},
        {kSoiWmax, &M::wmax, R(1)},
    };
    DefaultUngivenModelFields(model, geometry);
    // The three offsets used for capacitance and gate current follow wint and lint, which the
    // geometry table has just settled. A card with lint = 1e-8 and no dlc or dlcig gets 1e-8 in
    // both.
    fill(kSoiDwc, &M::dwc, model.wint);
    fill(kSoiDlc, &M::dlc, model.lint);
    fill(kSoiDlcig, &M::dlcig, model.lint);
    const Default body[] = {
        {kSoiVbs0pd, &M::vbs0pd, R(0)},
        {kSoiVbs0fd, &M::vbs0fd, R(0.5)},
        {kSoiVbsa, &M::vbsa, R(0)},
        {kSoiNofffd, &M::nofffd, R(1)},
        {kSoiVofffd, &M::vofffd, R(0)},
        {kSoiK1b, &M::k1b, R(1)},
        {kSoiK2b, &M::k2b, R(0)},
        {kSoiDk2b, &M::dk2b, R(0)},
        {kSoiDvbd0, &M::dvbd0, R(0)},
        {kSoiDvbd1, &M::dvbd1, R(0)},
        {kSoiMoinfd, &M::moinfd, R(1e3)},
        {kSoiXrcrg1, &M::xrcrg1, R(12.0)},
        {kSoiXrcrg2, &M::xrcrg2, R(1.0)},
        {kSoiRshg, &M::rshg, R(0.1)},
        {kSoiNgcon, &M::ngcon, R(1.0)},
        {kSoiXgw, &M::xgw, R(0)},
        {kSoiXgl, &M::xgl, R(0)},
        {kSoiWth0, &M::wth0, R(0)},
        {kSoiRhalo, &M::rhalo, R(1e15)},
        {kSoiNtox, &M::ntox, R(1)},
        {kSoiToxref, &M::toxref, R(2.5e-9)},
        {kSoiEbg, &M::ebg, R(1.2)},
        {kSoiVevb, &M::vevb, R(0.075)},
        {kSoiAlphagb1, &M::alphagb1, R(0.35)},
        {kSoiBetagb1, &M::betagb1, R(0.03)},
        {kSoiVgb1, &M::vgb1, R(300)},
        {kSoiAlphagb2, &M::alphagb2, R(0.43)},
        {kSoiBetagb2, &M::betagb2, R(0.05)},
        {kSoiVecb, &M::vecb, R(0.026)},
        {kSoiVgb2, &M::vgb2, R(17)},
    };
    DefaultUngivenModelFields(model, body);
    // Follows tox, which was settled at the top, so a card that changes only tox moves this
    // thickness along with it.
    fill(kSoiToxqm, &M::toxqm, model.tox);
    fill(kSoiVoxh, &M::voxh, R(5.0));
    fill(kSoiDeltavox, &M::deltavox, R(0.005));
    fillInt(kSoiIgbmod, &M::igbmod, 0);
    fillInt(kSoiIgcmod, &M::igcmod, 0);
    // The aigc, bigc and cigc rows and their aigsd, bigsd and cigsd counterparts use the same pair
    // of polarity-dependent values; changing a default for one group does not change the other.
    const Default gateCurrent[] = {
        {kSoiNigc, &M::nigc, R(1.0)},
        {kSoiAigc, &M::aigc, n ? R(0.43) : R(0.31)},
        {kSoiBigc, &M::bigc, n ? R(0.054) : R(0.024)},
        {kSoiCigc, &M::cigc, n ? R(0.075) : R(0.03)},
        {kSoiAigsd, &M::aigsd, n ? R(0.43) : R(0.31)},
        {kSoiBigsd, &M::bigsd, n ? R(0.054) : R(0.024)},
        {kSoiCigsd, &M::cigsd, n ? R(0.075) : R(0.03)},
        {kSoiPigcd, &M::pigcd, R(1.0)},
        {kSoiPoxedge, &M::poxedge, R(1.0)},
        {kSoiK1w1, &M::k1w1, R(0)},
        {kSoiK1w2, &M::k1w2, R(0)},
        {kSoiKetas, &M::ketas, R(0)},
        {kSoiDwbc, &M::dwbc, R(0)},
        {kSoiBeta0, &M::beta0, R(0)},
        {kSoiBeta1, &M::beta1, R(0)},
        {kSoiBeta2, &M::beta2, R(0.1)},
        {kSoiVdsatii0, &M::vdsatii0, R(0.9)},
        {kSoiTii, &M::tii, R(0)},
        {kSoiLii, &M::lii, R(0)},
        {kSoiSii0, &M::sii0, R(0.5)},
        {kSoiSii1, &M::sii1, R(0.1)},
        {kSoiSii2, &M::sii2, R(0)},
        {kSoiSiid, &M::siid, R(0)},
        {kSoiFbjtii, &M::fbjtii, R(0)},
        {kSoiEsatii, &M::esatii, R(1e7)},
        {kSoiLn, &M::ln, R(2e-6)},
        {kSoiVrec0, &M::vrec0, R(0)},
        {kSoiVtun0, &M::vtun0, R(0)},
        {kSoiNbjt, &M::nbjt, R(1.0)},
        {kSoiLbjt0, &M::lbjt0, R(0.20e-6)},
        {kSoiLdif0, &M::ldif0, R(1.0)},
        {kSoiVabjt, &M::vabjt, R(10.0)},
        {kSoiAely, &M::aely, R(0)},
        {kSoiAhli, &M::ahli, R(0)},
        {kSoiNtrecf, &M::ntrecf, R(0)},
        {kSoiNtrecr, &M::ntrecr, R(0)},
        {kSoiNdif, &M::ndif, R(-1)},
        {kSoiDlcb, &M::dlcb, R(0)},
        {kSoiFbody, &M::fbody, R(1.0)},
        {kSoiTcjswg, &M::tcjswg, R(0)},
        {kSoiTpbswg, &M::tpbswg, R(0)},
        {kSoiAcde, &M::acde, R(1.0)},
        {kSoiMoin, &M::moin, R(15.0)},
        {kSoiNoff, &M::noff, R(1.0)},
        {kSoiDelvt, &M::delvt, R(0)},
        {kSoiKb1, &M::kb1, R(1)},
        {kSoiDlbg, &M::dlbg, R(0)},
    };
    DefaultUngivenModelFields(model, gateCurrent);
    // Every binning coefficient the card did not give is 0.
    for (std::size_t k = 0; k < kSoiBinCount; ++k) {
        // The second argument of B3soiBinningId picks the coefficient: 0 for length, 1 for width
        // and 2 for their product. The slot is the B3soiBinned value, so the enum order must stay
        // in step with both the ids and the three arrays.
        const std::uint32_t slot = static_cast<std::uint32_t>(k);
        if (!model.Given(B3soiBinningId(slot, 0))) model.lbin[k] = 0;
        if (!model.Given(B3soiBinningId(slot, 1))) model.wbin[k] = 0;
        if (!model.Given(B3soiBinningId(slot, 2))) model.pbin[k] = 0;
    }

    // 2 eps_ox / pi ln(1 + 4e-7 / tox): the fringing capacitance.
    fill(kSoiCf, &M::cf, R(2.1983327444149834e-11) * std::log(R(1) + R(4.0e-7) / model.tox));
    // The given bit is tested as well as the value, because dlc may hold a positive number merely
    // copied from lint. With lint = 1e-8 and no dlc on the card, dlc is 1e-8 but the overlap still
    // comes from the junction depth.
    const bool overlapFromDlc = model.Given(kSoiDlc) && model.dlc > R(0);
    // Reads cox, xj, dlc and cgdl, so all four must be settled by now. With everything at its
    // default this is 0.6 * 1e-7 * 3.453133e-3, about 2.07e-10. With dlc = 1e-7 given and cgdl at
    // 0 it is about 3.45e-10.
    fill(kSoiCgdo, &M::cgdo,
         overlapFromDlc ? model.dlc * model.cox - model.cgdl : R(0.6) * model.xj * model.cox);
    // Same choice as for the drain side, but it subtracts cgsl, so the two overlaps differ once
    // cgsl and cgdl differ and dlc is given.
    fill(kSoiCgso, &M::cgso,
         overlapFromDlc ? model.dlc * model.cox - model.cgsl : R(0.6) * model.xj * model.cox);
    const Default rest[] = {
        {kSoiCgeo, &M::cgeo, R(0)},
        {kSoiXpart, &M::xpart, R(0)},
        {kSoiRsh, &M::rsh, R(0)},
        {kSoiCsdesw, &M::csdesw, R(0)},
        {kSoiCjswg, &M::cjswg, R(1e-10)},
        {kSoiPbswg, &M::pbswg, R(0.7)},
        {kSoiMjswg, &M::mjswg, R(0.5)},
        {kSoiNoia, &M::noia, n ? R(6.25e41) : R(6.188e40)},
        {kSoiNoib, &M::noib, n ? R(3.125e26) : R(1.5e25)},
        {kSoiNoic, &M::noic, R(8.75e9)},
        {kSoiEm, &M::em, R(4.1e7)},
        {kSoiEf, &M::ef, R(1.0)},
        {kSoiAf, &M::af, R(1.0)},
        {kSoiKf, &M::kf, R(0)},
        {kSoiNoif, &M::noif, R(1.0)},
    };
    // Not every model parameter has a default in this function: k1, k2, gamma1, gamma2, vbx and
    // csdmin, for instance, are left untouched. Code that reads them has to consult their given
    // bits.
    DefaultUngivenModelFields(model, rest);
}

// When an element is requested: A self heating (shmod 1 and rth0 != 0), B a
// resistive body contact, C a gate resistance, D a body node (soimod != 2).
enum class SoiWhen : std::uint8_t { Heat, HeatContact, HeatBackGate, Contact, Gate, GateBody, Body, Always };

// One matrix element to request: which pointer receives it, and its position. Row and column are
// cells of the instance's node array, not node numbers, so the same table serves every instance;
// the 30 cells fit easily in a byte.
template <class R> struct SoiElementRow {
    R* B3soiElements<R>::*element;
    std::uint8_t row, col;
    SoiWhen when;
};

// In the order set-up requests them; EbPtr is requested twice.
template <class R, class E = B3soiElements<R>>
constexpr SoiElementRow<R> kSoiElementRows[] = {
    {&E::TemptempPtr, kSoiTemp, kSoiTemp, SoiWhen::Heat},
    {&E::TempdpPtr, kSoiTemp, kSoiDP, SoiWhen::Heat},
    {&E::TempspPtr, kSoiTemp, kSoiSP, SoiWhen::Heat},
    {&E::TempgPtr, kSoiTemp, kSoiG, SoiWhen::Heat},
    {&E::TempbPtr, kSoiTemp, kSoiB, SoiWhen::Heat},
    {&E::GtempPtr, kSoiG, kSoiTemp, SoiWhen::Heat},
    {&E::DPtempPtr, kSoiDP, kSoiTemp, SoiWhen::Heat},
    {&E::SPtempPtr, kSoiSP, kSoiTemp, SoiWhen::Heat},
    {&E::EtempPtr, kSoiE, kSoiTemp, SoiWhen::Heat},
    {&E::BtempPtr, kSoiB, kSoiTemp, SoiWhen::Heat},
    {&E::PtempPtr, kSoiP, kSoiTemp, SoiWhen::HeatContact},
    {&E::TempePtr, kSoiTemp, kSoiE, SoiWhen::HeatBackGate},
    {&E::BpPtr, kSoiB, kSoiP, SoiWhen::Contact},
    {&E::PbPtr, kSoiP, kSoiB, SoiWhen::Contact},
    {&E::PpPtr, kSoiP, kSoiP, SoiWhen::Contact},
    {&E::GEgePtr, kSoiGE, kSoiGE, SoiWhen::Gate},
    {&E::GEgPtr, kSoiGE, kSoiG, SoiWhen::Gate},
    {&E::GgePtr, kSoiG, kSoiGE, SoiWhen::Gate},
    {&E::GEdpPtr, kSoiGE, kSoiDP, SoiWhen::Gate},
    {&E::GEspPtr, kSoiGE, kSoiSP, SoiWhen::Gate},
    {&E::GEbPtr, kSoiGE, kSoiB, SoiWhen::GateBody},
    {&E::GMdpPtr, kSoiGM, kSoiDP, SoiWhen::Gate},
    {&E::GMgPtr, kSoiGM, kSoiG, SoiWhen::Gate},
    {&E::GMgmPtr, kSoiGM, kSoiGM, SoiWhen::Gate},
    {&E::GMgePtr, kSoiGM, kSoiGE, SoiWhen::Gate},
    {&E::GMspPtr, kSoiGM, kSoiSP, SoiWhen::Gate},
    {&E::GMbPtr, kSoiGM, kSoiB, SoiWhen::GateBody},
    {&E::GMePtr, kSoiGM, kSoiE, SoiWhen::Gate},
    {&E::DPgmPtr, kSoiDP, kSoiGM, SoiWhen::Gate},
    {&E::GgmPtr, kSoiG, kSoiGM, SoiWhen::Gate},
    {&E::GEgmPtr, kSoiGE, kSoiGM, SoiWhen::Gate},
    {&E::SPgmPtr, kSoiSP, kSoiGM, SoiWhen::Gate},
    {&E::EgmPtr, kSoiE, kSoiGM, SoiWhen::Gate},
    {&E::EbPtr, kSoiE, kSoiB, SoiWhen::Body},
    {&E::GbPtr, kSoiG, kSoiB, SoiWhen::Body},
    {&E::DPbPtr, kSoiDP, kSoiB, SoiWhen::Body},
    {&E::SPbPtr, kSoiSP, kSoiB, SoiWhen::Body},
    {&E::BePtr, kSoiB, kSoiE, SoiWhen::Body},
    {&E::BgPtr, kSoiB, kSoiG, SoiWhen::Body},
    {&E::BdpPtr, kSoiB, kSoiDP, SoiWhen::Body},
    {&E::BspPtr, kSoiB, kSoiSP, SoiWhen::Body},
    {&E::BbPtr, kSoiB, kSoiB, SoiWhen::Body},
    {&E::EgPtr, kSoiE, kSoiG, SoiWhen::Always},
    {&E::EdpPtr, kSoiE, kSoiDP, SoiWhen::Always},
    {&E::EspPtr, kSoiE, kSoiSP, SoiWhen::Always},
    {&E::GePtr, kSoiG, kSoiE, SoiWhen::Always},
    {&E::DPePtr, kSoiDP, kSoiE, SoiWhen::Always},
    {&E::SPePtr, kSoiSP, kSoiE, SoiWhen::Always},
    {&E::EbPtr, kSoiE, kSoiB, SoiWhen::Always},
    {&E::EePtr, kSoiE, kSoiE, SoiWhen::Always},
    {&E::GgPtr, kSoiG, kSoiG, SoiWhen::Always},
    {&E::GdpPtr, kSoiG, kSoiDP, SoiWhen::Always},
    {&E::GspPtr, kSoiG, kSoiSP, SoiWhen::Always},
    {&E::DPgPtr, kSoiDP, kSoiG, SoiWhen::Always},
    {&E::DPdpPtr, kSoiDP, kSoiDP, SoiWhen::Always},
    {&E::DPspPtr, kSoiDP, kSoiSP, SoiWhen::Always},
    {&E::DPdPtr, kSoiDP, kSoiD, SoiWhen::Always},
    {&E::SPgPtr, kSoiSP, kSoiG, SoiWhen::Always},
    {&E::SPdpPtr, kSoiSP, kSoiDP, SoiWhen::Always},
    {&E::SPspPtr, kSoiSP, kSoiSP, SoiWhen::Always},
    {&E::SPsPtr, kSoiSP, kSoiS, SoiWhen::Always},
    {&E::DdPtr, kSoiD, kSoiD, SoiWhen::Always},
    {&E::DdpPtr, kSoiD, kSoiDP, SoiWhen::Always},
    {&E::SsPtr, kSoiS, kSoiS, SoiWhen::Always},
    {&E::SspPtr, kSoiS, kSoiSP, SoiWhen::Always},
};

// The position in this list is the link between a debug node's name, its cell after kSoiFirstDebug
// and its entry in debugPtr, so a new quantity has to take the same place in all of them.
constexpr std::array<const wchar_t*, kSoiDebugCount> kSoiDebugSuffixes = {
    L"Vbs",   L"Ids",  L"Ic",  L"Ibs", L"Ibd", L"Iii", L"Ig",  L"Gigg", L"Gigd", L"Gigb",
    L"Igidl", L"Itun", L"Ibp", L"Cbb", L"Cbd", L"Cbg", L"Qbf", L"Qjs",  L"Qjd"};

// Has CKTmkVolt create a voltage node from the instance's name and the suffix, and keeps only its
// number, which is what the node cells store.
template <class T>
std::int32_t B3soiMakeNode(CKTcircuit<T>* circuit, const B3SOIinstance<T>& here, const wchar_t* suffix) {
    return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

// The body contact: which node is the body, which the contact, and whether a
// card node is the temperature node instead.
template <class T>
void B3soiBodyContact(SolverGlobals<T>& g, CKTcircuit<T>* circuit, B3SOImodel<T>& model,
                      B3SOIinstance<T>& here) {
    using R = typename T::Real;
    // These are references into the instance's node cells, so each assignment below is at once the
    // final node choice. On entry -1 means the card named no such node; on exit 0 stands for the
    // ground node, meaning the cell is not in use.
    std::int32_t& p = here.Node(kSoiP);
    std::int32_t& b = here.Node(kSoiB);
    std::int32_t& temp = here.Node(kSoiTemp);
    const bool noBodyResistance = model.rbody == R(0) && model.rbsh == R(0);
    // A body contact with both a body node and a contact node needs a resistance between them.
    const auto separateBody = [&] {
        // The body and the contact keep the two nodes the card gave, and the elements that couple
        // them are requested later because bodyMod is 1.
        here.bodyMod = 1;
        if (noBodyResistance) {
            LogWrite(g, L"Warning: model parameter rbody=0!\n");
            // This writes to the model, which its instances share. Instances set up after this one
            // see a body resistance of 1, and the warning is not repeated for them in the same
            // pass.
            model.rbody = R(1.0);
        }
    };
    // A contact node alone: the body itself when nothing separates them.
    const auto tiedBody = [&] {
        // With rbody and rbsh both 0 the body cell takes the contact's own node, and bodyMod 2
        // tells later steps that no resistance is to be stamped. Otherwise the body gets an
        // internal node, with the resistance between it and the contact.
        if (noBodyResistance) {
            b = p;
            here.bodyMod = 2;
        } else {
            b = B3soiMakeNode(circuit, here, L"Body");
            here.bodyMod = 1;
        }
    };
    // Clears the contact cell, so a caller that still needs the node held in p must save it first.
    const auto floatingBody = [&] {
        b = B3soiMakeNode(circuit, here, L"Body");
        p = 0;
        here.bodyMod = 0;
    };
    // Full depletion has no body node, whatever nodes the card lists, so this test precedes all
    // others. It also means soimod must already be resolved, with 3 turned into 0, 1 or 2, when
    // this function is called.
    if (here.soimod == 2) {
        p = 0;
        b = 0;
        here.bodyMod = 0;
    } else if (p == -1) {
        floatingBody();
    } else if (here.Has(kSoiGivenTnodeout)) {
        // With tnodeout the last node on the card is the temperature node. Five nodes mean p is
        // the temperature, six mean b is, and seven name p, b and temperature separately.
        if (b == -1) {
            // Saved before floatingBody sets p to 0. For p = 5 and b = -1 the result is temp = 5,
            // a new body node, p = 0 and bodyMod 0.
            temp = p;
            floatingBody();
        } else if (temp == -1) {
            // Saved before tiedBody overwrites b. For p = 5 and b = 6 with no body resistance the
            // result is temp = 6, b = 5 and bodyMod 2.
            temp = b;
            tiedBody();
        } else {
            separateBody();
        }
    } else if (b == -1) {
        // Without tnodeout a fifth node alone is the body contact, never the temperature.
        tiedBody();
    } else {
        separateBody();
    }
}

template <class T>
void B3soiGateNodes(SolverGlobals<T>& g, CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                    B3SOIinstance<T>& here) {
    using R = typename T::Real;
    std::int32_t& gate = here.Node(kSoiG);
    std::int32_t& mid = here.Node(kSoiGM);
    const std::int32_t external = here.Node(kSoiGE);
    // Gate modes 1 to 3 put a resistance between the terminal and the internal gate and so need a
    // second node. The checks only warn; the parameters stay as given. Mode 3 has its own checks
    // further down, with the mid-gate node.
    if (here.rgatemod >= 1 && gate == 0) {
        gate = B3soiMakeNode(circuit, here, L"gate");
        if (here.rgatemod == 2) {
            if (model.rshg <= R(0))
                LogWrite(g, L"Warning: rshg <= 0.0 for rgateMod = 2!\n");
            else if (model.xrcrg1 <= R(0))
                LogWrite(g, L"Warning: xrcrg1 <= 0.0 for rgateMod = 2!\n");
        } else if (here.rgatemod == 1 && model.rshg <= R(0)) {
            LogWrite(g, L"Warning: rshg should be positive for rgateMod = 1.\n");
        }
    } else {
        // The internal gate becomes the terminal's own node, so elements requested for the
        // internal gate land on the terminal's row and column.
        gate = external;
    }
    // Only mode 3 splits the gate path in two. In the other modes the mid-gate cell repeats the
    // external gate, so the mid-gate elements that modes 1 and 2 still request point at a real
    // node.
    if (here.rgatemod == 3 && mid == 0) {
        mid = B3soiMakeNode(circuit, here, L"midgate");
        if (model.rshg <= R(0))
            LogWrite(g, L"Warning: rshg should be positive for rgateMod = 3.\n");
        else if (model.xrcrg1 <= R(0))
            LogWrite(g, L"Warning: xrcrg1 should be positive for rgateMod = 3.\n");
    } else {
        mid = external;
    }
}

template <class T>
void B3soiSetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, B3SOImodel<T>& model,
                        B3SOIinstance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, here.Node(kSoiS), here.Node(kSoiD));
    here.m = R(1);
    // The instance owns the 31 slots from here on, and the shared counter moves past them. If the
    // count is 62 on entry, this instance has slots 62 to 92 and the next live one starts at 93.
    here.states = *stateCount;
    *stateCount += kSoiStateCount;

    using I = B3SOIinstance<T>;
    // rth0 and cth0 fall back to the model's values, which is why the model has to be completed
    // first. The settled rth0 then decides whether this instance heats itself.
    const GivenDefault<I, R> defaults[] = {
        {kSoiGivenAd, &I::ad, R(0)},           {kSoiGivenPd, &I::pd, R(0)},
        {kSoiGivenNrd, &I::nrd, R(1)},         {kSoiGivenIcVBS, &I::icVBS, R(0)},
        {kSoiGivenIcVDS, &I::icVDS, R(0)},     {kSoiGivenIcVGS, &I::icVGS, R(0)},
        {kSoiGivenIcVES, &I::icVES, R(0)},     {kSoiGivenIcVPS, &I::icVPS, R(0)},
        {kSoiGivenRth0, &I::rth0, model.rth0}, {kSoiGivenCth0, &I::cth0, model.cth0},
        {kSoiGivenNrb, &I::nrb, R(1)},         {kSoiGivenFrbody, &I::frbody, R(1)},
        {kSoiGivenL, &I::l, R(5e-6)},          {kSoiGivenAs, &I::as, R(0)},
        {kSoiGivenPs, &I::ps, R(0)},           {kSoiGivenNrs, &I::nrs, R(1)},
        {kSoiGivenW, &I::w, R(5e-6)},          {kSoiGivenNbc, &I::nbc, R(0)},
        {kSoiGivenNseg, &I::nseg, R(1)},       {kSoiGivenPdbcp, &I::pdbcp, R(0)},
        {kSoiGivenPsbcp, &I::psbcp, R(0)},     {kSoiGivenAgbcp, &I::agbcp, R(0)},
        {kSoiGivenAebcp, &I::aebcp, R(0)},
    };
    DefaultUngivenInstanceFields(here, defaults);
    // The integer switches are handled apart from the table, whose rows hold real-valued fields.
    if (!here.Has(kSoiGivenBjtoff)) here.bjtoff = 0;
    if (!here.Has(kSoiGivenDebug)) here.debug = 0;
    if (!here.Has(kSoiGivenOff)) here.off = 0;

    // A series resistance needs its own node; without one the terminal serves.
    const auto seriesNode = [&](B3soiNode cell, B3soiNode terminal, R squares, const wchar_t* suffix) {
        std::int32_t& node = here.Node(cell);
        // All conditions must hold for a new node: a sheet resistance, a positive number of
        // squares and a cell still at 0. As nrd and nrs default to 1, giving rsh is enough for
        // both sides, while nrd = 0 folds only the internal drain onto its terminal.
        node = model.rsh > R(0) && squares > R(0) && node == 0 ? B3soiMakeNode(circuit, here, suffix)
                                                               : here.Node(terminal);
    };
    seriesNode(kSoiDP, kSoiD, here.nrd, L"drain");
    seriesNode(kSoiSP, kSoiS, here.nrs, L"source");

    // Both values depend on model parameters alone, so each instance stores the same result again.
    // They must precede the depletion test below, which divides by csi.
    model.cbox = R(3.453133e-11) / model.tbox;
    model.csi = R(1.03594e-10) / model.tsi;

    FetSettleInstanceSelector(g, here.Has(kSoiGivenSoimod), here.soimod, 4, model.soimod, L"soiMod");
    // Only the instance's copy is resolved; the model keeps 3, so instances of different length
    // can end up with different body models.
    if (here.soimod == 3) {
        // The film's depletion charge decides: fully depleted beyond vbs0fd,
        // partially depleted below vbs0pd, dynamically depleted between.
        const R qsi = R(1.60219e-19) * model.nch * (R(1) + model.nlx / here.l) * R(1e6) * model.tsi;
        // The charge grows with tsi and csi falls with it, so the middle term grows with tsi
        // squared. With defaults and l = 5e-6, tsi = 1e-7 gives about -0.56 and soimod 0; 5e-8
        // gives about 0.46 and soimod 1; 4e-8 gives about 0.58 and soimod 2. A value equal to
        // either limit counts as dynamic depletion.
        const R vbs0t = R(0.8) - R(0.5) * qsi / model.csi + model.vbsa;
        if (vbs0t > model.vbs0fd)
            here.soimod = 2;
        else
            here.soimod = vbs0t < model.vbs0pd ? 0 : 1;
    }
    // Must follow the choice of soimod, and precede the temperature node, because it may move a
    // node from the card into the temperature cell.
    B3soiBodyContact(g, circuit, model, here);

    std::int32_t& temp = here.Node(kSoiTemp);
    // A temperature node from the card is kept and -1 gets an internal node. Without self heating
    // the cell is set to 0 even if the card named a node.
    if (model.shmod == 1 && here.rth0 != R(0)) {
        if (temp == -1) temp = B3soiMakeNode(circuit, here, L"Temp");
    } else {
        temp = 0;
    }

    FetSettleInstanceSelector(g, here.Has(kSoiGivenRgatemod), here.rgatemod, 4, model.rgatemod, L"rgateMod");
    B3soiGateNodes(g, circuit, model, here);
    if (here.debug != 0)
        for (std::size_t k = 0; k < kSoiDebugCount; ++k)
            here.nodes[kSoiFirstDebug + k] = B3soiMakeNode(circuit, here, kSoiDebugSuffixes[k]);

    // The same condition that kept or made the temperature node above; the two must agree, or
    // thermal elements would be requested on node 0.
    const bool heat = model.shmod == 1 && here.rth0 != R(0);
    // Translates a table row's condition into this instance's final choices. A pointer whose row
    // is not requested is not written and is null in a fresh record, so code that stamps has to
    // test the same conditions.
    const auto requested = [&](SoiWhen when) {
        switch (when) {
        case SoiWhen::Heat:
            return heat;
        case SoiWhen::HeatContact:
            // The contact has a row of its own only with bodyMod 1: with 0 its cell is ground, and
            // with 2 it is the same node as the body.
            return heat && here.bodyMod == 1;
        case SoiWhen::HeatBackGate:
            return heat && here.soimod != 0;
        case SoiWhen::Contact:
            return here.bodyMod == 1;
        case SoiWhen::Gate:
            return here.rgatemod != 0;
        case SoiWhen::GateBody:
            return here.rgatemod != 0 && here.soimod != 2;
        case SoiWhen::Body:
            return here.soimod != 2;
        default:
            return true;
        }
    };
    // Runs after all nodes are settled, since it reads their final numbers. Folded nodes make
    // several rows name one position: with rsh = 0 the elements Dd, Ddp, DPd and DPdp all ask for
    // (d, d), so stamps have to add to an element, not overwrite it.
    for (const SoiElementRow<R>& row : kSoiElementRows<R>)
        if (requested(row.when))
            here.*row.element = spGetElement(matrix, here.nodes[row.row], here.nodes[row.col]);
    if (here.debug != 0)
        for (std::size_t k = 0; k < kSoiDebugCount; ++k) {
            // A debug node is coupled to nothing else in the matrix, so its diagonal is the one
            // element it needs.
            const std::int32_t n = here.nodes[kSoiFirstDebug + k];
            here.debugPtr[k] = spGetElement(matrix, n, n);
        }
}

} // namespace

// Works through the models one at a time, completing each and then setting up its instances. A
// model without instances is still completed, while an instance that is not live gets no nodes,
// elements or state slots. The caller's state counter advances across all models.
template <class T> void B3SOIsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : B3SOImodels(circuit)) {
        B3SOImodel<T>& model = entry.model;
        B3soiCompleteModel(g, circuit, model);
        for (B3SOIinstance<T>& here : entry.instances)
            if (here.IsLive()) B3soiSetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, B3SOIsetup)

} // namespace tarvex
