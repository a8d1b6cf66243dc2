// The BSIM4 temperature pass: per model the junction potential floors, the
// oxide thicknesses and capacitances, overlap capacitance defaults, thermal
// voltages, band gap, saturation current densities, junction capacitances and
// potentials at the circuit temperature and the diode limiting parameters;
// per live instance its size-dependent set, its own values and the parameter
// check, whose fatal finding ends the run step.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"
#include "engine/devices/scaffold/fet_param_check.h"
#include "engine/devices/scaffold/fet_temperature.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

// One pair of temperature-scaled junction capacitances (source, drain).
template <class T>
void B4JunctionCapPair(SolverGlobals<T>& g, typename T::Real t0, typename T::Real cs, typename T::Real cdr,
                       typename T::Real& ts, typename T::Real& td, const wchar_t* sName,
                       const wchar_t* dName) {
    // Both sides get the same temperature term t0; only the nominal capacitance and the name for
    // messages differ.
    FetJunctionCapAtTemperature(g, ts, t0, cs, sName);
    FetJunctionCapAtTemperature(g, td, t0, cdr, dName);
}

// Writes the temperature-dependent fields of the model and returns the values that the instance
// steps need as a context. Permittivities and thickness come first, then coxe, the overlap
// defaults and thermal voltages, then the diode quantities, each resting on the ones before.
template <class T>
Bsim4TempContext<typename T::Real> B4ModelTemp(SolverGlobals<T>& g, CKTcircuit<T>* circuit,
                                               BSIM4model<T>& model) {
    using R = typename T::Real;
    Bsim4TempContext<R> c;
    // The floors come first because the junction potentials further down start from these fields.
    FetFloorGivenPotential(g, model.pbs, L"pbs");
    FetFloorGivenPotential(g, model.pbsws, L"pbsws");
    FetFloorGivenPotential(g, model.pbswgs, L"pbswgs");
    FetFloorGivenPotential(g, model.pbd, L"pbd");
    FetFloorGivenPotential(g, model.pbswd, L"pbswd");
    FetFloorGivenPotential(g, model.pbswgd, L"pbswgd");
    if (model.mtrlmod == 0) {
        // Whichever of toxe and toxp is missing is derived through dtox: toxe = 3.0 nm and dtox =
        // 0.4 nm give toxp = 2.6 nm. With neither given, both keep their values. Must precede coxe
        // and coxp, which divide by these thicknesses.
        if (model.Given(kB4pToxe) && model.Given(kB4pToxp) && model.Given(kB4pDtox)) {
            if (model.toxe != model.toxp + model.dtox)
                LogWrite(g,
                         L"Warning: toxe, toxp and dtox all given and toxe != toxp + dtox; dtox ignored.\n");
        } else if (model.Given(kB4pToxe) && !model.Given(kB4pToxp)) {
            model.toxp = model.toxe - model.dtox;
        } else if (!model.Given(kB4pToxe) && model.Given(kB4pToxp)) {
            model.toxe = model.toxp + model.dtox;
        }
    }
    // In the non-silicon mode the thickness is eot, an oxide-equivalent value, so it pairs with
    // the permittivity 3.9 of silicon dioxide. epsrsub is relative and needs the vacuum
    // permittivity; kB4EpsSi is used as it is.
    if (model.mtrlmod == 0) {
        c.epsrox = model.epsrox;
        c.toxe = model.toxe;
        c.epssub = R(kB4EpsSi);
    } else {
        c.epsrox = R(3.9);
        c.toxe = model.eot;
        c.epssub = R(kB4Eps0) * model.epsrsub;
    }
    // For example, 3.9 with a thickness of 3 nm gives about 0.0115 F/m^2. The overlap defaults
    // below need this value.
    model.coxe = c.epsrox * R(kB4Eps0) / c.toxe;
    if (model.mtrlmod == 0) model.coxp = model.epsrox * R(kB4Eps0) / model.toxp;
    // A given, positive dlc sets the default as dlc * coxe less the bias-dependent part cgdl: 10
    // nm at 0.0115 F/m^2 gives 1.15e-10 F/m before cgdl is taken off. Otherwise 0.6 * xj stands in
    // for the overlap length.
    if (!model.Given(kB4pCgdo))
        model.cgdo = model.Given(kB4pDlc) && model.dlc > R(0) ? model.dlc * model.coxe - model.cgdl
                                                              : R(0.6) * model.xj * model.coxe;
    if (!model.Given(kB4pCgso))
        model.cgso = model.Given(kB4pDlc) && model.dlc > R(0) ? model.dlc * model.coxe - model.cgsl
                                                              : R(0.6) * model.xj * model.coxe;
    if (!model.Given(kB4pCgbo)) model.cgbo = R(2) * model.dwc * model.coxe;
    // Forgets the sets of an earlier pass, which hold values for the old temperature; without this
    // an exact size match would hand them out again. Nothing is freed here, because the object
    // registry owns the sets.
    model.sizeSets = nullptr;

    model.vcrit = FetJunctionCriticalVoltage(circuit);
    // Kept on the model for the short-channel terms of every size set.
    model.factor1 = std::sqrt(c.epssub / (c.epsrox * R(kB4Eps0)) * c.toxe);
    c.temp = static_cast<R>(circuit->temp);
    c.tnom = model.tnom;
    // Both forms are kept because the temperature laws differ: 330 against 300 gives a delTemp of
    // 30 and a tRatio of 1.1.
    c.delTemp = c.temp - c.tnom;
    c.tRatio = c.temp / c.tnom;
    // vtm0 belongs to tnom and vtm, set below, to the circuit temperature; the saturation current
    // scaling needs both.
    model.vtm0 = R(kFetBoltzmannOverQ) * c.tnom;
    const R tn = c.tnom, t = c.temp;
    R eg;
    if (model.mtrlmod == 0) {
        model.Eg0 = FetSiliconBandGap(tn);
        c.ni = FetSiliconIntrinsicDensity(tn, model.Eg0, model.vtm0);
        eg = FetSiliconBandGap(t);
    } else {
        // The band gap falls with temperature as T^2 / (T + tbgbsub). It is evaluated at tnom for
        // Eg0 and at the circuit temperature for eg.
        model.Eg0 = model.bg0sub - model.tbgasub * tn * tn / (tn + model.tbgbsub);
        // 90090.0225 is 300.15 squared, so t0 is the gap at 300.15 K. The density below scales as
        // the 1.5 power of temperature times a gap term, and a tnom of 300.15 returns ni0sub
        // itself.
        const R t0 = model.bg0sub - model.tbgasub * R(90090.0225) / (R(300.15) + model.tbgbsub);
        c.ni = model.ni0sub * (tn / R(300.15)) * std::sqrt(tn / R(300.15)) *
               std::exp((t0 - model.Eg0) / (R(2) * model.vtm0));
        eg = model.bg0sub - model.tbgasub * t * t / (t + model.tbgbsub);
    }
    model.vtm = R(kFetBoltzmannOverQ) * t;

    // At equal temperatures both factors would be 1, so the other branch copies the densities. For
    // Eg0 = 1.12, eg = 1.11, temperatures of 300 and 330, xtis = 3 and njs = 1, the exponent is
    // about 4.58 and the source currents grow about 97 times.
    if (t != tn) {
        const R t0 = model.Eg0 / model.vtm0 - eg / model.vtm;
        const R t1 = std::log(t / tn);
        const R fs = std::exp((t0 + model.xtis * t1) / model.njs);
        const R fd = std::exp((t0 + model.xtid * t1) / model.njd);
        model.SjctTempSatCurDensity = model.jss * fs;
        model.SjctSidewallTempSatCurDensity = model.jsws * fs;
        model.SjctGateSidewallTempSatCurDensity = model.jswgs * fs;
        model.DjctTempSatCurDensity = model.jsd * fd;
        model.DjctSidewallTempSatCurDensity = model.jswd * fd;
        model.DjctGateSidewallTempSatCurDensity = model.jswgd * fd;
    } else {
        model.SjctTempSatCurDensity = model.jss;
        model.SjctSidewallTempSatCurDensity = model.jsws;
        model.SjctGateSidewallTempSatCurDensity = model.jswgs;
        model.DjctTempSatCurDensity = model.jsd;
        model.DjctSidewallTempSatCurDensity = model.jswd;
        model.DjctGateSidewallTempSatCurDensity = model.jswgd;
    }
    // Applies to both branches, so a negative density from the model is also raised to zero.
    for (R* density : {&model.SjctTempSatCurDensity, &model.SjctSidewallTempSatCurDensity,
                       &model.SjctGateSidewallTempSatCurDensity, &model.DjctTempSatCurDensity,
                       &model.DjctSidewallTempSatCurDensity, &model.DjctGateSidewallTempSatCurDensity})
        if (*density < R(0)) *density = 0;

    const R dT = c.delTemp;
    // Source and drain share one temperature coefficient per junction part but keep their own
    // capacitances: tcj = 0.001 with dT = 30 passes 0.03 for both.
    B4JunctionCapPair(g, model.tcj * dT, model.cjs, model.cjd, model.SunitAreaTempJctCap,
                      model.DunitAreaTempJctCap, L"cjs", L"cjd");
    B4JunctionCapPair(g, model.tcjsw * dT, model.cjsws, model.cjswd, model.SunitLengthSidewallTempJctCap,
                      model.DunitLengthSidewallTempJctCap, L"cjsws", L"cjswd");
    B4JunctionCapPair(g, model.tcjswg * dT, model.cjswgs, model.cjswgd,
                      model.SunitLengthGateSidewallTempJctCap, model.DunitLengthGateSidewallTempJctCap,
                      L"cjswgs", L"cjswgd");
    // Each potential moves linearly with temperature: pbs = 1.0 and tpb = 0.001 at dT = 30 pass
    // 0.97. The flag is false for the two area potentials and true for the four sidewall ones.
    FetJunctionPotentialAtTemperature(g, model.PhiBS, model.pbs - model.tpb * dT, false, L"pbs");
    FetJunctionPotentialAtTemperature(g, model.PhiBD, model.pbd - model.tpb * dT, false, L"pbd");
    FetJunctionPotentialAtTemperature(g, model.PhiBSWS, model.pbsws - model.tpbsw * dT, true, L"pbsws");
    FetJunctionPotentialAtTemperature(g, model.PhiBSWD, model.pbswd - model.tpbsw * dT, true, L"pbswd");
    FetJunctionPotentialAtTemperature(g, model.PhiBSWGS, model.pbswgs - model.tpbswg * dT, true, L"pbswgs");
    FetJunctionPotentialAtTemperature(g, model.PhiBSWGD, model.pbswgd - model.tpbswg * dT, true, L"pbswgd");

    // The replacement goes into the model field itself, so a later pass that still finds it there
    // has nothing to reset or log.
    const auto reset = [&](R& field, bool bad, R value, const wchar_t* format) {
        if (!bad) return;
        field = value;
        LogWrite(g, FormatWide(format, static_cast<double>(value)));
    };
    reset(model.ijthdfwd, model.ijthdfwd <= R(0), R(0.1), L"Ijthdfwd reset to {:g}.\n");
    reset(model.ijthsfwd, model.ijthsfwd <= R(0), R(0.1), L"Ijthsfwd reset to {:g}.\n");
    reset(model.ijthdrev, model.ijthdrev <= R(0), R(0.1), L"Ijthdrev reset to {:g}.\n");
    reset(model.ijthsrev, model.ijthsrev <= R(0), R(0.1), L"Ijthsrev reset to {:g}.\n");
    // The limit depends on diomod: mode 2 refuses zero and negative values, mode 0 only negative
    // ones, and other modes leave the field alone. A zero xjbvd is therefore kept in mode 0 but
    // becomes 1 in mode 2.
    reset(model.xjbvd,
          (model.xjbvd <= R(0) && model.diomod == 2) || (model.xjbvd < R(0) && model.diomod == 0), R(1),
          L"Xjbvd reset to {:g}.\n");
    reset(model.bvd, model.bvd <= R(0), R(10), L"BVD reset to {:g}.\n");
    reset(model.xjbvs,
          (model.xjbvs <= R(0) && model.diomod == 2) || (model.xjbvs < R(0) && model.diomod == 0), R(1),
          L"Xjbvs reset to {:g}.\n");
    reset(model.bvs, model.bvs <= R(0), R(10), L"BVS reset to {:g}.\n");
    return c;
}

} // namespace

// For each model the model-wide values are computed first, then every live instance is attached,
// given its own values and checked. The context c belongs to one model and must not be carried
// over to the next.
template <class T> void BSIM4temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<BSIM4model<T>>(circuit)) {
        BSIM4model<T>& model = entry.model;
        const Bsim4TempContext<typename T::Real> c = B4ModelTemp(g, circuit, model);
        for (BSIM4instance<T>& here : entry.instances) {
            // An instance that is not live is skipped whole: this pass does not renew its pParam,
            // although the model's set list has just been cleared.
            if (!here.IsLive()) continue;
            // Sets here.pParam, so it comes before the steps that work on the instance with its
            // size-dependent values.
            Bsim4AttachSizeDep(g, model, here, c);
            Bsim4InstanceTemp(g, model, here, c);
            // A new check for each instance keeps its findings apart, so the fatal message names
            // the right instance and model. A fatal finding stops the pass there, before the
            // remaining instances are handled.
            FetParamCheck check(g);
            BSIM4checkModel(check, model, here, circuit->temp);
            check.EndStepIfFatal(
                L"Fatal error(s) detected during BSIM4.6.1 parameter checking for {:s} in model {:s}",
                here.name, model.name);
        }
        // The relative temperature rise, 0.1 for 330 against 300, is stored for the model even
        // when none of its instances is live.
        model.loadTempRatio = c.temp / model.tnom - R(1);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM4temp)

} // namespace tarvex
