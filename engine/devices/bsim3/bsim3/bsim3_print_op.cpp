// The "BSIM3 MOSFETS" section of the operating-point listing: one column per
// live instance, five to a block, with the drain current, the terminal
// voltages, threshold and saturation voltages, conductances and the
// capacitances the load left (times m).
#include "engine/circuit/circuit.h"
#include "engine/core/op_table.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/netlist/solver_globals.h"

#include <array>

namespace tarvex {

namespace {

constexpr const wchar_t* kBsim3RowLabels[] = {
    L"Name:   ", L"Model:  ", L"Id:     ", L"Vgs:    ", L"Vds:    ", L"Vbs:    ", L"Vth:    ",
    L"Vdsat:  ", L"Gm:     ", L"Gds:    ", L"Gmb     ", L"Cbd:    ", L"Cbs:    ", L"Cgsov:  ",
    L"Cgdov:  ", L"Cgbov:  ", L"dQgdVgb:", L"dQgdVdb:", L"dQgdVsb:", L"dQddVgb:", L"dQddVdb:",
    L"dQddVsb:", L"dQbdVgb:", L"dQbdVdb:", L"dQbdVsb:"};
constexpr std::size_t kBsim3ValueRows = 23;

} // namespace

template <class T> void BSIM3printOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    BSIM3modelVector<T>& models = BSIM3models(circuit);
    if (models.empty()) return;
    OpTable table(&OwnerOf(circuit));
    table.PrintOpSectionHeader(L"BSIM3 MOSFETS", kBsim3RowLabels, 25);
    const std::vector<R>& v = circuit->CKTrhsOld;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : models) {
        const BSIM3model<T>& model = entry.model;
        const R type = static_cast<R>(model.type);
        for (BSIM3instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const R m = here.m;
            const R cgbo = here.pParam ? here.pParam->cgbo : R(0);
            const R vs = at(here.SNode());
            const std::array<R, kBsim3ValueRows> values{
                BSIM3Id(circuit, &here),
                at(here.GNode()) - vs,
                at(here.DNode()) - vs,
                at(here.BNode()) - vs,
                type * here.von,
                type * here.vdsat,
                m * here.gm,
                m * here.gds,
                m * here.gmbs,
                m * here.capbd,
                m * here.capbs,
                m * here.cgso,
                m * here.cgdo,
                m * cgbo,
                m * (here.cggb + here.cgdo + here.cgso + cgbo),
                m * (here.cgdb - here.cgdo),
                m * (here.cgsb - here.cgso),
                m * (here.cdgb - here.cgdo),
                m * (here.cddb + here.cgdo + here.capbd),
                m * here.cdsb,
                m * (here.cbgb - cgbo),
                m * (here.cbdb - here.capbd),
                m * (here.cbsb - here.capbs),
            };
            std::array<double, kBsim3ValueRows> cellValues{};
            std::array<const double*, kBsim3ValueRows> cells{};
            for (std::size_t k = 0; k < kBsim3ValueRows; ++k) {
                cellValues[k] = static_cast<double>(values[k]);
                cells[k] = &cellValues[k];
            }
            const OpTableColumn column{here.name, model.name, cells};
            table.Print(&column);
        }
    }
    table.Print(nullptr);
    table.Clear();
}

#define TARVEX_BSIM3_PRINT_OP(T) template void BSIM3printOp<T>(CKTcircuit<T>*);
TARVEX_BSIM3_PRINT_OP(solver_traits::Binary64T)
TARVEX_BSIM3_PRINT_OP(solver_traits::Binary80T)
#undef TARVEX_BSIM3_PRINT_OP

} // namespace tarvex
