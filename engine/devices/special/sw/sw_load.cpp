// The voltage-controlled switch's parallel load and its accept. The hysteresis
// law keeps its on/off state in state slot 0: forced from the on flag in the
// first operating-point iterations, switched with hysteresis later, and at a
// new time point started from the accepted state; a change in the first
// iteration of a time point is refused while the last accepted control value
// lies more than vtol from the threshold and the step is longer than ttol, so
// that the step shrinks onto the switching point. The smooth law limits the
// control step across the band and stamps the conductance's derivative by the
// control voltage. Both end in one branch: the switch conductance (limited by
// ilimit, with gmin) in series with vser and the companion of lser.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/switch_shared/switch_convergence.h"
#include "engine/devices/special/sw/sw_device.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Two control entries, the branch conductance and its right-hand side.
constexpr std::size_t kMostStampsPerSw = 6;

template <class T> struct SwNodes {
    std::int32_t p, n, cp, cn;
    bool lp, ln, lcp, lcn;
    explicit SwNodes(const SWinstance<T>& here)
        : p(here.PosNode()), n(here.NegNode()), cp(here.CtrlPosNode()), cn(here.CtrlNegNode()), lp(p != 0),
          ln(n != 0), lcp(cp != 0), lcn(cn != 0) {}
};

template <class T> bool SwitchStateAt(const SWmodel<T>& model, typename T::Real vc, bool previous) {
    if (vc > model.vHigh) return true;
    if (vc < model.vLow) return false;
    return previous;
}

template <class T>
void LoadSw(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const SWmodel<T>& model, SWinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& old = circuit->CKTrhsOld;
    std::vector<R>& rhs = circuit->rhs;
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const SwNodes<T> nd(here);
    const auto at = [&](std::int32_t node) { return old[static_cast<std::size_t>(node)]; };

    const R vd = at(nd.p) - at(nd.n);
    const R vc = at(nd.cp) - at(nd.cn);
    const R gLim = model.Has(kVswIlimitGiven) ? std::fabs(model.ilimit / (model.vser + vd)) : R(1e308);
    const std::vector<R>& prev = (mode & MODEINITPRED) ? s1 : s0;
    const R s5 = prev[st + 5];
    const R s7 = prev[st + 7];
    const R s8 = prev[st + 8];
    const R s6 = prev[st + 6];

    // The switch state.
    bool on = false;
    if (mode & (MODEINITJCT | MODEINITFIX)) {
        on = here.onFlag;
        s0[st] = on ? R(1) : R(0);
    } else if (mode & MODEINITSMSIG) {
        on = s0[st] != R(0);
    } else if (mode & MODEINITFLOAT) {
        const bool p = s0[st] != R(0);
        on = SwitchStateAt(model, vc, p);
        s0[st] = on ? R(1) : R(0);
        if (on != p && model.vh >= R(0)) FlagSwitchNotConverged(circuit, &here, kSwType);
    } else if (mode & (MODEINITTRAN | MODEINITPRED)) {
        const bool p = s1[st] != R(0);
        on = SwitchStateAt(model, vc, p);
        s0[st] = on ? R(1) : R(0);
        if (on != p && model.vh >= R(0)) {
            const R h = p ? -model.vh : model.vh;
            if (std::fabs(here.acceptedX - h) > model.vtol && circuit->CKTdelta > static_cast<double>(model.ttol)) {
                on = p;
                s1[st] = s0[st] = p ? R(1) : R(0);
                FlagSwitchNotConverged(circuit, &here, kSwType);
            }
        }
    }

    R x = vc - model.vt;
    R g;
    if (!model.Smooth()) {
        g = on ? model.gon : model.goff;
    } else {
        const R width = -model.vh;
        if (!(mode & (MODEINITJCT | MODEINITFIX | MODEINITSMSIG | MODEINITTRAN))) {
            const R xo = s0[st + 1];
            const bool bothBelow = xo <= model.vh && x <= model.vh;
            const bool bothAbove = xo >= -model.vh && x >= -model.vh;
            if (std::fabs(xo - x) > R(0.3) * width && !bothBelow && !bothAbove) {
                x = x > xo ? xo + R(0.3) * width : xo - R(0.3) * width;
                FlagSwitchNotConverged(circuit, &here, kSwType);
            }
        }
        here.gmCtrl = 0;
        here.rhsCtrl = 0;
        const R across = vd + model.vser;
        const bool blocked = model.vser != R(0) && across != R(0) && ((across > R(0)) == (model.vser > R(0)));
        if (blocked || x <= model.vh) {
            g = model.goff;
        } else if (x >= -model.vh) {
            g = model.gon;
        } else {
            g = std::exp(model.cubicA * x * x * x + model.cubicC * x + model.cubicB);
            R v = across;
            if (model.lser != R(0)) {
                const R j = (mode & MODEINITTRAN) ? -g * vd : -(s8 + vd * s7);
                v = R(0.1) * (v + s6 * j + s5);
            }
            v *= R(0.99);
            R gm = g * (R(3) * model.cubicA * x * x + model.cubicC) * v;
            if (g > gLim) gm = 0;
            s.AddIf(nd.lp && nd.lcp, here.posCtrlPos, gm, nd.ln && nd.lcp, here.negCtrlPos, -gm);
            s.AddIf(nd.lp && nd.lcn, here.posCtrlNeg, -gm, nd.ln && nd.lcn, here.negCtrlNeg, gm);
            s.AddIf(nd.lp, &rhs[static_cast<std::size_t>(nd.p)], vc * gm, nd.ln, &rhs[static_cast<std::size_t>(nd.n)],
                    -vc * gm);
            here.gmCtrl = gm;
            here.rhsCtrl = -vc * gm;
        }
    }

    s0[st + 1] = x;
    s0[st + 2] = static_cast<R>(circuit->CKTtime);
    g = std::min(g, gLim) + static_cast<R>(circuit->CKTgmin);
    here.gSwitch = g;

    // The series inductance's flux, minus lser times the branch current.
    R geq = 0;
    R ceq = 0;
    if (mode & MODEINITPRED) {
        s0[st + 3] = s1[st + 3];
    } else {
        const R j = (mode & MODEINITTRAN) ? -g * vd : -(s8 + vd * s7);
        s0[st + 3] = model.lser * j;
        if (mode & MODEINITTRAN) s1[st + 3] = s0[st + 3];
    }
    if (model.lser != R(0)) {
        NIintegrate(circuit, &geq, &ceq, model.lser, static_cast<int>(st + 3));
        if (mode & MODEINITTRAN) s1[st + 4] = s0[st + 4];
    }

    const R e = model.vser + ceq;
    const R r = R(1) / g + geq;
    const R gb = R(1) / r;
    const R i0 = e / r;
    s0[st + 5] = e;
    s0[st + 6] = r;
    s0[st + 7] = gb;
    s0[st + 8] = i0;
    s.AddIf(nd.lp, here.posPos, gb, nd.ln, here.negNeg, gb);
    s.AddIf(nd.lp && nd.ln, here.posNeg, -gb, nd.lp && nd.ln, here.negPos, -gb);
    s.AddIf(nd.lp, &rhs[static_cast<std::size_t>(nd.p)], -i0, nd.ln, &rhs[static_cast<std::size_t>(nd.n)], i0);
    here.gBranch = gb;
    here.iBranch = i0;
}

} // namespace

template <class T>
void SWload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, SWmodel<T>, &LoadSw<T>, kMostStampsPerSw>(pairs, circuit, worker);
}

template <class T> void SWaccept(CKTcircuit<T>* circuit) {
    const auto& old = circuit->CKTrhsOld;
    for (auto& entry : ModelsOf<SWmodel<T>>(circuit))
        for (SWinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            here.acceptedX = old[static_cast<std::size_t>(here.CtrlPosNode())] -
                             old[static_cast<std::size_t>(here.CtrlNegNode())] - entry.model.vt;
            here.acceptedTime = static_cast<typename T::Real>(circuit->CKTtime);
        }
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, SWload)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, SWaccept)

} // namespace tarvex
