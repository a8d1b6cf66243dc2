// The capacitor's operations: card reader, parameter tables and setters, the
// descriptor slots, and the questions the circuit checks ask of it. The load
// and the truncation test run on the solver threads; everything else on the
// simulation thread.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/cap/cap_records.h"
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

inline constexpr std::int32_t kCapacitorDeviceType = 16;

template <class T> using CAPmodelVector = ModelVectorOf<CAPmodel<T>>;
// The circuit's capacitor models with their instances.
template <class T> CAPmodelVector<T>& CAPmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<CAPmodel<T>>(circuit);
}

enum CapInstanceParamId : std::uint32_t {
    kCapParamCapacitance = 1,
    kCapParamIc = 2,
    kCapParamW = 3,
    kCapParamL = 4,
    kCapParamTemp = 7,
    kCapParamTc = 8,
    kCapParamRser = 10,
    kCapParamLser = 11,
    kCapParamRpar = 12,
    kCapParamCpar = 13,
    kCapParamRlshunt = 14,
    kCapParamM = 15, // m, mfact, mfactor
    kCapParamV = 16,
    kCapParamIrms = 17,
    kCapParamMtbf = 18,
    kCapParamPppkg = 19,
    kCapParamMfg = 20,
    kCapParamPn = 21,
    kCapParamType = 22,
    kCapParamNoiseless = 23,
};

enum CapModelParamId : std::uint32_t {
    kCapModelParamCj = 101,
    kCapModelParamCjsw = 102,
    kCapModelParamDefw = 103,
    kCapModelParamCap = 104,
    kCapModelParamNarrow = 105,
    kCapModelParamC = 106,
    kCapModelParamTnom = 107, // tnom, tref, t_measured
    kCapModelParamTAbs = 108,
    kCapModelParamTRelLocal = 109,
    kCapModelParamTRelGobal = 110,
    kCapModelParamTc1 = 111,
    kCapModelParamTc2 = 112,
    kCapModelParamVc1 = 113,
    kCapModelParamVc2 = 114,
    kCapModelParamScale = 115,
};

TARVEX_DEVICE_PARAM_TABLES(CAP, 22, 17)

template <class T>
std::uint32_t CAPparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t CAPmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

// The default-model slot of the parse tables that the C cards share.
inline constexpr std::size_t kCapacitorDefaultModelSlot = 1;

// True when the text after the nodes reaches the word `q` through words of the
// capacitor's instance table (each but `noiseless` followed by a value word).
bool CapacitorParamName(std::wstring_view text);

// Reads one C card and makes its instance; kNoInstance when the card names a
// model of another device type. ParseCapacitorCard is the dispatcher's entry.
template <class T> InstanceHandle ReadCapacitorCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);
template <class T> void ParseCapacitorCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> void CAPsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void CAPtemp(CKTcircuit<T>* circuit);
template <class T>
void CAPload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void CAPtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
// CAPtrunc over a block of pairs.
template <class T>
void CAPtruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void CAPacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// The AC load of a sweep from a record of the loaded capacitors (AcSweepLoad).
template <class T> std::unique_ptr<AcSweepLoad<T>> CAPacSweepLoad(const std::vector<DevicePair>& pairs);
template <class T> void CAPgetIc(CKTcircuit<T>* circuit);
template <class T>
void CAPnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);
template <class T> typename T::Real CAPenergy(CKTcircuit<T>* circuit, GENinstance* instance);

// Some live instance with m != 0 has a given, non-zero `ic`.
template <class T> bool CAPhasInitialCondition(CKTcircuit<T>* circuit);
// True unless the pointer is a live capacitor of the circuit whose `ic` was given.
template <class T> bool CAPhasNoInitialCondition(CKTcircuit<T>* circuit, const GENinstance* instance);

// Small-signal admittance m (Yb + 1/rpar + j w cpar) of the instance at `CKTomega`.
template <class T> std::complex<typename T::Real> CAPadmittance(const CAPinstance<T>& here, double omega);

// Terminal current (first to second node) from the last companion values, its
// complex small-signal form, the terminal voltage, and the two power pairs.
template <class T> typename T::Real CAPcurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CAPlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
// CAPlegCurrent of each of `count` instances, for the point writers.
template <class T>
void CAPlegCurrents(CKTcircuit<T>* circuit, GENinstance* const* instances, std::size_t count, typename T::Real* out);
template <class T> std::complex<typename T::Real> CAPcurrentAC(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CAPvoltage(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CAPbranchCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CAPseriesDrop(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real CAPparallelCurrent(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
