// The level 1 columns of the "MOSFET Transistors" section of the operating-
// point listing: the section is opened here for the whole MOSFET family and
// closed by the EKV entry. Every live instance gets a column, also one with
// m = 0 (its m-scaled values read 0). Cgs, Cgd and Cgb are Meyer's
// capacitances at the operating point, for the listing only.
#include "engine/circuit/circuit.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/op_table.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"

#include <array>

namespace tarvex {

template <class T> void MOS1printOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if (!MOSlistingOpen(circuit)) return;
    const std::vector<R>& v = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    constexpr std::size_t kValues = kMosListingRows - 2;
    for (auto& entry : MOS1models(circuit)) {
        const MOS1model<T>& model = entry.model;
        const R type = static_cast<R>(model.type);
        for (const MOS1instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const R m = here.m;
            const bool states = m != R(0);
            const auto S = [&](std::uint32_t k) {
                return states ? s0[static_cast<std::size_t>(here.states) + k] : R(0);
            };
            const R vs = at(here.SNode());
            const R vgs = at(here.GNodeExt()) - vs;
            const R vds = at(here.DNode()) - vs;
            const R vbs = at(here.BNodeExt()) - vs;
            R capgs = 0, capgd = 0, capgb = 0;
            const R vgsN = type * vgs, vgdN = type * (vgs - vds);
            const R vonN = type * here.von, vdsatN = type * here.vdsat;
            if (here.mode >= 1)
                DEVqmeyer<T>(&capgs, &capgd, &capgb, vgsN, vgdN, vonN, vdsatN, here.tPhi, here.oxideCap);
            else
                DEVqmeyer<T>(&capgd, &capgs, &capgb, vgdN, vgsN, vonN, vdsatN, here.tPhi, here.oxideCap);
            std::array<double, kValues> values{};
            values[0] = static_cast<double>(MOS1terminalCurrents(circuit, here, v).id);
            values[1] = static_cast<double>(vgs);
            values[2] = static_cast<double>(vds);
            values[3] = static_cast<double>(vbs);
            values[4] = static_cast<double>(here.von);
            values[5] = static_cast<double>(here.vdsat);
            values[6] = static_cast<double>(m * here.gm);
            values[7] = static_cast<double>(m * here.gds);
            values[8] = static_cast<double>(m * here.gmbs);
            values[9] = static_cast<double>(m * S(kMos1Capbd));
            values[10] = static_cast<double>(m * S(kMos1Capbs));
            values[11] = static_cast<double>(m * here.cgsOverlap);
            values[12] = static_cast<double>(m * here.cgdOverlap);
            values[13] = static_cast<double>(m * here.cgbOverlap);
            values[14] = static_cast<double>(R(2) * m * capgs);
            values[15] = static_cast<double>(R(2) * m * capgd);
            values[16] = static_cast<double>(R(2) * m * capgb);
            std::array<const double*, kValues> cells{};
            for (std::size_t k = 0; k < kValues; ++k)
                cells[k] = &values[k];
            const OpTableColumn column{here.name, model.name, cells};
            MOSlistingColumn(circuit, column);
        }
    }
}

#define TARVEX_MOS1_PRINT_OP(T) template void MOS1printOp<T>(CKTcircuit<T>*);
TARVEX_MOS1_PRINT_OP(solver_traits::Binary64T)
TARVEX_MOS1_PRINT_OP(solver_traits::Binary80T)
#undef TARVEX_MOS1_PRINT_OP

} // namespace tarvex
