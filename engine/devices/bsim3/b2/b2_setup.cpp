// BSIM2 set-up and temperature pass. Set-up: per model the defaults of every
// parameter the card did not give (the body bias vbb defaults to -5 V, the
// most negative bias a 5 V process sees: the evaluation holds vbs above twice
// vbb and the musb limit reads the mobility there), in an AC or noise
// analysis 1 mOhm series resistances unless noachack; per live instance the
// floating-node notes, 35 state slots, instance defaults, the internal drain
// and source nodes and the 22 matrix elements. Temperature pass: the model's
// oxide capacitance, bias limits and thermal voltage (at its own temp, not the
// circuit's), and per drawn (l, w) one size-dependent set, owned by the run's
// object registry and built anew on every pass.
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_run_options.h"
#include "engine/core/owned_objects.h"
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_setup.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_size_sets.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string>

namespace tarvex {

namespace {

struct B2Default {
    std::uint32_t id;
    double value;
};

template <class T>
constexpr B2Default kB2Defaults[] = {
    {kB12Vfb, -1.0}, {kB12Phi, 0.75}, {kB12K1, 0.8},    {kB2Mu0, 400.0},   {kB2Mus0, 500.0},
    {kB2Mu20, 1.5},  {kB2Mu30, 10.0}, {kB2Ua0, 0.2},    {kB2U10, 0.1},     {kB2N0, 1.4},
    {kB2Nb, 0.5},    {kB2Vof0, 1.8},  {kB2Vghigh, 0.2}, {kB2Vglow, -0.15}, {kB2Tox, 0.03},
    {kB2Temp, 27.0}, {kB2Vdd, 5.0},   {kB2Vgg, 5.0},    {kB2Vbb, -5.0},    {B2model<T>::kWdf, 10.0},
};

template <class T> void B2CompleteModel(B2model<T>& model, bool smallSignal) {
    using R = typename T::Real;
    using M = B2model<T>;
    if (smallSignal && model.P(M::kRsh) == R(0)) {
        model.P(M::kRsh) = R(0.001);
        model.SetGiven(M::kRsh);
    }
    Bsim12ZeroUngiven(model);
    for (const B2Default& d : kB2Defaults<T>)
        if (!model.Given(d.id)) model.P(d.id) = R(d.value);
    if (!model.Given(M::kXpart)) model.partition = false;
}

// The binned parameters, in the set's order, by the id of their base value.
template <class T, class P = bsim2SizeDependParam<T>> struct B2BinRow {
    std::uint32_t id;
    typename T::Real P::*field;
};

template <class T, class P = bsim2SizeDependParam<T>>
constexpr B2BinRow<T> kB2BinRows[] = {
    {kB12Vfb, &P::vfb},      {kB12Phi, &P::phi},    {kB12K1, &P::k1},      {kB12K2, &P::k2},
    {kB2Eta0, &P::eta0},     {kB2Etab, &P::etaB},   {kB2Mu0b, &P::beta0B}, {kB2Mus0, &P::betas0},
    {kB2Musb, &P::betasB},   {kB2Mu20, &P::beta20}, {kB2Mu2b, &P::beta2B}, {kB2Mu2g, &P::beta2G},
    {kB2Mu30, &P::beta30},   {kB2Mu3b, &P::beta3B}, {kB2Mu3g, &P::beta3G}, {kB2Mu40, &P::beta40},
    {kB2Mu4b, &P::beta4B},   {kB2Mu4g, &P::beta4G}, {kB2Ua0, &P::ua0},     {kB2Uab, &P::uaB},
    {kB2Ub0, &P::ub0},       {kB2Ubb, &P::ubB},     {kB2U10, &P::u10},     {kB2U1b, &P::u1B},
    {kB2U1d, &P::u1D},       {kB2N0, &P::n0},       {kB2Nb, &P::nB},       {kB2Nd, &P::nD},
    {kB2Vof0, &P::vof0},     {kB2Vofb, &P::vofB},   {kB2Vofd, &P::vofD},   {kB2Ai0, &P::ai0},
    {kB2Aib, &P::aiB},       {kB2Bi0, &P::bi0},     {kB2Bib, &P::biB},     {kB2Vghigh, &P::vghigh},
    {kB2Vglow, &P::vglow},
};

template <class T>
void B2BuildSizeSet(const B2model<T>& model, const B2instance<T>& here, bsim2SizeDependParam<T>& p,
                    const std::wstring& modelName) {
    using R = typename T::Real;
    using M = B2model<T>;
    const R leff = here.l - model.P(kB2Dl) * R(1e-6);
    const R weff = here.w - model.P(kB2Dw) * R(1e-6);
    Bsim12CheckEffectiveSize(here.name, modelName, static_cast<double>(leff), static_cast<double>(weff));
    const R invL = R(1e-6) / leff, invW = R(1e-6) / weff;
    for (const B2BinRow<T>& row : kB2BinRows<T>)
        p.*row.field = model.P(row.id) + model.P(row.id + 1) * invL + model.P(row.id + 2) * invW;

    // The bulk-bias slope of the saturated mobility may not take it below the
    // low-field mobility at the most negative bias.
    const R mob0 = model.P(kB2Mu0), mob0B = p.beta0B, vbb = model.P(kB2Vbb);
    if (p.betas0 < R(1.01) * mob0) p.betas0 = R(1.01) * mob0;
    const R t = p.betas0 - mob0 - mob0B * vbb;
    if (-vbb * p.betasB > t) p.betasB = -t / vbb;
    if (p.n0 < R(0)) p.n0 = 0;

    const R factor = model.cox * weff / leff;
    p.beta0 = mob0 * factor;
    for (R bsim2SizeDependParam<T>::*field :
         {&bsim2SizeDependParam<T>::beta0B, &bsim2SizeDependParam<T>::betas0, &bsim2SizeDependParam<T>::betasB,
          &bsim2SizeDependParam<T>::beta30, &bsim2SizeDependParam<T>::beta3B, &bsim2SizeDependParam<T>::beta3G,
          &bsim2SizeDependParam<T>::beta40, &bsim2SizeDependParam<T>::beta4B, &bsim2SizeDependParam<T>::beta4G})
        p.*field *= factor;

    p.coxWL = model.cox * leff * weff * R(10000.0);
    p.oneThirdCoxWL = p.coxWL / R(3);
    p.twoThirdsCoxWL = R(2) * p.oneThirdCoxWL;
    p.cgdo = model.P(M::kCgdo) * weff;
    p.cgso = model.P(M::kCgso) * weff;
    p.cgbo = model.P(M::kCgbo) * leff;
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.sqrtPhi * p.phi;
    const R vdd = model.P(kB2Vdd);
    p.arg = p.betasB - p.beta0B - vdd * (p.beta3B - vdd * p.beta4B);
    p.vt0 = p.vfb + p.phi + p.k1 * p.sqrtPhi - p.k2 * p.phi;
}

} // namespace

template <class T> void B2setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    using M = B2model<T>;
    const bool smallSignal = !(circuit->CKToptFlags & kCktNoAcHack) && CKTisSmallSignal(circuit);
    for (auto& entry : ModelsOf<M>(circuit)) {
        B2CompleteModel(entry.model, smallSignal);
        for (B2instance<T>& here : entry.instances)
            if (here.IsLive())
                Bsim12SetUpInstance(*matrix, circuit, here, stateCount, entry.model.P(M::kRsh), smallSignal);
    }
}

template <class T> void B2temp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using M = B2model<T>;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : ModelsOf<M>(circuit)) {
        M& model = entry.model;
        Bsim12JunctionsAndOxide(model, kB2Tox);
        model.vdd2 = R(2) * model.P(kB2Vdd);
        model.vgg2 = R(2) * model.P(kB2Vgg);
        model.vbb2 = R(2) * model.P(kB2Vbb);
        model.vtm = (model.P(kB2Temp) + R(273.0)) * R(8.625e-5);
        model.sizeSets = nullptr;
        for (B2instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            bool created = false;
            bsim2SizeDependParam<T>* set = FetFindOrAddSizeSet(
                g.objectRegistry, model.sizeSets,
                [&](const bsim2SizeDependParam<T>& s) { return s.Length == here.l && s.Width == here.w; }, created);
            here.pParam = set;
            if (created) {
                set->Width = here.w;
                set->Length = here.l;
                B2BuildSizeSet(model, here, *set, model.name);
            }
            Bsim12SeriesConductances(here, model.P(M::kRsh));
            here.vt0 = set->vt0;
            here.von = set->vt0;
            here.acCgdo = set->cgdo;
            here.acCgso = set->cgso;
            here.acCgbo = set->cgbo;
        }
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, B2setup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, B2temp)

} // namespace tarvex
