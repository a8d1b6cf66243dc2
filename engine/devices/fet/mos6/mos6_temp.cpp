// Level 6 MOSFET temperature slot: per model the nominal temperature, the oxide
// capacitance and, with tox, kc from the mobility and phi, gamma and the
// threshold from the substrate doping; per live instance the temperature,
// geometry defaults, the band-gap scaling of kc, phi, the threshold, the
// saturation currents and the junction potential and capacitances with their
// forward-bias coefficients, the critical voltages and the series conductances.
// A series resistance whose internal node set-up did not make (rsh with no
// squares) gets no conductance: it would only be stamped onto the one node.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/physical_constants.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/fet/mos6/mos6_device.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kM6OxidePermittivity = 3.45314379969e-11; // F/m
constexpr double kM6TwoQEpsSi = 3.319527429458736e-29;
constexpr double kM6IntrinsicDensity = 1.45e16; // per m^3

// The junction-potential shift of the band gap between 300.15 K and t.
template <class R> R M6PotentialFactor(R t, R vt, R egfet) {
    // The gap term at t is offset by the constant taken at the reference temperature, so the
    // result measures a shift from that temperature, where the logarithm below is zero too.
    const R arg = -egfet / (R(2 * physical::kBoltzmann) * t) + R(physical::kSiliconGapOverTwoKTref);
    return R(-2) * vt * (R(1.5) * std::log(t / R(physical::kRefTemp)) + R(physical::kCharge) * arg);
}

// Computed once per model and read by each live instance of it, which uses these values to undo
// the nominal-temperature shift before applying its own.
template <class R> struct M6Nominal {
    R tnom, fact1, vtnom, egfet1, pbfact1;
};

[[noreturn]] void M6RaiseNamed(const wchar_t* format, const std::wstring& modelName) {
    std::wstring shown;
    HierVarNameCap(shown, modelName);
    RaiseTarvexErrorStr(format, shown);
}

// Fills the returned values before the first early exit, so instances get them even without tox or
// nsub. The order matters after that: cox feeds kc and gamma, and phi and gamma feed vto.
template <class T> M6Nominal<typename T::Real> M6ModelTemperature(CKTcircuit<T>* circuit, MOS6model<T>& model) {
    using R = typename T::Real;
    if (!model.Given(kM6pTnom)) model.tnom = static_cast<R>(circuit->tnom);
    M6Nominal<R> n;
    n.tnom = model.tnom;
    n.fact1 = n.tnom / R(physical::kRefTemp);
    n.vtnom = n.tnom * R(physical::kBoltzmannOverCharge);
    n.egfet1 = physical::BandGap(n.tnom);
    n.pbfact1 = M6PotentialFactor(n.tnom, n.vtnom, n.egfet1);

    // Without an oxide, kc, phi, gamma and vto keep their card or set-up values. Leaving here also
    // keeps the divisions by cox below away from zero.
    if (!model.Given(kM6pTox) || model.tox == R(0)) {
        model.cox = 0;
        return n;
    }
    model.cox = R(kM6OxidePermittivity) / model.tox;
    // Replaces the set-up default of kc. The 1e-4 turns u0 from cm^2 to m^2: tox = 1e-7 gives cox
    // = 3.453e-4, and u0 = 600 then gives kc = 1.036e-5.
    if (!model.Given(kM6pKc)) {
        if (!model.Given(kM6pU0)) model.u0 = 600;
        model.kc = R(0.5) * model.u0 * model.cox * R(1e-4);
    }
    if (!model.Given(kM6pNsub)) return n;
    // nsub is per cm^3 and the factor 1e6 makes it per m^3, so the limit is 1.45e10 on the card's
    // scale. Equality is refused as well.
    if (model.nsub * R(1e6) <= R(kM6IntrinsicDensity)) {
        model.nsub = 0;
        M6RaiseNamed(L"{:s}: Nsub < Ni", model.name);
    }
    // The floor of 0.1 keeps the square roots of phi real for a doping just above the limit. A
    // doping of 1e15 near 300 K gives about 0.58.
    if (!model.Given(kM6pPhi))
        model.phi = std::max(R(0.1), R(2) * n.vtnom * std::log(model.nsub * R(1e6) / R(kM6IntrinsicDensity)));
    R wkfng;
    if (model.Given(kM6pTpg) && model.tpg == 0) {
        wkfng = R(3.2);
    } else {
        if (!model.Given(kM6pTpg)) model.tpg = 1;
        // With type * tpg = 1 the half gaps cancel and wkfng is 3.25; with -1 it is 3.25 plus the
        // whole gap.
        const R fermig = static_cast<R>(model.type * model.tpg) * R(0.5) * n.egfet1;
        wkfng = R(3.25) + R(0.5) * n.egfet1 - fermig;
    }
    if (!model.Given(kM6pGamma)) model.gamma = std::sqrt(R(kM6TwoQEpsSi) * model.nsub * R(1e6)) / model.cox;
    if (!model.Given(kM6pGamma1)) model.gamma1 = 0;
    if (!model.Given(kM6pVto)) {
        if (!model.Given(kM6pNss)) model.nss = 0;
        const R type = static_cast<R>(model.type);
        // For type 1, tpg 1, phi 0.6, gamma 0.5, no nss and a gap of 1.1, wkfngs is 3.25 - (3.25 +
        // 0.55 + 0.3) = -0.85 and vto is -0.85 + 0.387 + 0.6 = 0.137.
        const R fermis = type * R(0.5) * model.phi;
        const R wkfngs = wkfng - (R(3.25) + R(0.5) * n.egfet1 + fermis);
        const R vfb = wkfngs - model.nss * R(1e4) * R(physical::kCharge) / model.cox;
        model.vto = vfb + type * (model.gamma * std::sqrt(model.phi) + model.phi);
    }
    return n;
}

// 1/r, 0 for r = 0.
template <class R> R M6Inverse(R r) {
    return r != R(0) ? R(1) / r : R(0);
}

template <class T>
void M6InstanceTemperature(CKTcircuit<T>* circuit, MOS6model<T>& model, MOS6instance<T>& here,
                           const M6Nominal<typename T::Real>& n) {
    using R = typename T::Real;
    // The instance's own temperature wins, then the model's absolute one, then the circuit's; each
    // of the last two has its own relative offset.
    if (!here.Has(kFetGivenTemp))
        here.temp = model.Given(kM6pTabs) ? model.tAbs + model.tRelLocal
                                          : static_cast<R>(circuit->temp) + model.tRelGlobal;
    if (!here.Has(kFetGivenAd)) here.ad = static_cast<R>(circuit->CKTdefaultMosAD);
    if (!here.Has(kFetGivenL)) here.l = static_cast<R>(circuit->CKTdefaultMosL);
    if (!here.Has(kFetGivenAs)) here.as = static_cast<R>(circuit->CKTdefaultMosAS);
    if (!here.Has(kFetGivenW)) here.w = static_cast<R>(circuit->CKTdefaultMosW);
    // An effective length of exactly zero stops the run too: l = 1e-6 with ld = 5e-7 is refused.
    if (here.l - R(2) * model.ld <= R(0)) M6RaiseNamed(L"{:s}: effective channel length less than zero\n", model.name);

    const R t = here.temp;
    const R vt = t * R(physical::kBoltzmannOverCharge);
    const R ratio = t / R(physical::kRefTemp);
    const R egfet = physical::BandGap(t);
    const R pbfact = M6PotentialFactor(t, vt, egfet);
    // The temperature ratio to the power 1.5, by which kc falls: from 300 K to 400 K it is 1.54.
    const R ratio4 = (t / n.tnom) * std::sqrt(t / n.tnom);
    const R type = static_cast<R>(model.type);

    here.tKc = model.kc / ratio4;
    // phi is first taken back from tnom to the reference temperature, then forward to t. With t
    // equal to tnom the two steps cancel and tPhi is phi.
    const R phio = (model.phi - n.pbfact1) / n.fact1;
    here.tPhi = ratio * phio + pbfact;
    // The threshold without its body term, which is removed at the nominal phi and added back
    // below at tPhi.
    here.tVbi = model.vto - type * model.gamma * std::sqrt(model.phi) + R(0.5) * (n.egfet1 - egfet) +
                type * R(0.5) * (here.tPhi - model.phi);
    here.tVto = here.tVbi + type * model.gamma * std::sqrt(here.tPhi);
    // Equals 1 at t = tnom, leaving both saturation currents at their model values.
    const R e = std::exp(n.egfet1 / n.vtnom - egfet / vt);
    here.tSatCur = model.is * e;
    here.tSatCurDens = model.js * e;

    const R pbo = (model.pb - n.pbfact1) / n.fact1;
    const R gmaold = (model.pb - pbo) / pbo;
    const R d1 = R(4e-4) * (n.tnom - R(physical::kRefTemp)) - gmaold;
    here.tBulkPot = ratio * pbo + pbfact;
    const R gmanew = (here.tBulkPot - pbo) / pbo;
    const R d2 = R(4e-4) * (t - R(physical::kRefTemp)) - gmanew;
    // The divisor takes a capacitance from tnom back to the reference temperature and the
    // numerator takes it on to t; d1 and d2 agree when t is tnom, so c comes back unchanged.
    const auto scale = [&](R c, R m) { return c * (R(1) + m * d2) / (R(1) + m * d1); };
    here.tCbd = scale(model.capBD, model.mj);
    here.tCbs = scale(model.capBS, model.mj);
    here.tCj = scale(model.cj, model.mj);
    here.tCjsw = scale(model.cjsw, model.mjsw);
    // A voltage, not a capacitance: fc = 0.5 and a junction potential of 0.8 give 0.4.
    here.tDepCap = model.fc * here.tBulkPot;

    const R z = static_cast<R>(circuit->CKTzcrit);
    // Both areas must be nonzero, as each ends up in a divisor. One zero area therefore puts both
    // junctions on the total saturation current.
    if (here.tSatCurDens != R(0) && here.ad != R(0) && here.as != R(0)) {
        here.drainVcrit = vt * std::log(vt / (z * here.tSatCurDens * here.ad));
        here.sourceVcrit = vt * std::log(vt / (z * here.tSatCurDens * here.as));
    } else {
        here.drainVcrit = here.sourceVcrit = vt * std::log(vt / (z * here.tSatCur));
    }

    FetClassicJunctionCapacitances(here, model, model.Given(kM6pCbd), model.Given(kM6pCbs), model.Given(kM6pCj),
                                   model.Given(kM6pCjsw));

    const auto series = [&](bool rGiven, R r, R& squares, bool squaresGiven, std::int32_t prime,
                            std::int32_t terminal) {
        R g = 0;
        // A given resistance takes precedence over rsh even when it is 0, which yields no
        // conductance.
        if (rGiven) {
            g = M6Inverse(r);
        } else if (model.Given(kM6pRsh)) {
            // Squares is a reference, so the 1 is stored in the instance's nrd or nrs. With rsh =
            // 50 the conductance is then 0.02.
            if (!squaresGiven || squares == R(0)) squares = 1;
            g = M6Inverse(model.rsh * squares);
        }
        return prime == terminal ? R(0) : g;
    };
    here.drainConductance = series(model.Given(kM6pRd), model.rd, here.nrd, here.Has(kFetGivenNrd),
                                   here.DNodePrime(), here.DNode());
    here.sourceConductance = series(model.Given(kM6pRs), model.rs, here.nrs, here.Has(kFetGivenNrs),
                                    here.SNodePrime(), here.SNode());
}

} // namespace

template <class T> void MOS6temp(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<MOS6model<T>>(circuit)) {
        MOS6model<T>& model = entry.model;
        // Must precede the instance loop, which reads the kc, phi, gamma and vto this call may
        // derive. Set-up has to have run before, since its defaults and internal nodes are used
        // here.
        const M6Nominal<typename T::Real> n = M6ModelTemperature(circuit, model);
        for (MOS6instance<T>& here : entry.instances)
            if (here.IsLive()) M6InstanceTemperature(circuit, model, here, n);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS6temp)

} // namespace tarvex
