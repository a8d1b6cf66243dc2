// The second switch model's parallel load, its time-step limit and its accept.
// The control and switch voltages come by analysis mode (operating point from
// rest or from the off guess, a new time point from the accepted or predicted
// values); between iterations a control step across the transition is cut
// back (to the middle of a jump over the whole band, to a hundredth of vh at a
// crossing of vt, else to the voltage of the mean conductance), each cut
// keeping the iteration going. The truncation pass shortens the step when the
// conductance factor moved by more than mtol sqrt(reltol) since the accepted
// point.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/switch_shared/switch_convergence.h"
#include "engine/devices/special/sw2/sw2_device.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr std::size_t kMostStampsPerSw2 = 5;

// The control voltage after the step limit from the previous one, vp; true when it was cut.
template <class T> bool LimitSw2Control(const SW2model<T>& model, typename T::Real vp, typename T::Real& vc) {
    using R = typename T::Real;
    const R xo = (vp - model.vt) / model.vh;
    const R xn = (vc - model.vt) / model.vh;
    const R dx = xn - xo;
    if (!(std::fabs(dx) > R(0.5) && xo * xn < R(1))) return false;
    if ((xo < R(-2) && xn > R(2)) || (xo > R(2) && xn < R(-2))) {
        const R m = std::max(std::fabs(xo), std::fabs(xn));
        vc = model.vt + model.vh * (xo / m + xn / m) / R(2);
    } else if (xo * xn < R(0)) {
        vc = dx > R(0) ? vp + R(0.01) * model.vh : vp - R(0.01) * model.vh;
    } else {
        const auto conductance = [&](R x) { return std::exp(model.logSlope * std::atan(x) + model.logMid); };
        const R mean = (conductance(xo) + conductance(xn)) / R(2);
        vc = model.vt + model.vh * std::tan((std::log(mean) - model.logMid) / model.logSlope);
    }
    return true;
}

template <class T>
void LoadSw2(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const SW2model<T>& model, SW2instance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const std::int32_t p = here.PosNode();
    const std::int32_t n = here.NegNode();
    const std::int32_t cp = here.CtrlPosNode();
    const std::int32_t cn = here.CtrlNegNode();
    const auto at = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };

    R vc = 0;
    R u = 0;
    bool limitStep = false;
    R vp = 0;
    if (mode & MODEINITSMSIG) {
        vc = s0[st];
        u = s0[st + 1];
    } else if (mode & MODEINITTRAN) {
        vc = s1[st];
        u = s1[st + 1];
    } else if (mode & MODEINITJCT) {
    } else if ((mode & MODEINITFIX) && here.offFlag) {
        vc = model.vt - R(2) * model.vh;
    } else if (mode & MODEINITPRED) {
        s0[st] = s1[st];
        s0[st + 1] = s1[st + 1];
        u = DEVpred(circuit, static_cast<int>(st + 1));
        vc = DEVpred(circuit, static_cast<int>(st));
        s0[st] = s1[st];
        s0[st + 1] = s1[st + 1];
        vp = s1[st];
        limitStep = true;
    } else {
        u = at(n) - at(p);
        vc = at(cp) - at(cn);
        vp = s0[st];
        limitStep = true;
    }
    if (limitStep && LimitSw2Control(model, vp, vc)) FlagSwitchNotConverged(circuit, &here, kSw2Type);

    const Sw2Current<R> c = SW2current(model, here, vc, u);
    const R ieq = c.gd * u + c.gm * vc - c.i;
    s0[st] = vc;
    s0[st + 1] = u;

    const R gd = c.gd + static_cast<R>(circuit->CKTgmin);
    const bool lp = p != 0;
    const bool ln = n != 0;
    s.AddIf(lp && cp != 0, here.posCtrlPos, -c.gm, ln && cp != 0, here.negCtrlPos, c.gm);
    s.AddIf(lp && cn != 0, here.posCtrlNeg, c.gm, ln && cn != 0, here.negCtrlNeg, -c.gm);
    s.AddIf(lp, here.posPos, gd, ln, here.negNeg, gd);
    s.AddIf(lp && ln, here.posNeg, -gd, lp && ln, here.negPos, -gd);
    s.AddIf(lp, &rhs[static_cast<std::size_t>(p)], -ieq, ln, &rhs[static_cast<std::size_t>(n)], ieq);
    here.gdTotal = gd;
    here.gmCtrl = c.gm;
    here.iEq = ieq;
}

} // namespace

template <class T>
void SW2load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, SW2model<T>, &LoadSw2<T>, kMostStampsPerSw2>(pairs, circuit, worker);
}

template <class T>
void SW2trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const SW2instance<T>&>(*instance);
    if (!(here.mtol > 0)) return;
    const double accepted = static_cast<double>(here.gFactorAccepted);
    const double now = static_cast<double>(here.gFactor);
    const double r = std::fabs(accepted - now) / std::max(accepted, now);
    const double lim = static_cast<double>(here.mtol) * std::sqrt(circuit->CKTreltol);
    if (!(r > lim)) return;
    const double h = std::max(lim / r, 0.2) * circuit->CKTdelta;
    if (worker->truncationStep > h && h > 10 * circuit->CKTminBreak) worker->truncationStep = h;
}

template <class T> void SW2accept(CKTcircuit<T>* circuit) {
    for (auto& entry : ModelsOf<SW2model<T>>(circuit))
        for (SW2instance<T>& here : entry.instances)
            if (here.IsLive()) here.gFactorAccepted = here.gFactor;
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, SW2load)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, SW2trunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, SW2accept)

} // namespace tarvex
