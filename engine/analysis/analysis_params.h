// The keyword rows of the AC, DC sweep, transient, transfer-function and noise
// analyses, each with the enum of its ids beside it (named after the keywords;
// a comment lists the keywords that share an id). The rows are the analyses'
// descriptors' parameter tables (analysis_descriptors.cpp).
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

namespace tarvex {

class JOB;

// .ac: the sweep kind and its range.
enum AcParamId : std::uint32_t {
    kAcParamDec = 1,
    kAcParamOct = 2,
    kAcParamLin = 3,
    kAcParamStart = 4,
    kAcParamStop = 5,
    kAcParamNumsteps = 6,
    kAcParamList = 7,
};
extern const ParameterRow ACanalysisParams[7];

// .dc: three sweeps of eight rows; sweep n uses the ids 8(n - 1) + 1 to 8(n - 1) + 8.
enum DcParamId : std::uint32_t {
    kDcParamName1 = 1,
    kDcParamStart1 = 2,
    kDcParamStop1 = 3,
    kDcParamStep1 = 4,
    kDcParamLin1 = 5,
    kDcParamOct1 = 6,
    kDcParamDec1 = 7,
    kDcParamList1 = 8,
    kDcParamName2 = 9,
    kDcParamStart2 = 10,
    kDcParamStop2 = 11,
    kDcParamStep2 = 12,
    kDcParamLin2 = 13,
    kDcParamOct2 = 14,
    kDcParamDec2 = 15,
    kDcParamList2 = 16,
    kDcParamName3 = 17,
    kDcParamStart3 = 18,
    kDcParamStop3 = 19,
    kDcParamStep3 = 20,
    kDcParamLin3 = 21,
    kDcParamOct3 = 22,
    kDcParamDec3 = 23,
    kDcParamList3 = 24,
};
extern const ParameterRow DCanalysisParams[24];

// .tran: `skipbp` shares the id of `uic`; `fra` takes no value.
enum TranParamId : std::uint32_t {
    kTranParamTstart = 1,
    kTranParamTstop = 2,
    kTranParamTstep = 3,
    kTranParamDtmax = 4,
    kTranParamUic = 5, // uic, skipbp
    kTranParamStartup = 6,
    kTranParamSteady = 7,
    kTranParamNodiscard = 8,
    kTranParamStep = 9,
    kTranParamFra = 10,
};
extern const ParameterRow TRANanalysisParams[11];
// The first seven rows (tstart ... startup): the words a .fra card may carry.
extern const ParameterRow TRANcardParams[7];

// .tf: the output (two nodes or a source) and the input source.
enum TfParamId : std::uint32_t {
    kTfParamOutpos = 1,
    kTfParamOutneg = 2,
    kTfParamOutsrc = 3,
    kTfParamInsrc = 4,
    kTfParamOutname = 5,
};
extern const ParameterRow TFanalysisParams[5];

// .noise: output, reference and input, then the sweep.
enum NoiseParamId : std::uint32_t {
    kNoiseParamOutput = 1,
    kNoiseParamOutputref = 2,
    kNoiseParamInput = 3,
    kNoiseParamStart = 4,
    kNoiseParamStop = 5,
    kNoiseParamNumsteps = 6,
    kNoiseParamList = 8,
    kNoiseParamDec = 9,
    kNoiseParamOct = 10,
    kNoiseParamLin = 11,
};
extern const ParameterRow NOISEanalysisParams[10];

// Parameter setters and queries of the analyses: 0 when the id was taken (or the
// value written), all ones for an id the analysis does not have. Rejected values
// raise TarvexError; a value of another alternative than the id takes raises
// std::bad_variant_access, and a job of another class std::bad_cast.
template <class T>
std::uint32_t ACsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t ACaskQuest(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t DCTsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t TRANsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t TRANaskQuest(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t TFsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t NOISEsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);
template <class T>
std::uint32_t NOISEaskQuest(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);

} // namespace tarvex
