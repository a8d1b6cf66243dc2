// The diodes' rating check at the end of a plot with power statistics: the
// lowest voltage of the first power leg against the peak reverse voltage `vpk`
// (not for zeners, which work in breakdown) and its average current against
// `iave`. Each exceeded 80 % mark adds a warning under the instance's name.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T> void DIOratingsCheck(CKTcircuit<T>* circuit) {
    SolverGlobalsCommon& g = OwnerOf(circuit);
    for (auto& entry : DIOmodels(circuit)) {
        const DIOmodel<T>& model = entry.model;
        const double vpk = static_cast<double>(model.vpk);
        const double iave = static_cast<double>(model.iave);
        for (const DIOinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const PowerLegStats& leg = here.powerStats.Read().legStats[0];
            if (vpk != 0 && model.kind != kDioKindZener) {
                const double vmin = leg.voltageResult.minimum;
                if (0.8 * vpk < -vmin)
                    AddRatingWarning(g, here.name, L"Reverse Voltage is {:.0f}% of {:g}V", -vmin * 100 / vpk, vpk);
            }
            if (iave != 0) {
                const double average = leg.currentResult.integral;
                if (average >= 0.8 * iave)
                    AddRatingWarning(g, here.name, L"Average Current is {:.0f}% of {:g}A", average * 100 / iave,
                                     iave);
            }
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, DIOratingsCheck)

} // namespace tarvex
