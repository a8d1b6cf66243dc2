// The "F-N Diodes" section of the operating-point listing: one column per live instance
// with m != 0, showing the current into pos and the terminal voltage over the final
// solution, and the oxide capacitance.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/core/op_table.h"

#include <array>

namespace tarvex {

template <class T> void FNDprintOp(CKTcircuit<T>* circuit) {
    static constexpr std::array<const wchar_t*, 5> kLabels = {L"Name: ", L"Model:", L"Id:   ", L"Vd:   ",
                                                              L"CAP:  "};
    FNDmodelVector<T>& models = FNDmodels(circuit);
    if (models.empty()) return;
    SolverGlobals<T>& g = OwnerOf(circuit);
    OpTable table(&g);
    table.PrintOpSectionHeader(L"F-N Diodes", kLabels.data(), static_cast<std::uint32_t>(kLabels.size()));
    const auto& v = circuit->rhs;
    for (const auto& entry : models)
        for (const FNDinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == 0) continue;
            const auto drop = v[static_cast<std::size_t>(here.PosNode())] - v[static_cast<std::size_t>(here.NegNode())];
            const double id = static_cast<double>(here.geqTotal * drop + here.ceqTotal);
            const double vd = static_cast<double>(drop);
            const double cap = static_cast<double>(here.capOx);
            const std::array<const double*, 3> values = {&id, &vd, &cap};
            const OpTableColumn column{here.name, entry.model.name, values};
            table.Print(&column);
        }
    table.Print(nullptr);
    table.Clear();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, FNDprintOp)

} // namespace tarvex
