// Level 1 MOSFET temperature and geometry: per model the nominal temperature,
// the oxide capacitance with kp from tox and u0, and phi, gamma and vto from the
// substrate doping; per instance (m != 0) the temperature, effective length and
// width, the band-gap scaling of kp, u0, phi, the threshold, the saturation
// currents and the junction potential and capacitances with their forward-bias
// coefficients, the critical voltages, series conductances, overlaps and beta.
// Temperatures in kelvin; the multiplier enters none of these values.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kIntrinsicDensity = 1.45e16;            // per m^3
constexpr double kOxidePermittivity = 3.45314379969e-11; // F/m
constexpr double kTwoQEpsSi = 3.319527429458736e-29;
constexpr double kSmallLength = 1e-5;
constexpr double kThinOxide = 6e-8;

// The junction-potential shift of the band gap between 300.15 K and t.
template <class R> R PotentialFactor(R t, R vt, R egfet) {
    const R fact = t / R(physical::kRefTemp);
    return R(-2) * vt *
           (R(1.5) * std::log(fact) +
            R(physical::kCharge) *
                (R(physical::kSiliconGapOverTwoKTref) - egfet / (R(2 * physical::kBoltzmann) * t)));
}

// Values of the nominal temperature that every instance of the model shares.
template <class R> struct NominalValues { R tnom = 0, fact1 = 0, vtnom = 0, egfet1 = 0, pbfact1 = 0; };

template <class T>
NominalValues<typename T::Real> PrepareModel(SolverGlobals<T>& g, CKTcircuit<T>* circuit,
                                             MOS1model<T>& model) {
    using R = typename T::Real;
    NominalValues<R> nv;
    if (!model.Given(kMos1TnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
    nv.tnom = model.tnom;
    nv.fact1 = nv.tnom / R(physical::kRefTemp);
    nv.vtnom = nv.tnom * R(physical::kBoltzmann / physical::kCharge);
    nv.egfet1 = physical::BandGap(nv.tnom);
    nv.pbfact1 = PotentialFactor(nv.tnom, nv.vtnom, nv.egfet1);

    if (!model.Given(kMos1ToxGiven) || model.tox == R(0)) {
        model.cox = 0;
        return nv;
    }
    if (model.tox < R(kThinOxide))
        LogWrite(
            g,
            FormatWide(L"Model \"{:s}\": Oxide thickness thinner than recommended for a level {:d} MOSFET.\n",
                       model.name, 1));
    model.cox = R(kOxidePermittivity) / model.tox;
    if (!model.Given(kMos1U0Given)) model.u0 = 600;
    if (!model.Given(kMos1KpGiven)) model.kp = model.cox * model.u0 * R(1e-4);

    if (!model.Given(kMos1NsubGiven)) return nv;
    if (model.nsub * R(1e6) <= R(kIntrinsicDensity)) {
        model.nsub = 0;
        LogWriteNotice(g, FormatWide(L"{:s}: Nsub < Ni", model.name));
        return nv;
    }
    const R type = static_cast<R>(model.type);
    if (!model.Given(kMos1PhiGiven))
        model.phi = std::max(R(2) * nv.vtnom * std::log(model.nsub * R(1e6) / R(kIntrinsicDensity)), R(0.1));
    R wkfng;
    if (model.Given(kMos1TpgGiven) && model.tpg != 0) {
        wkfng = R(3.25) + R(0.5) * nv.egfet1 - static_cast<R>(model.tpg) * type * R(0.5) * nv.egfet1;
    } else if (model.Given(kMos1TpgGiven)) {
        wkfng = R(3.2);
    } else {
        model.tpg = 1;
        wkfng = R(3.25) + R(0.5) * nv.egfet1 - type * R(0.5) * nv.egfet1;
    }
    if (!model.Given(kMos1GammaGiven))
        model.gamma = std::sqrt(R(kTwoQEpsSi) * model.nsub * R(1e6)) / model.cox;
    if (!model.Given(kMos1VtoGiven)) {
        if (!model.Given(kMos1NssGiven)) model.nss = 0;
        const R vfb = wkfng - (R(3.25) + R(0.5) * nv.egfet1 + type * R(0.5) * model.phi) -
                      model.nss * R(1e4) * R(physical::kCharge) / model.cox;
        model.vto = vfb + type * (model.gamma * std::sqrt(model.phi) + model.phi);
    }
    return nv;
}

// E(x) of the junction charge: (1 - F^(1-x))/(1 - x), or -ln F near x = 1.
template <class R> R ChargeIntegral(R f, R x) {
    if (std::fabs(R(1) - x) > R(1e-5)) return (R(1) - f * std::pow(f, -x)) / (R(1) - x);
    return -std::log(f);
}

// Forward-bias coefficients f2, f3, f4 of one junction from its bottom and sidewall capacitances.
template <class T>
void ForwardCoefficients(const MOS1model<T>& model, const MOS1instance<T>& here, typename T::Real czb,
                         typename T::Real czbsw, typename T::Real& f2, typename T::Real& f3,
                         typename T::Real& f4) {
    using R = typename T::Real;
    const R f = R(1) - model.fc;
    const R pb = here.tBulkPot;
    const R dep = here.tDepCap;
    const R mj = model.mj, ms = model.mjsw;
    const R bottom = std::pow(f, -mj) / f;
    const R side = std::pow(f, -ms) / f;
    f2 = czb * (R(1) - model.fc * (R(1) + mj)) * bottom + czbsw * (R(1) - model.fc * (R(1) + ms)) * side;
    f3 = czb * mj * bottom / pb + czbsw * ms * side / pb;
    f4 = pb * czb * ChargeIntegral(f, mj) + pb * czbsw * ChargeIntegral(f, ms) - R(0.5) * f3 * dep * dep -
         dep * f2;
}

template <class R> R SeriesConductance(R r, R sheet, R squares) {
    if (r != R(0)) return R(1) / r;
    if (sheet * squares != R(0)) return R(1) / (sheet * squares);
    return 0;
}

template <class T>
void UpdateInstance(SolverGlobals<T>& g, CKTcircuit<T>* circuit, const MOS1model<T>& model,
                    const NominalValues<typename T::Real>& nv, MOS1instance<T>& here) {
    using R = typename T::Real;
    const R type = static_cast<R>(model.type);
    if (!here.Has(kMos1TempGivenFlag))
        here.temp = model.Given(kMos1TabsGiven) ? model.tAbs + model.tRelLocal
                                                : static_cast<R>(circuit->temp) + model.tRelGlobal;
    if (!here.Has(kMos1AdGivenFlag))
        here.ad = model.Given(kMos1DefAdGiven) ? model.defAD : static_cast<R>(circuit->CKTdefaultMosAD);
    if (!here.Has(kMos1AsGivenFlag))
        here.as = model.Given(kMos1DefAsGiven) ? model.defAS : static_cast<R>(circuit->CKTdefaultMosAS);
    if (!here.Has(kMos1LGivenFlag))
        here.l = model.Given(kMos1DefLGiven) ? model.defL : static_cast<R>(circuit->CKTdefaultMosL);
    if (!here.Has(kMos1WGivenFlag))
        here.w = model.Given(kMos1DefWGiven) ? model.defW : static_cast<R>(circuit->CKTdefaultMosW);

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
    const R ratio4 = ratio * std::sqrt(ratio);

    here.tKp = model.kp / ratio4;
    here.tU0 = model.u0 / ratio4;
    here.tPhi = fact2 * (model.phi - nv.pbfact1) / nv.fact1 + pbfact;
    here.tVbi = model.vto - type * model.gamma * std::sqrt(model.phi) + R(0.5) * (nv.egfet1 - egfet) +
                type * R(0.5) * (here.tPhi - model.phi);
    here.tVto = here.tVbi + type * model.gamma * std::sqrt(here.tPhi);

    const R xfac = std::exp(nv.egfet1 / nv.vtnom - egfet / vt);
    here.tSatCur = model.is * xfac;
    here.tSatCurDens = model.js * xfac;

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
    here.tDepCap = model.fc * here.tBulkPot;

    const R zcrit = static_cast<R>(circuit->CKTzcrit);
    const bool perArea = here.tSatCurDens != R(0) && here.ad != R(0) && here.as != R(0);
    if (perArea) {
        here.drainVcrit = vt * std::log(vt / (zcrit * here.tSatCurDens * here.ad));
        here.sourceVcrit = vt * std::log(vt / (zcrit * here.tSatCurDens * here.as));
    } else {
        here.drainVcrit = here.sourceVcrit = vt * std::log(vt / (zcrit * here.tSatCur));
    }

    here.czbd = model.cbd > R(0) ? here.tCbd : model.Given(kMos1CjGiven) ? here.tCj * here.ad : R(0);
    here.czbdsw = model.Given(kMos1CjswGiven) ? here.tCjsw * here.pd : R(0);
    here.czbs = model.cbs > R(0) ? here.tCbs : model.Given(kMos1CjGiven) ? here.tCj * here.as : R(0);
    here.czbssw = model.Given(kMos1CjswGiven) ? here.tCjsw * here.ps : R(0);
    ForwardCoefficients(model, here, here.czbd, here.czbdsw, here.f2d, here.f3d, here.f4d);
    ForwardCoefficients(model, here, here.czbs, here.czbssw, here.f2s, here.f3s, here.f4s);

    here.drainConductance = SeriesConductance(model.rd, model.rsh, here.nrd);
    here.sourceConductance = SeriesConductance(model.rs, model.rsh, here.nrs);
    here.gateConductance = SeriesConductance(model.rg, model.rsh, here.nrg);
    here.bulkConductance = SeriesConductance(model.rb, model.rsh, here.nrb);

    if (leff < R(kSmallLength))
        LogWrite(g,
                 FormatWide(L"Instance \"{:s}\": Length shorter than recommended for a level {:d} MOSFET.\n",
                            here.name, 1));
    if (weff < R(kSmallLength))
        LogWrite(g,
                 FormatWide(L"Instance \"{:s}\": Width narrower than recommended for a level {:d} MOSFET.\n",
                            here.name, 1));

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
    here.oxideCap = weff * leff * model.cox;

    if (model.tt != R(0)) {
        here.bsCharged = here.bdCharged = 1;
    } else {
        here.bsCharged = here.czbs != R(0) || here.czbssw != R(0) ? 1 : 0;
        here.bdCharged = here.czbd != R(0) || here.czbdsw != R(0) ? 1 : 0;
    }
}

} // namespace

template <class T> void MOS1temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOS1models(circuit)) {
        MOS1model<T>& model = entry.model;
        const NominalValues<R> nv = PrepareModel(g, circuit, model);
        for (MOS1instance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) UpdateInstance(g, circuit, model, nv, here);
    }
}

#define TARVEX_MOS1_TEMP(T) template void MOS1temp<T>(CKTcircuit<T>*);
TARVEX_MOS1_TEMP(solver_traits::Binary64T)
TARVEX_MOS1_TEMP(solver_traits::Binary80T)
#undef TARVEX_MOS1_TEMP

} // namespace tarvex
