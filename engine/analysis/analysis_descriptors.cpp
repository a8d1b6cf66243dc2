// Descriptors of the six analyses: their keyword rows (ids in
// analysis_params.h), domain and initial-conditions flag. The setters, queries, initialisation and analysis
// functions are the analyses' own; an empty slot is a step the analysis does not offer.
#include "engine/analysis/analysis_params.h"
#include "engine/analysis/operating_point.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

const ParameterRow ACanalysisParams[7] = {
    {L"start", kAcParamStart, kParamReal},
    {L"stop", kAcParamStop, kParamReal},
    {L"numsteps", kAcParamNumsteps, kParamInteger},
    {L"dec", kAcParamDec, kParamFlag},
    {L"oct", kAcParamOct, kParamFlag},
    {L"lin", kAcParamLin, kParamFlag},
    {L"list", kAcParamList, kParamFlag},
};

const ParameterRow DCanalysisParams[24] = {
    {L"name1", kDcParamName1, kParamInstanceName}, {L"start1", kDcParamStart1, kParamReal},
    {L"stop1", kDcParamStop1, kParamReal},         {L"step1", kDcParamStep1, kParamReal},
    {L"lin1", kDcParamLin1, kParamFlag},           {L"oct1", kDcParamOct1, kParamFlag},
    {L"dec1", kDcParamDec1, kParamFlag},           {L"list1", kDcParamList1, kParamFlag},
    {L"name2", kDcParamName2, kParamInstanceName}, {L"start2", kDcParamStart2, kParamReal},
    {L"stop2", kDcParamStop2, kParamReal},         {L"step2", kDcParamStep2, kParamReal},
    {L"lin2", kDcParamLin2, kParamFlag},           {L"oct2", kDcParamOct2, kParamFlag},
    {L"dec2", kDcParamDec2, kParamFlag},           {L"list2", kDcParamList2, kParamFlag},
    {L"name3", kDcParamName3, kParamInstanceName}, {L"start3", kDcParamStart3, kParamReal},
    {L"stop3", kDcParamStop3, kParamReal},         {L"step3", kDcParamStep3, kParamReal},
    {L"lin3", kDcParamLin3, kParamFlag},           {L"oct3", kDcParamOct3, kParamFlag},
    {L"dec3", kDcParamDec3, kParamFlag},           {L"list3", kDcParamList3, kParamFlag},
};

const ParameterRow TRANanalysisParams[11] = {
    {L"tstart", kTranParamTstart, kParamReal},
    {L"tstop", kTranParamTstop, kParamReal},
    {L"tstep", kTranParamTstep, kParamReal},
    {L"dtmax", kTranParamDtmax, kParamReal},
    {L"uic", kTranParamUic, kParamFlag},
    {L"skipbp", kTranParamUic, kParamFlag},
    {L"startup", kTranParamStartup, kParamFlag},
    {L"steady", kTranParamSteady, kParamFlag},
    {L"fra", kTranParamFra, 0},
    {L"nodiscard", kTranParamNodiscard, kParamFlag},
    {L"step", kTranParamStep, kParamFlag},
};

const ParameterRow TFanalysisParams[5] = {
    {L"outpos", kTfParamOutpos, kParamNode},       {L"outneg", kTfParamOutneg, kParamNode},
    {L"outname", kTfParamOutname, kParamString},   {L"outsrc", kTfParamOutsrc, kParamInstanceName},
    {L"insrc", kTfParamInsrc, kParamInstanceName},
};

const ParameterRow NOISEanalysisParams[10] = {
    {L"output", kNoiseParamOutput, kParamString},
    {L"outputref", kNoiseParamOutputref, kParamString},
    {L"input", kNoiseParamInput, kParamString},
    {L"dec", kNoiseParamDec, kParamFlag},
    {L"oct", kNoiseParamOct, kParamFlag},
    {L"lin", kNoiseParamLin, kParamFlag},
    {L"numsteps", kNoiseParamNumsteps, kParamInteger},
    {L"start", kNoiseParamStart, kParamReal},
    {L"stop", kNoiseParamStop, kParamReal},
    {L"list", kNoiseParamList, kParamFlag},
};

namespace {

template <std::size_t N> constexpr std::uint64_t RowCount(const ParameterRow (&)[N]) {
    return N;
}

} // namespace

template <class T> const AnalysisDescriptor<T>* ACanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(ACanalysisParams),
                                             .params = ACanalysisParams,
                                             .domain = kDomainFrequency,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* DCanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(DCanalysisParams),
                                             .params = DCanalysisParams,
                                             .domain = kDomainSweep,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* OPanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.domain = kDomainNone, .initialConditions = 1, .analyse = &OPan<T>};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* TRANanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(TRANanalysisParams),
                                             .params = TRANanalysisParams,
                                             .domain = kDomainTime,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* TFanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(TFanalysisParams),
                                             .params = TFanalysisParams,
                                             .domain = kDomainNone,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* NOISEanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(NOISEanalysisParams),
                                             .params = NOISEanalysisParams,
                                             .domain = kDomainFrequency,
                                             .initialConditions = 1};
    return &d;
}

#define TARVEX_ANALYSIS_DESCRIPTORS(T)                                                                       \
    template const AnalysisDescriptor<T>* ACanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* DCanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* OPanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* TRANanalysisDescriptor<T>();                                       \
    template const AnalysisDescriptor<T>* TFanalysisDescriptor<T>();                                         \
    template const AnalysisDescriptor<T>* NOISEanalysisDescriptor<T>();
TARVEX_ANALYSIS_DESCRIPTORS(solver_traits::Binary64T)
TARVEX_ANALYSIS_DESCRIPTORS(solver_traits::Binary80T)
#undef TARVEX_ANALYSIS_DESCRIPTORS

} // namespace tarvex
