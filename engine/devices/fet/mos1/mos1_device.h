// The level 1 MOSFET's operations: parameter tables and setters, set-up,
// temperature and geometry, the parallel load, convergence test and truncation
// error (on the solver threads), initial conditions, AC load, noise, probes,
// power legs and the listing columns (on the simulation thread), and the entry
// points that the analyses call directly.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/model_functions.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

struct Ndata;

// Clears every live instance's off flag; true when at least one was set.
template <class T> bool MOS1clearOff(CKTcircuit<T>* circuit);
// Opens the "MOSFET Transistors" section and adds the level 1 columns.
template <class T> void MOS1printOp(CKTcircuit<T>* circuit);

template <class T> using MOS1modelVector = std::vector<ModelEntry<MOS1model<T>>>;
// The circuit's level 1 models with their instances.
template <class T> MOS1modelVector<T>& MOS1models(CKTcircuit<T>* circuit);

enum Mos1InstanceParamId : std::uint32_t {
    kMos1ParamW = 1,
    kMos1ParamL = 2,
    kMos1ParamAs = 3,
    kMos1ParamAd = 4,
    kMos1ParamPs = 5,
    kMos1ParamPd = 6,
    kMos1ParamNrs = 7,
    kMos1ParamNrd = 8,
    kMos1ParamNrg = 9,
    kMos1ParamNrb = 10,
    kMos1ParamM = 11,
    kMos1ParamOff = 12,
    kMos1ParamIc = 13,
    kMos1ParamIcVbs = 14,
    kMos1ParamIcVds = 15,
    kMos1ParamIcVgs = 16,
    kMos1ParamTemp = 17,
};

extern const ParameterRow MOS1instanceParams[17];
extern const ParameterRow MOS1modelParams[67];

template <class T>
std::uint32_t MOS1param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance);
template <class T>
std::uint32_t MOS1mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> bool MOS1needsOP(CKTcircuit<T>* circuit);

template <class T> void MOS1setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void MOS1temp(CKTcircuit<T>* circuit);

template <class T>
void MOS1load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void MOS1convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void MOS1trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void MOS1ic(CKTcircuit<T>* circuit);

template <class T> void MOS1acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void MOS1noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);

// Terminal currents (into the device, times m and the polarity) over the
// given solution vector.
template <class R> struct Mos1TerminalCurrents { R id = 0, ig = 0, ib = 0, is = 0; };
template <class T>
Mos1TerminalCurrents<typename T::Real> MOS1terminalCurrents(CKTcircuit<T>* circuit,
                                                            const MOS1instance<T>& here,
                                                            const std::vector<typename T::Real>& v);

template <class T> typename T::Real MOS1probeId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1probeIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1probeIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1probeIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> MOS1acId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> MOS1acIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> MOS1acIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> MOS1acIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1vds(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1vgs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real MOS1vbs(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
