// Descriptors of the six analyses: their keyword rows, domain and initial-
// conditions flag. The setters, queries, initialisation and analysis functions
// are the analyses' own; an empty slot is a step the analysis does not offer.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

namespace {

constexpr std::uint32_t kFlag = 0x1;
constexpr std::uint32_t kInteger = 0x2;
constexpr std::uint32_t kReal = 0x4;
constexpr std::uint32_t kNodeName = 0x10;
constexpr std::uint32_t kString = 0x20;
constexpr std::uint32_t kInstanceName = 0x40;

constexpr ParameterRow kACRows[] = {
    {L"start", 4, kReal}, {L"stop", 5, kReal}, {L"numsteps", 6, kInteger}, {L"dec", 1, kFlag},
    {L"oct", 2, kFlag},   {L"lin", 3, kFlag},  {L"list", 7, kFlag},
};

// Three sweeps of eight rows; sweep n uses the ids 8(n - 1) + 1 to 8(n - 1) + 8.
constexpr ParameterRow kDCRows[] = {
    {L"name1", 1, kInstanceName},  {L"start1", 2, kReal},  {L"stop1", 3, kReal},  {L"step1", 4, kReal},
    {L"lin1", 5, kFlag},           {L"oct1", 6, kFlag},    {L"dec1", 7, kFlag},   {L"list1", 8, kFlag},
    {L"name2", 9, kInstanceName},  {L"start2", 10, kReal}, {L"stop2", 11, kReal}, {L"step2", 12, kReal},
    {L"lin2", 13, kFlag},          {L"oct2", 14, kFlag},   {L"dec2", 15, kFlag},  {L"list2", 16, kFlag},
    {L"name3", 17, kInstanceName}, {L"start3", 18, kReal}, {L"stop3", 19, kReal}, {L"step3", 20, kReal},
    {L"lin3", 21, kFlag},          {L"oct3", 22, kFlag},   {L"dec3", 23, kFlag},  {L"list3", 24, kFlag},
};

// `skipbp` shares the id of `uic`; `fra` takes no value.
constexpr ParameterRow kTRANRows[] = {
    {L"tstart", 1, kReal}, {L"tstop", 2, kReal},     {L"tstep", 3, kReal},   {L"dtmax", 4, kReal},
    {L"uic", 5, kFlag},    {L"skipbp", 5, kFlag},    {L"startup", 6, kFlag}, {L"steady", 7, kFlag},
    {L"fra", 10, 0},       {L"nodiscard", 8, kFlag}, {L"step", 9, kFlag},
};

constexpr ParameterRow kTFRows[] = {
    {L"outpos", 1, kNodeName},     {L"outneg", 2, kNodeName},    {L"outname", 5, kString},
    {L"outsrc", 3, kInstanceName}, {L"insrc", 4, kInstanceName},
};

constexpr ParameterRow kNOISERows[] = {
    {L"output", 1, kString}, {L"outputref", 2, kString}, {L"input", 3, kString},     {L"dec", 9, kFlag},
    {L"oct", 10, kFlag},     {L"lin", 11, kFlag},        {L"numsteps", 6, kInteger}, {L"start", 4, kReal},
    {L"stop", 5, kReal},     {L"list", 8, kFlag},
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
