// The "Bipolar Transistors" section of the operating-point listing: per
// instance the base and collector currents, the junction voltages, the DC and
// AC current gains, the small-signal conductances as resistances, the
// capacitances of the last small-signal pass and the transition frequency.
// Conductances include m; gpi includes gmin.
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_terminal_currents.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace tarvex {

namespace {

// Turns each live instance into one column of sixteen numbers and passes it to the table, after a
// header with the row labels. Currents come from the same functions that serve the probes,
// evaluated over the present solution, so the listing depends on the coefficients left by the last
// load. Quantities whose divisor is zero are shown as 0 rather than as infinity. All arithmetic is
// done in the solver's number type and narrowed to double only when a cell is filled.
constexpr const wchar_t* kBjtRowLabels[] = {L"Name:  ", L"Model: ", L"Ib:    ", L"Ic:    ", L"Vbe:   ",
                                            L"Vbc:   ", L"Vce:   ", L"BetaDC:", L"Gm:    ", L"Rpi:   ",
                                            L"Rx:    ", L"Ro:    ", L"Cbe:   ", L"Cbc:   ", L"Cjs:   ",
                                            L"BetaAC:", L"Cbx:   ", L"Ft:    "};
// The labels without Name and Model, so values[k] belongs to label k + 2: values[5] is printed
// beside BetaDC, label 7. A new row changes this count, the label list and the 18 passed to the
// header.
constexpr std::size_t kBjtValueRows = 16;

} // namespace

template <class T> void BJTprintOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    constexpr bool extended = std::is_same_v<R, long double>;
    BJTmodelVector<T>& models = BJTmodels(circuit);
    if (models.empty()) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"Bipolar Transistors", kBjtRowLabels, 18);
    const std::vector<R>& v = circuit->rhs;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : models) {
        const BJTmodel<T>& model = entry.model;
        for (const BJTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const R ib = BJTbaseCurrent(circuit, model, here, v);
            const R ic = BJTcollectorCurrent(circuit, model, here, v);
            // A negligible gm is listed as exactly zero, which also zeroes BetaAC. A gm of 5e-100
            // becomes 0 in double but is kept in long double, whose limit is 1e-200.
            const R gm = std::fabs(here.gm) <= R(extended ? 1e-200L : 1e-99L) ? R(0) : here.gm;
            const R rpi = here.gpi == R(0) ? R(0) : R(1) / here.gpi;
            const bool noGo = extended ? here.go == R(0) : std::fabs(here.go) < R(1e-99);
            // A disabled instance (m = 0) owns no state entries.
            const bool states = here.m != R(0) && here.stateBase + kBjtCqsubx < s0.size();
            const R cbe = states ? s0[here.stateBase + kBjtCqbe] : R(0);
            const R cbc = states ? s0[here.stateBase + kBjtCqbc] : R(0);
            const R cjs = states ? s0[here.stateBase + kBjtCqsub] + s0[here.stateBase + kBjtCqsubx] : R(0);
            const R caps = cbe + cbc + here.capbx;
            std::array<double, kBjtValueRows> values{};
            values[0] = static_cast<double>(ib);
            values[1] = static_cast<double>(ic);
            // These are voltages between the external nodes, so they include the drops across the
            // terminal resistances.
            values[2] = static_cast<double>(at(here.baseNode) - at(here.emitNode));
            values[3] = static_cast<double>(at(here.baseNode) - at(here.colNode));
            values[4] = static_cast<double>(at(here.colNode) - at(here.emitNode));
            values[5] = ib == R(0) ? 0.0 : static_cast<double>(ic / ib);
            values[6] = static_cast<double>(gm);
            values[7] = static_cast<double>(rpi);
            values[8] = here.gx == R(0) ? 0.0 : static_cast<double>(R(1) / here.gx);
            values[9] = noGo ? 0.0 : static_cast<double>(R(1) / here.go);
            values[10] = static_cast<double>(cbe);
            values[11] = static_cast<double>(cbc);
            values[12] = static_cast<double>(cjs);
            // Equal to gm / gpi: gm = 0.04 and gpi = 0.0004 give rpi = 2500 and a gain of 100.
            values[13] = static_cast<double>(gm * rpi);
            values[14] = static_cast<double>(here.capbx);
            // Solves gm^2 = gpi^2 + (2 pi f caps)^2 for f, the point where the AC current gain
            // falls to one. With gm = 0.04, gpi = 0.0004 and caps = 1e-11 this is about 637 MHz.
            // The magnitude under the root keeps it real when gpi exceeds gm.
            values[15] = caps == R(0)
                             ? 0.0
                             : static_cast<double>(std::sqrt(std::fabs(gm * gm - here.gpi * here.gpi)) /
                                                   (R(2) * std::numbers::pi_v<R> * caps));
            std::array<const double*, kBjtValueRows> cells{};
            // The cells point into this iteration's values array and are valid only until the
            // iteration ends.
            for (std::size_t k = 0; k < kBjtValueRows; ++k)
                cells[k] = &values[k];
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, BJTprintOp)

} // namespace tarvex
