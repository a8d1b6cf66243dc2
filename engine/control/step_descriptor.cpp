// Descriptor of the .step job: three sweeps of ten keyword rows (name, model,
// param, start, stop, step, lin, oct, dec, list); sweep 1 uses the ids 1-10,
// sweep 2 12-21, sweep 3 22-31. Its setter is the .step parser's own.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

namespace {

constexpr ParameterRow kSTEPRows[] = {
    {L"name1", 1, kParamString},   {L"model1", 2, kParamString},  {L"param1", 3, kParamString},
    {L"start1", 4, kParamReal},    {L"stop1", 5, kParamReal},     {L"step1", 6, kParamReal},
    {L"lin1", 7, kParamFlag},      {L"oct1", 8, kParamFlag},      {L"dec1", 9, kParamFlag},
    {L"list1", 10, kParamFlag},    {L"name2", 12, kParamString},  {L"model2", 13, kParamString},
    {L"param2", 14, kParamString}, {L"start2", 15, kParamReal},   {L"stop2", 16, kParamReal},
    {L"step2", 17, kParamReal},    {L"lin2", 18, kParamFlag},     {L"oct2", 19, kParamFlag},
    {L"dec2", 20, kParamFlag},     {L"list2", 21, kParamFlag},    {L"name3", 22, kParamString},
    {L"model3", 23, kParamString}, {L"param3", 24, kParamString}, {L"start3", 25, kParamReal},
    {L"stop3", 26, kParamReal},    {L"step3", 27, kParamReal},    {L"lin3", 28, kParamFlag},
    {L"oct3", 29, kParamFlag},     {L"dec3", 30, kParamFlag},     {L"list3", 31, kParamFlag},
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
