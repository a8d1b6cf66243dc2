// Level 1 MOSFET set-up: model defaults and the shunt conductance, then the
// family's set-up of every live instance.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mos1/mos1_device.h"

namespace tarvex {

namespace {

// Applies the level 1 defaults, keyed by the model's given bits, and then passes the model to the
// family's shunt conductance step. MOS1setup runs it once per model, ahead of that model's
// instances, so their set-up reads completed parameters.
template <class T> void ApplyModelDefaults(MOS1model<T>& model) {
    using R = typename T::Real;
    // A row ties a given bit to a member and the level's value for it: kp has 2e-5, for instance.
    // Bit and member must belong to the same parameter, as the row's types cannot reveal a
    // mismatch.
    const GivenDefault<MOS1model<T>, R> defaults[] = {
        {kMosGdsnoiGiven, &MOS1model<T>::gdsnoi, R(1)}, {kMosLdGiven, &MOS1model<T>::ld, R(0)},
        {kMosJsGiven, &MOS1model<T>::js, R(0)},         {kMosIsGiven, &MOS1model<T>::is, R(1e-14)},
        {kMosKpGiven, &MOS1model<T>::kp, R(2e-5)},      {kMosCgsoGiven, &MOS1model<T>::cgso, R(0)},
        {kMosCgdoGiven, &MOS1model<T>::cgdo, R(0)},     {kMosCgboGiven, &MOS1model<T>::cgbo, R(0)},
        {kMosVtoGiven, &MOS1model<T>::vto, R(0)},       {kMosCjGiven, &MOS1model<T>::cj, R(0)},
        {kMosCjswGiven, &MOS1model<T>::cjsw, R(0)},     {kMosPbGiven, &MOS1model<T>::pb, R(0.8)},
        {kMosMjGiven, &MOS1model<T>::mj, R(0.5)},       {kMosMjswGiven, &MOS1model<T>::mjsw, R(0.5)},
        {kMosFcGiven, &MOS1model<T>::fc, R(0.5)},       {kMosPhiGiven, &MOS1model<T>::phi, R(0.6)},
        {kMosGammaGiven, &MOS1model<T>::gamma, R(0)},   {kMosK1Given, &MOS1model<T>::k1, R(0.25)},
        {kMosLambdaGiven, &MOS1model<T>::lambda, R(0)}, {kMosKfGiven, &MOS1model<T>::kf, R(0)},
        {kMosAfGiven, &MOS1model<T>::af, R(1)},         {kMosNGiven, &MOS1model<T>::n, R(1)},
    };
    MOSmodelDefaults(model, defaults);
    MOSshuntConductance(model);
}

} // namespace

template <class T> void MOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : MOS1models(circuit)) {
        MOS1model<T>& model = entry.model;
        ApplyModelDefaults(model);
        // An instance with m at zero is not filtered here: it reaches MOSsetupInstance with the
        // notice text for that case, whereas MOS1temp skips it itself.
        for (MOS1instance<T>& here : entry.instances)
            if (here.IsLive())
                MOSsetupInstance(*matrix, circuit, model, here, stateCount,
                                 L"{:s}: Setting m to zero removes the MOSFET from the circuit\n");
    }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MOS1setup)

} // namespace tarvex
