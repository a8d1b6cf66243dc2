// The "MESFETS" section of the operating-point listing: per live instance the
// drain current (m and polarity applied), the terminal voltages, and gm, gds
// and the two gate-charge entries as the last load left them (per unit
// multiplicity; capacitances after a small-signal pass, charges after a
// transient evaluation).
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/netlist/solver_globals.h"

#include <array>

namespace tarvex {

namespace {

constexpr const wchar_t* kMesRowLabels[] = {L"Name: ", L"Model:", L"Id:   ", L"Vgs:  ", L"Vds:  ",
                                            L"Gm:   ", L"Gds:  ", L"Cgs:  ", L"Cgd:  "};
constexpr std::size_t kMesValueRows = 7;

} // namespace

template <class T> void MESprintOp(CKTcircuit<T>* circuit) {
    ModelVectorOf<MESmodel<T>>& models = ModelsOf<MESmodel<T>>(circuit);
    if (models.empty()) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"MESFETS", kMesRowLabels, 9);
    const auto& s0 = circuit->states[0];
    for (auto& entry : models) {
        const MESmodel<T>& model = entry.model;
        for (MESinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::size_t st = static_cast<std::size_t>(here.stateBase);
            std::array<double, kMesValueRows> values{};
            values[0] = static_cast<double>(MESprobeId<T>(circuit, &here));
            values[1] = static_cast<double>(MESvgs<T>(circuit, &here));
            values[2] = static_cast<double>(MESvds<T>(circuit, &here));
            values[3] = static_cast<double>(s0[st + kMesGm]);
            values[4] = static_cast<double>(s0[st + kMesGds]);
            values[5] = static_cast<double>(s0[st + kMesQgs]);
            values[6] = static_cast<double>(s0[st + kMesQgd]);
            std::array<const double*, kMesValueRows> cells{};
            for (std::size_t k = 0; k < kMesValueRows; ++k)
                cells[k] = &values[k];
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MESprintOp)

} // namespace tarvex
