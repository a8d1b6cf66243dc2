// The current-controlled current source's parameter table and setter.
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// The card reader passes the names `control` and `gain` as literals, so they must match these
// rows. Set-up tests the gain's flag, not its value: a gain of 0 is accepted, a missing one raises
// an error.
template <class T, class I = CCCSinstance<T>>
constexpr ParamRow<T, I> kCccsInstanceRows[] = {
    {L"gain", kCurrentControlledParamGain, kParamReal, &I::gain, &I::gainGiven, L"Current gain"},
    {L"control", kCurrentControlledParamControl, kParamInstanceName, &I::control, kNoGivenBit,
     L"Voltage source whose current controls the source"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(CCCS, kCccsInstanceRows)

} // namespace tarvex
