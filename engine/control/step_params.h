// The keyword rows of the .step job with the enum of their ids beside them:
// three sweeps of ten rows (name, model, param, start, stop, step, lin, oct,
// dec, list); sweep 1 uses the ids 1-10, sweep 2 12-21, sweep 3 22-31.
#pragma once

#include "engine/devices/registry/device_descriptor.h"

#include <cstdint>

namespace tarvex {

enum StepParamId : std::uint32_t {
    kStepParamName1 = 1,
    kStepParamModel1 = 2,
    kStepParamParam1 = 3,
    kStepParamStart1 = 4,
    kStepParamStop1 = 5,
    kStepParamStep1 = 6,
    kStepParamLin1 = 7,
    kStepParamOct1 = 8,
    kStepParamDec1 = 9,
    kStepParamList1 = 10,
    kStepParamName2 = 12,
    kStepParamModel2 = 13,
    kStepParamParam2 = 14,
    kStepParamStart2 = 15,
    kStepParamStop2 = 16,
    kStepParamStep2 = 17,
    kStepParamLin2 = 18,
    kStepParamOct2 = 19,
    kStepParamDec2 = 20,
    kStepParamList2 = 21,
    kStepParamName3 = 22,
    kStepParamModel3 = 23,
    kStepParamParam3 = 24,
    kStepParamStart3 = 25,
    kStepParamStop3 = 26,
    kStepParamStep3 = 27,
    kStepParamLin3 = 28,
    kStepParamOct3 = 29,
    kStepParamDec3 = 30,
    kStepParamList3 = 31,
};
extern const ParameterRow STEPanalysisParams[30];

} // namespace tarvex
