// The independent voltage source's operations: card reader, parameter table
// and setter, the descriptor slots (the load, truncation and convergence test
// run on the solver threads, the rest on the simulation thread) and the small
// queries that analyses and the output code ask of the sources.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/vsrc/vsrc_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> using VSRCmodelVector = ModelVectorOf<VSRCmodel<T>>;
template <class T> VSRCmodelVector<T>& VSRCmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<VSRCmodel<T>>(circuit);
}

// Ids of the instance parameter rows, one per setting; a comment lists the
// keywords that share it.
enum VsrcInstanceParamId : std::uint32_t {
    kVsrcParamDc = 1,
    kVsrcParamAc = 2,
    kVsrcParamAcmag = 3,
    kVsrcParamAcphase = 4,
    kVsrcParamPulse = 5,
    kVsrcParamSine = 6, // sine, sin
    kVsrcParamExp = 7,
    kVsrcParamPwl = 8,
    kVsrcParamSffm = 9,
    kVsrcParamRser = 20,
    kVsrcParamCpar = 21,
    kVsrcParamM = 22, // m, mfact, mfactor
    kVsrcParamWavefile = 23,
    kVsrcParamChannel = 24, // channel, chan
    kVsrcParamNobrkpnts = 25,
    kVsrcParamTrigger = 26,
};

TARVEX_INSTANCE_PARAM_TABLE(VSRC, 20)

template <class T>
std::uint32_t VSRCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

// The default-model slot of the parse tables that the voltage-source cards share.
inline constexpr std::size_t kVoltageSourceDefaultModelSlot = 4;

// Reads one V card and makes its instance; ParseVoltageSourceCard is the dispatcher's entry.
template <class T> InstanceHandle ReadVoltageSourceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);
template <class T> void ParseVoltageSourceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> void VSRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void VSRCtemp(CKTcircuit<T>* circuit);
template <class T>
void VSRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void VSRCacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void VSRCtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> std::uint32_t VSRCfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);
template <class T> void VSRCaccept(CKTcircuit<T>* circuit);
template <class T>
void VSRCconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void VSRCnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);

template <class T> typename T::Real VSRCcurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> VSRCcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real VSRCvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

template <class T> bool VSRCdcGiven(const VSRCinstance<T>& instance);
template <class T> bool VSRChasAC(CKTcircuit<T>* circuit);
// Noise input: every instance loses its AC specification; one gets AC 1.
template <class T> void VSRCclearAC(CKTcircuit<T>* circuit);
template <class T> void VSRCsetUnitAC(GENinstance* instance);
template <class T> bool VSRCnonZeroAtStart(CKTcircuit<T>* circuit);
template <class T>
bool VSRCsinePhase(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length, double& phase);
template <class T>
bool VSRCportInfo(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length, int& positive, int& negative,
                  double& resistance);
template <class T> bool VSRChasRser(const VSRCinstance<T>& instance);
// The two-port analysis's input source: the live voltage source of exactly that
// name stores its first and second terminal and its series resistance over its
// multiplicity; true only when it is modelled with that resistance (no branch
// equation), false when it has a branch, false with nothing stored when no such
// source exists.
template <class T>
bool VSRCfindNetInput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg,
                      double* resistance);
template <class T> bool VSRCtriggersFreeOfNode(CKTcircuit<T>* circuit, std::uint32_t equation);
template <class T> void VSRCdetachTriggerRefs(CKTcircuit<T>* circuit, InstanceHandle device);
template <class T> bool ISRCisInstance(CKTcircuit<T>* circuit, const void* pointer);

// Gives the source PWL points from two equally long lists (appended to its list).
template <class T>
void SetVSRCpwlVectors(VSRCinstance<T>& instance, const std::vector<typename T::Real>& times,
                       const std::vector<typename T::Real>& values);
// Appends (time, value) pairs after the points of a running source and makes it
// PWL; the current segment stays. A source that was not PWL starts from no points.
template <class T>
void VSRCappendPwl(VSRCinstance<T>& instance, const std::vector<typename T::Real>& times,
                   const std::vector<typename T::Real>& values);

} // namespace tarvex
