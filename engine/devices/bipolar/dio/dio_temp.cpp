// Diode temperature update: limits of eg, fc and n (with their log lines), the
// band-gap scaling of saturation currents, junction potentials and
// capacitances from tnom to the device temperature, breakdown and high-injection
// temperature coefficients, the series conductances, the sidewall junction and
// the knee above which the forward characteristic continues as a straight line
// so that its conductance never exceeds the circuit's gmax. Temperatures in kelvin.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tarvex {

namespace {

// The junction-potential shift between Tref and t, in the thermal voltage of t.
template <class R> R PotentialShift(R t) {
    return junction_temperature::PotentialShift(t, junction_temperature::ThermalVoltage(t));
}
// q / (k T c): 1/(c vt) in the noise constants' form.
template <class R> R InverseVt(R t, R coefficient) {
    return R(junction_temperature::kCharge) / (R(junction_temperature::kBoltzmann) * t * coefficient);
}

// The current must be nonzero, which the callers test first. With nvt = 0.02585, current = 1e-14
// and zcrit = 1.414 the result is about 0.73 V.
template <class R> R CriticalVoltage(R nvt, R current, double zcrit) {
    return nvt * std::log(nvt / (current * static_cast<R>(zcrit)));
}

std::wstring Display(const std::wstring& name) {
    std::wstring shown;
    HierVarNameCap(shown, name);
    return shown;
}

// The limits hold for the rest of the job, so each line is written once.
template <class T> void LimitModel(SolverGlobalsCommon& g, DIOmodel<T>& model) {
    using R = typename T::Real;
    if (model.eg < R(0.1)) {
        LogWrite(g, FormatWide(L"{:s}: Activation energy, Eg={:g}, too small, limited to 0.1\n", model.name,
                               static_cast<double>(model.eg)));
        model.eg = R(0.1);
    }
    // DIOtemp takes log(1 - fc) next, which needs fc below 1; at the limit it is log(0.05), about
    // -3.
    if (model.fc > R(0.95)) {
        LogWriteNotice(g, FormatWide(L"{:s}: coefficient Fc too large, limited to 0.95\n", model.name));
        model.fc = R(0.95);
    }
    // Holds neither area nor temperature factor, unlike the instance's gSpr.
    model.gS = model.Given(kDioRsGiven) && model.rs != R(0) ? R(1) / model.rs : R(0);
    // n divides the exponents of the saturation current and the inverse thermal voltage, so the
    // limit must come before any instance is updated.
    if (model.n < R(0.1)) {
        LogWriteNotice(g, FormatWide(L"{:s}: Emission coefficient, N={:g}, too small, limited to 0.1\n", model.name,
                                     static_cast<double>(model.n)));
        model.n = R(0.1);
    }
}

// Evaluations of the knee search leave their point in the knee fields.
template <class T> struct KneeProbe {
    using R = typename T::Real;
    CKTcircuit<T>* circuit;
    const DIOmodel<T>& model;
    DIOinstance<T>& here;
    int count = 0;

    // The last call wins, so the search has to end with an evaluation at the chosen knee.
    R operator()(R v) {
        R current = 0;
        const R g = DIOforwardCurrentAt(circuit, model, here, current, v);
        here.kneeV = v;
        here.kneeG = g;
        here.kneeI = current;
        ++count;
        return g;
    }
};

template <class T> void ClearKnee(DIOinstance<T>& here) { here.kneeV = here.kneeG = here.kneeI = 0; }

// A coarse pass in steps of 1.1 from 10 mV, then steps of 1.0001 from the last
// point below gmax (up to 10 V), then a linear interpolation of the conductance.
template <class T> void FindKnee(CKTcircuit<T>* circuit, const DIOmodel<T>& model, DIOinstance<T>& here) {
    using R = typename T::Real;
    // The 97th point lies at 0.01 * 1.1^96, about 94 V, which bounds the loop when gmax is not
    // reached.
    constexpr int kCoarsePoints = 97;
    const R gmax = static_cast<R>(circuit->CKTgmax);
    here.kneeV = here.kneeG = 0;
    // A gmax of zero or less turns the knee off.
    if (gmax <= R(0)) {
        ClearKnee(here);
        return;
    }
    KneeProbe<T> eval{circuit, model, here};
    R v = R(0.01);
    R previous = 0; // the voltage of the evaluation before the last
    R last = 0;
    R g = 0;
    bool exhausted = false;
    do {
        // At the crossing this is the last voltage below gmax: if 0.0121 V is the first point to
        // reach it, previous is 0.011.
        previous = eval.count == 0 ? R(0) : last;
        g = eval(v);
        last = v;
        if (eval.count == kCoarsePoints) {
            exhausted = true;
            break;
        }
        v *= R(1.1);
    } while (g < gmax);
    if (!exhausted && eval.count <= 2) { // already at gmax by 11 mV: no knee
        ClearKnee(here);
        return;
    }

    // After an exhausted coarse pass this is about 85.6 V. The fine scan and the interpolation are
    // then both skipped, and this evaluation stays as the knee.
    v = previous;
    g = eval(v);
    R lower = v;
    if (!(v >= R(10) || g >= gmax)) {
        do {
            // Reads the previous point before eval overwrites it. The first pass evaluates the
            // starting point again; a full 1.1 step takes about 953 fine ones.
            lower = here.kneeV;
            g = eval(v);
            v *= R(1.0001);
        } while (!(v >= R(10) || g >= gmax));
    }
    // Equal voltages mean that the scan did not advance, and the interpolation would divide zero
    // by zero.
    if (here.kneeV != lower) {
        // Both values are copied because eval(lower) overwrites the knee fields. With lower = 0.8,
        // v1 = 0.80008, g0 = 99, g1 = 101 and gmax = 100 the knee lands at 0.80004 V.
        const R v1 = here.kneeV;
        const R g1 = here.kneeG;
        const R g0 = eval(lower);
        eval(lower + (gmax - g0) * (v1 - lower) / (g1 - g0));
    }
}

template <class T>
void UpdateInstance(CKTcircuit<T>* circuit, SolverGlobalsCommon& g, const DIOmodel<T>& model, DIOinstance<T>& here,
                    typename T::Real xfc, typename T::Real fact1, typename T::Real pbfact1) {
    using R = typename T::Real;
    const double zcrit = circuit->CKTzcrit;
    const R tref = R(junction_temperature::kRefTemp);
    const R grading = model.m;

    // Parallel leakage grows with area and m: m = 2, area 1 and rpar = 1 Mohm give 2 uS.
    here.gPar = here.Has(kDioRparGiven) && here.rpar != R(0) ? here.m * here.area / here.rpar : R(0);
    // The device's own temperature wins, then the model's absolute one with its local offset, then
    // the circuit's with the global offset. The last two are worked out again on every update, so
    // they follow a changed circuit temperature.
    if (!here.Has(kDioTempGiven))
        here.temp = model.Given(kDioTabsGiven) ? model.tAbs + model.tRelLocal
                                               : static_cast<R>(circuit->temp) + model.tRelGlobal;
    const R t = here.temp;
    const R vt = junction_temperature::ThermalVoltage(t);
    const R fact2 = t / tref;
    const R pbfact = PotentialShift(t);

    // The potential is first taken back from tnom to the reference temperature and then brought
    // forward to t. The capacitance follows the same two steps, so at t = tnom both return to vj
    // and cjo.
    const R pbo = (model.vj - pbfact1) / fact1;
    here.tCj = model.cjo / (R(1) + grading * (R(4e-4) * (model.tnom - tref) - (model.vj - pbo) / pbo));
    here.tVj = pbfact + fact2 * pbo;
    // The floor has to come before the second capacitance step, which reads tVj. For vj = 1 it is
    // 0.01 V.
    if (here.tVj < R(0.01) * model.vj) {
        here.tVj = R(0.01) * model.vj;
        LogWrite(g, FormatWide(L"{:s}: Temperature adjusted diode Vj too small.\n", Display(here.name)));
    }
    here.tCj *= R(1) + grading * (R(4e-4) * (t - tref) - (here.tVj - pbo) / pbo);

    const R ratio = t / model.tnom;
    const R logRatio = std::log(ratio);
    // Both exponent terms vanish at t = tnom. From 300 K to 330 K with eg = 1.11, xti = 3 and n =
    // 1 the current grows about 66 times. Area is not included here.
    here.tIs = model.is * std::exp((ratio - R(1)) * model.eg / (model.n * vt) + model.xti / model.n * logRatio);
    here.tIsr = model.isr * std::exp((ratio - R(1)) * model.eg / (model.nr * vt) + model.xti / model.nr * logRatio);
    // A conductance that carries the leakage current at bv: 1 uA at 100 V gives 10 nS. Set-up took
    // the same current out of ibv, so the total at breakdown is kept.
    here.gLeak = model.Given(kDioLeakageGiven) && model.leakage != R(0) && model.Given(kDioBvGiven) &&
                         model.bv != R(0)
                     ? model.leakage * here.area * here.m / model.bv
                     : R(0);

    // Near a grading of 1 the quotient tends to 0/0, so its logarithmic limit is used. With m =
    // 0.5, fc = 0.5 and tVj = 1 the first form gives 0.586.
    here.tF1 = std::fabs(R(1) - grading) > R(1e-5)
                   ? here.tVj * (R(1) - std::exp((R(1) - grading) * xfc)) / (R(1) - grading)
                   : here.tVj * -xfc;
    here.tDepCap = model.fc * here.tVj;

    // A zero saturation current would divide by zero inside the logarithm, so 1 V stands in.
    here.tVcrit = here.tIs != R(0) ? CriticalVoltage(model.n * vt, here.tIs, zcrit) : R(1);
    if (model.n < R(1)) here.tVcrit *= std::sqrt(model.n);
    here.tIbvl = model.ibvl;
    here.tBvVcrit = model.ibvl != R(0) ? CriticalVoltage(model.nbv * vt, model.ibvl, zcrit) : R(0);

    here.invNrVt = InverseVt(t, model.nr);
    here.invNVt = InverseVt(t, model.n);
    here.invNbvVt = InverseVt(t, model.nbv);
    here.invNbvlVt = InverseVt(t, model.nbvl);

    const R dT = t - model.tnom;
    const R rsFactor = R(1) + model.trs1 * dT + model.trs2 * dT * dT;
    here.tBV = model.bv * (R(1) + model.tbv1 * dT + model.tbv2 * dT * dT);
    here.tIkf = model.ikf * (R(1) + model.tikf * dT);
    here.areaM = here.area * here.m;
    // n junctions in series also put n resistances in series: areaM = 2, rs = 0.1 and n = 4 give 5
    // S at tnom.
    here.gSpr = model.rs != R(0) ? here.areaM * (R(1) / (model.rs * rsFactor)) / here.n : R(0);
    here.nVt = model.n * vt;
    here.nbvVt = model.nbv * vt;
    // Needs tBV and invNbvlVt from the lines above.
    here.tIbvlOffset = model.ibvl * std::exp(-here.tBV * here.invNbvlVt);

    // The search reads tIs, tIsr, tIkf, areaM and the inverse voltages, so it must follow them.
    // The condition matches the one under which set-up refuses nr = 0, so the recombination
    // exponent is finite here.
    if (model.isr > R(0) || (model.ikf > R(0) && model.ikf < std::numeric_limits<R>::infinity()))
        FindKnee(circuit, model, here);
    else
        ClearKnee(here);

    // The sidewall current and capacitance include m and the perimeter from here on, unlike tIs
    // and tCj, which are not scaled.
    const R pm = here.m * here.perim;
    here.tIsw = pm * model.isw * std::exp((ratio - R(1)) * model.eg / (model.ns * vt) + model.xti / model.ns * logRatio);
    here.vcritSw = here.tIsw != R(0) ? CriticalVoltage(model.ns * vt, here.tIsw, zcrit) : R(0);
    // Uses the temperature factor of rs for rsw as well.
    here.gSw = model.rsw != R(0) ? pm / (model.rsw * rsFactor) / here.n : R(0);
    const R pbosw = (model.vjsw - pbfact1) / fact1;
    // Same 1 % floor as for tVj, but without a log line.
    here.tVjsw = std::max(pbfact + fact2 * pbosw, R(0.01) * model.vjsw);
    here.tCjsw = pm * model.cjsw * (R(1) + model.mjsw * (R(4e-4) * (t - tref) - (here.tVjsw - pbosw) / pbosw)) /
                 (R(1) + model.mjsw * (R(4e-4) * (model.tnom - tref) - (model.vjsw - pbosw) / pbosw));
    here.tF1sw = std::fabs(R(1) - model.mjsw) >= R(1e-5)
                     ? here.tVjsw * (R(1) - std::pow(R(1) - model.fcs, R(1) - model.mjsw)) / (R(1) - model.mjsw)
                     : here.tVjsw * -std::log(R(1) - model.fcs);
    // noSidewall comes from set-up, so DIOsetup must have run before.
    here.plainParameters =
        !model.Piecewise() && here.noSidewall != 0 && !(model.vp > R(0)) && DIOplainParameters(model, here) ? 1 : 0;
}

} // namespace

template <class T> void DIOtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobalsCommon& g = OwnerOf(circuit);
    for (auto& entry : DIOmodels(circuit)) {
        DIOmodel<T>& model = entry.model;
        // The given bit stays clear, so a later update picks up a changed circuit tnom.
        if (!model.Given(kDioTnomGiven)) model.tnom = static_cast<R>(circuit->tnom);
        // The limits must precede xfc, which depends on fc.
        LimitModel(g, model);
        const R xfc = std::log(R(1) - model.fc);
        const R fact1 = model.tnom / R(junction_temperature::kRefTemp);
        const R pbfact1 = PotentialShift(model.tnom);
        for (DIOinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != R(0)) UpdateInstance(circuit, g, model, here, xfc, fact1, pbfact1);
        // This is (1 - fc)^(1 + m): fc = 0.5 and m = 0.5 give f2 = 0.354 and f3 = 0.25.
        model.f2 = std::exp((R(1) + model.m) * xfc);
        model.f3 = R(1) - model.fc * (R(1) + model.m);
        model.f2sw = std::pow(R(1) - model.fcs, R(1) + model.mjsw);
        model.f3sw = R(1) - model.fcs * (R(1) + model.mjsw);
    }
}

// Returns the conductance and stores the current, both before scaling by areaM, which must be
// nonzero. Reads the instance's temperature values, so UpdateInstance fills those first.
template <class T>
typename T::Real DIOforwardCurrentAt(CKTcircuit<T>* circuit, const DIOmodel<T>& model, const DIOinstance<T>& here,
                                     typename T::Real& current, typename T::Real v) {
    using R = typename T::Real;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    const R e = std::exp(v * here.invNVt);
    const R id = here.tIs * (e - R(1));
    const R gdiff = here.tIs * here.invNVt * e;

    R kinj = 1;
    R dkinj = 0;
    // An infinite tIkf, the default, makes the quotient zero and keeps kinj at 1 instead of
    // inf/inf. With id three times tIkf, kinj is sqrt(1/4) = 0.5.
    if (here.tIkf > R(0) && id / here.tIkf > R(1e-16)) {
        const R sum = id + here.tIkf;
        kinj = std::sqrt(here.tIkf / sum);
        dkinj = gdiff * here.tIkf * (R(-0.5) / kinj) / (sum * sum);
    }

    // Recombination with the generation factor ((1 - v/vj)^2 + 0.005)^(m/2).
    const R er = std::exp(v * here.invNrVt);
    const R irec = here.tIsr * (er - R(1));
    const R t = R(1) - v / model.vj;
    // The 0.005 keeps s positive at v = vj, where the negative power in dkgen would otherwise
    // diverge; there kgen is 0.27 for m = 0.5.
    const R s = t * t + R(0.005);
    const R kgen = std::pow(s, model.m / R(2));
    const R dkgen = t * std::pow(s, model.m / R(2) - R(1)) * -model.m / model.vj;

    // gmin is divided by areaM so that scaling the result by areaM gives back the plain gmin.
    current = v * gmin / here.areaM + kinj * id + kgen * irec;
    // Product rule over the same terms as the current; a term added to one must be added to the
    // other, or the knee search compares a wrong slope with gmax.
    return gmin / here.areaM + kgen * here.tIsr * here.invNrVt * er + dkgen * irec + dkinj * id + kinj * gdiff;
}

#define TARVEX_DIO_TEMP(T)                                                                                   \
    template typename T::Real DIOforwardCurrentAt<T>(CKTcircuit<T>*, const DIOmodel<T>&, const DIOinstance<T>&, \
                                                     typename T::Real&, typename T::Real);
TARVEX_DIO_TEMP(solver_traits::Binary64T)
TARVEX_DIO_TEMP(solver_traits::Binary80T)
#undef TARVEX_DIO_TEMP
TARVEX_INSTANTIATE_SLOT(CircuitSlot, DIOtemp)

} // namespace tarvex
