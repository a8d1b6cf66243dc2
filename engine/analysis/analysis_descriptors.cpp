// Descriptors of the six analyses: their keyword rows, domain and initial-
// conditions flag. The setters, queries, initialisation and analysis functions
// are the analyses' own; an empty slot is a step the analysis does not offer.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

namespace {

constexpr ParameterRow kACRows[] = {
    {L"start", 4, kParamReal}, {L"stop", 5, kParamReal}, {L"numsteps", 6, kParamInteger},
    {L"dec", 1, kParamFlag},   {L"oct", 2, kParamFlag},  {L"lin", 3, kParamFlag},
    {L"list", 7, kParamFlag},
};

// Three sweeps of eight rows; sweep n uses the ids 8(n - 1) + 1 to 8(n - 1) + 8.
constexpr ParameterRow kDCRows[] = {
    {L"name1", 1, kParamInstanceName}, {L"start1", 2, kParamReal},         {L"stop1", 3, kParamReal},
    {L"step1", 4, kParamReal},         {L"lin1", 5, kParamFlag},           {L"oct1", 6, kParamFlag},
    {L"dec1", 7, kParamFlag},          {L"list1", 8, kParamFlag},          {L"name2", 9, kParamInstanceName},
    {L"start2", 10, kParamReal},       {L"stop2", 11, kParamReal},         {L"step2", 12, kParamReal},
    {L"lin2", 13, kParamFlag},         {L"oct2", 14, kParamFlag},          {L"dec2", 15, kParamFlag},
    {L"list2", 16, kParamFlag},        {L"name3", 17, kParamInstanceName}, {L"start3", 18, kParamReal},
    {L"stop3", 19, kParamReal},        {L"step3", 20, kParamReal},         {L"lin3", 21, kParamFlag},
    {L"oct3", 22, kParamFlag},         {L"dec3", 23, kParamFlag},          {L"list3", 24, kParamFlag},
};

// `skipbp` shares the id of `uic`; `fra` takes no value.
constexpr ParameterRow kTRANRows[] = {
    {L"tstart", 1, kParamReal},    {L"tstop", 2, kParamReal},  {L"tstep", 3, kParamReal},
    {L"dtmax", 4, kParamReal},     {L"uic", 5, kParamFlag},    {L"skipbp", 5, kParamFlag},
    {L"startup", 6, kParamFlag},   {L"steady", 7, kParamFlag}, {L"fra", 10, 0},
    {L"nodiscard", 8, kParamFlag}, {L"step", 9, kParamFlag},
};

constexpr ParameterRow kTFRows[] = {
    {L"outpos", 1, kParamNode},         {L"outneg", 2, kParamNode},        {L"outname", 5, kParamString},
    {L"outsrc", 3, kParamInstanceName}, {L"insrc", 4, kParamInstanceName},
};

constexpr ParameterRow kNOISERows[] = {
    {L"output", 1, kParamString},    {L"outputref", 2, kParamString}, {L"input", 3, kParamString},
    {L"dec", 9, kParamFlag},         {L"oct", 10, kParamFlag},        {L"lin", 11, kParamFlag},
    {L"numsteps", 6, kParamInteger}, {L"start", 4, kParamReal},       {L"stop", 5, kParamReal},
    {L"list", 8, kParamFlag},
};

template <std::size_t N> constexpr std::uint64_t RowCount(const ParameterRow (&)[N]) {
    return N;
}

} // namespace

template <class T> const AnalysisDescriptor<T>* ACanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(kACRows),
                                             .params = kACRows,
                                             .domain = kDomainFrequency,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* DCanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{
        .paramCount = RowCount(kDCRows), .params = kDCRows, .domain = kDomainSweep, .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* OPanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.domain = kDomainNone, .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* TRANanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(kTRANRows),
                                             .params = kTRANRows,
                                             .domain = kDomainTime,
                                             .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* TFanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{
        .paramCount = RowCount(kTFRows), .params = kTFRows, .domain = kDomainNone, .initialConditions = 1};
    return &d;
}

template <class T> const AnalysisDescriptor<T>* NOISEanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = RowCount(kNOISERows),
                                             .params = kNOISERows,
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
