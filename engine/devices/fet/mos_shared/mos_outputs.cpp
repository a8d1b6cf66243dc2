// The outputs of the MOSFET levels 1-3 that read what the last load left: the
// noise slot, which hands an instance's nodes, series conductances and
// operating point to the shared noise evaluation, and the level's columns of
// the "MOSFET Transistors" section of the operating-point listing. Every live
// instance gets a column, also one with m = 0 (its m-scaled values read 0).
// Cgs, Cgd and Cgb are Meyer's capacitances at the operating point, for the
// listing only.
#include "engine/circuit/circuit.h"
#include "engine/core/junction_limiting.h"
#include "engine/core/op_table.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/fet/mos_shared/mos_levels.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <array>
#include <vector>

namespace tarvex {

// Reads an instance's stored operating point and changes neither the circuit nor the instance. The
// noise slot serves one instance and takes its vgs and vds from the state vector, while the
// listing walks every model and takes its voltages from the node solution. Both also use values
// kept in the instance, such as von, vdsat and gm in the listing, so a load has to come first.
// They share the rule that state slots are indexed only when m is nonzero.
template <class I>
void MOSnoiseSlot(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<MosNumber<I>>* circuit,
                  Ndata* data, MosReal<I>* total) {
    using T = MosNumber<I>;
    using R = MosReal<I>;
    const auto& model = static_cast<const typename I::Model&>(*generic);
    const auto& here = static_cast<const I&>(*instance);
    // MOSnoise tests m as well, but only after the state reads below, so the test is needed here
    // too.
    if (here.m == R(0)) return;
    const std::vector<R>& s0 = circuit->states[0];
    MosNoiseInputs<T> in;
    FetFillMosNoise(in, here, model, s0[static_cast<std::size_t>(here.states + kMosVgs)],
                    s0[static_cast<std::size_t>(here.states + kMosVds)]);
    in.bExt = here.BNodeExt();
    in.gB = here.bulkConductance;
    // Flicker noise divides by leff in every form: nlev 0 gives cox * leff * leff * f below the
    // line, nlev 1 gives cox * leff * weff * f.
    in.leff = here.leff;
    in.weff = here.weff;
    // A zero here makes the flicker term fall back on the default oxide capacitance.
    in.coxPerArea = model.cox;
    MOSnoise(mode, circuit, in, data, total);
}

template <class I> void MOSprintColumns(CKTcircuit<MosNumber<I>>* circuit) {
    using T = MosNumber<I>;
    using R = MosReal<I>;
    const std::vector<R>& v = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    // Instance and model name go into the column separately, hence two fewer values than rows; the
    // indices below run up to 16.
    constexpr std::size_t kValues = kMosListingRows - 2;
    for (auto& entry : MOSmodels<I>(circuit)) {
        const typename I::Model& model = entry.model;
        const R type = static_cast<R>(model.type);
        for (const I& here : entry.instances) {
            if (!here.IsLive()) continue;
            const R m = here.m;
            const bool states = m != R(0);
            const auto S = [&](std::uint32_t k) {
                return states ? s0[static_cast<std::size_t>(here.states) + k] : R(0);
            };
            // These are node voltages, so they need not equal the vgs and vds kept in the states.
            const R vs = at(here.SNode());
            const R vgs = at(here.GNodeExt()) - vs;
            const R vds = at(here.DNode()) - vs;
            const R vbs = at(here.BNodeExt()) - vs;
            R capgs = 0, capgd = 0, capgb = 0;
            // With type = -1, vgs = -3 and vds = -5 this gives vgsN = 3 and vgdN = -2, the
            // n-channel form.
            const R vgsN = type * vgs, vgdN = type * (vgs - vds);
            const R vonN = type * here.von, vdsatN = type * here.vdsat;
            // In reverse mode drain and source trade roles; voltages and result pointers must swap
            // together so that each capacitance lands under its own terminal.
            if (here.mode >= 1)
                DEVqmeyer<T>(&capgs, &capgd, &capgb, vgsN, vgdN, vonN, vdsatN, here.tPhi, here.oxideCap);
            else
                DEVqmeyer<T>(&capgd, &capgs, &capgb, vgdN, vgsN, vonN, vdsatN, here.tPhi, here.oxideCap);
            std::array<double, kValues> values{};
            values[0] = static_cast<double>(MOSterminalCurrents(circuit, here, v).id);
            values[1] = static_cast<double>(vgs);
            values[2] = static_cast<double>(vds);
            values[3] = static_cast<double>(vbs);
            values[4] = static_cast<double>(here.von);
            values[5] = static_cast<double>(here.vdsat);
            values[6] = static_cast<double>(m * here.gm);
            values[7] = static_cast<double>(m * here.gds);
            values[8] = static_cast<double>(m * here.gmbs);
            values[9] = static_cast<double>(m * S(kMosCapbd));
            values[10] = static_cast<double>(m * S(kMosCapbs));
            values[11] = static_cast<double>(m * here.cgsOverlap);
            values[12] = static_cast<double>(m * here.cgdOverlap);
            values[13] = static_cast<double>(m * here.cgbOverlap);
            // DEVqmeyer yields half of each capacitance, hence the factor 2, which the overlap
            // values do not need.
            values[14] = static_cast<double>(R(2) * m * capgs);
            values[15] = static_cast<double>(R(2) * m * capgd);
            values[16] = static_cast<double>(R(2) * m * capgb);
            std::array<const double*, kValues> cells{};
            for (std::size_t k = 0; k < kValues; ++k)
                cells[k] = &values[k];
            // The cells point into the local values array, so they must not be kept beyond this
            // iteration.
            const OpTableColumn column{here.name, model.name, cells};
            MOSlistingColumn(circuit, column);
        }
    }
}

#define TARVEX_MOS_OUTPUTS(I)                                                                                \
    template void MOSnoiseSlot<I>(int, GENmodel*, GENinstance*, CKTcircuit<MosNumber<I>>*, Ndata*, MosReal<I>*); \
    template void MOSprintColumns<I>(CKTcircuit<MosNumber<I>>*);
// The template bodies live in this source file, so an instance type absent from this list fails at
// link time.
TARVEX_FOR_MOS_INSTANCES(TARVEX_MOS_OUTPUTS)
#undef TARVEX_MOS_OUTPUTS

} // namespace tarvex
