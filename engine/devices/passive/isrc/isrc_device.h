// The independent current source's operations: card reader, parameter table and
// setter, the descriptor slots (the load and truncation run on the solver
// threads, the rest on the simulation thread), the probe and leg functions and
// the circuit-level questions the analyses ask.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/isrc/isrc_records.h"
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

template <class T> using ISRCmodelVector = ModelVectorOf<ISRCmodel<T>>;
template <class T> ISRCmodelVector<T>& ISRCmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<ISRCmodel<T>>(circuit);
}

enum IsrcInstanceParamId : std::uint32_t {
    kIsrcParamDc = 1, // dc, c
    kIsrcParamAcmag = 2,
    kIsrcParamAcphase = 3,
    kIsrcParamAc = 4,
    kIsrcParamPulse = 5,
    kIsrcParamSine = 6, // sine, sin
    kIsrcParamExp = 7,
    kIsrcParamPwl = 8,
    kIsrcParamSffm = 9,
    kIsrcParamStep = 19,
    kIsrcParamTable = 20, // tbl, table
    kIsrcParamR = 21,
    kIsrcParamLoad = 22,
    kIsrcParamWavefile = 23,
    kIsrcParamChannel = 24, // channel, chan
};

TARVEX_INSTANCE_PARAM_TABLE(ISRC, 19)

template <class T>
std::uint32_t ISRCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

// The default-model slot of the parse tables that the current-source cards share.
inline constexpr std::size_t kCurrentSourceDefaultModelSlot = 13;

template <class T> InstanceHandle ReadCurrentSourceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

template <class T> void ISRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void ISRCtemp(CKTcircuit<T>* circuit);
template <class T>
void ISRCload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void ISRCacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void ISRCtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void ISRCaccept(CKTcircuit<T>* circuit);
// The step-load transition duration of the present step, computed once before
// each load pass on the simulation thread (a pre-load evaluation).
template <class T> void ISRCstepRamp(CKTcircuit<T>* circuit, void* unused, typename T::Real* unusedResult);

template <class T> typename T::Real ISRCprobe(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ISRClegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> ISRClegAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ISRClegVoltage(CKTcircuit<T>* circuit, GENinstance* instance);

template <class T> bool ISRCdcGiven(const ISRCinstance<T>& instance);
template <class T> void ISRCcheckDangling(CKTcircuit<T>* circuit);
template <class T> bool ISRCdrivesCurrent(ISRCinstance<T>& instance, CKTcircuit<T>* circuit);
// True when some live source drives a current with every node voltage zero.
template <class T> bool ISRChasOffset(CKTcircuit<T>* circuit);
template <class T> bool ISRChasACStimulus(CKTcircuit<T>* circuit);
// Noise input: every instance loses its AC specification; one gets AC 1.
template <class T> void ISRCclearAC(CKTcircuit<T>* circuit);
template <class T> void ISRCsetUnitAC(GENinstance* instance);
// The two-port analysis's input source: the live current source of exactly that
// name stores its second terminal (the node it drives its current into), then
// its first; false (nothing stored) when there is none.
template <class T>
bool ISRCfindNetInput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg);
// The flagloads option: every source written at the top level (no ':' in its
// name) with a terminal on ground becomes a load, as if written with "load".
template <class T> void MarkGroundedCurrentSources(CKTcircuit<T>* circuit);

} // namespace tarvex
