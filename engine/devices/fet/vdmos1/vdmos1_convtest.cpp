// The VDMOS convergence test and truncation-error bound (on the solver threads),
// its initial conditions from the .ic solution and the clear-off entry of the
// operating-point solver. An instance has converged when its channel current and
// its body-diode current, extrapolated to the new solution from the last load's
// conductances, agree with the currents of that load (to 100 abstol).
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

// Checks the present solution against the last load, bounds the time step and fills in start
// voltages. The convergence test and the truncation bound both work from the state slots the load
// wrote, so a load must have run before them: the test extrapolates the stored currents to the
// voltages in circuit->rhs, and the bound hands the charge slots to CKTterr. Instances whose m is
// zero are passed over in these steps.
template <class T>
void VDMOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const R reltol = static_cast<R>(circuit->CKTreltol);
    const R abstol = R(100) * static_cast<R>(circuit->CKTabstol);
    // The allowance scales with the larger magnitude and has an absolute floor. With reltol 0.001,
    // currents of 1 and 1.0005 agree, since 0.0005 is below 0.001.
    const auto differs = [&](R a, R b) {
        return std::fabs(a - b) > reltol * std::max(std::fabs(a), std::fabs(b)) + abstol;
    };
    const std::vector<R>& v = circuit->rhs;
    const std::vector<R>& s0 = circuit->states[0];
    const auto V = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const auto stop = [&](const VDMOS1model<T>& model, const VDMOS1instance<T>& here) {
        if (here.m == R(0)) return false;
        const std::size_t st = static_cast<std::size_t>(here.states);
        const R type = static_cast<R>(model.type);
        const R vgs = type * (V(here.GNode()) - V(here.SNodePrime()));
        const R vds = type * (V(here.DNodePrime()) - V(here.SNodePrime()));
        const R cd = here.cd;
        const R vgsOld = s0[st + kVdmos1Vgs], vdsOld = s0[st + kVdmos1Vds];
        // In reverse mode the load stores cd as minus ids and gm belongs to vgs - vds, hence the
        // minus sign: with cd = -1, gm = 2 and a gate-drain rise of 0.1, cdhat is -1.2. The gds
        // term has the same sign in both modes.
        R cdhat = here.mode > 0 ? cd + here.gm * (vgs - vgsOld)
                                : cd - here.gm * ((vgs - vds) - (vgsOld - vdsOld));
        cdhat += here.gds * (vds - vdsOld);
        const R cb = s0[st + kVdmos1Cd];
        // The Cd and Gd slots hold the diode's static part, stored before the charge current is
        // added, and kVdmos1Vd is source minus body node without the type factor.
        const R cbhat = cb + s0[st + kVdmos1Gd] * ((V(here.SNode()) - V(here.BNode())) - s0[st + kVdmos1Vd]);
        if (!differs(cdhat, cd) && !differs(cbhat, cb)) return false;
        MarkNotConverged(circuit, here, kVdmos1Type);
        return true;
    };
    TestEachInstance<VDMOS1model<T>>(pairs, circuit, worker, stop);
}

template <class T>
void VDMOS1trunc(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const auto& model = static_cast<const VDMOS1model<T>&>(*generic);
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    if (here.m == R(0)) return;
    CKTterr(here.states + kVdmos1Qgs, circuit, &worker->truncationStep);
    CKTterr(here.states + kVdmos1Qbd, circuit, &worker->truncationStep);
    // With cgdmax zero the load returns before it writes the gate-drain charge, so that slot has
    // nothing to bound.
    if (model.cgdmax != R(0)) CKTterr(here.states + kVdmos1Qgd, circuit, &worker->truncationStep);
}

template <class T> void VDMOS1ic(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::vector<R>& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : ModelsOf<VDMOS1model<T>>(circuit)) {
        for (VDMOS1instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            const R vs = at(here.SNode());
            // Stored as plain node differences, because ChannelVoltages applies the type factor
            // itself. The given flag stays unset, so a later call derives the value afresh.
            if (!here.Has(kVdmos1IcVdsGivenFlag)) here.icVDS = at(here.DNode()) - vs;
            if (!here.Has(kVdmos1IcVgsGivenFlag)) here.icVGS = at(here.GNode()) - vs;
        }
    }
}

template <class T> bool VDMOS1clearOff(CKTcircuit<T>* circuit) {
    return ClearEachLiveInstance<VDMOS1model<T>>(circuit, [](VDMOS1instance<T>& here) {
        // Read before the bit is cleared, so the result tells what the flag was.
        const bool off = here.Off();
        here.given &= ~kVdmos1Off;
        return off;
    });
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, VDMOS1convTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, VDMOS1trunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VDMOS1ic)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VDMOS1clearOff)

} // namespace tarvex
