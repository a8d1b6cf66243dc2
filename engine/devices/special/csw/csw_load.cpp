// The current-controlled switch's parallel load: state slot 0 holds the on/off
// state (under the smooth law: whether the control current lies above the
// threshold), slot 1 the conductance, which the AC load, the noise and the
// probe use. The hysteresis law switches with hysteresis in the operating
// point's later iterations (a change keeps the iteration going) and at a new
// time point starts from the accepted state. The smooth law stamps, besides
// the conductance, the switch current's derivative by the control current
// within its band.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/deferred_stamps.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/csw/csw_device.h"
#include "engine/devices/special/switch_shared/switch_convergence.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

// The conductance, and under the smooth law its control entries and their right-hand side.
constexpr std::size_t kMostStampsPerCsw = 4;

template <class T>
void LoadCsw(DeferredStamps<T>& s, CKTcircuit<T>* circuit, const CSWmodel<T>& model, CSWinstance<T>& here) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    bool on = s0[st] != R(0);
    R g;
    R gm = 0; // d(switch current)/d(control current) in the smooth law's band
    R ic = 0;
    if (mode & (MODEINITJCT | MODEINITFIX)) {
        on = here.onFlag;
        g = on ? model.gon : model.goff;
    } else if (mode & MODEINITSMSIG) {
        g = s0[st + 1];
    } else {
        ic = circuit->CKTrhsOld[static_cast<std::size_t>(here.ctrlBranch)];
        if (model.Smooth()) {
            const R x = ic - model.it;
            if (x <= model.ih) {
                g = model.goff;
            } else if (x >= -model.ih) {
                g = model.gon;
            } else {
                g = std::exp(model.cubicA * x * x * x + model.cubicC * x + model.cubicB);
                const R* old = circuit->CKTrhsOld.data();
                const R vd = old[here.nodes[0]] - old[here.nodes[1]];
                // The switch current g(ic) vd by ic: without it an iteration
                // is a mere substitution of ic, which runs away from the root
                // wherever the circuit feeds the steep law back into ic.
                gm = g * (R(3) * model.cubicA * x * x + model.cubicC) * vd;
            }
            on = x > R(0);
        } else {
            const bool previous = (mode & (MODEINITTRAN | MODEINITPRED)) ? s1[st] != R(0) : on;
            on = ic > model.it + model.ih ? true : ic < model.it - model.ih ? false : previous;
            if ((mode & MODEINITFLOAT) && on != previous) FlagSwitchNotConverged(circuit, &here, kCswType);
            g = on ? model.gon : model.goff;
        }
    }
    s0[st] = on ? R(1) : R(0);
    s0[st + 1] = g;
    const std::int32_t p = here.nodes[0];
    const std::int32_t n = here.nodes[1];
    s.AddIf(p != 0, here.posPos, g, n != 0, here.negNeg, g);
    s.AddIf(p != 0 && n != 0, here.posNeg, -g, p != 0 && n != 0, here.negPos, -g);
    if (gm != R(0)) {
        R* rhs = circuit->rhs.data();
        s.AddIf(p != 0, here.posCtrl, gm, n != 0, here.negCtrl, -gm);
        s.AddIf(p != 0, rhs + p, gm * ic, n != 0, rhs + n, -gm * ic);
    }
}

} // namespace

template <class T>
void CSWload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    StampEachInstance<T, CSWmodel<T>, &LoadCsw<T>, kMostStampsPerCsw>(pairs, circuit, worker);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, CSWload)

} // namespace tarvex
