// BSIM1 set-up and temperature pass. Set-up: per model every parameter the
// card did not give is 0 and the polarity n-channel; per live instance the
// shared instance set-up. The temperature pass reads no temperature: it floors
// the junction potentials, derives the oxide capacitance and gives each
// instance its effective size, size-dependent values (the beta factors scaled
// by Cox W / L), overlap capacitances, series conductances and zero-bias
// threshold.
#include "engine/circuit/circuit.h"
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_setup.h"
#include "engine/devices/scaffold/device_frame.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

template <class T, class S = B1SizeValues<typename T::Real>> struct B1SizeRow {
    std::uint32_t id;
    typename T::Real S::*field;
};

template <class T, class S = B1SizeValues<typename T::Real>>
constexpr B1SizeRow<T> kB1SizeRows[] = {
    {kB12Vfb, &S::vfb},         {kB12Phi, &S::phi},         {kB12K1, &S::k1},
    {kB12K2, &S::k2},           {kB1Eta, &S::eta},          {kB1X2e, &S::etaB},
    {kB1X3e, &S::etaD},         {kB1X2mz, &S::betaZeroB},   {kB1Mus, &S::betaVdd},
    {kB1X2ms, &S::betaVddB},    {kB1X3ms, &S::betaVddD},    {kB1U0, &S::ugs},
    {kB1X2u0, &S::ugsB},        {kB1U1, &S::uds},           {kB1X2u1, &S::udsB},
    {kB1X3u1, &S::udsD},        {kB1N0, &S::subthSlope},    {kB1Nb, &S::subthSlopeB},
    {kB1Nd, &S::subthSlopeD},
};

template <class T> void B1InstanceValues(const B1model<T>& model, B1instance<T>& here) {
    using R = typename T::Real;
    using M = B1model<T>;
    const R leff = here.l - model.P(kB1Dl) * R(1e-6);
    const R weff = here.w - model.P(kB1Dw) * R(1e-6);
    Bsim12CheckEffectiveSize(here.name, model.name, static_cast<double>(leff), static_cast<double>(weff));
    here.acCgdo = model.P(M::kCgdo) * weff;
    here.acCgso = model.P(M::kCgso) * weff;
    here.acCgbo = model.P(M::kCgbo) * here.l;
    Bsim12SeriesConductances(here, model.P(M::kRsh));

    const R L = leff * R(1e6), W = weff * R(1e6);
    B1SizeValues<R>& s = here.size;
    for (const B1SizeRow<T>& row : kB1SizeRows<T>)
        s.*row.field = model.P(row.id) + model.P(row.id + 1) / L + model.P(row.id + 2) / W;
    s.betaZero = model.P(kB1Muz);
    if (s.phi < R(0.1)) s.phi = R(0.1);
    if (s.k1 < R(0)) s.k1 = 0;
    if (s.k2 < R(0)) s.k2 = 0;
    here.vt0 = s.vfb + s.phi + s.k1 * std::sqrt(s.phi) - s.k2 * s.phi;
    here.von = here.vt0;

    const R coxWoverL = model.cox * W / L;
    s.betaZero *= coxWoverL;
    s.betaZeroB *= coxWoverL;
    s.betaVdd *= coxWoverL;
    s.betaVddB *= coxWoverL;
    s.betaVddD = std::max(s.betaVddD * coxWoverL, R(0));
}

} // namespace

template <class T> void B1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    using M = B1model<T>;
    for (auto& entry : ModelsOf<M>(circuit)) {
        M& model = entry.model;
        Bsim12ZeroUngiven(model);
        for (B1instance<T>& here : entry.instances)
            if (here.IsLive())
                Bsim12SetUpInstance(*matrix, circuit, here, stateCount, model.P(M::kRsh), false);
    }
}

template <class T> void B1temp(CKTcircuit<T>* circuit) {
    using M = B1model<T>;
    for (auto& entry : ModelsOf<M>(circuit)) {
        M& model = entry.model;
        Bsim12JunctionsAndOxide(model, kB1Tox);
        for (B1instance<T>& here : entry.instances)
            if (here.IsLive()) B1InstanceValues(model, here);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, B1setup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, B1temp)

} // namespace tarvex
