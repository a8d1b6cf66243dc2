// VDMOS temperature update: per model the nominal temperature and the forward-bias
// coefficients of the body diode's charge; per instance (m != 0) the temperature,
// geometry, kp and threshold laws, the body diode's junction potential,
// capacitance, saturation current and critical voltage, the series conductances
// with their temperature coefficients, the gate-source capacitance, beta and the
// smoothing voltage of the subthreshold transition. Temperatures in kelvin.
#include "engine/circuit/circuit.h"
#include "engine/core/physical_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The junction-potential shift of the band gap between 300.15 K and t.
template <class R> R Vdmos1PotentialFactor(R t, R vt, R egfet) {
    // At t = kRefTemp the logarithm in the return value is zero, so the shift is then set by this
    // gap difference alone.
    const R arg = (R(physical::kSiliconGapOverTwoKTref) - egfet / (R(2 * physical::kBoltzmann) * t)) *
                  R(physical::kCharge);
    return R(-2) * vt * (R(1.5) * std::log(t / R(physical::kRefTemp)) + arg);
}

// The smoothing voltage k at which k ln(1 + e^(-1/k)), the smoothed overdrive one
// volt below the threshold, equals sqrt(2 current / ((lambda + 1) beta)): a
// search that widens its steps until the residual changes sign, then narrows them.
template <class R> R SubthresholdVoltage(R beta, R lambda, R current) {
    // Written as a negated test so that a NaN current also returns 0 instead of entering the
    // search.
    if (!(current > R(0))) return 0;
    const R target = std::sqrt(R(2) * current / ((lambda + R(1)) * beta));
    R k = R(0.1);
    R previous = 0;
    int stage = 0;
    // The smoothed overdrive grows with k, so a positive residual raises k and a negative one
    // lowers it. Stage 0 scales by 1.5 or 0.75, stage 1 by 1.1 or 0.9, stage 2 by 1.01 or 0.99,
    // down to 1e-7 in stage 7; the iteration cap bounds a search that finds no sign change.
    for (int iteration = 0; iteration < 100000 && stage <= 7; ++iteration) {
        const R r = target - k * std::log(R(1) + std::exp(R(-1) / k));
        const R step = stage == 0 ? R(0.5) : std::pow(R(10), R(-stage));
        if (stage == 0)
            k *= r > R(0) ? R(1.5) : R(0.75);
        else
            k *= r > R(0) ? R(1) + step : R(1) - step;
        // Clearing previous makes the next product zero, so a new stage takes at least two steps
        // before it can end.
        if (previous * r < R(0)) {
            ++stage;
            previous = 0;
        } else {
            previous = r;
        }
    }
    return k;
}

// For positive r the resistance is floored at a thousandth of r, because a strongly negative
// coefficient could drive it through zero. With r = 2, t1 = -0.01 and dT = 150 the law gives -1,
// the floor 0.002, and the conductance is 500. A zero r returns conductance 0 rather than dividing
// by zero.
template <class R> R Vdmos1SeriesConductance(R r, R t1, R t2, R dT) {
    if (r == R(0)) return 0;
    return R(1) / std::max(r * (R(1) + t1 * dT + t2 * dT * dT), R(0.001) * r);
}

template <class R> struct Vdmos1Nominal { R tnom = 0, fact1 = 0, egfet1 = 0, pbfact1 = 0; };

template <class T>
void UpdateVdmos1Instance(SolverGlobals<T>& g, CKTcircuit<T>* circuit, const VDMOS1model<T>& model,
                          const Vdmos1Nominal<typename T::Real>& nv, VDMOS1instance<T>& here) {
    using R = typename T::Real;
    const R type = static_cast<R>(model.type);
    // The given flag is not set here, so an instance without its own temperature takes the
    // circuit's current one again on the next call.
    if (!here.Has(kVdmos1TempGivenFlag)) here.temp = static_cast<R>(circuit->temp);
    if (!here.Has(kVdmos1LGivenFlag))
        here.l = model.Given(kVdmos1LGiven) ? model.l : static_cast<R>(circuit->CKTdefaultMosL);
    if (!here.Has(kVdmos1WGivenFlag))
        here.w = model.Given(kVdmos1WGiven) ? model.w : static_cast<R>(circuit->CKTdefaultMosW);

    const R t = here.temp;
    const R vt = t * R(physical::kBoltzmannOverCharge);
    // Two ratios are in use: this one is relative to the model's nominal temperature, fact2 to the
    // fixed reference temperature.
    const R ratio = t / nv.tnom;
    const R fact2 = t / R(physical::kRefTemp);
    const R egfet = physical::BandGap(t);
    const R pbfact = Vdmos1PotentialFactor(t, vt, egfet);
    const R dT = t - nv.tnom;

    here.tKP = model.kp * std::pow(ratio, model.bex);
    if (model.Given(kVdmos1VtotcGiven)) {
        here.tVto = model.vto + model.vtotc * dT;
    } else {
        // phi is first taken back from tnom to the reference temperature, then forward to t. At t
        // = tnom both steps cancel, tPhi equals phi and the threshold stays at vto.
        const R tPhi = fact2 * (model.phi - nv.pbfact1) / nv.fact1 + pbfact;
        here.tVto = model.vto + R(0.5) * (nv.egfet1 - egfet) + type * R(0.5) * (tPhi - model.phi);
    }
    here.tVth = here.tVto;

    const R mj = model.m;
    const R pbo = (model.vj - nv.pbfact1) / nv.fact1;
    // Dividing by the tnom factor brings cjo back to the reference temperature; tCj below
    // multiplies by the same law at t. The two cancel at t = tnom.
    const R cj1 = model.cjo / (R(1) + mj * (R(0.0004) * (nv.tnom - R(physical::kRefTemp)) - (model.vj - pbo) / pbo));
    here.tVj = fact2 * pbo + pbfact;
    // The floor must come before tCj, f1 and tDepCap, which all use tVj.
    if (here.tVj < R(0.01) * model.vj) {
        here.tVj = R(0.01) * model.vj;
        LogWrite(g, FormatWide(L"{:s}: Temperature adjusted diode Vj too small.\n", here.name));
    }
    here.tCj = cj1 * (R(1) + mj * (R(0.0004) * (t - R(physical::kRefTemp)) - (here.tVj - pbo) / pbo));

    here.tIs = model.is * std::exp((model.xti / model.n) * std::log(ratio) + model.eg * (ratio - R(1)) / (model.n * vt));
    const R fc = model.fc;
    // f1 is the integral of (1 - v/tVj)^-mj from 0 to fc tVj. Near mj = 1 the power form becomes
    // 0/0, so its logarithmic limit is used. With tVj = 0.8 and fc = 0.5, mj = 0.5 gives 0.469 and
    // mj = 1 gives 0.555.
    if (std::fabs(R(1) - mj) > R(1e-5))
        here.f1 = here.tVj * (R(1) - std::pow(R(1) - fc, R(1) - mj)) / (R(1) - mj);
    else
        here.f1 = here.tVj * (-std::log(R(1) - fc));
    here.tDepCap = here.tVj * fc;

    const R nvt = model.n * vt;
    // A zero saturation current would divide by zero, so the critical voltage is then set to 1 V.
    here.tVcrit = here.tIs == R(0) ? R(1) : nvt * std::log(nvt / (here.tIs * static_cast<R>(circuit->CKTzcrit)));
    if (model.n < R(0.5)) here.tVcrit *= std::sqrt(model.n);

    here.drainConductance =
        model.Given(kVdmos1RdGiven) ? Vdmos1SeriesConductance(model.rd, model.trd1, model.trd2, dT) : R(0);
    here.sourceConductance =
        model.Given(kVdmos1RsGiven) ? Vdmos1SeriesConductance(model.rs, model.trs1, model.trs2, dT) : R(0);
    here.gateConductance =
        model.Given(kVdmos1RgGiven) ? Vdmos1SeriesConductance(model.rg, model.trg1, model.trg2, dT) : R(0);
    here.bodyConductance = Vdmos1SeriesConductance(model.rb, model.trb1, model.trb2, dT);

    // cgso counts as per unit width when a width was given on the instance or model; otherwise it
    // is the whole capacitance, and the circuit's default width does not scale it.
    here.cgs = here.Has(kVdmos1WGivenFlag) || model.Given(kVdmos1WGiven) ? model.cgso * here.w : model.cgso;
    here.beta = here.tKP * here.w / here.l;
    here.bodyCapPresent = model.tt != R(0) || model.cjo != R(0);

    R k = model.ksubthres;
    if (!(k > R(0))) {
        const R lambda = model.lambda;
        R current = 0;
        if (model.subthres > R(0)) {
            // x is the overdrive at which the square law carries subthres. The branches meet at x
            // = 1, where subthres = b1/2 and the exponent is -4. With beta = 1, lambda = 0 and
            // subthres = 0.005, x is 0.1 and the current becomes 0.005 e^-22, about 1.4e-12.
            const R b1 = here.beta * (lambda + R(1));
            const R x = std::sqrt(R(2) * model.subthres / b1);
            current = x > R(1) ? (b1 / R(2)) * std::exp(R(-4)) : model.subthres * std::exp(R(-2) * (R(1) + x) / x);
        }
        k = SubthresholdVoltage(here.beta, lambda, current);
    }
    here.tKsubthres = k * (R(1) + model.tksubthres1 * dT + model.tksubthres2 * dT * dT);
}

} // namespace

template <class T> void VDMOS1temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<VDMOS1model<T>>(circuit)) {
        VDMOS1model<T>& model = entry.model;
        if (!model.Given(kVdmos1TnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
        Vdmos1Nominal<R> nv;
        nv.tnom = model.tnom;
        nv.fact1 = nv.tnom / R(physical::kRefTemp);
        const R vtnom = nv.tnom * R(physical::kBoltzmannOverCharge);
        nv.egfet1 = physical::BandGap(nv.tnom);
        nv.pbfact1 = Vdmos1PotentialFactor(nv.tnom, vtnom, nv.egfet1);
        // Skipped instances keep whatever derived values they had.
        for (VDMOS1instance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) UpdateVdmos1Instance(g, circuit, model, nv, here);
        // The logarithm needs fc below 1. With fc = 0.5 and m = 0.5, f2 is 0.354 and f3 is 0.25.
        model.f2 = std::exp(std::log(R(1) - model.fc) * (R(1) + model.m));
        model.f3 = R(1) - model.fc * (R(1) + model.m);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, VDMOS1temp)

} // namespace tarvex
