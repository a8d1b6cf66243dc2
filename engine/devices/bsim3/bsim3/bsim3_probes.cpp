// The BSIM3 convergence test (on the solver threads) and the terminal
// currents and voltages of the probes and power legs. The test predicts the
// drain and bulk currents from the last evaluation's conductances; the probes
// rebuild the terminal currents from what the load left on the instance and in
// state 0 (the gate carries only the charging current of its charge), so that
// the four add up to zero.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

template <class T>
void BSIM3convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const FetTolerance<R> tol(circuit);
    // This device's test takes its voltages from `CKTrhsOld`, the solution the
    // load was evaluated at, not from the new one in `rhs`.
    const std::vector<R>& x = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    FetConvergencePass<BSIM3model<T>, BSIM3instance<T>>(
        pairs, circuit, worker, kBsim3Type, [&](const BSIM3model<T>& model, const BSIM3instance<T>& here) {
            const auto [vbs, vgs, vds, vbd, vgd, delvbs, delvbd, delvgs, delvds, delvgd] =
                FetBiasChangeSince(x, &s0[static_cast<std::size_t>(here.states)], static_cast<R>(model.type),
                                   here.SNodePrime(), here.BNode(), here.GNode(), here.DNodePrime(),
                                   FetBiasSlots{kB3Vbd, kB3Vbs, kB3Vgs, kB3Vds});
            R idtot, cdhat, cbhat;
            const R ibtot = here.cbs + here.cbd - here.csub;
            if (here.mode >= 0) {
                idtot = here.cd + here.csub - here.cbd;
                cdhat = idtot - here.gbd * delvbd + (here.gmbs + here.gbbs) * delvbs +
                        (here.gm + here.gbgs) * delvgs + (here.gds + here.gbds) * delvds;
                cbhat = ibtot + here.gbd * delvbd + (here.gbs - here.gbbs) * delvbs - here.gbgs * delvgs -
                        here.gbds * delvds;
            } else {
                idtot = here.cd - here.cbd;
                cdhat = idtot - (here.gbd - here.gmbs) * delvbd + here.gm * delvgd - here.gds * delvds;
                cbhat = ibtot + here.gbs * delvbs + (here.gbd - here.gbbs) * delvbd - here.gbgs * delvgd +
                        here.gbds * delvds;
            }
            return tol.Reached(cdhat, idtot) || tol.Exceeded(cbhat, ibtot);
        });
}

template <class T> typename T::Real BSIM3Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == R(0)) return 0;
    const R type = static_cast<R>(FetModelOf<BSIM3model<T>>(circuit, here).type);
    const R channel = here.mode >= 0 ? here.cd + here.csub : -here.cd;
    return here.m * type * (channel - here.cbd + FetState0(circuit, here.states, kB3Cqd));
}

template <class T> typename T::Real BSIM3Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == R(0) || FetNoChargingCurrent(circuit)) return 0;
    const R type = static_cast<R>(FetModelOf<BSIM3model<T>>(circuit, here).type);
    return here.m * type * FetState0(circuit, here.states, kB3Cqg);
}

template <class T> typename T::Real BSIM3Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == R(0)) return 0;
    const R type = static_cast<R>(FetModelOf<BSIM3model<T>>(circuit, here).type);
    return here.m * type * (FetState0(circuit, here.states, kB3Cqb) + here.cbd + here.cbs - here.csub);
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BSIM3convTest)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM3Id)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM3Ig)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM3Ib)

} // namespace tarvex
