// The "JFET Transistors" section of the operating-point listing: drain
// current, terminal voltages, the conductances of the last load and the gate
// capacitances of the last small-signal pass, one column per live instance.
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/netlist/solver_globals.h"

#include <array>

namespace tarvex {

namespace {

// Prints one column per live JFET, combining node voltages from the last solution with values the
// load left in state vector 0 and in the instance. The labels are the name, the model and then the
// seven values in the order the loop fills them, so both must change together.
constexpr const wchar_t* kJfetRowLabels[] = {L"Name: ", L"Model:", L"Id:   ", L"Vgs:  ", L"Vds:  ",
                                             L"Gm:   ", L"Gds:  ", L"Cgs:  ", L"Cgd:  "};

} // namespace

template <class T> void JFETprintOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ModelVectorOf<JFETmodel<T>>& models = ModelsOf<JFETmodel<T>>(circuit);
    // Without a JFET model not even the section header appears.
    if (models.empty()) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"JFET Transistors", kJfetRowLabels, 9);
    const std::vector<R>& v = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : models) {
        const JFETmodel<T>& model = entry.model;
        for (JFETinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const std::size_t st = static_cast<std::size_t>(here.stateBase);
            std::array<double, 7> values{};
            // Ionization current joins the channel side as in the drain probe. With type -1 and m
            // = 2, an internal 1 mA prints as -2 mA.
            values[0] = static_cast<double>(R(model.type) * here.m * (s0[st + 3] + here.iiDrain));
            // Taken at the outer terminals, so drops across rd and rs are included and the sign is
            // the circuit's.
            values[1] = static_cast<double>(at(here.GateNode()) - at(here.SourceNode()));
            values[2] = static_cast<double>(at(here.DrainNode()) - at(here.SourceNode()));
            // Unlike Id, the conductances and capacitances are printed per device, without m.
            values[3] = static_cast<double>(s0[st + 4]);
            values[4] = static_cast<double>(s0[st + 5]);
            values[5] = static_cast<double>(s0[st + 8]);
            values[6] = static_cast<double>(s0[st + 10]);
            std::array<const double*, 7> cells{};
            // The cells point into values, which must outlive the Print call below.
            for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = &values[k];
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, JFETprintOp)

} // namespace tarvex
