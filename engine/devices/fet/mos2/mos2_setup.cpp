// Level 2 MOSFET set-up: model defaults, the shunt conductance and the notice
// of a sidewall junction potential other than pb (which has no other effect),
// then the family's set-up of every live instance.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class T> void Mos2ModelDefaults(SolverGlobals<T>& g, MOS2model<T>& model) {
    using R = typename T::Real;
    using M = MOS2model<T>;
    // Each row ties a given bit to a field and the value for a card that leaves it out, so a card
    // without pb gets 0.8. A parameter with no row here gets no default at this point: tox, cj and
    // kp are filled in later by MOS2temp.
    const GivenDefault<M, R> defaults[] = {
        {kMosGdsnoiGiven, &M::gdsnoi, R(1)}, {kMosLdGiven, &M::ld, R(0)},         {kMosJsGiven, &M::js, R(0)},
        {kMosIsGiven, &M::is, R(1e-14)},     {kMosRdGiven, &M::rd, R(0)},         {kMosRsGiven, &M::rs, R(0)},
        {kMosRshGiven, &M::rsh, R(0)},       {kMosCgsoGiven, &M::cgso, R(0)},     {kMosCgdoGiven, &M::cgdo, R(0)},
        {kMosCgboGiven, &M::cgbo, R(0)},     {kMosVtoGiven, &M::vto, R(0)},       {kMosPbGiven, &M::pb, R(0.8)},
        {kMosMjGiven, &M::mj, R(0.5)},       {kMosMjswGiven, &M::mjsw, R(0.33)},  {kMosFcGiven, &M::fc, R(0.5)},
        {kMosPhiGiven, &M::phi, R(0.6)},     {kMosGammaGiven, &M::gamma, R(0)},   {kMosK1Given, &M::k1, R(0.25)},
        {kMosLambdaGiven, &M::lambda, R(0)}, {kMosNfsGiven, &M::nfs, R(0)},       {kMosKfGiven, &M::kf, R(0)},
        {kMosAfGiven, &M::af, R(1)},         {kMosDeltaGiven, &M::delta, R(0)},   {kMosUexpGiven, &M::uexp, R(0)},
        {kMosUcritGiven, &M::ucrit, R(1e4)}, {kMosVmaxGiven, &M::vmax, R(0)},     {kMosXjGiven, &M::xj, R(0)},
        {kMosNeffGiven, &M::neff, R(1)},     {kMosNGiven, &M::n, R(1)},
    };
    MOSmodelDefaults(model, defaults);
    MOSshuntConductance(model);
    // Must follow the defaults, because pb has its final set-up value only then: with pbsw given
    // as 0.7 and pb left out, 0.7 is compared with 0.8 and the notice is logged. Without the given
    // test, the record's initial pbsw of 0 would raise it for cards that never mention pbsw.
    if (model.Given(kMosPbswGiven) && model.pbsw != model.pb)
        LogWrite(g, FormatWide(L"MOSFET model {:s}: pbsw is specified different than pb(unsupported).\n",
                               model.name));
}

} // namespace

template <class T> void MOS2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : MOSmodels<MOS2instance<T>>(circuit)) {
        MOS2model<T>& model = entry.model;
        Mos2ModelDefaults(g, model);
        // The model's defaults are already in place when its instances are set up. A model without
        // live instances still gets its defaults and its notice. The same stateCount pointer goes
        // to every live instance, across all models.
        for (MOS2instance<T>& here : entry.instances)
            if (here.IsLive()) MOSsetupInstance(*matrix, circuit, model, here, stateCount, L"{:s}: m-factor set to zero");
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MOS2setup)

} // namespace tarvex
