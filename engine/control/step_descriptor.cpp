// Descriptor of the .step job: three sweeps of ten keyword rows (name, model,
// param, start, stop, step, lin, oct, dec, list); sweep 1 uses the ids 1-10,
// sweep 2 12-21, sweep 3 22-31. Its setter is the .step parser's own.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

namespace {

constexpr std::uint32_t kFlag = 0x1;
constexpr std::uint32_t kReal = 0x4;
constexpr std::uint32_t kString = 0x20;

constexpr ParameterRow kSTEPRows[] = {
    {L"name1", 1, kString},   {L"model1", 2, kString},  {L"param1", 3, kString},  {L"start1", 4, kReal},
    {L"stop1", 5, kReal},     {L"step1", 6, kReal},     {L"lin1", 7, kFlag},      {L"oct1", 8, kFlag},
    {L"dec1", 9, kFlag},      {L"list1", 10, kFlag},    {L"name2", 12, kString},  {L"model2", 13, kString},
    {L"param2", 14, kString}, {L"start2", 15, kReal},   {L"stop2", 16, kReal},    {L"step2", 17, kReal},
    {L"lin2", 18, kFlag},     {L"oct2", 19, kFlag},     {L"dec2", 20, kFlag},     {L"list2", 21, kFlag},
    {L"name3", 22, kString},  {L"model3", 23, kString}, {L"param3", 24, kString}, {L"start3", 25, kReal},
    {L"stop3", 26, kReal},    {L"step3", 27, kReal},    {L"lin3", 28, kFlag},     {L"oct3", 29, kFlag},
    {L"dec3", 30, kFlag},     {L"list3", 31, kFlag},
};

} // namespace

template <class T> const AnalysisDescriptor<T>* STEPanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = sizeof(kSTEPRows) / sizeof(kSTEPRows[0]),
                                             .params = kSTEPRows,
                                             .domain = kDomainSweep,
                                             .initialConditions = 1};
    return &d;
}

template const AnalysisDescriptor<solver_traits::Binary64T>*
STEPanalysisDescriptor<solver_traits::Binary64T>();
template const AnalysisDescriptor<solver_traits::Binary80T>*
STEPanalysisDescriptor<solver_traits::Binary80T>();

} // namespace tarvex
