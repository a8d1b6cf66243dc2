// The charge-expression capacitor's operations: parameter table and setter, the
// default model of the C cards that carry a charge expression, the descriptor
// slots, and the questions the circuit checks ask of it. The load and the
// truncation test run on the solver threads; everything else on the simulation thread.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/nlc/nlc_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kNLCDeviceType = 17;

// The default-model slot of the parse tables for the model "!NLC".
inline constexpr std::size_t kNLCDefaultModelSlot = 5;

template <class T> using NLCmodelVector = ModelVectorOf<NLCmodel<T>>;
template <class T> NLCmodelVector<T>& NLCmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<NLCmodel<T>>(circuit);
}

enum NlcInstanceParamId : std::uint32_t {
    kNlcParamIc = 1,
    kNlcParamQ = 2,
    kNlcParamM = 3, // m, mfact, mfactor
    kNlcParamCapacitance = 4,
    kNlcParamW = 5,
    kNlcParamL = 6,
    kNlcParamRser = 7,
    kNlcParamLser = 8,
    kNlcParamRpar = 9,
    kNlcParamCpar = 10,
    kNlcParamRlshunt = 11,
    kNlcParamTemp = 12,
    kNlcParamTc = 13,
    kNlcParamV = 14,
    kNlcParamIrms = 15,
    kNlcParamMtbf = 16,
    kNlcParamPppkg = 17,
    kNlcParamMfg = 18,
    kNlcParamPn = 19,
    kNlcParamType = 20,
    kNlcParamNoiseless = 21,
};

TARVEX_INSTANCE_PARAM_TABLE(NLC, 23)

template <class T>
std::uint32_t NLCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance);

// The model "!NLC" of the parse, made on first use.
template <class T> ModelHandle NLCdefaultModel(CKTcircuit<T>* circuit, ParseTables<T>& tables);

// Always true: every circuit computes its operating point before a small-signal analysis.
template <class T> bool NLCneedsOperatingPoint(CKTcircuit<T>* circuit);

template <class T> void NLCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T>
void NLCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void NLCtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void NLCacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void NLCgetIc(CKTcircuit<T>* circuit);

// Terminal current m (geq V + ceq), its small-signal form j w m C V, and the terminal voltage.
template <class T> typename T::Real NLCcurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> NLCcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real NLCvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// Circuit-check questions: is the pointer not a live instance of this type; does
// no charge expression refer to the node; forget references to a removed device.
template <class T> bool NLCisNotInstance(CKTcircuit<T>* circuit, const GENinstance* instance);
template <class T> bool NLCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node);
template <class T> void NLCdropInstanceRefs(CKTcircuit<T>* circuit, InstanceHandle instance);

} // namespace tarvex
