// The level 1 MOSFET's operations: its model parameters and setter, set-up,
// temperature and the parallel load (its own), and under the level's names the
// operations it shares with levels 2 and 3 (mos_device.h): instance
// parameters, convergence test, truncation error, initial conditions, AC
// load, noise, probes, power legs and the listing, which the level 1 entry
// opens for the whole "MOSFET Transistors" section.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/model_functions.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

struct Ndata;

template <class T> using MOS1modelVector = MOSmodelVector<MOS1instance<T>>;
// The circuit's level 1 models with their instances.
template <class T> MOS1modelVector<T>& MOS1models(CKTcircuit<T>* circuit) {
    return MOSmodels<MOS1instance<T>>(circuit);
}
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool MOS1clearOff(CKTcircuit<T>* circuit) {
    return MOSclearOff<MOS1instance<T>>(circuit);
}
// Opens the "MOSFET Transistors" section and adds the level 1 columns.
template <class T> void MOS1printOp(CKTcircuit<T>* circuit);

inline constexpr const ParameterRow* MOS1instanceParams = MOSinstanceParams;
extern const ParameterRow MOS1modelParams[67];

template <class T>
std::uint32_t MOS1param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    return MOSparam<MOS1instance<T>>(g, id, value, instance);
}
template <class T>
std::uint32_t MOS1mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void MOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS1temp(CKTcircuit<T>* circuit);

template <class T>
void MOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void MOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    MOSconvTest<MOS1instance<T>>(pairs, circuit, worker);
}
template <class T>
void MOS1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    MOStrunc<MOS1instance<T>>(model, instance, circuit, worker);
}
template <class T> void MOS1ic(CKTcircuit<T>* circuit) { MOSic<MOS1instance<T>>(circuit); }

template <class T> void MOS1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    MOSacLoad<MOS1instance<T>>(model, instance, circuit);
}
template <class T>
void MOS1noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    MOSnoiseSlot<MOS1instance<T>>(mode, model, instance, circuit, data, total);
}

template <class T>
MosTerminalCurrents<typename T::Real> MOS1terminalCurrents(CKTcircuit<T>* circuit, const MOS1instance<T>& here,
                                                           const std::vector<typename T::Real>& v) {
    return MOSterminalCurrents(circuit, here, v);
}

template <class T> typename T::Real MOS1probeId(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeId<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIg(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIg<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIb(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIb<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1probeIs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSprobeIs<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acId(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacId<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIg(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIg<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIb(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIb<MOS1instance<T>>(c, i);
}
template <class T> std::complex<typename T::Real> MOS1acIs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSacIs<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vds(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvds<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vgs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvgs<MOS1instance<T>>(c, i);
}
template <class T> typename T::Real MOS1vbs(CKTcircuit<T>* c, GENinstance* i) {
    return MOSvbs<MOS1instance<T>>(c, i);
}

} // namespace tarvex
