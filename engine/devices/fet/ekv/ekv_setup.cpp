// EKV MOSFET set-up: per model the polarity (a p-channel model's given tcv
// turned to the p-channel sense) and the defaults of the parameters the card
// did not give; per live instance the floating-node notes, the multiplier (a
// given 0 stops the run), the instance defaults, 17 state slots, the internal
// drain and source nodes behind their series resistances and the 22 matrix
// elements.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/registry/given_defaults.h"
#include "engine/devices/scaffold/fet_setup.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

template <class T> void EkvCompleteModel(CKTcircuit<T>* circuit, EKVmodel<T>& model) {
    using R = typename T::Real;
    using M = EKVmodel<T>;
    if (!model.Given(kEkvpNmos)) model.type = 1;
    if (model.type == -1 && model.Given(kEkvpTcv)) model.tcv = -model.tcv;
    if (!model.Given(kEkvpTnom)) model.tnom = static_cast<R>(circuit->tnom);
    const GivenDefault<M, R, std::uint32_t> defaults[] = {
        {kEkvpEkvint, &M::ekvint, R(0)},      {kEkvpVto, &M::vto, model.type == -1 ? R(-0.5) : R(0.5)},
        {kEkvpKp, &M::kp, R(5e-5)},           {kEkvpGamma, &M::gamma, R(1.0)},
        {kEkvpPhi, &M::phi, R(0.7)},          {kEkvpCox, &M::cox, R(0.0007)},
        {kEkvpXj, &M::xj, R(1e-7)},           {kEkvpTheta, &M::theta, R(0)},
        {kEkvpE0, &M::e0, R(1e12)},           {kEkvpUcrit, &M::ucrit, R(1e8)},
        {kEkvpDw, &M::dw, R(0)},              {kEkvpDl, &M::dl, R(0)},
        {kEkvpLambda, &M::lambda, R(0.5)},    {kEkvpWeta, &M::weta, R(0.25)},
        {kEkvpLeta, &M::leta, R(0.1)},        {kEkvpIba, &M::iba, R(0)},
        {kEkvpIbb, &M::ibb, R(3e8)},          {kEkvpIbn, &M::ibn, R(1.0)},
        {kEkvpQ0, &M::q0, R(0)},              {kEkvpLk, &M::lk, R(2.9e-7)},
        {kEkvpTcv, &M::tcv, R(0.001)},        {kEkvpBex, &M::bex, R(-1.5)},
        {kEkvpUcex, &M::ucex, R(0.8)},        {kEkvpIbbt, &M::ibbt, R(0.0009)},
        {kEkvpNqs, &M::nqs, R(0)},            {kEkvpSatlim, &M::satlim, R(54.598150033144236)},
        {kEkvpKf, &M::kf, R(0)},              {kEkvpAf, &M::af, R(1.0)},
        {kEkvpIs, &M::is, R(1e-14)},          {kEkvpJs, &M::js, R(0)},
        {kEkvpJsw, &M::jsw, R(0)},            {kEkvpN, &M::n, R(1.0)},
        {kEkvpCbd, &M::capBD, R(0)},          {kEkvpCbs, &M::capBS, R(0)},
        {kEkvpCj, &M::cj, R(0)},              {kEkvpCjsw, &M::cjsw, R(0)},
        {kEkvpMj, &M::mj, R(0.5)},            {kEkvpMjsw, &M::mjsw, R(0.33)},
        {kEkvpFc, &M::fc, R(0.5)},            {kEkvpPb, &M::pb, R(0.8)},
        {kEkvpPbsw, &M::pbsw, R(0.8)},        {kEkvpTt, &M::tt, R(0)},
        {kEkvpCgso, &M::cgso, R(0)},          {kEkvpCgdo, &M::cgdo, R(0)},
        {kEkvpCgbo, &M::cgbo, R(0)},          {kEkvpRs, &M::rs, R(0)},
        {kEkvpRd, &M::rd, R(0)},              {kEkvpRsh, &M::rsh, R(0)},
        {kEkvpRsc, &M::rsc, R(0)},            {kEkvpRdc, &M::rdc, R(0)},
        {kEkvpXti, &M::xti, R(3.0)},          {kEkvpTr1, &M::tr1, R(0)},
        {kEkvpTr2, &M::tr2, R(0)},            {kEkvpNlevel, &M::nlevel, R(1.0)},
    };
    DefaultUngivenModelFields(model, defaults);
}

template <class T>
void EkvSetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const EKVmodel<T>& model,
                      EKVinstance<T>& here, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    FetNoteTerminals(g, here);
    // A multiplier given as 0 stops the run: the device is to be deleted, not
    // zeroed. Any other value, and no value (1), is taken as it is.
    if (!here.Has(kFetGivenM)) here.m = 1;
    if (here.m == R(0))
        RaiseTarvexError(
            L"EKV mfactor can not be specified as zero.  Please delete the device if you don't want "
            L"it in the simulation.");
    if (!here.Has(kFetGivenNrd)) here.nrd = 1;
    if (!here.Has(kFetGivenNrs)) here.nrs = 1;
    here.von = 0;
    here.vdsat = 0;
    here.states = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kFcStateCount;
    FetClassicSeriesNodes(matrix, circuit, model, here);
}

} // namespace

template <class T> void EKVsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : ModelsOf<EKVmodel<T>>(circuit)) {
        EKVmodel<T>& model = entry.model;
        EkvCompleteModel(circuit, model);
        for (EKVinstance<T>& here : entry.instances)
            if (here.IsLive()) EkvSetUpInstance(*matrix, circuit, model, here, stateCount);
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, EKVsetup)

} // namespace tarvex
