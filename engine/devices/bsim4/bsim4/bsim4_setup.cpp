// BSIM4 set-up: per model the selectors' ranges and the defaults of every
// parameter the card did not give (the polarity-dependent ones after the
// polarity; a default never sets the given bit, so later tests of a bit see
// only what the card gave); per live instance the floating-node report, the
// multiplier, 29 state slots, instance defaults, the instance's own selectors,
// the internal nodes the configuration needs and the matrix elements (null
// where the row or column is ground).
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// The source/drain split of one gate-tunnelling triple (x_sd, x_s, x_d): a
// given x_sd sets both others; otherwise it takes its polarity default and so
// do the others where the card gave none.
template <class T>
void B4SplitTriple(BSIM4model<T>& model, std::uint32_t idSd, std::uint32_t idS, std::uint32_t idD,
                   typename T::Real BSIM4model<T>::*sd, typename T::Real BSIM4model<T>::*s,
                   typename T::Real BSIM4model<T>::*d, typename T::Real fallback) {
    // A given x_sd wins even over an x_s or x_d the card gave as well: with aigsd = 0.012 and aigs
    // = 0.014 on the card, both aigs and aigd end at 0.012.
    if (model.Given(idSd)) {
        model.*s = model.*sd;
        model.*d = model.*sd;
        return;
    }
    // x_sd is filled too, but its given bit stays clear, so a repeated set-up comes back through
    // this branch and again respects a given x_s or x_d. With only aigs = 0.014 on an n-type card,
    // aigsd and aigd become 0.0136 and aigs stays 0.014.
    model.*sd = fallback;
    if (!model.Given(idS)) model.*s = fallback;
    if (!model.Given(idD)) model.*d = fallback;
}

// Applies the split to the three tunnelling triples. The n flag comes from the settled polarity,
// and the fallback numbers are the same pairs that B4DefaultLeakage gives aigc, bigc and cigc, so
// a card that gives none of these parameters has the same coefficients for the channel and for
// both edges. Change a pair in one place and that match is lost.
template <class T> void B4SplitTunnelling(BSIM4model<T>& model, bool n) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    B4SplitTriple(model, kB4pAigsd, kB4pAigs, kB4pAigd, &M::aigsd, &M::aigs, &M::aigd,
                  n ? R(0.0136) : R(0.0098));
    B4SplitTriple(model, kB4pBigsd, kB4pBigs, kB4pBigd, &M::bigsd, &M::bigs, &M::bigd,
                  n ? R(1.71e-3) : R(7.59e-4));
    B4SplitTriple(model, kB4pCigsd, kB4pCigs, kB4pCigd, &M::cigsd, &M::cigs, &M::cigd,
                  n ? R(0.075) : R(0.03));
}

// Binning coefficients the card did not give are 0, but for the GISL ones
// (they follow the GIDL ones) and the source/drain split of the tunnelling
// triples; k1 and k2 keep theirs, their absence has a meaning of its own.
template <class T> void B4DefaultBinning(BSIM4model<T>& model) {
    using R = typename T::Real;
    // Position k picks the array here and is also the group number handed to Bsim4BinningId, so
    // the order length, width, product must stay in step with the numbering of the ids.
    std::array<std::array<R, kB4binCount>*, 3> groups = {&model.lbin, &model.wbin, &model.pbin};
    for (std::uint32_t k = 0; k < 3; ++k) {
        std::array<R, kB4binCount>& bins = *groups[k];
        for (std::uint32_t i = 0; i < kB4binCount; ++i) {
            if (i == kB4binK1 || i == kB4binK2) continue;
            if (!model.Given(Bsim4BinningId(i, k))) bins[i] = R(0);
        }
        // Each row is a target slot and its source slot. The copy has to come after the zeroing
        // loop, when the GIDL slot has its final value; it then replaces the 0 that the loop put
        // in the GISL slot. A card with an agidl length coefficient of 2e-10 and none for agisl
        // gets 2e-10 in both.
        const std::uint32_t gisl[4][2] = {{kB4binAgisl, kB4binAgidl},
                                          {kB4binBgisl, kB4binBgidl},
                                          {kB4binCgisl, kB4binCgidl},
                                          {kB4binEgisl, kB4binEgidl}};
        for (const auto& pair : gisl)
            if (!model.Given(Bsim4BinningId(pair[0], k))) bins[pair[0]] = bins[pair[1]];
        // In each row the first three entries are ids of the base parameters, whose given bits
        // choose the case, and the last three are the slots in the binning arrays, in the same sd,
        // s, d order.
        const std::uint32_t triples[3][6] = {
            {kB4pAigsd, kB4pAigs, kB4pAigd, kB4binAigsd, kB4binAigs, kB4binAigd},
            {kB4pBigsd, kB4pBigs, kB4pBigd, kB4binBigsd, kB4binBigs, kB4binBigd},
            {kB4pCigsd, kB4pCigs, kB4pCigd, kB4binCigsd, kB4binCigs, kB4binCigd}};
        for (const auto& t : triples) {
            // The case depends on the base parameters, not on the binning coefficients. If the
            // card gave aigs or aigd but no aigsd, the two sides keep their own coefficients, or
            // the 0 from the loop. If it gave aigsd, or none of the three, both sides take the
            // aigsd coefficient, even over one the card gave for a single side.
            if (!model.Given(t[0]) && (model.Given(t[1]) || model.Given(t[2]))) continue; // zeroed above
            bins[t[4]] = bins[t[3]];
            bins[t[5]] = bins[t[3]];
        }
    }
}

// The model's field for parameter id, where the card did not give it.
template <class T> struct B4Default {
    // Held by reference, so each fill sees what the earlier ones wrote, and the object must not
    // outlive the model.
    BSIM4model<T>& model;
    // The value is worked out at the call, before the given bit is tested. A default read from
    // another field therefore takes whatever that field holds at that moment, which makes the
    // order of the fill lines part of the result: the field that is followed must be settled
    // first.
    void operator()(std::uint32_t id, typename T::Real BSIM4model<T>::*field, typename T::Real value) const {
        if (!model.Given(id)) model.*field = value;
    }
};

// The selectors within their ranges (with a warning where one is not), the
// polarity and the version.
template <class T> void B4SettleSelectors(SolverGlobals<T>& g, BSIM4model<T>& model) {
    // Type 1 is what the default functions test for as n; any other value takes the p branch. It
    // has to be settled before them, since they choose signs and magnitudes by it.
    if (!model.Given(kB4pNmos)) model.type = 1;
    // mobmod must be settled before B4DefaultChannel, which picks the defaults of ua, uc and uc1
    // by it.
    FetSettleSelector(g, model.Given(kB4pMobmod), model.mobmod, 3, 0, L"mobMod");
    FetSettleSelector(g, model.Given(kB4pBinunit), model.binunit, 0, 1, L"binUnit");
    FetSettleSelector(g, model.Given(kB4pParamchk), model.paramchk, 0, 1, L"paramChk");
    FetSettleSelector(g, model.Given(kB4pDiomod), model.diomod, 3, 1, L"dioMod");
    FetSettleSelector(g, model.Given(kB4pCvchargemod), model.cvchargemod, 0, 0, L"cvchargeMod");
    FetSettleSelector(g, model.Given(kB4pCapmod), model.capmod, 3, 2, L"capMod");
    FetSettleSelector(g, model.Given(kB4pRdsmod), model.rdsmod, 2, 0, L"rdsMod");
    // The settled rbodymod, rgatemod, geomod, trnqsmod and acnqsmod of the model are also what an
    // instance falls back on in B4SetUpInstance, so they have to be in order before the first
    // instance is set up.
    FetSettleSelector(g, model.Given(kB4pRbodymod), model.rbodymod, 3, 0, L"rbodyMod");
    FetSettleSelector(g, model.Given(kB4pRgatemod), model.rgatemod, 4, 0, L"rgateMod");
    FetSettleSelector(g, model.Given(kB4pPermod), model.permod, 2, 1, L"perMod");
    FetSettleSelector(g, model.Given(kB4pGeomod), model.geomod, 0, 0, L"geoMod");
    FetSettleSelector(g, model.Given(kB4pFnoimod), model.fnoimod, 2, 1, L"fnoiMod");
    FetSettleSelector(g, model.Given(kB4pTnoimod), model.tnoimod, 2, 0, L"tnoiMod");
    FetSettleSelector(g, model.Given(kB4pTrnqsmod), model.trnqsmod, 2, 0, L"trnqsMod");
    FetSettleSelector(g, model.Given(kB4pAcnqsmod), model.acnqsmod, 2, 0, L"acnqsMod");
    FetSettleSelector(g, model.Given(kB4pMtrlmod), model.mtrlmod, 0, 0, L"mtrlMod");
    FetSettleSelector(g, model.Given(kB4pIgcmod), model.igcmod, 3, 0, L"igcMod");
    FetSettleSelector(g, model.Given(kB4pIgbmod), model.igbmod, 2, 0, L"igbMod");
    FetSettleSelector(g, model.Given(kB4pTempmod), model.tempmod, 3, 0, L"tempMod");
    if (!model.Given(kB4pVersion)) model.version = kBsim4Version;
}

// The defaults of the oxide and material, threshold, mobility, saturation,
// output-resistance, width and impact-ionisation parameters.
template <class T> void B4DefaultChannel(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    const bool n = model.type == 1;
    fill(kB4pToxref, &M::toxref, R(3e-9));
    fill(kB4pEot, &M::eot, R(1.5e-9));
    // The p default is negative, as for vth0 below: both are held with the sign of the polarity.
    fill(kB4pVddeot, &M::vddeot, n ? R(1.5) : R(-1.5));
    fill(kB4pAdos, &M::ados, R(1));
    fill(kB4pBdos, &M::bdos, R(1));
    fill(kB4pToxe, &M::toxe, R(3e-9));
    // toxp and toxm follow the settled toxe, so the toxe line must stay above them. A card with
    // only toxe = 2e-9 gets 2e-9 for all three.
    fill(kB4pToxp, &M::toxp, model.toxe);
    fill(kB4pToxm, &M::toxm, model.toxe);
    fill(kB4pDtox, &M::dtox, R(0));
    fill(kB4pEpsrox, &M::epsrox, R(3.9));
    fill(kB4pCdsc, &M::cdsc, R(2.4e-4));
    fill(kB4pCdscb, &M::cdscb, R(0));
    fill(kB4pCdscd, &M::cdscd, R(0));
    fill(kB4pCit, &M::cit, R(0));
    fill(kB4pNfactor, &M::nfactor, R(1));
    fill(kB4pXj, &M::xj, R(1.5e-7));
    fill(kB4pVsat, &M::vsat, R(8e4));
    fill(kB4pAt, &M::at, R(3.3e4));
    fill(kB4pA0, &M::a0, R(1));
    fill(kB4pAgs, &M::ags, R(0));
    fill(kB4pA1, &M::a1, R(0));
    fill(kB4pA2, &M::a2, R(1));
    fill(kB4pKeta, &M::keta, R(-0.047));
    fill(kB4pNsub, &M::nsub, R(6e16));
    fill(kB4pPhig, &M::phig, R(4.05));
    fill(kB4pEpsrgate, &M::epsrgate, R(11.7));
    fill(kB4pEasub, &M::easub, R(4.05));
    fill(kB4pEpsrsub, &M::epsrsub, R(11.7));
    fill(kB4pNi0sub, &M::ni0sub, R(1.45e10));
    fill(kB4pBg0sub, &M::bg0sub, R(1.16));
    fill(kB4pTbgasub, &M::tbgasub, R(7.02e-4));
    fill(kB4pTbgbsub, &M::tbgbsub, R(1108));
    fill(kB4pNdep, &M::ndep, R(1.7e17));
    fill(kB4pNsd, &M::nsd, R(1e20));
    fill(kB4pPhin, &M::phin, R(0));
    fill(kB4pNgate, &M::ngate, R(0));
    fill(kB4pVbm, &M::vbm, R(-3));
    fill(kB4pXt, &M::xt, R(1.55e-7));
    fill(kB4pKt1, &M::kt1, R(-0.11));
    fill(kB4pKt1l, &M::kt1l, R(0));
    fill(kB4pKt2, &M::kt2, R(0.022));
    // k1 and k2 have no line in this list. If the card left them out their fields are not touched
    // here, and their given bits remain the way to tell.
    fill(kB4pK3, &M::k3, R(80));
    fill(kB4pK3b, &M::k3b, R(0));
    fill(kB4pW0, &M::w0, R(2.5e-6));
    fill(kB4pLpe0, &M::lpe0, R(1.74e-7));
    fill(kB4pLpeb, &M::lpeb, R(0));
    fill(kB4pDvtp0, &M::dvtp0, R(0));
    fill(kB4pDvtp1, &M::dvtp1, R(0));
    fill(kB4pDvt0, &M::dvt0, R(2.2));
    fill(kB4pDvt1, &M::dvt1, R(0.53));
    fill(kB4pDvt2, &M::dvt2, R(-0.032));
    fill(kB4pDvt0w, &M::dvt0w, R(0));
    fill(kB4pDvt1w, &M::dvt1w, R(5.3e6));
    fill(kB4pDvt2w, &M::dvt2w, R(-0.032));
    fill(kB4pDrout, &M::drout, R(0.56));
    // dsub follows drout, given or defaulted: drout = 0.4 alone on the card makes dsub 0.4, not
    // 0.56.
    fill(kB4pDsub, &M::dsub, model.drout);
    fill(kB4pVth0, &M::vth0, n ? R(0.7) : R(-0.7));
    fill(kB4pVfb, &M::vfb, R(-1));
    fill(kB4pEu, &M::eu, n ? R(1.67) : R(1));
    // The default depends on the mobility model because ua multiplies a different power of the
    // effective field under mobmod 2, so the number for one selector is off by orders of magnitude
    // under the other.
    fill(kB4pUa, &M::ua, model.mobmod == 2 ? R(1e-15) : R(1e-9));
    fill(kB4pUa1, &M::ua1, R(1e-9));
    fill(kB4pUb, &M::ub, R(1e-19));
    fill(kB4pUb1, &M::ub1, R(-1e-18));
    // Under mobmod 1 the body-bias coefficients enter as a plain factor per volt and not together
    // with the field, so uc and uc1 have defaults 1e9 times larger there: -0.0465 against
    // -4.65e-11.
    fill(kB4pUc, &M::uc, model.mobmod == 1 ? R(-0.0465) : R(-4.65e-11));
    fill(kB4pUc1, &M::uc1, model.mobmod == 1 ? R(-0.056) : R(-5.6e-11));
    fill(kB4pUd, &M::ud, R(0));
    fill(kB4pUd1, &M::ud1, R(0));
    fill(kB4pUp, &M::up, R(0));
    fill(kB4pLp, &M::lp, R(1e-8));
    // In square metres per volt-second: 0.067 is 670 square centimetres per volt-second.
    fill(kB4pU0, &M::u0, n ? R(0.067) : R(0.025));
    fill(kB4pUte, &M::ute, R(-1.5));
    fill(kB4pVoff, &M::voff, R(-0.08));
    fill(kB4pVoffl, &M::voffl, R(0));
    fill(kB4pVoffcvl, &M::voffcvl, R(0));
    fill(kB4pMinv, &M::minv, R(0));
    fill(kB4pMinvcv, &M::minvcv, R(0));
    fill(kB4pFprout, &M::fprout, R(0));
    fill(kB4pPdits, &M::pdits, R(0));
    fill(kB4pPditsd, &M::pditsd, R(0));
    fill(kB4pPditsl, &M::pditsl, R(0));
    fill(kB4pDelta, &M::delta, R(0.01));
    fill(kB4pRdswmin, &M::rdswmin, R(0));
    fill(kB4pRdwmin, &M::rdwmin, R(0));
    fill(kB4pRswmin, &M::rswmin, R(0));
    // The whole resistance defaults to 200 and the two sides to 100 each, so the defaults add up
    // to the same total whether it is kept in one piece or split. Keep the three in step when
    // changing one.
    fill(kB4pRdsw, &M::rdsw, R(200));
    fill(kB4pRdw, &M::rdw, R(100));
    fill(kB4pRsw, &M::rsw, R(100));
    fill(kB4pPrwg, &M::prwg, R(1));
    fill(kB4pPrwb, &M::prwb, R(0));
    fill(kB4pPrt, &M::prt, R(0));
    fill(kB4pEta0, &M::eta0, R(0.08));
    fill(kB4pEtab, &M::etab, R(-0.07));
    fill(kB4pPclm, &M::pclm, R(1.3));
    fill(kB4pPdiblc1, &M::pdiblc1, R(0.39));
    fill(kB4pPdiblc2, &M::pdiblc2, R(0.0086));
    fill(kB4pPdiblcb, &M::pdiblcb, R(0));
    fill(kB4pPscbe1, &M::pscbe1, R(4.24e8));
    fill(kB4pPscbe2, &M::pscbe2, R(1e-5));
    fill(kB4pPvag, &M::pvag, R(0));
    fill(kB4pWr, &M::wr, R(1));
    fill(kB4pDwg, &M::dwg, R(0));
    fill(kB4pDwb, &M::dwb, R(0));
    fill(kB4pB0, &M::b0, R(0));
    fill(kB4pB1, &M::b1, R(0));
    fill(kB4pAlpha0, &M::alpha0, R(0));
    fill(kB4pAlpha1, &M::alpha1, R(0));
    fill(kB4pBeta0, &M::beta0, R(0));
}

// The defaults of the GIDL, GISL and gate tunnelling parameters and of the
// gate resistance's bias coefficients.
template <class T> void B4DefaultLeakage(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    const bool n = model.type == 1;
    fill(kB4pAgidl, &M::agidl, R(0));
    fill(kB4pBgidl, &M::bgidl, R(2.3e9));
    fill(kB4pCgidl, &M::cgidl, R(0.5));
    fill(kB4pEgidl, &M::egidl, R(0.8));
    // The four GISL parameters copy the settled GIDL ones, so they come after them. A card that
    // gives only agidl = 1e-10 gets the same agisl. B4DefaultBinning applies the same rule to
    // their binning coefficients.
    fill(kB4pAgisl, &M::agisl, model.agidl);
    fill(kB4pBgisl, &M::bgisl, model.bgidl);
    fill(kB4pCgisl, &M::cgisl, model.cgidl);
    fill(kB4pEgisl, &M::egisl, model.egidl);
    fill(kB4pAigc, &M::aigc, n ? R(0.0136) : R(0.0098));
    fill(kB4pBigc, &M::bigc, n ? R(1.71e-3) : R(7.59e-4));
    fill(kB4pCigc, &M::cigc, n ? R(0.075) : R(0.03));
    B4SplitTunnelling(model, n);
    // The gate-to-bulk parameters have the same defaults for both polarities, unlike the
    // gate-to-channel and edge ones above.
    fill(kB4pAigbacc, &M::aigbacc, R(0.0136));
    fill(kB4pBigbacc, &M::bigbacc, R(1.71e-3));
    fill(kB4pCigbacc, &M::cigbacc, R(0.075));
    fill(kB4pAigbinv, &M::aigbinv, R(0.0111));
    fill(kB4pBigbinv, &M::bigbinv, R(9.49e-4));
    fill(kB4pCigbinv, &M::cigbinv, R(0.006));
    fill(kB4pNigc, &M::nigc, R(1));
    fill(kB4pNigbinv, &M::nigbinv, R(3));
    fill(kB4pNigbacc, &M::nigbacc, R(1));
    fill(kB4pNtox, &M::ntox, R(1));
    fill(kB4pEigbinv, &M::eigbinv, R(1.1));
    fill(kB4pPigcd, &M::pigcd, R(1));
    fill(kB4pPoxedge, &M::poxedge, R(1));
    fill(kB4pXrcrg1, &M::xrcrg1, R(12));
    fill(kB4pXrcrg2, &M::xrcrg2, R(1));
}

// The defaults of the diode limiting currents, the thermal noise, the
// velocity overshoot and source-end limit, and the junction breakdown.
template <class T> void B4DefaultLimits(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    fill(kB4pIjthsfwd, &M::ijthsfwd, R(0.1));
    // The drain side follows the source side, never the other way round: ijthsfwd = 0.05 alone
    // sets both, while ijthdfwd = 0.05 alone leaves the source at 0.1. The reverse limits, xjbvd
    // and bvd below work the same way.
    fill(kB4pIjthdfwd, &M::ijthdfwd, model.ijthsfwd);
    fill(kB4pIjthsrev, &M::ijthsrev, R(0.1));
    fill(kB4pIjthdrev, &M::ijthdrev, model.ijthsrev);
    fill(kB4pTnoia, &M::tnoia, R(1.5));
    fill(kB4pTnoib, &M::tnoib, R(3.5));
    fill(kB4pRnoia, &M::rnoia, R(0.577));
    fill(kB4pRnoib, &M::rnoib, R(0.5164));
    fill(kB4pNtnoi, &M::ntnoi, R(1));
    fill(kB4pLambda, &M::lambda, R(0));
    fill(kB4pVtl, &M::vtl, R(2e5));
    fill(kB4pXn, &M::xn, R(3));
    fill(kB4pLc, &M::lc, R(5e-9));
    fill(kB4pVfbsdoff, &M::vfbsdoff, R(0));
    fill(kB4pTvfbsdoff, &M::tvfbsdoff, R(0));
    fill(kB4pTvoff, &M::tvoff, R(0));
    fill(kB4pLintnoi, &M::lintnoi, R(0));
    fill(kB4pXjbvs, &M::xjbvs, R(1));
    fill(kB4pXjbvd, &M::xjbvd, model.xjbvs);
    fill(kB4pBvs, &M::bvs, R(10));
    fill(kB4pBvd, &M::bvd, model.bvs);
    fill(kB4pGbmin, &M::gbmin, R(1e-12));
}

// The defaults of the body resistance network.
template <class T> void B4DefaultBodyNetwork(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    // These five are also the defaults of the instances' own rbdb, rbpb, rbsb, rbps and rbpd, so
    // B4SetUpInstance relies on them being final.
    fill(kB4pRbdb, &M::rbdb, R(50));
    fill(kB4pRbpb, &M::rbpb, R(50));
    fill(kB4pRbsb, &M::rbsb, R(50));
    fill(kB4pRbps, &M::rbps, R(50));
    fill(kB4pRbpd, &M::rbpd, R(50));
    // From here on come the scalable resistances: a prefactor, then exponents for length, width
    // and finger count. With the exponents at 0 the scaling factors are 1, so a card that gives
    // only rbps0 = 80 gets 80 for any geometry.
    fill(kB4pRbps0, &M::rbps0, R(50));
    fill(kB4pRbpsl, &M::rbpsl, R(0));
    fill(kB4pRbpsw, &M::rbpsw, R(0));
    fill(kB4pRbpsnf, &M::rbpsnf, R(0));
    fill(kB4pRbpd0, &M::rbpd0, R(50));
    fill(kB4pRbpdl, &M::rbpdl, R(0));
    fill(kB4pRbpdw, &M::rbpdw, R(0));
    fill(kB4pRbpdnf, &M::rbpdnf, R(0));
    fill(kB4pRbpbx0, &M::rbpbx0, R(100));
    fill(kB4pRbpbxl, &M::rbpbxl, R(0));
    fill(kB4pRbpbxw, &M::rbpbxw, R(0));
    fill(kB4pRbpbxnf, &M::rbpbxnf, R(0));
    fill(kB4pRbpby0, &M::rbpby0, R(100));
    fill(kB4pRbpbyl, &M::rbpbyl, R(0));
    fill(kB4pRbpbyw, &M::rbpbyw, R(0));
    fill(kB4pRbpbynf, &M::rbpbynf, R(0));
    fill(kB4pRbsbx0, &M::rbsbx0, R(100));
    fill(kB4pRbsby0, &M::rbsby0, R(100));
    fill(kB4pRbdbx0, &M::rbdbx0, R(100));
    fill(kB4pRbdby0, &M::rbdby0, R(100));
    fill(kB4pRbsdbxl, &M::rbsdbxl, R(0));
    fill(kB4pRbsdbxw, &M::rbsdbxw, R(0));
    fill(kB4pRbsdbxnf, &M::rbsdbxnf, R(0));
    fill(kB4pRbsdbyl, &M::rbsdbyl, R(0));
    fill(kB4pRbsdbyw, &M::rbsdbyw, R(0));
    fill(kB4pRbsdbynf, &M::rbsdbynf, R(0));
}

// The defaults of the capacitance model, the diffusion and gate geometry and
// the junction capacitances' temperature coefficients.
template <class T> void B4DefaultCharges(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    fill(kB4pCgsl, &M::cgsl, R(0));
    fill(kB4pCgdl, &M::cgdl, R(0));
    fill(kB4pCkappas, &M::ckappas, R(0.6));
    fill(kB4pCkappad, &M::ckappad, model.ckappas);
    fill(kB4pClc, &M::clc, R(1e-7));
    fill(kB4pCle, &M::cle, R(0.6));
    fill(kB4pVfbcv, &M::vfbcv, R(-1));
    fill(kB4pAcde, &M::acde, R(1));
    fill(kB4pMoin, &M::moin, R(15));
    fill(kB4pNoff, &M::noff, R(1));
    fill(kB4pVoffcv, &M::voffcv, R(0));
    fill(kB4pDmcg, &M::dmcg, R(0));
    // dmci follows dmcg. These layout distances matter beyond the charges: B4NeedsSeriesNode
    // passes them on to the geometry resistance, and the instance default of sd is twice dmcg.
    fill(kB4pDmci, &M::dmci, model.dmcg);
    fill(kB4pDmdg, &M::dmdg, R(0));
    fill(kB4pDmcgt, &M::dmcgt, R(0));
    fill(kB4pXgw, &M::xgw, R(0));
    fill(kB4pXgl, &M::xgl, R(0));
    fill(kB4pRshg, &M::rshg, R(0.1));
    fill(kB4pNgcon, &M::ngcon, R(1));
    fill(kB4pTcj, &M::tcj, R(0));
    fill(kB4pTpb, &M::tpb, R(0));
    fill(kB4pTcjsw, &M::tcjsw, R(0));
    fill(kB4pTpbsw, &M::tpbsw, R(0));
    fill(kB4pTcjswg, &M::tcjswg, R(0));
    fill(kB4pTpbswg, &M::tpbswg, R(0));
}

// The defaults of the length and width offsets and their size dependence,
// the fringing capacitance and the charge partition.
template <class T> void B4DefaultGeometry(CKTcircuit<T>* circuit, BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    fill(kB4pGamma1, &M::gamma1, R(0));
    fill(kB4pGamma2, &M::gamma2, R(0));
    fill(kB4pVbx, &M::vbx, R(0));
    // A card without tnom takes the circuit's nominal temperature, converted to the model's number
    // type.
    fill(kB4pTnom, &M::tnom, static_cast<R>(circuit->tnom));
    fill(kB4pLint, &M::lint, R(0));
    fill(kB4pLl, &M::ll, R(0));
    // The parameters ending in c serve the capacitance side and follow their counterparts on the
    // current side. With ll = 1e-15 and no llc on the card both are 1e-15; a given llc parts them.
    // The same holds for lwc, lwlc, wlc, wwc and wwlc.
    fill(kB4pLlc, &M::llc, model.ll);
    fill(kB4pLln, &M::lln, R(1));
    fill(kB4pLw, &M::lw, R(0));
    fill(kB4pLwc, &M::lwc, model.lw);
    fill(kB4pLwn, &M::lwn, R(1));
    fill(kB4pLwl, &M::lwl, R(0));
    fill(kB4pLwlc, &M::lwlc, model.lwl);
    fill(kB4pLmin, &M::lmin, R(0));
    // With lmin at 0 and lmax at 1 metre, and the same for the width, a card that gives no limits
    // covers any practical device size.
    fill(kB4pLmax, &M::lmax, R(1));
    fill(kB4pWint, &M::wint, R(0));
    fill(kB4pWl, &M::wl, R(0));
    fill(kB4pWlc, &M::wlc, model.wl);
    fill(kB4pWln, &M::wln, R(1));
    fill(kB4pWw, &M::ww, R(0));
    fill(kB4pWwc, &M::wwc, model.ww);
    fill(kB4pWwn, &M::wwn, R(1));
    fill(kB4pWwl, &M::wwl, R(0));
    fill(kB4pWwlc, &M::wwlc, model.wwl);
    fill(kB4pWmin, &M::wmin, R(0));
    fill(kB4pWmax, &M::wmax, R(1));
    // Start of a chain: wint sets dwc, and dwc sets dwj further down. With wint = 1e-8 alone all
    // three are 1e-8; add dwc = 2e-8 and dwj becomes 2e-8. On the length side lint sets dlc and
    // dlcig, and dlcig sets dlcigd.
    fill(kB4pDwc, &M::dwc, model.wint);
    fill(kB4pDlc, &M::dlc, model.lint);
    fill(kB4pXl, &M::xl, R(0));
    fill(kB4pXw, &M::xw, R(0));
    fill(kB4pDlcig, &M::dlcig, model.lint);
    fill(kB4pDlcigd, &M::dlcigd, model.dlcig);
    fill(kB4pDwj, &M::dwj, model.dwc);
    // The fringing capacitance per width is 2 eps / pi * ln(1 + 4e-7 / toxe), so B4DefaultChannel
    // must already have settled epsrox and toxe. With epsrox 3.9 and toxe 3e-9 the logarithm is
    // ln(134.3) = 4.90 and cf is about 1.08e-10 F/m. The formula is evaluated even for a card that
    // gives cf; its result is then dropped.
    fill(kB4pCf, &M::cf,
         R(2) * model.epsrox * R(8.85418e-12) / R(3.141592654) * std::log(R(1) + R(4e-7) / model.toxe));
    fill(kB4pXpart, &M::xpart, R(0));
}

// The defaults of the source and drain junctions: sheet resistance,
// capacitances, saturation currents and trap-assisted tunnelling.
template <class T> void B4DefaultJunctions(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    fill(kB4pRsh, &M::rsh, R(0));
    fill(kB4pCjs, &M::cjs, R(5e-4));
    // Throughout this list a drain parameter follows its source counterpart, so each source line
    // must stay above its drain line.
    fill(kB4pCjd, &M::cjd, model.cjs);
    fill(kB4pCjsws, &M::cjsws, R(5e-10));
    fill(kB4pCjswd, &M::cjswd, model.cjsws);
    // The gate-edge sidewall follows the plain sidewall, and its drain side follows its source
    // side. A card with only cjsws = 4e-10 gets 4e-10 for cjswd, cjswgs and cjswgd. The gate-edge
    // potentials pbswgs and exponents mjswgs below chain in the same way.
    fill(kB4pCjswgs, &M::cjswgs, model.cjsws);
    fill(kB4pCjswgd, &M::cjswgd, model.cjswgs);
    fill(kB4pJss, &M::jss, R(1e-4));
    fill(kB4pJsd, &M::jsd, model.jss);
    fill(kB4pJsws, &M::jsws, R(0));
    fill(kB4pJswd, &M::jswd, model.jsws);
    // Unlike the capacitance, the gate-edge saturation current does not follow the sidewall one:
    // jsws = 1e-12 alone sets jswd but leaves jswgs and jswgd at 0.
    fill(kB4pJswgs, &M::jswgs, R(0));
    fill(kB4pJswgd, &M::jswgd, model.jswgs);
    fill(kB4pPbs, &M::pbs, R(1));
    fill(kB4pPbd, &M::pbd, model.pbs);
    fill(kB4pPbsws, &M::pbsws, R(1));
    fill(kB4pPbswd, &M::pbswd, model.pbsws);
    fill(kB4pPbswgs, &M::pbswgs, model.pbsws);
    fill(kB4pPbswgd, &M::pbswgd, model.pbswgs);
    fill(kB4pMjs, &M::mjs, R(0.5));
    fill(kB4pMjd, &M::mjd, model.mjs);
    fill(kB4pMjsws, &M::mjsws, R(0.33));
    fill(kB4pMjswd, &M::mjswd, model.mjsws);
    fill(kB4pMjswgs, &M::mjswgs, model.mjsws);
    fill(kB4pMjswgd, &M::mjswgd, model.mjswgs);
    fill(kB4pNjs, &M::njs, R(1));
    fill(kB4pNjd, &M::njd, model.njs);
    fill(kB4pXtis, &M::xtis, R(3));
    fill(kB4pXtid, &M::xtid, model.xtis);
    fill(kB4pJtss, &M::jtss, R(0));
    fill(kB4pJtsd, &M::jtsd, model.jtss);
    fill(kB4pJtssws, &M::jtssws, R(0));
    fill(kB4pJtsswd, &M::jtsswd, model.jtssws);
    fill(kB4pJtsswgs, &M::jtsswgs, R(0));
    fill(kB4pJtsswgd, &M::jtsswgd, model.jtsswgs);
    fill(kB4pNjts, &M::njts, R(20));
    fill(kB4pNjtssw, &M::njtssw, R(20));
    fill(kB4pNjtsswg, &M::njtsswg, R(20));
    // The three drain values follow their source values of the same kind, bottom, sidewall and
    // gate edge, which are all settled just above.
    fill(kB4pNjtsd, &M::njtsd, model.njts);
    fill(kB4pNjtsswd, &M::njtsswd, model.njtssw);
    fill(kB4pNjtsswgd, &M::njtsswgd, model.njtsswg);
    fill(kB4pXtss, &M::xtss, R(0.02));
    fill(kB4pXtsd, &M::xtsd, model.xtss);
    fill(kB4pXtssws, &M::xtssws, R(0.02));
    fill(kB4pXtsswd, &M::xtsswd, model.xtssws);
    fill(kB4pXtsswgs, &M::xtsswgs, R(0.02));
    fill(kB4pXtsswgd, &M::xtsswgd, model.xtsswgs);
    fill(kB4pTnjts, &M::tnjts, R(0));
    fill(kB4pTnjtssw, &M::tnjtssw, R(0));
    fill(kB4pTnjtsswg, &M::tnjtsswg, R(0));
    fill(kB4pTnjtsd, &M::tnjtsd, model.tnjts);
    fill(kB4pTnjtsswd, &M::tnjtsswd, model.tnjtssw);
    fill(kB4pTnjtsswgd, &M::tnjtsswgd, model.tnjtsswg);
    fill(kB4pVtss, &M::vtss, R(10));
    fill(kB4pVtsd, &M::vtsd, model.vtss);
    fill(kB4pVtssws, &M::vtssws, R(10));
    fill(kB4pVtsswd, &M::vtsswd, model.vtssws);
    fill(kB4pVtsswgs, &M::vtsswgs, R(10));
    fill(kB4pVtsswgd, &M::vtsswgd, model.vtsswgs);
}

// The defaults of the flicker noise, the stress effect and the well proximity.
template <class T> void B4DefaultNoiseAndStress(BSIM4model<T>& model) {
    using R = typename T::Real;
    using M = BSIM4model<T>;
    const B4Default<T> fill{model};
    const bool n = model.type == 1;
    // The first two flicker-noise coefficients differ by polarity, noib by a factor of about 20;
    // noic is common to both.
    fill(kB4pNoia, &M::noia, n ? R(6.25e41) : R(6.188e40));
    fill(kB4pNoib, &M::noib, n ? R(3.125e26) : R(1.5e25));
    fill(kB4pNoic, &M::noic, R(8.75e9));
    fill(kB4pEm, &M::em, R(4.1e7));
    fill(kB4pEf, &M::ef, R(1));
    fill(kB4pAf, &M::af, R(1));
    fill(kB4pKf, &M::kf, R(0));
    fill(kB4pSaref, &M::saref, R(1e-6));
    fill(kB4pSbref, &M::sbref, R(1e-6));
    // The stress coefficients default to 0, so a card that says nothing about stress gets no shift
    // from it. lodk2 and lodeta0 are exponents and default to 1.
    fill(kB4pWlod, &M::wlod, R(0));
    fill(kB4pKu0, &M::ku0, R(0));
    fill(kB4pKvsat, &M::kvsat, R(0));
    fill(kB4pKvth0, &M::kvth0, R(0));
    fill(kB4pTku0, &M::tku0, R(0));
    fill(kB4pLlodku0, &M::llodku0, R(0));
    fill(kB4pWlodku0, &M::wlodku0, R(0));
    fill(kB4pLlodvth, &M::llodvth, R(0));
    fill(kB4pWlodvth, &M::wlodvth, R(0));
    fill(kB4pStk2, &M::stk2, R(0));
    fill(kB4pLodk2, &M::lodk2, R(1));
    fill(kB4pSteta0, &M::steta0, R(0));
    fill(kB4pLodeta0, &M::lodeta0, R(1));
    fill(kB4pWeb, &M::web, R(0));
    fill(kB4pWec, &M::wec, R(0));
    fill(kB4pKvth0we, &M::kvth0we, R(0));
    fill(kB4pK2we, &M::k2we, R(0));
    fill(kB4pKu0we, &M::ku0we, R(0));
    fill(kB4pScref, &M::scref, R(1e-6));
}

// Completes one model before any of its instances is looked at. The selectors come first, since
// polarity and mobmod choose defaults, and the channel comes before the geometry, which derives cf
// from toxe and epsrox. Because a default leaves the given bit clear, running this again works the
// defaults out afresh and still leaves the card's values alone.
template <class T> void B4CompleteModel(SolverGlobals<T>& g, CKTcircuit<T>* circuit, BSIM4model<T>& model) {
    B4SettleSelectors(g, model);
    B4DefaultChannel(model);
    B4DefaultLeakage(model);
    B4DefaultLimits(model);
    B4DefaultBodyNetwork(model);
    B4DefaultCharges(model);
    B4DefaultGeometry(circuit, model);
    B4DefaultJunctions(model);
    B4DefaultNoiseAndStress(model);
    // Settled apart from the other selectors; no default function above reads wpemod.
    FetSettleSelector(g, model.Given(kB4pWpemod), model.wpemod, 2, 0, L"wpemod");
    // Tests given bits and moves binning coefficients about, but reads none of the defaulted
    // fields, so it does not depend on the values set above.
    B4DefaultBinning(model);
}

// Whether a series resistance of one side needs its own node.
template <class T>
bool B4NeedsSeriesNode(SolverGlobals<T>& g, const BSIM4model<T>& model, const BSIM4instance<T>& here,
                       bool noiseAnalysis, bool given, typename T::Real squares, int side) {
    using R = typename T::Real;
    // A nonzero rdsmod, or the noise analysis with a nonzero tnoimod, needs the node on both sides
    // whatever the sheet resistance and the squares are.
    if (model.rdsmod != 0 || (model.tnoimod != 0 && noiseAnalysis)) return true;
    // Written as a negated comparison so that a rsh that is not a number also ends here, along
    // with zero and negative ones.
    if (!(model.rsh > R(0))) return false;
    // A given number of squares decides alone: nrd = 0 on the line means no node, nrd = 2 means
    // one. The default of 1 does not count as given, so without nrd the answer comes from the
    // geometry below.
    if (given) return squares > R(0);
    if (here.rgeomod == 0) return false;
    // Starts at 0, so if the geometry routine stores nothing the answer is no node.
    double r = 0;
    // The routine works in double whatever the model's number type. It takes geomod, rgeomod, min,
    // nf and w from the instance, so their defaults must be settled before this is called; side is
    // 0 for the drain and 1 for the source. The contact distances are passed less dmcgt.
    BSIM4RdseffGeo(g, here.geomod, here.rgeomod, here.min, side, &r, static_cast<double>(here.nf),
                   static_cast<double>(here.w), static_cast<double>(model.rsh),
                   static_cast<double>(model.dmcg - model.dmcgt), static_cast<double>(model.dmci),
                   static_cast<double>(model.dmdg - model.dmcgt));
    return r > 0;
}

// Sets up one live instance of a completed model. The order matters: instance defaults and
// selectors first, then the internal nodes they call for, then the matrix elements, which are
// looked up by the node numbers just assigned.
template <class T>
void B4SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const BSIM4model<T>& model,
                     BSIM4instance<T>& here, int* stateCount, bool noiseAnalysis) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    FetNoteTerminals(g, here);

    // A multiplier that is absent, zero, negative or not a number becomes 1, even if it was given:
    // m = 0 on the line acts as m = 1.
    if (!here.Has(kB4GivenM) || !(here.m > R(0))) here.m = 1;
    // The instance keeps the index of its first slot and moves the shared counter past its block.
    // If the counter stands at 100, this instance owns 100 to 128 and the next one starts at 129.
    here.states = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kB4StateCount;

    const auto fill = [&here](std::uint64_t bit, R BSIM4instance<T>::*field, R value) {
        if (!here.Has(bit)) here.*field = value;
    };
    using I = BSIM4instance<T>;
    fill(kB4GivenL, &I::l, R(5e-6));
    fill(kB4GivenW, &I::w, R(5e-6));
    fill(kB4GivenNf, &I::nf, R(1));
    // Set by hand because min is not of the real type that fill's member pointer takes.
    if (!here.Has(kB4GivenMin)) here.min = 0;
    fill(kB4GivenIcVDS, &I::icVDS, R(0));
    fill(kB4GivenIcVGS, &I::icVGS, R(0));
    fill(kB4GivenIcVBS, &I::icVBS, R(0));
    fill(kB4GivenAd, &I::ad, R(0));
    fill(kB4GivenPd, &I::pd, R(0));
    // The default of 1 square is for the value alone; the given bit stays clear, and
    // B4NeedsSeriesNode is told so.
    fill(kB4GivenNrd, &I::nrd, R(1));
    fill(kB4GivenAs, &I::as, R(0));
    fill(kB4GivenPs, &I::ps, R(0));
    fill(kB4GivenNrs, &I::nrs, R(1));
    fill(kB4GivenRbdb, &I::rbdb, model.rbdb);
    fill(kB4GivenRbsb, &I::rbsb, model.rbsb);
    fill(kB4GivenRbpb, &I::rbpb, model.rbpb);
    fill(kB4GivenRbps, &I::rbps, model.rbps);
    fill(kB4GivenRbpd, &I::rbpd, model.rbpd);
    fill(kB4GivenDelvto, &I::delvto, R(0));
    fill(kB4GivenXgw, &I::xgw, model.xgw);
    fill(kB4GivenNgcon, &I::ngcon, model.ngcon);
    // An instance without its own selector takes the model's. All six are settled before the nodes
    // are made, because the selectors decide which nodes and matrix elements exist.
    FetSettleInstanceSelector(g, here.Has(kB4GivenRbodymod), here.rbodymod, 3, model.rbodymod, L"rbodyMod");
    FetSettleInstanceSelector(g, here.Has(kB4GivenRgatemod), here.rgatemod, 4, model.rgatemod, L"rgateMod");
    FetSettleInstanceSelector(g, here.Has(kB4GivenGeomod), here.geomod, 0, model.geomod, L"geoMod");
    FetSettleInstanceSelector(g, here.Has(kB4GivenRgeomod), here.rgeomod, 0, model.rgeomod, L"rgeoMod");
    FetSettleInstanceSelector(g, here.Has(kB4GivenTrnqsmod), here.trnqsmod, 2, model.trnqsmod, L"trnqsMod");
    FetSettleInstanceSelector(g, here.Has(kB4GivenAcnqsmod), here.acnqsmod, 2, model.acnqsmod, L"acnqsMod");
    fill(kB4GivenSa, &I::sa, R(0));
    fill(kB4GivenSb, &I::sb, R(0));
    // Finger spacing defaults to two contact-to-gate distances: a model dmcg of 1e-7 gives 2e-7.
    fill(kB4GivenSd, &I::sd, R(2) * model.dmcg);
    fill(kB4GivenSca, &I::sca, R(0));
    fill(kB4GivenScb, &I::scb, R(0));
    fill(kB4GivenScc, &I::scc, R(0));
    fill(kB4GivenSc, &I::sc, R(0));

    const std::int32_t d = here.Node(kB4NodeD), ge = here.Node(kB4NodeG), s = here.Node(kB4NodeS);
    const std::int32_t b = here.Node(kB4NodeB);
    FetInternalNode(circuit, here, kB4NodeDP,
                    B4NeedsSeriesNode(g, model, here, noiseAnalysis, here.Has(kB4GivenNrd), here.nrd, 0), d,
                    L"drain");
    FetInternalNode(circuit, here, kB4NodeSP,
                    B4NeedsSeriesNode(g, model, here, noiseAnalysis, here.Has(kB4GivenNrs), here.nrs, 1), s,
                    L"source");
    // The inner gate node is wanted for rgatemod 1 and up, the mid-gate node for 3 alone.
    FetInternalNode(circuit, here, kB4NodeGP, here.rgatemod >= 1, ge, L"gate");
    FetInternalNode(circuit, here, kB4NodeGM, here.rgatemod == 3, ge, L"midgate");
    // Selectors 1 and 2 use the same five-resistor topology. The flag is kept and used again for
    // the matrix elements, so the body nodes and their elements go together.
    const bool body = here.rbodymod == 1 || here.rbodymod == 2;
    FetInternalNode(circuit, here, kB4NodeDB, body, b, L"dbody");
    FetInternalNode(circuit, here, kB4NodeBP, body, b, L"body");
    FetInternalNode(circuit, here, kB4NodeSB, body, b, L"sbody");
    FetInternalNode(circuit, here, kB4NodeQ, here.trnqsmod != 0, 0, L"charge");

    // Elements in the order the matrix is to see them; one in a ground row or
    // column is left null (the loads skip it).
    const auto element = [&](Bsim4Element e, Bsim4Node row, Bsim4Node col) {
        const std::int32_t r = here.Node(row), c = here.Node(col);
        // The element is asked for before the ground test, so the request is made even when the
        // pointer is then stored as null. With a node number of 0 for BP, for instance, kB4DPbp
        // becomes null while kB4DPdp does not.
        R* p = spGetElement(matrix, r, c);
        here.ptr[e] = (r == 0 || c == 0) ? nullptr : p;
    };
    using N = Bsim4Node;
    const N DP = kB4NodeDP, GP = kB4NodeGP, SP = kB4NodeSP, BP = kB4NodeBP, D = kB4NodeD, S = kB4NodeS;
    const N G = kB4NodeG, GM = kB4NodeGM, DB = kB4NodeDB, SB = kB4NodeSB, B = kB4NodeB, Q = kB4NodeQ;
    // These elements are wanted in every configuration. If an inner node shares its number with
    // the outer one, say DP with D, then kB4Dd, kB4DPdp, kB4Ddp and kB4DPd all name the same
    // matrix position and their contributions add up there.
    element(kB4DPbp, DP, BP);
    element(kB4GPbp, GP, BP);
    element(kB4SPbp, SP, BP);
    element(kB4BPdp, BP, DP);
    element(kB4BPgp, BP, GP);
    element(kB4BPsp, BP, SP);
    element(kB4BPbp, BP, BP);
    element(kB4Dd, D, D);
    element(kB4GPgp, GP, GP);
    element(kB4Ss, S, S);
    element(kB4DPdp, DP, DP);
    element(kB4SPsp, SP, SP);
    element(kB4Ddp, D, DP);
    element(kB4GPdp, GP, DP);
    element(kB4GPsp, GP, SP);
    element(kB4Ssp, S, SP);
    element(kB4DPsp, DP, SP);
    element(kB4DPd, DP, D);
    element(kB4DPgp, DP, GP);
    element(kB4SPgp, SP, GP);
    element(kB4SPs, SP, S);
    element(kB4SPdp, SP, DP);
    // The charge row and column are requested without a test of trnqsmod.
    element(kB4Qq, Q, Q);
    element(kB4Qbp, Q, BP);
    element(kB4Qdp, Q, DP);
    element(kB4Qsp, Q, SP);
    element(kB4Qgp, Q, GP);
    element(kB4DPq, DP, Q);
    element(kB4SPq, SP, Q);
    element(kB4GPq, GP, Q);
    // Without a gate resistance these pointers are not written at all, not even to null, so code
    // that loads through them has to test rgatemod in the same way. The mid-gate ones are
    // requested for all nonzero selectors, not just for 3.
    if (here.rgatemod != 0) {
        element(kB4Gg, G, G);
        element(kB4Ggp, G, GP);
        element(kB4GPg, GP, G);
        element(kB4Gdp, G, DP);
        element(kB4Gsp, G, SP);
        element(kB4Gbp, G, BP);
        element(kB4GMdp, GM, DP);
        element(kB4GMgp, GM, GP);
        element(kB4GMgm, GM, GM);
        element(kB4GMg, GM, G);
        element(kB4GMsp, GM, SP);
        element(kB4GMbp, GM, BP);
        element(kB4DPgm, DP, GM);
        element(kB4GPgm, GP, GM);
        element(kB4Ggm, G, GM);
        element(kB4SPgm, SP, GM);
        element(kB4BPgm, BP, GM);
    }
    // As with the gate block, these pointers are set only under this condition, so the loads must
    // follow the instance's rbodymod.
    if (body) {
        element(kB4DPdb, DP, DB);
        element(kB4SPsb, SP, SB);
        element(kB4DBdp, DB, DP);
        element(kB4DBdb, DB, DB);
        element(kB4DBbp, DB, BP);
        element(kB4DBb, DB, B);
        element(kB4BPdb, BP, DB);
        element(kB4BPb, BP, B);
        element(kB4BPsb, BP, SB);
        element(kB4SBsp, SB, SP);
        element(kB4SBbp, SB, BP);
        element(kB4SBb, SB, B);
        element(kB4SBsb, SB, SB);
        element(kB4Bdb, B, DB);
        element(kB4Bbp, B, BP);
        element(kB4Bsb, B, SB);
        element(kB4Bb, B, B);
    }
    // With rdsmod nonzero the series resistances depend on bias, so the currents at the outer
    // drain and source have derivatives with respect to the inner gate, the body and the opposite
    // inner node. The condition is the model's, so it is the same for all its instances.
    if (model.rdsmod != 0) {
        element(kB4Dgp, D, GP);
        element(kB4Dsp, D, SP);
        element(kB4Dbp, D, BP);
        element(kB4Sdp, S, DP);
        element(kB4Sgp, S, GP);
        element(kB4Sbp, S, BP);
    }
}

} // namespace

// Entry point of the set-up. Each model is completed before its instances are visited, as they
// copy defaults and selectors from it, and stateCount runs on through all instances so that their
// state blocks do not overlap.
template <class T> void BSIM4setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    const std::wstring& analysis = circuit->analysisName;
    // Matches on the first six characters and on lower case only: ".noise" and ".noise v(out)"
    // count, ".NOISE" does not. The answer can change which series nodes exist, so for a model
    // with tnoimod set the matrix layout belongs to the analysis it was set up for.
    const bool noiseAnalysis = analysis.size() >= 6 && analysis.compare(0, 6, L".noise") == 0;
    for (auto& entry : ModelsOf<BSIM4model<T>>(circuit)) {
        BSIM4model<T>& model = entry.model;
        B4CompleteModel(g, circuit, model);
        // An instance that is not live is passed over entirely and takes no state slots, nodes or
        // matrix elements.
        for (BSIM4instance<T>& here : entry.instances)
            if (here.IsLive()) B4SetUpInstance(*matrix, circuit, model, here, stateCount, noiseAnalysis);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, BSIM4setup)

} // namespace tarvex
