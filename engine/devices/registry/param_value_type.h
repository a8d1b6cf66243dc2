// How the netlist reader reads the value of a parameter-table row: the type
// flags of the device, analysis and sweep parameter tables.
#pragma once

#include <cstdint>

namespace tarvex {

// Type flags of a parameter row (ParameterRow::valueType).
enum ParamValueType : std::uint32_t {
    kParamFlag = 1,
    kParamInteger = 2,
    kParamReal = 4,
    kParamNode = 16,
    kParamString = 32,
    kParamInstanceName = 64,
    kParamExpression = 128,
    kParamLaplace = 136,
    kParamExpressionAlt = 16512,
    kParamIntegerList = 32770,
    kParamRealList = 32772,
    kParamPwlList = 65540,
};

} // namespace tarvex
