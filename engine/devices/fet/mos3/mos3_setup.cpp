// Level 3 MOSFET set-up: model defaults (the oxide 1e-7 m when none or 0 is
// given, with a notice below 20 nm) and the shunt conductance, then the
// family's set-up of every live instance, which starts in forward mode.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

// In metres, like tox: 2e-8 is 20 nm. The fallback oxide of 1e-7 m passed along with it is five
// times thicker, so a defaulted oxide lies above the notice limit.
constexpr double kMos3ThinOxide = 2e-8;

template <class T> void Mos3ModelDefaults(SolverGlobals<T>& g, MOS3model<T>& model) {
    using R = typename T::Real;
    using M = MOS3model<T>;
    // Each row ties a given bit to a member and its fallback, converted to the model's own number
    // type. Oxide thickness has no row because an explicit 0 must be replaced there too, which a
    // given bit alone cannot tell; MOSoxideThickness handles it.
    const GivenDefault<M, R> defaults[] = {
        {kMosGdsnoiGiven, &M::gdsnoi, R(1)}, {kMosLdGiven, &M::ld, R(0)},       {kMosJsGiven, &M::js, R(0)},
        {kMosIsGiven, &M::is, R(1e-14)},     {kMosRdGiven, &M::rd, R(0)},       {kMosRsGiven, &M::rs, R(0)},
        {kMosRshGiven, &M::rsh, R(0)},       {kMosKpGiven, &M::kp, R(2e-5)},    {kMosPbGiven, &M::pb, R(0.8)},
        {kMosMjGiven, &M::mj, R(0.5)},       {kMosMjswGiven, &M::mjsw, R(0.33)}, {kMosFcGiven, &M::fc, R(0.5)},
        {kMosPhiGiven, &M::phi, R(0.6)},     {kMosGammaGiven, &M::gamma, R(0)}, {kMosK1Given, &M::k1, R(0.25)},
        {kMosEtaGiven, &M::eta, R(0)},       {kMosXjGiven, &M::xj, R(0)},       {kMosDeltaGiven, &M::delta, R(0)},
        {kMosNfsGiven, &M::nfs, R(0)},       {kMosThetaGiven, &M::theta, R(0)}, {kMosVmaxGiven, &M::vmax, R(0)},
        {kMosKappaGiven, &M::kappa, R(0.2)}, {kMosKfGiven, &M::kf, R(0)},       {kMosAfGiven, &M::af, R(1)},
        {kMosNGiven, &M::n, R(1)},
    };
    MOSmodelDefaults(model, defaults);
    MOSoxideThickness(g, model, 3, kMos3ThinOxide, 1e-7);
    MOSshuntConductance(model);
}

} // namespace

template <class T> void MOS3setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOSmodels<MOS3instance<T>>(circuit)) {
        MOS3model<T>& model = entry.model;
        // Runs once per model, even one without instances, and must come before the inner loop
        // because each instance's set-up receives the completed model.
        Mos3ModelDefaults(g, model);
        for (MOS3instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            MOSsetupInstance(*matrix, circuit, model, here, stateCount, L"{:s}: m-factor set to zero");
            // An instance with a multiplier of 0 keeps its mode untouched; the temperature slot
            // skips such instances as well.
            if (here.m != R(0)) here.mode = 1;
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MOS3setup)

} // namespace tarvex
