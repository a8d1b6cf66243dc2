// The VDMOS noise slot: hands the instance's nodes, series conductances and
// operating point to the noise evaluation the MOSFET levels share (thermal noise
// of rd, rs, rg and rb, channel noise and flicker noise; the body resistance lies
// between the body node and the drain). The flicker forms take the drawn length
// and width and the oxide capacitance of a 100 nm oxide.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"

namespace tarvex {

template <class T>
void VDMOS1noise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                 typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const VDMOS1model<T>&>(*generic);
    const auto& here = static_cast<const VDMOS1instance<T>&>(*instance);
    if (model.Given(kVdmos1NoiselessFlag) || here.m == R(0)) return;
    MosNoiseInputs<T> in;
    in.instanceName = here.name;
    in.modelName = model.name;
    in.dPrime = here.DNodePrime();
    in.d = here.DNode();
    in.sPrime = here.SNodePrime();
    in.s = here.SNode();
    in.gExt = here.GNodeExt();
    in.g = here.GNode();
    in.bExt = here.DNode();
    in.b = here.BNode();
    in.gD = here.drainConductance;
    in.gS = here.sourceConductance;
    in.gG = here.gateConductance;
    in.gB = here.bodyConductance;
    in.temp = here.temp;
    in.gm = here.gm;
    in.beta = here.beta;
    in.region = here.region;
    in.vgs = circuit->states[0][static_cast<std::size_t>(here.states + kVdmos1Vgs)];
    in.vds = circuit->states[0][static_cast<std::size_t>(here.states + kVdmos1Vds)];
    in.vto = here.tVto;
    in.vdsat = here.vdsat;
    in.id = here.cd;
    in.leff = here.l;
    in.weff = here.w;
    in.coxPerArea = 0;
    in.kf = model.kf;
    in.af = model.af;
    in.gdsnoi = model.gdsnoi;
    in.nlev = model.nlev;
    in.m = here.m;
    MOSnoise(mode, circuit, in, data, total);
}

#define TARVEX_VDMOS1_NOISE(T)                                                                               \
    template void VDMOS1noise<T>(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*);
TARVEX_VDMOS1_NOISE(solver_traits::Binary64T)
TARVEX_VDMOS1_NOISE(solver_traits::Binary80T)
#undef TARVEX_VDMOS1_NOISE

} // namespace tarvex
