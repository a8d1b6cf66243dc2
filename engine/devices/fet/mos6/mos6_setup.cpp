// Level 6 MOSFET set-up: the refusal of the small-signal analyses (the level
// has no AC model), per model the defaults of the parameters the card did not
// give, and per live instance the floating-node notes, 17 state slots, the
// internal drain and source nodes behind their series resistances and the 22
// matrix elements.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/solver_globals.h"

#include <string_view>

namespace tarvex {

namespace {

template <class T> void M6RefuseSmallSignal(const CKTcircuit<T>* circuit) {
    const std::wstring_view analysis = circuit->analysisName;
    if (analysis.starts_with(L".ac"))
        RaiseTarvexError(L"The level 6 MOS device is not supported in small signal AC analysis.");
    if (analysis.starts_with(L".noise"))
        RaiseTarvexError(L"The level 6 MOS device is not supported in noise analysis.");
}

template <class T> void M6CompleteModel(MOS6model<T>& model) {
    using R = typename T::Real;
    using M = MOS6model<T>;
    if (!model.Given(kM6pNmos)) model.type = 1;
    const GivenDefault<M, R, std::uint32_t> defaults[] = {
        {kM6pLd, &M::ld, R(0)},         {kM6pJs, &M::js, R(0)},         {kM6pIs, &M::is, R(1e-14)},
        {kM6pKv, &M::kv, R(2.0)},       {kM6pNv, &M::nv, R(0.5)},       {kM6pKc, &M::kc, R(5e-5)},
        {kM6pNc, &M::nc, R(1.0)},       {kM6pNvth, &M::nvth, R(0.5)},   {kM6pPs, &M::psModel, R(0)},
        {kM6pCgso, &M::cgso, R(0)},     {kM6pCgdo, &M::cgdo, R(0)},     {kM6pCgbo, &M::cgbo, R(0)},
        {kM6pVto, &M::vto, R(0)},       {kM6pCj, &M::cj, R(0)},         {kM6pCjsw, &M::cjsw, R(0)},
        {kM6pPb, &M::pb, R(0.8)},       {kM6pMj, &M::mj, R(0.5)},       {kM6pMjsw, &M::mjsw, R(0.5)},
        {kM6pFc, &M::fc, R(0.5)},       {kM6pPhi, &M::phi, R(0.6)},     {kM6pLambda1, &M::lambda1, R(0)},
        {kM6pSigma, &M::sigma, R(0)},   {kM6pGamma, &M::gamma, R(0)},   {kM6pGamma1, &M::gamma1, R(0)},
        {kM6pLambda0, &M::lambda0, model.Given(kM6pLambda) ? model.lambda : R(0)},
    };
    DefaultUngivenModelFields(model, defaults);
}

template <class T>
void M6SetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const MOS6model<T>& model,
                     MOS6instance<T>& here, int* stateCount) {
    FetNoteTerminals(OwnerOf(circuit), here);
    here.von = 0;
    here.vdsat = 0;
    here.m = 1; // the level has no multiplier
    here.states = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kFcStateCount;
    FetClassicSeriesNodes(matrix, circuit, model, here);
}

} // namespace

template <class T> void MOS6setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : ModelsOf<MOS6model<T>>(circuit)) {
        M6RefuseSmallSignal(circuit);
        MOS6model<T>& model = entry.model;
        M6CompleteModel(model);
        for (MOS6instance<T>& here : entry.instances)
            if (here.IsLive()) M6SetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MOS6setup)

} // namespace tarvex
