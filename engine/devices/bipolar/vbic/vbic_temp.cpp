// VBIC temperature update: the nominal temperature a model did not give, the
// model-level conductances of the given extrinsic resistances (for their
// thermal noise), and per instance the device temperature (dtemp included) and
// the values at it: power laws of the resistances, the epi saturation voltage
// and the knee current, the activation-energy laws of the saturation currents,
// first-order laws of the emission coefficients, the avalanche and breakdown
// parameters, the built-in potentials and with them the zero-bias
// capacitances. The critical voltage of the junction limiting uses the circuit's
// thermal voltage at the instance temperature (without dtemp) and the unscaled
// is of area * m devices. Nothing is checked: a value out of range gives what
// the formulas give.
#include "engine/circuit/circuit.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"

#include <cmath>

namespace tarvex {

namespace {

template <class R> R VbicConductanceOfGiven(const auto& model, VbicParam k) {
    return model.Given(k) && model.P(k) != R(0) ? R(1) / model.P(k) : R(0);
}

// The built-in potential p of a junction (activation energy e) at the ratio rT.
template <class R> R VbicPotentialAt(R p, R e, R rT, R vtv) {
    const R psiio = R(2) * (vtv / rT) * std::log(std::exp(p * rT / (R(2) * vtv)) - std::exp(-p * rT / (R(2) * vtv)));
    const R psiin = psiio * rT - R(3) * vtv * std::log(rT) - e * (rT - R(1));
    return psiin + R(2) * vtv * std::log(R(0.5) * (R(1) + std::sqrt(R(1) + R(4) * std::exp(-psiin / vtv))));
}

template <class T> void VbicUpdateInstance(const CKTcircuit<T>* circuit, const VBICmodel<T>& model, VBICinstance<T>& here) {
    using R = typename T::Real;
    const auto P = [&model](VbicParam k) { return model.P(k); };
    if (!here.Has(kVbicTempGiven)) here.temp = static_cast<R>(circuit->temp);
    const R celsius = R(physical::kCelsiusToKelvin);
    const R t = ((here.temp - celsius) + celsius) + P(kVbicDtemp);
    const R vtv = t * R(physical::kVbicBoltzmann) / R(physical::kVbicCharge);
    const R tini = P(kVbicTnom) + celsius;
    const R rT = t / tini;
    const R dT = t - tini;
    const auto power = [rT](R value, R exponent) { return value * std::pow(rT, exponent); };
    // The saturation-current factor with exponent x, activation energy ea and emission coefficient n.
    const auto F = [&](R x, R ea, R n) { return std::pow(std::pow(rT, x) * std::exp(-ea * (R(1) - rT) / vtv), R(1) / n); };

    VBICscaled<R>& s = here.t;
    s.rcx = power(P(kVbicRcx), P(kVbicXrcx));
    s.rci = power(P(kVbicRci), P(kVbicXrci));
    s.vo = power(P(kVbicVo), P(kVbicXvo));
    s.rbx = power(P(kVbicRbx), P(kVbicXrbx));
    s.rbi = power(P(kVbicRbi), P(kVbicXrbi));
    s.re = power(P(kVbicRe), P(kVbicXre));
    s.rs = power(P(kVbicRs), P(kVbicXrs));
    s.rbp = power(P(kVbicRbp), P(kVbicXrbp));
    s.ikf = power(P(kVbicIkf), P(kVbicXikf));

    s.is = P(kVbicIs) * F(P(kVbicXis), P(kVbicEa), P(kVbicNf));
    s.gamm = P(kVbicGamm) * std::pow(rT, P(kVbicXis)) * std::exp(-P(kVbicEa) * (R(1) - rT) / vtv);
    s.isrr = P(kVbicIsrr) * F(P(kVbicXisr), P(kVbicDear), P(kVbicNr));
    s.isp = P(kVbicIsp) * F(P(kVbicXis), P(kVbicEap), P(kVbicNfp));
    s.ibei = P(kVbicIbei) * F(P(kVbicXii), P(kVbicEaie), P(kVbicNei));
    s.iben = P(kVbicIben) * F(P(kVbicXin), P(kVbicEane), P(kVbicNen));
    const R fci = F(P(kVbicXii), P(kVbicEaic), P(kVbicNci));
    s.ibci = P(kVbicIbci) * fci;
    s.ibeip = P(kVbicIbeip) * fci;
    const R fcn = F(P(kVbicXin), P(kVbicEanc), P(kVbicNcn));
    s.ibcn = P(kVbicIbcn) * fcn;
    s.ibenp = P(kVbicIbenp) * fcn;
    s.ibcip = P(kVbicIbcip) * F(P(kVbicXii), P(kVbicEais), P(kVbicNcip));
    s.ibcnp = P(kVbicIbcnp) * F(P(kVbicXin), P(kVbicEans), P(kVbicNcnp));

    s.nf = P(kVbicNf) * (R(1) + dT * P(kVbicTnf));
    s.nr = P(kVbicNr) * (R(1) + dT * P(kVbicTnf));
    s.avc2 = P(kVbicAvc2) * (R(1) + dT * P(kVbicTavc));
    s.vbbe = P(kVbicVbbe) * (R(1) + dT * (P(kVbicTvbbe1) + dT * P(kVbicTvbbe2)));
    s.nbbe = P(kVbicNbbe) * (R(1) + dT * P(kVbicTnbbe));

    s.pe = VbicPotentialAt(P(kVbicPe), P(kVbicEaie), rT, vtv);
    s.pc = VbicPotentialAt(P(kVbicPc), P(kVbicEaic), rT, vtv);
    s.ps = VbicPotentialAt(P(kVbicPs), P(kVbicEais), rT, vtv);
    s.cje = P(kVbicCje) * std::pow(P(kVbicPe) / s.pe, P(kVbicMe));
    s.cjc = P(kVbicCjc) * std::pow(P(kVbicPc) / s.pc, P(kVbicMc));
    s.cjep = P(kVbicCjep) * std::pow(P(kVbicPc) / s.pc, P(kVbicMc));
    s.cjcp = P(kVbicCjcp) * std::pow(P(kVbicPs) / s.ps, P(kVbicMs));

    here.tDevC = (here.temp - celsius) + P(kVbicDtemp);
    const R vt0 = here.temp * R(physical::kBoltzmannOverCharge);
    here.tVcrit = vt0 * std::log(vt0 / (P(kVbicIs) * static_cast<R>(circuit->CKTzcrit) * here.area * here.m));
}

} // namespace

template <class T> void VBICtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : ModelsOf<VBICmodel<T>>(circuit)) {
        VBICmodel<T>& model = entry.model;
        if (!model.Given(kVbicTnom)) model.p[kVbicTnom] = static_cast<R>(circuit->tnom) - R(physical::kCelsiusToKelvin);
        model.collCXConduct = VbicConductanceOfGiven<R>(model, kVbicRcx);
        model.baseBXConduct = VbicConductanceOfGiven<R>(model, kVbicRbx);
        model.emitEIConduct = VbicConductanceOfGiven<R>(model, kVbicRe);
        model.subsSIConduct = VbicConductanceOfGiven<R>(model, kVbicRs);
        for (VBICinstance<T>& here : entry.instances)
            if (here.IsLive()) VbicUpdateInstance(circuit, model, here);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, VBICtemp)

} // namespace tarvex
