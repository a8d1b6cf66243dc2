// The Fowler-Nordheim diode's operations: parameter tables and setters, set-up and
// temperature (geometry, the tunnelling scale and the oxide capacitance), the parallel
// load, truncation error and initial conditions (on the solver threads), AC load,
// shot noise, probes, power legs and the listing (on the simulation thread).
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/bipolar/fnd/fnd_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarvex {

template <class T> using FNDmodelVector = ModelVectorOf<FNDmodel<T>>;
// The circuit's F-N diode models with their instances.
template <class T> FNDmodelVector<T>& FNDmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<FNDmodel<T>>(circuit);
}

enum FndInstanceParamId : std::uint32_t {
    kFndParamOff = 1,
    kFndParamTemp = 2,
    kFndParamIc = 3,
    kFndParamW = 4,
    kFndParamL = 5,
    kFndParamM = 6, // m, mfact, mfactor
    kFndParamN = 7,
};

enum FndModelParamId : std::uint32_t {
    kFndModelParamD = 101,
    kFndModelParamEf = 102,
    kFndModelParamEr = 103,
    kFndModelParamJf = 104,
    kFndModelParamJr = 105,
    kFndModelParamL = 106,
    kFndModelParamTox = 107,
    kFndModelParamW = 108,
    kFndModelParamXw = 109,
    kFndModelParamKf = 110,
    kFndModelParamAf = 111,
    kFndModelParamTnom = 112, // tnom, tref, t_measured
    kFndModelParamTabs = 113,
    kFndModelParamTrelLocal = 114,
    kFndModelParamTrelGlobal = 115,
};

TARVEX_DEVICE_PARAM_TABLES(FND, 9, 17)

// Permittivity of silicon dioxide (F/m).
inline constexpr double kFndOxidePermittivity = 3.453133e-11;

template <class T>
std::uint32_t FNDparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t FNDmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

// Set-up: model defaults, matrix elements of live instances and 2 state entries each.
template <class T> void FNDsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void FNDtemp(CKTcircuit<T>* circuit);

// Tunnelling current of one junction at the per-junction voltage v, with dI/dv:
// {I, g}. Odd in v when the two directions share their coefficients.
template <class T>
std::pair<typename T::Real, typename T::Real> FNDtunnelCurrent(const FNDmodel<T>& model, const FNDinstance<T>& here,
                                                               typename T::Real v);
template <class T>
void FNDload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void FNDtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void FNDic(CKTcircuit<T>* circuit);

template <class T> void FNDacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void FNDnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);

// Currents flow into the device at pos.
template <class T> typename T::Real FNDprobe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real FNDlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> FNDlegCurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real FNDlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance);
// The "F-N Diodes" section of the operating-point listing.
template <class T> void FNDprintOp(CKTcircuit<T>* circuit);

} // namespace tarvex
