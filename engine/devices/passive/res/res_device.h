// The resistor's operations: card reader, parameter tables and setters, the
// descriptor slots, and the small passes the noise and two-port analyses use.
// Everything runs on the simulation thread; the load is serial.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/res/res_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kResistorType = 29;

template <class T> using RESmodelVector = ModelVectorOf<RESmodel<T>>;
// The circuit's resistor models with their instances.
template <class T> RESmodelVector<T>& RESmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<RESmodel<T>>(circuit);
}

// Ids of the instance parameter rows, one per setting; a comment lists the
// keywords that share it.
enum ResInstanceParamId : std::uint32_t {
    kResParamResistance = 1,
    kResParamTc = 2,
    kResParamM = 3, // m, mfact, mfactor
    kResParamW = 4,
    kResParamL = 5,
    kResParamTemp = 9,
    kResParamTol = 10,
    kResParamPwr = 11,
    kResParamTc1 = 12,
    kResParamTc2 = 13,
    kResParamTce = 14,
    kResParamNoiseless = 15,
    kResParamMfg = 16,
    kResParamPn = 17,
    kResParamAc = 18,
    kResParamNoise = 19,
};

// Ids of the model parameter rows.
enum ResModelParamId : std::uint32_t {
    kResModelParamTc1 = 101, // tc1, tc1r
    kResModelParamTc2 = 102, // tc2, tc2r
    kResModelParamTce = 103,
    kResModelParamRsh = 104,
    kResModelParamDefw = 105, // defw, w
    kResModelParamNarrow = 106,
    kResModelParamRes = 107,
    kResModelParamTnom = 108, // tnom, tref, t_measured
    kResModelParamTAbs = 109,
    kResModelParamTRelLocal = 110,
    kResModelParamTRelGobal = 111,
    kResModelParamR = 112, // r, scale
    kResModelParamDev = 113,
    kResModelParamDw = 114,
    kResModelParamTc = 115,
    kResModelParamDefl = 116, // defl, l
    kResModelParamDlr = 117,
    kResModelParamNoise = 118,
    kResModelParamKf = 119,
    kResModelParamAf = 120,
    kResModelParamLf = 121,
    kResModelParamWf = 122,
    kResModelParamEf = 123,
};

TARVEX_DEVICE_PARAM_TABLES(RES, 18, 30)

template <class T>
std::uint32_t RESparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t RESmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

// The default-model slot of the parse tables that the resistor cards share.
inline constexpr std::size_t kResistorDefaultModelSlot = 0;

// Reads one R card and makes its instance; kNoInstance when the card names a
// model of another device type. ParseResistorCard is the dispatcher's entry.
template <class T> InstanceHandle ReadResistorCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);
template <class T> void ParseResistorCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> void RESsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void REStemp(CKTcircuit<T>* circuit);
template <class T> void RESload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void RESacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// The AC load of a sweep from a record of the loaded resistors (AcSweepLoad).
template <class T> std::unique_ptr<AcSweepLoad<T>> RESacSweepLoad(const std::vector<DevicePair>& pairs);
template <class T>
void RESnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);

// Terminal current (first to second node through the resistor), its complex
// small-signal form and the terminal voltage.
template <class T> typename T::Real REScurrent(CKTcircuit<T>* circuit, GENinstance* instance);
// The terms of REScurrent: the drop between the two nodes times the conductance.
template <class T> void RESconductanceTerms(const GENinstance* instance, ConductanceTerms<T>& terms);
template <class T> std::complex<typename T::Real> REScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real RESvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

template <class T> bool RESflickerNoiseActive(CKTcircuit<T>* circuit);
template <class T> void RESsaveDCCurrents(CKTcircuit<T>* circuit);
template <class T> typename T::Real RESconductance(const RESinstance<T>& instance);
// The two-port analysis's output resistor: the live instance of exactly that
// name is marked as the port's termination and its nodes and handle stored;
// false (nothing stored) when there is none.
template <class T>
bool RESfindNetOutput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* node1, std::uint32_t* node2,
                      InstanceHandle* handle);
// The small-signal conductance of the resistor with that handle; 0 for a handle
// that names no resistor.
template <class T> double RESnetOutputConductance(CKTcircuit<T>* circuit, InstanceHandle handle);
// The conductance of the small-signal load and of the noise: m/ac when `ac` is
// given, else the temperature-corrected conductance.
template <class T> typename T::Real RESsmallSignalConductance(const RESinstance<T>& instance) {
    if (instance.acGiven && instance.ReadSide().ac != 0) return instance.m / instance.ReadSide().ac;
    return instance.conductance;
}
// The instance's width and length: its own where given, else the model's defaults.
template <class T> typename T::Real RESwidth(const RESmodel<T>& model, const RESinstance<T>& instance) {
    return instance.wGiven ? instance.ReadSide().w : model.defw;
}
template <class T> typename T::Real RESlength(const RESmodel<T>& model, const RESinstance<T>& instance) {
    return instance.lGiven ? instance.ReadSide().l : model.defl;
}

} // namespace tarvex
