// The level 1 MOSFET's noise slot: hands the instance's nodes, series
// conductances and operating point to the noise evaluation the MOSFET levels
// share (thermal noise of rd, rs, rg, rb, channel noise and flicker noise).
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"

namespace tarvex {

// Collects one instance's noise inputs in a MosNoiseInputs and makes a single call to MOSnoise,
// passing mode, data and total through unchanged. Geometry and noise coefficients come from the
// model, the bias from the instance and state 0, so the operating point must be in place first.
template <class T>
void MOS1noise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const MOS1model<T>&>(*generic);
    const auto& here = static_cast<const MOS1instance<T>&>(*instance);
    // A multiplier of zero means no device: the return leaves data and total untouched.
    if (here.m == R(0)) return;
    MosNoiseInputs<T> in;
    in.instanceName = here.name;
    in.modelName = model.name;
    in.dPrime = here.DNodePrime();
    in.d = here.DNode();
    in.sPrime = here.SNodePrime();
    in.s = here.SNode();
    in.gExt = here.GNodeExt();
    in.g = here.GNode();
    in.bExt = here.BNodeExt();
    in.b = here.BNode();
    in.gD = here.drainConductance;
    in.gS = here.sourceConductance;
    in.gG = here.gateConductance;
    in.gB = here.bulkConductance;
    in.temp = here.temp;
    in.gm = here.gm;
    in.beta = here.beta;
    in.region = here.region;
    // here.states is the instance's offset into the shared state vector, and kMos1Vgs is the slot
    // counted from there.
    in.vgs = circuit->states[0][static_cast<std::size_t>(here.states + kMos1Vgs)];
    in.vds = circuit->states[0][static_cast<std::size_t>(here.states + kMos1Vds)];
    in.vto = here.tVto;
    in.vdsat = here.vdsat;
    in.id = here.cd;
    // Diffusion shortens the channel from both ends: l = 10 um with ld = 0.5 um gives 9 um.
    in.leff = here.l - R(2) * model.ld;
    in.weff = here.w - R(2) * model.wd;
    in.coxPerArea = model.cox;
    in.kf = model.kf;
    in.af = model.af;
    in.gdsnoi = model.gdsnoi;
    in.nlev = model.nlev;
    in.m = here.m;
    MOSnoise(mode, circuit, in, data, total);
}

#define TARVEX_MOS1_NOISE(T)                                                                                 \
    template void MOS1noise<T>(int, GENmodel*, GENinstance*, CKTcircuit<T>*, Ndata*, typename T::Real*);
TARVEX_MOS1_NOISE(solver_traits::Binary64T)
TARVEX_MOS1_NOISE(solver_traits::Binary80T)
#undef TARVEX_MOS1_NOISE

} // namespace tarvex
