// Level 2 MOSFET temperature and geometry: per model the nominal temperature,
// the oxide (1e-7 m when none or 0 is given), kp from u0, and phi, gamma, vto,
// the depletion-width coefficient and the bottom junction capacitance from
// the substrate doping; per instance (m != 0) the family's temperature update
// at the instance's own or the circuit's temperature.
#include "engine/circuit/circuit.h"
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr double kMos2ThinOxide = 3e-8;
constexpr double kMos2QEpsSi = 1.659763714729368e-29;

constexpr MosTempRules kMos2TempRules{2, 2e-6, 2e-6, false, true, true};

} // namespace

template <class T> void MOS2temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOSmodels<MOS2instance<T>>(circuit)) {
        MOS2model<T>& model = entry.model;
        const MosNominal<R> nv = MOSnominal(circuit, model);
        MOSoxideThickness(g, model, 2, kMos2ThinOxide, 1e-7);
        MOSoxideCapacitance<MOS2model<T>, T>(model);
        MOSfromDoping<MOS2model<T>, T>(g, model, nv, MosLowDoping::Stops);
        // Kept for the record only: the zero-bias capacitances read cj only when it is given.
        if (!model.Given(kMosCjGiven))
            model.cj = model.Given(kMosNsubGiven)
                           ? std::sqrt(model.nsub * R(kMos2QEpsSi) * R(1e6) / (R(2) * model.pb))
                           : R(0);
        for (MOS2instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            here.mode = 1;
            here.von = 0;
            MOStempInstance(circuit, model, nv, here, kMos2TempRules);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS2temp)

} // namespace tarvex
