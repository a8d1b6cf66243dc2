// The VDMOS small-signal admittances at the present angular frequency: the
// channel's gm and gds of the last operating-point load, the gate-source
// capacitance, the gate-drain and body-diode capacitances its small-signal pass
// stored, the series resistances and the shunt (no gmin). The body diode's
// conductance and capacitance in the state slots are those of all m devices
// already and are stamped as they are.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/fet_shared_matrix_access.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/scaffold/fet_ac_stamp.h"

#include <tuple>

namespace tarvex {

template <class T> void VDMOS1acLoad(GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& model = static_cast<const VDMOS1model<T>&>(*generic);
    auto& here = static_cast<VDMOS1instance<T>&>(*instance);
    if (here.m == R(0)) return;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.states);
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const R xgs = m * here.cgs * omega;
    const R xgd = m * s0[st + kVdmos1Cqgd] * omega;
    const R xbd = s0[st + kVdmos1Cqbd] * omega;
    const R gbd = s0[st + kVdmos1Gd] + s0[st + kVdmos1Geqbd];
    const bool forward = here.mode >= 0;
    const R xnrm = forward ? R(1) : R(0);
    const R xrev = forward ? R(0) : R(1);
    const R gm = m * here.gm, gds = m * here.gds;
    const R gdr = m * here.drainConductance, gsr = m * here.sourceConductance;

    FetAddComplex(here.GgPtr, R(0), xgs + xgd);
    FetAddComplex(here.DPdpPtr, R(0), xgd);
    FetAddComplex(here.SPspPtr, R(0), xgs);
    FetAddComplex(here.GdpPtr, R(0), -xgd);
    FetAddComplex(here.GspPtr, R(0), -xgs);
    FetAddComplex(here.DPgPtr, R(0), -xgd);
    FetAddComplex(here.SPgPtr, R(0), -xgs);

    FetAddComplex(here.DdPtr, gdr);
    FetAddComplex(here.SsPtr, gsr);
    FetAddComplex(here.DPdpPtr, gdr + gds + xrev * gm);
    FetAddComplex(here.SPspPtr, gsr + gds + xnrm * gm);
    FetAddComplex(here.DdpPtr, -gdr);
    FetAddComplex(here.SspPtr, -gsr);
    FetAddComplex(here.DPdPtr, -gdr);
    FetAddComplex(here.DPgPtr, (xnrm - xrev) * gm);
    FetAddComplex(here.DPspPtr, -(gds + xnrm * gm));
    FetAddComplex(here.SPgPtr, -(xnrm - xrev) * gm);
    FetAddComplex(here.SPsPtr, -gsr);
    FetAddComplex(here.SPdpPtr, -(gds + xrev * gm));

    FetAddComplex(here.BbPtr, gbd, xbd);
    FetAddComplex(here.SsPtr, gbd, xbd);
    FetAddComplex(here.SbPtr, -gbd, -xbd);
    FetAddComplex(here.BsPtr, -gbd, -xbd);

    // The gate and body resistances and the drain-source shunt.
    using Conductance = std::tuple<R*, R*, R*, R*, R>;
    for (const auto& [aa, bb, ab, ba, g] :
         {Conductance{here.GXgxPtr, here.GgPtr, here.GXgPtr, here.GgxPtr, m * here.gateConductance},
          Conductance{here.BbPtr, here.DdPtr, here.BdPtr, here.DbPtr, m * here.bodyConductance},
          Conductance{here.DPdpPtr, here.SPspPtr, here.DPspPtr, here.SPdpPtr, m * model.rdsConductance}})
        if (g != R(0)) FetAcStampConductance(aa, bb, ab, ba, g);
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, VDMOS1acLoad)

} // namespace tarvex
