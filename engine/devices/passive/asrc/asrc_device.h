// The behavioural source's operations: card reader, parameter table and setter,
// the descriptor slots (load and convergence test on the solver threads, the
// rest on the simulation thread), the per-time-point commit of its state
// functions and the circuit-wide questions the set-up and checks ask of it.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/asrc/asrc_records.h"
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

inline constexpr std::int32_t kBehavioralSourceType = 1;

template <class T> using ASRCmodelVector = ModelVectorOf<ASRCmodel<T>>;
template <class T> ASRCmodelVector<T>& ASRCmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<ASRCmodel<T>>(circuit);
}

// Ids of the instance parameter rows (6 to 10 unused).
enum AsrcInstanceParamId : std::uint32_t {
    kAsrcParamV = 1,
    kAsrcParamI = 2,
    kAsrcParamR = 3,
    kAsrcParamP = 4,
    kAsrcParamVprxover = 5,
    kAsrcParamIc = 11,
    kAsrcParamTripdv = 12,
    kAsrcParamTripdt = 13,
    kAsrcParamRpar = 14,
    kAsrcParamNojacob = 15,
    kAsrcParamLaplace = 16,
    kAsrcParamMethod = 17,
    kAsrcParamNfft = 18,
    kAsrcParamWindow = 19,
    kAsrcParamMtol = 20,
    kAsrcParamImpulse = 21,
    kAsrcParamFreq = 22,
    kAsrcParamMag = 23,
    kAsrcParamDb = 24,
    kAsrcParamRad = 25,
    kAsrcParamDeg = 26,
    kAsrcParamReIm = 27,
    kAsrcParamDelay = 28,
    kAsrcParamCache = 29,
    kAsrcParamCpar = 30,
};

TARVEX_INSTANCE_PARAM_TABLE(ASRC, 25)

template <class T>
std::uint32_t ASRCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
// Whether the word is exactly (case-sensitively) one of the 25 parameter names.
bool ASRCisInstanceParam(const wchar_t* word);
bool ASRCmatchInstanceParam(std::wstring_view word);

// Reads one B card (the dispatcher's entry) and answers the new instance.
template <class T> InstanceHandle ReadBSourceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);
template <class T> void ParseBSourceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

// Descriptor slots.
template <class T> bool ASRCneedsOperatingPoint(CKTcircuit<T>* circuit);
template <class T> void ASRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> std::uint32_t ASRCfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);
template <class T>
void ASRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void ASRCconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void ASRCacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void ASRCaccept(CKTcircuit<T>* circuit);
template <class T>
void ASRCnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total);
template <class T> typename T::Real ASRCprobe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> ASRCacCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ASRCvoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// Variables and device references (set-up and every evaluation).
// Resolves the expression's variables of one instance against the circuit and
// reserves the matrix elements of their derivatives (set-up).
template <class T> void ASRCresolveVariables(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, ASRCinstance<T>& here);
// The values of the expression's variables for an evaluation (load, accept,
// convergence test): node voltages and branch currents from the previous
// solution, device currents from their probes, time and temperature.
template <class T>
void ASRCvariableValues(CKTcircuit<T>* circuit, const ASRCinstance<T>& here, typename T::Real* values);
template <class T>
int ASRCmatchProbeName(std::int32_t type, std::wstring_view reference, std::wstring_view instanceName);

// Frequency table and Laplace transfer.
// Converts the freq= rows into (Hz, dB, rad) rows in frequency order and marks
// the instance as using its table (set-up).
template <class T> void ASRCconvertFreqTable(CKTcircuit<T>* circuit, ASRCinstance<T>& here);
// DC gain, or the impulse response of a transient run (set-up).
template <class T> void ASRCprepareTransfer(CKTcircuit<T>* circuit, ASRCinstance<T>& here);
// H(j omega) of the instance's transfer (table or expression).
template <class T> std::complex<double> ASRCtransferAt(CKTcircuit<T>* circuit, const ASRCinstance<T>& here, double omega);

// Circuit-wide operations.
template <class T> void ASRCmaxTerms(CKTcircuit<T>* circuit);
template <class T> bool ASRChasOffset(CKTcircuit<T>* circuit);
template <class T> void ASRCcheckDangling(CKTcircuit<T>* circuit);
template <class T> void ASRCdisplayNames(CKTcircuit<T>* circuit);
template <class T> bool ASRCnodeUnreferenced(CKTcircuit<T>* circuit, std::int32_t node);
template <class T> void ASRCdetachDevice(CKTcircuit<T>* circuit, InstanceHandle device);
template <class T> std::wstring_view ASRCcurrentSourceAtNode(CKTcircuit<T>* circuit, std::uint32_t node);
// Commits the state functions (integrals, delays) of every source after an accepted time point.
template <class T> void ASRCadvanceStates(CKTcircuit<T>* circuit);

} // namespace tarvex
