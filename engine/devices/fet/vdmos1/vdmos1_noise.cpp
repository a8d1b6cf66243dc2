// The VDMOS noise slot: hands the instance's nodes, series conductances and
// operating point to the noise evaluation the MOSFET levels share (thermal noise
// of rd, rs, rg and rb, channel noise and flicker noise; the body resistance lies
// between the body node and the drain). The flicker forms take the drawn length
// and width and the oxide capacitance of a 100 nm oxide.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/scaffold/fet_noise.h"

namespace tarvex {

template <class T>
void VDMOS1noise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                 typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const VDMOS1model<T>&>(*generic);
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    if (model.Given(kVdmos1NoiselessFlag) || here.m == R(0)) return;
    const std::vector<R>& s0 = circuit->states[0];
    MosNoiseInputs<T> in;
    FetFillMosNoise(in, here, model, s0[static_cast<std::size_t>(here.states + kVdmos1Vgs)],
                    s0[static_cast<std::size_t>(here.states + kVdmos1Vds)]);
    in.bExt = here.DNode(); // the body resistance lies between the body node and the drain
    in.gB = here.bodyConductance;
    in.leff = here.l;
    in.weff = here.w;
    in.coxPerArea = 0;
    MOSnoise(mode, circuit, in, data, total);
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, VDMOS1noise)

} // namespace tarvex
