// JFET temperature update: the nominal temperature, the fc limit (with its log
// line), the depletion-capacitance and doping-tail constants of each model, and
// for every live instance its temperature and the values at that temperature:
// threshold, beta, saturation currents (band-gap law), junction potential,
// zero-bias capacitances and critical voltages. Currents and capacitances are
// per unit area; temperatures in kelvin.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// -Eg(t)/(2 k t) + the reference term, in 1/(J) per eV (times q: dimensionless).
template <class R> R GapArgument(R t) {
    return -physical::BandGap(t) / (R(2) * R(physical::kBoltzmann) * t) +
           R(physical::kSiliconGapOverTwoKTref);
}

// Works out one instance's values at its own temperature. The caller passes pbo, cjfact and
// f1Factor because they depend only on the model and are the same for all of its instances.
template <class T>
void UpdateInstance(CKTcircuit<T>* circuit, SolverGlobals<T>& g, const JFETmodel<T>& model, JFETinstance<T>& here,
                    typename T::Real pbo, typename T::Real cjfact, typename T::Real f1Factor) {
    using R = typename T::Real;
    // The instance's own temperature is used as it stands. Failing that, the model's absolute
    // temperature plus its local offset applies, and last the circuit temperature plus the global
    // offset.
    if (!here.Has(kJfetTempGiven))
        here.temp = model.Given(kJfetTabsGiven) ? model.tAbs + model.tRelLocal
                                                : static_cast<R>(circuit->temp) + model.tRelGlobal;
    const R t = here.temp;
    const R tnom = model.tnom;
    // The shift is linear: vto = -2 with vtotc = -0.002 at 50 degrees above tnom gives -2.1.
    here.tempVto = model.vto + model.vtotc * (t - tnom);
    // betatce is in percent per degree, compounded: -0.5 over 50 degrees gives 1.01^-25, about
    // 0.78 of beta.
    here.tempBeta =
        model.Given(kJfetBetatceGiven) ? model.beta * std::pow(R(1.01), (t - tnom) * model.betatce) : model.beta;
    const R vt = R(physical::kBoltzmannOverCharge) * t;
    const R nvt = model.n * vt;
    const R nrvt = model.nr * vt;
    const R ratio = t / tnom;
    const R e = R(1.11) * (ratio - R(1));
    // At t equal to tnom, e is 0 and ratio is 1, so tempIs is exactly is.
    here.tempIs = model.is * std::exp(e / nvt) * std::pow(ratio, model.xti / model.n);
    here.tempIsr = g.NoJFETtempAdjIsr ? model.isr
                                      : model.isr * std::exp(e / nrvt) * std::pow(ratio, model.xti / model.nr);
    const R fact2 = t / R(physical::kRefTemp);
    here.tempPb =
        fact2 * pbo - R(2) * nvt * (R(1.5) * std::log(fact2) + R(physical::kCharge) * GapArgument(t));
    const R capfact = R(1) + R(0.5) * (R(4e-4) * (t - R(physical::kRefTemp)) - (here.tempPb - pbo) / pbo);
    here.tempCgs = model.cgs * cjfact * capfact;
    here.tempCgd = model.cgd * cjfact * capfact;
    // Needs tempPb from above. With fc = 0.5 and tempPb = 0.9 the corner lies at 0.45 V.
    here.depCapCorner = model.fc * here.tempPb;
    here.depCapF1 = here.tempPb * f1Factor;
    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    // The critical voltage rises as the saturation current falls. An isr of 0, the default, makes
    // the second quotient and so vcritR infinite.
    here.vcrit = nvt * std::log(nvt / (here.tempIs * zcrit));
    here.vcritR = nrvt * std::log(nrvt / (here.tempIsr * zcrit));
}

} // namespace

template <class T> void JFETtempUpdate(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<JFETmodel<T>>(circuit)) {
        JFETmodel<T>& model = entry.model;
        // The given flag is not set here, so a later call picks up a changed circuit tnom.
        if (!model.Given(kJfetTnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
        const R tnom = model.tnom;
        const R fact1 = tnom / R(physical::kRefTemp);
        const R vtnom = R(physical::kBoltzmannOverCharge) * tnom;
        // Recomputed so that a changed rd or rs reaches the load; the choice of prime nodes is not
        // revisited here.
        model.drainConductance = model.rd != R(0) ? R(1) / model.rd : R(0);
        model.sourceConductance = model.rs != R(0) ? R(1) / model.rs : R(0);
        // The limit keeps 1 - fc at 0.05 or more, so the logarithm below stays finite. It is
        // written back to the model, so the next call finds fc within range and logs nothing.
        if (model.fc > R(0.95)) {
            LogWriteNotice(g, FormatWide(L"{:s}: Depletion cap. coefficient too large, limited to .95\n", model.name));
            model.fc = R(0.95);
        }
        const R xfc = std::log(R(1) - model.fc);
        // This is (1 - fc)^(1 + mj): fc = mj = 0.5 gives 0.354 here and 0.25 for depCapF3.
        model.depCapF2 = std::exp((R(1) + model.mj) * xfc);
        model.depCapF3 = R(1) - model.fc * (R(1) + model.mj);
        model.bFactor = (R(1) - model.b) / (model.pb - model.vto);
        if (entry.instances.empty()) continue;

        const R pbfact1 =
            -R(2) * vtnom * (R(1.5) * std::log(fact1) + R(physical::kCharge) * GapArgument(tnom));
        // Inverts pb = fact1 * pbo + pbfact1 to carry the junction potential from tnom back to the
        // reference temperature.
        const R pbo = (model.pb - pbfact1) / fact1;
        const R cjfact =
            R(1) / (R(1) + model.mj * (R(4e-4) * (tnom - R(physical::kRefTemp)) - (model.pb - pbo) / pbo));
        // The general quotient becomes 0/0 as mj approaches 1, so its limit -ln(1 - fc) takes over
        // there. With fc = 0.5, mj = 0.5 gives 0.586 and mj = 1 gives 0.693.
        const R f1Factor = std::fabs(R(1) - model.mj) > R(1e-5)
                               ? (R(1) - std::exp((R(1) - model.mj) * xfc)) / (R(1) - model.mj)
                               : -xfc;
        for (JFETinstance<T>& here : entry.instances)
            if (here.IsLive()) UpdateInstance(circuit, g, model, here, pbo, cjfact, f1Factor);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, JFETtempUpdate)

} // namespace tarvex
