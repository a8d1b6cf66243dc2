// Descriptor of the .step job: its keyword rows (ids in step_params.h), sweep
// domain and initial-conditions flag. Its setter is the .step parser's own.
#include "engine/control/step_command.h"
#include "engine/control/step_params.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

#include <iterator>

namespace tarvex {

// Ties the .step keywords to their ids and value kinds, and publishes them together with the
// setter STEPsetParm as one descriptor per solver traits type. The rows form three groups of ten
// in the same order, one group per dimension. Ids skip 11, so a row's position does not give its
// id by one fixed offset: list1 at index 9 has id 10, but name2 at index 10 has id 12. A search by
// id must therefore compare the id field.
const ParameterRow STEPanalysisParams[30] = {
    {L"name1", kStepParamName1, kParamString},   {L"model1", kStepParamModel1, kParamString},
    {L"param1", kStepParamParam1, kParamString}, {L"start1", kStepParamStart1, kParamReal},
    {L"stop1", kStepParamStop1, kParamReal},     {L"step1", kStepParamStep1, kParamReal},
    {L"lin1", kStepParamLin1, kParamFlag},       {L"oct1", kStepParamOct1, kParamFlag},
    {L"dec1", kStepParamDec1, kParamFlag},       {L"list1", kStepParamList1, kParamFlag},
    {L"name2", kStepParamName2, kParamString},   {L"model2", kStepParamModel2, kParamString},
    {L"param2", kStepParamParam2, kParamString}, {L"start2", kStepParamStart2, kParamReal},
    {L"stop2", kStepParamStop2, kParamReal},     {L"step2", kStepParamStep2, kParamReal},
    {L"lin2", kStepParamLin2, kParamFlag},       {L"oct2", kStepParamOct2, kParamFlag},
    {L"dec2", kStepParamDec2, kParamFlag},       {L"list2", kStepParamList2, kParamFlag},
    {L"name3", kStepParamName3, kParamString},   {L"model3", kStepParamModel3, kParamString},
    {L"param3", kStepParamParam3, kParamString}, {L"start3", kStepParamStart3, kParamReal},
    {L"stop3", kStepParamStop3, kParamReal},     {L"step3", kStepParamStep3, kParamReal},
    {L"lin3", kStepParamLin3, kParamFlag},       {L"oct3", kStepParamOct3, kParamFlag},
    {L"dec3", kStepParamDec3, kParamFlag},       {L"list3", kStepParamList3, kParamFlag},
};

// The descriptor is a static constant, one for each T, so the returned pointer stays valid for the
// whole run and must not be deleted. It refers to the shared table instead of copying it, and
// std::size keeps paramCount equal to the table's length.
template <class T> const AnalysisDescriptor<T>* STEPanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.paramCount = std::size(STEPanalysisParams),
                                             .params = STEPanalysisParams,
                                             .domain = kDomainSweep,
                                             .initialConditions = 1,
                                             .setParam = &STEPsetParm<T>};
    return &d;
}

template const AnalysisDescriptor<solver_traits::Binary64T>*
STEPanalysisDescriptor<solver_traits::Binary64T>();
template const AnalysisDescriptor<solver_traits::Binary80T>*
STEPanalysisDescriptor<solver_traits::Binary80T>();

} // namespace tarvex
