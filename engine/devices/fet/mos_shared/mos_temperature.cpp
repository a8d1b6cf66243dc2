// The temperature slot of the MOSFET levels 1-3, as far as the three share it:
// the values of the model's nominal temperature, phi, gamma, vto and the
// depletion-width coefficient from the substrate doping, and per instance the
// temperature, effective length and width, the band-gap scaling of kp, u0,
// phi, the threshold, the saturation currents and the junction potential and
// capacitances with their forward-bias coefficients, the critical voltages,
// series conductances, overlaps, beta and the gate's oxide capacitance.
// Temperatures in kelvin; the multiplier enters none of these values.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/physical_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Carries MOSFET model and instance values from the nominal temperature to the operating one.
// MOSnominal comes first, because its result feeds both the doping step and each instance. The
// oxide thickness must be settled before the capacitance, and the capacitance before
// MOSfromDoping, which divides by cox. MOStempInstance then reads the finished model and fills one
// instance from top to bottom, each block using members set by the blocks above it. Defaults are
// written into the value members while their given flags stay clear, so a later run derives them
// again.
constexpr double kMosIntrinsicDensity = 1.45e16; // per m^3
constexpr double kMosTwoQEpsSi = 3.319527429458736e-29;
constexpr double kMosTwoEpsSi = 2.0718862798139998e-10;
constexpr double kMosOxidePermittivity = 3.45314379969e-11; // F/m

// The junction-potential shift of the band gap between 300.15 K and t.
template <class R> R PotentialFactor(R t, R vt, R egfet) {
    // The logarithm vanishes at the reference temperature. The band gap is a voltage while the
    // Boltzmann term is an energy, hence the factor of the charge that makes the bracket
    // dimensionless.
    const R fact = t / R(physical::kRefTemp);
    return R(-2) * vt *
           (R(1.5) * std::log(fact) +
            R(physical::kCharge) *
                (R(physical::kSiliconGapOverTwoKTref) - egfet / (R(2 * physical::kBoltzmann) * t)));
}

// E(x) of the junction charge: (1 - F^(1-x))/(1 - x), or -ln F near x = 1.
template <class R> R ChargeIntegral(R f, R x) {
    // The quotient becomes 0/0 at x = 1, so the logarithm, its limit, takes over within 1e-5 of
    // it. With f = 0.5, x = 0.5 gives (1 - 0.7071)/0.5 = 0.586, and x = 1 gives 0.693.
    if (std::fabs(R(1) - x) > R(1e-5)) return (R(1) - f * std::pow(f, -x)) / (R(1) - x);
    return -std::log(f);
}

// Forward-bias coefficients f2, f3, f4 of one junction from its bottom and sidewall capacitances.
template <class I, class T = typename I::Number>
void ForwardCoefficients(const typename I::Model& model, const I& here, typename T::Real czb,
                         typename T::Real czbsw, typename T::Real& f2, typename T::Real& f3,
                         typename T::Real& f4) {
    using R = typename T::Real;
    // Finite results need fc below 1, and tBulkPot and tDepCap must already hold this
    // temperature's values.
    const R f = R(1) - model.fc;
    const R pb = here.tBulkPot;
    const R dep = here.tDepCap;
    const R mj = model.mj, ms = model.mjsw;
    // This is f^-(1 + mj), written as a power and a division.
    const R bottom = std::pow(f, -mj) / f;
    const R side = std::pow(f, -ms) / f;
    // f2 + f3*v is the tangent to the depletion capacitance at v = tDepCap, so value and slope
    // both join there. With czb = 1, no sidewall, pb = 0.8 and fc = mj = 0.5, f2 is 0.707 and f3
    // is 1.768; at v = 0.4 they sum to 1.414, which equals (1 - 0.5)^-0.5.
    f2 = czb * (R(1) - model.fc * (R(1) + mj)) * bottom + czbsw * (R(1) - model.fc * (R(1) + ms)) * side;
    f3 = czb * mj * bottom / pb + czbsw * ms * side / pb;
    // f4 is the constant that makes f4 + f2*v + f3*v*v/2 equal the integrated depletion charge at
    // v = tDepCap, so the charge has no step there.
    f4 = pb * czb * ChargeIntegral(f, mj) + pb * czbsw * ChargeIntegral(f, ms) - R(0.5) * f3 * dep * dep -
         dep * f2;
}

// An explicit resistance wins over sheet resistance times squares, and 0 stands for no series
// resistor, not for an open circuit. With r = 0, sheet = 20 and squares = 2 the result is 1/40 =
// 0.025.
template <class R> R SeriesConductance(R r, R sheet, R squares) {
    if (r != R(0)) return R(1) / r;
    if (sheet * squares != R(0)) return R(1) / (sheet * squares);
    return 0;
}

} // namespace

template <class M, class T> MosNominal<typename T::Real> MOSnominal(CKTcircuit<T>* circuit, M& model) {
    using R = typename T::Real;
    MosNominal<R> nv;
    // The given flag is not set here, so a later call follows a changed circuit value.
    if (!model.Given(kMosTnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
    nv.tnom = model.tnom;
    nv.fact1 = nv.tnom / R(physical::kRefTemp);
    nv.vtnom = nv.tnom * R(physical::kBoltzmann / physical::kCharge);
    nv.egfet1 = physical::BandGap(nv.tnom);
    // Instances subtract this shift and divide by fact1 to bring phi and pb back to the reference
    // temperature before moving them to their own.
    nv.pbfact1 = PotentialFactor(nv.tnom, nv.vtnom, nv.egfet1);
    return nv;
}

template <class M, class T>
void MOSoxideThickness(SolverGlobals<T>& g, M& model, int level, double thin, double defaultTox) {
    using R = typename T::Real;
    // An explicit zero counts as not given. The default never triggers the warning, because only a
    // given nonzero thickness reaches the second branch.
    if (!model.Given(kMosToxGiven) || model.tox == R(0)) {
        model.tox = R(defaultTox);
    } else if (model.tox < R(thin)) {
        LogWrite(
            g,
            FormatWide(L"Model \"{:s}\": Oxide thickness thinner than recommended for a level {:d} MOSFET.\n",
                       model.name, level));
    }
}

template <class M, class T> void MOSoxideCapacitance(M& model) {
    using R = typename T::Real;
    // A zero thickness means no gate oxide: cox becomes 0 rather than infinite, and u0 and kp keep
    // the values they have.
    if (model.tox == R(0)) {
        model.cox = 0;
        return;
    }
    model.cox = R(kMosOxidePermittivity) / model.tox;
    if (!model.Given(kMosU0Given)) model.u0 = 600;
    // u0 must have its default by now. The factor 1e-4 turns cm^2 into m^2: tox = 1e-7 gives cox =
    // 3.45e-4, and with u0 = 600 kp becomes about 2.07e-5.
    if (!model.Given(kMosKpGiven)) model.kp = model.cox * model.u0 * R(1e-4);
}

// Derives only what the card left out; a given phi, gamma or vto is kept and enters the remaining
// formulas. Without a given nsub nothing changes, xd included.
template <class M, class T>
void MOSfromDoping(SolverGlobals<T>& g, M& model, const MosNominal<typename T::Real>& nv, MosLowDoping rule) {
    using R = typename T::Real;
    if (!model.Given(kMosNsubGiven)) return;
    // nsub is per cm^3 and the limit per m^3, so the smallest usable doping lies just above
    // 1.45e10.
    if (model.nsub * R(1e6) <= R(kMosIntrinsicDensity)) {
        // Below the intrinsic density no surface potential, body coefficient or
        // threshold follows from the doping: they keep the model's values, or
        // the model cannot be evaluated at all.
        model.nsub = 0;
        if (rule == MosLowDoping::Notice) {
            LogWriteNotice(g, FormatWide(L"{:s}: Nsub < Ni", model.name));
            return;
        }
        std::wstring shown;
        HierVarNameCap(shown, model.name);
        RaiseTarvexErrorStr(L"{:s}: Nsub < Ni", shown);
    }
    const R type = static_cast<R>(model.type);
    // The floor of 0.1 keeps phi positive for the square roots taken of it. At 300.15 K a doping
    // of 1e15 gives 2 * 0.02587 * ln(1e21/1.45e16), about 0.576.
    if (!model.Given(kMosPhiGiven))
        model.phi =
            std::max(R(2) * nv.vtnom * std::log(model.nsub * R(1e6) / R(kMosIntrinsicDensity)), R(0.1));
    R wkfng;
    if (model.Given(kMosTpgGiven) && model.tpg != 0) {
        // With type 1, tpg = 1 cancels the half gap and leaves 3.25, while tpg = -1 adds it a
        // second time and gives 3.25 plus the whole gap.
        wkfng = R(3.25) + R(0.5) * nv.egfet1 - static_cast<R>(model.tpg) * type * R(0.5) * nv.egfet1;
    } else if (model.Given(kMosTpgGiven)) {
        wkfng = R(3.2);
    } else {
        // An absent tpg acts as 1, unlike a given 0, which selects the fixed 3.2 above.
        model.tpg = 1;
        wkfng = R(3.25) + R(0.5) * nv.egfet1 - type * R(0.5) * nv.egfet1;
    }
    if (!model.Given(kMosGammaGiven))
        model.gamma = std::sqrt(R(kMosTwoQEpsSi) * model.nsub * R(1e6)) / model.cox;
    if (!model.Given(kMosVtoGiven)) {
        if (!model.Given(kMosNssGiven)) model.nss = 0;
        // The 3.25 cancels against wkfng when tpg is nonzero. For type 1, tpg 1, nss 0, a gap of
        // 1.115 and phi = 0.576, vfb is -0.5575 - 0.288 = -0.8455. The factor 1e4 turns nss from
        // per cm^2 into per m^2.
        const R vfb = wkfng - (R(3.25) + R(0.5) * nv.egfet1 + type * R(0.5) * model.phi) -
                      model.nss * R(1e4) * R(physical::kCharge) / model.cox;
        model.vto = vfb + type * (model.gamma * std::sqrt(model.phi) + model.phi);
    }
    // Multiplied by the square root of a voltage this gives a depletion width in metres; nsub =
    // 1e15 yields about 1.14e-6.
    model.xd = std::sqrt(R(kMosTwoEpsSi) / (model.nsub * R(physical::kCharge) * R(1e6)));
}

template <class I>
void MOStempInstance(CKTcircuit<MosNumber<I>>* circuit, const typename I::Model& model,
                     const MosNominal<MosReal<I>>& nv, I& here, const MosTempRules& rules) {
    using R = MosReal<I>;
    SolverGlobals<MosNumber<I>>& g = OwnerOf(circuit);
    const R type = static_cast<R>(model.type);
    // A temperature on the instance is final: neither the model's absolute value nor its offsets
    // touch it. Otherwise the rule decides whether the model has a say or the circuit's
    // temperature is taken as it is.
    if (!here.Has(kMosTempGivenFlag)) {
        if (!rules.tempFromModel)
            here.temp = static_cast<R>(circuit->temp);
        else
            here.temp = model.Given(kMosTabsGiven) ? model.tAbs + model.tRelLocal
                                                   : static_cast<R>(circuit->temp) + model.tRelGlobal;
    }
    // For each of the four sizes the instance's own value comes first, then the model's default,
    // then the circuit's.
    if (!here.Has(kMosAdGivenFlag))
        here.ad = model.Given(kMosDefAdGiven) ? model.defAD : static_cast<R>(circuit->CKTdefaultMosAD);
    if (!here.Has(kMosAsGivenFlag))
        here.as = model.Given(kMosDefAsGiven) ? model.defAS : static_cast<R>(circuit->CKTdefaultMosAS);
    if (!here.Has(kMosLGivenFlag))
        here.l = model.Given(kMosDefLGiven) ? model.defL : static_cast<R>(circuit->CKTdefaultMosL);
    if (!here.Has(kMosWGivenFlag))
        here.w = model.Given(kMosDefWGiven) ? model.defW : static_cast<R>(circuit->CKTdefaultMosW);

    // The diffusion takes its share at both ends: l = 2e-6 with ld = 0.2e-6 leaves 1.6e-6. Zero is
    // refused as well as negative values, because beta divides by leff.
    const R leff = here.l - R(2) * model.ld;
    if (leff <= R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        RaiseTarvexErrorStr(L"{:s}: effective channel length less than zero\n", shown);
    }
    const R weff = here.w - R(2) * model.wd;
    if (weff <= R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        RaiseTarvexErrorStr(L"{:s}: effective channel width less than zero\n", shown);
    }

    const R t = here.temp;
    const R vt = t * R(physical::kBoltzmann / physical::kCharge);
    const R ratio = t / nv.tnom;
    const R fact2 = t / R(physical::kRefTemp);
    const R egfet = physical::BandGap(t);
    const R pbfact = PotentialFactor(t, vt, egfet);
    // This is ratio^1.5, the fall of mobility with temperature: a ratio of 1.1 gives 1.154, so tKp
    // and tU0 drop by about 13 percent.
    const R ratio4 = ratio * std::sqrt(ratio);

    here.tKp = model.kp / ratio4;
    here.tU0 = model.u0 / ratio4;
    // The nominal shift is taken out, the rest is scaled to t, and the shift at t is added. When t
    // equals tnom this returns phi, and tVto below then comes back to vto.
    here.tPhi = fact2 * (model.phi - nv.pbfact1) / nv.fact1 + pbfact;
    here.tVbi = model.vto - type * model.gamma * std::sqrt(model.phi) + R(0.5) * (nv.egfet1 - egfet) +
                type * R(0.5) * (here.tPhi - model.phi);
    here.tVto = here.tVbi + type * model.gamma * std::sqrt(here.tPhi);

    // Exactly 1 when t equals tnom. The same factor scales the current, the density and, further
    // down, the sidewall current.
    const R xfac = std::exp(nv.egfet1 / nv.vtnom - egfet / vt);
    here.tSatCur = model.is * xfac;
    here.tSatCurDens = model.js * xfac;

    // pbo is the junction potential at the reference temperature. capfact brings a nominal
    // capacitance back to that point and capnew carries it on to t; at t = tnom the two are
    // reciprocal and the capacitance is unchanged.
    const R pbo = (model.pb - nv.pbfact1) / nv.fact1;
    const R gmaold = (model.pb - pbo) / pbo;
    const auto capfact = [&](R m) {
        return R(1) / (R(1) + m * (R(4e-4) * (nv.tnom - R(physical::kRefTemp)) - gmaold));
    };
    here.tBulkPot = fact2 * pbo + pbfact;
    const R gmanew = (here.tBulkPot - pbo) / pbo;
    const auto capnew = [&](R m) { return R(1) + m * (R(4e-4) * (t - R(physical::kRefTemp)) - gmanew); };
    here.tCbd = model.cbd * capfact(model.mj) * capnew(model.mj);
    here.tCbs = model.cbs * capfact(model.mj) * capnew(model.mj);
    here.tCj = model.cj * capfact(model.mj) * capnew(model.mj);
    here.tCjsw = model.cjsw * capfact(model.mjsw) * capnew(model.mjsw);
    // The junction voltage at which the forward-bias coefficients take over: fc = 0.5 and a
    // potential of 0.8 give 0.4.
    here.tDepCap = model.fc * here.tBulkPot;

    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    // Both areas must be nonzero. If only one is zero, both junctions fall back to the total
    // current, which also keeps a zero area out of the divisions below.
    const bool perArea = here.tSatCurDens != R(0) && here.ad != R(0) && here.as != R(0);
    const R vcritDens = rules.vcritTempered ? here.tSatCurDens : model.js;
    const R vcritCur = rules.vcritTempered ? here.tSatCur : model.is;
    if (perArea) {
        // A smaller saturation current gives a higher critical voltage: with vt = 0.02587 and a
        // denominator of 1e-14 it is about 0.74. The sidewall current is not counted here.
        here.drainVcrit = vt * std::log(vt / (zcrit * vcritDens * here.ad));
        here.sourceVcrit = vt * std::log(vt / (zcrit * vcritDens * here.as));
    } else {
        here.drainVcrit = here.sourceVcrit = vt * std::log(vt / (zcrit * vcritCur));
    }

    // A positive total capacitance replaces cj times the area but not the sidewall part, which is
    // added whenever cjsw is given.
    here.czbd = model.cbd > R(0) ? here.tCbd : model.Given(kMosCjGiven) ? here.tCj * here.ad : R(0);
    here.czbdsw = model.Given(kMosCjswGiven) ? here.tCjsw * here.pd : R(0);
    here.czbs = model.cbs > R(0) ? here.tCbs : model.Given(kMosCjGiven) ? here.tCj * here.as : R(0);
    here.czbssw = model.Given(kMosCjswGiven) ? here.tCjsw * here.ps : R(0);
    // Has to follow tBulkPot, tDepCap and the zero-bias capacitances set above.
    ForwardCoefficients(model, here, here.czbd, here.czbdsw, here.f2d, here.f3d, here.f4d);
    ForwardCoefficients(model, here, here.czbs, here.czbssw, here.f2s, here.f3s, here.f4s);

    here.drainConductance = SeriesConductance(model.rd, model.rsh, here.nrd);
    here.sourceConductance = SeriesConductance(model.rs, model.rsh, here.nrs);
    here.gateConductance = SeriesConductance(model.rg, model.rsh, here.nrg);
    here.bulkConductance = SeriesConductance(model.rb, model.rsh, here.nrb);

    here.leff = leff;
    here.weff = weff;
    // The size limits only write to the log; the dimensions stay as computed.
    if (leff < R(rules.shortLength))
        LogWrite(g,
                 FormatWide(L"Instance \"{:s}\": Length shorter than recommended for a level {:d} MOSFET.\n",
                            here.name, rules.level));
    if (weff < R(rules.narrowWidth))
        LogWrite(g,
                 FormatWide(L"Instance \"{:s}\": Width narrower than recommended for a level {:d} MOSFET.\n",
                            here.name, rules.level));

    // The same test as for the critical voltages, so both rest on the same kind of current. The
    // jssw part exists only in the per-area form.
    if (perArea) {
        here.drainSatCur = here.tSatCurDens * here.ad + here.pd * xfac * model.jssw;
        here.sourceSatCur = here.tSatCurDens * here.as + here.ps * xfac * model.jssw;
    } else {
        here.drainSatCur = here.sourceSatCur = here.tSatCur;
    }

    here.cgsOverlap = model.cgso * weff;
    here.cgdOverlap = model.cgdo * weff;
    here.cgbOverlap = model.cgbo * leff;
    here.beta = here.tKp * weff / leff;
    // The rule chooses between drawn and effective width; the length is the effective one in both
    // cases.
    here.oxideCap = (rules.oxideOnDrawnWidth ? here.w : weff) * leff * model.cox;

    // A nonzero tt marks both junctions as charged even without capacitance; otherwise each needs
    // a bottom or sidewall part of its own.
    if (model.tt != R(0)) {
        here.bsCharged = here.bdCharged = 1;
    } else {
        here.bsCharged = here.czbs != R(0) || here.czbssw != R(0) ? 1 : 0;
        here.bdCharged = here.czbd != R(0) || here.czbdsw != R(0) ? 1 : 0;
    }
    // The load's junction memos are keyed on the voltage alone: what they hold
    // was made with the arguments set above.
    here.bsMemo = {};
    here.bdMemo = {};
    // Depends on oxideCap, so it cannot move above the line that sets it.
    here.loadKind = mos_load::KindOf(here.grounds, here.oxideCap != R(0), here.m == R(1));
    // Without oxide, intrinsic capacitances left in the state vectors by an earlier run would
    // otherwise stay there.
    if (here.oxideCap == R(0)) MOSzeroIntrinsicStates(circuit, here);
}

template <class I> void MOSzeroIntrinsicStates(CKTcircuit<MosNumber<I>>* circuit, const I& here) {
    // The range runs from kMosCggb up to and including kMosCsdb, hence the + 1 in its end. It
    // relies on the state indices between them being contiguous.
    const auto first = static_cast<std::size_t>(here.states) + kMosCggb;
    const auto end = static_cast<std::size_t>(here.states) + kMosCsdb + 1;
    // Every state vector of the circuit is cleared, not just the first. One too short for the
    // whole range is skipped, which keeps the writes in bounds.
    for (auto& state : circuit->states)
        if (state.size() >= end)
            for (std::size_t k = first; k < end; ++k) state[k] = 0;
}


// Takes the instance type alone and gets the model and number types from it, so the whole set
// stays consistent for each instance type in the list.
#define TARVEX_MOS_TEMP(I)                                                                                   \
    template MosNominal<MosReal<I>> MOSnominal<typename I::Model, MosNumber<I>>(CKTcircuit<MosNumber<I>>*,   \
                                                                                typename I::Model&);         \
    template void MOSfromDoping<typename I::Model, MosNumber<I>>(                                            \
        SolverGlobals<MosNumber<I>>&, typename I::Model&, const MosNominal<MosReal<I>>&, MosLowDoping);      \
    template void MOSoxideThickness<typename I::Model, MosNumber<I>>(SolverGlobals<MosNumber<I>>&,           \
                                                                     typename I::Model&, int, double, double); \
    template void MOSoxideCapacitance<typename I::Model, MosNumber<I>>(typename I::Model&);                  \
    template void MOSzeroIntrinsicStates<I>(CKTcircuit<MosNumber<I>>*, const I&);                            \
    template void MOStempInstance<I>(CKTcircuit<MosNumber<I>>*, const typename I::Model&,                    \
                                     const MosNominal<MosReal<I>>&, I&, const MosTempRules&);
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_TEMP)
#undef TARVEX_MOS_TEMP

} // namespace tarvex
