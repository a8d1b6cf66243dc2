// The "VDMOSFET Transistors" section of the operating-point listing: drain
// current, terminal voltages, threshold, the conductances of the last load and
// the capacitances of the last small-signal pass, one column per live instance
// that the netlist made (instances made inside another device are left out).
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/netlist/solver_globals.h"

#include <array>

namespace tarvex {

namespace {

constexpr const wchar_t* kVdmos1RowLabels[] = {L"Name:     ", L"Model:    ", L"Id:       ", L"Vgs:      ",
                                               L"Vds:      ", L"Vth:      ", L"Gm:       ", L"Gds:      ",
                                               L"Cgs:      ", L"Cgd:      ", L"Cbody:    "};

template <class T> bool AnyListedVdmos1(ModelVectorOf<VDMOS1model<T>>& models) {
    for (auto& entry : models)
        for (const VDMOS1instance<T>& here : entry.instances)
            if (!here.Has(kVdmos1InternalDevice)) return true;
    return false;
}

} // namespace

template <class T> void VDMOS1printOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ModelVectorOf<VDMOS1model<T>>& models = ModelsOf<VDMOS1model<T>>(circuit);
    if (!AnyListedVdmos1(models)) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"VDMOSFET Transistors", kVdmos1RowLabels, 11);
    const std::vector<R>& v = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : models) {
        const VDMOS1model<T>& model = entry.model;
        for (VDMOS1instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.Has(kVdmos1InternalDevice)) continue;
            const R m = here.m;
            const auto S = [&](std::uint32_t k) {
                return m != R(0) ? s0[static_cast<std::size_t>(here.states) + k] : R(0);
            };
            std::array<double, 9> values{};
            values[0] = static_cast<double>(VDMOS1probeId(circuit, &here));
            values[1] = static_cast<double>(at(here.GNodeExt()) - at(here.SNode()));
            values[2] = static_cast<double>(at(here.DNode()) - at(here.SNode()));
            values[3] = static_cast<double>(here.von);
            values[4] = static_cast<double>(m * here.gm);
            values[5] = static_cast<double>(m * here.gds);
            values[6] = static_cast<double>(m * here.cgs);
            values[7] = static_cast<double>(m * S(kVdmos1Cqgd));
            // The diode's slot holds the capacitance of all m devices.
            values[8] = static_cast<double>(S(kVdmos1Cqbd));
            std::array<const double*, 9> cells{};
            for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = &values[k];
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, VDMOS1printOp)

} // namespace tarvex
