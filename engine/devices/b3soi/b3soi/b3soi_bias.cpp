// The B3SOI load's controlling voltages by analysis state: from the state
// vectors in the small-signal and first transient passes, from the initial
// conditions, predicted from the two last steps, or from the solution with the
// node voltages limited to 3 V a step, the body bias to 0.2 V and the
// temperature rise to 5 K.
#include "engine/circuit/analysis_modes.h"
#include "engine/devices/b3soi/b3soi/b3soi_eval.h"
#include "engine/devices/scaffold/fet_load.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

// new, limited to `step` from old; a value that is not a number becomes 0.
template <class R> R SoiLimit(R value, R old, R step, bool& limited) {
    // A value that is not a number is replaced by 0 and still goes through the step limit: with
    // old = 5 and step = 3 the result is 2. If old is not a number the comparison below is false
    // and 0 is returned.
    if (std::isnan(value) || std::isnan(old)) {
        value = 0;
        limited = true;
    }
    if (std::fabs(value - old) > step) {
        // Only ever sets the flag, so one flag can collect the outcome of several calls; clearing
        // it is up to the caller.
        value = value > old ? old + step : old - step;
        limited = true;
    }
    return value;
}

} // namespace

// Fills the bias in the n-channel sense (differences multiplied by type) along with the plain node
// voltages. Only the predicted and the solution cases set limit and so pass through the body and
// temperature limiting at the end; the others return their values as chosen.
template <class T>
SoiBias<typename T::Real> B3soiChooseBias(CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                                          B3SOIinstance<T>& here, bool& limited) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const R type = static_cast<R>(model.type);
    std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const std::vector<R>& x = circuit->CKTrhsOld;
    const auto at = [&](B3soiNode n) { return x[static_cast<std::size_t>(here.Node(n))]; };
    SoiBias<R> v;
    const auto nodesFromSolution = [&] {
        v.vg = at(kSoiG);
        v.vd = at(kSoiDP);
        v.vs = at(kSoiSP);
        v.vp = at(kSoiP);
        v.ve = at(kSoiE);
        v.vge = at(kSoiGE);
        v.vgm = at(kSoiGM);
    };
    const auto fromState = [&](const std::vector<R>& s) {
        // A body bias given by the user takes precedence over the stored one.
        v.vbs = here.Has(kSoiGivenVbsusr) ? here.vbsusr : s[st + kStVbs];
        v.vgs = s[st + kStVgs];
        v.ves = s[st + kStVes];
        v.vps = s[st + kStVps];
        v.vds = s[st + kStVds];
        v.deltemp = s[st + kStDelTemp];
        v.vges = s[st + kStVges];
        v.vgms = s[st + kStVgms];
        nodesFromSolution();
    };
    bool limit = false;
    switch (FetChooseBiasStart(mode, here.off != 0)) {
    case FetBiasStart::SmallSignal:
        fromState(s0);
        break;
    case FetBiasStart::InitTran:
        fromState(circuit->states[1]);
        break;
    case FetBiasStart::Junction:
        // The initial conditions are terminal voltages; multiplying by type turns them into the
        // n-channel sense used in the bias.
        v.vds = type * here.icVDS;
        v.vgs = v.vges = v.vgms = type * here.icVGS;
        v.ves = type * here.icVES;
        v.vbs = type * here.icVBS;
        v.vps = type * here.icVPS;
        here.phi = here.pParam->phi;
        // With no drain, gate or body condition set, the device starts near its threshold instead
        // of at zero bias. The reset also drops the icVES and icVPS values assigned above.
        if (v.vds == R(0) && v.vgs == R(0) && v.vbs == R(0) && FetJunctionDefaultsApply(mode)) {
            v = SoiBias<R>{};
            v.vgs = v.vges = v.vgms = type * R(0.1) + here.pParam->vth0;
        }
        break;
    case FetBiasStart::Off:
        break;
    case FetBiasStart::Predict: {
        const std::vector<R>& s1 = circuit->states[1];
        const std::vector<R>& s2 = circuit->states[2];
        const R xf = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        // The limiting at the end compares with s0, so s0 first has to hold the previous step's
        // values.
        for (std::size_t k = kStVbs; k <= kStDelTemp; ++k)
            s0[st + k] = s1[st + k];
        for (std::size_t k = kStVges; k <= kStVgm; ++k)
            s0[st + k] = s1[st + k];
        s0[st + kStVbd] = s1[st + kStVbs] - s1[st + kStVds];
        // Linear extrapolation through the two last steps. With xf = 0.5, s1 = 1.0 and s2 = 0.8 it
        // gives 1.5 * 1.0 - 0.5 * 0.8 = 1.1.
        const auto p = [&](std::size_t k) { return (R(1) + xf) * s1[st + k] - xf * s2[st + k]; };
        v.vbs = p(kStVbs);
        v.vgs = p(kStVgs);
        v.ves = p(kStVes);
        v.vps = p(kStVps);
        v.vds = p(kStVds);
        v.vges = p(kStVges);
        v.vgms = p(kStVgms);
        v.deltemp = p(kStDelTemp);
        v.ve = p(kStVe);
        // Only ve is predicted as a node voltage. The others are rebuilt from it by inverting ves
        // = type * (ve - vs) and its like, so nodes and differences agree; vs has to come first
        // because the rest build on it.
        v.vs = v.ve - type * v.ves;
        v.vg = type * v.vgs + v.vs;
        v.vd = type * v.vds + v.vs;
        v.vp = type * v.vps + v.vs;
        v.vge = type * v.vges + v.vs;
        v.vgm = type * v.vgms + v.vs;
        if (model.shmod == 1 && here.rth0 != R(0))
            here.phi = R(2) * here.vtm * std::log(here.pParam->nch / here.ni);
        limit = true;
        break;
    }
    case FetBiasStart::Solution: {
        const auto lim = [&](B3soiNode n, std::size_t slot) {
            return SoiLimit(at(n), s0[st + slot], R(3), limited);
        };
        v.vg = lim(kSoiG, kStVg);
        v.vd = lim(kSoiDP, kStVd);
        v.vs = lim(kSoiSP, kStVs);
        v.vp = lim(kSoiP, kStVp);
        v.ve = lim(kSoiE, kStVe);
        v.vge = lim(kSoiGE, kStVge);
        v.vgm = lim(kSoiGM, kStVgm);
        // Taken from the unlimited solution, since the body bias gets its own tighter limit below.
        // The other differences use the limited nodes.
        v.vbs = type * (at(kSoiB) - at(kSoiSP));
        v.vps = type * (v.vp - v.vs);
        v.vgs = type * (v.vg - v.vs);
        v.ves = type * (v.ve - v.vs);
        v.vds = type * (v.vd - v.vs);
        v.vges = type * (v.vge - v.vs);
        v.vgms = type * (v.vgm - v.vs);
        v.deltemp = at(kSoiTemp);
        limit = true;
        break;
    }
    }
    if (limit) {
        // The sign of the stored vds tells which junction was the reference in the last
        // evaluation: body to source if forward, body to drain if reversed.
        const R t0 = s0[st + kStVds] >= R(0) ? s0[st + kStVbs] : s0[st + kStVbd];
        if (v.vds >= R(0)) {
            v.vbs = SoiLimit(v.vbs, t0, R(0.2), limited);
        } else {
            // With vds negative the drain acts as the source, so vbd is limited and vbs follows
            // from it. For vds = -1, vbs = 0 and a reference of 0.5, vbd = 1.0 is cut to 0.7 and
            // vbs becomes -0.3.
            const R vbd = SoiLimit(v.vbs - v.vds, t0, R(0.2), limited);
            v.vbs = vbd + v.vds;
        }
        v.deltemp = SoiLimit(v.deltemp, s0[st + kStDelTemp], R(5), limited);
    }
    return v;
}

#define TARVEX_B3SOI_BIAS(T)                                                                                 \
    template SoiBias<T::Real> B3soiChooseBias<T>(CKTcircuit<T>*, const B3SOImodel<T>&, B3SOIinstance<T>&,    \
                                                 bool&);
// The template is defined in this source file, so both precisions have to be instantiated here for
// other files to link.
TARVEX_B3SOI_BIAS(solver_traits::Binary64T)
TARVEX_B3SOI_BIAS(solver_traits::Binary80T)
#undef TARVEX_B3SOI_BIAS

} // namespace tarvex
