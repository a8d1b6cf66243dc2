// Bipolar transistor temperature update: the temperature-independent model
// values (knee and Early reciprocals, excess phase, the depletion-charge
// linearisation above fc), and per instance the device temperature and the
// values at it: saturation currents and betas (xti, eg, xtb), junction
// potentials and capacitances (silicon band-gap law with the 4e-4/K grading
// correction), critical voltages of the junction limiting, resistances, Early
// voltages, knee current and breakdown voltage with their polynomial laws, the
// substrate diode and the quasi-saturation parameters. Temperatures in kelvin.
// Every pass recomputes everything, so passes at the same temperatures agree.
#include "engine/circuit/circuit.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// A resistance's temperature factor never falls below this: it neither vanishes nor changes sign.
constexpr double kLeastResistanceFactor = 0.001;

// The built-in potential and zero-bias capacitance of a junction at temperature t.
template <class R> struct Junction {
    R potential;
    R capacitance;
};
template <class R>
Junction<R> JunctionAt(R vj, R cj, R mj, R tnom, R t, R fact1, R fact2, R pbfact1, R pbfact) {
    const R pbo = (vj - pbfact1) / fact1;
    const R c0 = cj / (R(1) + mj * (R(4e-4) * (tnom - R(junction_temperature::kRefTemp)) - (vj - pbo) / pbo));
    const R potential = fact2 * pbo + pbfact;
    const R capacitance = std::max(
        c0 * (R(1) + mj * (R(4e-4) * (t - R(junction_temperature::kRefTemp)) - (potential - pbo) / pbo)),
        R(0));
    return {potential, capacitance};
}

// The depletion charge integral up to fc*v (the logarithmic limit when m is 1).
template <class R> R DepletionIntegral(R v, R mj, R fc) {
    if (std::fabs(R(1) - mj) <= R(1e-5)) return v * -std::log(R(1) - fc);
    return v * (R(1) - std::exp((R(1) - mj) * std::log(R(1) - fc))) / (R(1) - mj);
}

template <class T> void UpdateModel(SolverGlobalsCommon& g, const CKTcircuit<T>* circuit, BJTmodel<T>& model) {
    using R = typename T::Real;
    if (!model.Given(kBjtTnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
    if (!model.Given(kBjtIseGiven)) model.ise = 0;
    if (!model.Given(kBjtIscGiven)) model.isc = 0;
    model.invIkr = model.Given(kBjtIkrGiven) && model.ikr != R(0) ? R(1) / model.ikr : R(0);
    model.vtfFactor = model.Given(kBjtVtfGiven) && model.vtf != R(0) ? R(1) / (R(1.44) * model.vtf) : R(0);
    model.excessPhase = model.ptf * R(kDegreesToRadians) * model.tf;
    if (model.Given(kBjtFcGiven)) {
        if (model.fc > R(0.9999)) {
            model.fc = R(0.9999);
            LogWriteNotice(g, FormatWide(L"BJT model {:s}, parameter Fc limited to 0.9999", model.name));
        }
    } else {
        model.fc = R(0.5);
    }
    const R xfc = std::log(R(1) - model.fc);
    model.fcBE1 = std::exp((R(1) + model.mje) * xfc);
    model.fcBE2 = R(1) - model.fc * (R(1) + model.mje);
    model.fcBC1 = std::exp((R(1) + model.mjc) * xfc);
    model.fcBC2 = R(1) - model.fc * (R(1) + model.mjc);
    BJTparasiticTempModel(model);
}

template <class T> void UpdateInstance(CKTcircuit<T>* circuit, BJTmodel<T>& model, BJTinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kBjtTempGivenFlag))
        here.temp = model.Given(kBjtTabsGiven) ? model.t_abs + model.t_rel_local
                                               : static_cast<R>(circuit->temp) + model.t_rel_gobal;
    const R t = here.temp;
    const R tnom = model.tnom;
    const R dT = t - tnom;
    const R vt = t * R(junction_temperature::kBoltzmannOverCharge);
    const R ratio = t / tnom;
    const auto poly = [dT](R x1, R x2) { return R(1) + x1 * dT + x2 * dT * dT; };
    const auto resistanceFactor = [&poly](R x1, R x2) { return std::max(poly(x1, x2), R(kLeastResistanceFactor)); };

    const R vaf = model.vaf * poly(model.tvaf1, model.tvaf2);
    here.tInvVaf = vaf > R(0) ? R(1) / vaf : R(0);
    const R var = model.var * poly(model.tvar1, model.tvar2);
    here.tInvVar = var > R(0) ? R(1) / var : R(0);
    here.tBvcbo = model.bvcbo * poly(model.tbvcbo1, model.tbvcbo2);
    const R ikf = model.ikf * poly(model.tikf1, model.tikf2);
    here.tInvIkf = ikf != R(0) ? R(1) / ikf : R(0);

    here.tRb = model.rb * resistanceFactor(model.trb1, model.trb2);
    if (!model.Given(kBjtRbmGiven)) model.rbm = model.rb;
    here.tRbm = model.rbm * resistanceFactor(model.trm1, model.trm2);
    if (model.Given(kBjtReGiven) && model.re != R(0)) {
        here.tRe = model.re * resistanceFactor(model.tre1, model.tre2);
        here.tGe = R(1) / here.tRe;
    } else {
        here.tGe = 0;
    }
    here.tGc = model.Given(kBjtRcGiven) && model.rc != R(0)
                   ? R(1) / (model.rc * resistanceFactor(model.trc1, model.trc2))
                   : R(0);

    const R fact2 = t / R(junction_temperature::kRefTemp);
    const R pbfact = junction_temperature::PotentialShift(t, vt);

    const R factlog = model.xti * std::log(ratio) + (ratio - R(1)) * model.eg / vt;
    const R factor = std::exp(factlog);
    const R bfactor = std::exp(model.xtb * std::log(ratio));
    here.tIbc = model.ibc * factor;
    here.tIbe = model.ibe * factor;
    here.tBF = model.bf * bfactor;
    here.tBR = model.br * bfactor;
    here.tIse = model.ise * std::exp(factlog / model.ne) / bfactor;
    here.tIsc = model.isc * std::exp(factlog / model.nc) / bfactor;

    // The nominal side of the junction laws, in the thermal voltage of tnom: the
    // potential referred back to 300.15 K must not move with the device's own
    // temperature, so that tVje follows vje T/tnom - 3 vt ln(T/tnom) - Eg(tnom)
    // T/tnom + Eg(T).
    const R fact1 = tnom / R(junction_temperature::kRefTemp);
    const R pbfact1 = junction_temperature::PotentialShift(tnom, junction_temperature::ThermalVoltage(tnom));
    const Junction<R> be = JunctionAt(model.vje, model.cje, model.mje, tnom, t, fact1, fact2, pbfact1, pbfact);
    here.tVje = be.potential;
    here.tCje = be.capacitance;
    const Junction<R> bc = JunctionAt(model.vjc, model.cjc, model.mjc, tnom, t, fact1, fact2, pbfact1, pbfact);
    here.tVjc = bc.potential;
    here.tCjc = bc.capacitance;
    here.tFcVje = model.fc * here.tVje;
    here.tBEdepInt = DepletionIntegral(here.tVje, model.mje, model.fc);
    here.tFcVjc = model.fc * here.tVjc;
    here.tBCdepInt = DepletionIntegral(here.tVjc, model.mjc, model.fc);

    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    here.tVcritBC = here.tIbc > R(0) ? vt * std::log(vt / (here.tIbc * zcrit)) : R(0);
    here.tVcritBE = here.tIbe > R(0) ? vt * std::log(vt / (here.tIbe * zcrit)) : R(0);
    if (here.tIsc > R(0)) {
        here.tNcVt = model.nc * vt;
        here.tVcritBCleak = here.tNcVt * std::log(here.tNcVt / (here.tIsc * zcrit));
    }
    if (here.tIse > R(0)) {
        here.tNeVt = model.ne * vt;
        here.tVcritBEleak = here.tNeVt * std::log(here.tNeVt / (here.tIse * zcrit));
    }

    here.tNsVt = model.ns * vt;
    here.tIss = here.area * model.iss * std::exp((ratio - R(1)) * model.eg / here.tNsVt) *
                std::pow(ratio, model.xti / model.ns) / std::pow(ratio, model.xtb);
    here.tVcritSub = here.tIss > R(0) ? here.tNsVt * std::log(here.tNsVt / (here.tIss * zcrit)) : R(1);

    if (model.quasimod == 1) {
        here.tGamma =
            model.gamma * ratio * ratio * ratio *
            std::exp(-(model.vg * R(junction_temperature::kCharge) / R(junction_temperature::kBoltzmann)) *
                     (R(1) / t - R(1) / tnom));
        here.tRco = model.rco * std::pow(ratio, model.cn);
        here.tVo = model.vo * std::pow(ratio, model.cn - model.d);
    } else {
        here.tGamma = model.gamma;
        here.tRco = model.rco;
        here.tVo = model.vo;
    }
    here.tQoverKT = R(junction_temperature::kCharge) / (R(junction_temperature::kBoltzmann) * t);
    here.tQuasiFactor = here.tQoverKT * here.tRco / here.tVo;

    BJTparasiticTemp(circuit, here.parasitic.get());
}

} // namespace

template <class T> void BJTtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobalsCommon& g = OwnerOf(circuit);
    for (auto& entry : BJTmodels(circuit)) {
        BJTmodel<T>& model = entry.model;
        UpdateModel(g, circuit, model);
        for (BJTinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) UpdateInstance(circuit, model, here);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, BJTtemp)

} // namespace tarvex
