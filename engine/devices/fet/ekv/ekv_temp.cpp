// EKV MOSFET temperature slot: per model the nominal temperature and the floors
// of phi, pb and pbsw (0.1 V) and fc (below 1); per live instance the geometry
// defaults (with a notice for an effective length or width that is not
// positive), the temperature and the threshold, transconductance, critical
// field, potentials, impact-ionization field, saturation currents, junction
// capacitances and forward-bias coefficients, critical voltages and series
// conductances at it. Temperatures in kelvin.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/physical_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Turns a resistance into a conductance, with 0 for 0 instead of an infinity that would spread
// through the matrix.
template <class R> R EkvInverse(R r) {
    return r != R(0) ? R(1) / r : R(0);
}

// The order of the steps matters: sizes and temperature first, then the scaled values, then the
// junction and series values built from them. vtnom and egnom must belong to model.tnom.
template <class T>
void EkvInstanceTemperature(CKTcircuit<T>* circuit, const EKVmodel<T>& model, EKVinstance<T>& here,
                            typename T::Real vtnom, typename T::Real egnom) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (!here.Has(kFetGivenAd)) here.ad = static_cast<R>(circuit->CKTdefaultMosAD);
    if (!here.Has(kFetGivenL)) here.l = static_cast<R>(circuit->CKTdefaultMosL);
    if (!here.Has(kFetGivenAs)) here.as = static_cast<R>(circuit->CKTdefaultMosAS);
    if (!here.Has(kFetGivenW)) here.w = static_cast<R>(circuit->CKTdefaultMosW);
    // Only a notice is written, and the load goes on to use the same sums. With l at 1e-6 and dl
    // at -1e-6 the length is 0, which is reported too.
    if (here.l + model.dl <= R(0) || here.w + model.dw <= R(0)) {
        std::wstring shown;
        HierVarNameCap(shown, model.name);
        if (here.l + model.dl <= R(0))
            LogWriteNotice(g, FormatWide(L"{:s}: effective channel length less than zero\n", shown));
        if (here.w + model.dw <= R(0))
            LogWriteNotice(g, FormatWide(L"{:s}: effective channel width less than zero\n", shown));
    }
    // The given bit stays clear, so an instance without its own temperature follows the circuit's
    // each time this slot runs.
    if (!here.Has(kFetGivenTemp)) here.temp = static_cast<R>(circuit->temp);
    const R t = here.temp, tnom = model.tnom;
    const R vt = t * R(physical::kBoltzmannOverCharge);
    const R eg = physical::BandGap(t);
    const R r = t / tnom, dt = t - tnom, x = dt / tnom;
    const R type = static_cast<R>(model.type);

    // An n-channel model with vto 0.5 and tcv 0.001, 50 K above nominal, gets 0.45 V.
    here.tVto = model.vto - type * model.tcv * dt;
    here.tKp = model.kp * std::pow(r, model.bex);
    here.tUcrit = model.ucrit * std::pow(r, model.ucex);
    // At t equal to tnom the ratio is 1, its logarithm 0 and the band gaps cancel, so v comes back
    // unchanged.
    const auto potential = [&](R v) { return v * r - R(3) * vt * std::log(r) - egnom * r + eg; };
    here.tPhi = potential(model.phi);
    here.tBulkPot = potential(model.pb);
    here.tIbb = model.ibb * (R(1) + model.ibbt * dt);
    // This is 1 at the nominal temperature.
    const R s = std::exp(egnom / vtnom - eg / vt) * std::pow(r, model.xti);
    here.tSatCur = model.is * s;
    here.tSatCurDens = model.js * s;
    // This is 0 at the nominal temperature, leaving the capacitances as given. The caller's floor
    // on pb keeps the divisor above zero.
    const R gj = R(1) + R(4e-4) * dt - here.tBulkPot / model.pb;
    here.tCbd = model.capBD * (R(1) + model.mj * gj);
    here.tCbs = model.capBS * (R(1) + model.mj * gj);
    here.tCj = model.cj * (R(1) + model.mj * gj);
    here.tCjsw = model.cjsw * (R(1) + model.mjsw * gj);
    const R tf = R(1) + x * (model.tr1 + x * model.tr2);
    here.tRs = model.rs * tf;
    here.tRd = model.rd * tf;
    here.tRsh = model.rsh * tf;
    // FetDepletionCharge changes to its straight line at this voltage: with fc 0.5 and a potential
    // of 0.8 V, at 0.4 V.
    here.tDepCap = model.fc * here.tBulkPot;

    const R z = static_cast<R>(circuit->CKTzcrit);
    // The same test as in FetClassicLoadStart, so that the critical voltages belong to the
    // saturation currents the load really uses. If either area is zero, both junctions fall back
    // to tSatCur.
    if (here.tSatCurDens != R(0) && here.ad != R(0) && here.as != R(0)) {
        here.drainVcrit = vt * std::log(vt / (here.ad * here.tSatCurDens * z));
        here.sourceVcrit = vt * std::log(vt / (here.as * here.tSatCurDens * z));
    } else {
        here.drainVcrit = here.sourceVcrit = vt * std::log(vt / (here.tSatCur * z));
    }

    // Needs the areas, scaled capacitances, tBulkPot and tDepCap set above.
    FetClassicJunctionCapacitances(here, model, model.Given(kEkvpCbd), model.Given(kEkvpCbs), model.Given(kEkvpCj),
                                   model.Given(kEkvpCjsw));

    // A given resistance wins over the sheet resistance: without one, 50 ohms per square over 2
    // squares gives 0.01 S.
    const auto series = [&](bool rGiven, R rt, R squares) {
        if (rGiven) return EkvInverse(rt);
        if (model.Given(kEkvpRsh) && here.tRsh != R(0) && squares != R(0)) return R(1) / (here.tRsh * squares);
        return R(0);
    };
    here.drainConductance = series(model.Given(kEkvpRd), here.tRd, here.nrd);
    here.sourceConductance = series(model.Given(kEkvpRs), here.tRs, here.nrs);
}

} // namespace

// Runs after set-up, which supplies the model defaults, nrd, nrs and m. The limits are written
// back into the model before any instance is scaled from it.
template <class T> void EKVtemperature(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : ModelsOf<EKVmodel<T>>(circuit)) {
        EKVmodel<T>& model = entry.model;
        if (!model.Given(kEkvpTnom)) model.tnom = static_cast<R>(circuit->tnom);
        for (R* potential : {&model.phi, &model.pb, &model.pbsw})
            if (*potential < R(0.1)) *potential = R(0.1);
        // FetForwardBias divides by 1 - fc and takes its logarithm, so fc has to stay below 1.
        if (model.fc >= R(1)) model.fc = R(0.99);
        const R vtnom = model.tnom * R(physical::kBoltzmannOverCharge);
        const R egnom = physical::BandGap(model.tnom);
        // A device skipped here for a zero m keeps its old scaled values, so it needs this slot
        // again if m is later raised.
        for (EKVinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) EkvInstanceTemperature(circuit, model, here, vtnom, egnom);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, EKVtemperature)

} // namespace tarvex
