// The HiSIM-HV slots around the Newton iteration and the time step: the
// convergence test, which predicts the terminal currents at the new solution
// from the last load's currents and slopes; the truncation-error bound of the
// charges; and the initial voltages of a start from initial conditions.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_load.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/scaffold/device_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tarvex {

namespace {

double Linear(const HsmhvD4& x, double dvds, double dvgs, double dvbs, double dT) {
    return x.dVds * dvds + x.dVgs * dvgs + x.dVbs * dvbs + x.dT * dT;
}

// Whether a predicted current reached the tolerance around the loaded one.
bool Moved(double hat, double now, double reltol, double abstol) {
    return std::fabs(hat - now) >= abstol + reltol * std::max(std::fabs(hat), std::fabs(now));
}

template <class T>
bool NotConverged(const CKTcircuit<T>* circuit, const HSMHVmodel<T>& model, const HSMHVinstance<T>& here) {
    // The test runs after the solve and before the solution vectors are
    // exchanged: `rhs` holds the new solution, the one the next load will take
    // its biases from, and the states the biases this instance was loaded at.
    const auto& x = circuit->rhs;
    const auto* s = circuit->states[0].data() + here.stateBase;
    const auto& n = here.nodes;
    const auto v = [&](HsmhvNode cell) { return static_cast<double>(x[static_cast<std::size_t>(n[cell])]); };
    const auto S = [&](std::size_t k) { return static_cast<double>(s[k]); };
    const double t = model.type;
    const double dvds = t * (v(kHnDp) - v(kHnSp)) - S(3);
    const double dvgs = t * (v(kHnGp) - v(kHnSp)) - S(2);
    const double dvbs = t * (v(kHnBp) - v(kHnSp)) - S(1);
    const double dvdse = t * (v(kHnD) - v(kHnS)) - S(10);
    const double dvgse = t * (v(kHnGp) - v(kHnS)) - S(11);
    const double dvbse = t * (v(kHnBp) - v(kHnS)) - S(12);
    const double dvbd = t * (v(kHnDb) - v(kHnD)) - S(5);
    const double dvsb = t * (v(kHnSb) - v(kHnS)) - S(6);
    const double dT = n[kHnTemp] >= 1 ? v(kHnTemp) - S(9) : 0.0;

    // The load's view of the last evaluation holds the slopes in the circuit frame.
    HsmhvLoadBias bias;
    bias.vds = S(3);
    bias.vdse = S(10);
    bias.deltemp = S(9);
    HsmhvLoadFrame f;
    HsmhvMapOutputs(model, here, bias, f);
    const auto lin = [&](const HsmhvD4& c) { return Linear(c, dvds, dvgs, dvbs, dT); };
    const double outer = f.IdsE.dVdse * dvdse + f.IdsE.dVgse * dvgse + f.IdsE.dVbse * dvbse;
    const double cd = f.Ids.v + f.IsubD.v + f.Igidl.v - f.Igd.v;
    const double cdhat =
        cd + lin(f.Ids) + lin(f.IsubD) + lin(f.Igidl) - lin(f.Igd) + outer + f.IsubD_dVdse * dvdse;
    const double cs = f.IsubS.v + f.Igisl.v - f.Ids.v - f.Igs.v;
    const double cshat =
        cs + lin(f.IsubS) + lin(f.Igisl) - lin(f.Ids) - lin(f.Igs) - outer + f.IsubS_dVdse * dvdse;
    const double ig = f.Igd.v + f.Igs.v + f.Igb.v;
    const double ighat = ig + lin(f.Igd) + lin(f.Igs) + lin(f.Igb);
    const double cbdhat = f.ibd + f.gbd * dvbd + f.ibd_dT * dT;
    const double cbshat = f.ibs + f.gbs * dvsb + f.ibs_dT * dT;
    const double rel = circuit->CKTreltol, abs = circuit->CKTabstol;
    return Moved(cdhat, cd, rel, abs) || Moved(ighat, ig, rel, abs) || Moved(cshat, cs, rel, abs) ||
           Moved(cbdhat, f.ibd, rel, abs) || Moved(cbshat, f.ibs, rel, abs);
}

} // namespace

template <class T>
void HSMHVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto stop = [&](const HSMHVmodel<T>& model, const HSMHVinstance<T>& here) {
        if (here.off != 0 && (circuit->mode & MODEINITFIX)) return false;
        if (!NotConverged(circuit, model, here)) return false;
        circuit->nonConvergence.fetch_add(1, std::memory_order_acq_rel);
        return true;
    };
    TestEachInstance<HSMHVmodel<T>>(pairs, circuit, worker, stop);
}

template <class T>
void HSMHVtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const HSMHVinstance<T>&>(*instance);
    // The intrinsic, junction and outer charges; not the thermal and NQS ones.
    for (const int k : {13, 15, 17, 19, 21, 25, 27}) CKTterr(here.stateBase + k, circuit, &worker->truncationStep);
}

template <class T> void HSMHVgetic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    for (auto& entry : ModelsOf<HSMHVmodel<T>>(circuit)) {
        for (auto& here : entry.instances) {
            if (!here.IsLive()) continue;
            const auto at = [&](HsmhvNode cell) {
                return static_cast<double>(v[static_cast<std::size_t>(here.nodes[cell])]);
            };
            if (!here.Has(kHiIcvbs)) here.icvbs = at(kHnB) - at(kHnS);
            if (!here.Has(kHiIcvds)) here.icvds = at(kHnD) - at(kHnS);
            if (!here.Has(kHiIcvgs)) here.icvgs = at(kHnG) - at(kHnS);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, HSMHVconvTest)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, HSMHVtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, HSMHVgetic)

} // namespace tarvex
